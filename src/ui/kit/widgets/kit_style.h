#pragma once

#include <QProxyStyle>

namespace quaymark {

// The kit's look for the platform's own controls, over whichever style the app runs with: thin
// scroll bars without arrow buttons that show only while the user scrolls or points at them (and
// never where nothing scrolls), and push buttons as rounded rectangles in the kit's colours (the
// default button in the accent colour). Every colour is read from the palette as it paints.
class KitStyle : public QProxyStyle {
    Q_OBJECT
  public:
    // Takes ownership of the base style; none means Fusion.
    explicit KitStyle(QStyle* base = nullptr);

    static constexpr int kScrollBarExtent = 12;

    void polish(QWidget* widget) override;
    void unpolish(QWidget* widget) override;
    using QProxyStyle::polish;
    using QProxyStyle::unpolish;

    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contents,
                           const QWidget* widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
                         const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
};

} // namespace quaymark
