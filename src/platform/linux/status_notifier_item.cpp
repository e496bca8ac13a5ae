/*
 * Publishes the app's tray icon as a StatusNotifierItem on the given bus connection. The
 * constructor registers marshalling for the image and tooltip structs and exports the adaptor at a
 * fixed path under a per-item service name. It then asks the watcher to list that name, and asks
 * again each time a watcher registers. The adaptor answers property reads from the item's stored
 * state, relays iconChanged and toolTipChanged to the tray, and sends every click to activate.
 */
#include "platform/linux/status_notifier_item.h"

#include "platform/linux/bus_names.h"

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QImage>
#include <QtEndian>

#include <atomic>

namespace quaymark {

// Marshals an image as the struct (iiay): width, height, then the pixel bytes; operator>> below
// reads the same fields in the same order.
QDBusArgument& operator<<(QDBusArgument& out, const StatusNotifierImage& image) {
    out.beginStructure();
    out << image.width << image.height << image.pixels;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, StatusNotifierImage& image) {
    in.beginStructure();
    in >> image.width >> image.height >> image.pixels;
    in.endStructure();
    return in;
}

// The tooltip struct (sa(iiay)ss) holds icon name, images, title and description in that order,
// mirrored by operator>> below.
QDBusArgument& operator<<(QDBusArgument& out, const StatusNotifierToolTip& tip) {
    out.beginStructure();
    out << tip.iconName << tip.images << tip.title << tip.description;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, StatusNotifierToolTip& tip) {
    in.beginStructure();
    in >> tip.iconName >> tip.images >> tip.title >> tip.description;
    in.endStructure();
    return in;
}

namespace {

// The item is exported and removed at this one path; the watcher is told only service_.
constexpr char kItemPath[] = "/StatusNotifierItem";
// The sizes trays draw at, from a bar's 16 to a scale-2 bar's 48.
constexpr int kSizes[] = {16, 22, 24, 32, 48};

// Draws the icon at size pixels (device ratio 1.0) and repacks it row by row; the result keeps the
// pixmap's own size, and a null icon yields 0x0 with no pixels.
StatusNotifierImage imageOf(const QIcon& icon, int size) {
    QImage image = icon.pixmap(QSize(size, size), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
    StatusNotifierImage out;
    out.width = image.width();
    out.height = image.height();
    out.pixels.resize(qsizetype(image.width()) * image.height() * 4);
    auto* pixel = reinterpret_cast<uint32_t*>(out.pixels.data());
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
        // ARGB32 holds each pixel as a host-order 0xAARRGGBB word; big-endian puts the bytes A, R,
        // G, B in memory on any host, so opaque red becomes FF FF 00 00.
        for (int x = 0; x < image.width(); ++x)
            *pixel++ = qToBigEndian(line[x]);
    }
    return out;
}

} // namespace

// org.kde.StatusNotifierItem on the item's object, without a Menu.
class StatusNotifierItemAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
    Q_PROPERTY(QString Category READ category)
    Q_PROPERTY(QString Id READ id)
    Q_PROPERTY(QString Title READ title)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(int WindowId READ windowId)
    Q_PROPERTY(QString IconThemePath READ empty)
    Q_PROPERTY(QString IconName READ iconName)
    Q_PROPERTY(quaymark::StatusNotifierImages IconPixmap READ iconPixmap)
    Q_PROPERTY(QString OverlayIconName READ empty)
    Q_PROPERTY(quaymark::StatusNotifierImages OverlayIconPixmap READ none)
    Q_PROPERTY(QString AttentionIconName READ empty)
    Q_PROPERTY(quaymark::StatusNotifierImages AttentionIconPixmap READ none)
    Q_PROPERTY(QString AttentionMovieName READ empty)
    Q_PROPERTY(quaymark::StatusNotifierToolTip ToolTip READ toolTip)
    Q_PROPERTY(bool ItemIsMenu READ itemIsMenu)
  public:
    // Parented to the item, so it lives as long as item_ does and relays the item's change signals
    // to the tray.
    explicit StatusNotifierItemAdaptor(StatusNotifierItem* item) : QDBusAbstractAdaptor(item), item_(item) {
        connect(item, &StatusNotifierItem::iconChanged, this, &StatusNotifierItemAdaptor::NewIcon);
        connect(item, &StatusNotifierItem::toolTipChanged, this, &StatusNotifierItemAdaptor::NewToolTip);
    }

    QString category() const { return QStringLiteral("ApplicationStatus"); }
    QString id() const { return QCoreApplication::applicationName(); }
    QString title() const { return QCoreApplication::applicationName(); }
    QString status() const { return QStringLiteral("Active"); }
    int windowId() const { return 0; }
    // One reader for every string property the item leaves blank, as none is for every image list.
    QString empty() const { return {}; }
    StatusNotifierImages none() const { return {}; }
    QString iconName() const { return item_->iconName(); }
    StatusNotifierImages iconPixmap() const { return item_->images(); }
    StatusNotifierToolTip toolTip() const { return item_->toolTip(); }
    bool itemIsMenu() const { return false; }

  public slots:
    // Where the tray says it was clicked is not used: a layer surface is placed by the compositor,
    // a window near the pointer.
    void Activate(int, int) { item_->activate(); }
    void SecondaryActivate(int, int) { item_->activate(); }
    void ContextMenu(int, int) { item_->activate(); }
    void Scroll(int, const QString&) {}

  signals:
    void NewTitle();
    void NewIcon();
    void NewAttentionIcon();
    void NewOverlayIcon();
    void NewToolTip();
    void NewStatus(const QString& status);

  private:
    StatusNotifierItem* item_;
};

StatusNotifierItem::StatusNotifierItem(QDBusConnection bus, QObject* parent)
    : QObject(parent), bus_(std::move(bus)) {
    // Registered before the object is exported, so the adaptor's image and tooltip properties can
    // be marshalled.
    qDBusRegisterMetaType<StatusNotifierImage>();
    qDBusRegisterMetaType<StatusNotifierImages>();
    qDBusRegisterMetaType<StatusNotifierToolTip>();
    // The pid keeps names apart across processes and the counter keeps them apart across items in
    // one process, e.g. org.kde.StatusNotifierItem-4242-1 then -2.
    static std::atomic<int> made{0};
    service_ = QStringLiteral("org.kde.StatusNotifierItem-%1-%2")
                   .arg(QCoreApplication::applicationPid())
                   .arg(++made);
    // The adaptor must exist before registerObject, whose ExportAdaptors flag publishes it.
    new StatusNotifierItemAdaptor(this);
    bus_.registerObject(QString::fromLatin1(kItemPath), this, QDBusConnection::ExportAdaptors);
    bus_.registerService(service_);
    // A tray that starts (again) later learns of the icon from it.
    auto* watcher = new QDBusServiceWatcher(QString::fromLatin1(bus::status_notifier::watcher), bus_,
                                            QDBusServiceWatcher::WatchForRegistration, this);
    connect(watcher, &QDBusServiceWatcher::serviceRegistered, this, &StatusNotifierItem::registerWithWatcher);
    registerWithWatcher();
}

StatusNotifierItem::~StatusNotifierItem() {
    bus_.unregisterObject(QString::fromLatin1(kItemPath));
    bus_.unregisterService(service_);
}

void StatusNotifierItem::registerWithWatcher() {
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(bus::status_notifier::watcher),
                                                       QString::fromLatin1(bus::status_notifier::watcherPath),
                                                       QString::fromLatin1(bus::status_notifier::watcher),
                                                       QStringLiteral("RegisterStatusNotifierItem"));
    call << service_;
    // Sent asynchronously so a missing or slow watcher never blocks the constructor or the event
    // loop.
    auto* pending = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* answer) {
        // deleteLater, not delete, as the watcher is still emitting finished.
        answer->deleteLater();
        // Each reply overwrites the flag, so it reflects only the latest registration.
        registered_ = !answer->isError();
    });
}

void StatusNotifierItem::setIcon(const QIcon& icon, const QString& themeName) {
    iconName_ = themeName;
    // Five images in kSizes order, drawn again even when the icon is the same; iconChanged is
    // emitted regardless.
    images_.clear();
    for (int size : kSizes)
        images_.push_back(imageOf(icon, size));
    emit iconChanged();
}

void StatusNotifierItem::setToolTip(const QString& text) {
    // Unchanged text emits nothing, so the tray is not told.
    if (text == toolTip_) return;
    toolTip_ = text;
    emit toolTipChanged();
}

StatusNotifierToolTip StatusNotifierItem::toolTip() const {
    // Its lines all in the title, whose first line trays show as the heading.
    StatusNotifierToolTip tip;
    tip.title = toolTip_;
    return tip;
}

void StatusNotifierItem::activate() {
    // The only source of activated: each adaptor button slot lands here.
    emit activated();
}

} // namespace quaymark

#include "status_notifier_item.moc"
