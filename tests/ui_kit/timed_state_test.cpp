#include "async/manual_executor.h"
#include "ui/kit/timed_state.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace quaymark {

namespace {

using namespace std::chrono_literals;

// A mark held for a second after each set, cleared by its own timer only while it still shows
// what that set put there: the way "Copied" and a row's armed stop work.
struct Mark {
    explicit Mark(Executor& executor) : timer(executor, 1s) {}
    void set(std::string id) {
        value = id;
        timer.start([this, id] {
            if (value == id) value.reset();
        });
    }
    std::optional<std::string> value;
    TimedState timer;
};

} // namespace

TEST(TimedState, EachStartRunsOutOnItsOwnAndCancelStopsThemAll) {
    struct Step {
        const char* what;
        std::optional<std::string> set;
        std::chrono::milliseconds wait;
        std::optional<std::string> shown;
        bool running;
    };
    const Step steps[] = {
        {"set a", "a", 600ms, "a", true},
        {"a again: its first timer still ends it", "a", 400ms, std::nullopt, true},
        {"b", "b", 600ms, "b", true}, // a's second timer ran out, leaving b
        {"b's own time", std::nullopt, 400ms, std::nullopt, false},
    };
    ManualExecutor executor;
    Mark mark(executor);
    for (const Step& step : steps) {
        if (step.set) mark.set(*step.set);
        executor.advance(step.wait);
        EXPECT_EQ(mark.value, step.shown) << step.what;
        EXPECT_EQ(mark.timer.isRunning(), step.running) << step.what;
    }

    int expired = 0;
    mark.timer.start([&] { ++expired; });
    mark.timer.start([&] { ++expired; });
    mark.timer.cancel();
    EXPECT_FALSE(mark.timer.isRunning());
    EXPECT_EQ(executor.timerCount(), 0u); // the executor drops them too
    executor.advance(2s);
    EXPECT_EQ(expired, 0);
}

// The timers hold their state weakly: one that runs out after its owner went touches nothing.
TEST(TimedState, ATimerOutlivingItsOwnerDoesNothing) {
    ManualExecutor executor;
    auto mark = std::make_unique<Mark>(executor);
    mark->set("a");
    mark.reset();
    executor.advance(2s); // under the sanitizers, a reach into the gone mark fails here
    EXPECT_EQ(executor.timerCount(), 0u);
}

TEST(TwoPress, TheSecondPressWithinItsTimeActsAndItDisarmsWhenTheTimeIsUp) {
    struct Step {
        const char* what;
        std::chrono::milliseconds wait;
        bool press;
        bool acts;
        bool armedAfter;
    };
    const Step steps[] = {
        {"first press arms", 0ms, true, false, true},
        // It acts and leaves the disarming to its timer.
        {"second press within the time acts", 2999ms, true, true, true},
        {"a press after the time only arms again", 1ms, true, false, true},
        {"the time runs out", 3s, false, false, false},
    };
    ManualExecutor executor;
    TwoPress button(executor, timing::kDeleteArmed);
    int changes = 0;
    button.onChange = [&] { ++changes; };
    for (const Step& step : steps) {
        executor.advance(step.wait);
        if (step.press) {
            EXPECT_EQ(button.press(), step.acts) << step.what;
        }
        EXPECT_EQ(button.armed(), step.armedAfter) << step.what;
    }
    EXPECT_EQ(changes, 4);

    button.press();
    button.disarm();
    EXPECT_FALSE(button.armed());
    EXPECT_EQ(executor.timerCount(), 0u);
}

TEST(TwoPress, DisarmingAfterTheButtonWentTellsNoOne) {
    ManualExecutor executor;
    int changes = 0;
    {
        TwoPress button(executor, timing::kDeleteArmed);
        button.onChange = [&] { ++changes; };
        button.press();
    }
    executor.advance(3s);
    EXPECT_EQ(changes, 1);
}

} // namespace quaymark
