#include "integrations/general_settings_model.h"

#include "platform/defaults.h"
#include "store/port_store.h"

namespace quaymark {

GeneralSettingsModel::GeneralSettingsModel(std::shared_ptr<PortStore> store, Defaults& defaults,
                                           Executor& executor, Services services)
    : store_(std::move(store)), defaults_(defaults), services_(std::move(services)),
      copiedShown_(executor, timing::kCopiedInSettings) {}

GeneralSettingsModel::~GeneralSettingsModel() = default;

std::vector<GeneralSettingsModel::Section> GeneralSettingsModel::sections() const {
    std::vector<Section> all{Section::launch};
    if (services_.updatesConfigured) all.push_back(Section::updates);
    all.insert(all.end(), {Section::webPreviews, Section::systemProcesses, Section::commandLine});
    return all;
}

bool GeneralSettingsModel::launchAtLogin() const {
    return store_->launchAtLogin.get();
}

void GeneralSettingsModel::setLaunchAtLogin(bool on) {
    store_->setLaunchAtLogin(on);
}

bool GeneralSettingsModel::showWindowAtLaunch() const {
    return defaultsFlag(defaults_, showWindowAtLaunchKey);
}

void GeneralSettingsModel::setShowWindowAtLaunch(bool on) {
    defaults_.set(showWindowAtLaunchKey, on);
}

bool GeneralSettingsModel::showWebPreviews() const {
    return defaultsFlag(defaults_, showWebPreviewsKey);
}

void GeneralSettingsModel::setShowWebPreviews(bool on) {
    defaults_.set(showWebPreviewsKey, on);
}

bool GeneralSettingsModel::showSystemProcesses() const {
    return store_->showAll.get();
}

void GeneralSettingsModel::setShowSystemProcesses(bool on) {
    store_->showAll = on;
}

void GeneralSettingsModel::copyInstallCommand() {
    services_.copyInstallCommand();
    copied_ = true;
    copiedShown_.start([this] {
        copied_ = false;
        onChange();
    });
}

bool defaultsFlag(const Defaults& defaults, const char* key) {
    return defaults.boolean(key).value_or(true);
}

} // namespace quaymark
