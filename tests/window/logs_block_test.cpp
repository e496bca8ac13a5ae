/*
 * Drives LogsBlock, which tails the log of a port's process. The fixture uses a temporary home and
 * project folder and a dev port on 3000 that runs "npm run dev" in project/shop. It clears the
 * docker tool path for each case and restores the saved paths afterwards. writeLog puts text where
 * ProcessArguments::logFileURL places the log for that cwd and those args, and on first use starts
 * a FakeRunLog for the port's pid. The block reads through the fixture's executor: settle it after
 * showing, and advance by LogTail::filePollInterval to pick up new text.
 */
#include "discovery/process_arguments.h"
#include "os/tool_paths.h"
#include "store/log_tail.h"
#include "store/store_fixture.h"
#include "support/fake_run_log.h"
#include "support/fake_tool.h"
#include "support/temp_dir.h"
#include "ui/kit/widgets/card_frame.h"
#include "ui/kit/widgets/icon_button.h"
#include "ui/window/inspector/logs_block.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace quaymark {
namespace {

namespace fs = std::filesystem;

struct LogsBlockView : ::testing::Test {
    test::TempHome home;
    test::TempDir project;
    test::StoreFixture fixture;
    std::shared_ptr<PortStore> store = fixture.makeStore();
    ListeningPort port = test::devPort(10, 3000, "node", (project / "shop").string());
    // Copied when the fixture is built, so TearDown can restore the tool paths whatever a case
    // changed.
    ToolPaths saved = toolPaths();
    std::optional<test::FakeRunLog> run; // the port's process writes the log

    void SetUp() override {
        port.args = "npm run dev";
        ToolPaths none = saved;
        none.docker = {};
        setToolPaths(none);
    }
    void TearDown() override { setToolPaths(saved); }

    fs::path writeLog(const std::string& text) {
        const auto log = ProcessArguments::logFileURL(*port.cwd, *port.args);
        fs::create_directories(log.parent_path());
        std::ofstream(log.string()) << text;
        // The fake run starts only once; later writes overwrite the same file under the same run.
        if (!run) run.emplace(port.pid, log);
        return log;
    }
};

TEST_F(LogsBlockView, WithoutASourceOnlyTheTitleAndTheNotice) {
    ListeningPort container = port;
    container.container = "web \u00b7 nginx:latest";
    // A plain port and a container port with no log source both show only the title and the
    // notice. The restart button appears only for the plain port.
    for (const auto& [p, restart] : {std::pair{port, true}, std::pair{container, false}}) {
        LogsBlock block(*store, p);
        block.show();
        EXPECT_FALSE(block.sourceLabel()->isVisible());
        EXPECT_FALSE(block.pauseButton()->isVisible());
        EXPECT_FALSE(block.openButton()->isVisible());
        EXPECT_TRUE(block.notice()->isVisible());
        EXPECT_FALSE(block.pane()->isVisible());
        EXPECT_EQ(block.restartButton()->isVisible(), restart);
    }
    // The restart goes to the store, which reports why it did nothing; the block shows no result.
    LogsBlock block(*store, port);
    block.show();
    // With no source, the restart goes to the store and leaves an error there; the block still
    // shows its notice.
    QTest::mouseClick(block.restartButton(), Qt::LeftButton);
    fixture.executor.settle();
    EXPECT_TRUE(store->error.get().has_value());
    EXPECT_TRUE(block.notice()->isVisible());
}

TEST_F(LogsBlockView, ShowsTheFileAsPlainTintedLinesAndPauses) {
    writeLog("ready\n<b>not bold</b>\nWARN slow\nError: boom\n\n");
    LogsBlock block(*store, port);
    block.resize(360, 300);
    block.show();
    fixture.executor.settle();
    EXPECT_TRUE(block.pane()->isVisible());
    EXPECT_FALSE(block.notice()->isVisible());
    EXPECT_TRUE(block.openButton()->isVisible());
    EXPECT_FALSE(block.placeholder()->isVisible());
    const QTextDocument* document = block.output()->document();
    ASSERT_EQ(document->blockCount(), 6);
    EXPECT_EQ(document->findBlockByNumber(1).text(), "<b>not bold</b>");
    EXPECT_EQ(document->findBlockByNumber(5).text(), " ");
    const auto colour = [&](int n) {
        return document->findBlockByNumber(n).begin().fragment().charFormat().foreground().color();
    };
    EXPECT_EQ(colour(0), QColor(255, 255, 255, 209));
    EXPECT_EQ(colour(2), QColor(255, 204, 89));
    EXPECT_EQ(colour(3), QColor(255, 115, 107));

    // Pausing turns the button into a play symbol named Resume and pauses the tail. Hiding the
    // block then ends the tail's task.
    QTest::mouseClick(block.pauseButton(), Qt::LeftButton);
    EXPECT_EQ(block.pauseButton()->symbolName(), "play.fill");
    EXPECT_EQ(block.pauseButton()->accessibleName(), "Resume");
    EXPECT_TRUE(block.model().tail().isPaused.get());
    block.hide();
    EXPECT_TRUE(block.model().tail().task.isDone());
}

TEST_F(LogsBlockView, AWaitingPaneAndABoundedDocumentForLongLogs) {
    // An empty file shows the waiting placeholder instead of an empty pane.
    writeLog("");
    LogsBlock block(*store, port);
    block.resize(360, 300);
    block.show();
    fixture.executor.settle();
    EXPECT_TRUE(block.placeholder()->isVisible());
    EXPECT_EQ(block.placeholder()->text(), "Waiting for output\u2026");

    std::string many;
    for (int i = 0; i < 1000; ++i)
        many += "line " + std::to_string(i) + "\n";
    // After one poll interval the 1000 new lines are cut down to a 400-block document that still
    // ends with the single-space block.
    writeLog(many);
    fixture.executor.advance(LogTail::filePollInterval);
    fixture.executor.settle();
    EXPECT_FALSE(block.placeholder()->isVisible());
    EXPECT_EQ(block.output()->document()->blockCount(), 400);
    EXPECT_EQ(block.output()->document()->lastBlock().text(), " ");
    // Kept at the newest line.
    const QScrollBar* bar = block.output()->verticalScrollBar();
    // The scroll bar has range and rests at its maximum, which is the newest line.
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
}

} // namespace
} // namespace quaymark
