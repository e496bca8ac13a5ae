#pragma once

#include <QObject>

#include <functional>

class QLayout;
class QWidget;

namespace quaymark {

// Takes a widget out of sight for good: it leaves its parent's layout, drops its object name (so
// no lookup finds it again), hides now and is deleted once control is back in the event loop. An
// event still being delivered to it, or Qt's walk over its parent's children, stays valid.
// The one way a view removes a widget it made.
void retireWidget(QWidget* widget);

// Empties a layout of rebuilt pieces: every widget in it, nested layouts included, is retired.
void clearLayout(QLayout* layout);

// Shows a widget that has just joined its parent, unless it was hidden on purpose: Qt shows the
// children a parent holds as it shows, but not one made for a parent already on screen, and a layout
// that takes it shows it only once the event loop runs again. A list or grid calls it for every view
// it adds, once placed, so a view appears (and takes clicks) the moment it is added, and where it
// sits: shown at a first place, it would take the pointer's hover there. A widget without a parent
// is left alone: shown, it would be a window of its own.
void showJoined(QWidget* widget);

// Whether the widget and every parent up to its window are visible. While Qt hides a window it
// marks the widgets one by one, top down, and sends hover events on the way: a widget below one
// already marked is on its way out, though its own flag still says visible.
bool isOnScreen(const QWidget* widget);

// A view's update that runs only while the view is on screen: requested while the view is hidden,
// it runs once when the view shows again. A view whose window was never shown or hidden yet is
// being built, and updates at once. A request made while the update runs (a hover that Qt sends
// while the update hides a widget) runs it again once it has finished, never inside it. Requests
// made during one store step (a ChangeBatch) run it once, after the step.
class WhenShown : public QObject {
  public:
    WhenShown(QWidget* view, std::function<void()> update);

    void request();
    // Runs a pending update (or one waiting for its store step to end) now, as for a view about to
    // show whose size must be known first.
    void flush();
    // Forgets a request that another update has just taken in, so it does not run twice.
    void drop() { wanted_ = pending_ = false; }
    bool isPending() const { return pending_; }
    // How often the update ran.
    int runs() const { return runs_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void requestNow();
    void run();

    QWidget* view_;
    std::function<void()> update_;
    bool pending_ = false;
    bool running_ = false;
    bool again_ = false;
    bool wanted_ = false; // requested since the update last ran
    bool batched_ = false;
    int runs_ = 0;
};

} // namespace quaymark
