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

QString env(const char* nume, const QString& implicit = QString()) {
    const QString v = qEnvironmentVariable(nume);
    return v.isEmpty() ? implicit : v;
}

struct Masuri {
    std::mutex m;
    std::vector<double> ms, login; // every call; the logins alone
    int erori = 0;
};

double procent(std::vector<double>& v, double q) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[static_cast<size_t>(q * static_cast<double>(v.size() - 1))];
}

} // namespace

int main(int argc, char* argv[]) {
    setenv("TZ", ":/etc/localtime", 0);
    QCoreApplication app(argc, argv);
    const bool pg = env("ZR_BENCH_SERVER", QStringLiteral("PostgreSQL")) == QLatin1String("PostgreSQL");
    const QString p = pg ? QStringLiteral("ZR_TEST_PG_") : QStringLiteral("ZR_TEST_MY_");
    const auto e = [&](const char* n) {
        return qEnvironmentVariable((p + QLatin1String(n)).toLatin1().constData());
    };
    ConnectionSettings cs;
    cs.serverType = pg ? ServerType::PostgreSQL : ServerType::MySQL;
    cs.host = e("HOST");
    cs.port = e("PORT").toInt();
    cs.user = e("USER");
    cs.password = e("PASSWORD");
    cs.database = env("ZR_BENCH_DATABASE", QStringLiteral("zr_bench"));
    const int devices = env("ZR_BENCH_DEVICES", QStringLiteral("50")).toInt();
    const int ferestre = env("ZR_BENCH_WINDOWS", QStringLiteral("40")).toInt();
    if (cs.host.isEmpty()) {
        std::fprintf(stderr, "no database server in the environment (scripts/dbservers.sh)\n");
        return 2;
    }

    // The server's settings in a registry of the run's own.
    QTemporaryDir reg;
    qputenv("ZR_REGISTRY_ROOT", QFile::encodeName(reg.path()));
    const QString parola = QStringLiteral("Bench-Pendar1");
    {
        Registry r(RegistryRoot::LocalMachine);
        r.OpenKey(kCheieRegistryZROrvell, true);
        r.WriteString(QStringLiteral("ServerType"),
                      pg ? QStringLiteral("PostgreSQL") : QStringLiteral("MySQL"));
        r.WriteString(QStringLiteral("HostName"), cs.host);
        r.WriteString(QStringLiteral("Database"), cs.database);
        r.WriteString(QStringLiteral("User"), cs.user);
        r.WriteString(QStringLiteral("Parola"), CodificaParola(cs.password));
        r.WriteString(QStringLiteral("PortNumStr"), QString::number(cs.port));
    }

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

    QTemporaryDir temp;
    WebServerSettings s;
    s.bindAddress = QStringLiteral("127.0.0.1");
    s.tempFolder = temp.path();
    s.threads = devices + 4;
    s.maxSessions = devices + 10;
    s.sessionTimeoutMs = 86400000;
    // The benchmark measures the road, not the connections' budget.
    TDataModuleDSServer modul(
        s, parola,
        FabricaSesiuniPendar({}, {.CoreComun = nullptr, .Buget = std::make_shared<TBugetConexiuni>(1000)}));
    TServerApiPendar server(s, modul);
    if (!server.start())
        return 1;

    Masuri m;
    const auto dispozitiv = [&](int d) {
        httplib::Client c("127.0.0.1", server.port());
        c.set_keep_alive(true);
        c.set_read_timeout(120, 0);
        const std::string auth =
            "Basic " + (kPrefixUtilizatorPendar + QStringLiteral("BENCH%1:").arg(d) + parola)
                           .toUtf8()
                           .toBase64()
                           .toStdString();
        std::string sesiune;
        std::vector<double> ale, login;
        int erori = 0;
        const auto apel = [&](const char* metoda, const QVariantList& in) {
            const TMetodaPendar& mt = *MetodaPendar(QString::fromLatin1(metoda));
            httplib::Headers h{{"Authorization", auth}};
            if (!sesiune.empty())
                h.emplace("Pragma", sesiune);
            QElapsedTimer t;
            t.start();
            const auto r = c.Post((kCaleMetodaPendar + mt.Nume).toStdString(), h,
                                  CererePendarInJson(mt, in).toStdString(), "application/json");
            ale.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
            if (mt.Numar == 2)
                login.push_back(ale.back());
            if (!r || r->status != 200) {
                ++erori;
                std::fprintf(stderr, "device %d, %s: %s\n", d, metoda,
                             r ? (std::to_string(r->status) + " " + r->body).c_str()
                               : httplib::to_string(r.error()).c_str());
                return;
            }
            if (r->has_header("Pragma"))
                sesiune = r->get_header_value("Pragma");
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
