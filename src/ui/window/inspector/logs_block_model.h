#pragma once

#include "discovery/listening_port.h"
#include "store/log_source.h"
#include "ui/kit/named_colors.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quaymark {

class LogTail;
class PortStore;

inline constexpr const char* kLogsTitle = "Logs";
inline constexpr const char* kLogsNotice = "Quaymark can't read the output of a process it didn't start.";
inline constexpr const char* kRestartToCaptureLogs = "Restart to Capture Logs";
inline constexpr const char* kWaitingForOutput = "Waiting for output\u2026";
inline constexpr const char* kOpenLogFile = "Open Log File";

// The colours of the output pane's lines, on its dark background in either look.
inline constexpr Rgba kLogErrorColor{255, 115, 107, 255};
inline constexpr Rgba kLogWarningColor{255, 204, 89, 255};
inline constexpr Rgba kLogPlainColor{255, 255, 255, 209};

// Red for a line mentioning an error, exception or fatal; amber for a warning; white otherwise.
Rgba logLineTint(std::string_view line);

// What a row shows: the line, or one space so a blank line keeps its height.
std::string logRowText(const std::string& line);

// "docker logs <container>", or the log file's name.
std::string logSourceLabel(const LogSource& source);

// A plain process started from a project folder with known arguments can be started again with
// its output captured.
bool offersLogCapture(const ListeningPort& port);

// What the block shows for a source (or none), the tail's state and its lines.
struct LogsBlockState {
    std::optional<std::string> sourceLabel; // the header's label, with Pause/Resume
    std::string pauseTitle;                 // "Pause" or "Resume"
    std::string pauseSymbol;
    bool opensInConsole = false;
    bool showsNotice = false; // instead of the output pane
    bool offersRestart = false;
    // Over the pane while every line is empty: "Waiting for output…", or "" once the tail follows
    // nothing. None as soon as a line has a character.
    std::optional<std::string> placeholder;
    bool operator==(const LogsBlockState&) const = default;
};
LogsBlockState logsBlockState(const ListeningPort& port, const std::optional<LogSource>& source,
                              bool isPaused, const std::vector<std::string>& lines, bool tailFollows);

// The block's behaviour over its own tail: follows the port's source while shown, switches when
// the source changes, stops when hidden. Main thread only.
class LogsBlockModel {
  public:
    LogsBlockModel(PortStore& store, ListeningPort port);
    ~LogsBlockModel();
    LogsBlockModel(const LogsBlockModel&) = delete;
    LogsBlockModel& operator=(const LogsBlockModel&) = delete;

    LogTail& tail() const { return *tail_; }
    const ListeningPort& port() const { return port_; }
    const std::optional<LogSource>& source() const { return source_; }

    // The same row with fresh values; the source is looked up again.
    void setPort(ListeningPort port);
    // Looks the source up again (a log file may have appeared) and follows it when it changed.
    void evaluate();
    void appear();
    // Stops following; the tail keeps its text and source.
    void disappear();

    void togglePause();
    void openInConsole();
    // restartAction when set (the inspector's restart), else the store's restart of the port.
    void restart();
    std::function<void()> restartAction;

    LogsBlockState state() const;

  private:
    PortStore& store_;
    ListeningPort port_;
    std::shared_ptr<LogTail> tail_;
    std::optional<LogSource> source_;
    bool shown_ = false;
};

} // namespace quaymark
