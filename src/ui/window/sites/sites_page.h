#pragma once

#include "async/observed.h"
#include "discovery/local_sites.h"

#include <QAbstractButton>
#include <QStackedWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quaymark {

struct WindowParts;
class MainViewModel;

// Opens an address in the default browser; failures are not reported.
using UrlOpener = std::function<void(const std::string& url)>;

// One local site: a whole-card button that opens its address.
class SiteCard : public QAbstractButton {
    Q_OBJECT
  public:
    SiteCard(LocalSites::Site site, UrlOpener opener, QWidget* parent = nullptr);
    const LocalSites::Site& site() const { return site_; }
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent*) override {}

  private:
    LocalSites::Site site_;
};

// The local Herd and Valet sites as a grid of cards; the empty page when there are none.
class SitesPage : public QStackedWidget {
    Q_OBJECT
  public:
    // Cards open their sites through the store's desktop. entrance: whether the cards fade in
    // (still pictures go without).
    explicit SitesPage(std::shared_ptr<MainViewModel> model, bool entrance = true, QWidget* parent = nullptr);

  private:
    void rebuild();

    std::shared_ptr<MainViewModel> model_;
    UrlOpener opener_;
    bool entrance_;
    std::vector<Subscription> subscriptions_;
};

// Gives the window's parts the Sites page.
void addSitesPage(WindowParts& parts);

} // namespace quaymark
