#pragma once

#include "async/observed.h"
#include "ui/window/parts/sidebar_model.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QListWidget;
class QListWidgetItem;

namespace quaymark {

class Keycaps;
class MainViewModel;
class WhenShown;

// The left column: the pages under their headers with count badges, and the live footer. Keeps
// no state of its own: the selection is the main view's.
class SidebarPane : public QWidget {
    Q_OBJECT
  public:
    // hotKeyCaps: the global hot key's keys, read as the sidebar shows and when they change.
    SidebarPane(std::shared_ptr<MainViewModel> model, std::function<QStringList()> hotKeyCaps,
                QWidget* parent = nullptr);

    // The rows as drawn, for tests: the headers and rows in order.
    const std::vector<Sidebar::Section>& sections() const { return sections_; }
    QListWidget* list() const { return list_; }
    // Opens the settings window; nothing until the app says how.
    std::function<void()> openSettings = [] {};
    // Whether the desktop took the hot key's keys, read with them; the footer shows the keys only
    // while they work. Until told, they are taken to.
    void setHotKeyRegistration(std::function<HotKeyRegistration()> registration);
    // The global hot key or its registration changed: the footer's reminder follows while shown
    // (else as it shows).
    void hotKeyChanged();

  protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void rebuild();
    void showShortcut();
    void showSelection();

    std::shared_ptr<MainViewModel> model_;
    std::function<QStringList()> hotKeyCaps_;
    std::function<HotKeyRegistration()> hotKeyRegistration_ = [] { return HotKeyRegistration::pending; };
    QListWidget* list_;
    Keycaps* keycaps_ = nullptr;
    QLabel* shortcutProblem_ = nullptr; // in place of the caps where the keys do not work
    QWidget* hintRow_ = nullptr;
    std::vector<Sidebar::Section> sections_;
    std::vector<Subscription> subscriptions_;
    bool selecting_ = false;
    WhenShown* rebuild_ = nullptr;
};

} // namespace quaymark
