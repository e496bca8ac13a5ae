#include "discovery/process_arguments.h"

#include "discovery/unicode_text.h"
#include "os/proc_root.h"

#include <cstring>

namespace quaymark::ProcessArguments {

namespace {

// KEY=VALUE at its first "="; a string without one is skipped, a later key wins.
void addEnvironmentEntry(std::map<std::string, std::string>& environment, const std::string& entry) {
    const size_t eq = entry.find('=');
    if (eq == std::string::npos) return;
    environment.insert_or_assign(entry.substr(0, eq), entry.substr(eq + 1));
}

// NUL-ended strings from `at`, up to an empty one or the end (where the last may lack its NUL),
// decoded as UTF-8 with bad sequences replaced.
std::vector<std::string> nulEndedStrings(std::string_view record, size_t at) {
    std::vector<std::string> strings;
    while (at < record.size()) {
        size_t end = record.find('\0', at);
        if (end == at) break; // the empty string that ends the environment
        if (end == std::string_view::npos) end = record.size();
        strings.push_back(decodeUtf8Lossy(record.substr(at, end - at)));
        at = end + 1;
    }
    return strings;
}

} // namespace

std::optional<Info> parseProcArgs(std::string_view record) {
    if (record.size() < 5) return std::nullopt;
    int32_t argc = 0;
    std::memcpy(&argc, record.data(), sizeof argc);

    size_t at = 4;
    // The executable's path, then its NUL padding.
    while (at < record.size() && record[at] != '\0')
        ++at;
    while (at < record.size() && record[at] == '\0')
        ++at;
    const std::vector<std::string> strings = nulEndedStrings(record, at);

    if (argc < 1 || strings.size() < static_cast<size_t>(argc)) return std::nullopt;
    Info info;
    info.arguments.assign(strings.begin(), strings.begin() + argc);
    for (size_t i = static_cast<size_t>(argc); i < strings.size(); ++i)
        addEnvironmentEntry(info.environment, strings[i]);
    return info;
}

std::map<std::string, std::string> parseEnvironment(std::string_view environ) {
    std::map<std::string, std::string> environment;
    for (const std::string& entry : nulEndedStrings(environ, 0))
        addEnvironmentEntry(environment, entry);
    return environment;
}

std::optional<Info> info(int32_t pid) {
    if (pid <= 0) return std::nullopt;
    std::optional<std::string> cmdline = readProcFile(pid, "cmdline");
    std::optional<std::string> environ = readProcFile(pid, "environ");
    if (!cmdline || !environ || cmdline->empty()) return std::nullopt;
    // A process that rewrote its title may leave the last argument unterminated.
    if (cmdline->back() != '\0') cmdline->push_back('\0');
    if (!environ->empty() && environ->back() != '\0') environ->push_back('\0');

    // Build the same record the decoder reads elsewhere, so both give one result (an empty
    // argument cuts the list short in both). The executable's path is skipped by the decoder.
    int32_t argc = 0;
    for (char c : *cmdline)
        argc += c == '\0';
    std::string record(sizeof argc, '\0');
    std::memcpy(record.data(), &argc, sizeof argc);
    record += "-";
    record.push_back('\0');
    record += *cmdline;
    record += *environ;
    record.push_back('\0');
    return parseProcArgs(record);
}

} // namespace quaymark::ProcessArguments
