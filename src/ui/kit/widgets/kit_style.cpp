#include "ui/kit/widgets/kit_style.h"

#include "ui/kit/widgets/continuous_rect.h"
#include "ui/kit/widgets/focus_ring.h"
#include "ui/kit/widgets/kit_colors.h"
#include "ui/kit/widgets/scroll_bar_reveal.h"

#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOption>

#include <algorithm>

namespace quaymark {

namespace {

constexpr int kSliderMinimum = 24;
constexpr double kThumbAtRest = 6;
constexpr double kThumbPointedAt = 8;
constexpr double kThumbMargin = 2;
constexpr int kButtonPadding = 5;

QStyle* orFusion(QStyle* base) {
    return base ? base : QStyleFactory::create(QStringLiteral("Fusion"));
}

// The thumb's rectangle: as long as the slider, thin across it, against the bar's outer edge.
QRectF thumbRect(const QRectF& slider, bool horizontal, double thickness) {
    if (horizontal)
        return QRectF(slider.left() + 1.5, slider.bottom() - kThumbMargin - thickness, slider.width() - 3,
                      thickness);
    return QRectF(slider.right() - kThumbMargin - thickness, slider.top() + 1.5, thickness,
                  slider.height() - 3);
}

void paintScrollBar(const QStyle* style, const QStyleOptionSlider& bar, QPainter* painter,
                    const QWidget* widget) {
    if (bar.minimum >= bar.maximum) return; // nothing scrolls, nothing shows
    const ScrollBarReveal* reveal = ScrollBarReveal::of(widget);
    const double opacity = reveal ? reveal->opacity() : 1.0;
    if (opacity <= 0) return;
    const bool pressed =
        (bar.state & QStyle::State_Sunken) && (bar.activeSubControls & QStyle::SC_ScrollBarSlider);
    const bool pointedAt =
        pressed || (reveal ? reveal->isHovered() : bool(bar.state & QStyle::State_MouseOver));
    const bool horizontal = bar.orientation == Qt::Horizontal;
    const double thickness = pointedAt ? kThumbPointedAt : kThumbAtRest;
    const QColor ink = bar.palette.color(QPalette::WindowText);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setOpacity(painter->opacity() * opacity);
    painter->setPen(Qt::NoPen);
    if (pointedAt) {
        const QRectF track = thumbRect(QRectF(bar.rect), horizontal, thickness);
        painter->setBrush(withOpacity(ink, 0.07));
        painter->drawPath(continuousRoundedRect(track, thickness / 2));
    }
    const QRectF slider(
        style->subControlRect(QStyle::CC_ScrollBar, &bar, QStyle::SC_ScrollBarSlider, widget));
    const QRectF thumb = thumbRect(slider, horizontal, thickness);
    painter->setBrush(withOpacity(ink, pressed ? 0.6 : pointedAt ? 0.5 : 0.36));
    painter->drawPath(continuousRoundedRect(thumb, thickness / 2));
    painter->restore();
}

void paintButtonPanel(const QStyleOption& option, QPainter* painter) {
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(&option);
    const bool isDefault = button && (button->features & QStyleOptionButton::DefaultButton);
    const bool flat = button && (button->features & QStyleOptionButton::Flat);
    const bool down = option.state & (QStyle::State_Sunken | QStyle::State_On);
    const bool hovered = (option.state & QStyle::State_MouseOver) && (option.state & QStyle::State_Enabled);
    if (flat && !down && !hovered) return;

    const QPalette& palette = option.palette;
    const QColor ink = palette.color(QPalette::WindowText);
    const bool dark = lookOf(palette) == Look::dark;
    const QRectF box = QRectF(option.rect).adjusted(0.5, 0.5, -0.5, -0.5);
    // A large control (over 28 high) has the rounder corners, as the drawn buttons of the kit.
    const QPainterPath shape = continuousRoundedRect(box, box.height() > 28 ? 8 : 6);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (!(option.state & QStyle::State_Enabled)) painter->setOpacity(painter->opacity() * 0.5);
    QColor fill; // under the ring
    if (isDefault) {
        fill = palette.color(QPalette::Highlight);
        if (down)
            fill = fill.darker(112);
        else if (hovered)
            fill = fill.lighter(106);
        painter->fillPath(shape, fill);
    } else {
        if (!flat) {
            fill = dark ? withOpacity(ink, 0.14) : palette.color(QPalette::Base);
            painter->fillPath(shape, fill);
            painter->strokePath(continuousRoundedBorder(box, box.height() > 28 ? 8 : 6, 1),
                                QPen(withOpacity(ink, dark ? 0.08 : 0.16), 1));
        }
        if (down)
            painter->fillPath(shape, withOpacity(ink, dark ? 0.14 : 0.09));
        else if (hovered)
            painter->fillPath(shape, withOpacity(ink, dark ? 0.07 : 0.04));
    }
    if ((option.state & QStyle::State_HasFocus) && (option.state & QStyle::State_KeyboardFocusChange))
        drawFocusRing(*painter, box, box.height() > 28 ? 8 : 6,
                      fill.isValid() ? focusRingColor(palette, fill)
                                     : withOpacity(palette.color(QPalette::Highlight), 0.6));
    painter->restore();
}

// A check box's square: its outline in the boundary colour while off, the accent with a white
// check while on (a dash when partly on).
void paintCheckBox(const QStyleOption& option, QPainter* painter) {
    const QPalette& palette = option.palette;
    const QRectF box = QRectF(option.rect).adjusted(1, 1, -1, -1);
    const bool on = option.state & (QStyle::State_On | QStyle::State_NoChange);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (!(option.state & QStyle::State_Enabled)) painter->setOpacity(painter->opacity() * 0.5);
    if (on) {
        painter->fillPath(continuousRoundedRect(box, 3.5), palette.color(QPalette::Highlight));
        QPen pen(palette.color(QPalette::HighlightedText), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter->setPen(pen);
        const double w = box.width(), h = box.height();
        if (option.state & QStyle::State_NoChange) {
            painter->drawLine(QPointF(box.left() + w * 0.28, box.center().y()),
                              QPointF(box.right() - w * 0.28, box.center().y()));
        } else {
            const QPointF points[] = {{box.left() + w * 0.25, box.top() + h * 0.52},
                                      {box.left() + w * 0.43, box.top() + h * 0.70},
                                      {box.left() + w * 0.76, box.top() + h * 0.32}};
            painter->drawPolyline(points, 3);
        }
    } else {
        painter->fillPath(continuousRoundedRect(box, 3.5), palette.color(QPalette::Base));
        painter->strokePath(continuousRoundedBorder(box, 3.5, 1), QPen(controlBoundaryColor(palette), 1));
    }
    if (option.state & QStyle::State_Sunken)
        painter->fillPath(continuousRoundedRect(box, 3.5),
                          withOpacity(palette.color(QPalette::WindowText), 0.1));
    painter->restore();
}

// A field's outline in the boundary colour; the accent while it has the focus.
void paintFieldFrame(const QStyleOption& option, QPainter* painter) {
    // The line inside the edge, on whole pixels.
    const QRectF box(option.rect);
    const bool focused = option.state & QStyle::State_HasFocus;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const double width = focused ? 2 : 1;
    const QColor ink = focused ? withOpacity(option.palette.color(QPalette::Highlight), 0.8)
                               : controlBoundaryColor(option.palette);
    painter->strokePath(continuousRoundedBorder(box, 5, width), QPen(ink, width));
    painter->restore();
}

} // namespace

KitStyle::KitStyle(QStyle* base) : QProxyStyle(orFusion(base)) {}

void KitStyle::polish(QWidget* widget) {
    QProxyStyle::polish(widget);
    if (auto* bar = qobject_cast<QScrollBar*>(widget); bar && !ScrollBarReveal::of(bar))
        new ScrollBarReveal(bar);
    if (qobject_cast<QPushButton*>(widget)) widget->setAttribute(Qt::WA_Hover);
}

void KitStyle::unpolish(QWidget* widget) {
    if (ScrollBarReveal* reveal = ScrollBarReveal::of(widget)) {
        reveal->detach();
        reveal->deleteLater();
    }
    QProxyStyle::unpolish(widget);
}

int KitStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
    switch (metric) {
    case PM_ScrollBarExtent:
        return kScrollBarExtent;
    case PM_ScrollBarSliderMin:
        return kSliderMinimum;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

QSize KitStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contents,
                                 const QWidget* widget) const {
    QSize size = QProxyStyle::sizeFromContents(type, option, contents, widget);
    // A label with room to breathe inside its rounded edge.
    if (type == CT_PushButton) size.rwidth() += 2 * kButtonPadding;
    return size;
}

QRect KitStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                               SubControl subControl, const QWidget* widget) const {
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (control != CC_ScrollBar || !bar)
        return QProxyStyle::subControlRect(control, option, subControl, widget);
    // The whole bar is groove: no arrow buttons at either end.
    const QRect r = bar->rect;
    const bool horizontal = bar->orientation == Qt::Horizontal;
    const int length = horizontal ? r.width() : r.height();
    const qint64 range = qint64(bar->maximum) - bar->minimum;
    int sliderLength = length;
    if (range > 0)
        sliderLength = int(std::clamp<qint64>(qint64(length) * bar->pageStep / (range + bar->pageStep),
                                              std::min(kSliderMinimum, length), length));
    const int position = sliderPositionFromValue(bar->minimum, bar->maximum, bar->sliderPosition,
                                                 length - sliderLength, bar->upsideDown);
    auto along = [&](int from, int size) {
        return horizontal ? QRect(r.x() + from, r.y(), size, r.height())
                          : QRect(r.x(), r.y() + from, r.width(), size);
    };
    QRect result;
    switch (subControl) {
    case SC_ScrollBarGroove:
        result = r;
        break;
    case SC_ScrollBarSlider:
        result = along(position, sliderLength);
        break;
    case SC_ScrollBarSubPage:
        result = along(0, position);
        break;
    case SC_ScrollBarAddPage:
        result = along(position + sliderLength, length - position - sliderLength);
        break;
    default:
        break; // the arrow buttons and the first and last steps have no room
    }
    return visualRect(bar->direction, r, result);
}

void KitStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                  QPainter* painter, const QWidget* widget) const {
    if (const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
        bar && control == CC_ScrollBar) {
        paintScrollBar(this, *bar, painter, widget);
        return;
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

void KitStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const {
    switch (element) {
    case PE_PanelButtonCommand:
        paintButtonPanel(*option, painter);
        return;
    case PE_FrameDefaultButton:
        return; // the default button shows by its fill
    case PE_IndicatorCheckBox:
        paintCheckBox(*option, painter);
        return;
    case PE_FrameLineEdit:
        paintFieldFrame(*option, painter);
        return;
    case PE_PanelLineEdit:
        if (const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option)) {
            painter->fillRect(option->rect, option->palette.color(QPalette::Base));
            if (frame->lineWidth > 0) paintFieldFrame(*option, painter);
            return;
        }
        break;
    default:
        break;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void KitStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                           const QWidget* widget) const {
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    if (element == CE_PushButtonBevel && button) {
        // Drawn here rather than left to the base, which may draw its bevel without asking us.
        paintButtonPanel(*button, painter);
        if (button->features & QStyleOptionButton::HasMenu) {
            const int side = proxy()->pixelMetric(PM_MenuButtonIndicator, button, widget);
            QStyleOptionButton arrow = *button;
            arrow.rect = visualRect(
                button->direction, button->rect,
                QRect(button->rect.right() - side - 4, button->rect.y(), side, button->rect.height()));
            proxy()->drawPrimitive(PE_IndicatorArrowDown, &arrow, painter, widget);
        }
        return;
    }
    if (element == CE_PushButtonLabel && button && (button->features & QStyleOptionButton::DefaultButton)) {
        // On the accent colour the label takes the colour made for it.
        QStyleOptionButton onAccent = *button;
        onAccent.palette.setColor(QPalette::ButtonText, button->palette.color(QPalette::HighlightedText));
        QProxyStyle::drawControl(element, &onAccent, painter, widget);
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

} // namespace quaymark
