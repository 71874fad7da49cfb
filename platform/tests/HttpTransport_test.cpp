// The servers' transport on loopback, against slow, idle, many and crafted clients.
#include "platform/testing/HostileClients.h"
#include "platform/web/HttpTransport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace zr {
namespace {

using namespace std::chrono_literals;
using namespace zr::testing;

// Runs a real HttpTransport on loopback for each test, with a handler that echoes the request, so
// that a test can tell a handled call from a refused one by its answer alone.
class TransportTest : public ::testing::Test {
protected:
    // Client and server ends live in this one process, so 1,500 open connections need over 3,000
    // descriptors.
    void SetUp() override { raiseDescriptorLimit(); }

    // Takes the settings by value because it always sets the loopback address and adds a refusal
    // of its own when the test gave none.
    void start(HttpTransportSettings s = {}) {
        s.bindAddress = QStringLiteral("127.0.0.1");
        // Builds the answer for requests the transport turns down itself. The JSON shape is what
        // the refusal test looks for.
        if (!s.refusal)
            s.refusal = [](int status, const QString& text) {
                HttpResponse r;
                r.status = status;
                r.contentType = "application/json";
                r.body = "{\"error\":\"" + text.toUtf8() + "\"}";
                return r;
            };
        server = std::make_unique<HttpTransport>(s, [this](const HttpRequest& r) {
            ++handled;
            // The one path that fails on purpose, to show what a client sees when a handler
            // throws.
            if (r.path == "/throw")
                throw std::runtime_error("handler failed");
            HttpResponse a;
            a.contentType = "text/plain";
            a.body = r.method + " " + r.path + " " + r.body;
            return a;
        });
        ASSERT_TRUE(server->start()) << qPrintable(server->error());
        // The port is asked of the running server, and the Host header must name this address for
        // requests to pass the host check.
        host = "127.0.0.1:" + std::to_string(server->port());
    }

    // One ordinary request on a new connection from 127.0.0.1; its answer and its time.
    std::pair<std::string, std::chrono::milliseconds> ordinary(const std::string& req) {
        // The clock starts before connecting, so a server that is slow to accept counts as slow
        // too. A failed connection or send leaves the answer empty.
        const auto t0 = std::chrono::steady_clock::now();
        const int fd = connectFrom({}, server->port());
        std::string answer;
        if (fd >= 0 && sendAll(fd, req))
            answer = readAnswer(fd, 3s);
        if (fd >= 0)
            ::close(fd);
        return {answer,
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0)};
    }

    std::unique_ptr<HttpTransport> server;
    std::string host;
    std::atomic<int> handled{0};
};

TEST_F(TransportTest, SlowAndIdleClientsNeverDelayAnOrdinaryRequest) {
    HttpTransportSettings s;
    s.requestSeconds = 30;
    s.keepAliveSeconds = 30;
    s.handlerThreads = 2; // connections must not need threads
    // With 60 connections allowed per address, 1,500 clients need at least 25 different source
    // addresses.
    s.maxConnectionsPerAddress = 60;
    start(s);
    Sockets slow, idle;
    // 500 clients that started a request and send one more header byte a second.
    for (int i = 0; i < 500; ++i) {
        const int fd = connectFrom(spreadAddress(i, 50), server->port());
        ASSERT_GE(fd, 0) << i;
        slow.fds.push_back(fd);
        // The head is left open, with no blank line at its end, so the server has to keep waiting
        // for the rest of the request.
        ASSERT_TRUE(sendAll(fd, "GET / HTTP/1.1\r\nHost: " + host + "\r\nX-Slow: "));
    }
    // 1,000 clients that made one request each and keep their connection open, idle.
    for (int i = 0; i < 1000; ++i) {
        const int fd = connectFrom(spreadAddress(i, 50, 20), server->port());
        ASSERT_GE(fd, 0) << i;
        idle.fds.push_back(fd);
        ASSERT_TRUE(sendAll(fd, request("GET", "/kept", host)));
        // Reading the whole answer makes sure the connection is really idle before the next one is
        // opened.
        ASSERT_EQ(statusOf(readAnswer(fd)), 200) << i;
    }
    // None of the slow or idle clients may have been dropped by now; otherwise the timing below
    // would prove nothing.
    EXPECT_GE(server->connections(), 1500);
    for (int round = 0; round < 3; ++round) {
        // Three rounds with a pause of one second stay well below the 30 seconds of
        // requestSeconds, so the slow requests are still pending each time.
        for (int fd : slow.fds)
            ASSERT_TRUE(sendAll(fd, "a"));
        const auto [answer, took] = ordinary(request("POST", "/ordinary", host, "x"));
        EXPECT_EQ(statusOf(answer), 200) << round;
        EXPECT_EQ(bodyOf(answer), "POST /ordinary x");
        EXPECT_LT(took, 1000ms) << round;
        std::this_thread::sleep_for(1s);
    }
}

TEST_F(TransportTest, ARequestHasOneDeadlineForHeadAndBodyAndIdleConnectionsGo) {
    HttpTransportSettings s;
    s.requestSeconds = 1;
    s.keepAliveSeconds = 1;
    start(s);
    // A byte every 200 ms: each read is quick, the request as a whole is not.
    Sockets c;
    c.fds.push_back(connectFrom({}, server->port()));
    const auto t0 = std::chrono::steady_clock::now();
    bool closed = false;
    // Twenty tries of 200 ms last about 4 seconds. A server that restarted its one-second deadline
    // with each byte would still be open at the end, and closed would stay false.
    for (int i = 0; i < 20 && !closed; ++i) {
        closed = !sendAll(c.fds[0], "G") || closedWithin(c.fds[0], 200ms);
    }
    const auto took = std::chrono::steady_clock::now() - t0;
    EXPECT_TRUE(closed);
    // The lower bound catches a connection dropped before its deadline, the upper one a deadline
    // that is checked too late.
    EXPECT_GE(took, 800ms);
    EXPECT_LT(took, 2500ms);

    // A kept-alive connection with nothing more to say is closed after the keep-alive time.
    c.fds.push_back(connectFrom({}, server->port()));
    ASSERT_TRUE(sendAll(c.fds[1], request("GET", "/", host)));
    EXPECT_EQ(statusOf(readAnswer(c.fds[1])), 200);
    EXPECT_TRUE(closedWithin(c.fds[1], 2500ms));
}

TEST_F(TransportTest, RefusalsComeInTheServersShapeAndTheNextCallIsServed) {
    HttpTransportSettings s;
    // Both limits are small so that short inputs pass them: the body below has 2,000 bytes against
    // 1,024, the large header 4,000 against 2,048.
    s.maxPayload = 1024;
    s.maxHeader = 2048;
    start(s);
    const std::string big(2000, 'x');
    const std::string h = host;
    struct Case {
        const char* what;
        std::string request;
        int status;
    };
    // The announced body is never sent, so its 413 has to come from Content-Length alone. An
    // Origin is held against the Host for POST, port included, while a GET with a foreign Origin
    // is served. The rows expecting 200 show that the checks do not refuse too much.
    const Case cases[] = {
        {"body over the limit", request("POST", "/a", h, big), 413},
        {"announced body over the limit",
         "POST /a HTTP/1.1\r\nHost: " + h + "\r\nContent-Length: 99999999\r\n\r\n", 413},
        {"head over the limit", request("GET", "/a", h, {}, "X-Big: " + std::string(4000, 'y') + "\r\n"),
         431},
        {"not HTTP", "HELLO THERE\r\n\r\n", 400},
        {"control character in a header", "GET / HTTP/1.1\r\nHost: " + h + "\r\nX-A: a\x01b\r\n\r\n", 400},
        {"another host name", request("GET", "/a", "evil.example:80"), 403},
        {"no host", "GET /a HTTP/1.1\r\nContent-Length: 0\r\n\r\n", 403},
        {"post from another site", request("POST", "/a", h, "", "Origin: http://evil.example\r\n"), 403},
        {"post from a page of no site", request("POST", "/a", h, "", "Origin: null\r\n"), 403},
        {"post from the same host on another port",
         request("POST", "/a", h, "", "Origin: http://127.0.0.1:1\r\n"), 403},
        {"post from its own page", request("POST", "/a", h, "", "Origin: http://" + h + "\r\n"), 200},
        {"get with another origin reads only", request("GET", "/a", h, "", "Origin: http://evil.example\r\n"),
         200},
        {"handler that throws", request("GET", "/throw", h), 500},
        {"markup in the path", request("GET", "/%3Cb%3E", h), 200},
    };
    for (const Case& c : cases) {
        const auto [answer, took] = ordinary(c.request);
        EXPECT_EQ(statusOf(answer), c.status) << c.what;
        if (c.status != 200) {
            // rfind with position 0 only tests whether the body starts with this text. The 500 of
            // the throwing handler must have the same shape.
            EXPECT_EQ(bodyOf(answer).rfind("{\"error\":", 0), 0U) << c.what << ": " << answer;
        }
        // The text of the exception must stay inside the server and not reach the client.
        EXPECT_EQ(answer.find("handler failed"), std::string::npos) << c.what;
        // This goes over a new connection, so it shows that the server as a whole still works
        // after the refusal.
        EXPECT_EQ(statusOf(ordinary(request("GET", "/next", h)).first), 200) << "after " << c.what;
    }
}

TEST_F(TransportTest, CapsCloseTheExtraConnectionsOfOneAddressOnly) {
    HttpTransportSettings s;
    s.maxConnectionsPerAddress = 4;
    s.maxConnections = 6;
    start(s);
    Sockets held;
    for (int i = 0; i < 4; ++i)
        held.fds.push_back(connectFrom("127.0.0.2", server->port()));
    // A connect succeeds as soon as the system has queued it, so the server gets a moment to
    // accept and count the first four.
    std::this_thread::sleep_for(100ms);
    Sockets extra;
    extra.fds.push_back(connectFrom("127.0.0.2", server->port()));
    EXPECT_TRUE(closedWithin(extra.fds[0], 1000ms)) << "fifth of one address";
    // Another address still gets in, up to the cap in all.
    for (int i = 0; i < 2; ++i) {
        const int fd = connectFrom("127.0.0.3", server->port());
        extra.fds.push_back(fd);
        // Getting an answer proves that the connection was admitted, and that the refused fifth
        // one does not hold a place.
        ASSERT_TRUE(sendAll(fd, request("GET", "/", host)));
        EXPECT_EQ(statusOf(readAnswer(fd)), 200);
    }
    const int over = connectFrom("127.0.0.4", server->port());
    extra.fds.push_back(over);
    EXPECT_TRUE(closedWithin(over, 1000ms)) << "beyond the cap in all";
    // A place given back is free again.
    ::close(held.fds[0]);
    // The number no longer belongs to this test and may be given to the next socket opened.
    held.fds[0] = -1;
    // The server has to notice the close before the place is free.
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(statusOf(ordinary(request("GET", "/", host)).first), 200);
}

TEST_F(TransportTest, APortInUseFailsTheSecondServerInsteadOfSharingIt) {
    start();
    for (const char* bind : {"127.0.0.1", "0.0.0.0"}) {
        HttpTransportSettings s;
        s.bindAddress = QString::fromLatin1(bind);
        s.port = server->port();
        HttpTransport second(s, [](const HttpRequest&) { return HttpResponse(); });
        EXPECT_FALSE(second.start()) << bind;
        // The message has to name the port, so that whoever starts the server can see what is
        // taken.
        EXPECT_TRUE(second.error().contains(QString::number(server->port()))) << qPrintable(second.error());
    }
    HttpTransportSettings s;
    // A bad address is reported by start() returning false, not by the constructor throwing.
    s.bindAddress = QStringLiteral("not an address");
    HttpTransport wrong(s, [](const HttpRequest&) { return HttpResponse(); });
    EXPECT_FALSE(wrong.start());
}

TEST_F(TransportTest, KeptAliveCallsAnswerWithoutWaitingForAcknowledgements) {
    HttpTransportSettings s;
    // All 200 calls share one connection, so the limit of requests per connection has to be above
    // that.
    s.keepAliveMaxRequests = 1000;
    start(s);
    Sockets c;
    c.fds.push_back(connectFrom({}, server->port()));
    std::vector<std::chrono::microseconds> times;
    for (int i = 0; i < 200; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        ASSERT_TRUE(sendAll(c.fds[0], request("POST", "/call", host, "[1,2]")));
        ASSERT_EQ(statusOf(readAnswer(c.fds[0])), 200) << i;
        times.push_back(
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0));
    }
    // A peer's delayed acknowledgement would hold every call back by 40 ms; the fastest fifth
    // shows it even on a machine busy with other tests.
    std::nth_element(times.begin(), times.begin() + 40, times.end());
    // nth_element puts at index 40 the value a full sort would put there, so 40 of the 200 calls
    // took no longer than this.
    EXPECT_LT(times[40], 5000us);
}

TEST(HttpHosts, HostAndOriginRules) {
    // Entries are written without a port, and the IPv6 address without brackets.
    const QStringList allowed = {QStringLiteral("factory-srv"), QStringLiteral("10.0.0.5"),
                                 QStringLiteral("::1")};
    struct Case {
        const char* host;
        bool ok;
    };
    // Case, a port and one trailing dot do not matter, but the rest must match an entry as a
    // whole, so "factory-srv.evil" fails. In a Host header an IPv6 address needs its brackets,
    // because otherwise its colons cannot be told from the one before a port.
    const Case hosts[] = {
        {"factory-srv", true},    {"FACTORY-SRV:56000", true},
        {"factory-srv.", true},   {"10.0.0.5:80", true},
        {"[::1]:56000", true},    {"[::1]", true},
        {"evil.example", false},  {"factory-srv.evil", false},
        {"10.0.0.5:80:1", false}, {"", false},
        {"::1", false},           {"fac tory-srv", false},
        {"[::1]x", false},
    };
    for (const Case& c : hosts)
        EXPECT_EQ(hostAllowed(allowed, c.host), c.ok) << c.host;

    // The arguments are the Origin, the Host and whether the server speaks HTTPS. A request
    // without an Origin passes; one that has it must agree in scheme, host and port, with case
    // ignored in the host.
    EXPECT_TRUE(originAllowed("", "a:1", false));
    EXPECT_TRUE(originAllowed("http://A:1", "a:1", false));
    EXPECT_FALSE(originAllowed("https://a:1", "a:1", false));
    EXPECT_TRUE(originAllowed("https://a:1", "a:1", true));
    EXPECT_FALSE(originAllowed("http://a:1", "a:1", true));
    EXPECT_FALSE(originAllowed("http://a:2", "a:1", false));
    EXPECT_FALSE(originAllowed("null", "a:1", false));
    // The whole origin is compared; one that merely begins with the right host and port is
    // refused.
    EXPECT_FALSE(originAllowed("http://a:1.evil", "a:1", false));

    const QStringList defaults = defaultAllowedHosts();
    EXPECT_TRUE(defaults.contains(QStringLiteral("127.0.0.1")));
}

} // namespace
} // namespace zr
