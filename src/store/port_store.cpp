#include "store/port_store.h"

#include "platform/login_items.h"
#include "platform/snapshot_helper_capturer.h"
#include "store/record_json.h"
#include "store/stored_keys.h"
#include "store/stored_lists.h"
#include "store/web_previews.h"

#include <cassert>

namespace quaymark {

namespace {
// A stored array with one element that is not an integer is ignored whole.
std::set<int64_t> loadWatchedPorts(const Defaults& defaults) {
    auto stored = defaults.array(StoredKeys::kWatchedPorts);
    if (!stored) return {};
    std::set<int64_t> ports;
    for (const auto& v : *stored) {
        auto port = Defaults::asInteger(v);
        if (!port) return {};
        ports.insert(*port);
    }
    return ports;
}

// A stored dictionary with one value that is not text is ignored whole.
std::map<std::string, std::string> loadHealthPaths(const Defaults& defaults) {
    auto stored = defaults.dictionary(StoredKeys::kHealthPaths);
    if (!stored) return {};
    std::map<std::string, std::string> paths;
    for (auto it = stored->begin(); it != stored->end(); ++it) {
        if (!it->is_string()) return {};
        paths[it.key()] = it->get<std::string>();
    }
    return paths;
}

template <class T, class Decode>
std::vector<T> loadList(const Defaults& defaults, const char* key, Decode decode, bool keepAside = true) {
    auto data = defaults.data(key);
    if (!data) return {};
    auto decoded = decode(std::string_view(reinterpret_cast<const char*>(data->data()), data->size()));
    if (decoded) return std::move(*decoded);
    // Read as empty, and the next save replaces it: keep what was there where the user can find it.
    if (keepAside) defaults.keepAside(key);
    return {};
}

Defaults::Value listData(const std::string& json) {
    return Defaults::dataValue(Defaults::Data(json.begin(), json.end()));
}
} // namespace

std::shared_ptr<PortStore> PortStore::create(Services services) {
    std::shared_ptr<PortStore> store(new PortStore(std::move(services)));
    store->connectNotifications();
    // Another copy of the app on the same home changed them: take up its changes.
    store->defaults().whenChangedElsewhere(
        [toMain = store->storedGate_.poster(store->executor()), weak = std::weak_ptr<PortStore>(store)] {
            toMain([weak] {
                if (auto store = weak.lock()) store->takeUpStoredLists();
            });
        });
    store->defaults().whenWritesFail(
        [toMain = store->storedGate_.poster(store->executor()),
         weak = std::weak_ptr<PortStore>(store)](std::optional<std::string> why) {
            toMain([weak, why = std::move(why)] {
                if (auto store = weak.lock()) store->settingsNotSaved(why);
            });
        });
    // The loop holds the store for as long as it runs, which in the app is the life of the process.
    if (store->services_.startScanLoop) {
        // Asked beside the first scans, which go on without it until it is known.
        store->executor().runInBackground([login = store->loginEnvironment_] { login->get(); });
        store->scanLoopTask_ = spawn(store->executor(), scanLoop(store));
    }
    return store;
}

namespace {
std::shared_ptr<WebPreviews> makePreviews(const PortStore::Services& services) {
    auto makeCapturer = services.pageCapturer;
    if (!makeCapturer)
        makeCapturer = [] {
            // The helper outlives the pause between two rounds of captures: starting the web engine
            // afresh for every round costs more than the helper waiting.
            SnapshotHelperCapturer::Options options;
            options.idle = WebPreviews::recaptureAge + std::chrono::seconds(30);
            return std::make_shared<SnapshotHelperCapturer>(options);
        };
    return std::make_shared<WebPreviews>(services.executor, services.clock, services.defaults,
                                         std::move(makeCapturer));
}

} // namespace

PortStore::PortStore(Services services)
    : services_(std::move(services)), previews(makePreviews(services_)),
      loginEnvironment_(std::make_shared<LoginEnvironment>(services_.loginEnvironment)) {
    assertMainThread();
    if (!services_.scanner) services_.scanner = [] { return std::vector<ListeningPort>{}; };
    launchAtLogin = services_.loginItems && services_.loginItems->status() == LoginItems::Status::enabled;
    watchedPorts = loadWatchedPorts(defaults());
    stacks = loadStacks(defaults());
    events = loadEvents(defaults());
    savedEvents_ = events.get();
    healthPaths = loadHealthPaths(defaults());
    for (const char* key : {StoredKeys::kWatchedPorts, StoredKeys::kStacks, StoredKeys::kHealthPaths})
        storedForms_[key] = defaults().object(key);
    for (const ObservedBase* source : std::initializer_list<const ObservedBase*>{&ports, &showAll})
        visibleSubscriptions_.push_back(source->observe([this] { visible_.reset(); }));
    // The previews load while the window shows them, and stop as it closes.
    windowClosing_ = isWindowVisible.observe([this] {
        if (!isWindowVisible.get()) previews->pause();
    });
}

PortStore::~PortStore() = default;

std::vector<Stack> PortStore::loadStacks(const Defaults& defaults) {
    return loadList<Stack>(defaults, StoredKeys::kStacks, decodeStacks);
}

std::vector<PortEvent> PortStore::loadEvents(const Defaults& defaults) {
    return loadList<PortEvent>(defaults, StoredKeys::kEvents, decodeEvents);
}

void PortStore::saveItems(const char* key, std::shared_ptr<const ItemForm> form, Defaults::Value value) {
    // Only what changed here since the list was last loaded or saved is written.
    auto& before = storedForms_[key];
    defaults().setItems(key, std::move(form), before, value);
    before = std::move(value);
    sayStillNotSaved();
}

void PortStore::saveStacks() {
    saveItems(StoredKeys::kStacks, StoredLists::stacks(), listData(encodeStacks(stacks.get())));
}

void PortStore::saveEvents() {
    // Worked out on the records, not on their stored text: a scan that adds one event writes one
    // event, however long the history.
    const auto& now = events.get();
    std::map<UUID, const PortEvent*> had;
    for (const PortEvent& event : savedEvents_)
        had.emplace(event.id, &event);
    std::vector<ItemEdits::Edit> edits;
    for (const PortEvent& event : now) {
        const auto found = had.find(event.id);
        if (found == had.end() || !(*found->second == event))
            edits.emplace_back(event.id.uuidString(), encodeEvent(event));
        if (found != had.end()) had.erase(found);
    }
    for (const auto& [id, gone] : had)
        edits.emplace_back(id.uuidString(), std::nullopt);
    savedEvents_ = now;
    if (edits.empty()) return;
    defaults().edit(StoredKeys::kEvents, ItemEdits::of(StoredLists::events(), std::move(edits)));
    sayStillNotSaved();
}

void PortStore::saveWatchedPorts() {
    Defaults::Value stored = Defaults::Value::array();
    for (int64_t p : watchedPorts.get())
        stored.push_back(p);
    saveItems(StoredKeys::kWatchedPorts, StoredLists::watchedPorts(), std::move(stored));
}

void PortStore::saveHealthPaths() {
    Defaults::Value stored = Defaults::Value::object();
    for (const auto& [number, p] : healthPaths.get())
        stored[number] = p;
    saveItems(StoredKeys::kHealthPaths, StoredLists::healthPaths(), std::move(stored));
}

void PortStore::takeUpStoredLists() {
    assertMainThread();
    for (const char* key : {StoredKeys::kWatchedPorts, StoredKeys::kStacks, StoredKeys::kHealthPaths})
        storedForms_[key] = defaults().object(key);
    const auto watched = loadWatchedPorts(defaults());
    if (watched != watchedPorts.get()) {
        downWatchedPorts.mutate(
            [&](auto& down) { std::erase_if(down, [&](int64_t p) { return !watched.count(p); }); });
        watchedPorts = watched;
        learnWatchedCommands();
    }
    // A value this copy cannot read was set aside when it was first read.
    stacks = loadList<Stack>(defaults(), StoredKeys::kStacks, decodeStacks, false);
    events = loadList<PortEvent>(defaults(), StoredKeys::kEvents, decodeEvents, false);
    savedEvents_ = events.get();
    healthPaths = loadHealthPaths(defaults());
}

void PortStore::settingsNotSaved(const std::optional<std::string>& why) {
    assertMainThread();
    if (why) {
        notSavedMessage_ = "Settings and history are not saved: " + *why + ".";
        error = *notSavedMessage_;
        return;
    }
    if (notSavedMessage_ && error.get() == notSavedMessage_) error = std::nullopt;
    notSavedMessage_.reset();
}

void PortStore::sayStillNotSaved() {
    // Writes fail still: this change is not saved either, whoever dismissed the message.
    if (notSavedMessage_ && !error.get()) error = *notSavedMessage_;
}

void PortStore::clearEvents() {
    assertMainThread();
    events.set({});
    savedEvents_.clear();
    defaults().remove(StoredKeys::kEvents);
    sayStillNotSaved();
}

void PortStore::applicationWillTerminate() {
    assertMainThread();
    stopAllTunnels();
    // Before the event loop ends and any worker is waited for: a capture must not hold up quitting.
    previews->abandon();
}

void PortStore::stopAllTunnels() {
    if (tunnels.get().empty()) return;
    // Removed first, so the exits that follow find nothing and say nothing.
    auto stopping = tunnels.get();
    tunnels.set({});
    for (auto& [port, tunnel] : stopping)
        if (tunnel.process) tunnel.process->terminate();
}

void PortStore::assertMainThread() const {
    assert(executor().isMainThread() && "PortStore is used on the main thread only");
}

} // namespace quaymark
