/*
 * Turns a port's log source and its tail's state into what the logs block shows, and drives a
 * LogTail of the block's own. The free functions are pure: they tint lines, label the source and
 * compute a LogsBlockState. LogsBlockModel holds the port and its looked-up source; appear starts
 * following, evaluate switches only on a changed source and only while shown, and disappear
 * cancels the tail's task.
 */
#include "ui/window/inspector/logs_block_model.h"

#include "discovery/path_text.h"
#include "discovery/unicode_text.h"
#include "store/log_tail.h"
#include "store/port_store.h"

#include <algorithm>

namespace quaymark {

// Matching is by substring on the lowercased line, so "Warning:" is amber and "errors=0" is red;
// the error words win when "warn" also appears.
Rgba logLineTint(std::string_view line) {
    const std::string lower = lowercased(line);
    const auto has = [&](std::string_view word) { return lower.find(word) != std::string::npos; };
    if (has("error") || has("exception") || has("fatal")) return kLogErrorColor;
    if (has("warn")) return kLogWarningColor;
    return kLogPlainColor;
}

std::string logRowText(const std::string& line) {
    return line.empty() ? " " : line;
}

std::string logSourceLabel(const LogSource& source) {
    if (const auto* docker = std::get_if<LogSource::Docker>(&source.value))
        return "docker logs " + docker->container;
    return lastPathComponent(std::get<LogSource::File>(source.value).path);
}

bool offersLogCapture(const ListeningPort& port) {
    return !port.service && !port.container && port.hasProjectFolder() && port.args.has_value();
}

LogsBlockState logsBlockState(const ListeningPort& port, const std::optional<LogSource>& source,
                              bool isPaused, const std::vector<std::string>& lines, bool tailFollows) {
    LogsBlockState state;
    state.pauseTitle = isPaused ? "Resume" : "Pause";
    state.pauseSymbol = isPaused ? "play.fill" : "pause.fill";
    if (!source) {
        state.showsNotice = true;
        state.offersRestart = offersLogCapture(port);
        return state;
    }
    state.sourceLabel = logSourceLabel(*source);
    state.opensInConsole = source->isFile();
    // all_of is true for no lines at all, so a tail that has read nothing yet also counts as
    // blank.
    const bool blank = std::all_of(lines.begin(), lines.end(), [](const auto& l) { return l.empty(); });
    // A tail with a source shows the waiting text; one following nothing gets an empty placeholder
    // rather than none.
    if (blank) state.placeholder = tailFollows ? kWaitingForOutput : "";
    return state;
}

LogsBlockModel::LogsBlockModel(PortStore& store, ListeningPort port)
    : store_(store), port_(std::move(port)), tail_(std::make_shared<LogTail>(store.executor())),
      source_(PortStore::logSource(port_)) {}

LogsBlockModel::~LogsBlockModel() {
    // Stops any following still running when the model goes, whether or not disappear came first.
    tail_->task.cancel();
}

void LogsBlockModel::setPort(ListeningPort port) {
    port_ = std::move(port);
    evaluate();
}

void LogsBlockModel::evaluate() {
    auto next = PortStore::logSource(port_);
    // An equal source leaves the tail alone, so a scan that changes nothing does not restart it.
    if (next == source_) return;
    source_ = std::move(next);
    // While hidden only the new source is kept; appear looks it up again before following.
    if (shown_) tail_->follow(source_);
}

void LogsBlockModel::appear() {
    shown_ = true;
    source_ = PortStore::logSource(port_);
    tail_->follow(source_);
}

void LogsBlockModel::disappear() {
    shown_ = false;
    tail_->task.cancel();
    tail_->task = {};
}

void LogsBlockModel::togglePause() {
    tail_->isPaused = !tail_->isPaused.get();
}

void LogsBlockModel::openInConsole() {
    if (source_ && source_->isFile()) store_.openInConsole(std::get<LogSource::File>(source_->value).path);
}

void LogsBlockModel::restart() {
    if (restartAction) return restartAction();
    // Not tied to the block: the restart goes on when the block goes.
    store_.start(store_.restart(port_));
}

LogsBlockState LogsBlockModel::state() const {
    return logsBlockState(port_, source_, tail_->isPaused.get(), tail_->lines(),
                          tail_->source.get().has_value());
}

} // namespace quaymark
