#pragma once

#include "discovery/listening_port.h"
#include "store/port_event.h"
#include "ui/kit/calendar_days.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quaymark {

struct RowText {
    std::string title;
    std::string subtitle; // parts joined by " · "; empty when there are none

    bool operator==(const RowText&) const = default;
};

// The two lines every list describes a port with: what it is called, then what kind of thing it
// is, its host app and how long it has been up at `now`. Names from outside are in their display
// form (discovery/unicode_text.h), here and in the texts below.
RowText rowText(const ListeningPort& port, Date now);

// The row's help text: the command line, the PID, the agent that started it and its folder, one a
// line.
std::string rowTooltip(const ListeningPort& port);

// The stop button's help text, naming what stopping does for this kind of port.
std::string stopActionLabel(const ListeningPort& port);

// The copy button's title: "Copied" for a moment after a copy, else what it copies.
std::string copyActionTitle(const ListeningPort& port, bool isWeb, bool copied);

// The armed stop's text: services and containers are stopped, plain processes killed.
std::string armedStopLabel(const ListeningPort& port);

// One port tag of a row: its text, and the help of the overflow tag.
struct PortTag {
    std::string text;
    std::string help;
    std::string accessibilityLabel;
    bool operator==(const PortTag&) const = default;
};

// The first `shown` numbers, then "+N" with the rest as its help.
std::vector<PortTag> portTags(const std::vector<int64_t>& numbers, size_t shown = 2);

// "Started on 3000, 5173".
std::string eventDetail(const PortEvent& event);
// "5 min. ago", "yesterday".
std::string eventTime(Date date, Date now);
// The date in the abbreviated date style and the short time style, in the calendar's time zone
// and locale (the user's: CalendarSettings::current()).
std::string eventTooltip(Date date, const CalendarSettings& calendar);

} // namespace quaymark
