#pragma once

#include "ui/kit/color.h"

#include <QIcon>
#include <QObject>
#include <QRectF>
#include <QString>

class QColor;
class QPainter;
class QVariantAnimation;

namespace quaymark {

// The swap of one symbol for another: the old one shrinks and fades out, then the new one grows
// in, on the animation as its owner set it (at once under Reduce Motion). The owner repaints on
// `changed` and draws through paint().
class SymbolReplace : public QObject {
    Q_OBJECT
  public:
    explicit SymbolReplace(QObject* parent);

    // The first symbol shows at once; another one replaces it, animated when `animate`.
    void setSymbol(const QString& symbol, bool animate = true);
    const QString& symbol() const { return symbol_; }
    // 1 once the new symbol is fully in.
    double progress() const { return progress_; }
    QVariantAnimation* animation() const { return animation_; }
    void paint(QPainter& painter, const QRectF& box, double pointSize, const QColor& ink) const;
    // An icon that draws the swap as it stands whenever it is drawn, `pointSize` in a square of
    // `side`, in a colour read from the palette then, so a light/dark switch reaches it. Its owner
    // repaints on `changed`; once this object is gone the icon draws nothing.
    QIcon icon(double pointSize, Color color, int side) const;

  signals:
    void changed();

  private:
    QString symbol_;
    QString previous_;
    double progress_ = 1;
    QVariantAnimation* animation_;
};

} // namespace quaymark
