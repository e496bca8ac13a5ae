#pragma once

#include "discovery/health.h"
#include "ui/window/parts/port_badges_model.h"

#include <QWidget>

#include <vector>

class QBoxLayout;

namespace quaymark {

// The capsule with a port's last probe result, in the result's colour.
class HealthChip : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text)
  public:
    explicit HealthChip(Health health, QWidget* parent = nullptr);
    void setHealth(Health health);
    QString text() const { return QString::fromStdString(look_.text); }
    NamedColor color() const { return look_.color; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    HealthChipLook look_;
};

// The badges as symbol views, appended to `layout` in order (each an item of that layout); they
// carry their help texts and accessibility labels. Returns the views added.
std::vector<QWidget*> addPortBadges(QBoxLayout& layout, const std::vector<PortBadge>& badges);

} // namespace quaymark
