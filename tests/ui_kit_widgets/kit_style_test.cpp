#include "support/pictures.h"
#include "ui/kit/widgets/card_frame.h"
#include "ui/kit/widgets/kit_colors.h"
#include "ui/kit/widgets/kit_style.h"
#include "ui/kit/widgets/scroll_bar_reveal.h"
#include "widget_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QHoverEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace quaymark {

namespace {

using test::isBlank;
using test::renderWidget;

QScrollBar* scrollable(QWidget& host) {
    auto* bar = new QScrollBar(Qt::Vertical, &host);
    bar->setRange(0, 300);
    bar->setPageStep(100);
    bar->resize(KitStyle::kScrollBarExtent, 200);
    return bar;
}

int inkedColumns(const QImage& image) {
    int columns = 0;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (qAlpha(image.pixel(x, y)) > 0) {
                ++columns;
                break;
            }
    return columns;
}

void hover(QWidget* widget, QEvent::Type type) {
    QHoverEvent event(type, QPointF(5, 5), QPointF(5, 5), QPointF(-1, -1));
    QApplication::sendEvent(widget, &event);
}

TEST(KitStyle, ScrollBarsAreThinAndHaveNoArrowButtons) {
    QWidget host;
    QScrollBar* bar = scrollable(host);
    EXPECT_EQ(bar->sizeHint().width(), KitStyle::kScrollBarExtent);
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = Qt::Vertical;
    option.minimum = 0;
    option.maximum = 300;
    option.pageStep = 100;
    option.sliderPosition = 300;
    option.rect = QRect(0, 0, KitStyle::kScrollBarExtent, 200);
    QStyle* style = bar->style();
    for (auto button : {QStyle::SC_ScrollBarAddLine, QStyle::SC_ScrollBarSubLine})
        EXPECT_TRUE(style->subControlRect(QStyle::CC_ScrollBar, &option, button, bar).isEmpty());
    // A page of 100 in 400 takes a quarter of the groove; at the end of the range it ends the groove.
    const QRect slider =
        style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
    EXPECT_EQ(slider, QRect(0, 150, KitStyle::kScrollBarExtent, 50));
    EXPECT_EQ(style->hitTestComplexControl(QStyle::CC_ScrollBar, &option, QPoint(5, 190), bar),
              QStyle::SC_ScrollBarSlider);
    EXPECT_EQ(style->hitTestComplexControl(QStyle::CC_ScrollBar, &option, QPoint(5, 2), bar),
              QStyle::SC_ScrollBarSubPage);
}

// At rest the bar is not drawn; scrolling shows it and it lingers, then goes; pointing at it shows
// it wider, on its track. Where nothing scrolls it is never drawn.
TEST(KitStyle, ScrollBarsShowWhileScrollingOrPointedAt) {
    const QPalette palette = kitPalette(Look::light);
    QWidget host;
    QScrollBar* bar = scrollable(host);
    host.show();
    ScrollBarReveal* reveal = ScrollBarReveal::of(bar);
    ASSERT_NE(reveal, nullptr);
    EXPECT_TRUE(isBlank(renderWidget(*bar, palette)));

    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    const QImage scrolling = renderWidget(*bar, palette);
    EXPECT_FALSE(isBlank(scrolling));
    auto* linger = reveal->findChild<QTimer*>("linger");
    ASSERT_NE(linger, nullptr);
    EXPECT_TRUE(linger->isActive());
    EXPECT_EQ(linger->interval(), ScrollBarReveal::kLingerMs);
    QMetaObject::invokeMethod(linger, "timeout"); // the linger ends; Reduce Motion skips the fade
    EXPECT_TRUE(isBlank(renderWidget(*bar, palette)));

    hover(bar, QEvent::HoverEnter);
    const QImage pointed = renderWidget(*bar, palette);
    EXPECT_GT(inkedColumns(pointed), inkedColumns(scrolling));
    hover(bar, QEvent::HoverLeave);
    EXPECT_TRUE(reveal->findChild<QTimer*>("linger")->isActive());

    // The views' own moves (restoring a position, following new output) do not show it.
    QMetaObject::invokeMethod(linger, "timeout");
    bar->setValue(0);
    EXPECT_TRUE(isBlank(renderWidget(*bar, palette)));

    bar->setRange(0, 0);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    hover(bar, QEvent::HoverEnter);
    EXPECT_TRUE(isBlank(renderWidget(*bar, palette)));
}

// The wheel over a scroll area's content is scrolling too: the area's bar shows.
TEST(KitStyle, WheelOverTheContentShowsTheBar) {
    QScrollArea area;
    auto* content = new QLabel("content");
    content->setFixedSize(100, 1000);
    area.setWidget(content);
    area.resize(140, 200);
    area.show();
    QScrollBar* bar = area.verticalScrollBar();
    ASSERT_NE(ScrollBarReveal::of(bar), nullptr);
    EXPECT_EQ(ScrollBarReveal::of(bar)->opacity(), 0);
    QWheelEvent wheel(QPointF(50, 50), area.viewport()->mapToGlobal(QPointF(50, 50)), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(area.viewport(), &wheel);
    EXPECT_GT(bar->value(), 0);
    EXPECT_EQ(ScrollBarReveal::of(bar)->opacity(), 1);
}

QImage renderOn(QWidget& widget, const QPalette& palette) {
    widget.setPalette(palette);
    widget.resize(widget.sizeHint());
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(palette.color(QPalette::Window));
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Push buttons are rounded rectangles in the kit's colours, read as they paint: the same button
// drawn in light and then in dark shows each look's colours; the default button wears the accent.
TEST(KitStyle, PushButtonsAreRoundedInTheKitsColours) {
    for (Look look : {Look::light, Look::dark}) {
        const QPalette palette = kitPalette(look);
        const QColor window = palette.color(QPalette::Window);
        QPushButton button("Reveal");
        const QImage plain = renderOn(button, palette);
        const QPoint middle(plain.width() / 2, 3);
        EXPECT_EQ(plain.pixelColor(0, 0), window) << "a rounded corner shows what is behind it";
        EXPECT_NE(plain.pixelColor(middle), window);
        if (look == Look::light) {
            EXPECT_EQ(plain.pixelColor(middle), palette.color(QPalette::Base));
        }

        button.setDefault(true);
        const QImage prominent = renderOn(button, palette);
        EXPECT_EQ(prominent.pixelColor(middle), palette.color(QPalette::Highlight));
        bool labelOnAccent = false;
        for (int x = 0; x < prominent.width() && !labelOnAccent; ++x)
            labelOnAccent =
                prominent.pixelColor(x, prominent.height() / 2) == palette.color(QPalette::HighlightedText);
        EXPECT_TRUE(labelOnAccent);
    }
    QPushButton button("Allow");
    const QImage light = renderOn(button, kitPalette(Look::light));
    const QImage dark = renderOn(button, kitPalette(Look::dark));
    EXPECT_NE(light.pixelColor(light.width() / 2, 3), dark.pixelColor(dark.width() / 2, 3));

    // Over another base style the buttons keep the kit's form.
    KitStyle overWindows(QStyleFactory::create("Windows"));
    QPushButton other("Reveal");
    other.setStyle(&overWindows);
    const QPalette palette = kitPalette(Look::light);
    const QImage drawn = renderOn(other, palette);
    EXPECT_EQ(drawn.pixelColor(0, 0), palette.color(QPalette::Window));
    EXPECT_EQ(drawn.pixelColor(drawn.width() / 2, 3), palette.color(QPalette::Base));
}

// An unticked box and a field's frame stand out from the card they sit on by at least 3:1 in
// either look, as every control's boundary does.
TEST(KitStyle, CheckBoxesAndFieldsKeepAVisibleBoundaryInBothLooks) {
    for (const Look look : {Look::light, Look::dark}) {
        SCOPED_TRACE(look == Look::dark ? "dark" : "light");
        const QPalette palette = kitPalette(look);
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        auto* box = new QCheckBox("npm run dev");
        auto* field = new QLineEdit("/");
        column->addWidget(box);
        column->addWidget(field);
        CardFrame card(content, 12, 12);
        const QImage image = renderWidget(card, palette);
        const QColor fill = controlBackgroundColor(palette);
        EXPECT_GE(test::boundaryContrast(image, *box, card, fill), test::kBoundaryContrast) << "the box";
        EXPECT_GE(test::boundaryContrast(image, *field, card, fill), test::kBoundaryContrast) << "the field";
    }
}

} // namespace

} // namespace quaymark
