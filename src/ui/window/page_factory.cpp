#include "ui/window/page_factory.h"

#include "async/observed.h"
#include "store/port_store.h"
#include "ui/window/empty_page.h"
#include "ui/window/symbol_view.h"

#include <map>

namespace quaymark {

namespace {

std::map<PageKind, PageFactory>& factories() {
    static std::map<PageKind, PageFactory> all;
    return all;
}

// Stands in for a page not built yet: the page's symbol and title, and its count line.
class PlaceholderPage : public EmptyPage {
  public:
    explicit PlaceholderPage(std::shared_ptr<MainViewModel> model)
        : EmptyPage(std::string(model->currentItem().icon()), {}, {}), model_(std::move(model)) {
        refresh();
        for (const ObservedBase* source : std::initializer_list<const ObservedBase*>{
                 &model_->selection, &model_->query, &model_->store().ports, &model_->store().showAll,
                 &model_->store().watchedPorts})
            subscriptions_.push_back(source->observe([this] { refresh(); }));
    }

  private:
    void refresh() {
        const SidebarItem item = model_->currentItem();
        symbol()->setSymbol(std::string(item.icon()));
        const PageKind kind = pageKind(item);
        const bool listsPorts =
            kind == PageKind::allPorts || kind == PageKind::watched || kind == PageKind::section;
        if (listsPorts && model_->groupsFor(item).empty())
            setTexts(QString::fromStdString(model_->emptyMessageFor(item)), {});
        else
            setTexts(QString::fromStdString(item.title()), QString::fromStdString(model_->subtitle()));
    }

    std::shared_ptr<MainViewModel> model_;
    std::vector<Subscription> subscriptions_;
};

} // namespace

void PageFactories::set(PageKind kind, PageFactory factory) {
    factories()[kind] = std::move(factory);
}

QWidget* PageFactories::make(PageKind kind, std::shared_ptr<MainViewModel> model) {
    const auto found = factories().find(kind);
    if (found != factories().end() && found->second) return found->second(std::move(model));
    return new PlaceholderPage(std::move(model));
}

} // namespace quaymark
