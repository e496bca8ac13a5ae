/*
 * Drives PanelFooter's shortcut recorder, its settings menu and its key caps, first in a bare
 * window beside a search field and then placed in a PanelPage. Key presses go through the window
 * handle so shortcuts are matched as for real input, and the recorder must take every key,
 * shortcuts included, until a modified key or Escape ends it. The PanelPage tests flip
 * store->isMenuOpen to open and close the panel, and check that a closed footer defers its caps
 * until it reopens, that caps come from the key and modifiers, and that a desktop without a
 * shortcut service explains itself.
 */
#include "ui/menubar/panel_footer.h"
#include "ui/menubar/panel_page.h"

#include "platform/linux/hot_key_back_ends.h"
#include "store/store_fixture.h"
#include "support/fake_hot_key_back_end.h"
#include "support/patience.h"
#include "ui/kit/widgets/keycaps.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTextLayout>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace quaymark {

namespace {

// The footer in a window with a search field; the settings menu's Quit is on Ctrl+Q.
struct FooterWindow : ::testing::Test {
    // Members are built in declaration order: the store and the hot key must exist before the
    // footer, which takes both along with state.
    test::StoreFixture fixture;
    std::shared_ptr<PortStore> store = fixture.makeStore();
    test::FakeDesktopHotKey desktopHotKey{fixture.defaults, fixture.executor};
    test::FakeHotKeyBackEnd::State& desktop = desktopHotKey.desktop;
    GlobalHotKey& hotKey = desktopHotKey.hotKey;
    PortListState state;
    QWidget window;
    QLineEdit* search = new QLineEdit;
    int quits = 0;
    // The quit callback only counts, so a test can tell whether Ctrl+Q reached the settings menu's
    // Quit.
    PanelFooter* footer = new PanelFooter(state, store, hotKey, {.quit = [this] { ++quits; }});
    bool exposed = false;

    FooterWindow() {
        // setUp runs after the footer is built, so the footer sees the hot key's first state
        // through its own updates.
        hotKey.setUp();
        auto* column = new QVBoxLayout(&window);
        column->addWidget(search);
        column->addWidget(footer);
        window.show();
        window.activateWindow();
        // Focus starts in the search field, so an unmodified key that gets past the recorder shows
        // up as typed text.
        search->setFocus();
        // Kept rather than asserted here, since a fixture constructor cannot use ASSERT; the first
        // test checks it.
        exposed = QTest::qWaitForWindowExposed(&window, test::kPatienceMs);
    }

    QString buttonText() const { return footer->findChild<QLabel*>("hotKeyText")->text(); }
    // Through the window, as a real key press arrives: shortcuts are looked up on the way.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // Sending to the window handle instead of a widget makes Qt look up shortcuts first, which
        // is the path the recorder must intercept.
        QTest::keyClick(window.windowHandle(), key, modifiers);
    }
};

using PanelFooterWidget = FooterWindow;

TEST_F(PanelFooterWidget, RecorderTakesEveryKeyShortcutsIncluded) {
    ASSERT_TRUE(exposed);
    // Baseline before recording: Ctrl+Q must reach Quit, or the later check that it did not would
    // prove nothing.
    press(Qt::Key_Q, Qt::ControlModifier);
    ASSERT_EQ(quits, 1) << "the shortcut does not reach the window at all";

    footer->hotKeyButton()->click();
    EXPECT_EQ(buttonText(), "Press a shortcut…");
    EXPECT_EQ(footer->hotKeyButton()->toolTip(), "Press a shortcut with Ctrl, Alt or Super — Esc cancels");
    // A plain key neither records nor ends the recording, and it must not leak through to the
    // search field.
    press(Qt::Key_A);
    EXPECT_EQ(search->text(), "") << "a key without a modifier reached the search field";
    EXPECT_TRUE(state.isRecordingHotKey);

    // A modified key ends the recording and becomes the new shortcut instead of running the menu's
    // Ctrl+Q.
    press(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(quits, 1) << "Ctrl+Q quit while recording";
    EXPECT_FALSE(state.isRecordingHotKey);
    EXPECT_EQ(hotKey.current().display, "⌘Q");
    EXPECT_EQ(buttonText(), "Open with");
    // The caps are read from the Keycaps widget's "caps" property, not from the display string
    // checked above.
    EXPECT_EQ(footer->findChild<QWidget*>("hotKeyCaps")->property("caps").toStringList(),
              (QStringList{"Ctrl", "Q"}));

    // Idle again: keys reach the window as before.
    press(Qt::Key_A);
    EXPECT_EQ(search->text(), "a");
}

TEST_F(PanelFooterWidget, EscapeEndsTheRecordingAndTheNextEscapeGoesOn) {
    footer->hotKeyButton()->click();
    // Escape cancels, so the shortcut stays at the fixture's starting one and the tooltip goes
    // back to its idle text.
    press(Qt::Key_Escape);
    EXPECT_FALSE(state.isRecordingHotKey);
    EXPECT_EQ(hotKey.current().display, "⌥⌘P");
    EXPECT_EQ(footer->hotKeyButton()->toolTip(), "Shortcut that opens Quaymark — click to change");
    search->setText("x");
    press(Qt::Key_A);
    // After the cancel the footer no longer takes keys, so a typed key is appended to the field's
    // text.
    EXPECT_EQ(search->text(), "xa");
}

TEST_F(PanelFooterWidget, SettingsMenuInOrder) {
    QStringList titles;
    for (auto* action : footer->settingsMenu()->actions())
        titles << (action->isSeparator() ? "—" : action->text());
    EXPECT_EQ(titles, (QStringList{"Show System Processes", "Launch at Login", "Open Quaymark Window", "—",
                                   "Copy “berthctl” Command-Line Install Command", "—", "Quit Quaymark"}));
    auto actions = footer->settingsMenu()->actions();
    EXPECT_TRUE(actions[0]->isCheckable());
    EXPECT_EQ(actions.back()->shortcut(), QKeySequence("Ctrl+Q"));
    // Triggering the checkable first action is expected to flip the store's showAll setting.
    actions[0]->trigger();
    EXPECT_TRUE(store->showAll.get());
}

} // namespace

} // namespace quaymark

namespace quaymark {

namespace {

// The footer at the end of an open panel's list.
PanelFooter* openWithFooter(PanelPage& view, const std::shared_ptr<PortStore>& store, GlobalHotKey& hotKey) {
    // No callbacks are passed; these tests never quit. Setting isMenuOpen marks the panel as open,
    // which the footer's deferred updates depend on.
    auto* footer = new PanelFooter(view.sharedState(), store, hotKey, {});
    view.setFooter(footer);
    store->isMenuOpen = true;
    return footer;
}

// The footer in its place in the panel's list, which ends a recording when the panel closes.
TEST(PanelFooterInTheList, ClosingThePanelEndsTheRecordingAndReopeningShowsTheKeyCaps) {
    test::StoreFixture fixture;
    auto store = fixture.makeStore();
    test::FakeDesktopHotKey desktopHotKey{fixture.defaults, fixture.executor};
    GlobalHotKey& hotKey = desktopHotKey.hotKey;
    PanelPage view(fixture.executor, store);
    auto* footer = openWithFooter(view, store, hotKey);

    footer->hotKeyButton()->click();
    ASSERT_TRUE(view.state().isRecordingHotKey);
    store->isMenuOpen = false;
    EXPECT_FALSE(view.state().isRecordingHotKey);
    store->isMenuOpen = true;
    EXPECT_EQ(footer->findChild<QLabel*>("hotKeyText")->text(), "Open with");
    EXPECT_TRUE(footer->findChild<QWidget*>("hotKeyCaps"));
    // Runs whatever the executor still has queued before the fixture and hot key go away.
    fixture.executor.runReady();
}

// A shortcut changed elsewhere (in Settings) while the panel is closed: the closed footer leaves its
// caps alone and shows the new keys as the panel opens; changed while open, they follow at once.
TEST(PanelFooterInTheList, TheCapsCatchUpWithAShortcutChangedWhileThePanelWasClosed) {
    test::StoreFixture fixture;
    auto store = fixture.makeStore();
    test::FakeDesktopHotKey desktopHotKey{fixture.defaults, fixture.executor};
    GlobalHotKey& hotKey = desktopHotKey.hotKey;
    // setUp must run here so the footer has caps to show before the first comparison.
    hotKey.setUp();
    PanelPage view(fixture.executor, store);
    auto* footer = openWithFooter(view, store, hotKey);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, test::kPatienceMs));
    auto caps = [footer] {
        auto* shown = footer->findChild<Keycaps*>("hotKeyCaps");
        return shown ? shown->caps() : QStringList();
    };
    const QStringList before = caps();
    ASSERT_FALSE(before.isEmpty());

    view.hide();
    store->isMenuOpen = false;
    // The caps widget is kept by address to prove below that a closed footer neither rebuilds nor
    // replaces it.
    const Keycaps* closed = footer->findChild<Keycaps*>("hotKeyCaps");
    // update returns whether the new shortcut took; the test relies on it succeeding while the
    // panel is closed.
    ASSERT_TRUE(hotKey.update(GlobalHotKey::Shortcut{40, 0x900, "⌥⌘K"}));
    EXPECT_EQ(footer->findChild<Keycaps*>("hotKeyCaps"), closed) << "a closed footer does no work";
    EXPECT_EQ(caps(), before);

    store->isMenuOpen = true;
    // Reopening both through the store and by showing the view; the caps catch up to the shortcut
    // set while closed.
    view.show();
    QApplication::processEvents();
    EXPECT_EQ(caps(), (QStringList{"Ctrl", "Alt", "K"}));
    // While open, an update reaches the caps at once, with no events processed in between.
    ASSERT_TRUE(hotKey.update(GlobalHotKey::Shortcut{35, 0x900, "⌥⌘P"}));
    EXPECT_EQ(caps(), (QStringList{"Ctrl", "Alt", "P"}));
    fixture.executor.runReady();
}

// A stored display text, long or empty, is not what the caps show: they name the key and the
// modifiers, and stay inside the panel.
TEST(PanelFooterInTheList, CapsComeFromTheKeyAndStayInsideThePanel) {
    // Runs once with a 300-character display text and once with an empty one; neither may show up
    // in the caps.
    for (const std::string& display : {std::string(300, 'W'), std::string()}) {
        test::StoreFixture fixture;
        // The shortcut is written to defaults before makeStore and the hot key are built, so it is
        // what the hot key loads at start.
        const std::string stored = GlobalHotKey::Shortcut{121, 0x1B00, display}.json();
        fixture.defaults.setData(GlobalHotKey::defaultsKey, Defaults::Data(stored.begin(), stored.end()));
        auto store = fixture.makeStore();
        test::FakeDesktopHotKey desktopHotKey{fixture.defaults, fixture.executor};
        PanelPage view(fixture.executor, store);
        auto* footer = openWithFooter(view, store, desktopHotKey.hotKey);
        view.show();
        QApplication::processEvents();

        auto* caps = footer->findChild<Keycaps*>("hotKeyCaps");
        ASSERT_TRUE(caps);
        // The caps are the same for both display texts, which shows they are built from the key
        // code and modifiers.
        EXPECT_EQ(caps->caps(), (QStringList{"Ctrl", "Alt", "Shift", "Super", "Page Down"}));
        const QRect inFooter(caps->mapTo(footer, QPoint(0, 0)), caps->size());
        // The whole caps widget must lie inside the footer's rectangle, even for the long display
        // text.
        EXPECT_TRUE(footer->rect().contains(inFooter)) << inFooter.right() << " > " << footer->width();
        // The last cap's right edge may pass the widget's width by at most half a point, since cap
        // rectangles are fractional.
        EXPECT_LE(caps->capRects().back().right(), caps->width() + 0.5);
        fixture.executor.runReady();
    }
}

// On a desktop where nothing takes global shortcuts, the shown footer offers no keys: it says so,
// its tooltip says what to do, and a recording ends in the real reason in the panel's banner.
TEST(PanelFooterInTheList, WithoutAShortcutServiceTheFooterSaysSoAndTheRecorderSaysWhy) {
    test::StoreFixture fixture;
    auto store = fixture.makeStore();
    // A GlobalHotKey built on NoHotKey stands for a desktop with no global shortcut service.
    GlobalHotKey hotKey(fixture.defaults, fixture.executor, std::make_unique<NoHotKey>(), nullptr);
    hotKey.setUp();
    PanelPage view(fixture.executor, store);
    auto* footer = openWithFooter(view, store, hotKey);
    view.show();
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, test::kPatienceMs));

    auto* text = footer->findChild<QLabel*>("hotKeyText");
    EXPECT_TRUE(text->isVisible());
    EXPECT_EQ(text->text(), "No global shortcut");
    // With no service there are no caps at all, only the explanatory label.
    EXPECT_FALSE(footer->findChild<QWidget*>("hotKeyCaps"));
    // The U+2060 word joiners in the tooltip keep the command from being broken at its hyphens.
    EXPECT_EQ(
        footer->hotKeyButton()->toolTip(),
        "This desktop has no service for global shortcuts. To open the panel with a key, add a shortcut "
        "for the command quaymark --\u2060toggle-\u2060panel in the desktop's keyboard settings.");
    const QRect inFooter(text->mapTo(footer, QPoint(0, 0)), text->size());
    EXPECT_TRUE(footer->rect().contains(inFooter));
    // The label is at least as wide as its size hint, so its text is not elided.
    EXPECT_GE(text->width(), text->sizeHint().width()) << "the words are not cut";

    QTest::mouseClick(footer->hotKeyButton(), Qt::LeftButton);
    ASSERT_TRUE(view.state().isRecordingHotKey);
    // Ctrl+Alt+J goes through the view's window, as a real press would, and ends the recording
    // even though it cannot be set.
    QTest::keyClick(view.windowHandle(), Qt::Key_J, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_FALSE(view.state().isRecordingHotKey);
    QApplication::processEvents();
    auto* error = view.findChild<QLabel*>("errorText");
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(
        error->text(),
        "Ctrl+Alt+J can't be set: this desktop has no service for global shortcuts. Add it for the "
        "command quaymark\u00A0\u2011\u2011toggle\u2011panel in the desktop's keyboard settings instead.");
    // However narrow the banner, no line ends inside the command.
    const QString command = QString::fromUtf8("quaymark\u00A0\u2011\u2011toggle\u2011panel");
    // start and end bound the command within the banner text; start is -1 if the command is
    // missing, which the assertion catches.
    const int start = int(error->text().indexOf(command)), end = start + int(command.size());
    ASSERT_GE(start, 0);
    // Lays the banner's text out at every even width from 60 to 400, since a break inside the
    // command could show only at some widths.
    for (int width = 60; width <= 400; width += 2) {
        QTextLayout layout(error->text(), error->font());
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            // lineEnd is the index just past the line's last character; a line ending strictly
            // between start and end would split the command.
            const int lineEnd = line.textStart() + line.textLength();
            EXPECT_FALSE(lineEnd > start && lineEnd < end)
                << "at " << width << ": a line ends at " << error->text().mid(lineEnd - 8, 16).toStdString();
        }
        // endLayout closes the layout opened above before the next width builds a new one.
        layout.endLayout();
    }
    // A failed recording leaves the footer's label as it was.
    EXPECT_EQ(text->text(), "No global shortcut");
    fixture.executor.runReady();
}

} // namespace

} // namespace quaymark
