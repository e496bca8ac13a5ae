#pragma once

#include "store/port_store.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quaymark {

// The one door past the store's narrow face, for tests and the fixture store only: writes what
// the store owns and reaches its internal steps and bookkeeping. Views never include it.
struct PortStoreTestAccess {
    // Assigns or changes a property the store owns, announcing as the store would.
    template <class Property> static void set(Property& property, typename Property::value_type value) {
        PortStore::assign(property, std::move(value));
    }
    template <class Property, class Change> static void mutate(Property& property, Change&& change) {
        PortStore::change(property, std::forward<Change>(change));
    }

    static bool& hasScanned(PortStore& store) { return store.hasScanned; }
    static int64_t& scanCount(PortStore& store) { return store.scanCount; }
    static std::map<int32_t, int64_t>& lastSampled(PortStore& store) { return store.lastSampled; }
    // The processes of the started commands still tracked, in start order.
    static std::vector<ProcessArguments::LaunchedProcess> launched(const PortStore& store) {
        std::vector<ProcessArguments::LaunchedProcess> processes;
        for (const auto& started : store.launched)
            processes.push_back(started.process);
        return processes;
    }

    static Task<void> runHealthChecks(PortStore& store) { return store.runHealthChecks(); }
    // What the settings' writer tells the store when its writes fail, or succeed again.
    static void settingsNotSaved(PortStore& store, const std::optional<std::string>& why) {
        store.settingsNotSaved(why);
    }
    static void appendTunnelOutput(PortStore& store, const std::string& text, int64_t port) {
        store.appendTunnelOutput(text, port);
    }
};

} // namespace quaymark
