#pragma once

#include <chrono>

// The line protocol between the app and the quaymark-snapshot helper, over the helper's standard
// input and output. The app writes one page address per line and waits for the reply before it
// sends the next:
//   "PNG <length>\n" followed by exactly <length> bytes of a PNG image, or
//   "FAIL <reason>\n" when the page gave no image.
// The helper ends when its standard input closes.
namespace quaymark::snapshot {

inline constexpr const char* kImageReply = "PNG";
inline constexpr const char* kFailReply = "FAIL";

// Page and image geometry.
inline constexpr int kPageWidth = 1280;
inline constexpr int kPageHeight = 800;
inline constexpr int kImageWidth = 640;

// Page-load timing.
inline constexpr std::chrono::milliseconds kRequestTimeout{
    8000};                                                   // a load that receives nothing by then fails
inline constexpr std::chrono::milliseconds kWatchdog{10000}; // any load not decided by then fails
// Names a longer watchdog in seconds, for tests on a machine too busy for a page to load in 10 s.
inline constexpr const char* kWatchdogVariable = "QUAYMARK_SNAPSHOT_WATCHDOG_SECONDS";
inline constexpr std::chrono::milliseconds kSettleDelay{1200}; // wait after the load before the snapshot

// Largest image the app accepts.
inline constexpr long kMaxImageBytes = 32L * 1024 * 1024;

} // namespace quaymark::snapshot
