#pragma once

// The store fixture first: Qt's keywords would otherwise clash with its members.
#include "support/services_fixture.h"

#include "support/patience.h"
#include "ui/window/ports/port_row.h"
#include "ui/window/ports/ports_page.h"
#include "ui/window/shell/all_window_parts.h"
#include "ui/window/shell/main_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quaymark::test {

// The main window as the app builds it, with two web servers listed, a site and a message in the
// banner.
struct OpenWindow {
    test::ServicesFixture fixture{test::kLaunchingServices};
    std::shared_ptr<PortStore> store = fixture.makeStore();
    std::shared_ptr<MainViewModel> model = MainViewModel::create(store, false);
    std::unique_ptr<MainWindow> window;
    bool active = false;

    explicit OpenWindow(SidebarItem item, const std::function<void(PortStore&)>& prepare = {}) {
        ListeningPort shop = test::devPort(10, 3000),
                      blog = test::devPort(20, 3001, "node", "/home/dev/blog");
        fixture.live(shop);
        fixture.live(blog);
        fixture.scan({shop, blog});
        if (prepare) prepare(*store);
        model->sitesLoader = [] { return std::vector<LocalSites::Site>{{"shop.test", "http://shop.test"}}; };
        model->selection = std::optional(item);
        window = std::make_unique<MainWindow>(
            store, model, windowParts(), [] { return QStringList(); }, [] {});
        window->resize(1080, 700);
        window->show();
        window->activateWindow();
        active = QTest::qWaitForWindowActive(window.get(), test::kPatienceMs);
        QApplication::processEvents();
    }

    PortsPage* portsPage() const { return qobject_cast<PortsPage*>(window->page()); }
    // The row's button, shown on the selected row.
    QAbstractButton* rowButton(int64_t port, const char* name) const {
        PortRow* row = portsPage()->rowView(RowId(port == 3000 ? 10 : 20, port));
        return row ? row->findChild<QAbstractButton*>(name) : nullptr;
    }
    std::vector<std::string> opened() const { return fixture.desktop.openedURLs; }
    // Counts every press of a button in the window from now on.
    int* countPresses() {
        auto* pressed = new int(0);
        for (auto* button : window->findChildren<QAbstractButton*>())
            QObject::connect(button, &QAbstractButton::pressed, [pressed] { ++*pressed; });
        presses_.reset(pressed);
        return pressed;
    }

  private:
    std::unique_ptr<int> presses_;
};

} // namespace quaymark::test
