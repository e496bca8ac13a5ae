#pragma once

#include <QPushButton>

#include <string>

namespace quaymark {

// The bordered prominent look: label and symbol in white on the accent colour, dimmed while
// disabled.
class ProminentButton : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(QString symbolName READ symbolName)
  public:
    ProminentButton(const QString& text, std::string symbol, double fontSize, QWidget* parent = nullptr);
    QString symbolName() const { return QString::fromStdString(symbol_); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::string symbol_;
    double fontSize_;
};

} // namespace quaymark
