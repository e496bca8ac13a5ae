#include "platform/atomic_file.h"
#include "platform/base64.h"
#include "platform/json_file_defaults.h"
#include "platform/pending_changes.h"
#include "platform/stored_items.h"
#include "platform/write_lock.h"
#include "support/child_process.h"
#include "support/patience.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include <csignal>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace quaymark;
using nlohmann::json;

namespace {
// The files of the folder, but for the writers' lock file.
std::vector<fs::path> filesIn(const fs::path& folder) {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(folder))
        if (e.path().extension() != ".lock") out.push_back(e.path().filename());
    std::sort(out.begin(), out.end());
    return out;
}

// The one entry of the folder whose name starts with `prefix`.
fs::path onlyEntryStartingWith(const fs::path& folder, const std::string& prefix) {
    fs::path found;
    for (auto& name : filesIn(folder)) {
        if (name.string().rfind(prefix, 0) != 0) continue;
        EXPECT_TRUE(found.empty()) << "a second " << name;
        found = folder / name;
    }
    return found;
}

// Runs the body in `count` processes at once (child 0, 1, ...), each with the file's defaults read
// before all are let go; the exit status of each, 0 when the body said yes.
std::vector<int> inProcesses(const fs::path& file, int count,
                             const std::function<bool(int child, JsonFileDefaults&)>& body) {
    int gate[2];
    if (::pipe(gate) != 0) return {};
    int ready[2];
    if (::pipe(ready) != 0) return {};
    std::vector<pid_t> children;
    for (int child = 0; child < count; ++child) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(gate[1]);
            ::close(ready[0]);
            bool done = false;
            {
                JsonFileDefaults d(file);
                (void)d.object("any"); // a read waits for the file to have been read
                char byte = 1;
                (void)::write(ready[1], &byte, 1);
                (void)::read(gate[0], &byte, 1); // all have read the file; now all go on
                done = body(child, d);
                d.flush(test::kPatience);
            }
            ::_exit(done ? 0 : 1);
        }
        if (pid > 0) children.push_back(pid);
    }
    ::close(gate[0]);
    ::close(ready[1]);
    char byte;
    for (size_t read = 0; read < children.size() && ::read(ready[0], &byte, 1) == 1;)
        ++read;
    ::close(ready[0]);
    ::close(gate[1]);
    return test::waitChildren(children);
}

std::vector<int> inTwoProcesses(const fs::path& file,
                                const std::function<bool(int child, JsonFileDefaults&)>& body) {
    return inProcesses(file, 2, body);
}
} // namespace

TEST(JsonFileDefaults, KeepsEveryTypeExactlyAcrossARestart) {
    test::TempDir dir;
    fs::path file = dir / "nested/folder/defaults.json"; // the folder does not exist yet
    const std::vector<std::pair<std::string, json>> values = {
        {"flag", true},
        {"count", 3000},
        {"negative", -5},
        {"ratio", 1.0},
        {"name", "caf\u00e9 \u2014 x"},
        {"list", json::array({1, 2, "three"})},
        {"paths", json{{"3000", "/health"}}},
        {"blob", Defaults::dataValue({0, 1, 254, 255, '"'})},
        {"lookalike", json{{"$data", "not base64!"}}},
    };
    {
        JsonFileDefaults d(file);
        for (auto& [k, v] : values)
            d.set(k, v);
        EXPECT_FALSE(d.lastWriteError());
    }
    JsonFileDefaults d(file);
    for (auto& [k, v] : values)
        EXPECT_EQ(d.object(k), v) << k;

    EXPECT_EQ(d.integer("count"), 3000);
    EXPECT_EQ(d.integer("ratio"), std::nullopt) << "a double is not an integer";
    EXPECT_EQ(d.number("count"), 3000.0);
    EXPECT_EQ(d.boolean("count"), std::nullopt);
    EXPECT_EQ(d.text("blob"), std::nullopt);
    EXPECT_EQ(d.data("blob"), (Defaults::Data{0, 1, 254, 255, '"'}));
    EXPECT_EQ(d.dictionary("list"), std::nullopt);
    EXPECT_TRUE(d.array("list"));
    EXPECT_EQ(d.object("absent"), std::nullopt);

    d.remove("flag");
    d.flush(test::kPatience);
    EXPECT_EQ(JsonFileDefaults(file).object("flag"), std::nullopt);
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST(JsonFileDefaults, CorruptFileIsMovedAsideBeforeTheFirstWrite) {
    test::TempDir dir;
    fs::path file = dir.write("defaults.json", "{\"watchedPorts\": [3000");
    JsonFileDefaults d(file);
    EXPECT_EQ(d.object("watchedPorts"), std::nullopt);
    EXPECT_EQ(test::readFile(file), "{\"watchedPorts\": [3000") << "reading never rewrites";

    d.set("hasSeenWelcome", true);
    d.flush(test::kPatience);
    auto names = filesIn(dir.path());
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], "defaults.json");
    EXPECT_EQ(names[1].string().rfind("defaults.json.corrupt-", 0), 0u) << names[1];
    EXPECT_EQ(test::readFile(dir / names[1].string()), "{\"watchedPorts\": [3000");
    EXPECT_EQ(JsonFileDefaults(file).boolean("hasSeenWelcome"), true);

    // A top-level value that is not an object counts as unreadable too.
    test::TempDir other;
    JsonFileDefaults array(other.write("defaults.json", "[1,2]"));
    EXPECT_EQ(array.object("0"), std::nullopt);
}

TEST(JsonFileDefaults, NestingBeyondAnySettingsFileCountsAsUnreadable) {
    test::TempDir dir;
    const std::string deep = "{\"a\":" + std::string(200000, '[') + std::string(200000, ']') + "}";
    fs::path file = dir.write("defaults.json", deep);
    JsonFileDefaults d(file);
    EXPECT_EQ(d.object("a"), std::nullopt);
    d.set("hasSeenWelcome", true);
    d.flush(test::kPatience);
    EXPECT_EQ(filesIn(dir.path()).size(), 2u) << "moved aside, not lost";

    // Brackets inside texts do not count, and ordinary nesting reads as before.
    const std::string nested = std::string(100, '[') + "\"[[[{{{\"" + std::string(100, ']');
    JsonFileDefaults ok(dir.write("ok.json", "{\"a\":" + nested + "}"));
    EXPECT_TRUE(ok.array("a"));
}

// What the path names is read only when it is a regular file of a sane size; anything else is
// unreadable, read without blocking, and kept aside (as itself) before the first write.
TEST(JsonFileDefaults, OnlyRegularFilesOfASaneSizeAreRead) {
    struct Case {
        std::string name;
        std::function<void(const fs::path&)> make;
        std::function<void(const fs::path&)> checkAside;
    };
    const std::string huge =
        "{\"watchedPorts\": [3000], \"pad\": \"" + std::string(JsonFileDefaults::kMaxFileBytes, 'x') + "\"}";
    const std::vector<Case> cases = {
        {"fifo", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); },
         [](const fs::path& a) { EXPECT_TRUE(fs::is_fifo(fs::symlink_status(a))); }},
        {"link to /dev/zero", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); },
         [](const fs::path& a) { EXPECT_EQ(fs::read_symlink(a), "/dev/zero"); }},
        {"link to /dev/urandom", [](const fs::path& f) { fs::create_symlink("/dev/urandom", f); },
         [](const fs::path& a) { EXPECT_EQ(fs::read_symlink(a), "/dev/urandom"); }},
        {"folder", [](const fs::path& f) { fs::create_directory(f); },
         [](const fs::path& a) { EXPECT_TRUE(fs::is_directory(a)); }},
        {"huge valid file", [&](const fs::path& f) { std::ofstream(f) << huge; },
         [&](const fs::path& a) { EXPECT_EQ(test::readFile(a), huge); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const fs::path file = dir / "defaults.json";
        c.make(file);
        JsonFileDefaults d(file);
        EXPECT_EQ(d.object("watchedPorts"), std::nullopt);

        testing::internal::CaptureStderr();
        d.set("hasSeenWelcome", true);
        d.flush(test::kPatience);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(d.lastWriteError(), std::nullopt);
        const fs::path aside = onlyEntryStartingWith(dir.path(), "defaults.json.corrupt-");
        ASSERT_FALSE(aside.empty());
        c.checkAside(aside);
        EXPECT_NE(said.find("kept as " + aside.string()), std::string::npos) << said;
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
        EXPECT_EQ(JsonFileDefaults(file).boolean("hasSeenWelcome"), true);
    }
}

// What is written is what the next start reads: a file that indenting would take past the read
// limit is written compact, and one that would pass it anyway is not written at all.
TEST(JsonFileDefaults, NeverWritesAFileTooLargeToReadBack) {
    test::TempDir dir;
    const fs::path file = dir / "defaults.json";
    // Deep and small, so indenting multiplies its size tenfold.
    json history = json::array();
    for (int i = 0; i < 90000; ++i)
        history.push_back(json::array({json::array({json::array({json::array({json::array({i})})})})}));
    ASSERT_GT(history.dump(2).size(), JsonFileDefaults::kMaxFileBytes);
    ASSERT_LT(history.dump().size(), JsonFileDefaults::kMaxFileBytes);
    {
        JsonFileDefaults d(file);
        d.set("history", history);
        d.flush(test::kPatience); // a large write takes a while on a busy machine
    }
    EXPECT_LE(fs::file_size(file), JsonFileDefaults::kMaxFileBytes);
    EXPECT_EQ(JsonFileDefaults(file).object("history"), history);

    // Past the limit however it is written: the file stays as it was, and the message names it.
    test::TempDir other;
    const fs::path small = other / "defaults.json";
    JsonFileDefaults d(small);
    d.set("hasSeenWelcome", true);
    d.flush(test::kPatience);
    const std::string before = test::readFile(small);
    testing::internal::CaptureStderr();
    d.set("pad", std::string(JsonFileDefaults::kMaxFileBytes, 'x'));
    d.set("hasSeenWelcome", false);
    d.flush(test::kPatience);
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(d.lastWriteError());
    EXPECT_NE(d.lastWriteError()->find(small.string()), std::string::npos) << *d.lastWriteError();
    EXPECT_EQ(said, "quaymark: settings and history are not saved: " + *d.lastWriteError() + "\n")
        << "said once";
    EXPECT_EQ(test::readFile(small), before);
    EXPECT_EQ(d.boolean("hasSeenWelcome"), false) << "kept in memory";
    d.remove("pad");
    EXPECT_EQ(d.lastWriteError(), std::nullopt);
    EXPECT_EQ(JsonFileDefaults(small).boolean("hasSeenWelcome"), false);
}

// A number no double holds costs its own key, not the file: the rest reads as before, and the
// file as found is copied aside once before the first write drops that key.
TEST(JsonFileDefaults, ANumberOutOfRangeIsUnreadableForItsKeyOnly) {
    test::TempDir dir;
    const std::string original = "{\"watchedPorts\": [3000, 4000], \"cpu\": 1e400,\n"
                                 " \"nested\": {\"a\": [1, -2E+999]}, \"long\": " +
                                 std::string(400, '9') +
                                 ",\n \"1e400\": \"1e400\", \"tiny\": 1e-400, \"big\": 1.5e308}";
    const fs::path file = dir.write("defaults.json", original);
    JsonFileDefaults d(file);
    EXPECT_EQ(d.array("watchedPorts"), json::array({3000, 4000}));
    for (const char* key : {"cpu", "nested", "long"})
        EXPECT_EQ(d.object(key), std::nullopt) << key;
    EXPECT_EQ(d.text("1e400"), "1e400");
    EXPECT_EQ(d.number("tiny"), 0.0);
    EXPECT_EQ(d.number("big"), 1.5e308);
    EXPECT_EQ(test::readFile(file), original) << "reading never rewrites";

    testing::internal::CaptureStderr();
    d.set("hasSeenWelcome", true);
    d.set("hasSeenWelcome", false);
    d.flush(test::kPatience);
    const std::string said = testing::internal::GetCapturedStderr();
    const fs::path copy = onlyEntryStartingWith(dir.path(), "defaults.json.corrupt-");
    ASSERT_FALSE(copy.empty());
    EXPECT_EQ(test::readFile(copy), original);
    EXPECT_NE(said.find("kept as " + copy.string()), std::string::npos) << said;
    EXPECT_EQ(filesIn(dir.path()).size(), 2u) << "copied once";
    JsonFileDefaults reread(file);
    EXPECT_EQ(reread.array("watchedPorts"), json::array({3000, 4000}));
    EXPECT_EQ(reread.object("cpu"), std::nullopt);
    EXPECT_EQ(reread.boolean("hasSeenWelcome"), false);
}

// One damaged character costs that character, not the whole file.
TEST(JsonFileDefaults, IllFormedTextReadsWithReplacementCharacters) {
    struct Case {
        std::string stored; // the JSON text of the value
        std::string read;
    };
    for (const auto& c : std::vector<Case>{
             {"\"a\xff"
              "b\"",
              "a\uFFFDb"},
             {"\"\xed\xa0\x80x\"", "\uFFFD\uFFFD\uFFFDx"}, // a surrogate encoded as UTF-8
             {"\"\\ud800x\"", "\uFFFDx"},
             {"\"x\\udc00\"", "x\uFFFD"},
             {"\"\\ud800\\u0041\"", "\uFFFDA"},
             {"\"\\ud83d\\ude00\"", "\U0001F600"}, // a proper pair stays
             {"\"\\\\ud800\"", "\\ud800"},         // an escaped backslash, then plain text
             {"\"\\\"\\ud800\"", "\"\uFFFD"},
         }) {
        test::TempDir dir;
        const fs::path file =
            dir.write("defaults.json", "{\"watchedPorts\": [3000], \"name\": " + c.stored + "}");
        JsonFileDefaults d(file);
        EXPECT_EQ(d.text("name"), c.read) << c.stored;
        EXPECT_EQ(d.array("watchedPorts"), json::array({3000})) << c.stored;
    }
}

// Whoever else edits the file (the user, a sync tool, another instance) keeps the edit: only the
// keys this instance changed are written over it.
TEST(JsonFileDefaults, EditsOnDiskSurviveTheNextWrite) {
    test::TempDir dir;
    const fs::path file = dir / "defaults.json";
    JsonFileDefaults d(file);
    d.set("mine", 1);
    d.set("removedHere", 1);
    d.set("shared", "mine");
    d.flush(test::kPatience);

    JsonFileDefaults other(file);
    other.set("theirs", 2);
    other.set("shared", "theirs");
    other.remove("removedHere");
    other.set("gone", true);
    other.remove("gone");
    other.flush(test::kPatience);

    d.set("shared", "mine again");
    d.set("later", 3);
    d.flush(test::kPatience);
    const auto stored = JsonFileDefaults::decode(test::readFile(file));
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, (json{{"mine", 1}, {"theirs", 2}, {"shared", "mine again"}, {"later", 3}}));
    EXPECT_EQ(d.integer("theirs"), 2) << "what was read again is what is read";

    // An edit in place, by a hand with an editor, counts too.
    std::ofstream(file) << "{\"byHand\": true}";
    d.remove("later");
    d.flush(test::kPatience);
    EXPECT_EQ(JsonFileDefaults::decode(test::readFile(file)), (json{{"byHand", true}}));
}

// Two copies of the app (a development build beside an installed one) write the same file at
// once: every change of each reaches the file, and each comes to read what the other wrote.
TEST(JsonFileDefaults, TwoProcessesWritingAtOnceLoseNothing) {
    test::TempDir dir;
    const fs::path file = dir / "defaults.json";
    constexpr int kKeys = 1500;
    const auto key = [](int child, int i) { return "key" + std::to_string(2 * i + child); };
    const auto statuses = inTwoProcesses(file, [&](int child, JsonFileDefaults& d) {
        for (int i = 0; i < kKeys; ++i)
            d.set(key(child, i), i);
        d.flush(test::kPatience);
        auto seen = [&] {
            for (int i = 0; i < kKeys; ++i)
                if (d.integer(key(1 - child, i)) != i) return false;
            return true;
        };
        for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
             !seen() && std::chrono::steady_clock::now() < end;)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return seen();
    });
    EXPECT_EQ(statuses, std::vector<int>(2, 0)) << "a copy never read all the other wrote";
    const auto stored = JsonFileDefaults::decode(test::readFile(file));
    ASSERT_TRUE(stored);
    int lost = 0;
    for (int child = 0; child < 2; ++child)
        for (int i = 0; i < kKeys; ++i)
            lost += stored->value(key(child, i), -1) != i;
    EXPECT_EQ(lost, 0) << "of " << 2 * kKeys;
}

namespace {
std::string writersKey(int writers, int child, int i) {
    return "key" + std::to_string(writers * i + child);
}

// The keys of `lostByWriters` that the values lack.
int lostOf(const std::optional<json>& values, int writers, int keys) {
    if (!values) return writers * keys;
    int lost = 0;
    for (int child = 0; child < writers; ++child)
        for (int i = 0; i < keys; ++i)
            lost += values->value(writersKey(writers, child, i), -1) != i;
    return lost;
}

// Every key each of the writers set, in many writes (`pace` runs after each), as a copy started
// afterwards reads them; the count lost.
int lostByWriters(const fs::path& file, int writers, int keys,
                  const std::function<void(JsonFileDefaults&, int i)>& pace) {
    const auto statuses = inProcesses(file, writers, [&](int child, JsonFileDefaults& d) {
        for (int i = 0; i < keys; ++i) {
            d.set(writersKey(writers, child, i), i);
            pace(d, i);
        }
        return d.flush(std::chrono::seconds(60)) && !d.lastWriteError();
    });
    EXPECT_EQ(statuses, std::vector<int>(writers, 0)) << "a copy's changes were not written";
    JsonFileDefaults after(file);
    json read = json::object();
    for (int child = 0; child < writers; ++child)
        for (int i = 0; i < keys; ++i)
            if (const auto value = after.object(writersKey(writers, child, i)))
                read[writersKey(writers, child, i)] = *value;
    return lostOf(read, writers, keys);
}

// A process that takes the file's lock and is stopped there (Ctrl+Z, a debugger) until the end.
struct StoppedHolder {
    pid_t pid = -1;
    explicit StoppedHolder(const fs::path& file) {
        pid = ::fork();
        if (pid == 0) {
            std::string error;
            auto lock = WriteLock::take(
                file, true, [] { return true; }, error);
            if (!lock) ::_exit(1);
            ::raise(SIGSTOP);
            ::_exit(0);
        }
        int status = 0;
        while (::waitpid(pid, &status, WUNTRACED) < 0 && errno == EINTR) {
        }
        if (!WIFSTOPPED(status))
            ADD_FAILURE() << "the holder did not stop holding the lock: status " << status;
    }
    ~StoppedHolder() {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
};
} // namespace

// A copy that holds the lock and is stopped costs the others a second's wait per write, never a
// write: they write without the lock, in the same merging way, and say so once.
TEST(JsonFileDefaults, AStoppedHolderOfTheLockHoldsUpNoWrite) {
    test::TempDir dir;
    const fs::path file = dir / "defaults.json";
    StoppedHolder holder(file);
    EXPECT_EQ(lostByWriters(file, 2, 150,
                            [](JsonFileDefaults& d, int i) {
                                if (i % 25 == 0) d.flush();
                            }),
              0)
        << "of 300";

    // From the start: the change files the writers left are looked at as soon as d is made, and
    // that first look may already be the one to say the lock is held.
    testing::internal::CaptureStderr();
    JsonFileDefaults d(file);
    d.set("one", 1);
    EXPECT_TRUE(d.flush(std::chrono::seconds(30)));
    d.set("two", 2);
    EXPECT_TRUE(d.flush(std::chrono::seconds(30)));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("another process held the lock"), std::string::npos) << said;
    EXPECT_EQ(said.find("held the lock"), said.rfind("held the lock")) << "said once: " << said;
    EXPECT_EQ(JsonFileDefaults(file).integer("two"), 2);
}

// However many copies write at once, none loses a key when the lock cannot be had: a stopped
// copy holds it, or its file cannot be used (a folder stands in its place) and there is no
// runtime folder. Once a write can take the lock again, the file itself holds every key.
TEST(JsonFileDefaults, AnyNumberOfWritersWithoutTheLockLoseNothing) {
    test::ScopedEnv noRuntime("XDG_RUNTIME_DIR", nullptr);
    for (const bool stopped : {true, false}) {
        for (const int writers : {3, 4}) {
            SCOPED_TRACE((stopped ? "held by a stopped copy, " : "lock file unusable, ") +
                         std::to_string(writers) + " writers");
            test::TempDir dir;
            const fs::path file = dir / "config/defaults.json";
            std::optional<StoppedHolder> holder;
            if (stopped)
                holder.emplace(file);
            else
                fs::create_directories(WriteLock::lockFile(file));
            constexpr int kKeys = 1500;
            testing::internal::CaptureStderr();
            EXPECT_EQ(lostByWriters(file, writers, kKeys,
                                    [](JsonFileDefaults&, int) {
                                        std::this_thread::sleep_for(std::chrono::milliseconds(3));
                                    }),
                      0)
                << "of " << writers * kKeys;
            holder.reset();
            {
                JsonFileDefaults d(file);
                d.set("after", 1);
                EXPECT_TRUE(d.flush(test::kPatience));
            }
            testing::internal::GetCapturedStderr();
            EXPECT_EQ(lostOf(JsonFileDefaults::decode(test::readFile(file)), writers, kKeys), 0)
                << "in the file, of " << writers * kKeys;
        }
    }
}

// The file keeps the mode its user gave it. One the user made read-only is neither written nor
// made writable: writes say so, and so does a quit, naming what was not saved.
TEST(JsonFileDefaults, KeepsTheModeTheUserGaveTheFile) {
    test::TempDir dir;
    const fs::path file = dir.write("defaults.json", "{\"kept\": 1}");
    fs::permissions(file, fs::perms(0640));
    {
        JsonFileDefaults d(file);
        d.set("written", 1);
        d.flush(test::kPatience);
        EXPECT_EQ(d.lastWriteError(), std::nullopt);
    }
    EXPECT_EQ(fs::status(file).permissions(), fs::perms(0640));
    EXPECT_EQ(JsonFileDefaults(file).integer("written"), 1);

    fs::permissions(file, fs::perms(0444));
    const std::string before = test::readFile(file);
    testing::internal::CaptureStderr();
    {
        JsonFileDefaults d(file);
        d.set("first", 2);
        d.flush(test::kPatience);
        d.set("second", 3);
        d.flush(test::kPatience);
        const auto error = d.lastWriteError();
        EXPECT_TRUE(error && error->find(file.string() + " is read-only") != std::string::npos)
            << error.value_or("written");
    }
    const std::string said = testing::internal::GetCapturedStderr();
    const auto told = said.find("are not saved");
    EXPECT_TRUE(told != std::string::npos && told == said.rfind("are not saved")) << "told once: " << said;
    const auto quit = said.find("quitting");
    EXPECT_TRUE(quit != std::string::npos && said.find("\"first\"", quit) != std::string::npos &&
                said.find("\"second\"", quit) != std::string::npos)
        << said;
    EXPECT_EQ(fs::status(file).permissions(), fs::perms(0444));
    EXPECT_EQ(test::readFile(file), before);
}

// A copy killed while it wrote leaves its temporary file; the next write of any copy removes
// such a file once it is old enough that no living writer can still be writing it.
TEST(AtomicFile, TemporaryFilesOfDeadWritersAreRemoved) {
    test::TempDir dir;
    const fs::path file = dir.write("defaults.json", "{}");
    const pid_t pid = ::fork();
    if (pid == 0) {
        writeFileAtomically(file, std::string(4 << 20, ' ') + "{}",
                            fs::perms::owner_read | fs::perms::owner_write, [](const fs::path&) {
                                ::raise(SIGKILL);
                                return false;
                            });
        ::_exit(1);
    }
    ::waitpid(pid, nullptr, 0);
    const fs::path left = onlyEntryStartingWith(dir.path(), ".defaults.json.tmp-");
    ASSERT_FALSE(left.empty());
    // A young one may belong to a writer that is still writing.
    ASSERT_FALSE(writeFileAtomically(file, "{\"a\": 1}", fs::perms::owner_read | fs::perms::owner_write));
    EXPECT_TRUE(fs::exists(left));
    fs::last_write_time(left, fs::file_time_type::clock::now() - std::chrono::minutes(2));
    JsonFileDefaults d(file);
    d.set("b", 2);
    d.flush();
    EXPECT_FALSE(fs::exists(left));
    EXPECT_EQ(filesIn(dir.path()), std::vector<fs::path>{"defaults.json"});
}

// A settings file emptied or cut short by another process: the next write puts back what the
// app holds, keys it does not know included.
TEST(JsonFileDefaults, AFileCutShortBehindTheAppsBackKeepsWhatTheAppHolds) {
    for (const std::string cut : {"", "{\"showWebPrev"}) {
        test::TempDir dir;
        const fs::path file = dir.write("defaults.json", "{\"showWebPreviews\": false, \"unknown\": [1]}");
        JsonFileDefaults d(file);
        EXPECT_EQ(d.boolean("showWebPreviews"), false);
        const pid_t pid = ::fork();
        if (pid == 0) {
            std::ofstream(file) << cut;
            ::_exit(0);
        }
        ::waitpid(pid, nullptr, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(200)); // the app reads it again
        testing::internal::CaptureStderr();
        d.set("added", 1);
        d.flush();
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(JsonFileDefaults::decode(test::readFile(file)),
                  (json{{"showWebPreviews", false}, {"unknown", {1}}, {"added", 1}}))
            << "cut to \"" << cut << "\"";
        EXPECT_EQ(d.boolean("showWebPreviews"), false);
    }
}

// What another writer puts in the file, replacing it or writing it in place, is what reads
// answer soon after, without a write of this copy's own; a change of its own stays on top.
TEST(JsonFileDefaults, ReadsFollowWhatOthersWrite) {
    test::TempDir dir;
    const fs::path file = dir.write("defaults.json", "{\"count\": 1}");
    JsonFileDefaults d(file);
    EXPECT_EQ(d.integer("count"), 1);
    const std::vector<std::pair<std::string, std::function<void(const std::string&)>>> writers = {
        {"replaced",
         [&](const std::string& text) {
             ASSERT_FALSE(writeFileAtomically(file, text, fs::perms::owner_read | fs::perms::owner_write));
         }},
        {"written in place", [&](const std::string& text) { std::ofstream(file) << text; }},
    };
    int count = 1;
    for (const auto& [how, write] : writers) {
        write("{\"count\": " + std::to_string(++count) + ", \"mine\": 0}");
        EXPECT_TRUE(test::eventually([&] { return d.integer("count") == count; })) << how;
    }
    d.set("mine", 1);
    d.flush(test::kPatience);
    EXPECT_EQ(JsonFileDefaults::decode(test::readFile(file)), (json{{"count", count}, {"mine", 1}}));
}

// Setting a value never waits for the file: while another writer holds the file's lock, values
// are set and read back at once, and they reach the file once the lock is let go.
TEST(JsonFileDefaults, ChangesAreWrittenInTheBackground) {
    test::TempDir dir;
    const fs::path file = dir.write("defaults.json", "{\"count\": 1}");
    JsonFileDefaults d(file);
    EXPECT_EQ(d.integer("count"), 1);
    std::string error;
    const auto forever = [] { return true; };
    auto held = WriteLock::take(file, true, forever, error);
    ASSERT_TRUE(held) << error;
    d.set("count", 2);
    EXPECT_EQ(d.integer("count"), 2);
    EXPECT_FALSE(d.flush(std::chrono::milliseconds(100)));
    EXPECT_EQ(test::readFile(file), "{\"count\": 1}");
    held.reset();
    EXPECT_TRUE(d.flush(test::kPatience));
    EXPECT_EQ(JsonFileDefaults(file).integer("count"), 2);
}

// Item edits are joined into the value when it is read or by the writer, not when they are made:
// read back at once (the writer held up by another's lock), a key made only by edits can be
// removed, and the file gets what reads gave.
TEST(JsonFileDefaults, ItemEditsReadBackAtOnceAndReachTheFile) {
    const auto numbers =
        std::make_shared<const ItemForm>(ItemForm{[](const json& stored) -> std::optional<ItemForm::Items> {
                                                      if (!stored.is_array()) return std::nullopt;
                                                      ItemForm::Items items;
                                                      for (const auto& n : stored)
                                                          items.emplace_back(n.dump(), n);
                                                      return items;
                                                  },
                                                  [](ItemForm::Items items) {
                                                      json out = json::array();
                                                      for (auto& [id, n] : items)
                                                          out.push_back(n);
                                                      return out;
                                                  },
                                                  {}});
    const auto put = [&](int n) { return ItemEdits::of(numbers, {{std::to_string(n), json(n)}}); };
    test::TempDir dir;
    const fs::path file = dir.write("defaults.json", "{\"ports\": [1]}");
    JsonFileDefaults d(file);
    EXPECT_EQ(d.object("ports"), json({1}));
    std::string error;
    auto held = WriteLock::take(
        file, true, [] { return true; }, error);
    ASSERT_TRUE(held) << error;
    d.edit("ports", put(3));
    d.edit("ports", ItemEdits::of(numbers, {{"1", std::nullopt}, {"5", json(5)}}));
    EXPECT_EQ(d.object("ports"), json({3, 5}));
    d.edit("made", put(7));
    d.remove("made");
    EXPECT_EQ(d.object("made"), std::nullopt);
    d.edit("ports", put(9));
    held.reset();
    EXPECT_TRUE(d.flush(test::kPatience));
    EXPECT_EQ(d.object("ports"), json({3, 5, 9}));
    EXPECT_EQ(JsonFileDefaults::decode(test::readFile(file)), (json{{"ports", {3, 5, 9}}}));
}

// Two instances that both found the file unreadable and write at the same moment: the original
// survives aside whatever the order, and no aside name is ever reused.
TEST(JsonFileDefaults, TwoInstancesSettingAsideOneFileKeepTheOriginal) {
    for (int round = 0; round < 20; ++round) {
        test::TempDir dir;
        const std::string original = "{\"corrupt\": " + std::to_string(round);
        const fs::path file = dir.write("defaults.json", original);
        // Both have read the damaged file; now both write.
        inTwoProcesses(file, [](int child, JsonFileDefaults& d) {
            d.set("child", child);
            return true;
        });
        bool kept = false;
        for (auto& name : filesIn(dir.path()))
            kept = kept || (name != "defaults.json" && test::readFile(dir / name.string()) == original);
        ASSERT_TRUE(kept) << "round " << round;
    }

    test::TempDir dir;
    const fs::path taken = dir.write("defaults.json.corrupt", "earlier");
    const fs::path file = dir.write("defaults.json", "later");
    std::string error;
    EXPECT_EQ(moveAside(file, ".corrupt", error), dir / "defaults.json.corrupt-2");
    EXPECT_EQ(test::readFile(taken), "earlier");
}

// A settings file managed elsewhere and linked in stays linked: writes go to the file it leads to.
TEST(JsonFileDefaults, WritesThroughASymbolicLink) {
    for (const bool damaged : {false, true}) {
        test::TempDir dir;
        const fs::path real = dir.write("dotfiles/quaymark.json", damaged ? "{" : "{\"kept\": 1}");
        const fs::path file = dir / "config/defaults.json";
        fs::create_directories(file.parent_path());
        fs::create_symlink("../dotfiles/quaymark.json", file);

        JsonFileDefaults d(file);
        testing::internal::CaptureStderr();
        d.set("added", 2);
        d.flush(test::kPatience);
        testing::internal::GetCapturedStderr();
        ASSERT_EQ(d.lastWriteError(), std::nullopt);
        EXPECT_TRUE(fs::is_symlink(file)) << damaged;
        EXPECT_EQ(filesIn(file.parent_path()), std::vector<fs::path>{"defaults.json"}) << damaged;
        const json expected = damaged ? json{{"added", 2}} : json{{"kept", 1}, {"added", 2}};
        EXPECT_EQ(JsonFileDefaults::decode(test::readFile(real)), expected) << damaged;
        if (damaged) {
            EXPECT_EQ(test::readFile(onlyEntryStartingWith(real.parent_path(), "quaymark.json.corrupt-")),
                      "{");
        }
    }
}

TEST(AtomicFile, ACrashBeforeTheRenameLeavesTheOldFileWhole) {
    test::TempDir dir;
    fs::path file = dir / "defaults.json";
    {
        JsonFileDefaults d(file);
        d.set("count", 1);
    }
    std::string before = test::readFile(file);
    fs::path leftover;
    auto error = writeFileAtomically(file, "{\"count\": 2", fs::perms::owner_read | fs::perms::owner_write,
                                     [&](const fs::path& tmp) {
                                         leftover = tmp;
                                         return false; // the process dies here
                                     });
    EXPECT_TRUE(error);
    EXPECT_EQ(test::readFile(file), before);
    EXPECT_TRUE(fs::exists(leftover)) << "a crash leaves the temporary file, never a half file";
    EXPECT_EQ(leftover.parent_path(), file.parent_path());
    EXPECT_EQ(JsonFileDefaults(file).integer("count"), 1);
}

TEST(Base64, RoundTripsAndRejectsMalformedText) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},        {"f", "Zg=="},        {"fo", "Zm8="},
        {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {std::string("\xff\xfe\x00", 3), "//4A"},
    };
    for (auto& [plain, encoded] : cases) {
        std::vector<uint8_t> bytes(plain.begin(), plain.end());
        EXPECT_EQ(base64Encode(bytes), encoded);
        EXPECT_EQ(base64Decode(encoded), bytes) << encoded;
    }
    for (std::string bad : {"Zg=", "Z===", "Zg==Zg==", "Zm9*", "=Zm9"})
        EXPECT_EQ(base64Decode(bad), std::nullopt) << bad;
}

TEST(InMemoryDefaults, TypedReadersAnswerOnlyTheirKind) {
    InMemoryDefaults d;
    d.set("ports", json::array({3000, "x"}));
    d.setData("events", {'[', ']'});
    EXPECT_TRUE(d.array("ports"));
    EXPECT_EQ(d.data("ports"), std::nullopt);
    EXPECT_EQ(d.data("events"), (Defaults::Data{'[', ']'}));
    d.remove("events");
    EXPECT_EQ(d.object("events"), std::nullopt);
}

namespace {
// The one file of changes beside the settings file.
fs::path onlyChangeFile(const fs::path& file) {
    const auto names = PendingChanges::list(file);
    EXPECT_EQ(names.size(), 1u);
    return names.empty() ? fs::path() : file.parent_path() / names.front();
}

// Runs the body in a child process, as nobody when this one is root (so that a file of mode 0
// cannot be read), its standard error in `said`; whether the body said yes.
bool asUser(const fs::path& folder, std::string& said, const std::function<bool()>& body) {
    const fs::path err = folder.parent_path() / "child.err";
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(fd, 2);
        if (::geteuid() == 0 &&
            (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0))
            ::_exit(2);
        ::_exit(body() ? 0 : 1);
    }
    const int status = test::waitChild(pid);
    said = test::readFile(err);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
} // namespace

// A file of changes that cannot be read (cut short, or not the user's to read) is never removed
// by the write that puts the others into the settings file: it is kept aside, under a name no
// reader takes for changes, and named on standard error.
TEST(JsonFileDefaults, AChangeFileThatCannotBeReadIsKeptAsideAndNamed) {
    for (const bool cutShort : {true, false}) {
        SCOPED_TRACE(cutShort ? "cut short" : "unreadable");
        test::TempDir top;
        const fs::path folder = top / "config";
        fs::create_directory(folder);
        const fs::path file = folder / "defaults.json";
        std::ofstream(file) << "{\"kept\": 1}";
        SettingsFile::Changes change;
        change["watchedPorts"].value = json{3000};
        ASSERT_FALSE(PendingChanges::add(file, change, json::object()));
        const fs::path changes = onlyChangeFile(file);
        std::string bytes = test::readFile(changes);
        if (cutShort) {
            bytes.resize(bytes.size() / 2);
            std::ofstream(changes, std::ios::trunc) << bytes;
        } else {
            fs::permissions(changes, fs::perms::none);
        }
        fs::permissions(top.path(), fs::perms(0755));
        if (::geteuid() == 0) {
            ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
            for (const auto& entry : fs::directory_iterator(folder)) {
                ASSERT_EQ(::lchown(entry.path().c_str(), 65534, 65534), 0);
            }
        }
        std::string said;
        EXPECT_TRUE(asUser(folder, said, [&] {
            JsonFileDefaults d(file);
            d.set("after", 1);
            return d.flush(test::kPatience) && !d.lastWriteError();
        })) << said;
        EXPECT_FALSE(fs::exists(changes));
        const fs::path aside = onlyEntryStartingWith(folder, "defaults.json.pending-");
        ASSERT_FALSE(aside.empty());
        EXPECT_EQ(aside.filename().string().rfind(changes.filename().string().substr(1) + ".corrupt-", 0), 0u)
            << aside;
        EXPECT_EQ(test::readFile(aside), bytes) << "nothing of it lost";
        EXPECT_NE(said.find(changes.string()), std::string::npos) << said;
        EXPECT_NE(said.find(aside.string()), std::string::npos) << said;
        EXPECT_EQ(JsonFileDefaults::decode(test::readFile(file)), (json{{"kept", 1}, {"after", 1}}));
    }
}

// With the lock unavailable, a change made after another is applied after it even where the clock
// was set back between the two: the first writer's clock said an hour later than the second's.
// The later value and the later removal win, as read and once put into the file.
TEST(JsonFileDefaults, AClockSetBackBetweenTwoWritersKeepsTheLaterChange) {
    test::TempDir dir;
    const fs::path file = dir / "defaults.json";
    auto holder = std::make_optional<StoppedHolder>(file);
    testing::internal::CaptureStderr();
    {
        JsonFileDefaults first(file);
        first.set("watched", json{3000});
        first.set("stopped", "yes");
        ASSERT_TRUE(first.flush(test::kPatience));
    }
    const fs::path written = onlyChangeFile(file);
    const std::string name = written.filename().string();
    const size_t at = PendingChanges::prefix(file).size();
    const long long order = std::stoll(name.substr(at, 20));
    char ahead[32];
    std::snprintf(ahead, sizeof ahead, "%020lld", order + 3600LL * 1000 * 1000 * 1000);
    fs::rename(written, dir / (name.substr(0, at) + ahead + name.substr(at + 20)));
    {
        JsonFileDefaults second(file);
        ASSERT_EQ(second.object("stopped"), json("yes"));
        second.set("watched", json{4000});
        second.remove("stopped");
        ASSERT_TRUE(second.flush(test::kPatience));
    }
    {
        JsonFileDefaults reader(file);
        EXPECT_EQ(reader.object("watched"), json{4000});
        EXPECT_FALSE(reader.object("stopped"));
    }
    holder.reset();
    {
        JsonFileDefaults folding(file);
        folding.set("after", 1);
        ASSERT_TRUE(folding.flush(test::kPatience));
    }
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(PendingChanges::list(file).empty());
    EXPECT_EQ(JsonFileDefaults::decode(test::readFile(file)), (json{{"watched", {4000}}, {"after", 1}}));
}

namespace {
// Sets or clears the immutable attribute (neither removed nor renamed, even by root); whether it could.
bool setImmutable(const fs::path& path, bool on) {
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    int flags = 0;
    if (!fd || ::ioctl(fd.get(), FS_IOC_GETFLAGS, &flags) != 0) return false;
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    return ::ioctl(fd.get(), FS_IOC_SETFLAGS, &flags) == 0;
}
} // namespace

// An entry named like a file of changes that cannot be removed (a folder, one that cannot even be
// moved) costs one write and one message, not a rewrite of the whole settings file every second.
TEST(JsonFileDefaults, AChangeEntryThatCannotBeRemovedCostsOneWrite) {
    for (const bool immovable : {false, true}) {
        SCOPED_TRACE(immovable ? "an immovable folder" : "a folder");
        test::TempDir dir;
        const fs::path file = dir.write("defaults.json", "{\"kept\": 1}");
        const fs::path entry = dir / (PendingChanges::prefix(file) + "00000000000000000001-1-1");
        fs::create_directory(entry);
        if (immovable && !setImmutable(entry, true)) {
            std::printf("no immutable attribute here; only the plain folder is tried\n");
            continue;
        }
        testing::internal::CaptureStderr();
        {
            JsonFileDefaults d(file);
            d.set("after", 1);
            ASSERT_TRUE(d.flush(test::kPatience));
            const auto settled = [&] { return PendingChanges::list(file).size() == (immovable ? 1u : 0u); };
            EXPECT_TRUE(test::eventually(settled, test::kPatience));
            const uint64_t writes = WriteLock::peekWrites(file);
            std::this_thread::sleep_for(std::chrono::seconds(4)); // the loop wrote once a second
            EXPECT_EQ(WriteLock::peekWrites(file), writes) << "the file was written again while idle";
            EXPECT_EQ(d.integer("after"), 1);
        }
        const std::string said = testing::internal::GetCapturedStderr();
        if (immovable) setImmutable(entry, false);
        EXPECT_NE(said.find(entry.string()), std::string::npos) << said;
        std::istringstream lines(said);
        int told = 0;
        for (std::string line; std::getline(lines, line);)
            told += line.find(entry.string()) != std::string::npos;
        EXPECT_EQ(told, 1) << "said once: " << said;
        EXPECT_EQ(JsonFileDefaults::decode(test::readFile(file)), (json{{"kept", 1}, {"after", 1}}));
    }
}
