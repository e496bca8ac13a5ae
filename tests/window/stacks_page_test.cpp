/*
 * Tests for the stacks page and the sheet that creates stacks, run over a fixture store whose
 * timers and scans move only when a test calls advance, runReady or settle on the manual executor.
 * A page and a sheet built over the same store meet only through it: a stack the sheet creates
 * lands in the store's stacks, and the page rebuilds its cards from those stacks and from the
 * scanned ports. One test uses a services fixture instead, where a card's start button launches
 * through the store and a later scan reports the command as listening. The rest check the sheet's
 * labels, Return handling, checkbox text, folder chooser and the quick row.
 */
#include "async/manual_executor.h"
#include "store/fixture_store.h"
#include "support/patience.h"
#include "support/services_fixture.h"
#include "support/temp_dir.h"
#include "ui/kit/widgets/icon_button.h"
#include "ui/window/stacks/new_stack_sheet.h"
#include "ui/window/stacks/stacks_page.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedLayout>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <fstream>

namespace quaymark {

namespace {

using namespace std::chrono_literals;

struct StacksPageTest : ::testing::Test {
    ManualExecutor executor;
    // Declared after the executor because members are built in declaration order, and the store
    // takes both the executor and its clock.
    FixtureStore fixture{executor, executor.clock()};

    // Every port made here shares pid 10 and port 3000, so in the first test the two ports count
    // as two running commands only through their args and cwd.
    static ListeningPort running(std::string args, std::string cwd) {
        ListeningPort p;
        p.pid = 10;
        p.port = 3000;
        p.command = "node";
        p.args = std::move(args);
        p.cwd = std::move(cwd);
        return p;
    }
};

TEST_F(StacksPageTest, CardsFollowTheStacksAndTheScans) {
    // The page is built before any stack exists, so the card that appears below must come from
    // following the store.
    StacksPage page(fixture.store());
    EXPECT_TRUE(page.cards().empty());
    Stack shop;
    shop.name = "shop";
    shop.commands = {{"npm run dev", "/srv/shop"}, {"php artisan serve", "/srv/shop"}};
    // Stacks show on the page at once, with no settle, while the ports set below need the executor
    // settled before the card counts them.
    fixture.setStacks({shop});
    ASSERT_EQ(page.cards().size(), 1u);
    // The count is the stack's commands found running over all of its commands, here none of two.
    EXPECT_EQ(page.cards()[0]->runningLine(), "0 of 2 running");
    fixture.setPorts({running("npm run dev", "/srv/shop"), running("php artisan serve", "/srv/shop")});
    executor.settle();
    ASSERT_EQ(page.cards().size(), 1u);
    EXPECT_EQ(page.cards()[0]->runningLine(), "2 of 2 running");
    EXPECT_EQ(page.cards()[0]->startButton()->text(), "Running");
    EXPECT_FALSE(page.cards()[0]->startButton()->isEnabled());
}

TEST_F(StacksPageTest, DeleteNeedsTwoClicksWithinThreeSeconds) {
    Stack shop;
    shop.name = "shop";
    fixture.setStacks({shop});
    StacksPage page(fixture.store());
    // The first click only arms the button; the stack is removed on a second click while it is
    // still armed.
    QPushButton* remove = page.cards().at(0)->deleteButton();
    remove->click();
    EXPECT_EQ(remove->text(), "Click to delete");
    // After exactly three seconds the arm has lapsed and the button reads Delete again.
    executor.advance(3s);
    executor.runReady();
    EXPECT_EQ(remove->text(), "Delete");
    remove->click();
    // Two seconds after arming, the second click still falls inside the window and deletes.
    executor.advance(2s);
    executor.runReady();
    remove->click();
    EXPECT_TRUE(fixture->stacks.get().empty());
    EXPECT_TRUE(page.cards().empty());
    // Flushes deferred deletes so the removed card is truly destroyed before its pending
    // three-second disarm comes due.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    executor.advance(3s); // the disarm of the gone card touches nothing
    executor.runReady();
}

TEST_F(StacksPageTest, ASheetForAProjectFolderCreatesAStackThatAppearsOnThePage) {
    StacksPage page(fixture.store());
    test::TempDir dir;
    dir.write("package.json", R"({"scripts": {"dev": "vite"}})");
    // The folder holds a package.json with a dev script, so the sheet starts with a found command.
    NewStackSheet sheet(fixture.store(), dir.path());
    // Return in the custom field adds the command and keeps the sheet open.
    sheet.show();
    // The spaces around the typed command are trimmed: the model selects it as "npm run worker".
    QTest::keyClicks(sheet.customField(), "  npm run worker ");
    QTest::keyClick(sheet.customField(), Qt::Key_Return);
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_TRUE(sheet.model().isSelected("npm run worker"));
    ASSERT_TRUE(sheet.createButton()->isEnabled());
    sheet.createButton()->click();
    EXPECT_FALSE(sheet.isVisible());
    ASSERT_EQ(page.cards().size(), 1u);
    const auto& stack = fixture->stacks.get().at(0);
    // With the name left as it starts, the stack is named after the folder's last path component.
    EXPECT_EQ(stack.name, dir.path().filename().string());
    // The custom command runs in the chosen folder and comes after the commands found there.
    EXPECT_EQ(stack.commands.back(), (Stack::Command{"npm run worker", dir.path().string()}));
}

TEST(StacksPageStart, AStackMadeFromAProjectFolderStartsItsCommandsThroughTheStore) {
    // These services launch commands for real through the store, unlike the fixture store used by
    // the other tests.
    test::ServicesFixture fixture{test::kLaunchingServices};
    auto store = fixture.makeStore();
    StacksPage page(store);
    const std::filesystem::path shop = fixture.folder("shop");
    std::ofstream(shop / "package.json") << R"({"scripts": {"dev": "vite"}})";

    NewStackSheet sheet(store, shop);
    // A folder with a found command shows this label; an empty one shows the no-commands prompt
    // instead.
    EXPECT_EQ(sheet.commandsLabel()->text(), "Commands to start");
    ASSERT_TRUE(sheet.createButton()->isEnabled());
    sheet.createButton()->click();
    ASSERT_EQ(page.cards().size(), 1u);
    StackCard* card = page.cards()[0];
    EXPECT_EQ(card->runningLine(), "0 of 1 running");

    card->startButton()->click();
    fixture.executor.settle();
    // Launching happens off the executor, so the test waits for it before reading the shell runs.
    fixture.waitForLaunched();
    // The dev script's command reaches the shell as a single argument behind exec.
    EXPECT_EQ(fixture.shellRuns(), (std::vector<std::vector<std::string>>{{"-ilc", "exec npm run dev"}}));
    // Once a scan finds the command listening, the card counts it and the button rests.
    ListeningPort dev = test::devPort(50, 5173, "node", shop.string());
    // The scanned port is given the stack's command as its args; with the folder as its cwd, this
    // is what the card counts as running.
    dev.args = "npm run dev";
    fixture.scan({dev});
    EXPECT_EQ(card->runningLine(), "1 of 1 running");
    EXPECT_EQ(card->startButton()->text(), "Running");
    EXPECT_FALSE(card->startButton()->isEnabled());
}

TEST_F(StacksPageTest, ASheetWithNothingFoundWaitsForACommandOfTheUsersOwn) {
    test::TempDir dir;
    NewStackSheet sheet(fixture.store(), dir.path());
    sheet.show();
    // Nothing in the empty folder suggests a command, so Create stays disabled until one is added.
    EXPECT_EQ(sheet.commandsLabel()->text(), "No start commands found — add your own:");
    EXPECT_FALSE(sheet.createButton()->isEnabled());
    // Return in the name field neither creates nor closes.
    QTest::keyClick(sheet.findChild<QLineEdit*>(), Qt::Key_Return);
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_TRUE(fixture->stacks.get().empty());
    QTest::keyClicks(sheet.customField(), "php artisan horizon");
    QTest::keyClick(sheet.customField(), Qt::Key_Return);
    // The typed command becomes the only suggestion, marked Custom, which enables Create and
    // switches the label back.
    ASSERT_EQ(sheet.model().suggestions().size(), 1u);
    EXPECT_EQ(sheet.model().suggestions()[0].source, "Custom");
    EXPECT_TRUE(sheet.createButton()->isEnabled());
    EXPECT_EQ(sheet.commandsLabel()->text(), "Commands to start");
}

TEST_F(StacksPageTest, CommandsWithAmpersandsAreShownAsWrittenAndMakeNoShortcut) {
    test::TempDir dir;
    const std::vector<std::string> commands = {"npm install && npm run dev", "vite & node worker.js", "a&b"};
    std::vector<NewStackModel::Suggestion> suggestions;
    for (const auto& args : commands)
        suggestions.push_back({args, "Custom", true});
    // Each suggestion is given as command, source and a true third field, all three as Custom.
    NewStackSheet sheet(fixture.store(), dir.path(), suggestions);
    const auto boxes = sheet.findChildren<QCheckBox*>();
    ASSERT_EQ(boxes.size(), 3);
    for (int i = 0; i < 3; ++i) {
        // What is shown, and read out, is the text with its mnemonic marks taken out.
        EXPECT_EQ(QAccessible::queryAccessibleInterface(boxes[i])->text(QAccessible::Name).toStdString(),
                  commands[i]);
        // An empty mnemonic means no "&" in the box's text turned into a keyboard shortcut.
        EXPECT_TRUE(QKeySequence::mnemonic(boxes[i]->text()).isEmpty()) << commands[i];
    }
}

// A command longer than the sheet is wide ends in "…" where it is cut, and is read out whole.
TEST_F(StacksPageTest, ALongCommandEndsInAnEllipsisAndIsReadOutWhole) {
    test::TempDir dir;
    const std::string command = "python3 -m http.server 4300 --bind 127.0.0.1 --directory "
                                "/home/dev/a-project-folder-with-a-rather-long-name/public";
    NewStackSheet sheet(fixture.store(), dir.path(), {{command, "Procfile", true}, {"vite", "Custom", true}});
    sheet.show();
    // Waits until the sheet is on screen so the boxes have their real widths before they are
    // measured.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet, test::kPatienceMs));
    const auto boxes = sheet.findChildren<QCheckBox*>();
    ASSERT_EQ(boxes.size(), 2);
    for (QCheckBox* box : boxes) {
        QStyleOptionButton option;
        option.initFrom(box);
        option.text = box->text();
        // The room is the width the style gives the checkbox's label, beside its indicator.
        const int room = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box).width();
        EXPECT_LE(box->fontMetrics().horizontalAdvance(box->text()), room) << box->text().toStdString();
    }
    // The cut text ends in U+2026, the single-character ellipsis.
    EXPECT_TRUE(boxes[0]->text().endsWith(QChar(0x2026))) << boxes[0]->text().toStdString();
    EXPECT_EQ(QAccessible::queryAccessibleInterface(boxes[0])->text(QAccessible::Name).toStdString(),
              command);
    // A command that fits is shown unchanged.
    EXPECT_EQ(boxes[1]->text(), "vite");
}

TEST_F(StacksPageTest, ReturnInTheNameFieldCreatesTheStackWhenCreateStackIsEnabled) {
    test::TempDir dir;
    NewStackSheet sheet(fixture.store(), dir.path(), {{"vite", "package.json", true}});
    sheet.show();
    auto* name = sheet.findChild<QLineEdit*>();
    // The name field starts filled, presumably with the folder's name, so it is cleared before
    // "Blog" is typed.
    name->clear();
    QTest::keyClicks(name, "Blog");
    // Return creates here because the vite suggestion is selected, which enables Create; with
    // nothing selected it does neither.
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_FALSE(sheet.isVisible());
    ASSERT_EQ(fixture->stacks.get().size(), 1u);
    EXPECT_EQ(fixture->stacks.get()[0].name, "Blog");
}

TEST_F(StacksPageTest, TheFolderChooserShowsItsExplanationInside) {
    bool chosen = false;
    // With no parent, the chooser opens as its own top-level window, which is why it is found
    // among the top-level widgets below.
    NewStackSheet::chooseFolder(nullptr, [&](const std::filesystem::path&) { chosen = true; });
    QDialog* chooser = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<FolderChooser*>(top); dialog && dialog->isVisible()) chooser = dialog;
    ASSERT_NE(chooser, nullptr);
    QString message;
    for (QLabel* label : chooser->findChildren<QLabel*>())
        if (label->text().startsWith("Choose a project folder")) message = label->text();
    EXPECT_EQ(chooser->windowTitle(), "New Stack");
    EXPECT_EQ(message,
              "Choose a project folder. Quaymark looks for package.json, artisan, Procfile and more.");
    // The explanation sits in the chooser beside an embedded file dialog.
    EXPECT_NE(chooser->findChild<QFileDialog*>(), nullptr);
    chooser->reject();
    // Rejecting the chooser never calls the callback.
    EXPECT_FALSE(chosen);
}

TEST_F(StacksPageTest, QuickRowCountsCommandsAndNamesItsStartButton) {
    Stack one;
    one.name = "api";
    one.commands = {{"npm start", "/srv/api"}};
    StackQuickRow row(fixture.store(), one);
    // One command reads in the singular.
    EXPECT_EQ(row.countLine(), "1 command");
    // The start button's accessible name includes the stack's name, so screen readers can tell one
    // row's button from another's.
    EXPECT_EQ(row.startButton()->accessibleName(), "Start api");
}

} // namespace

} // namespace quaymark
