#pragma once

#include "async/executor.h"

#include <chrono>
#include <functional>
#include <memory>

namespace quaymark {

// A destructive button that needs two presses: the first arms it for a while, a press while it is
// armed runs the action. The disarming outlives the model, as a page's card may go away first.
// Main thread only.
class TwoPressModel {
  public:
    static constexpr std::chrono::seconds kWindow{3};

    explicit TwoPressModel(Executor& executor);
    // The pending disarm still runs, but no longer tells the gone owner.
    ~TwoPressModel() { state_->onChange = nullptr; }
    TwoPressModel(const TwoPressModel&) = delete;
    TwoPressModel& operator=(const TwoPressModel&) = delete;

    // True when this press is the confirming one and the caller should act.
    bool press();
    bool armed() const { return state_->armed; }
    // Runs whenever armed() changes.
    void setOnChange(std::function<void()> onChange) { state_->onChange = std::move(onChange); }

    struct State {
        bool armed = false;
        std::function<void()> onChange;
    };

  private:
    Executor& executor_;
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

} // namespace quaymark
