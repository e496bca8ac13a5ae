#include "ui/kit/row_layout.h"

#include <gtest/gtest.h>

#include <optional>

namespace quaymark {

namespace {

// The window's row: 12 of padding and spacing, a 34-point tile, a spacer of at least 8, and at
// its end a 60-point thumbnail, a 64-point chip column and a 96-point pill column that narrows to
// its two pills (50).
constexpr RowFrame kWindow{12, 12, 34, 8};
const std::vector<TrailingPiece> kWindowPieces{{60, 0, 1}, {64, 0, 2}, {96, 50, 0}};
constexpr double kOpenCopyStop = 78;
constexpr double kOpenCopyCapsule = 94;

// A 60-character title (480 wide, 100 kept) over a short subtitle.
constexpr LineWidths kLongTitle{480, 100};
constexpr LineWidths kSubtitle{110, 90};

RowLayoutInput windowRow(double width, double actions = 0) {
    RowLayoutInput in;
    in.width = width;
    in.frame = kWindow;
    in.title = kLongTitle;
    in.subtitle = kSubtitle;
    in.pieces = kWindowPieces;
    in.actions = actions;
    return in;
}

std::vector<bool> shown(const RowLayout& layout) {
    std::vector<bool> out;
    for (const PiecePlace& piece : layout.pieces)
        out.push_back(piece.shown);
    return out;
}

TEST(RowLayout, AWideRowShowsEverythingInItsColumnsWithTheActionsBeside) {
    const RowLayout idle = layOutRow(windowRow(1052));
    EXPECT_DOUBLE_EQ(idle.textsX, 58);
    EXPECT_DOUBLE_EQ(idle.textsWidth, 480); // its whole; the spacer takes the rest
    EXPECT_DOUBLE_EQ(idle.titleWidth, 480);
    EXPECT_DOUBLE_EQ(idle.subtitleWidth, 110);
    EXPECT_EQ(shown(idle), (std::vector<bool>{true, true, true}));
    // Right-aligned in their columns: the pills' column ends at the padding.
    EXPECT_DOUBLE_EQ(idle.pieces[2].x, 1040 - 96);
    EXPECT_DOUBLE_EQ(idle.pieces[1].x, 1040 - 96 - 12 - 64);
    EXPECT_DOUBLE_EQ(idle.pieces[0].x, 1040 - 96 - 12 - 64 - 12 - 60);

    const RowLayout hovered = layOutRow(windowRow(1052, kOpenCopyStop));
    EXPECT_FALSE(hovered.actionsCover);
    EXPECT_DOUBLE_EQ(hovered.actionsX, idle.pieces[0].x - 12 - 78);
    EXPECT_DOUBLE_EQ(hovered.textsWidth, 480);
    EXPECT_EQ(shown(hovered), shown(idle));
}

// Rows in a list: the window's pieces in columns of their own widths (the chip's and the pills' never
// narrow), the texts keeping a fixed 100. Whatever a row's texts read and whether its actions show,
// the pieces stand at the same places; only the thumbnail gives way, to a row too narrow for it, and
// the texts are cut rather than the chip.
TEST(RowLayout, PiecesInColumnsStandWhereTheWidthPutsThemWhateverTheTextsAndActions) {
    struct Case {
        double width;
        bool thumbnail; // shown at this width
    };
    for (const Case& c : {Case{1052, true}, Case{500, true}, Case{400, false}, Case{310, false}}) {
        SCOPED_TRACE(c.width);
        std::optional<RowLayout> first;
        for (const LineWidths title : {LineWidths{30, 30}, LineWidths{110, 100}, LineWidths{480, 100}})
            for (const double actions : {0.0, kOpenCopyStop, kOpenCopyCapsule}) {
                RowLayoutInput in = windowRow(c.width, actions);
                in.frame.textsKept = 100;
                in.title = title;
                in.pieces = {{60, 0, 1}, {64, 64, 2}, {96, 96, 0, true}};
                const RowLayout layout = layOutRow(in);
                EXPECT_EQ(!layout.pieces[0].collapsed, c.thumbnail);
                EXPECT_TRUE(layout.pieces[2].shown);
                if (actions == 0) {
                    EXPECT_TRUE(layout.pieces[1].shown); // the chip
                    EXPECT_LE(layout.textsX + layout.textsWidth + 8 + 12,
                              layout.pieces[c.thumbnail ? 0 : 1].x);
                }
                if (!first) first = layout;
                for (size_t i = 0; i < 3; ++i)
                    if (layout.pieces[i].shown) {
                        EXPECT_DOUBLE_EQ(layout.pieces[i].x, first->pieces[i].x) << i;
                        EXPECT_DOUBLE_EQ(layout.pieces[i].width, first->pieces[i].width) << i;
                    }
            }
    }
}

TEST(RowLayout, TheTextsKeepTheirFirstCharactersWhileTheEndGivesWayInOrder) {
    struct Case {
        double width;
        double texts;
        std::vector<bool> shown;
        double pillsWidth;
    };
    // Room for the texts: the width less 90 and what the end takes (244 at first); they want 480
    // and keep 100.
    const std::vector<Case> cases{
        {800, 466, {true, true, true}, 96},   // shrinking, but keeping more than 100: all of the end
        {400, 112, {true, true, true}, 50},   // the pills' column narrows to its pills first
        {330, 114, {false, true, true}, 50},  // then the thumbnail goes
        {250, 110, {false, false, true}, 50}, // then the chip
        {200, 60, {false, false, true}, 50},  // then the texts shrink further
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const RowLayout layout = layOutRow(windowRow(c.width));
        EXPECT_DOUBLE_EQ(layout.textsWidth, c.texts);
        EXPECT_EQ(shown(layout), c.shown);
        EXPECT_DOUBLE_EQ(layout.pieces[2].width, c.pillsWidth);
        EXPECT_DOUBLE_EQ(layout.pieces[2].x + layout.pieces[2].width, c.width - 12);
    }
}

TEST(RowLayout, TheActionsLieOverTheEndRatherThanTakeTheTextsPlace) {
    struct Case {
        double width;
        double actions;
        double texts;
        std::vector<bool> shown;
        double actionsX;
    };
    const std::vector<Case> cases{
        // 166 for the texts idle; beside the end they would keep 76, less than their 100: they
        // cover the thumbnail and the chip and sit against the pills, and the texts take what the
        // covered pieces left, up to the actions.
        {500,
         kOpenCopyStop,
         500 - 12 - 96 - 12 - 78 - 12 - 8 - 58,
         {false, false, true},
         500 - 12 - 96 - 12 - 78},
        {500,
         kOpenCopyCapsule,
         500 - 12 - 96 - 12 - 94 - 12 - 8 - 58,
         {false, false, true},
         500 - 12 - 96 - 12 - 94},
        // 112 idle with only the narrowed pills; wider than those, the actions cover them and take
        // from the texts only what they must.
        {252, kOpenCopyStop, 252 - 12 - 78 - 12 - 8 - 58, {false, false, false}, 252 - 12 - 78},
        {252, kOpenCopyCapsule, 252 - 12 - 94 - 12 - 8 - 58, {false, false, false}, 252 - 12 - 94},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " / " << c.actions);
        const RowLayout layout = layOutRow(windowRow(c.width, c.actions));
        EXPECT_TRUE(layout.actionsCover);
        EXPECT_DOUBLE_EQ(layout.textsWidth, c.texts);
        EXPECT_EQ(shown(layout), c.shown);
        EXPECT_DOUBLE_EQ(layout.actionsX, c.actionsX);
        EXPECT_GE(layout.actionsX, layout.textsX + layout.textsWidth + 8 + 12);
        EXPECT_LE(layout.actionsX + c.actions, c.width - 12);
    }
}

TEST(RowLayout, APieceThatStaysInSightIsNeverCoveredAndTheTextsGiveWayInstead) {
    struct Case {
        double width;
        double actions;
        std::vector<bool> shown;
    };
    // The pills stay: the actions cover what lies before them, and at their narrowest the row
    // still shows its port while the texts take what is left.
    const std::vector<Case> cases{
        {500, kOpenCopyStop, {false, false, true}},   {500, kOpenCopyCapsule, {false, false, true}},
        {252, kOpenCopyStop, {false, false, true}},   {252, kOpenCopyCapsule, {false, false, true}},
        {1052, kOpenCopyCapsule, {true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " / " << c.actions);
        RowLayoutInput in = windowRow(c.width, c.actions);
        in.pieces.back().staysInSight = true;
        const RowLayout layout = layOutRow(in);
        EXPECT_EQ(shown(layout), c.shown);
        const PiecePlace& pills = layout.pieces.back();
        EXPECT_DOUBLE_EQ(pills.x + pills.width, c.width - 12);
        EXPECT_LE(layout.actionsX + c.actions, pills.x - 12);
        // The texts end where the spacer before the actions begins, or at their whole width.
        EXPECT_DOUBLE_EQ(layout.textsWidth,
                         std::max(0.0, std::min(480.0, layout.actionsX - 12 - 8 - layout.textsX)));
    }
}

TEST(RowLayout, ATitleShorterThanItsKeptPartKeepsItsWholeWithItsBadges) {
    RowLayoutInput in = windowRow(400);
    in.title = {40, 100}; // "api": narrower than twelve characters would be
    in.titleExtras = 6 + 11 + 6 + 11;
    in.subtitle = {60, 60};
    const RowLayout layout = layOutRow(in);
    // It keeps 74, which the narrowed pill column leaves it.
    EXPECT_DOUBLE_EQ(layout.textsWidth, 74);
    EXPECT_DOUBLE_EQ(layout.titleWidth, 40);
    EXPECT_EQ(shown(layout), (std::vector<bool>{true, true, true}));
    EXPECT_TRUE(layout.pieces[2].collapsed);
    EXPECT_FALSE(layout.pieces[0].collapsed);
}

TEST(RowLayout, APanelRowKeepsItsActionsBesideItsOneTagWhileTheNameKeepsItsStart) {
    // The panel's row: 8 of padding, 10 of spacing, a 30-point tile and a spacer of 4; hovered,
    // it shows one tag (59) and four buttons (104).
    RowLayoutInput in;
    in.width = 384;
    in.frame = {8, 10, 30, 4};
    in.title = {420, 96};
    in.subtitle = {300, 80};
    in.pieces = {{59, 59, 0}};
    in.actions = 104;
    const RowLayout active = layOutRow(in);
    EXPECT_FALSE(active.actionsCover);
    EXPECT_DOUBLE_EQ(active.textsWidth, 376 - 48 - 4 - 10 - 59 - 10 - 104);
    EXPECT_EQ(shown(active), std::vector<bool>{true});

    // Idle, three tags (156) that collapse to two (110) before the texts go under 96.
    in.actions = 0;
    in.pieces = {{156, 110, 0}};
    in.width = 300;
    const RowLayout idle = layOutRow(in);
    EXPECT_TRUE(idle.pieces[0].collapsed);
    EXPECT_DOUBLE_EQ(idle.textsWidth, 292 - 48 - 4 - 10 - 110);
}

} // namespace

} // namespace quaymark
