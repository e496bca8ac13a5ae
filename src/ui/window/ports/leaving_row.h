#pragma once

#include "ui/kit/widgets/fading_picture.h"

namespace quaymark {

// A removed row's picture while it leaves the list: it shrinks to 0.96 around its centre and fades
// out while its place closes, then deletes itself. Only a picture, so it takes no clicks, and the
// row itself can go at once.
class LeavingRow : public FadingPicture {
    Q_OBJECT
  public:
    // Takes the picture of `row` as it is shown now, which takes the row out of its layout (it is
    // going); one nobody sees (above the visible part of the list) takes none and only closes its
    // place.
    LeavingRow(QWidget& row, bool seen, QWidget* parent = nullptr);

    // Runs the exit; the list makes none under Reduce Motion, where a row goes at once.
    void leave();

  protected:
    void stepped() override;
    void paintEvent(QPaintEvent* event) override;

  private:
    int fullHeight_;
};

} // namespace quaymark
