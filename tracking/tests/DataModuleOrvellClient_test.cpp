// The business core without a database: the statements as text (SQL Server among them), the
// names of yearly and weekly tables, the station helpers, and creation with the server down.
#include "foundation/ZRConnection.h"
#include "foundation/tests/support/Conexiune.h"
#include "platform/Exceptions.h"
#include "platform/Registry.h"
#include "platform/testing/TemporaryRegistryRoot.h"
#include "tracking/DataModuleOrvellClient.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zr {
namespace {

using Core = TDataModuleOrvellClient;

QDateTime dt(int y, int m, int d, int h = 0, int mi = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, mi));
}

// ---- counting statements -----------------------------------------------------------------------

Core::TSqlCitiri citiri(TTipCitiri tip, Core::TTipTotalCitiri total) {
    // Sets what the counting tests share and leaves the rest at its defaults. Station 3 is why the
    // expected texts name Post3, Post3Data and Post3Secundar.
    Core::TSqlCitiri a;
    a.Tip = ServerType::SQLServer;
    a.Tabel = QStringLiteral("Fab_zrorvell.dbo.ferestre_2026");
    a.TabelConsum = QStringLiteral("Fab_zrorvell.dbo.consumelement_2026");
    a.TipContor = tip;
    a.TipTotal = total;
    a.NrPost = 3;
    return a;
}

// A count is made of two selects: readings with one operator (NrUtiliz 1, Post3Secundar is 'NO')
// and readings with two (NrUtiliz 2). Filter values have to travel as parameters named with the
// prefix c0_.
TEST(SqlCitiri, CountByNumberOnSqlServerBindsEveryText) {
    Core::TSqlCitiri a = citiri(TTipCitiri::Ferestre, Core::TTipTotalCitiri::Numar);
    // The quote would end a string literal if the name were pasted into the statement. The checks
    // below look for it in the text and expect the unchanged value in c0_U.
    a.User = QStringLiteral("ion' OR 1=1 --");
    a.UserSec = QStringLiteral("ana");
    a.TaraLivrare = QStringLiteral("RO");
    // The period is half open, start included and end excluded: 1 March to 2 March is exactly one
    // day, and a reading at midnight on the 2nd falls into the next period.
    a.DataStart = dt(2026, 3, 1);
    a.DataEnd = dt(2026, 3, 2);
    QStringList sql;
    SqlParams p;
    Core::SqlCitiri(sql, p, a);
    const QString text = sql.join(u'\n');
    EXPECT_EQ(sql.first(), QStringLiteral("SELECT Count(*) AS NrCitiri, a.Post3 AS PostX, 1 AS NrUtiliz"));
    EXPECT_TRUE(
        text.contains(QStringLiteral("FROM Fab_zrorvell.dbo.ferestre_2026 AS a\nWHERE\na.Post3<>'NO'\nAND "
                                     "a.Post3Secundar='NO'\nAND a.Post3Data>=:c0_DS AND a.Post3Data<:c0_DE\n"
                                     "AND (a.Post3=:c0_U OR a.Post3=:c0_US)\nAND LOWER(a.TaraLivrare) LIKE "
                                     ":c0_TL ESCAPE '!'\nGROUP BY a.Post3")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(
        QStringLiteral("UNION ALL\nSELECT Count(*) AS NrCitiri, a.Post3 AS PostX, 2 AS NrUtiliz")));
    EXPECT_TRUE(text.contains(QStringLiteral("AND a.Post3Secundar<>'NO'")));
    EXPECT_FALSE(text.contains(QStringLiteral("ion'")));
    // A plain count takes nothing from the consumption table, so there must be no join even though
    // TabelConsum is filled in.
    EXPECT_FALSE(text.contains(QStringLiteral("INNER JOIN")));
    EXPECT_EQ(p.find(QStringLiteral("c0_U"))->toString(), a.User);
    // The country is lower-cased and gets a trailing % to match by prefix: RO becomes ro%,
    // compared with the lower-cased column.
    EXPECT_EQ(p.find(QStringLiteral("c0_TL"))->toString(), QStringLiteral("ro%"));
    EXPECT_EQ(p.find(QStringLiteral("c0_DS"))->toDateTime(), a.DataStart);
    EXPECT_EQ(text.count(QStringLiteral("UNION ALL")), 1);
}

TEST(SqlCitiri, HoursAndPriceJoinEveryKindAndNeverDivideByZero) {
    struct Caz {
        TTipCitiri tip;
        Core::TTipTotalCitiri total;
        const char* join;
        const char* select;
    };
    // Ferestre and Accesorii match on order and element alone, while the other kinds need one more
    // key for the part, such as NrRama. The element's minutes are divided by its piece count, then
    // by 60 for hours or multiplied by the price: 120 minutes over 2 pieces is 1 hour.
    const Caz cazuri[] = {
        {TTipCitiri::Ferestre, Core::TTipTotalCitiri::Ore,
         "ON a.IDUnicOferta = c.IDUnicOferta AND a.PrimulCodUnicElement = c.PrimulCodUnicElement\n",
         "SELECT SUM(c.MinuteNormareTotal / NULLIF(c.NrBucTotalElement, 0) / 60) AS TotalOre"},
        {TTipCitiri::Accesorii, Core::TTipTotalCitiri::Ore,
         "ON a.IDUnicOferta = c.IDUnicOferta AND a.PrimulCodUnicElement = c.PrimulCodUnicElement\n",
         "SELECT SUM(c.MinuteNormareTotal / NULLIF(c.NrBucTotalElement, 0) / 60) AS TotalOre"},
        {TTipCitiri::Rame, Core::TTipTotalCitiri::Pret, "c.PrimulCodUnicElement AND a.NrRama=c.NrRama\n",
         "SELECT SUM(c.MinuteNormareTotal / NULLIF(c.NrBucTotalElement, 0) * c.PretCuTaxe) AS TotalPret"},
        {TTipCitiri::ProfileUnice, Core::TTipTotalCitiri::Ore, "AND a.IDUnicProfil=c.IDUnicProfil\n",
         "AS TotalOre"},
        {TTipCitiri::Termopane, Core::TTipTotalCitiri::Pret, "AND a.NrTermopan=c.NrTermopan\n",
         "AS TotalPret"},
    };
    for (const Caz& c : cazuri) {
        Core::TSqlCitiri a = citiri(c.tip, c.total);
        a.CoduriManopere = {QStringLiteral("M1"), QStringLiteral("M'2")};
        a.Detaliat = true;
        a.SiPostSecundar = true;
        // The filter is written with bare column names, but NrRama exists in both joined tables
        // and would be ambiguous. The statement has to put a. before each column and leave the
        // quoted 'x' as it is.
        a.FiltruSuplim = QStringLiteral("NrRama>0 AND TipProfil<>'x'");
        QStringList sql;
        SqlParams p;
        Core::SqlCitiri(sql, p, a);
        // The added line feed lets an expected fragment that ends in one match on the last line
        // too.
        const QString text = sql.join(u'\n') + u'\n';
        SCOPED_TRACE(text.toStdString());
        EXPECT_TRUE(text.contains(QLatin1String(c.join)));
        EXPECT_TRUE(text.startsWith(QLatin1String(c.select)) || text.contains(QLatin1String(c.select)));
        // NULLIF turns a piece count of 0 into NULL, which SUM skips. A bare division would make
        // the server reject the whole statement because of one such row.
        EXPECT_FALSE(text.contains(QStringLiteral("/ c.NrBucTotalElement")));
        // One call gives three selects here, the two by main operator and a third added by
        // SiPostSecundar. Each needs its own join, code list and extra filter, or the parts of the
        // union would count different rows.
        EXPECT_EQ(text.count(QStringLiteral("INNER JOIN Fab_zrorvell.dbo.consumelement_2026 AS c")), 3);
        EXPECT_EQ(text.count(QStringLiteral("AND c.Cod_Mag IN (:c0_M0,:c0_M1)")), 3);
        // Six is three selects times two: columns outside an aggregate must stand both in the
        // select list and in GROUP BY.
        EXPECT_EQ(text.count(QStringLiteral(", c.Cod_Mag, c.Denumire")), 6);
        EXPECT_EQ(text.count(QStringLiteral("AND (a.NrRama>0 AND a.TipProfil<>'x')")), 3);
        EXPECT_EQ(p.find(QStringLiteral("c0_M1"))->toString(), QStringLiteral("M'2"));
    }
}

// The third select credits the second operator, so it filters and groups by Post3Secundar. It also
// asks for Post3<>'NO', because a row can still hold a second name after its main reading was
// taken back.
TEST(SqlCitiri, SecondOperatorPartSkipsCancelledReadingsAndCallsKeepTheirValues) {
    Core::TSqlCitiri a = citiri(TTipCitiri::Ferestre, Core::TTipTotalCitiri::Numar);
    a.SiPostSecundar = true;
    a.User = QStringLiteral("A");
    QStringList sql;
    SqlParams p;
    Core::SqlCitiri(sql, p, a);
    const QString text = sql.join(u'\n');
    EXPECT_TRUE(text.contains(QStringLiteral(
        "a.Post3Secundar AS PostX, 2 AS NrUtiliz\nFROM Fab_zrorvell.dbo.ferestre_2026 AS a\nWHERE\n"
        "a.Post3Secundar<>'NO'\nAND a.Post3<>'NO'\nAND (a.Post3Secundar=:c0_U)\nGROUP BY a.Post3Secundar")))
        << text.toStdString();
    // A second table on the same query: its own names, the first ones untouched.
    a.Tabel = QStringLiteral("Fab_zrorvell.dbo.ferestre_2025");
    a.User = QStringLiteral("B");
    Core::SqlCitiri(sql, p, a);
    EXPECT_EQ(p.find(QStringLiteral("c0_U"))->toString(), QStringLiteral("A"));
    EXPECT_EQ(p.find(QStringLiteral("c1_U"))->toString(), QStringLiteral("B"));
    // The second call appends to the same lines. Each call brings three selects with two UNION ALL
    // between them, and one more links the calls: 2 + 1 + 2 = 5.
    EXPECT_EQ(sql.join(u'\n').count(QStringLiteral("UNION ALL")), 5);
    // Counting per workplace binds the workplace and ignores the users.
    a.PerStatie = true;
    a.NumeStatie = QStringLiteral("Hala 1");
    // Empty lists start the numbering again, hence c0_ST and not c2_ST.
    QStringList s2;
    SqlParams p2;
    Core::SqlCitiri(s2, p2, a);
    EXPECT_TRUE(s2.contains(QStringLiteral("AND a.Post3Statie=:c0_ST")));
    EXPECT_FALSE(s2.join(u'\n').contains(QStringLiteral(":c0_U")));
}

// ---- buffer, remaining windows and log rows -----------------------------------------------------

TEST(SqlBuffer, LimitAppliesToTheUnionOnEveryServer) {
    // The rows wanted have passed station 3 and are still 'NO' at station 5. Two yearly tables are
    // given because such rows can lie on both sides of a year's end.
    const QStringList t{QStringLiteral("F.dbo.ferestre_2026"), QStringLiteral("F.dbo.ferestre_2025")};
    const QString ss = Core::SqlBufferCandidati(ServerType::SQLServer, t, 3, 5, true);
    EXPECT_EQ(ss,
              QStringLiteral("SELECT TOP (20) * FROM (\n"
                             "SELECT IDUnicOferta, CodUnicElement, NumeFisFerestre2, Post3Data, "
                             "'F.dbo.ferestre_2026' AS TableN FROM F.dbo.ferestre_2026 WHERE Post3<>'NO' AND "
                             "Post3Statie=:Statie AND Post5='NO'\nUNION ALL\n"
                             "SELECT IDUnicOferta, CodUnicElement, NumeFisFerestre2, Post3Data, "
                             "'F.dbo.ferestre_2025' AS TableN FROM F.dbo.ferestre_2025 WHERE Post3<>'NO' AND "
                             "Post3Statie=:Statie AND Post5='NO'\n) AS U ORDER BY Post3Data"));
    // A second TOP inside one of the branches would cut that year's rows before they are sorted,
    // and the 20 oldest of both years together could be missed.
    EXPECT_EQ(ss.count(QStringLiteral("TOP")), 1);
    for (ServerType tip : {ServerType::PostgreSQL, ServerType::MySQL}) {
        // These servers take the limit at the end. A single table still goes through the derived
        // table U, and passing false drops the workplace condition along with its parameter.
        const QString s = Core::SqlBufferCandidati(tip, t.mid(0, 1), 3, 5, false);
        EXPECT_TRUE(s.endsWith(QStringLiteral(") AS U ORDER BY Post3Data LIMIT 20")));
        EXPECT_FALSE(s.contains(QStringLiteral("TOP")));
        EXPECT_FALSE(s.contains(QStringLiteral(":Statie")));
    }
}

TEST(SqlBuffer, RowStatementBindsTheRowsValues) {
    // The last argument numbers the parameters, here :I4 and :C4. The table name is also selected
    // as text, so that a fetched row tells which yearly table it came from.
    EXPECT_EQ(Core::SqlBufferRand(QStringLiteral("F.dbo.ferestre_2026"),
                                  QStringLiteral("F.dbo.ferestre2_2026_10"), 3, 4),
              QStringLiteral("SELECT A.NumeFisier, A.Denumire, B.Text6, B.Text20, A.Post3Data, \n"
                             "  'F.dbo.ferestre_2026' as TableN, A.IDUnicOferta, A.CodUnicElement\n"
                             "FROM F.dbo.ferestre_2026 AS A\n"
                             "LEFT OUTER JOIN F.dbo.ferestre2_2026_10 AS B\n"
                             "ON A.IDUnicOferta=B.IDUnicOferta AND A.CodUnicElement=B.CodUnicElement\n"
                             "WHERE A.IDUnicOferta=:I4\nAND A.CodUnicElement=:C4"));
    // Without a second table there is no join, and Text6 and Text20 become empty texts under the
    // same names, so code reading the result finds the same columns.
    const QString fara = Core::SqlBufferRand(QStringLiteral("t_2025"), QString(), 3, 0);
    EXPECT_TRUE(fara.startsWith(
        QStringLiteral("SELECT A.NumeFisier, A.Denumire, '' AS Text6, '' AS Text20, A.Post3Data")));
    EXPECT_FALSE(fara.contains(QStringLiteral("JOIN")));
}

TEST(SqlBuffer, RemainingWindowsAndLogRow) {
    EXPECT_EQ(Core::SqlTabFerRamase(QStringLiteral("F.dbo.ferestre_2026"), QStringLiteral("Oferte_2026"), 4),
              QStringLiteral(
                  "SELECT B.NumeFisier, A.Denumire, A.CodCicluProd, A.NrFer, A.Post4 AS PostCurent, A.Data, "
                  "A.NrFisiereCNC FROM F.dbo.ferestre_2026 AS A LEFT OUTER JOIN Oferte_2026 AS B ON "
                  "A.IDUnicOferta=B.IDUnicOferta WHERE A.Post4='NO' ORDER BY Data, NumeFisier, NrFer"));
    // An empty orders table name leaves out the join.
    EXPECT_FALSE(Core::SqlTabFerRamase(QStringLiteral("t"), QString(), 4).contains(QStringLiteral("JOIN")));
    // With false the server's own time expression takes the place of :1. The other parameters
    // still begin at :2, so the values are bound under the same numbers in both forms.
    const QString acum =
        Core::SqlLogLocal(QStringLiteral("F.dbo.log_2026"), false, QStringLiteral("GETDATE()"));
    EXPECT_TRUE(acum.startsWith(
        QStringLiteral("INSERT INTO F.dbo.log_2026 (Data, AppName, UserName, UserNameSecundar, "
                       "CodUnicOferta, IDUnicOferta, Obiect, CodBare, Actiune, Msg, MsgColor, "
                       "MemoryUsedKB, Text, ProcessId, ComputerName, Statie, Locatie, Post) "
                       "VALUES(GETDATE(), :2,")));
    EXPECT_TRUE(acum.endsWith(QStringLiteral(":15,:16, :17, :18)")));
    EXPECT_TRUE(Core::SqlLogLocal(QStringLiteral("x"), true, QStringLiteral("GETDATE()"))
                    .contains(QStringLiteral("VALUES(:1, :2")));
}

// ---- names and station helpers ------------------------------------------------------------------

TEST(NumeTabele, WeeklyMonthlyAndNumberedNames) {
    struct Caz {
        QDate data;
        const char* nume;
    };
    // The year in the name is the ISO week's year, which can differ from the calendar year: 31
    // December 2024 lies in week 1 of 2025, and 1 January 2021 in week 53 of 2020. Joining the
    // calendar year to the week number would give 2024_01, the name of a table almost a year
    // older.
    const Caz cazuri[] = {
        {QDate(2024, 12, 31), "ferestre2_2025_01"},
        {QDate(2021, 1, 1), "ferestre2_2020_53"},
        {QDate(2026, 6, 15), "ferestre2_2026_25"},
    };
    for (const Caz& c : cazuri)
        EXPECT_EQ(Core::CreazaNumeTabelX_Saptamana(QStringLiteral("ferestre2"), c.data.startOfDay()),
                  QLatin1String(c.nume));
    // Numbers are padded to two digits but not cut, so 7 becomes 07 and 123 stays whole.
    EXPECT_EQ(Core::NumeTabelStocProfile(7), QStringLiteral("StocProfile07"));
    EXPECT_EQ(Core::NumeTabelStocProfile(123), QStringLiteral("StocProfile123"));
    EXPECT_EQ(Core::NumeTabelOptimizari(dt(2026, 3, 9)), QStringLiteral("Optimizari_2026_03"));
    EXPECT_EQ(Core::NumeTabelOferte(dt(2026, 1, 1)), QStringLiteral("Oferte_2026"));
    EXPECT_EQ(Core::NumeTabelOferte2(dt(2025, 12, 31)), QStringLiteral("Oferte2_2025"));
    // A database prefix does not disturb the reading of the year. An ending that is not a number,
    // or a name too short to hold a year, throws instead of giving a year that would lead to a
    // wrong table.
    EXPECT_EQ(Core::AnDinNumeTabel(QStringLiteral("db.ferestre_2024")), 2024);
    EXPECT_THROW(Core::AnDinNumeTabel(QStringLiteral("ferestre_20x4")), EConvertError);
    EXPECT_THROW(Core::AnDinNumeTabel(QStringLiteral("ab")), EConvertError);
}

TEST(PostHelpers, KindsSqlListsAndStationRecord) {
    EXPECT_EQ(Core::TipCitiriDinInt(1), TTipCitiri::Ferestre);
    EXPECT_EQ(Core::TipCitiriDinInt(5), TTipCitiri::Accesorii);
    // Numbers outside the known kinds become Fara, so a stray stored value does not turn into an
    // undefined enum value.
    EXPECT_EQ(Core::TipCitiriDinInt(7), TTipCitiri::Fara);
    EXPECT_EQ(Core::TipCitiriDinInt(-1), TTipCitiri::Fara);
    // The spelling decides: the singular Termopan gives 4 and the plural gives 0, while the plural
    // Accesorii gives 5. Unknown text gives 0 and does not throw.
    EXPECT_EQ(Core::TipCitiriDinText(QStringLiteral("Termopan")), 4);
    EXPECT_EQ(Core::TipCitiriDinText(QStringLiteral("Termopane")), 0);
    EXPECT_EQ(Core::TipCitiriDinText(QStringLiteral("rame")), 0);
    EXPECT_EQ(Core::TipCitiriDinText(QStringLiteral("Accesorii")), 5);
    // Lines are trimmed, empty ones dropped and quotes doubled, because the result is a list of
    // SQL literals. Blank input gives an empty text, and since IN () is not valid SQL, a caller
    // building such a condition has to test for it.
    EXPECT_EQ(Core::ListaSQLDinLinii(QStringLiteral("  A1 \r\n\r\nB'2")), QStringLiteral("'A1','B''2'"));
    EXPECT_EQ(Core::ListaSQLDinLinii(QStringLiteral(" \n")), QString());

    // The fields are first given values other than their defaults; otherwise the checks would pass
    // even if InitializeazaPost did nothing.
    TPost p;
    p.SListDocFer = {QStringLiteral("1")};
    p.cdsTexteSup = std::make_unique<TQKClientDataSet>();
    p.TipCitiri = TTipCitiri::Rame;
    p.swBlocareReScanare = true;
    InitializeazaPost(p);
    EXPECT_TRUE(p.SListDocFer.isEmpty());
    EXPECT_EQ(p.cdsTexteSup, nullptr);
    EXPECT_EQ(p.TipCitiri, TTipCitiri::Fara);
    EXPECT_FALSE(p.swBlocareReScanare);
}

// ---- creation with the database server down ------------------------------------------------------

class CoreFaraServer : public ::testing::Test {
protected:
    // Built before SetUp runs, so the keys written there go to the temporary root and each test
    // starts from the same settings.
    testing::TemporaryRegistryRoot reg;
    QTemporaryDir prog;
    int port = 0;

    void SetUp() override {
        port = test::scrieConexiuneFaraServer(QStringLiteral("nimic"));
        // The settings are spread over two keys: the start delay is in one, the station number and
        // the final stations in the other. The tests expect to find both sets in a single core.
        Registry r(RegistryRoot::CurrentUser);
        ASSERT_TRUE(r.OpenKey(kCheieRegistryZROrvell, true));
        r.WriteInteger(QStringLiteral("IntarzierePornire"), 4);
        Registry c(RegistryRoot::CurrentUser);
        ASSERT_TRUE(c.OpenKey(kCheieRegistryVeche, true));
        c.WriteInteger(QStringLiteral("NrPost"), 3);
        c.WriteString(QStringLiteral("MemoPosturiFinal"), QStringLiteral("5\r\n6"));
    }
    TOptiuniCoreOrvell optiuni() {
        TOptiuniCoreOrvell o;
        o.CaleProgram = prog.path();
        o.NumeProgram = QStringLiteral("ZROrvellClient");
        // A fixed computer name makes the default station and workplace names the same on every
        // machine that runs the tests.
        o.NumeCalculator = [] { return QStringLiteral("PC-HALA-2"); };
        return o;
    }
};

TEST_F(CoreFaraServer, StartsWithMessagesSafeCallbacksAndNoConnectedObjects) {
    // The old entry shows that the constructor empties the list it is given: one message must
    // remain, and it is not this one.
    QStringList mesaje{QStringLiteral("vechi")};
    // Starts at -1 so that 4, the stored delay, can only come from the callback being called.
    int intarziere = -1;
    Core core([&](int s) { intarziere = s; }, {}, mesaje, QStringLiteral("Klingon"), false, optiuni());
    EXPECT_EQ(intarziere, 4);
    ASSERT_EQ(mesaje.size(), 1) << mesaje.join(u'|').toStdString();
    EXPECT_FALSE(mesaje.contains(QStringLiteral("vechi")));
    EXPECT_EQ(core.MesajeCreare(), mesaje);
    EXPECT_FALSE(core.ZRConn().Connected());
    // The objects that work on the database stay null without a connection, so code using them has
    // to test the pointer first.
    EXPECT_EQ(core.ConfigClient(), nullptr);
    EXPECT_EQ(core.ConfigPendar(), nullptr);
    EXPECT_EQ(core.uqTabFerRamase(), nullptr);
    EXPECT_EQ(core.AppName(), QStringLiteral("ZROrvellClient"));
    EXPECT_EQ(core.NrPost(), 3);
    // The value was stored as MemoPosturiFinal, without Fer in the name, and still has to arrive
    // as the list for windows.
    EXPECT_EQ(core.MemoPosturiFinalFer(), QStringLiteral("5\r\n6"));
    EXPECT_EQ(core.NumeStatie(), QStringLiteral("PC-HALA-2"));
    EXPECT_EQ(core.Locatie(), QStringLiteral("PC-HALA-2"));
    EXPECT_EQ(core.DefaultClientTheme(), QStringLiteral("neptune"));
    // The language asked for in the constructor is not a known one, so English is used.
    EXPECT_EQ(core.DefaultClientLang(), QStringLiteral("English"));
    EXPECT_EQ(core.CoefMulAfisCitiri(), 1.0);
    EXPECT_EQ(core.RootPath(), reg.dataHome() + QStringLiteral("/Brendlor/ZROrvell_Client/"));
    EXPECT_EQ(core.FisierIni(), core.RootPath() + QStringLiteral("ZROrvell_Client.ini"));
    EXPECT_TRUE(core.LimbiUnicodeV2().isEmpty());
    EXPECT_EQ(core.devicePixelRatio(), 1.0);

    // Every slot may be called before the user interface plugs anything in.
    for (auto* p : {&core.Proc_ReseteazaAfisari, &core.Proc_ExecutaSunetOK, &core.Proc_FormUrmarireAfiseaza,
                    &core.Proc_FormDiverseAfiseaza, &core.Proc_DOC1, &core.Proc_DOC5, &core.Proc_PRINTDOC1,
                    &core.Proc_PGUP, &core.Proc_PGDOWN, &core.Proc_CANCEL})
        (*p)();
    core.Proc_DOC_(7);
    core.ExecutaPRINTDOC(QStringLiteral("PRINTDOC12"));
    TTipDefect tip = TTipDefect::Profil;
    QString info = QStringLiteral("x");
    // The slot's default overwrites both output arguments, Profil with FerAccTerm and the text
    // with nothing, so a caller does not go on with the values of an earlier defect.
    core.Proc_DEFECT_Info(true, tip, info);
    EXPECT_TRUE(info.isEmpty());
    EXPECT_EQ(tip, TTipDefect::FerAccTerm);
    // A slot a program emptied does nothing either.
    core.Proc_DEFECT_Info = {};
    info = QStringLiteral("y");
    // The slot holds nothing now, so it is reached through the wrapper, which still clears the
    // text.
    core.ApeleazaDEFECT_Info(false, tip, info);
    EXPECT_TRUE(info.isEmpty());
    core.Proc_PRINTDOC3 = {};
    core.ExecutaPRINTDOC(QStringLiteral("PRINTDOC3"));
    int tiparit = 0;
    // PRINTDOC12 has no slot of its own here, so the number after the word is passed to the
    // general slot. An ending that is not a number throws.
    core.Proc_PRINTDOC_ = [&](int n) { tiparit = n; };
    core.ExecutaPRINTDOC(QStringLiteral("PRINTDOC12"));
    EXPECT_EQ(tiparit, 12);
    EXPECT_THROW(core.ExecutaPRINTDOC(QStringLiteral("PRINTDOCX")), EConvertError);

    // What needs the connection is guarded or says why it cannot work.
    core.RefreshTabFerRamase();
    EXPECT_EQ(core.NumarPostPendarSrv(), core.ZRConn().NumarPostPendarSrv());
    // Written as a try block because the text matters as well as the type: the error must repeat
    // the message from creation, which tells the user why there is no connection.
    try {
        core.LoginZROrvell(QStringLiteral("USER00001abc"), false);
        FAIL() << "login without a connection";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Connection to SQL server faild: \r\n") + mesaje.first());
    }
    // Logging off without a login must pass quietly; an exception here would fail the test.
    core.LogOffZROrvell();
    EXPECT_EQ(core.lblNrFerAziCaption(1.0), QString());
    // Stations are numbered from 1 to NrMaxPosturi inclusive, so 0 and the maximum plus one both
    // throw. A valid station without readings gives zero.
    EXPECT_THROW(core.NrCitiriPost(0), EArgumentOutOfRange);
    EXPECT_THROW(core.NrCitiriPost(NrMaxPosturi.load() + 1), EArgumentOutOfRange);
    EXPECT_EQ(core.NrCitiriPost(1).CititeAzi, 0.0);
}

TEST_F(CoreFaraServer, SettersAndServerBuildAndRegistryRoundTrip) {
    QStringList mesaje;
    {
        Core core({}, {}, mesaje, QString(), false, optiuni());
        // Leading blanks are removed before the cut at 20 characters, and the cut leaves the space
        // after asamblare as the 20th. Cutting first would spend seven of the 20 places on blanks.
        core.SetNumeStatie(QStringLiteral("       Statia de asamblare numarul 12      "));
        EXPECT_EQ(core.NumeStatie(), QStringLiteral("Statia de asamblare "));
        core.SetLocatie(QStringLiteral(" Hala B "));
        EXPECT_EQ(core.Locatie(), QStringLiteral("Hala B"));
        core.SetNrPost(8);
        core.SaveSettings();
    }
    {
        // A second core reads back what the first one saved. 8 differs from the 3 written in
        // SetUp, so the old value cannot pass for the saved one.
        Core core({}, {}, mesaje, QString(), false, optiuni());
        EXPECT_EQ(core.NrPost(), 8);
        // Trimmed on comparison, so the check does not depend on the trailing space surviving in
        // the registry.
        EXPECT_EQ(core.NumeStatie().trimmed(), QStringLiteral("Statia de asamblare"));
        EXPECT_EQ(core.Locatie(), QStringLiteral("Hala B"));
    }
    // A server session names its workplace itself.
    Core srv(
        {}, [](const QString&, TMsgDlgType) { return false; }, mesaje, QString(), true, optiuni());
    EXPECT_EQ(srv.NrPost(), 8);
    // Both names were saved above, yet a server session leaves them empty and takes over just the
    // station number.
    EXPECT_TRUE(srv.NumeStatie().isEmpty());
    EXPECT_TRUE(srv.Locatie().isEmpty());
}

TEST_F(CoreFaraServer, DataFolderFromAppDataIsCreated) {
    QTemporaryDir appData;
    Registry r(RegistryRoot::CurrentUser);
    // A stored AppData path takes precedence over the default data folder. It has to be written
    // before the core is created, because the constructor works out RootPath.
    ASSERT_TRUE(r.OpenKey(
        QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders"), true));
    r.WriteString(QStringLiteral("AppData"), appData.path());
    QStringList mesaje;
    Core core({}, {}, mesaje, QString(), false, optiuni());
    EXPECT_EQ(core.RootPath(), appData.path() + QStringLiteral("/Brendlor/ZROrvell_Client/"));
    // The constructor has to create the folder, both levels of it, since later writes such as
    // test.txt expect it to exist.
    EXPECT_TRUE(QDir(core.RootPath()).exists());
    core.ScrieInFisierTemp(QStringLiteral("abc"));
    EXPECT_TRUE(QFile::exists(core.RootPath() + QStringLiteral("test.txt")));
}

// With nothing stored the files go to the user's data folder, never beside the program.
TEST_F(CoreFaraServer, DataFolderDefaultsToUserDataNotProgramFolder) {
    // SetUp stores no AppData value, which is what brings the fallback folder into play.
    QStringList mesaje;
    {
        Core core({}, {}, mesaje, QString(), false, optiuni());
        EXPECT_EQ(core.RootPath(), reg.dataHome() + QStringLiteral("/Brendlor/ZROrvell_Client/"));
        EXPECT_TRUE(QDir(core.RootPath()).exists());
        core.SaveSettings();
    }
    // prog is the program path handed over in optiuni(), so a file saved there would show up. The
    // check stands after the core's scope, so files written during its destruction count too.
    EXPECT_TRUE(QDir(prog.path()).isEmpty(QDir::Files | QDir::NoDotAndDotDot))
        << "nothing written beside the program";
}

} // namespace
} // namespace zr
