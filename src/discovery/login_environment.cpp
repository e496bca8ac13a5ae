/*
 * Runs the login shell interactively, as a launch would, and has it print a marker followed by its
 * environment as NUL-ended entries; only the entries after the last marker are parsed.
 * LoginEnvironment keeps one result for all threads. Its state goes from unread to reading to read
 * under mutex_. The first caller reads with the lock released, while later callers either wait on
 * done_ or, through getUnlessReading, get null. When the reader yields nothing, the process's own
 * environment is used instead.
 */
#include "discovery/login_environment.h"

#include "discovery/process_arguments.h"
#include "discovery/process_runner.h"

extern char** environ;

namespace quaymark {

namespace {
constexpr std::string_view kMarker = "quaymark-login-environment";
} // namespace

std::optional<Environment> readLoginEnvironment(const std::string& shell, std::chrono::milliseconds timeout) {
    // The marker is followed by a NUL. `exec` then replaces the shell with env, so nothing the
    // shell prints after start-up comes between the marker and the entries.
    const std::string script = "printf '%s\\0' " + std::string(kMarker) + "; exec env -0";
    RunResult run = runCommand(shell, {"-ilc", script}, {.timeout = timeout, .ownSession = true});
    if (!run.succeeded()) return std::nullopt;
    return parseLoginEnvironment(run.output);
}

std::optional<Environment> parseLoginEnvironment(std::string_view output) {
    // Only the marker followed by a NUL matches, so the bare word printed within other text is not
    // taken for it.
    const std::string marker = std::string(kMarker) + '\0';
    // The last one: a start-up file that prints the same word comes before it.
    const size_t at = output.rfind(marker);
    if (at == std::string_view::npos) return std::nullopt;
    return ProcessArguments::parseEnvironment(output.substr(at + marker.size()));
}

const Environment& LoginEnvironment::get() {
    std::unique_lock lock(mutex_);
    if (state_ == State::unread) {
        state_ = State::reading;
        lock.unlock();
        readNow();
        // Only this caller's readNow writes value_, and it does so once before state_ becomes
        // read, so it is returned without the lock.
        return value_;
    }
    done_.wait(lock, [this] { return state_ == State::read; });
    return value_;
}

const Environment* LoginEnvironment::getUnlessReading() {
    std::unique_lock lock(mutex_);
    if (state_ == State::read) return &value_;
    if (state_ == State::reading) return nullptr;
    state_ = State::reading;
    lock.unlock();
    readNow();
    return &value_;
}

void LoginEnvironment::readNow() {
    // An empty Reader counts as a read that told nothing.
    auto read = read_ ? read_() : std::nullopt;
    Environment value = read ? std::move(*read) : ownEnvironment();
    {
        std::lock_guard lock(mutex_);
        value_ = std::move(value);
        state_ = State::read;
    }
    // This wakes the callers waiting in get.
    done_.notify_all();
}

Environment ownEnvironment() {
    Environment environment;
    // environ may be null. Entries without '=' are skipped, and a repeated name keeps its last
    // value.
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string_view text(*entry);
        const size_t eq = text.find('=');
        if (eq != std::string_view::npos)
            environment.insert_or_assign(std::string(text.substr(0, eq)), std::string(text.substr(eq + 1)));
    }
    return environment;
}

} // namespace quaymark
