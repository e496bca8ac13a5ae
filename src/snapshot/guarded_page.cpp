#include "snapshot/guarded_page.h"

#include "snapshot/navigation_rule.h"

namespace quaymark::snapshot {

bool GuardedPage::acceptNavigationRequest(const QUrl& url, NavigationType, bool) {
    const QByteArray scheme = url.scheme().toUtf8();
    const QByteArray host = url.host(QUrl::FullyEncoded).toUtf8();
    return navigationAllowed(std::string_view(scheme.constData(), scheme.size()),
                             std::string_view(host.constData(), host.size()));
}

// A request for a new window (a link with a target, window.open) is refused.
QWebEnginePage* GuardedPage::createWindow(WebWindowType) {
    return nullptr;
}

} // namespace quaymark::snapshot
