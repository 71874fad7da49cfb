// The watch's rules that need no screen: final-column titles, the console chord, dates moved
// between years, the row limit, the years a count reads, export names, reading values and the
// connection settings worth saving.
#include "foundation/QKClientDataSet.h"
#include "tracking/ZROrvellWathBaza.h"
#include "watch/ContorCitiri.h"
#include "watch/WatchReguli.h"

#include <gtest/gtest.h>

namespace zr {
namespace {

// The digits are taken as one number, so FinalFer105 is station 105, not 5. Letters or nothing
// after the prefix give 0 and an empty title. The prefix matches in any case, while the title
// repeats the column as it was spelled.
TEST(TitluColoanaFinal, StationNumberComesFromTheWholeRestOfTheName) {
    const auto nume = [](int n) { return QStringLiteral("Statia %1").arg(n); };
    struct Caz {
        const char* camp;
        int nr;
        const char* titlu;
    } cazuri[] = {
        {"FinalFer12", 12, "Statia 12 (FinalFer12)"},
        {"FinalFer5", 5, "Statia 5 (FinalFer5)"},
        {"FinalFer105", 105, "Statia 105 (FinalFer105)"},
        {"finalacc7", 7, "Statia 7 (finalacc7)"},
        {"FinalPrUnic3", 3, "Statia 3 (FinalPrUnic3)"},
        {"FinalFerX", 0, ""},
        {"FinalFer", 0, ""},
        {"IDUnicOferta", 0, ""},
    };
    for (const Caz& c : cazuri) {
        EXPECT_EQ(NrPostColoanaFinal(QLatin1String(c.camp)), c.nr) << c.camp;
        EXPECT_EQ(TitluColoanaFinal(QLatin1String(c.camp), nume), QString::fromUtf8(c.titlu)) << c.camp;
    }
}

// Only a leap day can change: 29 February 2024 stays the 29th in 2028, and 28 February 2025 stays
// the 28th in 2024 although that month has one day more.
TEST(MutaInAnul, KeepsMonthAndDayAndTakesLeapDayToTheLastOfFebruary) {
    EXPECT_EQ(MutaInAnul(QDate(2024, 2, 29), 2025), QDate(2025, 2, 28));
    EXPECT_EQ(MutaInAnul(QDate(2025, 2, 28), 2024), QDate(2024, 2, 28));
    EXPECT_EQ(MutaInAnul(QDate(2024, 2, 29), 2028), QDate(2028, 2, 29));
    EXPECT_EQ(MutaInAnul(QDate(2026, 12, 31), 2025), QDate(2025, 12, 31));
}

TEST(PerioadaImplicitaCitiri, TheWholeDayNeverEmptyAndInsideItsYear) {
    const struct {
        QDate azi;
        QDateTime start, end;
    } cazuri[] = {
        {QDate(2026, 3, 10), QDateTime(QDate(2026, 3, 10), QTime(0, 0)),
         QDateTime(QDate(2026, 3, 11), QTime(0, 0))},
        {QDate(2024, 2, 28), QDateTime(QDate(2024, 2, 28), QTime(0, 0)),
         QDateTime(QDate(2024, 2, 29), QTime(0, 0))},
        {QDate(2026, 12, 31), QDateTime(QDate(2026, 12, 31), QTime(0, 0)),
         QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59))},
    };
    for (const auto& c : cazuri) {
        const auto [start, end] = PerioadaImplicitaCitiri(c.azi);
        EXPECT_EQ(start, c.start) << c.azi.toString().toStdString();
        EXPECT_EQ(end, c.end) << c.azi.toString().toStdString();
        // Strictly less: an end equal to the start would be an empty period.
        EXPECT_LT(start, end);
    }
}

TEST(LimitaDinText, WholeNumbersOfZeroOrMore) {
    struct Caz {
        const char* text;
        bool ok;
        int limita;
    } cazuri[] = {{"0", true, 0},    {" 250 ", true, 250}, {"-1", false, 7},
                  {"abc", false, 7}, {"", false, 7},       {"2.5", false, 7}};
    for (const Caz& c : cazuri) {
        // 7 is the caller's limit from before the call. A refused text must leave it alone, so the
        // failing cases expect 7 again; " 250 " shows that blanks around the number are accepted.
        int l = 7;
        EXPECT_EQ(LimitaDinText(QLatin1String(c.text), l), c.ok) << c.text;
        EXPECT_EQ(l, c.limita) << c.text;
    }
}

// The list runs from the newest year down. November 2024 to February 2026 gives 2026, 2025, 2024
// and then 2023, the year before the start.
TEST(AniCitiri, EveryYearOfThePeriodAndTheOneBefore) {
    EXPECT_EQ(AniCitiri(QDate(2026, 1, 1), QDate(2026, 3, 1)), (QList<int>{2026, 2025}));
    EXPECT_EQ(AniCitiri(QDate(2024, 11, 1), QDate(2026, 2, 1)), (QList<int>{2026, 2025, 2024, 2023}));
    // An end before the start reads the start's years.
    EXPECT_EQ(AniCitiri(QDate(2026, 5, 1), QDate(2025, 1, 1)), (QList<int>{2026, 2025}));
}

TEST(NumeFisierExportPost, NeverAPath) {
    // A slash in the period or in the station's name would turn part of the file name into a
    // folder. The ending shows the replacement: Banc/1 becomes Banc-1, after the station number.
    const QString n = NumeFisierExportPost(QStringLiteral("10/03/2026 00:00-11/03/2026 00:00-Ferestre"), 3,
                                           QStringLiteral("Banc/1"));
    EXPECT_FALSE(n.contains(u'/'));
    EXPECT_FALSE(n.contains(u'\\'));
    EXPECT_TRUE(n.endsWith(QStringLiteral("-3-Banc-1")));
}

TEST(SetariConexiuneValide, OnlyUsableSettingsAreSaved) {
    // Each refused row breaks one rule: type empty or unknown, server only a blank, database
    // empty, a letter within a port, a port above 65535. A blank after a comma is accepted, and so
    // is port 0.
    struct Caz {
        const char *tip, *server, *baza, *porturi;
        bool ok;
    } cazuri[] = {
        {"PostgreSQL", "db1", "tavermo", "", true},
        {"MySQL", "db1", "tavermo", "7000,8000, 3306", true},
        {"SQL Server", "db1", "tavermo", "0", true},
        {"", "db1", "tavermo", "", false},
        {"Oracle", "db1", "tavermo", "", false},
        {"MySQL", " ", "tavermo", "", false},
        {"MySQL", "db1", "", "", false},
        {"MySQL", "db1", "tavermo", "33o6", false},
        {"MySQL", "db1", "tavermo", "70000", false},
    };
    for (const Caz& c : cazuri)
        EXPECT_EQ(SetariConexiuneValide(QLatin1String(c.tip), QLatin1String(c.server), QLatin1String(c.baza),
                                        QLatin1String(c.porturi)),
                  c.ok)
            << c.tip << " " << c.server << " " << c.porturi;
}

// One station's reading rows as the counting statement returns them.
void randuri(ClientDataSet& R, const char* APrima,
             std::initializer_list<std::tuple<double, const char*, int>> ARanduri) {
    R.FieldDefs().Add(QLatin1String(APrima), FieldType::Float);
    R.FieldDefs().Add(QStringLiteral("PostX"), FieldType::WideString, 20);
    R.FieldDefs().Add(QStringLiteral("NrUtiliz"), FieldType::Integer);
    R.CreateDataSet();
    // Values go in by field position: the counted value, the user, then the number of users who
    // share the reading.
    for (const auto& [v, u, n] : ARanduri) {
        R.Append();
        R.Fields(0)->SetAsFloat(v);
        R.Fields(1)->SetAsString(QLatin1String(u));
        R.Fields(2)->SetValue(n);
        R.Post();
    }
}

double total(ClientDataSet& T, const char* AUser, int APost) {
    // FindKey searches the current index, so the caller must have set it to User. -1 tells a user
    // without a row from one whose total is 0.
    if (!T.FindKey({QLatin1String(AUser)}))
        return -1;
    return T.FieldByName(QStringLiteral("Post%1").arg(APost))->AsFloat();
}

TEST(AdunaCitiri, SharedReadingsSplitAndHoursFromMinutesAddUpPerUserAndStation) {
    TQKClientDataSet T;
    DefinesteTabelCitiri(T, 4);
    T.SetIndexFieldNames(QStringLiteral("User"));

    // Station 3 counts readings: ion alone twice, ion with ana once (each gets half).
    TQKClientDataSet r3;
    // ion gets 2 / 1 + 1 / 2 = 2.5 and ana 1 / 2 = 0.5.
    randuri(r3, "Numar", {{2, "ion", 1}, {1, "ion", 2}, {1, "ana", 2}});
    AdunaCitiri(T, TPlanCitiri{0, 3, false, 0, {}, {}}, r3);
    // Station 4 counts hours from 30 minutes per element: 3 windows by ion, 1 by [auto].
    TQKClientDataSet r4;
    // ion gets 3 x 30 / 60 = 1.5 hours and [auto] 0.5. gol adds 0 and still gets a row, which
    // makes four users with ion, ana and [auto].
    randuri(r4, "Numar", {{3, "ion", 1}, {1, "[auto]", 1}, {0, "gol", 1}});
    AdunaCitiri(T, TPlanCitiri{1, 4, true, 30, {}, {}}, r4);

    EXPECT_DOUBLE_EQ(total(T, "ion", 3), 2.5);
    EXPECT_DOUBLE_EQ(total(T, "ana", 3), 0.5);
    EXPECT_DOUBLE_EQ(total(T, "ion", 4), 1.5);
    EXPECT_DOUBLE_EQ(total(T, "[auto]", 4), 0.5);
    EXPECT_DOUBLE_EQ(total(T, "gol", 4), 0);
    EXPECT_EQ(T.RecordCount(), 4);
}

TEST(AdunaCitiri, AStationWithoutAColumnStopsTheCountNamingIt) {
    TQKClientDataSet T;
    // Made for stations up to 2, the table has no Post3 column for the plan below.
    DefinesteTabelCitiri(T, 2);
    T.SetIndexFieldNames(QStringLiteral("User"));
    TQKClientDataSet r;
    randuri(r, "Numar", {{1, "ion", 1}});
    try {
        AdunaCitiri(T, TPlanCitiri{0, 3, false, 0, {}, {}}, r);
        // FAIL leaves the test at once, so the handler below only sees an exception thrown by
        // AdunaCitiri.
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Post3"))) << e.message().toStdString();
    }
    // The refused station must not leave a row for ion behind.
    EXPECT_EQ(T.RecordCount(), 0);
}

TEST(SqlListaLimitata, TheLimitCountsTheWholeListInAStableOrderOnEveryServer) {
    const QStringList parti{QStringLiteral("a FROM t2025"), QStringLiteral("a FROM t2026")};
    // A limit of 0 means none, so neither TOP nor LIMIT appears. LIMIT after the ORDER BY applies
    // to the whole union, whereas a TOP inside one SELECT would cut that part alone; SQL Server
    // therefore gets the union as a derived table with TOP outside it.
    struct Caz {
        ServerType tip;
        int nrMax;
        const char* sql;
    } cazuri[] = {
        {ServerType::PostgreSQL, 100,
         "SELECT|a FROM t2025|UNION ALL|SELECT|a FROM t2026|ORDER BY a|LIMIT 100"},
        {ServerType::MySQL, 0, "SELECT|a FROM t2025|UNION ALL|SELECT|a FROM t2026|ORDER BY a"},
        {ServerType::SQLServer, 100,
         "SELECT TOP (100) * FROM (|SELECT|a FROM t2025|UNION ALL|SELECT|a FROM t2026|) AS L|ORDER BY a"},
        {ServerType::SQLServer, 0, "SELECT|a FROM t2025|UNION ALL|SELECT|a FROM t2026|ORDER BY a"},
    };
    for (const Caz& c : cazuri)
        EXPECT_EQ(TZROrvellWathBaza::SqlListaLimitata(c.tip, parti, QStringLiteral("a"), c.nrMax).join(u'|'),
                  QLatin1String(c.sql))
            << static_cast<int>(c.tip) << " " << c.nrMax;
}

} // namespace
} // namespace zr
