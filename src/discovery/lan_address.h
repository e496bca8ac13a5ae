#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quaymark {

// One entry of the machine's interface-address list.
struct InterfaceAddress {
    std::string name;
    int family = 0;     // AF_INET, AF_INET6, ...; 0 when the entry has no address
    unsigned flags = 0; // IFF_UP, IFF_LOOPBACK, ...
    // The address as numeric host text; absent when there is none or it cannot be converted.
    std::optional<std::string> address;
};

// The IPv4 address a phone on the same network can reach: up, not loopback, not link-local;
// "en0" first, then any "en..." interface, then the first that qualifies.
std::optional<std::string> chooseLanIPv4Address(const std::vector<InterfaceAddress>& entries);

// The machine's LAN IPv4 address in dotted decimal form, read afresh on each call.
std::optional<std::string> lanIPv4Address();

} // namespace quaymark
