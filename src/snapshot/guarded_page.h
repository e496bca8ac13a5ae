#pragma once

#include <QWebEnginePage>

namespace quaymark::snapshot {

// A page that goes only where the navigation rule allows and never opens another window.
class GuardedPage : public QWebEnginePage {
    Q_OBJECT
  public:
    using QWebEnginePage::QWebEnginePage;

  protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;
};

} // namespace quaymark::snapshot
