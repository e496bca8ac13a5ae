/*
 * Checks the path text helpers against tables of cases: the last component and parent of a path, a
 * home folder shown as a tilde, and the app bundle that an executable path sits in. Each table is
 * walked in a loop whose failure message names the input path.
 */
#include "discovery/path_text.h"

#include <gtest/gtest.h>

namespace quaymark {

TEST(PathText, LastComponentAndParent) {
    // Trailing slashes are ignored, so "/srv/shop//" gives "shop" and "/srv". A root-only path
    // stays "/", and a bare name has an empty parent.
    const struct {
        const char* path;
        const char* last;
        const char* parent;
    } cases[] = {
        {"/srv/shop/public", "public", "/srv/shop"},
        {"/srv/shop//", "shop", "/srv"},
        {"/srv", "srv", "/"},
        {"/", "/", "/"},
        {"///", "/", "/"},
        {"shop", "shop", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lastPathComponent(c.path), c.last) << c.path;
        EXPECT_EQ(parentPath(c.path), c.parent) << c.path;
    }
}

TEST(PathText, HomeAbbreviatedAsTilde) {
    const struct {
        const char* path;
        const char* home;
        const char* expected;
    } cases[] = {
        {"/home/dev", "/home/dev", "~"},
        {"/home/dev/x", "/home/dev/", "~/x"},
        {"/home/developer", "/home/dev", "/home/developer"},
        {"/srv/app", "/home/dev", "/srv/app"},
        {"/srv/app", "/", "/srv/app"},
        {"", "/home/dev", ""},
    };
    // Home matches only at a component boundary, so "/home/developer" is not under "/home/dev". A
    // home of "/" abbreviates nothing.
    for (const auto& c : cases)
        EXPECT_EQ(abbreviateHome(c.path, c.home), c.expected) << c.path << " under " << c.home;
}

// The outermost ".app" folder counts even when an inner app is nested in it. A name such as
// "x.application" is not a bundle.
TEST(PathText, BundleOfAnExecutablePath) {
    struct Case {
        const char* path;
        std::optional<std::string> bundle;
    } cases[] = {
        {"/Applications/Utilities/Terminal.app/Contents/MacOS/Terminal",
         "/Applications/Utilities/Terminal.app"},
        {"/Applications/Outer.app/Contents/Helpers/Inner.app/Contents/MacOS/Inner",
         "/Applications/Outer.app"},
        {"/opt/Web Browser.app/bin/browser", "/opt/Web Browser.app"},
        {"/usr/bin/node", std::nullopt},
        {"/opt/x.application/bin", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bundleOf(c.path), c.bundle) << c.path;
}

} // namespace quaymark
