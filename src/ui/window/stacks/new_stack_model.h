/*
 * Declares NewStackModel together with the text the new-stack sheet shows. The public name and
 * custom fields are written directly by the sheet and read by create, canAdd and addCustom.
 */
#pragma once

#include "discovery/project_detector.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace quaymark {

class PortStore;

// The new-stack sheet's state for one project folder: the detector's start commands as
// checkboxes, the user's own commands added to them, and the stack made from the checked ones.
// Main thread.
class NewStackModel {
  public:
    using Suggestion = ProjectDetector::Suggestion;

    static constexpr const char* kTitle = "New Stack";
    static constexpr const char* kNamePlaceholder = "Name";
    static constexpr const char* kCommandsLabel = "Commands to start";
    // commandsLabel shows this label instead of kCommandsLabel when the detector found nothing and
    // no custom command has been added.
    static constexpr const char* kNoCommandsLabel = "No start commands found — add your own:";
    static constexpr const char* kCustomPlaceholder = "Another command, e.g. php artisan horizon";
    // The source given to every command added with addCustom, shown in its badge.
    static constexpr const char* kCustomSource = "Custom";
    static constexpr const char* kAdd = "Add";
    static constexpr const char* kNote =
        "Commands run in a login shell from the project folder; output goes to Quaymark's logs.";
    static constexpr const char* kCancel = "Cancel";
    static constexpr const char* kCreate = "Create Stack";
    static constexpr const char* kChooserPrompt = "Choose";
    static constexpr const char* kChooserMessage =
        "Choose a project folder. Quaymark looks for package.json, artisan, Procfile and more.";

    // Runs the detector on the folder now.
    NewStackModel(std::shared_ptr<PortStore> store, std::filesystem::path folder,
                  std::function<void()> onDone);
    // With the suggestions already found.
    NewStackModel(std::shared_ptr<PortStore> store, std::filesystem::path folder,
                  std::vector<Suggestion> suggestions, std::function<void()> onDone);

    const std::filesystem::path& folder() const { return folder_; }
    // Starts as the folder's last component. The sheet's name field overwrites it on each user
    // edit.
    std::string name;
    // The sheet copies its field text in here before calling canAdd or addCustom. A successful
    // addCustom clears it.
    std::string custom;
    const std::vector<Suggestion>& suggestions() const { return suggestions_; }
    bool isSelected(const std::string& args) const { return selected_.contains(args); }
    void setSelected(const std::string& args, bool on);

    std::string commandsLabel() const { return suggestions_.empty() ? kNoCommandsLabel : kCommandsLabel; }
    bool canAdd() const;
    // Every entry in selected_ belongs to a listed suggestion, so when this is true, create always
    // has at least one command.
    bool canCreate() const { return !selected_.empty(); }

    void addCustom();
    void create();
    void cancel();

  private:
    std::shared_ptr<PortStore> store_;
    std::filesystem::path folder_;
    // Suggestions keep the detector's order, and custom commands are appended in the order they
    // are added.
    std::vector<Suggestion> suggestions_;
    // Checked commands, stored by their args. The constructor, setSelected and addCustom insert
    // only args that are in suggestions_.
    std::set<std::string> selected_;
    // Runs after a successful create or a cancel. It may be empty.
    std::function<void()> onDone_;
};

} // namespace quaymark
