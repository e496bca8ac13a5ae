#include "ui/kit/row_entries.h"

#include "store/port_store.h"
#include "ui/kit/raw_values.h"
#include "ui/kit/tool_style.h"

#include <map>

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

PortGroup portGroup(const ListeningPort& port, const PortStore& store) {
    if (store.isWeb(port)) return PortGroup::web;
    if (port.service || port.container) return PortGroup::services;
    if (toolStyle(port).isDatabase) return PortGroup::services;
    return PortGroup::other;
}

std::vector<PortSection> portSections(const std::vector<ListeningPort>& ports, const PortStore& store) {
    std::vector<const ListeningPort*> listed;
    listed.reserve(ports.size());
    for (const auto& port : ports)
        listed.push_back(&port);
    return portSections(listed, store);
}

std::vector<PortSection> portSections(const std::vector<const ListeningPort*>& ports,
                                      const PortStore& store) {
    constexpr auto groups = PortGroup::allCases();
    std::array<std::vector<RowEntry>, groups.size()> rows;
    std::array<std::map<int32_t, size_t>, groups.size()> rowOfPID;
    for (const ListeningPort* listed : ports) {
        const ListeningPort& port = *listed;
        const PortGroup group = portGroup(port, store);
        auto& groupRows = rows[group.value()];
        auto& index = rowOfPID[group.value()];
        if (auto found = index.find(port.pid); found != index.end()) {
            groupRows[found->second].otherPorts.push_back(port.port);
            continue;
        }
        index.emplace(port.pid, groupRows.size());
        groupRows.push_back(RowEntry{port, {}, group == PortGroup::web});
    }
    std::vector<PortSection> sections;
    for (auto group : groups)
        if (!rows[group.value()].empty())
            sections.push_back(PortSection{group, std::move(rows[group.value()])});
    return sections;
}

} // namespace quaymark
