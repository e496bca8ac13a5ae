// The store fixture first: Qt's keywords would otherwise clash with its members.
#include "open_window.h"

#include "integrations/welcome_sheet.h"
#include "support/patience.h"
#include "support/temp_dir.h"
#include "ui/kit/contrast.h"
#include "ui/kit/widgets/appearance.h"
#include "ui/kit/widgets/armed_capsule.h"
#include "ui/kit/widgets/prominent_button.h"
#include "ui/kit/widgets/switch_toggle.h"
#include "ui/window/ports/ports_page.h"
#include "ui/window/shell/all_window_parts.h"
#include "ui/window/shell/error_banner.h"
#include "ui/window/shell/main_window.h"
#include "ui/window/shell/sidebar_pane.h"
#include "ui/window/stacks/new_stack_sheet.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QToolBar>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace quaymark {
namespace {

using test::OpenWindow;

bool activated(QWidget& window) {
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window, test::kPatienceMs);
}

// Keys go where Qt sends them: to the widget that has the focus.
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus) << "no widget has the focus";
    QTest::keyClick(focus, key, modifiers);
}

// The new-stack sheet on screen for a project where it found two commands, the first one ticked.
struct NewStackOnScreen {
    test::ServicesFixture fixture;
    std::shared_ptr<PortStore> store = fixture.makeStore();
    test::TempDir dir;
    NewStackSheet sheet{
        store, dir.path(), {{"vite", "package.json", true}, {"node worker.js", "Procfile", false}}};
    bool active = activated(sheet);
};

// A name for a control in a failure message: its class, object name and accessible name or text.
std::string describe(QWidget* widget) {
    std::string name = widget->metaObject()->className();
    if (!widget->objectName().isEmpty()) name += " " + widget->objectName().toStdString();
    if (!widget->accessibleName().isEmpty()) name += " \"" + widget->accessibleName().toStdString() + "\"";
    return name;
}

// The controls Tab reaches in the window, in order, once round from where the focus is.
std::vector<QWidget*> tabStops(QWidget& window) {
    std::vector<QWidget*> stops;
    for (int i = 0; i < 60; ++i) {
        press(Qt::Key_Tab);
        QWidget* focus = QApplication::focusWidget();
        if (!focus || focus->window() != &window) break;
        if (std::find(stops.begin(), stops.end(), focus) != stops.end()) break;
        stops.push_back(focus);
    }
    return stops;
}

// Each control Tab reaches in the window looks different while it has the focus than once the
// focus has moved on: it shows where the keys are.
void expectEveryTabStopShowsWhereTheKeysAre(QWidget& window, const std::string& what) {
    std::vector<std::pair<QWidget*, QImage>> focused;
    for (int i = 0; i < 60; ++i) {
        press(Qt::Key_Tab);
        QWidget* focus = QApplication::focusWidget();
        if (!focus || focus->window() != &window) break;
        const bool seen = std::any_of(focused.begin(), focused.end(),
                                      [focus](const auto& stop) { return stop.first == focus; });
        if (seen) break;
        focused.emplace_back(focus, focus->grab().toImage());
    }
    ASSERT_FALSE(focused.empty()) << what;
    QApplication::focusWidget()->clearFocus();
    for (const auto& [control, picture] : focused)
        EXPECT_NE(control->grab().toImage(), picture)
            << what << ": " << describe(control) << " shows no mark";
}

TEST(FocusMarks, EveryControlTabReachesInTheWindowShowsWhereTheKeysAre) {
    OpenWindow w(SidebarItem::allPorts());
    ASSERT_TRUE(w.active);
    w.model->selectedPort = std::optional(RowId(10, 3000)); // the inspector shows its buttons
    QApplication::processEvents();
    expectEveryTabStopShowsWhereTheKeysAre(*w.window, "All Ports");
}

// Where a control stands in the window, as if no column of it were scrolled.
QRect placeIn(QWidget& window, QWidget* widget) {
    QPoint at = widget->mapTo(&window, QPoint());
    for (QWidget* w = widget; w && w != &window; w = w->parentWidget()) {
        QWidget* viewport = w->parentWidget();
        auto* area = viewport ? qobject_cast<QScrollArea*>(viewport->parentWidget()) : nullptr;
        if (area && area->widget() == w) at -= w->pos();
    }
    return QRect(at, widget->size());
}

// Tab runs down a sheet as it reads, once round from where the focus is: every stop lies below the
// one before, or in a column to its right, until Tab comes back round to the top.
void expectTabRunsDown(QWidget& sheet, const std::string& what) {
    QWidget* first = QApplication::focusWidget();
    ASSERT_TRUE(first) << what;
    std::vector<QWidget*> stops = {first};
    for (QWidget* stop : tabStops(sheet))
        if (stop != first) stops.push_back(stop);
    const auto place = [&](QWidget* widget) { return placeIn(sheet, widget); };
    int wraps = 0;
    for (size_t i = 1; i < stops.size(); ++i) {
        const QRect before = place(stops[i - 1]), now = place(stops[i]);
        const bool below = now.top() >= before.bottom();
        const bool nextColumn = now.left() >= before.right(); // beside it, or a column further right
        const bool inside = before.intersects(now);           // in a list that takes the keys itself
        if (!below && !nextColumn && !inside) ++wraps;
        EXPECT_TRUE(below || nextColumn || inside || wraps == 1)
            << what << ": " << describe(stops[i]) << " at " << now.x() << "," << now.y() << " comes after "
            << describe(stops[i - 1]) << " at " << before.x() << "," << before.y() << " " << before.width()
            << "x" << before.height();
    }
}

TEST(FocusMarks, TabRunsDownEverySheetAsItReads) {
    NewStackOnScreen s;
    ASSERT_TRUE(s.active);
    NewStackSheet& sheet = s.sheet;
    const std::shared_ptr<PortStore>& store = s.store;
    ASSERT_GE(tabStops(sheet).size(), 6u); // name, two boxes, the custom field, Cancel, Create Stack
    expectTabRunsDown(sheet, "the new-stack sheet");

    QDialog host;
    auto* welcome = new WelcomeSheet(store, {"Ctrl", "Alt", "P"}, {[] {}, [] {}, [] {}});
    welcome->setWindowFlags(Qt::Widget);
    (new QVBoxLayout(&host))->addWidget(welcome);
    ASSERT_TRUE(activated(host));
    expectTabRunsDown(host, "the welcome sheet");
}

// Every control of the window that Tab should reach, as the window reads: the toolbar, the
// sidebar, the page's list, the inspector, then the banner; within each, a control before those
// inside it, then down the column and along each row.
std::vector<QWidget*> readingOrder(MainWindow& window) {
    const auto* page = qobject_cast<PortsPage*>(window.page());
    const auto area = [&](QWidget* widget) {
        if (window.toolbar()->isAncestorOf(widget)) return 0;
        if (window.sidebar()->isAncestorOf(widget)) return 1;
        if (page && page->inspectorColumn()->isAncestorOf(widget)) return 3;
        if (window.banner()->isAncestorOf(widget)) return 4;
        return 2;
    };
    std::vector<QWidget*> left;
    for (QWidget* widget : window.findChildren<QWidget*>())
        if (widget->isVisible() && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus) &&
            !widget->focusProxy() && widget->window() == &window &&
            !window.paletteLayer()->isAncestorOf(widget))
            left.push_back(widget);
    const auto before = [&](QWidget* a, QWidget* b) {
        if (area(a) != area(b)) return area(a) < area(b);
        if (a->isAncestorOf(b) || b->isAncestorOf(a)) return a->isAncestorOf(b);
        const QRect pa = placeIn(window, a), pb = placeIn(window, b);
        if (pb.top() >= pa.bottom() || pa.top() >= pb.bottom()) return pa.top() < pb.top(); // rows apart
        return pa.left() < pb.left();                                                       // along one row
    };
    std::vector<QWidget*> order;
    while (!left.empty()) {
        auto first = left.begin();
        for (auto it = left.begin(); it != left.end(); ++it)
            if (before(*it, *first)) first = it;
        order.push_back(*first);
        left.erase(first);
    }
    return order;
}

std::vector<std::string> described(const std::vector<QWidget*>& widgets) {
    std::vector<std::string> names;
    for (QWidget* widget : widgets)
        names.push_back(describe(widget));
    return names;
}

// On every page, reached from another, with a row selected once the page shows (so its inspector
// and the row's buttons are made afterwards), Tab runs as the window reads, round from the search
// field and back to it, every stop in its place.
TEST(FocusMarks, TabRunsAsTheWindowReadsOnEveryPage) {
    OpenWindow w(SidebarItem::activity());
    ASSERT_TRUE(w.active);
    for (const SidebarItem& item : SidebarItem::allValues()) {
        w.model->selection = item;
        QApplication::processEvents();
        w.model->selectedPort = std::optional(RowId(10, 3000));
        QApplication::processEvents();
        ASSERT_TRUE(activated(*w.window)) << item.title(); // the page's entrance may take it away offscreen
        w.window->searchField()->setFocus(Qt::TabFocusReason);
        std::vector<QWidget*> expected = readingOrder(*w.window);
        const auto field = std::find(expected.begin(), expected.end(), w.window->searchField());
        ASSERT_NE(field, expected.end()) << item.title();
        std::rotate(expected.begin(), field + 1, expected.end()); // round from the field, back to it
        const std::vector<QWidget*> seen = tabStops(*w.window);
        EXPECT_EQ(described(seen), described(expected)) << item.title();
        EXPECT_EQ(seen, expected) << item.title();
    }
}

// Each filled button of the kit with the keys on it, in either look: its ring stands at least 3:1
// apart from the button's fill and from the window behind the button, as measured on the screen.
TEST(FocusMarks, TheRingOfEveryFilledButtonStandsApartFromItsFillAndTheWindow) {
    for (Look look : {Look::light, Look::dark}) {
        Appearance::instance().pin(look);
        QWidget host;
        auto* row = new QHBoxLayout(&host);
        row->setContentsMargins(12, 12, 12, 12);
        row->setSpacing(12);
        struct Filled {
            QWidget* button;
            int ringAt, fillAt; // how far in from the left edge, at mid-height, the ring and the fill show
        };
        auto* defaultButton = new QPushButton("Open in Browser");
        defaultButton->setDefault(true);
        auto* toggle = new SwitchToggle;
        toggle->setChecked(true);
        auto* capsule = new ArmedCapsule;
        capsule->setText("Stop?");
        capsule->setPresence(1);
        const std::vector<Filled> filled = {{new ProminentButton("Create Stack", "plus", 13), 1, 4},
                                            {defaultButton, 1, 4},
                                            {toggle, 1, SwitchToggle::kRingRoom + 4},
                                            {capsule, 3, 7}}; // its capsule starts 2 in
        for (const Filled& f : filled)
            row->addWidget(f.button);
        ASSERT_TRUE(activated(host));
        filled.back().button->setFocus(Qt::OtherFocusReason);
        for (const Filled& f : filled) {
            press(Qt::Key_Tab);
            ASSERT_EQ(QApplication::focusWidget(), f.button);
            const QImage shot = host.grab().toImage();
            const int y = f.button->geometry().center().y(), x = f.button->x();
            const auto toRgba = [](const QColor& c) {
                return Rgba{uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue()), 255};
            };
            const Rgba ring = toRgba(shot.pixelColor(x + f.ringAt, y)),
                       fill = toRgba(shot.pixelColor(x + f.fillAt, y)),
                       behind = toRgba(shot.pixelColor(x - 4, y));
            const std::string what = describe(f.button) + (look == Look::dark ? " in dark" : " in light");
            EXPECT_GE(contrastRatio(ring, fill), 3.0) << what;
            EXPECT_GE(contrastRatio(ring, behind), 3.0) << what;
        }
    }
    Appearance::instance().pin(Look::light);
}

// After Tab has been used, a click on a row of the list or of the sidebar gives it the keys
// without the keyboard's ring: each looks as after the same click in a window where Tab never
// was; the next key brings the ring back.
TEST(FocusMarks, AClickAfterTabShowsNoRingUntilTheNextKey) {
    OpenWindow w(SidebarItem::allPorts());
    ASSERT_TRUE(w.active);
    QListWidget* sidebar = w.window->sidebar()->list();
    const auto clickBoth = [&] {
        QTest::mouseClick(sidebar->viewport(), Qt::LeftButton, {},
                          sidebar->visualItemRect(sidebar->currentItem()).center());
        QApplication::processEvents();
        const QImage sidebarShot = sidebar->grab().toImage();
        EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(sidebar));
        QTest::mouseClick(w.portsPage()->rowView(RowId(10, 3000)), Qt::LeftButton, {}, QPoint(60, 20));
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(w.portsPage()));
        return std::pair(sidebarShot, w.portsPage()->grab().toImage());
    };
    const auto untouched = clickBoth();
    w.window->searchField()->setFocus(Qt::MouseFocusReason);
    for (int i = 0; i < 4; ++i)
        press(Qt::Key_Tab);
    const auto afterTab = clickBoth();
    EXPECT_EQ(afterTab.first, untouched.first) << "the sidebar shows a ring after a click";
    EXPECT_EQ(afterTab.second, untouched.second) << "the list shows a ring after a click";
    auto* ring = w.portsPage()->scrollArea()->findChild<QWidget*>("focusRing");
    ASSERT_TRUE(ring);
    EXPECT_FALSE(ring->isVisible());
    press(Qt::Key_Up); // the first row stays selected
    EXPECT_TRUE(ring->isVisible()) << "a key did not bring the ring back";
}

} // namespace
} // namespace quaymark
