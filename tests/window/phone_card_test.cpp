/*
 * Tests PhoneCard, which gets the machine's LAN address from a supplied function, shows the http
 * URL for the port at that address and draws the URL as a QR code. The result of a lookup is
 * announced through the loaded signal, so each test waits on a QSignalSpy before it reads the
 * card. decoded() renders the card into a PNG at a given device pixel ratio and reads the code
 * back with an external QR reader. The last test shows the card looking up the address again when
 * its parent column is shown, and running its relook timer only while that column is visible.
 */
#include "discovery/process_runner.h"
#include "store/store_fixture.h"
#include "support/temp_dir.h"
#include "ui/window/inspector/phone_card.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>

#include <mutex>

namespace quaymark {
namespace {

using namespace std::chrono_literals;

// Lookup functions passed to PhoneCard: this one always answers with a fixed address, and the one
// below answers with none.
std::optional<std::string> lanAddress() {
    return "192.168.1.20";
}

std::optional<std::string> noAddress() {
    return std::nullopt;
}

// The text a QR reader finds in the card drawn at the given scale.
std::string decoded(QWidget& card, double scale) {
    test::TempDir dir;
    // The image is sized in device pixels (widget size times scale) and given the matching device
    // pixel ratio, so render draws the card at that density in logical coordinates.
    QImage image((card.size() * scale), QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::white);
    card.render(&image);
    const std::string path = (dir / "card.png").string();
    EXPECT_TRUE(image.save(QString::fromStdString(path)));
    const auto zbarimg = firstExecutablePath({"/usr/bin/zbarimg"});
    // Without the reader installed, the function returns a text that no URL equals, so the
    // comparison fails instead of passing.
    if (!zbarimg) return "zbarimg missing";
    auto result = runCommand(*zbarimg, {"--quiet", "--raw", path}, {.timeout = 20s});
    std::string text = result.output;
    // The reader's raw output ends in newlines; all trailing ones are stripped before comparing.
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

TEST(PhoneCardView, TheCodeDecodesToTheAddressUnderIt) {
    ListeningPort port = test::devPort(10, 3000);
    PhoneCard card(port, nullptr, lanAddress);
    QSignalSpy loaded(&card, &PhoneCard::loaded);
    ASSERT_TRUE(loaded.wait(5000));
    EXPECT_FALSE(card.isHidden());
    EXPECT_EQ(card.urlLabel()->text(), "http://192.168.1.20:3000");
    ASSERT_TRUE(card.codeView()->hasCode());
    // The card is widened to at least 360 pixels before rendering at each scale.
    card.resize(card.sizeHint().expandedTo(QSize(360, 0)));
    for (double scale : {1.0, 2.0, 3.0})
        EXPECT_EQ(decoded(card, scale), "http://192.168.1.20:3000") << scale;

    // Another port number is looked up again; the old address stays until the answer comes.
    port.port = 5173;
    card.setPort(port);
    EXPECT_EQ(card.urlLabel()->text(), "http://192.168.1.20:3000");
    ASSERT_TRUE(loaded.wait(5000));
    EXPECT_EQ(card.urlLabel()->text(), "http://192.168.1.20:5173");
}

TEST(PhoneCardView, TakesNoSpaceWithoutALanAddress) {
    PhoneCard card(test::devPort(10, 3000), nullptr, noAddress);
    QSignalSpy loaded(&card, &PhoneCard::loaded);
    ASSERT_TRUE(loaded.wait(5000));
    EXPECT_TRUE(card.isHidden());
    EXPECT_EQ(card.url(), std::nullopt);
}

TEST(PhoneCardView, LooksTheAddressUpAgainWhenItsColumnShowsAndNowAndThenWhileItDoes) {
    std::mutex mutex;
    std::string address = "192.168.1.20";
    int lookups = 0;
    QWidget column;
    auto* card = new PhoneCard(test::devPort(10, 3000), &column, [&]() -> std::optional<std::string> {
        std::lock_guard lock(mutex);
        ++lookups;
        return address;
    });
    QSignalSpy loaded(card, &PhoneCard::loaded);
    ASSERT_TRUE(loaded.wait(5000));
    EXPECT_FALSE(card->relookTimer()->isActive()); // the column is not on screen

    column.show(); // just looked up: not again
    EXPECT_TRUE(card->relookTimer()->isActive());
    EXPECT_EQ(card->relookTimer()->interval(), PhoneCard::kRelookMilliseconds);
    column.hide();
    EXPECT_FALSE(card->relookTimer()->isActive());
    {
        // The count is still 1: showing the column just after the first lookup started the timer
        // but did not look up again.
        std::lock_guard lock(mutex);
        EXPECT_EQ(lookups, 1);
        address = "10.0.0.7"; // another network meanwhile
    }
    // Showing the column again after hiding it triggers a new lookup, which picks up the changed
    // address.
    column.show();
    ASSERT_TRUE(loaded.wait(5000));
    EXPECT_EQ(card->urlLabel()->text(), "http://10.0.0.7:3000");
    EXPECT_TRUE(card->relookTimer()->isActive());
}

} // namespace
} // namespace quaymark
