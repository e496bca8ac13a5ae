#include "cli/port_table.h"
#include "cli/terminal_output.h"
#include "discovery/unicode_text.h"

#include <gtest/gtest.h>

namespace quaymark {

TEST(FitCell, CountsUserPerceivedCharacters) {
    struct Case {
        std::string text;
        size_t width;
        std::string cell;
    };
    for (const auto& c : std::vector<Case>{
             {"", 3, "   "},
             {"abc", 5, "abc  "},
             {"abcd", 5, "abcd "},
             {"abcde", 5, "abcd "},
             {"abcdefgh", 5, "abcd "},
             {"db \u00B7 postgres:16", 8, "db \u00B7 po "},
             {"cafe\u0301", 5, "cafe\u0301 "}, // e + combining accent: one
             {"\U0001F469\u200D\U0001F4BB x", 4, "\U0001F469\u200D\U0001F4BB x "}, // one emoji sequence
             {"\u00FCberl\u00E4ngerer Name", 6, "\u00FCberl "},
             {std::string(27, 'n'), 28, std::string(27, 'n') + " "},
             {std::string(28, 'n'), 28, std::string(27, 'n') + " "},
         }) {
        EXPECT_EQ(fitCell(c.text, c.width), c.cell) << c.text;
    }
}

TEST(PortTable, HeaderAndLines) {
    EXPECT_EQ(portTableHeader(), "PORT    PID     UP       NAME                        COMMAND");

    const Date now = std::chrono::system_clock::now();
    auto port = [&](std::string command) {
        ListeningPort p;
        p.pid = 4242;
        p.port = 3000;
        p.command = std::move(command);
        return p;
    };
    ListeningPort shop = port("node");
    shop.cwd = "/Users/dev/shop";
    shop.startedAt = now - std::chrono::seconds(2 * 3600 + 5 * 60);
    EXPECT_EQ(portTableLine(shop, now), ":3000   4242    2h 5m    shop                        node");

    ListeningPort brew = port("redis-server");
    brew.port = 6379;
    brew.service = "homebrew.mxcl.redis";
    brew.isExposed = true;
    EXPECT_EQ(portTableLine(brew, now),
              ":6379   4242    -        redis                       redis-server (brew: redis)  [network]");

    ListeningPort launchd = port("agentd");
    launchd.service = "com.example.agentd";
    launchd.cwd = "/";
    EXPECT_EQ(portTableLine(launchd, now),
              ":3000   4242    -        agentd                      agentd (launchd)");
    launchd.serviceManager = ServiceManager::systemdUser;
    launchd.service = "agentd.service";
    EXPECT_EQ(portTableLine(launchd, now),
              ":3000   4242    -        agentd                      agentd (systemd)");

    ListeningPort container = port("com.docker.backend");
    container.port = 15432;
    container.pid = 123456789;
    container.cwd = "/srv/ignored";
    container.container = "a-rather-long-container-name \u00B7 postgres:16";
    container.startedAt = now - std::chrono::seconds(3 * 86400 + 7200);
    EXPECT_EQ(portTableLine(container, now),
              ":15432  1234567 3d 2h    a-rather-long-container-nam com.docker.backend");
}

TEST(TerminalText, EscapesWhatCouldControlTheTerminal) {
    struct Case {
        std::string text;
        std::string shown;
    };
    for (const auto& c : std::vector<Case>{
             {"plain caf\u00e9 \U0001F469\u200D\U0001F4BB", "plain caf\u00e9 \U0001F469\\u200D\U0001F4BB"},
             {"\x1b[31mred\x1b[0m", "^[[31mred^[[0m"},
             {"a\nb\rc\td\be\ff", "a\\nb\\rc\\td\\be\\ff"},
             {std::string("nul\0bel\a", 8), "nul^@bel^G"},
             {"del\x7f", "del^?"},
             {"csi\u009b2J nel\u0085", "csi\\x9b2J nel\\x85"},
             {"abc\u202Efed \u2066x\u2069 \u200Bzw \uFEFF",
              "abc\\u202Efed \\u2066x\\u2069 \\u200Bzw \\uFEFF"},
             {"line\u2028para\u2029", "line\\u2028para\\u2029"},
             {"bad\xff\xc3", "bad\\xff\\xc3"},
             {"^[ and \\n stay", "^[ and \\n stay"},
         }) {
        EXPECT_EQ(escapedForTerminal(c.text), c.shown) << c.shown;
    }
}

TEST(TerminalText, ARecordPrintsEscapedAndAligned) {
    ListeningPort port;
    port.pid = 7;
    port.port = 3000;
    port.command = "evil\x1b[31m";
    port.cwd = "/tmp/x\x1b[2J\n\u202Eevil";
    port.service = "unit\u202E";
    port.container = "db\n \u00B7 img";
    ListeningPort shown = escapedForTerminal(port);
    EXPECT_EQ(shown.command, "evil^[[31m");
    EXPECT_EQ(shown.cwd, "/tmp/x^[[2J\\n\\u202Eevil");
    EXPECT_EQ(shown.service, "unit\\u202E");
    shown.container.reset();
    const std::string line = portTableLine(shown, std::chrono::system_clock::now());
    EXPECT_EQ(line,
              ":3000   7       -        " + fitCell("x^[[2J\\n\\u202Eevil", 28) + "evil^[[31m (launchd)");
}

} // namespace quaymark
