#pragma once

#include <optional>
#include <string>

namespace quaymark {

// The app's own login item: whether it starts when the user logs in.
class LoginItems {
  public:
    enum class Status { notRegistered, enabled, requiresApproval, notFound };

    virtual ~LoginItems() = default;

    virtual Status status() = 0;
    // Each answers the reason when the change failed, nothing when it was made.
    virtual std::optional<std::string> registerApp() = 0;
    virtual std::optional<std::string> unregisterApp() = 0;
    // Shows the system's page where the user approves login items, where there is one.
    virtual void openApprovalSettings() = 0;
};

} // namespace quaymark
