/*
 * Checks the SQL condition that limits a statement to a set of offer identifiers, built either
 * from a dataset column or from a list of texts. Both sources run through the same table of cases
 * and must give the same text, except when there are no values. Separate tests cover the escaping
 * for each server and the state of the dataset after an error.
 */
#include "foundation/FunctiiGeneraleZR.h"

#include "platform/Exceptions.h"
#include "platform/dataset/ClientDataSet.h"

#include <gtest/gtest.h>

using namespace zr;

namespace {

struct Case {
    const char* what;
    QStringList values;
    int nrMax;
    QString fromQuery; // the list gives the same, except for no values
};

// With a limit of 2, three values become two IN groups joined by OR, and the outer parentheses
// keep that OR together when more conditions follow. A limit of 0 or -1 means a single group.
const Case kCases[] = {
    {"groups of two", {"A1", "A2", "A3"}, 2, "(IDUnicOferta IN ('A1','A2') OR IDUnicOferta IN ('A3'))"},
    {"exactly the group size", {"A1", "A2"}, 2, "(IDUnicOferta IN ('A1','A2'))"},
    {"one group without a limit", {"1", "2", "3"}, 0, "(IDUnicOferta IN ('1','2','3'))"},
    {"a repeated value once", {"7", "7", "8"}, -1, "(IDUnicOferta IN ('7','8'))"},
    // Exact comparison: 12 is a value of its own even after 123.
    {"a value inside an earlier one", {"123", "12", "23"}, 0, "(IDUnicOferta IN ('123','12','23'))"},
    {"apostrophes doubled", {"O'Neil"}, 5, "(IDUnicOferta IN ('O''Neil'))"},
    {"no values", {}, 2, "(1=0)"},
};

// Each server reads its literals back as the values themselves: MariaDB takes a backslash as an
// escape, so a value ending in one would otherwise end the literal early.
TEST(FiltruIDUnicOferta, LiteralsAreEscapedForTheServer) {
    const QStringList values{QStringLiteral("C:\\"), QStringLiteral("a'b\\'c")};
    struct Server {
        ServerType type;
        const char* expected;
    };
    const Server servers[] = {
        {ServerType::MySQL, R"((IDUnicOferta IN ('C:\\','a''b\\''c')))"},
        {ServerType::PostgreSQL, R"((IDUnicOferta IN ('C:\','a''b\''c')))"},
        {ServerType::SQLServer, R"((IDUnicOferta IN ('C:\','a''b\''c')))"},
        {ServerType::Unknown, R"((IDUnicOferta IN ('C:\','a''b\''c')))"},
    };
    for (const Server& s : servers)
        EXPECT_EQ(FiltruIDUnicOfertaDinLista(values, 0, s.type), QString::fromLatin1(s.expected))
            << serverTypeName(s.type).toStdString();
}

} // namespace

TEST(FiltruIDUnicOferta, FromAQueryAndFromAList) {
    for (const Case& c : kCases) {
        ClientDataSet q;
        // Another column comes first, so the identifiers must be found by name and not by
        // position.
        q.FieldDefs().Add(QStringLiteral("Alt"), FieldType::Integer);
        q.FieldDefs().Add(QStringLiteral("IDUnicOferta"), FieldType::WideString, 30);
        q.CreateDataSet();
        for (const QString& v : c.values) {
            q.Append();
            q.FieldByName(u"IDUnicOferta")->SetAsString(v);
            q.Post();
        }
        EXPECT_EQ(FiltruIDUnicOfertaDinQuery(q, c.nrMax), c.fromQuery) << c.what;
        EXPECT_FALSE(q.ControlsDisabled());
        // An empty query gives (1=0), which matches no row, while an empty list gives an empty
        // text, that is, no condition. Callers must not swap the two.
        EXPECT_EQ(FiltruIDUnicOfertaDinLista(c.values, c.nrMax), c.values.isEmpty() ? QString() : c.fromQuery)
            << c.what;
    }
}

TEST(FiltruIDUnicOferta, AQueryWithoutTheColumnRaisesAndReenablesControls) {
    ClientDataSet q;
    q.FieldDefs().Add(QStringLiteral("Alt"), FieldType::Integer);
    q.CreateDataSet();
    // Controls must be enabled again on the error path too.
    EXPECT_THROW(FiltruIDUnicOfertaDinQuery(q, 2), EDataSetError);
    EXPECT_FALSE(q.ControlsDisabled());
}
