#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace quaymark {

// What a notification carries to its action, under the user-information keys "port", "args",
// "cwd" and "url".
struct NotificationPayload {
    std::optional<int64_t> port;
    std::optional<std::string> args; // the command line to run again
    std::optional<std::string> cwd;  // its working folder
    std::optional<std::string> url;  // a public address

    NotificationPayload() = default;
    // Reads "port" as an integer and the others as strings; a missing key or a value of another
    // type leaves the field absent. Never fails.
    explicit NotificationPayload(const nlohmann::json& userInfo);

    // Only the present fields are written.
    nlohmann::json userInfo() const;

    bool operator==(const NotificationPayload&) const = default;
};

} // namespace quaymark
