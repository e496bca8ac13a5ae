#pragma once

#include <QLabel>

namespace quaymark {

// One line of plain text that shortens itself with "…" to the width it is given.
class ElidedLabel : public QLabel {
    Q_OBJECT
  public:
    explicit ElidedLabel(Qt::TextElideMode mode, QWidget* parent = nullptr);
    void setFullText(const QString& text);
    const QString& fullText() const { return full_; }
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void elide();
    Qt::TextElideMode mode_;
    QString full_;
};

} // namespace quaymark
