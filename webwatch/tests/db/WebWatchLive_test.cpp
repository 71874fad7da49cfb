// The web watch's server on loopback with the real session module, live on both servers: the
// login page, wrong and right passwords, and the throttle that stops password guessing.
#include "support/BazaWebWatch.h"
#include "support/TabWebWatch.h"

#include "foundation/LimitareLogin.h"
#include "platform/web/WebServer.h"
#include "webwatch/ServerController.h"
#include "webwatch/UserSessionUnit.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <thread>

namespace zr {
namespace {

class WebWatchLive : public test::BazaWebWatch {
protected:
    std::unique_ptr<TLimitareLogin> limitare;
    TOptiuniWebWatch optiuni;
    WebServerSettings setari;
    std::unique_ptr<WebServer> web;
    std::mutex jurnalLock;
    QStringList jurnal;

    void SetUp() override {
        if (!creeazaBazaWebWatch())
            return;
        // The server reads the local machine's connection values.
        test::scrieConexiunea(RegistryRoot::LocalMachine, admin, baza);
        limitare = std::make_unique<TLimitareLogin>(3, std::chrono::seconds(60));
        TOptiuniWebWatch& o = optiuni;
        o.OptiuniCore.CaleProgram = QStringLiteral(ZR_WEBWATCH_DIR);
        o.OptiuniCore.NumeProgram = QString::fromLatin1(kNumeWebServer);
        o.OptiuniCore.NumeCalculator = [] { return QStringLiteral("PC-WEB"); };
        o.Limitare = limitare.get();
        o.Jurnal = [this](const QString& t) {
            std::lock_guard lock(jurnalLock);
            jurnal.append(t);
        };
        const QString dir = QStringLiteral(ZR_WEBWATCH_DIR);
        WebServerSettings& w = setari;
        w = SetariServerWebWatch(TSetariWebServer{}, dir, QDir(dir).filePath(QStringLiteral("webkit")),
                                 QStringLiteral(ZR_NODE_MODULES));
        w.bindAddress = QStringLiteral("127.0.0.1");
        w.port = 0;
        w.tempFolder = prog.filePath(QStringLiteral("temp"));
        w.reaperIntervalMs = 50;
        porneste();
    }
    void porneste() {
        web.reset();
        web = std::make_unique<WebServer>(
            setari, [o = optiuni](const WebSessionInfo& i) { return std::make_unique<TIWUserSession>(i, o); },
            optiuni.Jurnal);
        ASSERT_TRUE(web->start());
    }
    // The server's connections to the test's database.
    int conexiuni() {
        return db()
            .scalar(pg() ? QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname=:b")
                         : QStringLiteral("SELECT COUNT(*) FROM information_schema.processlist WHERE db=:b"),
                    {{QStringLiteral("b"), baza}})
            .toInt();
    }
    void TearDown() override {
        web.reset();
        CoreSchemaLive::TearDown();
    }
    test::Tab tab() {
        test::Tab t;
        t.port = web->port();
        t.post("/api/session", {});
        return t;
    }
};

TEST_P(WebWatchLive, WrongPasswordStaysOnTheLoginPageAndTheRightOneOpensTheWatch) {
    test::Tab t = tab();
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
    test::Tab t = tab();
    for (int i = 0; i < 3; ++i)
        t.login(QStringLiteral("birou"), QStringLiteral("ghicit%1").arg(i));
    t.login(QStringLiteral("birou"), QStringLiteral("birou"));
    EXPECT_NE(t.mesaj(), QStringLiteral("Utilizator sau parola gresita"));
    EXPECT_FALSE(t.mesaj().isEmpty());
    EXPECT_TRUE(t.pagina().isEmpty());
    // Another browser is locked out for that user too, not for the others.
    test::Tab alt = tab();
    alt.login(QStringLiteral("birou"), QStringLiteral("birou"));
    EXPECT_TRUE(alt.pagina().isEmpty());
    alt.login(QStringLiteral("admin"), QStringLiteral("admin"));
    EXPECT_TRUE(alt.pagina().isEmpty()) << "the address is locked as well";
}

TEST_P(WebWatchLive, AnExpiredSessionFreesItsConnection) {
    setari.sessionTimeoutMs = 400;
    porneste();
    const int inainte = conexiuni();
    test::Tab t = tab();
    t.login(QStringLiteral("birou"), QStringLiteral("birou"));
    ASSERT_EQ(t.pagina(), QStringLiteral("watch"));
    EXPECT_GT(conexiuni(), inainte);
    const auto limita = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((web->sessions().count() > 0 || conexiuni() > inainte) &&
           std::chrono::steady_clock::now() < limita)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(web->sessions().count(), 0);
    EXPECT_EQ(conexiuni(), inainte);
}

TEST_P(WebWatchLive, OfficeUserLogsInFromChromium) {
    const QString out = QStringLiteral(ZR_TEST_OUTPUT_DIR "/webwatch-") +
                        (pg() ? QStringLiteral("postgresql") : QStringLiteral("mariadb"));
    const QJsonObject arg{{QStringLiteral("url"), QStringLiteral("http://127.0.0.1:%1/").arg(web->port())},
                          {QStringLiteral("out"), out},
                          {QStringLiteral("user"), QStringLiteral("birou")},
                          {QStringLiteral("password"), QStringLiteral("birou")}};
    QProcess node;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZR_NODE_MODULES"), QStringLiteral(ZR_NODE_MODULES));
    node.setProcessEnvironment(env);
    node.setProcessChannelMode(QProcess::MergedChannels);
    node.start(QStringLiteral("node"),
               {QStringLiteral(ZR_WEBWATCH_SOURCE_DIR "/tests/browser/login.e2e.mjs"),
                QString::fromUtf8(QJsonDocument(arg).toJson(QJsonDocument::Compact))});
    ASSERT_TRUE(node.waitForStarted());
    if (!node.waitForFinished(180000)) {
        node.kill();
        node.waitForFinished();
        FAIL() << "the browser script did not finish";
    }
    const QString log = QString::fromUtf8(node.readAll());
    ASSERT_EQ(node.exitCode(), 0) << log.toStdString();
    EXPECT_TRUE(QFile::exists(out + QStringLiteral("/login.png")));
    EXPECT_TRUE(QFile::exists(out + QStringLiteral("/watch.png")));
}

INSTANTIATE_TEST_SUITE_P(Servers, WebWatchLive, testing::liveDbServers(), testing::liveDbServerName);

} // namespace
} // namespace zr
