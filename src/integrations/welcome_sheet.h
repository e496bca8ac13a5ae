#pragma once

#include "integrations/welcome_model.h"

#include "async/observed.h"

#include <QDialog>

class QPushButton;

namespace quaymark {

class SwitchToggle;

// The first-run sheet over the main window. Draws the model; Return presses "Get Started".
class WelcomeSheet : public QDialog {
    Q_OBJECT
  public:
    WelcomeSheet(std::shared_ptr<PortStore> store, std::vector<std::string> shortcutCaps,
                 WelcomeModel::Services services, QWidget* parent = nullptr);
    ~WelcomeSheet() override;

    WelcomeModel& model() { return model_; }
    QPushButton* allowButton() const { return allow_; }
    QPushButton* copyButton() const { return copy_; }
    QPushButton* getStartedButton() const { return getStarted_; }
    SwitchToggle* launchSwitch() const { return launch_; }

  protected:
    // The window that holds the sheet takes its title.
    void showEvent(QShowEvent* event) override;

  private:
    QWidget* rowView(const WelcomeModel::Row& row);
    QWidget* trailingControl(WelcomeModel::Control control);
    void refresh();

    WelcomeModel model_;
    QPushButton* allow_ = nullptr;
    QPushButton* copy_ = nullptr;
    QPushButton* getStarted_ = nullptr;
    SwitchToggle* launch_ = nullptr;
    Subscription launchObservation_;
};

} // namespace quaymark
