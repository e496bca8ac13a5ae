#pragma once

// Observed values: views subscribe to the store's properties and re-read them when told.
// Assigning an equal value tells nobody; changing a value in place always tells.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace quaymark {

namespace detail {
struct ObserverList {
    uint64_t lastId = 0;
    std::vector<std::pair<uint64_t, std::shared_ptr<std::function<void()>>>> entries;
    void remove(uint64_t id);
    void notify();
};
} // namespace detail

// Keeps a callback registered; dropping it unregisters.
class Subscription {
  public:
    Subscription() = default;
    Subscription(std::weak_ptr<detail::ObserverList> list, uint64_t id) : list_(std::move(list)), id_(id) {}
    Subscription(Subscription&& other) noexcept
        : list_(std::move(other.list_)), id_(std::exchange(other.id_, 0)) {}
    Subscription& operator=(Subscription&& other) noexcept;
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { cancel(); }
    void cancel();

  private:
    std::weak_ptr<detail::ObserverList> list_;
    uint64_t id_ = 0;
};

class ObservedBase {
  public:
    ObservedBase() : observers_(std::make_shared<detail::ObserverList>()) {}
    ObservedBase(const ObservedBase&) = delete;
    ObservedBase& operator=(const ObservedBase&) = delete;

    // onChange runs after every announced change, on the thread that made it (the main thread).
    [[nodiscard]] Subscription observe(std::function<void()> onChange) const;

  protected:
    void noteRead() const;
    void announce() const { observers_->notify(); }

  private:
    std::shared_ptr<detail::ObserverList> observers_;
};

// One step that changes several values (a scan: the ports, the CPU history, the activity):
// while a batch is open on this thread, work handed to afterChanges() waits until the outermost
// batch closes, so a view that follows several of the values brings itself up to date once, after
// the step. Batches nest.
class ChangeBatch {
  public:
    ChangeBatch();
    ~ChangeBatch();
    ChangeBatch(const ChangeBatch&) = delete;
    ChangeBatch& operator=(const ChangeBatch&) = delete;
    static bool isOpen();
};

// Runs the work now, or, while a batch is open, when the outermost one closes (in the order handed
// over; work handed over then runs at once).
void afterChanges(std::function<void()> work);

// notifyEqual false: an assigned value equal to the current one tells nobody.
// notifyEqual true: every assignment tells (for values without a meaningful equality).
// Read by anyone; written through Observed, or by the owner of an OwnedObserved.
template <class T, bool notifyEqual = false> class ObservedValue : public ObservedBase {
  public:
    using value_type = T;
    ObservedValue() = default;
    explicit ObservedValue(T value) : value_(std::move(value)) {}

    const T& get() const {
        noteRead();
        return value_;
    }
    operator const T&() const { return get(); }
    const T* operator->() const { return &get(); }

  protected:
    void set(T value) {
        if constexpr (!notifyEqual) {
            if (value == value_) {
                value_ = std::move(value);
                return;
            }
        }
        value_ = std::move(value);
        announce();
    }

    // Assigns as set() does and hands back the value it replaced, without a copy.
    T exchange(T value) {
        const bool same = !notifyEqual && value == value_;
        T old = std::exchange(value_, std::move(value));
        if (!same) announce();
        return old;
    }

    // Changes the value in place (insert, erase, append) and always tells.
    template <class F> void mutate(F&& change) {
        std::forward<F>(change)(value_);
        announce();
    }

  private:
    T value_{};
};

// A value anyone may read and write.
template <class T, bool notifyEqual = false> class Observed : public ObservedValue<T, notifyEqual> {
    using Base = ObservedValue<T, notifyEqual>;

  public:
    using Base::Base;
    using Base::exchange;
    using Base::mutate;
    using Base::set;
    Observed& operator=(T value) {
        set(std::move(value));
        return *this;
    }
};

// Every assignment tells, equal or not.
template <class T> using AlwaysObserved = Observed<T, true>;

// A value anyone may read and only Owner may write: a view cannot assign what its owner keeps.
template <class Owner, class T, bool notifyEqual = false>
class OwnedObserved : public ObservedValue<T, notifyEqual> {
    using Base = ObservedValue<T, notifyEqual>;
    friend Owner;

  public:
    using Base::Base;

  private:
    using Base::exchange;
    using Base::mutate;
    using Base::set;
    OwnedObserved& operator=(T value) {
        set(std::move(value));
        return *this;
    }
};

// Runs apply, noting every observed value it reads; the first later change of any of them calls
// onChange once. Keep the returned subscription as long as the reads matter.
[[nodiscard]] std::shared_ptr<void> withObservationTracking(const std::function<void()>& apply,
                                                            std::function<void()> onChange);

} // namespace quaymark
