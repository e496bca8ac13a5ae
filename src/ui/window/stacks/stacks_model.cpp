/*
 * Turns a Stack and the set of running commands into the plain values one stack card shows, and
 * adds two short text helpers for counts and button help.
 */
#include "ui/window/stacks/stacks_model.h"

#include "discovery/path_text.h"
#include "discovery/unicode_text.h"

#include <algorithm>

namespace quaymark::StacksModel {

Card card(const Stack& stack, const std::unordered_set<Stack::Command>& running, std::string_view home) {
    Card c;
    c.total = static_cast<int>(stack.commands.size());
    for (const auto& command : stack.commands) {
        // A command counts as running only when both its args and its cwd match an entry in the
        // running set.
        const bool on = running.contains(command);
        if (on) ++c.running;
        c.rows.push_back({displayText(command.args), displayText(command.cwd), on});
    }
    // Dividing by at least one keeps an empty stack at a ring of 0. For example, 2 of 3 running
    // gives about 0.667.
    c.ring = static_cast<double>(c.running) / std::max(c.total, 1);
    c.runningLine = std::to_string(c.running) + " of " + std::to_string(c.total) + " running";
    // A stack with no commands counts as all running, so its button reads "Running" and is
    // disabled.
    const bool all = c.running == c.total;
    c.startLabel = all ? "Running" : "Start";
    c.startEnabled = !all;
    // An empty stack has no folder line.
    if (!stack.commands.empty()) c.folderLine = displayText(abbreviateHome(stack.commands.front().cwd, home));
    return c;
}

std::string commandCount(std::size_t n) {
    return std::to_string(n) + (n == 1 ? " command" : " commands");
}

std::string startHelp(const Stack& stack) {
    return "Start " + displayText(stack.name);
}

} // namespace quaymark::StacksModel
