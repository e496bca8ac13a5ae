/*
 * Gives each bound widget one hidden QObject child that filters its palette changes and reapplies
 * two kinds of binding: colour roles resolved against the application palette, and callbacks.
 * bindRoleColor and onPaletteChange find or create that child, and every addition applies at once.
 */
#include "ui/kit/widgets/palette_binding.h"

#include "ui/kit/widgets/kit_colors.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <map>
#include <vector>

namespace quaymark {

namespace {

// One per bound widget, its child: watches the widget's palette and applies the bindings again.
class PaletteBinding : public QObject {
  public:
    static PaletteBinding& of(QWidget* widget) {
        for (QObject* child : widget->children())
            if (auto* binding = dynamic_cast<PaletteBinding*>(child)) return *binding;
        return *new PaletteBinding(widget);
    }

    void bind(QPalette::ColorRole role, Color color, double opacity) {
        // Binding a role again overwrites its tint; every other bound role is kept.
        roles_.insert_or_assign(role, Tint{color, opacity});
        apply();
    }

    void add(std::function<void()> apply) {
        apply();
        actions_.push_back(std::move(apply));
    }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // applying_ ignores the PaletteChange that apply()'s own setPalette sends, which would
        // otherwise re-enter apply().
        if (event->type() == QEvent::PaletteChange && !applying_) apply();
        return false;
    }

  private:
    struct Tint {
        Color color;
        double opacity;
    };

    explicit PaletteBinding(QWidget* widget) : QObject(widget), widget_(widget) {
        widget->installEventFilter(this);
    }

    void apply() {
        applying_ = true;
        if (!roles_.empty()) {
            // Roles resolve against the application's colours, so a tint never compounds an earlier one.
            const QPalette base = QApplication::palette(widget_);
            QPalette palette = widget_->palette();
            bool changed = false;
            for (const auto& [role, tint] : roles_) {
                const QColor color = withOpacity(resolveColor(tint.color, base), tint.opacity);
                // A role already explicitly set to this colour is skipped, so setPalette runs only
                // on a real difference.
                if (palette.isBrushSet(QPalette::Active, role) && palette.color(role) == color) continue;
                palette.setColor(role, color);
                changed = true;
            }
            if (changed) widget_->setPalette(palette);
        }
        // Callbacks run after the palette is set, so they see the new colours; they run even when
        // no role is bound.
        for (const auto& action : actions_)
            action();
        applying_ = false;
    }

    QWidget* widget_;
    std::map<QPalette::ColorRole, Tint> roles_;
    std::vector<std::function<void()>> actions_;
    bool applying_ = false;
};

} // namespace

void bindRoleColor(QWidget* widget, QPalette::ColorRole role, Color color, double opacity) {
    PaletteBinding::of(widget).bind(role, color, opacity);
}

void onPaletteChange(QWidget* widget, std::function<void()> apply) {
    PaletteBinding::of(widget).add(std::move(apply));
}

} // namespace quaymark
