/*
 * Checks textLabel and setTextColor. The label shows markup as plain text in the given kit font,
 * coloured by resolving the named colour against the application palette, and primary means the
 * palette's window text. Recolouring the same label again must land on the same colour, never on a
 * tint of a tint.
 */
#include "ui/kit/widgets/text_label.h"

#include "ui/kit/widgets/kit_colors.h"
#include "ui/kit/widgets/kit_fonts.h"

#include <QApplication>
#include <QLabel>
#include <gtest/gtest.h>

#include <memory>

namespace quaymark {

namespace {

// Reads the colour the label paints its text in.
QColor textColor(const QLabel& label) {
    return label.palette().color(QPalette::WindowText);
}

TEST(TextLabel, ShowsMarkupAsTextInItsFontAndColour) {
    std::unique_ptr<QLabel> label(textLabel("<b>x</b>", kitFont(11), NamedColor::secondary));
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(label->font(), kitFont(11));
    EXPECT_EQ(textColor(*label), resolveColor(NamedColor::secondary, QApplication::palette()));

    std::unique_ptr<QLabel> primary(textLabel("y", kitFont(11)));
    EXPECT_EQ(textColor(*primary), QApplication::palette().color(QPalette::WindowText));
}

TEST(TextLabel, RecolouringDoesNotCompoundATintSetBefore) {
    std::unique_ptr<QLabel> label(textLabel("z", kitFont(11), NamedColor::secondary));
    const QColor once = textColor(*label);
    setTextColor(label.get(), NamedColor::secondary);
    setTextColor(label.get(), NamedColor::secondary);
    EXPECT_EQ(textColor(*label), once);
    setTextColor(label.get(), NamedColor::primary);
    EXPECT_EQ(textColor(*label), QApplication::palette().color(QPalette::WindowText));
}

} // namespace

} // namespace quaymark
