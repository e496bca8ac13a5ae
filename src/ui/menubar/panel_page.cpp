#include "ui/menubar/panel_page.h"

#include "async/task.h"
#include "discovery/unicode_text.h"
#include "store/port_store.h"
#include "ui/kit/widgets/continuous_rect.h"
#include "ui/kit/widgets/divider.h"
#include "ui/kit/widgets/fading_picture.h"
#include "ui/kit/widgets/fitting_scroll_area.h"
#include "ui/kit/widgets/icon_button.h"
#include "ui/kit/widgets/keyboard_rules.h"
#include "ui/kit/widgets/kit_colors.h"
#include "ui/kit/widgets/kit_fonts.h"
#include "ui/kit/widgets/motion.h"
#include "ui/kit/widgets/motion_effect.h"
#include "ui/kit/widgets/reduce_motion.h"
#include "ui/kit/widgets/rolling_number.h"
#include "ui/kit/widgets/rounded_fill.h"
#include "ui/kit/widgets/symbol_painter.h"
#include "ui/kit/widgets/text_label.h"
#include "ui/kit/widgets/widget_lifetime.h"
#include "ui/menubar/grouped_port_list.h"
#include "ui/menubar/panel_blocks.h"
#include "ui/menubar/panel_empty_state.h"
#include "ui/menubar/panel_footer.h"
#include "ui/menubar/panel_port_row.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>

#include <tuple>
#include <unistd.h>
#include <utility>

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace quaymark {

namespace {

// A thin separator in the primary colour's faint alpha, at 0.6 opacity.
QWidget* divider() {
    auto* line = new Divider(0.1 * 0.6);
    line->setObjectName("divider");
    return line;
}

} // namespace

// The search bar's count: secondary digits on a faint capsule, rolling to a new count on the
// list spring.
class CountBadge : public QWidget {
  public:
    CountBadge()
        : number_(new RollingNumber(kitFont(11, QFont::DemiBold, FontDesign::monospacedDigits),
                                    Color(NamedColor::secondary), this, kListSpring)) {
        auto* pad = new QHBoxLayout(this);
        pad->setContentsMargins(7, 2, 7, 2);
        pad->addWidget(number_);
    }
    // A count that changed while the panel was closed shows at once as it opens; only a change
    // seen rolls.
    void setCount(size_t count) { number_->setValue(static_cast<long long>(count), isOnScreen(this)); }
    QString text() const { return number_->text(); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        fillCapsule(painter, rect(),
                    withOpacity(resolveColor(NamedColor::primary, parentWidget()->palette()), 0.08));
    }

  private:
    RollingNumber* number_;
};

// The selected chip's fill while it slides from the chip picked before to the new one, on the
// list spring; at rest the selected chip draws its own fill.
class ChipHighlight : public QWidget {
  public:
    explicit ChipHighlight(QWidget* chips) : QWidget(chips), slide_(new QVariantAnimation(this)) {
        setObjectName("chipHighlight");
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
        slide_->setEasingCurve(springEasing());
        slide_->setDuration(springMilliseconds());
        connect(slide_, &QVariantAnimation::valueChanged, this,
                [this](const QVariant& value) { setGeometry(value.toRectF().toAlignedRect()); });
        connect(slide_, &QVariantAnimation::finished, this, [this] {
            hide();
            if (target_) target_->setFillShown(true);
        });
    }
    QVariantAnimation* slide() const { return slide_; }
    void glide(QRect from, CapsuleButton* to) {
        slide_->stop();
        target_ = to;
        to->setFillShown(false);
        setGeometry(from);
        lower();
        show();
        slide_->setStartValue(QRectF(from));
        slide_->setEndValue(QRectF(to->geometry()));
        startOrFinish(slide_);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        fillCapsule(painter, rect(), withOpacity(palette().color(QPalette::WindowText), 0.12));
    }

  private:
    QVariantAnimation* slide_;
    QPointer<CapsuleButton> target_;
};

namespace {

constexpr int kRecentEaseMs = 150;

// A block of later panel sections: a divider and its padded container.
QWidget* dividedBlock(const char* name, QMargins padding) {
    auto* block = new QWidget;
    block->setObjectName(name);
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(divider());
    auto* inside = new QVBoxLayout;
    inside->setContentsMargins(padding);
    inside->setSpacing(2);
    column->addLayout(inside);
    return block;
}

} // namespace

PanelPage::PanelPage(Executor& executor, std::shared_ptr<PortStore> store, QWidget* parent)
    : QWidget(parent), executor_(executor), store_(std::move(store)) {
    setObjectName("portListView");
    setFixedWidth(int(PortListState::kWidth));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // 1: the search bar.
    auto* searchBox = new RoundedFill(9, faintFill(0.06));
    searchBox->setObjectName("searchBar");
    searchBox->setFixedHeight(34);
    auto* searchRow = new QHBoxLayout(searchBox);
    searchRow->setContentsMargins(10, 0, 10, 0);
    searchRow->setSpacing(8);
    search_ = new QLineEdit;
    search_->setObjectName("searchField");
    search_->setFrame(false);
    search_->setFont(kitFont(13));
    QPalette seeThrough = search_->palette();
    seeThrough.setColor(QPalette::Base, Qt::transparent);
    search_->setPalette(seeThrough);
    searchRow->addWidget(new SymbolTile("magnifyingglass", Color(NamedColor::secondary), 0, 0, 13));
    search_->setPlaceholderText("Search ports, projects, containers");
    search_->installEventFilter(this);
    searchRow->addWidget(search_, 1);
    auto* clear = new IconButton("Clear search", "xmark.circle.fill", Color(NamedColor::secondary),
                                 [this] { search_->clear(); });
    clear->setObjectName("clearSearch");
    clear_ = clear;
    searchRow->addWidget(clear_);
    count_ = new CountBadge;
    count_->setObjectName("portCount");
    searchRow->addWidget(count_, 0, Qt::AlignVCenter);
    auto* searchPad = new QVBoxLayout;
    searchPad->setContentsMargins(10, 10, 10, 10);
    searchPad->addWidget(searchBox);
    layout->addLayout(searchPad);
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        state_.query = text.toStdString();
        state_.selection.reset();
        if (settingQuery_) return;
        stateChanged();
        // A new query's selected row is its first: the list shows it from its top, where Return acts.
        for (QAbstractScrollArea* area :
             {static_cast<QAbstractScrollArea*>(list_), static_cast<QAbstractScrollArea*>(body_)})
            area->verticalScrollBar()->setValue(0);
    });

    commands_ = std::make_unique<PanelCommands>(executor_, store_, state_);
    commands_->changed = [this] {
        settingQuery_ = true;
        if (search_->text().toStdString() != state_.query)
            search_->setText(QString::fromStdString(state_.query));
        settingQuery_ = false;
        stateChanged();
    };

    // 2: the filter chips; 3: divider.
    chips_ = new QWidget;
    chips_->setObjectName("filterChips");
    chipsRow_ = new QHBoxLayout(chips_);
    chipsRow_->setContentsMargins(10, 0, 10, 8);
    chipsRow_->setSpacing(4);
    layout->addWidget(chips_);
    layout->addWidget(divider());

    // Blocks 4 to 7 scroll together when the panel would not fit on the screen; the search bar,
    // the chips and the footer stay.
    auto* bodyContent = new QWidget;
    bodyContent->setObjectName("panelBodyContent");
    auto* body = new QVBoxLayout(bodyContent);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body_ = new FittingScrollArea(bodyContent);
    body_->setObjectName("panelBody");
    layout->addWidget(body_);

    // 4: the list or the empty state.
    middle_ = new QVBoxLayout;
    middle_->setContentsMargins(0, 0, 0, 0);
    middle_->setSpacing(0);
    std::weak_ptr<PortStore> weakStore = store_;
    list_ = new GroupedPortList(
        [this, weakStore](const RowEntry&) { return new PanelPortRow(weakStore, *commands_); },
        [this](QWidget* widget, const RowEntry& entry) {
            static_cast<PanelPortRow*>(widget)->setEntry(
                entry, portRowModel(entry, *store_, state_, shownSelection_),
                rowText(entry.port, store_->clock().now()));
        });
    middle_->addWidget(list_);
    body->addLayout(middle_);

    // 5: stacks; 6: recent activity; 7: the error banner.
    stacks_ = dividedBlock("stacksBlock", {6, 0, 6, 6});
    stacksInside_ = static_cast<QVBoxLayout*>(stacks_->layout()->itemAt(1)->layout());
    stacksHeader_ = new PanelSectionHeader("Stacks", 0);
    stacksInside_->addWidget(stacksHeader_);
    body->addWidget(stacks_);
    recent_ = dividedBlock("recentBlock", {6, 0, 6, 0});
    auto* recentInside = static_cast<QVBoxLayout*>(recent_->layout()->itemAt(1)->layout());
    recentInside->setSpacing(0);
    // Switched after the click that asked for it has returned.
    auto later = [this](std::function<void()> change) {
        return [this, change] {
            QTimer::singleShot(0, this, [this, change] {
                change();
                updateRecent();
            });
        };
    };
    recentSection_ =
        new RecentSection({later([this] {
                               state_.showRecent = !state_.showRecent;
                               easeRecent_ = true;
                           }),
                           later([this] {
                               state_.showAllRecent = !state_.showAllRecent;
                               easeShowAll_ = true;
                           }),
                           [this] { QTimer::singleShot(0, this, [this] { store_->clearEvents(); }); }});
    recentInside->addWidget(recentSection_);
    body->addWidget(recent_);
    // Its relative times move on while the panel is open, and are brought up to date as it opens.
    new TickWhileShown(recent_, executor_, [this] { recentSection_->refreshTimes(store_->clock().now()); });
    errorBanner_ = new QWidget;
    errorBanner_->setObjectName("errorBlock");
    auto* bannerPad = new QVBoxLayout(errorBanner_);
    bannerPad->setContentsMargins(10, 8, 10, 8);
    auto* banner = new RoundedFill(
        8, [](const QPalette& p) { return withOpacity(resolveColor(Color(NamedColor::orange), p), 0.12); });
    auto* bannerRow = new QHBoxLayout(banner);
    bannerRow->setContentsMargins(10, 10, 10, 10);
    bannerRow->setSpacing(8);
    errorText_ = new QLabel;
    errorText_->setObjectName("errorText");
    errorText_->setTextFormat(Qt::PlainText);
    errorText_->setWordWrap(true);
    errorText_->setFont(kitFont(11.5));
    bannerRow->setAlignment(Qt::AlignTop);
    bannerRow->addWidget(new SymbolTile("exclamationmark.triangle.fill", Color(NamedColor::orange), 0, 0, 11),
                         0, Qt::AlignTop);
    bannerRow->addWidget(errorText_, 1, Qt::AlignTop);
    auto* dismiss = new IconButton("Dismiss", "xmark", Color(NamedColor::secondary),
                                   [this] { store_->error = std::nullopt; });
    dismiss->setObjectName("dismissError");
    bannerRow->addWidget(dismiss, 0, Qt::AlignTop);
    bannerPad->addWidget(banner);
    body->addWidget(errorBanner_);

    // 8: divider; 9: the footer.
    layout->addWidget(divider());
    footerRow_ = new QWidget;
    footerRow_->setObjectName("footer");
    footerRow_->setFixedHeight(38);
    layout->addWidget(footerRow_);

    // A closed panel does no work; it catches up as it opens.
    rebuild_ = new WhenShown(this, [this] { rebuildList(); });
    blocks_ = new WhenShown(this, [this] { updateBlocks(); });
    for (const ObservedBase* observed :
         std::initializer_list<const ObservedBase*>{&store_->ports, &store_->showAll, &store_->health,
                                                    &store_->watchedPorts, &store_->tunnels, &store_->scans})
        subscriptions_.push_back(observed->observe([this] { rebuild_->request(); }));
    for (const ObservedBase* observed :
         std::initializer_list<const ObservedBase*>{&store_->stacks, &store_->events, &store_->error})
        subscriptions_.push_back(observed->observe([this] { blocks_->request(); }));
    subscriptions_.push_back(
        store_->isMenuOpen.observe([this] { menuOpenChanged(store_->isMenuOpen.get()); }));
    rebuild_->request();
    blocks_->request();
    // The search field keeps the keyboard: a click on a button, chip or header leaves every key
    // to it, and none of them ever hands the field back its text selected.
    keepFocusOn(this, search_);
}

void PanelPage::catchUp() {
    rebuild_->flush();
    blocks_->flush();
    // Measured now, not when the layout requests come: the panel opens at its fitted size.
    body_->updateGeometry();
    fitBody();
    layout()->activate();
}

void PanelPage::setHeightLimit(int height) {
    heightLimit_ = height;
    fitBody();
}

void PanelPage::fitBody() {
    // The blocks above and below the body, as they are now (the layout's own total may still hold
    // an older size of the body).
    int others = 0;
    for (int i = 0; i < layout()->count(); ++i) {
        QLayoutItem* item = layout()->itemAt(i);
        if (item->widget() != body_ && !item->isEmpty()) others += item->sizeHint().height();
    }
    body_->setHeightLimit(heightLimit_ - others);
}

bool PanelPage::event(QEvent* event) {
    // The blocks around the body may have grown or shrunk (the chips come and go).
    if (event->type() == QEvent::LayoutRequest) fitBody();
    return QWidget::event(event);
}

PanelPage::~PanelPage() {
    subscriptions_.clear();
}

bool PanelPage::eventFilter(QObject* watched, QEvent* event) {
    // The Menu key as the desktop tells it (X11), beside its key press.
    if (watched == search_ && event->type() == QEvent::ContextMenu &&
        static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard)
        return popUpSelectedMenu();
    if (watched != search_ || event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    KeyPress press;
    press.command = key->modifiers().testFlag(Qt::ControlModifier);
    press.repeat = key->isAutoRepeat();
    switch (key->key()) {
    case Qt::Key_Down:
        press.key = KeyPress::down;
        break;
    case Qt::Key_Up:
        press.key = KeyPress::up;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        press.key = KeyPress::returnKey;
        break;
    case Qt::Key_Backspace:
        press.key = KeyPress::backspace;
        break;
    case Qt::Key_Escape:
        // With an empty query the key goes on to the panel, which closes.
        return !commands_->exitCommand();
    case Qt::Key_F10:
        if (key->modifiers() != Qt::ShiftModifier) return false;
        [[fallthrough]];
    case Qt::Key_Menu:
        // The menu of the row the keys act on; without one the field's own.
        return popUpSelectedMenu();
    case Qt::Key_O:
    case Qt::Key_T:
    case Qt::Key_K:
        if (key->modifiers() & ~Qt::ShiftModifier) return false;
        press.key = KeyPress::character;
        press.characters = key->text().toStdString();
        break;
    default:
        return false;
    }
    const bool handled = commands_->handleKey(press) == KeyResult::handled;
    if (handled && (press.key == KeyPress::down || press.key == KeyPress::up) && state_.selection)
        revealRow(*state_.selection);
    return handled;
}

void PanelPage::stateChanged() {
    rebuild_->request();
}

void PanelPage::updateChips(const PanelLists& lists) {
    auto available = state_.filter == PortFilter::all ? availableChips(lists.searched, lists.sections)
                                                      : availableChips(lists.searched, *store_);
    const bool chipsChanged = !shownChips_.empty() && available != shownChips_;
    shownChips_ = available;
    if (chipsChanged) commands_->resetFilterIfGone(available); // redraws when the chip falls back
    const size_t stoppable = stoppableCount(lists.filtered, int32_t(getpid()));
    chips_->setVisible(available.size() > 1 || stoppable > 0);
    // A scan that changes nothing here leaves the chips (and the pointer over one) alone.
    const auto look = std::make_tuple(available, state_.filter, stoppable, state_.armedStopAll);
    if (shownChipsLook_ == look) return;
    const bool filterMoved = shownChipsLook_ && std::get<1>(*shownChipsLook_) != state_.filter;
    shownChipsLook_ = look;
    std::optional<QRect> pickedBefore;
    for (const QPointer<CapsuleButton>& chip : chipButtons_)
        if (chip && chip->look() == CapsuleButton::selectedChip && chip->isVisible())
            pickedBefore = chip->geometry();
    clearLayout(chipsRow_);
    chipButtons_.clear();
    CapsuleButton* picked = nullptr;
    for (auto chip : available) {
        auto* button =
            new CapsuleButton(QString::fromUtf8(chip.rawValue().data(), qsizetype(chip.rawValue().size())),
                              chip == state_.filter ? CapsuleButton::selectedChip : CapsuleButton::chip,
                              [this, chip] { commands_->pickChip(chip); });
        button->setObjectName("chip");
        button->setAccessibleDescription(chip == state_.filter ? "selected" : "");
        if (chip == state_.filter) picked = button;
        button->setProperty("filter",
                            QString::fromUtf8(chip.rawValue().data(), qsizetype(chip.rawValue().size())));
        chipsRow_->addWidget(button);
        chipButtons_.emplace_back(button);
    }
    chipsRow_->addStretch(1);
    if (stoppable > 0) {
        auto* stop =
            new CapsuleButton(QString::fromStdString(stopAllTitle(stoppable, state_.armedStopAll)),
                              state_.armedStopAll ? CapsuleButton::armed : CapsuleButton::stopVisible,
                              [this] { commands_->stopAllTapped(); });
        stop->setObjectName("stopVisible");
        stop->setToolTip(QString::fromStdString(stopAllHelp(stoppable, state_.armedStopAll)));
        chipsRow_->addWidget(stop);
        chipButtons_.emplace_back(stop);
    }
    if (filterMoved && pickedBefore && picked && chips_->isVisible() && !reduceMotion()) {
        for (const QPointer<CapsuleButton>& chip : chipButtons_)
            chip->show(); // placed now, not on the next turn
        chipsRow_->activate();
        if (!chipHighlight_) chipHighlight_ = new ChipHighlight(chips_);
        chipHighlight_->glide(*pickedBefore, picked);
    }
}

bool PanelPage::popUpSelectedMenu() {
    const std::optional<ListeningPort> port = selectedPort(*store_, state_);
    if (!port) return false;
    revealRow(port->id());
    auto* row = qobject_cast<PanelPortRow*>(list_->row(port->id()));
    if (!row) return false;
    if (!row->openMenu() || !row->openMenu()->isVisible()) row->popUpMenu();
    return true;
}

void PanelPage::setSelection(std::optional<RowId> rowId) {
    if (rowId == state_.selection) return;
    state_.selection = std::move(rowId);
    if (state_.selection) revealRow(*state_.selection);
}

void PanelPage::revealRow(const RowId& rowId) {
    list_->scrollToRow(rowId);
    // A panel cut short by its screen may show less of the list than the list shows itself: the
    // body follows the row to where the list has just put it.
    if (QWidget* row = list_->row(rowId)) body_->ensureWidgetVisible(row, 0, 0);
}

void PanelPage::menuOpenChanged(bool open) {
    std::weak_ptr<PortStore> weak = store_;
    state_.menuOpenChanged(
        open,
        [this, weak] {
            QTimer::singleShot(0, this, [this] { search_->setFocus(Qt::PopupFocusReason); });
            if (auto store = weak.lock()) spawn(executor_, store->refresh());
        },
        [this] {
            if (footer_) footer_->stopRecordingHotKey();
        });
    if (!open) stateChanged(); // the rows drop their hover and armed looks
}

void PanelPage::setFooter(PanelFooter* footer) {
    delete layout()->replaceWidget(footerRow_, footer); // the old item is ours to delete
    retireWidget(footerRow_);
    footerRow_ = footer;
    footer_ = footer;
}

void PanelPage::rebuildList() {
    PanelLists lists = panelLists(*store_, state_, list_->takeSections());
    const PortFilter filter = state_.filter;
    updateChips(lists);
    if (state_.filter != filter) // the chip fell back to all
        lists = panelLists(*store_, state_, std::move(lists.sections));
    count_->setCount(lists.filtered.size());
    count_->setToolTip(QString("%1 listening").arg(lists.filtered.size()));
    clear_->setVisible(!state_.query.empty());
    const auto& sections = lists.sections;
    shownSelection_ = lists.selectedId;

    // Retired, not deleted: the link that asked for this rebuild is still in its click handler.
    retireWidget(std::exchange(empty_, nullptr));
    list_->setVisible(!sections.empty());
    if (!sections.empty()) {
        list_->setSections(std::move(lists.sections));
        return;
    }
    std::weak_ptr<PortStore> weak = store_;
    empty_ = new PanelEmptyState(emptyState(state_.query, store_->showAll.get()), [weak] {
        if (auto store = weak.lock()) store->showAll = true;
    });
    middle_->addWidget(empty_);
}

void PanelPage::updateStacks() {
    const auto& stacks = store_->stacks.get();
    std::vector<std::string> ids;
    for (const Stack& stack : stacks) {
        ids.push_back(stack.id.uuidString());
        // A stack renamed or given other commands gets a row of its own.
        if (StackRow* row = stackRows_.find(ids.back()); row && !(row->stack() == stack))
            stackRows_.remove(ids.back());
    }
    std::weak_ptr<PortStore> weak = store_;
    stackRows_.update(ids, [&](size_t index) {
        return new StackRow(
            stacks[index],
            [weak](const Stack& stack) {
                if (auto store = weak.lock()) store->start(store->startStack(stack));
            },
            [weak](const UUID& id) {
                if (auto store = weak.lock()) store->deleteStack(id);
            },
            stacks_);
    });
    stacksHeader_->setCount(int(stacks.size()));
    std::vector<QWidget*> order{stacksHeader_};
    for (StackRow* row : stackRows_.views())
        order.push_back(row);
    placeInOrder(stacksInside_, order);
}

void PanelPage::updateRecent() {
    const bool ease = std::exchange(easeRecent_, false) && recent_->isVisible() && !reduceMotion();
    const bool easeLines = std::exchange(easeShowAll_, false);
    const auto& events = store_->events.get();
    if (events.empty()) return; // the block is hidden; the section keeps its switches
    const int heightBefore = recentSection_->height();
    // A new expand or collapse takes over from one under way, from where that one has come.
    if (ease && recentEase_) recentEase_->setCurrentTime(recentEase_->totalDuration());
    // Collapsing, the open section's picture fades out over the section closing under it.
    FadingPicture* closing = nullptr;
    if (ease && !state_.showRecent) {
        closing = new FadingPicture(*recentSection_, recentSection_->geometry(), recent_);
        closing->animation()->setDuration(kRecentEaseMs);
        closing->animation()->setEasingCurve(QEasingCurve::OutCubic);
    }
    recentSection_->update(events, state_.showRecent, state_.showAllRecent, store_->clock().now(), easeLines);
    if (ease) easeRecent(heightBefore);
    if (closing) {
        closing->raise();
        closing->fade();
    }
}

void PanelPage::easeRecent(int heightBefore) {
    RecentSection* section = recentSection_;
    // The section's height eases between its two sizes in a slot of its own, the panel following
    // it; an opening list fades in as it shows.
    auto* ease = new QVariantAnimation(section);
    recentEase_ = ease;
    ease->setDuration(kRecentEaseMs);
    ease->setEasingCurve(QEasingCurve::OutCubic);
    ease->setStartValue(heightBefore);
    ease->setEndValue(section->sizeHint().height());
    const bool opening = state_.showRecent;
    QWidget* list = section->list();
    MotionEffect* fading = opening ? MotionEffect::of(list) : nullptr;
    SymbolTile* chevron = section->chevron();
    connect(ease, &QVariantAnimation::valueChanged, section,
            [section, ease, fading, chevron, opening](const QVariant& value) {
                section->setFixedHeight(value.toInt());
                const double eased =
                    ease->easingCurve().valueForProgress(ease->currentTime() / double(ease->duration()));
                if (fading) fading->setOpacity(eased);
                chevron->setTurn(opening ? eased : 1 - eased);
            });
    connect(ease, &QVariantAnimation::finished, section, [section, list, fading, chevron, opening] {
        section->setMinimumHeight(0);
        section->setMaximumHeight(QWIDGETSIZE_MAX);
        chevron->setTurned(opening);
        if (fading) list->setGraphicsEffect(nullptr);
    });
    section->setFixedHeight(heightBefore);
    if (fading) fading->setOpacity(0);
    chevron->setTurn(opening ? 0 : 1);
    ease->start(QAbstractAnimation::DeleteWhenStopped);
}

void PanelPage::updateBlocks() {
    stacks_->setVisible(!store_->stacks.get().empty());
    recent_->setVisible(!store_->events.get().empty());
    updateStacks();
    updateRecent();
    const auto& error = store_->error.get();
    const QString text = error ? QString::fromStdString(displayText(*error)) : QString();
    const bool news = error && (errorBanner_->isHidden() || errorText_->text() != text);
    errorBanner_->setVisible(error.has_value());
    errorText_->setText(text);
    // A panel cut short by its screen may end above the banner: a new message scrolls into sight,
    // once the blocks have their places.
    if (news)
        QTimer::singleShot(0, errorBanner_, [this] {
            if (errorBanner_->isVisible()) body_->ensureWidgetVisible(errorBanner_, 0, 0);
        });
}

} // namespace quaymark
