/*
 * Lays out the first-run dialog from WelcomeModel: a header, one card per model row with a tile,
 * texts and a trailing control, then a full-width default "Get Started" button. Each control
 * writes through the model and then calls refresh(), which redraws the buttons and switch from
 * model state; the store's launch setting is observed too. The shortcut row keeps pointers to its
 * labels and keycaps, so later shortcut or tray changes rewrite and refit only that row. Every way
 * out runs the model's done service, which this dialog wraps so that it also accepts.
 */
#include "integrations/welcome_sheet.h"

#include "platform/defaults.h"
#include "platform/linux/global_hot_key.h"
#include "store/port_store.h"
#include "ui/kit/widgets/app_icon.h"
#include "ui/kit/widgets/appear_in.h"
#include "ui/kit/widgets/card_frame.h"
#include "ui/kit/widgets/keyboard_rules.h"
#include "ui/kit/widgets/keycaps.h"
#include "ui/kit/widgets/kit_colors.h"
#include "ui/kit/widgets/kit_fonts.h"
#include "ui/kit/widgets/prominent_button.h"
#include "ui/kit/widgets/switch_toggle.h"
#include "ui/kit/widgets/symbol_painter.h"
#include "ui/kit/widgets/text_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace quaymark {

namespace {

// The row's symbol in its colour on a softly tinted rounded square.
class RowTile : public QWidget {
  public:
    // Fixed at 34 by 34, the size that textWidthBeside and fitRowTexts count on.
    RowTile(std::string symbol, NamedColor color, QWidget* parent)
        : QWidget(parent), symbol_(std::move(symbol)), color_(color) {
        setFixedSize(34, 34);
        setProperty("symbolName", QString::fromStdString(symbol_));
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor color = resolveColor(color_, palette());
        painter.setPen(Qt::NoPen);
        // The fill is the row's colour at 14% opacity, with the symbol drawn over it in full
        // colour.
        painter.setBrush(withOpacity(color, 0.14));
        painter.drawRoundedRect(QRectF(rect()), 9, 9);
        drawSymbol(painter, symbol_, QRectF(rect()), 13, color);
    }

  private:
    std::string symbol_;
    NamedColor color_;
};

QLabel* text(const QString& value, double size, QFont::Weight weight, QWidget* parent,
             NamedColor color = NamedColor::primary, FontDesign design = FontDesign::standard) {
    return textLabel(value, kitFont(size, weight, design), color, parent);
}

} // namespace

WelcomeSheet::WelcomeSheet(std::shared_ptr<PortStore> store, std::vector<std::string> shortcutCaps,
                           WelcomeModel::Services services, bool entrance, QWidget* parent)
    : QDialog(parent), model_(std::move(store), std::move(shortcutCaps), [this, services] {
          auto withClose = services;
          withClose.done = [this, done = services.done] {
              done();
              accept();
          };
          return withClose;
      }()) {
    setWindowTitle(QString::fromLatin1(WelcomeModel::title));
    setWindowModality(Qt::WindowModal);
    setFixedWidth(500);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(28, 28, 28, 28);
    column->setSpacing(22);

    auto* header = new QVBoxLayout;
    header->setSpacing(10);
    auto* icon = new QLabel(this);
    icon->setPixmap(appIcon().pixmap(76, 76));
    icon->setFixedSize(76, 76);
    icon->setScaledContents(true);
    icon->setObjectName("welcomeIcon");
    // The icon takes entrance order 0 and the rows take 1 to 4 below, so they come in after it one
    // by one.
    if (entrance) AppearIn::apply(icon, 0);
    header->addWidget(icon, 0, Qt::AlignHCenter);
    header->addWidget(
        text(WelcomeModel::title, 24, QFont::Bold, this, NamedColor::primary, FontDesign::rounded), 0,
        Qt::AlignHCenter);
    header->addWidget(text(WelcomeModel::subtitle, 13, QFont::Normal, this, NamedColor::secondary), 0,
                      Qt::AlignHCenter);
    column->addLayout(header);

    auto* rows = new QVBoxLayout;
    rows->setSpacing(10);
    int order = 1;
    for (const auto& row : WelcomeModel::rows()) {
        QWidget* view = rowView(row);
        if (entrance) AppearIn::apply(view, order++);
        rows->addWidget(view);
    }
    column->addLayout(rows);

    // Return goes to this button because it is default and auto-default, while the other buttons
    // turn auto-default off so that focusing them does not take Return away.
    getStarted_ = new ProminentButton(QString::fromLatin1(WelcomeModel::getStartedTitle), {}, 13, this);
    getStarted_->setFont(kitFont(13, QFont::DemiBold));
    getStarted_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed); // the full width
    getStarted_->setFixedHeight(36); // a 28-point label in a large control
    getStarted_->setDefault(true);
    getStarted_->setAutoDefault(true);
    connect(getStarted_, &QPushButton::clicked, this, [this] { model_.getStarted(); });
    column->addWidget(getStarted_);

    // Observation starts only after every row exists, because refresh() touches launch_, allow_
    // and copy_. The first refresh() then brings them in line with the current state.
    launchObservation_ = model_.store()->launchAtLogin.observe([this] { refresh(); });
    refresh();
    // Return is "Get Started" whichever control has the focus, the switch that takes it first too.
    returnGoesToDefault(this);
}

WelcomeSheet::~WelcomeSheet() = default;

// Also records the keycaps row's pointer and labels, which setShortcut and refreshShortcutRow rely
// on.
QWidget* WelcomeSheet::rowView(const WelcomeModel::Row& row) {
    auto* content = new QWidget;
    auto* layout = new QHBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(new RowTile(row.symbol, row.color, content));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = text(QString::fromStdString(row.title), 13, QFont::DemiBold, content);
    texts->addWidget(title);
    auto* description = text(QString::fromStdString(model_.description(row)), 11.5, QFont::Normal, content,
                             NamedColor::secondary);
    description->setWordWrap(true);
    texts->addWidget(description);
    layout->addLayout(texts, 1);
    QWidget* control = trailingControl(row.control);
    layout->addWidget(control, 0, Qt::AlignVCenter);
    // Must come after the control is created: a hidden keycaps control gives its width back to the
    // texts.
    fitRowTexts(title, description, textWidthBeside(control));
    if (row.control == WelcomeModel::Control::keycaps) {
        shortcutRow_ = &row;
        shortcutTitle_ = title;
        shortcutDescription_ = description;
    }
    return card(content, 12, 12);
}

int WelcomeSheet::textWidthBeside(const QWidget* control) {
    // The card does not pass heights for widths down, so the wrapped description asks for its
    // lines here: the sheet's width less the margins, paddings, tile, spacing and the control
    // with its spacing, where it shows.
    const int width = 500 - 2 * 28 - 2 * 12 - 34 - 12;
    // Worked numbers: 500 − 56 − 24 − 34 − 12 leaves 374; a shown control with a 90-wide size hint
    // takes another 12 + 90, leaving 272.
    return control->isHidden() ? width : width - 12 - control->sizeHint().width();
}

void WelcomeSheet::fitRowTexts(QLabel* title, QLabel* description, int textWidth) {
    // The 1000-high box only bounds the measurement; the height that comes back is the wrapped
    // text's own.
    const int lines = description->fontMetrics()
                          .boundingRect(QRect(0, 0, textWidth, 1000), Qt::TextWordWrap, description->text())
                          .height();
    description->setFixedHeight(lines);
    // The row is at least 34 high, the tile's height; otherwise it is the title, the 2-pixel
    // spacing and the description stacked.
    description->parentWidget()->setFixedHeight(std::max(34, title->sizeHint().height() + 2 + lines));
}

void WelcomeSheet::setTrayMissing(bool missing) {
    model_.setTrayMissing(missing);
    refreshShortcutRow();
}

void WelcomeSheet::setShortcut(ShortcutHint shortcut) {
    model_.setShortcut(std::move(shortcut));
    // Caps are empty whenever the shortcut is not promised, which hides the keycaps and refits the
    // row at the wider text width.
    const QStringList caps = keycapList(model_.shortcutCaps());
    shortcutCaps_->setCaps(caps);
    shortcutCaps_->setHidden(caps.isEmpty());
    refreshShortcutRow();
}

void WelcomeSheet::followShortcut(GlobalHotKey& hotKey) {
    // The hot key is captured by reference, so it must outlive these subscriptions, which the
    // sheet holds.
    auto show = [this, &hotKey] { setShortcut({hotKey.current().caps(), hotKey.registration.get()}); };
    show();
    // Repeated calls replace the held subscriptions rather than add to them.
    shortcutObservations_.clear();
    shortcutObservations_.push_back(hotKey.observeShortcut(show));
    shortcutObservations_.push_back(hotKey.registration.observe(show));
}

void WelcomeSheet::refreshShortcutRow() {
    // shortcutRow_ points into the static rows and the labels into this dialog, so this works only
    // after the constructor has built the rows.
    shortcutDescription_->setText(QString::fromStdString(model_.description(*shortcutRow_)));
    fitRowTexts(shortcutTitle_, shortcutDescription_, textWidthBeside(shortcutCaps_));
}

QWidget* WelcomeSheet::trailingControl(WelcomeModel::Control control) {
    switch (control) {
    case WelcomeModel::Control::keycaps:
        // Starts hidden when the model gives no caps, as setShortcut does later.
        shortcutCaps_ = new Keycaps(model_.shortcutCaps());
        shortcutCaps_->setObjectName("shortcutCaps");
        if (shortcutCaps_->caps().isEmpty()) shortcutCaps_->hide();
        return shortcutCaps_;
    case WelcomeModel::Control::launchAtLoginSwitch:
        launch_ = new SwitchToggle;
        launch_->setAccessibleName(QStringLiteral("Launch at login"));
        connect(launch_, &SwitchToggle::clicked, this, [this](bool on) {
            model_.setLaunchAtLogin(on);
            refresh();
        });
        return launch_;
    case WelcomeModel::Control::allowButton:
        allow_ = new QPushButton(QString::fromStdString(model_.allowTitle()));
        allow_->setAutoDefault(false);
        connect(allow_, &QPushButton::clicked, this, [this] {
            model_.allow();
            refresh();
        });
        return allow_;
    case WelcomeModel::Control::copyInstallButton:
        copy_ = new QPushButton(QString::fromStdString(model_.copyTitle()));
        copy_->setAutoDefault(false);
        connect(copy_, &QPushButton::clicked, this, [this] {
            model_.copyInstall();
            refresh();
        });
        return copy_;
    }
    // Reached only for a value outside the enum's four cases.
    return nullptr;
}

void WelcomeSheet::refresh() {
    // Needs all three controls, which rowView creates for the static rows before the constructor's
    // first call.
    launch_->setChecked(model_.launchAtLogin());
    allow_->setText(QString::fromStdString(model_.allowTitle()));
    allow_->setEnabled(model_.allowEnabled());
    copy_->setText(QString::fromStdString(model_.copyTitle()));
}

void WelcomeSheet::reject() {
    // Goes through getStarted(), so the caller's done service runs before the wrapped accept()
    // closes the dialog.
    model_.getStarted();
}

void WelcomeSheet::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Set after the base show, on window(), the top-level widget that holds the sheet.
    window()->setWindowTitle(QString::fromLatin1(WelcomeModel::title));
}

} // namespace quaymark
