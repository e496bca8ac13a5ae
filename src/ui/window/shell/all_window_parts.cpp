/*
 * Builds the window's parts by passing one WindowParts through each page's adder and then the
 * palette's.
 */
#include "ui/window/shell/all_window_parts.h"

#include "ui/window/activity/activity_page.h"
#include "ui/window/overview/overview_page.h"
#include "ui/window/palette/palette_sheet.h"
#include "ui/window/ports/ports_page.h"
#include "ui/window/sites/sites_page.h"
#include "ui/window/stacks/stacks_page.h"

namespace quaymark {

// Each adder gets the same parts in the order called; nothing here adds a welcome sheet.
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
