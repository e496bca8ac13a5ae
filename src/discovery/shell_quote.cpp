#include "discovery/process_arguments.h"

#include "os/ascii.h"

#include <algorithm>
#include <optional>

namespace quaymark::ProcessArguments {

namespace {

bool isBareWordByte(char c) {
    if (isAsciiAlphanumeric(c)) return true;
    switch (c) {
    case '-':
    case '_':
    case '.':
    case '/':
    case '=':
    case ':':
    case '@':
    case '%':
    case '+':
    case ',':
        return true;
    default:
        return false;
    }
}

// A word the shell takes literally. Any non-ASCII byte quotes the word, which is the same as
// testing whole characters. A leading "=" (zsh expands =cmd to a path) or "~" is not literal.
bool isBareWord(const std::string& word) {
    if (word.empty() || word.front() == '=') return false;
    for (char c : word)
        if (!isBareWordByte(c)) return false;
    return true;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Where the value of an assignment word that starts at `at` ends: at the first blank outside
// quotes. None where the shell would read more into it than quoted text and variables (a command
// substitution, an expansion in braces, an operator, an unclosed quote).
std::optional<size_t> valueEnd(std::string_view line, size_t at) {
    while (at < line.size() && !isBlank(line[at])) {
        const char c = line[at];
        if (c == '\'') {
            const size_t close = line.find('\'', at + 1);
            if (close == std::string_view::npos) return std::nullopt;
            at = close + 1;
        } else if (c == '"') {
            for (++at; at < line.size() && line[at] != '"'; ++at) {
                if (line[at] == '`' ||
                    (line[at] == '$' && at + 1 < line.size() && (line[at + 1] == '(' || line[at + 1] == '{')))
                    return std::nullopt;
                if (line[at] == '\\') ++at;
            }
            if (at >= line.size()) return std::nullopt;
            ++at;
        } else if (c == '\\') {
            at += 2;
        } else if (std::string_view(";&|<>()`").find(c) != std::string_view::npos ||
                   (c == '$' && at + 1 < line.size() && (line[at + 1] == '(' || line[at + 1] == '{'))) {
            return std::nullopt;
        } else {
            ++at;
        }
    }
    return std::min(at, line.size());
}

} // namespace

bool isVariableName(std::string_view name) {
    if (name.empty() || isAsciiDigit(name.front())) return false;
    return std::all_of(name.begin(), name.end(), [](char c) { return isAsciiAlphanumeric(c) || c == '_'; });
}

std::pair<std::string, std::string> splitLeadingAssignments(std::string_view line) {
    size_t at = 0;
    size_t command = 0;
    while (true) {
        while (at < line.size() && isBlank(line[at]))
            ++at;
        const size_t equals = line.find('=', at);
        if (equals == std::string_view::npos || !isVariableName(line.substr(at, equals - at))) break;
        const auto end = valueEnd(line, equals + 1);
        if (!end) return {"", std::string(line)};
        at = *end;
        command = at;
    }
    while (command < line.size() && isBlank(line[command]))
        ++command;
    std::string_view words = line.substr(0, command);
    while (!words.empty() && isBlank(words.back()))
        words.remove_suffix(1);
    return {std::string(words), std::string(line.substr(command))};
}

std::string shellQuoted(const std::vector<std::string>& arguments) {
    std::string line;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& word = arguments[i];
        if (i > 0) line += ' ';
        if (isBareWord(word)) {
            line += word;
            continue;
        }
        line += '\'';
        for (char c : word) {
            if (c == '\'')
                line += "'\\''";
            else
                line += c;
        }
        line += '\'';
    }
    return line;
}

} // namespace quaymark::ProcessArguments
