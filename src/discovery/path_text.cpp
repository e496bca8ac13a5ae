/*
 * Works on slash-separated path text alone, without touching the file system. Trailing slashes are
 * trimmed first, so "a/b/" and "a/b" give the same answers.
 */
#include "discovery/path_text.h"

namespace quaymark {

namespace {

// Path text without its trailing slashes; "/" stays "/".
std::string_view trimTrailingSlashes(std::string_view path) {
    while (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    return path;
}

} // namespace

std::string lastPathComponent(std::string_view path) {
    path = trimTrailingSlashes(path);
    if (path == "/") return "/";
    const auto slash = path.rfind('/');
    // "a/b" gives "b", and a path with no slash is returned whole.
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string parentPath(std::string_view path) {
    path = trimTrailingSlashes(path);
    const auto slash = path.rfind('/');
    if (slash == std::string_view::npos) return "";
    // "a//b" gives "a"; "/a" leaves an empty parent, which becomes "/".
    const std::string_view parent = trimTrailingSlashes(path.substr(0, slash));
    return std::string(parent.empty() ? std::string_view("/") : parent);
}

std::string abbreviateHome(std::string_view path, std::string_view home) {
    home = trimTrailingSlashes(home);
    // A home of "/" would turn every path into "~…".
    if (home.empty() || home == "/") return std::string(path);
    if (path == home) return "~";
    // The slash check keeps home "/u/ab" from abbreviating "/u/abc/x".
    if (path.starts_with(home) && path.size() > home.size() && path[home.size()] == '/')
        return "~" + std::string(path.substr(home.size()));
    return std::string(path);
}

std::optional<std::string> bundleOf(std::string_view executablePath) {
    const size_t marker = executablePath.find(".app/");
    if (marker == std::string_view::npos) return std::nullopt;
    // Adding 4 keeps ".app" and drops the slash: "/A/X.app/Contents/M" gives "/A/X.app".
    return std::string(executablePath.substr(0, marker + 4));
}

} // namespace quaymark
