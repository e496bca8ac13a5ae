#pragma once

#include "async/clock.h"
#include "store/port_event.h"
#include "store/port_session.h"
#include "ui/kit/calendar_days.h"
#include "ui/kit/timed_state.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quaymark {
class PortStore;
}

namespace quaymark::ActivityModel {

inline constexpr const char* kUnknownDuration = "—";
inline constexpr const char* kTitle = "Activity";
inline constexpr const char* kEmptySymbol = "clock.arrow.circlepath";
inline constexpr const char* kEmptyTitle = "No activity yet";
inline constexpr const char* kEmptyMessage =
    "Servers starting and stopping are recorded here, even while Quaymark's window is closed.";
inline constexpr const char* kClear = "Clear";
inline constexpr const char* kConfirmClear = "Click to Clear";
inline constexpr const char* kGroupLabel = "Group";

// How the runs of a day are grouped; the raw value is the picker's segment.
enum class Grouping { process, port };
std::string_view rawValue(Grouping grouping);
std::optional<Grouping> groupingFromRawValue(std::string_view text);

// "3 runs from the last 5 starts and stops." (the same words for every count).
std::string summary(std::size_t runs, std::size_t events);

// "1 run", "2 runs".
std::string runCount(std::size_t runs);

// "09:41 – now", "… – 10:02": start and end as short times of day in the given calendar.
std::string sessionTimeRange(const PortSession& session, const CalendarSettings& settings);

// How long a run lasted, or has lasted by `now` while it runs, in whole minutes with the locale's
// narrow hour and minute symbols: "<1m", "1m", "1h 30m", "30h 5m" in English; "—" when either end
// is unknown.
std::string sessionDuration(const PortSession& session, Date now, const std::string& locale = "en_US");

// One run as its row shows it.
struct Row {
    std::string id;             // the run's id; rows are kept by it
    std::string name;           // shown when the page groups by port
    std::vector<int64_t> ports; // pills when it groups by process
    std::string timeRange;
    std::string duration;
    bool running = false; // the duration is green

    bool operator==(const Row&) const = default;
};

// The runs of one day under one title.
struct Group {
    std::string title;
    bool running = false; // a green dot beside the title
    std::string count;    // "2 runs"
    bool byPort = false;
    std::vector<Row> rows;

    bool operator==(const Group&) const = default;
};

struct Day {
    Date day; // its first moment; sections are kept by it
    std::string label;
    std::vector<Group> groups;

    bool operator==(const Day&) const = default;
};

// What the page shows for the history at `now`; nothing but the empty state while `empty`.
struct Content {
    bool empty = true;
    std::string subtitle;
    std::vector<Day> days;
};

Content content(const std::vector<PortEvent>& events, Grouping grouping, Date now,
                const CalendarSettings& settings);

// The header's Clear: the first press arms it for three seconds, a press while armed empties the
// store's history.
class ClearButton {
  public:
    explicit ClearButton(std::shared_ptr<PortStore> store);

    void press();
    bool armed() const { return twoPress_.armed(); }
    std::string text() const { return armed() ? kConfirmClear : kClear; }
    // Runs whenever the text changes.
    void setOnChange(std::function<void()> onChange) { twoPress_.onChange = std::move(onChange); }

  private:
    std::shared_ptr<PortStore> store_;
    TwoPress twoPress_;
};

} // namespace quaymark::ActivityModel
