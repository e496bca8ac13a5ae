#include "discovery/health_check.h"
#include "discovery/tcp_exchange.h"
#include "support/loopback_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>
#include <vector>

namespace quaymark {

using namespace std::chrono_literals;

using test::LoopbackServer;

TEST(HealthLabel, NamesEachCase) {
    EXPECT_EQ(Health::responding(200).label(), "Responds (HTTP 200)");
    EXPECT_EQ(Health::serverError(500).label(), "Server error (HTTP 500)");
    EXPECT_EQ(Health::noResponse().label(), "No response within 1.5s");
    EXPECT_EQ(Health::unknown().label(), "Not HTTP or unknown");
    EXPECT_EQ(Health(), Health::unknown());
    EXPECT_NE(Health::responding(200), Health::serverError(200));
}

TEST(ClassifyStatusLine, ReadsTheCodeOfHttp1StatusLines) {
    const struct {
        std::string text;
        Health expected;
    } cases[] = {
        {"HTTP/1.1 200 OK\r\n", Health::responding(200)},
        {"HTTP/1.0 404 Not Found", Health::responding(404)},
        {"HTTP/1.1 499", Health::responding(499)},
        {"HTTP/1.1 500 Internal Server Error", Health::serverError(500)},
        {"HTTP/1.1 503 Service Unavailable", Health::serverError(503)},
        {"HTTP/1.1 2", Health::responding(2)},
        {"HTTP/1.1 -12", Health::responding(-12)},
        {"HTTP/1.1 +5x", Health::unknown()},
        {"HTTP/1.1 abc", Health::unknown()},
        {"HTTP/1.1 ", Health::unknown()},
        {"HTTP/1.", Health::unknown()},
        {"HTTP/2 200", Health::unknown()},
        {"http/1.1 200 OK", Health::unknown()},
        {"SSH-2.0-OpenSSH_9.2\r\n", Health::unknown()},
        {"", Health::unknown()},
        {"HTTP/1.1 2\xff"
         "0",
         Health::unknown()},
        // Characters, not bytes: a combining mark joins the character before it.
        {"HTTP/1.1\xcc\x81 200", Health::responding(200)},
        {"HTTP/1.\xc3\xa9 200", Health::responding(200)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(classifyStatusLine(c.text), c.expected) << c.text;
}

TEST(HealthCheckPath, KeepsOnlySafePaths) {
    const std::string longest = "/" + std::string(199, 'a');
    const struct {
        std::string path;
        std::string sent;
    } cases[] = {
        {"/health", "/health"},
        {"/api/status?full=1#x", "/api/status?full=1#x"},
        {longest, longest},
        {longest + "a", "/"},
        {"", "/"},
        {"health", "/"},
        {"/with space", "/"},
        {"/tab\there", "/"},
        {"/line\nbreak", "/"},
        {"/caf\xc3\xa9", "/"},
        {"/del\x7f", "/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HealthCheck::sanitizedPath(c.path), c.sent) << c.path;
    EXPECT_FALSE(containsUnsafePathCharacters(""));
    EXPECT_FALSE(containsUnsafePathCharacters("!~"));
    EXPECT_TRUE(containsUnsafePathCharacters(" "));
}

TEST(HealthCheck, ClassifiesEachKindOfReply) {
    const struct {
        const char* name;
        LoopbackServer::Mode mode;
        std::string reply;
        Health expected;
    } cases[] = {
        {"ok", LoopbackServer::Mode::reply, "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n",
         Health::responding(200)},
        {"unavailable", LoopbackServer::Mode::reply, "HTTP/1.0 503 Service Unavailable\r\n\r\n",
         Health::serverError(503)},
        {"cut short", LoopbackServer::Mode::reply, "HTTP/1.1 2", Health::responding(2)},
        {"garbage", LoopbackServer::Mode::reply, "\x16\x03\x01\x02\x00garbage", Health::unknown()},
        {"closes", LoopbackServer::Mode::close, "", Health::unknown()},
    };
    for (const auto& c : cases) {
        LoopbackServer server(c.mode, c.reply);
        const auto result = HealthCheck::check(server.port(), "/", 10s);
        EXPECT_EQ(result.health, c.expected) << c.name;
        EXPECT_EQ(result.milliseconds.has_value(), c.expected.isHTTP()) << c.name;
    }
}

TEST(HealthCheck, SilentServerGivesNoResponseWithoutTime) {
    LoopbackServer server(LoopbackServer::Mode::silent);
    const auto result = HealthCheck::check(server.port(), "/", 200ms);
    EXPECT_EQ(result.health, Health::noResponse());
    EXPECT_EQ(result.milliseconds, std::nullopt);
}

TEST(HealthCheck, RefusedConnectionIsUnknownNotNoResponse) {
    test::RefusingPort refusing;
    EXPECT_EQ(HealthCheck::check(refusing.port(), "/", 10s),
              (HealthCheck::Result{Health::unknown(), std::nullopt}));
    // Negative ports clamp to 0, which no connection can reach.
    EXPECT_EQ(probeHealth(-1, "/", 10s), Health::unknown());
}

TEST(HealthCheck, SendsTheMinimalRequestForTheSanitizedPath) {
    LoopbackServer server(LoopbackServer::Mode::reply, "HTTP/1.1 204 No Content\r\n\r\n");
    const std::string longest = "/" + std::string(199, 'p');
    EXPECT_EQ(HealthCheck::check(server.port(), longest, 10s).health, Health::responding(204));
    EXPECT_EQ(HealthCheck::check(server.port(), "/caf\xc3\xa9", 10s).health, Health::responding(204));
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0], "GET " + longest + " HTTP/1.0\r\nHost: localhost\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(requests[1], "GET / HTTP/1.0\r\nHost: localhost\r\nConnection: close\r\n\r\n");
}

TEST(HealthCheck, ManyProbesAtOnceEachGetTheirOwnOutcome) {
    std::vector<std::unique_ptr<LoopbackServer>> servers;
    for (int i = 0; i < 16; ++i)
        servers.push_back(std::make_unique<LoopbackServer>(
            LoopbackServer::Mode::reply, "HTTP/1.1 " + std::to_string(200 + i * 20) + " X\r\n\r\n"));
    std::vector<std::future<HealthCheck::Result>> results;
    for (const auto& server : servers)
        results.push_back(std::async(std::launch::async,
                                     [port = server->port()] { return HealthCheck::check(port, "/", 10s); }));
    for (int i = 0; i < 16; ++i) {
        const int64_t code = 200 + i * 20;
        EXPECT_EQ(results[static_cast<size_t>(i)].get().health,
                  code > 499 ? Health::serverError(code) : Health::responding(code));
    }
}

TEST(TcpExchange, TriesEveryAddressWithinTheOneDeadline) {
    LoopbackServer server(LoopbackServer::Mode::reply, "HTTP/1.1 200 OK\r\n\r\n");
    const auto port = static_cast<uint16_t>(server.port());
    // 127.0.0.2 is loopback too but nothing listens there: refused, then the next address serves.
    auto addresses = resolveTcpAddresses("127.0.0.2", port);
    const auto listening = resolveTcpAddresses("127.0.0.1", port);
    addresses.insert(addresses.end(), listening.begin(), listening.end());
    ASSERT_EQ(addresses.size(), 2u);
    const auto reply = exchangeOnce(addresses, healthRequest("/"),
                                    std::chrono::steady_clock::now() + std::chrono::seconds(10), 64);
    EXPECT_EQ(reply.outcome, TcpReply::Outcome::received);
    EXPECT_EQ(reply.bytes, "HTTP/1.1 200 OK\r\n\r\n");
    EXPECT_EQ(exchangeOnce({}, "x", std::chrono::steady_clock::now(), 64).outcome, TcpReply::Outcome::failed);
}

TEST(TcpExchange, ReadsOnlyTheFirstPieceUpToTheLimit) {
    LoopbackServer server(LoopbackServer::Mode::reply, "HTTP/1.1 200 OK\r\n" + std::string(200, 'x'));
    const auto reply =
        exchangeOnce(resolveTcpAddresses("127.0.0.1", static_cast<uint16_t>(server.port())), "GET /\r\n\r\n",
                     std::chrono::steady_clock::now() + std::chrono::seconds(10), 64);
    EXPECT_EQ(reply.outcome, TcpReply::Outcome::received);
    EXPECT_GE(reply.bytes.size(), 1u);
    EXPECT_LE(reply.bytes.size(), 64u);
}

} // namespace quaymark
