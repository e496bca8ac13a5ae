#include "ui/kit/row_text.h"

#include "ui_kit/kit_ports.h"

#include <gtest/gtest.h>

namespace quaymark {

namespace {

using namespace std::chrono_literals;
using test::makePort;
using test::PortSpec;

const Date kNow = Date{} + 1'800'000'000s;

} // namespace

TEST(RowText, TitleAndSubtitle) {
    struct Case {
        const char* label;
        PortSpec port;
        RowText expected;
    } cases[] = {
        {"container name, image and uptime",
         {.container = "api · acme/api:1", .startedAt = kNow - 5min},
         {"api", "acme/api:1 · up 5m"}},
        {"container without image", {.container = "api"}, {"api", "Docker"}},
        {"container text starting with the separator", {.container = " · postgres:16"}, {"", "postgres:16"}},
        {"Homebrew service",
         {.command = "redis-server", .service = "homebrew.mxcl.redis", .startedAt = kNow - 2h - 5min},
         {"redis", "Homebrew · up 2h 5m"}},
        {"other launchd label", {.command = "agentd", .service = "com.example.agent"}, {"agentd", "launchd"}},
        {"systemd unit",
         {.command = "postgres", .service = "postgresql.service", .serviceManager = ServiceManager::systemd},
         {"postgres", "systemd"}},
        {"project folder, display name as kind",
         {.command = "node", .cwd = "/home/dev/shop"},
         {"shop", "node"}},
        {"rule-given display name",
         {.command = "php", .cwd = "/home/dev/shop", .args = "php artisan serve"},
         {"shop", "Laravel"}},
        {"generic folder", {.command = "node", .cwd = "/usr/local/bin"}, {"node", ""}},
        {"architecture suffix", {.command = "postgres-arm64"}, {"postgres", ""}},
        {"command when the display name is the title",
         {.command = "java", .args = "java GradleDaemon"},
         {"Gradle daemon", "java"}},
        {"names compared ignoring case", {.command = "node", .cwd = "/home/dev/Node"}, {"Node", ""}},
        {"host app and uptime",
         {.command = "node",
          .cwd = "/home/dev/shop",
          .hostApp = "/Applications/Herd.app",
          .startedAt = kNow - 30s},
         {"shop", "node · Herd · up 30s"}},
        {"start in the future counts as zero",
         {.command = "node", .startedAt = kNow + 10s},
         {"node", "up 0s"}},
        {"non-ASCII names as written",
         {.command = "naïve-srv", .cwd = "/home/dev/café"},
         {"café", "naïve-srv"}},
        // Shown as the command line shows them: no name poses as another, none breaks the row.
        {"bidi override in the folder",
         {.command = "node", .cwd = "/home/dev/rtl\u202Egnp.exe"},
         {"rtl\\u202Egnp.exe", "node"}},
        {"line break in the folder",
         {.command = "node", .cwd = "/home/dev/two\nlines"},
         {"two\\nlines", "node"}},
        {"isolate and escape in the command",
         {.command = "ser\u2066ver\x1b[2J", .cwd = "/home/dev/shop"},
         {"shop", "ser\\u2066ver^[[2J"}},
        {"format character in the container", {.container = "a\u200Bpi · img\n1"}, {"a\\u200Bpi", "img\\n1"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rowText(makePort(c.port), kNow), c.expected) << c.label;
}

TEST(RowText, Tooltip) {
    EXPECT_EQ(rowTooltip(makePort({.command = "node", .pid = 77})), "node\nPID 77");
    EXPECT_EQ(
        rowTooltip(makePort(
            {.command = "node", .cwd = "/home/dev/shop", .args = "node “server”.js", .agent = "Claude"})),
        "node “server”.js\nPID 4242\nStarted by Claude\n/home/dev/shop");
    // One line for each part, whatever the parts hold.
    EXPECT_EQ(rowTooltip(makePort({.command = "node",
                                   .cwd = "/home/dev/two\nlines",
                                   .args = "sh -c 'a\nb'",
                                   .agent = "Cl\u202Eaude"})),
              "sh -c 'a\\nb'\nPID 4242\nStarted by Cl\\u202Eaude\n/home/dev/two\\nlines");
}

TEST(RowText, StopActionLabel) {
    struct Case {
        PortSpec port;
        const char* expected;
    } cases[] = {
        {{.container = "db · postgres:16"}, "Stop container (docker stop db)"},
        {{.container = "db"}, "Stop container (docker stop db)"},
        {{.service = "homebrew.mxcl.redis", .container = " · redis"},
         "Stop service (brew services stop redis)"},
        {{.service = "sh.brew.mailpit"}, "Stop service (brew services stop mailpit)"},
        {{.service = "com.example.agent", .container = " · x"}, "Stop launchd service"},
        {{.service = "redis-server.service", .serviceManager = ServiceManager::systemdUser},
         "Stop systemd service"},
        {{.container = " · x"}, "Kill process"},
        {{.command = "node"}, "Kill process"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(stopActionLabel(makePort(c.port)), c.expected) << c.expected;
}

} // namespace quaymark
