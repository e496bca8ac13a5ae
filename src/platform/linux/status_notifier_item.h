#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QIcon>
#include <QList>
#include <QObject>
#include <QString>

namespace quaymark {

// One picture of an icon as a StatusNotifier tray takes it: ARGB32 in network byte order.
struct StatusNotifierImage {
    int width = 0;
    int height = 0;
    QByteArray pixels;
};
using StatusNotifierImages = QList<StatusNotifierImage>;

struct StatusNotifierToolTip {
    QString iconName;
    StatusNotifierImages images;
    QString title;
    QString description;
};

// The app's icon in a StatusNotifier tray (waybar, Plasma, Xfce's Status Tray), for an icon that has
// no menu: every button of the tray (its activation, its secondary activation and its request for a
// context menu) tells `activated`. It offers no `Menu` at all, where a tray would open an empty menu
// for any path named: Qt's own item names "/NO_DBUSMENU", which waybar opens as an empty menu that
// stays. Registers with the tray's watcher, and again whenever a watcher comes.
class StatusNotifierItem : public QObject {
    Q_OBJECT
  public:
    explicit StatusNotifierItem(QDBusConnection bus, QObject* parent = nullptr);
    ~StatusNotifierItem() override;

    // The icon drawn at the sizes trays ask for; `themeName` for a tray that draws the theme's icon.
    void setIcon(const QIcon& icon, const QString& themeName);
    void setToolTip(const QString& text);
    bool isRegistered() const { return registered_; }

    // What the adaptor answers.
    const StatusNotifierImages& images() const { return images_; }
    const QString& iconName() const { return iconName_; }
    StatusNotifierToolTip toolTip() const;
    void activate();

  signals:
    // A button of the tray.
    void activated();
    // For the adaptor, which tells the tray.
    void iconChanged();
    void toolTipChanged();

  private:
    void registerWithWatcher();

    QDBusConnection bus_;
    QString service_;
    QString iconName_;
    StatusNotifierImages images_;
    QString toolTip_;
    bool registered_ = false;
};

} // namespace quaymark

Q_DECLARE_METATYPE(quaymark::StatusNotifierImage)
Q_DECLARE_METATYPE(quaymark::StatusNotifierToolTip)
