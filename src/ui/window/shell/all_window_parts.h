#pragma once

#include "ui/window/parts/window_parts.h"

namespace quaymark {

// Every page of the window and its palette; the welcome sheet is the app's to add.
WindowParts windowParts();

} // namespace quaymark
