#pragma once

#include <QLabel>

namespace quaymark {

// Plain text wrapped to its width, at word boundaries where it can and anywhere where it must, in
// at most `maxLines` lines (no limit when 0 or less); text cut at the last line ends in "…" rather than in
// half a glyph. text() stays whole.
class ClampedLabel : public QLabel {
    Q_OBJECT
  public:
    explicit ClampedLabel(int maxLines, QWidget* parent = nullptr);

    // The lines as they are drawn at a width.
    QStringList shownLines(int width) const;
    // The lines as they are drawn at the label's width.
    QStringList shownLines() const { return shownLines(contentsRect().width()); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    int maxLines_;
};

} // namespace quaymark
