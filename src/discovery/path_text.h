#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quaymark {

// The last component of a path, trailing slashes ignored; "/" for the root folder, "" for the
// empty path.
std::string lastPathComponent(std::string_view path);

// The path without its last component, trailing slashes ignored; "/" for the root folder and what
// lies right under it, "" for a path of one component.
std::string parentPath(std::string_view path);

// The path with a leading home folder written as "~".
std::string abbreviateHome(std::string_view path, std::string_view home);

// The bundle an executable path lies in: the path up to its first ".app/", plus ".app".
std::optional<std::string> bundleOf(std::string_view executablePath);

} // namespace quaymark
