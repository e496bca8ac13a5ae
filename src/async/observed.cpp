#include "async/observed.h"

#include <algorithm>

namespace quaymark {

namespace detail {

void ObserverList::remove(uint64_t id) {
    std::erase_if(entries, [id](const auto& e) { return e.first == id; });
}

void ObserverList::notify() {
    // An observer may subscribe or unsubscribe others while we go through the list.
    auto snapshot = entries;
    for (auto& [id, fn] : snapshot) {
        bool stillThere =
            std::any_of(entries.begin(), entries.end(), [id = id](const auto& e) { return e.first == id; });
        if (stillThere) (*fn)();
    }
}

namespace {
struct Batch {
    int depth = 0;
    std::vector<std::function<void()>> waiting;
};
thread_local Batch batch;

struct Tracker {
    std::vector<std::weak_ptr<ObserverList>> reads;
};
thread_local Tracker* currentTracker = nullptr;

struct TrackingState {
    std::function<void()> onChange;
    std::vector<Subscription> subscriptions;
    bool fired = false;
};
} // namespace

} // namespace detail

ChangeBatch::ChangeBatch() {
    ++detail::batch.depth;
}

ChangeBatch::~ChangeBatch() {
    if (--detail::batch.depth > 0) return;
    // Work may hand over more work; with no batch open that runs at once.
    auto waiting = std::exchange(detail::batch.waiting, {});
    for (auto& work : waiting)
        work();
}

bool ChangeBatch::isOpen() {
    return detail::batch.depth > 0;
}

void afterChanges(std::function<void()> work) {
    if (ChangeBatch::isOpen())
        detail::batch.waiting.push_back(std::move(work));
    else
        work();
}

Subscription& Subscription::operator=(Subscription&& other) noexcept {
    if (this != &other) {
        cancel();
        list_ = std::move(other.list_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

void Subscription::cancel() {
    if (id_ == 0) return;
    if (auto list = list_.lock()) list->remove(id_);
    id_ = 0;
    list_.reset();
}

Subscription ObservedBase::observe(std::function<void()> onChange) const {
    uint64_t id = ++observers_->lastId;
    observers_->entries.emplace_back(id, std::make_shared<std::function<void()>>(std::move(onChange)));
    return Subscription(observers_, id);
}

void ObservedBase::noteRead() const {
    if (detail::currentTracker) detail::currentTracker->reads.push_back(observers_);
}

std::shared_ptr<void> withObservationTracking(const std::function<void()>& apply,
                                              std::function<void()> onChange) {
    detail::Tracker tracker;
    detail::Tracker* outer = std::exchange(detail::currentTracker, &tracker);
    try {
        apply();
    } catch (...) {
        detail::currentTracker = outer;
        throw;
    }
    detail::currentTracker = outer;

    auto state = std::make_shared<detail::TrackingState>();
    state->onChange = std::move(onChange);
    std::weak_ptr<detail::TrackingState> weak = state;
    std::vector<detail::ObserverList*> seen;
    for (auto& w : tracker.reads) {
        auto list = w.lock();
        if (!list || std::find(seen.begin(), seen.end(), list.get()) != seen.end()) continue;
        seen.push_back(list.get());
        uint64_t id = ++list->lastId;
        list->entries.emplace_back(id, std::make_shared<std::function<void()>>([weak] {
                                       auto s = weak.lock();
                                       if (!s || s->fired) return;
                                       s->fired = true;
                                       auto fn = std::move(s->onChange);
                                       s->subscriptions.clear();
                                       if (fn) fn();
                                   }));
        state->subscriptions.emplace_back(list, id);
    }
    return state;
}

} // namespace quaymark
