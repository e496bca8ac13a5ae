#include "ui/kit/row_entries.h"

#include "store/port_store.h"
#include "ui/kit/raw_values.h"
#include "ui/kit/tool_style.h"

#include <algorithm>
#include <tuple>
#include <utility>

namespace quaymark {

std::string_view PortGroup::rawValue() const {
    switch (case_) {
    case web:
        return "Web";
    case services:
        return "Databases & Services";
    case other:
        return "Other";
    }
    return {};
}

std::string_view PortGroup::symbol() const {
    switch (case_) {
    case web:
        return "globe";
    case services:
        return "cylinder";
    case other:
        return "puzzlepiece";
    }
    return "puzzlepiece";
}

std::optional<PortGroup> PortGroup::fromRawValue(std::string_view text) {
    return caseWithRawValue<PortGroup>(text);
}

namespace {

// The section of a port the store does not take for a web server: what its record says of itself.
PortGroup groupOutsideWeb(const ListeningPort& port) {
    if (port.service || port.container) return PortGroup::services;
    if (toolStyle(port).isDatabase) return PortGroup::services;
    return PortGroup::other;
}

} // namespace

PortGroup portGroup(const ListeningPort& port, const PortStore& store) {
    return store.isWeb(port) ? PortGroup::web : groupOutsideWeb(port);
}

std::vector<PortSection> portSections(const std::vector<ListeningPort>& ports, const PortStore& store) {
    std::vector<const ListeningPort*> listed;
    listed.reserve(ports.size());
    for (const auto& port : ports)
        listed.push_back(&port);
    return portSections(listed, store);
}

std::vector<PortSection> portSections(const std::vector<const ListeningPort*>& ports, const PortStore& store,
                                      std::vector<PortSection> earlier) {
    // Sorted arrays rather than maps: a rebuild of hundreds of rows allocates per row only what
    // its record needs.
    struct Earlier {
        RowId id;
        ListeningPort* record;
        PortGroup group;
    };
    std::vector<Earlier> before;
    for (auto& section : earlier)
        for (auto& row : section.rows)
            before.push_back({row.id(), &row.port, section.group});
    const auto byId = [](const Earlier& a, const Earlier& b) { return a.id < b.id; };
    std::sort(before.begin(), before.end(), byId);
    const auto earlierOf = [&](const ListeningPort& port) -> Earlier* {
        const Earlier wanted{port.id(), nullptr, PortGroup::other};
        const auto found = std::lower_bound(before.begin(), before.end(), wanted, byId);
        return found == before.end() || !(found->id == wanted.id) || !found->record ? nullptr : &*found;
    };
    // Assigned over the earlier record, the texts reuse its buffers: no allocation for a port
    // whose texts are no longer than before.
    const auto record = [&](const ListeningPort& port) {
        Earlier* found = earlierOf(port);
        if (!found) return port;
        ListeningPort reused = std::move(*std::exchange(found->record, nullptr));
        reused = port;
        return reused;
    };

    // One row per process and group, at its first port; its further ports join it in input order.
    // Outside the web section a port's section follows from its record alone: a record as it was
    // before keeps the section it had.
    const size_t count = ports.size();
    std::vector<PortGroup> groupOf;
    groupOf.reserve(count);
    for (const ListeningPort* port : ports) {
        if (store.isWeb(*port)) {
            groupOf.push_back(PortGroup::web);
            continue;
        }
        const Earlier* found = earlierOf(*port);
        const bool same = found && found->group != PortGroup::web && *found->record == *port;
        groupOf.push_back(same ? found->group : groupOutsideWeb(*port));
    }
    std::vector<size_t> order(count);
    for (size_t i = 0; i < count; ++i)
        order[i] = i;
    const auto rowKey = [&](size_t i) { return std::tuple(groupOf[i].value(), ports[i]->pid, i); };
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return rowKey(a) < rowKey(b); });
    std::vector<size_t> owner(count);
    for (size_t k = 0; k < count; ++k) {
        const size_t i = order[k];
        const bool joins =
            k > 0 && groupOf[order[k - 1]] == groupOf[i] && ports[order[k - 1]]->pid == ports[i]->pid;
        owner[i] = joins ? owner[order[k - 1]] : i;
    }

    constexpr auto groups = PortGroup::allCases();
    std::array<std::vector<RowEntry>, groups.size()> rows;
    // Room for every row at once: a row that grows its group moves no record.
    std::array<size_t, groups.size()> owners{};
    for (size_t i = 0; i < count; ++i)
        if (owner[i] == i) ++owners[groupOf[i].value()];
    for (auto group : groups)
        rows[group.value()].reserve(owners[group.value()]);
    std::vector<size_t> rowAt(count); // where an owning port's row stands in its group
    for (size_t i = 0; i < count; ++i) {
        const ListeningPort& port = *ports[i];
        auto& groupRows = rows[groupOf[i].value()];
        if (owner[i] != i) {
            groupRows[rowAt[owner[i]]].otherPorts.push_back(port.port);
            continue;
        }
        rowAt[i] = groupRows.size();
        groupRows.push_back(RowEntry{record(port), {}, groupOf[i] == PortGroup::web});
    }
    std::vector<PortSection> sections;
    for (auto group : groups)
        if (!rows[group.value()].empty())
            sections.push_back(PortSection{group, std::move(rows[group.value()])});
    return sections;
}

} // namespace quaymark
