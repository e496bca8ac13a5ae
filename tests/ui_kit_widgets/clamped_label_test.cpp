#include "ui/kit/widgets/clamped_label.h"

#include "ui/kit/widgets/kit_fonts.h"

#include <gtest/gtest.h>

namespace quaymark {

namespace {

const QChar kEllipsis(0x2026);

TEST(ClampedLabel, WrapsWithinItsWidthAndEndsItsLastLineInAnEllipsisWhenCut) {
    ClampedLabel label(2);
    label.setFont(kitFont(13));
    const int width = 120;
    const QFontMetrics metrics(label.font());
    struct Case {
        QString text;
        int lines;
        bool cut;
    };
    const std::vector<Case> cases{
        {"api", 1, false},
        {"one two three four five six", 2, false},
        // One long word is broken where it must, not left to run past the edge.
        {QString(40, 'x'), 2, true},
        {"storefront checkout experiments with a very long folder name", 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        label.setText(c.text);
        const QStringList lines = label.shownLines(width);
        ASSERT_EQ(lines.size(), c.lines);
        for (const QString& line : lines)
            EXPECT_LE(metrics.horizontalAdvance(line), width);
        EXPECT_EQ(lines.last().endsWith(kEllipsis), c.cut);
        EXPECT_TRUE(c.text.startsWith(lines.first()));
        EXPECT_EQ(label.heightForWidth(width), c.lines * metrics.lineSpacing());
    }
    // Without a limit, everything shows.
    ClampedLabel open(0);
    open.setFont(kitFont(13));
    open.setText(QString(40, 'x'));
    EXPECT_EQ(open.shownLines(width).join(""), QString(40, 'x'));
    EXPECT_LT(open.minimumSizeHint().width(), width);
}

// At its preferred width a text stays on one line, at fractional font sizes and weights too.
TEST(ClampedLabel, ItsPreferredWidthHoldsItsTextOnOneLine) {
    const std::vector<QFont> fonts{kitFont(19, QFont::Bold, FontDesign::rounded),
                                   kitFont(12),
                                   kitFont(11.5),
                                   kitFont(12.5, QFont::DemiBold),
                                   kitFont(10.5),
                                   kitFont(14.5, QFont::Medium)};
    const QStringList texts{"shop", "api", "blog", "a-rather-long-project-name", "node server.js", "Wi-Fi 7"};
    ClampedLabel label(2);
    for (const QFont& font : fonts)
        for (const QString& text : texts) {
            SCOPED_TRACE((font.toString() + " " + text).toStdString());
            label.setFont(font);
            label.setText(text);
            EXPECT_EQ(label.shownLines(label.sizeHint().width()), QStringList{text});
        }
}

} // namespace

} // namespace quaymark
