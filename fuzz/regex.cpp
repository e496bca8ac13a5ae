// The regular-expression wrapper on outside text, with the patterns the parsers use: every match
// lies inside the text, groups are pieces of their match, and findAll's matches are ordered and
// do not overlap.
#include "discovery/regex.h"
#include "support/fuzz_check.h"

#include <array>

using namespace quaymark;

namespace {

struct Pattern {
    const char* text;
    bool caseless;
};

constexpr std::array<Pattern, 6> patterns{{
    {R"(:(\d+)->)", false},
    {R"(:(\d{2,5})\b)", false},
    {R"(port (\d{2,5})\b)", true},
    {"\x1b\\[[0-9;?]*[A-Za-z]", false},
    {R"(-(arm64|x86_64|amd64)$)", false},
    {R"(v?\d+(\.\d+)+)", false},
}};

void checkMatch(const Regex::Match& m, std::string_view text) {
    FUZZ_CHECK(m.begin <= m.end && m.end <= text.size());
    std::string_view whole = text.substr(m.begin, m.end - m.begin);
    for (const auto& group : m.groups)
        if (group) FUZZ_CHECK(fuzz::contains(whole, *group));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static const std::vector<Regex> compiled = [] {
        std::vector<Regex> all;
        for (const auto& p : patterns)
            all.emplace_back(p.text, p.caseless);
        return all;
    }();
    // The first byte picks the pattern; the rest is the text.
    const Regex& regex = compiled[data[0] % compiled.size()];
    std::string_view text = fuzz::asText(data + 1, size - 1);

    size_t previousEnd = 0;
    for (const auto& m : regex.findAll(text)) {
        checkMatch(m, text);
        FUZZ_CHECK(m.begin >= previousEnd);
        previousEnd = m.end;
    }
    if (auto first = regex.search(text)) checkMatch(*first, text);
    regex.fullMatch(text);
    return 0;
}
