// Wraps a compiled PCRE2 pattern behind a private Impl, so callers never include pcre2.h. The
// constructor compiles the pattern once and throws on a bad one. search, fullMatch and findAll
// each create fresh match data per call, so no match state lives in the object between calls.
// Captured groups come back as copied strings, absent for a group that did not take part.
#define PCRE2_CODE_UNIT_WIDTH 8
#include "discovery/regex.h"

#include <pcre2.h>
#include <stdexcept>

namespace quaymark {

struct Regex::Impl {
    pcre2_code* code = nullptr;
    ~Impl() { pcre2_code_free(code); }
};

Regex::Regex(std::string_view pattern, bool caseless) : impl_(std::make_unique<Impl>()) {
    int error = 0;
    PCRE2_SIZE offset = 0;
    // MATCH_INVALID_UTF: outside text may hold ill-formed bytes; they simply never match.
    uint32_t options = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF | (caseless ? PCRE2_CASELESS : 0);
    impl_->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), options, &error,
                                &offset, nullptr);
    if (!impl_->code) throw std::invalid_argument("bad pattern: " + std::string(pattern));
}

Regex::~Regex() = default;
Regex::Regex(Regex&&) noexcept = default;
Regex& Regex::operator=(Regex&&) noexcept = default;

namespace {

struct MatchData {
    pcre2_match_data* data;
    // Sized from the pattern, so the ovector has a pair for every capture group.
    explicit MatchData(const pcre2_code* code) : data(pcre2_match_data_create_from_pattern(code, nullptr)) {}
    ~MatchData() { pcre2_match_data_free(data); }
};

} // namespace

std::optional<Regex::Match> Regex::search(std::string_view text, size_t from) const {
    // A start past the end finds nothing; a start equal to the size can still give an empty match.
    if (from > text.size()) return std::nullopt;
    MatchData md(impl_->code);
    int rc = pcre2_match(impl_->code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), from, 0,
                         md.data, nullptr);
    if (rc < 0) return std::nullopt;
    PCRE2_SIZE* ov = pcre2_get_ovector_pointer(md.data);
    uint32_t count = pcre2_get_ovector_count(md.data);
    Match m;
    m.begin = ov[0];
    m.end = ov[1];
    for (uint32_t i = 1; i < count; ++i) {
        // pcre2_match returns one more than the highest group that was set, so groups at or beyond
        // it, and unset ones, are given as absent; each group keeps one entry, in pattern order.
        if (ov[2 * i] == PCRE2_UNSET || static_cast<int>(i) >= rc)
            m.groups.emplace_back(std::nullopt);
        else
            m.groups.emplace_back(std::string(text.substr(ov[2 * i], ov[2 * i + 1] - ov[2 * i])));
    }
    return m;
}

bool Regex::fullMatch(std::string_view text) const {
    MatchData md(impl_->code);
    // Both anchors make the match span the whole text, not just a prefix.
    int rc = pcre2_match(impl_->code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0,
                         PCRE2_ANCHORED | PCRE2_ENDANCHORED, md.data, nullptr);
    return rc >= 0;
}

std::vector<Regex::Match> Regex::findAll(std::string_view text) const {
    std::vector<Match> all;
    size_t from = 0;
    while (auto m = search(text, from)) {
        // After an empty match the next search starts one byte on, so the loop cannot keep finding
        // the same place.
        from = m->end > m->begin ? m->end : m->end + 1;
        all.push_back(std::move(*m));
        if (from > text.size()) break;
    }
    return all;
}

} // namespace quaymark
