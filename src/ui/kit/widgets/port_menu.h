#pragma once

#include "ui/kit/port_menu_model.h"

#include <functional>
#include <memory>
#include <vector>

class QMenu;

namespace quaymark {

using PortMenuRunner = std::function<void(const PortMenuAction&)>;

// Fills `menu` with the elements, in order: items (disabled where the model says), separators, lines
// of text, submenus. Titles are shown as written: an "&" in a process, folder or site name stays an
// "&" and never becomes a keyboard mnemonic. Choosing an item runs its action through `run`.
void fillPortMenu(QMenu& menu, const std::vector<PortMenuElement>& elements, const PortMenuRunner& run);

// Rebuilds `menu` from `elements()` each time it is about to show, so the items follow the state
// of that moment; for the context menu of a port and for its "More actions" button.
void attachPortMenu(QMenu& menu, std::function<std::vector<PortMenuElement>()> elements, PortMenuRunner run);

// The same for a port of the store: the model's items, run through the store.
void attachPortMenu(QMenu& menu, std::weak_ptr<PortStore> store, ListeningPort port, bool isWeb);

} // namespace quaymark
