// The Activity page: empty, by process, by port and with the clear armed.

#include "gallery.h"
#include "gallery_fixture.h"

#include "support/port_events.h"
#include "ui/window/activity/activity_page.h"

#include <QPushButton>

namespace quaymark::gallery {

namespace {

using test::portEvent;

using namespace std::chrono_literals;

// Selects which picture activityPage builds; every state except empty gets the same eight events.
enum class State { empty, byProcess, byPort, armed };

QWidget* activityPage(State state) {
    auto* holder = new StoreHolder;
    // Event times are offsets from the manual executor's clock, so every picture shows the same
    // ages, from 40 seconds to a little over 28 hours.
    const Date now = holder->executor.clock().now();
    if (state != State::empty)
        holder->fixture->events = {
            portEvent("vite", 5173, now - 40s, true),
            portEvent("node", 3000, now - 12min, false),
            portEvent("postgres", 5432, now - 50min, true),
            portEvent("node", 3000, now - 102min, true, {3001, 9229}),
            portEvent("node", 3000, now - 3h, true),
            portEvent("a-server-with-a-rather-long-process-name-that-goes-on", 8080, now - 25h, false),
            portEvent("a-server-with-a-rather-long-process-name-that-goes-on", 8080, now - 27h - 20min, true),
            portEvent("vite", 5173, now - 28h, false),
        };
    auto* page = new ActivityPage(holder->fixture.store(), CalendarSettings{"UTC", "en_US"});
    // The holder goes when the page goes, and its destructor runs whatever work the executor still
    // has ready.
    holder->setParent(page);
    // Picker index 1 is the by-port grouping and index 0 is by process; longNamePage steps through
    // both.
    if (state == State::byPort) page->picker()->setCurrentIndex(1);
    // One click on the clear button gives the armed state that this picture shows.
    if (state == State::armed) page->clearButton()->click();
    page->setFixedSize(860, 640);
    return page;
}

// A process name of about 100 characters in the narrowest page, grouped both ways.
QWidget* longNamePage() {
    auto* sheet = new Sheet;
    std::vector<QWidget*> pages;
    // Two pages over the same three events, one for each picker index, and each page has a holder
    // of its own.
    for (const int grouping : {0, 1}) {
        auto* holder = new StoreHolder;
        const Date now = holder->executor.clock().now();
        // The two literals join into a single name.
        const std::string name = "python3-manage-storefront-checkout-experiments-with-a-very-long-"
                                 "folder-name-and-a-worker-suffix";
        holder->fixture->events = {
            portEvent("vite", 5173, now - 40s, true),
            portEvent(name, 8000, now - 5min, false),
            portEvent(name, 8000, now - 30h - 10min, true, {8001, 9229}),
        };
        auto* page = new ActivityPage(holder->fixture.store(), CalendarSettings{"UTC", "en_US"});
        holder->setParent(page);
        page->picker()->setCurrentIndex(grouping);
        // 600 by 420 is the narrow size that the row caption names.
        page->setFixedSize(600, 420);
        pages.push_back(page);
    }
    sheet->addRow("600 points, by process and by port", pages);
    return sheet;
}

// Each constant registers its page during static initialisation, and these names are what pages()
// sorts by.
const Registration empty{"activity-empty", [] { return activityPage(State::empty); }};
const Registration byProcess{"activity-by-process", [] { return activityPage(State::byProcess); }};
const Registration byPort{"activity-by-port", [] { return activityPage(State::byPort); }};
const Registration armed{"activity-clear-armed", [] { return activityPage(State::armed); }};
const Registration longName{"activity-long-name", longNamePage};

} // namespace

} // namespace quaymark::gallery
