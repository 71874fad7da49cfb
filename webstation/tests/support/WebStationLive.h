/*
 * Builds a fresh demo database for each test, starts the real web server on it and offers the
 * queries with which tests check what the server wrote. A test calls setari and optiuni, may
 * change the results, passes them to porneste and then opens PaginaHttp on the port the server
 * received. From there data goes from the page through the server to the database, where the
 * counting methods read it back over the fixture's own connection. The log is shared with the
 * server's sessions and is guarded by a mutex.
 */
#pragma once

// The web station against a live server: the schema tool's demo factory, the server's database
// connection in a registry of the test's own, and the real server on loopback with the real
// session module. A small HTTP page stand-in keeps the cookies a browser would keep.
#include "platform/db/DbConnection.h"
#include "platform/testing/LiveDb.h"
#include "platform/testing/TemporaryRegistryRoot.h"
#include "platform/testing/WebTab.h"
#include "platform/web/WebServer.h"
#include "tracking/tests/db/LiveCore.h"
#include "webstation/MainModule.h"
#include "webstation/ServerModule.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

namespace zr::test {

// A browser tab of the web station.
class PaginaHttp : public testing::WebTab {
public:
    explicit PaginaHttp(int APort) { port = APort; }

    // The status of the answer; 0 when none came.
    int Deschide() {
        open();
        return status;
    }
    QJsonArray Eveniment(const QString& AEveniment, const QString& AControl = QString(),
                         const QJsonObject& AParametri = {}) {
        return event(AEveniment, AControl, AParametri);
    }
    QJsonArray Cod(const QString& ACod) {
        return Eveniment(QStringLiteral("newbarcode"), QStringLiteral("edtInput"),
                         {{QStringLiteral("barcode"), ACod}});
    }
    QJsonObject Ultima(const char* ATip, const QString& AControl = QString()) const {
        return last(ATip, AControl);
    }
};

class WebStationLive : public testing::LiveDbTest {
protected:
    ConnectionSettings admin, server;
    QString baza;
    // Taken once for each test, so the tables created and the tables queried have the same year in
    // their names.
    int an = QDate::currentDate().year();
    std::unique_ptr<schema::SchemaCreator> creator;
    std::unique_ptr<testing::TemporaryRegistryRoot> registru;
    QTemporaryDir prog;
    std::unique_ptr<WebServer> web;
    std::mutex jurnalMutex;
    QStringList jurnal;

    DbConnection& db() { return creator->connection(); }
    // On PostgreSQL the prefix is a schema inside the test's own database; otherwise the unique
    // database name becomes part of it.
    QString P() const { return pg() ? QStringLiteral("zrorvell.") : baza + QStringLiteral("_zrorvell."); }
    QString T(const char* nume) const { return P() + QLatin1String(nume) + QStringLiteral("_%1").arg(an); }

    void SetUp() override {
        LiveDbTest::SetUp();
        // A skip in the base only leaves the base's own function, so it has to be checked here
        // before any database is created.
        if (IsSkipped())
            return;
        admin = liveSettings();
        baza = testing::liveDbUniqueName(QStringLiteral("zr_web"));
        server = admin;
        server.database = baza;
        creator = std::make_unique<schema::SchemaCreator>(server);
        creator->create(QList<int>{an - 1, an});
        creator->fillDemoSmall(schema::LoginKey{});
        creator->fillDemoOrders(schema::DemoOptions{});
        registru = std::make_unique<testing::TemporaryRegistryRoot>();
        // The server reads the local machine's connection values.
        scrieConexiunea(RegistryRoot::LocalMachine, admin, baza);
    }

    // The server goes first: its sessions use the database, the registry values and the log
    // callback, which writes to members of this fixture. The databases are dropped last, once the
    // connection is closed, and not at all if SetUp was skipped and left the name empty.
    void TearDown() override {
        web.reset();
        creator.reset();
        registru.reset();
        if (!baza.isEmpty() && !admin.host.isEmpty())
            stergeBazele(admin, baza);
    }

    WebServerSettings setari() {
        const QString dir = QStringLiteral(ZR_WEBSTATION_DIR);
        WebServerSettings w =
            SetariServerWeb(TSetariClientSrv{}, dir, QDir(dir).filePath(QStringLiteral("webkit")),
                            QStringLiteral(ZR_NODE_MODULES));
        w.bindAddress = QStringLiteral("127.0.0.1");
        // Port 0 lets the system pick a free one; tests ask web->port() for it after the start.
        w.port = 0;
        w.tempFolder = prog.filePath(QStringLiteral("temp"));
        // Ended sessions are collected every 50 ms, so tests that wait for a time-out finish
        // quickly.
        w.reaperIntervalMs = 50;
        return w;
    }

    TOptiuniSesiuneClientSrv optiuni() {
        TOptiuniSesiuneClientSrv o;
        o.OptiuniCore.CaleProgram = QStringLiteral(ZR_WEBSTATION_DIR);
        o.OptiuniCore.NumeProgram = QStringLiteral("ZROrvell_ClientSrv");
        // The counting queries below filter on this computer name, so the two must stay equal.
        o.OptiuniCore.NumeCalculator = [] { return QStringLiteral("PC-WEB"); };
        // The callback keeps a pointer to the fixture and takes the lock because sessions may log
        // from several threads.
        o.Jurnal = [this](const QString& t) {
            std::lock_guard lock(jurnalMutex);
            jurnal.append(t);
        };
        return o;
    }

    void porneste(const WebServerSettings& w, const TOptiuniSesiuneClientSrv& o) {
        web = std::make_unique<WebServer>(w, FabricaSesiuniClientSrv(o), o.Jurnal);
        ASSERT_TRUE(web->start());
    }

    // A window of the newest order not yet read at the station.
    QString fereastraNecitita(int APost) {
        // An empty string means that no window is left unread; callers assert on it before they
        // use the code.
        const DbResult r = db().query(
            QStringLiteral("SELECT CodBare FROM ") + T("ferestre") +
            QStringLiteral(" WHERE Post%1='NO' ORDER BY IDUnicOferta DESC, CodUnicElement").arg(APost));
        return r.rowCount() > 0 ? r.value(0, u"CodBare").toString() : QString();
    }

    // The readings the log holds of a code at a station (the row every recorded reading writes).
    int citiri(const QString& ACod, int APost, const QString& AUser) {
        return db()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM ") + T("log") +
                        QStringLiteral(" WHERE CodBare=:c AND Post=:p AND UserName=:u AND "
                                       "Actiune='InregistreazaCitirea' AND ComputerName='PC-WEB'"),
                    {{QStringLiteral("c"), ACod}, {QStringLiteral("p"), APost}, {QStringLiteral("u"), AUser}})
            .toInt();
    }

    int randuriLogout(const QString& AUser) {
        return db()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM ") + T("log") +
                        QStringLiteral(" WHERE Actiune='Logout' AND UserName=:u AND ComputerName='PC-WEB'"),
                    {{QStringLiteral("u"), AUser}})
            .toInt();
    }

    // Counts the folders directly under the temporary folder, and gives 0 if that folder does not
    // exist.
    int sesiuniFoldere() {
        return QDir(prog.filePath(QStringLiteral("temp")))
            .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
            .size();
    }

    // Polls every 20 ms until the condition holds. The condition is tested before the time, so it
    // is tried at least once, and false means it still failed after the limit.
    template <class F>
    static bool asteapta(F gata, std::chrono::milliseconds limita = std::chrono::seconds(20)) {
        const auto end = std::chrono::steady_clock::now() + limita;
        while (!gata()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }
};

} // namespace zr::test
