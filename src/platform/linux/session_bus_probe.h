#pragma once

#include "os/unique_fd.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class QSocketNotifier;

namespace quaymark {

// Finds out, without ever blocking the event loop, whether the session bus answers, before
// anything connects to it: the bus library waits in its handshake for as long as a bus that
// accepts connections stays silent. Asks again now and then until the bus answers. Lives on the
// Qt main thread.
class SessionBusProbe : public QObject {
  public:
    // onAnswer runs once, from the event loop, when the bus has answered; also when the address
    // is of a kind not probed here, so those connect as they always did.
    explicit SessionBusProbe(std::function<void()> onAnswer, QObject* parent = nullptr);
    ~SessionBusProbe() override;

    struct SocketAddress {
        std::string name; // a file path, or the abstract name
        bool abstract = false;
    };
    // The socket of the first "unix:" entry of a bus address with a path or abstract name
    // (percent escapes decoded); nothing when there is none.
    static std::optional<SocketAddress> socketAddress(std::string_view address);

  private:
    void attempt();
    void readReply();
    void giveUp();
    void close();

    std::function<void()> onAnswer_;
    SocketAddress address_;
    UniqueFd fd_;
    std::unique_ptr<QSocketNotifier> readable_;
    QTimer silence_; // how long a connected bus may stay silent
    QTimer retry_;
};

} // namespace quaymark
