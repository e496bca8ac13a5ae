/*
 * Maps each sidebar page to its title and symbol name, lists all the pages in sidebar order, and
 * hashes them. The hash matches the page's equality, so pages can be keys in hashed containers.
 */
#include "ui/window/parts/sidebar_item.h"

namespace quaymark {

// The order follows the sidebar: overview, all ports, one page per port group, then watched,
// stacks, sites and activity.
std::array<SidebarItem, 9> SidebarItem::allValues() {
    return {overview(),
            allPorts(),
            group(PortGroup::web),
            group(PortGroup::services),
            group(PortGroup::other),
            watched(),
            stacks(),
            sites(),
            activity()};
}

std::string SidebarItem::title() const {
    switch (kind_) {
    case Kind::overview:
        return "Overview";
    case Kind::allPorts:
        return "All Ports";
    case Kind::group:
        // A group page is titled with its group's raw value.
        return std::string(group_.rawValue());
    case Kind::watched:
        return "Watched";
    case Kind::stacks:
        return "Stacks";
    case Kind::sites:
        return "Sites";
    case Kind::activity:
        return "Activity";
    }
    // Reached only if kind_ holds a value outside the enumerators.
    return {};
}

std::string_view SidebarItem::icon() const {
    switch (kind_) {
    case Kind::overview:
        return "house";
    case Kind::allPorts:
        return "network";
    case Kind::group:
        return group_.symbol();
    case Kind::watched:
        return "bell";
    case Kind::stacks:
        return "square.stack.3d.up";
    case Kind::sites:
        return "link";
    case Kind::activity:
        return "clock";
    }
    return {};
}

} // namespace quaymark

size_t std::hash<quaymark::SidebarItem>::operator()(const quaymark::SidebarItem& item) const noexcept {
    size_t seed = static_cast<size_t>(item.kind());
    // Only a group page mixes in its group. The other kinds ignore group_ in operator==, so equal
    // items must hash alike.
    if (const auto group = item.portGroup())
        seed = seed * 1'000'003 + std::hash<std::string_view>{}(group->rawValue());
    return seed;
}
