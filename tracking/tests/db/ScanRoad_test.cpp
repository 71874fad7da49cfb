// The scan road against live servers (PostgreSQL and MariaDB): codes found in this year and
// ten years back, not found, refused re-scans, readings with their automatic stations,
// locations and log rows, grouped readings, and a failing write that leaves nothing behind.
// The databases come from the schema tool with the demo stations and operators.
#include "foundation/QKDefs.h"
#include "platform/Exceptions.h"
#include "platform/Format.h"
#include "platform/db/DbTransaction.h"
#include "platform/db/SqlTrace.h"
#include "tracking/tests/db/LiveCore.h"

#include <QFile>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <functional>
#include <thread>

namespace zr {
namespace {

// Drives the core's scan entry, VerificaCodBare_FiindLogat, against real databases and checks what
// each scan leaves in tables, message panel, callbacks and Barcode.txt. A test typically seeds
// rows with fereastra and cod, starts the core with porneste, scans, and reads back with val and
// citiriLog. Seeding and reading back use the test's own connection, so they see what the core has
// committed, not what it still holds open. Station settings changed by statie go in before
// porneste, or are followed by CitesteSetariPost, because a running core works from the settings
// it has loaded.
class ScanRoadLive : public test::CoreSchemaLive {
protected:
    QTemporaryDir barcodeDir;
    // Raised by the callbacks that porneste installs and never cleared there. googletest builds a
    // new fixture for each test, so they start at zero; a test that counts from a later point, or
    // starts several cores, sets them back itself.
    int sunete = 0, resetari = 0, afisari = 0;

    void SetUp() override {
        // A skip or fatal failure in the base's SetUp returns from that function only. The skip is
        // therefore asked for again before databases are created on a server that may not be
        // there.
        LiveDbTest::SetUp();
        if (IsSkipped())
            return;
        // The years stand on both sides of the lookup's limit: with 2026 as the current year, 2016
        // is ten years back and still searched, 2015 is eleven back and must not be found.
        creeazaBazele(QStringLiteral("zr_scan"), QList<int>{2026, 2016, 2015});
    }

    // The core of station 3, operator "ion" logged in, with counting callbacks.
    void porneste(const std::function<void(TOptiuniCoreOrvell&)>& ajusteaza = {}) {
        // The start may end in a fatal assertion, which returns from pornesteCore but not from
        // here. Without the check below, the callbacks would be assigned through a core that was
        // not built. Callers that go on to use core in a loop repeat the check for the same
        // reason.
        pornesteCore(QStringLiteral("OP1111"), ajusteaza);
        if (HasFatalFailure())
            return;
        core->Proc_ExecutaSunetOK = [this] { ++sunete; };
        core->Proc_ReseteazaAfisari = [this] { ++resetari; };
        core->Proc_FormDiverseAfiseaza = [this] { ++afisari; };
        // Barcode.txt goes to this fixture's temporary directory, so a file found there was
        // written during this test, and it disappears with the fixture.
        core->CaleFisierBarcodeTXT = barcodeDir.path();
    }

    // Takes the SET list as raw SQL, so one call can change several columns or put NULL in them.
    // Only the table row changes: a core already running keeps its old settings until
    // CitesteSetariPost.
    void statie(const QString& set) {
        db().exec(QStringLiteral("UPDATE ") + P() + QStringLiteral("Posturi SET ") + set +
                  QStringLiteral(" WHERE Cod=3"));
    }

    // Adds the row that leads from a scanned code to its element: the order id and element number
    // are the keys by which the window, accessory or glazing unit is then found. No such element
    // has to exist, which the test of empty hits uses.
    void cod(int an, const QString& codBare, const QString& id, int element, const QVariant& rama = {},
             const QVariant& profil = {}, int nrUnic = 9000) {
        // Cutting file 40 is fixed here and matches the file number given to the unique profiles
        // seeded in other tests. The documents table is named for 2026 only; rows of other years
        // get an empty name, so their lookup has to work without documents.
        db().exec(
            QStringLiteral("INSERT INTO ") + T("profile", an) +
                QStringLiteral(" (IDUnicOferta, CodUnicElement, NrRama, NrFisierCNC, NrOpti, NrUnicProfil, "
                               "IDUnicProfil, CodBare, NumeFisProfile2) VALUES (:id, :el, :rama, 40, 1, :nr, "
                               ":profil, :cod, :doc)"),
            {{QStringLiteral("id"), id},
             {QStringLiteral("el"), element},
             {QStringLiteral("rama"), rama},
             {QStringLiteral("nr"), nrUnic},
             {QStringLiteral("profil"), profil},
             {QStringLiteral("cod"), codBare},
             {QStringLiteral("doc"), an == 2026 ? docs("profile2") : QString()}});
    }

    // Adds one window whose station columns are left to the table's defaults, which the tests read
    // back as "NO" for not read. The order number 77 and the name "Fer" plus the element number
    // come back later in the log rows and the messages.
    void fereastra(int an, const QString& id, int element, int ciclu, const QString& loc = QString(),
                   const QString& istoric = QString()) {
        // The earlier place is dated 1 March 2026, 08:00, and belongs to 'vasile', whatever place
        // is given. A move away from "Raft 1" must therefore add a history line beginning
        // "2026.03.01 08" and ending " Raft 1 (vasile)".
        db().exec(QStringLiteral("INSERT INTO ") + T("ferestre", an) +
                      QStringLiteral(
                          " (IDUnicOferta, CodUnicOferta, CodUnicElement, Denumire, NrBucataFereastra, "
                          "CodCicluProd, NumeFisFerestre2, Locatie, DataLocatie, Locatie_user, "
                          "LocatiiTrecute) VALUES (:id, 77, :el, :den, 1, :ciclu, :doc, :loc, :dl, 'vasile', "
                          ":ist)"),
                  {{QStringLiteral("id"), id},
                   {QStringLiteral("el"), element},
                   {QStringLiteral("den"), QStringLiteral("Fer %1").arg(element)},
                   {QStringLiteral("ciclu"), ciclu},
                   {QStringLiteral("doc"), an == 2026 ? docs("ferestre2") : QString()},
                   {QStringLiteral("loc"), loc},
                   {QStringLiteral("dl"), QDateTime(QDate(2026, 3, 1), QTime(8, 0))},
                   {QStringLiteral("ist"), istoric}});
    }

    // The column name is joined into the SQL because names cannot be bound as parameters; the two
    // keys are bound. Both keys are needed, since element numbers start again in each order: OF-1
    // and OF-2 can both have an element 1.
    QVariant val(int an, const QString& coloana, const QString& id, int element) {
        return db().scalar(QStringLiteral("SELECT ") + coloana + QStringLiteral(" FROM ") +
                               T("ferestre", an) +
                               QStringLiteral(" WHERE IDUnicOferta=:id AND CodUnicElement=:el"),
                           {{QStringLiteral("id"), id}, {QStringLiteral("el"), element}});
    }

    // Stations 3 ("ion") and 4 ("maria") on their own threads, as two programs: each core is
    // set up by pregateste, then both run actiune at the same moment. The errors per station.
    std::array<QStringList, 2> douaStatii(const std::function<void(Core&, int)>& pregateste,
                                          const std::function<void(Core&, int, QStringList&)>& actiune) {
        // Counts the stations that have finished their preparation; it is atomic because both
        // threads raise and read it.
        std::atomic<int> gata{0};
        // Each thread writes to its own slot only, so the lists need no lock. They are read after
        // both joins.
        std::array<QStringList, 2> erori;
        const auto statia = [&](int idx) {
            // An exception that leaves a thread's function ends the whole process. Here a platform
            // Exception becomes a line in that station's list, and the test reports it after the
            // join.
            try {
                TOptiuniCoreOrvell o;
                o.CaleProgram = prog.path();
                o.NumeProgram = QStringLiteral("ZROrvellClient");
                // Both clocks stand at the same fixed moment, so the two stations agree on "now"
                // and the results do not depend on the day the test runs.
                o.CeasLocal = [] { return kAcum; };
                o.CeasServer = [] { return kAcum; };
                QStringList m;
                Core c({}, {}, m, QString(), false, o);
                // Index 0 becomes station 3 with "Banc 3", index 1 station 4 with "Banc 4". The
                // number is set before CitesteSetariPost because that call loads the settings of
                // the station the core stands for.
                c.SetNrPost(3 + idx);
                c.SetNumeStatie(QStringLiteral("Banc %1").arg(3 + idx));
                c.CitesteSetariPost();
                if (!c.LoginZROrvell(idx == 0 ? QStringLiteral("OP1111") : QStringLiteral("OP2222"), false))
                    erori[idx].append(QStringLiteral("login"));
                pregateste(c, idx);
                // A meeting point: each thread reports itself ready, then waits until the count is
                // 2. Logins and preparation differ in length, and without the wait one station
                // could finish its action before the other began, so nothing would overlap.
                ++gata;
                while (gata.load() < 2)
                    std::this_thread::yield();
                actiune(c, idx, erori[idx]);
            } catch (const Exception& e) {
                erori[idx].append(e.message());
            }
        };
        // The threads use gata, erori and both callables by reference, so they must be joined
        // before this function returns. The joins also make the lists' contents visible to the
        // calling thread.
        std::thread a(statia, 0), b(statia, 1);
        a.join();
        b.join();
        return erori;
    }

    // Keeps to the rows of recorded readings, so other actions in the log do not disturb the
    // counts. The order by ID is the order of insertion, which lets tests address a row by its
    // index.
    DbResult citiriLog() {
        return db().query(
            QStringLiteral("SELECT UserName, CodBare, Actiune, Msg, Text, Obiect, CodUnicOferta FROM ") +
            T("log", 2026) + QStringLiteral(" WHERE Actiune='InregistreazaCitirea' ORDER BY ID"));
    }
};

// Each case starts from the state the previous one left, so a hit must not survive into a failed
// lookup: after a miss GasitProfile has to be empty, not the table of the code before.
TEST_P(ScanRoadLive, LookupTriesThisYearThenTenYearsBack) {
    fereastra(2026, QStringLiteral("OF-26"), 1, 0);
    fereastra(2016, QStringLiteral("OF-16"), 1, 0);
    fereastra(2015, QStringLiteral("OF-15"), 1, 0);
    cod(2026, QStringLiteral("F26000000001"), QStringLiteral("OF-26"), 1);
    cod(2016, QStringLiteral("F16000000001"), QStringLiteral("OF-16"), 1);
    cod(2015, QStringLiteral("F15000000001"), QStringLiteral("OF-15"), 1);
    porneste();

    // The fourth code has 17 characters, over the limit of 15, so it is cut to its first 12 and
    // found as F26000000001. The fifth has 11 characters: it is neither cut nor completed, and is
    // not found.
    struct Caz {
        const char* scanat;
        bool gasit;
        const char* an;      // the year of the table the code was found in
        const char* codBare; // the code the hit keeps
    } cazuri[] = {
        {"F26000000001", true, "_2026", "F26000000001"},
        {"f16000000001", true, "_2016", "F16000000001"},      // looked up upper-cased
        {"F15000000001", false, "", "F15000000001"},          // eleven years back
        {"F26000000001XYZWV", true, "_2026", "F26000000001"}, // longer than 15: its first 12
        {"F2600000000", false, "", "F2600000000"},
        {"XYZ000000001", false, "", "XYZ000000001"},
    };
    for (const Caz& c : cazuri) {
        SCOPED_TRACE(c.scanat);
        // Cleared for each case, so the check in the miss branch sees the one reset of this scan
        // and not the sum of the earlier ones.
        resetari = 0;
        EXPECT_EQ(core->VerificaCodBare_FiindLogat(QLatin1String(c.scanat)), c.gasit);
        EXPECT_EQ(core->CodBare(), QLatin1String(c.codBare));
        // The year suffix of the table name shows which year's table gave the hit. These elements
        // are windows, so the general element table, GasitFerAccTerm, must be the windows table.
        if (c.gasit) {
            EXPECT_TRUE(core->GasitProfile().endsWith(QLatin1String(c.an)))
                << core->GasitProfile().toStdString();
            EXPECT_TRUE(core->GasitFerestre().endsWith(QLatin1String(c.an)));
            EXPECT_EQ(core->GasitFerAccTerm(), core->GasitFerestre());
            EXPECT_FALSE(core->pnlMesajMare.Visible) << core->pnlMesajMare.Text.toStdString();
        } else {
            EXPECT_TRUE(core->GasitProfile().isEmpty());
            EXPECT_TRUE(core->pnlMesajMare.Visible);
            EXPECT_EQ(core->pnlMesajMare.Text, core->TS().rsCodBareNegasit);
            EXPECT_EQ(core->pnlMesajMare.OutColor, 3);
            EXPECT_EQ(resetari, 1);
        }
    }
    // The 2016 window was read at station 3 and its log row went to this year's table.
    EXPECT_EQ(val(2016, QStringLiteral("Post3"), QStringLiteral("OF-16"), 1).toString(),
              QStringLiteral("ion"));
    // The window exists in the 2015 table and its code was scanned, yet it keeps the default "NO":
    // a lookup that gives up before that year must not write there either.
    EXPECT_EQ(val(2015, QStringLiteral("Post3"), QStringLiteral("OF-15"), 1).toString(),
              QStringLiteral("NO"));
    // Three of the six scans were hits: the 2026 code twice, once in its long form, and the 2016
    // code once. Reading the same window again adds a row instead of replacing the first.
    EXPECT_EQ(citiriLog().rowCount(), 3);
    // The found code stays in Barcode.txt for the outside program.
    QFile f(QDir(barcodeDir.path()).filePath(QStringLiteral("Barcode.txt")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The last hit was the fourth case, so the file holds the code cut to 12 characters, not the
    // 17 that were scanned. The two misses after it left the file as it was.
    EXPECT_EQ(f.readAll(), QByteArray("F26000000001"));
}

// Follows one reading through everything it writes. The window starts with a place, an old history
// line and a real reading at station 2, so both what must change and what must survive can be
// seen.
TEST_P(ScanRoadLive, ReadingWritesStationAutomaticStationsLocationAndLog) {
    fereastra(2026, QStringLiteral("OF-1"), 1, 0, QStringLiteral("Raft 1"), QStringLiteral("vechi"));
    // A reading by a person at station 2, left without a time. If the automatic marking touched
    // this station, its name, workplace or Post2Data would change, and the checks below would show
    // it.
    db().exec(QStringLiteral("UPDATE ") + T("ferestre", 2026) +
              QStringLiteral(" SET Post2='maria', Post2Statie='Banc 9' WHERE CodUnicElement=1"));
    cod(2026, QStringLiteral("F00000000001"), QStringLiteral("OF-1"), 1);
    // One documents row for this window. Its Text1 must arrive in uqFerAccTerm together with the
    // element's own columns.
    db().exec(QStringLiteral("INSERT INTO ") + P() + docs("ferestre2") +
              QStringLiteral(" (IDUnicOferta, CodUnicElement, Text1) VALUES ('OF-1', 1, 'text unu')"));
    porneste();
    // The list is out of order and holds the reading station itself. From {5, 1, 2, 3} at station
    // 3, station 1 becomes "[auto]", 2 keeps 'maria', 3 gets the operator's name and not the mark,
    // and 5, which comes after the reading station, stays "NO".
    core->SetListaPosturiAuto({5, 1, 2, 3});

    ASSERT_TRUE(core->VerificaCodBare_FiindLogat(QStringLiteral("F00000000001")));
    EXPECT_EQ(afisari, 1);
    EXPECT_EQ(sunete, 1);
    EXPECT_EQ(core->uqFerAccTerm().FieldByName(u"Text1")->AsString(), QStringLiteral("text unu"));

    const QString id = QStringLiteral("OF-1");
    const struct {
        const char* coloana;
        const char* valoare;
    } asteptat[] = {
        {"Post3", "ion"},          {"Post3Secundar", "NO"}, {"Post3Statie", "Banc 1"}, {"Post1", "[auto]"},
        {"Post1Statie", "Banc 1"}, {"Post2", "maria"},      {"Post2Statie", "Banc 9"}, {"Post5", "NO"},
        {"Locatie", "Hala A"},     {"Locatie_user", "ion"},
    };
    for (const auto& a : asteptat)
        EXPECT_EQ(val(2026, QLatin1String(a.coloana), id, 1).toString(), QLatin1String(a.valoare))
            << a.coloana;
    // Times go with names: stations 3 and 1 were written now and have one. Station 2 had none
    // before and must still have none, which shows that its row part was left alone and not
    // rewritten with the same name.
    EXPECT_FALSE(val(2026, QStringLiteral("Post3Data"), id, 1).isNull());
    EXPECT_FALSE(val(2026, QStringLiteral("Post1Data"), id, 1).isNull());
    EXPECT_TRUE(val(2026, QStringLiteral("Post2Data"), id, 1).isNull());
    // The new line is put after the old text, parted by a line break, and describes the place
    // being left: its date, name and the user who set it. The minutes and seconds are left open by
    // checking the two ends only.
    const QString istoric = val(2026, QStringLiteral("LocatiiTrecute"), id, 1).toString();
    EXPECT_TRUE(istoric.startsWith(QStringLiteral("vechi\r\n2026.03.01 08"))) << istoric.toStdString();
    EXPECT_TRUE(istoric.endsWith(QStringLiteral(" Raft 1 (vasile)"))) << istoric.toStdString();

    // The log row repeats the outcome in words: the text holds the new place, "Hala A", not the
    // one that was left, and Obiect is the window's name with its piece number.
    const DbResult log = citiriLog();
    ASSERT_EQ(log.rowCount(), 1);
    EXPECT_EQ(log.value(0, u"UserName").toString(), QStringLiteral("ion"));
    EXPECT_EQ(log.value(0, u"CodBare").toString(), QStringLiteral("F00000000001"));
    EXPECT_EQ(log.value(0, u"Msg").toString(), QStringLiteral("OK"));
    EXPECT_EQ(log.value(0, u"Obiect").toString(), QStringLiteral("Fer 1 (1)"));
    EXPECT_EQ(log.value(0, u"CodUnicOferta").toInt(), 77);
    EXPECT_EQ(log.value(0, u"Text").toString(), QStringLiteral("Statie=Banc 1, Locatie=Hala A, Post=3"));
}

// One scan may mark several windows. The scanned one and its companion start with different
// places, histories and station 1 values, so values copied from the scanned row to the whole group
// would show at once.
TEST_P(ScanRoadLive, GroupedReadingDecidesMarksAndHistoryPerRow) {
    // In the first case both windows belong to OF-1 while their cycles differ, 5 and 0, so only
    // grouping by order joins them. In the second they share cycle 5 but not the order, so only
    // grouping by cycle does.
    const struct {
        const char* set;
        const char* id2; // the second window's order
        int ciclu2;
    } grupari[] = {
        {"BifeazaFerSauAccPerComanda='1'", "OF-1", 0},
        {"BifeazaCicluProd='1'", "OF-2", 5},
    };
    for (const auto& g : grupari) {
        SCOPED_TRACE(g.set);
        // Both cases use the same keys and the same code, so the rows of the first must go before
        // the second is seeded.
        db().exec(QStringLiteral("DELETE FROM ") + T("ferestre", 2026));
        db().exec(QStringLiteral("DELETE FROM ") + T("profile", 2026));
        // Both switches are cleared before one is set. Otherwise the second case would still group
        // by order as well, and its result would prove nothing about cycles.
        statie(QStringLiteral("BifeazaFerSauAccPerComanda=NULL, BifeazaCicluProd=NULL"));
        statie(QLatin1String(g.set));
        fereastra(2026, QStringLiteral("OF-1"), 1, 5, QStringLiteral("Raft 1"));
        fereastra(2026, QLatin1String(g.id2), 2, g.ciclu2, QStringLiteral("Raft 2"),
                  QStringLiteral("istoria lui 2"));
        fereastra(2026, QStringLiteral("OF-3"), 3, 6); // another order and cycle
        // The element numbers 1, 2 and 3 are unique across the orders of this test, so this
        // condition meets the second window only.
        db().exec(QStringLiteral("UPDATE ") + T("ferestre", 2026) +
                  QStringLiteral(" SET Post1='maria' WHERE CodUnicElement=2"));
        cod(2026, QStringLiteral("F00000000001"), QStringLiteral("OF-1"), 1);
        porneste();
        core->SetListaPosturiAuto({1, 3});

        ASSERT_TRUE(core->VerificaCodBare_FiindLogat(QStringLiteral("F00000000001")));
        EXPECT_EQ(val(2026, QStringLiteral("Post3"), QStringLiteral("OF-1"), 1).toString(),
                  QStringLiteral("ion"));
        EXPECT_EQ(val(2026, QStringLiteral("Post3"), QLatin1String(g.id2), 2).toString(),
                  QStringLiteral("ion"));
        // The window outside the group shares neither order nor cycle with the scanned one, and
        // must keep "NO" in both cases.
        EXPECT_EQ(val(2026, QStringLiteral("Post3"), QStringLiteral("OF-3"), 3).toString(),
                  QStringLiteral("NO"));
        // The scanned row is marked; the other keeps its real reading.
        EXPECT_EQ(val(2026, QStringLiteral("Post1"), QStringLiteral("OF-1"), 1).toString(),
                  QStringLiteral("[auto]"));
        EXPECT_EQ(val(2026, QStringLiteral("Post1"), QLatin1String(g.id2), 2).toString(),
                  QStringLiteral("maria"));
        // The companion's station 1 reading had no time. A mark that kept the name but wrote the
        // time would be caught here.
        EXPECT_TRUE(val(2026, QStringLiteral("Post1Data"), QLatin1String(g.id2), 2).isNull());
        // Each row's history holds its own earlier place.
        const QString h1 = val(2026, QStringLiteral("LocatiiTrecute"), QStringLiteral("OF-1"), 1).toString();
        const QString h2 = val(2026, QStringLiteral("LocatiiTrecute"), QLatin1String(g.id2), 2).toString();
        // The scanned row had no history and the other had one line, so the group's update has to
        // build each text from that row's own old values. A single text for the group would put
        // "Raft 1" into both.
        EXPECT_TRUE(h1.contains(QStringLiteral("Raft 1")) && !h1.contains(QStringLiteral("Raft 2")))
            << h1.toStdString();
        EXPECT_TRUE(h2.startsWith(QStringLiteral("istoria lui 2\r\n")) &&
                    h2.contains(QStringLiteral("Raft 2")) && !h2.contains(QStringLiteral("Raft 1")))
            << h2.toStdString();
        EXPECT_EQ(val(2026, QStringLiteral("Locatie"), QLatin1String(g.id2), 2).toString(),
                  QStringLiteral("Hala A"));
        EXPECT_TRUE(val(2026, QStringLiteral("Locatie"), QStringLiteral("OF-3"), 3).toString().isEmpty());
        // The core goes before the next case changes the station row, because the next porneste
        // must build one that loads the new settings.
        core.reset();
    }
}

// Goes through the ways a known code can end without a reading: refused by a station rule, refused
// by the name of its documents table, and without an element. The log count is checked after each
// group, so a stray row shows near its cause.
TEST_P(ScanRoadLive, RefusedAndEmptyHitsRecordNothing) {
    statie(QStringLiteral("BlocareRescanare='1'"));
    fereastra(2026, QStringLiteral("OF-1"), 1, 0);
    // The stored name has a capital letter. The refusal must show it as stored, and the later
    // comparison with the logged-in operator must not depend on it.
    db().exec(QStringLiteral("UPDATE ") + T("ferestre", 2026) + QStringLiteral(" SET Post3='Maria'"));
    cod(2026, QStringLiteral("F00000000001"), QStringLiteral("OF-1"), 1);
    cod(2026, QStringLiteral("F00000000009"), QStringLiteral("OF-9"), 9); // no element behind it
    porneste();

    // The result is true although nothing is recorded: it says the code was recognised and
    // answered. The refusal itself is seen in CitireBlocataPeUtilizator, the message and the
    // missing sound.
    EXPECT_TRUE(core->VerificaCodBare_FiindLogat(QStringLiteral("F00000000001")));
    EXPECT_TRUE(core->CitireBlocataPeUtilizator());
    EXPECT_EQ(core->pnlMesajMare.Text,
              Format(core->TS().rsRescanareBlocataScanatAnteriorDeX, {QStringLiteral("Maria")}));
    EXPECT_EQ(core->pnlMesajMare.OutColor, 2);
    EXPECT_TRUE(core->pnlMesajMare.Visible);
    EXPECT_EQ(sunete, 0);
    // The per-user block lets the same operator through, whatever the letter case.
    statie(QStringLiteral("BlocareRescanare=NULL, BlocarePeUtilizator='1'"));
    core->CitesteSetariPost();
    EXPECT_TRUE(core->VerificaCodBare_FiindLogat(QStringLiteral("F00000000001")));
    EXPECT_EQ(core->pnlMesajMare.Text, Format(core->TS().rsInregistrareBlocataPe, {QStringLiteral("Maria")}));
    EXPECT_TRUE(core->pnlMesajMare.InParteaDeJos);
    // 'ION' against the logged-in 'ion' counts as the same person, so the scan passes. The new
    // reading then writes the name in the operator's own spelling, checked just below.
    db().exec(QStringLiteral("UPDATE ") + T("ferestre", 2026) + QStringLiteral(" SET Post3='ION'"));
    EXPECT_TRUE(core->VerificaCodBare_FiindLogat(QStringLiteral("F00000000001")));
    EXPECT_FALSE(core->CitireBlocataPeUtilizator());
    EXPECT_EQ(val(2026, QStringLiteral("Post3"), QStringLiteral("OF-1"), 1).toString(),
              QStringLiteral("ion"));
    // The first row in the log: the two refused scans before this one added none.
    EXPECT_EQ(citiriLog().rowCount(), 1);

    // A documents table named by a row reaches SQL only when it is a table of the product.
    cod(2026, QStringLiteral("F00000000007"), QStringLiteral("OF-1"), 1);
    // The text is bound here, so it is stored exactly as written. The core later has to join the
    // name into a statement, where it cannot be bound, and must reject it before any SQL is sent.
    db().exec(QStringLiteral("UPDATE ") + T("profile", 2026) +
                  QStringLiteral(" SET NumeFisProfile2=:d WHERE CodBare='F00000000007'"),
              {{QStringLiteral("d"), docs("profile2") + QStringLiteral(" AS B ON 1=1; DELETE FROM x; --")}});
    EXPECT_THROW(core->VerificaCodBare_FiindLogat(QStringLiteral("F00000000007")), EDatabaseError);
    db().exec(QStringLiteral("UPDATE ") + T("profile", 2026) +
              QStringLiteral(" SET NumeFisProfile2='profile2_2026_12' WHERE CodBare='F00000000007'"));
    // This name has the right form, but there is no such table yet. A good form alone is not
    // enough, and the scan fails before the reading is written.
    EXPECT_THROW(core->VerificaCodBare_FiindLogat(QStringLiteral("F00000000007")), EDatabaseError);
    // ... and is found once the export has made it, without waiting for the list's refresh.
    schema::CreateReport r;
    creator->ensureTable(*schema::findTable(QStringLiteral("profile2"), 5), 2026, 12, r);
    EXPECT_TRUE(core->VerificaCodBare_FiindLogat(QStringLiteral("F00000000007")));
    EXPECT_EQ(core->GasitProfile2(), P() + QStringLiteral("profile2_2026_12"));
    // One row for the earlier reading and one for this code. The two scans that raised have left
    // none.
    EXPECT_EQ(citiriLog().rowCount(), 2);

    // Here the result is false, as for an unknown code, but the message and its colour differ: 2
    // for a code without an element, 3 for a code that was not found.
    EXPECT_FALSE(core->VerificaCodBare_FiindLogat(QStringLiteral("F00000000009")));
    EXPECT_TRUE(core->pnlMesajMare.Visible);
    EXPECT_EQ(core->pnlMesajMare.OutColor, 2);
    EXPECT_EQ(core->pnlMesajMare.Text, QStringLiteral("Cod de bare fără element asociat!"));
    EXPECT_EQ(citiriLog().rowCount(), 2);
}

// The window's update and the log row belong to one transaction. The failure is placed in the last
// part, the log, so what came before it has something to undo.
TEST_P(ScanRoadLive, FailingWriteLeavesNothingBehind) {
    fereastra(2026, QStringLiteral("OF-1"), 1, 0, QStringLiteral("Raft 1"));
    cod(2026, QStringLiteral("F00000000001"), QStringLiteral("OF-1"), 1);
    porneste();
    // The log row cannot be written: the reading's own rows must not stay either.
    db().exec(QStringLiteral("ALTER TABLE ") + T("log", 2026) + QStringLiteral(" DROP COLUMN Post"));
    EXPECT_THROW(core->VerificaCodBare_FiindLogat(QStringLiteral("F00000000001")), EDatabaseError);
    // The station mark, the place and its history are written by the same reading. All three must
    // be back at their old values, because a place without its history line would lose where the
    // window had been.
    EXPECT_EQ(val(2026, QStringLiteral("Post3"), QStringLiteral("OF-1"), 1).toString(), QStringLiteral("NO"));
    EXPECT_EQ(val(2026, QStringLiteral("Locatie"), QStringLiteral("OF-1"), 1).toString(),
              QStringLiteral("Raft 1"));
    EXPECT_TRUE(val(2026, QStringLiteral("LocatiiTrecute"), QStringLiteral("OF-1"), 1).toString().isEmpty());
    // The sound tells the operator that the window was recorded, so it must not play when the
    // write failed.
    EXPECT_EQ(sunete, 0);
    // A transaction left open would hold its locks and take in the next scan's statements, so the
    // core has to end it before the exception reaches the caller.
    EXPECT_FALSE(core->ZRConn().ucDL().inTransaction());
}

// When the connection goes during COMMIT the client cannot know whether the server finished it.
// The core has to connect again and look for its reading: asking for another scan blindly would
// log a committed one twice.
TEST_P(ScanRoadLive, ConnectionLostAtCommitIsCheckedBeforeAskingForAnotherScan) {
    // Committed and reachable: the reading is found, so it is confirmed with a sound and colour 1.
    // Not committed: the row still says "NO", so a new scan is asked for in colour 2. Committed
    // but unreachable: nothing can be found out, so the exception goes to the caller.
    const struct {
        bool comisa;       // the server committed before the connection went
        bool serverAbsent; // and the server cannot be reached again
        const char* post3;
        int randuriLog, sunete;
        const char* mesaj; // nullptr: the outcome stays unknown and is raised
        int culoare;
    } cazuri[] = {
        {true, false, "ion", 1, 1, "citirea a fost înregistrată", 1},
        {false, false, "NO", 0, 0, "Scanați din nou", 2},
        {true, true, "ion", 1, 0, nullptr, 0},
    };
    int portInchis = 0;
    {
        // Listening without a port number lets the system choose a free one. The server closes at
        // the end of this block, so the number then belongs to a port where nothing answers, and
        // connecting to it fails.
        QTcpServer liber;
        ASSERT_TRUE(liber.listen(QHostAddress::LocalHost));
        portInchis = liber.serverPort();
    }
    for (const auto& k : cazuri) {
        SCOPED_TRACE(::testing::Message()
                     << "committed " << k.comisa << ", server absent " << k.serverAbsent);
        // The log is emptied along with the other two tables, because each case expects its own
        // number of rows and not the sum so far.
        db().exec(QStringLiteral("DELETE FROM ") + T("ferestre", 2026));
        db().exec(QStringLiteral("DELETE FROM ") + T("profile", 2026));
        db().exec(QStringLiteral("DELETE FROM ") + T("log", 2026));
        fereastra(2026, QStringLiteral("OF-1"), 1, 0);
        cod(2026, QStringLiteral("F00000000001"), QStringLiteral("OF-1"), 1);
        // Set back for each case: the counter lives in the fixture and the first case plays a
        // sound.
        sunete = 0;
        // The connection dies during COMMIT, before or after the server committed.
        porneste([this, &k, portInchis](TOptiuniCoreOrvell& o) {
            // Takes the place of the core's own commit. The real commit runs only for the cases in
            // which the server is to have finished it, so both outcomes end in the same exception
            // and the core cannot tell them apart from that alone.
            o.CommitCitire = [this, &k, portInchis](DbTransaction& t) {
                if (k.comisa)
                    t.commit();
                // Closing the session with the transaction still open makes the server discard it,
                // which gives the uncommitted case its "NO".
                core->ZRConn().ucDL().close();
                if (k.serverAbsent) {
                    // The address is changed after the connection is closed, so the core's attempt
                    // to connect again goes to the closed port. The test's own connection still
                    // reaches the real server.
                    core->ZRConn().SetHostN(QStringLiteral("127.0.0.1"));
                    core->ZRConn().SetPort(portInchis);
                }
                throw EDatabaseCommitOutcomeUnknown(QStringLiteral("lost during COMMIT"));
            };
        });
        // A fatal failure inside porneste has only returned from it, and the scan below needs a
        // working core.
        ASSERT_FALSE(HasFatalFailure());
        if (!k.mesaj) {
            EXPECT_THROW(core->VerificaCodBare_FiindLogat(QStringLiteral("F00000000001")),
                         EDatabaseCommitOutcomeUnknown);
            // The reading did get committed, though the core could not learn it. The caller
            // receives an unknown outcome, not a failure, and no sound claims success.
            EXPECT_EQ(val(2026, QStringLiteral("Post3"), QStringLiteral("OF-1"), 1).toString(),
                      QLatin1String(k.post3));
            EXPECT_EQ(sunete, 0);
            core.reset();
            continue;
        }
        core->VerificaCodBare_FiindLogat(QStringLiteral("F00000000001"));
        // The check for the reading could only be made on a new connection, so the core must be
        // connected again and out of any transaction when the scan ends.
        EXPECT_TRUE(core->ZRConn().Connected());
        EXPECT_EQ(val(2026, QStringLiteral("Post3"), QStringLiteral("OF-1"), 1).toString(),
                  QLatin1String(k.post3));
        EXPECT_EQ(citiriLog().rowCount(), k.randuriLog);
        EXPECT_EQ(sunete, k.sunete);
        EXPECT_TRUE(core->pnlMesajMare.Visible);
        EXPECT_TRUE(core->pnlMesajMare.Text.contains(QString::fromUtf8(k.mesaj)))
            << core->pnlMesajMare.Text.toStdString();
        EXPECT_EQ(core->pnlMesajMare.OutColor, k.culoare);
        EXPECT_FALSE(core->ZRConn().ucDL().inTransaction());
        core.reset();
    }
}

// Sends each kind of code to its own table and checks that neighbouring rows stay untouched. The
// kinds share one core and run in sequence, with the station's settings changed between them, so a
// leftover hit from one kind would disturb the next.
TEST_P(ScanRoadLive, EachElementKindWritesItsOwnRows) {
    // A window with two glazing units, two accessories of one order, thirteen unique profiles of
    // cutting file 40 (the fifth already done), and a window with a defect.
    fereastra(2026, QStringLiteral("OF-1"), 1, 0);
    // Both units belong to element 1 of OF-1, so order and element cannot tell them apart. Their
    // codes end in 01 and 02, and NrTermopan holds the same number.
    for (int u = 1; u <= 2; ++u)
        db().exec(
            QStringLiteral("INSERT INTO ") + T("termopane", 2026) +
                QStringLiteral(" (IDUnicOferta, CodUnicElement, CodBare, NrTermopan, Denumire) VALUES "
                               "('OF-1', 1, :cod, :nr, 'Termopan')"),
            {{QStringLiteral("cod"), QStringLiteral("G00000000010%1").arg(u)}, {QStringLiteral("nr"), u}});
    cod(2026, QStringLiteral("G000000000102"), QStringLiteral("OF-1"), 1);
    // Two accessories with the same name in one order. One scan must mark element 10 and leave 11,
    // which a search by order alone would also take.
    for (int el : {10, 11})
        db().exec(QStringLiteral("INSERT INTO ") + T("accesorii", 2026) +
                      QStringLiteral(" (IDUnicOferta, CodUnicElement, CodUnicElementFereastra, Denumire, "
                                     "NumeFisAccesorii2) VALUES ('OF-2', :el, 0, 'Manere', :doc)"),
                  {{QStringLiteral("el"), el}, {QStringLiteral("doc"), docs("accesorii2")}});
    cod(2026, QStringLiteral("A0000000ACC0"), QStringLiteral("OF-2"), 10);
    // Bars 1 to 13 have the ids 101 to 113, so the code below, with bar number 12 and id 112,
    // names the last but one. There is one bar after it and one already read before it.
    for (int n = 1; n <= 13; ++n)
        db().exec(
            QStringLiteral("INSERT INTO ") + T("profileunice", 2026) +
                QStringLiteral(" (IDUnicOferta, CodUnicElement, IDUnicProfil, NrUnicProfil, NrFisierCNC, "
                               "Denumire, Post3) VALUES ('OF-3', 1, :id, :nr, 40, 'Bara', :p3)"),
            {{QStringLiteral("id"), 100 + n},
             {QStringLiteral("nr"), n},
             {QStringLiteral("p3"), n == 5 ? QStringLiteral("maria") : QStringLiteral("NO")}});
    cod(2026, QStringLiteral("P00000000012"), QStringLiteral("OF-3"), 1, QVariant(), 112, 12);
    fereastra(2026, QStringLiteral("OF-4"), 1, 0);
    db().exec(QStringLiteral("UPDATE ") + T("ferestre", 2026) +
              QStringLiteral(" SET Defect_user='maria', Defect_info='zgariat' WHERE IDUnicOferta='OF-4'"));
    cod(2026, QStringLiteral("F00000000004"), QStringLiteral("OF-4"), 1);
    porneste();
    // Without a place the readings move nothing, so this test looks at station marks and log rows
    // alone.
    core->SetLocatie(QString());

    // Gives the station 3 column of the matching rows as one text, such as "NO,ion". Glazing units
    // of one window have the same element number and need NrTermopan as a second key; for the
    // other tables the second key just repeats the first.
    const auto post3 = [&](const char* tabel, const QString& where) {
        QStringList l;
        for (const auto& r :
             db().query(QStringLiteral("SELECT Post3 FROM ") + T(tabel, 2026) + QStringLiteral(" WHERE ") +
                        where + QStringLiteral(" ORDER BY CodUnicElement, ") +
                        (QLatin1String(tabel) == QLatin1String("termopane")
                             ? QStringLiteral("NrTermopan")
                             : QStringLiteral("CodUnicElement")))
                 .rows)
            l.append(r[0].toString());
        return l.join(u',');
    };

    // The glazing unit numbered by the code's last two digits, alone.
    ASSERT_TRUE(core->VerificaCodBare_FiindLogat(QStringLiteral("G000000000102")));
    EXPECT_EQ(core->GasitFerAccTerm(), core->GasitTermopane());
    // The code's order and element also fit the window OF-1. It must not count as the hit, and its
    // own mark stays "NO".
    EXPECT_TRUE(core->GasitFerestre().isEmpty());
    EXPECT_EQ(post3("termopane", QStringLiteral("IDUnicOferta='OF-1'")), QStringLiteral("NO,ion"));
    EXPECT_EQ(post3("ferestre", QStringLiteral("IDUnicOferta='OF-1'")), QStringLiteral("NO"));

    // "ACC0": the accessory of the code is read again with the station's documents, and only it.
    ASSERT_TRUE(core->VerificaCodBare_FiindLogat(QStringLiteral("A0000000ACC0")));
    EXPECT_EQ(core->GasitFerAccTerm(), core->GasitAccesorii());
    EXPECT_EQ(core->uqFerAccTerm().RecordCount(), 1);
    EXPECT_EQ(post3("accesorii", QStringLiteral("IDUnicOferta='OF-2'")), QStringLiteral("ion,NO"));

    // A unique-profile station that marks the cutting file up to the scanned bar.
    db().exec(QStringLiteral("UPDATE ") + P() +
              QStringLiteral("Posturi SET TipCitiri=3, BifeazaInOptimizare='1' WHERE Cod=3"));
    // The new kind of reading and the marking of the cutting file take effect only once the
    // running core has loaded them.
    core->CitesteSetariPost();
    ASSERT_TRUE(core->VerificaCodBare_FiindLogat(QStringLiteral("P00000000012")));
    // Bars 1 to 12 make twelve; the fifth already has a reading, so eleven get the operator's
    // name. Bar 5 keeps 'maria' and bar 13, after the scanned one, stays "NO".
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + T("profileunice", 2026) +
                          QStringLiteral(" WHERE Post3='ion'"))
                  .toInt(),
              11);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT Post3 FROM ") + T("profileunice", 2026) +
                          QStringLiteral(" WHERE NrUnicProfil=5"))
                  .toString(),
              QStringLiteral("maria"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT Post3 FROM ") + T("profileunice", 2026) +
                          QStringLiteral(" WHERE NrUnicProfil=13"))
                  .toString(),
              QStringLiteral("NO"));

    // A defective window is shown with its defect and not read; the sound still plays.
    db().exec(QStringLiteral("UPDATE ") + P() +
              QStringLiteral("Posturi SET TipCitiri=1, BifeazaInOptimizare=NULL WHERE Cod=3"));
    core->CitesteSetariPost();
    // The earlier readings in this test have played sounds too, and only that of the defective
    // window is checked.
    sunete = 0;
    ASSERT_TRUE(core->VerificaCodBare_FiindLogat(QStringLiteral("F00000000004")));
    EXPECT_EQ(post3("ferestre", QStringLiteral("IDUnicOferta='OF-4'")), QStringLiteral("NO"));
    EXPECT_EQ(sunete, 1);
    EXPECT_TRUE(core->pnlMesajMare.Text.startsWith(core->TS().rsDEFECT + QStringLiteral(" - maria - ")));
    EXPECT_TRUE(core->pnlMesajMare.Text.endsWith(QStringLiteral(" - zgariat")));
    EXPECT_EQ(core->pnlMesajMare.OutColor, 2);
    // Readings: glazing unit, accessory, unique profile; none for the defective window.
    EXPECT_EQ(citiriLog().rowCount(), 3);
}

// Here codes are commands and not elements. apeluri records the callbacks in order, so a check
// covers both which ones ran and that no others did.
TEST_P(ScanRoadLive, CommandCodesFireTheirCallbacks) {
    porneste();
    QStringList apeluri;
    // The name is copied into the callback because the argument is gone by the time the callback
    // runs; the list is shared by reference with the test.
    const auto slot = [&](const QString& nume) { return [&apeluri, nume] { apeluri.append(nume); }; };
    core->Proc_DOC1 = slot(QStringLiteral("DOC1"));
    core->Proc_DOC2 = slot(QStringLiteral("DOC2"));
    core->Proc_PRINTDOC3 = slot(QStringLiteral("PRINTDOC3"));
    core->Proc_PGUP = slot(QStringLiteral("PGUP"));
    core->Proc_PGDOWN = slot(QStringLiteral("PGDOWN"));
    // Replaces the counting callback from porneste, so resets appear in the same list as the other
    // calls, in their order.
    core->Proc_ReseteazaAfisari = slot(QStringLiteral("reset"));
    core->Proc_DOC_ = [&](int n) { apeluri.append(QStringLiteral("DOC_%1").arg(n)); };
    core->Proc_PRINTDOC_ = [&](int n) { apeluri.append(QStringLiteral("PRINTDOC_%1").arg(n)); };

    // A number with a callback of its own, as in "doc2", goes there; others, such as 7 and 12, go
    // to the general callback with the number as argument. "doc2" and "DOC2" are the same command.
    const struct {
        const char* cod;
        const char* apeluri;
        bool rezultat;
    } cazuri[] = {
        {"doc2", "DOC2", true},           {"DOC7", "DOC_7", true}, {"printdoc12", "PRINTDOC_12", true},
        {"PrintDoc3", "PRINTDOC3", true}, {"pgup", "PGUP", true},  {"PGDOWN", "PGDOWN", true},
        {"123456", "reset", false}, // too short to be an element
        {"CANCEL", "reset", true},  // no element scanned before it
        {"defect2", "reset", true}, // the same
        {"DOC1", "DOC1", true},
    };
    for (const auto& c : cazuri) {
        SCOPED_TRACE(c.cod);
        apeluri.clear();
        EXPECT_EQ(core->VerificaCodBare_FiindLogat(QLatin1String(c.cod)), c.rezultat);
        EXPECT_EQ(apeluri.join(u','), QLatin1String(c.apeluri));
    }
    // Window-code entry takes any code as the pending window code until it is cancelled.
    apeluri.clear();
    EXPECT_TRUE(core->VerificaCodBare_FiindLogat(QStringLiteral("WNDCODEREAD")));
    EXPECT_EQ(core->WndCodeReading(), wcrRead);
    // While window codes are being entered, even a valid command is kept as plain text, in the
    // letters it was given. "doc1" therefore opens no document, as the empty list below confirms;
    // only the cancel code is still obeyed.
    EXPECT_TRUE(core->VerificaCodBare_FiindLogat(QStringLiteral("doc1")));
    EXPECT_EQ(core->TempWndCode(), QStringLiteral("doc1"));
    EXPECT_TRUE(core->VerificaCodBare_FiindLogat(QStringLiteral("wndcodecancel")));
    EXPECT_EQ(core->WndCodeReading(), wcrNo);
    EXPECT_TRUE(apeluri.isEmpty()) << apeluri.join(u',').toStdString();
    // A command code whose number cannot be read says so and fires nothing.
    for (const char* gresit : {"DOCX", "PRINTDOC", "DOC", "printdocA1"}) {
        SCOPED_TRACE(gresit);
        EXPECT_TRUE(core->VerificaCodBare_FiindLogat(QLatin1String(gresit)));
        EXPECT_TRUE(core->pnlMesajMare.Visible);
        EXPECT_EQ(core->pnlMesajMare.Text,
                  QLatin1String(gresit) + QStringLiteral(": Cod de comandă greșit."));
        EXPECT_TRUE(apeluri.isEmpty()) << apeluri.join(u',').toStdString();
    }

    // Commands on the element scanned just before them, once per scan.
    fereastra(2026, QStringLiteral("OF-1"), 1, 0);
    cod(2026, QStringLiteral("F00000000001"), QStringLiteral("OF-1"), 1);
    core->Proc_CANCEL = slot(QStringLiteral("CANCEL"));
    // Records that it was asked and leaves the text empty. A numbered defect that has its text in
    // the station's list must not come here.
    core->Proc_DEFECT_Info = [&](bool, TTipDefect&, QString&) { apeluri.append(QStringLiteral("info")); };
    // A command uses up the scanned element, so each one needs a scan before it. The list is
    // cleared after that scan, so what is checked later belongs to the command alone.
    const auto scaneaza = [&] {
        ASSERT_TRUE(core->VerificaCodBare_FiindLogat(QStringLiteral("F00000000001")));
        apeluri.clear();
    };
    scaneaza();
    EXPECT_EQ(val(2026, QStringLiteral("Post3"), QStringLiteral("OF-1"), 1).toString(),
              QStringLiteral("ion"));
    EXPECT_TRUE(core->VerificaCodBare_FiindLogat(QStringLiteral("cancel")));
    EXPECT_EQ(apeluri.join(u','), QStringLiteral("reset,CANCEL"));
    EXPECT_EQ(core->pnlMesajMare.Text, QStringLiteral("Fer 1 - ANULAT"));
    EXPECT_EQ(core->pnlMesajMare.OutColor, 3);
    EXPECT_EQ(val(2026, QStringLiteral("Post3"), QStringLiteral("OF-1"), 1).toString(), QStringLiteral("NO"));
    apeluri.clear();
    // The first CANCEL has closed the element, so the second resets the display but calls no
    // CANCEL callback.
    EXPECT_TRUE(core->VerificaCodBare_FiindLogat(QStringLiteral("CANCEL")));
    EXPECT_EQ(apeluri.join(u','), QStringLiteral("reset"));
    scaneaza();
    EXPECT_TRUE(core->VerificaCodBare_FiindLogat(QStringLiteral("Defect2")));
    // The expected calls contain no "info": the 2 in the code picks the second text of the
    // station's list, at index 1, so the operator is not asked.
    EXPECT_EQ(apeluri.join(u','), QStringLiteral("reset,CANCEL"));
    EXPECT_EQ(core->pnlMesajMare.Text, QStringLiteral("Fer 1 - DEFECT\r\n") + core->Post.SListTexteDefect[1]);
    EXPECT_EQ(val(2026, QStringLiteral("Defect_info"), QStringLiteral("OF-1"), 1).toString(),
              core->Post.SListTexteDefect[1]);
    scaneaza();
    // What follows LOC is the place, with its spaces and letter case kept: "LOCRaft 3b" gives
    // "Raft 3b".
    EXPECT_TRUE(core->VerificaCodBare_FiindLogat(QStringLiteral("LOCRaft 3b")));
    EXPECT_EQ(val(2026, QStringLiteral("Locatie"), QStringLiteral("OF-1"), 1).toString(),
              QStringLiteral("Raft 3b"));

    // The mobile entry without a mobile station does nothing.
    core->SetNrPost(3);
    // The refused entry must also leave the station number as it was, or the next scan would be
    // recorded at another station.
    EXPECT_FALSE(core->VerificaCodBare_FiindLogat_NrPostPendarSrv(QStringLiteral("DOC1")));
    EXPECT_EQ(core->NrPost(), 3);

    // A station without a number cannot look an element up.
    core->SetNrPost(0);
    // Station columns are named by the number, as in Post3, so number 0 has none to read or write.
    // The scan raises instead of answering with a message.
    EXPECT_THROW(core->VerificaCodBare_FiindLogat(QStringLiteral("F00000000001")), EDoNotSendException);
}

// The stations write different mark columns but share the place and its history. If both read the
// old history before either wrote, the later one would overwrite the other's line.
TEST_P(ScanRoadLive, SameScanAtTwoStationsAtOnceKeepsBoth) {
    fereastra(2026, QStringLiteral("OF-1"), 1, 0, QStringLiteral("Raft 1"));
    cod(2026, QStringLiteral("F00000000001"), QStringLiteral("OF-1"), 1);
    // No preparation beyond the login, so both threads go to the scan as soon as they have met.
    const auto erori = douaStatii([](Core&, int) {},
                                  [](Core& c, int, QStringList& e) {
                                      if (!c.VerificaCodBare_FiindLogat(QStringLiteral("F00000000001")))
                                          e.append(QStringLiteral("not recorded"));
                                  });
    EXPECT_TRUE(erori[0].isEmpty()) << erori[0].join(u'|').toStdString();
    EXPECT_TRUE(erori[1].isEmpty()) << erori[1].join(u'|').toStdString();
    EXPECT_EQ(val(2026, QStringLiteral("Post3"), QStringLiteral("OF-1"), 1).toString(),
              QStringLiteral("ion"));
    EXPECT_EQ(val(2026, QStringLiteral("Post4"), QStringLiteral("OF-1"), 1).toString(),
              QStringLiteral("maria"));
    // Both readings count, although it is the same code on the same window at the same moment.
    EXPECT_EQ(citiriLog().rowCount(), 2);
    // The second move extends the history the first one wrote.
    const QString h = val(2026, QStringLiteral("LocatiiTrecute"), QStringLiteral("OF-1"), 1).toString();
    // The history starts empty, so two lines have one break between them. The first names "Raft 1"
    // and its user; the second names the place that the first reading wrote. No break at all would
    // mean that a line was lost.
    EXPECT_EQ(h.count(QStringLiteral("\r\n")), 1) << h.toStdString();
    EXPECT_TRUE(h.contains(QStringLiteral(" Raft 1 (vasile)"))) << h.toStdString();
    // The name after the bracket depends on which station was first, so the check stops before it.
    EXPECT_TRUE(h.contains(QStringLiteral(" Hala A ("))) << h.toStdString();
}

TEST_P(ScanRoadLive, QuestionnaireAnswersAndTheInfoOperator) {
    // The numbers name the answer columns: '2, 5' asks two questions, stored in Raspuns2 and
    // Raspuns5. The space after the comma must not matter.
    statie(QStringLiteral("NrIntreb='2, 5'"));
    fereastra(2026, QStringLiteral("OF-1"), 1, 0);
    cod(2026, QStringLiteral("F00000000001"), QStringLiteral("OF-1"), 1);
    // The prefix and the Parola column joined make the code with which this operator logs in
    // further down.
    db().exec(
        QStringLiteral("INSERT INTO ") + P() +
        QStringLiteral("Utilizatori (ID, UserName, Nume, Parola, PrefixLogin) VALUES (9, 'Info', 'Birou', "
                       "'9999', 'OP')"));
    porneste();

    // With a questionnaire the element is shown and waits for the answers.
    ASSERT_TRUE(core->VerificaCodBare_FiindLogat(QStringLiteral("F00000000001")));
    EXPECT_EQ(afisari, 1);
    EXPECT_EQ(val(2026, QStringLiteral("Post3"), QStringLiteral("OF-1"), 1).toString(), QStringLiteral("NO"));
    // Three answers for two questions are refused before anything is written. The element goes on
    // waiting, as the correct call just below still completes its reading.
    EXPECT_THROW(core->SalveazaRaspunsuri({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}),
                 ERangeError);
    // Answers are given in the order of the question numbers. The second holds a quote and SQL
    // comment signs and must come back from the table letter for letter.
    core->SalveazaRaspunsuri({QStringLiteral("da"), QStringLiteral("nu'; --")});
    EXPECT_EQ(val(2026, QStringLiteral("Post3"), QStringLiteral("OF-1"), 1).toString(),
              QStringLiteral("ion"));
    EXPECT_EQ(val(2026, QStringLiteral("Raspuns2"), QStringLiteral("OF-1"), 1).toString(),
              QStringLiteral("da"));
    EXPECT_EQ(val(2026, QStringLiteral("Raspuns5"), QStringLiteral("OF-1"), 1).toString(),
              QStringLiteral("nu'; --"));
    // One sound and one log row for the scan and its answers together: showing the element is not
    // yet a reading.
    EXPECT_EQ(sunete, 1);
    EXPECT_EQ(citiriLog().rowCount(), 1);

    // INFO looks, records nothing, yet the code reaches Barcode.txt.
    db().exec(QStringLiteral("UPDATE ") + T("ferestre", 2026) + QStringLiteral(" SET Post3='NO'"));
    QFile::remove(QDir(barcodeDir.path()).filePath(QStringLiteral("Barcode.txt")));
    core->LogOffZROrvell();
    ASSERT_TRUE(core->LoginZROrvell(QStringLiteral("OP9999"), false));
    // The questionnaire is switched off, because with it an element waits and is not recorded for
    // any operator. Now a missing reading can only come from who is logged in.
    statie(QStringLiteral("NrIntreb=NULL"));
    core->CitesteSetariPost();
    ASSERT_TRUE(core->VerificaCodBare_FiindLogat(QStringLiteral("F00000000001")));
    EXPECT_EQ(val(2026, QStringLiteral("Post3"), QStringLiteral("OF-1"), 1).toString(), QStringLiteral("NO"));
    EXPECT_EQ(sunete, 1);
    EXPECT_EQ(citiriLog().rowCount(), 1);
    EXPECT_TRUE(QFile::exists(QDir(barcodeDir.path()).filePath(QStringLiteral("Barcode.txt"))));
}

// A glazing station: every command after a unit's code acts on that unit alone, however the
// command's own text ends.
TEST_P(ScanRoadLive, CommandsAfterAGlazingUnitChangeThatUnitOnly) {
    statie(QStringLiteral("TipCitiri=4"));
    fereastra(2026, QStringLiteral("OF-1"), 1, 0);
    for (int u : {1, 2, 12}) {
        // The number is filled to two digits, so units 1, 2 and 12 get codes ending in 01, 02 and
        // 12. The scans below use the one ending in 02.
        const QString c = QStringLiteral("G0000000001%1").arg(u, 2, 10, QLatin1Char('0'));
        db().exec(QStringLiteral("INSERT INTO ") + T("termopane", 2026) +
                      QStringLiteral(" (IDUnicOferta, CodUnicElement, CodBare, NrTermopan, Denumire, "
                                     "LocatiiTrecute) VALUES ('OF-1', 1, :cod, :nr, :den, '')"),
                  {{QStringLiteral("cod"), c},
                   {QStringLiteral("nr"), u},
                   {QStringLiteral("den"), QStringLiteral("Geam %1").arg(u)}});
        cod(2026, c, QStringLiteral("OF-1"), 1);
    }
    porneste();
    // Without a place the scan itself moves nothing, so a change of Locatie can only come from the
    // LOC commands.
    core->SetLocatie(QString());
    core->Proc_DEFECT_Info = [](bool, TTipDefect&, QString& info) { info = QStringLiteral("ciobit"); };

    // For CANCEL the scan first writes 'ion' over 'maria' on unit 2, and the command turns that
    // into "NO". The two commands that end a defect start from a defect of 'ion', the logged-in
    // operator, because another user's defect is refused. For DEFECT12 the text still comes from
    // the callback.
    const struct {
        const char* comanda;
        const char* inainte; // every unit's state before the unit is scanned
        const char* coloana;
        const char* scanata; // the scanned unit's value afterwards
        const char* celelalte;
        const char* mesaj; // the big message
    } cazuri[] = {
        {"CANCEL", "Post3='maria'", "Post3", "NO", "maria", "Geam 2 - ANULAT"},
        {"DEFECT", "Defect_user=NULL", "Defect_user", "ion", "", "Geam 2 - DEFECT\r\nciobit"},
        {"DEFECT12", "Defect_user=NULL", "Defect_info", "ciobit", "", "Geam 2 - DEFECT\r\nciobit"},
        {"NOTDEFECT", "Defect_user='ion', Defect_info='x'", "Defect_user", "", "ion", "Geam 2 - OK"},
        {"CORRECTED", "Defect_user='ion'", "Defect_user", "", "ion", "Geam 2 - CORECTAT"},
        {"LOCRAFT", "Locatie=NULL", "Locatie", "RAFT", "", nullptr},
        {"LOCR12", "Locatie=NULL", "Locatie", "R12", "", nullptr},
    };
    for (const auto& c : cazuri) {
        SCOPED_TRACE(c.comanda);
        // Sets the three units alike before each case. What differs afterwards is the work of this
        // scan and this command.
        db().exec(QStringLiteral("UPDATE ") + T("termopane", 2026) + QStringLiteral(" SET ") +
                  QLatin1String(c.inainte));
        ASSERT_TRUE(core->VerificaCodBare_FiindLogat(QStringLiteral("G000000000102")));
        // The inner check needs the result, the outer one catches an exception, so a case that
        // raises is reported and the rest of the table still runs.
        EXPECT_NO_THROW(EXPECT_TRUE(core->VerificaCodBare_FiindLogat(QLatin1String(c.comanda))));
        const DbResult r = db().query(QStringLiteral("SELECT NrTermopan, ") + QLatin1String(c.coloana) +
                                      QStringLiteral(" FROM ") + T("termopane", 2026) +
                                      QStringLiteral(" ORDER BY NrTermopan"));
        ASSERT_EQ(r.rowCount(), 3);
        for (const auto& rand : r.rows)
            EXPECT_EQ(rand[1].toString(), QLatin1String(rand[0].toInt() == 2 ? c.scanata : c.celelalte))
                << "unit " << rand[0].toInt();
        // The LOC cases have no expected big message; the place is compared with the one the core
        // reports for the element just read.
        if (c.mesaj)
            EXPECT_EQ(core->pnlMesajMare.Text, QString::fromUtf8(c.mesaj));
        else
            EXPECT_EQ(core->GetLocatieElementCitit(), QLatin1String(c.scanata));
    }
}

// Two stations at once: one moves the element by a LOC code, the other reads it with its own
// place. Each history line is kept.
TEST_P(ScanRoadLive, LocationCommandAndReadingAtOnceKeepBothHistoryLines) {
    fereastra(2026, QStringLiteral("OF-1"), 1, 0, QStringLiteral("Raft 1"));
    cod(2026, QStringLiteral("F00000000001"), QStringLiteral("OF-1"), 1);
    // Which station writes first is left to chance, so several rounds give both orders an
    // opportunity. Each round starts from the same place, an empty history and no readings.
    for (int runda = 0; runda < 3; ++runda) {
        SCOPED_TRACE(runda);
        db().exec(QStringLiteral("UPDATE ") + T("ferestre", 2026) +
                  QStringLiteral(" SET Locatie='Raft 1', LocatiiTrecute='', Post3='NO', Post4='NO'"));
        const auto erori = douaStatii(
            [](Core& c, int idx) {
                // The mover needs the element as its hit first; without a place it moves nothing.
                if (idx == 1) {
                    // This preparation marks station 4 and makes the window its current element,
                    // which the LOC command needs. It must not move the window, or there would be
                    // three moves and one more history line.
                    c.SetLocatie(QString());
                    c.VerificaCodBare_FiindLogat(QStringLiteral("F00000000001"));
                }
            },
            [](Core& c, int idx, QStringList&) {
                // Station 3 reads, which moves the window to its own place, while station 4 sends
                // the command for the element it already holds.
                c.VerificaCodBare_FiindLogat(idx == 0 ? QStringLiteral("F00000000001")
                                                      : QStringLiteral("LOCRampa 2"));
            });
        EXPECT_TRUE(erori[0].isEmpty()) << erori[0].join(u'|').toStdString();
        EXPECT_TRUE(erori[1].isEmpty()) << erori[1].join(u'|').toStdString();
        // Two moves from "Raft 1": its line and the line of whichever place came first.
        const QString h = val(2026, QStringLiteral("LocatiiTrecute"), QStringLiteral("OF-1"), 1).toString();
        EXPECT_EQ(h.count(QStringLiteral("\r\n")), 1) << h.toStdString();
        EXPECT_TRUE(h.contains(QStringLiteral(" Raft 1 ("))) << h.toStdString();
        const QString loc = val(2026, QStringLiteral("Locatie"), QStringLiteral("OF-1"), 1).toString();
        // If the reading comes first, the window goes from "Raft 1" to "Hala A" to "Rampa 2", so
        // the history holds "Hala A". If the command comes first, it ends in "Hala A" and the
        // history holds "Rampa 2". The final place therefore tells which line must be there.
        EXPECT_TRUE(h.contains(loc == QLatin1String("Hala A") ? QStringLiteral(" Rampa 2 (")
                                                              : QStringLiteral(" Hala A (")))
            << loc.toStdString() << " / " << h.toStdString();
    }
}

// The between-stations buffer after the oldest window of the list was scanned and read here.
TEST_P(ScanRoadLive, BufferNeverTakesAnOperatorsReading) {
    for (int el = 1; el <= 3; ++el) {
        fereastra(2026, QStringLiteral("OF-1"), el, 0);
        // The times 08:01, 08:02 and 08:03 make window 1 the oldest and window 3 the newest, which
        // fixes the order of the list.
        db().exec(
            QStringLiteral("UPDATE ") + T("ferestre", 2026) +
                QStringLiteral(" SET Post2='maria', Post2Data=:d WHERE CodUnicElement=:el"),
            {{QStringLiteral("d"), QDateTime(QDate(2026, 3, 9), QTime(8, el))}, {QStringLiteral("el"), el}});
        cod(2026, QStringLiteral("F0000000000%1").arg(el), QStringLiteral("OF-1"), el);
    }
    porneste();
    // Both settings come before the scan, since the scan itself draws the list from the chosen
    // station.
    core->FormTabBufferVizibil = true;
    core->SetBufferFerIntrePosturi_NrPost(2);

    ASSERT_TRUE(core->VerificaCodBare_FiindLogat(QStringLiteral("F00000000001")));
    // The list is drawn after the reading: the window just read is not offered.
    TZRQuery& buf = core->uqBufferFerIntrePosturi();
    ASSERT_TRUE(buf.Active());
    EXPECT_EQ(buf.RecordCount(), 2);
    EXPECT_EQ(buf.FieldByName(u"CodUnicElement")->AsInteger(), 2);
    // Another station's operator reads the top entry meanwhile: marking it keeps his reading.
    db().exec(QStringLiteral("UPDATE ") + T("ferestre", 2026) +
              QStringLiteral(" SET Post3='vasile' WHERE CodUnicElement=2"));
    // The first call meets window 2, finds 'vasile' there and leaves him; the second marks window
    // 3. A refused entry must also leave the list, or the second call would meet window 2 again.
    core->BufferFerIntrePosturi_MarcheazaCaCitita();
    core->BufferFerIntrePosturi_MarcheazaCaCitita();
    EXPECT_EQ(val(2026, QStringLiteral("Post3"), QStringLiteral("OF-1"), 1).toString(),
              QStringLiteral("ion"));
    EXPECT_EQ(val(2026, QStringLiteral("Post3"), QStringLiteral("OF-1"), 2).toString(),
              QStringLiteral("vasile"));
    // The mark made from the buffer is "auto" without brackets, unlike the "[auto]" of stations
    // marked by a scan. After this last entry the list is closed.
    EXPECT_EQ(val(2026, QStringLiteral("Post3"), QStringLiteral("OF-1"), 3).toString(),
              QStringLiteral("auto"));
    EXPECT_FALSE(buf.Active());
}

// A cancelled reading leaves the operator's, the second operator's and the workplace's counts
// and the next station's buffer; the workplace column keeps its value.
TEST_P(ScanRoadLive, CancelledReadingLeavesEveryCount) {
    fereastra(2026, QStringLiteral("OF-1"), 1, 0);
    cod(2026, QStringLiteral("F00000000001"), QStringLiteral("OF-1"), 1);
    porneste();
    // With two operators allowed, the second login joins the first instead of taking its place,
    // and the scan writes both names.
    core->SetDoiUtilizatoriSimultan(true);
    ASSERT_TRUE(core->LoginZROrvell(QStringLiteral("OP2222"), false));
    core->SetVerificaSiPostSecundarLaContorCitiri(true);
    // The reading's time is set by hand below: every update counts the rows again.
    core->SetSecundeRenumarareContor(0);
    ASSERT_TRUE(core->VerificaCodBare_FiindLogat(QStringLiteral("F00000000001")));
    EXPECT_EQ(val(2026, QStringLiteral("Post3Secundar"), QStringLiteral("OF-1"), 1).toString(),
              QStringLiteral("maria"));
    // The reading counts at the core's "now".
    db().exec(QStringLiteral("UPDATE ") + T("ferestre", 2026) + QStringLiteral(" SET Post3Data=:d"),
              {{QStringLiteral("d"), kAcum.addSecs(-60)}});
    // Counts again in the chosen way and adds up day and month for both operators. Zero therefore
    // means that none of the four still holds the reading.
    const auto numarat = [&](bool perStatie) {
        core->SetVerificaPerStatieLaContorCitiri(perStatie);
        core->ActualizeazaNrCitiriPosturi();
        const Core::TNrCitiriPost c = core->NrCitiriPostCurent();
        return c.CititeAzi + c.CititeAziSec + c.CititeLuna + c.CititeLunaSec;
    };
    // Runs the buffer's own query for windows read at station 3 and not yet at station 4, so it
    // shows what the next station would be offered.
    const auto inBuffer = [&] {
        return db()
            .query(Core::SqlBufferCandidati(core->ZRConn().ucDL().serverType(), {T("ferestre", 2026)}, 3, 4,
                                            false))
            .rowCount();
    };
    // Shown to be above zero before the cancel, so the zeros after it mean something. The sum
    // mixes days, months and shared readings, which is why no exact figure is asked for.
    EXPECT_GT(numarat(false), 0);
    EXPECT_GT(numarat(true), 0);
    EXPECT_EQ(inBuffer(), 1);

    ASSERT_TRUE(core->VerificaCodBare_FiindLogat(QStringLiteral("CANCEL")));
    EXPECT_EQ(numarat(false), 0);
    EXPECT_EQ(numarat(true), 0);
    EXPECT_EQ(inBuffer(), 0);
    EXPECT_EQ(val(2026, QStringLiteral("Post3Statie"), QStringLiteral("OF-1"), 1).toString(),
              QStringLiteral("Banc 1"));
}

// Each answer of a command says what happened to this code; a failing command or printer
// leaves no element behind to act on twice, and no committed reading unfinished.
TEST_P(ScanRoadLive, AnswersSayWhatHappenedToThisCode) {
    fereastra(2026, QStringLiteral("OF-1"), 1, 0);
    fereastra(2026, QStringLiteral("OF-2"), 1, 0);
    db().exec(QStringLiteral("UPDATE ") + T("ferestre", 2026) +
              QStringLiteral(" SET Defect_user='maria', Defect_info='fisura' WHERE IDUnicOferta='OF-2'"));
    cod(2026, QStringLiteral("F00000000001"), QStringLiteral("OF-1"), 1);
    cod(2026, QStringLiteral("F00000000002"), QStringLiteral("OF-2"), 1);
    porneste();
    // Counts how often the operator is asked for a defect's text; a refused command must leave it
    // at zero.
    int intrebari = 0;
    core->Proc_DEFECT_Info = [&](bool, TTipDefect&, QString& info) {
        ++intrebari;
        info = QStringLiteral("x");
    };

    // A second CANCEL does not repeat the first one's answer.
    ASSERT_TRUE(core->VerificaCodBare_FiindLogat(QStringLiteral("F00000000001")));
    ASSERT_TRUE(core->VerificaCodBare_FiindLogat(QStringLiteral("CANCEL")));
    EXPECT_EQ(core->pnlMesajMare.Text, QStringLiteral("Fer 1 - ANULAT"));
    ASSERT_TRUE(core->VerificaCodBare_FiindLogat(QStringLiteral("CANCEL")));
    // The element was used up by the first CANCEL. The answer must say so and not leave "ANULAT"
    // standing, which would look like a second cancelled reading.
    EXPECT_EQ(core->pnlMesajMare.Text,
              QStringLiteral("CANCEL: Comanda nu are element: scanați întâi elementul."));
    EXPECT_EQ(core->pnlMesajMare.OutColor, 2);

    // Another operator's defect: refused before the operator is asked for a text.
    ASSERT_TRUE(core->VerificaCodBare_FiindLogat(QStringLiteral("F00000000002")));
    ASSERT_TRUE(core->VerificaCodBare_FiindLogat(QStringLiteral("DEFECT")));
    EXPECT_EQ(intrebari, 0);
    EXPECT_EQ(core->pnlMesajMare.Text, QStringLiteral("DEFECT: Defectul aparține utilizatorului maria."));
    EXPECT_EQ(val(2026, QStringLiteral("Defect_info"), QStringLiteral("OF-2"), 1).toString(),
              QStringLiteral("fisura"));

    // A command that raises still closes the element: the next CANCEL has nothing to act on.
    ASSERT_TRUE(core->VerificaCodBare_FiindLogat(QStringLiteral("F00000000001")));
    core->Proc_DEFECT_Info = [](bool, TTipDefect&, QString&) { throw EWriteError(QStringLiteral("closed")); };
    EXPECT_THROW(core->VerificaCodBare_FiindLogat(QStringLiteral("DEFECT9")), EWriteError);
    // If the failed command had left the element open, this CANCEL would remove its reading. The
    // name still in Post3 shows that there was nothing left to cancel.
    ASSERT_TRUE(core->VerificaCodBare_FiindLogat(QStringLiteral("CANCEL")));
    EXPECT_EQ(val(2026, QStringLiteral("Post3"), QStringLiteral("OF-1"), 1).toString(),
              QStringLiteral("ion"));

    // A printer that fails after the commit: the reading stands, Barcode.txt and the log row once.
    db().exec(QStringLiteral("UPDATE ") + T("ferestre", 2026) + QStringLiteral(" SET Post3='NO'"));
    // Earlier scans have logged rows already, so the check compares with this number instead of a
    // fixed one.
    const int inainte = citiriLog().rowCount();
    // A successful reading now prints document 2 by itself, through Proc_PRINTDOC2. By then the
    // reading is committed, so a printing error can only be reported and not undone.
    core->PrintDocXAuto = 2;
    core->Proc_PRINTDOC2 = [] { throw EPrinter(QStringLiteral("printer offline")); };
    QFile::remove(QDir(barcodeDir.path()).filePath(QStringLiteral("Barcode.txt")));
    // The printer's exception does not reach the caller: the result is true and the error's text
    // ends the message. An exception here would invite another scan and a second log row.
    EXPECT_TRUE(core->VerificaCodBare_FiindLogat(QStringLiteral("F00000000001")));
    EXPECT_EQ(core->pnlMesajMare.Text,
              QStringLiteral("Citirea a fost înregistrată, dar tipărirea a eșuat: printer offline"));
    EXPECT_EQ(val(2026, QStringLiteral("Post3"), QStringLiteral("OF-1"), 1).toString(),
              QStringLiteral("ion"));
    EXPECT_EQ(citiriLog().rowCount(), inainte + 1);
    EXPECT_TRUE(QFile::exists(QDir(barcodeDir.path()).filePath(QStringLiteral("Barcode.txt"))));
}

// Grouping by production cycle: a unique profile without a cycle is read alone.
TEST_P(ScanRoadLive, ProfileWithoutCycleIsNotGroupedWithOthers) {
    statie(QStringLiteral("BifeazaCicluProd='1'"));
    fereastra(2026, QStringLiteral("OF-1"), 1, 5);
    // Profiles 101 and 201 get cycle 0, profile 301 gets NULL. The code belongs to 101, so 201
    // shows whether 0 was taken for a group and 301 whether NULL was.
    for (const auto& [id, profil] : {std::pair{"OF-1", 101}, std::pair{"OF-9", 201}, std::pair{"OF-8", 301}})
        db().exec(
            QStringLiteral("INSERT INTO ") + T("profileunice", 2026) +
                QStringLiteral(" (IDUnicOferta, CodUnicElement, IDUnicProfil, NrUnicProfil, NrFisierCNC, "
                               "Denumire, CodCicluProd) VALUES (:id, 1, :p, 1, 40, 'Bara', :c)"),
            {{QStringLiteral("id"), QLatin1String(id)},
             {QStringLiteral("p"), profil},
             {QStringLiteral("c"), profil == 301 ? QVariant() : QVariant(0)}});
    cod(2026, QStringLiteral("P00000000101"), QStringLiteral("OF-1"), 1, QVariant(), 101, 1);
    porneste();
    ASSERT_TRUE(core->VerificaCodBare_FiindLogat(QStringLiteral("P00000000101")));
    const DbResult r = db().query(QStringLiteral("SELECT IDUnicProfil, Post3 FROM ") +
                                  T("profileunice", 2026) + QStringLiteral(" ORDER BY IDUnicProfil"));
    ASSERT_EQ(r.rowCount(), 3);
    // The rows come in the order 101, 201, 301: the scanned one is read, the other two are not.
    EXPECT_EQ(r.rows[0][1].toString(), QStringLiteral("ion"));
    EXPECT_EQ(r.rows[1][1].toString(), QStringLiteral("NO"));
    EXPECT_EQ(r.rows[2][1].toString(), QStringLiteral("NO"));
}

// A documents table named by a row in another letter case is found in the server's spelling.
TEST_P(ScanRoadLive, DocumentsTableNamedInAnotherCaseIsFound) {
    fereastra(2026, QStringLiteral("OF-1"), 1, 0);
    cod(2026, QStringLiteral("F00000000001"), QStringLiteral("OF-1"), 1);
    db().exec(QStringLiteral("UPDATE ") + T("ferestre", 2026) + QStringLiteral(" SET NumeFisFerestre2=:d"),
              {{QStringLiteral("d"), docs("ferestre2").toUpper()}});
    db().exec(QStringLiteral("UPDATE ") + T("profile", 2026) + QStringLiteral(" SET NumeFisProfile2=:d"),
              {{QStringLiteral("d"), docs("profile2").toUpper()}});
    db().exec(QStringLiteral("INSERT INTO ") + P() + docs("ferestre2") +
              QStringLiteral(
                  " (IDUnicOferta, CodUnicElement, Text1, Text20) VALUES ('OF-1', 1, 'text unu', 'vechi')"));
    porneste();
    ASSERT_TRUE(core->VerificaCodBare_FiindLogat(QStringLiteral("F00000000001")));
    // The row holds the name in capitals, but the core reports it as created. The statements that
    // follow are built from this name.
    EXPECT_EQ(core->GasitFerestre2(), P() + docs("ferestre2"));
    EXPECT_EQ(core->GasitProfile2(), P() + docs("profile2"));
    EXPECT_EQ(core->uqFerAccTerm().FieldByName(u"Text1")->AsString(), QStringLiteral("text unu"));
    // Writes through the name kept from the scan, so a wrong spelling would fail here even if the
    // reading had found its documents. The table has a single row, so the query below needs no
    // condition.
    core->SeteazaText20(TTipGrupareProduse::IDUnicOferta, QStringLiteral("nou"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT Text20 FROM ") + P() + docs("ferestre2")).toString(),
              QStringLiteral("nou"));
}

// The counters moved by the session's own writes equal a fresh counting of the rows, through
// readings, a second operator, a re-scan, a cancel, another station's reading and a change of
// day; and a scan between countings sends no counting statement.
TEST_P(ScanRoadLive, CountersMovedByTheSessionEqualAFreshCount) {
    // The server's real time: the rows get it from NOW(), the counters' day must match it.
    const int an = QDate::currentDate().year();
    // The fixture creates databases for 2026, 2016 and 2015; in another year the one for the
    // current year is still missing.
    if (an != 2026)
        creator->create({an});
    for (int el = 1; el <= 6; ++el) {
        fereastra(an, QStringLiteral("OF-1"), el, 0);
        cod(an, QStringLiteral("F0000000000%1").arg(el), QStringLiteral("OF-1"), el);
    }
    int zile = 0;
    TOptiuniCoreOrvell o;
    o.CaleProgram = prog.path();
    o.NumeProgram = QStringLiteral("ZROrvellClient");
    o.NumeCalculator = [] { return QStringLiteral("PC-TEST"); };
    // The day can be moved by changing zile, while the rows still get the server's own time. This
    // plays the passing of midnight without waiting for it.
    o.CeasServer = [&zile] { return QDateTime::currentDateTime().addDays(zile); };
    core = std::make_unique<Core>(Core::TProcIntarziereStart{}, TFunctMsgDlg{}, mesaje, QString(), false, o);
    ASSERT_TRUE(core->LoginZROrvell(QStringLiteral("OP1111"), false));
    // A whole day between countings by time. Any counting seen below was caused by an event, such
    // as a login or a new day, and not by the clock running out.
    core->SetSecundeRenumarareContor(24 * 3600);
    core->SetVerificaSiPostSecundarLaContorCitiri(true);

    QStringList trimise;
    SqlTrace::setSink([&trimise](const QString& l) { trimise.append(l); });
    SqlTrace::setEnabled(true);
    // The scan's counting statements, then the comparison with a fresh counting.
    int numarari = 0;
    // The statements are counted before the comparison, because the comparison itself sends
    // counting statements, which would otherwise be blamed on the scan.
    const auto scaneaza = [&](const char* cod) {
        SCOPED_TRACE(cod);
        trimise.clear();
        ASSERT_TRUE(core->VerificaCodBare_FiindLogat(QLatin1String(cod)));
        numarari += static_cast<int>(trimise.filter(QStringLiteral("Count(*)"), Qt::CaseInsensitive).size());
        Core::TNrCitiriPost numarat;
        core->CalculeazaNrCitiriPost(3, numarat, core->DataDePeServer(), QString(), TTipCitiri::Ferestre);
        const Core::TNrCitiriPost c = core->NrCitiriPostCurent();
        // The figures are not whole numbers: with two operators each gets half of a reading.
        EXPECT_DOUBLE_EQ(c.CititeAzi, numarat.CititeAzi);
        EXPECT_DOUBLE_EQ(c.CititeLuna, numarat.CititeLuna);
        EXPECT_DOUBLE_EQ(c.CititeAziSec, numarat.CititeAziSec);
        EXPECT_DOUBLE_EQ(c.CititeLunaSec, numarat.CititeLunaSec);
    };
    scaneaza("F00000000001"); // the first update counts
    numarari = 0;
    scaneaza("F00000000002");
    EXPECT_EQ(numarari, 0);
    EXPECT_DOUBLE_EQ(core->NrCitiriPostCurent().CititeLuna, 2);
    // A second operator: counted again once, then half of each reading is hers.
    core->SetDoiUtilizatoriSimultan(true);
    ASSERT_TRUE(core->LoginZROrvell(QStringLiteral("OP2222"), false));
    scaneaza("F00000000003");
    numarari = 0;
    scaneaza("F00000000001"); // read again, now by both
    EXPECT_EQ(numarari, 0);
    // Windows 1 and 2 were read by 'ion' alone, window 3 by both: 2.5 and 0.5. Window 1 read again
    // by both changes from 1 to a half each, so the figures become 2 and 1. The cancel takes it
    // away again and leaves 1.5 for the first operator.
    EXPECT_DOUBLE_EQ(core->NrCitiriPostCurent().CititeLunaSec, 1);
    scaneaza("CANCEL");
    EXPECT_DOUBLE_EQ(core->NrCitiriPostCurent().CititeLuna, 1.5);
    // Another station's reading of an element read here changes nothing of this station's.
    {
        // A second core in the same process, at station 4, which ends with this block. Window 2
        // keeps its reading at station 3, so the first core's kept figures must still agree with
        // the rows at the next scan.
        Core statia4(Core::TProcIntarziereStart{}, TFunctMsgDlg{}, mesaje, QString(), false, o);
        statia4.SetNrPost(4);
        statia4.CitesteSetariPost();
        ASSERT_TRUE(statia4.LoginZROrvell(QStringLiteral("OP1111"), false));
        ASSERT_TRUE(statia4.VerificaCodBare_FiindLogat(QStringLiteral("F00000000002")));
    }
    scaneaza("F00000000004");
    // The next day starts with a counting of its own.
    zile = 1;
    scaneaza("F00000000005");
    EXPECT_GT(numarari, 0);
    scaneaza("F00000000006");
    // The counters table of every station shown: counted once, then this station's rows move
    // with each reading instead of a counting per scan.
    core->FormTabContorCitiriVizibil = true;
    numarari = 0;
    scaneaza("F00000000001");
    EXPECT_GT(numarari, 0);
    numarari = 0;
    scaneaza("F00000000002");
    scaneaza("F00000000003");
    EXPECT_EQ(numarari, 0);
    const QString numePost =
        db().scalar(QStringLiteral("SELECT Nume FROM ") + P() + QStringLiteral("Posturi WHERE Cod=3"))
            .toString();
    // The table is found by the station's name, not its number. The search must succeed before the
    // field is read, as the field belongs to the row it stops at.
    ASSERT_TRUE(core->cdsTabContorCitiri().Locate(QStringLiteral("Post"), numePost));
    EXPECT_DOUBLE_EQ(core->cdsTabContorCitiri().FieldByName(u"PerZi")->AsFloat(),
                     core->NrCitiriPostCurent().CititeAzi);
    // Settings loaded for another kind of station than the one recording (the mobile server's
    // case) do not make every scan count again.
    core->FormTabContorCitiriVizibil = false;
    // One scan with the table hidden and the settings still unchanged, so that the change made
    // next is the only thing that could cause a counting.
    scaneaza("F00000000004");
    // The kind of reading being recorded, windows, now stands second in the settings instead of
    // first. The kept figures are still those of windows and must go on being moved.
    core->Post.TipCitiri = TTipCitiri::Rame;
    core->Post.TipCitiri2 = TTipCitiri::Ferestre;
    numarari = 0;
    scaneaza("F00000000005");
    scaneaza("F00000000006");
    EXPECT_EQ(numarari, 0);
    // The sink writes into a list local to this test, so it must be taken out before the list
    // goes.
    SqlTrace::setEnabled(false);
    SqlTrace::setSink({});
}

// A window of the week of the code before is read with its code: the hit and the element
// rows are those the separate statements give, and a documents table of the week before that
// lacks a column the station asks for is no error.
TEST_P(ScanRoadLive, WindowOfTheLastWeekIsReadWithItsCode) {
    // The numbers choose the columns to bring: text 1 of the window and text 3 of the profile are
    // the ones checked below.
    statie(QStringLiteral("NrTextFer='1', NrDocFer='2', NrTextPr='3'"));
    for (int el = 1; el <= 3; ++el) {
        fereastra(2026, QStringLiteral("OF-1"), el, 0);
        cod(2026, QStringLiteral("F0000000000%1").arg(el), QStringLiteral("OF-1"), el);
        db().exec(
            QStringLiteral("INSERT INTO ") + P() + docs("ferestre2") +
                QStringLiteral(" (IDUnicOferta, CodUnicElement, Text1) VALUES ('OF-1', :el, :t)"),
            {{QStringLiteral("el"), el}, {QStringLiteral("t"), QStringLiteral("fereastra %1").arg(el)}});
        db().exec(QStringLiteral("INSERT INTO ") + P() + docs("profile2") +
                      QStringLiteral(" (CodBare, Text3) VALUES (:c, :t)"),
                  {{QStringLiteral("c"), QStringLiteral("F0000000000%1").arg(el)},
                   {QStringLiteral("t"), QStringLiteral("bara %1").arg(el)}});
    }
    porneste();
    QStringList trimise;
    SqlTrace::setSink([&trimise](const QString& l) { trimise.append(l); });
    SqlTrace::setEnabled(true);
    struct Citit {
        int instructiuni = 0;
        QStringList profil, element;
    };
    // Turns the current row into "name=value" texts in column order, so two ways of reading can be
    // compared whole, column names included.
    const auto randuri = [](const ClientDataSet& q) {
        QStringList l;
        for (int i = 0; i < q.FieldCount(); ++i)
            l.append(q.Fields(i)->FieldName() + u'=' + q.Fields(i)->AsString());
        return l;
    };
    // Only the two lookups are called, no reading is recorded. The rows stay the same between
    // calls, and the results for one code can be compared directly.
    const auto cauta = [&](const char* cod) {
        trimise.clear();
        Citit c;
        EXPECT_TRUE(core->CautaCodBare(QLatin1String(cod)));
        EXPECT_TRUE(core->CautaFerestreAccesoriiSauTermopane());
        c.instructiuni = static_cast<int>(trimise.filter(QStringLiteral("SELECT ")).size());
        c.profil = randuri(core->uqProfil());
        c.element = randuri(core->uqFerAccTerm());
        return c;
    };
    // The first code finds nothing remembered and takes the separate statements. The second uses
    // what the first taught. The first code is then read again in the new way, which gives the
    // same row by both ways.
    const Citit primul = cauta("F00000000001");
    const Citit alDoilea = cauta("F00000000002");
    const Citit dinNou = cauta("F00000000001");
    SqlTrace::setEnabled(false);
    SqlTrace::setSink({});
    // The code with the window, and the glazing units of the window.
    EXPECT_LT(alDoilea.instructiuni, primul.instructiuni);
    EXPECT_LE(alDoilea.instructiuni, 3);
    EXPECT_EQ(dinNou.profil, primul.profil);
    EXPECT_EQ(dinNou.element, primul.element);
    // Compared without regard to letter case, since PostgreSQL returns unquoted column names in
    // small letters.
    EXPECT_TRUE(alDoilea.element.contains(QStringLiteral("Text1=fereastra 2"), Qt::CaseInsensitive));
    EXPECT_TRUE(alDoilea.profil.contains(QStringLiteral("Text3=bara 2"), Qt::CaseInsensitive));

    // The next code's documents are in another week's table; the last one lost the column.
    schema::CreateReport r;
    creator->ensureTable(*schema::findTable(QStringLiteral("profile2"), 5), 2026, kSaptamana + 1, r);
    const QString alta = QStringLiteral("profile2_2026_%1").arg(kSaptamana + 1);
    db().exec(QStringLiteral("UPDATE ") + T("profile", 2026) +
                  QStringLiteral(" SET NumeFisProfile2=:d WHERE CodBare='F00000000003'"),
              {{QStringLiteral("d"), alta}});
    db().exec(QStringLiteral("INSERT INTO ") + P() + alta +
              QStringLiteral(" (CodBare, Text3) VALUES ('F00000000003', 'bara 3')"));
    // The remembered table has now lost Text3, so a statement built on it fails on that column.
    // The third code has its documents in the other table, where the column exists, so the lookup
    // has to fall back and still succeed.
    db().exec(QStringLiteral("ALTER TABLE ") + P() + docs("profile2") + QStringLiteral(" DROP COLUMN Text3"));
    ASSERT_TRUE(core->CautaCodBare(QStringLiteral("F00000000003")));
    EXPECT_EQ(core->GasitProfile2(), P() + alta);
    EXPECT_EQ(core->uqProfil().FieldByName(u"Text3")->AsString(), QStringLiteral("bara 3"));
    ASSERT_TRUE(core->CautaFerestreAccesoriiSauTermopane());
    EXPECT_EQ(core->uqFerAccTerm().FieldByName(u"Text1")->AsString(), QStringLiteral("fereastra 3"));
}

// A reading that moves the window and logs it and its unique profile: the locked row, its
// update with the place, and both log rows in one insert, sent with the update (in its statement on
// PostgreSQL, in its text on MariaDB).
TEST_P(ScanRoadLive, ReadingIsWrittenInFewStatements) {
    fereastra(2026, QStringLiteral("OF-1"), 1, 0, QStringLiteral("Raft 1"), QStringLiteral("vechi"));
    // The order number 78 differs from the window's 77, so each of the two log rows shows from
    // which row it was filled.
    db().exec(QStringLiteral("INSERT INTO ") + T("profileunice", 2026) +
              QStringLiteral(" (IDUnicOferta, CodUnicElement, IDUnicProfil, NrUnicProfil, NrFisierCNC, "
                             "Denumire, CodUnicOferta) VALUES ('OF-1', 1, 101, 1, 40, 'Bara', 78)"));
    cod(2026, QStringLiteral("F00000000001"), QStringLiteral("OF-1"), 1, QVariant(), 101, 1);
    porneste();
    QStringList trimise;
    SqlTrace::setSink([&trimise](const QString& l) { trimise.append(l); });
    SqlTrace::setEnabled(true);
    // The result is kept and checked after the trace is off. A failed assertion returns at once
    // and would leave the sink pointing at a list that no longer exists.
    const bool citit = core->VerificaCodBare_FiindLogat(QStringLiteral("F00000000001"));
    SqlTrace::setEnabled(false);
    SqlTrace::setSink({});
    ASSERT_TRUE(citit);
    // The search in the list compares whole entries, so the leading ".*" is needed to pass over
    // what the trace writes before the statement.
    const qsizetype start = trimise.indexOf(QRegularExpression(QStringLiteral(".*START TRANSACTION$")));
    const qsizetype commit = trimise.indexOf(QRegularExpression(QStringLiteral(".*COMMIT$")));
    ASSERT_GE(start, 0);
    ASSERT_GT(commit, start);
    // Entries strictly between the two: with the start at 4 and the commit at 7 there are 7 - 4 -
    // 1 = 2, the locking read and the update that carries the log rows.
    EXPECT_EQ(commit - start - 1, 2) << trimise.mid(start, commit - start + 1).join(u'\n').toStdString();

    EXPECT_EQ(val(2026, QStringLiteral("Post3"), QStringLiteral("OF-1"), 1).toString(),
              QStringLiteral("ion"));
    EXPECT_EQ(val(2026, QStringLiteral("Locatie"), QStringLiteral("OF-1"), 1).toString(),
              QStringLiteral("Hala A"));
    EXPECT_TRUE(val(2026, QStringLiteral("LocatiiTrecute"), QStringLiteral("OF-1"), 1)
                    .toString()
                    .endsWith(QStringLiteral(" Raft 1 (vasile)")));
    const DbResult log = citiriLog();
    ASSERT_EQ(log.rowCount(), 2);
    // The window's row comes first, then its profile's, although both are inserted together. The
    // window's log name ends with its piece number, the profile's does not.
    EXPECT_EQ(log.value(0, u"Obiect").toString(), QStringLiteral("Fer 1 (1)"));
    EXPECT_EQ(log.value(0, u"CodUnicOferta").toInt(), 77);
    EXPECT_EQ(log.value(1, u"Obiect").toString(), QStringLiteral("Bara"));
    EXPECT_EQ(log.value(1, u"CodUnicOferta").toInt(), 78);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(log.value(i, u"UserName").toString(), QStringLiteral("ion"));
        EXPECT_EQ(log.value(i, u"CodBare").toString(), QStringLiteral("F00000000001"));
    }
}

// A window scan at the floor of its exchanges while codes alternate between weeks: the code
// with its element and documents in one statement, the glazing units, and the reading (lock,
// update, log rows, server time) with its BEGIN and COMMIT in two. The server's clock is the
// real one, asked once a minute.
TEST_P(ScanRoadLive, AWindowScanTakesFourExchangesOnPostgreSqlAndFiveOnMariaDb) {
    const int an = QDate::currentDate().year();
    if (an != 2026)
        creator->create({an});
    statie(QStringLiteral("NrTextFer='1', NrDocFer='2', NrTextPr='3'"));
    schema::CreateReport r;
    // Only the following week's tables are created here; those of the week itself are already
    // there from the start.
    for (const char* t : {"profile2", "ferestre2"})
        creator->ensureTable(*schema::findTable(QLatin1String(t), 5), 2026, kSaptamana + 1, r);
    const auto saptamana = [](const char* nume, int el) {
        // Odd elements fall in the later week and even ones in the earlier: element 1 gives
        // kSaptamana + 1, element 2 gives kSaptamana. Each scan therefore needs a table other than
        // the scan before it.
        return QLatin1String(nume) + QStringLiteral("_2026_%1").arg(kSaptamana + el % 2);
    };
    constexpr int kFerestre = 8;
    for (int el = 1; el <= kFerestre; ++el) {
        const QString codBare = QStringLiteral("F%1").arg(el, 11, 10, QChar(u'0'));
        fereastra(an, QStringLiteral("OF-1"), el, 0, QStringLiteral("Raft 1"), QStringLiteral("vechi"));
        cod(an, codBare, QStringLiteral("OF-1"), el);
        // Codes alternate between two weeks' documents tables.
        db().exec(QStringLiteral("UPDATE ") + T("profile", an) +
                      QStringLiteral(" SET NumeFisProfile2=:p WHERE CodBare=:c"),
                  {{QStringLiteral("p"), saptamana("profile2", el)}, {QStringLiteral("c"), codBare}});
        db().exec(QStringLiteral("UPDATE ") + T("ferestre", an) +
                      QStringLiteral(" SET NumeFisFerestre2=:f WHERE CodUnicElement=:el"),
                  {{QStringLiteral("f"), saptamana("ferestre2", el)}, {QStringLiteral("el"), el}});
        db().exec(QStringLiteral("INSERT INTO ") + P() + saptamana("profile2", el) +
                      QStringLiteral(" (CodBare, Text3) VALUES (:c, :t)"),
                  {{QStringLiteral("c"), codBare}, {QStringLiteral("t"), QStringLiteral("bara %1").arg(el)}});
        db().exec(
            QStringLiteral("INSERT INTO ") + P() + saptamana("ferestre2", el) +
                QStringLiteral(" (IDUnicOferta, CodUnicElement, Text1) VALUES ('OF-1', :el, :t)"),
            {{QStringLiteral("el"), el}, {QStringLiteral("t"), QStringLiteral("fereastra %1").arg(el)}});
    }
    // Takes both fixed clocks away, so the core has to ask the server for the time and that cost
    // is part of the measurement.
    porneste([](TOptiuniCoreOrvell& o) {
        o.CeasServer = {};
        o.CeasLocal = {};
    });
    core->SetSecundeRenumarareContor(24 * 3600);
    // The core's connection, not the test's. The checks made by val between scans go over the
    // other one and are not counted.
    DbConnection& c = core->ZRConn().ucDL();
    QStringList trimise;
    SqlTrace::setSink([&trimise](const QString& l) { trimise.append(l); });
    SqlTrace::setEnabled(true);
    for (int el = 1; el <= kFerestre; ++el) {
        SCOPED_TRACE(el);
        trimise.clear();
        // Cleared directly before the scan, so the figure belongs to this scan alone.
        c.resetTraffic();
        ASSERT_TRUE(core->VerificaCodBare_FiindLogat(QStringLiteral("F%1").arg(el, 11, 10, QChar(u'0'))));
        // The first scan of the process reads the station's lists, the server's clock and the
        // counters; the first code of a week teaches the lookup that week's documents tables,
        // and the lookup's statement for both weeks is prepared once.
        if (el > 3) {
            // On PostgreSQL one exchange finds the code with its element and documents, one brings
            // the glazing units, and two carry the reading with its BEGIN and COMMIT; MariaDB is
            // allowed one more. Measuring starts at the fourth window, when both weeks are known.
            EXPECT_LE(c.traffic().roundTrips, pg() ? 4 : 5) << trimise.join(u'\n').toStdString();
        }
        // A short exchange is worth nothing with the wrong documents: the texts carry the element
        // number, so a row taken from the other week's table or from the code before would show.
        EXPECT_EQ(core->uqFerAccTerm().FieldByName(u"Text1")->AsString(),
                  QStringLiteral("fereastra %1").arg(el));
        EXPECT_EQ(core->uqProfil().FieldByName(u"Text3")->AsString(), QStringLiteral("bara %1").arg(el));
        EXPECT_EQ(val(an, QStringLiteral("Post3"), QStringLiteral("OF-1"), el).toString(),
                  QStringLiteral("ion"));
        EXPECT_EQ(val(an, QStringLiteral("Locatie"), QStringLiteral("OF-1"), el).toString(),
                  QStringLiteral("Hala A"));
    }
    SqlTrace::setEnabled(false);
    SqlTrace::setSink({});
    EXPECT_EQ(citiriLog().rowCount(), kFerestre);
}

// Two unique-profile rows under one code's keys do not repeat the code's row, for a window's
// code nor for a glazing unit's.
TEST_P(ScanRoadLive, UniqueProfileRowsDoNotRepeatTheHit) {
    // The two rows are alike in each key given here, so no condition on these keys could choose
    // between them.
    for (int i = 0; i < 2; ++i)
        db().exec(QStringLiteral("INSERT INTO ") + T("profileunice", 2026) +
                  QStringLiteral(" (IDUnicOferta, CodUnicElement, IDUnicProfil, NrUnicProfil, NrFisierCNC, "
                                 "Denumire) VALUES ('OF-1', 1, 101, 1, 40, 'Bara')"));
    fereastra(2026, QStringLiteral("OF-1"), 1, 0);
    cod(2026, QStringLiteral("F00000000001"), QStringLiteral("OF-1"), 1, QVariant(), 101, 1);
    cod(2026, QStringLiteral("T0000000000101"), QStringLiteral("OF-1"), 1, QVariant(), 101, 1);
    porneste();
    // The window's code comes again at the end, after other hits, so the lookup is also tried when
    // the core already remembers tables.
    for (const char* c : {"F00000000001", "T0000000000101", "F00000000001"}) {
        SCOPED_TRACE(c);
        ASSERT_TRUE(core->CautaCodBare(QLatin1String(c)));
        EXPECT_EQ(core->uqProfil().RecordCount(), 1);
        EXPECT_TRUE(core->CautaProfileUnice());
        // The separate search for unique profiles still has to return both rows; only the hit must
        // stay single.
        EXPECT_EQ(core->uqProfileUnice().RecordCount(), 2);
    }
}

// Runs each TEST_P above once for each server in the list, named after it in the results. A new
// test must therefore keep its SQL to what both kinds of server accept, or ask pg() where they
// differ.
INSTANTIATE_TEST_SUITE_P(Servers, ScanRoadLive, testing::liveDbServers(), testing::liveDbServerName);

} // namespace
} // namespace zr
