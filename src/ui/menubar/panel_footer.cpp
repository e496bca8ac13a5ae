/*
 * Lays out the panel's footer row and leaves all decisions to PanelFooterModel. The gear pops up a
 * menu that is rebuilt from the model's items each time it is about to show, and each item's
 * trigger goes back to the model's perform. The hot-key button toggles recording through the
 * model. While recording, a KeyPressMonitor on the panel's window sends every key press to
 * capture, which hands it to the model and, once recording has ended, removes the monitor and
 * refreshes the button. Changes to the shortcut or its registration only request a refresh, and
 * that request runs when the panel shows.
 */
#include "ui/menubar/panel_footer.h"

#include "ui/kit/widgets/icon_button.h"
#include "ui/kit/widgets/keycaps.h"
#include "ui/kit/widgets/kit_colors.h"
#include "ui/kit/widgets/kit_fonts.h"
#include "ui/kit/widgets/menu_placement.h"
#include "ui/kit/widgets/symbol_painter.h"
#include "ui/kit/widgets/text_label.h"
#include "ui/kit/widgets/widget_lifetime.h"
#include "ui/menubar/panel_blocks.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QToolButton>

#include <utility>

namespace quaymark {

namespace {

// The settings menu's gear: the symbol at 12 points, no menu arrow.
class GearButton : public QToolButton {
  public:
    using QToolButton::QToolButton;
    // A fixed 20 by 20; the constructor pins the button to this size with setFixedSize.
    QSize sizeHint() const override { return {20, 20}; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // This replaces QToolButton's own painting, so only the 12-point symbol in the primary
        // colour is drawn over the whole rect and no arrow appears.
        drawSymbol(painter, PanelFooterModel::settingsSymbol, rect(), 12,
                   resolveColor(NamedColor::primary, palette()));
    }
};

} // namespace

PanelFooter::PanelFooter(PortListState& state, std::shared_ptr<PortStore> store, GlobalHotKey& hotKey,
                         PanelFooterModel::Services services, QWidget* parent)
    : QWidget(parent), model_(state, std::move(store), hotKey, std::move(services)) {
    setObjectName("footer");
    setFixedHeight(38);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(8);

    // 1: the settings menu.
    auto* gear = new GearButton;
    gear->setObjectName("settingsMenuButton");
    gear->setProperty("symbolName", QString::fromLatin1(PanelFooterModel::settingsSymbol));
    gear->setToolTip(PanelFooterModel::settingsTooltip);
    gear->setAccessibleName(PanelFooterModel::settingsTooltip);
    gear->setAutoRaise(true);
    gear->setFixedSize(gear->sizeHint());
    menu_ = new QMenu(this);
    menu_->setObjectName("settingsMenu");
    // Opened by hand, at the button, rather than as the button's menu, which Qt places itself. Held
    // by the footer, its items' shortcuts (Ctrl+Q) act while the panel shows.
    connect(gear, &QToolButton::clicked, menu_, [this, gear] { popUpUnder(*menu_, *gear); });
    addAction(menu_->menuAction());
    // The menu is refilled on every show, so the checkmarks of the two toggles follow the store's
    // current values.
    connect(menu_, &QMenu::aboutToShow, this, &PanelFooter::fillMenu);
    // This first fill runs before the menu ever shows, so its actions, and with them the Ctrl+Q
    // shortcut, exist from the start.
    fillMenu();
    row->addWidget(gear);

    // 2: the window button.
    auto* openWindow = new IconButton(PanelFooterModel::openWindowTitle, PanelFooterModel::openWindowSymbol,
                                      NamedColor::secondary, [this] { model_.openWindow(); });
    openWindow->setObjectName("openWindowButton");
    row->addWidget(openWindow);

    // 3: the name; 4: the space that pushes the hot-key button right.
    row->addWidget(textLabel(PanelFooterModel::appName, kitFont(11, QFont::Medium), NamedColor::secondary));
    row->addStretch(1);

    // 5: the hot-key button, its whole rectangle clickable.
    hotKeyButton_ = new RowButton;
    hotKeyButton_->setObjectName("hotKeyButton");
    hotKeyRow_ = new QHBoxLayout(hotKeyButton_);
    hotKeyRow_->setContentsMargins(0, 0, 0, 0);
    hotKeyRow_->setSpacing(6);
    hotKeyText_ = textLabel(QString(), kitFont(11, QFont::Normal));
    hotKeyText_->setObjectName("hotKeyText");
    // Inside a button a label would paint with the button's text role, not with its own colour.
    hotKeyText_->setForegroundRole(QPalette::WindowText);
    // Clicks pass through the label to the button beneath, so clicking anywhere on the text
    // toggles recording.
    hotKeyText_->setAttribute(Qt::WA_TransparentForMouseEvents);
    hotKeyRow_->addWidget(hotKeyText_);
    connect(hotKeyButton_, &QAbstractButton::clicked, this, &PanelFooter::toggleRecording);
    row->addWidget(hotKeyButton_);
    // This sets the initial text, tooltip and keycaps; the observers below only cover later
    // changes.
    refreshHotKeyButton();
    // The observers only request a refresh; WhenShown runs it while the panel shows or as it next
    // opens. The subscriptions are kept in hotKeyWatch_ for the footer's lifetime.
    hotKeyShown_ = new WhenShown(this, [this] { refreshHotKeyButton(); });
    auto follow = [this] { hotKeyShown_->request(); };
    hotKeyWatch_.push_back(hotKey.observeShortcut(follow));
    hotKeyWatch_.push_back(hotKey.registration.observe(follow));
}

PanelFooter::~PanelFooter() = default;

void PanelFooter::fillMenu() {
    // The menu must be cleared first, because every show rebuilds it; otherwise each opening would
    // add its items again.
    menu_->clear();
    for (const auto& item : model_.settingsMenuItems()) {
        if (item.kind == SettingsMenuItem::Kind::divider) {
            menu_->addSeparator();
            continue;
        }
        auto* action = menu_->addAction(mnemonicFree(item.title));
        if (item.kind == SettingsMenuItem::Kind::toggle) {
            action->setCheckable(true);
            action->setChecked(item.checked);
        }
        // An empty shortcut string means the item gets no key sequence.
        if (!item.shortcut.empty()) action->setShortcut(QKeySequence(QString::fromStdString(item.shortcut)));
        // The action is captured by value because the items vector is a temporary that ends with
        // this loop.
        connect(action, &QAction::triggered, this, [this, which = item.action] { model_.perform(which); });
    }
}

void PanelFooter::refreshHotKeyButton() {
    hotKeyText_->setText(QString::fromStdString(model_.hotKeyButtonText()));
    setTextColor(hotKeyText_, model_.isRecording() ? NamedColor::primary : NamedColor::secondary);
    hotKeyButton_->setToolTip(QString::fromStdString(model_.hotKeyButtonTooltip()));
    // The old keycaps are retired and the pointer is nulled in one step. New ones are built only
    // when the model returns caps, which happens only while not recording and while the shortcut
    // is promised.
    retireWidget(std::exchange(keycaps_, nullptr));
    auto caps = model_.hotKeyKeycaps();
    if (!caps.empty()) {
        keycaps_ = new Keycaps(caps);
        keycaps_->setObjectName("hotKeyCaps");
        keycaps_->setAttribute(Qt::WA_TransparentForMouseEvents);
        hotKeyRow_->addWidget(keycaps_);
    }
    // The text and the keycaps change the button's width, so the row's layout must measure it
    // again.
    hotKeyButton_->updateGeometry();
}

void PanelFooter::capture(const KeyEvent& key) {
    // A key that arrives after recording has already ended is ignored.
    if (!model_.isRecording()) return;
    model_.captureHotKey(key);
    // Recording ends on Esc or on the first key that forms a shortcut. A key that forms none
    // leaves recording on, so the monitor stays installed.
    if (!model_.isRecording()) {
        monitor_.remove();
        refreshHotKeyButton();
    }
}

void PanelFooter::toggleRecording() {
    model_.toggleHotKeyRecording();
    if (model_.isRecording()) {
        // The monitor sits on the whole window, so key presses anywhere in the panel reach capture
        // before other handlers.
        monitor_.install(window()); // the keys stay in the panel's search field meanwhile
    } else {
        monitor_.remove();
    }
    refreshHotKeyButton();
}

// This is called from outside, for example when the panel closes. It stops the model, drops the
// monitor and brings the button back to its resting text.
void PanelFooter::stopRecordingHotKey() {
    model_.stopRecordingHotKey();
    monitor_.remove();
    refreshHotKeyButton();
}

} // namespace quaymark
