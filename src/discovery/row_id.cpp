#include "discovery/row_id.h"

#include <array>
#include <charconv>

namespace quaymark {

namespace {

template <class Number> std::optional<Number> wholeNumber(std::string_view text) {
    Number value{};
    if (text.empty()) return std::nullopt;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    // One spelling per id: "07:80" is not the text of any id.
    const std::string_view digits = text.front() == '-' ? text.substr(1) : text;
    if (digits.size() > 1 && digits.front() == '0') return std::nullopt;
    return value;
}

} // namespace

std::string RowId::text() const {
    // Written in place: a list of hundreds of rows asks for every row's text on each update.
    std::array<char, 32> buffer{};
    const auto pid = std::to_chars(buffer.data(), buffer.data() + 12, pid_).ptr; // 11 characters at most
    *pid = ':';
    const auto end = std::to_chars(pid + 1, buffer.data() + buffer.size(), port_).ptr;
    return std::string(buffer.data(), end);
}

std::optional<RowId> RowId::parse(std::string_view text) {
    const auto colon = text.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const auto pid = wholeNumber<int32_t>(text.substr(0, colon));
    const auto port = wholeNumber<int64_t>(text.substr(colon + 1));
    if (!pid || !port) return std::nullopt;
    return RowId(*pid, *port);
}

} // namespace quaymark
