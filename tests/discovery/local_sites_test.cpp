/*
 * Tests LocalSites, which turns a config of parked folders and a top-level domain into sites of
 * domain and URL. scan lists the parked folders' entries as sites and switches one to https when
 * the nginx folder holds a file named after it; Config::decode parses the JSON; allSites reads the
 * Herd and the Valet config under the home folder and merges them; sites answers only for nginx on
 * port 80 or 443. The helpers here build a parked folder and a config with an Nginx folder beside
 * it, inside a temporary home.
 */
#include "discovery/local_sites.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
namespace LS = quaymark::LocalSites;
using LS::Site;

namespace quaymark::LocalSites {
void PrintTo(const Site& s, std::ostream* out) {
    *out << "{" << s.domain << " " << s.url << "}";
}
} // namespace quaymark::LocalSites

namespace {

// Config folders relative to the home; writeConfig puts config.json and an Nginx folder in each.
const char* const kHerd = "Library/Application Support/Herd/config/valet";
const char* const kValet = ".config/valet";

// Sorting by URL keeps comparisons independent of the order in which directory entries are read.
std::vector<Site> sorted(std::vector<Site> sites) {
    std::sort(sites.begin(), sites.end(), [](const Site& a, const Site& b) { return a.url < b.url; });
    return sites;
}

// A parked folder with the usual mix of entries.
fs::path parkedFolder(const quaymark::test::TempHome& home) {
    // Of these, scan keeps only Shop, as shop, and api.beta; blog_v1, .cache, café and the file
    // notes.txt give no site.
    const fs::path parked = home.path() / "Sites";
    for (const char* name : {"Shop", "api.beta", "blog_v1", ".cache", "caf\u00e9"})
        fs::create_directories(parked / name);
    std::ofstream(parked / "notes.txt") << "x";
    return parked;
}

void writeConfig(const quaymark::test::TempHome& home, const char* folder, const std::string& json) {
    const fs::path dir = home.path() / folder;
    fs::create_directories(dir / "Nginx");
    std::ofstream(dir / "config.json") << json;
}

TEST(LocalSites, ScanKeepsFoldersWithSiteNames) {
    quaymark::test::TempHome home;
    const fs::path parked = parkedFolder(home);
    const fs::path nginx = home.path() / "Nginx";
    fs::create_directories(nginx);

    // The second path does not exist and simply adds nothing.
    const LS::Config config{{parked.string(), (home.path() / "missing").string()}, "test"};
    EXPECT_EQ(sorted(LS::scan(config, nginx)), (std::vector<Site>{{"api.beta.test", "http://api.beta.test"},
                                                                  {"shop.test", "http://shop.test"}}));

    // An empty file named after the domain in the nginx folder turns that site's URL to https.
    std::ofstream(nginx / "shop.test") << "";
    EXPECT_EQ(sorted(LS::scan(config, nginx)), (std::vector<Site>{{"api.beta.test", "http://api.beta.test"},
                                                                  {"shop.test", "https://shop.test"}}));
    fs::remove(nginx / "shop.test");
    std::ofstream(nginx / "Shop") << ""; // the entry's own name, letter case kept
    // Sorted by URL, api.beta comes first, so index 1 is shop.
    EXPECT_EQ(sorted(LS::scan(config, nginx))[1], (Site{"shop.test", "https://shop.test"}));

    // A top-level domain that would change the URL's meaning gives no site.
    EXPECT_EQ(LS::scan({{parked.string()}, "test/evil"}, nginx), std::vector<Site>{});
}

// decode needs paths as an array of strings and tld as a string; extra keys like loopback are
// ignored and tld keeps its letter case. Any other shape, a non-object or text that is not JSON
// gives nullopt.
TEST(LocalSites, ConfigNeedsPathsAndTld) {
    EXPECT_EQ(LS::Config::decode(R"({"paths": ["/a", "/b"], "tld": "Test", "loopback": "127.0.0.1"})"),
              (LS::Config{{"/a", "/b"}, "Test"}));
    for (const char* bad :
         {R"({"paths": ["/a"]})", R"({"tld": "test"})", R"({"paths": "/a", "tld": "test"})",
          R"({"paths": ["/a", 1], "tld": "test"})", R"({"paths": [], "tld": 3})", "[]", "nope"})
        EXPECT_EQ(LS::Config::decode(bad), std::nullopt) << bad;
}

TEST(LocalSites, AllSitesMergesBothEnvironments) {
    quaymark::test::TempHome home;
    // A fresh home has neither config, so there are no sites.
    EXPECT_EQ(LS::allSites(), std::vector<Site>{});

    const fs::path parked = parkedFolder(home);
    const std::string both = R"({"paths": [")" + parked.string() + R"("], "tld": "test"})";
    // Both configs name the same folder and domain.
    writeConfig(home, kHerd, both);
    writeConfig(home, kValet, both);
    // Same folder, same TLS state: listed once.
    EXPECT_EQ(LS::allSites(), (std::vector<Site>{{"api.beta.test", "http://api.beta.test"},
                                                 {"shop.test", "http://shop.test"}}));

    // Different TLS states: once per URL, Herd's first.
    std::ofstream(home.path() / kValet / "Nginx" / "shop.test") << "";
    EXPECT_EQ(LS::allSites(), (std::vector<Site>{{"api.beta.test", "http://api.beta.test"},
                                                 {"shop.test", "http://shop.test"},
                                                 {"shop.test", "https://shop.test"}}));

    // A config without "tld" contributes nothing; the other one still counts.
    writeConfig(home, kHerd, R"({"paths": [")" + parked.string() + R"("]})");
    // Herd's config now lacks tld, so only Valet's entries remain: the shared api.beta and its
    // https shop.
    EXPECT_EQ(LS::allSites(), (std::vector<Site>{{"api.beta.test", "http://api.beta.test"},
                                                 {"shop.test", "https://shop.test"}}));
}

TEST(LocalSites, OnlyTheNginxOfPort80Or443GetsSites) {
    quaymark::test::TempHome home;
    const fs::path parked = parkedFolder(home);
    writeConfig(home, kValet, R"({"paths": [")" + parked.string() + R"("], "tld": "test"})");

    // Builds a port with only command and number set. The results show the command matched in any
    // letter case; another command on 80, or nginx on 8080, gets no sites.
    const auto port = [](std::string command, int64_t number) {
        quaymark::ListeningPort p;
        p.command = std::move(command);
        p.port = number;
        return p;
    };
    EXPECT_EQ(LS::sites(port("nginx", 80)).size(), 2u);
    EXPECT_EQ(LS::sites(port("NGINX", 443)).size(), 2u);
    EXPECT_TRUE(LS::sites(port("nginx", 8080)).empty());
    EXPECT_TRUE(LS::sites(port("httpd", 80)).empty());
}

} // namespace
