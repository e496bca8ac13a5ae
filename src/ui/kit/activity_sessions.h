#pragma once

#include "store/port_event.h"
#include "store/port_session.h"
#include "ui/kit/calendar_days.h"

#include <string>
#include <vector>

namespace quaymark {

// The events of one calendar day; `day` is the day's first moment.
struct EventDay {
    Date day;
    std::vector<PortEvent> events;

    bool operator==(const EventDay&) const = default;
};

// Sessions of one day under one title (a process name, or ":" and a port).
struct SessionGroup {
    std::string title;
    std::vector<PortSession> sessions;

    bool operator==(const SessionGroup&) const = default;
};

struct SessionDay {
    Date day;
    std::vector<SessionGroup> groups;

    bool operator==(const SessionDay&) const = default;
};

// Pairs each start with the next stop of the same name and first port, oldest first; a start
// without a stop is running unless a later start of the same pair replaced it, and a stop
// without a start is a run known only by its end. Newest first.
std::vector<PortSession> sessionsFromEvents(const std::vector<PortEvent>& events);

// Newest first by start, else end; true when `a` sorts before `b`.
bool sessionOrdering(const PortSession& a, const PortSession& b);

// Consecutive sessions of one calendar day form a day; within it, groups by name (or by first
// port) in the order they first appear.
std::vector<SessionDay> sessionsByDay(const std::vector<PortSession>& sessions, bool byPort,
                                      const CalendarSettings& settings);

// Consecutive events of one calendar day form a day; the order is kept.
std::vector<EventDay> eventsByDay(const std::vector<PortEvent>& events, const CalendarSettings& settings);

} // namespace quaymark
