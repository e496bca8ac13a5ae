#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace quaymark {

// Starts a program that must outlive whoever asked for it, such as the opener, which may run the
// browser in the foreground: in a session of its own, standard streams on the null device, and
// never signalled. Returns when it has exited or after `wait`, whichever comes first; an exit
// after that is collected in the background. False when it could not be started.
bool startDetached(const std::string& path, const std::vector<std::string>& arguments,
                   std::chrono::milliseconds wait);

// Hands a URL or a path, as its one argument, to the desktop's opener of the tool table, detached.
// The opener usually hands over to a running app at once; when it runs the app itself, it is
// left running after a short wait. False when there is no opener or it could not be started.
bool startOpener(const std::string& argument);

} // namespace quaymark
