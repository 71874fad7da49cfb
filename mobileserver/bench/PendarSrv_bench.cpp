// Many scanners at once against the real remote-method server on loopback: each device logs in
// with a badge, chooses its configuration and records the locations of windows of its own
// (a product scan, then a place). Prints calls per second and p50/p99 of one call.
// The database is the schema tool's factory-size demo; the connection comes from the
// environment of scripts/dbservers.sh:
//   ZR_BENCH_SERVER=PostgreSQL|MySQL  ZR_BENCH_DATABASE=zr_bench
//   ZR_BENCH_DEVICES=50  ZR_BENCH_WINDOWS=40 (windows per device)
#include "foundation/ZRConnection.h"
#include "mobileserver/ZROrvellDSServer.h"
#include "mobileserver/ZROrvellDSServerClasses.h"
#include "mobileserver/api/MetodePendar.h"
#include "mobileserver/bench/MediuBenchPendar.h"
#include "platform/Registry.h"
#include "platform/db/DbConnection.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <httplib.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace zr;

using bench::env;
using bench::procent;

struct Masuri {
    std::mutex m;
    std::vector<double> ms, login; // every call; the logins alone
    int erori = 0;
};

} // namespace

int main(int argc, char* argv[]) {
    setenv("TZ", ":/etc/localtime", 0);
    QCoreApplication app(argc, argv);
    const std::optional<ConnectionSettings> conexiune = bench::conexiuneBench();
    if (!conexiune)
        return 2;
    const ConnectionSettings& cs = *conexiune;
    const int devices = env("ZR_BENCH_DEVICES", QStringLiteral("50")).toInt();
    const int ferestre = env("ZR_BENCH_WINDOWS", QStringLiteral("40")).toInt();

    // The server's settings in a registry of the run's own.
    QTemporaryDir reg;
    bench::scrieRegistruBench(reg, cs);
    const QString parola = QStringLiteral("Bench-Pendar1");

    // Distinct windows for every device: their frame bars of this year.
    QStringList coduri;
    {
        DbConnection db(cs);
        db.open();
        const QString tabel = BazaOrvellPentru(cs.serverType, cs.database).Prefix +
                              QStringLiteral("profile_%1").arg(QDate::currentDate().year());
        const DbResult r =
            db.query(QStringLiteral("SELECT CodBare FROM ") + tabel +
                     QStringLiteral(" WHERE NrRama=0 AND CodBare LIKE '%001' ORDER BY CodBare LIMIT ") +
                     QString::number(devices * ferestre));
        for (const auto& rand : r.rows)
            coduri.append(rand[0].toString());
    }
    if (coduri.size() < devices * ferestre) {
        std::fprintf(stderr, "only %lld windows in the demo\n", static_cast<long long>(coduri.size()));
        return 2;
    }

    bench::ServerBench sb(devices, parola);
    TServerApiPendar& server = *sb.server;
    if (!server.start())
        return 1;

    Masuri m;
    const auto dispozitiv = [&](int d) {
        bench::DispozitivBench c(server.port(), QStringLiteral("BENCH%1").arg(d), parola);
        std::vector<double> ale, login;
        int erori = 0;
        const auto apel = [&](const char* metoda, const QVariantList& in) {
            double ms = 0;
            erori += !c.apel(metoda, in, ms);
            ale.push_back(ms);
            if (QLatin1String(metoda) == QLatin1String("LoginZROrvell"))
                login.push_back(ms);
        };
        // The factory's operators op05..op34 carry the badges OP5005..OP5034.
        apel("LoginZROrvell", {QStringLiteral("OP%1").arg(5005 + d % 30)});
        apel("SetConfigPendar", {QStringLiteral("P2")});
        for (int k = 0; k < ferestre; ++k) {
            apel("InregProdFinit_PrelucreazaCodBare", {coduri[d * ferestre + k]});
            apel("InregProdFinit_PrelucreazaCodBare", {QStringLiteral("B%1").arg(d)});
        }
        const std::lock_guard<std::mutex> lock(m.m);
        m.ms.insert(m.ms.end(), ale.begin(), ale.end());
        m.login.insert(m.login.end(), login.begin(), login.end());
        m.erori += erori;
    };
    QElapsedTimer total;
    total.start();
    std::vector<std::thread> fire;
    for (int d = 0; d < devices; ++d)
        fire.emplace_back(dispozitiv, d);
    for (auto& f : fire)
        f.join();
    const double secunde = static_cast<double>(total.nsecsElapsed()) / 1e9;
    std::printf("%d devices, %zu calls in %.1f s: %.0f calls/s, p50 %.1f ms, p99 %.1f ms, %d errors; "
                "logins p50 %.1f ms, p99 %.1f ms\n",
                devices, m.ms.size(), secunde, static_cast<double>(m.ms.size()) / secunde, procent(m.ms, 0.5),
                procent(m.ms, 0.99), m.erori, procent(m.login, 0.5), procent(m.login, 0.99));
    server.stop();
    return m.erori == 0 ? 0 : 1;
}
