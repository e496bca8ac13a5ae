#include "store/notification_payload.h"

namespace quaymark {

namespace {

std::optional<std::string> stringAt(const nlohmann::json& info, const char* key) {
    auto it = info.find(key);
    if (it == info.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

} // namespace

NotificationPayload::NotificationPayload(const nlohmann::json& userInfo) {
    if (!userInfo.is_object()) return;
    if (auto it = userInfo.find("port"); it != userInfo.end()) {
        if (it->is_number_unsigned()) {
            if (it->get<uint64_t>() <= uint64_t(INT64_MAX)) port = static_cast<int64_t>(it->get<uint64_t>());
        } else if (it->is_number_integer()) {
            port = it->get<int64_t>();
        }
    }
    args = stringAt(userInfo, "args");
    cwd = stringAt(userInfo, "cwd");
    url = stringAt(userInfo, "url");
}

nlohmann::json NotificationPayload::userInfo() const {
    nlohmann::json info = nlohmann::json::object();
    if (port) info["port"] = *port;
    if (args) info["args"] = *args;
    if (cwd) info["cwd"] = *cwd;
    if (url) info["url"] = *url;
    return info;
}

} // namespace quaymark
