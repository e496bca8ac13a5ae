#include "integrations/shortcut_settings_page.h"

#include "integrations/settings_form.h"
#include "ui/kit/widgets/keycaps.h"
#include "ui/kit/widgets/kit_fonts.h"
#include "ui/kit/widgets/kit_paint.h"
#include "ui/kit/widgets/qt_key_event.h"
#include "ui/kit/widgets/widget_lifetime.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace quaymark {

ShortcutSettingsPage::ShortcutSettingsPage(GlobalHotKey& hotKey, QWidget* parent)
    : QWidget(parent), model_(hotKey) {
    setFixedHeight(200);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);

    button_ = new QPushButton(this);
    button_->setMinimumSize(120 + 16, 24 + 8);
    label_ = new QStackedLayout(button_);
    label_->setContentsMargins(8, 4, 8, 4);
    text_ = new QLabel(QString::fromUtf8(ShortcutSettingsModel::recordingText), button_);
    text_->setTextFormat(Qt::PlainText);
    text_->setFont(kitFont(12));
    text_->setAlignment(Qt::AlignCenter);
    text_->setAttribute(Qt::WA_TransparentForMouseEvents);
    label_->addWidget(text_);
    connect(button_, &QPushButton::clicked, this, [this] {
        model_.click();
        if (model_.isRecording())
            monitor_.install(button_);
        else
            monitor_.remove();
        refresh();
    });

    section_ = new FormSection(this);
    section_->addRow(QString::fromUtf8(ShortcutSettingsModel::label), button_);
    column->addWidget(section_);
    column->addStretch(1);
    registration_ = hotKey.registration.observe([this] { refresh(); });
    refresh();
}

ShortcutSettingsPage::~ShortcutSettingsPage() = default;

QString ShortcutSettingsPage::footerText() const {
    return section_->footer()->text();
}

QStringList ShortcutSettingsPage::keycaps() const {
    return keycaps_ && model_.showsCaps() ? keycaps_->caps() : QStringList();
}

void ShortcutSettingsPage::capture(const KeyEvent& key) {
    if (!model_.isRecording()) return;
    model_.handleKey(key);
    if (!model_.isRecording()) {
        monitor_.remove();
        refresh();
    }
}

void ShortcutSettingsPage::hideEvent(QHideEvent* event) {
    model_.stopRecording();
    monitor_.remove();
    refresh();
    QWidget::hideEvent(event);
}

void ShortcutSettingsPage::refresh() {
    if (!keycaps_ || keycaps_->caps() != keycapList(model_.caps())) {
        if (keycaps_) retireWidget(keycaps_->parentWidget()); // may be inside hiding, which walks it
        // Centred in the button, as the text while recording is.
        auto* holder = new QWidget(button_);
        holder->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* centre = new QHBoxLayout(holder);
        centre->setContentsMargins(0, 0, 0, 0);
        keycaps_ = new Keycaps(model_.caps(), holder);
        centre->addWidget(keycaps_, 0, Qt::AlignCenter);
        label_->addWidget(holder);
    }
    text_->setText(QString::fromStdString(model_.buttonText()));
    label_->setCurrentIndex(model_.showsCaps() ? 1 : 0);
    button_->setToolTip(plainToolTip(QString::fromStdString(model_.tooltip())));
    section_->setFooter(QString::fromStdString(model_.footer()), model_.footerIsWarning());
}

} // namespace quaymark
