#pragma once

#include <string>

namespace quaymark {

// The desktop's general clipboard. Main thread only.
class Clipboard {
  public:
    virtual ~Clipboard() = default;
    // Replaces whatever the clipboard held with this plain text, and nothing else.
    virtual void setText(const std::string& text) = 0;
};

} // namespace quaymark
