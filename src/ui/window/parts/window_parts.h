#pragma once

#include "ui/window/parts/main_view_model.h"

#include <QWidget>

#include <functional>
#include <map>
#include <memory>

namespace quaymark {

class PortStore;

// One factory per kind of page: the main window asks for a page only when the kind changes, so a
// page keeps its own state while its kind stays (the ports page across the section pages). A page
// reads what it lists from the model and follows its changes: the ports pages list
// model.groupsFor(model.currentItem()) and say model.emptyMessageFor(...) when that is empty.
using PageFactory = std::function<QWidget*(std::shared_ptr<MainViewModel> model)>;

// What the main window is made of: its pages, its command palette and its first-run sheet. Built
// once by whoever makes the window (the app, the gallery, a test) and handed to it.
struct WindowParts {
    // A page's own actions (QWidget::actions()) with this property true go to the trailing end of the
    // window's toolbar while the page is shown, drawn as their "symbolName" property.
    static constexpr const char* kToolbarItemProperty = "windowToolbarItem";

    std::map<PageKind, PageFactory> pages;
    // The command palette, made anew each time the layer opens; the layer stays empty without one.
    PageFactory palette;
    // The first-run sheet's content; onDone closes it. No sheet without one.
    std::function<QWidget*(std::shared_ptr<PortStore> store, std::function<void()> onDone)> welcome;

    void setPage(PageKind kind, PageFactory factory) { pages[kind] = std::move(factory); }
    // The page for that kind; an empty widget for a kind the parts have no page for.
    QWidget* makePage(PageKind kind, std::shared_ptr<MainViewModel> model) const;
};

} // namespace quaymark
