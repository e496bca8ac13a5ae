#pragma once

#include "os/process_signals.h"

#include <cerrno>
#include <csignal>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace quaymark::test {

// A process table for signals: the test adds processes and says how each answers; every signal
// that is not a probe is recorded. recycle() puts a new process under an old PID, so holds taken
// before it see their process gone.
class FakeProcessSignals : public ProcessSignals {
  public:
    struct Entry {
        int32_t parent = 1;
        int failure = 0;         // errno for every real signal; 0 to accept them
        bool exitsOnTerm = true; // SIGTERM ends it
        bool alive = true;
        int generation = 0;
    };

    Entry& add(int32_t pid) { return processes[pid] = Entry(); }
    Entry& add(int32_t pid, Entry entry) { return processes[pid] = entry; }
    void recycle(int32_t pid) {
        Entry& e = processes[pid];
        e.alive = true;
        ++e.generation;
    }
    bool isAlive(int32_t pid) const {
        auto it = processes.find(pid);
        return it != processes.end() && it->second.alive;
    }

    std::unique_ptr<Process> hold(int32_t pid) override {
        held.push_back(pid);
        auto it = processes.find(pid);
        if (it == processes.end() || !it->second.alive) return nullptr;
        return std::make_unique<Held>(this, pid, it->second.generation);
    }

    std::map<int32_t, Entry> processes;
    std::vector<int32_t> held;                 // every PID asked for
    std::vector<std::pair<int32_t, int>> sent; // (pid, signal) delivered, probes left out

  private:
    class Held : public Process {
      public:
        Held(FakeProcessSignals* table, int32_t pid, int generation)
            : table_(table), pid_(pid), generation_(generation) {}
        int32_t pid() const override { return pid_; }
        int send(int signal) override {
            Entry* e = live();
            if (!e) return ESRCH;
            if (signal == 0) return 0;
            if (e->failure) return e->failure;
            table_->sent.emplace_back(pid_, signal);
            if (signal == SIGTERM && e->exitsOnTerm) e->alive = false;
            return 0;
        }
        // Fake processes change only when signalled, so waiting would change nothing.
        bool waitForExit(std::chrono::milliseconds) override { return live() == nullptr; }
        std::optional<int32_t> parentPID() override {
            Entry* e = live();
            if (!e) return std::nullopt;
            return e->parent;
        }

      private:
        Entry* live() {
            auto it = table_->processes.find(pid_);
            if (it == table_->processes.end() || !it->second.alive || it->second.generation != generation_)
                return nullptr;
            return &it->second;
        }
        FakeProcessSignals* table_;
        int32_t pid_;
        int generation_;
    };
};

} // namespace quaymark::test
