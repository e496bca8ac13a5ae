/*
 * Writes fake lsof, ps, launchctl, docker and opener scripts that print the canned text, and puts
 * their paths in the global tool table. The destructor puts back the table saved at construction.
 * An empty launchctl or docker text gets a path with no file behind it.
 */
#include "support/fake_scan_tools.h"

namespace quaymark::test {

FakeScanTools::FakeScanTools(const CannedScan& canned)
    : saved_(toolPaths()), noProc_((tools.dir() / "no-proc").string()) {
    const auto data = [&](const std::string& name, const std::string& text) {
        return "'" + tools.dir().write(name, text).string() + "'";
    };
    ToolPaths paths = toolPaths();
    paths.lsof = {
        tools.add("lsof", "printf '%s\\n' \"$LC_ALL\" >> '" + (tools.dir() / "lsof.locale").string() +
                              "'\ncase \"$1\" in -nP) cat " + data("listeners.txt", canned.listeners) +
                              ";; -a) cat " + data("folders.txt", canned.folders) + ";; esac")};
    // The fake's fifth argument is a comma-separated PID list, and it prints the canned lines that
    // begin with each PID. For example, "10,20" greps for "^ *10 " and then "^ *20 ".
    paths.ps = {tools.add("ps", "IFS=,; for p in $5; do grep -E \"^ *$p \" " +
                                    data("ps.txt", canned.psLines) + "; done")};
    paths.launchctl = {canned.launchctl.empty()
                           ? tools.missing("launchctl")
                           : tools.add("launchctl", "cat " + data("launchctl.txt", canned.launchctl))};
    paths.docker = {canned.docker.empty() ? tools.missing("docker")
                                          : tools.add("docker", "cat " + data("docker.txt", canned.docker))};
    paths.opener = {tools.add("opener", "exit 0")};
    setToolPaths(paths);
}

FakeScanTools::~FakeScanTools() {
    setToolPaths(saved_);
}

} // namespace quaymark::test
