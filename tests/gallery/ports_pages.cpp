// The ports page: many ports in sections, a selection, an armed and a copied row.

#include "gallery.h"
#include "gallery_fixture.h"

#include "async/manual_executor.h"
#include "store/fixture_store.h"
#include "store/web_previews.h"
#include "support/pointer_moves.h"
#include "ui/kit/widgets/reduce_motion.h"
#include "ui/window/inspector/web_preview_card.h"
#include "ui/window/parts/main_view_model.h"
#include "ui/window/parts/web_preview_image.h"
#include "ui/window/ports/ports_page.h"
#include "ui/window/shell/all_window_parts.h"
#include "ui/window/shell/main_window.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace quaymark::gallery {

namespace {

// A page image: a light header bar over a blue page with a white field.
PngImage pagePng() {
    QImage page(640, 1000, QImage::Format_RGB32);
    page.fill(QColor(0x3a, 0x6e, 0xa5));
    QPainter painter(&page);
    painter.fillRect(QRect(0, 0, 640, 80), QColor(0xf4, 0xf4, 0xf4));
    painter.fillRect(QRect(40, 140, 400, 40), Qt::white);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    page.save(&buffer, "PNG");
    return PngImage(bytes.begin(), bytes.end());
}

// Port 3000 has an image, 5173 is being captured, 8000 has none.
void stockPreviews(StoreHolder& holder) {
    const std::shared_ptr<PortStore>& store = holder.fixture.store();
    store->previews->previews = std::map<int64_t, WebPreviews::Preview>{
        {3000, {pagePng(), holder.executor.clock().now() - std::chrono::minutes(3)}}};
    store->previews->capturing = std::optional<int64_t>(5173);
}

QWidget* portsPage(bool empty) {
    auto* frame = new QWidget;
    frame->setFixedSize(960, 820);
    auto* holder = new StoreHolder;
    holder->setParent(frame);
    std::vector<ListeningPort> ports;
    if (!empty) {
        ports = {galleryPort(4101, 3000, "node", "/home/dev/shop"),
                 galleryPort(4101, 3001, "node", "/home/dev/shop"),
                 galleryPort(4202, 5173, "vite", "/home/dev/blog"),
                 galleryPort(4303, 5432, "postgres", "/"),
                 galleryPort(4404, 6379, "redis-server", "/"),
                 galleryPort(4505, 8000, "php", "/home/dev/api")};
        ports[5].isExposed = true;
        for (int i = 0; i < 5; ++i)
            ports.push_back(galleryPort(5000 + i, 9000 + i, "python3", "/home/dev/tool" + std::to_string(i)));
    }
    holder->fixture.setPorts(ports);
    holder->fixture.setHealth({{RowId(4101, 3000), Health::responding(200)},
                               {RowId(4202, 5173), Health::responding(302)},
                               {RowId(4505, 8000), Health::serverError(500)},
                               {RowId(5000, 9000), Health::noResponse()}});
    holder->fixture.setWatchedPorts({3000});
    const std::shared_ptr<PortStore>& store = holder->fixture.store();
    auto model = MainViewModel::create(store, false);
    model->selection = std::optional<SidebarItem>(SidebarItem::allPorts());
    auto* view = new PortsPage(model);
    if (!empty) {
        model->selectedPort = std::optional(RowId(4202, 5173));
        view->page().kill(ports[3]);
        view->page().copied = std::optional(RowId(4101, 3000));
        // Hovered at the end of its fade.
        setReduceMotionOverride(true);
        view->page().hovered = std::optional(RowId(4101, 3000));
        setReduceMotionOverride(false);
        stockPreviews(*holder);
    }
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    return frame;
}

// Holds every running animation under `owner` at `fraction` of its length.
void holdAnimations(QObject* owner, double fraction) {
    for (QVariantAnimation* animation : owner->findChildren<QVariantAnimation*>())
        if (animation->state() == QAbstractAnimation::Running) {
            animation->pause();
            animation->setCurrentTime(static_cast<int>(animation->totalDuration() * fraction));
        }
}

// The list's transitions caught early: hover actions sliding in, the armed capsule growing in,
// and a stopped row shrinking away while its place closes.
QWidget* transitionsPage() {
    auto* frame = new QWidget;
    frame->setFixedSize(620, 300);
    auto* holder = new StoreHolder;
    holder->setParent(frame);
    std::vector<ListeningPort> ports = {galleryPort(4101, 3000, "node", "/home/dev/shop"),
                                        galleryPort(4202, 5173, "vite", "/home/dev/blog"),
                                        galleryPort(4303, 8000, "php", "/home/dev/api"),
                                        galleryPort(4404, 8080, "python3", "/home/dev/tool")};
    holder->fixture.setPorts(ports);
    auto model = MainViewModel::create(holder->fixture.store(), false);
    model->selection = std::optional<SidebarItem>(SidebarItem::allPorts());
    auto* view = new PortsPage(model);
    view->page().showInspector = false;
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    frame->show();
    QCoreApplication::processEvents();

    view->page().hovered = std::optional(RowId(4101, 3000));
    view->page().kill(ports[1]);
    ports.erase(ports.begin() + 2);
    holder->fixture.setPorts(ports);
    holdAnimations(frame, 0.12);
    return frame;
}

// The list after two scans, settled: a row above the selection stopped, the selected server opened
// a second port, a new server arrived; the selection, the pulsing rings and a container's badge
// stay with their rows.
QWidget* afterScansPage() {
    auto* frame = new QWidget;
    frame->setFixedSize(760, 520);
    auto* holder = new StoreHolder;
    holder->setParent(frame);
    ListeningPort proxy = galleryPort(4606, 6380, "docker-proxy", "/");
    proxy.container = "shop-redis-1 \u00b7 redis:7-alpine";
    std::vector<ListeningPort> ports = {galleryPort(4101, 3000, "node", "/home/dev/shop"),
                                        galleryPort(4202, 5173, "vite", "/home/dev/blog"),
                                        galleryPort(4303, 8000, "php", "/home/dev/api"),
                                        galleryPort(4404, 9000, "python3", "/home/dev/tool"), proxy};
    holder->fixture.setPorts(ports);
    holder->fixture.setHealth({{RowId(4101, 3000), Health::responding(200)},
                               {RowId(4202, 5173), Health::responding(200)},
                               {RowId(4303, 8000), Health::responding(200)}});
    auto model = MainViewModel::create(holder->fixture.store(), false);
    model->selection = std::optional<SidebarItem>(SidebarItem::allPorts());
    model->selectedPort = std::optional(RowId(4303, 8000));
    auto* view = new PortsPage(model);
    view->page().showInspector = false;
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    frame->show();
    QCoreApplication::processEvents();

    setReduceMotionOverride(true); // each scan's moves at their end
    ports.erase(ports.begin());
    ports.insert(ports.begin() + 2, galleryPort(4303, 8001, "php", "/home/dev/api"));
    holder->fixture.setPorts(ports);
    QCoreApplication::processEvents();
    ports.push_back(galleryPort(4707, 5174, "vite", "/home/dev/docs"));
    holder->fixture.setPorts(ports);
    holder->fixture.setHealth({{RowId(4202, 5173), Health::responding(200)},
                               {RowId(4303, 8000), Health::responding(200)},
                               {RowId(4707, 5174), Health::responding(200)}});
    QCoreApplication::processEvents();
    view->page().hovered = std::nullopt; // wherever the pointer happens to be
    setReduceMotionOverride(false);
    holdAnimations(frame, 1);
    return frame;
}

// Three servers with a 60-character folder name in a list of a given width, without the
// inspector: idle, hovered and armed. A 300-point list is what a 600-point page leaves beside the
// inspector.
QWidget* longNamesList(int width) {
    auto* frame = new QWidget;
    frame->setFixedSize(width, 250);
    auto* holder = new StoreHolder;
    holder->setParent(frame);
    const std::string folder = "/home/dev/storefront-checkout-experiments-with-a-very-long-folder-name";
    std::vector<ListeningPort> ports = {
        galleryPort(4101, 3000, "python3", folder), galleryPort(4101, 3001, "python3", folder),
        galleryPort(4202, 5173, "node", folder), galleryPort(4303, 8000, "php", folder)};
    ports[0].isExposed = true;
    holder->fixture.setPorts(ports);
    holder->fixture.setHealth({{RowId(4101, 3000), Health::responding(200)},
                               {RowId(4202, 5173), Health::responding(302)},
                               {RowId(4303, 8000), Health::serverError(500)}});
    holder->fixture.setWatchedPorts({3000});
    stockPreviews(*holder);
    auto model = MainViewModel::create(holder->fixture.store(), false);
    model->selection = std::optional<SidebarItem>(SidebarItem::allPorts());
    auto* view = new PortsPage(model);
    view->page().showInspector = false;
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    setReduceMotionOverride(true); // the actions and the capsule at the end of their entrance
    view->page().hovered = std::optional(RowId(4202, 5173));
    view->page().kill(ports[3]);
    setReduceMotionOverride(false);
    return frame;
}

QWidget* longNamesPage() {
    auto* sheet = new Sheet;
    for (int width : {300, 500, 780})
        sheet->addRow(QString("%1 points: idle, hovered, armed").arg(width), {longNamesList(width)});
    return sheet;
}

// The main window on All Ports at a given width: web servers that answer, with short and long
// names, most with a page preview; the pointer on one row and another selected. The rows' thumbnail,
// chip and pill columns line up whatever the titles, hover and selection.
QWidget* windowColumns(int width) {
    auto* frame = new QWidget;
    frame->setFixedSize(width, 480);
    auto* holder = new StoreHolder;
    holder->setParent(frame);
    const std::vector<std::string> folders = {"shop", "storefront-checkout-experiments-with-a-long-name",
                                              "blog", "a-rather-long-project-name",
                                              "api",  "docs-site-for-the-design-system"};
    std::vector<ListeningPort> ports;
    std::map<RowId, Health> health;
    std::map<int64_t, WebPreviews::Preview> previews;
    for (size_t i = 0; i < folders.size(); ++i) {
        ports.push_back(galleryPort(4101 + int32_t(i), 3000 + int64_t(i), "node", "/home/dev/" + folders[i]));
        health[ports.back().id()] = Health::responding(200);
        if (i != 4) previews[ports.back().port] = {pagePng(), holder->executor.clock().now()};
    }
    ports.push_back(galleryPort(4101, 3100, "node", "/home/dev/shop")); // "+1" on the first row
    ports.push_back(galleryPort(4303, 5432, "postgres", "/"));
    holder->fixture.setPorts(ports);
    holder->fixture.setHealth(health);
    holder->fixture.store()->previews->previews = previews;
    auto model = MainViewModel::create(holder->fixture.store(), false);
    model->sitesLoader = [] { return std::vector<LocalSites::Site>{}; };
    model->selection = std::optional<SidebarItem>(SidebarItem::allPorts());
    model->selectedPort = std::optional(ports[3].id());
    auto* window = new MainWindow(
        holder->fixture.store(), model, windowParts(),
        [] {
            return QStringList{"Ctrl", "Alt", "P"};
        },
        [] {});
    window->setWindowFlags(Qt::Widget);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(window);
    frame->show();
    QCoreApplication::processEvents();
    auto* page = qobject_cast<PortsPage*>(window->page());
    setReduceMotionOverride(true); // the actions at the end of their entrance
    if (page) page->page().hovered = std::optional(ports[1].id());
    QCoreApplication::processEvents();
    setReduceMotionOverride(false);
    holdAnimations(frame, 1);
    return frame;
}

QWidget* windowColumnsPage() {
    auto* sheet = new Sheet;
    for (int width : {900, 1080})
        sheet->addRow(
            QString("%1 points wide: the second row under the pointer, the fourth selected").arg(width),
            {windowColumns(width)});
    return sheet;
}

// Previews of three ports: an image, one being captured, none yet.
QWidget* previewsPage() {
    auto* frame = new QWidget;
    frame->setFixedSize(720, 220);
    auto* holder = new StoreHolder;
    holder->setParent(frame);
    stockPreviews(*holder);
    const std::shared_ptr<PortStore>& store = holder->fixture.store();
    auto* layout = new QHBoxLayout(frame);
    for (int64_t port : {3000, 5173, 8000})
        layout->addWidget(new WebPreviewImage(store->previews, port, 12, true));
    return frame;
}

// The inspector's preview cards: an image (hovered), a capture under way and none yet.
QWidget* previewCardsPage() {
    auto* frame = new QWidget;
    frame->setFixedSize(780, 260);
    auto* holder = new StoreHolder;
    holder->setParent(frame);
    stockPreviews(*holder);
    const std::shared_ptr<PortStore>& store = holder->fixture.store();
    auto* layout = new QHBoxLayout(frame);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(24);
    for (int64_t number : {3000, 5173, 8000}) {
        auto* card =
            new WebPreviewCard(store, galleryPort(4000 + int32_t(number), number, "node", "/home/dev/app"));
        card->setFixedWidth(230);
        layout->addWidget(card, 0, Qt::AlignTop);
    }
    // Hovered at the end of its animation.
    frame->show();
    QCoreApplication::processEvents();
    setReduceMotionOverride(true);
    test::pointerOver(frame->findChild<WebPreviewCard*>()->previewButton());
    setReduceMotionOverride(false);
    return frame;
}

const Registration previews{"web-preview-images", previewsPage};
const Registration cards{"web-preview-cards", previewCardsPage};
const Registration list{"ports-page", [] { return portsPage(false); }};
const Registration transitions{"ports-row-transitions", transitionsPage};
const Registration afterScans{"ports-after-scans", afterScansPage};
const Registration emptyList{"ports-page-empty", [] { return portsPage(true); }};
const Registration longNames{"ports-long-names", longNamesPage};
// Scrolled so that rows pass under the pinned header of their section, which hides them.
const Registration pinnedHeader{"ports-pinned-header", [] {
                                    QWidget* frame = portsPage(false);
                                    frame->setFixedSize(960, 360);
                                    QTimer::singleShot(0, frame, [frame] {
                                        if (auto* scroll =
                                                frame->findChild<PortsPage*>()->findChild<QScrollArea*>())
                                            scroll->verticalScrollBar()->setValue(100);
                                    });
                                    return frame;
                                }};
const Registration columns{"ports-window-columns", windowColumnsPage};

} // namespace

} // namespace quaymark::gallery
