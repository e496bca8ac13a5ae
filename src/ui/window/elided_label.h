#pragma once

#include <QLabel>

namespace quaymark {

// Plain text on one line, cut with an ellipsis at whatever width it is given; never taller.
class ElidedLabel : public QLabel {
    Q_OBJECT
  public:
    explicit ElidedLabel(QString text = {}, QWidget* parent = nullptr);

    // The whole text, whatever is shown of it.
    QString fullText() const { return full_; }
    void setFullText(const QString& text);

    QSize minimumSizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void elide();
    QString full_;
};

} // namespace quaymark
