/*
 * Builds four inspector widgets over a shared PortInspectorModel: the actions block (open, copy,
 * restart and a full port menu), the notify card's watch switch, the share card and the
 * custom-drawn two-press kill button. Each widget sends presses to the model and has a refresh()
 * that rereads the model and resets texts, symbols and visibility, and every constructor ends by
 * calling it. A widget keeps only a little model state of its own, such as the URL last shown or
 * the armed flag, to decide fades and painting. Symbol swaps on the copy and kill buttons run
 * through SymbolReplace on their own springs.
 */
#include "ui/window/inspector/inspector_actions.h"

#include "store/port_store.h"
#include "ui/kit/port_menu_model.h"
#include "ui/kit/widgets/bare_layout.h"
#include "ui/kit/widgets/card_frame.h"
#include "ui/kit/widgets/continuous_rect.h"
#include "ui/kit/widgets/elided_label.h"
#include "ui/kit/widgets/fading_picture.h"
#include "ui/kit/widgets/focus_ring.h"
#include "ui/kit/widgets/icon_button.h"
#include "ui/kit/widgets/kit_colors.h"
#include "ui/kit/widgets/kit_fonts.h"
#include "ui/kit/widgets/kit_icon_engine.h"
#include "ui/kit/widgets/kit_paint.h"
#include "ui/kit/widgets/menu_placement.h"
#include "ui/kit/widgets/palette_binding.h"
#include "ui/kit/widgets/port_menu.h"
#include "ui/kit/widgets/reduce_motion.h"
#include "ui/kit/widgets/spring_easing.h"
#include "ui/kit/widgets/switch_toggle.h"
#include "ui/kit/widgets/symbol_painter.h"
#include "ui/kit/widgets/symbol_replace.h"
#include "ui/kit/widgets/text_label.h"
#include "ui/window/inspector/port_inspector_model.h"
#include "ui/window/parts/symbol_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace quaymark {

namespace {

// Converts the model's std::string texts for Qt widgets.
QString q(const std::string& text) {
    return QString::fromStdString(text);
}

// A large control: a taller push button whose label fills its width.
QPushButton* largeButton(QWidget* parent) {
    // Expands across the row but keeps a fixed 28 px minimum height, so buttons sharing a row
    // split its width.
    auto* button = new QPushButton(parent);
    button->setMinimumHeight(28);
    button->setFont(kitFont(13));
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

// The copy's "Copied" and the armed kill come in on the springs of their changes.
constexpr Spring kCopiedSpring{0.5, 0.85};
// The arm spring is used by the kill button's symbol swap, the copied spring by the copy button's.
constexpr Spring kArmSpring{0.3, 0.7};
constexpr int kUrlEaseMs = 200;

// Sets the icon in the given colour and also records the symbol's name in the "symbolName"
// property, so the button's current symbol can be read back by name.
void setSymbol(QAbstractButton* button, const std::string& symbol, NamedColor color = NamedColor::primary) {
    button->setIcon(symbolIcon(symbol, 13, color, 16));
    button->setProperty("symbolName", q(symbol));
}

} // namespace

InspectorActionsBlock::InspectorActionsBlock(std::shared_ptr<PortInspectorModel> model, QWidget* parent)
    : QWidget(parent), model_(std::move(model)) {
    auto* column = bareLayout<QVBoxLayout>(this, 8);
    open_ = largeButton(this);
    open_->setText("Open in Browser");
    open_->setDefault(true); // the prominent look
    bindRoleColor(open_, QPalette::Button, NamedColor::accent);
    bindRoleColor(open_, QPalette::ButtonText, Color::srgb(0xFFFFFF));
    // setSymbol is used for its "symbolName" property; the next line replaces its primary-coloured
    // icon with a white one to sit on the accent fill.
    setSymbol(open_, "safari");
    open_->setIcon(symbolIcon("safari", 13, Color::srgb(0xFFFFFF), 16));
    // Presses go straight to the model; refresh() is what later brings the widgets in line with
    // the result.
    connect(open_, &QPushButton::clicked, this, [this] { model_->openInBrowser(); });
    column->addWidget(open_);

    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    copy_ = largeButton(this);
    connect(copy_, &QPushButton::clicked, this, [this] { model_->copyAddress(); });
    // The copy button has no fixed symbol: copySymbol_ holds the symbol refresh() chooses and
    // repaints the button on each change.
    copySymbol_ = new SymbolReplace(copy_);
    useSpring<kCopiedSpring>(copySymbol_->animation());
    // The icon draws the swap as it stands, in the look of the moment.
    copy_->setIcon(copySymbol_->icon(13, NamedColor::primary, 16));
    connect(copySymbol_, &SymbolReplace::changed, copy_, qOverload<>(&QWidget::update));
    row->addWidget(copy_);
    restart_ = largeButton(this);
    restart_->setText("Restart");
    setSymbol(restart_, "arrow.clockwise");
    connect(restart_, &QPushButton::clicked, this, [this] { model_->restart(); });
    row->addWidget(restart_);
    more_ = new QToolButton(this);
    more_->setToolTip("More actions");
    more_->setAccessibleName("More actions");
    setSymbol(more_, "ellipsis");
    more_->setMinimumHeight(28);
    menu_ = new QMenu(more_);
    // The menu's closures hold only a weak reference, so the menu never keeps the model alive;
    // once the model is gone, the menu builds empty and its actions do nothing.
    std::weak_ptr<PortInspectorModel> weak = model_;
    attachPortMenu(
        *menu_,
        [weak] {
            auto self = weak.lock();
            if (!self) return std::vector<PortMenuElement>{};
            // The items are rebuilt from the store and the current entry each time the menu asks,
            // so they follow the latest port rather than the one at construction.
            return portMenuItems(self->store(), self->entry().port, self->entry().isWeb);
        },
        [weak](const PortMenuAction& action) {
            auto self = weak.lock();
            if (!self) return;
            // A restart from here is the inspector's own, which the selection follows.
            const bool restart =
                action.kind == PortMenuAction::restart || action.kind == PortMenuAction::restartToCaptureLogs;
            // Both restart kinds, including the restart to capture logs, go through the model;
            // every other action is performed directly against the store.
            if (restart)
                self->restart();
            else
                perform(action, self->store());
        });
    // Opened by hand rather than as the button's menu: a menu button draws an arrow, and the style
    // sheet that hid it froze the button's colours in the look it was built in.
    connect(more_, &QToolButton::clicked, menu_, [this] { popUpUnder(*menu_, *more_); });
    row->addWidget(more_);
    column->addLayout(row);
    // Sets the first texts, symbols and visibility before the block is ever shown.
    refresh();
}

void InspectorActionsBlock::refresh() {
    // Open in Browser only exists for web entries; for others the column starts with the copy row.
    open_->setVisible(model_->entry().isWeb);
    // Title and symbol name follow the model's copy look; the icon itself is painted from
    // copySymbol_, which receives the same symbol here.
    const PrimaryCopyLook look = model_->primaryCopyLook();
    copy_->setText(q(look.title));
    copy_->setProperty("symbolName", q(look.symbol));
    copySymbol_->setSymbol(q(look.symbol), isVisible());
    // Restart is hidden, not disabled, when the model says the port cannot be restarted.
    restart_->setVisible(model_->restartable());
}

InspectorNotifyCard::InspectorNotifyCard(std::shared_ptr<PortInspectorModel> model, QWidget* parent)
    : QWidget(parent), model_(std::move(model)) {
    auto* content = new QWidget;
    auto* row = bareLayout<QHBoxLayout>(content, 12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(textLabel(kNotifyTitle, kitFont(12.5, QFont::Medium), NamedColor::primary, content));
    // Starts empty; refresh() fills it with the port-specific sentence, e.g. port 3000 gives "A
    // notification if port 3000 stops listening."
    detail_ = textLabel({}, kitFont(11), NamedColor::secondary, content);
    detail_->setWordWrap(true);
    texts->addWidget(detail_);
    row->addLayout(texts, 1);
    toggle_ = new SwitchToggle(content);
    toggle_->setAccessibleName(kNotifyTitle);
    // Only a press toggles the store; the store's answer is shown with signals blocked.
    connect(toggle_, &QAbstractButton::clicked, this, [this] {
        // refresh() then sets the switch from the model's watched state rather than trusting the
        // click's own flip, so the switch always ends on what the store holds.
        model_->toggleWatch();
        refresh();
    });
    row->addWidget(toggle_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(card(content, 12, 12));
    refresh();
}

void InspectorNotifyCard::refresh() {
    // The detail is rebuilt from the entry's port number on every refresh, so it follows a changed
    // port.
    detail_->setText(q(notifyDetail(model_->entry().port.port)));
    // Keeps the switch from emitting its toggle signals while it is set to the store's value.
    const QSignalBlocker blocker(toggle_);
    toggle_->setChecked(model_->watched());
}

InspectorShareCard::InspectorShareCard(std::shared_ptr<PortInspectorModel> model, QWidget* parent)
    : QWidget(parent), model_(std::move(model)) {
    auto* content = new QWidget;
    auto* column = bareLayout<QVBoxLayout>(content, 8);
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(new SymbolView("globe", 12.5, NamedColor::blue, content));
    header->addWidget(textLabel(kShareTitle, kitFont(12.5, QFont::Medium), NamedColor::primary, content));
    header->addStretch(1);
    column->addLayout(header);

    sharedRow_ = new QWidget(content);
    auto* shared = new QHBoxLayout(sharedRow_);
    shared->setContentsMargins(0, 0, 0, 0);
    url_ = new ElidedLabel(Qt::ElideMiddle, sharedRow_);
    url_->setFont(kitFont(11.5, QFont::Normal, FontDesign::monospaced));
    url_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    shared->addWidget(url_, 1);
    copyURL_ = new IconButton(
        kCopyPublicURL, "doc.on.doc", NamedColor::secondary, [this] { model_->copyPublicURL(); }, sharedRow_);
    shared->addWidget(copyURL_);
    column->addWidget(sharedRow_);

    startingRow_ = new QWidget(content);
    auto* starting = bareLayout<QHBoxLayout>(startingRow_, 6);
    progress_ = new QProgressBar(startingRow_);
    // A 0..0 range makes the bar an indeterminate busy indicator, shown while a tunnel starts and
    // has no URL yet.
    progress_->setRange(0, 0);
    progress_->setTextVisible(false);
    progress_->setFixedSize(40, 6);
    starting->addWidget(progress_);
    starting_ = textLabel({}, kitFont(11.5), NamedColor::secondary, startingRow_);
    starting->addWidget(starting_, 1);
    column->addWidget(startingRow_);

    hint_ = textLabel({}, kitFont(11), NamedColor::secondary, content);
    hint_->setWordWrap(true);
    column->addWidget(hint_);

    action_ = new QPushButton(content);
    action_->setFont(kitFont(11));
    connect(action_, &QPushButton::clicked, this, [this] {
        // The same button starts sharing in the ready state and stops it otherwise; in the noTool
        // state refresh() hides it, so a press there cannot happen.
        if (model_->shareState().kind == ShareState::Kind::ready)
            model_->startSharing();
        else
            model_->stopSharing();
    });
    auto* actionRow = new QHBoxLayout;
    actionRow->addWidget(action_);
    actionRow->addStretch(1);
    column->addLayout(actionRow);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(card(content, 12, 12));
    refresh();
}

void InspectorShareCard::refresh() {
    using Kind = ShareState::Kind;
    const ShareState state = model_->shareState();
    // The URL counts only in the shared state, so starting and ready both compare as no URL.
    const std::optional<std::string> url =
        state.kind == Kind::shared ? std::optional<std::string>(state.url) : std::nullopt;
    // A fade happens whenever that value changes on a visible card, e.g. shared to starting, but
    // not starting to ready, where both are empty; the constructor's first refresh never fades
    // because the card is not yet visible.
    if (url != shownUrl_ && isVisible() && !reduceMotion()) {
        // A FadingPicture over the whole card fades out over kUrlEaseMs with an out-cubic curve,
        // so the new content eases in under the old.
        auto* before = new FadingPicture(*this, rect(), this);
        before->animation()->setDuration(kUrlEaseMs);
        before->animation()->setEasingCurve(QEasingCurve::OutCubic);
        before->fade();
    }
    // Stored after the comparison so the next refresh compares with what is on screen now.
    shownUrl_ = url;
    sharedRow_->setVisible(state.kind == Kind::shared);
    startingRow_->setVisible(state.kind == Kind::starting);
    // Exactly one of the shared row, the starting row and the hint is visible for any state, which
    // stateText() relies on.
    hint_->setVisible(state.kind == Kind::ready || state.kind == Kind::noTool);
    action_->setVisible(state.kind != Kind::noTool);
    switch (state.kind) {
    case Kind::shared: {
        url_->setText(q(state.url));
        action_->setText(kStopSharing);
        break;
    }
    case Kind::starting:
        starting_->setText(q(shareStartingText(state)));
        action_->setText(kStopSharing);
        break;
    case Kind::ready:
        hint_->setText(kShareWarning);
        action_->setText(q(shareButtonTitle(state)));
        break;
    // No button text is set here because the action button is hidden in this state.
    case Kind::noTool:
        hint_->setText(kShareInstallHint);
        break;
    }
}

QString InspectorShareCard::stateText() const {
    // isHidden() reads each row's own flag, so the answer is right even while the card itself is
    // not shown.
    if (!sharedRow_->isHidden()) return url_->text();
    if (!startingRow_->isHidden()) return starting_->text();
    return hint_->text();
}

InspectorKillButton::InspectorKillButton(std::shared_ptr<PortInspectorModel> model, QWidget* parent)
    : QAbstractButton(parent), model_(std::move(model)), replace_(new SymbolReplace(this)) {
    useSpring<kArmSpring>(replace_->animation());
    connect(replace_, &SymbolReplace::changed, this, qOverload<>(&QWidget::update));
    setFont(kitFont(12.5, QFont::DemiBold));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(34);
    // Whether a press arms or stops is left to the model; refresh() then shows the look it
    // reports.
    connect(this, &QAbstractButton::clicked, this, [this] { model_->killTapped(); });
    refresh();
}

void InspectorKillButton::refresh() {
    const KillButtonLook look = model_->killButtonLook();
    setText(q(look.title));
    setAccessibleName(q(look.title));
    setToolTip(plainToolTip(q(look.help)));
    symbol_ = q(look.symbol);
    replace_->setSymbol(symbol_, isVisible());
    // The solid look is what the model reports while armed; paintEvent reads it for fill and ink.
    armed_ = look.solid;
    update();
}

QSize InspectorKillButton::sizeHint() const {
    // The width leaves 60 px beyond the text for the 16 px symbol, the 6 px gap and padding, e.g.
    // 100 px of text asks for 160 px; the height matches the fixed 34.
    return {fontMetrics().horizontalAdvance(text()) + 60, 34};
}

void InspectorKillButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor red = resolveColor(NamedColor::red, palette());
    // Armed fills solid red; otherwise red at 0.1 opacity, with the ring drawn over the same fill.
    const QColor fill = armed_ ? red : withOpacity(red, 0.1);
    painter.fillPath(continuousRoundedRect(QRectF(rect()), 10), fill);
    paintFocusRing(painter, *this, QRectF(rect()), 10, fill);
    const QColor ink = armed_ ? QColor(Qt::white) : red;
    const int textWidth = fontMetrics().horizontalAdvance(text());
    const double symbolSide = 16;
    const double gap = 6;
    // Symbol, gap and text are centred as one group, e.g. width 200 and text 90 gives left (200 -
    // 112) / 2 = 44, the symbol at 44 and the text at 66.
    const double left = (width() - (symbolSide + gap + textWidth)) / 2;
    replace_->paint(painter, QRectF(left, (height() - symbolSide) / 2, symbolSide, symbolSide), 12.5, ink);
    painter.setPen(ink);
    painter.setFont(font());
    painter.drawText(QRectF(left + symbolSide + gap, 0, textWidth + 1, height()),
                     Qt::AlignVCenter | Qt::AlignLeft, text());
}

} // namespace quaymark
