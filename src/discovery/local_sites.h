#pragma once

#include "discovery/listening_port.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quaymark::LocalSites {

// A site served by Herd or Valet from a parked folder.
struct Site {
    std::string domain; // lower-case folder name + "." + the configured top-level domain
    std::string url;    // "https://<domain>" or "http://<domain>"

    const std::string& id() const { return domain; }
    bool operator==(const Site&) const = default;
};

// The members of an environment's config.json that are read.
struct Config {
    std::vector<std::string> paths; // parked folders
    std::string tld;                // without the leading dot, as written

    // Absent unless the text is a JSON object with "paths" (strings) and "tld" (a string).
    static std::optional<Config> decode(const std::string& json);
    bool operator==(const Config&) const = default;
};

// The sites of the parked folders, in path order and, within one, in listing order.
std::vector<Site> scan(const Config& config, const std::filesystem::path& nginxDirectory);

// Ascending by domain, compared code point by code point after canonical normalisation (so
// upper-case ASCII sorts before lower-case); equal domains keep their order.
void sortSitesByDomain(std::vector<Site>& sites);

// The sites of Herd and Valet under the home folder, without repeats, sorted by domain (equal
// domains keep the order they were found in). Never throws.
std::vector<Site> allSites();

// allSites() for the nginx server of such an environment (port 80 or 443), else nothing.
std::vector<Site> sites(const ListeningPort& port);

} // namespace quaymark::LocalSites

template <> struct std::hash<quaymark::LocalSites::Site> {
    size_t operator()(const quaymark::LocalSites::Site& s) const noexcept {
        return std::hash<std::string>{}(s.domain) * 31 + std::hash<std::string>{}(s.url);
    }
};
