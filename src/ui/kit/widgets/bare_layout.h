#pragma once

#include <QWidget>

namespace quaymark {

// A box layout on `widget` with no margins and this spacing: the inside of a card or a row, whose
// frame pads it.
template <class Layout> Layout* bareLayout(QWidget* widget, int spacing) {
    auto* layout = new Layout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

} // namespace quaymark
