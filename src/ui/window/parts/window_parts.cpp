/*
 * Looks up the page factory for a kind.
 */
#include "ui/window/parts/window_parts.h"

namespace quaymark {

QWidget* WindowParts::makePage(PageKind kind, std::shared_ptr<MainViewModel> model) const {
    const auto found = pages.find(kind);
    if (found != pages.end() && found->second) return found->second(std::move(model));
    // A kind with no factory, or an empty one, gets a bare widget with no parent, which the caller
    // must own.
    return new QWidget;
}

} // namespace quaymark
