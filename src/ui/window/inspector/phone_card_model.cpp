#include "ui/window/inspector/phone_card_model.h"

namespace quaymark {

std::optional<std::string> phoneURL(const std::optional<std::string>& lanAddress, int64_t port) {
    if (!lanAddress || lanAddress->empty()) return std::nullopt;
    return "http://" + *lanAddress + ":" + std::to_string(port);
}

} // namespace quaymark
