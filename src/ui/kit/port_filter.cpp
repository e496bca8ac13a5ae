/*
 * Decides which ports a list shows. matchesSearch finds a free-text query in several of a port's
 * texts. PortFilter maps the panel's chips to and from their labels and tests a port against one,
 * relying on the store and portGroup for the web, services and other chips.
 */
#include "ui/kit/port_filter.h"

#include "discovery/unicode_text.h"
#include "store/port_store.h"
#include "ui/kit/port_names.h"
#include "ui/kit/raw_values.h"
#include "ui/kit/row_entries.h"

#include <string>

namespace quaymark {

namespace {

// Blanks and tabs only: a line break in the query is searched for like any other character.
std::string_view trimBlanks(std::string_view text) {
    // An all-blank query yields an empty view, which the search treats as no query.
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    // For "  80 ", first is 2 and last is 3, giving "80".
    return text.substr(first, last - first + 1);
}

} // namespace

bool matchesSearch(const ListeningPort& port, std::string_view query) {
    // Both sides are lower-cased, so case does not matter to the match.
    const std::string needle = lowercased(trimBlanks(query));
    if (needle.empty()) return true;
    // A container's text takes the place of the program title; a missing service or agent is
    // searched as an empty string, which no non-empty needle matches.
    const std::string texts[] = {
        std::to_string(port.port),
        port.container ? *port.container : programTitle(port),
        port.command,
        port.service.value_or(""),
        hostAppName(port),
        port.agent.value_or(""),
    };
    // A substring match: the query 80 finds ports 80, 3080 and 8080.
    for (const auto& text : texts)
        if (lowercased(text).find(needle) != std::string::npos) return true;
    return false;
}

std::string_view PortFilter::rawValue() const {
    switch (case_) {
    case all:
        return "All";
    case agents:
        return "Agents";
    case web:
        return "Web";
    case services:
        return "Services";
    case other:
        return "Other";
    }
    // Only for a value outside the enumerators.
    return {};
}

std::optional<PortFilter> PortFilter::fromRawValue(std::string_view text) {
    return caseWithRawValue<PortFilter>(text);
}

bool PortFilter::matches(const ListeningPort& port, const PortStore& store) const {
    switch (case_) {
    case all:
        return true;
    case agents:
        return port.agent.has_value();
    case web:
        return store.isWeb(port);
    case services:
        // Services and other both compare against portGroup's answer, so a port falls under at
        // most one of them.
        return portGroup(port, store) == PortGroup::services;
    case other:
        return portGroup(port, store) == PortGroup::other;
    }
    return false;
}

} // namespace quaymark
