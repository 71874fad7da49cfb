/*
 * Measures what a scan costs in the station core against the same database work sent as plain
 * statements, and how many stations scanning together the server can carry. In the first benchmark
 * one core and one direct scanner share a connection and take turns on different windows, and the
 * direct side also splits its time by step. In the second, one thread per station drives its own
 * core, and the result is checked in the database once all threads have ended. Both write real
 * station columns and log rows, so a run changes the database it is pointed at.
 */
#include "tools/StationDriver/ScanBench.h"

#include "foundation/QKDefs.h"
#include "foundation/ZRConnection.h"
#include "platform/Exceptions.h"
#include "platform/db/DbConnection.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QHash>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <thread>

namespace zr {

namespace {

constexpr int kIncalzire = 20; // scans on each side before measuring

// The statements the core sends for a found window at a station that asks no questions,
// written out and sent straight to the connection: the code with its unique profile and window
// rows (the documents tables expected from the code before; the hit and the window row again
// when the code's are another week's), the glazing units, then the locked row with its counted
// columns, its update with the place and the log rows.
class TScanareDirecta {
public:
    // The initialisers run in the order the fields are declared, so c and db must stay declared
    // above P and N, which are built from them. The year is taken once here and names every yearly
    // table this object uses.
    explicit TScanareDirecta(TDataModuleOrvellClient& ACore)
        : c(ACore), db(ACore.ZRConn().ucDL()),
          P(BazaOrvellPentru(db.serverType(), ACore.ZRConn().Database()).Prefix),
          N(QString::number(ACore.NrPost())) {
        const int an = QDate::currentDate().year();
        Y = QString::number(an);
        for (const QString& d : c.Post.SListDocFer)
            docFer.append(d.trimmed().toInt());
        for (const QString& t : c.Post.SListTexteFer)
            texteFer.append(t.trimmed().toInt());
    }

    // Returns false when the code does not give exactly one row; this is decided before the
    // transaction opens, so nothing has been written by then. A database error leaves as an
    // exception, after a rollback if the transaction was already open.
    bool Scaneaza(const QString& C) {
        using Core = TDataModuleOrvellClient;
        const QString user = c.ZRConn().UserNameOrvell();
        const QString fer = P + QStringLiteral("ferestre_") + Y;
        const QString unde = QStringLiteral("IDUnicOferta=:Id AND CodUnicElement=:Cod");
        const SqlParams cod{{QStringLiteral("CodBare"), C}};
        // Each call of Pas closes the interval opened by the one before, so the time spent
        // building a statement is counted with that statement. The clock has to start here, before
        // the first of them.
        ceas.start();
        db.scalar(QStringLiteral("SELECT NOW() AS D"));
        Pas("SELECT NOW()");
        Core::TCitireImpreuna imp;
        imp.ProfileUnice = P + QStringLiteral("profileunice_") + Y;
        imp.Ferestre = fer;
        // Empty on the first scan of this object, when no documents table is known yet; the window
        // row is then read on its own further down and the table remembered for the next code.
        if (!ultimFer2.isEmpty())
            imp.Ferestre2 = QStringList{ultimFer2};
        imp.DocFer = docFer;
        imp.TexteFer = texteFer;
        int nrHit = 0;
        const QString profile = P + QStringLiteral("profile_") + Y;
        const DbResult r = db.query(Core::SqlProfilGasit(profile, ultimProf2, c.Post, &imp, &nrHit), cod);
        Pas("code with its rows");
        if (r.rowCount() != 1)
            return false;
        // SqlProfilGasit fills nrHit with the position of the column that names the documents
        // table of the profile. The name comes without the prefix, and an empty one must stay
        // empty rather than turn into a bare prefix.
        const QString numeProf2 = r.rows[0][nrHit].toString();
        const QString prof2 = numeProf2.isEmpty() ? QString() : P + numeProf2;
        const int marcaE = r.fieldIndex(u"ZrE");
        const int marcaU = r.fieldIndex(u"ZrU");
        // The joined row holds several tables side by side and names such as Denumire and
        // CodUnicOferta can occur in more than one, so a column is looked for only to the right of
        // its table's marker. The first match wins, whatever the case of the letters; no match
        // gives a null value.
        const auto dupaMarca = [&](int marca, QStringView coloana) {
            for (int i = marca + 1; i < r.fieldCount(); ++i)
                if (r.fields[static_cast<size_t>(i)].Name.compare(coloana, Qt::CaseInsensitive) == 0)
                    return r.rows[0][i];
            return QVariant();
        };
        const QVariant id = r.rows[0][0];
        const QVariant el = r.rows[0][1];
        const SqlParams cheie{{QStringLiteral("Id"), id}, {QStringLiteral("Cod"), el}};
        // The guess from the code before was wrong, so the hit is read again with the right table.
        // Its rows are not used, only its cost counts. A run of codes sharing one documents table
        // pays for this once, at the first of them.
        if (prof2 != ultimProf2) {
            db.query(Core::SqlProfilGasit(profile, prof2, c.Post), cod);
            Pas("profile hit");
            ultimProf2 = prof2;
        }
        const QString fer2 = P + dupaMarca(marcaE, u"NumeFisFerestre2").toString();
        QVariant codOferta = dupaMarca(marcaE, u"CodUnicOferta");
        QString den = dupaMarca(marcaE, u"Denumire").toString();
        if (fer2 != ultimFer2) {
            db.query(QStringLiteral("SELECT A.*, B.Img1 AS Img1Baza") + coloaneDoc() +
                         QStringLiteral(" FROM ") + fer + QStringLiteral(" AS A LEFT OUTER JOIN ") + fer2 +
                         QStringLiteral(" AS B ON A.IDUnicOferta=B.IDUnicOferta AND "
                                        "A.CodUnicElement=B.CodUnicElement WHERE "
                                        "A.IDUnicOferta=:Id AND A.CodUnicElement=:Cod"),
                     cheie);
            Pas("window row");
            ultimFer2 = fer2;
        }
        db.query(QStringLiteral("SELECT Locatie, Denumire, CodBare, NrTermopan FROM ") + P +
                     QStringLiteral("termopane_") + Y + QStringLiteral(" WHERE ") + unde,
                 cheie);
        Pas("glazing units");

        db.startTransaction();
        Pas("start transaction");
        try {
            // In PostgreSQL NOW() carries a time zone and LOCALTIMESTAMP does not; MySQL takes
            // NOW().
            const QString acum = db.serverType() == ServerType::PostgreSQL ? QStringLiteral("LOCALTIMESTAMP")
                                                                           : QStringLiteral("NOW()");
            db.query(Core::SqlRanduriLocatie(
                         db.serverType(), fer, unde,
                         {QStringLiteral("IDUnicOferta"), QStringLiteral("CodUnicElement")},
                         QStringLiteral("Post%1, Post%1Secundar, Post%1Statie, Post%1Data, ").arg(N) + acum +
                             QStringLiteral(" AS Acum")),
                     cheie);
            Pas("locked row with its counted columns");
            // Starts as a copy of the key because the update's WHERE needs :Id and :Cod as well.
            // There is no v2: the date is written by NOW() inside the statement and takes no
            // parameter.
            SqlParams post = cheie;
            post.set(QStringLiteral("v0"), user);
            post.set(QStringLiteral("v1"), QStringLiteral("NO"));
            post.set(QStringLiteral("v3"), c.NumeStatie());
            post.set(QStringLiteral("Loc"), c.Locatie());
            post.set(QStringLiteral("LocUser"), user);
            post.set(QStringLiteral("LocTrec"), c.Locatie() + QStringLiteral(" (") + user + u')');
            // Both places are filled in one arg call, so nothing inside the table name can be
            // taken for a placeholder. With N = 3 the columns become Post3, Post3Secundar,
            // Post3Data and Post3Statie.
            const QString update =
                QStringLiteral("UPDATE %1 SET Post%2=:v0, Post%2Secundar=:v1, Post%2Data=NOW(), "
                               "Post%2Statie=:v3, Locatie=:Loc, DataLocatie=NOW(), "
                               "Locatie_user=:LocUser, LocatiiTrecute=:LocTrec\r\nWHERE ")
                    .arg(fer, N) +
                unde;
            // The window's log row, and the unique profile's when the bar has one.
            const bool cuProfil = marcaU >= 0 && !dupaMarca(marcaU, u"IDUnicOferta").isNull();
            SqlParams log;
            const QString obiecte[] = {den + QStringLiteral(" (1)"),
                                       dupaMarca(marcaU, u"Denumire").toString()};
            const QVariant oferte[] = {codOferta, dupaMarca(marcaU, u"CodUnicOferta")};
            for (int i = 0; i < (cuProfil ? 2 : 1); ++i) {
                // The first log row has bare numbers as parameter names and the second the prefix
                // r1_, so both fit in one parameter set. The 17 values are numbered from 2: the
                // names run from 2 to 18, then from r1_2 to r1_18. The order of valori must match
                // the columns of SqlLogLocal, and a value added there needs the loop's limit
                // raised too.
                const QString pre = i == 0 ? QString() : QStringLiteral("r%1_").arg(i);
                const QVariant valori[] = {c.AppName(),
                                           user,
                                           c.ZRConn().UserNameOrvellSecundar(),
                                           oferte[i],
                                           id,
                                           obiecte[i],
                                           C.left(20),
                                           QStringLiteral("InregistreazaCitirea"),
                                           QStringLiteral("OK"),
                                           QString(),
                                           0,
                                           c.TextStatie(),
                                           QCoreApplication::applicationPid(),
                                           c.ComputerName().left(50),
                                           c.NumeStatie(),
                                           c.Locatie(),
                                           c.NrPost()};
                for (int k = 0; k < 17; ++k)
                    log.set(pre + QString::number(k + 2), valori[k]);
            }
            const QString insert = Core::SqlLogLocal(P + QStringLiteral("log_") + Y, false,
                                                     QStringLiteral("NOW()"), cuProfil ? 2 : 1);
            const QString impreuna = Core::SqlUpdateCuLog(db.serverType(), update, insert);
            // An empty text means that the update and the log insert cannot travel as one
            // statement on this server, so they go one after the other in the same transaction.
            if (impreuna.isEmpty()) {
                db.exec(update, post);
                Pas("station columns and place");
                db.exec(insert, log);
                Pas("log rows");
            } else {
                // The joined statement takes one parameter set. The log names are numbers or start
                // with r1_, so they cannot overwrite Id, Cod, v0, v1, v3 or the Loc names already
                // in post.
                for (const QString& n : log.names())
                    post.set(n, *log.find(n));
                db.exec(impreuna, post);
                Pas("station columns, place and log rows");
            }
            db.commit();
            Pas("commit");
        } catch (...) {
            // Undoes the station columns together with the log rows and passes the error on;
            // without it the shared connection would go to the next core scan with this
            // transaction still open.
            db.rollback();
            throw;
        }

        return true;
    }

    // Milliseconds spent per kind of statement, in the order first met, over every scan.
    std::vector<std::pair<QString, double>> Timpi;

private:
    // Adds the time since the last call to the total under this name and restarts the clock. A
    // plain search through the list is enough for about ten names, and it keeps them in the order
    // first met, which the printed figures follow.
    void Pas(const char* ANume) {
        const double t = static_cast<double>(ceas.nsecsElapsed()) / 1e6;
        ceas.restart();
        const QString nume = QLatin1String(ANume);
        for (auto& [n, v] : Timpi)
            if (n == nume) {
                v += t;
                return;
            }
        Timpi.emplace_back(nume, t);
    }

    // Every piece brings its own leading comma, so the text can follow the last fixed column
    // directly and empty lists add nothing. Documents 1 and 3 with text 2 give
    // ",B.Doc1,B.Doc3,B.Text2".
    QString coloaneDoc() const {
        QString s;
        for (int d : docFer)
            s += QStringLiteral(",B.Doc%1").arg(d);
        for (int t : texteFer)
            s += QStringLiteral(",B.Text%1").arg(t);
        return s;
    }

    QElapsedTimer ceas;
    TDataModuleOrvellClient& c;
    DbConnection& db;
    QString P, N, Y;
    QList<int> docFer, texteFer;
    // The documents tables of the code before, as the core expects them.
    QString ultimProf2, ultimFer2;
};

double ms(const QElapsedTimer& t) {
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

} // namespace

// The sample is taken by value because it is sorted here, while the caller's keeps its scan order.
// For 5 values the median has rank ceil(2.5) = 3, the third smallest; for 200 values the 99th
// percentile has rank 198, index 197. The clamp lifts rank 0, which 0 percent gives, to the
// smallest value.
double Percentila(std::vector<double> AValori, double AProcent) {
    if (AValori.empty())
        return 0;
    std::sort(AValori.begin(), AValori.end());
    const double rang = std::ceil(AProcent / 100.0 * static_cast<double>(AValori.size()));
    const std::size_t i =
        static_cast<std::size_t>(std::clamp(rang, 1.0, static_cast<double>(AValori.size())));
    return AValori[i - 1];
}

TRezultatBench RuleazaBenchScanare(TDriverPost& ADriver, int ANrScanari) {
    TDataModuleOrvellClient& c = ADriver.Core();
    DbConnection& db = c.ZRConn().ucDL();
    if (db.serverType() != ServerType::PostgreSQL && db.serverType() != ServerType::MySQL)
        throw EDoNotSendException(QStringLiteral("The benchmark runs on PostgreSQL and MySQL"));
    const QString P = BazaOrvellPentru(db.serverType(), c.ZRConn().Database()).Prefix;
    // Each pass uses two codes, one per side. For 100 scans that is 2 * (100 + 20) = 240 codes in
    // 120 passes, of which the first 20 are not measured. Even positions go to the core and odd
    // ones to the direct side, so no window is scanned by both.
    const int total = 2 * (ANrScanari + kIncalzire);
    // The newest windows first, as a factory reads them.
    const DbResult coduri =
        db.query(QStringLiteral("SELECT CodBare FROM ") + P + QStringLiteral("ferestre_") +
                 QString::number(QDate::currentDate().year()) +
                 QStringLiteral(" WHERE CodBare IS NOT NULL ORDER BY IDUnicOferta DESC, "
                                "CodUnicElement LIMIT %1")
                     .arg(total));
    if (coduri.rowCount() < total)
        throw EDoNotSendException(
            QStringLiteral("The benchmark needs %1 windows this year; the database has %2")
                .arg(total)
                .arg(coduri.rowCount()));

    TScanareDirecta directa(c);
    TRezultatBench R;
    R.Core.reserve(static_cast<std::size_t>(ANrScanari));
    R.Direct.reserve(static_cast<std::size_t>(ANrScanari));
    for (int i = 0; i < total / 2; ++i) {
        const bool masurat = i >= kIncalzire;
        QElapsedTimer t;
        // Both sides use this connection and its counters, so the core's share is the difference
        // between this reading and one taken before the direct scan starts.
        const DbConnection::Traffic inainte = db.traffic();
        t.start();
        const TRezultatCod r = ADriver.ProceseazaCitire(coduri.value(2 * i, u"CodBare").toString());
        const double tc = ms(t);
        if (masurat) {
            const double drumuri = static_cast<double>(db.traffic().roundTrips - inainte.roundTrips);
            R.InstructiuniCore += static_cast<double>(db.traffic().statements - inainte.statements);
            R.DrumuriCore += drumuri;
            R.DrumuriCoreMax = std::max(R.DrumuriCoreMax, drumuri);
        }
        // A recorded window leaves the big message hidden, unless it carries a defect.
        if (r.Culoare != QLatin1String("hidden"))
            ++R.CuMesaj;
        // The direct time covers the whole call. A code that is not found still enters the sample,
        // with the short time of the two statements it got to run, so the direct figures are
        // comparable only while Negasite stays 0.
        t.restart();
        if (!directa.Scaneaza(coduri.value(2 * i + 1, u"CodBare").toString()))
            ++R.Negasite;
        const double td = ms(t);
        if (masurat) {
            R.Core.push_back(tc);
            R.Direct.push_back(td);
        }
    }
    R.InstructiuniCore /= static_cast<double>(ANrScanari);
    R.DrumuriCore /= static_cast<double>(ANrScanari);
    // Timpi also holds the warm-up scans, so its totals are divided by all passes, unlike the
    // core's counts above. The mean is per scan, not per execution: a step of 6 ms that ran in 10
    // of 120 scans shows as 0.5 ms.
    const double n = static_cast<double>(total / 2);
    for (const auto& [nume, v] : directa.Timpi)
        R.PasiDirect.emplace_back(nume, v / n);
    return R;
}

void ScrieRezultatBench(const TRezultatBench& R, QTextStream& AOut) {
    const double mc = Percentila(R.Core, 50), md = Percentila(R.Direct, 50);
    const double pc = Percentila(R.Core, 99), pd = Percentila(R.Direct, 99);
    auto f = [](double v) { return QString::number(v, 'f', 3); };
    AOut << "scans measured: " << R.Core.size()
         << " each side; core scans with a message (defects, refusals): " << R.CuMesaj
         << ", direct codes not found: " << R.Negasite << "\n";
    AOut << "core   (station road): median " << f(mc) << " ms, p99 " << f(pc) << " ms; per scan "
         << f(R.InstructiuniCore) << " statements, " << f(R.DrumuriCore) << " round trips (at most "
         << f(R.DrumuriCoreMax) << ")\n";
    AOut << "direct (statements):   median " << f(md) << " ms, p99 " << f(pd) << " ms\n";
    AOut << "direct, mean per kind of statement:";
    for (const auto& [nume, v] : R.PasiDirect)
        AOut << " " << nume << " " << f(v);
    AOut << " (ms)\n";
    // Above 1 the core is the slower side: 6 ms against 4 ms prints 1.500. A zero direct time
    // prints 0 instead of dividing by it.
    AOut << "ratio core/direct:     median " << f(md > 0 ? mc / md : 0) << ", p99 " << f(pd > 0 ? pc / pd : 0)
         << "\n";
    AOut.flush();
}

TRezultatConcurent RuleazaBenchConcurent(const TOptiuniDriverPost& AOptiuni, int ANrStatii, int ANrScanari,
                                         double ASecunde) {
    TRezultatConcurent R;
    R.Statii = ANrStatii;
    // A separate share of windows for each station, the oldest orders first (the single-station
    // benchmark reads the newest); windows with a defect are shown, not read.
    QStringList coduri;
    QString P, user;
    int nrPost = 0;
    {
        // This core only reads the settings and the list of codes; it is closed at the end of the
        // block, before the stations start, so it does not add a connection to the load.
        TDriverPost d(AOptiuni);
        TDataModuleOrvellClient& c = d.Core();
        DbConnection& db = c.ZRConn().ucDL();
        P = BazaOrvellPentru(db.serverType(), c.ZRConn().Database()).Prefix;
        nrPost = c.NrPost();
        user = c.ZRConn().UserNameOrvell();
        const int total = ANrStatii * ANrScanari;
        const DbResult r =
            db.query(QStringLiteral("SELECT CodBare FROM ") + P + QStringLiteral("ferestre_") +
                     QString::number(QDate::currentDate().year()) +
                     QStringLiteral(" WHERE CodBare IS NOT NULL AND Defect_user IS NULL ORDER BY "
                                    "IDUnicOferta, CodUnicElement LIMIT %1")
                         .arg(total));
        if (r.rowCount() < total)
            throw EDoNotSendException(QStringLiteral("%1 stations of %2 scans need %3 windows; there are %4")
                                          .arg(ANrStatii)
                                          .arg(ANrScanari)
                                          .arg(total)
                                          .arg(r.rowCount()));
        for (const auto& rand : r.rows)
            coduri.append(rand[0].toString());
    }

    // How often each window was scanned: a window scanned again is read and logged again.
    std::vector<int> deCateOri(static_cast<std::size_t>(coduri.size()), 0);
    // Guards R, which every station fills at its end. The counts in deCateOri need no lock: each
    // station touches only its own range, and they are read after all threads have been joined.
    std::mutex m;
    std::atomic<int> gata{0};
    std::atomic<bool> start{false};
    // The process number keeps this run's log rows apart from those of earlier runs. All stations
    // use the same name, and the check at the end selects its log rows by it.
    const QString calculator =
        QStringLiteral("BENCH-%1-%2").arg(ANrStatii).arg(QCoreApplication::applicationPid());
    const auto statia = [&](int k) {
        std::vector<double> timpi;
        QStringList erori;
        try {
            TOptiuniDriverPost o = AOptiuni;
            o.Statie = QStringLiteral("BENCH-%1").arg(k + 1);
            o.OptiuniCore.NumeCalculator = [calculator] { return calculator; };
            TDriverPost d(o);
            // Reported only once the core is connected and logged in; the wait that follows keeps
            // that preparation out of the measured time and lets all stations begin together.
            ++gata;
            while (!start.load())
                std::this_thread::yield();
            QElapsedTimer durata;
            durata.start();
            // The station's windows over and over until the run's time is up, at least once.
            for (int i = 0; i < ANrScanari || ms(durata) < ASecunde * 1000.0; ++i) {
                // The share of station k starts at k * ANrScanari and is walked in a circle. With
                // 50 windows each, station 1 owns 50 to 99, and its scan i = 120 reads window 50 +
                // 20 = 70.
                const int w = k * ANrScanari + i % ANrScanari;
                QElapsedTimer t;
                t.start();
                const TRezultatCod r = d.ProceseazaCitire(coduri[w]);
                timpi.push_back(ms(t));
                // Counted whatever the answer was, so a scan that left no log row shows up as a
                // difference in the final check.
                ++deCateOri[static_cast<std::size_t>(w)];
                // ProceseazaCitire turns its exceptions into a red answer, so a failed scan is
                // noted here and the station goes on with its next window.
                if (r.Culoare == QLatin1String("red") || r.Culoare == QLatin1String("white"))
                    erori.append(r.Text);
            }
        } catch (const std::exception& e) {
            erori.append(QString::fromUtf8(e.what()));
            // A station that could not open its core must count as ready too, or the main thread
            // would wait for it forever. One that fails after the start is counted twice, which
            // does no harm because that wait is over by then.
            ++gata;
        }
        // Taken once per station, after its last scan, so waiting for the lock does not enter the
        // scan times.
        const std::lock_guard<std::mutex> l(m);
        R.Scanari.insert(R.Scanari.end(), timpi.begin(), timpi.end());
        R.Erori += static_cast<int>(erori.size());
        for (const QString& e : erori)
            if (R.PrimeleErori.size() < 5)
                R.PrimeleErori.append(e);
    };
    std::vector<std::thread> fire;
    for (int k = 0; k < ANrStatii; ++k)
        fire.emplace_back(statia, k);
    while (gata.load() < ANrStatii)
        std::this_thread::yield();
    QElapsedTimer ceas;
    ceas.start();
    start = true;
    for (std::thread& f : fire)
        f.join();
    // Runs until the last station has ended, including the closing of its core, so the scans per
    // second are those of the whole group.
    R.Secunde = ms(ceas) / 1000.0;

    // Each window read at the station by the operator, with one log row of this run per scan:
    // one pass over the run's log rows, one over the windows.
    TDriverPost d(AOptiuni);
    DbConnection& db = d.Core().ZRConn().ucDL();
    const QString an = QString::number(QDate::currentDate().year());
    QHash<QString, int> loguri;
    for (const auto& rand :
         db.query(QStringLiteral("SELECT CodBare, COUNT(*) FROM ") + P + QStringLiteral("log_") + an +
                      QStringLiteral(" WHERE ComputerName=:k AND Actiune='InregistreazaCitirea' "
                                     "GROUP BY CodBare"),
                  {{QStringLiteral("k"), calculator}})
             .rows)
        loguri.insert(rand[0].toString(), rand[1].toInt());
    QHash<QString, QString> citite;
    // The filter, the order and the limit must stay the same as in the query that chose the codes,
    // so that this one pass covers the same windows.
    for (const auto& rand :
         db.query(QStringLiteral("SELECT CodBare, Post%1 FROM ").arg(nrPost) + P +
                  QStringLiteral("ferestre_") + an +
                  QStringLiteral(" WHERE CodBare IS NOT NULL AND Defect_user IS NULL ORDER "
                                 "BY IDUnicOferta, CodUnicElement LIMIT %1")
                      .arg(coduri.size()))
             .rows)
        citite.insert(rand[0].toString(), rand[1].toString());
    // A window counts at most once, whichever of the two tests fails. Scanned 3 times, it needs
    // exactly 3 log rows and the operator's name in the station's column; a code without log rows
    // reads as 0.
    for (qsizetype i = 0; i < coduri.size(); ++i)
        if (citite.value(coduri[i]) != user ||
            loguri.value(coduri[i]) != deCateOri[static_cast<std::size_t>(i)])
            ++R.NecititeSauDuble;
    return R;
}

void ScrieRezultatConcurent(const TRezultatConcurent& R, QTextStream& AOut) {
    auto f = [](double v) { return QString::number(v, 'f', 2); };
    // The rate uses the time of the whole run and not the sum of the scan times, which overlap
    // between stations: 1200 scans in 60 s print 20.00 scans/s.
    const double n = static_cast<double>(R.Scanari.size());
    AOut << R.Statii << " stations: " << R.Scanari.size() << " scans in " << f(R.Secunde)
         << " s = " << f(R.Secunde > 0 ? n / R.Secunde : 0) << " scans/s; median "
         << f(Percentila(R.Scanari, 50)) << " ms, p99 " << f(Percentila(R.Scanari, 99)) << " ms; errors "
         << R.Erori << "; windows not read or not logged once per scan " << R.NecititeSauDuble << "\n";
    for (const QString& e : R.PrimeleErori)
        AOut << "  error: " << e << "\n";
    AOut.flush();
}

} // namespace zr
