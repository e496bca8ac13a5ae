#include "ui/kit/widgets/scroll_bar_in_padding.h"

#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace quaymark {

void scrollBarInPadding(QScrollArea* area, QLayout* content, QMargins padding) {
    content->setContentsMargins(padding);
    QScrollBar* bar = area->verticalScrollBar();
    // The bar shows while there is something to scroll; the content keeps its width either way,
    // so its height, and with it the range, stays as it was.
    QObject::connect(bar, &QScrollBar::rangeChanged, content, [area, content, padding](int, int maximum) {
        QMargins margins = padding;
        if (maximum > 0 && area->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
            margins.setRight(std::max(0, padding.right() - area->verticalScrollBar()->sizeHint().width()));
        if (content->contentsMargins() != margins) content->setContentsMargins(margins);
    });
}

} // namespace quaymark
