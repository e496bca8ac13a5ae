#include "discovery/local_sites.h"

#include "discovery/unicode_text.h"
#include "os/ascii.h"
#include "os/user_folders.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace fs = std::filesystem;

namespace quaymark::LocalSites {

namespace {

// Where each environment keeps its config.json and Nginx folder, below the home folder.
const char* const kConfigFolders[] = {
    "Library/Application Support/Herd/config/valet",
    ".config/valet",
};

bool isSiteName(std::string_view lowerName) {
    return std::all_of(lowerName.begin(), lowerName.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || isAsciiDigit(c) || c == '.' || c == '-';
    });
}

// A host that makes a URL of its own: nothing that would end the host or change what follows.
bool isUsableHost(std::string_view host) {
    if (host.empty()) return false;
    return std::none_of(host.begin(), host.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte <= 0x20 || byte == 0x7F ||
               std::string_view(":/?#[]@%\\\"<>^`{|}").find(c) != std::string_view::npos;
    });
}

std::optional<std::string> readWhole(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

std::optional<Config> Config::decode(const std::string& json) {
    const nlohmann::json root = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
    if (!root.is_object()) return std::nullopt;
    const auto paths = root.find("paths");
    const auto tld = root.find("tld");
    if (paths == root.end() || !paths->is_array() || tld == root.end() || !tld->is_string())
        return std::nullopt;
    Config config;
    for (const auto& path : *paths) {
        if (!path.is_string()) return std::nullopt;
        config.paths.push_back(path.get<std::string>());
    }
    config.tld = tld->get<std::string>();
    return config;
}

std::vector<Site> scan(const Config& config, const fs::path& nginxDirectory) {
    std::vector<Site> sites;
    for (const std::string& parked : config.paths) {
        std::error_code ec;
        for (auto it = fs::directory_iterator(parked, ec); !ec && it != fs::directory_iterator();
             it.increment(ec)) {
            const std::string name = it->path().filename().string();
            if (name.starts_with(".")) continue;
            const std::string lower = lowercased(name);
            if (!isSiteName(lower)) continue;
            std::error_code statError;
            if (!fs::is_directory(fs::path(parked) / name, statError)) continue;
            const std::string domain = lower + "." + config.tld;
            if (!isUsableHost(domain)) continue;
            const bool tls = fs::exists(nginxDirectory / domain, statError) ||
                             fs::exists(nginxDirectory / name, statError);
            sites.push_back({domain, (tls ? "https://" : "http://") + domain});
        }
    }
    return sites;
}

void sortSitesByDomain(std::vector<Site>& sites) {
    if (sites.size() < 2) return;
    // UTF-8 bytes order like code points, also beyond U+FFFF.
    std::vector<std::pair<std::string, size_t>> keys;
    keys.reserve(sites.size());
    for (size_t i = 0; i < sites.size(); ++i)
        keys.emplace_back(canonicalComposed(sites[i].domain), i);
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Site> sorted;
    sorted.reserve(sites.size());
    for (const auto& key : keys)
        sorted.push_back(std::move(sites[key.second]));
    sites = std::move(sorted);
}

std::vector<Site> allSites() {
    std::vector<Site> found;
    try {
        const fs::path home = homeFolder();
        for (const char* folder : kConfigFolders) {
            const fs::path configFolder = home / folder;
            const auto text = readWhole(configFolder / "config.json");
            if (!text) continue;
            const auto config = Config::decode(*text);
            if (!config) continue;
            for (Site& site : scan(*config, configFolder / "Nginx"))
                if (std::find(found.begin(), found.end(), site) == found.end())
                    found.push_back(std::move(site));
        }
    } catch (const std::exception&) {
        // A file-system failure just contributes no sites.
    }
    sortSitesByDomain(found);
    return found;
}

std::vector<Site> sites(const ListeningPort& port) {
    if (lowercased(port.command).find("nginx") == std::string::npos) return {};
    if (port.port != 80 && port.port != 443) return {};
    return allSites();
}

} // namespace quaymark::LocalSites
