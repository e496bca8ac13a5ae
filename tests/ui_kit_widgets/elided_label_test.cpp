#include "ui/kit/widgets/elided_label.h"

#include "ui/kit/widgets/kit_fonts.h"

#include <gtest/gtest.h>

namespace quaymark {

namespace {

// A label given the width `lineWidths` measured shows its text whole, and one given the kept width
// shows the text's start with "…", at the fractional sizes the rows use.
TEST(ElidedLabel, TheMeasuredWidthsShowTheWholeTextOrItsKeptStart) {
    const QStringList texts{"shop",
                            "python3",
                            "tool",
                            "api",
                            "a-remarkably-long-process-name-that-keeps-going",
                            "ÜberServer-プロセス"};
    for (const double size : {11.0, 11.5, 13.0, 13.5}) {
        ElidedLabel label;
        label.setFont(kitFont(size, QFont::DemiBold));
        for (const QString& text : texts) {
            SCOPED_TRACE(testing::Message() << size << " " << text.toStdString());
            label.setText(text);
            const LineWidths widths = lineWidths(text, label.font());
            label.resize(static_cast<int>(widths.whole), 20);
            EXPECT_EQ(label.shownText(), text);
            if (widths.kept < widths.whole) {
                label.resize(static_cast<int>(widths.kept), 20);
                const QString shown = label.shownText();
                EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
                EXPECT_GE(shown.size(), 12);
                EXPECT_TRUE(text.startsWith(shown.chopped(1)));
            }
        }
    }
}

} // namespace

} // namespace quaymark
