#pragma once

// What the mobile server's benchmarks share: the database of scripts/dbservers.sh's environment
// (ZR_BENCH_SERVER=PostgreSQL|MySQL, ZR_BENCH_DATABASE), the server's settings written into a
// registry of the run's own, and the percentiles of the call times.
#include "foundation/ZRConnection.h"
#include "mobileserver/ZROrvellDSServer.h"
#include "mobileserver/ZROrvellDSServerClasses.h"
#include "mobileserver/api/MetodePendar.h"
#include "platform/Registry.h"
#include "platform/db/DbConnection.h"

#include <QElapsedTimer>
#include <httplib.h>

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zr::bench {

inline QString env(const char* nume, const QString& implicit = QString()) {
    const QString v = qEnvironmentVariable(nume);
    return v.isEmpty() ? implicit : v;
}

inline double procent(std::vector<double>& v, double q) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[static_cast<size_t>(q * static_cast<double>(v.size() - 1))];
}

// The benchmark's database; none (and a message) when the environment names no server.
inline std::optional<ConnectionSettings> conexiuneBench() {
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
    if (cs.host.isEmpty()) {
        std::fprintf(stderr, "no database server in the environment (scripts/dbservers.sh)\n");
        return std::nullopt;
    }
    return cs;
}

// Points the machine's settings of a registry in ARegistru at the database, as the server
// reads them at start.
inline void scrieRegistruBench(const QTemporaryDir& ARegistru, const ConnectionSettings& cs) {
    qputenv("ZR_REGISTRY_ROOT", QFile::encodeName(ARegistru.path()));
    Registry r(RegistryRoot::LocalMachine);
    r.OpenKey(kCheieRegistryZROrvell, true);
    r.WriteString(QStringLiteral("ServerType"), cs.serverType == ServerType::PostgreSQL
                                                    ? QStringLiteral("PostgreSQL")
                                                    : QStringLiteral("MySQL"));
    r.WriteString(QStringLiteral("HostName"), cs.host);
    r.WriteString(QStringLiteral("Database"), cs.database);
    r.WriteString(QStringLiteral("User"), cs.user);
    r.WriteString(QStringLiteral("Parola"), CodificaParola(cs.password));
    r.WriteString(QStringLiteral("PortNumStr"), QString::number(cs.port));
}

// The real remote-method server on loopback for ADispozitive devices at once.
struct ServerBench {
    ServerBench(int ADispozitive, const QString& AParola) {
        s.bindAddress = QStringLiteral("127.0.0.1");
        s.tempFolder = temp.path();
        s.threads = ADispozitive + 4;
        s.maxSessions = ADispozitive + 10;
        s.sessionTimeoutMs = 86400000;
        // The benchmark measures the road, not the connections' budget.
        modul = std::make_unique<TDataModuleDSServer>(
            s, AParola,
            FabricaSesiuniPendar({},
                                 {.CoreComun = nullptr, .Buget = std::make_shared<TBugetConexiuni>(1000)}));
        server = std::make_unique<TServerApiPendar>(s, *modul);
    }
    QTemporaryDir temp;
    WebServerSettings s;
    std::unique_ptr<TDataModuleDSServer> modul;
    std::unique_ptr<TServerApiPendar> server; // stops before the sessions it serves go
};

// One device's calls, as the app makes them: Basic authentication, then the session header.
class DispozitivBench {
public:
    DispozitivBench(int APort, const QString& AId, const QString& AParola) : c("127.0.0.1", APort) {
        c.set_keep_alive(true);
        c.set_read_timeout(120, 0);
        auth = "Basic " + (kPrefixUtilizatorPendar + AId + u':' + AParola).toUtf8().toBase64().toStdString();
    }
    // One call; its time in AMs; false with the reason on standard error when it failed. The
    // outputs into AIesiri when given.
    bool apel(const char* AMetoda, const QVariantList& AIntrari, double& AMs,
              QVariantList* AIesiri = nullptr) {
        const TMetodaPendar& mt = *MetodaPendar(QString::fromLatin1(AMetoda));
        httplib::Headers h{{"Authorization", auth}};
        if (!sesiune.empty())
            h.emplace("Pragma", sesiune);
        QElapsedTimer t;
        t.start();
        const auto r = c.Post((kCaleMetodaPendar + mt.Nume).toStdString(), h,
                              CererePendarInJson(mt, AIntrari).toStdString(), "application/json");
        AMs = static_cast<double>(t.nsecsElapsed()) / 1e6;
        QString eroare;
        if (!r || r->status != 200 ||
            (AIesiri && !IesiriPendarDinJson(mt, QByteArray::fromStdString(r->body), *AIesiri, eroare))) {
            std::fprintf(stderr, "%s: %s\n", AMetoda,
                         r ? (std::to_string(r->status) + " " + r->body).c_str()
                           : httplib::to_string(r.error()).c_str());
            return false;
        }
        if (r->has_header("Pragma"))
            sesiune = r->get_header_value("Pragma");
        return true;
    }

private:
    httplib::Client c;
    std::string auth, sesiune;
};

} // namespace zr::bench
