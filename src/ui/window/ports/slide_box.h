#pragma once

#include <QWidget>

namespace quaymark {

// Holds one widget at its natural size and shows it moved towards the trailing edge by a part of
// its width, clipped, so it can slide in and out while the layout around it stays put.
class SlideBox : public QWidget {
    Q_OBJECT
  public:
    explicit SlideBox(QWidget* content, QWidget* parent = nullptr);
    // 0 shows it in place, 1 just past the trailing edge.
    void setOffset(double offset);
    double offset() const { return offset_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void place();

    QWidget* content_;
    double offset_ = 0;
};

} // namespace quaymark
