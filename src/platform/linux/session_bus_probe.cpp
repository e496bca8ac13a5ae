/*
 * Checks, without blocking, whether the session bus at DBUS_SESSION_BUS_ADDRESS answers on its
 * Unix socket. attempt connects and sends the authentication line. readReply takes any reply as an
 * answer and calls onAnswer_. A failed connect, a close or the silence_ timeout goes to giveUp,
 * which arms retry_ to run attempt again. close is the shared teardown and runs before every new
 * socket and after every outcome.
 */
#include "platform/linux/session_bus_probe.h"

#include "os/text_parsing.h"

#include <QSocketNotifier>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace quaymark {

namespace {

// A live bus answers the handshake at once; these only bound a silent one.
constexpr std::chrono::milliseconds kSilence{3000};
constexpr std::chrono::milliseconds kRetry{10000};

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decodes %XX escapes, e.g. "%2Ftmp" gives "/tmp"; a % without two hex digits after it makes the
// whole value invalid.
std::optional<std::string> unescaped(std::string_view value) {
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '%') {
            out += value[i];
            continue;
        }
        if (i + 2 >= value.size()) return std::nullopt;
        const int high = hexDigit(value[i + 1]), low = hexDigit(value[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

// The handshake's first line: the nul byte, then external authentication as this user.
std::string authenticationLine() {
    std::string line(1, '\0');
    line += "AUTH EXTERNAL ";
    static const char* digits = "0123456789abcdef";
    // The UID goes as its decimal text with each character hex-encoded: UID 1000 gives "31303030".
    for (char c : std::to_string(::getuid())) {
        line += digits[static_cast<unsigned char>(c) >> 4];
        line += digits[static_cast<unsigned char>(c) & 15];
    }
    return line + "\r\n";
}

} // namespace

std::optional<SessionBusProbe::SocketAddress> SessionBusProbe::socketAddress(std::string_view address) {
    // Entries without a path or abstract key are skipped; a found key with an empty or badly
    // escaped name ends the search with nothing.
    for (auto entry : splitDroppingEmpty(address, ';')) {
        if (!entry.starts_with("unix:")) continue;
        for (auto pair : splitDroppingEmpty(entry.substr(5), ',')) {
            const bool path = pair.starts_with("path="), abstract = pair.starts_with("abstract=");
            if (!path && !abstract) continue;
            auto name = unescaped(pair.substr(pair.find('=') + 1));
            if (!name || name->empty()) return std::nullopt;
            return SocketAddress{std::move(*name), abstract};
        }
    }
    return std::nullopt;
}

SessionBusProbe::SessionBusProbe(std::function<void()> onAnswer, QObject* parent)
    : QObject(parent), onAnswer_(std::move(onAnswer)) {
    silence_.setSingleShot(true);
    retry_.setSingleShot(true);
    connect(&silence_, &QTimer::timeout, this, [this] { giveUp(); });
    connect(&retry_, &QTimer::timeout, this, [this] { attempt(); });
    // An address that is not probed still gets onAnswer_, posted so that it runs from the event
    // loop and never inside this constructor.
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    auto address = socketAddress(bus ? bus : "");
    if (!address) {
        QTimer::singleShot(0, this, [this] { onAnswer_(); });
        return;
    }
    address_ = std::move(*address);
    attempt();
}

SessionBusProbe::~SessionBusProbe() {
    close();
}

void SessionBusProbe::attempt() {
    close();
    sockaddr_un where{};
    where.sun_family = AF_UNIX;
    // Abstract names start with a nul byte and are not nul-terminated.
    const size_t offset = address_.abstract ? 1 : 0;
    if (address_.name.size() + offset >= sizeof where.sun_path) return;
    std::memcpy(where.sun_path + offset, address_.name.data(), address_.name.size());
    // Paths count their trailing nul, already zeroed by where{}: a 20-byte path gives offsetof +
    // 21, and a 10-byte abstract name gives offsetof + 1 + 10.
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset +
                                               address_.name.size() + (address_.abstract ? 0 : 1));
    fd_.reset(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    const std::string line = authenticationLine();
    // A local socket connects or fails at once; the short line fits any socket buffer.
    if (!fd_ || ::connect(fd_.get(), reinterpret_cast<const sockaddr*>(&where), length) != 0 ||
        ::send(fd_.get(), line.data(), line.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(line.size())) {
        // Any failure here is handled like silence: it is retried after kRetry.
        giveUp();
        return;
    }
    readable_ = std::make_unique<QSocketNotifier>(fd_.get(), QSocketNotifier::Read);
    connect(readable_.get(), &QSocketNotifier::activated, this, [this] { readReply(); });
    silence_.start(kSilence);
}

void SessionBusProbe::readReply() {
    char reply[256];
    const ssize_t n = ::recv(fd_.get(), reply, sizeof reply, 0);
    // Nothing to read yet: wait for the next notification.
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
    if (n <= 0) {
        giveUp(); // closed without a word
        return;
    }
    // Any bytes count, whatever they say; closing first leaves no timer or notifier running when
    // onAnswer_ runs.
    close();
    onAnswer_();
}

void SessionBusProbe::giveUp() {
    close();
    retry_.start(kRetry);
}

void SessionBusProbe::close() {
    silence_.stop();
    // The notifier goes before the descriptor it watches.
    readable_.reset();
    fd_.reset();
}

} // namespace quaymark
