#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quaymark::test {

// Runs the body in a child process with a /tmp of its own (an empty file system mounted there in a
// mount namespace of its own), which the programs it starts share; its failures are this test's.
// Nothing runs, and the test is skipped, where no namespace can be had (not root).
inline void inPrivateTmp(const std::function<void()>& body) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            ::_exit(77);
        const int oldTmp = ::open("/tmp", O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (oldTmp < 0 || ::mount("tmpfs", "/tmp", "tmpfs", 0, "mode=1777") != 0) ::_exit(77);
        // A build under /tmp (a clone there) stays reachable: its top folder is bound in again.
        const std::string out = QUAYMARK_OUT_DIR;
        if (out.rfind("/tmp/", 0) == 0) {
            const std::string top = out.substr(5, out.find('/', 5) - 5);
            const std::string from = "/proc/self/fd/" + std::to_string(oldTmp) + "/" + top;
            const std::string to = "/tmp/" + top;
            if (::mkdir(to.c_str(), 0755) != 0 ||
                ::mount(from.c_str(), to.c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0)
                ::_exit(2);
        }
        ::close(oldTmp);
        body();
        ::_exit(testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "no /tmp of its own to be had (not root)";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "failed in a /tmp of its own: status " << status;
}

} // namespace quaymark::test
