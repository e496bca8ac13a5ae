#pragma once

#include "async/observed.h"
#include "discovery/health.h"
#include "ui/kit/calendar_days.h"
#include "ui/kit/color.h"
#include "ui/kit/row_entries.h"
#include "ui/kit/timed_state.h"
#include "ui/window/inspector/inspector_actions_model.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quaymark {

class PortStore;

// The blocks of the inspector column, top to bottom.
enum class InspectorBlock {
    header,
    webPreview,
    actions,
    details,
    usage,
    logs,
    command,
    folder,
    notify,
    healthCheck,
    share,
    phone,
    stop,
};

// The blocks shown for an entry; those whose condition fails are left out.
std::vector<InspectorBlock> inspectorBlocks(const RowEntry& entry, bool showWebPreviews, bool hasTunnel);

// The pieces of the status capsule.
struct StatusLine {
    // A health dot of this health; none: the pulsing green dot.
    std::optional<Health> health;
    std::string label;                       // the health's label or "Listening"
    std::optional<std::string> responseTime; // "42 ms"
    std::optional<std::string> uptime;       // "up 3h 12m"
    bool operator==(const StatusLine&) const = default;
};
StatusLine statusLine(const RowEntry& entry, const std::optional<Health>& health,
                      std::optional<int64_t> responseMilliseconds, Date now);

// One row of the details card; without a copy text it has no copy button.
struct DetailRow {
    std::string label;
    std::string value;
    std::optional<std::string> copyText;
    bool operator==(const DetailRow&) const = default;
};
std::vector<DetailRow> detailRows(const RowEntry& entry, const CalendarSettings& calendar);

// A copy button's look for its field: "Copied" with a green checkmark while the field shows its
// feedback, else "Copy <field>".
struct CopyLook {
    std::string title;
    std::string symbol;
    NamedColor tint = NamedColor::secondary;
    bool operator==(const CopyLook&) const = default;
};

// One inspector: the selected entry and the inspector's own state (the stop button's arming and
// the copy feedback), which lives as long as this model. Everything else is read from the store
// when asked. Main thread only.
class PortInspectorModel : public std::enable_shared_from_this<PortInspectorModel> {
  public:
    static constexpr const char* kPrimaryField = "primary";
    static constexpr const char* kCommandField = "Command";

    static std::shared_ptr<PortInspectorModel> create(std::shared_ptr<PortStore> store, RowEntry entry);
    PortInspectorModel(const PortInspectorModel&) = delete;
    PortInspectorModel& operator=(const PortInspectorModel&) = delete;

    PortStore& store() const { return *store_; }
    const RowEntry& entry() const { return entry_; }
    // The same row after a scan; the inspector's own state stays.
    void setEntry(RowEntry entry) { entry_ = std::move(entry); }

    Observed<bool> armedKill{false};
    Observed<std::optional<std::string>> copiedField;

    std::vector<InspectorBlock> blocks() const;
    StatusLine statusLine() const;
    std::vector<DetailRow> detailRows(const CalendarSettings& calendar) const;
    // The command block's text and the folder block's (the home folder as "~"), as shown.
    std::string commandText() const;
    std::string folderText(const std::string& home) const;

    // Puts the text on the clipboard and shows "Copied" on the field for 1.2 seconds.
    void copy(const std::string& text, const std::string& field);
    // Shows the field's feedback; a later field takes it over, the same field again does not
    // extend it.
    void markCopied(const std::string& field);
    CopyLook copyLook(const std::string& field) const;
    // Shows the entry's folder in the file manager.
    void revealFolder();

    // The action blocks.
    PrimaryCopyLook primaryCopyLook() const;
    void openInBrowser();
    // The URL or address, with its "Copied" feedback.
    void copyAddress();
    bool restartable() const;
    // Restarts the port, and tells onRestart first.
    void restart();
    std::function<void(const ListeningPort&)> onRestart;
    bool watched() const;
    // Whatever the switch now says: it follows the store.
    void toggleWatch();
    // Asks for the installed tunnel tool while there is no tunnel.
    ShareState shareState() const;
    void startSharing();
    void stopSharing();
    void copyPublicURL();
    KillButtonLook killButtonLook() const;
    // The first press arms for four seconds; a press while armed stops the port. Each arming's
    // timer disarms whatever is armed when it fires.
    void killTapped();

  private:
    PortInspectorModel(std::shared_ptr<PortStore> store, RowEntry entry);

    std::shared_ptr<PortStore> store_;
    RowEntry entry_;
    TimedState armedTimer_;
    TimedState copiedTimer_;
};

} // namespace quaymark
