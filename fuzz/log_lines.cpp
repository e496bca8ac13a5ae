// The log tail's reading of a file and its display lines, on any bytes: the snapshot is the
// file's last window, decoded, from its first whole line when cut; the lines are the text
// without colour and cursor sequences, split at line feeds, the last 400.
#include "discovery/unicode_text.h"
#include "store/log_tail.h"
#include "support/fuzz_check.h"
#include "support/scratch_folder.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <fstream>

using namespace quaymark;

namespace {

bool isParameter(char c) {
    return (c >= '0' && c <= '9') || c == ';' || c == '?';
}
bool isFinal(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// ESC "[" parameters and one letter, removed left to right in one pass.
std::string withoutControlSequences(std::string_view text) {
    std::string clean;
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '\x1b' && i + 1 < text.size() && text[i + 1] == '[') {
            size_t end = i + 2;
            while (end < text.size() && isParameter(text[end]))
                ++end;
            if (end < text.size() && isFinal(text[end])) {
                i = end + 1;
                continue;
            }
        }
        clean += text[i++];
    }
    return clean;
}

std::vector<std::string> expectedLines(std::string_view text) {
    const std::string clean = withoutControlSequences(text);
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t lf = clean.find('\n'); lf != std::string::npos; lf = clean.find('\n', start)) {
        std::string line = clean.substr(start, lf - start);
        if (line.ends_with('\r')) line.pop_back();
        lines.push_back(std::move(line));
        start = lf + 1;
    }
    lines.push_back(clean.substr(start));
    if (lines.size() > LogTail::displayedLines)
        lines.erase(lines.begin(), lines.end() - LogTail::displayedLines);
    return lines;
}

std::string expectedSnapshot(std::string_view bytes, int64_t maxBytes) {
    const auto size = static_cast<int64_t>(bytes.size());
    if (size <= maxBytes) return decodeUtf8Lossy(bytes);
    std::string text = decodeUtf8Lossy(bytes.substr(static_cast<size_t>(size - maxBytes)));
    if (const size_t lf = text.find('\n'); lf != std::string::npos) text.erase(0, lf + 1);
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    // Small windows, so short inputs reach the cut as a 48000-byte window does a long file.
    const auto maxBytes = input.ConsumeIntegralInRange<int64_t>(0, 256);
    const std::string bytes = input.ConsumeRemainingBytesAsString();

    const auto lines = LogTail::displayLines(bytes);
    FUZZ_CHECK(lines == expectedLines(bytes));

    const auto file = fuzz::emptyScratchFolder("log") / "app.log";
    std::ofstream(file, std::ios::binary) << bytes;
    const std::string snapshot = LogTail::snapshot(LogSource::file(file.string()), maxBytes);
    FUZZ_CHECK(snapshot == expectedSnapshot(bytes, maxBytes));
    FUZZ_CHECK(LogTail::displayLines(snapshot).size() <= LogTail::displayedLines);
    return 0;
}
