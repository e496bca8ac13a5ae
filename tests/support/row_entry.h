#pragma once

#include "ui/kit/row_entries.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace quaymark::test {

// A port list row: the port, whether it is in the web section, and its further ports.
inline RowEntry rowEntry(ListeningPort port, bool web, std::vector<int64_t> otherPorts = {}) {
    RowEntry entry;
    entry.port = std::move(port);
    entry.otherPorts = std::move(otherPorts);
    entry.isWeb = web;
    return entry;
}

} // namespace quaymark::test
