/*
 * Holds the new-stack sheet's state: the start-command suggestions for one folder, which of them
 * are checked, the stack name, and the custom command being typed. The constructor normalizes the
 * folder, names the stack after its last component and checks the recommended suggestions. The
 * sheet then calls setSelected and addCustom, and finally create or cancel, and each of those two
 * ends with onDone when it is set. Checks are kept by argument text in a set, so suggestions with
 * identical args share one check.
 */
#include "ui/window/stacks/new_stack_model.h"

#include "store/port_store.h"

#include <algorithm>

namespace quaymark {

namespace {

// Trims only spaces and tabs. For example, "  npm run dev\t" becomes "npm run dev", and text made
// only of spaces and tabs becomes empty.
std::string trimmedSpacesAndTabs(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    // The length is last minus first plus one, so the last non-blank character is kept.
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

} // namespace

NewStackModel::NewStackModel(std::shared_ptr<PortStore> store, std::filesystem::path folder,
                             std::function<void()> onDone)
    : NewStackModel(std::move(store), folder, ProjectDetector::suggestions(folder), std::move(onDone)) {}

NewStackModel::NewStackModel(std::shared_ptr<PortStore> store, std::filesystem::path folder,
                             std::vector<Suggestion> suggestions, std::function<void()> onDone)
    : store_(std::move(store)), folder_(std::move(folder)), suggestions_(std::move(suggestions)),
      onDone_(std::move(onDone)) {
    // "/srv/app/" is the folder "/srv/app": the commands' working folder must match a scan's exactly.
    if (!folder_.has_filename() && folder_.has_parent_path() && folder_ != folder_.root_path())
        folder_ = folder_.parent_path();
    // The default name is the last folder's name, so "/srv/app" gives "app".
    name = folder_.filename().string();
    // Only recommended suggestions start out checked.
    for (const auto& s : suggestions_)
        if (s.recommended) selected_.insert(s.args);
}

void NewStackModel::setSelected(const std::string& args, bool on) {
    // Only a listed command can be checked, but any args can be unchecked. Erasing args that are
    // not in the set does nothing.
    const bool listed =
        std::ranges::any_of(suggestions_, [&](const Suggestion& s) { return s.args == args; });
    if (on && listed)
        selected_.insert(args);
    else if (!on)
        selected_.erase(args);
}

bool NewStackModel::canAdd() const {
    return !trimmedSpacesAndTabs(custom).empty();
}

void NewStackModel::addCustom() {
    const std::string args = trimmedSpacesAndTabs(custom);
    // Blank input is ignored and custom keeps its text.
    if (args.empty()) return;
    // A command that is already suggested is not listed twice but still gets checked. A new one is
    // added as recommended, with the Custom source.
    if (std::ranges::none_of(suggestions_, [&](const Suggestion& s) { return s.args == args; }))
        suggestions_.push_back({args, kCustomSource, true});
    selected_.insert(args);
    custom.clear();
}

void NewStackModel::create() {
    // Commands keep the order of the suggestions, and each runs in the normalized folder.
    std::vector<Stack::Command> commands;
    for (const auto& s : suggestions_)
        if (selected_.contains(s.args)) commands.push_back({s.args, folder_.string()});
    // Nothing checked: the button is disabled, and the store must never get an empty stack.
    if (commands.empty()) return;
    // The name goes to the store as it stands, and onDone runs only after the stack has been
    // added.
    store_->addStack(name, std::move(commands));
    if (onDone_) onDone_();
}

void NewStackModel::cancel() {
    if (onDone_) onDone_();
}

} // namespace quaymark
