#pragma once

#include "os/proc_root.h"
#include "os/tool_paths.h"
#include "support/fake_tool.h"

#include <string>

namespace quaymark::test {

// What the fake tools of a scan print. Empty launchctl or docker text: that tool is absent.
struct CannedScan {
    std::string listeners = ""; // lsof -Fpcdn
    std::string folders = "";   // lsof -d cwd -Fpn
    std::string psLines = "";   // ps lines; each run answers only for the PIDs it is asked about
    std::string launchctl = "";
    std::string docker = "";
};

// Fake lsof, ps, launchctl, docker and opener, swapped into the tool table for the object's
// lifetime, with no /proc, so the scan asks them. lsof also appends its LC_ALL to "lsof.locale" in the fakes'
// folder.
class FakeScanTools {
  public:
    explicit FakeScanTools(const CannedScan& canned);
    ~FakeScanTools();
    FakeScanTools(const FakeScanTools&) = delete;
    FakeScanTools& operator=(const FakeScanTools&) = delete;

    FakeTools tools;

  private:
    ToolPaths saved_;
    ScopedProcRoot noProc_;
};

} // namespace quaymark::test
