/*
 * Builds the short texts that port rows and event lists show: a row's title and subtitle, its
 * tooltip, the stop and copy button labels, port tags and event lines. rowText either splits a
 * container string on the " · " separator into a title and an image, or uses the program title
 * plus a kind part. It then adds the host app and the uptime and joins every part with the same
 * separator. Text from outside passes through displayText before it is returned, and eventTooltip
 * formats a date with an ICU formatter in the given locale and time zone.
 */
#include "ui/kit/row_text.h"

#include "discovery/unicode_text.h"
#include "ui/kit/port_names.h"

#include <unicode/datefmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <chrono>
#include <memory>
#include <vector>

namespace quaymark {

namespace {

constexpr std::string_view kSeparator = " · ";

// Both sides are lowercased before comparing, so "Node" and "node" count as the same name and no
// kind part repeats the title.
bool sameIgnoringCase(const std::string& a, const std::string& b) {
    return lowercased(a) == lowercased(b);
}

// The part that says what kind of thing a port without a container is; empty when its names
// already say it all.
std::string kindPart(const ListeningPort& port, const std::string& title) {
    // The checks run in order, so a port with a brew service name or a service always gets a fixed
    // kind label, even when its names match the title.
    if (port.brewServiceName()) return "Homebrew";
    if (port.service) return port.isSystemdService() ? "systemd" : "launchd";
    // The display name, then the plain command name, is used only when it differs from the title
    // ignoring case; when both match, the result is empty and rowText adds no kind part.
    if (std::string name = port.displayName(); !sameIgnoringCase(name, title)) return name;
    if (std::string command = plainCommandName(port.command); !sameIgnoringCase(command, title))
        return command;
    return {};
}

} // namespace

RowText rowText(const ListeningPort& port, Date now) {
    RowText text;
    std::vector<std::string> parts;
    if (port.container) {
        const std::string_view container = *port.container;
        // A container string "app · img:1 · x" gives the title "app" and the image "img:1"; with
        // no separator, the whole string is the title and the kind part is the fixed container
        // label.
        const auto cut = container.find(kSeparator);
        text.title = std::string(container.substr(0, cut));
        if (cut == std::string_view::npos) {
            parts.push_back("Docker");
        } else {
            // The image: the piece up to a further separator, if any.
            const auto rest = container.substr(cut + kSeparator.size());
            // When rest holds no further separator, find returns npos and substr keeps all of
            // rest.
            parts.push_back(std::string(rest.substr(0, rest.find(kSeparator))));
        }
    } else {
        text.title = programTitle(port);
        if (std::string kind = kindPart(port, text.title); !kind.empty()) parts.push_back(std::move(kind));
    }
    if (port.hostApp) parts.push_back(hostAppName(port));
    if (port.startedAt) {
        // The difference is in fractional seconds, so count() passes seconds to formatUptime.
        const std::chrono::duration<double> up = now - *port.startedAt;
        parts.push_back("up " + formatUptime(up.count()));
    }
    // A separator goes only between parts, so a single part has none and no parts leave the
    // subtitle empty.
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) text.subtitle += kSeparator;
        text.subtitle += parts[i];
    }
    // Every part but the uptime comes from outside.
    text.title = displayText(text.title);
    // The subtitle is passed through displayText after joining, so the separators pass through it
    // as well.
    text.subtitle = displayText(text.subtitle);
    return text;
}

std::string rowTooltip(const ListeningPort& port) {
    // The full argument line when it is known, else the bare command.
    std::string text = displayText(port.args.value_or(port.command));
    text += "\nPID " + std::to_string(port.pid);
    if (port.agent) text += "\nStarted by " + displayText(*port.agent);
    if (port.cwd) text += "\n" + displayText(*port.cwd);
    return text;
}

std::string stopActionLabel(const ListeningPort& port) {
    // The checks go from most specific to least: a container, then a service with a brew name,
    // then other services by their manager, and a plain process last.
    if (auto name = port.containerName()) return "Stop container (docker stop " + displayText(*name) + ")";
    if (auto name = port.brewServiceName())
        return "Stop service (brew services stop " + displayText(*name) + ")";
    if (port.service) return port.isSystemdService() ? "Stop systemd service" : "Stop launchd service";
    return "Kill process";
}

std::string copyActionTitle(const ListeningPort& port, bool isWeb, bool copied) {
    if (copied) return "Copied";
    // For example, port 8080 that is not web gives "Copy Address (localhost:8080)"; the whole
    // concatenation is the else branch.
    return isWeb ? "Copy URL" : "Copy Address (localhost:" + std::to_string(port.port) + ")";
}

std::string armedStopLabel(const ListeningPort& port) {
    // Any port with a service or a container name is stopped; everything else is killed.
    return port.service || port.containerName() ? "Stop" : "Kill";
}

std::vector<PortTag> portTags(const std::vector<int64_t>& numbers, size_t shown) {
    std::vector<PortTag> tags;
    // The loop stops at the smaller of the two limits, so when shown is at least the count, every
    // number is listed and no overflow tag is added.
    for (size_t i = 0; i < numbers.size() && i < shown; ++i) {
        auto text = std::to_string(numbers[i]);
        tags.push_back({text, "", "Port " + text});
    }
    // Numbers {3000, 5173, 8080, 9000} with shown 2 give "3000", "5173" and "+2", whose help is
    // "8080, 9000" and whose accessibility label is empty.
    if (numbers.size() > shown) {
        std::string rest;
        for (size_t i = shown; i < numbers.size(); ++i)
            rest += (rest.empty() ? "" : ", ") + std::to_string(numbers[i]);
        tags.push_back({"+" + std::to_string(numbers.size() - shown), rest, ""});
    }
    return tags;
}

std::string eventDetail(const PortEvent& event) {
    std::string ports;
    // Ports are joined with ", "; an event with no ports gives "Started on " with nothing after
    // it.
    for (auto n : event.allPorts())
        ports += (ports.empty() ? "" : ", ") + std::to_string(n);
    return std::string(event.started ? "Started" : "Stopped") + " on " + ports;
}

std::string eventTime(Date date, Date now) {
    return relativeDateText(date, now, true);
}

std::string eventTooltip(Date date, const CalendarSettings& calendar) {
    // The date uses the medium style and the time uses the short style, both in the calendar's
    // locale.
    std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createDateTimeInstance(
        icu::DateFormat::kMedium, icu::DateFormat::kShort, icu::Locale(calendar.locale.c_str())));
    // If no formatter can be made, the tooltip is empty rather than failing.
    if (!format) return {};
    // ICU's adoptTimeZone takes ownership of the new zone, so nothing here frees it.
    format->adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(calendar.timeZone)));
    // ICU takes a date as a double count of milliseconds since the epoch, so the time point is
    // first cut to whole milliseconds.
    double millis =
        double(std::chrono::duration_cast<std::chrono::milliseconds>(date.time_since_epoch()).count());
    icu::UnicodeString text;
    format->format(millis, text);
    std::string out;
    text.toUTF8String(out);
    return out;
}

} // namespace quaymark
