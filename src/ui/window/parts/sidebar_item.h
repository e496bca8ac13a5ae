#pragma once

#include "ui/kit/row_entries.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quaymark {

// One page of the main window: the value the sidebar selects and the main view switches on.
class SidebarItem {
  public:
    enum class Kind { overview, allPorts, group, watched, stacks, sites, activity };

    static constexpr SidebarItem overview() { return SidebarItem(Kind::overview); }
    static constexpr SidebarItem allPorts() { return SidebarItem(Kind::allPorts); }
    static constexpr SidebarItem group(PortGroup group) { return SidebarItem(Kind::group, group); }
    static constexpr SidebarItem watched() { return SidebarItem(Kind::watched); }
    static constexpr SidebarItem stacks() { return SidebarItem(Kind::stacks); }
    static constexpr SidebarItem sites() { return SidebarItem(Kind::sites); }
    static constexpr SidebarItem activity() { return SidebarItem(Kind::activity); }

    // All nine values, in order.
    static std::array<SidebarItem, 9> allValues();

    constexpr Kind kind() const { return kind_; }
    // The section of a group page; nothing for the other pages.
    constexpr std::optional<PortGroup> portGroup() const {
        return kind_ == Kind::group ? std::optional<PortGroup>(group_) : std::nullopt;
    }

    std::string title() const;
    std::string_view icon() const;

    constexpr bool operator==(const SidebarItem& other) const {
        return kind_ == other.kind_ && (kind_ != Kind::group || group_ == other.group_);
    }

  private:
    constexpr explicit SidebarItem(Kind kind, PortGroup group = PortGroup::web)
        : kind_(kind), group_(group) {}

    Kind kind_;
    PortGroup group_; // meaningful for Kind::group only
};

// No selection counts as the overview.
constexpr SidebarItem currentItem(const std::optional<SidebarItem>& selection) {
    return selection.value_or(SidebarItem::overview());
}

} // namespace quaymark

template <> struct std::hash<quaymark::SidebarItem> {
    size_t operator()(const quaymark::SidebarItem& item) const noexcept;
};
