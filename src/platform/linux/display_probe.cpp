#include "platform/linux/display_probe.h"

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <string>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace quaymark {

namespace {

// The platforms Qt tries, in order: the user's list, else its own choice for the session.
QList<QByteArray> platformsTried() {
    const QByteArray asked = qgetenv("QT_QPA_PLATFORM");
    if (!asked.isEmpty()) return asked.split(';');
    const QByteArray desktop =
        qgetenv("XDG_CURRENT_DESKTOP").toLower() + qgetenv("XDG_SESSION_DESKTOP").toLower();
    if (qgetenv("XDG_SESSION_TYPE") == "wayland" && !desktop.contains("gnome")) return {"wayland", "xcb"};
    return {"xcb"};
}

std::string reason(int error) {
    switch (error) {
    case ENOENT:
        return "no such socket";
    case ECONNREFUSED:
        return "connection refused";
    default:
        return std::strerror(error);
    }
}

// Connects to a local socket; 0 when something accepts, else the error.
int connectError(const std::string& path, bool abstract = false) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const size_t offset = abstract ? 1 : 0;
    if (path.size() + offset >= sizeof address.sun_path) return ENAMETOOLONG;
    path.copy(address.sun_path + offset, path.size());
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return errno;
    const socklen_t length = socklen_t(offsetof(sockaddr_un, sun_path) + offset + path.size());
    const int error = ::connect(fd, reinterpret_cast<sockaddr*>(&address), length) == 0 ? 0 : errno;
    close(fd);
    return error;
}

// Empty when the compositor answers, else why not.
std::string waylandFailure() {
    if (qEnvironmentVariableIsSet("WAYLAND_SOCKET")) return {}; // handed over already connected
    std::string name = qEnvironmentVariable("WAYLAND_DISPLAY", QStringLiteral("wayland-0")).toStdString();
    if (name.empty()) name = "wayland-0";
    std::string path = name;
    if (name.front() != '/') {
        const std::string runtime = qEnvironmentVariable("XDG_RUNTIME_DIR").toStdString();
        if (runtime.empty()) return "Wayland display \"" + name + "\": XDG_RUNTIME_DIR is not set";
        path = runtime + "/" + name;
    }
    const int error = connectError(path);
    if (error == 0) return {};
    return "Wayland display \"" + name + "\" (" + path + "): " + reason(error);
}

// Empty when the X server answers, else why not.
std::string x11Failure() {
    const std::string name = qEnvironmentVariable("DISPLAY").toStdString();
    if (name.empty()) return "X display: DISPLAY is not set";
    xcb_connection_t* connection = xcb_connect(name.c_str(), nullptr);
    const int failed = xcb_connection_has_error(connection);
    xcb_disconnect(connection);
    if (!failed) return {};
    // A local display's socket tells why; elsewhere the server just did not answer.
    std::string why = "no X server answers";
    const size_t colon = name.rfind(':');
    const std::string host = name.substr(0, colon == std::string::npos ? 0 : colon);
    if (colon != std::string::npos && (host.empty() || host == "unix")) {
        const std::string number = name.substr(colon + 1, name.find('.', colon) - colon - 1);
        const std::string path = "/tmp/.X11-unix/X" + number;
        const int error = connectError(path, true) == 0 ? 0 : connectError(path);
        why = error == 0 ? "the X server refused the connection" : reason(error);
    }
    return "X display \"" + name + "\": " + why;
}

} // namespace

std::vector<std::string> unreachableDisplays() {
    std::vector<std::string> failures;
    for (const QByteArray& platform : platformsTried()) {
        std::string failure;
        if (platform.startsWith("wayland"))
            failure = waylandFailure();
        else if (platform == "xcb")
            failure = x11Failure();
        if (failure.empty()) return {}; // it answers, or needs no display of ours to check
        failures.push_back(failure);
    }
    return failures;
}

} // namespace quaymark
