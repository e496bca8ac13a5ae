/*
 * Free functions turn a row entry into what the inspector shows: which blocks appear and in what
 * order, the status capsule's pieces, and the details card's rows. PortInspectorModel wraps one
 * entry and a shared store, and reads health, response times, tunnels and watched ports from the
 * store each time it is asked rather than keeping them. Its own state is the stop button's arming
 * and the copy feedback, each held in an observed value and cleared by a timer on the store's
 * executor. Actions such as restart, stop, sharing and watching are handed to the store with the
 * entry's port.
 */
#include "ui/window/inspector/port_inspector_model.h"

#include "discovery/path_text.h"
#include "discovery/unicode_text.h"
#include "platform/clipboard.h"
#include "platform/desktop.h"
#include "store/port_store.h"
#include "store/web_previews.h"
#include "ui/kit/port_names.h"
#include "ui/kit/row_text.h"

namespace quaymark {

// Blocks are pushed in the enum's top-to-bottom order, so the result stays in column order;
// header, actions, details, logs, notify and stop appear for every entry. Example: a non-web entry
// with no cpu, args or cwd and no tunnel gives header, actions, details, logs, notify, stop.
std::vector<InspectorBlock> inspectorBlocks(const RowEntry& entry, bool showWebPreviews, bool hasTunnel) {
    using B = InspectorBlock;
    const ListeningPort& port = entry.port;
    std::vector<B> blocks{B::header};
    if (entry.isWeb && showWebPreviews) blocks.push_back(B::webPreview);
    blocks.insert(blocks.end(), {B::actions, B::details});
    if (port.cpu) blocks.push_back(B::usage);
    blocks.push_back(B::logs);
    if (port.args) blocks.push_back(B::command);
    if (port.cwd) blocks.push_back(B::folder);
    blocks.push_back(B::notify);
    if (entry.isWeb) blocks.push_back(B::healthCheck);
    // Share shows for any web entry, and also for a non-web entry whose port number already has a
    // tunnel in the store.
    if (entry.isWeb || hasTunnel) blocks.push_back(B::share);
    if (entry.isWeb && port.isExposed) blocks.push_back(B::phone);
    blocks.push_back(B::stop);
    return blocks;
}

StatusLine statusLine(const RowEntry& entry, const std::optional<Health>& health,
                      std::optional<int64_t> responseMilliseconds, Date now) {
    StatusLine line;
    // An unknown health, or any health on a non-web entry, leaves health empty and the label
    // "Listening", which the capsule draws as the pulsing green dot.
    if (entry.isWeb && health && health->kind() != Health::Kind::unknown) {
        line.health = *health;
        line.label = health->label();
    } else {
        line.label = "Listening";
    }
    // A response time of 42 reads "42 ms"; without one the capsule has no response piece.
    if (responseMilliseconds) line.responseTime = std::to_string(*responseMilliseconds) + " ms";
    if (entry.port.startedAt) {
        // The difference is taken as a double count of seconds before formatUptime turns it into
        // text.
        const std::chrono::duration<double> up = now - *entry.port.startedAt;
        line.uptime = "up " + formatUptime(up.count());
    }
    return line;
}

std::vector<DetailRow> detailRows(const RowEntry& entry, const CalendarSettings& calendar) {
    const ListeningPort& port = entry.port;
    const std::string number = std::to_string(port.port);
    // The Port row lists the main port and then the others: 3000 with others 3001 and 3002 reads
    // "3000, 3001, 3002", yet its copy text is only "localhost:3000".
    std::string ports = number;
    for (int64_t other : entry.otherPorts)
        ports += ", " + std::to_string(other);
    const std::string address = (entry.isWeb ? "http://localhost:" : "localhost:") + number;
    std::vector<DetailRow> rows{
        {"Port", ports, "localhost:" + number},
        {"Address", address, address},
        {"Bound to", port.isExposed ? "All interfaces (LAN)" : "This computer only", std::nullopt},
        {"PID", std::to_string(port.pid), std::to_string(port.pid)},
    };
    // Rows after PID appear only when the record has that field; Started, Container, Started from
    // and Agent carry no copy text, so they get no copy button.
    if (port.startedAt) rows.push_back({"Started", eventTooltip(*port.startedAt, calendar), std::nullopt});
    if (port.service) rows.push_back({"Service", displayText(*port.service), *port.service});
    if (port.container) rows.push_back({"Container", displayText(*port.container), std::nullopt});
    if (port.hostApp) rows.push_back({"Started from", displayText(hostAppName(port)), std::nullopt});
    if (port.agent) rows.push_back({"Agent", displayText(*port.agent), std::nullopt});
    return rows;
}

std::shared_ptr<PortInspectorModel> PortInspectorModel::create(std::shared_ptr<PortStore> store,
                                                               RowEntry entry) {
    // Plain new is used because the constructor is private and std::make_shared could not reach
    // it.
    return std::shared_ptr<PortInspectorModel>(new PortInspectorModel(std::move(store), std::move(entry)));
}

PortInspectorModel::PortInspectorModel(std::shared_ptr<PortStore> store, RowEntry entry)
    : store_(std::move(store)), entry_(std::move(entry)), armedTimer_(store_->executor(), timing::kStopArmed),
      copiedTimer_(store_->executor(), timing::kCopied) {}

std::vector<InspectorBlock> PortInspectorModel::blocks() const {
    // hasTunnel is whether the store's tunnel table holds this entry's port number.
    return inspectorBlocks(entry_, store_->previews->showWebPreviewsSetting(),
                           store_->tunnels.get().count(entry_.port.port) > 0);
}

StatusLine PortInspectorModel::statusLine() const {
    const RowId id = entry_.id();
    std::optional<Health> health;
    // A row id missing from the health table leaves health empty, so the capsule falls back to
    // "Listening".
    if (auto it = store_->health.get().find(id); it != store_->health.get().end()) health = it->second;
    std::optional<int64_t> milliseconds;
    if (auto it = store_->responseTimes.get().find(id); it != store_->responseTimes.get().end())
        milliseconds = it->second;
    return quaymark::statusLine(entry_, health, milliseconds, store_->clock().now());
}

std::vector<DetailRow> PortInspectorModel::detailRows(const CalendarSettings& calendar) const {
    return quaymark::detailRows(entry_, calendar);
}

std::string PortInspectorModel::commandText() const {
    return displayText(entry_.port.args.value_or(std::string()));
}

std::string PortInspectorModel::folderText(const std::string& home) const {
    return displayText(abbreviateHome(entry_.port.cwd.value_or(std::string()), home));
}

void PortInspectorModel::copy(const std::string& text, const std::string& field) {
    // Without a clipboard nothing was copied, so nothing says so.
    Clipboard* clipboard = store_->clipboard();
    if (!clipboard) return;
    clipboard->setText(text);
    markCopied(field);
}

void PortInspectorModel::markCopied(const std::string& field) {
    // copiedField holds one field at most, so setting it moves the feedback off whichever field
    // had it.
    copiedField = std::optional<std::string>(field);
    // Unless another field took the feedback meanwhile.
    copiedTimer_.start([this, field] {
        if (copiedField.get() == field) copiedField = std::nullopt;
    });
}

CopyLook PortInspectorModel::copyLook(const std::string& field) const {
    // The address button's feedback is keyed by kPrimaryField, so it never matches a details row's
    // label.
    if (copiedField.get() == field) return {"Copied", "checkmark", NamedColor::green};
    return {"Copy " + field, "doc.on.doc", NamedColor::secondary};
}

void PortInspectorModel::revealFolder() {
    if (!entry_.port.cwd) return;
    if (Desktop* desktop = store_->desktop()) desktop->revealFile(*entry_.port.cwd);
}

PrimaryCopyLook PortInspectorModel::primaryCopyLook() const {
    return quaymark::primaryCopyLook(entry_.isWeb, copiedField.get() == kPrimaryField);
}

void PortInspectorModel::openInBrowser() {
    store_->openInBrowser(entry_.port);
}

void PortInspectorModel::copyAddress() {
    // The clipboard is checked here because copyURL is the store's own; without one no "Copied"
    // feedback is shown, as in copy.
    if (!store_->clipboard()) return;
    store_->copyURL(entry_.port);
    markCopied(kPrimaryField);
}

bool PortInspectorModel::restartable() const {
    return isRestartable(entry_.port);
}

void PortInspectorModel::restart() {
    // onRestart is told before the store restarts, with the port record as the inspector last had
    // it.
    if (onRestart) onRestart(entry_.port);
    store_->start(store_->restart(entry_.port));
}

bool PortInspectorModel::watched() const {
    return store_->watchedPorts.get().count(entry_.port.port) > 0;
}

void PortInspectorModel::toggleWatch() {
    store_->toggleWatch(entry_.port);
}

ShareState PortInspectorModel::shareState() const {
    const auto& tunnels = store_->tunnels.get();
    std::optional<TunnelTool> installed;
    // TunnelTool::locate is asked only while this port has no tunnel, and only the first member of
    // what it finds is kept.
    if (!tunnels.count(entry_.port.port))
        if (auto found = TunnelTool::locate()) installed = found->first;
    return quaymark::shareState(tunnels, entry_.port.port, installed);
}

void PortInspectorModel::startSharing() {
    store_->startTunnel(entry_.port);
}

void PortInspectorModel::stopSharing() {
    store_->stopTunnel(entry_.port.port);
}

void PortInspectorModel::copyPublicURL() {
    store_->copyPublicURL(entry_.port.port);
}

KillButtonLook PortInspectorModel::killButtonLook() const {
    return quaymark::killButtonLook(entry_.port, armedKill.get());
}

void PortInspectorModel::killTapped() {
    // A first tap arms and returns; a second tap before the timer fires disarms and stops.
    // Example: a tap, then another two seconds later, stops the port; one tap alone disarms when
    // the timer fires.
    if (!armedKill.get()) {
        armedKill = true;
        // Disarms whatever is armed when it fires: a later arming is cut short, as the button asks.
        armedTimer_.start([this] { armedKill = false; });
        return;
    }
    // Disarming before the stop starts puts the button back in its unarmed look.
    armedKill = false;
    store_->start(store_->stop(entry_.port));
}

} // namespace quaymark
