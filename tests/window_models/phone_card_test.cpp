/*
 * Tests of the phone card's address text and of PhoneLoads, which hands out numbered lookups and
 * accepts only the newest one's answer.
 */
#include "ui/window/inspector/phone_card_model.h"

#include <gtest/gtest.h>

namespace quaymark {
namespace {

TEST(PhoneCard, AddressWithoutTrailingSlashAndNoneWithoutANetwork) {
    EXPECT_EQ(phoneURL(std::string("192.168.1.20"), 3000), "http://192.168.1.20:3000");
    // A missing or empty address gives no URL.
    EXPECT_EQ(phoneURL(std::nullopt, 3000), std::nullopt);
    EXPECT_EQ(phoneURL(std::string(), 3000), std::nullopt);
}

TEST(PhoneCard, OnlyTheNewestLookupSetsTheCard) {
    PhoneLoads loads;
    const uint64_t first = loads.begin();
    EXPECT_TRUE(loads.accepts(first));
    const uint64_t second = loads.begin();
    // The earlier port's late answer never replaces the newer one.
    EXPECT_FALSE(loads.accepts(first));
    EXPECT_TRUE(loads.accepts(second));
}

} // namespace
} // namespace quaymark
