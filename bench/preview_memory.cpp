// Resident memory of page previews: this process stands in for the app (it links only the core
// library, as the tray app does) and captures pages through the snapshot helper. It prints its
// own resident set before and after the captures, the helper's (with the web engine's processes
// of its group) at its peak during the captures, right after them and once it has settled, and
// whether a web engine library ever got mapped into this process.
// Usage: bench_preview_memory <page address> [captures, default 5]
#include "platform/snapshot_helper_capturer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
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
};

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

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <page address> [captures]\n", argv[0]);
        return 2;
    }
    const std::string url = argv[1];
    const int captures = argc > 2 ? std::atoi(argv[2]) : 5;
    quaymark::SnapshotHelperCapturer capturer;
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
    return images == captures ? 0 : 1;
}
