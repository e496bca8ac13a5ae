/*
 * Holds the main window's navigation state and derives the port lists its pages show from the
 * store. filteredGroups caches the search-filtered sections until the ports, health, "show all" or
 * the query change. The cache is then dropped, and its contents are kept as earlier_ for the next
 * build to reuse. Watched and per-group lists are cut from that cache. followRestart arms a follow
 * that each ports change checks, selecting the new process's row or giving up after two minutes.
 * refresh runs a store scan as a task that holds the model only weakly.
 */
#include "ui/window/parts/main_view_model.h"

#include "async/sleep.h"
#include "store/port_store.h"
#include "ui/kit/port_filter.h"
#include "ui/window/parts/sidebar_model.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace quaymark {

namespace {
// Long enough for a slow build to listen again after its restart.
constexpr auto kRestartFollowTime = std::chrono::minutes(2);
} // namespace

// Rows of the old process and rows in another folder are skipped; two rows with no known folder
// count as the same folder, since empty optionals compare equal. A row whose own port matches is
// returned at once. Failing that, the first row that lists the port among its other ports is
// returned after the whole walk. For example, when following 3000, a row on 5173 listing 3000 is
// kept but loses to any later row on 3000 itself.
std::optional<RowId> restartedRowId(const RestartFollow& follow, const std::vector<PortSection>& sections) {
    std::optional<RowId> listed;
    for (const auto& section : sections)
        for (const auto& row : section.rows) {
            if (row.port.pid == follow.pid || row.port.cwd != follow.cwd) continue;
            if (row.port.port == follow.port) return row.id();
            const auto& others = row.otherPorts;
            if (!listed && std::find(others.begin(), others.end(), follow.port) != others.end())
                listed = row.id();
        }
    return listed;
}

// Every group item maps to the one section page; the last return only catches values outside the
// listed kinds.
PageKind pageKind(const SidebarItem& item) {
    switch (item.kind()) {
    case SidebarItem::Kind::overview:
        return PageKind::overview;
    case SidebarItem::Kind::allPorts:
        return PageKind::allPorts;
    case SidebarItem::Kind::group:
        return PageKind::section;
    case SidebarItem::Kind::watched:
        return PageKind::watched;
    case SidebarItem::Kind::stacks:
        return PageKind::stacks;
    case SidebarItem::Kind::sites:
        return PageKind::sites;
    case SidebarItem::Kind::activity:
        return PageKind::activity;
    }
    return PageKind::overview;
}

// The constructor is private, so make_shared cannot reach it; owning the model through shared_ptr
// is what lets refresh use weak_from_this.
std::shared_ptr<MainViewModel> MainViewModel::create(std::shared_ptr<PortStore> store, bool showWelcome) {
    return std::shared_ptr<MainViewModel>(new MainViewModel(std::move(store), showWelcome));
}

MainViewModel::MainViewModel(std::shared_ptr<PortStore> store, bool showWelcome)
    : showWelcome(showWelcome), store_(std::move(store)) {
    // Subscribed before any view of the model is, so a view never reads sections already stale.
    for (const ObservedBase* source : std::initializer_list<const ObservedBase*>{
             &store_->ports, &store_->health, &store_->showAll, &query})
        subscriptions_.push_back(source->observe([this] {
            // Kept to lend its records to the next sections: most ports read the same after a scan.
            if (filtered_) earlier_ = std::move(*filtered_);
            // Nothing is rebuilt here: the next filteredGroups call does it, so several changes in
            // a row cost a single build.
            filtered_.reset();
        }));
    // Every new ports list is a chance for the restarted process to appear.
    subscriptions_.push_back(store_->ports.observe([this] { followScan(); }));
    // Another row chosen meanwhile ends the follow.
    subscriptions_.push_back(selectedPort.observe([this] {
        if (follow_ && selectedPort.get() != follow_->fromId) follow_.reset();
    }));
}

// Const but fills the mutable cache. Each visible port is tested against the search text. The kept
// ports then go into sections built with earlier_, which std::exchange empties, so old records are
// lent to one build only.
const std::vector<PortSection>& MainViewModel::filteredGroups() const {
    if (filtered_) return *filtered_;
    std::vector<const ListeningPort*> kept;
    const std::string& text = query.get();
    for (const ListeningPort* port : store_->visiblePortsInPlace())
        if (matchesSearch(*port, text)) kept.push_back(port);
    // emplace returns a reference to the cached vector itself, so callers keep pointing into the
    // cache until it is next dropped.
    return filtered_.emplace(portSections(kept, *store_, std::exchange(earlier_, {})));
}

std::vector<PortSection> MainViewModel::watchedGroups() const {
    const std::set<int64_t>& watched = store_->watchedPorts.get();
    std::vector<PortSection> out;
    // Each section is taken by value so its rows can be erased without touching the cache.
    for (PortSection section : filteredGroups()) {
        std::erase_if(section.rows, [&](const RowEntry& row) { return !Sidebar::isWatched(row, watched); });
        if (!section.rows.empty()) out.push_back(std::move(section));
    }
    return out;
}

std::string MainViewModel::emptyMessage() const {
    const std::string& text = query.get();
    if (text.empty()) return store_->showAll.get() ? "Nothing is listening" : "No dev servers running";
    return "No ports match \u201c" + text + "\u201d";
}

std::vector<PortSection> MainViewModel::groupsFor(const SidebarItem& item) const {
    std::vector<PortSection> narrowed;
    const auto& groups = groupsFor(item, narrowed);
    // An address comparison tells which vector the overload returned: the filled local is moved
    // out, and the model's cache is copied.
    return &groups == &narrowed ? std::move(narrowed) : groups;
}

const std::vector<PortSection>& MainViewModel::groupsFor(const SidebarItem& item,
                                                         std::vector<PortSection>& narrowed) const {
    // The watched list is built fresh each time into narrowed, which is then returned.
    if (item.kind() == SidebarItem::Kind::watched) return narrowed = watchedGroups();
    const auto group = item.portGroup();
    // Items with no group, such as overview and all ports, get every filtered section uncopied.
    if (!group) return filteredGroups();
    for (const PortSection& section : filteredGroups())
        if (section.group == *group) narrowed.push_back(section);
    return narrowed;
}

std::string MainViewModel::emptyMessageFor(const SidebarItem& item) const {
    if (item.kind() == SidebarItem::Kind::watched) return "No watched ports are running";
    return emptyMessage();
}

std::string MainViewModel::subtitle() const {
    const SidebarItem item = currentItem();
    int64_t rows = 0;
    if (item.kind() == SidebarItem::Kind::watched)
        rows = Sidebar::totalRows(watchedGroups());
    else if (const auto group = item.portGroup())
        rows = Sidebar::count(filteredGroups(), *group);
    else
        rows = Sidebar::totalRows(filteredGroups());
    // For example, three matching rows on the page give "3 listening".
    return std::to_string(rows) + " listening";
}

std::vector<RowEntry> MainViewModel::paletteRows() const {
    std::vector<RowEntry> rows;
    // Built from all visible ports with no earlier records and no search, apart from the cached
    // sections.
    for (auto& section : portSections(store_->visiblePortsInPlace(), *store_))
        for (auto& row : section.rows)
            rows.push_back(std::move(row));
    return rows;
}

// Clearing the search never changes page. Typing on overview, stacks, sites or activity switches
// to All Ports, while watched and group pages keep their own narrowed list.
void MainViewModel::setQuery(std::string text) {
    const bool typed = !text.empty();
    query.set(text);
    if (!typed) return;
    switch (currentItem().kind()) {
    case SidebarItem::Kind::overview:
    case SidebarItem::Kind::stacks:
    case SidebarItem::Kind::sites:
    case SidebarItem::Kind::activity:
        selection = SidebarItem::allPorts();
        break;
    default:
        break;
    }
}

void MainViewModel::showPort(const ListeningPort& port) {
    selectedPort = port.id();
    selection = SidebarItem::allPorts();
}

// The old process's pid, port and folder are captured now, because its row will be gone; the
// deadline is the store clock plus two minutes.
void MainViewModel::followRestart(const ListeningPort& port) {
    follow_ =
        RestartFollow{port.id(), port.pid, port.port, port.cwd, store_->clock().now() + kRestartFollowTime};
}

void MainViewModel::followScan() {
    if (!follow_) return;
    // The deadline is checked only when a scan arrives, so an expired follow ends at the next
    // ports change without selecting anything.
    if (store_->clock().now() > follow_->until) {
        follow_.reset();
        return;
    }
    // Uses the store's visible ports without the search, so the new row is found even when the
    // search hides it.
    const auto row = restartedRowId(*follow_, portSections(store_->visiblePorts(), *store_));
    if (!row) return;
    // Cleared before the selection changes, so the selectedPort observer finds no follow left to
    // compare.
    follow_.reset();
    selectedPort = *row;
}

std::string MainViewModel::sidebarToggleHelp() const {
    return sidebarShown.get() ? "Hide sidebar (Ctrl+Super+S)" : "Show sidebar (Ctrl+Super+S)";
}

void MainViewModel::refresh() {
    // Presses while busy are dropped rather than queued.
    if (isRefreshing.get()) return;
    isRefreshing = true;
    // The task keeps the store alive but holds the model only weakly, so it does not keep a closed
    // window's model alive.
    refreshTask_ = spawn(store_->executor(), refreshSteps(store_, weak_from_this()));
}

Task<void> MainViewModel::refreshSteps(std::shared_ptr<PortStore> store, std::weak_ptr<MainViewModel> model) {
    co_await store->refresh();
    // A cancelled wait ends early; the flag still drops.
    const bool slept = co_await sleepFor(std::chrono::milliseconds(450));
    (void)slept;
    // The busy flag drops only if the model still exists once the scan and pause are over.
    if (auto self = model.lock()) self->isRefreshing = false;
}

void MainViewModel::loadSites() {
    // Replaces the whole list with what the loader returns, which notifies every observer of
    // sites.
    sites = sitesLoader();
}

} // namespace quaymark
