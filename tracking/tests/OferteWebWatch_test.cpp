// The web watch's statements for every filter combination and server type: the limit always
// with an order, the month as both forms of CreatIn, values only as parameters, and no column
// name that is not offered.
#include "tracking/OferteWebWatch.h"

#include <gtest/gtest.h>

namespace zr {
namespace {

// Gives a valid filter with everything but the varying conditions: month, own orders, dealer, file
// name and compulsory filter stay at the struct's defaults until a test sets them. Stations 3 and
// 20 and accessory station 7 lead to three final columns in the select list.
TFiltruOferteWeb filtru(ServerType ATip) {
    TFiltruOferteWeb f;
    f.Tip = ATip;
    f.TabelOferte = QStringLiteral("Oferte_2026");
    f.PosturiFer = {QStringLiteral("3"), QStringLiteral("20")};
    f.PosturiAcc = {QStringLiteral("7")};
    f.ListaCampuri = {QStringLiteral("NumeFisier"), QStringLiteral("Dealer")};
    f.An = 2026;
    f.NrMaxLinii = 100;
    return f;
}

TEST(SqlOferteWeb, BuildsTheStatementOfEveryFilterCombination) {
    // One row per filter combination. In sql the mark %L stands for the select list, which is the
    // same for every row, and params names the expected parameters in the order the statement
    // first uses them.
    struct Caz {
        const char* nume;
        ServerType tip;
        int luna;
        bool doarProprii;
        const char* oblig;
        const char* dealer;
        const char* fisier;
        const char* sql;
        QStringList params;
    };
    // Each requested station becomes a constant column, Final plus the number for the first list
    // and FinalAcc plus the number for the second. The two chosen fields follow, then three
    // columns that the filter did not ask for but the statement adds.
    const QString lista = QStringLiteral("1000000 AS Final3, 1000000 AS Final20, 1000000 AS FinalAcc7, "
                                         "A.NumeFisier, A.Dealer, A.TotalFerestreUsi, "
                                         "A.CodUnicOferta, A.IDUnicOferta");
    // A month of 0 and an empty text each mean that the condition is left out, and with no
    // condition there is no WHERE at all. Conditions that are present are joined by " and " in a
    // fixed order. The compulsory filter is SQL text and goes in as it is, inside brackets that
    // keep it one operand of the "and".
    const Caz cazuri[] = {
        {"whole year, every order",
         ServerType::PostgreSQL,
         0,
         false,
         "",
         "",
         "",
         "SELECT\n%L\nFROM Oferte_2026 AS A\nORDER BY A.IDUnicOferta DESC\nLIMIT 100",
         {}},
        {"SQL Server takes TOP",
         ServerType::SQLServer,
         0,
         false,
         "",
         "",
         "",
         "SELECT TOP (100)\n%L\nFROM Oferte_2026 AS A\nORDER BY A.IDUnicOferta DESC",
         {}},
        {"a month on MariaDB",
         ServerType::MySQL,
         3,
         false,
         "",
         "",
         "",
         "SELECT\n%L\nFROM Oferte_2026 AS A\nWHERE (A.CreatIn=:LunaCreat OR (A.CreatIn>=:ZiStart AND "
         "A.CreatIn<=:ZiEnd))\nORDER BY A.IDUnicOferta DESC\nLIMIT 100",
         {"LunaCreat", "ZiStart", "ZiEnd"}},
        {"own orders with the compulsory filter",
         ServerType::PostgreSQL,
         0,
         true,
         "Culoare<>'Alb'",
         "",
         "",
         "SELECT\n%L\nFROM Oferte_2026 AS A\nWHERE (A.CreatDe=:UserZR OR A.InregistratDe=:UserZR) and "
         "(Culoare<>'Alb')\nORDER BY A.IDUnicOferta DESC\nLIMIT 100",
         {"UserZR"}},
        {"everything at once",
         ServerType::PostgreSQL,
         12,
         true,
         "",
         "D1",
         "Abc",
         "SELECT\n%L\nFROM Oferte_2026 AS A\nWHERE (A.CreatIn=:LunaCreat OR (A.CreatIn>=:ZiStart AND "
         "A.CreatIn<=:ZiEnd)) and (A.CreatDe=:UserZR OR A.InregistratDe=:UserZR) and A.Dealer=:Dealer and "
         "(LOWER(A.NumeFisier) LIKE :FiltruNumeFisier ESCAPE '!')\nORDER BY A.IDUnicOferta DESC\nLIMIT 100",
         {"LunaCreat", "ZiStart", "ZiEnd", "UserZR", "Dealer", "FiltruNumeFisier"}},
        {"dealer alone",
         ServerType::SQLServer,
         0,
         false,
         "",
         "D'1",
         "",
         "SELECT TOP (100)\n%L\nFROM Oferte_2026 AS A\nWHERE A.Dealer=:Dealer\nORDER BY A.IDUnicOferta DESC",
         {"Dealer"}},
    };
    for (const Caz& c : cazuri) {
        SCOPED_TRACE(c.nume);
        // A new filter per row, so no condition of the previous combination carries over into the
        // next.
        TFiltruOferteWeb f = filtru(c.tip);
        f.Luna = c.luna;
        f.DoarProprii = c.doarProprii;
        // Set for all rows, also where DoarProprii is false: those rows show that a user name
        // alone adds neither a condition nor a parameter.
        f.UserName = QStringLiteral("birou");
        f.FiltruObligOferte = QString::fromUtf8(c.oblig);
        f.Dealer = QString::fromUtf8(c.dealer);
        f.FiltruNumeFisier = QString::fromUtf8(c.fisier);
        const TInstructiuneWeb s = SqlOferteWeb(f);
        // The expected text is compared whole, so the line breaks and the place of the limit count
        // too: TOP sits in the first line on SQL Server, LIMIT in the last line on the other two.
        EXPECT_EQ(s.Text(), QString::fromUtf8(c.sql).replace(QStringLiteral("%L"), lista));
        // The bound names and the names found in the text must both equal the same list, so no
        // parameter is bound without being used or used without being bound. UserZR stands twice
        // in the text and is still listed once.
        EXPECT_EQ(s.Params.names(), c.params);
        EXPECT_EQ(statementParameters(s.Text(), c.tip), c.params);
    }
}

// Looks at the bound values, which the combinations above leave unchecked. The user name holds a
// quote and the file name holds the two LIKE wildcards as well as the escape character itself.
TEST(SqlOferteWeb, BindsTheValuesOfTheFilters) {
    TFiltruOferteWeb f = filtru(ServerType::PostgreSQL);
    f.Luna = 3;
    f.DoarProprii = true;
    f.UserName = QStringLiteral("o'brien");
    f.FiltruNumeFisier = QStringLiteral("CMD_2026%!");
    const TInstructiuneWeb s = SqlOferteWeb(f);
    // Year and month are packed as 2026 * 100 + 3 = 202603. The same column may also hold a full
    // day, so the two bounds below cover March as 20260301 to 20260331, both ends included by >=
    // and <=.
    EXPECT_EQ(s.Params.find(QStringLiteral("LunaCreat"))->toInt(), 202603);
    EXPECT_EQ(s.Params.find(QStringLiteral("ZiStart"))->toInt(), 20260301);
    EXPECT_EQ(s.Params.find(QStringLiteral("ZiEnd"))->toInt(), 20260331);
    EXPECT_EQ(s.Params.find(QStringLiteral("UserZR"))->toString(), QStringLiteral("o'brien"));
    // The text is lowered to match LOWER() in the statement, then "!" goes before "_", "%" and
    // "!", and a "%" is put at both ends. Without doubling the final "!" it would escape the
    // closing "%", and the search would ask for a literal percent sign.
    EXPECT_EQ(s.Params.find(QStringLiteral("FiltruNumeFisier"))->toString(),
              QStringLiteral("%cmd!_2026!%!!%"))
        << "the user's wildcards stand for themselves";
    EXPECT_FALSE(s.Text().contains(u"brien"));
}

// Without stations the second line of the statement holds nothing but fields, so it can be
// compared directly.
TEST(SqlOferteWeb, TakesOnlyOfferedColumnsOnce) {
    TFiltruOferteWeb f = filtru(ServerType::PostgreSQL);
    f.PosturiFer.clear();
    f.PosturiAcc.clear();
    // "nume" is matched in any case and written in the offered spelling, so the later "Nume" is a
    // duplicate. The text with FROM and TotalPret are not offered and drop out. CodUnicOferta is
    // one of the added columns and appears once, at the end.
    f.ListaCampuri = {QStringLiteral("nume"),      QStringLiteral("Password FROM UsersList --"),
                      QStringLiteral("Nume"),      QStringLiteral("CodUnicOferta"),
                      QStringLiteral("TotalPret"), QStringLiteral("DataLivrare")};
    EXPECT_EQ(SqlOferteWeb(f).SQL.at(1),
              QStringLiteral("A.Nume, A.DataLivrare, A.TotalFerestreUsi, A.CodUnicOferta, A.IDUnicOferta"));
    // An empty choice is valid: the three added columns keep the select list from being empty.
    f.ListaCampuri.clear();
    EXPECT_EQ(SqlOferteWeb(f).SQL.at(1),
              QStringLiteral("A.TotalFerestreUsi, A.CodUnicOferta, A.IDUnicOferta"));
}

TEST(SqlOferteWeb, OffersTheThirtyThreeOrderFields) {
    EXPECT_EQ(CampuriOferteWeb().size(), 33);
    // The permitted names come back in the offered spelling, whatever case was asked for. "Rights"
    // is not offered and the second DZ_Cod repeats the first, so two of four remain.
    EXPECT_EQ(CampuriOferteWebPermise({QStringLiteral("dz_cod"), QStringLiteral("Rights"),
                                       QStringLiteral("TRIMISDE"), QStringLiteral("DZ_Cod")}),
              QStringList({QStringLiteral("DZ_Cod"), QStringLiteral("TrimisDe")}));
}

TEST(SqlFinaleWeb, CountsTheMonthsOrdersOrTheListedOnesPerStation) {
    // With a month given, the listed orders A and B are not used: no Id parameter is bound. Rows
    // are chosen by the prefix 2026 * 100 + 4, that is "202604%", and each N column counts the
    // rows of an order whose station still holds 'NO'.
    const TInstructiuneWeb luna =
        SqlFinaleWeb(QStringLiteral("zrorvell.ferestre_2026"), {QStringLiteral("3"), QStringLiteral("12")},
                     {QStringLiteral("A"), QStringLiteral("B")}, 2026, 4);
    EXPECT_EQ(luna.Text(),
              QStringLiteral("SELECT IDUnicOferta, SUM(CASE WHEN Post3='NO' THEN 1 ELSE 0 END) AS N3, "
                             "SUM(CASE WHEN Post12='NO' THEN 1 ELSE 0 END) AS N12\n"
                             "FROM zrorvell.ferestre_2026\n"
                             "WHERE IDUnicOferta LIKE :LunaId\n"
                             "GROUP BY IDUnicOferta"));
    EXPECT_EQ(luna.Params.names(), QStringList{QStringLiteral("LunaId")});
    EXPECT_EQ(luna.Params.find(QStringLiteral("LunaId"))->toString(), QStringLiteral("202604%"));
    // The whole year: only the page's orders are counted.
    const TInstructiuneWeb an = SqlFinaleWeb(QStringLiteral("t"), {QStringLiteral("1")},
                                             {QStringLiteral("A"), QStringLiteral("B")}, 2026, 0);
    // Month 0 switches to the list, with one parameter per order numbered from 0. The line at
    // index 2 is the WHERE, after the SELECT and FROM lines.
    EXPECT_EQ(an.SQL.at(2), QStringLiteral("WHERE IDUnicOferta IN (:Id0, :Id1)"));
    EXPECT_EQ(an.Params.names(), QStringList({QStringLiteral("Id0"), QStringLiteral("Id1")}));
    EXPECT_EQ(an.Params.find(QStringLiteral("Id1"))->toString(), QStringLiteral("B"));
}

} // namespace
} // namespace zr
