// quaymark-gallery <folder> [--check <golden folder>] [--update-golden <golden folder>]
//
// Renders every registered view, light and dark, at scale 1 and 2, to <folder>/<page>-<look>@<n>x.png,
// each with a JSON record beside it of every visible text (with its colour), button icon colour and
// symbol name, and each view built in the other look and then switched to <look> as
// <page>-<built>-to-<look>@1x. With --check it also verifies that every image has content, that each
// record's items equal the golden file <golden>/<page>.json, that a switched view's record equals the
// one built in its look, and that no text uses a Mac word; --update-golden writes the golden files
// instead. The pages are shared out among a few processes, which render side by side.

#include "gallery.h"
#include "gallery_record.h"

#include "ui/kit/widgets/appearance.h"
#include "ui/kit/widgets/kit_colors.h"
#include "ui/kit/widgets/kit_fonts.h"
#include "ui/kit/widgets/reduce_motion.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QLocale>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace quaymark;
using namespace quaymark::gallery;

namespace {

void pinFonts() {
    const QString dejavu = QStringLiteral("/usr/share/fonts/truetype/dejavu/");
    for (const char* file :
         {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf"})
        QFontDatabase::addApplicationFont(dejavu + QString::fromLatin1(file));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    QApplication::setFont(font);
    setMonospacedFontFamily(QStringLiteral("DejaVu Sans Mono"));
}

// The offscreen platform warns about every fixed-size top-level window; that says nothing here.
void quietMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.contains(QStringLiteral("propagateSizeHints"))) return;
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

// Writes what a signal handler may: the text, the number and the sender's command line.
void reportStrayTerm(int, siginfo_t* info, void*) {
    char line[64] = "gallery: SIGTERM from pid ";
    size_t length = sizeof "gallery: SIGTERM from pid " - 1;
    char digits[16];
    int count = 0;
    for (unsigned pid = static_cast<unsigned>(info->si_pid); count == 0 || pid > 0; pid /= 10)
        digits[count++] = static_cast<char>('0' + pid % 10);
    while (count > 0)
        line[length++] = digits[--count];
    line[length++] = ' ';
    (void)!write(STDERR_FILENO, line, length);
    char path[32] = "/proc/";
    size_t at = 6;
    for (size_t i = sizeof "gallery: SIGTERM from pid " - 1; i < length - 1; ++i)
        path[at++] = line[i];
    for (const char* rest = "/cmdline"; *rest; ++rest)
        path[at++] = *rest;
    if (const int fd = open(path, O_RDONLY); fd >= 0) {
        char command[256];
        const ssize_t n = read(fd, command, sizeof command);
        for (ssize_t i = 0; i < n; ++i)
            if (command[i] == '\0') command[i] = ' ';
        if (n > 0) (void)!write(STDERR_FILENO, command, static_cast<size_t>(n));
        close(fd);
    }
    (void)!write(STDERR_FILENO, "\n", 1);
}

// Process ids wrap quickly on a busy test machine, and the gallery, with its many short-lived
// threads, holds many of them: a SIGTERM that another test sends to an id it no longer owns must
// not end the check. Its sender is named, so the stray signal can be traced.
void ignoreStrayTerm() {
    struct sigaction action {};
    action.sa_sigaction = reportStrayTerm;
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
}

constexpr const char* kUsage =
    "usage: quaymark-gallery <folder> [--check <golden folder>] [--update-golden <golden folder>]\n";

int usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

// Renders (and checks) every `parts`-th page from `first` on; returns the number of failures.
int renderShare(int argc, char** argv, size_t first, size_t parts, const QString& folder,
                const QString& golden, bool update) {
    qInstallMessageHandler(quietMessages);
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    pinFonts();
    // Still pictures: nothing animates on its own; pulse rings are shown at a fixed moment instead.
    setReduceMotionOverride(false);
    Appearance::instance().pin(Look::light);

    int failures = 0;
    for (size_t index = first; index < pages().size(); index += parts) {
        const Page& page = pages()[index];
        for (Look look : {Look::light, Look::dark}) {
            Rendering direct;
            for (int scale : {1, 2}) {
                const Rendering rendering = renderPage(page, look, look, scale, folder);
                if (!rendering.hasContent) {
                    std::fprintf(stderr, "%s: the image has no content\n", qPrintable(rendering.imagePath));
                    ++failures;
                }
                if (update && look == Look::light && scale == 1)
                    writeGolden(page, rendering, golden);
                else if (!golden.isEmpty() && !update && !sameItems(page, rendering, golden))
                    ++failures;
                if (!golden.isEmpty() && !speaksLinux(page, rendering)) ++failures;
                for (const QString& control : rendering.weakBoundaries) {
                    std::fprintf(stderr, "%s: %s stands out too little (%s)\n", page.name.c_str(),
                                 qPrintable(control), qPrintable(rendering.imagePath));
                    ++failures;
                }
                if (scale == 1) direct = rendering;
            }
            const Look other = look == Look::dark ? Look::light : Look::dark;
            const Rendering switched = renderPage(page, other, look, 1, folder);
            if (!golden.isEmpty() && !update && !sameAfterSwitch(page, switched, direct)) ++failures;
        }
    }
    return failures;
}

// Each share in a process of its own (each with its own application), started before any thread
// is; a share that ends abnormally counts as a failure.
int renderInParts(int argc, char** argv, const QString& folder, const QString& golden, bool update) {
    const size_t parts = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 4);
    std::vector<pid_t> children;
    int failures = 0;
    for (size_t part = 0; part < parts; ++part) {
        const pid_t pid = fork();
        if (pid == 0) {
            const int failed = renderShare(argc, argv, part, parts, folder, golden, update);
            std::fflush(nullptr);
            _exit(std::min(failed, 100));
        }
        if (pid < 0) {
            std::perror("gallery: fork");
            ++failures;
            continue;
        }
        children.push_back(pid);
    }
    for (const pid_t pid : children) {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (WIFEXITED(status)) {
            failures += WEXITSTATUS(status);
        } else {
            std::fprintf(stderr, "gallery: a share of the pages ended by signal %d\n", WTERMSIG(status));
            ++failures;
        }
    }
    return failures;
}

} // namespace

int main(int argc, char** argv) {
    ignoreStrayTerm();
    // Pinned so that two runs give the same records on any desktop.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    unsetenv("QT_SCALE_FACTOR");
    unsetenv("QT_SCREEN_SCALE_FACTORS");
    setenv("QT_AUTO_SCREEN_SCALE_FACTOR", "0", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    // A folder is never named like an option: "--help" or a typo is not where the pictures go.
    if ((argc != 2 && argc != 4) || argv[1][0] == '-') return usage();
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QString golden;
    bool update = false;
    if (argc == 4) {
        const std::string flag = argv[2];
        if (flag != "--check" && flag != "--update-golden") return usage();
        update = flag == "--update-golden";
        golden = QString::fromLocal8Bit(argv[3]);
    }

    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(folder));
        return 1;
    }
    const int failures = renderInParts(argc, argv, folder, golden, update);
    std::printf("%zu pages, %d failures\n", pages().size(), failures);
    return failures == 0 ? 0 : 1;
}
