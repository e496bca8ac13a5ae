#include "platform/linux/file_manager_desktop.h"

#include "fake_bus_service.h"
#include "linux_test_env.h"
#include "os/tool_paths.h"
#include "support/fake_tool.h"

#include <gtest/gtest.h>

namespace quaymark {

namespace {

using Args = std::vector<std::vector<std::string>>;

#define REQUIRE_BUS()                                                                                        \
    if (!test::hasPrivateBus) GTEST_SKIP() << "no private session bus"

// A file manager serving org.freedesktop.FileManager1; with "--fail" it answers every call with an
// error.
struct FakeFileManager : test::FakeBusService {
    explicit FakeFileManager(std::vector<std::string> arguments = {})
        : FakeBusService("fake_file_manager.py", std::move(arguments), "org.freedesktop.FileManager1") {}
    nlohmann::json calls() const {
        return FakeBusService::calls("/org/freedesktop/FileManager1", "org.quaymark.test.FakeFileManager");
    }
};

class FileManagerDesktopTest : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_ = toolPaths();
        ToolPaths paths = saved_;
        paths.opener = {tools_.add("xdg-open", "")};
        setToolPaths(paths);
    }
    void TearDown() override { setToolPaths(saved_); }

    Args openerCalls() const { return tools_.calls("xdg-open"); }
    // Lets a reply that is already on its way arrive.
    static void settle() {
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    test::FakeTools tools_;
    ToolPaths saved_;
    // Runs the opener right away, so the test can read its calls.
    FileManagerDesktop desktop_{[](std::function<void()> job) { job(); }};
};

TEST_F(FileManagerDesktopTest, TheFileManagerSelectsTheFolder) {
    REQUIRE_BUS();
    FakeFileManager manager;
    ASSERT_TRUE(manager.ready());
    desktop_.attach(QDBusConnection::sessionBus());
    desktop_.revealFile("/srv/my shop/ü#1");
    ASSERT_TRUE(test::waitFor([&] { return !manager.calls().empty(); }));
    settle();
    EXPECT_EQ(manager.calls(), nlohmann::json::parse(R"([{"ShowItems": ["file:///srv/my%20shop/%C3%BC%231"],
                                                          "startupId": ""}])"));
    EXPECT_TRUE(openerCalls().empty());
}

// No one serves the interface, the file manager fails, or there is no bus: the opener shows the
// folder that holds the item.
TEST_F(FileManagerDesktopTest, OtherwiseTheOpenerOpensTheParentFolder) {
    REQUIRE_BUS();
    {
        desktop_.attach(QDBusConnection::sessionBus());
        desktop_.revealFile("/srv/shop");
        ASSERT_TRUE(test::waitFor([&] { return !openerCalls().empty(); }));
        EXPECT_EQ(openerCalls(), (Args{{"/srv"}}));
    }
    {
        FakeFileManager failing({"--fail"});
        ASSERT_TRUE(failing.ready());
        desktop_.revealFile("/srv/api");
        ASSERT_TRUE(test::waitFor([&] { return openerCalls().size() == 2; }));
        EXPECT_EQ(failing.calls().size(), 1u);
        EXPECT_EQ(openerCalls().back(), std::vector<std::string>{"/srv"});
    }
    FakeFileManager manager;
    ASSERT_TRUE(manager.ready());
    FileManagerDesktop unattached{[](std::function<void()> job) { job(); }};
    unattached.revealFile("/home/me/web");
    EXPECT_EQ(openerCalls().back(), std::vector<std::string>{"/home/me"});
    settle();
    EXPECT_TRUE(manager.calls().empty());
}

} // namespace

} // namespace quaymark
