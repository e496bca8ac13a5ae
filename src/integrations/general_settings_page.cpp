#include "integrations/general_settings_page.h"

#include "integrations/settings_form.h"
#include "store/port_store.h"
#include "ui/kit/widgets/switch_toggle.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quaymark {

GeneralSettingsPage::GeneralSettingsPage(std::shared_ptr<PortStore> store, Defaults& defaults,
                                         Executor& executor, std::function<void()> copyInstallCommand,
                                         QWidget* updatesSection, QWidget* parent)
    : QWidget(parent),
      model_(store, defaults, executor,
             GeneralSettingsModel::Services{std::move(copyInstallCommand), updatesSection != nullptr}) {
    setFixedHeight(model_.height());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(18);
    using Section = GeneralSettingsModel::Section;
    for (Section section : model_.sections()) {
        if (section == Section::updates) {
            updatesSection->setParent(this);
            column->addWidget(updatesSection);
            continue;
        }
        auto* form = new FormSection(this);
        switch (section) {
        case Section::launch:
            launchAtLogin_ = addToggle(form, GeneralSettingsModel::launchAtLoginTitle, model_.launchAtLogin(),
                                       [this](bool on) { model_.setLaunchAtLogin(on); });
            addToggle(form, GeneralSettingsModel::showWindowAtLaunchTitle, model_.showWindowAtLaunch(),
                      [this](bool on) { model_.setShowWindowAtLaunch(on); });
            break;
        case Section::webPreviews:
            addToggle(form, GeneralSettingsModel::webPreviewsTitle, model_.showWebPreviews(),
                      [this](bool on) { model_.setShowWebPreviews(on); });
            form->setFooter(QString::fromUtf8(GeneralSettingsModel::webPreviewsFooter));
            break;
        case Section::systemProcesses:
            systemProcesses_ =
                addToggle(form, GeneralSettingsModel::systemProcessesTitle, model_.showSystemProcesses(),
                          [this](bool on) { model_.setShowSystemProcesses(on); });
            form->setFooter(QString::fromUtf8(GeneralSettingsModel::systemProcessesFooter));
            break;
        case Section::commandLine:
            copy_ = new QPushButton(form);
            connect(copy_, &QPushButton::clicked, this, [this] {
                model_.copyInstallCommand();
                refresh();
            });
            form->addRow(QString::fromLatin1(GeneralSettingsModel::commandLineLabel), copy_);
            form->setCodeFooter(QString::fromLatin1(GeneralSettingsModel::commandLineFooter));
            break;
        case Section::updates:
            break;
        }
        column->addWidget(form);
    }
    column->addStretch(1);

    model_.onChange = [this] { refresh(); };
    launchObservation_ = store->launchAtLogin.observe([this] { refresh(); });
    showAllObservation_ = store->showAll.observe([this] { refresh(); });
    refresh();
}

GeneralSettingsPage::~GeneralSettingsPage() = default;

SwitchToggle* GeneralSettingsPage::addToggle(FormSection* section, const char* title, bool on,
                                             std::function<void(bool)> change) {
    auto* toggle = new SwitchToggle(section);
    toggle->setAccessibleName(QString::fromUtf8(title));
    toggle->setChecked(on);
    connect(toggle, &SwitchToggle::clicked, this, [this, change = std::move(change)](bool value) {
        change(value);
        refresh();
    });
    section->addRow(QString::fromUtf8(title), toggle);
    return toggle;
}

SwitchToggle* GeneralSettingsPage::toggle(const QString& title) const {
    for (auto* t : findChildren<SwitchToggle*>())
        if (t->accessibleName() == title) return t;
    return nullptr;
}

void GeneralSettingsPage::refresh() {
    launchAtLogin_->setChecked(model_.launchAtLogin());
    systemProcesses_->setChecked(model_.showSystemProcesses());
    copy_->setText(QString::fromStdString(model_.copyTitle()));
}

} // namespace quaymark
