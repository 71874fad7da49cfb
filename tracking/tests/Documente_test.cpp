// Numbering of the station's documents and their margins across its window, accessory and
// glazing-unit lists; the command statements as SQL Server gets them.
#include "platform/Exceptions.h"
#include "platform/db/SqlStatement.h"
#include "tracking/DataModuleOrvellClient.h"

#include <gtest/gtest.h>

namespace zr {
namespace {

// One running index covers the three lists laid end to end, and the suffix tells which list it
// fell into. With two window and one accessory document, index 3 is 3 - 2 - 1 = 0 in the glazing
// list, hence Doc1Term. The accessory number is stored as " 2 ", so blanks must be trimmed or the
// column name would not match.
TEST(NumeColoanaDocument, WindowThenAccessoryThenGlazingDocuments) {
    TPost p;
    p.SListDocFer = QStringList{QStringLiteral("1"), QStringLiteral("3")};
    p.SListDocAcc = QStringList{QStringLiteral(" 2 ")};
    p.SListDocTerm = QStringList{QStringLiteral("1"), QStringLiteral("4")};
    // An index below zero or past the last document gives an empty name and does not raise, so
    // callers have to test for it before using the name in a statement.
    const struct {
        int index;
        const char* coloana;
    } cazuri[] = {{-1, ""},        {0, "Doc1"},     {1, "Doc3"}, {2, "Doc2Acc"},
                  {3, "Doc1Term"}, {4, "Doc4Term"}, {5, ""},     {1000, ""}};
    for (const auto& c : cazuri)
        EXPECT_EQ(TDataModuleOrvellClient::NumeColoanaDocument(p, c.index), QLatin1String(c.coloana))
            << c.index;

    // Without window documents the accessory documents come first.
    p.SListDocFer.clear();
    EXPECT_EQ(TDataModuleOrvellClient::NumeColoanaDocument(p, 0), QStringLiteral("Doc2Acc"));
    EXPECT_EQ(TDataModuleOrvellClient::NumeColoanaDocument(p, 1), QStringLiteral("Doc1Term"));
}

// The index is resolved through the document lists, not the margin lists. Two window documents
// with one margin entry leave index 1 at zero margins, and index 2 still reaches the accessory
// margins. Counting by margin entries would shift every later document by one.
TEST(DocBorder, EachListGivesItsOwnMarginsAndMissingEntriesAreZero) {
    TPost p;
    p.SListDocFer = QStringList{QStringLiteral("1"), QStringLiteral("2")};
    p.SListDocAcc = QStringList{QStringLiteral("1")};
    p.SListDocTerm = QStringList{QStringLiteral("1"), QStringLiteral("2")};
    p.DocFerBorder = {TZRBorder::Create(1, 2, 3, 4)};
    p.DocAccBorder = {TZRBorder::Create(5, 6, 7, 8)};
    p.DocTermBorder = {TZRBorder::Create(9), TZRBorder::Create(10)};
    const struct {
        int index;
        TZRBorder b;
    } cazuri[] = {{-1, {}},
                  {0, TZRBorder::Create(1, 2, 3, 4)},
                  {1, {}}, // no entry for the second window document
                  {2, TZRBorder::Create(5, 6, 7, 8)},
                  {3, TZRBorder::Create(9)},
                  {4, TZRBorder::Create(10)},
                  {5, {}}};
    for (const auto& c : cazuri)
        EXPECT_EQ(TDataModuleOrvellClient::DocBorder(p, c.index), c.b) << c.index;
}

// SQL Server: the time function and the dbo-qualified names go into the text, every value from a
// scan, an operator or a row is a parameter.
TEST(ComenziSqlServer, StatementsBindEveryValue) {
    using Core = TDataModuleOrvellClient;
    // A function call cannot be bound as a parameter, so it is handed in as text and must come
    // from the program itself.
    const QString now = QStringLiteral("GETDATE()");
    // Action 0 reports a defect, 1 cancels it and 2 marks it as repaired. The user is bound as
    // :User in all three but lands in a different column each time, and reporting also wipes an
    // earlier cancellation.
    EXPECT_EQ(Core::SqlSetDefect(0, now), QStringLiteral(" SET Defect_user=:User, Defect_user_cancel=NULL, "
                                                         "Defect_data=GETDATE(), Defect_info=:Info, "
                                                         "Defect_statie=:Statie"));
    EXPECT_EQ(Core::SqlSetDefect(1, now),
              QStringLiteral(" SET Defect_user=NULL, Defect_user_cancel=:User, "
                             "Defect_data=NULL, Defect_info=NULL, Defect_statie=NULL"));
    EXPECT_EQ(Core::SqlSetDefect(2, now),
              QStringLiteral(" SET Defect_user=NULL, Defect_data_ok=GETDATE(), Defect_user_ok=:User"));
    // An unknown action raises, so no half-built SET clause can reach an update.
    EXPECT_THROW(Core::SqlSetDefect(3, now), EArgumentOutOfRange);

    // The caller supplies the WHERE condition with its own parameter names, so it must bind :Id
    // and :k1 along with the location values.
    EXPECT_EQ(Core::SqlLocatieRand(QStringLiteral("Fab_zrorvell.dbo.ferestre_2026"),
                                   QStringLiteral("IDUnicOferta=:Id AND CodUnicElement=:k1"), now),
              QStringLiteral("UPDATE Fab_zrorvell.dbo.ferestre_2026 SET Locatie=:Loc, DataLocatie=GETDATE(), "
                             "Locatie_user=:LocUser, LocatiiTrecute=:LocTrec WHERE IDUnicOferta=:Id AND "
                             "CodUnicElement=:k1"));

    // Gives the update of the window row first and the insert into the export table second.
    // Numbering restarts in each: :1 is the window code in the update but the offer year in the
    // insert, so each statement needs its own bindings.
    const QStringList w = Core::SqlWndCode(QStringLiteral("Fab_zrorvell.dbo.ferestre_2026"),
                                           QStringLiteral("Fab_zrorvell.dbo.ExportWndCode"));
    ASSERT_EQ(w.size(), 2);
    EXPECT_EQ(w[0], QStringLiteral("UPDATE Fab_zrorvell.dbo.ferestre_2026\r\nSET WndCode=:1\r\nWHERE "
                                   "IDUnicOferta=:2\r\nAND CodUnicElement=:3"));
    EXPECT_EQ(w[1], QStringLiteral("INSERT INTO Fab_zrorvell.dbo.ExportWndCode\r\n(AnOferta, IDUnicOferta, "
                                   "CodUnicElement)\r\nVALUES(:1, :2, :3)"));
    // Our parameter scanner reads them on SQL Server as named parameters, in order.
    const DriverStatement d = toDriverStatement(w[0], ServerType::SQLServer);
    // Digits are accepted as parameter names, and their order is the order of binding.
    EXPECT_EQ(d.parameters, (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
}

} // namespace
} // namespace zr
