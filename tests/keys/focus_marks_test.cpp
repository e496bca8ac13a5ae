// The store fixture first: Qt's keywords would otherwise clash with its members.
#include "open_window.h"

#include "integrations/welcome_sheet.h"
#include "support/patience.h"
#include "support/temp_dir.h"
#include "ui/window/ports/ports_page.h"
#include "ui/window/shell/all_window_parts.h"
#include "ui/window/shell/main_window.h"
#include "ui/window/stacks/new_stack_sheet.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>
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

// Tab runs down a sheet as it reads, once round from where the focus is: every stop lies below the
// one before, or in a column to its right, until Tab comes back round to the top.
void expectTabRunsDown(QWidget& sheet, const std::string& what) {
    QWidget* first = QApplication::focusWidget();
    ASSERT_TRUE(first) << what;
    std::vector<QWidget*> stops = {first};
    for (QWidget* stop : tabStops(sheet))
        if (stop != first) stops.push_back(stop);
    // Where each control stands in the sheet, as if no column of it were scrolled.
    const auto place = [&](QWidget* widget) {
        QPoint at = widget->mapTo(&sheet, QPoint());
        for (QWidget* w = widget; w && w != &sheet; w = w->parentWidget()) {
            QWidget* viewport = w->parentWidget();
            auto* area = viewport ? qobject_cast<QScrollArea*>(viewport->parentWidget()) : nullptr;
            if (area && area->widget() == w) at -= w->pos();
        }
        return QRect(at, widget->size());
    };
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

// The inspector's blocks and detail rows are made as they come; Tab runs down them all the same.
TEST(FocusMarks, TabRunsDownTheWindowAndItsInspector) {
    OpenWindow w(SidebarItem::allPorts());
    ASSERT_TRUE(w.active);
    w.model->selectedPort = std::optional(RowId(10, 3000));
    QApplication::processEvents();
    w.window->searchField()->setFocus(Qt::TabFocusReason);
    expectTabRunsDown(*w.window, "All Ports");
}

} // namespace
} // namespace quaymark
