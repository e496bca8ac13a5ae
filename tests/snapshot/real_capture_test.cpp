// The real helper with its web engine, against pages served by the test on loopback.
#include "platform/snapshot_helper_capturer.h"
#include "snapshot/protocol.h"

#include "support/loopback_server.h"

#include <QColor>
#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

namespace quaymark {

using test::LoopbackServer;
using namespace std::chrono_literals;

namespace {

// The real helper, with the time a busy machine needs: a minute for any load before its own
// watchdog gives it up, and the reply awaited past that.
SnapshotHelperCapturer::Options realHelper() {
    setenv(snapshot::kWatchdogVariable, "60", 1);
    SnapshotHelperCapturer::Options options;
    options.helperPath = QUAYMARK_OUT_DIR "/quaymark-snapshot";
    options.replyTimeout = 90s;
    return options;
}

std::string page(const std::string& colour) {
    return "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n<html><body style='margin:0;background:" +
           colour + "'><h1>Preview</h1></body></html>";
}

// What the web engine asked of a server, under the host name given when one is. Other tests' apps
// probe local servers too, with requests of their own, and capture them by a local name (any app
// on the machine may run beside this test), so only the engine's under that name count.
size_t engineRequests(const LoopbackServer& server, const std::string& host = "") {
    const auto requests = server.requests();
    return static_cast<size_t>(
        std::count_if(requests.begin(), requests.end(), [&](const std::string& request) {
            return request.find("QtWebEngine/") != std::string::npos &&
                   (host.empty() || request.find("\r\nHost: " + host + ":") != std::string::npos);
        }));
}

// Requests for a path, as the page's own scripts make them.
size_t requestsFor(const LoopbackServer& server, const std::string& path) {
    const auto requests = server.requests();
    return static_cast<size_t>(
        std::count_if(requests.begin(), requests.end(), [&](const std::string& request) {
            return request.rfind("GET " + path + " ", 0) == 0;
        }));
}

std::string local(int port) {
    return "http://localhost:" + std::to_string(port) + "/";
}

class RealCapture : public ::testing::Test {
  protected:
    // One helper for the suite: the engine starts once.
    static void SetUpTestSuite() { capturer = new SnapshotHelperCapturer(realHelper()); }
    static void TearDownTestSuite() {
        delete capturer;
        capturer = nullptr;
    }
    static SnapshotHelperCapturer* capturer;
};

SnapshotHelperCapturer* RealCapture::capturer = nullptr;

} // namespace

TEST_F(RealCapture, LocalPageGivesAHalfWidthImageOfThePage) {
    LoopbackServer server(LoopbackServer::Mode::reply, page("#1e90ff"));
    const auto png = capturer->capture(local(server.port()));
    ASSERT_TRUE(png);
    const QImage image = QImage::fromData(png->data(), static_cast<int>(png->size()), "PNG");
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), 640);
    EXPECT_EQ(image.height(), 400);
    // Not blank: the page's colour fills nearly all of it, the heading marks the rest.
    int coloured = 0;
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            if (image.pixelColor(x, y) == QColor(0x1e, 0x90, 0xff)) ++coloured;
    EXPECT_GT(coloured, (640 / 4) * (400 / 4) * 9 / 10);
}

TEST_F(RealCapture, NavigationAwayFromLocalHostsIsRefused) {
    LoopbackServer elsewhere(LoopbackServer::Mode::reply, page("red"));
    // 0.0.0.0 reaches this machine's loopback servers, but is not a local name the rule allows.
    const std::string away = "http://0.0.0.0:" + std::to_string(elsewhere.port()) + "/";
    LoopbackServer redirect(LoopbackServer::Mode::reply,
                            "HTTP/1.0 302 Found\r\nLocation: " + away + "\r\nContent-Length: 0\r\n\r\n");
    EXPECT_FALSE(capturer->capture(local(redirect.port())));
    EXPECT_GT(engineRequests(redirect), 0u);
    EXPECT_FALSE(capturer->capture(away));
    EXPECT_EQ(engineRequests(elsewhere, "0.0.0.0"), 0u);
    // The helper is still good for the next page.
    EXPECT_TRUE(capturer->capture(local(elsewhere.port())));
}

TEST_F(RealCapture, PageThatNeverAnswersIsAbandoned) {
    LoopbackServer silent(LoopbackServer::Mode::silent);
    EXPECT_FALSE(capturer->capture(local(silent.port())));
    LoopbackServer server(LoopbackServer::Mode::reply, page("#1e90ff"));
    EXPECT_TRUE(capturer->capture(local(server.port())));
}

// A page whose script keeps running after it has loaded, and the service worker it registers,
// which keeps allocating: neither outlives the capture (each reports that it still runs with a
// request of its own), and the next page is captured as any other, with no blame on it.
TEST_F(RealCapture, ScriptsAndWorkersOfAPageEndWithItsCapture) {
    LoopbackServer site({
        {"/", "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n<html><body><h1>Worker</h1><script>"
              "setInterval(() => fetch('/page-runs'), 50);"
              "navigator.serviceWorker.register('/worker.js');"
              "</script></body></html>"},
        {"/worker.js",
         "HTTP/1.0 200 OK\r\nContent-Type: text/javascript\r\n\r\n"
         "const held = [];"
         "setInterval(() => { held.push(new Uint8Array(4 << 20).fill(1)); fetch('/worker-runs'); }, 50);"
         "self.addEventListener('install', (e) => e.waitUntil(new Promise(() => {})));"},
    });
    LoopbackServer plain(LoopbackServer::Mode::reply, page("#1e90ff"));
    testing::internal::CaptureStderr();
    EXPECT_TRUE(capturer->capture(local(site.port())));
    EXPECT_TRUE(capturer->capture(local(plain.port())));
    EXPECT_GT(requestsFor(site, "/page-runs"), 0u);
    EXPECT_GT(requestsFor(site, "/worker-runs"), 0u) << "the worker never ran";
    // Within a few more captures (the engine ends a page's processes in its own time, slower under
    // the sanitizers), a whole capture's load and settle pass without either asking for anything.
    bool ended = false;
    for (int round = 0; round < 5 && !ended; ++round) {
        const size_t pageRuns = requestsFor(site, "/page-runs");
        const size_t workerRuns = requestsFor(site, "/worker-runs");
        EXPECT_TRUE(capturer->capture(local(plain.port())));
        ended =
            requestsFor(site, "/page-runs") == pageRuns && requestsFor(site, "/worker-runs") == workerRuns;
    }
    EXPECT_TRUE(ended) << "the page's script or its worker still runs";
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(errors.find(local(plain.port())), std::string::npos) << errors;
}

// A page far larger than any dev server's home page (its script fills a gigabyte, at once rather than
// at the pace of a parser, so that the helper's own watchdog does not give the load up first on a
// busy machine) takes the engine past the helper's memory ceiling: it gives no image, and the next
// page gets a fresh helper.
TEST(RealCaptureCeiling, AHugePageIsGivenUpAndTheHelperReplaced) {
    LoopbackServer big(LoopbackServer::Mode::reply,
                       "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n<html><body><h1>Huge</h1><script>"
                       "const held = [];"
                       "for (let i = 0; i < 64; ++i) held.push(new Uint8Array(16 << 20).fill(1));"
                       "</script></body></html>");
    LoopbackServer server(LoopbackServer::Mode::reply, page("#1e90ff"));
    SnapshotHelperCapturer::Options options = realHelper();
    // Some 300 MiB for an ordinary page, a little more under the sanitizers.
    options.memoryCeiling = uint64_t{700} << 20;
    SnapshotHelperCapturer capturer(options);

    EXPECT_FALSE(capturer.capture(local(big.port())));
    EXPECT_EQ(capturer.helperPid(), 0);
    EXPECT_TRUE(capturer.capture(local(server.port())));
}

} // namespace quaymark
