/*
 * Builds and refreshes the Overview page: a scroll area with a header, a row of stat tiles, a grid
 * of running cards, and a lower row of recent activity and stacks. The constructor builds each
 * block once, then subscribes to the store's sources and the model's query; every change asks a
 * WhenShown for update(), which recomputes the header and reconciles each block. Running cards,
 * event rows and stack rows sit in KeyedViews keyed by id, so only new ids get new widgets. A scan
 * on its own only moves the running cards' uptimes on, through a second WhenShown.
 */
#include "ui/window/overview/overview_page.h"

#include "store/port_store.h"
#include "ui/kit/widgets/appear_in.h"
#include "ui/kit/widgets/card_frame.h"
#include "ui/kit/widgets/clock_ticks.h"
#include "ui/kit/widgets/keyed_views.h"
#include "ui/kit/widgets/kit_fonts.h"
#include "ui/kit/widgets/link_button.h"
#include "ui/kit/widgets/reaching_item.h"
#include "ui/kit/widgets/shadow_layer.h"
#include "ui/kit/widgets/widget_lifetime.h"
#include "ui/window/overview/overview_cards.h"
#include "ui/window/parts/adaptive_grid.h"
#include "ui/window/parts/empty_page.h"
#include "ui/window/parts/main_view_model.h"
#include "ui/window/parts/overview_model.h"
#include "ui/window/parts/page_header.h"
#include "ui/window/parts/window_parts.h"
#include "ui/window/stacks/stacks_page.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace quaymark {

namespace {

constexpr int kContentWidth = 1200;
// Cards enter after the header (0) and the four tiles (1 to 4).
constexpr int kFirstCardOrder = 4;

// Converts the clock's time point to milliseconds since the epoch and reads the local hour, 0 to
// 23, which picks the greeting; a clock at 14:30 local time gives 14.
int localHour(Date now) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    return QDateTime::fromMSecsSinceEpoch(ms).time().hour();
}

// Makes a zero-margin column with 10 px between items and hands its layout back through the
// reference so the caller can fill it; the widget owns that layout.
QWidget* column(QVBoxLayout*& layout, const char* name) {
    auto* widget = new QWidget;
    widget->setObjectName(name);
    layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    return widget;
}

} // namespace

// An entrance goes on a wrapper, unless the item holds a graphics effect of its own (a card's hover
// lift): then it is its own cell and the entrance shares that effect, since effects do not nest.
QWidget* OverviewPage::appearing(QWidget* item, int order) const {
    if (item->graphicsEffect()) {
        if (entrance_) AppearIn::apply(item, order);
        return item;
    }
    // The wrapper has no margins, so the cell is the card's size, and addWidget makes the card a
    // direct child of the wrapper, which cardOf relies on to find it again.
    auto* wrapper = new QWidget;
    auto* layout = new QVBoxLayout(wrapper);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(item);
    if (entrance_) AppearIn::apply(wrapper, order);
    return wrapper;
}

// Every block is built before the first update is requested, because update() reaches the blocks
// through the pointers the builders set.
OverviewPage::OverviewPage(std::shared_ptr<MainViewModel> model, bool entrance, QWidget* parent)
    : QScrollArea(parent), model_(std::move(model)), entrance_(entrance), glow_(new HeaderGlow(viewport())) {
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus); // the keys go to its controls, which show them
    setWidgetResizable(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);

    auto* outer = new QWidget;
    // The cards' shadows fall beneath everything, past the grids and blocks that hold the cards.
    ShadowLayer::install(outer);
    auto* centring = new QHBoxLayout(outer);
    centring->setContentsMargins(0, 0, 0, 0);
    auto* content = new QWidget;
    content->setMaximumWidth(kContentWidth);
    centring->addWidget(content);
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(28, 28, 28, 28);
    stack->setSpacing(26);
    header_ = new PageHeader(QString(), QString());
    if (entrance_) AppearIn::apply(header_, 0);
    stack->addWidget(header_);
    // Blocks that hold lifted cards reach past their slots, so a card's growth is not cut either.
    addReaching(stack, buildTiles());
    addReaching(stack, buildRunning());
    addReaching(stack, buildLower());
    stack->addStretch(1);
    setWidget(outer);
    outer->setAutoFillBackground(false); // the glow shows through
    // The glow is a child of the viewport; lowering it after setWidget puts it beneath the
    // scrolled content, so the content paints over it.
    glow_->lower();

    // A page in a closed window does no work; it catches up as the window opens again.
    updates_ = new WhenShown(this, [this] { update(); });
    PortStore& store = model_->store();
    for (const ObservedBase* source : std::initializer_list<const ObservedBase*>{
             &store.ports, &store.showAll, &store.events, &store.stacks, &store.health, &model_->query})
        subscriptions_.push_back(source->observe([this] { updates_->request(); }));
    // Asks for the first fill too, so the page has content without waiting for a source to change.
    updates_->request();
    // A scan that changed nothing still moves the running cards' uptimes on.
    uptimes_ = new WhenShown(this, [this] {
        // Only the subtitles of cards already shown are redrawn; no cell is added or removed here.
        for (QWidget* cell : cells_.views())
            cardOf(cell)->refreshSubtitle();
    });
    subscriptions_.push_back(store.scans.observe([this] { uptimes_->request(); }));
}

void OverviewPage::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    // The glow's frame is 420 wide, but its light spreads past it: give it the whole width.
    glow_->setGeometry(0, 0, viewport()->width(), glow_->sizeHint().height());
}

void OverviewPage::update() {
    const auto sections = model_->groupsFor(SidebarItem::overview());
    // The greeting follows the local hour of the store's clock, and the subtitle summarises the
    // same overview sections the tiles and cards come from.
    header_->setTitle(QString::fromStdString(overviewGreeting(localHour(model_->store().clock().now()))));
    header_->setSubtitle(QString::fromStdString(listeningSummary(sections)));
    updateTiles();
    updateRunning();
    updateActivity();
    updateStacks();
    // isHidden reflects the setVisible calls just made even while the page is not shown, when
    // isVisible would report false for both columns.
    lower_->setVisible(!activity_->isHidden() || !stacks_->isHidden());
}

QWidget* OverviewPage::buildTiles() {
    auto* row = new QWidget;
    row->setObjectName("statTiles");
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    // Built with the figures of now, so the first picture rolls nothing.
    const auto tiles =
        overviewStatTiles(model_->groupsFor(SidebarItem::overview()), model_->store().health.get());
    int order = 1;
    for (const StatTile& tile : tiles) {
        std::function<void()> action;
        // Only a tile with a target gets an action, holding its own copies of the model pointer
        // and target; a tile without one stays unpressable.
        if (tile.target) action = [model = model_, target = *tile.target] { model->navigate(target); };
        auto* card = new StatCard(tile, action);
        tiles_.push_back(card);
        // Tiles share the row's width; each keeps its own height, centred in the row.
        layout->addWidget(appearing(card, order++), 1, Qt::AlignVCenter);
    }
    return row;
}

void OverviewPage::updateTiles() {
    const auto tiles =
        overviewStatTiles(model_->groupsFor(SidebarItem::overview()), model_->store().health.get());
    // Tiles are matched by position, and only as many as both lists hold are changed, so the
    // number of tiles stays as built.
    for (size_t i = 0; i < tiles.size() && i < tiles_.size(); ++i)
        tiles_[i]->setTile(tiles[i]);
}

QWidget* OverviewPage::sectionHeader(const QString& title, const QString& link, SidebarItem target) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(title);
    label->setTextFormat(Qt::PlainText);
    label->setFont(kitFont(15, QFont::DemiBold));
    layout->addWidget(label);
    layout->addStretch(1);
    auto* button = new LinkButton(link, NamedColor::accent);
    button->setObjectName("link");
    button->setFont(kitFont(12));
    // A click moves the window to the section's own page, e.g. the running block's header to all
    // ports.
    connect(button, &QPushButton::clicked, this, [model = model_, target] { model->navigate(target); });
    layout->addWidget(button);
    return row;
}

QWidget* OverviewPage::buildRunning() {
    auto* block = new QWidget;
    auto* modes = new QVBoxLayout(block);
    modes->setContentsMargins(0, 0, 0, 0);
    quiet_ = new EmptyPage("moon.zzz", "All quiet",
                           "No dev servers are running. Start one and it appears here within seconds.");
    quiet_->setFixedHeight(220);
    modes->addWidget(quiet_);

    QVBoxLayout* layout = nullptr;
    running_ = column(layout, "running");
    layout->addWidget(sectionHeader("Running now", "See all", SidebarItem::allPorts()));
    grid_ = new AdaptiveGrid(250, 400, 14, 14);
    grid_->setObjectName("runningGrid");
    addReaching(layout, grid_);
    addReaching(modes, running_);
    return block;
}

void OverviewPage::updateRunning() {
    const std::vector<RowEntry> entries =
        firstItems(overviewEntries(model_->groupsFor(SidebarItem::overview())), kOverviewRunningCards);
    // Exactly one of the two is shown: the quiet panel when no entry is left, the running column
    // otherwise.
    quiet_->setVisible(entries.empty());
    running_->setVisible(!entries.empty());

    // Cards take a shared owner of the store through shared_from_this, so the store must be held
    // by a shared pointer.
    std::shared_ptr<PortStore> store = model_->store().shared_from_this();
    std::vector<std::string> ids;
    for (const RowEntry& entry : entries)
        ids.push_back(entry.id().text());
    // The first lambda builds a cell for an id not yet held; the second gets each kept cell with
    // its new index.
    cells_.update(
        ids,
        [&](size_t index) {
            auto* card = new RunningCard(store, entries[index], [model = model_](const ListeningPort& port) {
                model->showPort(port);
            });
            card->setObjectName(QString::fromStdString(ids[index]));
            // Only newly built cards get an entrance; the order follows the card's place, so the
            // third card enters at kFirstCardOrder + 2.
            return appearing(card, kFirstCardOrder + static_cast<int>(index));
        },
        [&](QWidget* cell, size_t index) {
            RunningCard* card = cardOf(cell);
            // A kept card is redrawn only when its entry differs; otherwise its widgets stay
            // untouched.
            if (!(card->entry() == entries[index])) card->display(entries[index]);
        });
    // The grid gets the cells in the order cells_ holds them after the update.
    grid_->setCells(cells_.views());
}

RunningCard* OverviewPage::cardOf(QWidget* cell) {
    // A cell is the card itself when the card carries its own effect, otherwise the wrapper made
    // by appearing, whose direct child it is.
    if (auto* card = qobject_cast<RunningCard*>(cell)) return card;
    return cell->findChild<RunningCard*>(QString(), Qt::FindDirectChildrenOnly);
}

QWidget* OverviewPage::buildLower() {
    lower_ = new QWidget;
    auto* layout = new QHBoxLayout(lower_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);

    QVBoxLayout* activity = nullptr;
    activity_ = column(activity, "recentActivity");
    activity->addWidget(sectionHeader("Recent activity", "View all", SidebarItem::activity()));
    auto* list = new QWidget;
    eventList_ = new QVBoxLayout(list);
    eventList_->setContentsMargins(0, 0, 0, 0);
    eventList_->setSpacing(0);
    activity->addWidget(card(list, 8, 14));
    layout->addWidget(activity_, 1, Qt::AlignTop);
    // Relative times move on while the page is shown, and are brought up to date as it shows.
    new TickWhileShown(activity_, model_->store().executor(), [this] {
        const Date now = model_->store().clock().now();
        for (EventRow* row : events_.views())
            row->setNow(now);
    });

    QVBoxLayout* stacks = nullptr;
    stacks_ = column(stacks, "stacks");
    // The cap is 360 plus the card reach on both sides, so a lifted row has room left and right.
    stacks_->setMaximumWidth(360 + 2 * kCardReach);
    stacks->addWidget(sectionHeader("Stacks", "Manage", SidebarItem::stacks()));
    stackList_ = new QVBoxLayout;
    stackList_->setSpacing(8);
    stacks->addLayout(stackList_);
    addReaching(layout, stacks_, 1, Qt::AlignTop);
    // Takes the room the activity column leaves when it is hidden.
    layout->addStretch(0);
    return lower_;
}

void OverviewPage::updateActivity() {
    const PortStore& store = model_->store();
    // Only the first kOverviewEvents store events are shown, and the column hides when there are
    // none.
    const std::vector<PortEvent> events = firstItems(store.events.get(), kOverviewEvents);
    activity_->setVisible(!events.empty());
    const Date now = store.clock().now();
    std::vector<std::string> ids;
    for (const PortEvent& event : events) {
        ids.push_back(event.id.uuidString());
        // A row shows one event as it was: one that changed gets a row of its own.
        if (EventRow* row = events_.find(ids.back()); row && !(row->event() == event))
            events_.remove(ids.back());
    }
    events_.update(
        ids, [&](size_t index) { return new EventRow(events[index], now, eventList_->parentWidget()); },
        [&](EventRow* row, size_t) { row->setNow(now); });
    placeInOrder(eventList_, events_.views());
}

void OverviewPage::updateStacks() {
    PortStore& store = model_->store();
    const std::vector<Stack> stacks = firstItems(store.stacks.get(), kOverviewStacks);
    stacks_->setVisible(!stacks.empty());
    std::vector<std::string> ids;
    for (const Stack& stack : stacks) {
        ids.push_back(stack.id.uuidString());
        if (StackQuickRow* row = stackRows_.find(ids.back()); row && !(row->stack() == stack))
            stackRows_.remove(ids.back());
    }
    // No update callback: a kept row is one whose stack is unchanged, so it needs nothing.
    stackRows_.update(ids, [&](size_t index) {
        return new StackQuickRow(store.shared_from_this(), stacks[index], stacks_);
    });
    placeInOrder(stackList_, stackRows_.views());
}

std::vector<RunningCard*> OverviewPage::runningCards() const {
    std::vector<RunningCard*> out;
    for (QWidget* cell : cells_.views())
        out.push_back(cardOf(cell));
    return out;
}

std::vector<EventRow*> OverviewPage::eventRows() const {
    return events_.views();
}

std::vector<StackQuickRow*> OverviewPage::stackRows() const {
    return stackRows_.views();
}

void addOverviewPage(WindowParts& parts) {
    parts.setPage(PageKind::overview,
                  [](std::shared_ptr<MainViewModel> model) { return new OverviewPage(model); });
}

} // namespace quaymark
