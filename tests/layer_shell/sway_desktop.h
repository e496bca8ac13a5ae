#pragma once

#include <string>
#include <vector>

namespace quaymark::test {

// True when sway, grim and wtype are installed and the tests run on a bus of their own (see
// main.cpp); compositorUp says whether sway came up.
extern bool hasCompositor;
extern bool compositorUp;

// The output's size.
inline constexpr int kScreenWidth = 1280;
inline constexpr int kScreenHeight = 720;

// What the app needs to run as a client of the test's sway in a Wayland session.
std::vector<std::string> swaySession();

// What sway answers a message of swaymsg's (its tree of windows for {"-t", "get_tree"}, a command
// otherwise); empty when it cannot be reached.
std::string swayMessage(const std::vector<std::string>& arguments);

// Runs a Wayland client of the test's own (grim, wtype, ...) on the compositor; its exit status.
int runClient(const std::string& path, const std::vector<std::string>& arguments, std::string* out = nullptr);

} // namespace quaymark::test
