/*
 * Paints a mouse-transparent backdrop whose fill follows its fixed material and blending mode. The
 * window-background colour is darkened for sidebar-like materials or replaced by the control
 * background for menus, popovers and HUD windows. The fill is then given an alpha of 0.94 behind
 * the window or 0.98 within it. materialName exposes the material as a string through the Qt
 * property.
 */
#include "ui/kit/widgets/visual_effect_background.h"

#include "ui/kit/widgets/kit_colors.h"

#include <QPainter>

namespace quaymark {

VisualEffectBackground::VisualEffectBackground(Material material, BlendingMode blendingMode, QWidget* parent)
    : QWidget(parent), material_(material), blendingMode_(blendingMode) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QString VisualEffectBackground::materialName() const {
    switch (material_) {
    case Material::windowBackground:
        return QStringLiteral("windowBackground");
    case Material::sidebar:
        return QStringLiteral("sidebar");
    case Material::menu:
        return QStringLiteral("menu");
    case Material::popover:
        return QStringLiteral("popover");
    case Material::hudWindow:
        return QStringLiteral("hudWindow");
    case Material::underWindowBackground:
        return QStringLiteral("underWindowBackground");
    }
    // Reached only for a value outside the enum, giving an empty name.
    return {};
}

void VisualEffectBackground::paintEvent(QPaintEvent*) {
    QColor fill = windowBackgroundColor(palette());
    switch (material_) {
    case Material::sidebar:
    case Material::underWindowBackground:
        // darker(104) divides the colour's value by 1.04, so a value of 208 becomes 200.
        fill = fill.darker(104);
        break;
    case Material::menu:
    case Material::popover:
    case Material::hudWindow:
        // These materials take the control background as their base instead of the window colour.
        fill = controlBackgroundColor(palette());
        break;
    case Material::windowBackground:
        break;
    }
    // Behind the window the desktop shows through a little; within it the fill is nearly solid.
    fill.setAlphaF(blendingMode_ == BlendingMode::behindWindow ? 0.94f : 0.98f);
    QPainter painter(this);
    painter.fillRect(rect(), fill);
}

} // namespace quaymark
