#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quaymark {

// The file an interpreter run with these arguments (argv[0] the interpreter) in `cwd` would need
// and cannot find, looked for as the interpreter looks: node adds ".js", ".json" and ".node" and
// runs a folder by its package.json's "main" or its index file; python runs a folder or a zip by
// its __main__; bash also looks a bare name up on `path`; ruby -C looks in another folder. None
// when the file is there, when the interpreter runs no file, or when it cannot be told (a loader
// that may add extensions of its own, a package.json that does not read).
std::optional<std::string> missingScript(const std::vector<std::string>& arguments, const std::string& cwd,
                                         std::string_view path);

} // namespace quaymark
