// The store fixture first: Qt's keywords would otherwise clash with its members.
#include "support/patience.h"
#include "support/services_fixture.h"

#include "integrations/welcome_sheet.h"
#include "ui/kit/appear_in_model.h"
#include "ui/kit/widgets/card_frame.h"
#include "ui/kit/widgets/reduce_motion.h"
#include "ui/kit/widgets/switch_toggle.h"

#include "ui/kit/widgets/motion_effect.h"
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace quaymark {
namespace {

using test::ServicesFixture;

// Drives the real sheet by clicks and keys. Each button calls its matching callback once and
// changes its own text.
TEST(WelcomeSheet, ReturnAllowCopyAndSwitch) {
    ServicesFixture f;
    auto store = f.makeStore();
    int copies = 0, dones = 0, asks = 0;
    WelcomeSheet sheet(store, {"Ctrl", "Alt", "P"}, {[&] { ++copies; }, [&] { ++dones; }, [&] { ++asks; }});
    sheet.show();

    // After one click, allow reads Asked and is disabled, so the ask runs once.
    QTest::mouseClick(sheet.allowButton(), Qt::LeftButton);
    EXPECT_EQ(sheet.allowButton()->text(), "Asked");
    EXPECT_FALSE(sheet.allowButton()->isEnabled());
    EXPECT_EQ(asks, 1);

    QTest::mouseClick(sheet.copyButton(), Qt::LeftButton);
    EXPECT_EQ(sheet.copyButton()->text(), "Copied");
    EXPECT_EQ(copies, 1);

    // The launch switch registers through the fixture's fake login items, and it also follows
    // changes the store gets from elsewhere.
    QTest::mouseClick(sheet.launchSwitch(), Qt::LeftButton);
    EXPECT_EQ(f.loginItems.registers, 1);
    EXPECT_TRUE(sheet.launchSwitch()->isChecked());
    store->setLaunchAtLogin(false); // elsewhere, as from the panel's menu: the switch follows
    EXPECT_FALSE(sheet.launchSwitch()->isChecked());

    // Return finishes the sheet: the get-started callback runs, and the dialog's result is
    // Accepted.
    QTest::keyClick(&sheet, Qt::Key_Return);
    EXPECT_EQ(dones, 1);
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
}

// Collects the icon, found by its object name, and every CardFrame. A missing icon adds a null
// entry, which the ASSERT_TRUE below catches.
std::vector<QWidget*> enteringItems(WelcomeSheet& sheet) {
    std::vector<QWidget*> items{sheet.findChild<QLabel*>("welcomeIcon")};
    for (auto* card : sheet.findChildren<CardFrame*>())
        items.push_back(card);
    return items;
}

// The icon and the four rows wait for their entrance; under Reduce Motion they are there at once.
TEST(WelcomeSheet, IconAndRowsEnterInTurnUnlessMotionIsReduced) {
    ServicesFixture f;
    auto store = f.makeStore();
    for (bool reduced : {false, true}) {
        // Resets the first-appearance record so that each pass builds a sheet whose items enter
        // again.
        AppearInModel::firstAppearance().reset();
        setReduceMotionOverride(reduced);
        WelcomeSheet sheet(store, {"Ctrl", "Alt", "P"}, {});
        const auto items = enteringItems(sheet);
        // Five items: the icon and four row cards.
        ASSERT_EQ(items.size(), 5u);
        for (QWidget* item : items) {
            ASSERT_TRUE(item);
            auto* rise = qobject_cast<MotionEffect*>(item->graphicsEffect());
            // The effect is present only when motion is not reduced, and it starts in the hidden
            // state checked below.
            EXPECT_EQ(rise != nullptr, !reduced) << reduced;
            if (rise) { // hidden: transparent, 12 points down and slightly smaller
                EXPECT_EQ(rise->opacity(), 0);
                EXPECT_EQ(rise->offset(), QPointF(0, 12));
                EXPECT_DOUBLE_EQ(rise->drawnScale(), 0.985);
            }
        }
        EXPECT_FALSE(sheet.getStartedButton()->graphicsEffect()) << "the button appears without it";
    }
    // Leaves motion reduced when the test ends, as the loop's last pass had it.
    setReduceMotionOverride(true);
}

TEST(WelcomeSheet, WithNoTrayTheShortcutRowSaysHowToReachThePanel) {
    ServicesFixture f;
    auto store = f.makeStore();
    WelcomeSheet sheet(store, {"Ctrl", "Alt", "P"}, {});
    // Matches any label, visible or not. So the EXPECT_FALSE below means no label holds the tray
    // text at all, not just that the text is hidden.
    auto shown = [&sheet](const QString& text) {
        for (auto* label : sheet.findChildren<QLabel*>())
            if (label->text() == text) return true;
        return false;
    };
    const QString tray = "Press the shortcut in any app to open the tray panel.";
    const QString noTray =
        "No system tray found: use quaymark --toggle-panel or the shortcut to open the panel.";
    EXPECT_TRUE(shown(tray));
    sheet.setTrayMissing(true);
    EXPECT_TRUE(shown(noTray));
    EXPECT_FALSE(shown(tray));
    sheet.setTrayMissing(false);
    EXPECT_TRUE(shown(tray));
}

// On a desktop where nothing takes global shortcuts, the shown sheet offers no keys: it says so and
// how to reach the panel instead, and shows the keys once a desktop takes them.
TEST(WelcomeSheet, WithoutAShortcutServiceTheShortcutRowSaysWhatToDo) {
    ServicesFixture f;
    auto store = f.makeStore();
    WelcomeSheet sheet(store, {"Ctrl", "Alt", "P"}, {});
    // The sheet is told there is no shortcut service before it is shown.
    sheet.setShortcut({{"Ctrl", "Alt", "P"}, HotKeyRegistration::noService});
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet, test::kPatienceMs));
    // Unlike the previous test, this one only counts visible labels.
    auto visibleText = [&sheet](const QString& text) {
        for (auto* label : sheet.findChildren<QLabel*>())
            if (label->isVisible() && label->text() == text) return label;
        return static_cast<QLabel*>(nullptr);
    };
    auto* caps = sheet.findChild<QWidget*>("shortcutCaps");
    ASSERT_TRUE(caps);
    QLabel* words = visibleText(QString::fromUtf8(shortcut_texts::kNoService));
    ASSERT_TRUE(words);
    EXPECT_TRUE(words->text().contains("the command quaymark --\u2060toggle-\u2060panel"));
    EXPECT_FALSE(caps->isVisible());
    // A label shorter than its own heightForWidth would clip its last lines.
    EXPECT_GE(words->height(), words->heightForWidth(words->width())) << "every line of it shows";

    // A registered shortcut makes the caps widget visible again, with the keys in its "caps"
    // property, and the row returns to its tray text.
    sheet.setShortcut({{"Ctrl", "Alt", "P"}, HotKeyRegistration::registered});
    EXPECT_TRUE(visibleText("Press the shortcut in any app to open the tray panel."));
    EXPECT_TRUE(caps->isVisible());
    EXPECT_EQ(caps->property("caps").toStringList(), (QStringList{"Ctrl", "Alt", "P"}));
}

} // namespace
} // namespace quaymark
