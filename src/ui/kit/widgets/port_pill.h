#pragma once

#include <QWidget>

namespace quaymark {

// A port number (or any short text) in a small capsule, monospaced; prominent in the accent colour,
// else quiet. Never truncated: a longer text widens the capsule.
class PortPill : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text)
    Q_PROPERTY(bool prominent READ isProminent)
  public:
    PortPill(QString text, bool prominent, QWidget* parent = nullptr);
    QString text() const { return text_; }
    bool isProminent() const { return prominent_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString text_;
    bool prominent_;
};

} // namespace quaymark
