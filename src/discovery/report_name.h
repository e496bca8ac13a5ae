#pragma once

#include "discovery/listening_port.h"

#include <string>

namespace quaymark {

// How a port is named in messages, in the command line's NAME column and in activity events:
// its container text, else its project's name unless that is a generic folder name, else its
// display name.
std::string reportName(const ListeningPort& port);

} // namespace quaymark
