// The decoder of a process's argument record, and the shell quoting of its arguments for a
// restart. A decoded record encodes back to one that decodes the same; quoted arguments split
// back into the same words, with nothing a shell would expand left outside quotes.
#include "discovery/process_arguments.h"
#include "discovery/unicode_text.h"
#include "support/fuzz_check.h"

#include <cstring>

using namespace quaymark;
using ProcessArguments::Info;

namespace {

std::string encode(const Info& info) {
    const auto argc = static_cast<int32_t>(info.arguments.size());
    std::string record(sizeof argc, '\0');
    std::memcpy(record.data(), &argc, sizeof argc);
    record += "/bin/x";
    record.append(3, '\0');
    for (const auto& argument : info.arguments)
        record += argument + '\0';
    for (const auto& [key, value] : info.environment)
        record += key + "=" + value + '\0';
    record += '\0';
    return record;
}

bool isBareByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::strchr("-_./=:@%+,", c) != nullptr;
}

// Splits what shellQuoted made the way a POSIX shell would, accepting only single quotes, the
// '\'' escape and bytes no shell treats specially; none when anything else stands unquoted.
std::optional<std::vector<std::string>> splitWords(std::string_view line) {
    std::vector<std::string> words;
    if (line.empty()) return words;
    std::string word;
    bool wordStart = true;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == ' ') {
            if (wordStart) return std::nullopt; // two spaces in a row, or a leading space
            words.push_back(std::move(word));
            word.clear();
            wordStart = true;
            continue;
        }
        if (c == '\'') {
            const size_t close = line.find('\'', i + 1);
            if (close == std::string_view::npos) return std::nullopt;
            word += line.substr(i + 1, close - i - 1);
            i = close;
        } else if (c == '\\') {
            if (i + 1 >= line.size() || line[i + 1] != '\'') return std::nullopt;
            word += '\'';
            ++i;
        } else {
            // A word may not start with "=" (zsh expands =cmd) or "~"; other bytes must be plain.
            if (!isBareByte(c) || (wordStart && c == '=')) return std::nullopt;
            word += c;
        }
        wordStart = false;
    }
    if (wordStart) return std::nullopt; // a trailing space
    words.push_back(std::move(word));
    return words;
}

void checkQuoting(const std::vector<std::string>& arguments) {
    const std::string line = ProcessArguments::shellQuoted(arguments);
    const auto words = splitWords(line);
    FUZZ_CHECK(words.has_value());
    FUZZ_CHECK(*words == arguments);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view record = fuzz::asText(data, size);
    const auto info = ProcessArguments::parseProcArgs(record);
    if (size < 5) FUZZ_CHECK(!info);
    if (info) {
        int32_t argc = 0;
        std::memcpy(&argc, data, sizeof argc);
        FUZZ_CHECK(argc >= 1 && info->arguments.size() == static_cast<size_t>(argc));
        for (const auto& argument : info->arguments) {
            FUZZ_CHECK(!argument.empty() && argument.find('\0') == std::string::npos);
            FUZZ_CHECK(decodeUtf8Lossy(argument) == argument);
        }
        for (const auto& [key, value] : info->environment)
            FUZZ_CHECK(key.find('=') == std::string::npos);
        FUZZ_CHECK(ProcessArguments::parseProcArgs(encode(*info)) == info);
        checkQuoting(info->arguments);
    }

    // Quoting alone, on any words (empty ones and bytes outside UTF-8 included): split at NUL.
    std::vector<std::string> words;
    size_t start = 0;
    for (size_t i = 0; i <= size; ++i) {
        if (i == size || data[i] == 0) {
            words.emplace_back(record.substr(start, i - start));
            start = i + 1;
        }
    }
    if (size == 0) words.clear();
    checkQuoting(words);
    return 0;
}
