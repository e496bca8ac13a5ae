/*
 * Tests for the health-check card helpers. healthSaveEnabled decides whether the typed path
 * differs from the stored one and passes the path rule. There are also tests for the response-time
 * label and its colour. The last test checks that the store trims a saved path and replaces a path
 * the rule refuses with the root.
 */
#include "store/store_fixture.h"
#include "ui/window/inspector/health_check_model.h"

#include <gtest/gtest.h>

namespace quaymark {
namespace {

TEST(HealthCheckCard, SaveIsOfferedForAnotherPathAsTyped) {
    // One slash plus 200 letters makes 201 characters, one more than the longest accepted path.
    const std::string tooLong = "/" + std::string(200, 'a');
    struct Case {
        const char* name;
        std::string text;
        std::string stored;
        bool enabled;
    } cases[] = {
        {"unchanged root", "/", "/", false},
        {"new path", "/up", "/", true},
        {"saved path", "/up", "/up", false},
        {"no leading slash stands for the root", "up", "/", false},
        {"no leading slash clears a stored path", "up", "/up", true},
        {"too long", tooLong, "/", false},
        {"200 characters are fine", tooLong.substr(0, 200), "/", true},
        {"inner space", "/a b", "/", false},
        {"beyond ASCII", "/caf\u00e9", "/", false},
        {"a trailing space is compared untrimmed", "/up ", "/", false},
        {"empty field", "", "/up", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(healthSaveEnabled(c.text, c.stored), c.enabled) << c.name;
    EXPECT_EQ(normalizedHealthPath("/health"), "/health");
    // A path must begin with the slash itself: a leading tab makes the whole text normalize to the
    // root.
    EXPECT_EQ(normalizedHealthPath("\t/health"), "/");
}

TEST(HealthCheckCard, ResponseTimeTextAndColour) {
    EXPECT_EQ(responseTimeText(std::nullopt), std::nullopt);
    EXPECT_EQ(responseTimeText(42), "42 ms");
    EXPECT_EQ(responseTimeText(1001), "1001 ms");
    EXPECT_EQ(responseTimeColor(1000), Color(NamedColor::secondary));
    // 1000 ms is still the secondary colour, and anything above it turns orange.
    EXPECT_EQ(responseTimeColor(1001), Color(NamedColor::orange));
}

TEST(HealthCheckCard, SavingTrimsInTheStoreAndTheCardThenMatches) {
    test::StoreFixture fixture;
    auto store = fixture.makeStore();
    const ListeningPort port = test::devPort(10, 3000);
    // The store trims the trailing space that healthSaveEnabled refuses. Once settled, the card's
    // text then matches the stored "/up" and Save is no longer offered.
    store->setHealthPath("/up ", port);
    fixture.executor.settle();
    EXPECT_EQ(store->healthPath(3000), "/up");
    EXPECT_FALSE(healthSaveEnabled("/up", store->healthPath(3000)));
    // A text the rule refuses removes the stored path.
    store->setHealthPath("up", port);
    fixture.executor.settle();
    EXPECT_EQ(store->healthPath(3000), "/");
}

} // namespace
} // namespace quaymark
