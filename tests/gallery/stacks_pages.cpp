// The Stacks page, empty and with cards, and the new-stack sheet.

#include "gallery.h"
#include "gallery_fixture.h"

#include "async/manual_executor.h"
#include "store/fixture_store.h"
#include "ui/window/palette/palette_sheet.h"
#include "ui/window/parts/main_view_model.h"
#include "ui/window/stacks/new_stack_sheet.h"
#include "ui/window/stacks/stacks_page.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace quaymark::gallery {

namespace {

// Builds the Stacks page at 860 by 560. With withStacks, the store holds one listening port and
// three stacks: shop with two commands, scratch with none, and api with one command. The port (PID
// 4101 on 3000, args "npm run dev" in /home/dev/shop) has the same command and folder as the first
// command of shop and the only command of api. Without withStacks the store gets neither ports nor
// stacks.
QWidget* stacksPage(bool withStacks, bool armDelete = false) {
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
        // A stack with a name and no commands, so the cards include an empty one.
        Stack empty;
        empty.name = "scratch";
        Stack api;
        api.name = "api";
        api.commands = {{"npm run dev", "/home/dev/shop"}};
        holder->fixture.setStacks({shop, empty, api});
    }
    auto* page = new StacksPage(holder->fixture.store());
    // The holder is parented only after the page exists because the page is built from the
    // holder's store; deleting the page then deletes the holder and its store with it.
    holder->setParent(page);
    page->setFixedSize(860, 560);
    // Only the stacks-delete-armed registration sets armDelete, and it also passes withStacks, so
    // at least one card exists when the first card's delete button is clicked.
    if (armDelete) page->cards().at(0)->deleteButton()->click();
    return page;
}

// One StackQuickRow per stack in a 340-wide column: a one-command stack, a two-command stack with
// a long name, and a default-constructed Stack with no name and no commands.
QWidget* quickRows() {
    auto* holder = new StoreHolder;
    auto* page = new QWidget;
    holder->setParent(page);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);
    Stack one;
    one.name = "api";
    one.commands = {{"npm start", "/home/dev/api"}};
    Stack many;
    many.name = "a storefront with a rather long stack name that has to be shortened";
    many.commands = {{"npm run dev", "/home/dev/shop"}, {"php artisan queue:work", "/home/dev/shop"}};
    for (const Stack& stack : {one, many, Stack{}})
        column->addWidget(new StackQuickRow(holder->fixture.store(), stack));
    page->setFixedWidth(340);
    return page;
}

// found has suggestions and unsubmitted text in the custom field, none has no suggestions, and
// customAdded has suggestions plus a custom command submitted with Return.
enum class SheetState { found, none, customAdded };

QWidget* sheetPage(SheetState state) {
    auto* holder = new StoreHolder;
    std::vector<NewStackModel::Suggestion> found;
    // Both found and customAdded get these four suggestions; some commands contain "&&" and "&".
    if (state != SheetState::none)
        found = {{"npm run dev", "package.json", true},
                 {"npm install && npm run build", "package.json", false},
                 {"vite & node worker.js", "Procfile", false},
                 {"php artisan serve", "artisan", true}};
    auto* sheet = new NewStackSheet(holder->fixture.store(), "/nonexistent/shop", found);
    holder->setParent(sheet);
    if (state == SheetState::customAdded) {
        sheet->customField()->setText("php artisan horizon");
        // sendEvent delivers the key press synchronously, so the field has handled Return before
        // the sheet is returned.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(sheet->customField(), &enter);
    } else if (state == SheetState::found) {
        // Here the text is typed but not submitted, unlike customAdded.
        sheet->customField()->setText("npm run worker");
    }
    return sheet;
}

// A folder chooser opened on a fresh temporary directory holding only api, blog and shop.
QWidget* folderChooser() {
    // A folder of its own, so the listing is the same everywhere; it goes with the page.
    auto* chooser = new FolderChooser(QString());
    auto* folder = new QTemporaryDir;
    for (const char* project : {"api", "blog", "shop"})
        QDir(folder->path()).mkdir(QString::fromLatin1(project));
    chooser->files()->setDirectory(folder->path());
    // The QTemporaryDir is heap-allocated so it outlives this function. Deleting it when the
    // chooser is destroyed removes the directory and its three folders.
    QObject::connect(chooser, &QObject::destroyed, [folder] { delete folder; });
    chooser->resize(640, 440);
    return chooser;
}

// A command palette over a store with one port (node on 3000) and one stack (shop), with query
// already typed into its search field. With armKill, Return is sent to the field once.
QWidget* palettePage(std::string query, bool armKill = false) {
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
    auto* view = new PaletteSheet(model);
    holder->setParent(view);
    view->searchField()->setText(QString::fromStdString(query));
    if (armKill) {
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(view->searchField(), &enter);
    }
    return view;
}

// Each registration pairs a gallery name with a builder; the lambdas fix the arguments for each
// variant.
const Registration paletteAll{"palette-empty-query", [] { return palettePage(""); }};
const Registration paletteQuery{"palette-query", [] { return palettePage("kill 3000"); }};
const Registration paletteNone{"palette-no-match", [] { return palettePage("zzz"); }};
const Registration paletteHint{"palette-shortcut-hint", [] { return palettePage("re"); }};
const Registration paletteArmed{"palette-armed-kill", [] { return palettePage("kill 3000", true); }};
const Registration stacksEmpty{"stacks-empty", [] { return stacksPage(false); }};
const Registration stacksCards{"stacks-cards", [] { return stacksPage(true); }};
const Registration stacksArmed{"stacks-delete-armed", [] { return stacksPage(true, true); }};
const Registration stackQuickRows{"stack-quick-rows", quickRows};
const Registration newStack{"new-stack-sheet", [] { return sheetPage(SheetState::found); }};
const Registration newStackNone{"new-stack-sheet-none-found", [] { return sheetPage(SheetState::none); }};
const Registration chooser{"new-stack-folder-chooser", folderChooser};
const Registration newStackCustom{"new-stack-sheet-custom",
                                  [] { return sheetPage(SheetState::customAdded); }};

} // namespace

} // namespace quaymark::gallery
