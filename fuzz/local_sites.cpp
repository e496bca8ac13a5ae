// The Herd and Valet configuration and the parked folders it names: a config decodes only with
// "paths" and "tld" of the right types, and every site found is a listed sub-folder whose
// lower-case name, the top-level domain and the TLS state make up its domain and URL.
#include "discovery/local_sites.h"
#include "discovery/unicode_text.h"
#include "support/fuzz_check.h"
#include "support/scratch_folder.h"

#include <fuzzer/FuzzedDataProvider.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>

using namespace quaymark;
using LocalSites::Config;
namespace fs = std::filesystem;

namespace {

// Seeds write "@PARKED@" where the scratch folder's path belongs.
std::string withParkedFolder(std::string text, const std::string& parked) {
    for (size_t at = text.find("@PARKED@"); at != std::string::npos;
         at = text.find("@PARKED@", at + parked.size()))
        text.replace(at, 8, parked);
    return text;
}

bool isPlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string("/\0", 2)) == std::string::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const fs::path home = fuzz::emptyScratchFolder("sites");
    const fs::path parked = home / "Sites";
    const fs::path configFolder = home / ".config/valet";
    const fs::path nginx = configFolder / "Nginx";
    fs::create_directories(parked);
    fs::create_directories(nginx);

    const std::string configText = withParkedFolder(input.ConsumeRandomLengthString(), parked.string());
    const auto config = Config::decode(configText);
    if (config) {
        const nlohmann::json again{{"paths", config->paths}, {"tld", config->tld}};
        FUZZ_CHECK(Config::decode(again.dump()) == config);
    }

    // The parked folder's entries: sub-folders or files, some with a TLS item in Nginx.
    std::map<std::string, bool> folders; // name -> is a folder
    while (input.remaining_bytes() > 0 && folders.size() < 8) {
        const std::string name = input.ConsumeRandomLengthString(64);
        const bool isFolder = input.ConsumeBool();
        const bool tls = input.ConsumeBool();
        if (!isPlainName(name) || folders.count(name)) continue;
        std::error_code ec;
        if (isFolder)
            fs::create_directory(parked / name, ec);
        else
            std::ofstream(parked / name) << "x";
        if (tls) std::ofstream(nginx / name) << "x";
        folders[name] = isFolder;
    }

    const std::string tld = config ? config->tld : "test";
    for (const auto& site : LocalSites::scan(Config{{parked.string()}, tld}, nginx)) {
        FUZZ_CHECK(site.domain.ends_with("." + tld));
        const std::string lowerName = site.domain.substr(0, site.domain.size() - tld.size() - 1);
        // Folders that differ only in letter case give the same domain: one of them is the source.
        const bool fromAFolder = std::any_of(folders.begin(), folders.end(), [&](const auto& entry) {
            if (!entry.second || entry.first.starts_with(".") || lowercased(entry.first) != lowerName)
                return false;
            const bool tls = fs::exists(nginx / site.domain) || fs::exists(nginx / entry.first);
            return site.url == (tls ? "https://" : "http://") + site.domain;
        });
        FUZZ_CHECK(fromAFolder);
        FUZZ_CHECK(std::all_of(lowerName.begin(), lowerName.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
        }));
        FUZZ_CHECK(site.domain.find_first_of(":/?#@\\ ") == std::string::npos);
    }

    // The same configuration read from the home folder, when it names only the scratch folder.
    const bool onlyScratch = config && std::all_of(config->paths.begin(), config->paths.end(),
                                                   [&](const auto& p) { return p == parked.string(); });
    if (onlyScratch) {
        std::ofstream(configFolder / "config.json", std::ios::binary) << configText;
        ::setenv("HOME", home.c_str(), 1);
        const auto all = LocalSites::allSites();
        for (size_t i = 1; i < all.size(); ++i)
            FUZZ_CHECK(all[i - 1].domain <= all[i].domain);
        for (size_t i = 0; i < all.size(); ++i)
            FUZZ_CHECK(std::count(all.begin(), all.end(), all[i]) == 1);
    }
    return 0;
}
