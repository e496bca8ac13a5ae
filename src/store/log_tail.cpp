#include "store/log_tail.h"

#include "async/background.h"
#include "async/sleep.h"

namespace quaymark {

void LogTail::follow(std::optional<LogSource> next) {
    if (next == source.get() && !task.isDone()) return;
    task.cancel();
    task = {};
    source = next;
    text = "";
    if (next) task = spawn(executor_, poll(weak_from_this(), *next));
}

Task<void> LogTail::poll(std::weak_ptr<LogTail> tail, LogSource source) {
    const auto interval = source.isFile() ? filePollInterval : containerPollInterval;
    for (;;) {
        const bool cancelled = co_await isCancelled();
        if (cancelled) co_return;
        const auto paused = [&] {
            auto t = tail.lock();
            return t && t->isPaused.get();
        }();
        if (!paused) {
            // Named, not a temporary inside the co_await: g++ 12 destroys such captures twice.
            auto reading = background([source] { return snapshot(source, fileWindowBytes); });
            std::string snap = co_await reading;
            const bool cancelledMeanwhile = co_await isCancelled();
            auto t = tail.lock();
            if (cancelledMeanwhile || !t) co_return;
            t->text = std::move(snap);
        }
        co_await sleepFor(interval);
    }
}

} // namespace quaymark
