#include "ui/kit/widgets/overhang_layer.h"

#include "ui/kit/widgets/host_cover.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>

namespace quaymark {

OverhangLayer* OverhangLayer::of(QWidget* host) {
    if (!host) return nullptr;
    if (auto* layer = host->findChild<OverhangLayer*>(QString(), Qt::FindDirectChildrenOnly)) return layer;
    return new OverhangLayer(host);
}

OverhangLayer::OverhangLayer(QWidget* host) : QWidget(host) {
    coverHost(this, host);
    raise();
    show();
}

void OverhangLayer::add(QWidget* source, Paint paint) {
    remove(source);
    sources_.push_back({source, std::move(paint)});
    source->installEventFilter(this);
    raise();
    update();
}

void OverhangLayer::remove(QWidget* source) {
    if (source) source->removeEventFilter(this);
    std::erase_if(sources_, [&](const Source& s) { return s.widget == source || !s.widget; });
    update();
}

bool OverhangLayer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent()) {
        if (event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
        if (event->type() == QEvent::ChildAdded) raise();
    } else {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            update();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void OverhangLayer::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const Source& source : sources_) {
        if (!source.widget || !source.widget->isVisible()) continue;
        painter.save();
        painter.translate(source.widget->mapTo(parentWidget(), QPoint(0, 0)));
        source.paint(painter);
        painter.restore();
    }
}

} // namespace quaymark
