/*
 * Waits a grace period for a tray host and reports when none has come. start() posts a single
 * timer; if trayFound() has not run by then, the model marks the tray missing, logs the line once
 * and calls changed(true). A later trayFound() clears the flag and calls changed(false). A shared
 * flag, cleared in the destructor, stops a timer that still fires from touching a destroyed model.
 */
#include "ui/kit/tray_presence_model.h"

namespace quaymark {

TrayPresenceModel::TrayPresenceModel(Executor& executor, std::function<void(std::string_view)> log,
                                     std::function<void(bool missing)> changed)
    : executor_(executor), log_(std::move(log)), changed_(std::move(changed)) {}

TrayPresenceModel::~TrayPresenceModel() {
    *alive_ = false;
    if (timer_) executor_.cancelTimer(*timer_);
}

void TrayPresenceModel::start() {
    // A tray found before start() means there is no wait at all.
    if (started_ || found_) return;
    started_ = true;
    std::weak_ptr<bool> alive = alive_;
    timer_ = executor_.postAfter(kGrace, [this, alive] {
        auto living = alive.lock();
        // The weak pointer and the flag together cover both the destroyed case and the expired
        // case.
        if (!living || !*living) return;
        // The timer has fired, so it is forgotten here and neither trayFound() nor the destructor
        // cancels a spent id.
        timer_.reset();
        if (found_) return;
        missing_ = true;
        log_(kMissingLine);
        changed_(true);
    });
}

void TrayPresenceModel::trayFound() {
    if (found_) return;
    found_ = true;
    if (timer_) executor_.cancelTimer(*timer_);
    timer_.reset();
    // Only real changes are reported: a tray found within the grace period never calls changed.
    if (!missing_) return;
    missing_ = false;
    changed_(false);
}

} // namespace quaymark
