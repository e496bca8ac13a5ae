/*
 * Tests the JSON reading and writing of port events and stacks, the equality and hashing of the
 * records, and the text form and uniqueness of UUIDs. Event and stack arrays are decoded from
 * stored text and encoded back, and the test checks the exact compact output, including how
 * optional keys and dates are written. Any single malformed element must make the whole array fail
 * to decode. Hashing is checked on Unicode strings that differ only in composition, and the id
 * test forks a child to check that ids stay distinct across processes.
 */
#include "store/port_session.h"
#include "store/record_json.h"
#include "store/record_support.h"

#include <gtest/gtest.h>

#include <unordered_set>

#include <sys/wait.h>
#include <unistd.h>

using namespace quaymark;

namespace {
// Upper case, the form uuidString writes, so string comparisons against it match.
const char* kId = "0F0E0D0C-0B0A-4908-8706-050403020100";
Date referenceDate() {
    // A stored date of 0 must decode to this point, 978,307,200 seconds after the 1970 epoch.
    return Date(std::chrono::seconds(978'307'200));
}
} // namespace

// With otherPorts and pid absent, both decode as nullopt and encoding leaves both keys out; the
// integer date 0 is written back as 0.0.
TEST(RecordJson, EventsWithoutOptionalKeysLoadAndWriteBackWithoutThem) {
    std::string stored =
        std::string(R"([{"id":")") + kId + R"(","date":0,"port":3000,"name":"shop","started":true}])";
    auto events = decodeEvents(stored);
    ASSERT_TRUE(events);
    ASSERT_EQ(events->size(), 1u);
    const PortEvent& e = events->front();
    EXPECT_EQ(e.id.uuidString(), kId);
    EXPECT_EQ(e.date, referenceDate()) << "dates count from 2001, not 1970";
    EXPECT_EQ(e.otherPorts, std::nullopt);
    EXPECT_EQ(e.pid, std::nullopt);
    EXPECT_EQ(encodeEvents(*events), std::string(R"([{"id":")") + kId +
                                         R"(","date":0.0,"port":3000,"name":"shop","started":true}])");
}

TEST(RecordJson, EventsWriteEveryPresentKeyCompactly) {
    PortEvent e;
    e.id = *UUID::parse("a1b2c3d4-e5f6-4a0b-8c0d-0e0f10111213"); // lower case is read too
    // 1500 ms after the reference is written as "date":1.5, that is, seconds as a fraction.
    e.date = referenceDate() + std::chrono::milliseconds(1500);
    e.port = 3000;
    // An empty but present list is written as [], unlike an absent one, which is omitted.
    e.otherPorts = std::vector<int64_t>{};
    e.pid = 4242;
    // The expected text shows é written as raw UTF-8 and the quotes escaped.
    e.name = "caf\u00e9 \"x\"";
    e.started = false;
    std::string json = encodeEvents({e});
    EXPECT_EQ(json, R"([{"id":"A1B2C3D4-E5F6-4A0B-8C0D-0E0F10111213","date":1.5,"port":3000,"otherPorts":[],)"
                    R"("pid":4242,"name":"café \"x\"","started":false}])");
    EXPECT_EQ(decodeEvents(json), std::vector<PortEvent>{e});
}

TEST(RecordJson, StacksRoundTrip) {
    Stack s;
    s.name = "Shop";
    s.commands = {{"npm run dev", "/home/dev/shop"}, {"php artisan serve", "/home/dev/api"}};
    std::string json = encodeStacks({s});
    // The id is random, so the expected text is built from it; each command writes args before
    // cwd.
    EXPECT_EQ(json, R"([{"id":")" + s.id.uuidString() +
                        R"(","name":"Shop","commands":[{"args":"npm run dev","cwd":"/home/dev/shop"},)"
                        R"({"args":"php artisan serve","cwd":"/home/dev/api"}]}])");
    EXPECT_EQ(decodeStacks(json), std::vector<Stack>{s});
    // An empty array decodes to an empty vector, not to nullopt.
    EXPECT_EQ(decodeStacks("[]"), std::vector<Stack>{});
}

TEST(RecordJson, OneBadElementFailsTheWholeArray) {
    const std::string good =
        std::string(R"({"id":")") + kId + R"(","date":1,"port":3000,"name":"a","started":true})";
    // Only the second element is edited, so each case shows that one bad element alone fails the
    // whole array.
    auto event = [&](const std::string& replace, const std::string& with) {
        std::string e = good;
        e.replace(e.find(replace), replace.size(), with);
        return "[" + good + "," + e + "]";
    };
    const std::vector<std::pair<std::string, std::string>> events = {
        {"missing name", event(R"("name":"a",)", "")},
        {"port as text", event(R"("port":3000)", R"("port":"3000")")},
        {"date as text", event(R"("date":1)", R"("date":"2024-01-01")")},
        {"pid beyond 32 bits", event(R"("port":3000)", R"("port":3000,"pid":2147483648)")},
        {"port beyond 64 bits", event(R"("port":3000)", R"("port":9223372036854775808)")},
        {"fractional port", event(R"("port":3000)", R"("port":3000.5)")},
        {"other ports not integers", event(R"("port":3000)", R"("port":3000,"otherPorts":["x"])")},
        {"id not a UUID", event(kId, "not-a-uuid")},
        {"started as number", event(R"("started":true)", R"("started":1)")},
        {"element not an object", "[" + good + ",3]"},
        {"top level an object", good},
        {"not JSON", "[" + good},
    };
    // Control case: the same two good elements decode, so each failure below comes from the edit.
    ASSERT_TRUE(decodeEvents("[" + good + "," + good + "]"));
    for (const auto& [what, json] : events)
        EXPECT_EQ(decodeEvents(json), std::nullopt) << what;

    std::string stack =
        std::string(R"({"id":")") + kId + R"(","name":"s","commands":[{"args":"a","cwd":"/"}]})";
    std::string noCwd = std::string(R"({"id":")") + kId + R"(","name":"s","commands":[{"args":"a"}]})";
    EXPECT_TRUE(decodeStacks("[" + stack + "]"));
    EXPECT_EQ(decodeStacks("[" + stack + "," + noCwd + "]"), std::nullopt);
    // Keys not listed are ignored; null reads as absent for the optional keys.
    auto extra = decodeEvents(std::string(R"([{"id":")") + kId +
                              R"(","date":1,"port":1,"pid":null,"name":"a","started":true,"more":[1]}])");
    ASSERT_TRUE(extra);
    EXPECT_EQ(extra->front().pid, std::nullopt);
}

TEST(RecordJson, StoredDatesLoadInOrderAndWriteBackUnchanged) {
    // Dates beyond what a time point holds (stored by hand or another program) must not
    // overflow and keep their side of the reference date; any date read writes back the same.
    for (const char* date : {"1e300", "-1e300", "1e11", "9223372036854775807", "7500000.005",
                             "750000000.123456789", "0.1", "-0.000000001"}) {
        SCOPED_TRACE(date);
        auto events = decodeEvents(std::string(R"([{"id":")") + kId + R"(","date":)" + date +
                                   R"(,"port":1,"name":"a","started":true}])");
        ASSERT_TRUE(events);
        // The sign of the stored number alone decides which side of the reference date the result
        // falls on.
        EXPECT_EQ(events->front().date > referenceDate(), date[0] != '-');
        EXPECT_EQ(decodeEvents(encodeEvents(*events)), events);
    }
}

TEST(Records, EqualityAndHashingFollowEveryFieldAndCanonicalText) {
    Stack a{.id = UUID::random(), .name = "Shop", .commands = {{"npm run dev", "/srv"}}};
    Stack b = a;
    b.id = UUID::random();
    EXPECT_NE(a, b) << "same name and commands, different ids";

    std::unordered_set<Stack::Command> running{{"npm run dev", "/srv"}};
    EXPECT_TRUE(running.count({"npm run dev", "/srv"}));
    EXPECT_FALSE(running.count({"npm run dev", "/srv/other"}));

    // é as one code point and as e + combining accent.
    Stack::Command composed{"caf\u00e9", "/"}, decomposed{"cafe\u0301", "/"};
    // Equality and hashing treat the two compositions of é as one text.
    EXPECT_EQ(composed, decomposed);
    EXPECT_EQ(std::hash<Stack::Command>{}(composed), std::hash<Stack::Command>{}(decomposed));

    PortEvent e;
    e.port = 3000;
    PortEvent moved = e;
    moved.port = 3001;
    EXPECT_NE(e, moved) << "same id, different port";

    PortSession s{
        .id = e.id, .name = "shop", .ports = {3000}, .start = e.date, .end = std::nullopt, .isRunning = true};
    PortSession ended = s;
    ended.end = e.date;
    EXPECT_NE(s, ended);
    // The end field takes part in the hash as well as in equality.
    EXPECT_NE(std::hash<PortSession>{}(s), std::hash<PortSession>{}(ended));
}

TEST(Records, UUIDTextIsStrict) {
    // Rejected: empty text, no dashes, a non-hex G, an underscore for a dash, and braces.
    for (const char* bad :
         {"", "0F0E0D0C0B0A490887060504030201000000", "0F0E0D0C-0B0A-4908-8706-05040302010G",
          "0F0E0D0C-0B0A-4908-8706_050403020100", "{0F0E0D0C-0B0A-4908-8706-050403020100}"})
        EXPECT_EQ(UUID::parse(bad), std::nullopt) << bad;
    UUID fresh = UUID::random();
    EXPECT_EQ(UUID::parse(fresh.uuidString()), fresh);
    // Index 14 is the version digit, which must be 4 for random ids.
    EXPECT_EQ(fresh.uuidString()[14], '4');
    EXPECT_NE(fresh, UUID::random());
}

// Ids are cut from a pool of random bytes: never the same twice, and a forked child does not hand
// out the ones its parent is about to.
TEST(RecordIds, NeverRepeatAlsoAcrossAFork) {
    std::unordered_set<std::string> seen;
    // 2000 ids drawn in one process must all differ.
    for (int i = 0; i < 2000; ++i)
        ASSERT_TRUE(seen.insert(UUID::random().uuidString()).second);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const std::string id = UUID::random().uuidString();
        // _exit skips the child's copy of the test framework's teardown; the exit status tells
        // whether all 36 bytes were written.
        _exit(write(fds[1], id.data(), id.size()) == ssize_t(id.size()) ? 0 : 1);
    }
    // Closing the parent's write end means the read sees end of file, not a hang, if the child
    // writes nothing.
    close(fds[1]);
    const std::string mine = UUID::random().uuidString();
    std::string theirs(36, '\0');
    EXPECT_EQ(read(fds[0], theirs.data(), theirs.size()), 36);
    close(fds[0]);
    int status = 0;
    // Reaps the child so no zombie is left behind.
    waitpid(child, &status, 0);
    EXPECT_NE(mine, theirs);
    // The child's id must also differ from every id the parent drew before the fork.
    EXPECT_TRUE(seen.insert(theirs).second);
}
