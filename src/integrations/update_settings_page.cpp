/*
 * Builds the updates rows of the settings form: a switch bound to the model's automatic-checks
 * flag, and a "Check Now" button whose row can carry a last-checked line.
 */
#include "integrations/update_settings_page.h"

#include "ui/kit/widgets/switch_toggle.h"

#include <QLabel>
#include <QPushButton>

#include <chrono>

namespace quaymark {

UpdateSettingsPage::UpdateSettingsPage(Updater& updater, QWidget* parent)
    : FormSection(parent), model_(updater) {
    auto* automatic = new SwitchToggle(this);
    automatic->setAccessibleName(QString::fromLatin1(UpdateSettingsModel::toggleTitle));
    automatic->setChecked(model_.automaticallyChecks());
    connect(automatic, &SwitchToggle::toggled, this, [this](bool on) { model_.setAutomaticallyChecks(on); });
    addRow(QString::fromLatin1(UpdateSettingsModel::toggleTitle), automatic);

    auto* checkNow = new QPushButton(QString::fromLatin1(UpdateSettingsModel::checkNowTitle), this);
    connect(checkNow, &QPushButton::clicked, this, [this] { model_.checkNow(); });
    // addRow hands back the row's secondary label here. It is filled and shown only when the model
    // has a line, and the date is worked out once at construction, so it is not recomputed while
    // the page stays open.
    QLabel* lastChecked = nullptr;
    addRow(QString::fromLatin1(UpdateSettingsModel::label), checkNow, &lastChecked);
    if (auto line = model_.lastCheckedLine(std::chrono::system_clock::now())) {
        lastChecked->setText(QString::fromStdString(*line));
        lastChecked->show();
    }
}

} // namespace quaymark
