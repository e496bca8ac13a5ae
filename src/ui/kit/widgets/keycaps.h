#pragma once

#include <QStringList>
#include <QWidget>

namespace quaymark {

// A shortcut drawn as a row of key caps: one per modifier symbol, then one for the key.
class Keycaps : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QStringList caps READ caps)
  public:
    explicit Keycaps(const QString& display, QWidget* parent = nullptr);
    QStringList caps() const { return caps_; }
    // Each cap's box, left to right, in widget coordinates.
    QList<QRectF> capRects() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QStringList caps_;
};

} // namespace quaymark
