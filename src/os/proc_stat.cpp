/*
 * Parses the kernel's per-process stat and status texts and the uptime text into values, using a
 * strict unsigned parser of its own and the signed and floating-point parsers of text_parsing. The
 * clock tick rate needed to read tick counts is looked up once and cached.
 */
#include "os/proc_stat.h"

#include "os/text_parsing.h"

#include <charconv>
#include <unistd.h>
#include <vector>

namespace quaymark {

namespace {

std::optional<uint64_t> parseUnsigned(std::string_view text) {
    uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Any sign, space or trailing text fails; for example, "12a" stops at the a and gives none.
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

} // namespace

double clockTicksPerSecond() {
    static const double ticks = [] {
        const long value = ::sysconf(_SC_CLK_TCK);
        // Falls back to 100 ticks a second when sysconf gives no positive value.
        return value > 0 ? static_cast<double>(value) : 100.0;
    }();
    return ticks;
}

std::optional<ProcStat> parseProcStat(std::string_view text) {
    const size_t open = text.find('(');
    // For "7 (a) b) S 1 ..." the name is "a) b".
    const size_t close = text.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open)
        return std::nullopt;
    // After the name: state(3) ppid(4) pgrp(5) session(6) ... utime(14) stime(15) ... starttime(22)
    // vsize(23) rss(24),
    // numbered from pid(1).
    const std::vector<std::string_view> fields = splitWords(text.substr(close + 1));
    // Fields after the name are indexed from state, so field n sits at n - 3: ppid at 1, utime at
    // 11 and rss at 21, which needs 22 fields.
    if (fields.size() < 22) return std::nullopt;
    const auto ppid = parseInt32(fields[1]);
    const auto group = parseInt32(fields[2]);
    const auto session = parseInt32(fields[3]);
    const auto utime = parseUnsigned(fields[11]);
    const auto stime = parseUnsigned(fields[12]);
    const auto start = parseUnsigned(fields[19]);
    const auto rss = parseInt64(fields[21]);
    if (!ppid || !group || !session || !utime || !stime || !start || !rss) return std::nullopt;
    return ProcStat{std::string(text.substr(open + 1, close - open - 1)),
                    *ppid,
                    *utime + *stime,
                    *start,
                    *session,
                    *rss,
                    *group};
}

std::optional<double> parseProcUptime(std::string_view text) {
    const auto words = splitWords(text);
    if (words.empty()) return std::nullopt;
    return parseDouble(words.front());
}

std::optional<uid_t> parseProcStatusUid(std::string_view text) {
    for (const auto line : splitDroppingEmpty(text, '\n')) {
        if (!line.starts_with("Uid:")) continue;
        const auto ids = splitWords(line.substr(4));
        const auto uid = ids.size() >= 2 ? parseUnsigned(ids[1]) : std::nullopt;
        // The second of the four IDs is the effective one, so "Uid: 0 1000 0 1000" gives 1000. The
        // first Uid line decides, and an ID beyond uid_t's range gives none.
        if (!uid || *uid > static_cast<uid_t>(-1)) return std::nullopt;
        return static_cast<uid_t>(*uid);
    }
    return std::nullopt;
}

} // namespace quaymark
