#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

namespace quaymark {

// Draws what small views let hang over their own box (a tile's container badge, a dot's pulse ring):
// a transparent, click-through child laid over the whole host and kept above its other children
// while it draws anything. Each source paints in its own coordinates within the area it names; the
// layer repaints only that area as the source comes, goes or moves (anything more repaints all the
// host's children under it), and what leaves the host is clipped.
class OverhangLayer : public QWidget {
    Q_OBJECT
  public:
    using Paint = std::function<void(QPainter&)>;

    // The host's layer, created on first use.
    static OverhangLayer* of(QWidget* host);
    // `area` is where the paint may draw, in the source's coordinates.
    void add(QWidget* source, QRect area, Paint paint);
    void remove(QWidget* source);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    explicit OverhangLayer(QWidget* host);
    struct Source {
        QPointer<QWidget> widget;
        QRect area;
        Paint paint;
        QRect drawn; // its area on the layer when last asked to repaint
    };
    // Repaints where the source was and where it is now.
    void repaint(Source& source);
    QRect placeOf(const Source& source) const;
    std::vector<Source> sources_;
};

} // namespace quaymark
