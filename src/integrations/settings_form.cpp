#include "integrations/settings_form.h"

#include "ui/kit/widgets/text_label.h"

#include "ui/kit/widgets/card_frame.h"
#include "ui/kit/widgets/divider.h"
#include "ui/kit/widgets/kit_colors.h"
#include "ui/kit/widgets/kit_fonts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace quaymark {

namespace {

class SectionCard : public QWidget {
  public:
    using QWidget::QWidget;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintCardBackground(painter, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, palette());
    }
};

} // namespace

QLabel* formLabel(const QString& text, QWidget* parent) {
    return textLabel(text, kitFont(13), NamedColor::primary, parent);
}

FormSection::FormSection(QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    card_ = new SectionCard(this);
    rows_ = new QVBoxLayout(card_);
    rows_->setContentsMargins(10, 2, 10, 2);
    rows_->setSpacing(0);
    column->addWidget(card_);
    footer_ = new QLabel(this);
    footer_->setWordWrap(true);
    footer_->setFont(kitFont(11.5));
    footer_->setContentsMargins(10, 0, 10, 0);
    footer_->hide();
    column->addWidget(footer_);
}

void FormSection::addRow(const QString& label, QWidget* control, QLabel** secondLine) {
    if (rows_->count() > 0) {
        rows_->addWidget(new Divider(0.08, card_));
    }
    auto* row = new QWidget(card_);
    row->setMinimumHeight(36);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 6, 0, 6);
    auto* labels = new QVBoxLayout;
    labels->setSpacing(1);
    labels->addWidget(formLabel(label, row));
    if (secondLine) {
        auto* second = textLabel(QString(), kitFont(11), NamedColor::secondary, row);
        second->hide();
        labels->addWidget(second);
        *secondLine = second;
    }
    layout->addLayout(labels);
    layout->addStretch(1);
    if (control) layout->addWidget(control, 0, Qt::AlignVCenter);
    rows_->addWidget(row);
}

void FormSection::setFooter(const QString& text, bool warning) {
    footer_->setTextFormat(Qt::PlainText);
    footer_->setText(text);
    setTextColor(footer_, warning ? NamedColor::orange : NamedColor::secondary);
    footer_->setVisible(!text.isEmpty());
}

void FormSection::setCodeFooter(const QString& text) {
    const QStringList parts = text.split(QLatin1Char('`'));
    QString html;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString escaped = parts[i].toHtmlEscaped();
        html += i % 2 ? QStringLiteral("<code>%1</code>").arg(escaped) : escaped;
    }
    setFooter({});
    footer_->setTextFormat(Qt::RichText);
    footer_->setText(html);
    footer_->show();
}

} // namespace quaymark
