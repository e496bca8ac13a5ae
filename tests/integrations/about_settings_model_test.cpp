/*
 * Checks that AboutSettings::versionText builds "Version V (B)" from optional info JSON, falling
 * back to 1.0 for the version and 1 for the build independently. A key that is absent or not a
 * string, or missing info, falls back.
 */
#include "integrations/about_settings_model.h"

#include <gtest/gtest.h>

namespace quaymark {
namespace {

TEST(AboutSettings, VersionTextFallsBackPerKey) {
    struct Case {
        std::optional<nlohmann::json> info;
        std::string text;
    } cases[] = {
        {nlohmann::json{{"QuaymarkVersion", "2.3"}, {"QuaymarkBuild", "41"}}, "Version 2.3 (41)"},
        {nlohmann::json{{"QuaymarkVersion", "2.3"}}, "Version 2.3 (1)"},
        {nlohmann::json{{"QuaymarkVersion", 2.3}, {"QuaymarkBuild", "41"}}, "Version 1.0 (41)"},
        {nlohmann::json::object(), "Version 1.0 (1)"},
        {std::nullopt, "Version 1.0 (1)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AboutSettings::versionText(c.info), c.text) << (c.info ? c.info->dump() : "none");
}

} // namespace
} // namespace quaymark
