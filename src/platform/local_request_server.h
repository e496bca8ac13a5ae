#pragma once

#include "os/unique_fd.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <thread>
#include <unordered_map>
#include <vector>

namespace quaymark {

// Serves one-line requests on a local socket, on a thread of its own, to processes of the same
// user only: a client sends one line, gets "ok\n" back and is closed. No client can keep another
// from being served: one that sends nothing is closed after a short time, and when every place is
// taken the idlest gives way to the newcomer. A process whose connections keep ending without a
// request (one that reconnects as soon as it is closed, say) has its connections held longer each
// time, and connections are taken at a bounded rate, so a flood of them costs next to nothing.
// The kernel's queue is kept short, and connections that ended before they were taken are cleared
// from it at a higher rate, so a request made during a flood of them is taken within moments.
// The socket file and its folder are watched: deleted or replaced, they are made again as they
// were, with what else the owner keeps there (`keepAlso`). Besides the file, the server can serve
// on a name of the abstract namespace, which no cleaner of a folder can take away.
class LocalRequestServer {
  public:
    // Called on the server's thread with the line, without its end.
    using Handler = std::function<void(const std::string& line)>;

    // A name in the abstract socket namespace: no file stands for it, so nothing that clears a
    // folder can take it away; the kernel frees it when the socket that holds it closes.
    struct AbstractName {
        std::string name;
    };

    // Sends one request line, as a later start does, and waits for the answer, `limit` at most
    // for each of connecting, sending and the answer.
    enum class Answer {
        answered,  // "ok": the request was taken
        notServed, // nobody listens there, or the connection was closed unread (`why` says)
        silent,    // connected, never answered
        foreign,   // a process of another user listens there: nothing was sent
    };
    static Answer ask(const std::filesystem::path& path, const std::string& line,
                      std::chrono::milliseconds limit, std::string& why);
    static Answer ask(const AbstractName& name, const std::string& line, std::chrono::milliseconds limit,
                      std::string& why);

    // The user whose process holds the name (bound, listening or not); nothing when no socket holds
    // it or the system does not tell. A name another user holds cannot be asked: a process that
    // binds it and never listens, or never takes what connects, answers nobody.
    static std::optional<uid_t> holderOf(const AbstractName& name);

    // Binds the name and listens on it, for `listen` to serve besides its file. `unavailable`
    // where the system has no such names (or the name is too long for one).
    enum class Bind { bound, inUse, unavailable };
    static Bind bindAbstract(const AbstractName& name, UniqueFd& out);

    explicit LocalRequestServer(Handler onRequest);
    ~LocalRequestServer();
    LocalRequestServer(const LocalRequestServer&) = delete;
    LocalRequestServer& operator=(const LocalRequestServer&) = delete;

    // The file `name` beside the socket, which `keep` puts back (and answers whether it is in place)
    // on the server's thread whenever the folder lost or changed it. While it is not in place the
    // socket file is not the server's to make again, and `keep` is asked again shortly. Set before
    // `listen`.
    void keepAlso(std::string name, std::function<bool()> keep);

    // Listens at the path (only the user may connect), replacing a socket left there, and on the
    // abstract socket `claimed` (from bindAbstract) when given; nothing, or why it cannot.
    std::optional<std::string> listen(const std::filesystem::path& path, UniqueFd claimed = {});

    static constexpr size_t kMaxRequestBytes = 4096;
    // Connections served or held at once.
    static constexpr size_t kMaxClients = 64;
    // How long a client has to send its request, the first time.
    static constexpr std::chrono::milliseconds kReadDeadline{1000};
    // How long the connections of a process that keeps sending nothing are held, at most.
    static constexpr std::chrono::milliseconds kLongestHold{30000};
    // Connections taken within one window; beyond them the rest wait in the kernel's queue.
    static constexpr int kAcceptBurst = 32;
    // Connections that ended unread before they were taken, cleared within one window besides.
    static constexpr int kClearBurst = 256;
    static constexpr std::chrono::milliseconds kAcceptWindow{100};
    // The kernel's queue of connections not taken yet: cleared within a window.
    static constexpr int kBacklog = 128;

  private:
    using Clock = std::chrono::steady_clock;
    struct Client {
        UniqueFd fd;
        pid_t pid = 0;
        Clock::time_point accepted;
        Clock::time_point deadline;
        std::string received;
    };
    struct Peer {
        int strikes = 0; // connections ended without a request
        Clock::time_point last;
    };

    enum class Read { waiting, served, nothing };

    void run();
    // A listening socket bound at path_, or nothing with the reason.
    std::optional<std::string> bind(UniqueFd& fd);
    // Whether an event of the folder watch touched the folder itself or a file it keeps.
    bool folderChanged();
    // Watches the folder at its path (again); whether it could.
    bool watchFolder();
    // Makes the folder, the kept file and the socket file again where they are gone or were
    // replaced; whether all are in place.
    bool restore();
    void acceptSome(int listening, Clock::time_point now);
    // Reads what the client sent: still waiting for the line, served, or done with it without a
    // request (it hung up, or sent too much).
    Read readFrom(Client& client);
    // Closes a client that sent no request, and holds its process's next connections longer.
    void drop(size_t index, Clock::time_point now);
    // Holds the process's next connections longer.
    void strike(pid_t pid, Clock::time_point now);
    int strikesOf(pid_t pid) const;
    Clock::duration holdFor(pid_t pid, Clock::time_point now);

    Handler onRequest_;
    std::filesystem::path path_;
    UniqueFd listening_;
    UniqueFd abstract_;
    std::filesystem::path folder_;
    mode_t folderMode_ = 0700;
    UniqueFd folderWatch_; // inotify on the socket's folder
    int watch_ = -1;
    std::string keptName_;
    std::function<bool()> keep_;
    Clock::time_point restoreAt_ = Clock::time_point::max();
    ino_t boundInode_ = 0;
    UniqueFd wake_;
    std::thread thread_;
    std::vector<Client> clients_;
    std::unordered_map<pid_t, Peer> peers_;
    Clock::time_point windowStart_{};
    int acceptedInWindow_ = 0;
    bool abstractFirst_ = false;
    int clearedInWindow_ = 0;
};

} // namespace quaymark
