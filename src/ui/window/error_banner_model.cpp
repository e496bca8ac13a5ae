#include "ui/window/error_banner_model.h"

#include "async/sleep.h"
#include "discovery/unicode_text.h"
#include "store/port_store.h"

#include <chrono>

namespace quaymark {

ErrorBannerModel::ErrorBannerModel(std::shared_ptr<PortStore> store) : store_(std::move(store)) {
    subscription_ = store_->error.observe([this] { messageChanged(); });
    messageChanged();
}

ErrorBannerModel::~ErrorBannerModel() {
    timer_.cancel();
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
    timer_.cancel();
    timer_ = {};
    const auto& message = store_->error.get();
    if (!message) return;
    ++bounces_;
    timer_ = spawn(store_->executor(), autoDismiss(store_, *message));
}

Task<void> ErrorBannerModel::autoDismiss(std::shared_ptr<PortStore> store, std::string message) {
    const bool slept = co_await sleepFor(std::chrono::seconds(8));
    // A cancelled run was replaced by a newer message or a dismissal; it must not clear a message
    // that came back meanwhile.
    if (!slept) co_return;
    if (store->error.get() == message) store->error = std::nullopt;
}

} // namespace quaymark
