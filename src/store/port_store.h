#pragma once

#include "async/clock.h"
#include "async/executor.h"
#include "async/observed.h"
#include "async/task.h"
#include "discovery/health.h"
#include "discovery/health_check.h"
#include "discovery/listening_port.h"
#include "discovery/login_environment.h"
#include "discovery/port_scanner.h"
#include "discovery/process_arguments.h"
#include "discovery/restart_command.h"
#include "os/process_signals.h"
#include "platform/defaults.h"
#include "platform/notifier.h"
#include "platform/page_capturer.h"
#include "store/active_tunnel.h"
#include "store/log_source.h"
#include "store/main_thread_gate.h"
#include "store/notification_payload.h"
#include "store/port_event.h"
#include "store/stack.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace quaymark {

class Clipboard;
class Desktop;
class LoginItems;
class Notifier;
class WebPreviews;

// The app's single source of truth: the live port list and everything derived from it, the
// user's watched ports, stacks, activity history and health paths. Bound to the main thread:
// every property and operation is used there only; work from other threads is posted to it.
//
// Views read the observed properties and call the named operations; they write only the few
// properties that are theirs to set (plain Observed below). Operations that wait are coroutines:
// the Task one returns keeps the store alive until the operation ends, so a view may start it
// with start() (or spawn) and forget it.
class PortStore : public KeptAliveByTasks<PortStore> {
  public:
    // What the store works with; tests pass fakes.
    // Built from the three it cannot do without; the rest are set by name and keep their
    // defaults otherwise, so adding one never touches existing callers.
    struct Services {
        Services(Executor& executor, Clock& clock, Defaults& defaults)
            : executor(executor), clock(clock), defaults(defaults) {}
        Executor& executor;
        Clock& clock;
        Defaults& defaults;
        // Blocking; runs on the executor's pool. Returns the ports by port, then pid, or a failure
        // that leaves the ports as they were.
        std::function<PortScanner::ScanResult()> scanner;
        LoginItems* loginItems = nullptr;
        Notifier* notifier = nullptr;
        Clipboard* clipboard = nullptr;
        Desktop* desktop = nullptr;
        // The shell that runs started commands; empty: ProcessArguments::loginShell().
        std::optional<std::string> launchShell;
        // What starts a live process again (read before a restart stops it, and for watched rows
        // and saved stacks); blocking. Empty: readRestartCommand.
        std::function<RestartCommand(int32_t pid, const std::string& recordedArgs)> restartCommand;
        // The environment a command started in the login shell gets (what a stack or "Start
        // Again" keeps of a job's own is what differs from it): read once, on the pool as the
        // scan loop starts, else when first needed; blocking. Empty: this process's own (the app
        // asks the login shell).
        std::function<std::optional<Environment>()> loginEnvironment;
        // One HTTP probe, blocking, run on the pool; empty: HealthCheck::check.
        std::function<HealthCheck::Result(int64_t port, std::string_view path,
                                          std::chrono::milliseconds timeout)>
            healthProbe;
        // Re-reads processes for the stop checks (`ps`); blocking, runs on the pool. Empty: the scanner's.
        std::function<PortScanner::DetailsMap(const std::string& pids)> processDetails;
        // The other processes of a listener's command that hold its socket on the port, every
        // process read (for the stop checks); blocking, runs on the pool. Empty: the scanner's.
        std::function<std::vector<int32_t>(int32_t pid, int64_t port)> socketSharers;
        // Empty: signals through pidfds.
        ProcessSignals* processSignals = nullptr;
        // Makes the previews' page capturer at their first capture; empty: the snapshot helper.
        std::function<std::shared_ptr<PageCapturer>()> pageCapturer;
        // Why scans cannot see any listener (a missing tool), said once in `error`; empty: never.
        std::function<std::optional<std::string>()> scanProblem;
        // Tests that drive refresh() themselves turn the loop off.
        bool startScanLoop = true;
    };

    class NotificationPresenter;

  private:
    // First, so the members below can be built from it.
    Services services_;

  public:
    // Loads the stored state and starts the scan loop on a later turn of the main thread.
    static std::shared_ptr<PortStore> create(Services services);
    ~PortStore();
    PortStore(const PortStore&) = delete;
    PortStore& operator=(const PortStore&) = delete;

    // Observed properties, in order: read by anyone, written by the store (Owned) or, for the
    // plain ones, by the views named beside them.
    template <class T> using Owned = OwnedObserved<PortStore, T>;
    Owned<std::vector<ListeningPort>> ports;
    Observed<bool> showAll;                     // the views' toggle for system processes
    Observed<std::optional<std::string>> error; // banners clear it; the shortcut recorder sets it
    Observed<bool> isMenuOpen;                  // the panel
    Observed<bool> isWindowVisible;             // the main window
    std::function<void()> openWindow = [] {};   // installed by the app
    Owned<bool> launchAtLogin;                  // changed through setLaunchAtLogin()
    Owned<std::set<int64_t>> watchedPorts;
    Owned<std::vector<Stack>> stacks;
    Observed<std::vector<PortEvent>> events;                  // newest first; the activity views clear it
    Owned<std::map<RowId, Health>> health;                    // by port id
    Owned<std::map<RowId, int64_t>> responseTimes;            // milliseconds, by port id
    Owned<std::map<std::string, std::string>> healthPaths;    // by decimal port number
    Owned<std::map<int32_t, std::vector<double>>> cpuHistory; // by pid, oldest first, at most 40
    Owned<int64_t> scans; // scans applied; tells on each, so uptimes move on when nothing else does
    Observed<std::set<int64_t>> downWatchedPorts; // the panel empties it when it opens
    OwnedObserved<PortStore, std::map<int64_t, ActiveTunnel>, true> tunnels; // tells on every assignment
    const std::shared_ptr<WebPreviews> previews;
    // True while `error` says that writes of the settings fail: a message that lasts as long as
    // they do, which no banner's timer clears.
    bool errorLasts() const { return notSavedMessage_ && error.get() == notSavedMessage_; }

    // Stored lists; empty when absent or undecodable (the stored value is left as it is).
    static std::vector<Stack> loadStacks(const Defaults& defaults);
    static std::vector<PortEvent> loadEvents(const Defaults& defaults);
    // Empties the activity history and removes it from storage.
    void clearEvents();

    // Starts an operation on the main thread; it keeps the store alive until it ends.
    TaskHandle start(Task<void> operation) { return spawn(executor(), std::move(operation)); }

    // Scan loop and refresh.
    Task<void> refresh();
    std::vector<ListeningPort> visiblePorts() const;
    // visiblePorts() without copying the records: valid until `ports` next changes. Worked out
    // once per change of the ports or "show all", however many ask.
    const std::vector<const ListeningPort*>& visiblePortsInPlace() const;
    // Ends the scan loop at its next step; the app never does, tests do.
    void stopScanLoop() { scanLoopTask_.cancel(); }

    // Watched ports and notifications.
    void toggleWatch(const ListeningPort& port);
    static std::vector<Notifier::Category> notificationCategories();

    // Stopping.
    Task<void> stop(ListeningPort port);
    Task<void> stopAll(std::vector<ListeningPort> ports);
    // What stopAll stops: a dev process that is no service, container or runtime, nor this app.
    static bool stopsWithStopAll(const ListeningPort& port, int32_t ownPID);

    // Opening, copying and launch at login.
    bool isWeb(const ListeningPort& port) const;
    void openInBrowser(const ListeningPort& port);
    void activateHostApp(const ListeningPort& port);
    void copyURL(const ListeningPort& port);
    void setLaunchAtLogin(bool enabled);

    // Stacks and started commands.
    // The commands that run now: a listener's arguments and folder are the command's exactly, or
    // the process started for the command, or one it started, listens. Start skips them.
    std::unordered_set<Stack::Command> runningCommands() const;
    Task<void> startStack(Stack stack);
    // True when the command was started; otherwise `error` says why.
    bool startCommand(const std::string& args, const std::string& cwd,
                      const std::optional<std::string>& execLine = std::nullopt,
                      const std::optional<std::map<std::string, std::string>>& environment = std::nullopt);
    static std::string holderDescription(const ListeningPort& holder);
    void addStack(const std::string& name, std::vector<Stack::Command> commands);
    void deleteStack(const UUID& id);
    void stackFromFolder(const ListeningPort& port);

    // Restarting and relaunching. None tells of the stop it makes on the way (a watched port's
    // "stopped"), unless what it started has not taken the port within a while.
    Task<void> restart(ListeningPort port);
    Task<void> killAndRetry(int64_t port, std::string args, std::string cwd);
    Task<void> relaunch(std::string args, std::string cwd);

    // Health paths.
    std::string healthPath(int64_t port) const;
    void setHealthPath(const std::string& path, const ListeningPort& port);

    // Public tunnels.
    void startTunnel(const ListeningPort& port);
    void stopTunnel(int64_t port);
    void copyPublicURL(int64_t port);

    // Log sources.
    static std::optional<LogSource> logSource(const ListeningPort& port);
    // The log of the run the port's process belongs to, when the app started it and it exists
    // (ProcessArguments::runLog).
    static std::optional<std::string> capturedLog(const ListeningPort& port);
    static std::optional<std::string> laravelLog(const ListeningPort& port);
    void openInConsole(const std::string& path);

    // Called once when the app is about to quit: stops every tunnel tool; started commands keep
    // running and nothing needs saving.
    void applicationWillTerminate();

    Executor& executor() const { return services_.executor; }
    Clock& clock() const { return services_.clock; }
    // The desktop services views act through directly (copying a field, revealing a folder);
    // either may be missing.
    Clipboard* clipboard() const { return services_.clipboard; }
    Desktop* desktop() const { return services_.desktop; }
    // A regular file (not a link to one, a folder or a FIFO) at the path.
    static bool isRegularFile(const std::string& path);

  private:
    // Tests and the fixture store reach the internals below through this one door.
    friend struct PortStoreTestAccess;
    template <class Property> static void assign(Property& property, typename Property::value_type value) {
        property = std::move(value);
    }
    template <class Property, class Change> static void change(Property& property, Change&& change) {
        property.mutate(std::forward<Change>(change));
    }

    explicit PortStore(Services services);
    static Task<void> scanLoop(std::shared_ptr<PortStore> store);
    void applyScan(std::vector<ListeningPort> fresh);
    void sampleCPU();
    void assertMainThread() const;
    Defaults& defaults() const { return services_.defaults; }
    ProcessSignals& processSignals() const;
    // Writes the items of a stored list that changed since it was last loaded or saved.
    void saveItems(const char* key, std::shared_ptr<const ItemForm> form, Defaults::Value value);
    void saveStacks();
    void saveEvents();
    void saveWatchedPorts();
    void saveHealthPaths();
    // Reads the stored lists again, after another process changed them.
    void takeUpStoredLists();
    // Writes of the settings started failing for this reason, or (nothing) succeed again: said in
    // `error`, which the message leaves once they succeed unless another took its place. A change
    // saved while they fail says it again when `error` was dismissed or cleared meanwhile.
    void settingsNotSaved(const std::optional<std::string>& why);
    void sayStillNotSaved();

    // Activity events.
    void recordEvents(const std::vector<ListeningPort>& old);
    PortEvent makeEvent(const std::vector<ListeningPort>& group, Date date, bool started) const;

    // Notifications.
    // Creates the notification presenter, registers the categories and routes the responses.
    void connectNotifications();
    void notifyStoppedWatchedPorts(const std::vector<ListeningPort>& old);
    // The one form every notification of the store is posted in: shown at once, with the default
    // sound, a fresh identifier, and the category and payload when given.
    void postNotification(std::string title, std::string body,
                          std::optional<std::string> category = std::nullopt,
                          std::optional<NotificationPayload> payload = std::nullopt);
    void requestNotificationPermission();
    void handleNotificationAction(const std::string& identifier, const NotificationPayload& payload);

    // Stopping. A verified process is held from before its check, so the signals reach it and
    // never a process that took over its PID; the worker and the processes sharing its socket are
    // held only while they are its children.
    struct VerifiedProcess {
        std::shared_ptr<ProcessSignals::Process> process;
        std::shared_ptr<ProcessSignals::Process> worker;
        std::vector<std::shared_ptr<ProcessSignals::Process>> sharers;
    };
    // Nothing (with `error` set) unless the PID still runs the recorded process. For a plain
    // process, `process` is then the one to signal first: the row's, or its parent's when that
    // holds its socket too.
    Task<std::optional<VerifiedProcess>> verifyPID(ListeningPort port);
    // For a server a watcher runs (watcherJob): the job's head becomes the process signalled
    // first, and the rest of the job joins the sharers, so a stop holds past the next change.
    Task<void> holdWatcherJob(ListeningPort port, VerifiedProcess& verified);
    // Adds every process of the command that holds the verified one's socket now, read afresh:
    // its parents as `process` (the row's own among the sharers), their children as sharers.
    Task<void> holdSocketSharers(ListeningPort port, VerifiedProcess& verified);
    bool sendTerminate(const ListeningPort& port, ProcessSignals::Process& process);
    Task<void> runDocker(std::vector<std::string> arguments, std::chrono::milliseconds timeout);
    Task<void> stopService(std::string label, std::optional<std::string> name,
                           ServiceManager manager = ServiceManager::launchd);
    Task<void> runTool(std::string path, std::vector<std::string> arguments,
                       std::chrono::milliseconds timeout);
    // After the verified process was signalled: the processes sharing its socket are signalled
    // at once, the worker later; returns once they have ended or the wait has run out.
    Task<void> waitForWorkerExit(VerifiedProcess process);
    // restart(), gathering the ports it stops into `quiet`.
    Task<void> restartQuietly(ListeningPort port, std::shared_ptr<std::set<int64_t>> quiet);
    Task<void> killAndRetryQuietly(int64_t port, std::string args, std::string cwd,
                                   std::shared_ptr<std::set<int64_t>> quiet);
    // The ancestor and everything below it, held, ancestor first; nothing when it is no longer
    // above `member`.
    Task<std::optional<std::vector<std::shared_ptr<ProcessSignals::Process>>>> holdFamily(int32_t ancestor,
                                                                                          int32_t member);

    // Ports the store stops on its way to starting them again (Restart, Kill & Retry): their stop
    // is no news while what takes their place comes up, so it is told only if nothing has by then.
    struct StopNotice {
        std::string title, body;
        std::optional<std::string> category;
        NotificationPayload payload;
    };
    struct QuietStop {
        int operations = 0;             // running operations that hold the port
        uint64_t release = 0;           // the last release, which a later hold outlives
        std::optional<StopNotice> kept; // the stop kept quiet, while the port is down
    };
    std::map<int64_t, QuietStop> quietStops_; // by port number
    uint64_t releases_ = 0;
    // The numbers of the current ports held by these processes, with `also`.
    std::set<int64_t> portsOf(const std::set<int32_t>& pids,
                              std::optional<int64_t> also = std::nullopt) const;
    // Holds the ports quiet for one operation, gathering them into `held` for its end.
    void holdQuiet(const std::set<int64_t>& numbers, std::set<int64_t>& held);
    // At the operation's end: each stays quiet a while more for its server to come up; then a stop
    // kept quiet is told if the port is still down.
    void releaseQuiet(const std::set<int64_t>& held);
    // What a watched port's stop tells: "Port N stopped", with "Start Again" where it can.
    StopNotice stopNotice(const ListeningPort& port) const;

    void watchLaunch(const std::string& args, const std::string& cwd);
    // Whether a command could be started in `cwd` now (its folder and the shell are there);
    // otherwise `error` says why it could not.
    bool canStart(const std::string& args, const std::string& cwd);

    // What starts a process again: the service's reader, or readRestartCommand. Blocking.
    std::function<RestartCommand(int32_t pid, const std::string& recordedArgs)> restartReader() const;
    // The command line that starts a stopped row again: its recorded one, or the command that
    // started it when it wrote a title over its own; nothing when it cannot be started again.
    // With the login shell's environment, as it ran: its own variables and program (savedLine).
    static std::optional<std::string> startLine(const ListeningPort& port, const RestartCommand& command,
                                                const Environment* login);
    // Reads what starts each watched row again, once per row, while it runs: once it stopped,
    // nothing is left to read.
    void learnWatchedCommands();

    // Health schedule. A pass runs beside the refresh that starts it, never holding it up.
    Task<void> runHealthChecks();
    // True when it probed something and applied the results.
    Task<bool> healthPass();
    // The loop's pass: one at a time; the previews follow its results.
    Task<void> healthPassBeside();
    void applyHealthResults(const std::map<RowId, HealthCheck::Result>& results);

    // Main-thread steps of a tunnel tool's output and exit.
    void appendTunnelOutput(const std::string& text, int64_t port);
    void tunnelExited(const std::weak_ptr<TunnelProcess>& process, int64_t port);
    void stopAllTunnels();

    // Hands the previews the visible ports whose last probe answered with a status below 400.
    void refreshPreviews();

    // Bookkeeping no view reads.
    struct StartedProcess {
        Stack::Command command; // as started: its command line and folder
        ProcessArguments::LaunchedProcess process;
    };
    std::vector<StartedProcess> launched;             // started commands still tracked
    std::map<RowId, RestartCommand> watchedCommands_; // by watched row, until the scan after it went
    // The command lines each listener's process runs by, as its job started it: read off the main
    // thread once per process, by PID, with the start time they were read for.
    struct RunningLines {
        std::optional<Date> startedAt;
        std::vector<std::string> lines;
        bool withLogin = false; // read once the login shell's environment was known: read again until
    };
    using RunningLinesMap = std::map<int32_t, RunningLines>;
    RunningLinesMap runningLines_;
    // Reads them for the listeners not in `known` (by PID, with their start times); blocking.
    static RunningLinesMap
    readRunningLines(const std::vector<ListeningPort>& ports,
                     const std::map<int32_t, std::optional<Date>>& known,
                     const std::function<RestartCommand(int32_t pid, const std::string& recordedArgs)>& read,
                     const Environment* login);
    // Takes in what a refresh read, for the listeners of `ports` only.
    void keepRunningLines(RunningLinesMap fresh);
    std::map<RowId, Date> healthCheckedAt;
    std::map<RowId, int> healthMisses; // probes in a row without an HTTP answer, by port id
    bool healthPassRunning_ = false;
    bool hasScanned = false;
    bool scanProblemShown = false; // the scan's problem is said once
    int64_t scanCount = 0;
    std::map<int32_t, int64_t> lastSampled; // pid to the scanCount of its last CPU sample
    std::shared_ptr<NotificationPresenter> notificationPresenter;

    // What a record says of itself, worked out once per record rather than once per scan and
    // reader: a scan that changes five of 500 records works out five. By row id, each with the
    // record it was worked out for.
    struct RecordFacts {
        ListeningPort record;
        bool relevant = false;
        bool devServer = false;
    };
    const RecordFacts& factsOf(const ListeningPort& port) const;
    mutable std::unordered_map<RowId, RecordFacts> facts_;

    // visiblePortsInPlace()'s list, and the records it points into.
    mutable std::optional<std::vector<const ListeningPort*>> visible_;
    mutable const ListeningPort* visibleIn_ = nullptr;
    std::vector<Subscription> visibleSubscriptions_;
    Subscription windowClosing_;

    // Scans take it once it is read; what needs it on the main thread (saving a stack) waits.
    const std::shared_ptr<LoginEnvironment> loginEnvironment_;

    TaskHandle scanLoopTask_;
    // Started commands and tunnel tools report through it; closed when the store goes.
    MainThreadGate launchGate_;
    // The stored form each stored list was last loaded from or saved as, by key.
    std::map<std::string, std::optional<Defaults::Value>> storedForms_;
    // The history as it was last loaded or saved.
    std::vector<PortEvent> savedEvents_;
    // Tells of changes another process made to the stored lists, and of writes that fail.
    MainThreadGate storedGate_;
    // The message `error` was given for writes that fail, while they do.
    std::optional<std::string> notSavedMessage_;
};

} // namespace quaymark
