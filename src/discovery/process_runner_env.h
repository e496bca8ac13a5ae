#pragma once

#include <string>
#include <utility>
#include <vector>

namespace quaymark {

// Name and value of an environment variable set for one child only.
using EnvironmentOverride = std::pair<std::string, std::string>;

// runCommand with variables added to (or replacing those of) the caller's environment.
std::string runCommandWithEnvironment(const std::string& executable,
                                      const std::vector<std::string>& arguments, bool mergeStderr,
                                      double timeoutSeconds,
                                      const std::vector<EnvironmentOverride>& environment);

} // namespace quaymark
