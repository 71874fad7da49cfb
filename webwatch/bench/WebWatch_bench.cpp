// The web watch's orders page on a factory-size database: one month's orders with their progress
// at 20 final stations, asked over loopback HTTP from the real server and session, and, alternating
// in the same run, the same rows fetched by one hand-written statement.
//   WebWatch_bench [--runs N] [--month MM.YYYY]
// The connection comes from the registry (ZR_REGISTRY_ROOT), as zr_station_driver configure
// writes it; the office user "birou" logs in with the installation's login key (ZR_LOGIN_KEY,
// ZR_LOGIN_MARKER), as zr_schema made the demo.
#include "foundation/VerificaLoginZR.h"
#include "foundation/ZRConnection.h"
#include "platform/Registry.h"
#include "platform/db/DbConnection.h"
#include "platform/web/WebServer.h"
#include "tracking/DataModuleOrvellClient.h"
#include "webwatch/ServerController.h"
#include "webwatch/UserSessionUnit.h"
#include "webwatch/Watch.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTextStream>

#include <httplib.h>

#include <algorithm>
#include <vector>

using namespace zr;

namespace {

// Station numbers 1 to 20 are used for the registry list, the statement's columns and both sums;
// these must agree or the final comparison fails.
constexpr int kPosturi = 20;
// The same limit goes to the settings page and the hand-written statement. It must not exceed the
// 300 that the page accepts, or the two would list different numbers of rows.
constexpr int kNrMaxLinii = 300;

double mediana(std::vector<double> v) {
    // The vector is a copy, so sorting leaves the caller's order alone. For an even count the
    // upper middle value is taken: of four values, the third smallest.
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The server reads the machine's connection; the bench was configured as a station computer.
void conexiuneaMasinii() {
    Registry u(RegistryRoot::CurrentUser);
    Registry m(RegistryRoot::LocalMachine);
    // If either key cannot be opened nothing is copied, and the run goes on with what the
    // machine's key already holds.
    if (!u.OpenKeyReadOnly(kCheieRegistryZROrvell) || !m.OpenKey(kCheieRegistryZROrvell, true))
        return;
    for (const QString& n : u.GetValueNames())
        m.WriteString(n, u.ReadString(n));
    QStringList posturi;
    for (int i = 1; i <= kPosturi; ++i)
        posturi.append(QString::number(i));
    // Written after the copy, so that these station lists replace those just copied. The machine's
    // own values are overwritten and are not put back at the end.
    m.WriteString(QStringLiteral("PosturiFinal"), posturi.join(QStringLiteral("\r\n")));
    m.WriteString(QStringLiteral("PosturiFinalAcc"), QString());
}

// What the page gives, written by hand: the month's newest orders joined to one grouped count.
QString sqlDirect(TDataModuleOrvellClient& c, int an, int luna) {
    // Table names are asked for 1 January of the year, as in main's count; the month is narrowed
    // in the WHERE clauses.
    const QDateTime d(QDate(an, 1, 1), QTime(0, 0));
    const ServerType tip = c.ZRConn().ucDL().serverType();
    QStringList sel, sume;
    for (int p = 1; p <= kPosturi; ++p) {
        // An order without rows in the grouped count gets 1000000, the value of kFaraElementeWeb,
        // so that its sum can match the page's. These columns come first in the SELECT because
        // main reads them by position.
        sel << QStringLiteral("COALESCE(f.N%1, 1000000) AS Final%1").arg(p);
        // Counts the order's elements whose column for the station still says 'NO'.
        sume << QStringLiteral("SUM(CASE WHEN Post%1='NO' THEN 1 ELSE 0 END) AS N%1").arg(p);
    }
    // SQL Server takes the limit as TOP after SELECT, the other servers as LIMIT at the end; the
    // unused one is left empty. Either way it sits in the inner query, so it picks the newest
    // orders before the join.
    const QString top =
        tip == ServerType::SQLServer ? QStringLiteral("TOP (%1) ").arg(kNrMaxLinii) : QString();
    const QString limit =
        tip == ServerType::SQLServer ? QString() : QStringLiteral(" LIMIT %1").arg(kNrMaxLinii);
    // Dates are compared as yyyymmdd numbers: for March 2024 this is 20240300, giving the range
    // 20240301 to 20240331. The upper end of 31 does no harm in shorter months, as no date falls
    // on the extra numbers.
    const int zi = (an * 100 + luna) * 100;
    // Each arg call fills the lowest placeholders left, so the order of the calls matters: three
    // texts, the two dates, then four texts. In '%9%' the second percent sign is SQL's wildcard,
    // giving '202403%'. The outer ORDER BY is needed because a join need not keep the subquery's
    // order.
    return QStringLiteral(
               "SELECT %1, O.NumeFisier, O.TotalFerestreUsi, O.CodUnicOferta, O.IDUnicOferta FROM "
               "(SELECT %2IDUnicOferta, NumeFisier, TotalFerestreUsi, CodUnicOferta FROM %3 "
               "WHERE CreatIn BETWEEN %4 AND %5 AND (CreatDe=:u OR InregistratDe=:u) "
               "ORDER BY IDUnicOferta DESC%6) O "
               "LEFT JOIN (SELECT IDUnicOferta, %7 FROM %8 WHERE IDUnicOferta LIKE '%9%' "
               "GROUP BY IDUnicOferta) f ON f.IDUnicOferta=O.IDUnicOferta ORDER BY O.IDUnicOferta DESC")
        .arg(sel.join(QStringLiteral(", ")), top, TDataModuleOrvellClient::NumeTabelOferte(d))
        .arg(zi + 1)
        .arg(zi + 31)
        .arg(limit, sume.join(QStringLiteral(", ")), c.NumeTabelFerestre(d),
             QStringLiteral("%1%2").arg(an).arg(luna, 2, 10, QLatin1Char('0')));
}

struct TPagina {
    httplib::Client http;
    std::string token;
    explicit TPagina(int APort) : http("127.0.0.1", APort) { http.set_read_timeout(120, 0); }
    // The answer's body as it came; the session's token from the first one.
    std::string trimite(const char* ACale, const QJsonObject& ACorp) {
        httplib::Headers h;
        // The first request opens the session and has no token yet; later ones carry the one it
        // returned.
        if (!token.empty())
            h.emplace(WebServer::kSessionHeader, token);
        const auto r = http.Post(ACale, h, QJsonDocument(ACorp).toJson().toStdString(), "application/json");
        // A failed transfer gives an empty body, which parses to no actions and later counts as a
        // missing grid.
        return r ? r->body : std::string();
    }
    static QJsonArray actiuni(const std::string& ACorp, std::string* AToken = nullptr) {
        const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(ACorp)).object();
        // A token already held is kept, so later answers cannot replace it.
        if (AToken && AToken->empty())
            *AToken = o.value(QStringLiteral("token")).toString().toStdString();
        return o.value(QStringLiteral("actions")).toArray();
    }
    QJsonArray post(const char* ACale, const QJsonObject& ACorp) {
        return actiuni(trimite(ACale, ACorp), &token);
    }
    // Kept apart from sending, so that the timed loop can build its request before the clock
    // starts.
    static QJsonObject corp(const char* AEv, const char* ACtl, const QJsonObject& AParam) {
        return {{QStringLiteral("event"), QLatin1String(AEv)},
                {QStringLiteral("control"), QLatin1String(ACtl)},
                {QStringLiteral("params"), AParam}};
    }
    QJsonArray eveniment(const char* AEv, const char* ACtl, const QJsonObject& AParam) {
        return post("/api/event", corp(AEv, ACtl, AParam));
    }
};

// Rows of the page's grid and the sum of their progress counts.
std::pair<int, qint64> randuriGrid(const QJsonArray& AActiuni) {
    // Takes the first grid action and ignores the others in the answer.
    for (const QJsonValue& v : AActiuni) {
        const QJsonObject a = v.toObject();
        if (a.value(QStringLiteral("type")).toString() != u"grid")
            continue;
        const QJsonArray r = a.value(QStringLiteral("rows")).toArray();
        // Needs 64 bits: 300 orders without elements at 20 stations add up to 300 * 20 * 1000000 =
        // 6000000000, more than an int holds.
        qint64 suma = 0;
        for (const QJsonValue& rand : r)
            for (int p = 1; p <= kPosturi; ++p)
                suma += rand.toObject().value(QStringLiteral("Final%1").arg(p)).toInt();
        return {static_cast<int>(r.size()), suma};
    }
    // -1 tells an answer without a grid from a grid with no rows, which gives 0.
    return {-1, 0};
}

} // namespace

// Exits with 0 when page and statement agree on a non-empty month, 1 when the connection or server
// does not start, and 2 for a bad month or differing results.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    int runs = 7;
    // The default is the month before the current one.
    const QDate luna0 = QDate::currentDate().addMonths(-1);
    QString luna = QStringLiteral("%1.%2").arg(luna0.month(), 2, 10, QLatin1Char('0')).arg(luna0.year());
    const QStringList args = app.arguments();
    // Stopping one short of the end means an option given last without its value is ignored. A
    // --runs value that is no number reads as 0 and is raised to 1.
    for (qsizetype i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == u"--runs")
            runs = std::max(1, args[i + 1].toInt());
        else if (args[i] == u"--month")
            luna = args[i + 1];
    }
    int an = 0, nrLuna = 0;
    if (!CitesteTextLuna(luna, an, nrLuna)) {
        out << "WebWatch_bench: --month wants MM.YYYY\n";
        return 2;
    }
    // The login key and the machine's connection are put in place before the core connects and the
    // page logs in.
    SeteazaCheieLoginZRDinMediu();
    conexiuneaMasinii();

    QStringList mesaje;
    TOptiuniCoreOrvell oc;
    oc.CaleProgram = QCoreApplication::applicationDirPath();
    // This core's connection runs the hand-written statement, apart from the one used by the
    // server's session.
    TDataModuleOrvellClient core(TDataModuleOrvellClient::TProcIntarziereStart{}, TFunctMsgDlg{}, mesaje,
                                 QString(), true, oc);
    core.ZRConn().SetConnected(true);
    if (!core.ZRConn().Connected()) {
        out << "WebWatch_bench: no connection: " << mesaje.join(QStringLiteral("; ")) << "\n";
        return 1;
    }
    DbConnection& db = core.ZRConn().ucDL();
    const QString direct = sqlDirect(core, an, nrLuna);
    const SqlParams pDirect{{QStringLiteral("u"), QStringLiteral("birou")}};
    // Counts the month's orders of all users without a limit, so it can exceed the number listed,
    // which is limited to 300 and to the user's own.
    const int inLuna =
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE CreatIn BETWEEN %2 AND %3")
                      .arg(TDataModuleOrvellClient::NumeTabelOferte(QDateTime(QDate(an, 1, 1), QTime(0, 0))))
                      .arg((an * 100 + nrLuna) * 100 + 1)
                      .arg((an * 100 + nrLuna) * 100 + 31))
            .toInt();

    // Declared before the server so that the folders still exist while it is running; the
    // directory is removed when main returns.
    QTemporaryDir temp;
    TOptiuniWebWatch o;
    o.OptiuniCore.CaleProgram = QCoreApplication::applicationDirPath();
    o.OptiuniCore.NumeProgram = QString::fromLatin1(kNumeWebServer);
    o.Jurnal = [&out](const QString& t) { out << "server: " << t << "\n"; };
    WebServerSettings w = SetariServerWebWatch(TSetariWebServer{}, temp.path(), temp.path(), temp.path());
    w.bindAddress = QStringLiteral("127.0.0.1");
    // Port 0 lets the system choose a free one; the client asks the started server which it got.
    w.port = 0;
    w.tempFolder = temp.filePath(QStringLiteral("temp"));
    WebServer web(w, FabricaSesiuniWebWatch(o), o.Jurnal);
    if (!web.start()) {
        out << "WebWatch_bench: the server did not start\n";
        return 1;
    }
    TPagina pagina(web.port());
    // The session must be opened before the login, since the events need its token. These setup
    // answers are not checked here; a failed step shows up as a wrong or missing grid at the end.
    pagina.post("/api/session", {});
    pagina.eveniment("click", "IWButtonLogin",
                     {{QStringLiteral("user"), QStringLiteral("birou")},
                      {QStringLiteral("password"), QStringLiteral("birou")}});
    // The whole year once, then the settings' largest limit: the month is what is measured.
    pagina.eveniment("change", "cboxAnOf", {{QStringLiteral("value"), QString::number(an)}});
    pagina.eveniment("click", "IWButtonSetari", {});
    // Returning from the settings page stores the limit for the user, so it remains in force after
    // the bench.
    pagina.eveniment("click", "IWButtonReturn", {{QStringLiteral("rows"), QString::number(kNrMaxLinii)}});

    std::vector<double> tPagina, tDirect;
    std::pair<int, qint64> rPagina{-1, 0}, rDirect{-1, 0};
    size_t octeti = 0;
    QElapsedTimer ceas;
    // Runs one round more than asked: 7 runs make 8 rounds, the first of which is dropped. Page
    // and statement take turns so that a change in the database's load touches both.
    for (int r = 0; r <= runs; ++r) {
        // The answer as the browser receives it; reading it back here is not the server's time.
        const QJsonObject cerere = TPagina::corp("change", "cboxLunaOf", {{QStringLiteral("value"), luna}});
        ceas.start();
        const std::string raspuns = pagina.trimite("/api/event", cerere);
        const double a = static_cast<double>(ceas.nsecsElapsed()) / 1e6;
        octeti = raspuns.size();
        rPagina = randuriGrid(TPagina::actiuni(raspuns));
        // The clock restarts after the page's answer has been parsed and stops before the rows are
        // added up, so neither side is charged for the checking.
        ceas.start();
        const DbResult d = db.query(direct, pDirect);
        const double b = static_cast<double>(ceas.nsecsElapsed()) / 1e6;
        // Each round overwrites both results, so the comparison at the end is of the last round.
        rDirect = {d.rowCount(), 0};
        for (const auto& rand : d.rows)
            for (int p = 0; p < kPosturi; ++p)
                rDirect.second += rand.at(p).toInt();
        if (r == 0)
            continue; // warming up
        tPagina.push_back(a);
        tDirect.push_back(b);
    }
    const double mp = mediana(tPagina), md = mediana(tDirect);
    // The size is divided as an integer, so it is rounded down: 2047 bytes show as 1 KiB.
    out << "server: " << core.ZRConn().ServerType() << ", month " << luna << ": " << inLuna << " orders, "
        << rPagina.first << " listed (limit " << kNrMaxLinii << "; hand-written: " << rDirect.first << "), "
        << kPosturi << " final stations, answer of " << octeti / 1024 << " KiB\n";
    out << "median of " << runs << " runs: page over HTTP " << QString::number(mp, 'f', 1)
        << " ms, hand-written " << QString::number(md, 'f', 1) << " ms, ratio "
        << QString::number(md > 0 ? mp / md : 0, 'f', 2) << "\n";
    web.stop();
    // Row count and sum must both match. A month with no orders would match as 0 and 0, so at
    // least one row is also required; otherwise nothing useful was measured.
    return rPagina == rDirect && rPagina.first > 0 ? 0 : 2;
}
