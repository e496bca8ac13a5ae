// quaymark-snapshot: renders local web pages off screen for the app's previews, so the tray
// process itself never loads a web engine. See snapshot/protocol.h for how it is driven.
#include "snapshot/page_snapshotter.h"
#include "snapshot/protocol.h"
#include "snapshot/request_channel.h"

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <unistd.h>

using namespace quaymark::snapshot;

// Read only by AddressSanitizer, in a sanitized build: the web engine library deletes some of its
// own objects through pointers of another size, which the sanitizer would end the helper for on
// the first page let go. That is the library's, not ours to fix; everything else stays checked.
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options() {
    return "new_delete_type_mismatch=0";
}

int main(int argc, char** argv) {
    // Keep the reply stream ours: whatever the engine or a library prints goes to standard error.
    const int replies = ::dup(STDOUT_FILENO);
    ::dup2(STDERR_FILENO, STDOUT_FILENO);
    std::signal(SIGPIPE, SIG_IGN);

    // Never on a screen, whatever session the app runs in.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The engine's sandbox cannot start as root; only then is it switched off.
    if (::geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quaymark-snapshot"));

    std::chrono::milliseconds watchdog = kWatchdog;
    if (const char* seconds = std::getenv(kWatchdogVariable); seconds && std::atoi(seconds) > 0)
        watchdog = std::max<std::chrono::milliseconds>(watchdog, std::chrono::seconds(std::atoi(seconds)));
    PageSnapshotter snapshotter(watchdog);
    RequestChannel channel(STDIN_FILENO, replies);
    QObject::connect(&channel, &RequestChannel::closed, &app, &QCoreApplication::quit);
    QObject::connect(&channel, &RequestChannel::request, &snapshotter, [&](const QByteArray& line) {
        const QUrl url(QString::fromUtf8(line), QUrl::StrictMode);
        if (!url.isValid() || url.isRelative()) {
            channel.replyFailure(QStringLiteral("bad address"));
            return;
        }
        snapshotter.capture(url);
    });
    QObject::connect(&snapshotter, &PageSnapshotter::finished, &channel,
                     [&](const QByteArray& png, const QString& failure) {
                         if (png.isEmpty())
                             channel.replyFailure(failure);
                         else
                             channel.replyImage(png);
                     });
    return app.exec();
}
