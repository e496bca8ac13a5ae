#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quaymark {

// Names one process's row for one port: what the lists keep their rows by and the store keys its
// per-port tables with. Its text, "<pid>:<port>", is for what needs text (object and accessibility
// names, the keyed lists' keys) and reads back with parse().
class RowId {
  public:
    RowId() = default;
    RowId(int32_t pid, int64_t port) : pid_(pid), port_(port) {}

    int32_t pid() const { return pid_; }
    int64_t port() const { return port_; }

    std::string text() const;
    // The id of a text that text() made; nothing for any other text.
    static std::optional<RowId> parse(std::string_view text);

    bool operator==(const RowId&) const = default;
    // Ordered by pid, then port.
    bool operator<(const RowId& other) const {
        return pid_ != other.pid_ ? pid_ < other.pid_ : port_ < other.port_;
    }

  private:
    int32_t pid_ = 0;
    int64_t port_ = 0;
};

} // namespace quaymark

template <> struct std::hash<quaymark::RowId> {
    size_t operator()(const quaymark::RowId& id) const noexcept {
        return std::hash<int64_t>{}(id.port()) * 31 + std::hash<int32_t>{}(id.pid());
    }
};
