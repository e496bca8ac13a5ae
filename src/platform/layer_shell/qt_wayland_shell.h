#pragma once

// The shell-integration interface of Qt 6.4's Wayland client library, as far as this plugin uses
// it. Qt keeps it private, and Debian 12 ships the library without its private headers, so the
// classes are declared here exactly as libQt6WaylandClient 6.4 defines them: the same virtual
// functions in the same order, the same data. The plugin refuses to load under any other minor
// version of Qt (see layer_shell_plugin.cpp), where this layout may differ.

#include <QMargins>
#include <QObject>
#include <QRect>
#include <QRegion>
#include <QString>
#include <QStringList>
#include <QVariant>

struct wl_registry;
struct wl_surface;
class QPlatformWindow;
class QWindow;

namespace QtWaylandClient {

class QWaylandDisplay;
class QWaylandInputDevice;
class QWaylandShellSurface;

// Only the functions called here; Qt makes and owns every window.
class Q_DECL_IMPORT QWaylandWindow {
  public:
    QWaylandWindow() = delete;
    void handleExpose(const QRegion& region);
    // The window a popup opens from: its transient parent, else the focused window.
    QWaylandWindow* transientParent() const;
    // A parent closes its child popups before its own surface goes.
    void addChildPopup(QWaylandWindow* child);
    void removeChildPopup(QWaylandWindow* child);
};

class Q_DECL_IMPORT QWaylandDisplay {
  public:
    QWaylandDisplay() = delete;
    using RegistryListener = void (*)(void* data, wl_registry* registry, uint32_t id,
                                      const QString& interface, uint32_t version);
    void addRegistryListener(RegistryListener listener, void* data);
    void removeListener(RegistryListener listener, void* data);
};

class Q_DECL_IMPORT QWaylandShellSurface : public QObject {
    Q_OBJECT
  public:
    explicit QWaylandShellSurface(QWaylandWindow* window);
    ~QWaylandShellSurface() override {}
    virtual bool resize(QWaylandInputDevice*, Qt::Edges) { return false; }
    virtual bool move(QWaylandInputDevice*) { return false; }
    virtual bool showWindowMenu(QWaylandInputDevice*) { return false; }
    virtual void setTitle(const QString&) {}
    virtual void setAppId(const QString&) {}
    virtual void setWindowFlags(Qt::WindowFlags flags);
    virtual bool isExposed() const { return true; }
    virtual bool handleExpose(const QRegion&) { return false; }
    virtual void raise() {}
    virtual void lower() {}
    virtual void setContentOrientationMask(Qt::ScreenOrientations) {}
    virtual void sendProperty(const QString& name, const QVariant& value);
    virtual void applyConfigure() {}
    virtual void requestWindowStates(Qt::WindowStates) {}
    virtual bool wantsDecorations() const { return false; }
    virtual QMargins serverSideFrameMargins() const { return QMargins(); }
    virtual void propagateSizeHints() {}
    virtual void setWindowGeometry(const QRect&) {}
    virtual void setWindowPosition(const QPoint&) {}
    virtual bool requestActivate() { return false; }
    virtual void setXdgActivationToken(const QString& token);
    virtual void requestXdgActivationToken(quint32 serial);

    QWaylandWindow* window() { return m_window; }
    QPlatformWindow* platformWindow();
    wl_surface* wlSurface();

  protected:
    void resizeFromApplyConfigure(const QSize& sizeWithMargins, const QPoint& offset = {0, 0});
    void applyConfigureWhenPossible();

  private:
    QWaylandWindow* m_window = nullptr;
};

class Q_DECL_IMPORT QWaylandShellIntegration {
  public:
    QWaylandShellIntegration() {}
    virtual ~QWaylandShellIntegration() {}
    virtual bool initialize(QWaylandDisplay* display) = 0;
    virtual QWaylandShellSurface* createShellSurface(QWaylandWindow* window) = 0;
    virtual void* nativeResourceForWindow(const QByteArray&, QWindow*) { return nullptr; }
    static wl_surface* wlSurfaceForWindow(QWaylandWindow* window);
};

class Q_DECL_IMPORT QWaylandShellIntegrationFactory {
  public:
    static QStringList keys();
    static QWaylandShellIntegration* create(const QString& name, QWaylandDisplay* display,
                                            const QStringList& args = QStringList());
};

class Q_DECL_IMPORT QWaylandShellIntegrationPlugin : public QObject {
    Q_OBJECT
  public:
    explicit QWaylandShellIntegrationPlugin(QObject* parent = nullptr);
    ~QWaylandShellIntegrationPlugin() override;
    virtual QWaylandShellIntegration* create(const QString& key, const QStringList& paramList) = 0;
};

} // namespace QtWaylandClient

#define QWaylandShellIntegrationFactoryInterface_iid                                                         \
    "org.qt-project.Qt.WaylandClient.QWaylandShellIntegrationFactoryInterface.5.3"
