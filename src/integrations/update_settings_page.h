#pragma once

#include "integrations/settings_form.h"
#include "integrations/update_settings_model.h"

namespace quaymark {

// The General tab's updates section: the automatic-checks switch and "Check
// Now" with the time of the last check.
class UpdateSettingsPage : public FormSection {
    Q_OBJECT
  public:
    explicit UpdateSettingsPage(Updater& updater, QWidget* parent = nullptr);

  private:
    UpdateSettingsModel model_;
};

} // namespace quaymark
