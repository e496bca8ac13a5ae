#pragma once

#include <string>
#include <vector>

namespace quaymark {

// Before the app's QApplication: whether a display Qt will try answers. Qt's platform plugins
// abort the process when none of theirs does; this finds it out first. Empty when one answers (or
// the platforms tried need none); else, for each display tried, which it was and why it failed.
std::vector<std::string> unreachableDisplays();

} // namespace quaymark
