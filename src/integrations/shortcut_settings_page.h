#pragma once

#include "integrations/shortcut_settings_model.h"
#include "ui/kit/widgets/qt_key_event.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QStackedLayout;

namespace quaymark {

class FormSection;
class Keycaps;

// The Shortcut tab: the recorder button and its footer. While recording, every key press of the
// focused recorder comes here and goes no further.
class ShortcutSettingsPage : public QWidget {
    Q_OBJECT
  public:
    explicit ShortcutSettingsPage(GlobalHotKey& hotKey, QWidget* parent = nullptr);
    ~ShortcutSettingsPage() override;

    ShortcutSettingsModel& model() { return model_; }
    QPushButton* recorderButton() const { return button_; }
    QString footerText() const;
    // The caps shown in the button; none while it shows a text.
    QStringList keycaps() const;
    // One key press while recording: what the recorder's monitor hands on while it listens.
    void capture(const KeyEvent& key);

  protected:
    void hideEvent(QHideEvent* event) override;

  private:
    void refresh();

    ShortcutSettingsModel model_;
    QPushButton* button_;
    QStackedLayout* label_;
    QLabel* text_; // in place of the caps: while recording, or where the keys do not work
    Keycaps* keycaps_ = nullptr;
    FormSection* section_;
    KeyPressMonitor monitor_{[this](const KeyEvent& key) { capture(key); }};
    Subscription registration_;
};

} // namespace quaymark
