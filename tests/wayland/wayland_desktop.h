#pragma once

#include <string>
#include <vector>

namespace quaymark::test {

// True when weston is installed and the tests run on a bus of their own (see main.cpp);
// compositorUp says whether the compositor came up.
extern bool hasCompositor;
extern bool compositorUp;

// Whether a top-level window with exactly this title is mapped on the compositor.
bool waylandWindowShown(const std::string& title);

// What the app needs to run as a client of the test's compositor in a Wayland session.
std::vector<std::string> waylandSession();

} // namespace quaymark::test
