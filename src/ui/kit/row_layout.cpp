#include "ui/kit/row_layout.h"

#include <algorithm>
#include <numeric>

namespace quaymark {

namespace {

// The width of the shown pieces, with the spacing between them.
double zoneWidth(const std::vector<PiecePlace>& pieces, double spacing) {
    double width = 0;
    int count = 0;
    for (const PiecePlace& piece : pieces)
        if (piece.shown) {
            width += piece.width;
            ++count;
        }
    return count > 0 ? width + spacing * (count - 1) : 0;
}

} // namespace

RowLayout layOutRow(const RowLayoutInput& in) {
    const RowFrame& frame = in.frame;
    RowLayout out;
    const double right = in.width - frame.padding;
    out.textsX = frame.padding + frame.tile + frame.spacing;
    const double want = std::max(in.title.whole + in.titleExtras, in.subtitle.whole);
    const double keep = frame.textsKept > 0
                            ? frame.textsKept
                            : std::max(std::min(in.title.kept, in.title.whole) + in.titleExtras,
                                       std::min(in.subtitle.kept, in.subtitle.whole));
    // The room the texts have while the trailing pieces take `zone`.
    const auto room = [&](double zone) {
        return right - out.textsX - frame.spacerMin - (zone > 0 ? frame.spacing + zone : 0);
    };

    for (const TrailingPiece& piece : in.pieces)
        out.pieces.push_back({0, piece.width, false, piece.width > 0});
    std::vector<size_t> order(in.pieces.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return in.pieces[a].collapseOrder < in.pieces[b].collapseOrder;
    });
    // The texts shrink to what they keep first; then the pieces collapse, one at a time.
    for (size_t index : order) {
        if (room(zoneWidth(out.pieces, frame.spacing)) >= keep) break;
        PiecePlace& piece = out.pieces[index];
        if (!piece.shown || in.pieces[index].collapsed == piece.width) continue;
        piece.collapsed = true;
        piece.width = in.pieces[index].collapsed;
        piece.shown = piece.width > 0;
    }
    const double zone = zoneWidth(out.pieces, frame.spacing);
    out.textsWidth = std::max(0.0, std::min(want, room(zone)));
    double x = right;
    for (auto piece = out.pieces.rbegin(); piece != out.pieces.rend(); ++piece)
        if (piece->shown) {
            x -= piece->width;
            piece->x = x;
            x -= frame.spacing;
        }

    if (in.actions > 0) {
        const double zoneLeft = right - zone;
        const double beside = (zone > 0 ? zoneLeft - frame.spacing : right) - in.actions;
        // Beside the pieces, as long as the texts keep what they keep at least; else over them.
        const double besideRoom = beside - frame.spacing - frame.spacerMin - out.textsX;
        if (besideRoom >= std::min(out.textsWidth, keep)) {
            out.actionsX = beside;
            out.textsWidth = std::max(0.0, std::min(out.textsWidth, besideRoom));
        } else {
            // Over the pieces nearest the texts, so that those at the trailing end stay in sight;
            // over all of them, and into the texts only as far as they must, when they are wider.
            // Never over one that stays in sight, nor what follows it: the texts give way instead.
            std::vector<size_t> shown;
            for (size_t i = 0; i < out.pieces.size(); ++i)
                if (out.pieces[i].shown) shown.push_back(i);
            size_t staying = 0;
            for (size_t i = 0; i < shown.size(); ++i)
                if (in.pieces[shown[i]].staysInSight) {
                    staying = shown.size() - i;
                    break;
                }
            // Where the actions go when the last `count` pieces stay uncovered.
            const auto besideLast = [&](size_t count) {
                const double keptLeft = count > 0 ? out.pieces[shown[shown.size() - count]].x : right;
                return keptLeft - (count > 0 ? frame.spacing : 0) - in.actions;
            };
            size_t kept = staying;
            for (size_t count = shown.size(); count-- > staying;)
                if (besideLast(count) >= zoneLeft) {
                    kept = count;
                    break;
                }
            const double at = besideLast(kept);
            for (size_t i = 0; i + kept < shown.size(); ++i)
                out.pieces[shown[i]].shown = false;
            out.actionsCover = shown.size() > kept;
            out.actionsX = at;
            // What the covered pieces left is the texts' too.
            out.textsWidth = std::max(0.0, std::min(want, at - frame.spacing - frame.spacerMin - out.textsX));
        }
    }
    out.titleWidth = std::max(0.0, std::min(in.title.whole, out.textsWidth - in.titleExtras));
    out.subtitleWidth = std::min(in.subtitle.whole, out.textsWidth);
    return out;
}

} // namespace quaymark
