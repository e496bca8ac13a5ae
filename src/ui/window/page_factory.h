#pragma once

#include "ui/window/main_view_model.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace quaymark {

// One factory per kind of page: the main window asks for a page only when the kind changes, so a
// page keeps its own state while its kind stays (the ports page across the section pages). A page
// reads what it lists from the model and follows its changes: the ports pages list
// model.groupsFor(model.currentItem()) and say model.emptyMessageFor(...) when that is empty.
using PageFactory = std::function<QWidget*(std::shared_ptr<MainViewModel> model)>;

class PageFactories {
  public:
    // A page's own actions (QWidget::actions()) with this property true go to the trailing end of the
    // window's toolbar while the page is shown, drawn as their "symbolName" property.
    static constexpr const char* kToolbarItemProperty = "windowToolbarItem";

    // The page for that kind; until one is set, a placeholder EmptyPage.
    static void set(PageKind kind, PageFactory factory);
    static QWidget* make(PageKind kind, std::shared_ptr<MainViewModel> model);
};

} // namespace quaymark
