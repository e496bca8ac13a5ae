#include "platform/stored_items.h"
#include "store/record_json.h"
#include "store/stored_keys.h"
#include "store/stored_lists.h"
#include "store_copy.h"
#include "store_fixture.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include <csignal>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace quaymark;

namespace {

// What keeps this process from writing its settings file, put in place and taken away again.
struct Obstacle {
    std::string why; // what the message says of it
    std::function<void()> put;
    std::function<void()> remove;
};

// A settings file larger than a few blocks, so that writing it needs room.
void writeLargeSettings(const fs::path& file) {
    std::ofstream(file) << "{\"padding\": \"" << std::string(8192, 'x') << "\"}";
}

// The folder on a file system with no room left: a small one of this process's own (in a mount
// namespace of its own) where it may mount one, else a limit on the size of the files it writes.
Obstacle fullFileSystem(const fs::path& folder) {
    if (::unshare(CLONE_NEWNS) == 0 && ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
        ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=256k") == 0) {
        writeLargeSettings(folder / "defaults.json");
        const fs::path filler = folder / "filler";
        return {"No space left on device",
                [filler] {
                    std::ofstream out(filler, std::ios::binary);
                    const std::string block(4096, 'x');
                    for (int i = 0; i < 1024 && out; ++i)
                        out << block << std::flush;
                },
                [filler] { fs::remove(filler); }};
    }
    writeLargeSettings(folder / "defaults.json");
    // Past the limit a write fails with EFBIG (and the signal, which would end the process).
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit before{};
    ::getrlimit(RLIMIT_FSIZE, &before);
    return {"File too large",
            [before] {
                rlimit limit = before;
                limit.rlim_cur = 4096;
                ::setrlimit(RLIMIT_FSIZE, &limit);
            },
            [before] { ::setrlimit(RLIMIT_FSIZE, &before); }};
}

// The folder written only by someone else: as root, this process becomes nobody (keeping root
// to move the obstacle); otherwise the folder loses its write permission.
Obstacle unwritableFolder(const fs::path& folder) {
    if (::geteuid() != 0) {
        return {"Permission denied",
                [folder] { fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec); },
                [folder] { fs::permissions(folder, fs::perms::owner_all); }};
    }
    const uid_t nobody = 65534;
    ::chmod(folder.parent_path().c_str(), 0755);
    ::chmod(folder.c_str(), 0755);
    ::setresgid(nobody, nobody, 0);
    ::setresuid(nobody, nobody, 0);
    const auto mode = [folder](mode_t mode) {
        return [folder, mode] {
            ::seteuid(0);
            ::chmod(folder.c_str(), mode);
            ::seteuid(nobody);
        };
    };
    return {"Permission denied", mode(0755), mode(0777)};
}

Obstacle readOnlyFile(const fs::path& folder) {
    const fs::path file = folder / "defaults.json";
    std::ofstream(file) << "{}";
    return {"read-only", [file] { ::chmod(file.c_str(), 0444); }, [file] { ::chmod(file.c_str(), 0644); }};
}

bool says(const std::optional<std::string>& error, const std::string& what, const std::string& why) {
    return error && error->find(what) != std::string::npos && error->find(why) != std::string::npos &&
           error->find("not saved") != std::string::npos;
}

std::optional<nlohmann::json> stored(const fs::path& file, const char* key) {
    const auto values = JsonFileDefaults::decode(test::readFile(file));
    if (!values || !values->contains(key)) return std::nullopt;
    return (*values)[key];
}

// In a process of its own: a store whose settings file cannot be written says so in its error,
// naming the file and why, once for the cause; once the file can be written again the message
// goes by itself (another stays) and the file holds every change made meanwhile; a dismissed
// message is told again by the next change that is not saved either. 0 when all held.
int storeThatCannotSave(const fs::path& folder, const std::function<Obstacle()>& obstruct) {
    const fs::path file = folder / "defaults.json";
    const Obstacle obstacle = obstruct();
    test::StoreCopy copy(file);
    copy.scan({});
    int told = 0;
    const auto subscription = copy.store->error.observe([&] { told += copy.store->error.get().has_value(); });
    const auto watch = [&](int port) {
        copy.store->toggleWatch(test::devPort(port, port));
        copy.defaults.flush();
        copy.executor.runReady();
    };
    const auto whenSaid = [&] {
        return copy.until(
            [&](const PortStore& s) { return says(s.error.get(), file.string(), obstacle.why); });
    };

    obstacle.put();
    watch(5912);
    if (!whenSaid()) {
        std::fprintf(stderr, "not told: %s\n", copy.store->error.get().value_or("(no error)").c_str());
        return 1;
    }
    watch(5913);
    if (told != 1) return 2;
    obstacle.remove();
    if (!copy.until([&](const PortStore& s) {
            return !s.error.get() && stored(file, "watchedPorts") == nlohmann::json({5912, 5913});
        })) {
        std::fprintf(stderr, "not cleared: %s\n", copy.store->error.get().value_or("(no error)").c_str());
        return 3;
    }

    obstacle.put();
    watch(5914);
    if (!whenSaid() || told != 2) return 4;
    copy.store->error = std::nullopt;
    watch(5915);
    if (!says(copy.store->error.get(), folder.string(), obstacle.why) || told != 3) {
        std::fprintf(stderr, "not told again: %s\n", copy.store->error.get().value_or("").c_str());
        return 5;
    }
    copy.store->error = "Couldn't stop node.";
    obstacle.remove();
    if (!copy.until([&](const PortStore&) {
            return stored(file, "watchedPorts") == nlohmann::json({5912, 5913, 5914, 5915});
        }))
        return 6;
    watch(5916); // written after the news of the good write has reached the store
    return copy.store->error.get() == "Couldn't stop node." ? 0 : 7;
}

} // namespace

// A settings file the store cannot write (a full file system, a folder the user cannot write, a
// file the user made read-only): its error says which file and why, once per cause, and nothing
// reads as if it were saved; once the file can be written it is, with every change, unasked.
TEST(UnsavedSettings, TheStoreSaysWhyOnceAndWritesWhenItCan) {
    const std::vector<std::pair<std::string, std::function<Obstacle(const fs::path& folder)>>> cases = {
        {"full file system", fullFileSystem},
        {"unwritable folder", unwritableFolder},
        {"read-only file", readOnlyFile},
    };
    for (const auto& [name, obstruct] : cases) {
        SCOPED_TRACE(name);
        test::TempDir dir;
        const fs::path folder = dir / "config";
        fs::create_directories(folder);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            ::_exit(storeThatCannotSave(folder, [&, &obstruct = obstruct] { return obstruct(folder); }));
        const int status = test::waitChild(child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
}

// A quit while the settings cannot be written names what is lost as the user knows it: how many
// activity events, and which ports they were about.
TEST(UnsavedSettings, AQuitSaysWhichActivityWasNotSaved) {
    test::TempDir dir;
    const fs::path file = dir.write("defaults.json", "{}");
    fs::permissions(file, fs::perms::owner_read);
    std::vector<PortEvent> events(2);
    events[0].port = 3000;
    events[0].pid = 41;
    events[1].port = 5173;
    events[1].otherPorts = std::vector<int64_t>{5174};
    events[1].pid = 42;
    const std::string encoded = encodeEvents(events);
    testing::internal::CaptureStderr();
    {
        JsonFileDefaults d(file);
        d.edit(StoredKeys::kEvents,
               ItemEdits::between(StoredLists::events(), std::nullopt,
                                  Defaults::dataValue(Defaults::Data(encoded.begin(), encoded.end()))));
        d.set("showWebPreviews", false);
        d.flush();
    }
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("not saved (" + file.string() +
                        " is read-only): 2 activity events, about ports 3000, "
                        "5173 and 5174, \"showWebPreviews\"\n"),
              std::string::npos)
        << said;
}
