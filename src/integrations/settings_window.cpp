#include "integrations/settings_window.h"

#include "integrations/about_settings_page.h"
#include "integrations/general_settings_page.h"
#include "integrations/shortcut_settings_page.h"
#include "integrations/update_settings_page.h"
#include "ui/kit/widgets/keyboard_rules.h"
#include "ui/kit/widgets/kit_colors.h"
#include "ui/kit/widgets/kit_icon_engine.h"

#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace quaymark {

namespace {

constexpr int kWidth = 480;

// Each tab sets its own height; the window keeps the tallest, whichever tab shows, so switching tabs
// never makes the desktop place or size the window again.
void fitToCurrentTab(QTabWidget* tabs) {
    int tallest = 0;
    for (int i = 0; i < tabs->count(); ++i)
        tallest = std::max(tallest, tabs->widget(i)->minimumHeight());
    const int height = tallest + tabs->tabBar()->sizeHint().height();
    tabs->setFixedSize(kWidth, height);
    if (QWidget* window = tabs->window(); window != tabs) window->setFixedSize(kWidth, height);
}

} // namespace

SettingsWindow::SettingsWindow(Services services) : services_(std::move(services)) {}

SettingsWindow::~SettingsWindow() {
    delete window_;
}

QTabWidget* SettingsWindow::makeTabs(const Services& s) {
    auto* tabs = new QTabWidget;
    tabs->setDocumentMode(true);
    const Color tint = NamedColor::secondary;
    auto* updates = s.updater ? new UpdateSettingsPage(*s.updater) : nullptr;
    tabs->addTab(new GeneralSettingsPage(s.store, s.defaults, s.executor, s.copyInstallCommand, updates),
                 kitIcon("gearshape", tint), QStringLiteral("General"));
    tabs->addTab(new ShortcutSettingsPage(s.hotKey), kitIcon("keyboard", tint), QStringLiteral("Shortcut"));
    tabs->addTab(new AboutSettingsPage, kitIcon("info.circle", tint), QStringLiteral("About"));
    QObject::connect(tabs, &QTabWidget::currentChanged, tabs, [tabs] { fitToCurrentTab(tabs); });
    fitToCurrentTab(tabs);
    return tabs;
}

void SettingsWindow::show() {
    if (!window_) {
        window_ = new QWidget;
        window_->setWindowTitle(QStringLiteral("Quaymark Settings"));
        auto* layout = new QVBoxLayout(window_);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* tabs = makeTabs(services_);
        layout->addWidget(tabs);
        fitToCurrentTab(tabs);
        // Esc and Ctrl+W close it, as any settings window; a recording shortcut takes Esc first.
        for (const QKeySequence& keys : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)})
            QObject::connect(new QShortcut(keys, window_), &QShortcut::activated, window_, &QWidget::close);
        // The window has no default action: Return presses no focused switch or button.
        returnGoesToDefault(window_);
        onBuilt(window_);
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
}

} // namespace quaymark
