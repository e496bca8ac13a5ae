/*
 * Checks TunnelTool's fixed names and command lines, how locate picks an installed tool from the
 * configured path lists, and how publicURL pulls a public address out of a tool's log text.
 */
#include "store/tunnel_tool.h"

#include "os/tool_paths.h"
#include "support/fake_tool.h"

#include <gtest/gtest.h>

namespace quaymark {

using test::FakeTools;

TEST(TunnelTool, NamesAndArguments) {
    EXPECT_EQ(TunnelTool(TunnelTool::cloudflared).rawValue(), "cloudflared");
    EXPECT_EQ(TunnelTool(TunnelTool::ngrok).rawValue(), "ngrok");
    // cloudflared gets the port as a localhost http URL, while ngrok gets the bare port plus
    // logfmt logging on stdout.
    EXPECT_EQ(TunnelTool(TunnelTool::cloudflared).arguments(3000),
              (std::vector<std::string>{"tunnel", "--no-autoupdate", "--url", "http://localhost:3000"}));
    EXPECT_EQ(TunnelTool(TunnelTool::ngrok).arguments(8080),
              (std::vector<std::string>{"http", "8080", "--log", "stdout", "--log-format", "logfmt"}));
}

TEST(TunnelTool, LocatePrefersCloudflaredThenTheFirstFolder) {
    FakeTools brew, local;
    // Every check below is an EXPECT, which never returns early, so the saved global table is
    // always restored at the end.
    const ToolPaths saved = toolPaths();
    ToolPaths paths = saved;
    // Not yet installed: the tests add them one by one.
    paths.cloudflared = {(brew.dir() / "cloudflared").string(), (local.dir() / "cloudflared").string()};
    paths.ngrok = {(brew.dir() / "ngrok").string(), (local.dir() / "ngrok").string()};
    setToolPaths(paths);

    // With no file at any listed path, locate returns an empty optional.
    EXPECT_FALSE(TunnelTool::locate());
    // Each lookup sees what is installed now: nothing is cached.
    const auto ngrok = local.add("ngrok", "");
    EXPECT_EQ(TunnelTool::locate(), std::pair(TunnelTool(TunnelTool::ngrok), ngrok));
    const auto localCloudflared = local.add("cloudflared", "");
    // cloudflared wins over ngrok even when it exists only in the second folder.
    EXPECT_EQ(TunnelTool::locate(), std::pair(TunnelTool(TunnelTool::cloudflared), localCloudflared));
    const auto brewCloudflared = brew.add("cloudflared", "");
    // Among copies of the same tool, the first folder's path wins.
    EXPECT_EQ(TunnelTool::locate(), std::pair(TunnelTool(TunnelTool::cloudflared), brewCloudflared));
    setToolPaths(saved);
}

TEST(TunnelTool, PublicURL) {
    struct Case {
        const char* text;
        std::optional<std::string> url;
    };
    // The cases require lowercase https and a host label before a known domain. The path and query
    // are dropped, and of two addresses the first is returned.
    const Case cases[] = {
        {"INF |  https://calm-river-42.trycloudflare.com  |", "https://calm-river-42.trycloudflare.com"},
        {"t=1 lvl=info msg=\"started tunnel\" url=https://ab12.ngrok-free.app",
         "https://ab12.ngrok-free.app"},
        {"url=https://x.ngrok-free.dev/path?q=1", "https://x.ngrok-free.dev"},
        {"https://a.ngrok.app and https://b.ngrok.io", "https://a.ngrok.app"},
        {"HTTPS://calm.trycloudflare.com", std::nullopt},
        {"https://calm.example.com", std::nullopt},
        {"https://trycloudflare.com", std::nullopt}, // no host before the domain
        {"http://calm.trycloudflare.com", std::nullopt},
        {"", std::nullopt},
    };
    // The text is streamed into the failure message so a failing case names itself.
    for (const auto& c : cases)
        EXPECT_EQ(TunnelTool::publicURL(c.text), c.url) << c.text;
}

} // namespace quaymark
