#include "ui/kit/widgets/keyboard_rules.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QChildEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <QWidget>

namespace quaymark {

namespace {

constexpr const char* kHoldsKeys = "quaymarkHoldsKeys";

// Fields, text views, item lists and selectable texts: what the keys are typed or moved in.
bool takesKeys(const QWidget* widget) {
    if (widget->property(kHoldsKeys).toBool()) return true;
    if (qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget) ||
        qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget) ||
        qobject_cast<const QAbstractItemView*>(widget))
        return true;
    const auto* label = qobject_cast<const QLabel*>(widget);
    return label && (label->textInteractionFlags() & Qt::TextSelectableByMouse);
}

// Watches every widget under its root, each adopted as it comes: a widget built with its parent
// tells that parent as it is added (before its own constructor has run to the end) and again as it
// is polished on first showing, one moved in from elsewhere as it is added.
class KeyboardRule : public QObject {
  public:
    enum class Kind { focusOnField, clicksLeaveFocus, returnToDefault };

    KeyboardRule(QWidget* root, Kind kind, QWidget* field = nullptr)
        : QObject(root), root_(root), kind_(kind), field_(field) {
        adopt(root);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::ChildAdded:
        case QEvent::ChildPolished:
            if (QObject* child = static_cast<QChildEvent*>(event)->child(); child->isWidgetType())
                adopt(static_cast<QWidget*>(child));
            return false;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            if (kind_ != Kind::returnToDefault ||
                !pressesFocusedButton(watched, *static_cast<QKeyEvent*>(event)))
                return false;
            // Unseen by the button, the key goes on to its parents as if the button had ignored it.
            event->ignore();
            return true;
        default:
            return false;
        }
    }

  private:
    void adopt(QWidget* widget) {
        if (widget != root_ && widget->isWindow()) return;
        widget->installEventFilter(this); // once: installing again only moves it to the front
        if (kind_ == Kind::focusOnField && widget != field_) widget->setFocusPolicy(Qt::NoFocus);
        // A button that takes the focus would otherwise make itself the default while it has it,
        // and leave none once it loses it.
        if (auto* push = qobject_cast<QPushButton*>(widget); push && kind_ == Kind::returnToDefault)
            push->setAutoDefault(false);
        if (kind_ == Kind::clicksLeaveFocus && widget != root_ && (widget->focusPolicy() & Qt::ClickFocus) &&
            !takesKeys(widget))
            widget->setFocusPolicy(widget->focusPolicy() & Qt::TabFocus ? Qt::TabFocus : Qt::NoFocus);
        for (QObject* child : widget->children())
            if (child->isWidgetType()) adopt(static_cast<QWidget*>(child));
    }

    static bool pressesFocusedButton(QObject* watched, const QKeyEvent& key) {
        if (key.key() != Qt::Key_Return && key.key() != Qt::Key_Enter) return false;
        auto* button = qobject_cast<QAbstractButton*>(watched);
        if (!button) return false;
        auto* push = qobject_cast<QPushButton*>(button);
        return !push || !push->isDefault();
    }

    QWidget* root_;
    Kind kind_;
    QPointer<QWidget> field_;
};

} // namespace

void keepFocusOn(QWidget* root, QWidget* field) {
    new KeyboardRule(root, KeyboardRule::Kind::focusOnField, field);
}

void clicksLeaveFocus(QWidget* root) {
    new KeyboardRule(root, KeyboardRule::Kind::clicksLeaveFocus);
}

void holdsKeys(QWidget* widget) {
    widget->setProperty(kHoldsKeys, true);
}

QWidget* keyHolder(QWidget* root) {
    if (!root) return nullptr;
    if (root->property(kHoldsKeys).toBool()) return root;
    for (QWidget* widget : root->findChildren<QWidget*>())
        if (widget->property(kHoldsKeys).toBool() && widget->isVisibleTo(root)) return widget;
    return nullptr;
}

void returnGoesToDefault(QWidget* root) {
    new KeyboardRule(root, KeyboardRule::Kind::returnToDefault);
}

} // namespace quaymark
