#pragma once

#include "store/store_fixture.h"
#include "ui/window/parts/main_view_model.h"

#include <gtest/gtest.h>

namespace quaymark::test {

// A store that has scanned a web server and a database, and a window model on All Ports.
struct PortsPageFixture : ::testing::Test {
    StoreFixture fixture;
    std::shared_ptr<PortStore> store = fixture.makeStore();
    std::shared_ptr<MainViewModel> model = MainViewModel::create(store, false);
    ListeningPort web = devPort(10, 3000);
    ListeningPort db = devPort(20, 5432, "postgres");

    void SetUp() override {
        fixture.scan({web, db});
        model->selection = std::optional<SidebarItem>(SidebarItem::allPorts());
    }
};

} // namespace quaymark::test
