#pragma once

#include "async/executor.h"
#include "async/observed.h"
#include "async/task.h"
#include "store/log_source.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quaymark {

// Follows one log source by polling it and publishes its latest text. Each logs view owns one
// (through a shared pointer: the polling task holds it weakly). Main thread only.
class LogTail : public std::enable_shared_from_this<LogTail> {
  public:
    static constexpr int64_t fileWindowBytes = 48000;
    static constexpr const char* containerLogLines = "300";
    static constexpr std::chrono::milliseconds containerTimeout = std::chrono::seconds(4);
    static constexpr std::chrono::seconds filePollInterval{1};
    static constexpr std::chrono::seconds containerPollInterval{3};
    static constexpr size_t displayedLines = 400;

    explicit LogTail(Executor& executor) : executor_(executor) {}
    LogTail(const LogTail&) = delete;
    LogTail& operator=(const LogTail&) = delete;

    Observed<std::string> text;                // the latest snapshot, escape sequences included
    Observed<std::optional<LogSource>> source; // what is followed
    Observed<bool> isPaused;                   // while set, polls take no snapshot
    TaskHandle task;                           // the polling task; the owner may cancel and clear it

    // Follows the source, or stops following with none. Following the source already followed
    // by a running task changes nothing.
    void follow(std::optional<LogSource> next);

    // The text for display: escape sequences removed, split into lines, the last 400.
    std::vector<std::string> lines() const { return displayLines(text.get()); }
    static std::vector<std::string> displayLines(std::string_view text);

    // The end of the source as it is now: the last maxBytes of a file (from its first whole
    // line when cut), or the last lines of a container's log. Blocking; never fails ("" instead).
    static std::string snapshot(const LogSource& source, int64_t maxBytes);

  private:
    static Task<void> poll(std::weak_ptr<LogTail> tail, LogSource source);

    Executor& executor_;
};

} // namespace quaymark
