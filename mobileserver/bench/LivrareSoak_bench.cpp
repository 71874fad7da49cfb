// A delivery soak against the real remote-method server on loopback: many devices, half of them
// on one disposition and half on another, both taking their elements from the device, scan the
// same windows in rounds for a while; after every round each window must stand in exactly one
// disposition, on its transport, and no window may be answered OK to both. Prints rounds,
// scans per second, p50/p99 of one scan, and the windows lost or loaded twice (both must be 0).
// The database is the schema tool's factory-size demo (bench-pendar.sh makes it); the connection
// comes from the environment of scripts/dbservers.sh:
//   ZR_BENCH_SERVER=PostgreSQL|MySQL  ZR_BENCH_DATABASE=zr_bench
//   ZR_SOAK_DEVICES=50  ZR_SOAK_ITEMS=500  ZR_SOAK_SECONDS=60
#include "mobileserver/ZROrvellDSServer.h"
#include "mobileserver/ZROrvellDSServerClasses.h"
#include "mobileserver/api/MetodePendar.h"
#include "mobileserver/bench/MediuBenchPendar.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>

#include <httplib.h>

#include <algorithm>
#include <barrier>
#include <cstdio>
#include <mutex>
#include <numeric>
#include <random>
#include <thread>
#include <vector>

namespace {

using namespace zr;
using bench::env;
using bench::procent;

// These two numbers are also written as literals in the DELETE and INSERT of main, so a change
// here must be made there too. The check after a round tells a loaded window by them, and 0 stands
// for neither.
constexpr int kDispA = 880001, kDispB = 880002;

} // namespace

// Main and the device threads move in lockstep through two barriers: main resets the rows, lets
// the devices scan, waits for them, then compares the table with their answers. Exit code 0 means
// no window was lost, doubled or contradicted and no call failed; 1 means one of these happened or
// the server did not start; 2 means the database or its data could not be used.
int main(int argc, char* argv[]) {
    setenv("TZ", ":/etc/localtime", 0);
    QCoreApplication app(argc, argv);
    const std::optional<ConnectionSettings> conexiune = bench::conexiuneBench();
    if (!conexiune)
        return 2;
    const ConnectionSettings& cs = *conexiune;
    // At least two devices are needed so that both dispositions get one. Text that is no number
    // gives 0 from toInt and so ends at the lower bound.
    const int devices = std::max(2, env("ZR_SOAK_DEVICES", QStringLiteral("50")).toInt());
    const int items = std::max(1, env("ZR_SOAK_ITEMS", QStringLiteral("500")).toInt());
    const double secunde = std::max(1, env("ZR_SOAK_SECONDS", QStringLiteral("60")).toInt());

    // Declared before the server so that the registry folder is removed only after the server is
    // gone.
    QTemporaryDir reg;
    bench::scrieRegistruBench(reg, cs);
    const QString parola = QStringLiteral("Bench-Pendar1");

    // The windows of this year: a frame bar each; their rows, and two dispositions that take
    // elements from the device.
    DbConnection db(cs);
    // This connection belongs to main alone; the device threads reach the database only through
    // the server.
    db.open();
    const QString prefix = BazaOrvellPentru(cs.serverType, cs.database).Prefix;
    const int an = QDate::currentDate().year();
    const QString profile = prefix + QStringLiteral("profile_%1").arg(an);
    const QString ferestre = prefix + QStringLiteral("ferestre_%1").arg(an);
    const QString disp = prefix + QStringLiteral("DispLivrare");
    const DbResult r =
        db.query(QStringLiteral("SELECT p.CodBare, p.IDUnicOferta, p.CodUnicElement FROM ") + profile +
                 QStringLiteral(" p WHERE p.NrRama=0 AND p.CodBare LIKE '%001' ORDER BY p.CodBare DESC "
                                "LIMIT ") +
                 QString::number(items));
    if (r.rowCount() < items) {
        std::fprintf(stderr, "only %d windows in the demo\n", r.rowCount());
        return 2;
    }
    QStringList coduri;
    // Each window adds one key pair to both the parameters and the text: window 3 gives :I3 and
    // :E3 and the condition (IDUnicOferta=:I3 AND CodUnicElement=:E3). The joined text and cheiP
    // must therefore be used together.
    SqlParams cheiP;
    QStringList chei;
    for (int i = 0; i < r.rowCount(); ++i) {
        coduri.append(r.rows[i][0].toString());
        cheiP.set(QStringLiteral("I%1").arg(i), r.rows[i][1]);
        cheiP.set(QStringLiteral("E%1").arg(i), r.rows[i][2]);
        chei.append(QStringLiteral("(IDUnicOferta=:I%1 AND CodUnicElement=:E%1)").arg(i));
    }
    const QString alese = chei.join(QStringLiteral(" OR "));
    // Rows left by an earlier run go first, so the insert below does not meet them.
    db.exec(QStringLiteral("DELETE FROM ") + disp + QStringLiteral(" WHERE Numar IN (880001, 880002)"));
    db.exec(
        QStringLiteral("INSERT INTO ") + disp +
        QStringLiteral(" (Numar, Grupa, CodTransport, AddFromDevice) VALUES (880001, 8800, 'SOAK-A', 'X'), "
                       "(880002, 8800, 'SOAK-B', 'X')"));
    // Clears the delivery columns of the chosen windows so that a round starts with none loaded.
    // It must run only while the devices wait at the start barrier, or it would wipe out loads of
    // a running round.
    const auto reseteaza = [&] {
        db.exec(QStringLiteral("UPDATE ") + ferestre +
                    QStringLiteral(" SET NrDispLivrare=NULL, Locatie=NULL, Pachet=NULL, Defect_user=NULL, "
                                   "LocatiiTrecute=NULL, DataLivrare=NULL WHERE ") +
                    alese,
                cheiP);
    };

    bench::ServerBench sb(devices, parola);
    TServerApiPendar& server = *sb.server;
    if (!server.start())
        return 1;

    // One scan answered OK: the round, the disposition of the device and the window's index in
    // coduri.
    struct Ok {
        int runda, disp, cod;
    };
    // Guards ms, ok and erori, which the device threads share. gata needs no lock, because it is
    // written before main arrives at the start barrier and read after that barrier lets go.
    std::mutex m;
    std::vector<double> ms;
    std::vector<Ok> ok;
    int erori = 0;
    bool gata = false;
    // The extra place in each barrier is main's, which so decides when a round may begin and
    // learns when the last device has finished it.
    std::barrier start(devices + 1), sfarsit(devices + 1);
    const auto dispozitiv = [&](int d) {
        bench::DispozitivBench c(server.port(), QStringLiteral("SOAK%1").arg(d), parola);
        const auto apel = [&](const char* metoda, const QVariantList& in, QVariantList* out) {
            // The lock is taken after the call returns, so the calls still overlap on the server
            // and waiting for the lock is not part of the measured time. A failed call raises
            // erori and leaves no time behind.
            double durata = 0;
            const bool bun = c.apel(metoda, in, durata, out);
            const std::lock_guard<std::mutex> l(m);
            erori += !bun;
            if (bun)
                ms.push_back(durata);
            return bun;
        };
        // Even devices go to the first disposition and odd ones to the second, so 50 devices split
        // 25 to 25. The badges repeat after 30 devices: 0 and 30 both log in as OP5005.
        const int nr = d % 2 == 0 ? kDispA : kDispB;
        QVariantList o;
        apel("LoginZROrvell", {QStringLiteral("OP%1").arg(5005 + d % 30)}, &o);
        apel("SetConfigPendar", {QStringLiteral("P2")}, nullptr);
        apel("Livrare_SetNrDispLivrare2", {nr}, &o);
        // Every device walks the same windows in an order of its own.
        std::vector<int> ordine(static_cast<size_t>(coduri.size()));
        std::iota(ordine.begin(), ordine.end(), 0);
        // Seeding with the device number gives each device its own sequence of orders, the same in
        // every run.
        std::mt19937 aleator(static_cast<unsigned>(d));
        for (int runda = 0;; ++runda) {
            start.arrive_and_wait();
            // The flag is looked at only after the barrier, so a device leaves between rounds and
            // never arrives at sfarsit for a round that main does not run.
            if (gata)
                return;
            std::shuffle(ordine.begin(), ordine.end(), aleator);
            for (int i : ordine)
                if (apel("Livrare_PrelucreazaCodBare", {coduri[i]}, &o) && o.value(2).toInt() == 0) {
                    const std::lock_guard<std::mutex> l(m);
                    ok.push_back({runda, nr, i});
                }
            sfarsit.arrive_and_wait();
        }
    };

    std::vector<std::thread> fire;
    for (int d = 0; d < devices; ++d)
        fire.emplace_back(dispozitiv, d);
    QElapsedTimer total;
    total.start();
    int runde = 0, pierdute = 0, dublate = 0, contrazise = 0;
    // The time is tested between rounds only, so a round that has begun is finished and checked
    // even when it runs past the limit.
    while (static_cast<double>(total.elapsed()) / 1000.0 < secunde) {
        reseteaza();
        start.arrive_and_wait();
        sfarsit.arrive_and_wait();
        // Where each window ended, against the OK answers of this round.
        QHash<QString, int> unde;
        const DbResult rand =
            db.query(QStringLiteral("SELECT p.CodBare, f.NrDispLivrare, f.Locatie FROM ") + ferestre +
                         QStringLiteral(" f JOIN ") + profile +
                         QStringLiteral(" p ON p.IDUnicOferta=f.IDUnicOferta AND "
                                        "p.CodUnicElement=f.CodUnicElement AND p.NrRama=0 WHERE ") +
                         QString(alese)
                             .replace(QStringLiteral("IDUnicOferta"), QStringLiteral("f.IDUnicOferta"))
                             .replace(QStringLiteral("CodUnicElement"), QStringLiteral("f.CodUnicElement")),
                     cheiP);
        // A window counts as placed only when disposition and transport agree: 880001 with SOAK-A
        // gives 880001, while 880001 with SOAK-B, or a NULL disposition, gives 0.
        for (const auto& x : rand.rows) {
            const int n = x[1].toInt();
            const bool peTransport =
                x[2].toString() == (n == kDispA ? QStringLiteral("SOAK-A") : QStringLiteral("SOAK-B"));
            unde.insert(x[0].toString(), (n == kDispA || n == kDispB) && peTransport ? n : 0);
        }
        QHash<int, QSet<int>> raspunsuri;
        {
            const std::lock_guard<std::mutex> l(m);
            // The devices count rounds from 0 in step with runde, which picks out this round's
            // answers. The set keeps one entry per disposition, so two devices of the same
            // disposition both answered OK are no double load.
            for (const Ok& a : ok)
                if (a.runda == runde)
                    raspunsuri[a.cod].insert(a.disp);
        }
        for (int i = 0; i < coduri.size(); ++i) {
            // A window absent from the result also reads as 0 and is lost. If only 880001 answered
            // OK but the row holds 880002, contrazise grows and dublate does not; a lost window
            // with an OK answer counts in both pierdute and contrazise.
            const int n = unde.value(coduri[i]);
            pierdute += n == 0;
            dublate += raspunsuri.value(i).size() > 1;
            contrazise += !raspunsuri.value(i).isEmpty() && !raspunsuri.value(i).contains(n);
        }
        ++runde;
    }
    const double durata = static_cast<double>(total.elapsed()) / 1000.0;
    // The devices are parked at the start barrier by now; main's arrival releases them to see the
    // flag and return. Without it the joins below would wait forever.
    gata = true;
    start.arrive_and_wait();
    for (auto& f : fire)
        f.join();
    server.stop();
    std::printf("delivery soak: %d devices on 2 dispositions, %d windows, %d rounds in %.0f s: %zu scans, "
                "%.0f scans/s, p50 %.1f ms, p99 %.1f ms; lost %d, loaded twice %d, OK against the row %d, "
                "errors %d\n",
                devices, items, runde, durata, ms.size(), static_cast<double>(ms.size()) / durata,
                procent(ms, 0.5), procent(ms, 0.99), pierdute, dublate, contrazise, erori);
    return pierdute == 0 && dublate == 0 && contrazise == 0 && erori == 0 ? 0 : 1;
}
