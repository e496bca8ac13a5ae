#include "ui/kit/widgets/fitting_scroll_area.h"

#include <QEvent>

#include <algorithm>

namespace quaymark {

void setSeeThroughContent(QScrollArea* area, QWidget* content) {
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setWidgetResizable(true);
    area->setAutoFillBackground(false);
    area->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    area->setWidget(content);
}

FittingScrollArea::FittingScrollArea(QWidget* content, QWidget* parent) : QScrollArea(parent) {
    setSeeThroughContent(this, content);
    content->installEventFilter(this);
}

void FittingScrollArea::setHeightLimit(int height) {
    height = std::max(0, height);
    if (height == limit_) return;
    limit_ = height;
    updateGeometry();
}

QSize FittingScrollArea::sizeHint() const {
    // The content's own wish, not the scroll area's default of a few dozen lines at most.
    const QSize wanted = widget() ? widget()->sizeHint() : QSize();
    return {wanted.width(), std::min(wanted.height(), limit_)};
}

QSize FittingScrollArea::minimumSizeHint() const {
    return sizeHint();
}

bool FittingScrollArea::eventFilter(QObject* watched, QEvent* event) {
    // The content asks for another size: so does the area, up to its limit.
    if (watched == widget() && event->type() == QEvent::LayoutRequest) updateGeometry();
    return QScrollArea::eventFilter(watched, event);
}

} // namespace quaymark
