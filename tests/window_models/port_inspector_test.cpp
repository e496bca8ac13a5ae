/*
 * Tests of the port inspector: which blocks show for an entry, the status line, the detail rows
 * and what each one copies, restart and stop titles, share states, and the timed feedback of
 * PortInspectorModel. The pure functions take entries and values directly. The model tests use
 * ServicesFixture, whose executor drives timers and whose clipboard, ps runs and process signals
 * record what the model did. Timers are checked by advancing the executor and settling.
 */
#include "store/port_store_test_access.h"
#include "support/row_entry.h"
#include "support/services_fixture.h"
#include "ui/kit/row_text.h"
#include "ui/menubar/panel_rows_model.h"
#include "ui/window/inspector/port_inspector_model.h"

#include <gtest/gtest.h>

#include <csignal>

namespace quaymark {
namespace {

using test::rowEntry;

using namespace std::chrono_literals;
using test::ServicesFixture;
using B = InspectorBlock;
using Kind = ShareState::Kind;

// A port with only pid, number and command set, so it has no folder, arguments, start time or
// exposure.
ListeningPort bare(int32_t pid, int64_t number) {
    ListeningPort p;
    p.pid = pid;
    p.port = number;
    p.command = "node";
    return p;
}

TEST(InspectorBlocks, FollowTheEntryKindAndItsFields) {
    // The cpu, arguments and folder add the usage, command and folder blocks. Exposure adds the
    // phone block, but only for a web entry.
    ListeningPort full = bare(10, 3000);
    full.cpu = 1.5;
    full.args = "npm run dev";
    full.cwd = "/home/dev/shop";
    full.isExposed = true;
    const ListeningPort plain = bare(20, 5432);
    struct Case {
        const char* name;
        RowEntry entry;
        bool previews;
        bool tunnel;
        std::vector<B> blocks;
    } cases[] = {
        {"web, everything known",
         rowEntry(full, true),
         true,
         false,
         {B::header, B::webPreview, B::actions, B::details, B::usage, B::logs, B::command, B::folder,
          B::notify, B::healthCheck, B::share, B::phone, B::stop}},
        {"web, previews off, local only",
         rowEntry(bare(10, 3000), true),
         false,
         false,
         {B::header, B::actions, B::details, B::logs, B::notify, B::healthCheck, B::share, B::stop}},
        {"other port",
         rowEntry(plain, false),
         true,
         false,
         {B::header, B::actions, B::details, B::logs, B::notify, B::stop}},
        {"other port with a tunnel",
         rowEntry(plain, false),
         true,
         true,
         {B::header, B::actions, B::details, B::logs, B::notify, B::share, B::stop}},
        {"exposed but not web",
         rowEntry(full, false),
         true,
         false,
         {B::header, B::actions, B::details, B::usage, B::logs, B::command, B::folder, B::notify, B::stop}},
    };
    // Web entries add the health check and share. Non-web entries add share only when a tunnel is
    // present, and never get preview or phone.
    for (const auto& c : cases)
        EXPECT_EQ(inspectorBlocks(c.entry, c.previews, c.tunnel), c.blocks) << c.name;
}

TEST(InspectorStatusLine, HealthResponseTimeAndUptime) {
    // Now sits far enough past the epoch to subtract a start time from it.
    const Date now = Date{} + std::chrono::hours(1000);
    ListeningPort started = bare(10, 3000);
    // Uptime shows hours and minutes, so the 5 seconds are dropped.
    started.startedAt = now - (3h + 12min + 5s);
    struct Case {
        const char* name;
        RowEntry entry;
        std::optional<Health> health;
        std::optional<int64_t> ms;
        StatusLine line;
    } cases[] = {
        {"web, responding, timed, started",
         rowEntry(started, true),
         Health::responding(200),
         42,
         {Health::responding(200), Health::responding(200).label(), "42 ms", "up 3h 12m"}},
        {"web, no response",
         rowEntry(bare(10, 3000), true),
         Health::noResponse(),
         std::nullopt,
         {Health::noResponse(), Health::noResponse().label(), std::nullopt, std::nullopt}},
        {"web, server error",
         rowEntry(bare(10, 3000), true),
         Health::serverError(502),
         std::nullopt,
         {Health::serverError(502), Health::serverError(502).label(), std::nullopt, std::nullopt}},
        {"web, unknown",
         rowEntry(bare(10, 3000), true),
         Health::unknown(),
         7,
         {std::nullopt, "Listening", "7 ms", std::nullopt}},
        {"web, never probed",
         rowEntry(started, true),
         std::nullopt,
         std::nullopt,
         {std::nullopt, "Listening", std::nullopt, "up 3h 12m"}},
        {"not web, responding",
         rowEntry(bare(10, 3000), false),
         Health::responding(200),
         42,
         {std::nullopt, "Listening", "42 ms", std::nullopt}},
    };
    // Health appears only for a web entry with a known result; otherwise the label reads
    // Listening. The response time shows whenever one is given, and uptime only when there is a
    // start time.
    for (const auto& c : cases)
        EXPECT_EQ(statusLine(c.entry, c.health, c.ms, now), c.line) << c.name;
}

TEST(InspectorDetails, RowsValuesAndCopyTexts) {
    using Rows = std::vector<DetailRow>;
    // The port row lists the other ports but copies host:port. A web entry's address is a URL, and
    // local-only binding has no copy text.
    EXPECT_EQ(detailRows(rowEntry(bare(42, 3000), true, {3001, 3002}), {"UTC", "en_US"}),
              (Rows{{"Port", "3000, 3001, 3002", "localhost:3000"},
                    {"Address", "http://localhost:3000", "http://localhost:3000"},
                    {"Bound to", "This computer only", std::nullopt},
                    {"PID", "42", "42"}}));

    ListeningPort p = bare(7, 5432);
    p.isExposed = true;
    p.startedAt = Date{} + std::chrono::hours(24 * 365 * 57);
    p.service = "postgresql@16-main.service";
    p.container = "db-1 (postgres:16)";
    p.hostApp = "/opt/Code Editor.app";
    p.agent = "Claude Code";
    // The nine rows are Port, Address, Bound to, PID, Started, Service, Container, Started from
    // and Agent. The start time is formatted in the zone and locale passed in.
    const Rows rows = detailRows(rowEntry(p, false), {"UTC", "de_DE"});
    ASSERT_EQ(rows.size(), 9u);
    EXPECT_EQ(rows[1], (DetailRow{"Address", "localhost:5432", "localhost:5432"}));
    EXPECT_EQ(rows[2].value, "All interfaces (LAN)");
    EXPECT_EQ(rows[4].label, "Started");
    EXPECT_EQ(rows[4].value, "18.12.2026, 00:00"); // in the locale given
    EXPECT_EQ(rows[4].copyText, std::nullopt);
    EXPECT_EQ(rows[5], (DetailRow{"Service", "postgresql@16-main.service", "postgresql@16-main.service"}));
    EXPECT_EQ(rows[6], (DetailRow{"Container", "db-1 (postgres:16)", std::nullopt}));
    // Started from shows the app's name without its folder or extension.
    EXPECT_EQ(rows[7], (DetailRow{"Started from", "Code Editor", std::nullopt}));
    EXPECT_EQ(rows[8], (DetailRow{"Agent", "Claude Code", std::nullopt}));
}

// What the inspector shows of outside names is their display form; what it copies is the value.
TEST(InspectorDetails, OutsideNamesShowEscapedAndCopyAsTheyAre) {
    ListeningPort p = bare(7, 5432);
    p.service = "evil\u202Ecipe.service";
    p.agent = "Cl\naude";
    p.args = "node 'two\nlines.js'";
    p.cwd = "/home/dev/rtl\u202Egnp.exe";
    const std::vector<DetailRow> rows = detailRows(rowEntry(p, false), {"UTC", "en_US"});
    // Arguments and folder are not detail rows, so six rows remain, with Service and Agent last.
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[4], (DetailRow{"Service", "evil\\u202Ecipe.service", "evil\u202Ecipe.service"}));
    EXPECT_EQ(rows[5].value, "Cl\\naude");

    ServicesFixture f;
    const auto model = PortInspectorModel::create(f.makeStore(), rowEntry(p, false));
    // The model's command and folder texts are escaped the same way, and folderText shortens the
    // given home folder to ~.
    EXPECT_EQ(model->commandText(), "node 'two\\nlines.js'");
    EXPECT_EQ(model->folderText("/home/dev"), "~/rtl\\u202Egnp.exe");
}

TEST(InspectorActions, RestartAndStopTitlesByKind) {
    ListeningPort container = bare(1, 5432);
    container.container = "db-1";
    ListeningPort service = bare(2, 6379);
    service.service = "redis.service";
    ListeningPort project = bare(3, 3000);
    project.cwd = "/home/dev/shop";
    project.args = "npm run dev";
    ListeningPort folderOnly = project;
    folderOnly.args.reset();
    ListeningPort loose = bare(4, 9000);
    loose.args = "python3 -m http.server";
    loose.cwd = "/";
    struct Case {
        const char* name;
        ListeningPort port;
        bool restartable;
        const char* stop;
    } cases[] = {
        {"container", container, true, "Stop Container"},
        {"service", service, true, "Stop Service"},
        {"project command", project, true, "Kill Process"},
        {"project folder without arguments", folderOnly, false, "Kill Process"},
        {"no project folder", loose, false, "Kill Process"},
    };
    // Containers, services, and a project command that has its folder can restart. A folder
    // without arguments, or a folder of /, cannot.
    for (const auto& c : cases) {
        EXPECT_EQ(isRestartable(c.port), c.restartable) << c.name;
        const KillButtonLook idle = killButtonLook(c.port, false);
        EXPECT_EQ(idle.title, c.stop) << c.name;
        EXPECT_EQ(idle.symbol, "xmark.octagon");
        EXPECT_FALSE(idle.solid);
        EXPECT_EQ(idle.help, stopActionLabel(c.port)) << c.name;
        const KillButtonLook armed = killButtonLook(c.port, true);
        EXPECT_EQ(armed.title, "Click again to confirm");
        EXPECT_EQ(armed.symbol, "exclamationmark.triangle.fill");
        EXPECT_TRUE(armed.solid);
        EXPECT_EQ(armed.help, idle.help);
    }
    // The copied state overrides both the web and the non-web title.
    EXPECT_EQ(primaryCopyLook(true, false), (PrimaryCopyLook{"Copy URL", "doc.on.doc"}));
    EXPECT_EQ(primaryCopyLook(false, false), (PrimaryCopyLook{"Copy Address", "doc.on.doc"}));
    EXPECT_EQ(primaryCopyLook(false, true), (PrimaryCopyLook{"Copied", "checkmark"}));
}

TEST(InspectorActions, ShareStates) {
    const std::optional<TunnelTool> cloudflared = TunnelTool(TunnelTool::cloudflared);
    std::map<int64_t, ActiveTunnel> tunnels;
    // With no tunnel and no tool available, the state is noTool.
    EXPECT_EQ(shareState(tunnels, 3000, std::nullopt), (ShareState{Kind::noTool, "", ""}));
    EXPECT_EQ(shareState(tunnels, 3000, cloudflared), (ShareState{Kind::ready, "", "cloudflared"}));
    EXPECT_EQ(shareButtonTitle(shareState(tunnels, 3000, cloudflared)), "Share via cloudflared");
    tunnels[3000].tool = TunnelTool::ngrok;
    // A tunnel without a URL is starting, and it is named by its own tool rather than the one
    // available.
    EXPECT_EQ(shareState(tunnels, 3000, cloudflared), (ShareState{Kind::starting, "", "ngrok"}));
    EXPECT_EQ(shareStartingText(shareState(tunnels, 3000, std::nullopt)), "Starting ngrok\u2026");
    // Tunnels are looked up by port.
    EXPECT_EQ(shareState(tunnels, 4000, std::nullopt).kind, Kind::noTool); // another port's tunnel
    tunnels[3000].url = "https://quiet-fox.ngrok-free.app";
    EXPECT_EQ(shareState(tunnels, 3000, std::nullopt),
              (ShareState{Kind::shared, "https://quiet-fox.ngrok-free.app", "ngrok"}));
    EXPECT_EQ(notifyDetail(5173), "A notification if port 5173 stops listening.");
}

struct Inspector : ::testing::Test {
    ServicesFixture f;
    std::shared_ptr<PortStore> store = f.makeStore();
    ListeningPort web = f.runningPort(100, 3000);
    std::shared_ptr<PortInspectorModel> model = PortInspectorModel::create(store, rowEntry(web, true));

    // Moves the manual clock forward, then runs whatever became due.
    void after(std::chrono::milliseconds step) {
        f.executor.advance(step);
        f.executor.settle();
    }
};

TEST_F(Inspector, CopiedFeedbackMovesAndIsNeverExtended) {
    // Copying writes the clipboard and marks the field, while other fields keep their idle look.
    model->copy("localhost:3000", "Address");
    EXPECT_EQ(f.clipboard.texts.back(), "localhost:3000");
    EXPECT_EQ(model->copyLook("Address"), (CopyLook{"Copied", "checkmark", NamedColor::green}));
    EXPECT_EQ(model->copyLook("PID"), (CopyLook{"Copy PID", "doc.on.doc", NamedColor::secondary}));
    // The feedback lasts 1.2 s. Address, copied at 0 ms, would clear at 1200 ms; PID, copied at
    // 500 ms, clears at 1700 ms.
    after(500ms);
    model->copy("100", "PID"); // moves the feedback at once
    EXPECT_EQ(model->copiedField.get(), "PID");
    after(700ms); // the Address timer fires and leaves PID alone
    EXPECT_EQ(model->copiedField.get(), "PID");
    after(499ms);
    EXPECT_EQ(model->copiedField.get(), "PID");
    after(1ms);
    EXPECT_EQ(model->copiedField.get(), std::nullopt);

    model->copyAddress();
    EXPECT_EQ(model->primaryCopyLook().title, "Copied");
    // In this timeline the first copy is at 0 and the second at 1 s. The first copy's timer still
    // clears the field at 1.2 s, since both copies mark the same field.
    after(1s);
    model->copyAddress(); // a second copy does not extend the first
    after(200ms);
    EXPECT_EQ(model->primaryCopyLook().title, "Copy URL");
    after(1s); // the second timer finds nothing of its own
    EXPECT_EQ(model->copiedField.get(), std::nullopt);
}

TEST_F(Inspector, TwoPressStopArmsForFourSecondsAndTimersAreNeverCancelled) {
    // An arming disarms itself 4 s later, and arming alone runs no ps and sends no signal.
    model->killTapped();
    EXPECT_TRUE(model->armedKill.get());
    EXPECT_EQ(model->killButtonLook().title, "Click again to confirm");
    after(3999ms);
    EXPECT_TRUE(model->armedKill.get());
    after(1ms);
    EXPECT_FALSE(model->armedKill.get());
    EXPECT_TRUE(f.psRuns.empty());

    model->killTapped(); // arms at 4 s
    after(1s);
    model->setEntry(rowEntry(f.runningPort(100, 3000), true)); // as `ps` sees it now
    model->killTapped();                                       // stops, disarmed at once
    EXPECT_FALSE(model->armedKill.get());
    after(1s);
    model->killTapped(); // arms again at 6 s; the first arming's timer cuts it short at 8 s
    after(1999ms);
    EXPECT_TRUE(model->armedKill.get());
    after(1ms);
    EXPECT_FALSE(model->armedKill.get());
    // After the wait, the single confirmed stop has produced one ps run and one SIGTERM to pid
    // 100.
    after(10s);
    EXPECT_EQ(f.psRuns.size(), 1u);
    EXPECT_EQ(f.processSignals.sent, (std::vector<std::pair<int32_t, int>>{{100, SIGTERM}}));
}

TEST_F(Inspector, ATimerOfAGoneInspectorTouchesNothing) {
    model->killTapped();
    model->markCopied("PID");
    // The old model's timers, due at 1.2 s and 4 s, fire after it is released and must not change
    // next.
    auto next = PortInspectorModel::create(store, rowEntry(web, true));
    model.reset();
    EXPECT_FALSE(next->armedKill.get());
    EXPECT_EQ(next->copiedField.get(), std::nullopt);
    next->killTapped();
    // The new model's own arming still ends at 4 s.
    after(4s);
    EXPECT_FALSE(next->armedKill.get());
}

TEST_F(Inspector, NotifyAndShareFollowTheStore) {
    EXPECT_FALSE(model->watched());
    // Watching writes the port number into the store's watched set.
    model->toggleWatch();
    EXPECT_TRUE(model->watched());
    EXPECT_EQ(store->watchedPorts.get(), (std::set<int64_t>{3000}));

    EXPECT_EQ(model->shareState().kind, Kind::noTool);
    ToolPaths paths;
    // The share state looks up tool paths on each call, so a change made through setToolPaths
    // shows at once. Once the missing tool is added, it is the one named.
    paths.cloudflared = {f.tools.missing("cloudflared")};
    paths.ngrok = {f.tools.add("ngrok", "")};
    setToolPaths(paths);
    EXPECT_EQ(model->shareState(), (ShareState{Kind::ready, "", "ngrok"})); // asked again each time
    paths.cloudflared = {f.tools.add("cloudflared", "")};
    setToolPaths(paths);
    EXPECT_EQ(model->shareState().toolName, "cloudflared");

    ActiveTunnel tunnel;
    tunnel.tool = TunnelTool::ngrok;
    // Tunnels are set in the store directly: without a URL the state is starting, and with one it
    // is shared.
    PortStoreTestAccess::set(store->tunnels, {{3000, tunnel}});
    EXPECT_EQ(model->shareState().kind, Kind::starting);
    tunnel.url = "https://a.ngrok.io";
    PortStoreTestAccess::set(store->tunnels, {{3000, tunnel}});
    EXPECT_EQ(model->shareState().kind, Kind::shared);
    // Stopping sharing returns the state to ready, since a tool is still found.
    model->stopSharing();
    EXPECT_EQ(model->shareState().kind, Kind::ready);
}

} // namespace
} // namespace quaymark
