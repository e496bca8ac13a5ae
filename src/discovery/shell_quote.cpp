#include "discovery/process_arguments.h"

#include "os/ascii.h"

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

} // namespace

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
