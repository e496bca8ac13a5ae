#pragma once

#include "integrations/welcome_model.h"

#include "async/observed.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace quaymark {

class GlobalHotKey;
class Keycaps;
class SwitchToggle;

// The first-run sheet over the main window. Draws the model; Return presses "Get Started".
class WelcomeSheet : public QDialog {
    Q_OBJECT
  public:
    // entrance: whether the icon and the rows rise in one after another (still pictures go without).
    WelcomeSheet(std::shared_ptr<PortStore> store, std::vector<std::string> shortcutCaps,
                 WelcomeModel::Services services, bool entrance = true, QWidget* parent = nullptr);
    ~WelcomeSheet() override;

    WelcomeModel& model() { return model_; }
    QPushButton* allowButton() const { return allow_; }
    QPushButton* copyButton() const { return copy_; }
    QPushButton* getStartedButton() const { return getStarted_; }
    SwitchToggle* launchSwitch() const { return launch_; }

    // No tray host has come (or one came after all): the shortcut's row follows.
    void setTrayMissing(bool missing);
    // The shortcut's keys and what the desktop made of them: the shortcut's row follows.
    void setShortcut(ShortcutHint shortcut);
    // Shows the hot key's keys, and follows them and what the desktop makes of them while the
    // sheet lives.
    void followShortcut(GlobalHotKey& hotKey);

    // Esc, or any other way of dismissing the sheet, is "Get Started".
    void reject() override;

  protected:
    // The window that holds the sheet takes its title.
    void showEvent(QShowEvent* event) override;

  private:
    QWidget* rowView(const WelcomeModel::Row& row);
    QWidget* trailingControl(WelcomeModel::Control control);
    void refresh();
    // The row keeps its texts' heights, the wrapped description's at the width left to it.
    static void fitRowTexts(QLabel* title, QLabel* description, int textWidth);
    // The width a row's texts get beside its trailing control.
    static int textWidthBeside(const QWidget* control);
    void refreshShortcutRow();

    WelcomeModel model_;
    QPushButton* allow_ = nullptr;
    QPushButton* copy_ = nullptr;
    QPushButton* getStarted_ = nullptr;
    SwitchToggle* launch_ = nullptr;
    const WelcomeModel::Row* shortcutRow_ = nullptr; // one of the model's static rows
    QLabel* shortcutTitle_ = nullptr;
    QLabel* shortcutDescription_ = nullptr;
    Keycaps* shortcutCaps_ = nullptr;
    Subscription launchObservation_;
    std::vector<Subscription> shortcutObservations_;
};

} // namespace quaymark
