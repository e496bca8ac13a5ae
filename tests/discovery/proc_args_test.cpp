/*
 * Tests the parser of a raw argument record and the reader that fetches one for a live process. As
 * the cases build it, a record is a 4-byte argc, then the executable path and NUL padding, then
 * argc arguments, then NAME=value environment strings ended by an empty string.
 */
#include "discovery/process_arguments.h"
#include "support/child_process.h"
#include "support/patience.h"

#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace std::string_literals;
using quaymark::ProcessArguments::Info;
using quaymark::ProcessArguments::info;
using quaymark::ProcessArguments::parseProcArgs;

namespace {

// Copies argc as its four raw bytes in host byte order. The callers' s suffix keeps the embedded
// NULs in the rest.
std::string record(int32_t argc, const std::string& rest) {
    std::string bytes(4, '\0');
    std::memcpy(bytes.data(), &argc, 4);
    return bytes + rest;
}

struct RecordCase {
    const char* name;
    std::string record;
    std::optional<Info> expected;
};

TEST(ParseProcArgs, DecodesRecords) {
    // The environment splits at the first '=', so "A=b=c" keeps "b=c". A string with no '=' is
    // dropped, and a repeated name keeps its last value. Too few arguments for argc, or an argc of
    // zero or below, gives no result.
    const RecordCase cases[] = {
        {"arguments then environment",
         record(2, "/usr/bin/node\0\0\0node\0server.js\0PATH=/usr/bin\0PORT=3000\0\0junk\0"s),
         Info{{"node", "server.js"}, {{"PATH", "/usr/bin"}, {"PORT", "3000"}}}},
        {"only argc", record(2, ""), std::nullopt},
        {"path without NUL", record(1, "/usr/bin/node"), std::nullopt},
        {"path and padding only", record(1, "/p\0\0\0"s), std::nullopt},
        {"environment splitting", record(1, "/p\0x\0A=b=c\0=x\0plain\0B=1\0B=2\0"s),
         Info{{"x"}, {{"A", "b=c"}, {"", "x"}, {"B", "2"}}}},
        {"empty argument cuts the list short", record(3, "/p\0a\0\0b\0"s), std::nullopt},
        {"empty string ends the environment", record(1, "/p\0a\0\0B=1\0"s), Info{{"a"}, {}}},
        {"argc 0", record(0, "/p\0a\0B=1\0"s), std::nullopt},
        {"negative argc", record(-1, "/p\0a\0"s), std::nullopt},
        {"last string runs to the end", record(1, "/p\0prog"s), Info{{"prog"}, {}}},
        {"bad UTF-8 is replaced", record(1, "/p\0a\xff\0"s), Info{{"a\uFFFD"}, {}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseProcArgs(c.record), c.expected) << c.name;
}

TEST(ProcessInfo, ReadsArgumentsAndEnvironmentOfALiveProcessOnly) {
    const pid_t pid =
        quaymark::test::spawnChild("/bin/sleep", {"renamed-sleeper", "30"}, {"QM_A=1", "QM_B=x=y"});
    // The kernel fills in the new image's arguments just after the spawn returns.
    std::optional<Info> live;
    quaymark::test::eventually([&] { return (live = info(pid)).has_value(); });
    EXPECT_EQ(live, (Info{{"renamed-sleeper", "30"}, {{"QM_A", "1"}, {"QM_B", "x=y"}}}));

    // Once the child is killed and reaped its pid names no process, so info returns nothing, as it
    // does for pids 0 and -1.
    kill(pid, SIGKILL);
    quaymark::test::waitChild(pid);
    EXPECT_EQ(info(pid), std::nullopt);
    EXPECT_EQ(info(0), std::nullopt);
    EXPECT_EQ(info(-1), std::nullopt);
}

} // namespace
