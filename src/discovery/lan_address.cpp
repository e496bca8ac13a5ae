#include "discovery/lan_address.h"

#include "discovery/unicode_text.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace quaymark {

std::optional<std::string> chooseLanIPv4Address(const std::vector<InterfaceAddress>& entries) {
    const InterfaceAddress* first = nullptr;
    const InterfaceAddress* firstEn = nullptr;
    for (const auto& entry : entries) {
        if (!entry.address || entry.family != AF_INET) continue;
        if ((entry.flags & (IFF_UP | IFF_LOOPBACK)) != IFF_UP) continue;
        if (entry.address->starts_with("169.254.")) continue; // link-local: no phone reaches it
        if (entry.name == "en0") return entry.address;
        if (!first) first = &entry;
        if (!firstEn && entry.name.starts_with("en")) firstEn = &entry;
    }
    if (firstEn) return firstEn->address;
    if (first) return first->address;
    return std::nullopt;
}

std::optional<std::string> lanIPv4Address() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return std::nullopt;
    std::vector<InterfaceAddress> entries;
    for (const ifaddrs* a = list; a; a = a->ifa_next) {
        InterfaceAddress entry;
        entry.name = a->ifa_name ? a->ifa_name : "";
        entry.flags = a->ifa_flags;
        if (a->ifa_addr) {
            entry.family = a->ifa_addr->sa_family;
            // Only IPv4 entries are ever chosen; Linux socket addresses carry no length byte.
            if (entry.family == AF_INET) {
                char host[NI_MAXHOST] = {};
                if (getnameinfo(a->ifa_addr, sizeof(sockaddr_in), host, sizeof host, nullptr, 0,
                                NI_NUMERICHOST) == 0)
                    entry.address = decodeUtf8Lossy(host);
            }
        }
        entries.push_back(std::move(entry));
    }
    freeifaddrs(list);
    return chooseLanIPv4Address(entries);
}

} // namespace quaymark
