#pragma once

#include "discovery/listening_port.h"

#include <string>

namespace quaymark {

// How messages name a port: its container text, else its project's name unless that is a
// generic folder name, else its display name.
std::string reportName(const ListeningPort& port);

} // namespace quaymark
