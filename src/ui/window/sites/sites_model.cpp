#include "ui/window/sites/sites_model.h"

namespace quaymark {

std::string sitesSubtitle(size_t count) {
    return std::to_string(count) + " Herd / Valet site" + (count == 1 ? "" : "s") + " on this computer.";
}

bool siteIsSecured(const LocalSites::Site& site) {
    // Case-sensitive on purpose: "HTTPS://" is not taken as secured.
    return site.url.starts_with("https:");
}

SiteCardLook siteCardLook(const LocalSites::Site& site) {
    bool secured = siteIsSecured(site);
    return {secured ? "lock.fill" : "globe", secured ? "Secured" : "HTTP", "Open " + site.url, secured};
}

} // namespace quaymark
