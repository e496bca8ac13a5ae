// The Overview and Sites pages, empty and full.

#include "gallery.h"
#include "gallery_fixture.h"

#include "async/manual_executor.h"
#include "store/fixture_store.h"
#include "store/web_previews.h"
#include "ui/window/overview/overview_page.h"
#include "ui/window/parts/main_view_model.h"
#include "ui/window/sites/sites_page.h"

#include <QBuffer>
#include <QDateTime>
#include <QPainter>
#include <QVBoxLayout>

namespace quaymark::gallery {

namespace {

// Builds a ListeningPort from the process id, port number, command and working folder. `exposed`
// defaults to false, so only the vite entry below is marked exposed.
ListeningPort devServer(int32_t pid, int64_t number, std::string command, std::string cwd,
                        bool exposed = false) {
    ListeningPort p;
    p.pid = pid;
    p.port = number;
    p.command = std::move(command);
    p.cwd = std::move(cwd);
    p.isExposed = exposed;
    return p;
}

// Every time on the page comes from this one fixed day. The clock is set to at(9, 30) and event
// times are counted back from the same value, so the relative ages on the page never change.
Date at(int hour, int minute) {
    // Local time, so the greeting is the same wherever the gallery runs.
    return Date(
        std::chrono::milliseconds(QDateTime(QDate(2026, 5, 4), QTime(hour, minute)).toMSecsSinceEpoch()));
}

// A captured home page: a light bar over a coloured page.
PngImage pagePicture() {
    QImage page(640, 400, QImage::Format_RGB32);
    page.fill(QColor(0x2f, 0x80, 0x6a));
    // The QPainter is a temporary and is destroyed at the end of this statement, which ends its
    // painting before the image is saved below.
    QPainter(&page).fillRect(QRect(0, 0, 640, 56), QColor(0xf4, 0xf4, 0xf4));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Encodes the image as PNG into the in-memory byte array, whose bytes are then copied into the
    // returned PngImage.
    page.save(&buffer, "PNG");
    return PngImage(bytes.begin(), bytes.end());
}

// Fixes the page's size for the gallery and parents the holder to the frame, so the holder goes
// with the frame rather than being left without an owner.
QWidget* framed(QWidget* page, StoreHolder* holder, QSize size) {
    auto* frame = new QWidget;
    frame->setFixedSize(size);
    holder->setParent(frame);
    auto* layout = new QVBoxLayout(frame);
    // Zero margins let the page fill the frame exactly at the requested size.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
    return frame;
}

QWidget* overviewPage(bool full) {
    auto* holder = new StoreHolder;
    // Set before any fixture data or the model is made, so the preview stamp and event ages below
    // are measured from 9:30.
    holder->executor.clock().set(at(9, 30));
    FixtureStore& fixture = holder->fixture;
    if (full) {
        fixture.setPorts({
            devServer(4101, 3000, "node", "/home/dev/shop"),
            devServer(4101, 3001, "node", "/home/dev/shop"),
            devServer(4202, 5173, "vite", "/home/dev/blog", true),
            devServer(4303, 5432, "postgres", "/"),
            devServer(4404, 6379, "redis-server", "/"),
            devServer(4505, 8000, "php", "/home/dev/a-rather-long-project-name"),
        });
        // Only two rows get a health entry. The other four ports carry no health result.
        fixture.setHealth(
            {{RowId(4101, 3000), Health::responding(200)}, {RowId(4202, 5173), Health::serverError(500)}});
        Stack shop;
        shop.name = "shop";
        shop.commands = {{"npm run dev", "/home/dev/shop"}};
        fixture.setStacks({shop});
        std::vector<PortEvent> events;
        // Each tuple is minutes before 9:30, port, process name, and whether it started. For
        // example, {40, 8080, ...} yields an event at 8:50.
        const std::vector<std::tuple<int, int64_t, std::string, bool>> rows = {
            {2, 5173, "vite", true}, {40, 8080, "python3", false}, {190, 3000, "node", true}};
        for (const auto& [minutes, number, name, started] : rows) {
            PortEvent event;
            event.date = at(9, 30) - std::chrono::minutes(minutes);
            event.port = number;
            event.otherPorts = std::vector<int64_t>{};
            event.name = name;
            event.started = started;
            events.push_back(event);
        }
        fixture.store()->events = events;
        // A single preview, for port 3000, stamped with the clock's current time, which is 9:30.
        fixture.store()->previews->previews =
            std::map<int64_t, WebPreviews::Preview>{{3000, {pagePicture(), holder->executor.clock().now()}}};
    }
    auto model = MainViewModel::create(fixture.store(), false);
    // The full page is given 1240 pixels of height to fit its extra content. The empty one gets
    // 760.
    return framed(new OverviewPage(model, false), holder, {900, full ? 1240 : 760});
}

QWidget* sitesPage(bool full) {
    auto* holder = new StoreHolder;
    // The model is created first and its sites are assigned afterwards, so the empty variant shows
    // the model as created.
    auto model = MainViewModel::create(holder->fixture.store(), false);
    if (full)
        model->sites = {{"blog.test", "https://blog.test"},
                        {"shop.test", "http://shop.test"},
                        {"a-very-long-parked-folder-name-for-a-client.test",
                         "https://a-very-long-parked-folder-name-for-a-client.test"}};
    return framed(new SitesPage(model, false), holder, {800, 500});
}

// Each registration pairs a gallery name with a factory, so every rendering builds a new holder,
// store and page.
const Registration overviewEmpty{"overview-empty", [] { return overviewPage(false); }};
const Registration overviewFull{"overview-full", [] { return overviewPage(true); }};
const Registration sitesEmpty{"sites-empty", [] { return sitesPage(false); }};
const Registration sitesFull{"sites-full", [] { return sitesPage(true); }};

} // namespace

} // namespace quaymark::gallery
