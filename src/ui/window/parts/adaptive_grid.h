#pragma once

#include <QWidget>

#include <vector>

namespace quaymark {

// Cells in as many columns as fit the width, each between the minimum and maximum width, filled
// row by row and centred; the grid's height follows its width, and nothing else.
class AdaptiveGrid : public QWidget {
    Q_OBJECT
  public:
    AdaptiveGrid(double minWidth, double maxWidth, double spacing, double rowSpacing,
                 QWidget* parent = nullptr);
    void addCell(QWidget* cell);
    // The cells in this order: new ones are adopted, kept ones keep their widgets, and ones left
    // out are no longer placed (the caller retires them).
    void setCells(const std::vector<QWidget*>& cells);
    const std::vector<QWidget*>& cells() const { return cells_; }
    int columnCount() const { return columns_; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    int layoutCells(int width, bool place);

    double minWidth_, maxWidth_, spacing_, rowSpacing_;
    std::vector<QWidget*> cells_;
    int columns_ = 1;
};

} // namespace quaymark
