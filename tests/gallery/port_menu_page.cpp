// The per-port menu as the context menu and the "More actions" button show it.

#include "gallery.h"

#include "ui/kit/widgets/port_menu.h"

#include <QMenu>

namespace quaymark::gallery {

namespace {

PortMenuElement item(std::string title, bool enabled = true) {
    PortMenuElement e;
    e.title = std::move(title);
    e.enabled = enabled;
    e.action.kind = PortMenuAction::copyPort;
    return e;
}

PortMenuElement separator() {
    PortMenuElement e;
    e.kind = PortMenuElement::separator;
    return e;
}

PortMenuElement line(std::string title) {
    PortMenuElement e;
    e.kind = PortMenuElement::text;
    e.title = std::move(title);
    return e;
}

PortMenuElement submenu(std::string title, std::vector<PortMenuElement> children) {
    PortMenuElement e;
    e.kind = PortMenuElement::submenu;
    e.title = std::move(title);
    e.children = std::move(children);
    return e;
}

// A menu drawn in place, as it looks when it pops up.
QMenu* inlineMenu(const std::vector<PortMenuElement>& elements) {
    auto* menu = new QMenu();
    menu->setWindowFlags(Qt::Widget);
    fillPortMenu(*menu, elements, {});
    return menu;
}

QWidget* portMenuPage() {
    auto* sheet = new Sheet();
    // A web dev server on 3000, watched, with a captured log, cloudflared installed.
    const std::vector<PortMenuElement> web = {
        item("Open in Browser"),
        item("Copy URL"),
        item("Copy Port"),
        item("Copy PID"),
        separator(),
        item("Restart"),
        item("Show Logs"),
        item("Stop Watching Port"),
        separator(),
        item("Share Publicly via cloudflared"),
        separator(),
        item("Reveal Folder"),
        item("Save shop as Stack"),
    };
    // A Homebrew-style service with a tunnel starting, sites, no working folder, a name with "&".
    const std::vector<PortMenuElement> service = {
        item("Copy Address"),
        item("Copy Port"),
        item("Copy PID"),
        item("Focus R&D Tools"),
        separator(),
        item("Restart Service"),
        item("Notify When Port Stops"),
        separator(),
        line("Starting cloudflared…"),
        item("Stop Sharing"),
        submenu("Sites (3)", {item("shop.test"), item("blog.test"), item("api.test")}),
        separator(),
        item("Reveal Folder", false),
    };
    const std::vector<PortMenuElement> noTool = {item("Copy URL"), separator(),
                                                 item("Share Publicly (install cloudflared)", false)};
    sheet->addRow(QStringLiteral("Web server; service with a starting tunnel; no tunnel tool"),
                  {inlineMenu(web), inlineMenu(service), inlineMenu(noTool)}, 18);
    return sheet;
}

const Registration portMenu{"kit-port-menu", portMenuPage};

} // namespace

} // namespace quaymark::gallery
