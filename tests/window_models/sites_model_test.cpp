/*
 * Checks the Sites page text: the subtitle's count with singular or plural, and whether a site
 * card counts as secured from its URL, with the icon, label, open help and flag that follow.
 */
#include "ui/window/sites/sites_model.h"

#include <gtest/gtest.h>

namespace quaymark {

TEST(SitesModel, SubtitleSaysSitesExceptForOne) {
    const std::vector<std::pair<size_t, std::string>> cases = {
        {0, "0 Herd / Valet sites on this computer."},
        {1, "1 Herd / Valet site on this computer."},
        {2, "2 Herd / Valet sites on this computer."},
    };
    for (const auto& [count, text] : cases) {
        EXPECT_EQ(sitesSubtitle(count), text);
    }
}

// Only a scheme of exactly lower-case https counts; upper case, "httpsx" and a bare host all fail.
TEST(SitesModel, OnlyAnExactHttpsSchemeIsSecured) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"https://shop.test", true},   {"http://shop.test", false}, {"HTTPS://shop.test", false},
        {"httpsx://shop.test", false}, {"shop.test", false},
    };
    for (const auto& [url, secured] : cases) {
        EXPECT_EQ(siteIsSecured({"shop.test", url}), secured) << url;
    }
    EXPECT_EQ(siteCardLook({"shop.test", "https://shop.test"}),
              (SiteCardLook{"lock.fill", "Secured", "Open https://shop.test", true}));
    EXPECT_EQ(siteCardLook({"blog.test", "http://blog.test"}),
              (SiteCardLook{"globe", "HTTP", "Open http://blog.test", false}));
}

} // namespace quaymark
