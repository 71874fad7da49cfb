/*
 * Acts on a real table and checks what an attached link hears and gives back: change notices with
 * their row, the named field, and the table's death. The shared fixture logs notices as pairs, so
 * a test changes the table and then compares the log. Later tests move the link between tables and
 * let either side die first, because the table calls into the link and the link points back at the
 * table.
 */
#include "platform/dataset/FieldDataLink.h"
#include "support/DataSetFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace zr {
namespace {

using testing::makePeople;
using Change = FieldDataLink::Change;
using Told = std::vector<std::pair<Change, int>>;

// A link on the people table that records what it is told.
struct LinkedPeople {
    ClientDataSet ds;
    // Declared after ds, so it is destroyed first, while the table still exists.
    FieldDataLink link;
    Told told;
    int destroyed = 0;

    // The callbacks capture this, so the object must stay at one address while the link lives.
    // First runs before SetDataSet, which keeps its cursor move out of the log; attaching adds no
    // notice either, or the case that expects an empty log would fail.
    LinkedPeople() {
        makePeople(ds);
        ds.First();
        link.SetOnChange([this](Change c, int p) { told.emplace_back(c, p); });
        link.SetOnDestroyed([this] { ++destroyed; });
        link.SetFieldName(QStringLiteral("Name"));
        link.SetDataSet(&ds);
    }
};

TEST(FieldDataLink, TellsEachChangeOfTheTableAndCursor) {
    struct Case {
        const char* name;
        std::function<void(ClientDataSet&)> act;
        Told expected;
    };
    // Rows count from 0: the fixture starts on row 0, so one Next reports row 1. Post adds Record
    // for that same row, while Edit and the field assignment are silent. Closing has no row to
    // name and gives -1.
    const std::vector<Case> cases = {
        {"moving the cursor", [](ClientDataSet& ds) { ds.Next(); }, {{Change::Current, 1}}},
        {"entering edit alone", [](ClientDataSet& ds) { ds.Edit(); }, {}},
        {"a posted edit",
         [](ClientDataSet& ds) {
             ds.Next();
             ds.Edit();
             ds.FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("Dan"));
             ds.Post();
         },
         {{Change::Current, 1}, {Change::Record, 1}}},
        {"closing", [](ClientDataSet& ds) { ds.Close(); }, {{Change::Data, -1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LinkedPeople t;
        c.act(t.ds);
        // The logs are compared whole, so an extra notice or a different order fails too.
        EXPECT_EQ(t.told, c.expected);
        EXPECT_EQ(t.destroyed, 0);
    }
}

TEST(FieldDataLink, InsertsAndRemovalsAreToldWithTheirRow) {
    LinkedPeople t;
    t.ds.Last();
    t.told.clear();
    t.ds.Delete();
    ASSERT_FALSE(t.told.empty());
    // The last of five rows is told by the index it had before it went, 4. Other notices may
    // accompany it, but this one must come exactly once.
    EXPECT_TRUE(std::count(t.told.begin(), t.told.end(), std::pair{Change::Removed, 4}) == 1)
        << t.told.size();
    t.told.clear();
    t.ds.Append();
    t.ds.FieldByName(QStringLiteral("Id"))->SetAsInteger(9);
    t.ds.Post();
    EXPECT_TRUE(
        std::any_of(t.told.begin(), t.told.end(), [](auto& e) { return e.first == Change::Inserted; }));
}

TEST(FieldDataLink, GivesTheFieldOnlyOfAnOpenTable) {
    LinkedPeople t;
    ASSERT_NE(t.link.GetField(), nullptr);
    EXPECT_EQ(t.link.GetField()->AsString(), QStringLiteral("Ana"));
    EXPECT_TRUE(t.link.HasRecord());

    t.link.SetFieldName(QStringLiteral("NoSuchField"));
    EXPECT_EQ(t.link.GetField(), nullptr);
    t.link.SetFieldName(QString());
    EXPECT_EQ(t.link.GetField(), nullptr);

    // The valid name is restored before closing, so the null field below is due to the closed
    // table and not to the name.
    t.link.SetFieldName(QStringLiteral("Name"));
    t.ds.Close();
    EXPECT_EQ(t.link.GetField(), nullptr);
    EXPECT_FALSE(t.link.HasRecord());

    // Reopened empty, the table has fields again but no record, so GetField and HasRecord give
    // different answers.
    t.ds.CreateDataSet();
    EXPECT_TRUE(t.ds.IsEmpty());
    EXPECT_FALSE(t.link.HasRecord());
    EXPECT_NE(t.link.GetField(), nullptr);
}

TEST(FieldDataLink, MovingToAnotherTableStopsHearingTheFirst) {
    LinkedPeople t;
    // The result says whether the link changed tables: the same one gives false, another one or
    // null gives true.
    EXPECT_FALSE(t.link.SetDataSet(&t.ds));
    ClientDataSet other;
    makePeople(other);
    EXPECT_TRUE(t.link.SetDataSet(&other));
    t.told.clear();
    t.ds.Next();
    EXPECT_TRUE(t.told.empty());
    other.Next();
    EXPECT_EQ(t.told, (Told{{Change::Current, 1}}));
    EXPECT_TRUE(t.link.SetDataSet(nullptr));
    other.Next();
    EXPECT_EQ(t.told.size(), 1u);
}

TEST(FieldDataLink, ForgetsATableThatDies) {
    FieldDataLink link;
    int destroyed = 0;
    const ClientDataSet* seenAtDestroy = nullptr;
    bool told = false;
    link.SetOnDestroyed([&] {
        ++destroyed;
        // Read inside the callback to show that the link drops its pointer before it tells of the
        // death.
        seenAtDestroy = link.DataSet();
        told = true;
    });
    {
        ClientDataSet ds;
        makePeople(ds);
        link.SetFieldName(QStringLiteral("Name"));
        link.SetDataSet(&ds);
    }
    EXPECT_EQ(destroyed, 1);
    // seenAtDestroy starts out null, so the next check proves something only if the callback ran.
    EXPECT_TRUE(told);
    EXPECT_EQ(seenAtDestroy, nullptr);
    EXPECT_EQ(link.DataSet(), nullptr);
    EXPECT_EQ(link.GetField(), nullptr);
    EXPECT_FALSE(link.HasRecord());
    // A new table after the first one died is followed like any other.
    ClientDataSet again;
    makePeople(again);
    EXPECT_TRUE(link.SetDataSet(&again));
    // The field name set before the first table died is kept, so it needs no second SetFieldName.
    EXPECT_NE(link.GetField(), nullptr);
}

TEST(FieldDataLink, ALinkThatDiesFirstIsNoLongerCalled) {
    ClientDataSet ds;
    makePeople(ds);
    int calls = 0;
    {
        FieldDataLink link;
        link.SetOnChange([&](Change, int) { ++calls; });
        link.SetDataSet(&ds);
        ds.Next();
    }
    // The Next inside the block made the one call; these two steps would bring the count to 3 if
    // the dead link were still reached.
    ds.Next();
    ds.Close();
    EXPECT_EQ(calls, 1);
}

} // namespace
} // namespace zr
