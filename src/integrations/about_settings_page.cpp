#include "integrations/about_settings_page.h"

#include "integrations/about_settings_model.h"
#include "ui/kit/widgets/app_icon.h"
#include "ui/kit/widgets/kit_fonts.h"
#include "ui/kit/widgets/text_label.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quaymark {

namespace {

QLabel* line(const QString& text, const QFont& font, NamedColor color, QWidget* parent) {
    auto* label = textLabel(text, font, color, parent);
    label->setObjectName(text);
    return label;
}

} // namespace

AboutSettingsPage::AboutSettingsPage(QWidget* parent) : QWidget(parent) {
    setFixedHeight(240);
    auto* column = new QVBoxLayout(this);
    column->setSpacing(10);
    column->addStretch(1);
    auto* icon = new QLabel(this);
    icon->setFixedSize(72, 72);
    icon->setScaledContents(true);
    icon->setPixmap(appIcon().pixmap(144, 144));
    column->addWidget(icon, 0, Qt::AlignHCenter);
    column->addWidget(
        line(AboutSettings::name, kitFont(20, QFont::Bold, FontDesign::rounded), NamedColor::primary, this),
        0, Qt::AlignHCenter);
    column->addWidget(
        line(QString::fromStdString(AboutSettings::versionText()), kitFont(12), NamedColor::secondary, this),
        0, Qt::AlignHCenter);
    column->addWidget(line(AboutSettings::tagline, kitFont(12.5), NamedColor::secondary, this), 0,
                      Qt::AlignHCenter);
    column->addStretch(1);
}

} // namespace quaymark
