#pragma once

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>

#include <deque>

namespace quaymark::snapshot {

// Reads page addresses, one per line, from a descriptor and writes the replies to another.
// Requests are handed out one at a time: the next only after the reply to the previous.
class RequestChannel : public QObject {
    Q_OBJECT
  public:
    RequestChannel(int in, int out, QObject* parent = nullptr);

    void replyImage(const QByteArray& png);
    void replyFailure(const QString& reason);

  signals:
    void request(const QByteArray& line);
    // The input has ended and every request read has been answered.
    void closed();

  private:
    void readAvailable();
    void next();
    void writeAll(const QByteArray& bytes);

    int in_;
    int out_;
    QSocketNotifier notifier_;
    QByteArray buffer_;
    std::deque<QByteArray> pending_;
    bool busy_ = false;
    bool eof_ = false;
};

} // namespace quaymark::snapshot
