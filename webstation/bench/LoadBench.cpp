// The web road under load: N browser sessions at once on loopback, each choosing the welding
// configuration, logging in by badge and scanning windows of its own through HTTP; then, in
// the same run, N headless stations (the station driver) scanning other windows of the same
// station. Prints scans per second, median and 99th percentile per scan for both.
// Needs the machine's connection (ZROrvell_ClientSrv configure) and the user's (zr_station_driver
// configure); the windows are read with the values of ZR_BENCH_SERVER, _HOST, _PORT, _USER,
// _DB and the password in ZR_BENCH_PASSWORD.
#include "foundation/ZROrvellConst.h"
#include "platform/db/DbConnection.h"
#include "platform/web/WebServer.h"
#include "tools/StationDriver/ScanBench.h"
#include "tools/StationDriver/StationDriver.h"
#include "webstation/MainModule.h"
#include "webstation/ServerModule.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <httplib.h>

#include <atomic>
#include <barrier>
#include <cstdio>
#include <mutex>
#include <thread>

using namespace zr;

namespace {

struct Faza {
    std::vector<double> ms;
    double secunde = 0;
    std::atomic<int> refuzate{0};
};

QString env(const char* n) {
    return qEnvironmentVariable((QByteArray("ZR_BENCH_") + n).constData());
}

QStringList ferestre(int ANumar) {
    ConnectionSettings s;
    s.serverType = env("SERVER") == u"MySQL" ? ServerType::MySQL : ServerType::PostgreSQL;
    s.host = env("HOST");
    s.port = env("PORT").toInt();
    s.user = env("USER");
    s.password = env("PASSWORD");
    s.database = env("DB");
    DbConnection db(s);
    db.open();
    const QString p = s.serverType == ServerType::PostgreSQL ? QStringLiteral("zrorvell.")
                                                             : s.database + QStringLiteral("_zrorvell.");
    const DbResult r = db.query(
        QStringLiteral("SELECT CodBare FROM ") + p +
        QStringLiteral("ferestre_%1").arg(QDate::currentDate().year()) +
        QStringLiteral(" WHERE Post2='NO' AND CodBare IS NOT NULL ORDER BY IDUnicOferta, CodUnicElement"));
    QStringList out;
    for (int i = 0; i < r.rowCount() && out.size() < ANumar; ++i)
        out.append(r.value(i, u"CodBare").toString());
    return out;
}

void scrie(const char* nume, Faza& f) {
    std::printf("%-16s %6zu scans  %8.1f scans/s  p50 %6.2f ms  p99 %6.2f ms  refused %d\n", nume,
                f.ms.size(), f.ms.size() / f.secunde, Percentila(f.ms, 50), Percentila(f.ms, 99),
                f.refuzate.load());
}

} // namespace

int main(int argc, char** argv) {
    qputenv("TZ", ":/etc/localtime");
    QCoreApplication app(argc, argv);
    const int sesiuni = qEnvironmentVariableIsSet("ZR_BENCH_SESSIONS")
                            ? qMax(1, qEnvironmentVariableIntValue("ZR_BENCH_SESSIONS"))
                            : 50;
    const int scanari = qEnvironmentVariableIsSet("ZR_BENCH_SCANS")
                            ? qMax(1, qEnvironmentVariableIntValue("ZR_BENCH_SCANS"))
                            : 40;
    // Windows read by an earlier run of the same database are skipped.
    const int sari = qEnvironmentVariableIntValue("ZR_BENCH_OFFSET");
    const QStringList coduri = ferestre(sari + sesiuni * scanari * 2).mid(sari);
    if (coduri.size() < sesiuni * scanari * 2) {
        std::fprintf(stderr, "load bench: only %lld windows to scan\n",
                     static_cast<long long>(coduri.size()));
        return 1;
    }

    QTemporaryDir tmp;
    WebServerSettings w;
    w.bindAddress = QStringLiteral("127.0.0.1");
    w.port = 0;
    w.tempFolder = tmp.filePath(QStringLiteral("temp"));
    w.threads = sesiuni * 2;
    TOptiuniSesiuneClientSrv o;
    o.OptiuniCore.CaleProgram = QStringLiteral(ZR_BENCH_PROGRAM_DIR);
    o.OptiuniCore.NumeProgram = QStringLiteral("ZROrvell_ClientSrv");
    o.Jurnal = [](const QString& t) { std::fprintf(stderr, "%s\n", qUtf8Printable(t)); };
    // The benchmark measures the road, not the connections' budget.
    o.Buget = std::make_shared<TBugetConexiuni>(1000);
    WebServer server(w, FabricaSesiuniClientSrv(o), o.Jurnal);
    if (!server.start())
        return 1;

    // Each station thread owns its browser session (a client of the server) and its headless
    // station (a core on its own connection, made and used on this thread). Rounds alternate
    // the two roads, all stations at once, so both meet the same server state; round 0 warms up.
    constexpr int kRunde = 5;
    const int pePas = qMax(1, scanari / (kRunde - 1));
    Faza web, driver;
    std::mutex m;
    std::barrier bariera(sesiuni + 1);
    std::vector<std::thread> fire;
    for (int s = 0; s < sesiuni; ++s)
        fire.emplace_back([&, s] {
            httplib::Client c("127.0.0.1", server.port());
            c.set_read_timeout(60, 0);
            c.set_keep_alive(true);
            c.set_tcp_nodelay(true); // as browsers do
            auto r = c.Post("/api/session", "", "application/json");
            const QString token = r ? QJsonDocument::fromJson(QByteArray::fromStdString(r->body))
                                          .object()
                                          .value(QStringLiteral("token"))
                                          .toString()
                                    : QString();
            const httplib::Headers h{{WebServer::kSessionHeader, token.toStdString()}};
            const auto cod = [&](const QString& x) {
                const QJsonObject e{{QStringLiteral("event"), QStringLiteral("newbarcode")},
                                    {QStringLiteral("control"), QStringLiteral("edtInput")},
                                    {QStringLiteral("params"), QJsonObject{{QStringLiteral("barcode"), x}}}};
                return c.Post("/api/event", h, QJsonDocument(e).toJson(QJsonDocument::Compact).toStdString(),
                              "application/json");
            };
            cod(QStringLiteral("CONF:W1"));
            cod(QStringLiteral("OP1111"));
            TOptiuniDriverPost d;
            d.NrPost = 2;
            d.Badge = QStringLiteral("OP1111");
            TDriverPost post(d);
            // Neighbouring windows go one to each road, so both meet the same orders.
            int iWeb = 0, iDriver = 0;
            const auto codWeb = [&](int i) { return coduri[2 * (s * scanari + i)]; };
            const auto codDriver = [&](int i) { return coduri[2 * (s * scanari + i) + 1]; };
            std::vector<double> msWeb, msDriver;
            for (int runda = 0; runda < kRunde; ++runda) {
                const int n = runda == 0 ? 2 : pePas;
                bariera.arrive_and_wait();
                for (int i = 0; i < n && iWeb < scanari; ++i) {
                    QElapsedTimer t;
                    t.start();
                    auto a = cod(codWeb(iWeb++));
                    if (runda > 0)
                        msWeb.push_back(t.nsecsElapsed() / 1e6);
                    if (runda > 0 && (!a || a->body.find("#00ff00") == std::string::npos))
                        ++web.refuzate;
                }
                bariera.arrive_and_wait();
                for (int i = 0; i < n && iDriver < scanari; ++i) {
                    QElapsedTimer t;
                    t.start();
                    const TRezultatCod rd = post.ProceseazaCitire(codDriver(iDriver++));
                    if (runda > 0)
                        msDriver.push_back(t.nsecsElapsed() / 1e6);
                    if (runda > 0 && rd.Culoare != u"hidden")
                        ++driver.refuzate;
                }
            }
            bariera.arrive_and_wait();
            cod(QStringLiteral("LOGOFF"));
            std::lock_guard lock(m);
            web.ms.insert(web.ms.end(), msWeb.begin(), msWeb.end());
            driver.ms.insert(driver.ms.end(), msDriver.begin(), msDriver.end());
        });
    // The main thread times each half round: all stations on one road. A driver half ends when
    // the next round (or the final meeting) begins.
    QElapsedTimer t;
    t.start();
    for (int runda = 0; runda < kRunde; ++runda) {
        bariera.arrive_and_wait();
        if (runda > 1)
            driver.secunde += t.nsecsElapsed() / 1e9;
        t.restart();
        bariera.arrive_and_wait();
        if (runda > 0)
            web.secunde += t.nsecsElapsed() / 1e9;
        t.restart();
    }
    bariera.arrive_and_wait();
    driver.secunde += t.nsecsElapsed() / 1e9;
    for (auto& th : fire)
        th.join();

    std::printf("%d stations at once, %d windows each (station 2, loopback)\n", sesiuni, scanari);
    scrie("web (HTTP)", web);
    scrie("headless driver", driver);
    std::printf("web road over the driver at p50: %+.2f ms\n",
                Percentila(web.ms, 50) - Percentila(driver.ms, 50));
    return 0;
}
