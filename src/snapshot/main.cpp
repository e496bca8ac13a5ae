// quaymark-snapshot: renders local web pages off screen for the app's previews, so the tray
// process itself never loads a web engine. See snapshot/protocol.h for how it is driven.
#include "snapshot/page_snapshotter.h"
#include "snapshot/protocol.h"
#include "snapshot/request_channel.h"

#include <QApplication>
#include <csignal>
#include <unistd.h>

using namespace quaymark::snapshot;

#if defined(__SANITIZE_ADDRESS__)
// The web engine's own code frees some of its objects with a size that differs from the one they
// were made with, which the address sanitizer would report and abort on in every helper. Nothing
// of ours is involved, so that one check is off in this program.
extern "C" const char* __asan_default_options() {
    return "new_delete_type_mismatch=0";
}
#endif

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

    PageSnapshotter snapshotter;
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
