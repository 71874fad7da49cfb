// The business core against live servers, the same cases on PostgreSQL and MariaDB: creation,
// the station row, operator logins with their log rows, counters, configurations, the buffer
// between stations and the remaining windows. Servers from scripts/dbservers.sh (ZR_TEST_PG_*,
// ZR_TEST_MY_*); without them the tests are skipped. Each test builds its own databases.
#include "foundation/VerificaLoginZR.h"
#include "foundation/ZRConnection.h"
#include "platform/Exceptions.h"
#include "platform/Registry.h"
#include "platform/db/DbConnection.h"
#include "platform/testing/LiveDb.h"
#include "platform/testing/TemporaryRegistryRoot.h"
#include "tracking/ConfigClientSrv.h"
#include "tracking/DataModuleOrvellClient.h"
#include "tracking/tests/db/LiveCore.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace zr {
namespace {

using Core = TDataModuleOrvellClient;

// "Now" for the core: a Tuesday in March, so today and this month are fixed.
const QDateTime kAcum(QDate(2026, 3, 10), QTime(10, 0));

// Fixture with two ways into the same data: db, which the tests use to prepare and check rows, and
// the core under test, which opens its own connection from the registry settings written in SetUp.
// What the core reads at creation must therefore be in the database before creeaza is called.
class CoreLive : public testing::LiveDbTest {
protected:
    // Stays default until SetUp has passed the skip check, and TearDown takes its empty host as
    // the sign that no database was made.
    ConnectionSettings admin;
    std::unique_ptr<DbConnection> db; // on the test's own database
    QString baza;
    QTemporaryDir prog;
    std::unique_ptr<testing::TemporaryRegistryRoot> registru;
    // Handed to the core's constructor, which adds its start-up complaints here instead of
    // throwing; an empty list means the database checks passed.
    QStringList mesaje;
    // Both clocks are read through lambdas at the moment the core asks, so a test can move the
    // date by assigning here, as the New Year tests do.
    QDateTime ceasLocal = kAcum;
    QDateTime ceasServer = kAcum;

    // Prefix for main database tables. PostgreSQL keeps both parts as schemas of one database,
    // MariaDB as two databases, so on MariaDB the prefix holds the unique name, for example baza.
    // and baza_zrorvell. for the product tables.
    QString M() const { return pg() ? QStringLiteral("tavermo.") : baza + u'.'; }
    QString P() const { return pg() ? QStringLiteral("zrorvell.") : baza + QStringLiteral("_zrorvell."); }
    QString ts() const { return pg() ? QStringLiteral("TIMESTAMP") : QStringLiteral("DATETIME"); }
    QString blob() const { return pg() ? QStringLiteral("BYTEA") : QStringLiteral("LONGBLOB"); }

    // The order matters: the databases come first, then db on the new one, then the tables, and
    // last the registry entries from which the core will find them.
    void SetUp() override {
        LiveDbTest::SetUp();
        // A skip in the base SetUp does not leave this function, so it is asked for here; going on
        // would try to connect with no server configured.
        if (IsSkipped())
            return;
        admin = liveSettings();
        baza = testing::liveDbUniqueName(QStringLiteral("zrc"));
        DbConnection a(admin);
        a.open();
        a.exec(QStringLiteral("CREATE DATABASE ") + baza);
        if (!pg())
            a.exec(QStringLiteral("CREATE DATABASE ") + baza + QStringLiteral("_zrorvell"));
        // A PostgreSQL session belongs to one database, so the schemas cannot be created through
        // the admin connection; a second connection is opened on the new database and kept as db.
        ConnectionSettings s = admin;
        s.database = baza;
        db = std::make_unique<DbConnection>(s);
        db->open();
        if (pg()) {
            db->exec(QStringLiteral("CREATE SCHEMA tavermo"));
            db->exec(QStringLiteral("CREATE SCHEMA zrorvell"));
        }
        creeazaTabele();

        // Must exist before the connection and the station are written, so that both land within
        // its lifetime; TearDown releases it before the databases go.
        registru = std::make_unique<testing::TemporaryRegistryRoot>();
        // The desktop programs' connection under the user, the servers' under the machine.
        for (RegistryRoot radacina : {RegistryRoot::CurrentUser, RegistryRoot::LocalMachine}) {
            // A failed ASSERT inside this helper returns from the helper alone, which is why
            // HasFatalFailure is asked after it; otherwise SetUp would go on with half the
            // settings.
            test::scrieConexiunea(radacina, admin, baza);
            if (HasFatalFailure())
                return;
        }
        test::scriePostul3();
    }

    void TearDown() override {
        if (admin.host.isEmpty())
            return;
        // db is closed before stergeBazele because PostgreSQL refuses to drop a database that
        // still has a session on it. The core of the test is a local of the test body and is
        // already gone by now.
        registru.reset();
        db.reset();
        test::stergeBazele(admin, baza);
    }

    // Builds four columns for stations 1 to 5: PostN, PostNSecundar, PostNData and PostNStatie.
    // The five match the station limit stored in SetariDateLoc. The default 'NO' marks a window
    // not yet read at that station, so inserts may leave stations out.
    QString coloanePosturi() const {
        QStringList c;
        for (int n = 1; n <= 5; ++n) {
            const QString p = QStringLiteral("Post%1").arg(n);
            c << p + QStringLiteral(" VARCHAR(20) DEFAULT 'NO'")
              << p + QStringLiteral("Secundar VARCHAR(20) DEFAULT 'NO'") << p + QStringLiteral("Data ") + ts()
              << p + QStringLiteral("Statie VARCHAR(20)");
        }
        return c.join(QStringLiteral(", "));
    }

    // The widths are part of the tests: CodBare holds 20 characters and ComputerName 50, and
    // longer values are passed in on purpose. PostgreSQL rejects text that is too long, so the
    // core has to cut it before the insert.
    QString coloaneLog() const {
        return QStringLiteral("(Data ") + ts() +
               QStringLiteral(
                   ", AppName VARCHAR(50), UserName VARCHAR(20), UserNameSecundar VARCHAR(20), CodUnicOferta "
                   "INT, IDUnicOferta VARCHAR(40), Obiect VARCHAR(100), CodBare VARCHAR(20), Actiune "
                   "VARCHAR(50), Msg VARCHAR(100), MsgColor VARCHAR(20), MemoryUsedKB BIGINT, Text TEXT, "
                   "ProcessId BIGINT, ComputerName VARCHAR(50), Statie VARCHAR(20), Locatie VARCHAR(20), "
                   "Post INT)");
    }

    // Gives the yearly window and log tables the years 2025 and 2026, but consumelement just 2026.
    // Tests about missing years count on these gaps, so a table added here can change their
    // results.
    void creeazaTabele() {
        const QString t = QStringLiteral("CREATE TABLE ");
        // Main database: the station limit.
        db->exec(t + M() +
                 QStringLiteral("SetariDateLoc (Categorie VARCHAR(50), Denumire VARCHAR(100), ValInt INT)"));
        db->exec(QStringLiteral("INSERT INTO ") + M() +
                 QStringLiteral("SetariDateLoc VALUES ('ZROrvell', 'ZROrvell_NrMAX_Posturi', 5)"));
        // 2026 gets both order tables, 2025 gets Oferte_2025 without an Oferte2_2025. That
        // half-present year is what ends the list of periods in the creation test.
        db->exec(t + M() + QStringLiteral("Oferte_2026 (IDUnicOferta VARCHAR(40), NumeFisier VARCHAR(100))"));
        db->exec(t + M() + QStringLiteral("Oferte2_2026 (IDUnicOferta VARCHAR(40))"));
        db->exec(t + M() + QStringLiteral("Oferte_2025 (IDUnicOferta VARCHAR(40), NumeFisier VARCHAR(100))"));

        // Product database.
        db->exec(
            t + P() +
            QStringLiteral("Utilizatori (ID INT, UserName VARCHAR(20), Nume VARCHAR(50), Parola VARCHAR(20), "
                           "PrefixLogin VARCHAR(10), AnulareCitireProprie VARCHAR(5))"));
        // An operator logs in with PrefixLogin followed by Parola, so B100 is ana, B200 is Bob and
        // B300 is carl. Ana alone has AnulareCitireProprie set, which lets the tests see whose
        // flag is in force.
        db->exec(
            QStringLiteral("INSERT INTO ") + P() +
            QStringLiteral("Utilizatori VALUES (1, 'ana', 'Ana Pop', '100', 'B', 'x'), (2, 'Bob', 'Bob Ion', "
                           "'200', 'B', NULL), (3, 'carl', 'Carl Vas', '300', 'B', NULL)"));
        db->exec(
            t + P() +
            QStringLiteral("Posturi (Cod INT, Nume VARCHAR(50), NrDocFer VARCHAR(50), NrDocAcc VARCHAR(50), "
                           "NrIntreb VARCHAR(50), CoduriTabPr TEXT, DocFerBorder TEXT, cdsTexteSup ") +
            blob() +
            QStringLiteral(
                ", UtilizatoriPermisi TEXT, BlocarePeUtilizator VARCHAR(5), BifeazaCicluProd "
                "VARCHAR(5), BlocareRescanare VARCHAR(5), MinuteLogout INT, TextLabel1 VARCHAR(50), "
                "TipCitiri INT, TipCitiri2 INT, TexteDefect TEXT, CoduriManopere TEXT, MinuteManopera "
                "DOUBLE PRECISION)"));
        // Station 3 carries the awkward values: an empty item in a comma list, blank lines in the
        // texts, '0' and 'N' as switches, and 7 as a reading kind. The texts with line breaks are
        // bound as parameters. Station 2 is mostly empty but has reading kind 2, which the
        // configuration test recognises it by.
        db->exec(QStringLiteral("INSERT INTO ") + P() +
                     QStringLiteral(
                         "Posturi (Cod, Nume, NrDocFer, CoduriTabPr, DocFerBorder, UtilizatoriPermisi, "
                         "BlocarePeUtilizator, BifeazaCicluProd, BlocareRescanare, MinuteLogout, TextLabel1, "
                         "TipCitiri, TipCitiri2, TexteDefect, CoduriManopere, MinuteManopera) VALUES "
                         "(3, 'Asamblare', '1, 3,,5', :coduri, :borduri, '', '0', 'N', ' ', 15, "
                         "'Eticheta', 1, 7, :defecte, '', 30), "
                         "(2, 'Debitare', '', '', '', '', '', '', '', 0, '', 2, 0, '', '', 0)"),
                 {{QStringLiteral("coduri"), QStringLiteral(" T1 \n\nT2")},
                  {QStringLiteral("borduri"), QStringLiteral("1 2 3 4\n\n5 6 7 8")},
                  {QStringLiteral("defecte"), QStringLiteral("zgariat\n\nspart")}});
        for (const char* n : {"CentrCicluriProd_Campuri", "CentrComenzi_Campuri"})
            db->exec(t + P() + QLatin1String(n) + QStringLiteral(" (Nume VARCHAR(50))"));
        db->exec(t + P() +
                 QStringLiteral("IntrebariFormular (Numar INT, Intrebare VARCHAR(100), Raspunsuri TEXT)"));
        db->exec(t + P() + QStringLiteral("ExportWndCode (ID INT, WndCode VARCHAR(50))"));
        db->exec(t + P() +
                 QStringLiteral(
                     "ConfigClient (Cod VARCHAR(20), Denumire VARCHAR(50), ExVizualizare VARCHAR(5), Post "
                     "INT, Forma TEXT, BufferFerIntrePosturi_NrPost INT, BufferFerIntrePosturi_Statie "
                     "VARCHAR(20), PrefixModifText20 VARCHAR(20), FisierSunetOK VARCHAR(100), "
                     "DoiUtilizatoriSimultan VARCHAR(5), Urmarire_PosturiFinalFer VARCHAR(50), "
                     "Urmarire_PosturiFinalAcc VARCHAR(50), Urmarire_ListaOf VARCHAR(5), "
                     "Urmarire_ListaDesenFer VARCHAR(5), Urmarire_DetaliiFer VARCHAR(5), Urmarire_ListaAcc "
                     "VARCHAR(5))"));
        // Has columns for three options; the missing column for LivrareDupaNumar is intended,
        // because the configuration test expects an option without a column to be off.
        db->exec(t + P() +
                 QStringLiteral(
                     "ConfigPendar (Cod VARCHAR(20), Denumire VARCHAR(50), ExVizualizare VARCHAR(5), Post "
                     "INT, InregLocatie VARCHAR(5), CrearePachet VARCHAR(5), LocatiiTocCcv VARCHAR(5))"));
        // The key on Categorie and Denumire allows one row per setting, so saving has to update a
        // row that exists and insert one that does not.
        db->exec(t + P() +
                 QStringLiteral(
                     "SetariZROrvell (Categorie VARCHAR(50) NOT NULL, Denumire VARCHAR(100) NOT NULL, "
                     "ValAnsiStr VARCHAR(255), ValStr TEXT, ValInt INT, ValFloat DOUBLE PRECISION, ValBool "
                     "VARCHAR(1), ValBlob ") +
                 blob() + QStringLiteral(", PRIMARY KEY (Categorie, Denumire))"));
        db->exec(t + P() + QStringLiteral("ZR_Ver (Ver INT)"));
        // Read back by the core as version 17.2.5, three decimal digits for each of the last two
        // parts. The main database gets no ZR_Ver; the test of the database checks adds one there
        // to have it refused.
        db->exec(QStringLiteral("INSERT INTO ") + P() + QStringLiteral("ZR_Ver VALUES (17002005)"));
        for (int an : {2025, 2026}) {
            db->exec(t + P() + QStringLiteral("log_%1 ").arg(an) + coloaneLog());
            db->exec(
                t + P() +
                QStringLiteral("ferestre_%1 (IDUnicOferta VARCHAR(40), CodUnicElement INT, "
                               "PrimulCodUnicElement INT, NumeFisier VARCHAR(100), Denumire VARCHAR(50), "
                               "NumeFisFerestre2 VARCHAR(60), CodCicluProd INT, NrFer INT, Data ")
                    .arg(an) +
                ts() + QStringLiteral(", NrFisiereCNC INT, TaraLivrare VARCHAR(50), ") + coloanePosturi() +
                u')');
        }
        // Labour minutes, pieces and price per element, used when readings are counted in hours or
        // money. With no such table for 2025, last year's windows add nothing to those totals.
        db->exec(
            t + P() +
            QStringLiteral(
                "consumelement_2026 (IDUnicOferta VARCHAR(40), PrimulCodUnicElement INT, NrRama INT, "
                "IDUnicProfil INT, NrTermopan INT, Cod_Mag VARCHAR(20), Denumire VARCHAR(50), "
                "MinuteNormareTotal DOUBLE PRECISION, NrBucTotalElement INT, PretCuTaxe DOUBLE PRECISION)"));
    }

    // The clock lambdas hold this, so a core made with these options must not outlive the fixture.
    // The computer name is 55 characters long, five more than the log column takes.
    TOptiuniCoreOrvell optiuni() {
        TOptiuniCoreOrvell o;
        o.CaleProgram = prog.path();
        o.NumeProgram = QStringLiteral("ZROrvellClient");
        o.NumeCalculator = [] {
            return QStringLiteral("PC-HALA-2-CU-UN-NUME-FOARTE-LUNG-DE-TOT-PESTE-CINCIZECI");
        };
        o.CeasLocal = [this] { return ceasLocal; };
        o.CeasServer = [this] { return ceasServer; };
        return o;
    }

    // Builds a core with empty callbacks on the registry settings of SetUp. With server set it is
    // created as a web-station session, which leaves workplace name and location empty.
    std::unique_ptr<Core> creeaza(bool server = false) {
        return std::make_unique<Core>(Core::TProcIntarziereStart{}, TFunctMsgDlg{}, mesaje, QString(), server,
                                      optiuni());
    }

    // A window row at station 3 (and 2) of a yearly table.
    void fereastra(int an, const QString& id, int cod, const QString& p3, const QString& p3s,
                   const QDateTime& cand, const QString& p2 = QStringLiteral("NO"),
                   const QDateTime& cand2 = {}, const QString& statie2 = {}, const QString& docs = {}) {
        // The one code fills CodUnicElement, PrimulCodUnicElement and NrFer. An invalid cand means
        // not yet read at station 3: Post3Data becomes NULL while Data falls back to kAcum. The
        // stored file name is F plus the id, so it can be told from the name kept in the order
        // table.
        db->exec(QStringLiteral("INSERT INTO ") + P() + QStringLiteral("ferestre_%1 ").arg(an) +
                     QStringLiteral(
                         "(IDUnicOferta, CodUnicElement, PrimulCodUnicElement, NumeFisier, Denumire, "
                         "NumeFisFerestre2, CodCicluProd, NrFer, Data, NrFisiereCNC, TaraLivrare, Post3, "
                         "Post3Secundar, Post3Data, Post2, Post2Data, Post2Statie) VALUES (:id, :cod, :cod, "
                         ":fis, :den, :docs, 1, :cod, :data, 0, 'Romania', :p3, :p3s, :d3, :p2, :d2, :s2)"),
                 {{QStringLiteral("id"), id},
                  {QStringLiteral("cod"), cod},
                  {QStringLiteral("fis"), QStringLiteral("F") + id},
                  {QStringLiteral("den"), QStringLiteral("Fer %1").arg(cod)},
                  {QStringLiteral("docs"), docs},
                  {QStringLiteral("data"), cand.isValid() ? cand : kAcum},
                  {QStringLiteral("p3"), p3},
                  {QStringLiteral("p3s"), p3s},
                  {QStringLiteral("d3"), cand.isValid() ? QVariant(cand) : QVariant()},
                  {QStringLiteral("p2"), p2},
                  {QStringLiteral("d2"), cand2.isValid() ? QVariant(cand2) : QVariant()},
                  {QStringLiteral("s2"), statie2}});
    }

    // Reads through db and not through the core, so it sees what really reached the server. Rows
    // with equal Data are ordered by Actiune, which still does not follow the order of writing.
    DbResult randuriLog(int an) {
        return db->query(
            QStringLiteral("SELECT UserName, UserNameSecundar, CodBare, Actiune, Msg, Text, Post, "
                           "ComputerName, Data, AppName, Statie FROM ") +
            P() + QStringLiteral("log_%1 ORDER BY Data, Actiune").arg(an));
    }
};

// Walks through one creation from settings to periods. The expected values are the parsed forms of
// the rows written by creeazaTabele and of the settings inserted first below.
TEST_P(CoreLive, CreationReadsSettingsStationRowAndVersion) {
    // A setting sits in the column of its own type and the other columns stay NULL. These rows go
    // in before creeaza because the core reads them while it is built.
    db->exec(
        QStringLiteral("INSERT INTO ") + P() +
        QStringLiteral("SetariZROrvell (Categorie, Denumire, ValStr, ValInt, ValFloat, ValBool) VALUES "
                       "('ZROrvellClientSrv', 'DefaultClientTheme', 'gray', NULL, NULL, NULL), "
                       "('ZROrvellClientSrv', 'ListaPosturiAuto', '3,x, 1', NULL, NULL, NULL), "
                       "('ZROrvellClientSrv', 'CoefMulAfisCitiri', NULL, NULL, 2.5, NULL), "
                       "('ZROrvellClientSrv', 'VerificaContorCitiri_TipTotal', NULL, 2, NULL, NULL), "
                       "('ZROrvellClientSrv', 'VerificaPerStatieLaContorCitiri', NULL, NULL, NULL, '1')"));
    auto core = creeaza();
    EXPECT_TRUE(mesaje.isEmpty()) << mesaje.join(u'|').toStdString();
    ASSERT_TRUE(core->ZRConn().Connected());
    // The 5 comes from the SetariDateLoc row of the main database, which shows that both databases
    // were read.
    EXPECT_EQ(NrMaxPosturi.load(), 5);
    ASSERT_NE(core->ConfigClient(), nullptr);
    ASSERT_NE(core->ConfigPendar(), nullptr);
    ASSERT_NE(core->uqTabFerRamase(), nullptr);
    // Operators and stations are open right after creation; the office user and the export codes
    // stay closed until something needs them.
    EXPECT_TRUE(core->uqUser().Active());
    EXPECT_TRUE(core->uqPosturi().Active());
    EXPECT_FALSE(core->uqUserZR().Active());
    EXPECT_FALSE(core->uqExportWndCode().Active());

    EXPECT_EQ(core->DefaultClientTheme(), QStringLiteral("gray"));
    // No row exists for the language, so this is the built-in default.
    EXPECT_EQ(core->DefaultClientLang(), QStringLiteral("English"));
    // The stored text was '3,x, 1': the part that is not a number is dropped, the blank is trimmed
    // and the order is kept.
    EXPECT_EQ(core->ListaPosturiAuto(), (QList<int>{3, 1}));
    EXPECT_EQ(core->CoefMulAfisCitiri(), 2.5);
    EXPECT_EQ(core->VerificaContorCitiri_TipTotal(), Core::TTipTotalCitiri::Pret);
    EXPECT_TRUE(core->VerificaPerStatieLaContorCitiri());
    EXPECT_FALSE(core->VerificaSiPostSecundarLaContorCitiri());

    // A reference, not a copy: after the station changes further down, p shows the new contents.
    const TPost& p = core->Post;
    // From '1, 3,,5': the items are trimmed and the empty one is dropped. The table codes below,
    // split by line, follow the same rule.
    EXPECT_EQ(p.SListDocFer, (QStringList{QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("5")}));
    EXPECT_TRUE(p.SListDocAcc.isEmpty());
    EXPECT_EQ(p.SListCoduriTabPr, (QStringList{QStringLiteral("T1"), QStringLiteral("T2")}));
    ASSERT_EQ(p.DocFerBorder.size(), 3);
    // One border per line, and here the blank middle line is kept as a border of zeros. Dropping
    // it would move 5 6 7 8 from index 2 to index 1 and pair it with the wrong document.
    EXPECT_EQ(p.DocFerBorder[0], TZRBorder::Create(1, 2, 3, 4));
    EXPECT_EQ(p.DocFerBorder[1], TZRBorder::Create(0, 0, 0, 0));
    EXPECT_EQ(p.DocFerBorder[2], TZRBorder::Create(5, 6, 7, 8));
    EXPECT_EQ(p.cdsTexteSup, nullptr);
    EXPECT_TRUE(p.swBlocarePeUtilizator);    // "0" is on
    EXPECT_TRUE(p.swBifeazaCicluProd);       // "N" is on
    EXPECT_FALSE(p.swBlocareReScanare);      // blank is off
    EXPECT_FALSE(p.swFaraCantitate0InTabel); // no such column
    EXPECT_EQ(p.MinuteLogout, 15);
    EXPECT_EQ(p.TextLabel1, QStringLiteral("Eticheta"));
    EXPECT_EQ(p.TipCitiri, TTipCitiri::Ferestre);
    EXPECT_EQ(p.TipCitiri2, TTipCitiri::Fara); // 7
    // The blank line survives here too, unlike in SListCoduriTabPr, so the positions of the defect
    // texts stay as stored.
    EXPECT_EQ(p.SListTexteDefect,
              (QStringList{QStringLiteral("zgariat"), QString(), QStringLiteral("spart")}));
    EXPECT_EQ(core->NumePost(2), QStringLiteral("Debitare"));
    // A station code without a row gives an empty name, not an error.
    EXPECT_EQ(core->NumePost(9), QString());

    // 17002005 splits into 17, 002 and 005; Build has no digits of its own in the number and stays
    // 0.
    const TQKVersion v = core->ZROrvellVersion(false);
    EXPECT_EQ(v.Major, 17);
    EXPECT_EQ(v.Minor, 2);
    EXPECT_EQ(v.Release, 5);
    EXPECT_EQ(v.Build, 0);

    // A station without a row empties the record.
    core->SetNrPost(4);
    // Posturi has rows for stations 3 and 2 but none for 4, so without clearing, the lists of
    // station 3 would remain in Post.
    core->CitesteSetariPost();
    EXPECT_TRUE(core->Post.SListDocFer.isEmpty());
    EXPECT_EQ(core->Post.TipCitiri, TTipCitiri::Fara);

    // Database settings round trip.
    core->SetDefaultClientLang(QStringLiteral("Romana"));
    core->SetListaPosturiAuto({4, 2});
    // Covers both ways of saving: ListaPosturiAuto already has a row, which must be replaced, and
    // the language has none, so one must be added.
    core->SaveSettingsSetariZROrvell();
    // Checked through the other connection, so the value must have been committed and not just
    // kept in the core.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT ValStr FROM ") + P() +
                         QStringLiteral("SetariZROrvell WHERE Denumire='ListaPosturiAuto'"))
                  .toString(),
              QStringLiteral("4,2"));
    QStringList m2;
    // A second core with its own message list reads the language back from the database, which
    // proves the whole round trip.
    Core doi({}, {}, m2, QString(), false, optiuni());
    EXPECT_EQ(doi.DefaultClientLang(), QStringLiteral("Romana"));

    // Periods: the year list stops at the first year without both order tables.
    QStringList perioade;
    core->CompleteazaPerioadeOferte(perioade, true);
    const TZRTrsStringsV2& s = core->TS();
    EXPECT_EQ(perioade, (QStringList{QString(), s.rsPerioada3Luni, s.rsPerioada6Luni, s.rsPerioada1An,
                                     QStringLiteral("2026")}));
    QDateTime an, start, end;
    int a0 = 0, a1 = 0;
    // A year as text sets an to its first day. The end is 31 December at midnight, the start of
    // that day and not its last moment.
    core->Perioada(QStringLiteral("2023"), an, start, end, a0, a1);
    EXPECT_EQ(an, QDateTime(QDate(2023, 1, 1), QTime(0, 0)));
    EXPECT_EQ(end, QDateTime(QDate(2023, 12, 31), QTime(0, 0)));
    EXPECT_EQ(a0, 2023);
    EXPECT_EQ(a1, 2023);
    // Six months back from 10 March 2026 is 10 September 2025, so the first year is 2025. An an
    // left over from the call before must be reset to invalid.
    core->Perioada(s.rsPerioada6Luni, an, start, end, a0, a1);
    EXPECT_FALSE(an.isValid());
    EXPECT_EQ(end, kAcum);
    EXPECT_EQ(start, kAcum.addMonths(-6));
    EXPECT_EQ(a0, 2025);
    // Text that is neither a year nor a known period leaves start invalid, and the range of years
    // runs from 1899 to the current 2026.
    core->Perioada(QStringLiteral("ceva"), an, start, end, a0, a1);
    EXPECT_FALSE(start.isValid());
    EXPECT_EQ(a0, 1899);
    EXPECT_EQ(a1, 2026);
}

// Both databases are spoiled so that both complaints must be collected; stopping at the first
// would hide the second. Construction itself still succeeds, and callers have to look at the
// messages and the null objects.
TEST_P(CoreLive, DatabaseChecksGiveMessagesAndLeaveTheCoreDisconnected) {
    db->exec(QStringLiteral("DROP TABLE ") + P() + QStringLiteral("Posturi"));
    // The main database is recognised as the wrong one by this table, which belongs to the product
    // database.
    db->exec(QStringLiteral("CREATE TABLE ") + M() + QStringLiteral("ZR_Ver (Ver INT)"));
    auto core = creeaza();
    ASSERT_EQ(mesaje.size(), 2) << mesaje.join(u'|').toStdString();
    EXPECT_TRUE(mesaje[0].contains(QStringLiteral("nu este o baza de date ZROrvell valida!")));
    EXPECT_TRUE(mesaje[1].contains(QStringLiteral("nu este o baza de date Tavermo valida!")));
    EXPECT_TRUE(mesaje[1].contains(baza));
    EXPECT_FALSE(core->ZRConn().Connected());
    EXPECT_EQ(core->ConfigClient(), nullptr);
    EXPECT_EQ(core->ConfigPendar(), nullptr);
    EXPECT_EQ(core->uqTabFerRamase(), nullptr);
    // Without a ConfigPendar object the core must fall back to the connection's own number instead
    // of following a null pointer.
    EXPECT_EQ(core->NumarPostPendarSrv(), core->ZRConn().NumarPostPendarSrv());
    EXPECT_THROW(core->LoginZROrvell(QStringLiteral("B100"), false), EDatabaseError);
}

// Separates three outcomes of a login: an unknown code returns false, a known operator without the
// right throws, and a permitted one returns true. The log afterwards has rows for the last two
// kinds and none for the unknown code.
TEST_P(CoreLive, OperatorLoginRefusalLogoffAndLogRows) {
    // The list is written with blanks, capitals, Windows line ends and an empty line; ana must
    // still be found in it, so names are trimmed and compared without case.
    db->exec(QStringLiteral("UPDATE ") + P() +
                 QStringLiteral("Posturi SET UtilizatoriPermisi=:u WHERE Cod=3"),
             {{QStringLiteral("u"), QStringLiteral("  ANA  \r\n\r\nbob")}});
    auto core = creeaza();
    ASSERT_TRUE(mesaje.isEmpty()) << mesaje.join(u'|').toStdString();
    EXPECT_FALSE(core->LoginZROrvell(QStringLiteral("NOBODY"), false));
    EXPECT_TRUE(core->LoginZROrvell(QStringLiteral("B100"), false));
    EXPECT_EQ(core->ZRConn().UserNameOrvell(), QStringLiteral("ana"));
    EXPECT_TRUE(core->ZRConn().swAnulareCitireProprie());
    EXPECT_EQ(core->lblNumeUser(), core->TS().rsUtilizator + QStringLiteral(": ana (Ana Pop)"));

    try {
        // Carl exists but is not on the list of station 3. The exception names the station number,
        // and ana must remain logged in with her name and her flag, as checked after the catch.
        core->LoginZROrvell(QStringLiteral("B300"), false);
        FAIL() << "carl may not work here";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("(3)"))) << e.message().toStdString();
    }
    EXPECT_EQ(core->ZRConn().UserNameOrvell(), QStringLiteral("ana"));
    EXPECT_EQ(core->ZRConn().UserNameOrvell_Nume(), QStringLiteral("Ana Pop"));
    EXPECT_TRUE(core->ZRConn().swAnulareCitireProprie());

    core->LogOffZROrvell();
    EXPECT_TRUE(core->ZRConn().UserNameOrvell().isEmpty());
    core->LogOffZROrvell(); // nobody logged in: no row

    const DbResult r = randuriLog(2026);
    // Three rows: ana's login, carl's refusal and one logout. A fourth would mean that the unknown
    // code or the second logoff had been logged.
    ASSERT_EQ(r.rowCount(), 3);
    const QString statie = QStringLiteral("Statie=Banc 1, Locatie=Hala A, Post=3");
    struct Rand {
        const char* user;
        const char* actiune;
        const char* msg;
        const char* cod;
    };
    // Same Data (the server's NOW in one statement each) may tie: compare as a set.
    const Rand asteptat[] = {{"ana", "Login", "OK", ""},
                             {"carl", "Login", "failed (no right)", ""},
                             {"ana", "Logout", "OK", "LOGOUT"}};
    // With the row count fixed at three and three different rows expected, finding each one means
    // nothing else was written. The empty CodBare on the login rows shows that the entered code is
    // not logged. The name of 55 characters must arrive cut to 50.
    for (const Rand& a : asteptat) {
        bool gasit = false;
        for (int i = 0; i < r.rowCount(); ++i)
            gasit = gasit || (r.value(i, u"UserName").toString() == QLatin1String(a.user) &&
                              r.value(i, u"Actiune").toString() == QLatin1String(a.actiune) &&
                              r.value(i, u"Msg").toString() == QLatin1String(a.msg) &&
                              r.value(i, u"CodBare").toString() == QLatin1String(a.cod) &&
                              r.value(i, u"Text").toString() == statie && r.value(i, u"Post").toInt() == 3 &&
                              r.value(i, u"ComputerName").toString().size() == 50 &&
                              r.value(i, u"AppName").toString() == QStringLiteral("ZROrvellClient") &&
                              !r.value(i, u"Data").isNull());
        EXPECT_TRUE(gasit) << a.user << " " << a.actiune;
    }
}

// The refusal row carries the refused operator's name, so a failing insert could leave carl behind
// as the current operator. The test makes that insert fail and checks that both places still hold
// their people.
TEST_P(CoreLive, RefusedLoginKeepsBothOperatorsWhenTheLogRowFails) {
    db->exec(QStringLiteral("UPDATE ") + P() +
                 QStringLiteral("Posturi SET UtilizatoriPermisi=:u WHERE Cod=3"),
             {{QStringLiteral("u"), QStringLiteral("ana\nBob")}});
    auto core = creeaza();
    // Has to be on before the second login, so that Bob takes the second place and ana stays in
    // the first.
    core->SetDoiUtilizatoriSimultan(true);
    ASSERT_TRUE(core->LoginZROrvell(QStringLiteral("B100"), false));
    ASSERT_TRUE(core->LoginZROrvell(QStringLiteral("B200"), false));
    EXPECT_EQ(core->ZRConn().UserNameOrvellSecundar(), QStringLiteral("Bob"));
    EXPECT_EQ(core->lblNumeUser(), core->TS().rsUtilizator + QStringLiteral(": ana, Bob (Ana Pop, Bob Ion)"));
    // The log table loses a column: writing the refused row fails.
    db->exec(QStringLiteral("ALTER TABLE ") + P() + QStringLiteral("log_2026 DROP COLUMN Msg"));
    // The expected error is that of the database and not the refusal text, because the insert
    // fails before the refusal can be reported.
    EXPECT_THROW(core->LoginZROrvell(QStringLiteral("B300"), false), EDatabaseError);
    EXPECT_EQ(core->ZRConn().UserNameOrvell(), QStringLiteral("ana"));
    EXPECT_EQ(core->ZRConn().UserNameOrvellSecundar(), QStringLiteral("Bob"));
    EXPECT_EQ(core->ZRConn().UserNameOrvellSecundar_Nume(), QStringLiteral("Bob Ion"));
    EXPECT_TRUE(core->ZRConn().swAnulareCitireProprie());
    // Logoff leaves even when its row cannot be written.
    EXPECT_THROW(core->LogOffZROrvell(), EDatabaseError);
    EXPECT_TRUE(core->ZRConn().UserNameOrvell().isEmpty());
}

TEST_P(CoreLive, LogRowOnFirstOfJanuaryGoesToLastYearsTable) {
    // Just the local clock moves and the server's stays in March, so it is the local date that
    // picks the log table. There is no log_2027, hence the step back to 2026.
    ceasLocal = QDateTime(QDate(2027, 1, 1), QTime(0, 10));
    auto core = creeaza();
    // An invalid time means now, and Data must still be filled. The apostrophe in the id would
    // break a statement put together from plain text, and the bar code of 25 characters must be
    // cut to 20.
    core->LogLocal(QDateTime(), 7, QStringLiteral("ID'1"), QStringLiteral("Obiect"),
                   QStringLiteral("1234567890123456789012345"), QStringLiteral("Citire"),
                   QStringLiteral("OK"), QStringLiteral("0"), QStringLiteral("t"));
    const DbResult r = randuriLog(2026);
    ASSERT_EQ(r.rowCount(), 1);
    EXPECT_EQ(r.value(0, u"CodBare").toString(), QStringLiteral("12345678901234567890"));
    EXPECT_FALSE(r.value(0, u"Data").isNull());
    // A given time picks its own year's table; a year without table and predecessor writes nothing.
    core->LogLocal(QDateTime(QDate(2025, 5, 1), QTime(8, 0)), 0, {}, {}, {}, QStringLiteral("X"), {}, {}, {});
    EXPECT_EQ(randuriLog(2025).rowCount(), 1);
    // Neither log_2030 nor log_2029 exists; this step passes if the call returns without an
    // exception.
    core->LogLocal(QDateTime(QDate(2030, 5, 1), QTime(8, 0)), 0, {}, {}, {}, QStringLiteral("X"), {}, {}, {});
}

// One set of windows is counted by number, by hours and by price. A window read by two operators
// gives half to each, and the later sections reuse the rows and the logged-in pair from the first.
TEST_P(CoreLive, CountersByNumberHoursAndPriceWithTwoOperators) {
    const QDateTime azi(kAcum.date(), QTime(8, 0));
    const QDateTime luna(QDate(2026, 3, 2), QTime(9, 0));
    // For ana today this adds up to 3.5: windows 1 and 2 count whole, window 3 half, and last
    // year's O0 whole. Window 4 of 2 March raises the month to 4.5. Bob gets just his half of
    // window 3; window 5 counts for nobody and window 6 for carl.
    fereastra(2026, QStringLiteral("O1"), 1, QStringLiteral("ana"), QStringLiteral("NO"), azi);
    fereastra(2026, QStringLiteral("O1"), 2, QStringLiteral("ana"), QStringLiteral("NO"), azi);
    fereastra(2026, QStringLiteral("O1"), 3, QStringLiteral("ana"), QStringLiteral("Bob"), azi);
    fereastra(2026, QStringLiteral("O1"), 4, QStringLiteral("ana"), QStringLiteral("NO"), luna);
    // Cancelled reading of two operators: Post3 back to NO, the second operator left behind.
    fereastra(2026, QStringLiteral("O1"), 5, QStringLiteral("NO"), QStringLiteral("Bob"), azi);
    fereastra(2026, QStringLiteral("O1"), 6, QStringLiteral("carl"), QStringLiteral("NO"), azi);
    // Last year's order read today.
    fereastra(2025, QStringLiteral("O0"), 1, QStringLiteral("ana"), QStringLiteral("NO"), azi);
    auto core = creeaza();
    core->SetDoiUtilizatoriSimultan(true);
    ASSERT_TRUE(core->LoginZROrvell(QStringLiteral("B100"), false));
    ASSERT_TRUE(core->LoginZROrvell(QStringLiteral("B200"), false));
    // Bob appears solely in Post3Secundar, so without this switch his share would not be looked
    // for.
    core->SetVerificaSiPostSecundarLaContorCitiri(true);
    core->ActualizeazaNrCitiriPosturi();
    Core::TNrCitiriPost c = core->NrCitiriPostCurent();
    EXPECT_DOUBLE_EQ(c.CititeAzi, 3.5);
    EXPECT_DOUBLE_EQ(c.CititeLuna, 4.5);
    EXPECT_DOUBLE_EQ(c.CititeAziSec, 0.5);
    EXPECT_DOUBLE_EQ(c.CititeLunaSec, 0.5);
    core->SetCoefMulAfisCitiri(2);
    // The factor acts on the caption: 3.5 * 2 = 7 and 4.5 * 2 = 9. The stored counters and the
    // table below stay without it, as Bob's 0.5 shows while the factor is still set.
    EXPECT_EQ(core->lblNrFerAziCaption(2), core->TS().rsFerestre + QStringLiteral(": 7/") + core->TS().rs_zi +
                                               QStringLiteral(", 9/") + core->TS().rs_luna);

    // The counters window: every station, the second operator's row too.
    core->FormTabContorCitiriVizibil = true;
    core->ActualizeazaNrCitiriPosturi();
    TQKClientDataSet& t = core->cdsTabContorCitiri();
    // Two stations in Posturi times two operators gives four rows.
    EXPECT_EQ(t.RecordCount(), 4);
    ASSERT_TRUE(t.Locate(QStringLiteral("User;Post"),
                         QVariantList{QStringLiteral("Bob"), QStringLiteral("Asamblare")}));
    EXPECT_DOUBLE_EQ(t.FieldByName(u"PerZi")->AsFloat(), 0.5);
    EXPECT_EQ(t.FieldByName(u"Tip")->AsString(), QStringLiteral("citiri"));

    // Hours without labour codes: the count times the station's labour minutes.
    core->SetVerificaContorCitiri_TipTotal(Core::TTipTotalCitiri::Ore);
    core->ActualizeazaNrCitiriPosturi();
    ASSERT_TRUE(t.Locate(QStringLiteral("User;Post"),
                         QVariantList{QStringLiteral("ana"), QStringLiteral("Asamblare")}));
    // The totals are rounded to one decimal. Both lie exactly between two tenths and go to the
    // even digit, 1.75 to 1.8 and 2.25 to 2.2; rounding halves up would give 2.3 for the month.
    EXPECT_DOUBLE_EQ(t.FieldByName(u"PerZi")->AsFloat(), 1.8);   // 3.5 * 30 / 60 = 1.75
    EXPECT_DOUBLE_EQ(t.FieldByName(u"PerLuna")->AsFloat(), 2.2); // 4.5 * 30 / 60 = 2.25
    EXPECT_EQ(t.FieldByName(u"Tip")->AsString(), QStringLiteral("ore"));

    // Hours: two elements of 120 minutes for 2 pieces, one with no piece count (adds nothing).
    db->exec(QStringLiteral("UPDATE ") + P() + QStringLiteral("Posturi SET CoduriManopere=:c WHERE Cod=3"),
             {{QStringLiteral("c"), QStringLiteral("M1\nM2")}});
    // Minutes are divided by pieces: 120 / 2 is one hour for elements 1 and 3. Element 2 has 0
    // pieces and must be left out instead of dividing by zero. Code X9 is not among the station's
    // labour codes, so its 600 minutes must not show up.
    db->exec(QStringLiteral("INSERT INTO ") + P() +
             QStringLiteral(
                 "consumelement_2026 (IDUnicOferta, PrimulCodUnicElement, Cod_Mag, Denumire, "
                 "MinuteNormareTotal, NrBucTotalElement, PretCuTaxe) VALUES ('O1', 1, 'M1', 'Asamblare', "
                 "120, 2, 10), ('O1', 2, 'M2', 'Asamblare', 120, 0, 10), ('O1', 3, 'M1', 'Asamblare', 120, "
                 "2, 10), ('O1', 1, 'X9', 'Alta', 600, 1, 10)"));
    // The core opened its station rows before the UPDATE above; without a refresh it would still
    // see no labour codes and count as in the section before.
    core->uqPosturi().Refresh();
    core->FormTabContorCitiriVizibil = false;
    core->SetVerificaContorCitiri_TipTotal(Core::TTipTotalCitiri::Ore);
    core->ActualizeazaNrCitiriPosturi();
    c = core->NrCitiriPostCurent();
    // Element 1: 1 h for ana; element 3 (two operators): 0.5 h each.
    EXPECT_DOUBLE_EQ(c.CititeAzi, 1.5);
    EXPECT_DOUBLE_EQ(c.CititeAziSec, 0.5);
    core->SetVerificaContorCitiri_TipTotal(Core::TTipTotalCitiri::Pret);
    core->ActualizeazaNrCitiriPosturi();
    c = core->NrCitiriPostCurent();
    // Price is the minutes per piece times PretCuTaxe: 120 / 2 * 10 = 600. Ana gets 600 for
    // element 1 and half of element 3, 900 in all, and Bob gets the other 300.
    EXPECT_DOUBLE_EQ(c.CititeAzi, 900.0);
    EXPECT_DOUBLE_EQ(c.CititeLunaSec, 300.0);

    // The delivery country is bound and compared without case; stations beyond the limit are errors.
    TZRQuery q(&core->ZRConn().ucDL());
    core->SetVerificaContorCitiri_TipTotal(Core::TTipTotalCitiri::Numar);
    // No operator is given here, so the windows of all operators count, each once, also the one
    // read by two people.
    core->AdaugaLaSQLCitiri(q, kAcum, TTipCitiri::Ferestre, QString(), 3, QString(), QString(),
                            QStringLiteral("rom"), QString(), QDateTime(), QDateTime(), false);
    q.Open();
    // Five windows of 2026 read at station 3 plus one of 2025 make 6. Window 5 is back to NO and
    // drops out, and 'rom' matches 'Romania' by its beginning.
    EXPECT_DOUBLE_EQ(Core::SumaPrimaColoana(q), 6.0);
    // The limit is 5 and the tables end at Post5. The check must come before a statement with a
    // column that does not exist is built.
    EXPECT_THROW(core->AdaugaLaSQLCitiri(q, kAcum, TTipCitiri::Ferestre, QString(), 6, QString(), QString(),
                                         QString(), QString(), QDateTime(), QDateTime(), false),
                 EArgumentOutOfRange);
    // A kind whose table does not exist adds nothing.
    TZRQuery gol(&core->ZRConn().ucDL());
    core->AdaugaLaSQLCitiri(gol, kAcum, TTipCitiri::Rame, QString(), 3, QString(), QString(), QString(),
                            QString(), QDateTime(), QDateTime(), false);
    // The query stays without text, so nothing names a missing table that would make a later Open
    // fail.
    EXPECT_TRUE(gol.SQL().isEmpty());
}

TEST_P(CoreLive, CountersJustAfterNewYearUseLastYearsTable) {
    // No element table of 2027 yet: last year's orders read in the first minutes of the year count.
    ceasServer = QDateTime(QDate(2027, 1, 1), QTime(0, 30));
    // Both clocks move together, so the log table and the counters meet the same new year.
    ceasLocal = ceasServer;
    fereastra(2026, QStringLiteral("O1"), 1, QStringLiteral("ana"), QStringLiteral("NO"),
              QDateTime(QDate(2027, 1, 1), QTime(0, 10)));
    fereastra(2026, QStringLiteral("O1"), 2, QStringLiteral("ana"), QStringLiteral("NO"),
              QDateTime(QDate(2026, 12, 31), QTime(23, 50)));
    auto core = creeaza();
    ASSERT_TRUE(core->LoginZROrvell(QStringLiteral("B100"), false));
    core->ActualizeazaNrCitiriPosturi();
    // The window read at 00:10 on 1 January counts for the day and for the month. The one read at
    // 23:50 the evening before belongs to neither, although both rows lie in the same table.
    EXPECT_DOUBLE_EQ(core->NrCitiriPostCurent().CititeAzi, 1.0);
    EXPECT_DOUBLE_EQ(core->NrCitiriPostCurent().CititeLuna, 1.0);
    // The login row went into last year's log table as well.
    EXPECT_EQ(randuriLog(2026).rowCount(), 1);
}

// Carl did the readings and ana is logged in. Counted by operator she would have 0, so a result of
// 1 shows that the workplace decides.
TEST_P(CoreLive, CountingPerWorkplaceCreditsTheOperator) {
    const QDateTime azi(kAcum.date(), QTime(8, 0));
    fereastra(2026, QStringLiteral("O1"), 1, QStringLiteral("carl"), QStringLiteral("NO"), azi);
    // Has no WHERE and must stay between the two inserts: it marks the first window, and the
    // second one keeps an empty Post3Statie and is not counted.
    db->exec(QStringLiteral("UPDATE ") + P() + QStringLiteral("ferestre_2026 SET Post3Statie='Banc 1'"));
    fereastra(2026, QStringLiteral("O1"), 2, QStringLiteral("carl"), QStringLiteral("NO"), azi);
    auto core = creeaza();
    ASSERT_TRUE(core->LoginZROrvell(QStringLiteral("B100"), false));
    core->SetVerificaPerStatieLaContorCitiri(true);
    core->ActualizeazaNrCitiriPosturi();
    EXPECT_DOUBLE_EQ(core->NrCitiriPostCurent().CititeAzi, 1.0);
}

// Follows a configuration through its life: listed, chosen by code or by name, passed on to the
// core, cleared, and lost when it is excluded in the database. The second half does the same for
// ConfigPendar.
TEST_P(CoreLive, ConfigurationsSelectedAndDeselected) {
    // C2 and C3 share the name Alpha, and C2 alone has ExVizualizare filled; an empty text and
    // NULL both leave a configuration visible. C1 is the one with values worth passing on.
    db->exec(QStringLiteral("INSERT INTO ") + P() +
             QStringLiteral(
                 "ConfigClient (Cod, Denumire, ExVizualizare, Post, Forma, BufferFerIntrePosturi_NrPost, "
                 "BufferFerIntrePosturi_Statie, DoiUtilizatoriSimultan, Urmarire_PosturiFinalFer, "
                 "Urmarire_ListaOf, Urmarire_ListaDesenFer) VALUES "
                 "('C1', 'Beta', '', 2, '<x/>', 1, 'S1', '0', '1,2,3', 'x', ''), "
                 "('C2', 'Alpha', 'x', 4, '', 0, '', '', '', '', ''), "
                 "('C3', 'Alpha', NULL, 4, '', 0, '', '', '', '', '')"));
    // P1 has station 0, which stands for no station of its own, and P2 has station 4; the two
    // cases of NumarPostPendarSrv below depend on that difference.
    db->exec(QStringLiteral("INSERT INTO ") + P() +
             QStringLiteral(
                 "ConfigPendar (Cod, Denumire, ExVizualizare, Post, InregLocatie, CrearePachet, "
                 "LocatiiTocCcv) VALUES ('P1', 'Depozit', '', 0, '1', '', '0'), ('P2', 'Livrare', '', 4, "
                 "'', 'x', NULL)"));
    // A web-station session: the server's connection, no workplace of its own.
    auto core = creeaza(true);
    ASSERT_NE(core->ConfigClient(), nullptr) << mesaje.join(u'|').toStdString();
    EXPECT_TRUE(core->NumeStatie().isEmpty());
    EXPECT_TRUE(core->Locatie().isEmpty());
    // The station number is still taken from the stored settings, although workplace name and
    // location are left empty for a server session.
    EXPECT_EQ(core->NrPost(), 3);
    TConfigClientSrv& cc = *core->ConfigClient();
    // Sorted by name and not by code: Alpha with C3 comes before Beta with C1. The two lists run
    // in parallel, so an index in one fits the other.
    EXPECT_EQ(cc.ListaCoduri(), (QStringList{QStringLiteral("C3"), QStringLiteral("C1")}));
    EXPECT_EQ(cc.ListaDenumiri(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta")}));
    EXPECT_TRUE(cc.CodConfig().isEmpty());
    EXPECT_FALSE(cc.Urmarire_ListaDesenFer());

    cc.SetCodConfig(QStringLiteral("C2")); // excluded
    EXPECT_TRUE(cc.CodConfig().isEmpty());
    // This flag is false after creation, true once a selection has ended with nothing chosen, and
    // false again for C1 because its column is blank.
    EXPECT_TRUE(cc.Urmarire_ListaDesenFer());
    // The name is found without regard to case, and DenConfig then returns the spelling of the
    // database.
    cc.SetDenConfig(QStringLiteral("BETA"));
    EXPECT_EQ(cc.CodConfig(), QStringLiteral("C1"));
    EXPECT_EQ(cc.DenConfig(), QStringLiteral("Beta"));
    EXPECT_EQ(cc.Post(), 2);
    EXPECT_EQ(cc.FormaXML(), QStringLiteral("<x/>"));
    // Stored with commas as '1,2,3' but given out as lines with Windows line ends.
    EXPECT_EQ(cc.Urmarire_PosturiFinalFer(), QStringLiteral("1\r\n2\r\n3"));
    // Stored as '0', which counts as on: any text that is not blank switches an option on, as in
    // the station row.
    EXPECT_TRUE(cc.DoiUtilizatoriSimultan());
    EXPECT_TRUE(cc.Urmarire_ListaOf());
    EXPECT_FALSE(cc.Urmarire_ListaDesenFer());
    // Choosing a configuration also writes into the core: station number, buffer source and the
    // two-operator mode now come from C1. Code that holds station data across a selection would
    // keep old values.
    EXPECT_EQ(core->NrPost(), 2);
    EXPECT_EQ(core->BufferFerIntrePosturi_NrPost(), 1);
    EXPECT_EQ(core->BufferFerIntrePosturi_Statie(), QStringLiteral("S1"));
    EXPECT_TRUE(core->DoiUtilizatoriSimultan());
    EXPECT_EQ(core->Post.TipCitiri, TTipCitiri::Rame); // station 2's row was read

    // Deselecting keeps the station number and reads its row again.
    core->Post.TipCitiri = TTipCitiri::Fara;
    // Post was just overwritten by hand, so finding Rame afterwards can come solely from reading
    // the row of station 2 again.
    cc.SetCodConfig(QString());
    EXPECT_EQ(core->NrPost(), 2);
    EXPECT_EQ(core->Post.TipCitiri, TTipCitiri::Rame);
    EXPECT_TRUE(cc.DenConfig().isEmpty());

    // A configuration excluded meanwhile is deselected by a refresh.
    cc.SetCodConfig(QStringLiteral("C1"));
    db->exec(QStringLiteral("UPDATE ") + P() +
             QStringLiteral("ConfigClient SET ExVizualizare='x' WHERE Cod='C1'"));
    // The configuration is still selected in memory while its row has been excluded from outside;
    // the refresh must notice this and clear the selection instead of keeping old values.
    cc.RefreshConfiguratie();
    EXPECT_TRUE(cc.CodConfig().isEmpty());
    cc.RefreshListeCodDen();
    EXPECT_EQ(cc.ListaCoduri(), (QStringList{QStringLiteral("C3")}));

    TConfigPendar& cp = *core->ConfigPendar();
    cp.SetCodConfig(QStringLiteral("P1"));
    EXPECT_TRUE(cp.Optiuni().contains(TOptiunePendar::InregLocatie));
    EXPECT_TRUE(cp.Optiuni().contains(TOptiunePendar::LocatiiTocCcv)); // "0" is on
    EXPECT_FALSE(cp.Optiuni().contains(TOptiunePendar::CrearePachet));
    EXPECT_FALSE(cp.Optiuni().contains(TOptiunePendar::LivrareDupaNumar)); // no column
    // P1 has station 0, so the number of the connection applies.
    EXPECT_EQ(core->NumarPostPendarSrv(), core->ZRConn().NumarPostPendarSrv());
    cp.SetDenConfig(QStringLiteral("livrare"));
    // The configuration's own station replaces the number of the connection once it is not 0.
    EXPECT_EQ(core->NumarPostPendarSrv(), 4);
    // An unknown code clears what P2 had set; options or station left over from the previous
    // choice would be applied to no configuration.
    cp.SetCodConfig(QStringLiteral("nu-exista"));
    EXPECT_TRUE(cp.Optiuni().isEmpty());
    EXPECT_EQ(cp.Post(), 0);
}

// The buffer shows windows finished at one station and not yet read at the current one, oldest
// first. The data is laid out so that station, workplace, year and the length limit each leave a
// trace in the result.
TEST_P(CoreLive, BufferBetweenStationsAndRemainingWindows) {
    // Windows finished at station 2 and waiting at station 3, over this year and last year.
    const QString docs = QStringLiteral("ferestre2_2026_10");
    db->exec(QStringLiteral("CREATE TABLE ") + P() + docs +
             QStringLiteral(
                 " (IDUnicOferta VARCHAR(40), CodUnicElement INT, Text6 VARCHAR(50), Text20 VARCHAR(50))"));
    db->exec(QStringLiteral("INSERT INTO ") + P() + docs +
             QStringLiteral(" VALUES ('A1', 1, 'sase', 'douazeci')"));
    // The design program may spell the documents table otherwise than the server keeps it.
    for (int i = 1; i <= 22; ++i)
        fereastra(2026, QStringLiteral("A%1").arg(i), i, QStringLiteral("NO"), QStringLiteral("NO"), {},
                  QStringLiteral("ion"), QDateTime(QDate(2026, 3, 1), QTime(6, 0)).addSecs(i * 60),
                  QStringLiteral("S1"), i == 1 ? docs.toUpper() : QStringLiteral("lipsa_2026_10"));
    // The quote characters would change the meaning of a statement if the id were pasted into it.
    // This row is also the oldest one waiting and lies in last year's table, so it must come
    // first.
    fereastra(2025, QStringLiteral("Z' OR '1'='1"), 50, QStringLiteral("NO"), QStringLiteral("NO"), {},
              QStringLiteral("ion"), QDateTime(QDate(2025, 12, 30), QTime(6, 0)), QStringLiteral("S1"));
    // Finished at workplace S2, so the filter on S1 has to leave it out.
    fereastra(2025, QStringLiteral("Z2"), 51, QStringLiteral("NO"), QStringLiteral("NO"), {},
              QStringLiteral("ion"), QDateTime(QDate(2025, 12, 29), QTime(6, 0)), QStringLiteral("S2"));
    // Older than all the others at station 2 but already read by ana at station 3. If it appeared,
    // it would take the first place in the buffer.
    fereastra(2026, QStringLiteral("G1"), 60, QStringLiteral("ana"), QStringLiteral("NO"), kAcum,
              QStringLiteral("ion"), QDateTime(QDate(2025, 1, 1), QTime(6, 0)), QStringLiteral("S1"));
    // Gives A1 a file name different from the FA1 in the window row, so the last check can tell
    // which table the name came from.
    db->exec(QStringLiteral("INSERT INTO ") + M() +
             QStringLiteral("Oferte_2026 VALUES ('A1', 'Comanda A1.zr')"));

    auto core = creeaza();
    core->SetBufferFerIntrePosturi_NrPost(2);
    core->SetBufferFerIntrePosturi_Statie(QStringLiteral("S1"));
    core->SetGasitFerestre(QStringLiteral("x"));
    // Nothing may be queried while the buffer view is hidden; the dataset has to stay closed.
    core->BufferFerIntrePosturi_Refresh(); // the view is closed
    EXPECT_FALSE(core->uqBufferFerIntrePosturi().Active());
    core->FormTabBufferVizibil = true;
    core->BufferFerIntrePosturi_Refresh();
    TZRQuery& b = core->uqBufferFerIntrePosturi();
    ASSERT_TRUE(b.Active());
    // Waiting are the 22 windows of this year and one of last year, 23 in all, and the list stops
    // at 20. It therefore ends at A19, as checked below.
    ASSERT_EQ(b.RecordCount(), 20);
    b.First();
    EXPECT_EQ(b.FieldByName(u"IDUnicOferta")->AsString(), QStringLiteral("Z' OR '1'='1"));
    // Every row tells which yearly table it came from; marking it as read depends on this, since
    // the row may not be in this year's table.
    EXPECT_TRUE(b.FieldByName(u"TableN")->AsString().endsWith(QStringLiteral("ferestre_2025")));
    b.Next();
    EXPECT_EQ(b.FieldByName(u"IDUnicOferta")->AsString(), QStringLiteral("A1"));
    // The window row names its documents table in capitals, and the texts must be found all the
    // same.
    EXPECT_EQ(b.FieldByName(u"Text6")->AsString(), QStringLiteral("sase"));
    EXPECT_EQ(b.FieldByName(u"Text20")->AsString(), QStringLiteral("douazeci"));
    b.Next();
    EXPECT_EQ(b.FieldByName(u"IDUnicOferta")->AsString(), QStringLiteral("A2"));
    // A2 names a documents table that does not exist. Its texts stay empty and the window still
    // appears.
    EXPECT_TRUE(b.FieldByName(u"Text6")->AsString().isEmpty());
    b.Last();
    EXPECT_EQ(b.FieldByName(u"IDUnicOferta")->AsString(), QStringLiteral("A19"));

    // Marking the oldest as read here takes it out and writes "auto" into its station column.
    b.First();
    // Works on the current record, so the First before it decides which window is marked.
    core->BufferFerIntrePosturi_MarcheazaCaCitita();
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT Post3 FROM ") + P() +
                         QStringLiteral("ferestre_2025 WHERE CodUnicElement=50"))
                  .toString(),
              QStringLiteral("auto"));
    // Exactly one row may change. Window 51 stands in the same table, and an id pasted into the
    // condition could have matched it too.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM ") + P() +
                         QStringLiteral("ferestre_2025 WHERE Post3='auto'"))
                  .toInt(),
              1);
    ASSERT_TRUE(core->uqBufferFerIntrePosturi().Active());
    core->uqBufferFerIntrePosturi().First();
    EXPECT_EQ(core->uqBufferFerIntrePosturi().FieldByName(u"IDUnicOferta")->AsString(), QStringLiteral("A1"));
    // Still 20, because A20 moves up into the place that became free; 22 windows are left waiting.
    EXPECT_EQ(core->uqBufferFerIntrePosturi().RecordCount(), 20);

    // Remaining windows of this year at station 3, with their order's file name.
    core->RefreshTabFerRamase();
    TZRQuery& r = *core->uqTabFerRamase();
    ASSERT_TRUE(r.Active());
    // A1 to A22. G1 is already read at station 3, and the windows of 2025 are not part of this
    // list.
    EXPECT_EQ(r.RecordCount(), 22);
    ASSERT_TRUE(r.Locate(QStringLiteral("NrFer"), 1));
    EXPECT_EQ(r.FieldByName(u"NumeFisier")->AsString(), QStringLiteral("Comanda A1.zr"));
    EXPECT_EQ(r.FieldByName(u"PostCurent")->AsString(), QStringLiteral("NO"));
}

// Two separate matters share one core: the login of office users from the main database, with its
// reasons for refusal, and the recovery of a lost connection.
TEST_P(CoreLive, ReconnectsAndOfficeUserLogin) {
    QString drepturi;
    for (int i = 0; i <= 43; ++i)
        drepturi += QStringLiteral(", R%1 VARCHAR(5)").arg(i);
    // The rights are 44 columns, R0 to R43, and both password columns take the binary type of the
    // server at hand.
    db->exec(QStringLiteral("CREATE TABLE ") + M() +
             QStringLiteral("UsersList (UserName VARCHAR(20), Password ") + blob() +
             QStringLiteral(", NewPassword ") + blob() +
             QStringLiteral(", Dezactivat VARCHAR(5), FiltruObligOferte VARCHAR(50)") + drepturi + u')');
    // Set before the stored passwords are made and before the logins that check them, so both
    // sides work with the same key.
    SeteazaCheieLoginZR(QStringLiteral("ABCDEFGHIJKLMNOPQRS"), QStringLiteral("MARCAJ01"));
    for (const char* u : {"ion", "vechi"})
        db->exec(QStringLiteral("INSERT INTO ") + M() +
                     QStringLiteral("UsersList (UserName, Password, Dezactivat, FiltruObligOferte, R5) "
                                    "VALUES (:u, :p, :d, 'Dealer=1', 'x')"),
                 {{QStringLiteral("u"), QLatin1String(u)},
                  {QStringLiteral("p"), ParolaStocataWide(QStringLiteral("secret"))},
                  {QStringLiteral("d"),
                   QLatin1String(u) == QLatin1String("vechi") ? QStringLiteral("x") : QString()}});
    auto core = creeaza();
    // Starts as mlOK, so a refusal that forgot to set the reason would be noticed.
    TMesajLogin m = mlOK;
    EXPECT_FALSE(core->LoginZR(QStringLiteral("ion"), QStringLiteral("gresit"), m));
    EXPECT_EQ(m, mlUserParolaGresita);
    // The password is right here, so the reason given must be the deactivated account and not a
    // wrong password.
    EXPECT_FALSE(core->LoginZR(QStringLiteral("vechi"), QStringLiteral("secret"), m));
    EXPECT_EQ(m, mlUserDezactivat);
    EXPECT_TRUE(core->LoginZR(QStringLiteral("ion"), QStringLiteral("secret"), m));
    EXPECT_EQ(m, mlOK);
    // The list holds the numbers of the filled R columns; R5 alone was set.
    EXPECT_EQ(core->RightsZR(), (QList<int>{5}));
    EXPECT_FALSE(core->uqUserZR().Active());

    // A dropped connection is opened again with the start tables.
    core->ZRConn().SetConnected(false);
    // Closed by hand, so that finding it active afterwards shows that the reconnect opens the
    // start tables too and not just the connection.
    core->uqPosturi().Close();
    core->VerificaConectareaLaServer();
    EXPECT_TRUE(core->ZRConn().Connected());
    EXPECT_TRUE(core->uqPosturi().Active());
    EXPECT_EQ(core->NumePost(3), QStringLiteral("Asamblare"));
}

// Runs the whole set once for every configured server; pg() then chooses names and column types in
// the fixture.
INSTANTIATE_TEST_SUITE_P(Servere, CoreLive, testing::liveDbServers(), testing::liveDbServerName);

} // namespace
} // namespace zr
