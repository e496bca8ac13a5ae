#pragma once

// The names under which the store keeps its state in the user defaults. Files written by
// earlier runs rely on them: never rename one.
namespace quaymark::StoredKeys {

inline constexpr const char* kWatchedPorts = "watchedPorts";
inline constexpr const char* kHealthPaths = "healthPaths";
inline constexpr const char* kStacks = "stacks";
inline constexpr const char* kEvents = "events";
inline constexpr const char* kShowWebPreviews = "showWebPreviews";

} // namespace quaymark::StoredKeys
