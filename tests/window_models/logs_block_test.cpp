/*
 * Tests for the inspector's logs block. They cover the tint of each line by its wording, the
 * source label, the rule for offering a restart that captures output, and logsBlockState, which
 * derives the header, notice and placeholder from the source, the pause flag, the lines and
 * whether the tail follows anything. The last test drives LogsBlockModel through its appear,
 * evaluate, togglePause and disappear calls. The log file is created on disk under a temporary
 * home, and time moves forward through the store fixture's executor.
 */
#include "discovery/process_arguments.h"
#include "store/log_tail.h"
#include "store/store_fixture.h"
#include "support/fake_run_log.h"
#include "support/temp_dir.h"
#include "ui/window/inspector/logs_block_model.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace quaymark {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::TempHome;

TEST(LogsBlock, LineTints) {
    struct Case {
        const char* line;
        Rgba tint;
    } cases[] = {
        {"WARN: error while loading", kLogErrorColor},
        {"Unhandled Exception in worker", kLogErrorColor},
        {"FATAL: out of memory", kLogErrorColor},
        {"3 errors found", kLogErrorColor},
        {"Warning: deprecated option", kLogWarningColor},
        {"GET / 200", kLogPlainColor},
        {"", kLogPlainColor},
    };
    for (const auto& c : cases)
        EXPECT_EQ(logLineTint(c.line), c.tint) << c.line;
    // 0.82 × 255 is 209.1, which is stored as the alpha value 209.
    EXPECT_EQ(kLogPlainColor.a, 209); // white at 0.82
    // An empty line becomes a single space rather than empty text.
    EXPECT_EQ(logRowText(""), " ");
    EXPECT_EQ(logRowText("GET / 200"), "GET / 200");
}

TEST(LogsBlock, SourceLabelsAndTheRestartOffer) {
    EXPECT_EQ(logSourceLabel(LogSource::docker("/usr/bin/docker", "web")), "docker logs web");
    // A file source is labelled by its last path component only.
    EXPECT_EQ(logSourceLabel(LogSource::file("/home/dev/.local/state/quaymark/logs/shop-npm.log")),
              "shop-npm.log");

    ListeningPort plain = test::devPort(10, 3000);
    plain.args = "npm run dev";
    ListeningPort noArgs = test::devPort(10, 3000);
    ListeningPort container = plain;
    container.container = "web \u00b7 nginx:latest";
    ListeningPort service = plain;
    service.service = "postgresql.service";
    ListeningPort noProject = plain;
    noProject.cwd = "/";
    struct Case {
        const char* name;
        const ListeningPort& port;
        // Output can only be captured for a plain process that has recorded arguments and a
        // project folder other than "/". Any container or service rules it out.
        bool offered;
    } cases[] = {
        {"plain process", plain, true},          {"no recorded arguments", noArgs, false},
        {"container", container, false},         {"service", service, false},
        {"no project folder", noProject, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(offersLogCapture(c.port), c.offered) << c.name;
}

TEST(LogsBlock, StatesOfTheHeaderNoticeAndPlaceholder) {
    ListeningPort port = test::devPort(10, 3000);
    port.args = "npm run dev";
    const auto file = LogSource::file("/tmp/x/app.log");
    const auto docker = LogSource::docker("/usr/bin/docker", "web");
    using Lines = std::vector<std::string>;
    struct Case {
        const char* name;
        std::optional<LogSource> source;
        bool paused;
        Lines lines;
        bool follows;
        // The fields follow LogsBlockState's order: source label, pause title, pause icon, a flag,
        // shows notice, offers restart, and placeholder.
        LogsBlockState expected;
    } cases[] = {
        {"no source: the notice with the restart",
         std::nullopt,
         false,
         {""},
         false,
         {std::nullopt, "Pause", "pause.fill", false, true, true, std::nullopt}},
        {"file, empty text",
         file,
         false,
         {""},
         true,
         {"app.log", "Pause", "pause.fill", true, false, false, "Waiting for output\u2026"}},
        {"blank lines only",
         file,
         false,
         {"", "", ""},
         true,
         {"app.log", "Pause", "pause.fill", true, false, false, "Waiting for output\u2026"}},
        {"a line with text",
         file,
         false,
         {"", "ready"},
         true,
         {"app.log", "Pause", "pause.fill", true, false, false, std::nullopt}},
        {"paused container",
         docker,
         true,
         {"up"},
         true,
         {"docker logs web", "Resume", "play.fill", false, false, false, std::nullopt}},
        {"tail follows nothing",
         docker,
         false,
         {""},
         false,
         {"docker logs web", "Pause", "pause.fill", false, false, false, ""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(logsBlockState(port, c.source, c.paused, c.lines, c.follows), c.expected) << c.name;
}

// Follows the captured log once a restart creates it, pauses, and starts again from an empty text
// when shown again.
TEST(LogsBlock, FollowsTheLogFileThatAppearsAndStopsWhenHidden) {
    TempHome home;
    TempDir project;
    test::StoreFixture fixture;
    auto store = fixture.makeStore();
    ListeningPort port = test::devPort(10, 3000, "node", (project / "shop").string());
    port.args = "npm run dev";

    // The port has recorded arguments and a project folder under the temporary directory, so it
    // qualifies for the restart offer.
    LogsBlockModel block(*store, port);
    block.appear();
    EXPECT_TRUE(block.state().showsNotice);
    EXPECT_TRUE(block.state().offersRestart);

    // The capture file's location is derived from the port's cwd and arguments.
    const auto log = ProcessArguments::logFileURL(*port.cwd, *port.args);
    fs::create_directories(log.parent_path());
    std::ofstream(log.string()) << "ready on 3000\nGET / 200\n";
    test::FakeRunLog run(port.pid, log); // the restart's server writes it
    // evaluate() picks up the new file as the source straight away, but the text is read only when
    // the executor settles. Until then the placeholder shows.
    block.evaluate();
    EXPECT_EQ(block.tail().source.get(), LogSource::file(log.string()));
    EXPECT_EQ(block.state().placeholder, "Waiting for output\u2026");
    fixture.executor.settle();
    EXPECT_EQ(block.tail().text.get(), "ready on 3000\nGET / 200\n");
    EXPECT_EQ(block.state().placeholder, std::nullopt);

    // Paused: new output does not appear until resumed.
    block.togglePause();
    EXPECT_EQ(block.state().pauseTitle, "Resume");
    std::ofstream(log.string(), std::ios::app) << "GET /about 200\n";
    fixture.executor.advance(LogTail::filePollInterval);
    fixture.executor.settle();
    // Two newline-terminated lines split into three parts, the last one empty. The appended line
    // stays unread while paused.
    EXPECT_EQ(block.tail().lines().size(), 3u);
    block.togglePause();
    fixture.executor.advance(LogTail::filePollInterval);
    fixture.executor.settle();
    // After resuming, one more poll interval reads the appended line: three full lines plus the
    // trailing empty part make 4.
    EXPECT_EQ(block.tail().lines().size(), 4u);

    // Hidden: the task stops and the text stays; shown again, it starts from an empty text.
    block.disappear();
    EXPECT_TRUE(block.tail().task.isDone());
    EXPECT_FALSE(block.tail().text.get().empty());
    block.appear();
    // Appearing again clears the text, and the next settle rereads the whole file, which gives 4
    // lines again.
    EXPECT_TRUE(block.tail().text.get().empty());
    fixture.executor.settle();
    EXPECT_EQ(block.tail().lines().size(), 4u);
    // Ends the tail task before the temporary directories are removed.
    block.disappear();
}

} // namespace
} // namespace quaymark
