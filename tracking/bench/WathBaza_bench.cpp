// The orders view's cost on a factory-size database: the orders of one year with their progress
// at every final station, through the tracking summaries and, alternating in the same run, the
// same rows fetched by one hand-written statement on the same connection.
//   WathBaza_bench [--runs N]
// The connection comes from the registry (ZR_REGISTRY_ROOT), as zr_station_driver configure
// writes it.
#include "foundation/QKDefs.h"
#include "foundation/ZRConnection.h"
#include "platform/db/DbConnection.h"
#include "tracking/DataModuleOrvellClient.h"
#include "tracking/ZROrvellWathBaza.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>
#include <vector>

using namespace zr;

namespace {

const QStringList kFer{QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("6")};
const QStringList kAcc{QStringLiteral("7")};
const QStringList kTerm{QStringLiteral("5")};

// Takes a copy because sorting reorders the values. An even count gives the upper of the two
// middle values: with 4 times, the one at index 2. An empty vector gives 0.
double mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// What the summaries give, written by hand: the year's orders joined to one grouped count per
// element kind.
QString sqlDirect(TDataModuleOrvellClient& c, int an) {
    const QDateTime d(QDate(an, 1, 1), QTime(0, 0));
    QStringList sel, join;
    // Adds one table to both lists: per station, a sum of the rows still 'NO', grouped to one row
    // per order so that the join cannot multiply orders. Station 3 with prefix FinalFer and alias
    // f becomes f.N3 inside the subquery and FinalFer3 outside.
    const auto fel = [&](const QString& tabel, const QStringList& posturi, const QString& prefix,
                         const QString& al) {
        QStringList s{QStringLiteral("IDUnicOferta")};
        for (const QString& p : posturi) {
            s << QStringLiteral("SUM(CASE WHEN Post%1='NO' THEN 1 ELSE 0 END) AS N%1").arg(p);
            // An order without rows in this table gets NULL from the left join. Turning it into
            // 1000000 keeps it apart from 0, which means that no row is left unread.
            sel << QStringLiteral("COALESCE(%1.N%2, 1000000) AS %3%2").arg(al, p, prefix);
        }
        join
            << QStringLiteral(
                   "LEFT JOIN (SELECT %1 FROM %2 GROUP BY IDUnicOferta) %3 ON %3.IDUnicOferta=O.IDUnicOferta")
                   .arg(s.join(QStringLiteral(", ")), tabel, al);
    };
    fel(c.NumeTabelFerestre(d), kFer, QStringLiteral("FinalFer"), QStringLiteral("f"));
    fel(c.NumeTabelAccesorii(d), kAcc, QStringLiteral("FinalAcc"), QStringLiteral("a"));
    fel(c.NumeTabelTermopane(d), kTerm, QStringLiteral("FinalTerm"), QStringLiteral("t"));
    return QStringLiteral("SELECT ") + sel.join(QStringLiteral(", ")) +
           QStringLiteral(", O.*, '%1' AS TableYear FROM %2 O ")
               .arg(an)
               .arg(TDataModuleOrvellClient::NumeTabelOferte(d)) +
           join.join(u' ');
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    int runs = 7;
    const QStringList args = app.arguments();
    const qsizetype i = args.indexOf(QStringLiteral("--runs"));
    // The search result must be above 0 because index 0 is the program name. A value that is not a
    // number becomes 0 and is raised to 1; --runs without a value keeps 7.
    if (i > 0 && i + 1 < args.size())
        runs = std::max(1, args[i + 1].toInt());

    QStringList mesaje;
    TDataModuleOrvellClient core(TDataModuleOrvellClient::TProcIntarziereStart{}, TFunctMsgDlg{}, mesaje,
                                 QString(), false);
    if (!core.ZRConn().Connected()) {
        out << "WathBaza_bench: no connection: " << mesaje.join(QStringLiteral("; ")) << "\n";
        return 1;
    }
    const int an = core.DataDePeServer().date().year();
    TZROrvellWathBaza w(core);
    w.PerioadaOf_TextTradus = QString::number(an);
    w.PosturiFinalFer() = kFer;
    w.PosturiFinalAcc() = kAcc;
    w.PosturiFinalTerm() = kTerm;
    DbConnection& db = core.ZRConn().ucDL();
    // Built from the same year and station lists as the view, since the row counts of both are
    // compared at the end.
    const QString direct = sqlDirect(core, an);

    std::vector<double> tCore, tDirect;
    int randuri = 0, randuriDirect = 0;
    QElapsedTimer ceas;
    // Goes round runs + 1 times: with the default 7 there are eight rounds, and the times of round
    // 0 are dropped. Each round times both sides, so a slow spell on the server tends to touch
    // both.
    for (int r = 0; r <= runs; ++r) {
        ceas.start();
        w.Refresh_2(false);
        const double a = static_cast<double>(ceas.nsecsElapsed()) / 1e6;
        randuri = w.uqOferte().RecordCount();
        ceas.start();
        const DbResult d = db.query(direct);
        const double b = static_cast<double>(ceas.nsecsElapsed()) / 1e6;
        randuriDirect = d.rowCount();
        if (r == 0)
            continue; // warming up
        tCore.push_back(a);
        tDirect.push_back(b);
    }
    const double mc = mediana(tCore), md = mediana(tDirect);
    out << "server: " << core.ZRConn().ServerType() << ", year " << an << ", orders: " << randuri
        << " (hand-written: " << randuriDirect << "), final stations: windows " << kFer.join(u',')
        << ", accessories " << kAcc.join(u',') << ", glazing " << kTerm.join(u',') << "\n";
    out << "median of " << runs << " runs: summaries " << QString::number(mc, 'f', 1) << " ms, hand-written "
        << QString::number(md, 'f', 1) << " ms, ratio " << QString::number(md > 0 ? mc / md : 0, 'f', 2)
        << "\n";
    // With different row counts the two times do not measure the same work, so the exit code is 2;
    // 1 already stands for no connection.
    return randuri == randuriDirect ? 0 : 2;
}
