// The project detector over a real folder: reading the files from disk gives exactly what the
// rules give for the same texts (too large, not UTF-8 or unreadable meaning empty), every
// suggestion is listed once, and a Procfile's command is a trimmed piece of one of its lines.
#include "discovery/project_detector.h"
#include "support/fuzz_check.h"
#include "support/scratch_folder.h"
#include "support/utf8.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <fstream>
#include <set>

using namespace quaymark;
using ProjectDetector::Suggestion;
namespace fs = std::filesystem;

namespace {

// The four files whose text the rules read; the others count by presence alone.
const std::set<std::string> textFiles{"package.json", "composer.json", "Procfile", "Procfile.dev"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const auto present = input.ConsumeIntegral<uint16_t>();

    const fs::path folder = fuzz::emptyScratchFolder("project");
    ProjectDetector::Files files;
    for (size_t i = 0; i < ProjectDetector::probedFiles.size(); ++i) {
        const std::string& name = ProjectDetector::probedFiles[i];
        const std::string text = textFiles.contains(name) ? input.ConsumeRandomLengthString() : "x";
        if ((present & (1u << i)) == 0) continue;
        fs::create_directories((folder / name).parent_path());
        std::ofstream(folder / name, std::ios::binary) << text;
        files[name] = fuzz::isValidUtf8(text) ? text : "";
    }

    const std::vector<Suggestion> expected = ProjectDetector::detect(files);
    FUZZ_CHECK(ProjectDetector::suggestions(folder) == expected);

    std::set<std::string> seen;
    for (const Suggestion& s : expected) {
        FUZZ_CHECK(seen.insert(s.args).second);
        FUZZ_CHECK(!s.args.empty() && !s.source.empty());
        if (s.source.starts_with("Procfile")) {
            FUZZ_CHECK(fuzz::contains(files.at(s.source), s.args));
            FUZZ_CHECK(s.recommended && s.args.front() != ' ' && s.args.back() != ' ');
            FUZZ_CHECK(s.args.find_first_of("\n\r") == std::string::npos);
        }
    }
    return 0;
}
