#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace quaymark {

// The settings window's About tab.
namespace AboutSettings {

constexpr const char* name = "Quaymark";
constexpr const char* tagline = "Every local dev port, one click away.";
constexpr const char* versionKey = "QuaymarkVersion";
constexpr const char* buildKey = "QuaymarkBuild";

// The build's version and build number under the keys above.
nlohmann::json buildInfo();
// "Version <version> (<build>)"; a key that is missing or not a text gives
// "1.0" or "1".
std::string versionText(const std::optional<nlohmann::json>& info = buildInfo());

} // namespace AboutSettings

} // namespace quaymark
