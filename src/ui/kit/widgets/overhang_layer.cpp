/*
 * Keeps one transparent layer per host: of() reuses a layer that is a direct child of the host, or
 * else creates one. Source widgets register a paint callback and an area in their own coordinates.
 * The layer watches each source's moves, resizes, shows and hides, and each of these invalidates
 * both the last drawn rectangle and the current one. paintEvent maps every area onto the host and
 * paints it there.
 */
#include "ui/kit/widgets/overhang_layer.h"

#include "ui/kit/widgets/host_cover.h"

#include <QEvent>
#include <QPaintEvent>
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

void OverhangLayer::add(QWidget* source, QRect area, Paint paint) {
    // Removing first keeps one entry per source and erases its old rectangle.
    remove(source);
    sources_.push_back({source, area, std::move(paint), {}});
    source->installEventFilter(this);
    raise();
    repaint(sources_.back());
}

void OverhangLayer::remove(QWidget* source) {
    if (source) source->removeEventFilter(this);
    // Entries whose widget was destroyed, so that the QPointer is null, are dropped in the same
    // pass.
    std::erase_if(sources_, [&](const Source& s) {
        const bool gone = s.widget == source || !s.widget;
        if (gone) update(s.drawn);
        return gone;
    });
}

QRect OverhangLayer::placeOf(const Source& source) const {
    if (!source.widget || !source.widget->isVisible()) return {};
    // Example: area (-4,-4,16,16) on a source whose origin is at (100,20) of the host gives
    // (96,16,16,16).
    return source.area.translated(source.widget->mapTo(parentWidget(), QPoint(0, 0)));
}

void OverhangLayer::repaint(Source& source) {
    // A hidden source yields an empty place, so only the old rectangle is erased.
    update(source.drawn);
    source.drawn = placeOf(source);
    update(source.drawn);
}

bool OverhangLayer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent()) {
        if (event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
        // Raised over a new child only while it draws something: raised, it repaints all of itself,
        // and with it every child of the host under it.
        if (event->type() == QEvent::ChildAdded && !sources_.empty()) raise();
    } else {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            for (Source& source : sources_)
                if (source.widget == watched) repaint(source);
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void OverhangLayer::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const Source& source : sources_) {
        const QRect place = placeOf(source);
        if (place.isEmpty() || !event->region().intersects(place)) continue;
        painter.save();
        // With the example above this translates by (100,20), so the callback draws in source
        // coordinates.
        painter.translate(place.topLeft() - source.area.topLeft());
        source.paint(painter);
        painter.restore();
    }
}

} // namespace quaymark
