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

// The panel's last row: settings menu, window button, name, and the hot-key button that records
// a new shortcut. While recording, every key press of the app comes here first, shortcuts too.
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

  protected:
    // The shortcut in force is read afresh each time the panel shows, and followed while it does.
    void showEvent(QShowEvent* event) override;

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
    std::vector<Subscription> hotKeyWatch_;
};

} // namespace quaymark
