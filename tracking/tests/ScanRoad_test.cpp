// The statements of the scan road as text, per server type: the reading's assignments with
// the automatic stations decided per row, and the found code's select.
#include "tracking/DataModuleOrvellClient.h"

#include <gtest/gtest.h>

namespace zr {
namespace {

using Core = TDataModuleOrvellClient;
using Fel = Core::TAtribuireSQL::Fel;

// Covers the two halves of a reading's update: first the SET list built from assignments, then the
// command object that joins table, SET and WHERE into one statement.
TEST(ScanRoadSql, AssignmentsBindValuesAndMarkOnlyRowsStillNotRead) {
    // An assignment is a column, its kind, its value and, for AutoDaca, the column that is tested.
    // Valoare writes the value and Acum the server's time. AutoDaca writes only where the tested
    // column is still 'NO' and otherwise puts the column's own value back; with a null value it
    // writes the server's time.
    const Core::TListaAtribuiri lista{
        {QStringLiteral("Post3"), Fel::Valoare, QStringLiteral("ion'; DROP TABLE x; --"), {}},
        {QStringLiteral("Post3Data"), Fel::Acum, {}, {}},
        {QStringLiteral("Post1Data"), Fel::AutoDaca, QVariant(), QStringLiteral("Post1")},
        {QStringLiteral("Post1Statie"), Fel::AutoDaca, QStringLiteral("Banc 1"), QStringLiteral("Post1")},
        {QStringLiteral("Post1"), Fel::AutoDaca, QStringLiteral("[auto]"), QStringLiteral("Post1")},
    };
    // The time expression is passed in as text and is the only thing that differs between the two
    // passes.
    const struct { const char* now; } servere[] = {{"NOW()"}, {"GETDATE()"}};
    for (const auto& s : servere) {
        // A new parameter set per pass, so the names checked below come from this call alone.
        SqlParams p;
        const QString now = QLatin1String(s.now);
        const QString set = Core::SqlAtribuiri(lista, now, QStringLiteral("v"), p);
        // A parameter takes the number of its assignment in the list, not a running count.
        // Positions 1 and 2 write the server's time and bind nothing, so v1 and v2 do not exist
        // and the names go from v0 to v3.
        EXPECT_EQ(set,
                  QStringLiteral("Post3=:v0, Post3Data=") + now +
                      QStringLiteral(", Post1Data=CASE WHEN Post1='NO' THEN ") + now +
                      QStringLiteral(" ELSE Post1Data END, Post1Statie=CASE WHEN Post1='NO' THEN :v3 ELSE "
                                     "Post1Statie END, Post1=CASE WHEN Post1='NO' THEN :v4 ELSE Post1 END"));
        // The scanned and configured texts travel as values, never as SQL text.
        EXPECT_EQ(p.names(), (QStringList{QStringLiteral("v0"), QStringLiteral("v3"), QStringLiteral("v4")}));
        EXPECT_EQ(p.find(QStringLiteral("v0"))->toString(), QStringLiteral("ion'; DROP TABLE x; --"));
        // A mark's date and workplace come before its station column, so that they test the old
        // value (MySQL applies assignments left to right).
        EXPECT_LT(set.indexOf(QStringLiteral("Post1Statie=")), set.indexOf(QStringLiteral(", Post1=CASE")));
    }

    // A command with nothing set reports itself empty and gives an empty text, not a bare UPDATE
    // without a table.
    Core::TComandaSQL c;
    EXPECT_TRUE(c.Gol());
    EXPECT_TRUE(c.Text().isEmpty());
    c.Tabel = QStringLiteral("dbo.ferestre_2026");
    c.Set = QStringLiteral("Post3=:v0");
    c.Where = QStringLiteral("IDUnicOferta=:Id");
    // The values of WHERE and of SET are kept in two separate sets, so the names used in one half
    // must not be reused with another meaning in the other.
    c.Params.set(QStringLiteral("Id"), QStringLiteral("OF-1"));
    c.ParamsSet.set(QStringLiteral("v0"), QStringLiteral("ion"));
    EXPECT_EQ(c.Text(), QStringLiteral("UPDATE dbo.ferestre_2026 SET Post3=:v0\r\nWHERE IDUnicOferta=:Id"));
    // The joined set lists the WHERE names first, Id and then v0, while the text names v0 before
    // Id. The two orders differ, so values have to be matched by name and not by position.
    EXPECT_EQ(c.TotiParametrii().names(), (QStringList{QStringLiteral("Id"), QStringLiteral("v0")}));
    EXPECT_EQ(statementParameters(c.Text(), ServerType::SQLServer),
              (QStringList{QStringLiteral("v0"), QStringLiteral("Id")}));
}

TEST(ScanRoadSql, FoundCodeSelectTakesTheStationsNumbersOnly) {
    // Station numbers are stored as text and become part of column names, which cannot be
    // parameters. " 6 " is trimmed to give Text6, while "1;DROP" is not a number and leaves no
    // column behind.
    TPost post;
    post.SListTextePr = {QStringLiteral("3"), QStringLiteral(" 6 ")};
    post.SListImgPr = {QStringLiteral("1"), QStringLiteral("1;DROP")};
    post.SListTabPr = {QStringLiteral("10")};
    const QString s = Core::SqlProfilGasit(QStringLiteral("db_zrorvell.dbo.profile_2026"),
                                           QStringLiteral("db_zrorvell.dbo.profile2_2026_11"), post);
    // The hit's own eight columns of A come first, then the documents' columns by kind: texts,
    // images, tables. The outer join keeps the profile's row when it has no documents.
    EXPECT_EQ(
        s, QStringLiteral("SELECT A.IDUnicOferta, A.CodUnicElement, A.NrRama, A.NrFisierCNC, A.NrOpti, "
                          "A.NrUnicProfil, A.IDUnicProfil, A.CodBare, B.Text3, B.Text6, B.Img1, B.Tab10\r\n"
                          "FROM db_zrorvell.dbo.profile_2026 AS A\r\n"
                          "LEFT OUTER JOIN db_zrorvell.dbo.profile2_2026_11 AS B ON A.CodBare=B.CodBare\r\n"
                          "WHERE A.CodBare=:CodBare"));
    // Without table 10 among the station's tables it is still read; without documents, A alone.
    post.SListTabPr = {QStringLiteral("3")};
    EXPECT_TRUE(Core::SqlProfilGasit(QStringLiteral("p"), QStringLiteral("p2"), post)
                    .contains(QStringLiteral("B.Tab3, B.Tab10\r\n")));
    // The station still asks for table 3 here, but an empty documents table removes both the join
    // and all columns of B, table 10 included.
    const QString faraDoc = Core::SqlProfilGasit(QStringLiteral("p"), QString(), post);
    EXPECT_FALSE(faraDoc.contains(QStringLiteral("B.")));
    EXPECT_TRUE(faraDoc.endsWith(QStringLiteral("FROM p AS A\r\nWHERE A.CodBare=:CodBare")));
    EXPECT_EQ(statementParameters(faraDoc, ServerType::SQLServer), QStringList{QStringLiteral("CodBare")});
    // Two weeks' documents tables expected: each joins where the row names it, in any case, and
    // each column is the one of the table that joined.
    const QString doua = Core::SqlProfilGasit(
        QStringLiteral("p"), QStringList{QStringLiteral("s.p2_a"), QStringLiteral("s.P2_B")}, post);
    // The CASE takes the first alias whose CodBare is present. If neither table joined, the column
    // is null but is still there under the name Tab3, so a reader finds the same name as with a
    // single table.
    EXPECT_TRUE(
        doua.contains(QStringLiteral("CASE WHEN B0.CodBare IS NOT NULL THEN B0.Tab3 WHEN B1.CodBare IS "
                                     "NOT NULL THEN B1.Tab3 END AS Tab3")))
        << doua.toStdString();
    // The name compared is the last part of the table's name without its schema, in lower case:
    // s.P2_B gives 'p2_b'. The row's own name is trimmed and lowered before the comparison.
    EXPECT_TRUE(doua.contains(QStringLiteral("LEFT OUTER JOIN s.P2_B AS B1 ON A.CodBare=B1.CodBare AND "
                                             "LOWER(TRIM(A.NumeFisProfile2))='p2_b'")));
    EXPECT_EQ(statementParameters(doua, ServerType::PostgreSQL), QStringList{QStringLiteral("CodBare")});
    // A table name is written into the statement as a quoted literal, so a quote inside it would
    // end the literal early. Such a name is refused with an exception before there is any
    // statement.
    EXPECT_THROW(Core::SqlProfilGasit(QStringLiteral("p"),
                                      QStringList{QStringLiteral("a"), QStringLiteral("b'c")}, post),
                 EDatabaseError);
}

// The code's statement also reads what the element lookup asks next: the unique profile's
// presence and the window row with its documents, after the hit's own columns.
TEST(ScanRoadSql, FoundCodeSelectReadsTheElementBehindIt) {
    // One text and one table keep the hit small: eight columns of A plus Text3 and Tab10 make ten.
    TPost post;
    post.SListTextePr = {QStringLiteral("3")};
    post.SListTabPr = {QStringLiteral("10")};
    // The tables that are filled in decide what is read along. This one has document and text
    // numbers but no Ferestre2, so those numbers have no effect until the copy below names the
    // table.
    Core::TCitireImpreuna fer;
    fer.Ferestre = QStringLiteral("f");
    fer.DocFer = {2};
    fer.TexteFer = {1, 5};
    Core::TCitireImpreuna ferCuDoc = fer;
    ferCuDoc.Ferestre2 = QStringList{QStringLiteral("f2")};
    Core::TCitireImpreuna profil;
    profil.ProfileUnice = QStringLiteral("u");
    Core::TCitireImpreuna toate = ferCuDoc;
    toate.ProfileUnice = QStringLiteral("u");
    // The expected statement is put together from a fixed frame and two pieces per row: the
    // columns after the hit and the joins after B. The pointers lead to the locals above, which
    // outlive the loop.
    const struct {
        const char* caz;
        const Core::TCitireImpreuna* imp;
        const char* coloaneDupaHit;
        const char* join;
    } cazuri[] = {
        {"the hit alone", nullptr, "\r\n", ""},
        {"a glazing unit", &profil, ", A.NumeFisProfile2, 0 AS ZrU, U.*\r\n",
         "\r\nLEFT OUTER JOIN u AS U ON U.IDUnicOferta=A.IDUnicOferta AND U.CodUnicElement=A.CodUnicElement "
         "AND "
         "U.IDUnicProfil=COALESCE(A.IDUnicProfil, 0)"},
        {"a window, its documents not known", &fer, ", A.NumeFisProfile2, 0 AS ZrE, E.*\r\n",
         "\r\nLEFT OUTER JOIN f AS E ON E.IDUnicOferta=A.IDUnicOferta AND E.CodUnicElement=A.CodUnicElement"},
        {"a window with its documents", &ferCuDoc,
         ", A.NumeFisProfile2, 0 AS ZrE, E.*, EB.Img1 AS Img1Baza, EB.Doc2, EB.Text1, EB.Text5\r\n",
         "\r\nLEFT OUTER JOIN f AS E ON E.IDUnicOferta=A.IDUnicOferta AND E.CodUnicElement=A.CodUnicElement"
         "\r\nLEFT OUTER JOIN f2 AS EB ON E.IDUnicOferta=EB.IDUnicOferta AND "
         "E.CodUnicElement=EB.CodUnicElement"},
        {"a window with its unique profile", &toate,
         ", A.NumeFisProfile2, 0 AS ZrU, U.*, 0 AS ZrE, E.*, EB.Img1 AS Img1Baza, EB.Doc2, EB.Text1, "
         "EB.Text5\r\n",
         "\r\nLEFT OUTER JOIN u AS U ON U.IDUnicOferta=A.IDUnicOferta AND U.CodUnicElement=A.CodUnicElement "
         "AND "
         "U.IDUnicProfil=COALESCE(A.IDUnicProfil, 0)"
         "\r\nLEFT OUTER JOIN f AS E ON E.IDUnicOferta=A.IDUnicOferta AND E.CodUnicElement=A.CodUnicElement"
         "\r\nLEFT OUTER JOIN f2 AS EB ON E.IDUnicOferta=EB.IDUnicOferta AND "
         "E.CodUnicElement=EB.CodUnicElement"},
    };
    // ZrU and ZrE are constant columns placed right before U.* and E.*. They give the start of
    // each block a name, however many columns the star brings and however often a column name
    // repeats. COALESCE turns a missing profile number into 0, as a comparison with null would
    // never match.
    for (const auto& c : cazuri) {
        SCOPED_TRACE(c.caz);
        int nrHit = 0;
        const QString s =
            Core::SqlProfilGasit(QStringLiteral("p"), QStringLiteral("p2"), post, c.imp, &nrHit);
        // The count returned is that of the hit's own columns. It is ten for all rows, also with
        // everything joined, because the further columns are put after the hit and never between
        // its columns.
        EXPECT_EQ(nrHit, 10);
        EXPECT_EQ(
            s, QStringLiteral("SELECT A.IDUnicOferta, A.CodUnicElement, A.NrRama, A.NrFisierCNC, A.NrOpti, "
                              "A.NrUnicProfil, A.IDUnicProfil, A.CodBare, B.Text3, B.Tab10") +
                   QLatin1String(c.coloaneDupaHit) +
                   QStringLiteral("FROM p AS A\r\nLEFT OUTER JOIN p2 AS B ON A.CodBare=B.CodBare") +
                   QLatin1String(c.join) + QStringLiteral("\r\nWHERE A.CodBare=:CodBare"));
        EXPECT_EQ(statementParameters(s, ServerType::SQLServer), QStringList{QStringLiteral("CodBare")});
    }
}

// A reading's write: the locked rows bring the counted columns along; PostgreSQL sends the
// last update with the log rows, the other servers send them apart; several log rows go in one
// insert, each row with values of its own.
TEST(ScanRoadSql, ReadingWriteGoesInFewStatements) {
    // The key columns come first in the order given, then the four location columns and
    // LocatiiTrecute, then the extra columns passed as text. One locked read thus brings both the
    // place and the station's values.
    const QString cheie = QStringLiteral("IDUnicOferta, CodUnicElement, Locatie, DataLocatie, Locatie_user, "
                                         "LocatiiTrecute, Post3, Post3Data FROM t");
    // SQL Server takes its lock as a hint between the table and WHERE, the other two as FOR UPDATE
    // at the end. An empty cuLog means that no combined text is given for that server.
    const struct {
        ServerType tip;
        const char* blocare;
        const char* cuLog;
    } cazuri[] = {
        {ServerType::SQLServer, " WITH (UPDLOCK, ROWLOCK) WHERE Id=:Id", ""},
        {ServerType::PostgreSQL, " WHERE Id=:Id FOR UPDATE", "WITH u AS (UPDATE t SET a=1)\r\nINSERT x"},
        {ServerType::MySQL, " WHERE Id=:Id FOR UPDATE", "UPDATE t SET a=1;\r\nINSERT x"},
    };
    for (const auto& c : cazuri) {
        SCOPED_TRACE(serverTypeName(c.tip).toStdString());
        EXPECT_EQ(Core::SqlRanduriLocatie(c.tip, QStringLiteral("t"), QStringLiteral("Id=:Id"),
                                          {QStringLiteral("IDUnicOferta"), QStringLiteral("CodUnicElement")},
                                          QStringLiteral("Post3, Post3Data")),
                  QStringLiteral("SELECT ") + cheie + QLatin1String(c.blocare));
        // On PostgreSQL the update becomes a WITH part of the insert, which makes it a single
        // statement. On MySQL the text holds two statements divided by a semicolon. On SQL Server
        // the result is empty, so a caller has to test for that before executing it.
        EXPECT_EQ(Core::SqlUpdateCuLog(c.tip, QStringLiteral("UPDATE t SET a=1"), QStringLiteral("INSERT x")),
                  QLatin1String(c.cuLog));
    }
    // Two rows with the server's time as first value. The first row keeps the plain numbers 2 to
    // 18 and the second puts r1_ before the same numbers, so no name is shared between the rows.
    const QString doua = Core::SqlLogLocal(QStringLiteral("log_2026"), false, QStringLiteral("NOW()"), 2);
    EXPECT_TRUE(
        doua.endsWith(QStringLiteral(" VALUES(NOW(), :2, :3, :4, :5, :6, :7, :8, :9, :10, :11, :12, :13, "
                                     ":14, :15,:16, :17, :18), (NOW(), :r1_2, :r1_3, :r1_4, :r1_5, "
                                     ":r1_6, :r1_7, :r1_8, :r1_9, :r1_10, :r1_11, :r1_12, :r1_13, :r1_14, "
                                     ":r1_15,:r1_16, :r1_17, :r1_18)")));
    // Seventeen parameters per row, 2 to 18, times two rows: a shared name would make the count
    // smaller than 34.
    EXPECT_EQ(statementParameters(doua, ServerType::SQLServer).size(), 34);
    // With true the first value is bound as well, so the second row begins at r1_1 and not at the
    // time expression.
    EXPECT_TRUE(Core::SqlLogLocal(QStringLiteral("x"), true, QStringLiteral("NOW()"), 2)
                    .contains(QStringLiteral("(:r1_1, :r1_2")));
}

// The same lock rules for a key of three columns and no extra columns: the select list then ends
// with LocatiiTrecute and no stray comma.
TEST(ScanRoadSql, MovedRowsAreLockedPerServerType) {
    const QStringList cheie{QStringLiteral("IDUnicOferta"), QStringLiteral("CodUnicElement"),
                            QStringLiteral("NrTermopan")};
    const struct {
        ServerType tip;
        const char* sql;
    } cazuri[] = {
        {ServerType::SQLServer,
         "SELECT IDUnicOferta, CodUnicElement, NrTermopan, Locatie, DataLocatie, Locatie_user, "
         "LocatiiTrecute "
         "FROM db_zrorvell.dbo.termopane_2026 WITH (UPDLOCK, ROWLOCK) WHERE IDUnicOferta=:Id"},
        {ServerType::PostgreSQL, "SELECT IDUnicOferta, CodUnicElement, NrTermopan, Locatie, DataLocatie, "
                                 "Locatie_user, LocatiiTrecute "
                                 "FROM db_zrorvell.dbo.termopane_2026 WHERE IDUnicOferta=:Id FOR UPDATE"},
        {ServerType::MySQL, "SELECT IDUnicOferta, CodUnicElement, NrTermopan, Locatie, DataLocatie, "
                            "Locatie_user, LocatiiTrecute "
                            "FROM db_zrorvell.dbo.termopane_2026 WHERE IDUnicOferta=:Id FOR UPDATE"},
    };
    for (const auto& c : cazuri) {
        // The key columns identify the row for a later write, so they must be read together with
        // the place. On all three servers the lock lasts until the transaction ends, which keeps
        // the place read here valid until it is rewritten.
        const QString sql = Core::SqlRanduriLocatie(c.tip, QStringLiteral("db_zrorvell.dbo.termopane_2026"),
                                                    QStringLiteral("IDUnicOferta=:Id"), cheie);
        EXPECT_EQ(sql, QLatin1String(c.sql));
        EXPECT_EQ(statementParameters(sql, c.tip), QStringList{QStringLiteral("Id")});
    }
}

TEST(ScanRoadSql, FoundElementNamesItsOwnRows) {
    // The element carries the names of its year's tables together with its keys, and the
    // conditions below are built from these fields alone.
    TElementGasit e;
    e.Profile = QStringLiteral("db.profile_2026");
    e.Ferestre = QStringLiteral("db.ferestre_2026");
    e.Termopane = QStringLiteral("db.termopane_2026");
    e.IDUnicOferta = QStringLiteral("OF-1");
    e.CodUnicElement = 7;
    e.CodBare = QStringLiteral("G000000000102");
    // The number is optional because "unknown" must stay different from a real number: it changes
    // the condition itself, not just the value bound.
    const struct {
        const char* felul;
        bool termopan;
        std::optional<int> nr;
        const char* where;
    } cazuri[] = {
        {"window", false, std::nullopt, "IDUnicOferta=:Id AND CodUnicElement=:Cod"},
        {"unit", true, 2, "IDUnicOferta=:Id AND CodUnicElement=:Cod AND NrTermopan=:NrTermopan"},
        // A unit whose number is unknown is named by its own code, never with its siblings.
        {"unit without number", true, std::nullopt,
         "IDUnicOferta=:Id AND CodUnicElement=:Cod AND CodBare=:CodBareEl"},
    };
    for (const auto& c : cazuri) {
        SCOPED_TRACE(c.felul);
        // Whether the element counts as a unit follows from FerAccTerm being equal to Termopane.
        // There is no separate flag, so the field must hold exactly one of the element's own table
        // names.
        e.FerAccTerm = c.termopan ? e.Termopane : e.Ferestre;
        e.NrTermopan = c.nr;
        const TConditieSQL w = e.ConditieElement();
        EXPECT_EQ(w.Where, QLatin1String(c.where));
        // The condition carries its own values, in the order in which its text names them, so it
        // can be put into any statement together with its Params.
        EXPECT_EQ(statementParameters(w.Where, ServerType::PostgreSQL), w.Params.names());
    }
    // Frames and unique profiles: a code without a number names number 0, not every row.
    EXPECT_EQ(e.ConditieRama(false).Params.find(QStringLiteral("NrRama"))->toInt(), 0);
    // With true the frame's number is left out, which widens the condition from one frame to all
    // frames of the element.
    EXPECT_FALSE(e.ConditieRama(true).Where.contains(QLatin1String("NrRama")));
    EXPECT_EQ(e.ConditieProfilUnic().Params.find(QStringLiteral("IDUnicProfil"))->toInt(), 0);
    // The base name gets the year of the element's own tables, 2026 here, so a further table of
    // the same year can be named without passing the year.
    EXPECT_EQ(e.TabelAn(QStringLiteral("db.rame")), QStringLiteral("db.rame_2026"));
}

TEST(ScanRoadSql, BigMessageResetKeepsColourAndPlace) {
    // Starts from values that differ from an empty message in all four fields, so a field that is
    // kept can be told from one that is cleared.
    TpnlMesajMare m{true, QStringLiteral("x"), 2, true};
    Core::ReseteazaMesajMare(m);
    EXPECT_FALSE(m.Visible);
    EXPECT_TRUE(m.Text.isEmpty());
    EXPECT_EQ(m.OutColor, 2);
    EXPECT_TRUE(m.InParteaDeJos);
}

} // namespace
} // namespace zr
