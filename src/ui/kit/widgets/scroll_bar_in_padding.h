#pragma once

#include <QMargins>

class QLayout;
class QScrollArea;

namespace quaymark {

// While `area`'s vertical scroll bar shows, it stands in the trailing padding of `content` (the
// layout of the scrolled widget) instead of narrowing what is inside: the padding shrinks by the
// bar's width, down to none, so a column keeps its width whether it scrolls or not, as a desktop
// whose scroll bars lie over the content would have it.
void scrollBarInPadding(QScrollArea* area, QLayout* content, QMargins padding);

} // namespace quaymark
