#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace quaymark {

inline constexpr const char* kPhoneCardTitle = "Open on your phone";
inline constexpr const char* kPhoneCardHint = "Scan with the camera. Your phone must be on the same network.";

// The address a phone opens: "http://<address>:<port>", no trailing slash; none without a LAN
// address.
std::optional<std::string> phoneURL(const std::optional<std::string>& lanAddress, int64_t port);

// Address look-ups run off the main thread and cannot be stopped; only the newest one started
// may set the card, so a late answer for an earlier port never replaces a newer one.
class PhoneLoads {
  public:
    // Starts a look-up for the port number and returns its ticket.
    uint64_t begin() { return ++latest_; }
    // Whether the look-up with this ticket may set the card.
    bool accepts(uint64_t ticket) const { return ticket == latest_; }

  private:
    uint64_t latest_ = 0;
};

} // namespace quaymark
