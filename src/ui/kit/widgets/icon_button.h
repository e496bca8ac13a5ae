#pragma once

#include "ui/kit/color.h"

#include <QAbstractButton>

#include <functional>
#include <string>

class QVariantAnimation;

namespace quaymark {

// A borderless 26-point symbol button: the symbol in its tint, and while the pointer is over it the
// primary colour on a faint rounded square, faded in and out over 0.12 s. A new symbol replaces the
// old one by shrinking it away while the new one grows in.
class IconButton : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(QString symbolName READ symbolName)
    Q_PROPERTY(bool hovered READ isHovered)
  public:
    IconButton(QString title, std::string systemImage, Color tint, std::function<void()> action,
               QWidget* parent = nullptr);

    QString symbolName() const { return QString::fromStdString(systemImage_); }
    void setSystemImage(std::string systemImage);
    // The help text and accessibility label.
    void setTitle(const QString& title);
    void setTint(Color tint);
    bool isHovered() const { return hovered_; }
    // 0 without hover, 1 with it; between while the highlight fades.
    double hoverProgress() const { return hoverProgress_; }
    // 1 once a new symbol has fully replaced the old one.
    double replaceProgress() const { return replaceProgress_; }
    // The symbol's replacement, for an owner that times it otherwise (a spring).
    QVariantAnimation* replaceAnimation() const { return replace_; }

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void setHovered(bool hovered);
    std::string systemImage_;
    std::string previousImage_; // fading out while the new symbol replaces it
    double replaceProgress_ = 1;
    QVariantAnimation* replace_;
    Color tint_;
    bool hovered_ = false;
    double hoverProgress_ = 0;
    QVariantAnimation* fade_;
};

} // namespace quaymark
