#pragma once

#include "ui/kit/color.h"

#include <QColor>
#include <QPixmap>
#include <QWidget>

#include <string>

class QVariantAnimation;

namespace quaymark {

class Pulse;

// One system symbol drawn in a named colour; it can pulse (fade in and out) or bounce once.
class SymbolView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString symbolName READ symbolName)
  public:
    SymbolView(std::string name, double pointSize, Color color, QWidget* parent = nullptr);

    QString symbolName() const { return QString::fromStdString(name_); }
    void setSymbol(std::string name);
    // Fades in and out for as long as it is shown, unless motion is reduced.
    void setPulsing(bool pulsing);
    bool isPulsing() const;
    // One small hop, unless motion is reduced.
    void bounce();

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::string name_;
    double pointSize_;
    Color color_;
    double opacity_ = 1;
    double lift_ = 0;
    QPixmap glyph();

    Pulse* pulse_ = nullptr;
    // The glyph as last drawn for the pulse, and what it was drawn with.
    QPixmap glyph_;
    QColor glyphColor_;
    std::string glyphName_;
    QVariantAnimation* bounce_ = nullptr;
};

} // namespace quaymark
