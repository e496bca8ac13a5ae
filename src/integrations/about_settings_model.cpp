#include "integrations/about_settings_model.h"

namespace quaymark::AboutSettings {

namespace {

std::string textOr(const std::optional<nlohmann::json>& info, const char* key, const char* fallback) {
    if (!info || !info->is_object()) return fallback;
    auto it = info->find(key);
    return it != info->end() && it->is_string() ? it->get<std::string>() : fallback;
}

} // namespace

nlohmann::json buildInfo() {
    return {{versionKey, QUAYMARK_VERSION}, {buildKey, QUAYMARK_BUILD}};
}

std::string versionText(const std::optional<nlohmann::json>& info) {
    return "Version " + textOr(info, versionKey, "1.0") + " (" + textOr(info, buildKey, "1") + ")";
}

} // namespace quaymark::AboutSettings
