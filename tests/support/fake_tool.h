#pragma once

#include "support/temp_dir.h"

#include <string>
#include <vector>

namespace quaymark::test {

// A folder of fake executables. Each fake is a shell script that appends its arguments (one
// line per call, words separated by a unit separator \x1f) to <name>.calls and then runs the
// given body, e.g. "printf 'p100\\ncnode\\nn*:3000\\n'".
class FakeTools {
  public:
    // Writes an executable script named `name` and returns its path.
    std::string add(const std::string& name, const std::string& body);
    // Every recorded call of the fake, each as its argument list.
    std::vector<std::vector<std::string>> calls(const std::string& name) const;
    // A path in the folder where no executable exists.
    std::string missing(const std::string& name) const;
    const TempDir& dir() const { return dir_; }

  private:
    TempDir dir_;
};

} // namespace quaymark::test
