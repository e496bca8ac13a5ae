#pragma once

#include "discovery/local_sites.h"

#include <cstddef>
#include <string>

namespace quaymark {

// The Sites page's texts and card looks; pure.

// "2 Herd / Valet sites on this computer."
std::string sitesSubtitle(size_t count);

// Only an exact lower-case "https" scheme counts as secured.
bool siteIsSecured(const LocalSites::Site& site);

struct SiteCardLook {
    std::string symbol;  // "lock.fill" or "globe"
    std::string caption; // "Secured" or "HTTP"
    std::string help;    // "Open <url>"
    bool secured = false;
    bool operator==(const SiteCardLook&) const = default;
};

SiteCardLook siteCardLook(const LocalSites::Site& site);

} // namespace quaymark
