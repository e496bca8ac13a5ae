#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QWidget>

#include <vector>

class QVariantAnimation;

namespace quaymark {

// Moves the views of a list from where they were drawn to where the layout has put them, on the
// list spring: each is drawn shifted by what is left of its move (through its motion effect),
// while the layout already holds it in its new place. A view that enters also fades in. The
// effects go when the move ends, so a list at rest paints its views directly.
class ListMotion : public QObject {
    Q_OBJECT
  public:
    struct Move {
        QPointer<QWidget> view;
        QPointF from; // offset from its place where the move starts
        double fromOpacity = 1;
    };

    explicit ListMotion(QObject* parent);

    // Where `view` is drawn now relative to its place (mid-move or at rest).
    static QPointF drawnOffset(const QWidget* view);
    // Starts these moves together; views moving before and not listed land at once. Under Reduce
    // Motion everything lands at once.
    void start(std::vector<Move> moves);
    bool isMoving() const;
    QVariantAnimation* animation() const { return animation_; }

  private:
    void apply(double progress);
    void land();

    std::vector<Move> moves_;
    QVariantAnimation* animation_;
};

} // namespace quaymark
