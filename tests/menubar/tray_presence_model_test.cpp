#include "ui/kit/tray_presence_model.h"

#include "async/manual_executor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quaymark;
using namespace std::chrono_literals;

namespace {

struct Presence {
    ManualExecutor executor;
    std::vector<std::string> lines;
    std::vector<bool> changes;
    std::unique_ptr<TrayPresenceModel> model = std::make_unique<TrayPresenceModel>(
        executor, [this](std::string_view line) { lines.emplace_back(line); },
        [this](bool missing) { changes.push_back(missing); });
};

} // namespace

TEST(TrayPresence, ATrayThatHasNotComeWithinTenSecondsIsMissing) {
    struct Case {
        const char* what;
        std::optional<std::chrono::milliseconds> trayAt;
        bool missingAt10s;
        std::vector<bool> changes; // by 20 s
    };
    const std::vector<Case> cases = {
        {"no tray at all", std::nullopt, true, {true}},
        {"a tray at once", 0ms, false, {}},
        {"a tray just in time", 9999ms, false, {}},
        {"a tray that comes later", 15s, true, {true, false}},
    };
    for (const auto& c : cases) {
        Presence p;
        p.model->start();
        p.model->start(); // the wait starts once
        if (c.trayAt && *c.trayAt < 10s) {
            p.executor.advance(*c.trayAt);
            p.model->trayFound();
        }
        p.executor.advance(10s - (c.trayAt && *c.trayAt < 10s ? *c.trayAt : 0ms));
        EXPECT_EQ(p.model->isMissing(), c.missingAt10s) << c.what;
        if (c.trayAt && *c.trayAt >= 10s) {
            p.executor.advance(*c.trayAt - 10s);
            p.model->trayFound();
        }
        p.executor.advance(10s);
        EXPECT_EQ(p.changes, c.changes) << c.what;
        const std::vector<std::string> line{TrayPresenceModel::kMissingLine};
        EXPECT_EQ(p.lines, c.missingAt10s ? line : std::vector<std::string>{}) << c.what;
    }
}

TEST(TrayPresence, GoneBeforeTheTenSecondsSaysNothing) {
    Presence p;
    p.model->start();
    p.model.reset();
    p.executor.advance(11s);
    EXPECT_TRUE(p.lines.empty());
}
