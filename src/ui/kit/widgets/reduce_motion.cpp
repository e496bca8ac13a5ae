#include "ui/kit/widgets/reduce_motion.h"

#include "discovery/process_runner.h"
#include "discovery/text_lines.h"
#include "platform/linux/appearance_portal.h"

#include <QByteArray>

namespace quaymark {

namespace {

std::optional<bool> overrideValue;

std::optional<bool> fromGnome() {
    const auto gsettings = firstExecutablePath({"/usr/bin/gsettings", "/bin/gsettings"});
    if (!gsettings) return std::nullopt;
    using namespace std::chrono_literals;
    const RunResult run = runCommand(*gsettings, {"get", "org.gnome.desktop.interface", "enable-animations"},
                                     {.timeout = 2s, .outputLimit = 4096});
    if (!run.succeeded()) return std::nullopt;
    const std::string& out = run.output;
    const auto lines = nonEmptyLines(out);
    const std::string_view value = lines.empty() ? std::string_view() : trimmedSpaces(lines.front());
    if (value == "false") return true;
    if (value == "true") return false;
    return std::nullopt;
}

bool fromDesktop() {
    const QByteArray env = qgetenv("QUAYMARK_REDUCE_MOTION");
    if (env == "1") return true;
    if (env == "0") return false;
    if (AppearancePortal* portal = AppearancePortal::current())
        if (auto reduced = portal->reducedMotion()) return *reduced == 1;
    static const std::optional<bool> gnome = fromGnome();
    return gnome.value_or(false);
}

} // namespace

bool reduceMotion() {
    if (overrideValue) return *overrideValue;
    return fromDesktop();
}

void setReduceMotionOverride(std::optional<bool> value) {
    overrideValue = value;
}

} // namespace quaymark
