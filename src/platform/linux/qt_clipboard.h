#pragma once

#include "platform/clipboard.h"

namespace quaymark {

// The clipboard of the Qt application (needs a QGuiApplication).
class QtClipboard : public Clipboard {
  public:
    void setText(const std::string& text) override;
};

} // namespace quaymark
