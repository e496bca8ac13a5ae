/*
 * Keeps the store's error under a timer. Every change to the error cancels the running timer. A
 * new message adds a bounce and starts a fresh timer. Showing or hiding the window also cancels
 * the timer and restarts it. When the timer fires, it clears the error only if the store still
 * holds the same message.
 */
#include "ui/window/shell/error_banner_model.h"

#include "discovery/unicode_text.h"
#include "store/port_store.h"

namespace quaymark {

ErrorBannerModel::ErrorBannerModel(std::shared_ptr<PortStore> store)
    : store_(std::move(store)), shown_(store_->executor(), timing::kErrorShown) {
    subscription_ = store_->error.observe([this] { messageChanged(); });
    messageChanged();
}

std::optional<std::string> ErrorBannerModel::message() const {
    const auto& error = store_->error.get();
    if (!error) return std::nullopt;
    return displayText(*error);
}

void ErrorBannerModel::dismiss() {
    store_->error = std::nullopt;
}

void ErrorBannerModel::messageChanged() {
    // A newer message or a dismissal ends the earlier message's time: its timer must not clear a
    // message that came back meanwhile.
    shown_.cancel();
    if (!store_->error.get()) return;
    ++bounces_;
    startTimer();
}

void ErrorBannerModel::setWindowShown(bool shown) {
    if (shown == windowShown_) return;
    windowShown_ = shown;
    shown_.cancel();
    startTimer();
}

void ErrorBannerModel::startTimer() {
    const auto& message = store_->error.get();
    // Without a message, with the window hidden, or with an error the store says lasts, no timer
    // starts.
    if (!message || !windowShown_ || store_->errorLasts()) return;
    // The message is captured by value, so a different error arriving later survives the older
    // timer.
    shown_.start([this, message = *message] {
        if (store_->error.get() == message) store_->error = std::nullopt;
    });
}

} // namespace quaymark
