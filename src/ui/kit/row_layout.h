#pragma once

#include <vector>

namespace quaymark {

// Where the pieces of a port row go across its width, so that a row never hides its own name:
// its title and subtitle keep at least their first characters before anything at the trailing end
// gives way, the trailing pieces collapse before the texts shrink further, and the hover actions
// lie over the trailing pieces' place rather than take the texts'. The texts take all the room
// the pieces and the actions leave. The pieces stand at the trailing end, each in a place of its
// own width, so what the texts read and whether the actions show never moves them. Widths are in
// points.

// The fixed measures of a kind of row.
struct RowFrame {
    double padding = 0;   // leading and trailing inset
    double spacing = 0;   // between neighbouring pieces
    double tile = 0;      // the icon tile at the leading end
    double spacerMin = 0; // the least room between the texts and what follows them
    // What the texts keep at least before pieces collapse, whatever they read, for rows whose
    // pieces line up in columns down a list; 0: each row's texts keep their own first characters.
    double textsKept = 0;
};

// One line of text: its whole width, and the width it keeps at least (its first characters and an
// ellipsis, or the whole when that is narrower).
struct LineWidths {
    double whole = 0;
    double kept = 0;
};

// A piece at the trailing end: its width while there is room and its width once collapsed (0 hides
// it; its own width: it never collapses). Pieces collapse in their order, lowest first. A piece of
// width 0 is absent. One that stays in sight (a row's port) is never covered by the actions, nor is
// any piece after it.
struct TrailingPiece {
    double width = 0;
    double collapsed = 0;
    int collapseOrder = 0;
    bool staysInSight = false;
};

struct RowLayoutInput {
    double width = 0; // the whole row
    RowFrame frame;
    LineWidths title;
    double titleExtras = 0; // what follows the title on its line (the badges), spacing included
    LineWidths subtitle;
    std::vector<TrailingPiece> pieces; // leading to trailing
    double actions = 0;                // the hover actions' width; 0 while they are not shown
};

struct PiecePlace {
    double x = 0;
    double width = 0;       // full or collapsed
    bool collapsed = false; // at its collapsed width
    bool shown = false;     // false when absent, collapsed to nothing or under the actions
    bool operator==(const PiecePlace&) const = default;
};

struct RowLayout {
    double textsX = 0;
    double textsWidth = 0;
    double titleWidth = 0; // of the title alone, without what follows it
    double subtitleWidth = 0;
    std::vector<PiecePlace> pieces;
    double actionsX = 0;       // while actions are shown
    bool actionsCover = false; // they lie over trailing pieces, which are then not shown
};

RowLayout layOutRow(const RowLayoutInput& input);

} // namespace quaymark
