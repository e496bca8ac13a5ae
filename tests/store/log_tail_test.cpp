/*
 * Tests LogTail's static snapshot, which reads the end of a file or of a container's log, its
 * displayLines conversion into screen lines, and its follow loop, which polls one source on a
 * ManualExecutor and publishes into the observable text. Snapshots run as held jobs, so tests
 * either settle everything or release jobs one by one to fix their order. Time moves only through
 * advance, which lets the poll intervals be checked to the millisecond.
 */
#include "store/log_tail.h"

#include "async/manual_executor.h"
#include "support/fake_tool.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace quaymark {

using namespace std::chrono_literals;
using test::FakeTools;
using test::TempDir;
namespace fs = std::filesystem;

namespace {

// Defaults to the production window, so callers pass a size only when testing the cut rules.
std::string snapshotOf(const fs::path& path, int64_t maxBytes = LogTail::fileWindowBytes) {
    return LogTail::snapshot(LogSource::file(path.string()), maxBytes);
}

} // namespace

TEST(LogTailSnapshot, FileWindowAndItsFirstCutLine) {
    TempDir dir;
    struct Case {
        const char* name;
        std::string contents;
        int64_t maxBytes;
        std::string expected;
    };
    // Each case reads the last maxBytes bytes and, when the window starts after the file's first
    // byte, drops everything up to and including the first line feed as a partial line. For
    // example, "xone\ntwo\nsix" is 12 bytes, so a window of 11 starts at "one"; that line counts
    // as cut, which leaves "two\nsix". A window with no line feed is kept whole, and if it starts
    // inside a character, the broken bytes are replaced rather than dropped.
    const Case cases[] = {
        {"empty", "", 10, ""},
        {"fits exactly", "one\ntwo\nsix", 11, "one\ntwo\nsix"},
        {"one byte over: first line cut", "xone\ntwo\nsix", 11, "two\nsix"},
        {"window without a line feed stays whole", "0123456789abcdef", 10, "6789abcdef"},
        {"a character split by the window goes with the cut line", "\xc3\xa9t\xc3\xa9\nok", 5, "ok"},
        {"split character without a line feed is replaced", "\xc3\xa9t\xc3\xa9", 4, "\xef\xbf\xbdt\xc3\xa9"},
        {"crlf cut at the line feed", "ab\r\ncd\r\nef", 9, "cd\r\nef"},
    };
    for (const auto& c : cases) {
        const auto path = dir.write(c.name, c.contents);
        EXPECT_EQ(snapshotOf(path, c.maxBytes), c.expected) << c.name;
    }
    // The real window: 48000 bytes are read whole, 48001 from their second byte.
    const std::string whole = "first\n" + std::string(47988, 'a') + "\nlast\n";
    // Six bytes of "first\n", 47988 fillers, a line feed and "last\n" add up to exactly 48000, the
    // window size this test relies on.
    ASSERT_EQ(whole.size(), 48000u);
    EXPECT_EQ(snapshotOf(dir.write("48000", whole)), whole);
    // One extra leading byte makes the window begin at "first\n". That line is treated as cut, so
    // the first six bytes go.
    EXPECT_EQ(snapshotOf(dir.write("48001", "X" + whole)), whole.substr(6));
}

TEST(LogTailSnapshot, OnlyRegularFilesAreRead) {
    TempDir dir;
    const auto log = dir.write("app.log", "hello\n");
    fs::create_symlink(log, dir / "link.log");
    fs::create_directory(dir / "folder.log");
    ASSERT_EQ(::mkfifo((dir / "pipe.log").c_str(), 0600), 0);
    EXPECT_EQ(snapshotOf(log), "hello\n");
    for (const char* name : {"link.log", "folder.log", "pipe.log", "missing.log"})
        EXPECT_EQ(snapshotOf(dir / name), "") << name;
}

TEST(LogTailSnapshot, ContainerLogThroughTheEngineTool) {
    FakeTools tools;
    // The fake writes to both streams, so the expected text shows that stdout and stderr are
    // captured together, in that order.
    const auto docker = tools.add("docker", "echo out; echo err >&2");
    EXPECT_EQ(LogTail::snapshot(LogSource::docker(docker, "web"), LogTail::fileWindowBytes), "out\nerr\n");
    // Containers are read through the tool's own tail limit of 300 lines rather than through a
    // byte window.
    EXPECT_EQ(tools.calls("docker"),
              (std::vector<std::vector<std::string>>{{"logs", "--tail", "300", "web"}}));
    EXPECT_EQ(LogTail::snapshot(LogSource::docker(tools.missing("docker"), "web"), 10), "");
}

TEST(LogTailLines, EscapesRemovedSplitAndCapped) {
    const std::string esc = "\x1b";
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    // A trailing line feed gives a final empty line, and CRLF splits as one break. Only CSI
    // sequences that end in a letter are stripped; an OSC title, a lone escape and an unfinished
    // sequence all pass through.
    const Case cases[] = {
        {"a\nb\n", {"a", "b", ""}},
        {"", {""}},
        {"a\n\nb", {"a", "", "b"}},
        {"a\r\nb", {"a", "b"}},
        {esc + "[0mplain " + esc + "[1;32mgreen " + esc + "[38;5;200mpink" + esc + "[?25l",
         {"plain green pink"}},
        {esc + "]0;title\a" + "x", {esc + "]0;title\a" + "x"}},
        {"lone " + esc + " escape", {"lone " + esc + " escape"}},
        {esc + "[12", {esc + "[12"}}, // unfinished: no letter
    };
    for (const auto& c : cases)
        EXPECT_EQ(LogTail::displayLines(c.text), c.lines) << c.text;

    std::string many;
    for (int i = 1; i <= 500; ++i)
        many += std::to_string(i) + (i < 500 ? "\n" : "");
    // The 500 lines are capped to the last 400, so the first line kept is "101".
    const auto last = LogTail::displayLines(many);
    ASSERT_EQ(last.size(), 400u);
    EXPECT_EQ(last.front(), "101");
    EXPECT_EQ(last.back(), "500");
}

class LogTailFollow : public ::testing::Test {
  protected:
    // Runs what is ready and every held snapshot, with time standing still.
    void settle() { executor.settle(); }

    // The executor is declared before tail, so tail is destroyed first and never outlives the
    // executor its task runs on.
    ManualExecutor executor;
    TempDir dir;
    std::shared_ptr<LogTail> tail = std::make_shared<LogTail>(executor);
};

TEST_F(LogTailFollow, PollsAtOnceThenEverySecondAndPublishesChanges) {
    const auto path = dir.write("app.log", "one\n");
    int changes = 0;
    auto sub = tail->text.observe([&] { ++changes; });
    tail->follow(LogSource::file(path.string()));
    settle();
    EXPECT_EQ(tail->text.get(), "one\n");
    EXPECT_EQ(tail->lines(), (std::vector<std::string>{"one", ""}));

    executor.advance(1s);
    settle();
    EXPECT_EQ(changes, 1); // same text: nobody told

    dir.write("app.log", "one\ntwo\n");
    executor.advance(999ms);
    settle();
    EXPECT_EQ(tail->text.get(), "one\n");
    executor.advance(1ms);
    settle();
    EXPECT_EQ(tail->text.get(), "one\ntwo\n");

    // The file goes: the text empties; it comes back: shown again.
    fs::remove(path);
    executor.advance(1s);
    settle();
    EXPECT_EQ(tail->text.get(), "");
    dir.write("app.log", "back\n");
    executor.advance(1s);
    settle();
    EXPECT_EQ(tail->text.get(), "back\n");
}

TEST_F(LogTailFollow, FollowingTheSameSourceKeepsTheTextUnlessTheTaskWasStopped) {
    const auto source = LogSource::file(dir.write("app.log", "one\n").string());
    tail->follow(source);
    settle();
    tail->follow(source);
    EXPECT_EQ(tail->text.get(), "one\n");

    // Cancelling the task makes the next follow of the same source start over: the text clears at
    // once and refills after the first poll.
    tail->task.cancel();
    settle();
    tail->follow(source);
    EXPECT_EQ(tail->text.get(), "");
    settle();
    EXPECT_EQ(tail->text.get(), "one\n");
}

TEST_F(LogTailFollow, FollowingNothingLeavesItIdle) {
    tail->follow(std::nullopt);
    settle();
    EXPECT_EQ(tail->text.get(), "");
    EXPECT_TRUE(tail->task.isDone());
    EXPECT_EQ(executor.timerCount(), 0u);
}

TEST_F(LogTailFollow, PausedTailOnlySleepsAndResumesAtTheNextPoll) {
    const auto a = LogSource::file(dir.write("a.log", "a\n").string());
    const auto b = LogSource::file(dir.write("b.log", "b\n").string());
    tail->follow(a);
    settle();
    tail->isPaused = true;
    // Following a new source clears the text at once, even while the tail is paused.
    tail->follow(b);
    EXPECT_EQ(tail->text.get(), "");
    executor.advance(5s);
    settle();
    EXPECT_EQ(tail->text.get(), "");
    EXPECT_EQ(executor.heldJobCount(), 0u); // no snapshot taken while paused
    // Unpausing takes effect at the next tick, one second later, which reads the new source b.
    tail->isPaused = false;
    executor.advance(1s);
    settle();
    EXPECT_EQ(tail->text.get(), "b\n");
}

TEST_F(LogTailFollow, SnapshotInFlightForTheOldSourceIsDropped) {
    const auto a = LogSource::file(dir.write("a.log", "a\n").string());
    const auto b = LogSource::file(dir.write("b.log", "b\n").string());
    tail->follow(a);
    // runReady starts only the work that is due, and the snapshot job stays held until it is
    // released, so the old source's read can be finished after the switch.
    executor.runReady();
    ASSERT_EQ(executor.heldJobCount(), 1u); // a's snapshot is running
    tail->follow(b);
    executor.runReady();
    ASSERT_EQ(executor.heldJobCount(), 2u);
    executor.releaseJob(0); // a's finishes first
    executor.runReady();
    // The result for a arrives after b was followed, so it is discarded, and the text stays empty
    // until b's read lands.
    EXPECT_EQ(tail->text.get(), "");
    executor.releaseJob(0);
    executor.runReady();
    EXPECT_EQ(tail->text.get(), "b\n");
}

TEST_F(LogTailFollow, ContainerSourcesPollEveryThreeSeconds) {
    FakeTools tools;
    const auto docker = tools.add("docker", "echo line");
    tail->follow(LogSource::docker(docker, "web"));
    settle();
    EXPECT_EQ(tail->text.get(), "line\n");
    executor.advance(2999ms);
    settle();
    EXPECT_EQ(tools.calls("docker").size(), 1u);
    executor.advance(1ms);
    settle();
    EXPECT_EQ(tools.calls("docker").size(), 2u);
}

TEST_F(LogTailFollow, ReleasedTailEndsItsTask) {
    tail->follow(LogSource::file(dir.write("a.log", "a\n").string()));
    settle();
    // Dropping the only owner must end the poll loop by its next tick, not keep the loop alive.
    tail.reset();
    executor.advance(1s);
    settle();
    EXPECT_EQ(executor.liveTaskCount(), 0u);
}

} // namespace quaymark
