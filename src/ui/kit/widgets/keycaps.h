#pragma once

#include <QStringList>
#include <QWidget>

#include <string>
#include <vector>

namespace quaymark {

// A shortcut drawn as a row of key caps, one per key, in the order given. Given less width than
// it asks for, the last cap (the key) shrinks and elides its text.
class Keycaps : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QStringList caps READ caps)
  public:
    explicit Keycaps(QStringList caps, QWidget* parent = nullptr);
    explicit Keycaps(const std::vector<std::string>& caps, QWidget* parent = nullptr);
    QStringList caps() const { return caps_; }
    void setCaps(QStringList caps);
    // Each cap's box, left to right, in widget coordinates, fitted to the widget's width.
    QList<QRectF> capRects() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    // The boxes at their natural widths, or with the last one narrowed to fit `width`.
    QList<QRectF> rectsWithin(double width) const;

    QStringList caps_;
};

QStringList keycapList(const std::vector<std::string>& caps);

} // namespace quaymark
