/*
 * Slides one child widget sideways inside a fixed-size box that takes the child's own size hint.
 * place() puts the child's left edge at offset_ times the box width, so the part past the box is
 * clipped. It runs on every offset change, resize and layout request from the child.
 */
#include "ui/window/ports/slide_box.h"

#include <QEvent>

#include <algorithm>
#include <cmath>

namespace quaymark {

SlideBox::SlideBox(QWidget* content, QWidget* parent) : QWidget(parent), content_(content) {
    content_->setParent(this);
    // Its hint changes as buttons in it show and hide.
    content_->installEventFilter(this);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SlideBox::setOffset(double offset) {
    offset_ = std::clamp(offset, 0.0, 1.0);
    place();
}

QSize SlideBox::sizeHint() const {
    return content_->sizeHint();
}

QSize SlideBox::minimumSizeHint() const {
    return sizeHint();
}

void SlideBox::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

bool SlideBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == content_ && event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        place();
    }
    return QWidget::eventFilter(watched, event);
}

void SlideBox::place() {
    // With a width of 200 and an offset of 0.25, the child starts at x 50.
    content_->setGeometry(static_cast<int>(std::lround(offset_ * width())), 0, width(), height());
}

} // namespace quaymark
