#pragma once

#include "ui/kit/widgets/shadow_layer.h"

#include <QGraphicsEffect>
#include <QImage>
#include <QPointer>
#include <QRegion>

#include <optional>

class QWidget;

namespace quaymark {

// A black shadow under a widget's opaque parts: opacity, blur radius and how far down it falls.
struct CastShadow {
    double opacity;
    double radius;
    double offsetY;
};

// How a widget is drawn while it moves, as one graphics effect so that an entrance and a hover
// lift on the same card never nest: faded, shifted, scaled around its centre, and casting a
// shadow blended between a resting and a lifted one. The shadow is a blurred image of the
// widget's outline, kept until its size changes. Where a ShadowLayer lies beneath the widget's
// page, that layer draws the shadow, out of reach of what clips the widget; elsewhere the effect
// draws it itself. At rest with no shadow it draws the widget as is.
class MotionEffect : public QGraphicsEffect {
    Q_OBJECT
  public:
    // The widget's motion effect, made on first use; null when it holds another kind of effect or
    // one would nest with an effect above or below it.
    static MotionEffect* of(QWidget* widget);
    ~MotionEffect() override;

    void setOpacity(double opacity);
    void setOffset(QPointF offset);
    void setScale(double scale);
    // The shadow at rest (lift 0) and lifted (lift 1); `lift` blends them.
    void setShadows(CastShadow rest, CastShadow lifted);
    void setLift(double lift);
    // The hover's own growth, on top of the scale an entrance gives.
    void setLiftScale(double scale);

    double opacity() const { return opacity_; }
    QPointF offset() const { return offset_; }
    double scale() const { return scale_; }
    double lift() const { return lift_; }
    double drawnScale() const { return scale_ * liftScale_; }
    bool castsShadow() const { return shadows_.has_value(); }
    // Whether it changes nothing in how its widget is drawn.
    bool isIdentity() const;

    QRectF boundingRectFor(const QRectF& rect) const override;

    // The shadow of the widget placed at `box`, as the effect draws it (faded, shifted, scaled),
    // from its kept images; nothing until the widget has been drawn once at this size.
    void paintShadow(QPainter& painter, const QRectF& box) const;
    // Where that shadow may fall.
    QRectF shadowArea(const QRectF& box) const;
    // The layer that draws its shadow, if any.
    ShadowLayer* shadowLayer() const { return layer_; }

  protected:
    void draw(QPainter* painter) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    using QGraphicsEffect::QGraphicsEffect;
    QRectF boundingRectAt(const QRectF& rect) const;
    const QImage& shadowImage(const QPixmap& source, double radius, int which);
    void drawShadows(QPainter* painter, const QRectF& box, const QPixmap* source);
    void drawKeptShadows(QPainter* painter, const QRectF& box) const;
    // Makes the shadow images missing for the current lift; whether any was made.
    bool makeShadowImages(const QPixmap& source);
    double shadowMargin() const;
    void attachToLayer();
    void shadowChanged();
    // At rest on screen with its shadows at hand, the widget can draw itself straight through.
    bool drawsThrough(const QPainter* painter, const QRectF& box) const;
    // The widget's picture for drawing it moved, scaled or faded, brought up to date where the
    // painter repaints.
    const QPixmap& keptPicture(QPainter* painter, const QRectF& box);
    // Whether the painter paints the widget's window on screen (its backing store).
    bool onScreen(const QPainter* painter) const;
    // Where a rect of the widget is drawn, faded, shifted and scaled around the centre of `box`.
    QRectF drawnRect(const QRectF& rect, const QRectF& box) const;
    // Repaints next where a part just brought up to date in the picture, drawn at `drawn`, lies
    // beyond what this pass repaints.
    void repaintWhereDrawn(const QRectF& drawn, const QRegion& repainted);

    QPointer<QWidget> widget_;
    double opacity_ = 1;
    QPointF offset_;
    double scale_ = 1;
    double lift_ = 0;
    double liftScale_ = 1;
    std::optional<std::pair<CastShadow, CastShadow>> shadows_;
    // The resting and lifted shadows' images, and the source size they were made for.
    QImage shadowImages_[2];
    QSize shadowSize_;
    QPointer<ShadowLayer> layer_;
    // Kept while the widget is drawn through it: a small repaint inside (a pulse under a lifted
    // card) renders again only the part under it, not the whole widget.
    QPixmap picture_;
    // Where this effect asked to be repainted for a part drawn past the pass that changed it, in the
    // widget's coordinates: the pass that repaints it asks for nothing more.
    QRegion owed_;
};

} // namespace quaymark
