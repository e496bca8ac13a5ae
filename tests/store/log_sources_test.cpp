/*
 * Tests how PortStore picks a port's log source: the container's log through the docker tool
 * first, then the log its own launched run writes, then a Laravel log in the working folder or its
 * parent. A further test checks that openInConsole hands the desktop only regular files. Some
 * tests run real listener processes and a real shell, and they swap the process-wide tool paths,
 * restoring the saved ones before they return.
 */
#include "discovery/process_arguments.h"
#include "os/tool_paths.h"
#include "store/port_store.h"
#include "store_fixture.h"
#include "support/fake_platform.h"
#include "support/fake_run_log.h"
#include "support/fake_tool.h"
#include "support/listener_process.h"
#include "support/patience.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <csignal>

namespace quaymark {

using test::devPort;
using test::FakeTools;
using test::TempDir;
using test::TempHome;
namespace fs = std::filesystem;

TEST(LogSources, ContainerThenCapturedLaunchLogThenLaravel) {
    TempHome home;
    TempDir project;
    FakeTools tools;
    const ToolPaths saved = toolPaths();
    ToolPaths paths = saved;
    // Points docker at a path in the fake tools folder where no tool exists yet, so logSource
    // finds no usable docker until tools.add creates it below.
    paths.docker = {(tools.dir() / "docker").string()};
    setToolPaths(paths);

    ListeningPort port = devPort(10, 8080, "php", (project / "shop").string());
    port.container = "web \u00b7 nginx:latest";
    port.args = "php artisan serve";
    EXPECT_EQ(PortStore::logSource(port), std::nullopt); // no tool, no logs

    const auto laravel = project.write("shop/storage/logs/laravel.log", "");
    EXPECT_EQ(PortStore::logSource(port), LogSource::file(laravel.string()));

    // The log its run writes wins over the Laravel log, even empty.
    const auto captured = ProcessArguments::logFileURL(*port.cwd, *port.args);
    // The log's folder may not exist yet; an empty file is enough for the log to count.
    fs::create_directories(captured.parent_path());
    { std::ofstream(captured.string()); }
    // Ties the captured log to the port's PID; an older run's file alone is ignored, as the next
    // test shows.
    test::FakeRunLog run(port.pid, captured);
    EXPECT_EQ(PortStore::logSource(port), LogSource::file(captured.string()));

    // With the engine's tool installed, the container's own log.
    const auto docker = tools.add("docker", "");
    // The container is named by the part of its label before the separator, here "web".
    EXPECT_EQ(PortStore::logSource(port), LogSource::docker(docker, "web"));
    // Tool paths are process-wide, so the saved ones are put back for later tests.
    setToolPaths(saved);
}

// A log is the run's own: a server the app did not start shows none, though an older run's log
// bears its command line; the same server started by the app shows the log it writes.
TEST(LogSources, OnlyTheLogTheRunWrites) {
    TempHome home;
    TempDir project;
    test::ListenerProcess byHand({"127.0.0.1:0"}, project.path());
    ListeningPort port =
        devPort(byHand.pid(), byHand.ports().at(0), "test_listener", project.path().string());
    port.args = QUAYMARK_OUT_DIR "/test_listener 127.0.0.1:0";
    // A log with the same folder and command line, but the process was started by hand, so
    // logSource shows none.
    const auto older = ProcessArguments::logFileURL(*port.cwd, *port.args);
    fs::create_directories(older.parent_path());
    std::ofstream(older.string()) << "an older run\n";
    EXPECT_EQ(PortStore::logSource(port), std::nullopt);

    // The PORT prefix gives this run its own command line, and with it its own log file name.
    const auto started = ProcessArguments::launchCapturingLogs(
        "PORT=1 " + *port.args, *port.cwd, std::nullopt, std::nullopt, nullptr, "/bin/sh");
    port.pid = started.pid();
    const auto own = ProcessArguments::logFileURL(*port.cwd, "PORT=1 " + *port.args);
    // Polled, since the launched run's log may take a moment to be seen as its own.
    EXPECT_TRUE(
        test::eventually([&] { return PortStore::logSource(port) == LogSource::file(own.string()); }));
    ::kill(started.pid(), SIGKILL);
    started.waitUntilExit();
}

TEST(LogSources, LaravelLogInTheFolderOrItsParentAndOnlyARegularFile) {
    TempDir root;
    // The working folder is shop/public, so the parent's log is shop/storage/logs/laravel.log.
    ListeningPort port = devPort(10, 8000, "php", (root / "shop/public").string());
    EXPECT_EQ(PortStore::laravelLog(port), std::nullopt);

    const auto parentLog = root.write("shop/storage/logs/laravel.log", "x");
    EXPECT_EQ(PortStore::laravelLog(port), parentLog.string());
    port.cwd = *port.cwd + "/"; // a trailing slash names the same folder
    EXPECT_EQ(PortStore::laravelLog(port), parentLog.string());

    // The folder's own log comes first; a link there does not count.
    fs::create_directories(root / "shop/public/storage/logs");
    // A link to the parent's log: the result is still the parent's path, so the link itself is
    // skipped.
    fs::create_symlink(parentLog, root / "shop/public/storage/logs/laravel.log");
    EXPECT_EQ(PortStore::laravelLog(port), parentLog.string());
    fs::remove(root / "shop/public/storage/logs/laravel.log");
    const auto ownLog = root.write("shop/public/storage/logs/laravel.log", "y");
    EXPECT_EQ(PortStore::laravelLog(port), ownLog.string());

    // With no working folder there is nowhere to look.
    port.cwd.reset();
    EXPECT_EQ(PortStore::laravelLog(port), std::nullopt);
}

TEST(LogSources, OpensOnlyRegularFiles) {
    test::StoreFixture f;
    test::FakeDesktop desktop;
    // A store with only a fake desktop, which records what it would open.
    PortStore::Services services(f.executor, f.executor.clock(), f.defaults);
    services.desktop = &desktop;
    services.startScanLoop = false;
    auto store = PortStore::create(std::move(services));
    TempDir dir;
    const auto log = dir.write("app.log", "x");
    fs::create_symlink(log, dir / "link.log");
    fs::create_directory(dir / "folder.log");
    // A link to a real file, a folder and a missing path: none is a regular file, so nothing is
    // opened.
    for (const char* name : {"link.log", "folder.log", "missing.log"})
        store->openInConsole((dir / name).string());
    EXPECT_TRUE(desktop.openedFiles.empty());
    store->openInConsole(log.string());
    EXPECT_EQ(desktop.openedFiles, std::vector<std::string>{log.string()});
}

} // namespace quaymark
