// The ports page: many ports in sections, a selection, an armed and a copied row.

#include "gallery.h"
#include "gallery_fixture.h"

#include "async/manual_executor.h"
#include "store/fixture_store.h"
#include "store/web_previews.h"
#include "ui/window/main_view_model.h"
#include "ui/window/ports_view.h"
#include "ui/window/web_preview_image.h"

#include <QBuffer>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace quaymark::gallery {

namespace {

QWidget* portsPage(bool empty) {
    auto* frame = new QWidget;
    frame->setFixedSize(900, 600);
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
        for (int i = 0; i < 8; ++i)
            ports.push_back(galleryPort(5000 + i, 9000 + i, "python3", "/home/dev/tool" + std::to_string(i)));
    }
    holder->fixture.setPorts(ports);
    holder->fixture.setHealth({{"4101:3000", Health::responding(200)},
                               {"4202:5173", Health::responding(302)},
                               {"4505:8000", Health::serverError(500)},
                               {"5000:9000", Health::noResponse()}});
    holder->fixture.setWatchedPorts({3000});
    const std::shared_ptr<PortStore>& store = holder->fixture.store();
    auto model = MainViewModel::create(store, false);
    model->selection = std::optional<SidebarItem>(SidebarItem::allPorts());
    auto* view = new PortsView(model);
    if (!empty) {
        model->selectedPort = std::optional<std::string>("4202:5173");
        view->page().kill(ports[3]);
        view->page().copied = std::optional<std::string>("4101:3000");
    }
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    return frame;
}

// Previews of three ports: an image, one being captured, none yet.
QWidget* previewsPage() {
    auto* frame = new QWidget;
    frame->setFixedSize(720, 220);
    auto* holder = new StoreHolder;
    holder->setParent(frame);
    const std::shared_ptr<PortStore>& store = holder->fixture.store();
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
    store->previews->previews = std::map<int64_t, WebPreviews::Preview>{
        {3000, {PngImage(bytes.begin(), bytes.end()), holder->executor.clock().now()}}};
    store->previews->capturing = std::optional<int64_t>(5173);
    auto* layout = new QHBoxLayout(frame);
    for (int64_t port : {3000, 5173, 8000})
        layout->addWidget(new WebPreviewImage(store->previews, port, 12, true));
    return frame;
}

const Registration previews{"web-preview-images", previewsPage};
const Registration list{"ports-page", [] { return portsPage(false); }};
const Registration emptyList{"ports-page-empty", [] { return portsPage(true); }};

} // namespace

} // namespace quaymark::gallery
