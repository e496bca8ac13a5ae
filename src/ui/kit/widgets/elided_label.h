#pragma once

#include <QLabel>

namespace quaymark {

// One line of plain text that keeps its natural width while there is room and ends in an ellipsis
// when squeezed; text() stays whole.
class ElidedLabel : public QLabel {
    Q_OBJECT
  public:
    explicit ElidedLabel(QWidget* parent = nullptr);
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace quaymark
