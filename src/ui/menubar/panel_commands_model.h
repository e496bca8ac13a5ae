#pragma once

#include "discovery/listening_port.h"
#include "ui/kit/held_key.h"
#include "ui/kit/port_filter.h"
#include "ui/kit/timed_state.h"
#include "ui/menubar/port_list_model.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quaymark {

class Executor;
class PortStore;

enum class KeyResult { handled, ignored };

// The keys the search field hands over before it types or moves its caret.
struct KeyPress {
    enum Key { down, up, returnKey, backspace, character };
    Key key = character;
    bool command = false; // the Control key on Linux
    std::string characters;
    bool repeat = false; // the keyboard repeating a held key
};

// The panel's commands over its shared state: the search field's keys, the two-press stop, the
// chips and stop-visible, copy feedback and hover. Its timers go with it, so a late one after the
// panel is gone does nothing.
class PanelCommands {
  public:
    PanelCommands(Executor& executor, std::shared_ptr<PortStore> store, PortListState& state);

    KeyResult handleKey(const KeyPress& press);
    KeyResult moveSelection(int delta);
    KeyResult handleReturnKey();
    KeyResult handleDeleteKey(bool command);
    KeyResult handleLetterKey(const std::string& characters);
    // True when the panel should close (the query was already empty).
    bool exitCommand();

    void armOrKill(const ListeningPort& port);

    void pickChip(PortFilter filter);
    // The chips on offer changed while shown: a chip that went falls back to all.
    void resetFilterIfGone(const std::vector<PortFilter>& available);
    void stopAllTapped();

    void copyAddress(const ListeningPort& port);
    void hoverChanged(bool inside, const RowId& rowId);

    // Hooks for what follows a change, such as a redraw.
    std::function<void()> changed = [] {};

  private:
    std::shared_ptr<PortStore> store_;
    PortListState& state_;
    HeldKey heldKey_;
    TimedState armedKill_;
    TimedState armedStopAll_;
    TimedState copied_;
};

// The chips with a match among the searched ports: all first, then the rest in case order.
std::vector<PortFilter> availableChips(const PortStore& store, const PortListState& state);
std::vector<PortFilter> availableChips(const std::vector<const ListeningPort*>& searched,
                                       const PortStore& store);
// The same, from the sections of the searched ports when no chip filters them.
std::vector<PortFilter> availableChips(const std::vector<const ListeningPort*>& searched,
                                       const std::vector<PortSection>& sectionsOfAll);
// Distinct processes among the filtered ports that stop-visible would stop.
size_t stoppableCount(const PortStore& store, const PortListState& state, int32_t ownPID);
size_t stoppableCount(const std::vector<const ListeningPort*>& filtered, int32_t ownPID);
std::string stopAllTitle(size_t count, bool armed);
std::string stopAllHelp(size_t count, bool armed);

} // namespace quaymark
