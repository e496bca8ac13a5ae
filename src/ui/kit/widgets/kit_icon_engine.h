#pragma once

#include <QColor>
#include <QIcon>

#include <string>

namespace quaymark {

// An icon for a symbol name or a "logo-…" name, drawn in one colour at any size and pixel ratio; an
// unknown name gives an icon that draws nothing.
QIcon kitIcon(const std::string& name, const QColor& color);

} // namespace quaymark
