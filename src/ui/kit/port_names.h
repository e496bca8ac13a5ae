#pragma once

#include "discovery/listening_port.h"

#include <string>

namespace quaymark {

// The project folder's name unless it is a generic one (bin, a version number…), else the display
// name: what a port without a container is called in rows and searched by.
std::string programTitle(const ListeningPort& port);

// The name of the desktop app the process descends from: the bundle's last path component
// without its extension; empty without `hostApp`.
std::string hostAppName(const ListeningPort& port);

} // namespace quaymark
