#pragma once

#include <cstdint>
#include <string>

namespace quaymark {

// The outcome of an HTTP probe. Only the two HTTP cases carry a status code; the factories keep
// the code 0 for the others so equality compares case and payload.
class Health {
  public:
    enum class Kind { responding, serverError, noResponse, unknown };

    Health() = default; // unknown
    static Health responding(int64_t code) { return Health(Kind::responding, code); }
    static Health serverError(int64_t code) { return Health(Kind::serverError, code); }
    static Health noResponse() { return Health(Kind::noResponse, 0); }
    static Health unknown() { return Health(Kind::unknown, 0); }

    Kind kind() const { return kind_; }
    // The HTTP status code of `responding` and `serverError`; 0 otherwise.
    int64_t code() const { return code_; }
    bool isHTTP() const { return kind_ == Kind::responding || kind_ == Kind::serverError; }

    // Short text for tooltips, accessibility labels and chips.
    std::string label() const;

    bool operator==(const Health&) const = default;

  private:
    Health(Kind kind, int64_t code) : kind_(kind), code_(code) {}
    Kind kind_ = Kind::unknown;
    int64_t code_ = 0;
};

} // namespace quaymark
