#pragma once

#include <vector>

class QWidget;

namespace quaymark {

// Moves the keyboard focus to the next (or previous) control that Tab reaches now (shown, enabled,
// taking Tab) in `parts`, taken in turn, each in the order its layouts place its controls: down
// the sheet and along each row, whatever order they were made in, also those made later. A part
// that takes Tab itself comes before its controls. Round from the end to the start; from a widget
// that is no stop, to the stop after its place. False when there is no stop.
bool focusNextAsLaidOut(const std::vector<QWidget*>& parts, bool next);

// Sets the Tab order of the controls in `root` to the order its layouts place them in (rows
// built later, a field added after the buttons). Called again after the controls change.
void tabsFollowLayout(QWidget* root);

} // namespace quaymark
