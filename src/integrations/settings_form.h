#pragma once

#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace quaymark {

// One section of a grouped form: rows on a rounded card, hairlines between them, and an optional
// footer below the card.
class FormSection : public QWidget {
    Q_OBJECT
  public:
    explicit FormSection(QWidget* parent = nullptr);

    // A label on the leading edge (with an optional second line below it), the control trailing.
    void addRow(const QString& label, QWidget* control, QLabel** secondLine = nullptr);
    // A plain-text footer; a warning footer is orange, others secondary.
    void setFooter(const QString& text, bool warning = false);
    // A footer of our own text whose back-quoted parts are drawn as inline code.
    void setCodeFooter(const QString& text);
    QLabel* footer() const { return footer_; }

  private:
    QWidget* card_;
    QVBoxLayout* rows_;
    QLabel* footer_;
};

// The label style of a form row's text.
QLabel* formLabel(const QString& text, QWidget* parent = nullptr);

} // namespace quaymark
