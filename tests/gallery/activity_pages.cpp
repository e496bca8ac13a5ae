// The Activity page: empty, by process, by port and with the clear armed.

#include "gallery.h"
#include "gallery_fixture.h"

#include "ui/window/activity_page.h"

#include <QPushButton>

namespace quaymark::gallery {

namespace {

using namespace std::chrono_literals;

PortEvent event(std::string name, int64_t port, Date date, bool started, std::vector<int64_t> others = {}) {
    PortEvent e;
    e.name = std::move(name);
    e.port = port;
    e.otherPorts = std::move(others);
    e.date = date;
    e.started = started;
    return e;
}

enum class State { empty, byProcess, byPort, armed };

QWidget* activityPage(State state) {
    auto* holder = new StoreHolder;
    const Date now = holder->executor.clock().now();
    if (state != State::empty)
        holder->fixture->events = {
            event("vite", 5173, now - 40s, true),
            event("node", 3000, now - 12min, false),
            event("postgres", 5432, now - 50min, true),
            event("node", 3000, now - 102min, true, {3001, 9229}),
            event("node", 3000, now - 3h, true),
            event("a-server-with-a-rather-long-process-name-that-goes-on", 8080, now - 25h, false),
            event("a-server-with-a-rather-long-process-name-that-goes-on", 8080, now - 27h - 20min, true),
            event("vite", 5173, now - 28h, false),
        };
    auto* page = new ActivityView(holder->fixture.store(), CalendarSettings{"UTC", "en_US"});
    holder->setParent(page);
    if (state == State::byPort) page->picker()->setCurrentIndex(1);
    if (state == State::armed) page->clearButton()->click();
    page->setFixedSize(860, 640);
    return page;
}

const Registration empty{"activity-empty", [] { return activityPage(State::empty); }};
const Registration byProcess{"activity-by-process", [] { return activityPage(State::byProcess); }};
const Registration byPort{"activity-by-port", [] { return activityPage(State::byPort); }};
const Registration armed{"activity-clear-armed", [] { return activityPage(State::armed); }};

} // namespace

} // namespace quaymark::gallery
