#pragma once

#include <QMargins>
#include <Qt>

class QBoxLayout;
class QWidget;

namespace quaymark {

// Room every lifted card keeps around it inside what holds it, for its growth under the pointer.
constexpr int kCardReach = 4;

// Adds `widget` to `layout` so that it reaches `reach` past its slot on each side while its
// contents margins keep what it holds inside the slot: a card that grows or moves a little past
// its own edges is not cut by the widget that holds it. Everything between such a widget and the
// page's padding reaches the same way.
void addReaching(QBoxLayout* layout, QWidget* widget, QMargins reach, int stretch = 0,
                 Qt::Alignment alignment = {});

inline void addReaching(QBoxLayout* layout, QWidget* widget, int stretch = 0, Qt::Alignment alignment = {}) {
    addReaching(layout, widget, QMargins(kCardReach, kCardReach, kCardReach, kCardReach), stretch, alignment);
}

} // namespace quaymark
