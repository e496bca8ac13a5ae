// Resident memory of page previews: this process stands in for the app (it links only the core
// library, as the tray app does) and captures pages through the snapshot helper. It prints its
// own resident set before and after the captures, the helper's (with the web engine's processes
// of its group) at its peak during the captures, right after them and once it has settled, and
// whether a web engine library ever got mapped into this process. Then the helper at rest, for
// REST seconds (default 10) each: its CPU and this process's after the ordinary page, and, given a
// page whose script or service worker keeps allocating after its load, the helper's memory after
// a capture of that page.
// Usage: bench_preview_memory <page address> [captures, default 5] [allocating page address]
#include "platform/snapshot_helper_capturer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

// A "<key>:  <n> kB" figure of a /proc file.
long figureKB(const std::string& path, const std::string& key) {
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line))
        if (line.rfind(key, 0) == 0) return std::strtol(line.c_str() + key.size(), nullptr, 10);
    return 0;
}

long rssKB(pid_t pid) {
    return figureKB("/proc/" + std::to_string(pid) + "/status", "VmRSS:");
}
// Proportional: pages shared between the group's processes counted once in the sum.
long pssKB(pid_t pid) {
    return figureKB("/proc/" + std::to_string(pid) + "/smaps_rollup", "Pss:");
}

// The sums over every process of a process group.
struct GroupMemory {
    long rss = 0;
    long pss = 0;
    int members = 0;
    std::map<pid_t, long> cpuTicks; // user and system, of each member
};

// The CPU ticks that the members present in both spent from one to the other.
long cpuTicksBetween(const GroupMemory& from, const GroupMemory& to) {
    long ticks = 0;
    for (const auto& [pid, end] : to.cpuTicks)
        if (const auto start = from.cpuTicks.find(pid); start != from.cpuTicks.end())
            ticks += end - start->second;
    return ticks;
}

// User and system clock ticks from the text of /proc/<pid>/stat.
long statCpuTicks(const std::string& text) {
    const auto close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream rest(text.substr(close + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) utime = std::atol(field.c_str());
        if (i == 15) stime = std::atol(field.c_str());
    }
    return utime + stime;
}

GroupMemory groupMemory(pid_t group) {
    GroupMemory total;
    DIR* proc = opendir("/proc");
    if (!proc) return total;
    while (dirent* e = readdir(proc)) {
        const pid_t pid = static_cast<pid_t>(std::atoi(e->d_name));
        if (pid <= 0) continue;
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        const auto close = text.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(text.substr(close + 2));
        std::string state;
        long ppid = 0, pgrp = 0;
        rest >> state >> ppid >> pgrp;
        if (pgrp != group) continue;
        total.rss += rssKB(pid);
        total.pss += pssKB(pid);
        total.cpuTicks[pid] = statCpuTicks(text);
        ++total.members;
    }
    closedir(proc);
    return total;
}

bool webEngineMapped() {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find("WebEngine") != std::string::npos) return true;
    return false;
}

long ownCpuTicks() {
    std::ifstream stat("/proc/self/stat");
    return statCpuTicks(
        std::string((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>()));
}

// The helper left waiting for `seconds`. Either the CPU of its group and of this process (whose
// thread watches the helper's memory) over that time, as shares of one core, with nothing else
// done meanwhile; or, sampled every half second, its group's largest and last resident set.
void measureRest(const quaymark::SnapshotHelperCapturer& capturer, int seconds, bool sampleMemory,
                 const char* label) {
    const pid_t helper = capturer.helperPid();
    if (helper <= 0) {
        std::printf("%-19s no helper running\n", label);
        return;
    }
    const double hz = static_cast<double>(sysconf(_SC_CLK_TCK));
    const GroupMemory start = groupMemory(helper);
    const long ownStart = ownCpuTicks();
    long peak = start.rss;
    GroupMemory end = start;
    if (sampleMemory) {
        for (int i = 0; i < seconds * 2 && capturer.helperPid() == helper; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            end = groupMemory(helper);
            peak = std::max(peak, end.rss);
        }
    } else {
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
    }
    const double own = 100.0 * static_cast<double>(ownCpuTicks() - ownStart) / hz / seconds;
    if (!sampleMemory) end = groupMemory(helper);
    const double cpu = 100.0 * static_cast<double>(cpuTicksBetween(start, end)) / hz / seconds;
    const char* ended = capturer.helperPid() == helper ? "" : " (helper ended)";
    if (sampleMemory)
        std::printf("%-19s %d s: helper group RSS peak %ld KiB, last %ld KiB%s\n", label, seconds, peak,
                    end.rss, ended);
    else
        std::printf("%-19s %d s: CPU helper group %.2f %%, caller %.2f %% of a core%s\n", label, seconds, cpu,
                    own, ended);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <page address> [captures]\n", argv[0]);
        return 2;
    }
    const std::string url = argv[1];
    const int captures = argc > 2 ? std::atoi(argv[2]) : 5;
    const char* allocating = argc > 3 ? argv[3] : nullptr;
    const char* restText = std::getenv("REST");
    const int rest = restText ? std::max(1, std::atoi(restText)) : 10;
    quaymark::SnapshotHelperCapturer::Options options;
    options.idle = std::chrono::seconds(90); // as long as the app keeps it between rounds
    quaymark::SnapshotHelperCapturer capturer(options);
    const long before = rssKB(getpid());
    int images = 0;
    // The helper's peak, looked at every 50 ms while the captures run.
    std::atomic<bool> capturing = true;
    std::atomic<long> peak = 0;
    std::thread sampler([&] {
        while (capturing) {
            if (const pid_t helper = capturer.helperPid(); helper > 0)
                peak = std::max(peak.load(), groupMemory(helper).rss);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < captures; ++i)
        if (capturer.capture(url)) ++images;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    capturing = false;
    sampler.join();
    const long after = rssKB(getpid());
    const pid_t helperPid = capturer.helperPid();
    const GroupMemory helper = helperPid > 0 ? groupMemory(helperPid) : GroupMemory{};
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const GroupMemory settled = helperPid > 0 ? groupMemory(helperPid) : GroupMemory{};
    std::printf("captures            %d of %d in %.1f s\n", images, captures, seconds);
    std::printf("caller RSS before   %ld KiB\n", before);
    std::printf("caller RSS after    %ld KiB\n", after);
    std::printf("web engine mapped   %s\n", webEngineMapped() ? "yes" : "no");
    std::printf("helper group peak   %ld KiB RSS during the captures\n", peak.load());
    std::printf("helper group RSS    %ld KiB (PSS %ld KiB) in %d processes\n", helper.rss, helper.pss,
                helper.members);
    std::printf("3 s later           %ld KiB (PSS %ld KiB)\n", settled.rss, settled.pss);
    measureRest(capturer, rest, false, "at rest");
    if (allocating) {
        const bool captured = capturer.capture(allocating).has_value();
        std::printf("allocating page     %s\n", captured ? "captured" : "no image");
        measureRest(capturer, rest, true, "at rest after it");
    }
    return images == captures ? 0 : 1;
}
