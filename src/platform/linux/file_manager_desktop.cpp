#include "platform/linux/file_manager_desktop.h"

#include "discovery/path_text.h"
#include "platform/linux/bus_names.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QFile>
#include <QUrl>

#include <filesystem>

namespace quaymark {

namespace {

// A file manager started by the bus for this call may take a moment; one that never answers
// gives way to the fallback.
constexpr int kCallTimeoutMs = 10000;

} // namespace

FileManagerDesktop::FileManagerDesktop(Background background, QObject* parent)
    : QObject(parent), OpenerDesktop(std::move(background), bundleOf) {}

void FileManagerDesktop::attach(QDBusConnection bus) {
    bus_ = std::move(bus);
}

void FileManagerDesktop::revealFile(const std::string& path) {
    if (path.empty()) return;
    if (!bus_.isConnected()) {
        OpenerDesktop::revealFile(path);
        return;
    }
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec).lexically_normal();
    const QString uri =
        QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(ec ? path : absolute.string())))
            .toString(QUrl::FullyEncoded);
    auto message = QDBusMessage::createMethodCall(bus::file_manager::service, bus::file_manager::path,
                                                  bus::file_manager::interface, QStringLiteral("ShowItems"));
    message.setArguments({QStringList{uri}, QString()});
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(message, kCallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, path](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        if (call->isError()) OpenerDesktop::revealFile(path);
    });
}

} // namespace quaymark
