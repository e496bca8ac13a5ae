#pragma once

#include "store/stack.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace quaymark::StacksModel {

inline constexpr const char* kTitle = "Stacks";
inline constexpr const char* kSubtitle = "Start a whole project — server, queue, Vite — in one click.";
inline constexpr const char* kEmptySymbol = "square.stack.3d.up";
inline constexpr const char* kEmptyTitle = "No stacks yet";
inline constexpr const char* kEmptyMessage =
    "Pick a project folder and Quaymark finds its start commands — or right-click a running project "
    "and choose “Save as Stack”.";
inline constexpr const char* kNewFromFolder = "New from Folder…";
inline constexpr const char* kNewFromFolderSymbol = "folder.badge.plus";
inline constexpr const char* kStackSymbol = "square.stack.3d.up.fill";
inline constexpr const char* kStartSymbol = "play.fill";
inline constexpr const char* kFolderSymbol = "folder";
inline constexpr const char* kDelete = "Delete";
inline constexpr const char* kConfirmDelete = "Click to delete";

struct CommandRow {
    std::string args;
    std::string cwd; // the row's tooltip
    bool running = false;
};

// What one stack card shows, worked out from the running set of the latest scan; commands and
// folders in their display form.
struct Card {
    int running = 0; // per command: two equal commands both count
    int total = 0;
    double ring = 0; // running / max(total, 1)
    std::string runningLine;
    std::string startLabel;
    bool startEnabled = false;
    std::vector<CommandRow> rows;
    std::optional<std::string> folderLine; // the first command's folder, home as "~"
};

Card card(const Stack& stack, const std::unordered_set<Stack::Command>& running, std::string_view home);

// "1 command", "2 commands", "0 commands".
std::string commandCount(std::size_t n);

// "Start " and the stack's name: the quick row's button help.
std::string startHelp(const Stack& stack);

} // namespace quaymark::StacksModel
