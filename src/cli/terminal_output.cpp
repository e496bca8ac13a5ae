/*
 * Writes command-line output: lines go to standard output through stdio, and errors go straight to
 * standard error. finishOutput turns a failed flush or an error on standard output into a failing
 * status.
 */
#include "cli/terminal_output.h"
#include "cli/command_line.h"
#include "discovery/unicode_text.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace quaymark {

void printLine(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
}

ListeningPort escapedForTerminal(ListeningPort port) {
    const auto escape = [](std::optional<std::string>& text) {
        if (text) text = escapedForTerminal(*text);
    };
    port.command = escapedForTerminal(port.command);
    escape(port.cwd);
    escape(port.args);
    escape(port.service);
    escape(port.container);
    escape(port.hostApp);
    escape(port.agent);
    return port;
}

int32_t writeError(const std::string& message) {
    // One write, so the message is not interleaved with other writers.
    const std::string line = message + "\n";
    // Flushing first puts lines already printed ahead of the error.
    std::fflush(stdout);
    size_t done = 0;
    while (done < line.size()) {
        const ssize_t n = ::write(STDERR_FILENO, line.data() + done, line.size() - done);
        // Interrupted writes are retried and partial writes continue. A zero or failed write gives
        // up, because nowhere is left to report it.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    return 1;
}

int32_t finishOutput(int32_t status) {
    // Output that never arrived is a failure, whatever the command's own result.
    errno = 0;
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return status;
    const int error = errno;
    return writeError(std::string("berthctl: write error") +
                      (error ? std::string(": ") + std::strerror(error) : ""));
}

} // namespace quaymark
