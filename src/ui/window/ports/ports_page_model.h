#pragma once

#include "async/observed.h"
#include "ui/kit/held_key.h"
#include "ui/kit/row_entries.h"
#include "ui/kit/timed_state.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quaymark {

class PortStore;

// The ports page's own state: its sections, the list's keys, the two-press stop and the copy
// feedback. The selection belongs to the window and outlives the page, so a row that comes back
// with the same pid:port is selected again. Main thread only.
class PortsPageModel : public std::enable_shared_from_this<PortsPageModel> {
  public:
    enum class KeyResult { handled, ignored };
    enum class Key { up, down, enter, backspace };
    enum class KeyPhase { down, repeat };

    static constexpr const char* kEmptySymbol = "moon.zzz";
    static constexpr const char* kEmptyMessage =
        "Quaymark scans every 2 seconds — servers show up here as soon as they start listening.";
    static constexpr const char* kNoSelectionSymbol = "sidebar.right";
    static constexpr const char* kNoSelectionTitle = "No port selected";
    static constexpr const char* kNoSelectionMessage =
        "Select a port to see its process, command, folder and actions.";
    static constexpr const char* kInspectorLabel = "Inspector";
    static constexpr const char* kInspectorSymbol = "sidebar.right";
    static constexpr int kInspectorMinWidth = 280;
    static constexpr int kInspectorIdealWidth = 320;
    static constexpr int kInspectorMaxWidth = 420;

    // selection: the window's selected row id; it must outlive the page.
    static std::shared_ptr<PortsPageModel> create(std::shared_ptr<PortStore> store,
                                                  Observed<std::optional<RowId>>& selection,
                                                  std::string emptyMessage);
    PortsPageModel(const PortsPageModel&) = delete;
    PortsPageModel& operator=(const PortsPageModel&) = delete;

    PortStore& store() const { return *store_; }
    const std::string& emptyMessage() const { return emptyMessage_; }
    Observed<std::optional<RowId>>& selection() const { return *selection_; }

    Observed<std::vector<PortSection>> groups;
    Observed<bool> showInspector{true};
    Observed<std::optional<RowId>> hovered;
    Observed<std::optional<RowId>> armedKill;
    Observed<std::optional<RowId>> copied;
    Observed<bool> listFocused{false};

    std::vector<RowEntry> allEntries() const;
    std::optional<RowEntry> selectedEntry() const;
    // The row ids in list order; the list animates when they change.
    std::vector<RowId> rowIds() const;

    void select(const RowEntry& entry);
    KeyResult moveSelection(int step);
    KeyResult openSelected();
    // control: whether Ctrl was held with Backspace.
    KeyResult deleteKeyPressed(bool control);
    // The list's key map; everything goes on to the window while the list lacks focus.
    KeyResult keyPressed(Key key, KeyPhase phase, bool control);
    void kill(const ListeningPort& port);
    void copy(const ListeningPort& port);
    void toggleInspector() { showInspector = !showInspector.get(); }
    std::string inspectorHelp() const { return showInspector.get() ? "Hide inspector" : "Show inspector"; }

  private:
    PortsPageModel(std::shared_ptr<PortStore> store, Observed<std::optional<RowId>>& selection,
                   std::string emptyMessage);

    std::shared_ptr<PortStore> store_;
    Observed<std::optional<RowId>>* selection_;
    std::string emptyMessage_;
    HeldKey heldKey_;
    TimedState armedKillTimer_;
    TimedState copiedTimer_;
};

// The header of a section: its group's symbol and its upper-cased title.
std::string sectionTitle(PortGroup group);

} // namespace quaymark
