#pragma once

#include "platform/stored_items.h"

#include <cstddef>
#include <memory>

namespace quaymark::StoredLists {

// The forms of the lists the store keeps, read item by item, so that two copies of the app on
// one home merge their changes instead of the last writer's list winning.

// An array of port numbers, ascending; one element that is not an integer spoils it.
std::shared_ptr<const ItemForm> watchedPorts();
// A dictionary of texts by decimal port number; one value that is not text spoils it.
std::shared_ptr<const ItemForm> healthPaths();
// The stacks' stored data, by id, in the order they were added.
std::shared_ptr<const ItemForm> stacks();
// The history's stored data, by id: newest first, at most kEventCap, and one entry for a change
// that two copies both saw (the same process starting or stopping within a minute).
std::shared_ptr<const ItemForm> events();

inline constexpr size_t kEventCap = 100;

} // namespace quaymark::StoredLists
