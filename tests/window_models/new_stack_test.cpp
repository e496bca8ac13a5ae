/*
 * Tests of the new-stack sheet model: the name and folder it takes from the given path, which
 * suggested commands start checked, how typed commands are added, and what create and cancel hand
 * to the store. The sheet writes stacks into a FixtureStore driven by a manual executor. Its
 * completion callback increments done, so a test can check whether the sheet finished.
 */
#include "async/manual_executor.h"
#include "store/fixture_store.h"
#include "support/temp_dir.h"
#include "ui/window/stacks/new_stack_model.h"

#include <gtest/gtest.h>

namespace quaymark {

namespace {

struct NewStack : ::testing::Test {
    ManualExecutor executor;
    FixtureStore fixture{executor, executor.clock()};
    int done = 0;

    NewStackModel sheet(std::vector<ProjectDetector::Suggestion> suggestions,
                        std::string folder = "/srv/shop") {
        // Every sheet built here reports completion by incrementing done.
        return NewStackModel(fixture.store(), folder, std::move(suggestions), [this] { ++done; });
    }
};

TEST_F(NewStack, StartsWithTheFolderNameAndTheRecommendedCommandsChecked) {
    // The trailing slash is dropped from the folder, and the name is the folder's last component.
    auto s = sheet({{"npm run dev", "package.json", true}, {"npm run build", "package.json", false}},
                   "/srv/shop/");
    EXPECT_EQ(s.name, "shop");
    EXPECT_EQ(s.folder(), "/srv/shop");
    EXPECT_TRUE(s.isSelected("npm run dev"));
    EXPECT_FALSE(s.isSelected("npm run build"));
    EXPECT_EQ(s.commandsLabel(), "Commands to start");
    EXPECT_TRUE(s.canCreate());
    s.setSelected("npm run dev", false);
    EXPECT_FALSE(s.canCreate());
    // Checking a command that is not in the list does not enable create.
    s.setSelected("not listed", true);
    EXPECT_FALSE(s.canCreate());
    s.setSelected("npm run build", true);
    EXPECT_TRUE(s.canCreate());
}

TEST_F(NewStack, AddTrimsChecksAndNeverListsACommandTwice) {
    auto s = sheet({});
    EXPECT_EQ(s.commandsLabel(), "No start commands found — add your own:");
    EXPECT_FALSE(s.canCreate());
    struct Case {
        std::string typed;
        bool canAdd;
        std::size_t rows;
        std::string left; // the field afterwards
    };
    // Each case gives the typed text, whether add is enabled, the row count afterwards and the
    // field afterwards. Whitespace alone cannot be added and stays in the field. Other text is
    // trimmed, then compared case-sensitively; the field is cleared even when nothing new gets
    // listed.
    const std::vector<Case> cases = {
        {" \t ", false, 0, " \t "},
        {"  php artisan serve\t", true, 1, ""},
        {"php artisan serve", true, 1, ""}, // already listed
        {"PHP artisan serve", true, 2, ""}, // compared with its case
    };
    for (const auto& c : cases) {
        s.custom = c.typed;
        EXPECT_EQ(s.canAdd(), c.canAdd) << c.typed;
        s.addCustom();
        EXPECT_EQ(s.suggestions().size(), c.rows) << c.typed;
        EXPECT_EQ(s.custom, c.left);
    }
    // An added command is labelled Custom and starts checked.
    EXPECT_EQ(s.suggestions()[0], (ProjectDetector::Suggestion{"php artisan serve", "Custom", true}));
    EXPECT_TRUE(s.canCreate());

    // A listed but unchecked suggestion gets checked by adding its text.
    auto t = sheet({{"npm run dev", "package.json", false}});
    t.custom = "npm run dev ";
    t.addCustom();
    EXPECT_EQ(t.suggestions().size(), 1u);
    EXPECT_TRUE(t.isSelected("npm run dev"));
}

TEST_F(NewStack, CreateHandsTheCheckedCommandsInListOrderWithTheFullFolder) {
    auto s = sheet({{"a", "x", false}, {"b", "x", false}, {"c", "x", false}});
    s.setSelected("c", true);
    s.setSelected("a", true);
    // A blank name falls back to the folder's last component.
    s.name = "  ";
    s.create();
    EXPECT_EQ(done, 1);
    ASSERT_EQ(fixture->stacks.get().size(), 1u);
    const auto& stack = fixture->stacks.get()[0];
    EXPECT_EQ(stack.name, "shop");
    // c was checked before a, but commands follow list order, and each one runs in the sheet's
    // folder.
    EXPECT_EQ(stack.commands, (std::vector<Stack::Command>{{"a", "/srv/shop"}, {"c", "/srv/shop"}}));
}

TEST_F(NewStack, CancelAndAnEmptyCreateChangeNoStacks) {
    auto s = sheet({{"a", "x", false}});
    // Between them, the empty create and the cancel complete the sheet once, and neither adds a
    // stack.
    s.create(); // nothing checked
    s.cancel();
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(fixture->stacks.get().empty());
}

TEST_F(NewStack, DetectsTheCommandsOfARealFolder) {
    test::TempDir dir;
    dir.write("package.json", R"({"scripts": {"dev": "vite"}})");
    // Given no suggestions, the model detects them from the folder's files.
    NewStackModel s(fixture.store(), dir.path(), [] {});
    ASSERT_FALSE(s.suggestions().empty());
    EXPECT_EQ(s.name, dir.path().filename().string());
}

} // namespace

} // namespace quaymark
