#include "ui/kit/widgets/pointer_hover.h"

#include <QApplication>
#include <QCursor>
#include <QPointer>
#include <QSinglePointEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

namespace quaymark {

// Where the pointer is, for the whole app: in which of its windows, at which point of it.
class PointerPlace : public QObject {
  public:
    static PointerPlace& instance() {
        if (!place_) place_ = new PointerPlace;
        return *place_;
    }
    // The one there is, if any: it goes with the application.
    static PointerPlace* existing() { return place_; }

    void add(PointerHover* hover) {
        targets_[hover->widget_] = hover;
        schedule(); // made under a still pointer
    }
    void remove(PointerHover* hover) {
        if (const auto found = targets_.find(hover->widget_);
            found != targets_.end() && found->second == hover)
            targets_.erase(found);
        std::erase(hovered_, hover);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::Enter:
            // Taken where Qt first has it, at the window, whichever widget it then reaches.
            if (auto* window = qobject_cast<QWindow*>(watched))
                if (const auto* pointer = dynamic_cast<const QSinglePointEvent*>(event))
                    pointerIn(window, pointer->position());
            break;
        case QEvent::Leave:
            if (watched == window_.data()) {
                window_ = nullptr;
                recheck();
            }
            break;
        case QEvent::Hide:
            if (watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()) {
                auto* window = static_cast<QWidget*>(watched);
                if (isMenu(window))
                    menuClosed();
                else if (window->windowHandle() == window_.data())
                    window_ = nullptr;
            }
            schedule();
            break;
        case QEvent::Show:
        case QEvent::Move:
        case QEvent::Resize:
            // What lies under a still pointer may have changed.
            if (window_ && watched->isWidgetType()) schedule();
            break;
        default:
            break;
        }
        return false;
    }

  private:
    PointerPlace() : QObject(qApp) { qApp->installEventFilter(this); }

    // A menu opened from a window (a popup with a parent), as opposed to a window of its own that
    // is a popup (the panel on X11).
    static bool isMenu(const QWidget* window) {
        return window->windowType() == Qt::Popup && window->parentWidget() != nullptr;
    }
    static QWidget* widgetOf(QWindow* window) { return window ? QWidget::find(window->winId()) : nullptr; }

    void pointerIn(QWindow* window, QPointF at) {
        // A menu holds the pointer while it is open: what lies under it keeps its hover. A
        // tooltip takes none.
        if (window->type() == Qt::ToolTip) return;
        if (const QWidget* popup = QApplication::activePopupWidget(); popup && isMenu(popup)) return;
        if (window == window_.data() && at == at_) return;
        window_ = window;
        at_ = at;
        recheck();
    }

    // Where the pointer went while the menu held it is known where the platform can be asked; on
    // Wayland nothing is hovered until the pointer moves again.
    void menuClosed() {
        window_ = nullptr;
        if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return;
        const QPoint global = QCursor::pos();
        QWindow* window = QGuiApplication::topLevelAt(global);
        const QWidget* top = widgetOf(window);
        if (!top || isMenu(top) || window->type() == Qt::ToolTip) return;
        window_ = window;
        at_ = window->mapFromGlobal(QPointF(global));
    }

    void schedule() {
        if (scheduled_) return;
        scheduled_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                scheduled_ = false;
                recheck();
            },
            Qt::QueuedConnection);
    }

    // The targets the pointer is over now: the one under it and those it lies in.
    std::vector<PointerHover*> under() const {
        std::vector<PointerHover*> found;
        if (!window_ || targets_.empty()) return found;
        QWidget* top = widgetOf(window_);
        if (!top || !top->isVisible()) return found;
        // A popup that holds the pointer hears of it outside itself too.
        if (!top->rect().contains(at_.toPoint())) return found;
        QWidget* hit = top->childAt(at_.toPoint());
        for (QWidget* widget = hit ? hit : top; widget;
             widget = widget->isWindow() ? nullptr : widget->parentWidget())
            if (const auto target = targets_.find(widget); target != targets_.end())
                found.push_back(target->second);
        return found;
    }

    void recheck() {
        if (checking_) return schedule();
        checking_ = true;
        const std::vector<PointerHover*> now = under();
        std::vector<QPointer<PointerHover>> left, entered;
        for (PointerHover* hover : hovered_)
            if (std::find(now.begin(), now.end(), hover) == now.end()) left.emplace_back(hover);
        for (PointerHover* hover : now)
            if (std::find(hovered_.begin(), hovered_.end(), hover) == hovered_.end())
                entered.emplace_back(hover);
        hovered_ = now;
        // The old place is left before the new one is entered.
        for (const auto& hover : left)
            if (hover) hover->set(false);
        for (const auto& hover : entered)
            if (hover) hover->set(true);
        checking_ = false;
    }

    static inline QPointer<PointerPlace> place_;
    QPointer<QWindow> window_;
    QPointF at_;
    std::unordered_map<const QWidget*, PointerHover*> targets_;
    std::vector<PointerHover*> hovered_;
    bool scheduled_ = false;
    bool checking_ = false;
};

PointerHover::PointerHover(QWidget* widget, std::function<void(bool)> changed)
    : QObject(widget), widget_(widget), changed_(std::move(changed)) {
    PointerPlace::instance().add(this);
}

PointerHover::~PointerHover() {
    if (PointerPlace* place = PointerPlace::existing()) place->remove(this);
}

void PointerHover::set(bool hovered) {
    if (hovered == hovered_) return;
    hovered_ = hovered;
    if (changed_) changed_(hovered);
}

} // namespace quaymark
