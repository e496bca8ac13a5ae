#include "cli/command_line.h"
#include "os/proc_root.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <string>

namespace quaymark {

// The app lives in a module of its own beside the executable, so the command line never loads a
// GUI library.
int startApp(int argc, char** argv) {
    const auto self = ownExecutablePath();
    if (!self) {
        std::fprintf(stderr, "quaymark: cannot find the app module: %s\n", std::strerror(errno));
        return 1;
    }
    std::string module = (std::filesystem::path(*self).parent_path() / "libquaymark_ui.so").string();
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        std::fprintf(stderr, "quaymark: cannot load the app module %s: %s\n", module.c_str(),
                     why ? why : "unknown error");
        return 1;
    }
    using Entry = int (*)(int, char**);
    auto entry = reinterpret_cast<Entry>(dlsym(handle, "quaymark_run_app"));
    if (!entry) {
        std::fprintf(stderr, "quaymark: the app module %s has no entry point\n", module.c_str());
        return 1;
    }
    return entry(argc, argv);
}

} // namespace quaymark
