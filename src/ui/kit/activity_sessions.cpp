#include "ui/kit/activity_sessions.h"

#include <algorithm>
#include <map>

namespace quaymark {

namespace {

// Sessions with neither date sort last.
Date sortDate(const PortSession& session) {
    return session.start.value_or(session.end.value_or(Date::min()));
}

} // namespace

std::vector<PortSession> sessionsFromEvents(const std::vector<PortEvent>& events) {
    std::vector<PortEvent> sorted = events;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.date < b.date; });

    std::vector<PortSession> sessions;
    std::map<std::string, size_t> open; // "<name>|<port>" to its running session
    for (const auto& event : sorted) {
        const std::string key = event.name + "|" + std::to_string(event.port);
        if (event.started) {
            open[key] = sessions.size();
            sessions.push_back({event.id, event.name, event.allPorts(), event.date, std::nullopt, false});
        } else if (auto found = open.find(key); found != open.end()) {
            sessions[found->second].end = event.date;
            open.erase(found);
        } else {
            sessions.push_back({event.id, event.name, event.allPorts(), std::nullopt, event.date, false});
        }
    }
    for (const auto& [key, index] : open)
        sessions[index].isRunning = true;
    std::stable_sort(sessions.begin(), sessions.end(), sessionOrdering);
    return sessions;
}

bool sessionOrdering(const PortSession& a, const PortSession& b) {
    return sortDate(a) > sortDate(b);
}

std::vector<SessionDay> sessionsByDay(const std::vector<PortSession>& sessions, bool byPort,
                                      const CalendarSettings& settings) {
    const DayCalendar calendar(settings);
    std::vector<SessionDay> days;
    for (const auto& session : sessions) {
        const Date day = calendar.startOfDay(sortDate(session));
        if (days.empty() || days.back().day != day) days.push_back({day, {}});
        const std::string title =
            byPort ? ":" + std::to_string(session.ports.empty() ? 0 : session.ports.front()) : session.name;
        auto& groups = days.back().groups;
        auto group =
            std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.title == title; });
        if (group == groups.end())
            groups.push_back({title, {session}});
        else
            group->sessions.push_back(session);
    }
    return days;
}

std::vector<EventDay> eventsByDay(const std::vector<PortEvent>& events, const CalendarSettings& settings) {
    const DayCalendar calendar(settings);
    std::vector<EventDay> days;
    for (const auto& event : events) {
        const Date day = calendar.startOfDay(event.date);
        if (days.empty() || days.back().day != day) days.push_back({day, {}});
        days.back().events.push_back(event);
    }
    return days;
}

} // namespace quaymark
