#pragma once

#include "discovery/listening_port.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quaymark {

class PortStore;

// The three sections of a port list; the raw value is the section's title.
class PortGroup {
  public:
    enum Case { web, services, other };

    constexpr PortGroup(Case c) : case_(c) {}
    constexpr Case value() const { return case_; }
    std::string_view rawValue() const;
    // Its symbol, in section headers and the sidebar alike.
    std::string_view symbol() const;
    // Exactly the three titles; nothing for any other text.
    static std::optional<PortGroup> fromRawValue(std::string_view text);
    static constexpr std::array<PortGroup, 3> allCases() { return {web, services, other}; }

    constexpr bool operator==(const PortGroup&) const = default;

  private:
    Case case_;
};

// One row of a port list: one process within one section.
struct RowEntry {
    ListeningPort port;              // the process's first port in this section
    std::vector<int64_t> otherPorts; // its further ports in this section, in input order
    bool isWeb = false;              // true exactly for rows of the web section

    // The port's id, which also keys the store's health table.
    RowId id() const { return port.id(); }

    bool operator==(const RowEntry&) const = default;
};

struct PortSection {
    PortGroup group;
    std::vector<RowEntry> rows; // never empty

    bool operator==(const PortSection&) const = default;
};

// Web when the store takes the port for a web server (so a service answering HTTP is web), else
// services for launchd services, containers and databases, else other.
PortGroup portGroup(const ListeningPort& port, const PortStore& store);

// One row per process and group, in the order the ports are given; sections in the order web,
// services, other, each only when it has rows.
std::vector<PortSection> portSections(const std::vector<ListeningPort>& ports, const PortStore& store);
// `earlier` (sections worked out before, given up by the caller) lends its records, so a port
// listed before is assigned over its old record instead of copied anew.
std::vector<PortSection> portSections(const std::vector<const ListeningPort*>& ports, const PortStore& store,
                                      std::vector<PortSection> earlier = {});

} // namespace quaymark

template <> struct std::hash<quaymark::PortGroup> {
    size_t operator()(const quaymark::PortGroup& g) const noexcept { return std::hash<int>()(g.value()); }
};
