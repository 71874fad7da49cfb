// The web watch's server on loopback with the real session module, live on both servers: the
// login page, wrong and right passwords, and the throttle that stops password guessing.
#include "support/BazaWebWatch.h"

#include "platform/web/WebServer.h"
#include "webwatch/LimitareLogin.h"
#include "webwatch/ServerController.h"
#include "webwatch/UserSessionUnit.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <httplib.h>

namespace zr {
namespace {

// One browser tab: its session token and the actions of the last answer.
struct Tab {
    int port = 0;
    QString token;
    QJsonArray actiuni;

    QJsonArray post(const char* ACale, const QJsonObject& ACorp) {
        httplib::Client c("127.0.0.1", port);
        c.set_read_timeout(30, 0);
        httplib::Headers h;
        if (!token.isEmpty())
            h.emplace(WebServer::kSessionHeader, token.toStdString());
        auto r = c.Post(ACale, h, QJsonDocument(ACorp).toJson().toStdString(), "application/json");
        const QJsonObject o =
            r ? QJsonDocument::fromJson(QByteArray::fromStdString(r->body)).object() : QJsonObject();
        if (token.isEmpty())
            token = o.value(QStringLiteral("token")).toString();
        actiuni = o.value(QStringLiteral("actions")).toArray();
        return actiuni;
    }
    void login(const QString& AUser, const QString& AParola) {
        post("/api/event", {{QStringLiteral("event"), QStringLiteral("click")},
                            {QStringLiteral("control"), QStringLiteral("IWButtonLogin")},
                            {QStringLiteral("params"), QJsonObject{{QStringLiteral("user"), AUser},
                                                                   {QStringLiteral("password"), AParola}}}});
    }
    // The value of the last action of a type for a control; empty when there is none.
    QString ultim(const char* ATip, const QString& AControl, const char* ACamp) const {
        QString gasit;
        for (const QJsonValue& v : actiuni) {
            const QJsonObject o = v.toObject();
            if (o.value(QStringLiteral("type")).toString() == QLatin1String(ATip) &&
                (AControl.isEmpty() || o.value(QStringLiteral("control")).toString() == AControl))
                gasit = o.value(QLatin1String(ACamp)).toString();
        }
        return gasit;
    }
    QString mesaj() const { return ultim("text", QStringLiteral("IWLabelMesaj"), "text"); }
    QString pagina() const { return ultim("page", {}, "name"); }
};

class WebWatchLive : public test::BazaWebWatch {
protected:
    std::unique_ptr<TLimitareLogin> limitare;
    std::unique_ptr<WebServer> web;
    std::mutex jurnalLock;
    QStringList jurnal;

    void SetUp() override {
        if (!creeazaBazaWebWatch())
            return;
        // The server reads the local machine's connection values.
        test::scrieConexiunea(RegistryRoot::LocalMachine, admin, baza);
        limitare = std::make_unique<TLimitareLogin>(3, std::chrono::seconds(60));
        TOptiuniWebWatch o;
        o.OptiuniCore.CaleProgram = prog.path();
        o.OptiuniCore.NumeProgram = QString::fromLatin1(kNumeWebServer);
        o.OptiuniCore.NumeCalculator = [] { return QStringLiteral("PC-WEB"); };
        o.Limitare = limitare.get();
        o.Jurnal = [this](const QString& t) {
            std::lock_guard lock(jurnalLock);
            jurnal.append(t);
        };
        WebServerSettings w = SetariServerWebWatch(TSetariWebServer{}, prog.path(), prog.path(), prog.path());
        w.bindAddress = QStringLiteral("127.0.0.1");
        w.port = 0;
        w.tempFolder = prog.filePath(QStringLiteral("temp"));
        w.reaperIntervalMs = 50;
        web = std::make_unique<WebServer>(
            w, [o](const WebSessionInfo& i) { return std::make_unique<TIWUserSession>(i, o); }, o.Jurnal);
        ASSERT_TRUE(web->start());
    }
    void TearDown() override {
        web.reset();
        CoreSchemaLive::TearDown();
    }
    Tab tab() {
        Tab t;
        t.port = web->port();
        t.post("/api/session", {});
        return t;
    }
};

TEST_P(WebWatchLive, WrongPasswordStaysOnTheLoginPageAndTheRightOneOpensTheWatch) {
    Tab t = tab();
    ASSERT_FALSE(t.token.isEmpty());
    EXPECT_EQ(t.pagina(), QStringLiteral("login"));
    t.login(QStringLiteral("birou"), QStringLiteral("gresit"));
    EXPECT_EQ(t.mesaj(), QStringLiteral("Utilizator sau parola gresita"));
    EXPECT_TRUE(t.pagina().isEmpty());
    t.login(QStringLiteral("birou"), QStringLiteral("birou"));
    EXPECT_TRUE(t.mesaj().isEmpty());
    EXPECT_EQ(t.pagina(), QStringLiteral("watch")) << jurnal.join(u'|').toStdString();
}

TEST_P(WebWatchLive, RepeatedFailuresLockTheUserEvenWithTheRightPassword) {
    Tab t = tab();
    for (int i = 0; i < 3; ++i)
        t.login(QStringLiteral("birou"), QStringLiteral("ghicit%1").arg(i));
    t.login(QStringLiteral("birou"), QStringLiteral("birou"));
    EXPECT_NE(t.mesaj(), QStringLiteral("Utilizator sau parola gresita"));
    EXPECT_FALSE(t.mesaj().isEmpty());
    EXPECT_TRUE(t.pagina().isEmpty());
    // Another browser is locked out for that user too, not for the others.
    Tab alt = tab();
    alt.login(QStringLiteral("birou"), QStringLiteral("birou"));
    EXPECT_TRUE(alt.pagina().isEmpty());
    alt.login(QStringLiteral("admin"), QStringLiteral("admin"));
    EXPECT_TRUE(alt.pagina().isEmpty()) << "the address is locked as well";
}

INSTANTIATE_TEST_SUITE_P(Servers, WebWatchLive, testing::liveDbServers(), testing::liveDbServerName);

} // namespace
} // namespace zr
