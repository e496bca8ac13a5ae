#pragma once

class QWidget;

namespace quaymark {

// Sets the Tab order of the controls in `root` to the order its layouts place them in: down the
// sheet, and along each row, whatever order they were made in (rows built later, a field added
// after the buttons). Called again after the controls change.
void tabsFollowLayout(QWidget* root);

} // namespace quaymark
