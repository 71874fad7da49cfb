/*
 * Follows the change log of ClientDataSet through edits, inserts and deletes, then through the two
 * ways of ending it: MergeChangeLog accepts the changes and CancelUpdates takes them back. The
 * tests start from the five rows of makePeople, which are themselves logged inserts, so most merge
 * first to get an unmodified base. Later tests repeat the undo with logging off, under an index,
 * through a clone and after a save.
 */
#include "platform/Exceptions.h"
#include "platform/dataset/ClientDataSet.h"
#include "support/DataSetFixtures.h"

#include <gtest/gtest.h>

namespace zr {
namespace {

using testing::columnInts;
using testing::columnTexts;
using testing::makePeople;

// Leaves the cursor on the edited record, which callers rely on when they read UpdateStatus or
// delete straight afterwards.
void editName(ClientDataSet& ds, int id, const QString& name) {
    ASSERT_TRUE(ds.Locate(QStringLiteral("Id"), id));
    ds.Edit();
    ds.FieldByName(u"Name")->SetAsString(name);
    ds.Post();
}

void appendId(ClientDataSet& ds, int id) {
    ds.Append();
    ds.FieldByName(u"Id")->SetAsInteger(id);
    ds.Post();
}

TEST(DataSetChangeLog, CountsStatusesMergeAndCancel) {
    ClientDataSet ds;
    makePeople(ds); // created with the log on: five inserts
    EXPECT_TRUE(ds.LogChanges());
    EXPECT_EQ(ds.ChangeCount(), 5);
    EXPECT_EQ(ds.UpdateStatus(), RecordStatus::Inserted);
    ds.MergeChangeLog();
    EXPECT_EQ(ds.ChangeCount(), 0);
    EXPECT_EQ(ds.UpdateStatus(), RecordStatus::Unmodified);

    editName(ds, 2, QStringLiteral("Bogdan"));
    EXPECT_EQ(ds.UpdateStatus(), RecordStatus::Modified);
    editName(ds, 2, QStringLiteral("BOGDAN"));
    // The old value is the merged one, "bogdan", and not "Bogdan" from the edit in between.
    EXPECT_EQ(ds.FieldByName(u"Name")->OldValue(), QVariant(QStringLiteral("bogdan")));
    appendId(ds, 6);
    EXPECT_EQ(ds.UpdateStatus(), RecordStatus::Inserted);
    ASSERT_TRUE(ds.Locate(QStringLiteral("Id"), 3));
    ds.Delete();
    ASSERT_TRUE(ds.Locate(QStringLiteral("Id"), 4));
    ds.Edit(); // an edit that changes nothing is not a change
    ds.Post();
    EXPECT_EQ(ds.UpdateStatus(), RecordStatus::Unmodified);
    // Two edits of record 2, one insert and one delete make 4: repeated edits of a record count
    // separately. Five rows plus one minus one leaves 5.
    EXPECT_EQ(ds.ChangeCount(), 4);
    EXPECT_EQ(ds.RecordCount(), 5);

    ds.CancelUpdates();
    EXPECT_EQ(ds.ChangeCount(), 0);
    // Undoing removes row 6 and puts row 3 back in its old place, not at the end.
    EXPECT_EQ(columnInts(ds, "Id"), (std::vector<int>{1, 2, 3, 4, 5}));
    ASSERT_TRUE(ds.Locate(QStringLiteral("Id"), 2));
    EXPECT_EQ(ds.FieldByName(u"Name")->AsString(), QStringLiteral("bogdan"));

    editName(ds, 1, QStringLiteral("Anca"));
    ASSERT_TRUE(ds.Locate(QStringLiteral("Id"), 5));
    ds.Delete();
    ds.MergeChangeLog();
    ds.CancelUpdates(); // nothing left to undo
    EXPECT_EQ(columnTexts(ds, "Name").front(), QStringLiteral("Anca"));
    EXPECT_EQ(ds.RecordCount(), 4);
}

TEST(DataSetChangeLog, WithoutLogChangesNothingIsKept) {
    ClientDataSet ds;
    // Has to come before makePeople, or its five inserts would be logged.
    ds.SetLogChanges(false);
    makePeople(ds);
    EXPECT_EQ(ds.ChangeCount(), 0);
    editName(ds, 1, QStringLiteral("X"));
    // Removes row 1, where editName left the cursor. With no log, the later CancelUpdates cannot
    // bring it back, so 4 rows remain.
    ds.Delete();
    EXPECT_EQ(ds.ChangeCount(), 0);
    EXPECT_EQ(ds.UpdateStatus(), RecordStatus::Unmodified);
    ds.CancelUpdates();
    EXPECT_EQ(ds.RecordCount(), 4);
    // Switching the log on later records from then on.
    ds.SetLogChanges(true);
    appendId(ds, 9);
    EXPECT_EQ(ds.ChangeCount(), 1);
    ds.CancelUpdates();
    EXPECT_EQ(ds.RecordCount(), 4);
}

TEST(DataSetChangeLog, CancelUpdatesUndoesEditsThatMovedRecordsInAnOrder) {
    ClientDataSet ds;
    makePeople(ds);
    ds.MergeChangeLog();
    // Under this order the two edits move row 5 to one end and then the other, so undoing them
    // must restore its place as well as its name.
    ds.SetIndexFieldNames(QStringLiteral("Name"));
    editName(ds, 5, QStringLiteral("Aaa"));
    editName(ds, 5, QStringLiteral("Zzz"));
    ASSERT_TRUE(ds.Locate(QStringLiteral("Id"), 1));
    ds.Delete();
    ds.CancelUpdates();
    EXPECT_EQ(columnInts(ds, "Id"), (std::vector<int>{1, 3, 4, 2, 5}));
}

TEST(DataSetChangeLog, AnEditOfARecordDeletedThroughACloneIsRefused) {
    ClientDataSet a;
    makePeople(a);
    ClientDataSet b;
    // The clone starts on a's current record, so b.Delete() below removes the row that a is
    // editing.
    b.CloneCursor(a);
    a.Edit();
    a.FieldByName(u"Name")->SetAsString(QStringLiteral("lost"));
    b.Delete(); // the same record
    EXPECT_THROW(a.Post(), EDataSetError);
    // This failed post ends the edit, since there is no row left to write to.
    EXPECT_EQ(a.State(), DataSetState::Browse);
    EXPECT_EQ(a.RecordCount(), 4);
}

// Edited then deleted, saved and loaded back: undoing the changes gives the row as it was before
// the edit, as it does without the save between.
TEST(DataSetChangeLog, ARowEditedThenDeletedKeepsItsBeforeImageThroughASave) {
    for (const bool throughSave : {false, true}) {
        SCOPED_TRACE(throughSave ? "saved and loaded" : "in memory");
        ClientDataSet ds;
        makePeople(ds);
        ds.MergeChangeLog();
        const std::vector<QString> before = columnTexts(ds, "Name");
        editName(ds, 2, QStringLiteral("Edited"));
        ASSERT_TRUE(ds.Locate(QStringLiteral("Id"), 2));
        ds.Delete();
        ClientDataSet back;
        // Points at whichever set is under test, so the in-memory and the reloaded case run the
        // same checks.
        ClientDataSet* t = &ds;
        if (throughSave) {
            back.LoadFromBytes(ds.SaveToBytes());
            t = &back;
        }
        // The delete is still in force after loading; it is CancelUpdates that brings the row
        // back, with its name from before the edit.
        EXPECT_EQ(t->RecordCount(), 4);
        t->CancelUpdates();
        EXPECT_EQ(columnTexts(*t, "Name"), before);
    }
}

} // namespace
} // namespace zr
