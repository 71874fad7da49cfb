// Devices that load the same elements at the same moment, each on its own thread and its own
// database connection, and the office's writes between a device's decision and its write,
// live on PostgreSQL and MariaDB.
#include "support/MobilLive.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <barrier>
#include <mutex>
#include <thread>

namespace zr {
namespace {

// One collision may or may not happen in a single try, so the same eight codes are fought over in
// 100 rounds. With two devices that makes 100 * 2 * 8 = 1600 answers, with four 3200.
constexpr int kRunde = 100;

class LivrareConcurentaLive : public test::MobilLive {
protected:
    // Dispositions 7001 (TA) and 7002 (TB), both taking elements from the device.
    void SetUp() override {
        MobilLive::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be tested here
        // before the database is used.
        if (IsSkipped())
            return;
        for (const auto& [n, t] : {std::pair{7001, "TA"}, std::pair{7002, "TB"}})
            db().exec(QStringLiteral("INSERT INTO ") + P() +
                          QStringLiteral("DispLivrare (Numar, Grupa, CodTransport, AddFromDevice) "
                                         "VALUES (:n, 70, :t, 'X')"),
                      {{QStringLiteral("n"), n}, {QStringLiteral("t"), QLatin1String(t)}});
    }

    // The order's scannable codes: window frames, glazing units, accessories of their own.
    QStringList coduri() {
        // The LEFT JOIN keeps windows and glazing units, which have no accessory row and so a NULL
        // LivrarePeFer. The sort makes the first eight codes the same for every device and every
        // run.
        QStringList l;
        const DbResult r = db().query(
            QStringLiteral("SELECT p.CodBare FROM ") + T("profile") + QStringLiteral(" p LEFT JOIN ") +
                T("accesorii") +
                QStringLiteral(
                    " a ON a.IDUnicOferta=p.IDUnicOferta AND a.CodUnicElement=p.CodUnicElement "
                    "WHERE p.IDUnicOferta=:i AND (p.NrRama=0 OR p.NrRama IS NULL) "
                    "AND p.CodBare NOT LIKE '%ACC0' AND (a.LivrarePeFer IS NULL OR a.LivrarePeFer='') "
                    "ORDER BY p.CodBare"),
            {{QStringLiteral("i"), kComanda}});
        for (const auto& rand : r.rows)
            l.append(rand[0].toString());
        return l;
    }

    // Every element of the order back to no disposition and no place.
    void reseteaza() {
        for (const char* t : {"ferestre", "accesorii", "termopane"})
            db().exec(
                QStringLiteral("UPDATE ") + T(t) +
                    QStringLiteral(" SET NrDispLivrare=NULL, Locatie=NULL, Locatie_user=NULL, Pachet=NULL, "
                                   "LocatiiTrecute=NULL, DataLivrare=NULL WHERE IDUnicOferta=:i"),
                {{QStringLiteral("i"), kComanda}});
    }

    // Disposition and place of the element a code names: a glazing unit by its code, anything
    // else by the order and element its profile row gives.
    std::pair<int, QString> unde(const QString& cod) {
        // A frame's code may belong to a window or to an accessory, so both tables are searched
        // and the same :c serves both halves of the UNION. Anything but one row fails the test and
        // returns 0, which the caller counts as an element nobody loaded.
        DbResult r;
        if (cod.startsWith(u'T')) {
            r = db().query(QStringLiteral("SELECT NrDispLivrare, Locatie FROM ") + T("termopane") +
                               QStringLiteral(" WHERE CodBare=:c"),
                           {{QStringLiteral("c"), cod}});
        } else {
            const QString e = QStringLiteral(" x JOIN ") + T("profile") +
                              QStringLiteral(" p ON p.IDUnicOferta=x.IDUnicOferta AND "
                                             "p.CodUnicElement=x.CodUnicElement WHERE p.CodBare=:c");
            r = db().query(QStringLiteral("SELECT x.NrDispLivrare, x.Locatie FROM ") + T("ferestre") + e +
                               QStringLiteral(" UNION ALL SELECT x.NrDispLivrare, x.Locatie FROM ") +
                               T("accesorii") + e,
                           {{QStringLiteral("c"), cod}});
        }
        EXPECT_EQ(r.rowCount(), 1) << cod.toStdString();
        return r.rowCount() == 1 ? std::pair{r.rows[0][0].toInt(), r.rows[0][1].toString()}
                                 : std::pair{0, QString()};
    }

    // The devices and the main thread move in step through two barriers. While the devices wait at
    // start, the main thread resets the elements; after gata it compares each stored row with the
    // answers of that round. A reset or a check outside these windows would race with the scans.
    void incarcaDeodata(int ADispozitive) {
        const QStringList l = coduri().mid(0, 8);
        ASSERT_EQ(l.size(), 8);
        struct Raspuns {
            int runda, disp;
            QString cod, msg;
            int culoare;
        };
        std::mutex m;
        std::vector<Raspuns> raspunsuri;
        QStringList erori;
        // The extra place is the main thread's. With two devices, three arrivals open each
        // barrier.
        std::barrier start(ADispozitive + 1), gata(ADispozitive + 1);
        std::vector<std::thread> fire;
        const QString cale = prog.path();
        for (int d = 0; d < ADispozitive; ++d) {
            // d is copied because the loop changes it while the threads run; the rest is shared by
            // reference and outlives them, since they are joined below. Answers and errors are
            // guarded by the mutex.
            fire.emplace_back([&, d] {
                // The session and its connection belong to this thread, as on the server.
                TDataSnapOrvellMobile s(optiuni(cale));
                const int disp = d % 2 == 0 ? 7001 : 7002;
                QString transport, items;
                bool fin = false;
                const bool ales = s.LoginZROrvell(QStringLiteral("OP1111")) &&
                                  s.Livrare_SetNrDispLivrare2(disp, transport, items, fin);
                // A device that failed to choose still takes part in every round. If it left, the
                // others would wait at the barriers for ever; its answers keep colour -1 and fail
                // the checks later.
                if (!ales) {
                    std::lock_guard g(m);
                    erori.append(QStringLiteral("device %1 could not choose %2").arg(d).arg(disp));
                }
                for (int r = 0; r < kRunde; ++r) {
                    start.arrive_and_wait();
                    for (const QString& cod : l) {
                        Raspuns a{r, disp, cod, QString(), -1};
                        QString it;
                        bool f = false;
                        QDateTime t;
                        if (ales)
                            s.Livrare_PrelucreazaCodBare(cod, it, a.msg, a.culoare, f, t);
                        // Locked only after the scan has returned. Held during the scan, the lock
                        // would make the devices take turns and no collision could occur.
                        std::lock_guard g(m);
                        raspunsuri.push_back(a);
                    }
                    gata.arrive_and_wait();
                }
            });
        }
        int pierdute = 0, dubluOK = 0, okGresit = 0;
        const QRegularExpression luat(
            QStringLiteral("^(Luat între timp de .* Nu se scrie nimic\\.|NU SE LIVREAZĂ!)$"));
        for (int r = 0; r < kRunde; ++r) {
            reseteaza();
            start.arrive_and_wait();
            gata.arrive_and_wait();
            for (const QString& cod : l) {
                const auto [disp, loc] = unde(cod);
                if (disp != 7001 && disp != 7002) {
                    ++pierdute;
                    continue;
                }
                EXPECT_EQ(loc, disp == 7001 ? QStringLiteral("TA") : QStringLiteral("TB"))
                    << cod.toStdString();
                std::lock_guard g(m);
                // A set of dispositions, not a count of answers: with four devices, two share each
                // disposition and may both get OK. Answers 7001 and 7001 give size 1, which is
                // allowed; 7001 and 7002 give 2, the same element promised twice.
                QSet<int> ok;
                for (const Raspuns& a : raspunsuri) {
                    if (a.runda != r || a.cod != cod)
                        continue;
                    if (a.culoare == 0) {
                        ok.insert(a.disp);
                        okGresit += a.disp != disp;
                        EXPECT_EQ(a.msg, QStringLiteral("OK"));
                    } else {
                        EXPECT_EQ(a.culoare, 2);
                        EXPECT_TRUE(luat.match(a.msg).hasMatch()) << a.msg.toStdString();
                    }
                }
                dubluOK += ok.size() > 1;
            }
        }
        // Joined before erori and the final count are read, which happens without the lock.
        for (std::thread& f : fire)
            f.join();
        EXPECT_TRUE(erori.isEmpty()) << erori.join(u'\n').toStdString();
        EXPECT_EQ(pierdute, 0) << "elements no device loaded";
        EXPECT_EQ(dubluOK, 0) << "elements answered OK to both dispositions";
        EXPECT_EQ(okGresit, 0) << "OK answers that the row contradicts";
        EXPECT_EQ(raspunsuri.size(), static_cast<size_t>(kRunde * ADispozitive * l.size()));
    }
};

TEST_P(LivrareConcurentaLive, TwoDevicesOnTwoDispositionsLoadEachElementOnce) {
    incarcaDeodata(2);
}

TEST_P(LivrareConcurentaLive, FourDevicesOnTwoDispositionsLoadEachElementOnce) {
    incarcaDeodata(4);
}

INSTANTIATE_TEST_SUITE_P(Servers, LivrareConcurentaLive, testing::liveDbServers(), testing::liveDbServerName);

} // namespace
} // namespace zr
