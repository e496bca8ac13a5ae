#pragma once

#include "ui/kit/widgets/qt_key_event.h"
#include "ui/menubar/panel_footer_model.h"

#include <QPointer>
#include <QWidget>

class QAbstractButton;
class QLabel;
class QMenu;
class QHBoxLayout;

namespace quaymark {

class Keycaps;
class WhenShown;

// The panel's last row: settings menu, window button, name, and the hot-key button that records
// a new shortcut. While recording, every key press of the panel comes here first, shortcuts too.
class PanelFooter : public QWidget {
    Q_OBJECT
  public:
    PanelFooter(PortListState& state, std::shared_ptr<PortStore> store, GlobalHotKey& hotKey,
                PanelFooterModel::Services services, QWidget* parent = nullptr);
    ~PanelFooter() override;

    PanelFooterModel& model() { return model_; }
    QMenu* settingsMenu() const { return menu_; }
    QAbstractButton* hotKeyButton() const { return hotKeyButton_; }
    void stopRecordingHotKey();

  private:
    void toggleRecording();
    // One key press while recording.
    void capture(const KeyEvent& key);
    void refreshHotKeyButton();
    void fillMenu();

    PanelFooterModel model_;
    QMenu* menu_ = nullptr;
    QAbstractButton* hotKeyButton_ = nullptr;
    QLabel* hotKeyText_ = nullptr;
    QPointer<Keycaps> keycaps_;
    QHBoxLayout* hotKeyRow_ = nullptr;
    KeyPressMonitor monitor_{[this](const KeyEvent& key) { capture(key); }};
    // The shortcut in force and what the desktop made of it, followed while the panel shows and
    // caught up as it opens.
    WhenShown* hotKeyShown_ = nullptr;
    std::vector<Subscription> hotKeyWatch_;
};

} // namespace quaymark
