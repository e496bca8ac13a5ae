#include "discovery/listening_port.h"

#include "discovery/path_text.h"
#include "discovery/regex.h"
#include "discovery/unicode_text.h"
#include "os/user_folders.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <unordered_set>

namespace quaymark {

namespace {

constexpr std::array<std::string_view, 2> kBrewLabelPrefixes = {"sh.brew.", "homebrew.mxcl."};
constexpr std::array<std::string_view, 5> kContainerRuntimeWords = {"docker", "vpnkit", "orbstack", "colima",
                                                                    "podman"};
constexpr std::array<std::string_view, 3> kPublicFolderNames = {"public", "web", "www"};
constexpr std::array<std::string_view, 8> kGenericFolderNames = {"bin",    "sbin",         "lib", "libexec",
                                                                 "daemon", "source_files", "tmp", "/"};

struct NameRule {
    std::string_view needle;
    std::string_view name;
};
constexpr std::array<NameRule, 4> kDisplayNameRules = {{
    {"artisan serve", "Laravel"},
    {"illuminate/foundation/resources/server.php", "Laravel"},
    {"gradledaemon", "Gradle daemon"},
    {"kotlincompiledaemon", "Kotlin daemon"},
}};
constexpr NameRule kHerdRule = {"/herd/", "Herd"};

constexpr std::array<std::string_view, 17> kToolingNoiseWords = {
    "gradledaemon",    "kotlincompiledaemon", "code helper",   "cursor helper",
    "language-server", "languageserver",      "langserver",    "devsense",
    "intelephense",    "jetbrains",           "intellij",      "phpstorm",
    "webstorm",        "sourcekit-lsp",       "rust-analyzer", "gopls",
    "tsserver"};

constexpr std::array<int64_t, 8> kNonWebPorts = {3306, 33060, 5432, 6379, 27017, 11211, 5672, 5037};
constexpr std::array<std::string_view, 12> kNonWebFragments = {"mysql",   "mariadb", "postgres", "redis",
                                                               "valkey",  "mongo",   "memcache", "clickhouse",
                                                               "php-fpm", "adb",     "rabbitmq", "sshd"};

const std::unordered_set<std::string>& knownServiceNames() {
    // Function-local static: built once, thread-safe initialisation.
    static const std::unordered_set<std::string> names = {
        "postgres",    "mysqld",    "mariadbd", "redis-server", "valkey-server",
        "mongod",      "memcached", "ollama",   "mailpit",      "mailhog",
        "meilisearch", "minio",     "caddy",    "httpd",        "nginx"};
    return names;
}

bool contains(std::string_view haystack, std::string_view needle) {
    return haystack.find(needle) != std::string_view::npos;
}

template <size_t N>
bool containsAny(std::string_view haystack, const std::array<std::string_view, N>& words) {
    for (auto word : words)
        if (contains(haystack, word)) return true;
    return false;
}

template <typename T> void hashCombine(size_t& seed, const T& value) {
    seed ^= std::hash<T>{}(value) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

template <typename T> void hashCombine(size_t& seed, const std::optional<T>& value) {
    hashCombine(seed, value.has_value());
    if (value) hashCombine(seed, *value);
}

void hashCombine(size_t& seed, const std::optional<Date>& value) {
    hashCombine(seed, value.has_value());
    if (value) hashCombine(seed, value->time_since_epoch().count());
}

} // namespace

std::optional<std::string> ListeningPort::brewServiceName() const {
    if (!service) return std::nullopt;
    std::string_view label = *service;
    if (isSystemdService()) {
        // On Linux, Homebrew runs a formula as the unit "homebrew.<formula>.service".
        if (!label.ends_with(".service")) return std::nullopt;
        label.remove_suffix(std::string_view(".service").size());
        for (auto prefix : kBrewLabelPrefixes)
            if (label.starts_with(prefix)) return std::string(label.substr(prefix.size()));
        if (label.starts_with("homebrew."))
            return std::string(label.substr(std::string_view("homebrew.").size()));
        return std::nullopt;
    }
    for (auto prefix : kBrewLabelPrefixes)
        if (label.starts_with(prefix)) return std::string(label.substr(prefix.size()));
    return std::nullopt;
}

bool ListeningPort::isSystemdService() const {
    return service && serviceManager != ServiceManager::launchd;
}

std::optional<std::string> ListeningPort::containerName() const {
    if (!container) return std::nullopt;
    std::string first = container->substr(0, container->find(" \u00B7 "));
    if (first.empty()) return std::nullopt;
    return first;
}

bool ListeningPort::isContainerRuntime() const {
    return containsAny(lowercased(command), kContainerRuntimeWords);
}

std::optional<std::string> ListeningPort::projectName() const {
    if (!cwd) return std::nullopt;
    if (inSessionRootFolder()) return "/"; // not a project: where the session starts programs
    std::string last = lastPathComponent(*cwd);
    for (auto name : kPublicFolderNames)
        if (last == name) return lastPathComponent(parentPath(*cwd));
    return last;
}

bool ListeningPort::inSessionRootFolder() const {
    return cwd && isSessionRootFolder(*cwd, ownerHome);
}

bool ListeningPort::hasProjectFolder() const {
    if (!cwd) return false;
    return !isGenericFolderName(projectName().value_or(""));
}

std::string ListeningPort::displayName() const {
    const std::string haystack = lowercased(args.value_or("") + " " + cwd.value_or(""));
    for (const auto& rule : kDisplayNameRules)
        if (contains(haystack, rule.needle)) return std::string(rule.name);
    // A PHP process merely run from inside a Herd installation is not Herd itself.
    const bool skipHerd =
        lowercased(command).starts_with("php") && !contains(lowercased(cwd.value_or("")), kHerdRule.needle);
    if (!skipHerd && contains(haystack, kHerdRule.needle)) return std::string(kHerdRule.name);
    if (auto brew = brewServiceName()) return *brew;
    return plainCommandName(command);
}

bool ListeningPort::isKnownService() const {
    const std::string name = lowercased(plainCommandName(command));
    return knownServiceNames().count(name) > 0 || name.starts_with("lm studio");
}

bool ListeningPort::isToolingNoise() const {
    if (containsAny(lowercased(command + " " + args.value_or("")), kToolingNoiseWords)) return true;
    return lowercased(command).ends_with(".ls");
}

bool ListeningPort::isDevServer() const {
    for (auto p : kNonWebPorts)
        if (port == p) return false;
    return !containsAny(lowercased(command + " " + container.value_or("")), kNonWebFragments);
}

bool ListeningPort::isRelevant() const {
    const bool owned = container.has_value() || (cwd.has_value() && !inSessionRootFolder()) ||
                       brewServiceName().has_value() || isKnownService();
    return owned && !isToolingNoise();
}

std::string plainCommandName(const std::string& command) {
    for (std::string_view suffix : {"-arm64", "-x86_64", "-amd64"}) {
        if (command.size() >= suffix.size() && std::string_view(command).ends_with(suffix))
            return command.substr(0, command.size() - suffix.size());
    }
    return command;
}

std::string formatUptime(double seconds) {
    // Negative and NaN count as zero; huge values saturate.
    int64_t s = 0;
    if (seconds >= static_cast<double>(std::numeric_limits<int64_t>::max()))
        s = std::numeric_limits<int64_t>::max();
    else if (seconds > 0)
        s = static_cast<int64_t>(std::trunc(seconds));
    if (s >= 86400) return std::to_string(s / 86400) + "d " + std::to_string((s % 86400) / 3600) + "h";
    if (s >= 3600) return std::to_string(s / 3600) + "h " + std::to_string((s % 3600) / 60) + "m";
    if (s >= 60) return std::to_string(s / 60) + "m";
    return std::to_string(s) + "s";
}

bool isGenericFolderName(std::string_view name) {
    const std::string lower = lowercased(name);
    for (auto generic : kGenericFolderNames)
        if (lower == generic) return true;
    static const Regex version(R"(v?\d+(\.\d+)+)");
    return version.fullMatch(name);
}

} // namespace quaymark

size_t std::hash<quaymark::ListeningPort>::operator()(const quaymark::ListeningPort& p) const noexcept {
    using quaymark::hashCombine;
    size_t seed = 0;
    hashCombine(seed, p.pid);
    hashCombine(seed, p.command);
    hashCombine(seed, p.port);
    hashCombine(seed, p.isExposed);
    hashCombine(seed, p.cwd);
    hashCombine(seed, p.startedAt);
    hashCombine(seed, p.args);
    hashCombine(seed, p.service);
    hashCombine(seed, p.container);
    hashCombine(seed, p.cpu);
    hashCombine(seed, p.memoryKB);
    hashCombine(seed, p.workerPID);
    hashCombine(seed, p.hostApp);
    hashCombine(seed, p.agent);
    hashCombine(seed, static_cast<int>(p.serviceManager));
    hashCombine(seed, p.ownerHome);
    return seed;
}
