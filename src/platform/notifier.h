#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quaymark {

// The desktop's user-notification service: categories of actions, posting, and the user's
// responses. Used on the main thread only; responses are delivered there too.
class Notifier {
  public:
    // The action of a click on the notification itself.
    static constexpr const char* defaultActionIdentifier = "default";

    struct Action {
        enum Options { none = 0, destructive = 2, foreground = 4 };
        std::string identifier;
        std::string title;
        int options = none;
        bool operator==(const Action&) const = default;
    };

    struct Category {
        std::string identifier;
        std::vector<Action> actions;
        bool operator==(const Category&) const = default;
    };

    struct Content {
        std::string title;
        std::string body;
        bool defaultSound = true;
        std::optional<std::string> categoryIdentifier;
        // Carried to the response; never leaves the process. A JSON object, or null for none.
        nlohmann::json userInfo;
        bool operator==(const Content&) const = default;
    };

    // Action identifier and the user information of the notification that was answered.
    using ResponseHandler =
        std::function<void(const std::string& actionIdentifier, const nlohmann::json& userInfo)>;

    virtual ~Notifier() = default;

    // Replaces every category registered before.
    virtual void setCategories(std::vector<Category> categories) = 0;
    // The one receiver of responses; an empty handler drops them.
    virtual void setResponseHandler(ResponseHandler handler) = 0;
    // Shows the notification at once. Failures are not reported.
    virtual void post(const std::string& identifier, Content content) = 0;
    // Asks the user for permission to show alerts with sound; the answer is not reported.
    virtual void requestAuthorization() = 0;
};

} // namespace quaymark
