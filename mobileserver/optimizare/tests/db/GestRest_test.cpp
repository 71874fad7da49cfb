// The leftover screen against live servers, the same cases on PostgreSQL and MariaDB: an
// optimisation's code takes its leftovers out of stock once, a leftover's code puts it into a
// drawer or shows where it lies, and devices racing for the drawers of one group never share
// a full drawer. Servers from scripts/dbservers.sh; without them the tests are skipped.
#include "mobileserver/optimizare/TOrvellClientGestRest.h"
#include "platform/Zip.h"
#include "support/ScriitorOpti.h"
#include "tracking/tests/db/LiveCore.h"

#include <QDateTime>
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace zr {
namespace {

// Rows are written and read back through the test's own connection, while scans go through gest
// and the core. A test therefore sees what really reached the database, not what the core
// remembers.
class GestRestLive : public test::CoreSchemaLive {
protected:
    // Each step needs the one before: server, databases, month table, core, then the object under
    // test. A skip or a fatal assertion inside a helper returns only from that helper, so it has
    // to be checked here before going on.
    void SetUp() override {
        LiveDbTest::SetUp();
        if (IsSkipped())
            return;
        creeazaBazele(QStringLiteral("zr_rest"), QList<int>{2026});
        if (HasFatalFailure())
            return;
        schema::CreateReport r;
        // The month table is made for March 2026 alone, so codes starting with O202603 are the
        // ones that can find a row.
        creator->ensureTable(*schema::findTable(QStringLiteral("Optimizari")), 2026, 3, r);
        pornesteCore(QStringLiteral("OP1111"));
        if (HasFatalFailure())
            return;
        gest = std::make_unique<TOrvellClientGestRest>(*core);
    }
    void TearDown() override {
        // gest was built on *core, so it must go before the base class tears down its part.
        gest.reset();
        CoreSchemaLive::TearDown();
    }

    // The main database's tables, as the test's own connection names them.
    QString M(const char* tabel) const {
        // PostgreSQL keeps the tables in a schema, while on MariaDB the database name itself is
        // the prefix.
        return (pg() ? QStringLiteral("tavermo.") : baza + u'.') + QLatin1String(tabel);
    }

    // Both outputs start with values no scan should give, so a path that forgets to set one fails
    // the comparison. Colour 0 is success and 2 is red.
    std::pair<QString, int> scaneaza(const QString& cod) {
        QString msg = QStringLiteral("stale");
        int culoare = -1;
        gest->PrelucreazaCodBare(cod, msg, culoare);
        return {msg, culoare};
    }

    // The defaults describe one loose leftover, not marked as used and not a full bar. An idRest
    // of 0 means the row does not come from a leftover record.
    void stoc(const char* tabel, int idRest, const QVariant& sertar, const char* grupa, const char* cod,
              int lung, const char* restFolosit = "", int bucati = 1, const char* bara = "") {
        db().exec(QStringLiteral("INSERT INTO ") + M(tabel) +
                      QStringLiteral(
                          " (IDRest, SertarRest, GrupaSertarRest, Cod, Lung, RestFolosit, NrBucati, Bara)"
                          " VALUES (:r, :s, :g, :c, :l, :f, :n, :b)"),
                  {{QStringLiteral("r"), idRest},
                   {QStringLiteral("s"), sertar},
                   {QStringLiteral("g"), QString::fromUtf8(grupa)},
                   {QStringLiteral("c"), QString::fromUtf8(cod)},
                   {QStringLiteral("l"), lung},
                   {QStringLiteral("f"), QString::fromUtf8(restFolosit)},
                   {QStringLiteral("n"), bucati},
                   {QStringLiteral("b"), QString::fromUtf8(bara)}});
    }
    // A null document is stored as an empty blob, and anything else, binary documents included, is
    // zipped under the entry name Opti.xml. ResturiSterse is not filled in, so the row starts
    // unmarked.
    void optimizare(int nrOpti, const QByteArray& document) {
        db().exec(QStringLiteral("INSERT INTO ") + M("Optimizari_2026_03") +
                      QStringLiteral(" (NrOpti, Opti) VALUES (:n, :o)"),
                  {{QStringLiteral("n"), nrOpti},
                   {QStringLiteral("o"), document.isNull()
                                             ? QByteArray("")
                                             : writeSingleEntryZip(QStringLiteral("Opti.xml"), document)}});
    }
    // A NULL column also turns into an empty string, so isEmpty covers both kinds of unmarked row.
    QString marcaj(int nrOpti) {
        return db()
            .scalar(QStringLiteral("SELECT ResturiSterse FROM ") + M("Optimizari_2026_03") +
                        QStringLiteral(" WHERE NrOpti=:n"),
                    {{QStringLiteral("n"), nrOpti}})
            .toString();
    }
    // Sorted by code so the comparison does not depend on row order. Duplicates stay in the list,
    // which lets a test count equal rows.
    QStringList stocRamas(const char* tabel) {
        QStringList l;
        for (const auto& r :
             db().query(QStringLiteral("SELECT Cod FROM ") + M(tabel) + QStringLiteral(" ORDER BY Cod")).rows)
            l << r[0].toString();
        return l;
    }
    // The other colour columns are left out on purpose of the insert, so they are NULL and the
    // test can check that NULL is carried into stock.
    void rest(int idRest, int nrStoc, const char* grupa) {
        db().exec(
            QStringLiteral("INSERT INTO ") + M("ResturiOpti") +
                QStringLiteral(
                    " (IDRest, NrStocImplicit, GrupaSertarRest, SerieProfile, Cod, Culoare, CulBaza,"
                    " SufixCod, Denumire, Lung, CodCicluProd, NrFisierCNC)"
                    " VALUES (:r, :s, :g, 'S70', 'P1', 'Alb;;Nuc;', 'Alb', 'x', 'Toc 70', 812, 26001, 44)"),
            {{QStringLiteral("r"), idRest},
             {QStringLiteral("s"), nrStoc},
             {QStringLiteral("g"), QString::fromUtf8(grupa)}});
    }
    // The capacity is per drawer, not for the whole group. A group without such a row gets one
    // piece a drawer.
    void grupa(const char* nume, int capacitate) {
        db().exec(QStringLiteral("INSERT INTO ") + M("GrupeSertarRest") +
                      QStringLiteral(" (Grupa, ProfilePerSertar) VALUES (:g, :c)"),
                  {{QStringLiteral("g"), QString::fromUtf8(nume)}, {QStringLiteral("c"), capacitate}});
    }

    // Built last in SetUp and released first in TearDown, because it works on the fixture's core.
    std::unique_ptr<TOrvellClientGestRest> gest;
};

// A profile of stock 1 whose bars came from a leftover by its id, a stock row by its id, and a
// drawer of group G1; the last bar is a full bar.
QByteArray DocumentXML(const char* nrStoc = "1", qint64 idStoc = 0) {
    // Bar 0 carries both a leftover id and a stock id, to show which one wins. The two
    // placeholders are the profile's stock number, which selects the stock table, and the stock id
    // of bar 1.
    return QStringLiteral(
               "<?xml version=\"1.0\"?><Optimizare VerInt=\"9\"><ListaProfile Length=\"1\">"
               "<Profil_0 Cod=\"P1\" NrStoc=\"%1\"><Setari GrupaSertarRest=\"G1\"/><Opti Length=\"4\">"
               "<Opti_0 Lung=\"800\" IDRestIntrat=\"7\" ID_InStoc=\"9\"><Debitare Length=\"0\"/></Opti_0>"
               "<Opti_1 Lung=\"900\" ID_InStoc=\"%2\"><Debitare Length=\"0\"/></Opti_1>"
               "<Opti_2 Lung=\"1000\" SertarRestIntrat=\"4\"><Debitare Length=\"0\"/></Opti_2>"
               "<Opti_3 Lung=\"6500\" Bara=\"1\"><Debitare Length=\"0\"/></Opti_3>"
               "</Opti><ExOpti Length=\"0\"/></Profil_0></ListaProfile></Optimizare>")
        .arg(QLatin1String(nrStoc))
        .arg(idStoc)
        .toUtf8();
}

// Each bar is taken out by a different key. Bar 0 removes both rows with leftover id 7, bar 1 the
// row with its stock id, and bar 2 the row that matches on drawer, group, code, length and used
// mark together. Bar 3 is a full bar and removes nothing. Of the four P1 rows one goes and three
// stay.
TEST_P(GestRestLive, OptimisationCodeTakesItsLeftoversOutOfStockOnce) {
    stoc("StocProfile01", 7, 1, "G1", "A-IDRest7", 800);
    stoc("StocProfile01", 7, 1, "G1", "B-IDRest7", 800);
    stoc("StocProfile01", 9, 1, "G1", "C-id9-kept", 800); // only the leftover id counts for bar 0
    stoc("StocProfile01", 0, 4, "G1", "P1", 1000, "X");
    stoc("StocProfile01", 0, 4, "G1", "P1", 1000, "");  // not marked used
    stoc("StocProfile01", 0, 4, "G2", "P1", 1000, "X"); // another group
    stoc("StocProfile01", 0, 4, "G1", "P1", 1200, "X"); // another length
    stoc("StocProfile01", 0, 4, "G1", "E-other-code", 1000, "X");
    // The id of the next row is predicted as the highest so far plus one, so no other insert into
    // this table may come between this query and the row D-by-id.
    const qint64 idStoc =
        db().scalar(QStringLiteral("SELECT MAX(ID) FROM ") + M("StocProfile01")).toLongLong();
    // Drawer 0 and an empty group leave the stock id as the only way to find this row.
    stoc("StocProfile01", 0, 0, "", "D-by-id", 900);
    const qint64 idD = idStoc + 1;
    optimizare(1234, DocumentXML("1", idD));

    const auto [msg, culoare] = scaneaza(QStringLiteral("O2026031234"));
    EXPECT_EQ(culoare, 0) << msg.toStdString();
    EXPECT_EQ(msg, "OK. Resturile au fost scoase din stoc.");
    // This mark is what makes the second scan leave the stock alone, so it has to be saved along
    // with the removal.
    EXPECT_EQ(marcaj(1234), "X");
    const QStringList ramase = {QStringLiteral("C-id9-kept"), QStringLiteral("E-other-code"),
                                QStringLiteral("P1"), QStringLiteral("P1"), QStringLiteral("P1")};
    EXPECT_EQ(stocRamas("StocProfile01"), ramase);

    // A new leftover lands in the same drawer: a second scan of the report leaves it alone.
    stoc("StocProfile01", 0, 4, "G1", "P1", 1000, "X");
    // The repeated scan gives the same success message as the first, so the operator cannot tell
    // them apart. Only the row count shows that the new leftover was spared.
    EXPECT_EQ(scaneaza(QStringLiteral("O2026031234")),
              std::make_pair(QStringLiteral("OK. Resturile au fost scoase din stoc."), 0));
    EXPECT_EQ(stocRamas("StocProfile01").size(), ramase.size() + 1);
}

TEST_P(GestRestLive, BinaryDocumentsUseStockZeroAndDeleteNothing) {
    stoc("StocProfile00", 7, 1, "G1", "kept", 800);
    // This document is in the binary form, and its one full bar refers to no leftover. The scan
    // still succeeds and sets the mark, although there was nothing to delete.
    test::ScriitorOpti w(5);
    w.Antet()
        .Int32(1)
        .DeschideProfil("P1", false, 1)
        .DeschideBara(6500, true, 1)
        .Piesa(1200)
        .InchideBara(10, false);
    w.InchideProfil();
    optimizare(1235, w.Octeti());
    EXPECT_EQ(scaneaza(QStringLiteral("O2026031235")).second, 0);
    EXPECT_EQ(marcaj(1235), "X");
    EXPECT_EQ(stocRamas("StocProfile00"), QStringList{QStringLiteral("kept")});
}

// Two kinds of refusal are checked: codes answered with a fixed message, and failures during the
// work, whose text depends on the error and is checked only by its beginning. In both, the
// optimisation stays unmarked, so it can be scanned again later.
TEST_P(GestRestLive, RefusedCodesAnswerRedAndChangeNothing) {
    stoc("StocProfile01", 7, 1, "G1", "kept", 800);
    optimizare(1236, DocumentXML("5"));                                  // stock table 05 does not exist
    optimizare(1237, QByteArray("<?xml version=\"1.0\"?><Optimizare>")); // no list of profiles
    optimizare(1238, QByteArray());                                      // empty blob
    // Inserted directly, because optimizare would wrap these bytes in a valid archive.
    db().exec(QStringLiteral("INSERT INTO ") + M("Optimizari_2026_03") +
                  QStringLiteral(" (NrOpti, Opti) VALUES (1239, :o)"),
              {{QStringLiteral("o"), QByteArray("not a zip archive")}});
    struct Caz {
        const char* cod;
        const char* mesaj; // the whole message, or empty for an error's own text
    };
    // O2025011234 is a well-formed code for a month whose table SetUp does not create, and it must
    // read as not found, not as a database error. The empty blob of 1238 is answered the same way.
    const Caz cazuri[] = {
        {"o2026031234", "Cod bare nerecunoscut!"},
        {"X5012", "Cod bare nerecunoscut!"},
        {"O2026131234", "Cod bare nerecunoscut!"},
        {"O20260312x4", "Cod bare nerecunoscut!"},
        {"O2026039999", "Optimizarea nu este găsită."},
        {"O2025011234", "Optimizarea nu este găsită."},
        {"O2026031238", "Optimizarea nu este găsită."},
        {"R12x", "Cod bare nerecunoscut!"},
        {"R999999", "IDRest inexistent!"},
        {"O2026031236", ""},
        {"O2026031237", ""},
        {"O2026031239", ""},
    };
    for (const Caz& c : cazuri) {
        SCOPED_TRACE(c.cod);
        const auto [msg, culoare] = scaneaza(QString::fromLatin1(c.cod));
        EXPECT_EQ(culoare, 2);
        // An empty expected message selects the check on the prefix.
        if (*c.mesaj)
            EXPECT_EQ(msg, QString::fromUtf8(c.mesaj));
        else
            EXPECT_TRUE(msg.startsWith(QStringLiteral("A aparut o eroare"))) << msg.toStdString();
    }
    // No failure may leave the mark behind, or a later scan would skip the removal and still
    // report success.
    for (int nr : {1236, 1237, 1238, 1239})
        EXPECT_TRUE(marcaj(nr).isEmpty()) << nr;
    EXPECT_EQ(stocRamas("StocProfile01"), QStringList{QStringLiteral("kept")});
}

// Drawer 1 of G1 already holds its 2 pieces, so 5012 and then 5013 go to drawer 2, which is then
// full. Scanning 5012 again must only report drawer 2: a second insert would add a row and take
// room. 5014 has no group and goes into stock without a drawer. G2 counts its drawers separately,
// so 5015 starts at 1.
TEST_P(GestRestLive, LeftoverCodePutsItIntoADrawerOrShowsWhereItLies) {
    grupa("G1", 2);
    rest(5012, 1, "G1");
    rest(5013, 1, "G1");
    rest(5014, 1, "");
    rest(5015, 1, "G2");
    stoc("StocProfile01", 0, 1, "G1", "full drawer", 600, "", 2);
    stoc("StocProfile01", 0, 2, "G1", "a full bar", 6500, "", 5, "X"); // bars take no drawer room

    // The full text is compared, blank lines included, so a change in the screen's layout has to
    // be repeated here.
    const auto mesaj = [](const char* sertar, const char* grupa) {
        return QStringLiteral("Sertar: %1\r\n\r\n\r\nStoc:  1\r\nGrupă: %2")
            .arg(QLatin1String(sertar), QLatin1String(grupa));
    };
    EXPECT_EQ(scaneaza(QStringLiteral("R5012")), std::make_pair(mesaj("2", "G1"), 0));
    EXPECT_EQ(scaneaza(QStringLiteral("R5013")), std::make_pair(mesaj("2", "G1"), 0));
    EXPECT_EQ(scaneaza(QStringLiteral("R5012")), std::make_pair(mesaj("2", "G1"), 0));
    EXPECT_EQ(scaneaza(QStringLiteral("R5014")), std::make_pair(mesaj("", ""), 0));
    EXPECT_EQ(scaneaza(QStringLiteral("R5014")), std::make_pair(mesaj("", ""), 0));
    EXPECT_EQ(scaneaza(QStringLiteral("R5015")),
              std::make_pair(mesaj("1", "G2"), 0)); // no group row: 1 a drawer

    // The filter drops the two rows put in by stoc, which have leftover id 0. By id, row 0 is then
    // 5012 and row 2 is 5014.
    const DbResult r = db().query(QStringLiteral("SELECT IDRest, SertarRest, GrupaSertarRest, SerieProfile, "
                                                 "Cod, Culoare, CulBaza, CulAplInt, SufixCod,"
                                                 " Denumire, Lung, NrBucati, Bara, DataCreare, "
                                                 "CodCicluProdSertarRest, NrFisierCNCSertarRest FROM ") +
                                  M("StocProfile01") + QStringLiteral(" WHERE IDRest>0 ORDER BY IDRest"));
    ASSERT_EQ(r.rowCount(), 4); // each leftover once
    EXPECT_EQ(r.value(0, u"SertarRest").toInt(), 2);
    EXPECT_EQ(r.value(0, u"GrupaSertarRest").toString(), "G1");
    EXPECT_EQ(r.value(0, u"SerieProfile").toString(), "S70");
    EXPECT_EQ(r.value(0, u"Cod").toString(), "P1");
    EXPECT_EQ(r.value(0, u"Culoare").toString(), "Alb;;Nuc;");
    EXPECT_EQ(r.value(0, u"CulBaza").toString(), "Alb");
    // A colour that is NULL in the leftover stays NULL in stock and does not become an empty
    // string.
    EXPECT_TRUE(r.value(0, u"CulAplInt").isNull());
    EXPECT_EQ(r.value(0, u"SufixCod").toString(), "x");
    EXPECT_EQ(r.value(0, u"Denumire").toString(), "Toc 70");
    EXPECT_EQ(r.value(0, u"Lung").toInt(), 812);
    EXPECT_EQ(r.value(0, u"NrBucati").toInt(), 1);
    EXPECT_EQ(r.value(0, u"Bara").toString(), "");
    // The creation time comes from the core's clock, fixed at kAcum, so it can be compared
    // exactly.
    EXPECT_EQ(r.value(0, u"DataCreare").toDateTime(), kAcum);
    EXPECT_EQ(r.value(0, u"CodCicluProdSertarRest").toInt(), 26001);
    EXPECT_EQ(r.value(0, u"NrFisierCNCSertarRest").toInt(), 44);
    // Without a group: no drawer, no cycle and no file.
    EXPECT_TRUE(r.value(2, u"SertarRest").isNull());
    EXPECT_TRUE(r.value(2, u"CodCicluProdSertarRest").isNull());
    EXPECT_TRUE(r.value(2, u"NrFisierCNCSertarRest").isNull());
}

// Devices of their own, each with its core and connection on its own thread, put leftovers of
// one group into stock at the same moment: every drawer still takes at most its capacity.
TEST_P(GestRestLive, DevicesRacingForTheDrawersNeverOverfillOne) {
    constexpr int kDispozitive = 4;
    constexpr int kPeDispozitiv = 3;
    // With one piece a drawer, the 4 x 3 = 12 leftovers need 12 different drawers, so two devices
    // choosing the same one shows at once.
    grupa("G1", 1);
    for (int i = 0; i < kDispozitive * kPeDispozitiv; ++i)
        rest(6000 + i, 1, "G1");

    // Counts the devices that are ready and serves as the starting gate.
    std::atomic<int> gata{0};
    std::atomic<int> reusite{0};
    std::mutex blocare;
    QStringList erori; // behind blocare
    std::vector<std::thread> fire;
    for (int d = 0; d < kDispozitive; ++d) {
        fire.emplace_back([&, d] {
            TOptiuniCoreOrvell o;
            o.CaleProgram = prog.path();
            o.NumeProgram = QStringLiteral("ZROrvellMobileServer");
            o.CeasServer = [] { return kAcum; };
            QStringList mesajeFir;
            TDataModuleOrvellClient c(TDataModuleOrvellClient::TProcIntarziereStart{}, TFunctMsgDlg{},
                                      mesajeFir, QString(), false, o);
            TOrvellClientGestRest g(c);
            // The gate comes after the core and the screen object are built. Otherwise slow
            // connections would spread the starts and the devices might never meet.
            ++gata;
            while (gata.load() < kDispozitive)
                std::this_thread::yield();
            for (int k = 0; k < kPeDispozitiv; ++k) {
                QString msg;
                int culoare = -1;
                // Each device has its own range of ids, for example 6006 to 6008 for device 2.
                // They compete for drawers, not for the same leftover.
                g.PrelucreazaCodBare(QStringLiteral("R%1").arg(6000 + d * kPeDispozitiv + k), msg, culoare);
                if (culoare == 0) {
                    ++reusite;
                } else {
                    // Several threads may append at once, and QStringList does not protect itself.
                    // The list mesajeFir belongs to this thread alone.
                    const std::lock_guard<std::mutex> l(blocare);
                    erori << msg << mesajeFir;
                }
            }
        });
    }
    // All threads must have ended before erori is read below without the lock, and before the
    // captured locals go out of scope.
    for (std::thread& f : fire)
        f.join();
    // Each scan has to succeed, so a device that loses a race must still end up with a drawer and
    // not answer red.
    EXPECT_EQ(reusite.load(), kDispozitive * kPeDispozitiv) << erori.join(u'|').toStdString();
    const DbResult r =
        db().query(QStringLiteral("SELECT SertarRest, SUM(NrBucati) FROM ") + M("StocProfile01") +
                   QStringLiteral(" GROUP BY SertarRest ORDER BY SertarRest"));
    ASSERT_EQ(r.rowCount(), kDispozitive * kPeDispozitiv);
    for (int i = 0; i < r.rowCount(); ++i) {
        // Drawers must run from 1 to 12 without gaps. A device that chose from an outdated view
        // would show up as a sum of 2 and a missing row.
        EXPECT_EQ(r.rows[i][0].toInt(), i + 1);
        EXPECT_EQ(r.rows[i][1].toInt(), 1);
    }
}

// Runs each test above once per server in the list. The name function labels the runs, so a
// failure on just one of the two databases can be recognised.
INSTANTIATE_TEST_SUITE_P(Servers, GestRestLive, testing::liveDbServers(), testing::liveDbServerName);

} // namespace
} // namespace zr
