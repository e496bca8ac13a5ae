#pragma once

#include <QScrollArea>

namespace quaymark {

// Sets up a vertical scroll area over `content` that shows what lies under it: no frame, no
// background of its own, no horizontal scrolling.
void setSeeThroughContent(QScrollArea* area, QWidget* content);

// A scroll area exactly as tall as its content wants, up to a limit; past it the content scrolls.
// Its content shows through: no frame, no background of its own.
class FittingScrollArea : public QScrollArea {
    Q_OBJECT
  public:
    explicit FittingScrollArea(QWidget* content, QWidget* parent = nullptr);

    void setHeightLimit(int height);
    int heightLimit() const { return limit_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    int limit_ = QWIDGETSIZE_MAX;
};

} // namespace quaymark
