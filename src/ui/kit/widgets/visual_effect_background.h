#pragma once

#include <QWidget>

namespace quaymark {

// The translucent backdrop of panels and windows. Without a blur on this desktop, a material is a
// translucent fill of the window colour; it keeps the material it was made with.
class VisualEffectBackground : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString material READ materialName)
  public:
    enum class Material { windowBackground, sidebar, menu, popover, hudWindow, underWindowBackground };
    enum class BlendingMode { behindWindow, withinWindow };

    VisualEffectBackground(Material material, BlendingMode blendingMode, QWidget* parent = nullptr);
    Material material() const { return material_; }
    BlendingMode blendingMode() const { return blendingMode_; }
    QString materialName() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    const Material material_;
    const BlendingMode blendingMode_;
};

} // namespace quaymark
