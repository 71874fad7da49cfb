/*
 * Runs filter expressions against a small people data set and compares the Ids left visible with
 * expected lists. Tables of expressions drive the two main tests: one holds filters that must
 * select given rows, the other holds filters that must be refused with a position while the
 * previous filter stays in force. The remaining tests cover when field names are checked, case
 * folding, regional decimal commas, edits made under a live filter, and hostile or random input.
 * Each test builds its own data set, so the order of the tests does not matter.
 */
#include "platform/Exceptions.h"
#include "platform/RegionalSettings.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FilterExpression.h"
#include "support/DataSetFixtures.h"

#include <gtest/gtest.h>

#include <random>

namespace zr {
namespace {

using testing::columnInts;
using testing::makePeople;

struct Accepted {
    const char* expr;
    std::vector<int> ids;
};

TEST(DataSetFilter, AcceptedExpressionsSelectTheExpectedRows) {
    // Row 4 shows how a null behaves: it is missing from "Price <> 10.5" and also from its
    // negation, so NOT does not turn a comparison with null into a match. Null and empty text stay
    // distinct: "Note IS NULL" gives row 2, "Note = ''" gives row 4. AND binds tighter than OR:
    // "Id = 1 OR Id = 2 AND Price > 100" keeps row 1, which grouping from the left would lose.
    const Accepted cases[] = {
        {"Id = 1", {1}},
        {"Id <> 1", {2, 3, 4, 5}},
        {"Id != 2", {1, 3, 4, 5}},
        {"Price > 10", {1, 2, 3}},
        {"Price >= 20 AND Price <= 30.25", {2, 3}},
        {"Price < 0", {5}},
        {"Price >= -5", {1, 2, 3, 5}},
        {"Price <> 10.5", {2, 3, 5}},
        {"NOT (Price <> 10.5)", {1}},
        {"((Id >= 2) and (Id <= 3))", {2, 3}},
        {"Id = '3'", {3}},
        {"Name = 'Ana'", {1}},
        {"Name = 'ana'", {}},
        {"name = 'Ana'", {1}},
        {"[Name] = 'Ana'", {1}},
        {"[ Name ] = 'Ana'", {1}},
        {"Name = 'O''Neil'", {3}},
        {"LOWER(Name) = 'ana'", {1}},
        {"lower(Name) = '\xc5\x9f"
         "tefan'",
         {5}},
        {"UPPER(Name) LIKE 'ANA%'", {1, 4}},
        {"Name LIKE '%an%'", {2, 4, 5}},
        {"Name LIKE 'b_gdan'", {2}},
        {"Name LIKE '_'", {}},
        {"Name LIKE '%'", {1, 2, 3, 4, 5}},
        {"Name NOT LIKE '%a%'", {3}},
        {"NOT(LOWER(Name) LIKE '%an%')", {3}},
        {"(LOWER(Name) LIKE '%an%') AND (Id > 1)", {2, 4, 5}},
        {"Note LIKE 'it''s'", {3}},
        {"Note IS NULL", {2}},
        {"Note IS NOT NULL", {1, 3, 4, 5}},
        {"Note = ''", {4}},
        {"((Note IS NULL) OR (Note=''))", {2, 4}},
        {"(NOT(Note IS NULL) AND (Note<>''))", {1, 3, 5}},
        {"Code IS NULL", {5}},
        {"Id IN (1, 3, 5)", {1, 3, 5}},
        {"Id NOT IN (1,3)", {2, 4, 5}},
        {"Code IN ('A1','B2')", {1, 2}},
        {"Born = '2026-12-17'", {1}},
        {"Born = '17.12.2026'", {1}},
        {"Born >= '2026-01-01' AND Born < '2026-12-18'", {1, 5}},
        {"Stamp >= '2026-12-17' AND Stamp < '2026-12-18'", {1, 3}},
        {"Stamp = '2026-12-17 10:30:00'", {1}},
        {"Stamp = '2026-12-17 10:30'", {1}},
        {"Stamp = '2026-12-17T10:30:00'", {1}},
        {"Active", {1, 3}},
        {"Active = TRUE", {1, 3}},
        {"NOT Active", {2, 5}},
        {"Active = 'false'", {2, 5}},
        {"Active = 1", {1, 3}},
        {"Price = 10.5 OR Price = 20", {1, 2}},
        {"Id > 1 AND Id < 5 OR Id = 5", {2, 3, 4, 5}},
        {"Id = 1 OR Id = 2 AND Price > 100", {1}},
        {"id=1 or ID=2", {1, 2}},
        {"Price > 1e1", {1, 2, 3}},
        {"Price < .5", {5}},
        {"'a' = 'a' AND Id < 3", {1, 2}},
    };
    ClientDataSet ds;
    makePeople(ds);
    ds.SetFiltered(true);
    // The set is already filtered, so each SetFilter replaces the previous filter and takes effect
    // at once, with no reset between cases.
    for (const Accepted& c : cases) {
        ds.SetFilter(QString::fromUtf8(c.expr));
        EXPECT_EQ(columnInts(ds, "Id"), c.ids) << c.expr;
        EXPECT_EQ(ds.RecordCount(), static_cast<int>(c.ids.size())) << c.expr;
    }
}

// The position is 1-based. When the text ends too early it is one past the last character: "Id ="
// has four characters and reports 5.
struct Refused {
    const char* expr;
    int position;
};

TEST(DataSetFilter, RefusedExpressionsNameThePositionAndKeepTheOldFilter) {
    const Refused cases[] = {
        {"Id =", 5},
        {"Id = 1 AND", 11},
        {"(Id = 1", 8},
        {"Id = 1)", 7},
        {"Name = 'abc", 8},
        {"Nume = 1", 1},
        {"Id = 'abc'", 6},
        {"Born = 'yesterday'", 8},
        {"Born = '2026-02-30'", 8},
        {"Born > 5", 8},
        {"Id = 1 # 2", 8},
        {"[Name = 'x'", 1},
        {"[] = 1", 1},
        {"FOO(Name) = 'a'", 1},
        {"Id IN ()", 8},
        {"Id IN (Name)", 8},
        {"Id IN 1", 7},
        {"Name LIKE", 10},
        {"Id = 1 Id = 2", 8},
        {"Price", 1},
        {"Name = Id", 6},
        {"Id IS 5", 7},
        {"NOT", 4},
        {"5abc = 1", 2},
        {"Id = 1 AND (Id = 2", 19},
        {"Id == 1", 5},
        {"Id = NULL", 6},
        {"Id NOT = 1", 8},
        {"(Id = 1) = 2", 10},
        {"Active = 'maybe'", 10},
        {"Id = - 'x'", 6},
        {"Id = 1 !", 8},
        {"LOWER(Name = 'a')", 12},
    };
    ClientDataSet ds;
    makePeople(ds);
    // This is the filter that has to survive every refusal below; it shows rows 4 and 5.
    ds.SetFilter(QStringLiteral("Id > 3"));
    ds.SetFiltered(true);
    for (const Refused& c : cases) {
        try {
            ds.SetFilter(QString::fromUtf8(c.expr));
            ADD_FAILURE() << "accepted: " << c.expr;
        } catch (const EDataSetError& e) {
            // The colon is part of the searched text, so an expected 1 cannot be satisfied by a
            // message that says 11.
            EXPECT_TRUE(e.message().contains(QStringLiteral("at position %1:").arg(c.position)))
                << c.expr << " -> " << e.what();
        }
        // Text and rows are both checked, since a refusal could restore one and lose the other.
        EXPECT_EQ(ds.Filter(), QStringLiteral("Id > 3")) << c.expr;
        EXPECT_EQ(columnInts(ds, "Id"), (std::vector<int>{4, 5})) << c.expr;
    }
}

TEST(DataSetFilter, FieldErrorsOfAnInactiveFilterWaitForFiltered) {
    ClientDataSet ds;
    makePeople(ds);
    ds.SetFilter(QStringLiteral("Missing = 1")); // the grammar is fine; the field is checked when used
    EXPECT_EQ(ds.RecordCount(), 5);
    // Switching the filter on is what looks up the field. The failure must leave the set
    // unfiltered, with its five rows still visible.
    EXPECT_THROW(ds.SetFiltered(true), EDataSetError);
    EXPECT_FALSE(ds.Filtered());
    EXPECT_EQ(ds.RecordCount(), 5);
}

TEST(DataSetFilter, CaseInsensitiveOptionAppliesToComparisonsAndLike) {
    ClientDataSet ds;
    makePeople(ds);
    ds.SetFilter(QStringLiteral("Name = 'ANA' OR Name LIKE 'BOG%'"));
    ds.SetFiltered(true);
    EXPECT_EQ(ds.RecordCount(), 0);
    // Changing the options alone re-evaluates the active filter; the expression is not set again.
    ds.SetFilterOptions(foCaseInsensitive);
    EXPECT_EQ(columnInts(ds, "Id"), (std::vector<int>{1, 2}));
}

TEST(DataSetFilter, RegionalDecimalCommaIsReadOutsideInLists) {
    RegionalSettings& rs = RegionalSettings::current();
    // The settings object is shared, so a copy is kept and put back at the end for the tests that
    // follow.
    const RegionalSettings saved = rs;
    rs.decimalSeparator = u',';
    ClientDataSet ds;
    makePeople(ds);
    ds.SetFiltered(true);
    // The two bounds enclose 10.5 tightly, so a comma read as anything but the decimal separator
    // would miss row 1.
    ds.SetFilter(QStringLiteral("((Price >= 10,4999999999) and (Price <= 10,5000000001))"));
    EXPECT_EQ(columnInts(ds, "Id"), (std::vector<int>{1}));
    // Inside a list the comma separates items: this is 1 and 2, not 1.2, which would match no Id.
    ds.SetFilter(QStringLiteral("Id IN (1,2)"));
    EXPECT_EQ(columnInts(ds, "Id"), (std::vector<int>{1, 2}));
    ds.SetFilter(QStringLiteral("Price = '10,5'"));
    EXPECT_EQ(columnInts(ds, "Id"), (std::vector<int>{1}));
    rs = saved;
}

TEST(DataSetFilter, FilteredSetFollowsPostsAndKeepsCloneViewsApart) {
    ClientDataSet ds;
    makePeople(ds);
    ds.SetFilter(QStringLiteral("Price > 15"));
    ds.SetFiltered(true);
    EXPECT_EQ(columnInts(ds, "Id"), (std::vector<int>{2, 3}));
    // A posted record that no longer passes leaves the view; one that now passes joins it.
    ds.First();
    // The current record is Id 2. Its new price of 1 fails "Price > 15", so after the post the
    // cursor stands on Id 3.
    ds.Edit();
    ds.FieldByName(u"Price")->SetAsFloat(1);
    ds.Post();
    EXPECT_EQ(ds.RecordCount(), 1);
    EXPECT_EQ(ds.FieldByName(u"Id")->AsInteger(), 3);
    ds.Append();
    ds.FieldByName(u"Id")->SetAsInteger(6);
    ds.FieldByName(u"Price")->SetAsFloat(99);
    ds.Post();
    EXPECT_EQ(columnInts(ds, "Id"), (std::vector<int>{3, 6}));
    ds.SetFiltered(false);
    // Five original rows plus the appended one: Id 2 was only hidden by the filter, not removed.
    EXPECT_EQ(ds.RecordCount(), 6);
}

TEST(DataSetFilter, DeeplyNestedAndRandomInputNeverCrashes) {
    ClientDataSet ds;
    makePeople(ds);
    ds.SetFiltered(true);
    // Nesting this deep must end in an ordinary EDataSetError rather than exhaust the stack.
    const QString deep = QString(5000, u'(') + QStringLiteral("Id = 1") + QString(5000, u')');
    EXPECT_THROW(ds.SetFilter(deep), EDataSetError);
    const QString deepNot = QStringLiteral("NOT ").repeated(5000) + QStringLiteral("Active");
    EXPECT_THROW(ds.SetFilter(deepNot), EDataSetError);

    const char alphabet[] = "IdNamePriceBornActive ()[]'=<>!%_,.-+0123456789 ANDORNOTLIKEINISNULLlower\xc8";
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> len(0, 40);
    // sizeof counts the terminating zero, so the last usable index is sizeof - 2.
    std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof(alphabet)) - 2);
    int accepted = 0;
    for (int i = 0; i < 3000; ++i) {
        QByteArray text;
        const int n = len(rng);
        for (int k = 0; k < n; ++k)
            text.append(alphabet[pick(rng)]);
        try {
            // Only EDataSetError is caught below, so any other exception type fails the test.
            ds.SetFilter(QString::fromLatin1(text));
            ds.RecordCount();
            ++accepted;
        } catch (const EDataSetError&) {
        }
    }
    EXPECT_GT(accepted, 0); // at least the empty texts clear the filter
}

} // namespace
} // namespace zr
