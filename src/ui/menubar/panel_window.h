#pragma once

#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>

class QPropertyAnimation;

namespace quaymark {
class VisualEffectBackground;
}

namespace quaymark {

// The panel's look around its content: the menu material (tinted white in the light look)
// clipped to rounded corners, and a faint border.
class PanelSurface : public QWidget {
    Q_OBJECT
  public:
    explicit PanelSurface(QWidget* content, QWidget* parent = nullptr);
    QWidget* content() const { return content_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    QWidget* content_;
    VisualEffectBackground* material_;
};

// The floating panel's window: frameless, translucent, rounded. On X11 a popup, which closes on
// any click outside it without the window manager's help; on Wayland a tool window that the
// compositor places. It reports its content's size and its closing by the window system; what
// to do with either is the panel model's business.
class PanelWindow : public QWidget {
    Q_OBJECT
  public:
    PanelWindow(QWidget* content, bool wayland);
    ~PanelWindow() override;

    std::function<void()> onCancel = [] {};
    std::function<void()> onHiddenBySystem = [] {};
    // Another window of ours took the focus while the panel showed: the app stays active, yet
    // the panel has lost the focus. Menus and tooltips opened from the panel do not count.
    std::function<void()> onFocusLost = [] {};
    std::function<void(QSize)> onContentSize = [](QSize) {};
    // A compositor that shows the panel as a layer surface tells, as it maps it, the height between
    // the bars' reserved strips of the screen.
    std::function<void(int)> onRoom = [](int) {};

    bool isWayland() const { return wayland_; }
    // Where a compositor with layer surfaces shows the panel: against the screen's top or bottom
    // edge (below or above the bars there) and its right edge, with the given gaps.
    void setLayerPlacement(bool top, int barGap, int sideMargin);
    // The height between the bars as the compositor last told (onRoom); 0 before it has.
    int layerRoom() const { return room_; }
    void setFrame(const QRect& frame);
    void orderFront();
    void orderOut();
    // A window the user opens from the panel: the panel closes and `open` shows the window, which
    // then has the keyboard. A panel on a layer surface holds the keyboard while it shows, whatever
    // window maps, so it goes first, and the window comes with an activation token asked for from
    // the panel's surface (which had the user's click) as the compositor wants.
    void handOver(std::function<void()> open);
    void fade(double target, std::chrono::milliseconds duration);
    QSize contentSize() const;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void updateMask();
    void showPanel();
    void placeOutside();
    void finishHandOver(const QString& token);

    QWidget* content_;
    bool wayland_;
    bool layerAtTop_ = true;
    int layerBarGap_ = 0;
    int layerSideMargin_ = 0;
    int room_ = 0; // the height between the bars, as the compositor last told
    bool orderingOut_ = false;
    std::function<void()> handingOver_; // opens the window once the token is there
    int handOvers_ = 0;
    QPointer<QPropertyAnimation> animation_;
    QPointer<QWidget> outside_; // catches a click outside a layer-surface panel
};

} // namespace quaymark
