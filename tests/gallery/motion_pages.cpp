// Motion caught mid-way and at rest: the panel's rows sliding and fading, a row's hover easing in,
// cards lifting under the pointer and rising in on their entrance.

#include "gallery.h"
#include "gallery_fixture.h"

#include "store/port_event.h"
#include "store/port_store.h"
#include "support/pointer_moves.h"
#include "ui/kit/appear_in_model.h"
#include "ui/kit/row_entries.h"
#include "ui/kit/widgets/appear_in.h"
#include "ui/menubar/panel_page.h"
#include "ui/menubar/panel_window.h"
#include "ui/window/inspector/inspector_actions.h"
#include "ui/window/inspector/port_inspector.h"
#include "ui/window/overview/overview_cards.h"
#include "ui/window/parts/hover_lift.h"
#include "ui/window/parts/main_view_model.h"
#include "ui/window/ports/ports_page.h"
#include "ui/window/sites/sites_page.h"
#include "ui/window/stacks/stacks_page.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace quaymark::gallery {

namespace {

// Lets timers that start entrances fire, then holds every running animation under `owner` at
// `fraction` of its length.
void catchMidway(QObject* owner, double fraction, int waitMs = 0) {
    QElapsedTimer waited;
    waited.start();
    do
        QCoreApplication::processEvents();
    while (waited.elapsed() < waitMs);
    for (QVariantAnimation* animation : owner->findChildren<QVariantAnimation*>())
        if (animation->state() == QAbstractAnimation::Running) {
            animation->pause();
            animation->setCurrentTime(static_cast<int>(animation->totalDuration() * fraction));
        }
}

std::vector<ListeningPort> panelPorts() {
    return {galleryPort(410, 3000, "node", "/home/dev/shop"),
            galleryPort(522, 5173, "vite", "/home/dev/blog"), galleryPort(610, 8000, "php", "/home/dev/api"),
            galleryPort(711, 8080, "python3", "/home/dev/tool")};
}

// A panel that has shown these ports, then a scan that adds one at the top and drops the third,
// and the pointer on the blog's row; caught at `fraction`, or at rest when it is 1.
QWidget* panelInMotion(double fraction) {
    auto* holder = new StoreHolder;
    auto ports = panelPorts();
    holder->fixture.setPorts(ports);
    static ManualExecutor views;
    auto* list = new PanelPage(views, holder->fixture.store());
    holder->fixture.store()->isMenuOpen = true;
    auto* surface = new PanelSurface(list);
    holder->setParent(surface);
    surface->show();
    QCoreApplication::processEvents();
    ports.erase(ports.begin() + 2);
    ports.insert(ports.begin(), galleryPort(305, 2000, "node", "/home/dev/docs"));
    holder->fixture.setPorts(ports);
    list->commands().hoverChanged(true, RowId(522, 5173));
    list->catchUp();
    catchMidway(surface, fraction);
    return surface;
}

const Registration panelRows{"panel-row-transitions", [] {
                                 auto* sheet = new Sheet;
                                 sheet->addRow("A third of the way: the new row coming down, the gone one "
                                               "fading, the hover easing in; and at rest",
                                               {panelInMotion(0.3), panelInMotion(1)});
                                 return sheet;
                             }};

// A panel with the Web chip just picked and the recent section just opened, caught at `fraction`.
QWidget* chipAndRecent(double fraction) {
    auto* holder = new StoreHolder;
    holder->fixture.setPorts({galleryPort(410, 3000, "node", "/home/dev/shop"),
                              galleryPort(610, 5432, "postgres", "/var/lib/postgresql")});
    const std::shared_ptr<PortStore>& store = holder->fixture.store();
    std::vector<PortEvent> events;
    for (int i = 0; i < 3; ++i) {
        PortEvent event;
        event.date = store->clock().now() - std::chrono::minutes(10 * i + 1);
        event.port = 3000 + i;
        event.name = "node";
        event.started = i != 1;
        events.push_back(event);
    }
    store->events = events;
    static ManualExecutor views;
    auto* list = new PanelPage(views, store);
    store->isMenuOpen = true;
    auto* surface = new PanelSurface(list);
    holder->setParent(surface);
    surface->show();
    QCoreApplication::processEvents();
    list->commands().pickChip(PortFilter::web);
    list->catchUp();
    list->findChild<QAbstractButton*>("recentToggle")->click();
    QCoreApplication::processEvents();
    catchMidway(surface, fraction);
    return surface;
}

const Registration chips{"panel-chip-and-recent-motion", [] {
                             auto* sheet = new Sheet;
                             sheet->addRow("The highlight on its way from All to Web and the recent list "
                                           "opening, a third of the way; and at rest",
                                           {chipAndRecent(0.3), chipAndRecent(1)});
                             return sheet;
                         }};

StatCard* tile(const char* title, size_t value) {
    StatTile stat;
    stat.title = title;
    stat.value = value;
    stat.symbol = "bolt.horizontal.circle";
    auto* card = new StatCard(stat);
    card->setFixedSize(200, 110);
    return card;
}

// Four tiles: hovered (caught mid-lift and lifted), and two entering (mid-rise and risen).
QWidget* cardsInMotion() {
    auto* row = new QWidget;
    row->setFixedSize(960, 170);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(20, 20, 20, 30);
    layout->setSpacing(30);
    StatCard* lifting = tile("Lifting", 3);
    StatCard* lifted = tile("Lifted", 4);
    AppearInModel::firstAppearance().reset();
    StatCard* rising = tile("Rising", 5);
    AppearIn::apply(rising, 0);
    StatCard* resting = tile("Resting", 6);
    for (QWidget* card : {lifting, lifted, rising, resting})
        layout->addWidget(card);
    row->show();
    QCoreApplication::processEvents();
    // The pointer comes over both (a card lifts while the pointer is on it, and stays lifted while it
    // settles back).
    for (QWidget* card : {lifting, lifted})
        test::pointerOver(card);
    lifted->findChild<HoverLift*>()->animation()->setCurrentTime(10000);
    catchMidway(row, 0.25, 50);
    return row;
}

const Registration cards{"card-motion", [] {
                             auto* sheet = new Sheet;
                             sheet->addRow("Hover lift mid-way and lifted; entrance a quarter in; at rest",
                                           {cardsInMotion()});
                             return sheet;
                         }};

// The Ports page with the selection moved from the shop to the blog: the inspectors swapping.
QWidget* inspectorSwap(double fraction) {
    auto* frame = new QWidget;
    frame->setFixedSize(900, 420);
    auto* holder = new StoreHolder;
    holder->setParent(frame);
    holder->fixture.setPorts({galleryPort(4101, 3000, "node", "/home/dev/shop"),
                              galleryPort(4202, 5173, "vite", "/home/dev/blog")});
    auto model = MainViewModel::create(holder->fixture.store(), false);
    model->selection = std::optional<SidebarItem>(SidebarItem::allPorts());
    model->selectedPort = std::optional(RowId(4101, 3000));
    auto* view = new PortsPage(model);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    frame->show();
    QCoreApplication::processEvents();
    model->selectedPort = std::optional(RowId(4202, 5173));
    catchMidway(frame, fraction);
    return frame;
}

const Registration swap{"ports-inspector-swap", [] {
                            auto* sheet = new Sheet;
                            sheet->addRow("The blog's inspector moving in as the shop's leaves, a fifth of "
                                          "the way",
                                          {inspectorSwap(0.2)});
                            return sheet;
                        }};

// The Stacks page a moment after the first stack is deleted and a command of the last one started:
// the deleted card fading, the others moving up, the ring and the running count on their way.
QWidget* stacksInMotion(double fraction) {
    auto* holder = new StoreHolder;
    auto stackOf = [](const char* name, std::vector<Stack::Command> commands) {
        Stack stack;
        stack.name = name;
        stack.commands = std::move(commands);
        return stack;
    };
    const Stack shop = stackOf("shop", {{"npm run dev", "/home/dev/shop"}});
    const Stack blog = stackOf("blog", {{"hugo server", "/home/dev/blog"}});
    const Stack api = stackOf("api", {{"npm run api", "/home/dev/api"}, {"npm run worker", "/home/dev/api"}});
    holder->fixture.setStacks({shop, blog, api});
    auto* page = new StacksPage(holder->fixture.store());
    holder->setParent(page);
    page->setFixedSize(860, 520);
    page->show();
    QCoreApplication::processEvents();
    ListeningPort api1;
    api1.pid = 5101;
    api1.port = 4000;
    api1.command = "node";
    api1.args = "npm run api";
    api1.cwd = "/home/dev/api";
    holder->fixture.setPorts({api1});
    holder->fixture.setStacks({blog, api});
    holder->executor.settle();
    catchMidway(page, fraction);
    return page;
}

const Registration stacks{"stacks-motion", [] {
                              auto* sheet = new Sheet;
                              sheet->addRow("A card deleted and a command started, a fifth of the way",
                                            {stacksInMotion(0.2)});
                              return sheet;
                          }};

// The Sites page with the pointer on its first card, the one at the grid's left and bottom edges:
// caught at `fraction` of the lift, or at rest after the pointer left.
QWidget* liftAtGridEdge(double fraction) {
    auto* holder = new StoreHolder;
    auto model = MainViewModel::create(holder->fixture.store(), false);
    model->sites =
        std::vector<LocalSites::Site>{{"shop.test", "https://shop.test"}, {"blog.test", "http://blog.test"}};
    auto* page = new SitesPage(model, false);
    holder->setParent(page);
    page->setFixedSize(620, 200);
    page->show();
    QCoreApplication::processEvents();
    auto* card = page->findChild<SiteCard*>();
    test::pointerOver(card);
    if (fraction >= 1) test::pointerOut(card);
    catchMidway(page, fraction >= 1 ? 1 : fraction, 20);
    return page;
}

const Registration liftAtEdge{"card-lift-at-grid-edge", [] {
                                  auto* sheet = new Sheet;
                                  sheet->addRow("The first card lifting, half-way, its shadow past the "
                                                "grid's edges; and at rest",
                                                {liftAtGridEdge(0.5), liftAtGridEdge(1)});
                                  return sheet;
                              }};

// The inspector's stop armed, its symbol caught mid-swap.
QWidget* inspectorButtons(double fraction) {
    auto* holder = new StoreHolder;
    ListeningPort web = galleryPort(4101, 3000, "node", "/home/dev/shop");
    web.cpu = 2.5;
    holder->fixture.setPorts({web});
    RowEntry entry;
    entry.port = web;
    entry.isWeb = true;
    auto* inspector = new PortInspector(holder->fixture.store(), entry);
    holder->setParent(inspector);
    inspector->setFixedSize(340, 1320);
    inspector->show();
    QCoreApplication::processEvents();
    inspector->killButton()->click();
    catchMidway(inspector, fraction);
    return inspector;
}

const Registration buttons{"inspector-buttons-motion", [] {
                               auto* sheet = new Sheet;
                               sheet->addRow("Stop armed, its symbol a quarter into its swap",
                                             {inspectorButtons(0.25)});
                               return sheet;
                           }};

} // namespace

} // namespace quaymark::gallery
