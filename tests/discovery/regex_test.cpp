/*
 * Tests the Regex wrapper: fullMatch needs the whole string to match, search finds any match, and
 * findAll returns each match with its capture groups, here the host ports before "->" in a port
 * listing.
 */
#include "discovery/regex.h"

#include <gtest/gtest.h>

namespace quaymark {

TEST(Regex, FullMatchSearchAndFindAll) {
    Regex version(R"(v?\d+(\.\d+)+)");
    EXPECT_TRUE(version.fullMatch("v20.11.0"));
    EXPECT_FALSE(version.fullMatch("release-1.2"));

    Regex ports(R"(:(\d+)->)");
    auto all = ports.findAll("0.0.0.0:5432->5432/tcp, :::6379->6379/tcp");
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].groups[0], "5432");
    EXPECT_EQ(all[1].groups[0], "6379");
    EXPECT_FALSE(ports.search("80/tcp"));
    // Ill-formed UTF-8 in outside text never throws or matches wrongly.
    EXPECT_FALSE(Regex("abc").search("\xff\xfe").has_value());
}

} // namespace quaymark
