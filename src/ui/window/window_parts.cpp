/*
 * Gathers the page factories the window uses: windowParts lets each page module add its own, and
 * makePage builds the page for a kind.
 */
#include "ui/window/window_parts.h"

#include "ui/window/activity_page.h"
#include "ui/window/overview_page.h"
#include "ui/window/palette_view.h"
#include "ui/window/ports_view.h"
#include "ui/window/sites_page.h"
#include "ui/window/stacks_page.h"

namespace quaymark {

QWidget* WindowParts::makePage(PageKind kind, std::shared_ptr<MainViewModel> model) const {
    const auto found = pages.find(kind);
    // A kind with no factory, or with an empty one, gets a bare QWidget with no parent instead.
    if (found != pages.end() && found->second) return found->second(std::move(model));
    return new QWidget;
}

WindowParts windowParts() {
    WindowParts parts;
    addOverviewPage(parts);
    addPortsPage(parts);
    addSitesPage(parts);
    addStacksPage(parts);
    addActivityPage(parts);
    addCommandPalette(parts);
    return parts;
}

} // namespace quaymark
