#pragma once

#include "ui/kit/tool_style.h"

#include <QWidget>

namespace quaymark {

// The square tile at the head of a port row: a softly tinted rounded square with the style's logo or
// symbol, and a container badge hanging over its bottom-right corner (drawn on the parent's overhang
// layer). Application icons by bundle identifier do not exist here, so the tile never draws one and
// falls through to the logo or symbol (the style's appID is not looked up). Purely decorative: hidden from
// screen readers.
class IconTile : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString symbolName READ symbolName)
    Q_PROPERTY(QString logoName READ logoName)
    Q_PROPERTY(bool containerBadge READ hasContainerBadge)
  public:
    IconTile(ToolStyle style, double size, QWidget* parent = nullptr);
    ~IconTile() override;

    // The symbol or logo drawn; empty when the name is unknown and nothing is drawn.
    QString symbolName() const;
    QString logoName() const;
    bool hasContainerBadge() const { return style_.inContainer; }

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    ToolStyle style_;
    double size_;
};

} // namespace quaymark
