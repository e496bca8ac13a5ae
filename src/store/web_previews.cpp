#include "store/web_previews.h"

#include "async/background.h"
#include "store/stored_keys.h"

#include <algorithm>
#include <set>

namespace quaymark {

WebPreviews::WebPreviews(Executor& executor, Clock& clock, Defaults& defaults, CapturerFactory makeCapturer)
    : executor_(executor), clock_(clock), defaults_(defaults), makeCapturer_(std::move(makeCapturer)) {}

bool WebPreviews::showWebPreviewsSetting(const Defaults& defaults) {
    const auto stored = defaults.object(StoredKeys::kShowWebPreviews);
    if (stored && stored->is_boolean()) return stored->get<bool>();
    return true;
}

std::string WebPreviews::pageAddress(int64_t port) {
    return "http://localhost:" + std::to_string(port) + "/";
}

void WebPreviews::refresh(const std::vector<int64_t>& ports) {
    const std::set<int64_t> live(ports.begin(), ports.end());
    const auto& shown = previews.get();
    if (std::any_of(shown.begin(), shown.end(), [&](const auto& e) { return !live.count(e.first); })) {
        auto kept = shown;
        std::erase_if(kept, [&](const auto& e) { return !live.count(e.first); });
        previews = std::move(kept);
    }
    std::erase_if(attemptedAt, [&](const auto& e) { return !live.count(e.first); });
    std::erase_if(queue, [&](int64_t port) { return !live.count(port); });
    if (!showWebPreviewsSetting()) return;

    const Date now = clock_.now();
    for (int64_t port : ports) {
        const auto last = attemptedAt.find(port);
        const bool stale = last == attemptedAt.end() || now - last->second > recaptureAge;
        if (stale && std::find(queue.begin(), queue.end(), port) == queue.end()) queue.push_back(port);
    }
    pump();
}

void WebPreviews::refresh(int64_t port) {
    std::erase(queue, port);
    queue.insert(queue.begin(), port);
    pump();
}

void WebPreviews::abandon() {
    queue.clear();
    if (capturer) capturer->abandon();
}

void WebPreviews::pause() {
    queue.clear();
}

void WebPreviews::pump() {
    if (capturing.get() || queue.empty()) return;
    const int64_t port = queue.front();
    queue.erase(queue.begin());
    attemptedAt[port] = clock_.now();
    capturing = port;
    if (!capturer) capturer = makeCapturer_();
    spawn(executor_, capture(shared_from_this(), capturer, port));
}

Task<void> WebPreviews::capture(std::shared_ptr<WebPreviews> self, std::shared_ptr<PageCapturer> capturer,
                                int64_t port) {
    // Named, not a temporary inside the co_await: g++ 12 destroys such captures twice.
    auto loading = background([capturer, port]() -> std::optional<PngImage> {
        if (!capturer) return std::nullopt;
        return capturer->capture(pageAddress(port));
    });
    std::optional<PngImage> image = co_await loading;
    // A failed capture keeps the port's earlier thumbnail.
    if (image) {
        const Date now = self->clock_.now();
        self->previews.mutate([&](auto& all) { all[port] = Preview{std::move(*image), now}; });
    }
    self->capturing = std::nullopt;
    self->pump();
}

} // namespace quaymark
