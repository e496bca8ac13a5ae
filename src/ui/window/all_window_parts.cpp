#include "ui/window/all_window_parts.h"

#include "ui/window/activity_page.h"
#include "ui/window/overview_page.h"
#include "ui/window/palette_view.h"
#include "ui/window/ports_view.h"
#include "ui/window/sites_page.h"
#include "ui/window/stacks_page.h"

namespace quaymark {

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
