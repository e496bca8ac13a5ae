// The Stacks page, empty and with cards, and the new-stack sheet.

#include "gallery.h"
#include "gallery_fixture.h"

#include "async/manual_executor.h"
#include "store/fixture_store.h"
#include "ui/window/main_view_model.h"
#include "ui/window/new_stack_sheet.h"
#include "ui/window/palette_view.h"
#include "ui/window/stacks_page.h"

#include <QLineEdit>

namespace quaymark::gallery {

namespace {

QWidget* stacksPage(bool withStacks) {
    auto* holder = new StoreHolder;
    if (withStacks) {
        ListeningPort dev;
        dev.pid = 4101;
        dev.port = 3000;
        dev.command = "node";
        dev.args = "npm run dev";
        dev.cwd = "/home/dev/shop";
        holder->fixture.setPorts({dev});
        Stack shop;
        shop.name = "shop";
        shop.commands = {{"npm run dev", "/home/dev/shop"}, {"php artisan queue:work", "/home/dev/shop"}};
        Stack empty;
        empty.name = "scratch";
        holder->fixture.setStacks({shop, empty});
    }
    auto* page = new StacksPage(holder->fixture.store());
    holder->setParent(page);
    page->setFixedSize(860, 560);
    return page;
}

QWidget* sheetPage() {
    auto* holder = new StoreHolder;
    auto* sheet = new NewStackSheet(holder->fixture.store(), "/nonexistent/shop");
    holder->setParent(sheet);
    sheet->customField()->setText("npm run worker");
    return sheet;
}

QWidget* palettePage(std::string query) {
    auto* holder = new StoreHolder;
    ListeningPort api;
    api.pid = 4101;
    api.port = 3000;
    api.command = "node";
    api.cwd = "/home/dev/api";
    holder->fixture.setPorts({api});
    Stack shop;
    shop.name = "shop";
    holder->fixture.setStacks({shop});
    auto model = MainViewModel::create(holder->fixture.store(), false);
    auto* view = new PaletteView(model);
    holder->setParent(view);
    view->searchField()->setText(QString::fromStdString(query));
    return view;
}

const Registration paletteAll{"palette-empty-query", [] { return palettePage(""); }};
const Registration paletteQuery{"palette-query", [] { return palettePage("kill 3000"); }};
const Registration paletteNone{"palette-no-match", [] { return palettePage("zzz"); }};
const Registration stacksEmpty{"stacks-empty", [] { return stacksPage(false); }};
const Registration stacksCards{"stacks-cards", [] { return stacksPage(true); }};
const Registration newStack{"new-stack-sheet", sheetPage};

} // namespace

} // namespace quaymark::gallery
