#include "ui/kit/tool_style.h"

#include "ui_kit/kit_ports.h"

#include <gtest/gtest.h>

namespace quaymark {

namespace {

using test::makePort;
using test::PortSpec;

ToolStyle logo(std::string name, uint32_t rgb, bool database = false, bool inContainer = false) {
    ToolStyle style = ToolStyle::withLogo(std::move(name), rgb, database);
    style.inContainer = inContainer;
    return style;
}

ToolStyle symbol(std::string name, NamedColor tint, bool database = false) {
    return ToolStyle::withSymbol(std::move(name), tint, database);
}

const std::string kProject = "/home/dev/shop";
const std::string kEngine = "com.docker.backend";

struct Case {
    const char* label;
    PortSpec port;
    ToolStyle expected;
};

} // namespace

TEST(ToolStyle, LogoFactoryDrawsTheTerminalSymbolUnderTheLogo) {
    const ToolStyle style = ToolStyle::withLogo("logo-bun", 0xFBF0DF, true);
    EXPECT_EQ(style.symbol, "terminal.fill");
    EXPECT_EQ(style.tint, Color::srgb(0xFBF0DF));
    EXPECT_FALSE(style.tint.isNamed());
    EXPECT_TRUE(style.isDatabase);
    EXPECT_EQ(style.logo, "logo-bun");
    EXPECT_EQ(style.appID, std::nullopt);
    EXPECT_FALSE(style.inContainer);
}

TEST(ToolStyle, EveryTableRowInOrder) {
    const Case cases[] = {
        // The logo table, one case a row; keywords match inside longer words.
        {"laravel by display name, before php",
         {.command = "php", .cwd = kProject, .args = "php artisan serve"},
         logo("logo-laravel", 0xFF2D20)},
        {"postgres", {.command = "postgres", .cwd = kProject}, logo("logo-postgresql", 0x4169E1, true)},
        {"mariadb before mysql",
         {.command = "mariadbd-mysql", .cwd = kProject},
         logo("logo-mariadb", 0xC0765A, true)},
        {"mysql", {.command = "mysqld", .cwd = kProject}, logo("logo-mysql", 0x4479A1, true)},
        {"mongo inside mongod", {.command = "mongod", .cwd = kProject}, logo("logo-mongodb", 0x47A248, true)},
        {"valkey", {.command = "valkey-server", .cwd = kProject}, logo("logo-redis", 0xFF4438, true)},
        {"nginx", {.command = "nginx", .cwd = kProject}, logo("logo-nginx", 0x009639)},
        {"apache", {.command = "apache2", .cwd = kProject}, logo("logo-apache", 0xD22128)},
        {"caddy", {.command = "caddy", .cwd = kProject}, logo("logo-caddy", 0x1F88C0)},
        {"container engine without container", {.command = kEngine}, logo("logo-docker", 0x2496ED)},
        {"php inside php-fpm", {.command = "php-fpm", .cwd = kProject}, logo("logo-php", 0x777BB4)},
        {"bun", {.command = "bun", .cwd = kProject}, logo("logo-bun", 0xFBF0DF)},
        {"deno before node", {.command = "deno-node", .cwd = kProject}, logo("logo-deno", 0x70FFAF)},
        {"node, plain",
         {.command = "node", .cwd = kProject, .args = "node server.js"},
         logo("logo-nodedotjs", 0x5FA04E)},
        {"node, vite wins over next",
         {.command = "node", .cwd = kProject, .args = "node /next/node_modules/.bin/vite"},
         logo("logo-vite", 0x9135FF)},
        {"node, next inside a path",
         {.command = "node", .cwd = kProject, .args = "node /srv/nextjs-app/server.js"},
         logo("logo-nextdotjs", 0x8E8E93)},
        {"node, arguments absent; folder not read",
         {.command = "node", .cwd = "/home/dev/vite-next"},
         logo("logo-nodedotjs", 0x5FA04E)},
        {"uvicorn", {.command = "uvicorn", .cwd = kProject}, logo("logo-python", 0x3776AB)},
        {"puma before ruby", {.command = "ruby-puma", .cwd = kProject}, logo("logo-rubyonrails", 0xD30001)},
        {"ruby", {.command = "ruby", .cwd = kProject}, logo("logo-ruby", 0xCC342D)},
        {"flutter before dart", {.command = "flutter-dart", .cwd = kProject}, logo("logo-flutter", 0x02569B)},
        {"dart", {.command = "dart", .cwd = kProject}, logo("logo-dart", 0x0175C2)},
        // The symbol table.
        {"clickhouse",
         {.command = "clickhouse-server", .cwd = kProject},
         symbol("cylinder.split.1x2.fill", NamedColor::orange, true)},
        {"memcache",
         {.command = "memcached", .cwd = kProject},
         symbol("bolt.horizontal.fill", NamedColor::red, true)},
        {"traefik", {.command = "traefik", .cwd = kProject}, symbol("globe", NamedColor::teal)},
        {"qemu", {.command = "qemu-system-aarch64", .cwd = kProject}, symbol("iphone", NamedColor::cyan)},
        {"gradle", {.command = "gradle", .cwd = kProject}, symbol("cup.and.saucer.fill", NamedColor::brown)},
        {"podman", {.command = "podman", .cwd = kProject}, symbol("shippingbox.fill", NamedColor::blue)},
        {"language inside language-server",
         {.command = "language-server", .cwd = kProject},
         symbol("macwindow", NamedColor::blue)},
        {"code helper",
         {.command = "Code Helper (Plugin)", .cwd = kProject},
         symbol("macwindow", NamedColor::blue)},
        // System process, fallback, and the display name in the match text.
        {"no project folder", {.command = "sshd"}, symbol("gearshape.fill", NamedColor::gray)},
        {"root folder", {.command = "sshd", .cwd = "/"}, symbol("gearshape.fill", NamedColor::gray)},
        {"project folder, no hit",
         {.command = "sshd", .cwd = kProject},
         symbol("terminal.fill", NamedColor::gray)},
        {"known service is no system process",
         {.command = "ollama"},
         symbol("terminal.fill", NamedColor::gray)},
        {"Homebrew service without a hit",
         {.command = "beam.smp", .service = "homebrew.mxcl.rabbitmq"},
         symbol("terminal.fill", NamedColor::gray)},
        {"Homebrew service name hits",
         {.command = "launcher", .service = "homebrew.mxcl.mongodb-community"},
         logo("logo-mongodb", 0x47A248, true)},
        {"lower-case herd is no Herd", {.command = "herd"}, symbol("gearshape.fill", NamedColor::gray)},
        // Containers.
        {"database image in a container",
         {.command = kEngine, .container = "db · postgres:16"},
         logo("logo-postgresql", 0x4169E1, true, true)},
        {"bun image before the engine",
         {.command = "vpnkit", .container = "api · oven/bun"},
         logo("logo-bun", 0xFBF0DF, false, true)},
        {"engine logo has no badge",
         {.command = kEngine, .container = "web · acme/site"},
         logo("logo-docker", 0x2496ED)},
        {"container without a hit is no system process",
         {.command = "gvproxy", .container = "api · acme/api"},
         symbol("terminal.fill", NamedColor::gray)},
        {"container symbol row has no badge",
         {.command = "gvproxy", .container = "ch · clickhouse/clickhouse"},
         symbol("cylinder.split.1x2.fill", NamedColor::orange, true)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(toolStyle(makePort(c.port)), c.expected) << c.label;
}

TEST(ToolStyle, HerdDisplayNameWinsOverEveryRow) {
    // The display name is Herd; the match text also holds "nginx".
    const ListeningPort port = makePort({.command = "nginx", .cwd = "/home/dev/.config/herd/bin"});
    ASSERT_EQ(port.displayName(), "Herd");
    ToolStyle herd = symbol("server.rack", NamedColor::red);
    herd.appID = std::string(kHerdAppID);
    EXPECT_EQ(toolStyle(port), herd);
}

} // namespace quaymark
