#pragma once

#include "discovery/listening_port.h"

#include <array>
#include <optional>
#include <string_view>

namespace quaymark {

class PortStore;

// The free-text search of the port lists: the query, trimmed of blanks and tabs and
// lower-cased, is found in the port number, the title (the whole container text for
// containers), the command, the launchd label, the host app's name or the agent. An empty query
// matches every port.
bool matchesSearch(const ListeningPort& port, std::string_view query);

// The panel's filter chips, in chip order; the raw value is the chip's label.
class PortFilter {
  public:
    enum Case { all, agents, web, services, other };

    constexpr PortFilter(Case c) : case_(c) {}
    constexpr Case value() const { return case_; }
    std::string_view rawValue() const;
    // Exactly the five labels; nothing for any other text.
    static std::optional<PortFilter> fromRawValue(std::string_view text);
    static constexpr std::array<PortFilter, 5> allCases() { return {all, agents, web, services, other}; }

    // Whether the port belongs under this chip.
    bool matches(const ListeningPort& port, const PortStore& store) const;

    constexpr bool operator==(const PortFilter&) const = default;

  private:
    Case case_;
};

} // namespace quaymark

template <> struct std::hash<quaymark::PortFilter> {
    size_t operator()(const quaymark::PortFilter& f) const noexcept { return std::hash<int>()(f.value()); }
};
