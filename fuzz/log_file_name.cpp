// Naming a started command's log file from its folder and command line, both outside text:
// the file always lands directly in the logs folder, whatever the folder or command hold.
#include "discovery/process_arguments.h"
#include "support/fuzz_check.h"

#include <fuzzer/FuzzedDataProvider.h>

using namespace quaymark;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const std::string cwd = input.ConsumeRandomLengthString();
    const std::string command = input.ConsumeRemainingBytesAsString();

    static const std::filesystem::path logs = ProcessArguments::logsDirectory();
    const std::filesystem::path file = ProcessArguments::logFileURL(cwd, command);
    FUZZ_CHECK(file.parent_path() == logs);
    const std::string name = file.filename().string();
    FUZZ_CHECK(name.ends_with(".log") && name != "." && name != "..");
    FUZZ_CHECK(ProcessArguments::logFileURL(cwd, command) == file);
    return 0;
}
