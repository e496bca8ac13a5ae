#pragma once

#include "async/observed.h"
#include "integrations/general_settings_model.h"

#include <QWidget>

#include <memory>

class QLabel;
class QPushButton;

namespace quaymark {

class FormSection;
class SwitchToggle;

// The General tab: a grouped form drawn from its model.
class GeneralSettingsPage : public QWidget {
    Q_OBJECT
  public:
    // The updates section, when given, comes second.
    GeneralSettingsPage(std::shared_ptr<PortStore> store, Defaults& defaults, Executor& executor,
                        std::function<void()> copyInstallCommand, QWidget* updatesSection = nullptr,
                        QWidget* parent = nullptr);
    ~GeneralSettingsPage() override;

    GeneralSettingsModel& model() { return model_; }
    SwitchToggle* toggle(const QString& title) const;
    QPushButton* copyButton() const { return copy_; }

  private:
    SwitchToggle* addToggle(FormSection* section, const char* title, bool on,
                            std::function<void(bool)> change);
    void refresh();

    GeneralSettingsModel model_;
    SwitchToggle* launchAtLogin_ = nullptr;
    SwitchToggle* systemProcesses_ = nullptr;
    QPushButton* copy_ = nullptr;
    Subscription launchObservation_, showAllObservation_;
};

} // namespace quaymark
