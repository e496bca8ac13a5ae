#pragma once

#include "discovery/listening_port.h"

#include <string_view>

namespace quaymark {

// Writes the text and a line feed to standard output.
void printLine(std::string_view text);

// The record with every text that came from outside (names, folders, arguments, labels) made
// safe to print, so a process cannot move the cursor, clear the screen or reorder its row.
ListeningPort escapedForTerminal(ListeningPort port);

} // namespace quaymark
