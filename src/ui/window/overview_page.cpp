#include "ui/window/overview_page.h"

#include "store/port_store.h"
#include "ui/kit/widgets/card_frame.h"
#include "ui/kit/widgets/kit_fonts.h"
#include "ui/window/adaptive_grid.h"
#include "ui/window/appear_in.h"
#include "ui/window/empty_page.h"
#include "ui/window/main_view_model.h"
#include "ui/window/overview_cards.h"
#include "ui/window/overview_model.h"
#include "ui/window/page_factory.h"
#include "ui/window/page_header.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QVBoxLayout>

namespace quaymark {

namespace {

constexpr int kContentWidth = 1200;

int localHour(Date now) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    return QDateTime::fromMSecsSinceEpoch(ms).time().hour();
}

} // namespace

// An entrance goes on a wrapper: the card's own graphics effect is its hover lift.
QWidget* OverviewPage::appearing(QWidget* item, int order) const {
    auto* wrapper = new QWidget;
    auto* layout = new QVBoxLayout(wrapper);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(item);
    if (entrance_) AppearIn::apply(wrapper, order);
    return wrapper;
}

OverviewPage::OverviewPage(std::shared_ptr<MainViewModel> model, bool entrance, QWidget* parent)
    : QScrollArea(parent), model_(std::move(model)), entrance_(entrance), glow_(new HeaderGlow(viewport())) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    PortStore& store = model_->store();
    for (const ObservedBase* source : std::initializer_list<const ObservedBase*>{
             &store.ports, &store.showAll, &store.events, &store.stacks, &store.health})
        subscriptions_.push_back(source->observe([this] { rebuild(); }));
    rebuild();
}

void OverviewPage::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    // The glow's frame is 420 wide, but its light spreads past it: give it the whole width.
    glow_->setGeometry(0, 0, viewport()->width(), glow_->sizeHint().height());
}

void OverviewPage::rebuild() {
    const std::vector<PortSection> sections = model_->groupsFor(SidebarItem::overview());
    auto* outer = new QWidget;
    outer->setAutoFillBackground(false);
    auto* centring = new QHBoxLayout(outer);
    centring->setContentsMargins(0, 0, 0, 0);
    auto* content = new QWidget;
    content->setMaximumWidth(kContentWidth);
    centring->addWidget(content);
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(28, 28, 28, 28);
    stack->setSpacing(26);

    header_ =
        new PageHeader(QString::fromStdString(overviewGreeting(localHour(model_->store().clock().now()))),
                       QString::fromStdString(listeningSummary(sections)));
    if (entrance_) AppearIn::apply(header_, 0);
    stack->addWidget(header_);
    stack->addWidget(statTiles());
    stack->addWidget(runningBlock());
    if (QWidget* lower = activityAndStacks()) stack->addWidget(lower);
    stack->addStretch(1);

    if (QWidget* old = takeWidget()) old->deleteLater();
    setWidget(outer);
    outer->setAutoFillBackground(false); // the glow shows through
    glow_->lower();
}

QWidget* OverviewPage::statTiles() {
    const auto tiles =
        overviewStatTiles(model_->groupsFor(SidebarItem::overview()), model_->store().health.get());
    auto* row = new QWidget;
    row->setObjectName("statTiles");
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    int order = 1;
    for (const StatTile& tile : tiles) {
        std::function<void()> action;
        if (tile.target) action = [model = model_, target = *tile.target] { model->navigate(target); };
        layout->addWidget(appearing(new StatCard(tile, action), order++));
    }
    return row;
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
    auto* button = new QPushButton(link);
    button->setFlat(true);
    button->setFont(kitFont(12));
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet("QPushButton { color: palette(link); border: none; padding: 0; }");
    connect(button, &QPushButton::clicked, this, [model = model_, target] { model->navigate(target); });
    layout->addWidget(button);
    return row;
}

QWidget* OverviewPage::runningBlock() {
    const std::vector<RowEntry> entries = overviewEntries(model_->groupsFor(SidebarItem::overview()));
    if (entries.empty()) {
        auto* empty =
            new EmptyPage("moon.zzz", "All quiet",
                          "No dev servers are running. Start one and it appears here within seconds.");
        empty->setFixedHeight(220);
        // A centred, wrapped label is otherwise laid out one line high.
        QLabel* message = empty->messageLabel();
        message->setFixedWidth(EmptyPage::kMessageWidth);
        message->setMinimumHeight(message->heightForWidth(EmptyPage::kMessageWidth));
        return empty;
    }
    auto* block = new QWidget;
    auto* layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(sectionHeader("Running now", "See all", SidebarItem::allPorts()));
    auto* grid = new AdaptiveGrid(250, 400, 14, 14);
    grid->setObjectName("runningGrid");
    std::shared_ptr<PortStore> store = model_->store().shared_from_this();
    int order = 4;
    for (const RowEntry& entry : firstItems(entries, kOverviewRunningCards)) {
        auto* card =
            new RunningCard(store, entry, [model = model_, port = entry.port] { model->showPort(port); });
        card->setObjectName(QString::fromStdString(entry.id()));
        grid->addCell(appearing(card, order++));
    }
    layout->addWidget(grid);
    return block;
}

QWidget* OverviewPage::activityAndStacks() {
    const PortStore& store = model_->store();
    if (store.events.get().empty() && store.stacks.get().empty()) return nullptr;
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    if (!store.events.get().empty()) {
        auto* column = new QWidget;
        column->setObjectName("recentActivity");
        auto* columnLayout = new QVBoxLayout(column);
        columnLayout->setContentsMargins(0, 0, 0, 0);
        columnLayout->setSpacing(10);
        columnLayout->addWidget(sectionHeader("Recent activity", "View all", SidebarItem::activity()));
        auto* list = new QWidget;
        auto* listLayout = new QVBoxLayout(list);
        listLayout->setContentsMargins(0, 0, 0, 0);
        listLayout->setSpacing(0);
        const Date now = store.clock().now();
        for (const PortEvent& event : firstItems(store.events.get(), kOverviewEvents))
            listLayout->addWidget(new EventRow(event, now));
        columnLayout->addWidget(card(list, 8, 14));
        layout->addWidget(column, 1, Qt::AlignTop);
    }
    if (!store.stacks.get().empty()) {
        auto* column = new QWidget;
        column->setObjectName("stacks");
        column->setMaximumWidth(360);
        auto* columnLayout = new QVBoxLayout(column);
        columnLayout->setContentsMargins(0, 0, 0, 0);
        columnLayout->setSpacing(10);
        columnLayout->addWidget(sectionHeader("Stacks", "Manage", SidebarItem::stacks()));
        auto* rows = new QVBoxLayout;
        rows->setSpacing(8);
        // A plain row per stack until the stacks page brings its quick row.
        for (const Stack& stack : firstItems(store.stacks.get(), kOverviewStacks)) {
            auto* name = new QLabel(QString::fromStdString(stack.name));
            name->setTextFormat(Qt::PlainText);
            name->setFont(kitFont(13, QFont::DemiBold));
            rows->addWidget(card(name, 12, 12));
        }
        columnLayout->addLayout(rows);
        layout->addWidget(column, 1, Qt::AlignTop);
    }
    return row;
}

void installOverviewPage() {
    PageFactories::set(PageKind::overview,
                       [](std::shared_ptr<MainViewModel> model) { return new OverviewPage(model); });
}

} // namespace quaymark
