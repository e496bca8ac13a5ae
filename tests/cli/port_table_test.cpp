#include "cli/port_table.h"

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

} // namespace quaymark
