#include "snapshot/request_channel.h"

#include "snapshot/protocol.h"

#include <QCoreApplication>
#include <cerrno>
#include <unistd.h>

namespace quaymark::snapshot {

namespace {
// A line longer than this is no page address; the app never sends one.
constexpr qsizetype kMaxLine = 8192;
} // namespace

RequestChannel::RequestChannel(int in, int out, QObject* parent)
    : QObject(parent), in_(in), out_(out), notifier_(in, QSocketNotifier::Read) {
    connect(&notifier_, &QSocketNotifier::activated, this, &RequestChannel::readAvailable);
}

void RequestChannel::readAvailable() {
    char chunk[4096];
    const ssize_t n = ::read(in_, chunk, sizeof chunk);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (n <= 0) {
        // Requests already read are still answered.
        notifier_.setEnabled(false);
        eof_ = true;
        next();
        return;
    }
    buffer_.append(chunk, n);
    qsizetype end;
    while ((end = buffer_.indexOf('\n')) >= 0) {
        pending_.push_back(buffer_.left(end));
        buffer_.remove(0, end + 1);
    }
    if (buffer_.size() > kMaxLine) {
        notifier_.setEnabled(false);
        eof_ = true;
    }
    next();
}

void RequestChannel::next() {
    if (busy_) return;
    if (pending_.empty()) {
        if (eof_) emit closed();
        return;
    }
    busy_ = true;
    QByteArray line = std::move(pending_.front());
    pending_.pop_front();
    emit request(line);
}

void RequestChannel::replyImage(const QByteArray& png) {
    writeAll(QByteArray(kImageReply) + ' ' + QByteArray::number(png.size()) + '\n' + png);
    busy_ = false;
    next();
}

void RequestChannel::replyFailure(const QString& reason) {
    QByteArray text = reason.toUtf8();
    text.replace('\n', ' ');
    writeAll(QByteArray(kFailReply) + ' ' + text + '\n');
    busy_ = false;
    next();
}

void RequestChannel::writeAll(const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(out_, bytes.constData() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // The app has gone; nothing is left to do.
            QCoreApplication::exit(0);
            return;
        }
        done += n;
    }
}

} // namespace quaymark::snapshot
