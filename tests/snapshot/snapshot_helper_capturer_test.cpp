#include "platform/snapshot_helper_capturer.h"

#include "support/fake_tool.h"
#include "support/patience.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <thread>

namespace quaymark {

using namespace std::chrono_literals;
using test::eventually;
using test::FakeTools;

namespace {

bool processExists(pid_t pid) {
    return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM);
}

// Replies that come are awaited long enough for a loaded machine; tests of the deadline name theirs.
SnapshotHelperCapturer::Options fakeHelper(const std::string& path,
                                           std::chrono::milliseconds reply = test::kPatience) {
    SnapshotHelperCapturer::Options o;
    o.helperPath = path;
    o.idle = 1h;
    o.replyTimeout = reply;
    return o;
}

} // namespace

// A helper that answers every request with a four-byte "image".
constexpr const char* kEchoHelper =
    "while read -r url; do p=${url#http://localhost:}; printf 'PNG 4\\n%s' \"${p%/}\"; done";

TEST(SnapshotHelperCapturer, ReusesOneHelperForManyCaptures) {
    FakeTools tools;
    SnapshotHelperCapturer capturer(fakeHelper(tools.add("helper", kEchoHelper)));
    const auto a = capturer.capture("http://localhost:3000/");
    const auto b = capturer.capture("http://localhost:4000/");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(std::string(a->begin(), a->end()), "3000");
    EXPECT_EQ(std::string(b->begin(), b->end()), "4000");
    EXPECT_EQ(tools.calls("helper").size(), 1u);
}

TEST(SnapshotHelperCapturer, BadRepliesGiveNothingAndAFreshHelper) {
    struct Case {
        const char* name;
        const char* body;
        std::chrono::milliseconds reply = test::kPatience; // only the silent helper waits out its deadline
    };
    const Case cases[] = {
        {"fail", "while read -r url; do echo 'FAIL load failed'; done"},
        {"garbage", "while read -r url; do echo 'hello'; done"},
        {"short", "read -r url; printf 'PNG 10\\nab'"},
        {"huge", "read -r url; printf 'PNG 999999999999\\n'"},
        {"silent", "while read -r url; do :; done", 300ms},
        {"crash", "exit 3"},
    };
    for (const auto& c : cases) {
        FakeTools tools;
        SnapshotHelperCapturer capturer(fakeHelper(tools.add("helper", c.body), c.reply));
        EXPECT_FALSE(capturer.capture("http://localhost:3000/")) << c.name;
        // A helper that only said FAIL is kept; one that broke the protocol is gone.
        if (std::string(c.name) == "fail")
            EXPECT_NE(capturer.helperPid(), 0) << c.name;
        else
            EXPECT_EQ(capturer.helperPid(), 0) << c.name;
    }
}

TEST(SnapshotHelperCapturer, RefusesAddressesThatAreNotOneLine) {
    FakeTools tools;
    SnapshotHelperCapturer capturer(fakeHelper(tools.add("helper", kEchoHelper)));
    EXPECT_FALSE(capturer.capture("http://localhost:3000/\nhttp://example.com/"));
    EXPECT_FALSE(capturer.capture(""));
    EXPECT_TRUE(tools.calls("helper").empty()); // no helper started for them
}

TEST(SnapshotHelperCapturer, MissingHelperGivesNothing) {
    FakeTools tools;
    SnapshotHelperCapturer capturer(fakeHelper(tools.missing("helper")));
    EXPECT_FALSE(capturer.capture("http://localhost:3000/"));
}

TEST(SnapshotHelperCapturer, EndsTheHelperWhenIdleAndStartsAnotherOnDemand) {
    FakeTools tools;
    // The helper tells its pid itself: it may be ended before the capture has returned.
    const auto pidFile = tools.dir() / "pid";
    auto options = fakeHelper(tools.add("helper", "echo $$ > '" + pidFile.string() + "'; " + kEchoHelper));
    options.idle = 50ms;
    SnapshotHelperCapturer capturer(options);
    ASSERT_TRUE(capturer.capture("http://localhost:3000/"));
    const pid_t first = std::atoi(test::readFile(pidFile).c_str());
    ASSERT_GT(first, 0);
    EXPECT_TRUE(eventually([&] { return capturer.helperPid() == 0; }));
    EXPECT_TRUE(eventually([&] { return !processExists(first); }));
    ASSERT_TRUE(capturer.capture("http://localhost:3000/"));
    EXPECT_EQ(tools.calls("helper").size(), 2u);
}

TEST(SnapshotHelperCapturer, HelperThatIgnoresItsEndIsKilled) {
    FakeTools tools;
    // Ignores SIGTERM and the end of its input; a reply-less request then a long wait.
    SnapshotHelperCapturer capturer(fakeHelper(
        tools.add("helper", "trap '' TERM; read -r url; printf 'PNG 1\\nx'; exec sleep 600"), 10s));
    ASSERT_TRUE(capturer.capture("http://localhost:3000/"));
    const pid_t pid = capturer.helperPid();
    ASSERT_NE(pid, 0);
    EXPECT_FALSE(capturer.capture("http://localhost:3000/")); // the sleep never answers
    EXPECT_EQ(capturer.helperPid(), 0);
    EXPECT_FALSE(processExists(pid));
}

// A helper whose processes grow past the ceiling while it works is ended: that capture gives
// nothing, and the next capture gets a fresh helper.
TEST(SnapshotHelperCapturer, HelperPastItsMemoryCeilingIsEndedAndReplaced) {
    FakeTools tools;
    const std::string grown = (tools.dir() / "grown").string();
    // The first helper takes 200 MiB before it would answer; later ones answer at once.
    auto options =
        fakeHelper(tools.add("helper", "if [ ! -e '" + grown + "' ]; then : > '" + grown +
                                           "'; read -r url; python3 -c 'import time; x = b\"x\" * "
                                           "(200 << 20); time.sleep(30)'; printf 'PNG 1\\nx'; fi; " +
                                           kEchoHelper));
    options.memoryCeiling = 100 << 20;
    options.memoryCheck = 50ms;
    SnapshotHelperCapturer capturer(options);
    EXPECT_FALSE(capturer.capture("http://localhost:3000/"));
    EXPECT_EQ(capturer.helperPid(), 0);
    const auto image = capturer.capture("http://localhost:4000/");
    ASSERT_TRUE(image);
    EXPECT_EQ(std::string(image->begin(), image->end()), "4000");
    EXPECT_EQ(tools.calls("helper").size(), 2u);
}

// A helper that grows past the ceiling after it has answered, while it waits for the next
// request, is ended: by the watch at rest, or at the latest when the next capture comes. The page
// it last loaded is blamed; the next page gets a fresh helper, its image and no blame.
TEST(SnapshotHelperCapturer, HelperThatGrowsAtRestIsEndedAndThePageBeforeBlamed) {
    struct Case {
        const char* name;
        std::chrono::milliseconds restCheck;
    };
    for (const Case c : {Case{"watched at rest", 50ms}, Case{"found by the next capture", 1h}}) {
        FakeTools tools;
        const std::string started = (tools.dir() / "started").string();
        const std::string grown = (tools.dir() / "grown").string();
        // The first helper answers, then takes 200 MiB and waits; later ones only answer.
        auto options = fakeHelper(
            tools.add("helper", "if [ ! -e '" + started + "' ]; then : > '" + started +
                                    "'; read -r url; printf 'PNG 1\\nx'; exec python3 -c 'import time; x = "
                                    "b\"x\" * (200 << 20); open(\"" +
                                    grown + "\", \"w\"); time.sleep(60)'; fi; " + kEchoHelper));
        options.memoryCeiling = 100 << 20;
        options.restCheck = c.restCheck;
        SnapshotHelperCapturer capturer(options);
        testing::internal::CaptureStderr();
        EXPECT_TRUE(capturer.capture("http://localhost:3000/")) << c.name;
        if (c.restCheck < 1h)
            EXPECT_TRUE(eventually([&] { return capturer.helperPid() == 0; })) << c.name;
        else
            EXPECT_TRUE(eventually([&] { return std::filesystem::exists(grown); })) << c.name;
        const auto image = capturer.capture("http://localhost:4000/");
        const std::string errors = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(image) << c.name;
        EXPECT_EQ(std::string(image->begin(), image->end()), "4000") << c.name;
        EXPECT_NE(errors.find("http://localhost:3000/ went on growing"), std::string::npos)
            << c.name << errors;
        EXPECT_EQ(errors.find("4000"), std::string::npos) << c.name << errors;
        EXPECT_EQ(tools.calls("helper").size(), 2u) << c.name;
    }
}

// The watch at rest follows every capture, not only the first: what a later page leaves running
// is looked at as soon as its capture is over.
TEST(SnapshotHelperCapturer, WatchAtRestStartsAfreshWithEachCapture) {
    FakeTools tools;
    const std::string grown = (tools.dir() / "grown").string();
    // The second page leaves a process behind that takes 200 MiB, and is answered once it has.
    auto options = fakeHelper(tools.add(
        "helper", "read -r url; printf 'PNG 1\\nx'; read -r url; python3 -c 'import time; x = b\"x\" * "
                  "(200 << 20); open(\"" +
                      grown + "\", \"w\"); time.sleep(60)' & while [ ! -e '" + grown +
                      "' ]; do sleep 0.02; done; printf 'PNG 1\\ny'; " + kEchoHelper));
    options.memoryCeiling = 100 << 20;
    options.memoryCheck = 1h; // not looked at while a capture runs
    options.restCheck = 1h;   // at rest, once after each capture
    SnapshotHelperCapturer capturer(options);
    testing::internal::CaptureStderr();
    ASSERT_TRUE(capturer.capture("http://localhost:3000/"));
    // The watch at rest takes its look at the first page meanwhile.
    std::this_thread::sleep_for(200ms);
    ASSERT_TRUE(capturer.capture("http://localhost:4000/"));
    EXPECT_TRUE(eventually([&] { return capturer.helperPid() == 0; }));
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("http://localhost:4000/ went on growing"), std::string::npos) << errors;
}

// Quitting closes the channel and ends the helper's process group at once, whatever the helper
// does; the capture waiting on it returns, and none starts after.
TEST(SnapshotHelperCapturer, AbandoningEndsAWaitingCaptureAtOnce) {
    FakeTools tools;
    const std::string asked = (tools.dir() / "asked").string();
    SnapshotHelperCapturer capturer(fakeHelper(
        tools.add("helper", "trap '' TERM; read -r url; : > '" + asked + "'; exec sleep 600"), 1h));
    auto capture = std::async(std::launch::async, [&] { return capturer.capture("http://localhost:3000/"); });
    ASSERT_TRUE(eventually([&] { return std::filesystem::exists(asked); }));
    const pid_t group = capturer.helperPid();
    capturer.abandon();
    ASSERT_EQ(capture.wait_for(test::kPatience), std::future_status::ready) << "the capture waited on";
    EXPECT_FALSE(capture.get());
    EXPECT_TRUE(eventually([&] { return ::kill(-group, 0) != 0; })) << "the helper's group lives on";
    EXPECT_FALSE(capturer.capture("http://localhost:3000/"));
    EXPECT_EQ(tools.calls("helper").size(), 1u);
}

} // namespace quaymark
