// The store fixture first: Qt's keywords would otherwise clash with its members.
#include "store/actions_fixture.h"

#include "integrations/switch_toggle.h"
#include "integrations/welcome_sheet.h"

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace quaymark {
namespace {

using test::ActionsFixture;

TEST(WelcomeSheet, ReturnAllowCopyAndSwitch) {
    ActionsFixture f;
    auto store = f.makeStore();
    int copies = 0, dones = 0, asks = 0;
    WelcomeSheet sheet(store, {"Ctrl", "Alt", "P"}, {[&] { ++copies; }, [&] { ++dones; }, [&] { ++asks; }});
    sheet.show();

    QTest::mouseClick(sheet.allowButton(), Qt::LeftButton);
    EXPECT_EQ(sheet.allowButton()->text(), "Asked");
    EXPECT_FALSE(sheet.allowButton()->isEnabled());
    EXPECT_EQ(asks, 1);

    QTest::mouseClick(sheet.copyButton(), Qt::LeftButton);
    EXPECT_EQ(sheet.copyButton()->text(), "Copied");
    EXPECT_EQ(copies, 1);

    QTest::mouseClick(sheet.launchSwitch(), Qt::LeftButton);
    EXPECT_EQ(f.loginItems.registers, 1);
    EXPECT_TRUE(sheet.launchSwitch()->isChecked());
    store->setLaunchAtLogin(false); // elsewhere, as from the panel's menu: the switch follows
    EXPECT_FALSE(sheet.launchSwitch()->isChecked());

    QTest::keyClick(&sheet, Qt::Key_Return);
    EXPECT_EQ(dones, 1);
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
}

} // namespace
} // namespace quaymark
