// The kit's server on loopback, driven by httplib::Client as a page would drive it.
#include "platform/Exceptions.h"
#include "platform/web/WebServer.h"
#include "platform/web/WebSessionFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

namespace zr {
namespace {

using namespace std::chrono_literals;

// What the sessions of a test did, shared by their handlers.
struct Journal {
    // Guards the map below. Handlers write to it while their session ends, which can be on another
    // thread than the test's.
    std::mutex m;
    std::map<QString, SessionEnd> ended; // folder name -> why
    // "slow" events being handled at this moment, over all sessions of the test.
    std::atomic<int> inFlight{0};
    // The highest value inFlight has reached. A test may set it back to 0 between two phases, once
    // its senders are joined.
    std::atomic<int> maxInFlight{0};
    // Handlers alive now, not handlers ever made: the constructor adds one and the destructor
    // takes it away, so it also shows whether sessions were freed.
    std::atomic<int> handlers{0};
};

// The handler behind each test session. The event name picks a behaviour: answer with text, take
// time, write files, set a cookie, throw, or ask for the end of the session. What a page cannot
// see goes to the journal, and the rest comes back as actions in the reply.
class TestHandler : public WebSessionHandler {
public:
    // The journal is held by reference, so it has to outlive the handlers and with them the
    // server.
    TestHandler(Journal& j, WebSessionInfo info) : m_j(j), m_info(std::move(info)) { ++m_j.handlers; }
    ~TestHandler() override { --m_j.handlers; }

    // The order matters to the tests, which read the address as action 0 and the cookie as action
    // 1.
    void opened(const WebRequest& request, WebReply& reply) override {
        reply.actions.setText(QStringLiteral("address"), request.remoteAddress);
        reply.actions.setText(QStringLiteral("lang"), request.cookies.value(QStringLiteral("T_Lang")));
    }

    void event(const WebEvent& e, const WebRequest& request, WebReply& reply) override {
        if (e.event == u"echo") {
            reply.actions.setText(e.control, e.param(QStringLiteral("text")));
        } else if (e.event == u"slow") {
            const int now = ++m_j.inFlight;
            int seen = m_j.maxInFlight.load();
            // Raises the maximum without a lock. A failed exchange loads the current maximum into
            // seen, so the loop ends either when now is stored or when another thread has stored
            // as much or more. With now 2 and seen 1, it stores 2 unless someone already did.
            while (now > seen && !m_j.maxInFlight.compare_exchange_weak(seen, now)) {
            }
            // Long enough for events that are allowed to overlap to be counted together; without
            // it each could finish before the next one starts.
            std::this_thread::sleep_for(30ms);
            --m_j.inFlight;
            reply.actions.setText(QStringLiteral("n"), e.param(QStringLiteral("n")));
        } else if (e.event == u"slower") {
            // Longer than the 250 ms idle limit of the test that depends on it, and long enough to
            // queue another event behind it.
            std::this_thread::sleep_for(300ms);
            reply.actions.setText(QStringLiteral("done"), QStringLiteral("slower"));
        } else if (e.event == u"file") {
            QFile f(m_info.folder + QStringLiteral("doc.txt"));
            f.open(QIODevice::WriteOnly);
            f.write("document");
            QDir(m_info.folder).mkpath(QStringLiteral("sub/deeper"));
            QFile ro(m_info.folder + QStringLiteral("sub/deeper/ro.txt"));
            ro.open(QIODevice::WriteOnly);
            ro.close();
            // A read-only file two folders down makes removing the session folder harder than
            // deleting a flat list of files.
            ro.setPermissions(QFileDevice::ReadOwner);
        } else if (e.event == u"cookie") {
            reply.cookies.append({QStringLiteral("T_Lang"), e.param(QStringLiteral("v")), true, 1000, false});
            // Reports the cookie that came with the request, not the one just appended, which the
            // browser can send back only with its next request.
            reply.actions.setText(QStringLiteral("seen"), request.cookies.value(QStringLiteral("T_Lang")));
        } else if (e.event == u"throw") {
            // The text must turn up in the server's log and not in the page's message.
            throw EDatabaseServerError(QStringLiteral("server gone"));
        } else if (e.event == u"logout") {
            // Only asks for the end; the server closes the session after this event returns.
            reply.endSession = true;
        }
    }

    void ended(SessionEnd why) override {
        // Sessions may end on different threads at once, and std::map does not allow concurrent
        // writes. The folder name serves as the key because a test can still know it when the
        // token is no longer accepted.
        std::lock_guard lock(m_j.m);
        m_j.ended[m_info.folderName] = why;
    }

private:
    Journal& m_j;
    WebSessionInfo m_info;
};

class WebServerTest : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the server and its handlers go before the journal
    // they refer to and before the folder they write in.
    QTemporaryDir tmp;
    Journal journal;
    std::unique_ptr<WebServer> server;

    // Base settings that each test narrows. The session folders lie beside the static root, not
    // inside it, and the 20 ms reaper interval lets limits of a few hundred milliseconds take
    // effect quickly.
    WebServerSettings settings() {
        WebServerSettings s;
        s.bindAddress = QStringLiteral("127.0.0.1");
        s.tempFolder = tmp.filePath(QStringLiteral("temp"));
        s.staticRoots = {tmp.filePath(QStringLiteral("www"))};
        s.indexFile = QStringLiteral("index.html");
        s.reaperIntervalMs = 20;
        return s;
    }

    std::mutex logLock;
    QStringList log;
    // Returns nothing because gtest's ASSERT macros need a void function. It can be called again
    // within one test after the server is reset, and it then writes the page anew.
    void start(const WebServerSettings& s) {
        QDir().mkpath(tmp.filePath(QStringLiteral("www/js")));
        QFile f(tmp.filePath(QStringLiteral("www/index.html")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<html>station</html>");
        f.close();
        server = std::make_unique<WebServer>(
            s, [this](const WebSessionInfo& i) { return std::make_unique<TestHandler>(journal, i); },
            [this](const QString& t) {
                // Log lines can come from the server's threads, so the test takes the same lock
                // before it reads them.
                const std::lock_guard<std::mutex> lock(logLock);
                log.append(t);
            });
        ASSERT_TRUE(server->start());
    }

    // Each call makes a connection of its own, so threads can use it side by side. The port is
    // asked from the running server, which means start() comes first, and the 10 second limit
    // turns a hang into a failure.
    httplib::Client client() {
        httplib::Client c("127.0.0.1", server->port());
        c.set_read_timeout(10, 0);
        return c;
    }

    struct Opened {
        int status = 0;
        QString token;
        QJsonArray actions;
    };

    // Loads a page as a browser would: it creates a session and keeps its token and first actions.
    // Without an answer the status stays 0, so a comparison with 200 or 503 fails instead of
    // crashing.
    Opened open(const std::string& cookie = {}) {
        httplib::Client c = client();
        httplib::Headers h;
        if (!cookie.empty())
            h.emplace("Cookie", cookie);
        auto r = c.Post("/api/session", h, "", "application/json");
        Opened o;
        if (!r)
            return o;
        o.status = r->status;
        const QJsonObject j = QJsonDocument::fromJson(QByteArray::fromStdString(r->body)).object();
        o.token = j.value(QStringLiteral("token")).toString();
        o.actions = j.value(QStringLiteral("actions")).toArray();
        return o;
    }

    // The result is empty when the connection failed, so callers test it before they look inside.
    httplib::Result post(const QString& token, const QJsonObject& event, const std::string& cookie = {}) {
        httplib::Client c = client();
        httplib::Headers h{{WebServer::kSessionHeader, token.toStdString()}};
        if (!cookie.empty())
            h.emplace("Cookie", cookie);
        return c.Post("/api/event", h, QJsonDocument(event).toJson().toStdString(), "application/json");
    }

    // Needs a result that holds a response. A body that is not a JSON object gives an empty array
    // rather than an error.
    static QJsonArray actionsOf(const httplib::Result& r) {
        return QJsonDocument::fromJson(QByteArray::fromStdString(r->body))
            .object()
            .value(QStringLiteral("actions"))
            .toArray();
    }
    // "restart" tells the page that its session is gone. It is looked for at the end of the list,
    // since other actions may come before it.
    static bool isRestart(const httplib::Result& r) {
        const QJsonArray a = actionsOf(r);
        return !a.isEmpty() && a.last().toObject().value(QStringLiteral("type")).toString() == u"restart";
    }
    static QJsonObject ev(const char* name, QJsonObject params = {}, const char* control = "c") {
        return {{QStringLiteral("event"), QLatin1String(name)},
                {QStringLiteral("control"), QLatin1String(control)},
                {QStringLiteral("params"), params}};
    }

    // Works only while the session is registered and gives an empty text afterwards, so tests
    // fetch the folder before they end the session.
    QString folderOf(const QString& token) {
        auto s = server->sessions().find(token);
        return s ? s->info().folder : QString();
    }

    // Asks every 5 ms until the condition holds or the limit passes. The condition is tried before
    // the clock, so it is checked at least once, and the steady clock ignores changes of the
    // system time.
    template <class F> static bool waitFor(F done, std::chrono::milliseconds limit = 5s) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(5ms);
        }
        return true;
    }
};

TEST_F(WebServerTest, SessionLivesFromOpeningToLogout) {
    start(settings());
    const Opened o = open();
    ASSERT_EQ(o.status, 200);
    EXPECT_EQ(o.token.size(), 32);
    EXPECT_NE(o.token, open().token) << "every page load gets a token of its own";
    EXPECT_EQ(o.actions[0].toObject().value(QStringLiteral("text")).toString(), QStringLiteral("127.0.0.1"));
    const QString folder = folderOf(o.token);
    ASSERT_TRUE(QFileInfo(folder).isDir());
    EXPECT_TRUE(isSessionFolderName(QDir(folder).dirName()));

    // The text holds a letter outside ASCII and a tag, and must come back character for character:
    // it travels as JSON data, not as markup.
    auto r = post(o.token, ev("echo", {{QStringLiteral("text"), QStringLiteral("Ă<b>")}}, "lbl"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->get_header_value("X-Content-Type-Options"), "nosniff");
    EXPECT_EQ(r->get_header_value("Cache-Control"), "no-store");
    const QJsonObject a = actionsOf(r)[0].toObject();
    EXPECT_EQ(a.value(QStringLiteral("type")).toString(), QStringLiteral("text"));
    EXPECT_EQ(a.value(QStringLiteral("control")).toString(), QStringLiteral("lbl"));
    EXPECT_EQ(a.value(QStringLiteral("text")).toString(), QStringLiteral("Ă<b>"));

    // Session files: only with the session's own token, only plain names.
    ASSERT_TRUE(post(o.token, ev("file")));
    httplib::Client c = client();
    auto own = c.Get("/api/file/doc.txt", {{WebServer::kSessionHeader, o.token.toStdString()}});
    ASSERT_TRUE(own);
    EXPECT_EQ(own->status, 200);
    EXPECT_EQ(own->body, "document");
    const QString other = open().token;
    // Another session's valid token gets the same 404 as no token at all, so the answer does not
    // reveal that the file exists.
    EXPECT_EQ(c.Get("/api/file/doc.txt", {{WebServer::kSessionHeader, other.toStdString()}})->status, 404);
    EXPECT_EQ(c.Get("/api/file/doc.txt")->status, 404);
    // %2F decodes to a slash, which would make the name a path out of the folder.
    EXPECT_EQ(c.Get("/api/file/..%2Fdoc.txt", {{WebServer::kSessionHeader, o.token.toStdString()}})->status,
              404);

    // Logging out ends the handler on its thread and removes the folder, read-only files too.
    r = post(o.token, ev("logout"));
    ASSERT_TRUE(r);
    EXPECT_TRUE(isRestart(r));
    // Checked without waiting: the folder is gone by the time the answer to the logout arrives.
    EXPECT_FALSE(QFileInfo::exists(folder));
    {
        // The block gives the lock back before the next request is sent, since a handler that ends
        // needs the same mutex.
        std::lock_guard lock(journal.m);
        EXPECT_EQ(journal.ended[QDir(folder).dirName()], SessionEnd::LoggedOut);
    }
    r = post(o.token, ev("echo"));
    ASSERT_TRUE(r);
    EXPECT_TRUE(isRestart(r)) << "an ended session is unknown";
}

// Two kinds of refusal. A token that names no session gets status 200 with a restart action, so
// the page can open a new one, while a live session that receives a malformed body gets 400 and no
// restart.
TEST_F(WebServerTest, UnknownTokensAndBadBodies) {
    start(settings());
    const Opened o = open();
    struct Case {
        QString token;
        std::string body;
        int status;
        bool restart;
    } cases[] = {
        {QStringLiteral("00000000000000000000000000000000"), R"({"event":"echo"})", 200, true},
        {QString(), R"({"event":"echo"})", 200, true},
        {o.token, "{nope", 400, false},
        {o.token, R"({"event":"x;y"})", 400, false},
        {o.token, R"({"event":"echo","params":{"a":[1]}})", 400, false},
    };
    for (const Case& k : cases) {
        httplib::Client c = client();
        auto r = c.Post("/api/event", {{WebServer::kSessionHeader, k.token.toStdString()}}, k.body,
                        "application/json");
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, k.status) << k.body;
        if (k.restart) {
            EXPECT_TRUE(isRestart(r)) << k.body;
        }
    }
    httplib::Client c = client();
    auto poll = c.Post("/api/poll", {{WebServer::kSessionHeader, "x"}}, "", "text/plain");
    ASSERT_TRUE(poll);
    EXPECT_TRUE(isRestart(poll));
    // A payload above the limit is refused before it reaches a session.
    auto big = c.Post("/api/event", {{WebServer::kSessionHeader, o.token.toStdString()}},
                      std::string(2 << 20, 'x'), "application/json");
    // The body is 2 << 20 bytes, which is 2 MiB, and 413 is the status for a payload that is too
    // large.
    ASSERT_TRUE(big);
    EXPECT_EQ(big->status, 413);
}

TEST_F(WebServerTest, CapRefusesTheSessionBeyondItUntilOneEnds) {
    WebServerSettings s = settings();
    s.threads = 8;
    start(s);
    // Pins the default cap, because the loops below are built on it: 8 threads times 125 sessions
    // is exactly 1000.
    ASSERT_EQ(s.maxSessions, 1000);
    std::vector<std::thread> openers;
    std::atomic<int> ok{0};
    for (int t = 0; t < 8; ++t)
        openers.emplace_back([&] {
            for (int i = 0; i < 125; ++i)
                if (open().status == 200)
                    ++ok;
        });
    for (auto& t : openers)
        t.join();
    // The openers race, so a cap checked and counted in separate steps could show up here as a
    // wrong total.
    EXPECT_EQ(ok.load(), 1000);
    EXPECT_EQ(server->sessions().count(), 1000);
    httplib::Client c = client();
    auto r = c.Post("/api/session", "", "application/json");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 503);
    EXPECT_EQ(r->get_header_value("Retry-After"), "30");
    // Still 1000 after the refusal: the cap is applied before a handler is made.
    EXPECT_EQ(journal.handlers.load(), 1000) << "a refused browser costs no handler";
}

TEST_F(WebServerTest, PageCloseFreesItsPlaceUnderTheCap) {
    WebServerSettings s = settings();
    s.maxSessions = 2;
    start(s);
    const Opened a = open(), b = open();
    EXPECT_EQ(open().status, 503);
    httplib::Client c = client();
    // The token goes in the body as plain text here, not in the header as with the other calls.
    ASSERT_TRUE(c.Post("/api/close", a.token.toStdString(), "text/plain"));
    EXPECT_EQ(open().status, 200);
    std::lock_guard lock(journal.m);
    // One entry: the refused third page never had a handler to end, and the second session is
    // still open.
    ASSERT_EQ(journal.ended.size(), 1u);
    EXPECT_EQ(journal.ended.begin()->second, SessionEnd::PageClosed);
}

TEST_F(WebServerTest, IdleSessionsAreReapedAndActiveOnesKept) {
    WebServerSettings s = settings();
    s.sessionTimeoutMs = 300;
    start(s);
    const Opened idle = open(), busy = open();
    // Fetched while the session lives; once it is reaped the token no longer leads to the folder.
    const QString idleFolder = folderOf(idle.token);
    // Polling tells the page whether its session lives; it is not activity.
    for (int i = 0; i < 10; ++i) {
        // Ten rounds of at least 60 ms make 600 ms, twice the idle limit. The busy session sends
        // an event in each round and stays, while the idle one just polls and has to go.
        ASSERT_TRUE(post(busy.token, ev("echo")));
        httplib::Client c = client();
        c.Post("/api/poll", {{WebServer::kSessionHeader, idle.token.toStdString()}}, "", "text/plain");
        std::this_thread::sleep_for(60ms);
    }
    ASSERT_TRUE(waitFor([&] { return !server->sessions().find(idle.token); }));
    EXPECT_TRUE(server->sessions().find(busy.token));
    EXPECT_FALSE(QFileInfo::exists(idleFolder));
    auto r = post(idle.token, ev("echo"));
    ASSERT_TRUE(r);
    EXPECT_TRUE(isRestart(r));
    std::lock_guard lock(journal.m);
    EXPECT_EQ(journal.ended[QDir(idleFolder).dirName()], SessionEnd::TimedOut);
}

TEST_F(WebServerTest, ASessionEndsAtItsLifetimeHoweverActive) {
    WebServerSettings s = settings();
    s.sessionLifetimeMs = 400;
    start(s);
    const Opened o = open();
    const QString folder = folderOf(o.token);
    // Busy all along: only the lifetime can end it.
    bool restarted = false;
    // The loop is bounded at 100 rounds of 20 ms, so it runs for about two seconds or more, five
    // times the 400 ms lifetime, before it gives up.
    for (int i = 0; i < 100 && !restarted; ++i) {
        auto r = post(o.token, ev("echo"));
        ASSERT_TRUE(r);
        restarted = isRestart(r);
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_TRUE(restarted);
    // The page may hear of the restart before the clean-up is finished, so the folder is waited
    // for.
    ASSERT_TRUE(waitFor([&] { return !QFileInfo::exists(folder); }));
    std::lock_guard lock(journal.m);
    // Reaching the lifetime is recorded with the same reason as idling too long.
    EXPECT_EQ(journal.ended[QDir(folder).dirName()], SessionEnd::TimedOut);
}

TEST_F(WebServerTest, OneEventAtATimePerSessionInArrivalOrderOfEachCaller) {
    WebServerSettings s = settings();
    // More threads than the 8 senders, so that if events run one by one, the session holds them
    // back and not a shortage of threads.
    s.threads = 16;
    start(s);
    const Opened o = open();
    std::vector<std::thread> senders;
    std::atomic<int> answered{0};
    for (int t = 0; t < 8; ++t)
        senders.emplace_back([&, t] {
            for (int i = 0; i < 3; ++i) {
                // t * 10 + i is different for each event, from 0 up to 72 for the last sender, so
                // an answer handed to the wrong caller is noticed.
                auto r = post(o.token, ev("slow", {{QStringLiteral("n"), QString::number(t * 10 + i)}}));
                if (r && actionsOf(r)[0].toObject().value(QStringLiteral("text")).toString() ==
                             QString::number(t * 10 + i))
                    ++answered;
            }
        });
    for (auto& t : senders)
        t.join();
    EXPECT_EQ(answered.load(), 24) << "each caller gets the answer to its own event";
    // With 24 events from 8 threads on one session, a second one running at any time would have
    // raised this to 2.
    EXPECT_EQ(journal.maxInFlight.load(), 1);

    // Two sessions do run side by side.
    journal.maxInFlight = 0;
    const Opened other = open();
    std::thread a([&] {
        for (int i = 0; i < 5; ++i)
            post(o.token, ev("slow"));
    });
    std::thread b([&] {
        for (int i = 0; i < 5; ++i)
            post(other.token, ev("slow"));
    });
    a.join();
    b.join();
    // Exactly 2: each session adds one at most, and five events of 30 ms on both sides leave ample
    // time to overlap.
    EXPECT_EQ(journal.maxInFlight.load(), 2);
}

TEST_F(WebServerTest, EndingASessionAnswersTheEventsStillWaitingForIt) {
    start(settings());
    const Opened o = open();
    std::optional<httplib::Result> running, waiting;
    std::thread a([&] { running.emplace(post(o.token, ev("slower"))); });
    // The timing sets the scene: "slower" takes 300 ms, "echo" is queued behind it after 100 ms,
    // and the session is ended at about 150 ms, with the first event still running.
    std::this_thread::sleep_for(100ms);
    std::thread b([&] { waiting.emplace(post(o.token, ev("echo"))); });
    std::this_thread::sleep_for(50ms);
    EXPECT_TRUE(server->sessions().end(o.token, SessionEnd::LoggedOut));
    a.join();
    b.join();
    // Checks both layers, that the thread stored a result and that the result holds a response,
    // before either is opened.
    ASSERT_TRUE(running && *running && waiting && *waiting);
    EXPECT_EQ(actionsOf(*running)[0].toObject().value(QStringLiteral("text")).toString(),
              QStringLiteral("slower"))
        << "the event under way finishes first";
    EXPECT_TRUE(isRestart(*waiting)) << "the queued one learns that the session is gone";
}

TEST_F(WebServerTest, ASlowAnswerDoesNotCountAsIdleTime) {
    WebServerSettings s = settings();
    s.sessionTimeoutMs = 250;
    start(s);
    const Opened o = open();
    // The event runs for 300 ms, past the 250 ms limit. After the pause the next one comes about
    // 400 ms after the first was sent but only 100 ms after its answer, so the idle time has to
    // count from the end of an event.
    ASSERT_TRUE(post(o.token, ev("slower")));
    std::this_thread::sleep_for(100ms);
    auto r = post(o.token, ev("echo", {{QStringLiteral("text"), QStringLiteral("alive")}}));
    ASSERT_TRUE(r);
    EXPECT_FALSE(isRestart(r));
}

TEST_F(WebServerTest, WhiteListRefusesOtherAddressesOnEveryRoute) {
    struct Case {
        QStringList list;
        int status;
    } cases[] = {{{}, 200},
                 {{QStringLiteral("127.0.0.1")}, 200},
                 {{QStringLiteral("::ffff:127.0.0.1")}, 200},
                 {{QStringLiteral("10.1.2.3")}, 403}};
    // Each list gets a server of its own. Both a static page and the opening of a session are
    // tried, as they take different routes to the same check, and the mapped spelling of the
    // loopback address must admit it too.
    for (const Case& k : cases) {
        WebServerSettings s = settings();
        s.whiteList = k.list;
        start(s);
        httplib::Client c = client();
        EXPECT_EQ(c.Get("/")->status, k.status) << k.list.join(u',').toStdString();
        EXPECT_EQ(open().status, k.status);
        // Stops the server before the next round starts one, and ends the sessions that were
        // opened.
        server.reset();
    }
    // Handlers of the admitted rounds are destroyed with their servers, and the refused round
    // never made one.
    EXPECT_EQ(journal.handlers.load(), 0);
}

TEST_F(WebServerTest, CookiesArriveDecodedAndLeaveEncodedAndStrict) {
    start(settings());
    const Opened o = open("T_Lang=Rom%C3%A2n%C4%83; other=1");
    // Action 1 is the cookie as the handler saw it, already decoded; the unrelated "other" cookie
    // does no harm.
    EXPECT_EQ(o.actions[1].toObject().value(QStringLiteral("text")).toString(), QStringLiteral("Română"));
    auto r = post(o.token, ev("cookie", {{QStringLiteral("v"), QStringLiteral("a b;c")}}), "T_Lang=%FF");
    ASSERT_TRUE(r);
    EXPECT_EQ(actionsOf(r)[0].toObject().value(QStringLiteral("text")).toString(), QString())
        << "a value that is not UTF-8 is dropped";
    // httplib's client percent-decodes the header values it receives; the encoded form is
    // checked where the header is formatted.
    EXPECT_EQ(r->get_header_value("Set-Cookie"),
              "T_Lang=a b;c; Path=/; Max-Age=1000; HttpOnly; SameSite=Strict");
}

TEST_F(WebServerTest, ErrorsOfAHandlerAreShownAndTheSessionGoesOn) {
    start(settings());
    const Opened o = open();
    auto r = post(o.token, ev("throw"));
    ASSERT_TRUE(r);
    const QJsonObject m = actionsOf(r)[0].toObject();
    EXPECT_EQ(m.value(QStringLiteral("type")).toString(), QStringLiteral("message"));
    // The page is told what happened; what the server said is in the log under the reference.
    const QString text = m.value(QStringLiteral("text")).toString();
    // The fixed text is 29 characters long, so mid(29, 8) below cuts out the reference that
    // follows it.
    ASSERT_TRUE(text.startsWith(QStringLiteral("Internal server error. (ref. "))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("server gone")));
    {
        const std::lock_guard<std::mutex> lock(logLock);
        // Exactly one log line must hold both the reference shown to the page and the real error
        // text; that is how a user's report is matched to its cause.
        EXPECT_EQ(log.filter(QStringLiteral("ref %1: ").arg(text.mid(29, 8)))
                      .filter(QStringLiteral("server gone"))
                      .size(),
                  1)
            << log.join(u'|').toStdString();
    }
    r = post(o.token, ev("echo", {{QStringLiteral("text"), QStringLiteral("still here")}}));
    EXPECT_EQ(actionsOf(r)[0].toObject().value(QStringLiteral("text")).toString(),
              QStringLiteral("still here"));
}

TEST_F(WebServerTest, StaticFilesStayInsideTheirRoots) {
    start(settings());
    QFile js(tmp.filePath(QStringLiteral("www/js/app.js")));
    ASSERT_TRUE(js.open(QIODevice::WriteOnly));
    js.write("export {};");
    js.close();
    // Lies one level above the static root, so "/../secret.txt" would reach it if the path were
    // followed. From /js/ it takes two steps up, written there as %2e%2e to test the decoded path
    // as well.
    QFile secret(tmp.filePath(QStringLiteral("secret.txt")));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("no");
    secret.close();
    struct Case {
        const char* path;
        int status;
        const char* type;
    } cases[] = {
        {"/", 200, "text/html; charset=utf-8"},
        {"/js/app.js", 200, "text/javascript; charset=utf-8"},
        {"/../secret.txt", 404, nullptr},
        {"/js/%2e%2e/%2e%2e/secret.txt", 404, nullptr},
        {"/.hidden", 404, nullptr},
        {"/missing.js", 404, nullptr},
    };
    httplib::Client c = client();
    for (const Case& k : cases) {
        auto r = c.Get(k.path);
        ASSERT_TRUE(r) << k.path;
        EXPECT_EQ(r->status, k.status) << k.path;
        // The header is expected on refusals too, not just on files that are served.
        EXPECT_EQ(r->get_header_value("X-Content-Type-Options"), "nosniff") << k.path;
        if (k.type) {
            EXPECT_EQ(r->get_header_value("Content-Type"), k.type) << k.path;
        }
    }
}

TEST_F(WebServerTest, CertificateTurnsOnHttpsAndSecureCookies) {
    const QString key = tmp.filePath(QStringLiteral("key.pem")),
                  cert = tmp.filePath(QStringLiteral("cert.pem"));
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-subj"),
                   QStringLiteral("/CN=localhost"), QStringLiteral("-days"), QStringLiteral("1"),
                   QStringLiteral("-keyout"), key, QStringLiteral("-out"), cert});
    // waitForFinished also returns false when the command cannot be started, so a machine without
    // openssl skips the test instead of failing it.
    if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0)
        GTEST_SKIP() << "no openssl command to make a certificate";
    WebServerSettings s = settings();
    s.certificateFile = cert;
    s.keyFile = key;
    start(s);
    ASSERT_TRUE(server->tls());
    httplib::SSLClient c("127.0.0.1", server->port());
    // The certificate is signed by itself, so no authority could confirm it; what matters here is
    // the encrypted connection.
    c.enable_server_certificate_verification(false);
    auto r = c.Post("/api/session", "", "application/json");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(r->get_header_value("Strict-Transport-Security"), "max-age=31536000");
    auto e = c.Post("/api/event",
                    {{WebServer::kSessionHeader, QJsonDocument::fromJson(QByteArray::fromStdString(r->body))
                                                     .object()
                                                     .value(QStringLiteral("token"))
                                                     .toString()
                                                     .toStdString()}},
                    R"({"event":"cookie","params":{"v":"x"}})", "application/json");
    ASSERT_TRUE(e);
    // The handler asked for a cookie without Secure, yet it leaves with it: under TLS the server
    // adds the attribute on its own.
    EXPECT_EQ(e->get_header_value("Set-Cookie"),
              "T_Lang=x; Path=/; Max-Age=1000; HttpOnly; Secure; SameSite=Strict");
    httplib::Client plain("127.0.0.1", server->port());
    EXPECT_FALSE(plain.Get("/")) << "no plain HTTP on the TLS port";

    // A key that cannot be read: the server does not start.
    server.reset();
    s.keyFile = tmp.filePath(QStringLiteral("missing.pem"));
    WebServer bad(
        s, [this](const WebSessionInfo& i) { return std::make_unique<TestHandler>(journal, i); },
        [](const QString&) {});
    // A key that cannot be loaded must stop the start, rather than let the server fall back to
    // plain HTTP.
    EXPECT_FALSE(bad.start());
}

TEST(WebSessionFolder, NamesFoldersAndCleansUp) {
    QTemporaryDir tmp;
    const QString root = tmp.filePath(QStringLiteral("a/b"));
    QSet<QString> names;
    for (int i = 0; i < 200; ++i) {
        QString name;
        // Neither "a" nor "a/b" exists before the first call, so the missing parents are created
        // along the way.
        const QString path = createSessionFolder(root, &name);
        EXPECT_TRUE(path.endsWith(u'/'));
        EXPECT_TRUE(isSessionFolderName(name)) << name.toStdString();
        names.insert(name);
    }
    EXPECT_EQ(names.size(), 200) << "names taken in the same millisecond are never reused";
    const QString name = sessionFolderName(QDateTime(QDate(2024, 1, 31), QTime(15, 45, 2, 123)));
    // The name opens with the local time down to the millisecond: 2024-01-31 15:45:02.123 becomes
    // 20240131154502123, so names sort by age.
    EXPECT_TRUE(name.startsWith(QStringLiteral("20240131154502123")));
    // Near misses: the third, for one, has 16 digits where the time takes 17. The check decides
    // what the clean-up may delete, so almost fitting is not enough.
    for (const char* bad : {"20240131154502123zz1", "20240131154502123ab9", "2024013115450212ab1", "x"})
        EXPECT_FALSE(isSessionFolderName(QLatin1String(bad))) << bad;

    // Stale folders go at start, anything else of the folder stays.
    QDir(root).mkpath(QStringLiteral("keep-me"));
    // The set is not changed from here on, so begin() names the same folder each time.
    QDir(root).mkpath(*names.begin() + QStringLiteral("/nested/ro"));
    QFile ro(root + u'/' + *names.begin() + QStringLiteral("/nested/ro/f.txt"));
    ASSERT_TRUE(ro.open(QIODevice::WriteOnly));
    ro.close();
    ro.setPermissions(QFileDevice::ReadOwner);
    // On POSIX systems an entry can be deleted only when its folder is writable, so the removal
    // has to restore the rights of the folder, not just those of the file.
    QFile::setPermissions(root + u'/' + *names.begin() + QStringLiteral("/nested/ro"),
                          QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Counts the session folders that went, including the read-only one; "keep-me" does not fit
    // the name pattern and is neither counted nor touched.
    EXPECT_EQ(removeStaleSessionFolders(root), 200);
    EXPECT_EQ(QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("keep-me")});
    // A folder that is already gone counts as removed, so cleaning up twice is no error.
    EXPECT_NO_THROW(removeFolderTree(tmp.filePath(QStringLiteral("missing"))));
}

} // namespace
} // namespace zr
