#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quaymark {

// A compiled PCRE2 pattern (UTF mode). The one regular-expression facility of the system.
class Regex {
  public:
    // Throws std::invalid_argument when the pattern does not compile (patterns are our own).
    explicit Regex(std::string_view pattern, bool caseless = false);
    ~Regex();
    Regex(Regex&&) noexcept;
    Regex& operator=(Regex&&) noexcept;

    struct Match {
        size_t begin = 0; // byte offsets of the whole match
        size_t end = 0;
        std::vector<std::optional<std::string>> groups; // capture groups 1..n
    };

    // True when the pattern matches the whole text.
    bool fullMatch(std::string_view text) const;
    // The first match at or after `from`.
    std::optional<Match> search(std::string_view text, size_t from = 0) const;
    // Every non-overlapping match, left to right.
    std::vector<Match> findAll(std::string_view text) const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace quaymark
