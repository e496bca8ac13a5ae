#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

namespace quaymark {

// One line of the process-tree listing: the parent's PID and the command column.
struct ProcessNode {
    int32_t ppid = 0;
    std::string path;

    bool operator==(const ProcessNode&) const = default;
};

// PID to its node, for every process of every user.
using ProcessTree = std::unordered_map<int32_t, ProcessNode>;

} // namespace quaymark
