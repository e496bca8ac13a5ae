/*
 * Builds the inspector's scrolling column of blocks for one selected row and keeps it current.
 * PortInspectorModel decides which blocks show; each becomes a Slot, a widget with an optional
 * refresh callback, made once per kind and kept in slots_. Store and model observables only
 * request a refresh through WhenShown; refresh first rebuilds the block list, then calls each
 * shown block's refresh. rebuildBlocks animates changes: staying blocks slide from where they were
 * drawn, new ones fade in, removed ones fade out as pictures. The header, details, command and
 * folder blocks are built and filled here; the others are cards of their own.
 */
#include "ui/window/inspector/port_inspector.h"

#include "os/user_folders.h"
#include "store/port_store.h"
#include "ui/kit/calendar_days.h"
#include "ui/kit/row_text.h"
#include "ui/kit/tool_style.h"
#include "ui/kit/widgets/card_frame.h"
#include "ui/kit/widgets/clamped_label.h"
#include "ui/kit/widgets/continuous_rect.h"
#include "ui/kit/widgets/divider.h"
#include "ui/kit/widgets/elided_label.h"
#include "ui/kit/widgets/fading_picture.h"
#include "ui/kit/widgets/health_dot.h"
#include "ui/kit/widgets/icon_button.h"
#include "ui/kit/widgets/icon_tile.h"
#include "ui/kit/widgets/kit_colors.h"
#include "ui/kit/widgets/kit_fonts.h"
#include "ui/kit/widgets/kit_paint.h"
#include "ui/kit/widgets/list_motion.h"
#include "ui/kit/widgets/palette_binding.h"
#include "ui/kit/widgets/reaching_item.h"
#include "ui/kit/widgets/reduce_motion.h"
#include "ui/kit/widgets/rounded_fill.h"
#include "ui/kit/widgets/scroll_bar_in_padding.h"
#include "ui/kit/widgets/spring_easing.h"
#include "ui/kit/widgets/text_label.h"
#include "ui/kit/widgets/widget_lifetime.h"
#include "ui/window/inspector/health_check_card.h"
#include "ui/window/inspector/inspector_actions.h"
#include "ui/window/inspector/logs_block.h"
#include "ui/window/inspector/phone_card.h"
#include "ui/window/inspector/usage_card.h"
#include "ui/window/inspector/web_preview_card.h"
#include "ui/window/parts/port_badges_model.h"
#include "ui/window/parts/symbol_view.h"

#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <unordered_map>
#include <utility>

namespace quaymark {

namespace {

// Shorthand for the std::string to QString conversion used throughout the file.
QString q(const std::string& text) {
    return QString::fromStdString(text);
}

// The command's text on a faint rounded panel.
class CommandText : public ClampedLabel {
  public:
    using ClampedLabel::ClampedLabel;

  protected:
    // The inner scope ends this painter before the label paints, since a widget takes only one
    // active painter at a time.
    void paintEvent(QPaintEvent* event) override {
        {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.fillPath(continuousRoundedRect(QRectF(rect()), 9),
                             withOpacity(resolveColor(NamedColor::primary, palette()), 0.05));
        }
        // The label's own text is drawn over the faint panel filled above.
        ClampedLabel::paintEvent(event);
    }
};

// Symbol, tint, tooltip and accessible name all come from one CopyLook, so the button shows
// whatever copy state the model reports.
void applyCopyLook(IconButton* button, const CopyLook& look) {
    button->setSystemImage(look.symbol);
    button->setTint(look.tint);
    button->setToolTip(plainToolTip(q(look.title)));
    button->setAccessibleName(q(look.title));
}

// "Copied" comes and goes on this spring.
constexpr Spring kCopiedSpring{0.5, 0.85};

// Command text shown at most six lines high.
constexpr int kCommandLines = 6;

} // namespace

// The layout is built first, then the subscriptions, then one direct refresh, so the blocks exist
// when the constructor returns rather than after the first store change.
PortInspector::PortInspector(std::shared_ptr<PortStore> store, RowEntry entry, QWidget* parent)
    : QWidget(parent), store_(std::move(store)),
      model_(PortInspectorModel::create(store_, std::move(entry))) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea(this);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setFocusPolicy(Qt::NoFocus); // the keys go to its controls, which show them
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    column_ = new QVBoxLayout(content);
    column_->setSpacing(18);
    scroll_->setWidget(content);
    // A long column scrolls without losing width: the details' values keep their room.
    scrollBarInPadding(scroll_, column_, QMargins(18, 18, 18, 18));
    outer->addWidget(scroll_);

    // The CPU samples change with every scan, so the uptime is recomputed then too; once per store
    // step, however many of these it changes, and not while the inspector is out of sight.
    refresh_ = new WhenShown(this, [this] { refresh(); });
    // The model's armedKill and copiedField are observed beside the store's values, so the kill
    // button and the copy icons change with them; each change only requests a refresh.
    for (const ObservedBase* source : std::initializer_list<const ObservedBase*>{
             &store_->health, &store_->responseTimes, &store_->tunnels, &store_->watchedPorts, &store_->ports,
             &store_->cpuHistory, &store_->scans, &model_->armedKill, &model_->copiedField})
        subscriptions_.push_back(source->observe([this] { refresh_->request(); }));
    // The first build runs directly rather than through WhenShown, so the column has its blocks
    // from the start.
    refresh();
}

PortInspector::~PortInspector() = default;

void PortInspector::setEntry(RowEntry entry) {
    // The page hands the same row over after each scan: that is the scan's one refresh.
    if (!(entry == model_->entry())) model_->setEntry(std::move(entry));
    refresh_->request();
}

void PortInspector::refresh() {
    // Blocks are rebuilt before refreshing, so a block added now gets its first fill in the same
    // pass.
    rebuildBlocks();
    for (InspectorBlock kind : shown_)
        if (const Slot& slot = slots_[kind]; slot.refresh) slot.refresh();
}

void PortInspector::rebuildBlocks() {
    std::vector<InspectorBlock> wanted;
    for (InspectorBlock kind : model_->blocks()) {
        // A block is made once per kind and then kept; a kind whose maker gives no widget is left
        // out of wanted and tried again on the next rebuild.
        if (!slots_.count(kind)) {
            Slot slot = makeBlock(kind);
            if (!slot.widget) continue;
            slots_[kind] = std::move(slot);
        }
        wanted.push_back(kind);
    }
    // The same kinds in the same order need no layout work and no motion.
    if (wanted == shown_) return;
    // Blocks that stay slide from where they were drawn, new ones fade in, gone ones fade out.
    const bool moving = isVisible() && !reduceMotion();
    std::unordered_map<const QWidget*, int> drawnY;
    // Positions are recorded before the layout changes, adding any offset an earlier motion is
    // still drawing, so a block mid-slide starts from where it was seen.
    if (moving)
        for (InspectorBlock kind : shown_)
            if (QWidget* block = slots_[kind].widget)
                drawnY.emplace(block, block->y() + int(ListMotion::drawnOffset(block).y()));
    // Slots of kinds no longer wanted are removed; kinds still wanted keep their widget and its
    // state.
    for (auto it = slots_.begin(); it != slots_.end();) {
        if (std::find(wanted.begin(), wanted.end(), it->first) == wanted.end()) {
            // A removed block still on screen leaves a picture of itself in its place, below the
            // others, which fades out while the widget itself is retired at once.
            if (moving && it->second.widget->isVisible()) {
                auto* picture = new FadingPicture(*it->second.widget, it->second.widget->geometry(),
                                                  it->second.widget->parentWidget());
                picture->lower();
                picture->fade();
            }
            retireWidget(it->second.widget); // a press in it may be what changed the blocks
            it = slots_.erase(it);
        } else {
            ++it;
        }
    }
    // Every layout item is taken out and deleted; deleting an item does not delete its widget, and
    // the wanted widgets are added back below in the new order.
    while (QLayoutItem* item = column_->takeAt(0))
        delete item;
    for (InspectorBlock kind : wanted) {
        // The preview lines up with the other blocks; its shadow's room reaches into the padding.
        if (kind == InspectorBlock::webPreview)
            addReaching(column_, slots_[kind].widget,
                        QMargins(WebPreviewCard::kShadowRoom, 0, WebPreviewCard::kShadowRoom, 0));
        else
            column_->addWidget(slots_[kind].widget);
    }
    // The trailing stretch keeps the blocks at the top when the column is taller than they are.
    column_->addStretch(1);
    shown_ = std::move(wanted);
    // Without motion the layout places the blocks on its own next pass.
    if (!moving) return;
    for (InspectorBlock kind : shown_)
        slots_[kind].widget->show(); // placed now, not on the next turn
    // Activating now gives each block its final y, which the moves below compare against the
    // recorded ones.
    column_->activate();
    std::vector<ListMotion::Move> moves;
    for (InspectorBlock kind : shown_) {
        QWidget* block = slots_[kind].widget;
        const auto was = drawnY.find(block);
        // A block with no recorded y is new and fades in; one whose y changed slides back from its
        // old place, e.g. recorded 120 and now 80 gives an offset of 40; an unmoved block gets no
        // move.
        if (was == drawnY.end())
            moves.push_back({block, {}, 0});
        else if (was->second != block->y())
            moves.push_back({block, {0, double(was->second - block->y())}});
    }
    // The ListMotion is made on first use and reused by later rebuilds.
    if (!motion_) motion_ = new ListMotion(this);
    motion_->start(std::move(moves));
}

PortInspector::Slot PortInspector::makeBlock(InspectorBlock kind) {
    using B = InspectorBlock;
    // Cards that follow the store themselves go through portCard; the other blocks capture their
    // widget in a refresh callback that rereads the model.
    switch (kind) {
    case B::header:
        return makeHeader();
    case B::actions: {
        auto* block = new InspectorActionsBlock(model_);
        return {block, [block] { block->refresh(); }};
    }
    case B::details:
        return makeDetails();
    case B::command:
        return makeCommand();
    case B::folder:
        return makeFolder();
    case B::notify: {
        auto* card = new InspectorNotifyCard(model_);
        return {card, [card] { card->refresh(); }};
    }
    case B::share: {
        auto* card = new InspectorShareCard(model_);
        return {card, [card] { card->refresh(); }};
    }
    case B::stop: {
        auto* button = new InspectorKillButton(model_);
        return {button, [button] { button->refresh(); }};
    }
    case B::usage:
        return portCard<UsageCard>(*store_);
    case B::logs: {
        Slot slot = portCard<LogsBlock>(*store_);
        // Its restart is the inspector's, which the selection follows.
        static_cast<LogsBlock*>(slot.widget)->model().restartAction = [weak = std::weak_ptr(model_)] {
            if (auto model = weak.lock()) model->restart();
        };
        return slot;
    }
    case B::healthCheck:
        return portCard<HealthCheckCard>(*store_);
    case B::phone:
        return portCard<PhoneCard>();
    case B::webPreview:
        // Follows the store's previews by itself; a row id keeps its port number.
        return {new WebPreviewCard(store_, model_->entry().port), {}};
    }
    // An empty Slot has no widget, so rebuildBlocks leaves this kind out.
    return {};
}

// A card of its own that follows the selected row through `setPort`.
template <typename Card, typename... Store> PortInspector::Slot PortInspector::portCard(Store&... store) {
    // Store is a pack of zero or one store references, so a card taking no store, such as
    // PhoneCard, is made here too.
    auto* card = new Card(store..., model_->entry().port);
    // The card follows the store values it reads by itself; only another record of the port is news.
    return {card, [this, card, shown = model_->entry().port]() mutable {
                // The captured record is compared with the entry's port; only a changed record
                // reaches setPort, so scans that change nothing leave the card alone.
                if (model_->entry().port == shown) return;
                shown = model_->entry().port;
                card->setPort(shown);
            }};
}

PortInspector::Slot PortInspector::makeHeader() {
    auto* header = new QWidget;
    auto* column = new QVBoxLayout(header);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // The tool style is read from the entry when the header is made, so the tile and its shadow's
    // tint stay as first built.
    const ToolStyle style = toolStyle(model_->entry().port);
    auto* tile = new IconTile(style, 54, header);
    auto* shadow = new QGraphicsDropShadowEffect(tile);
    // The shadow colour depends on the tile's palette, so it is set again in a palette-change
    // callback rather than once.
    onPaletteChange(tile, [shadow, tile, tint = style.tint] {
        shadow->setColor(withOpacity(resolveColor(tint, tile->palette()), 0.25));
    });
    shadow->setBlurRadius(24); // twice the radius: Qt's blur is the whole spread
    shadow->setOffset(0, 4);
    tile->setGraphicsEffect(shadow);
    column->addWidget(tile, 0, Qt::AlignLeft);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(6);
    title_ = new ClampedLabel(2, header);
    styleLabel(title_, kitFont(19, QFont::Bold, FontDesign::rounded));
    titleRow->addWidget(title_, 0);
    badges_ = new QWidget(header);
    auto* badges = new QHBoxLayout(badges_);
    badges->setContentsMargins(0, 0, 0, 0);
    badges->setSpacing(4);
    titleRow->addWidget(badges_);
    titleRow->addStretch(1);
    texts->addLayout(titleRow);
    subtitle_ = new ClampedLabel(0, header);
    styleLabel(subtitle_, kitFont(12), NamedColor::secondary);
    texts->addWidget(subtitle_);
    column->addLayout(texts);

    status_ = new RoundedFill(RoundedFill::capsule, faintFill(0.06), header);
    auto* status = new QHBoxLayout(status_);
    status->setContentsMargins(10, 5, 10, 5);
    status->setSpacing(8);
    auto* statusRow = new QHBoxLayout;
    statusRow->addWidget(status_);
    statusRow->addStretch(1);
    column->addLayout(statusRow);
    // Makes the first refreshStatus build the capsule even when the line equals the default
    // statusShown_.
    statusBuilt_ = false;
    return {header, [this] { refreshHeader(); }};
}

void PortInspector::refreshHeader() {
    // The title and subtitle are computed against the store clock's current time, so time-based
    // text moves on with each refresh.
    const RowText text = rowText(model_->entry().port, store_->clock().now());
    title_->setText(q(text.title));
    subtitle_->setText(q(text.subtitle));
    subtitle_->setVisible(!text.subtitle.empty());
    QLayout* badges = badges_->layout();
    // Badges are rebuilt on every header refresh; the container hides when there are none so the
    // title row keeps no empty gap.
    clearLayout(badges);
    for (const PortBadge& badge : portBadges(*store_, model_->entry().port)) {
        auto* view = new SymbolView(badge.symbol, 11, badge.color, badges_);
        view->setToolTip(plainToolTip(q(badge.help)));
        view->setAccessibleName(q(badge.accessibilityLabel));
        badges->addWidget(view);
    }
    badges_->setVisible(badges->count() > 0);
    refreshStatus();
}

void PortInspector::refreshStatus() {
    const StatusLine line = model_->statusLine();
    // The capsule is rebuilt only when the status line differs from the one shown, so steady
    // refreshes do not recreate its labels.
    if (statusBuilt_ && line == statusShown_) return;
    statusShown_ = line;
    statusBuilt_ = true;
    QLayout* layout = status_->layout();
    clearLayout(layout);
    const QFont font = kitFont(11.5, QFont::Medium);
    // A known health gets a health dot; otherwise a green pulsing dot is shown.
    if (line.health)
        layout->addWidget(new HealthDot(*line.health, 8, true, status_));
    else
        layout->addWidget(new PulsingDot(NamedColor::green, 7, status_));
    // In a narrow column the health's label shrinks and ends in "…" rather than push the capsule
    // wider; the short time and uptime stay whole while it can.
    const auto text = [&](const std::string& piece, QSizePolicy::Policy policy) {
        QLabel* label = styleLabel(new ElidedLabel(q(piece), status_), font, NamedColor::secondary);
        label->setSizePolicy(policy, QSizePolicy::Preferred);
        return label;
    };
    // The label's Preferred policy lets it shrink and elide, while Minimum keeps the response time
    // and uptime from going below their size.
    layout->addWidget(text(line.label, QSizePolicy::Preferred));
    // Each present piece gets a "·" dot named "separator", which statusTexts uses to skip it.
    for (const auto& piece : {line.responseTime, line.uptime}) {
        if (!piece) continue;
        auto* dot = textLabel(QStringLiteral("\u00b7"), font, NamedColor::tertiary, status_);
        dot->setObjectName("separator");
        layout->addWidget(dot);
        layout->addWidget(text(*piece, QSizePolicy::Minimum));
    }
}

PortInspector::Slot PortInspector::makeDetails() {
    // The rows start empty; clearing detailLabels_ makes the first refreshDetails build them.
    detailsContent_ = new QWidget;
    auto* rows = new QVBoxLayout(detailsContent_);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    detailLabels_.clear();
    QWidget* frame = card(detailsContent_, 4, 12);
    return {frame, [this] { refreshDetails(); }};
}

void PortInspector::refreshDetails() {
    const std::vector<DetailRow> rows = model_->detailRows(CalendarSettings::current());
    std::vector<std::string> labels;
    for (const DetailRow& row : rows)
        labels.push_back(row.label + (row.copyText ? "+" : ""));
    // Rows are rebuilt only when the labels or their copyability change; otherwise the existing
    // rows just get new values below.
    if (labels != detailLabels_) {
        detailLabels_ = labels;
        detailRows_.clear();
        QLayout* layout = detailsContent_->layout();
        clearLayout(layout);
        for (size_t i = 0; i < rows.size(); ++i) {
            const DetailRow& row = rows[i];
            // Dividers go between rows, never before the first.
            if (i > 0) layout->addWidget(new Divider(0.1, detailsContent_));
            auto* line = new QWidget(detailsContent_);
            line->setMinimumHeight(34);
            auto* box = new QHBoxLayout(line);
            box->setContentsMargins(10, 0, 10, 0);
            box->setSpacing(8);
            auto* name = textLabel(q(row.label), kitFont(11.5), NamedColor::secondary, line);
            name->setFixedWidth(70);
            box->addWidget(name);
            auto* value = new ElidedLabel(Qt::ElideMiddle, line);
            value->setFont(kitFont(12, QFont::Medium));
            value->setTextInteractionFlags(Qt::TextSelectableByMouse);
            box->addWidget(value, 1);
            IconButton* copy = nullptr;
            if (row.copyText) {
                // The button keeps the row's label, not its text: a click reads the rows again and
                // copies the current copy text, so a value changed since the build is the one
                // copied.
                const std::string field = row.label;
                copy = new IconButton(QString(), "doc.on.doc", NamedColor::secondary, {}, line);
                useSpring<kCopiedSpring>(copy->replaceAnimation());
                connect(copy, &QAbstractButton::clicked, this, [this, field] {
                    for (const DetailRow& current : model_->detailRows(CalendarSettings::current()))
                        if (current.label == field && current.copyText)
                            model_->copy(*current.copyText, field);
                });
                box->addWidget(copy);
            }
            layout->addWidget(line);
            // Rows are keyed by label; a later row with the same label would replace the earlier
            // entry.
            detailRows_[row.label] = {value, copy};
        }
    }
    // Values and copy looks are set on every refresh, whether or not the rows were rebuilt.
    for (const DetailRow& row : rows) {
        auto& [value, copy] = detailRows_[row.label];
        value->setText(q(row.value));
        if (copy) applyCopyLook(copy, model_->copyLook(row.label));
    }
}

PortInspector::Slot PortInspector::makeCommand() {
    auto* block = new QWidget;
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(textLabel(PortInspectorModel::kCommandField, kitFont(11.5, QFont::DemiBold),
                                  NamedColor::secondary, block));
    titleRow->addStretch(1);
    commandCopy_ = new IconButton(QString(), "doc.on.doc", NamedColor::secondary, {}, block);
    useSpring<kCopiedSpring>(commandCopy_->replaceAnimation());
    // The entry's args are read at click time; nothing is copied when the port has none.
    connect(commandCopy_, &QAbstractButton::clicked, this, [this] {
        if (const auto& args = model_->entry().port.args)
            model_->copy(*args, PortInspectorModel::kCommandField);
    });
    titleRow->addWidget(commandCopy_);
    column->addLayout(titleRow);
    command_ = new CommandText(kCommandLines, block);
    command_->setFont(kitFont(11.5, QFont::Normal, FontDesign::monospaced));
    command_->setContentsMargins(10, 10, 10, 10);
    column->addWidget(command_);
    // Each refresh sets both the command text and the copy button's look from the model.
    return {block, [this] {
                command_->setText(q(model_->commandText()));
                applyCopyLook(commandCopy_, model_->copyLook(PortInspectorModel::kCommandField));
            }};
}

PortInspector::Slot PortInspector::makeFolder() {
    auto* block = new QWidget;
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(textLabel("Folder", kitFont(11.5, QFont::DemiBold), NamedColor::secondary, block));
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(new SymbolView("folder.fill", 13, NamedColor::blue, content));
    folder_ = new ElidedLabel(Qt::ElideMiddle, content);
    folder_->setFont(kitFont(12));
    folder_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(folder_, 1);
    auto* reveal = new QPushButton("Reveal", content);
    reveal->setFont(kitFont(11));
    connect(reveal, &QPushButton::clicked, this, [this] { model_->revealFolder(); });
    row->addWidget(reveal);
    column->addWidget(card(content, 10, 10));
    // The folder text is computed against the home folder's path, read again on every refresh.
    return {block, [this] { folder_->setText(q(model_->folderText(homeFolder().string()))); }};
}

std::vector<InspectorBlock> PortInspector::shownBlocks() const {
    return shown_;
}

QWidget* PortInspector::block(InspectorBlock kind) const {
    const auto it = slots_.find(kind);
    return it == slots_.end() ? nullptr : it->second.widget;
}

QStringList PortInspector::titleLines() const {
    return title_->shownLines();
}

QStringList PortInspector::commandLines() const {
    // command_ is set only once the command block has been made; before that there are no lines.
    return command_ ? command_->shownLines() : QStringList();
}

QStringList PortInspector::statusTexts() const {
    QStringList texts;
    // Only the capsule's direct QLabel children count, leaving out hidden ones and the dots named
    // "separator".
    for (QLabel* piece : status_->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
        if (!piece->isHidden() && piece->objectName() != "separator") texts << piece->text();
    return texts;
}

std::vector<std::pair<QString, QString>> PortInspector::detailTexts() const {
    std::vector<std::pair<QString, QString>> texts;
    for (const std::string& key : detailLabels_) {
        // detailLabels_ holds the signatures, so a copyable row's trailing "+" is cut to find its
        // row: "PID+" gives "PID".
        const std::string name = key.ends_with('+') ? key.substr(0, key.size() - 1) : key;
        texts.emplace_back(q(name), detailRows_.at(name).first->text());
    }
    return texts;
}

IconButton* PortInspector::copyButton(const std::string& field) const {
    // The command field's name is checked before the detail rows; a detail row without copy text
    // gives nullptr.
    if (field == PortInspectorModel::kCommandField) return commandCopy_;
    const auto it = detailRows_.find(field);
    return it == detailRows_.end() ? nullptr : it->second.second;
}

InspectorActionsBlock* PortInspector::actions() const {
    // The cast holds because makeBlock creates this class for this kind; a kind not made gives
    // nullptr.
    return static_cast<InspectorActionsBlock*>(block(InspectorBlock::actions));
}

InspectorNotifyCard* PortInspector::notifyCard() const {
    return static_cast<InspectorNotifyCard*>(block(InspectorBlock::notify));
}

InspectorShareCard* PortInspector::shareCard() const {
    return static_cast<InspectorShareCard*>(block(InspectorBlock::share));
}

InspectorKillButton* PortInspector::killButton() const {
    return static_cast<InspectorKillButton*>(block(InspectorBlock::stop));
}

} // namespace quaymark
