#pragma once

// What the gallery's pages share: a fixture store that lives as long as the page showing it, and
// a listening port made from the few fields a page needs.

#include "async/manual_executor.h"
#include "discovery/listening_port.h"
#include "store/fixture_store.h"

#include <QObject>

#include <cstdint>
#include <string>

namespace quaymark::gallery {

// Parented to the page, so the store and its executor go when the page goes.
struct StoreHolder : QObject {
    ManualExecutor executor;
    FixtureStore fixture{executor, executor.clock()};
    ~StoreHolder() override { executor.runReady(); }
};

inline ListeningPort galleryPort(int32_t pid, int64_t number, std::string command, std::string cwd) {
    ListeningPort p;
    p.pid = pid;
    p.port = number;
    p.command = std::move(command);
    p.cwd = std::move(cwd);
    return p;
}

} // namespace quaymark::gallery
