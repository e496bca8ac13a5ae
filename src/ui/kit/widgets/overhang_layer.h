#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

namespace quaymark {

// Draws what small views let hang over their own box (a tile's container badge, a dot's pulse ring):
// a transparent, click-through child laid over the whole host and kept above its other children.
// Each source paints in its own coordinates; what leaves the host is clipped.
class OverhangLayer : public QWidget {
    Q_OBJECT
  public:
    using Paint = std::function<void(QPainter&)>;

    // The host's layer, created on first use.
    static OverhangLayer* of(QWidget* host);
    void add(QWidget* source, Paint paint);
    void remove(QWidget* source);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    explicit OverhangLayer(QWidget* host);
    struct Source {
        QPointer<QWidget> widget;
        Paint paint;
    };
    std::vector<Source> sources_;
};

} // namespace quaymark
