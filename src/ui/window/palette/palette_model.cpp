#include "ui/window/palette/palette_model.h"

#include "discovery/unicode_text.h"
#include "store/port_store.h"
#include "ui/kit/row_text.h"

#include <algorithm>

namespace quaymark {

PaletteModel::PaletteModel(std::shared_ptr<PortStore> store, std::vector<RowEntry> rows, Actions actions)
    : store_(std::move(store)), rows_(std::move(rows)), actions_(std::move(actions)) {}

std::vector<PaletteModel::Item> PaletteModel::allItems() const {
    std::vector<Item> items;
    const auto store = store_;
    const Date now = store->clock().now();
    for (const auto& row : rows_) {
        const ListeningPort port = row.port;
        const std::string key = port.id().text();
        const std::string name = rowText(port, now).title;
        const std::string number = std::to_string(port.port);
        const std::string portText = "Port " + number;
        const auto container = port.containerName();
        if (row.isWeb)
            items.push_back({"open-" + key, "Open " + name, "localhost:" + number, "safari", NamedColor::blue,
                             false, [store, port] { store->openInBrowser(port); }});
        items.push_back({"show-" + key, "Show " + name, portText, "sidebar.right", NamedColor::secondary,
                         false, [show = actions_.showPort, port] { show(port); }});
        items.push_back({"copy-" + key, (row.isWeb ? "Copy URL of " : "Copy Address of ") + name, portText,
                         "doc.on.doc", NamedColor::secondary, false,
                         [store, port] { store->copyURL(port); }});
        if (container || port.service || (port.hasProjectFolder() && port.args)) {
            const std::string title = container      ? "Restart Container " + name
                                      : port.service ? "Restart Service " + name
                                                     : "Restart " + name;
            items.push_back({"restart-" + key, title, portText, "arrow.clockwise", NamedColor::orange, false,
                             [store, port] { store->start(store->restart(port)); }});
        }
        items.push_back({"kill-" + key, (port.service || container ? "Stop " : "Kill ") + name, portText,
                         "xmark.octagon", NamedColor::red, true,
                         [store, port] { store->start(store->stop(port)); }});
    }
    for (const auto& stack : store->stacks.get())
        items.push_back({"stack-" + stack.id.uuidString(), "Start " + displayText(stack.name), "Stack",
                         "play.fill", NamedColor::purple, false,
                         [store, stack] { store->start(store->startStack(stack)); }});
    for (const auto page : {SidebarItem::overview(), SidebarItem::allPorts(), SidebarItem::watched(),
                            SidebarItem::stacks(), SidebarItem::activity()})
        items.push_back({"go-" + page.title(), "Go to " + page.title(), "Page", std::string(page.icon()),
                         NamedColor::secondary, false,
                         [navigate = actions_.navigate, page] { navigate(page); }});
    items.push_back({"refresh", "Refresh Ports", kRefreshHint, "arrow.clockwise", NamedColor::secondary,
                     false, [store] { store->start(store->refresh()); }});
    items.push_back({"system", store->showAll.get() ? "Hide System Processes" : "Show System Processes",
                     "Filter", "gearshape.2", NamedColor::secondary, false,
                     [store] { store->showAll = !store->showAll.get(); }});
    return items;
}

std::vector<PaletteModel::Item> PaletteModel::match(std::vector<Item> items, const std::string& query) {
    std::vector<std::string> words;
    const std::string lower = lowercased(query);
    for (std::size_t at = 0; at <= lower.size();) {
        const std::size_t space = std::min(lower.find(' ', at), lower.size());
        if (space > at) words.push_back(lower.substr(at, space - at));
        at = space + 1;
    }
    if (words.empty()) {
        if (items.size() > kCut) items.resize(kCut);
        return items;
    }
    std::erase_if(items, [&](const Item& item) {
        const std::string text = lowercased(item.title + " " + item.subtitle);
        return !std::ranges::all_of(words,
                                    [&](const std::string& w) { return text.find(w) != std::string::npos; });
    });
    return items;
}

void PaletteModel::setQuery(std::string query) {
    query_ = std::move(query);
    highlighted_ = 0;
    armed_.reset();
}

bool PaletteModel::move(int step, int count) {
    if (count < 1) return false;
    const int next = highlighted_ + step;
    highlighted_ = next <= 0 ? 0 : std::min(next, count - 1);
    armed_.reset();
    return true;
}

void PaletteModel::activate(const std::vector<Item>& matched, bool repeat) {
    if (repeat) return;
    if (highlighted_ < 0 || highlighted_ >= static_cast<int>(matched.size())) return;
    const Item item = matched[static_cast<std::size_t>(highlighted_)];
    if (item.destructive && armed_ != item.id) {
        armed_ = item.id;
        return;
    }
    // Close first, so an action that switches the page runs after the palette asked to go.
    if (actions_.close) actions_.close();
    if (item.run) item.run();
}

void PaletteModel::click(int index, const std::vector<Item>& matched) {
    highlighted_ = index;
    activate(matched);
}

std::string PaletteModel::armedTitle(const Item& item) {
    return "Press Enter again to " + lowercased(item.title);
}

} // namespace quaymark
