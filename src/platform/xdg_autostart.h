#pragma once

#include "platform/login_items.h"

#include <filesystem>

namespace quaymark {

// Login item as an XDG autostart entry, $XDG_CONFIG_HOME/autostart/quaymark.desktop. Turning it
// off keeps the file with Hidden=true, which hides it from every desktop's autostart; the status
// is always read back from the file, so an edit by the user or another tool counts.
class XdgAutostart : public LoginItems {
  public:
    // `executable` is what the entry starts; by default this process's own executable.
    explicit XdgAutostart(std::optional<std::string> executable = std::nullopt);

    Status status() override;
    std::optional<std::string> registerApp() override;
    std::optional<std::string> unregisterApp() override;
    // Desktops need no approval of autostart entries; there is nothing to show.
    void openApprovalSettings() override {}

    // $XDG_CONFIG_HOME/autostart/quaymark.desktop, or ~/.config/... when it is unset or relative.
    static std::filesystem::path entryPath();
    // One argument of an Exec key, quoted by the desktop-entry rules.
    static std::string execArgument(const std::string& argument);

  private:
    std::optional<std::string> write(bool hidden);
    std::string executable_;
};

} // namespace quaymark
