/*
 * Exercises ClientDataSet as a cursor over rows: moving, editing, converting field values, raising
 * events, cloning, bookmarking and re-creating the table. A set goes from field definitions
 * through CreateDataSet to Browse, and from there into Edit or Insert until Post or Cancel ends
 * it. Clones work on the same rows but keep their own order, filter and position, so many tests
 * change data through one cursor and look through another. The last tests use thousands of rows to
 * check that storage and ordering hold up under mass inserts and deletes.
 */
#include "platform/Exceptions.h"
#include "platform/dataset/ClientDataSet.h"
#include "support/DataSetFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <random>

#include <QElapsedTimer>

#include <QStringList>

namespace zr {
namespace {

using testing::appendRows;
using testing::columnInts;
using testing::makePeople;

TEST(DataSetCursor, NavigationFlagsFollowThePlatform) {
    ClientDataSet ds;
    makePeople(ds);
    EXPECT_TRUE(ds.Bof());
    EXPECT_FALSE(ds.Eof());
    EXPECT_EQ(ds.RecNo(), 1);
    // There is nothing before the first record, so Prior keeps the position and Bof stays true.
    ds.Prior();
    EXPECT_TRUE(ds.Bof());
    EXPECT_EQ(ds.RecNo(), 1);
    ds.Next();
    EXPECT_FALSE(ds.Bof());
    EXPECT_EQ(ds.RecNo(), 2);
    // Last sets Eof at once, although the cursor stands on record 5 and its values can be read.
    ds.Last();
    EXPECT_TRUE(ds.Eof());
    EXPECT_EQ(ds.RecNo(), 5);
    ds.Prior();
    EXPECT_FALSE(ds.Eof());
    // The first Next goes from record 4 to 5. The second finds no further record, so it sets Eof
    // and leaves RecNo at 5.
    ds.Next();
    ds.Next();
    EXPECT_TRUE(ds.Eof());
    EXPECT_EQ(ds.RecNo(), 5);
    // MoveBy returns the steps really taken: from record 5 there are four back to record 1, hence
    // -4 and not -10.
    EXPECT_EQ(ds.MoveBy(-10), -4);
    EXPECT_TRUE(ds.Bof());
    ds.SetRecNo(4);
    EXPECT_EQ(ds.FieldByName(u"Id")->AsInteger(), 4);
    ds.SetRecNo(99); // outside: stays
    EXPECT_EQ(ds.RecNo(), 4);

    ClientDataSet empty;
    empty.FieldDefs().Add(QStringLiteral("A"), FieldType::Integer);
    empty.CreateDataSet();
    // With no rows both ends are true at once and RecNo is 0. Field reads still work, giving null
    // or an empty string, and the lookup of "a" finds "A" because names ignore case.
    EXPECT_TRUE(empty.Bof());
    EXPECT_TRUE(empty.Eof());
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_EQ(empty.RecNo(), 0);
    EXPECT_TRUE(empty.FieldByName(u"a")->IsNull());
    EXPECT_EQ(empty.FieldByName(u"A")->AsString(), QString());
}

TEST(DataSetCursor, StatesAndTheirErrors) {
    ClientDataSet ds;
    EXPECT_THROW(ds.First(), EDataSetError); // closed
    EXPECT_THROW(ds.RecordCount(), EDataSetError);
    EXPECT_THROW(ds.Open(), EDataSetError);          // nothing to open from
    EXPECT_THROW(ds.CreateDataSet(), EDataSetError); // no fields
    makePeople(ds);
    EXPECT_EQ(ds.State(), DataSetState::Browse);
    // In Browse there is no pending record, so both posting and writing to a field are errors;
    // Edit or Append must come first.
    EXPECT_THROW(ds.Post(), EDataSetError);
    EXPECT_THROW(ds.FieldByName(u"Name")->SetAsString(QStringLiteral("x")), EDataSetError);
    EXPECT_THROW(ds.FieldByName(u"Nope"), EDataSetError);
    // FindField reports an unknown name with nullptr, where FieldByName throws.
    EXPECT_EQ(ds.FindField(u"Nope"), nullptr);
    // The people table has 8 fields, so the valid positions are 0 to 7.
    EXPECT_THROW(ds.Fields(8), EDataSetError);

    ds.Edit();
    EXPECT_EQ(ds.State(), DataSetState::Edit);
    ds.FieldByName(u"Name")->SetAsString(QStringLiteral("Anna"));
    EXPECT_EQ(ds.FieldByName(u"Name")->AsString(), QStringLiteral("Anna"));
    // While the edit is pending, AsString shows the new text and OldValue the stored one. Cancel
    // then drops the new text.
    EXPECT_EQ(ds.FieldByName(u"Name")->OldValue(), QVariant(QStringLiteral("Ana")));
    ds.Cancel();
    EXPECT_EQ(ds.FieldByName(u"Name")->AsString(), QStringLiteral("Ana"));

    // Moving posts a changed record and drops an untouched new one.
    ds.Edit();
    ds.FieldByName(u"Name")->SetAsString(QStringLiteral("Anna"));
    // Next posts the pending edit before it moves, so coming back with First finds "Anna".
    ds.Next();
    ds.First();
    EXPECT_EQ(ds.FieldByName(u"Name")->AsString(), QStringLiteral("Anna"));
    ds.Append();
    // The appended row was not written to, so moving away discards it and the count stays at 5.
    ds.First();
    EXPECT_EQ(ds.RecordCount(), 5);

    // Delete in insert state cancels the insert; delete on an empty set raises.
    ds.Append();
    ds.Delete();
    EXPECT_EQ(ds.State(), DataSetState::Browse);
    EXPECT_EQ(ds.RecordCount(), 5);

    // Read-only refuses entering Edit or Insert as well as deleting, so the error comes before a
    // value can be typed in.
    ds.SetReadOnly(true);
    EXPECT_THROW(ds.Edit(), EDataSetError);
    EXPECT_THROW(ds.Append(), EDataSetError);
    EXPECT_THROW(ds.Delete(), EDataSetError);
    ds.SetReadOnly(false);

    ds.EmptyDataSet();
    EXPECT_TRUE(ds.IsEmpty());
    EXPECT_THROW(ds.Delete(), EDataSetError);
    // Edit on an empty set starts a new record, as the platform did.
    ds.Edit();
    EXPECT_EQ(ds.State(), DataSetState::Insert);
    ds.FieldByName(u"Id")->SetAsInteger(7);
    ds.Post();
    EXPECT_EQ(ds.RecordCount(), 1);

    ds.Close();
    EXPECT_FALSE(ds.Active());
    EXPECT_EQ(ds.FindField(u"Id"), nullptr);
    EXPECT_EQ(ds.FieldDefs().Count(), 8); // definitions outlive the data
}

TEST(DataSetCursor, DeletingWalksForwardAndEndsAtEof) {
    ClientDataSet ds;
    makePeople(ds);
    // The usual loop: delete some, step over the others.
    while (!ds.Eof()) {
        // Delete leaves the cursor on the following record, so calling Next after it would skip
        // one. Here 1 goes and the cursor is on 2, Next reaches 3, which goes, and so on; deleting
        // 5 has no follower and sets Eof, which ends the loop.
        if (ds.FieldByName(u"Id")->AsInteger() % 2 == 1)
            ds.Delete();
        else
            ds.Next();
    }
    EXPECT_EQ(columnInts(ds, "Id"), (std::vector<int>{2, 4}));
    ds.Last();
    // Deleting the last record, 4, moves the cursor back to 2 while Eof is true.
    ds.Delete();
    EXPECT_TRUE(ds.Eof());
    EXPECT_EQ(ds.FieldByName(u"Id")->AsInteger(), 2);
    ds.Delete();
    EXPECT_TRUE(ds.IsEmpty());
    EXPECT_TRUE(ds.Bof() && ds.Eof());
}

// One field of each kind is filled in a first row and read back after Post. A second row is left
// unset to show what nulls convert to, then it takes values of foreign types.
TEST(DataSetCursor, FieldConversionsByType) {
    ClientDataSet ds;
    ds.FieldDefs().Add(QStringLiteral("S"), FieldType::String, 5);
    ds.FieldDefs().Add(QStringLiteral("W"), FieldType::WideString, 10);
    ds.FieldDefs().Add(QStringLiteral("I16"), FieldType::SmallInt);
    ds.FieldDefs().Add(QStringLiteral("I64"), FieldType::LargeInt);
    ds.FieldDefs().Add(QStringLiteral("F"), FieldType::Float);
    ds.FieldDefs().Add(QStringLiteral("B"), FieldType::Boolean);
    ds.FieldDefs().Add(QStringLiteral("D"), FieldType::Date);
    ds.FieldDefs().Add(QStringLiteral("T"), FieldType::Time);
    ds.FieldDefs().Add(QStringLiteral("DT"), FieldType::DateTime);
    ds.FieldDefs().Add(QStringLiteral("Blob"), FieldType::Blob);
    ds.FieldDefs().Add(QStringLiteral("Bcd"), FieldType::BCD);
    ds.FieldDefs().Add(QStringLiteral("Auto"), FieldType::AutoInc);
    ds.FieldDefs().Add(QStringLiteral("Memo"), FieldType::WideMemo);
    ds.FieldDefs().Add(QStringLiteral("s"), FieldType::Integer); // same name again: lookups find the first
    ds.CreateDataSet();
    ds.Append();
    ds.FieldByName(u"S")->SetAsString(QStringLiteral("abcdefgh"));
    ds.FieldByName(u"W")->SetAsString(QStringLiteral("12"));
    // Blanks around a number are accepted. The two refused writes that follow, 40000 being above
    // the 16-bit maximum of 32767, leave the 42 in place.
    ds.FieldByName(u"I16")->SetAsString(QStringLiteral(" 42 "));
    EXPECT_THROW(ds.FieldByName(u"I16")->SetAsInteger(40000), ERangeError);
    EXPECT_THROW(ds.FieldByName(u"I16")->SetAsString(QStringLiteral("4x")), EConvertError);
    // This is 2^53 + 1, which a double cannot hold, so a detour through floating point would show
    // as a changed last digit.
    ds.FieldByName(u"I64")->SetAsLargeInt(9007199254740993LL);
    ds.FieldByName(u"F")->SetAsString(QStringLiteral("2.5"));
    ds.FieldByName(u"B")->SetAsString(QStringLiteral("true"));
    ds.FieldByName(u"D")->SetAsString(QStringLiteral("17.12.2026"));
    ds.FieldByName(u"T")->SetAsString(QStringLiteral("10:30:15"));
    ds.FieldByName(u"DT")->SetAsDateTime(QDateTime(QDate(2026, 12, 17), QTime(10, 30, 0, 250)));
    // The length is given because the data starts with a zero byte, which would otherwise end the
    // literal.
    ds.FieldByName(u"Blob")->SetAsBytes(QByteArray("\x00\xff\x10", 3));
    ds.FieldByName(u"Bcd")->SetAsFloat(12.345);
    ds.FieldByName(u"Memo")->SetAsString(QString(1000, u'm'));
    ds.Post();
    EXPECT_EQ(ds.FieldByName(u"S")->AsString(), QStringLiteral("abcde")); // cut to its size
    // Both "S" and the later "s" fit this name; index 0 shows that the first definition wins.
    EXPECT_EQ(ds.FieldByName(u"S")->Index(), 0);
    EXPECT_EQ(ds.FieldByName(u"W")->AsInteger(), 12);
    EXPECT_EQ(ds.FieldByName(u"I16")->AsInteger(), 42);
    EXPECT_EQ(ds.FieldByName(u"I16")->Value().typeId(), QMetaType::Int);
    EXPECT_EQ(ds.FieldByName(u"I64")->AsLargeInt(), 9007199254740993LL);
    // The value does not fit 32 bits, so it raises an error and is not cut down.
    EXPECT_THROW(ds.FieldByName(u"I64")->AsInteger(), ERangeError);
    EXPECT_EQ(ds.FieldByName(u"F")->AsString(), QStringLiteral("2.5"));
    EXPECT_EQ(ds.FieldByName(u"F")->AsInteger(), 2); // half goes to even
    EXPECT_TRUE(ds.FieldByName(u"B")->AsBoolean());
    EXPECT_EQ(ds.FieldByName(u"B")->AsString(), QStringLiteral("True"));
    EXPECT_EQ(ds.FieldByName(u"D")->Value(), QVariant(QDate(2026, 12, 17)));
    EXPECT_EQ(ds.FieldByName(u"D")->AsString(), QStringLiteral("17.12.2026"));
    // Dates count in days from 30 December 1899, which puts 17 December 2026 at 46373.
    EXPECT_DOUBLE_EQ(ds.FieldByName(u"D")->AsFloat(), 46373.0);
    EXPECT_EQ(ds.FieldByName(u"T")->Value(), QVariant(QTime(10, 30, 15)));
    EXPECT_EQ(ds.FieldByName(u"DT")->AsDateTime().time().msec(), 250);
    // The text form leaves out the 250 milliseconds that the value itself keeps.
    EXPECT_EQ(ds.FieldByName(u"DT")->AsString(), QStringLiteral("17.12.2026 10:30:00"));
    EXPECT_EQ(ds.FieldByName(u"Blob")->AsBytes(), QByteArray("\x00\xff\x10", 3));
    // As text, a byte of the blob becomes the character with the same code, so converting to
    // Latin-1 gives the bytes back.
    EXPECT_EQ(ds.FieldByName(u"Blob")->AsString().toLatin1(), QByteArray("\x00\xff\x10", 3));
    EXPECT_DOUBLE_EQ(ds.FieldByName(u"Bcd")->AsFloat(), 12.345);
    // The number was not assigned here; the set supplies it, 1 for this row and 2 for the next.
    EXPECT_EQ(ds.FieldByName(u"Auto")->AsInteger(), 1);
    EXPECT_EQ(ds.FieldByName(u"Memo")->AsString().size(), 1000);
    EXPECT_THROW(ds.FieldByName(u"S")->AsInteger(), EConvertError);
    EXPECT_THROW(ds.FieldByName(u"S")->AsDateTime(), EConvertError);
    ds.Append();
    // An explicit Post stores the row even though nothing was written to it, unlike moving away,
    // which drops an untouched new row.
    ds.Post();
    EXPECT_EQ(ds.FieldByName(u"Auto")->AsInteger(), 2);
    EXPECT_TRUE(ds.FieldByName(u"DT")->IsNull());
    // A null reads as 0 through AsInteger but as an invalid date-time through AsDateTime, so
    // IsNull is what tells a null number from a real zero.
    EXPECT_FALSE(ds.FieldByName(u"DT")->AsDateTime().isValid());
    EXPECT_EQ(ds.FieldByName(u"I16")->AsInteger(), 0);
    ds.Edit();
    ds.FieldByName(u"W")->SetValue(QVariant(3.25));
    ds.FieldByName(u"B")->SetValue(QVariant(0));
    // A date field keeps the day and drops 23:00, so it reads back as midnight.
    ds.FieldByName(u"D")->SetValue(QVariant(QDateTime(QDate(2020, 2, 29), QTime(23, 0))));
    ds.Post();
    EXPECT_EQ(ds.FieldByName(u"W")->AsString(), QStringLiteral("3.25"));
    EXPECT_FALSE(ds.FieldByName(u"B")->AsBoolean());
    // False is a stored value and must not be confused with null.
    EXPECT_FALSE(ds.FieldByName(u"B")->IsNull());
    EXPECT_EQ(ds.FieldByName(u"D")->AsDateTime(), QDateTime(QDate(2020, 2, 29), QTime(0, 0)));
    ds.Edit();
    ds.FieldByName(u"W")->Clear();
    ds.Post();
    EXPECT_TRUE(ds.FieldByName(u"W")->IsNull());
}

// The handlers append to one list, so the final comparison proves both which events fired and in
// what order.
TEST(DataSetCursor, RequiredFieldsAndEventsAroundPost) {
    ClientDataSet ds;
    ds.FieldDefs().Add(QStringLiteral("Id"), FieldType::Integer, 0, true);
    ds.FieldDefs().Add(QStringLiteral("Name"), FieldType::WideString, 20);
    ds.CreateDataSet();
    QStringList log;
    ds.BeforeInsert = [&](ClientDataSet&) { log << QStringLiteral("beforeInsert"); };
    ds.OnNewRecord = [&](ClientDataSet& d) {
        log << QStringLiteral("newRecord");
        d.FieldByName(u"Name")->SetAsString(QStringLiteral("default"));
    };
    ds.BeforePost = [&](ClientDataSet& d) {
        log << QStringLiteral("beforePost");
        if (d.FieldByName(u"Name")->AsString() == u"veto")
            throw EDataSetError(QStringLiteral("vetoed"));
    };
    ds.AfterPost = [&](ClientDataSet&) { log << QStringLiteral("afterPost"); };
    ds.AfterScroll = [&](ClientDataSet&) { log << QStringLiteral("scroll"); };
    ds.Append();
    EXPECT_EQ(ds.FieldByName(u"Name")->AsString(), QStringLiteral("default"));
    // Values set in OnNewRecord are defaults and do not count as a modification by the user.
    EXPECT_FALSE(ds.Modified());
    EXPECT_THROW(ds.Post(), EDataSetError); // Id must have a value
    EXPECT_EQ(ds.State(), DataSetState::Insert);
    ds.FieldByName(u"Id")->SetAsInteger(1);
    ds.FieldByName(u"Name")->SetAsString(QStringLiteral("veto"));
    // An exception thrown in BeforePost stops the post and leaves the record in Insert with its
    // values, so it can be corrected and posted again.
    EXPECT_THROW(ds.Post(), EDataSetError);
    EXPECT_EQ(ds.State(), DataSetState::Insert);
    ds.FieldByName(u"Name")->SetAsString(QStringLiteral("ok"));
    ds.Post();
    ds.First();
    // Three posts were tried: without Id, vetoed, and accepted. That gives three beforePost
    // entries but one afterPost, and shows that BeforePost runs even when a required field is
    // missing. No scroll is logged before the accepted post.
    EXPECT_EQ(log, (QStringList{QStringLiteral("beforeInsert"), QStringLiteral("newRecord"),
                                QStringLiteral("beforePost"), QStringLiteral("beforePost"),
                                QStringLiteral("beforePost"), QStringLiteral("afterPost"),
                                QStringLiteral("scroll")}));
}

TEST(DataSetCursor, ClonesShareRowsButNotOrderFilterOrPosition) {
    ClientDataSet a;
    makePeople(a);
    a.SetIndexFieldNames(QStringLiteral("Name"));
    a.SetRecNo(3);
    ClientDataSet b;
    // Without the second argument the clone takes over a's order and current record; with true, as
    // for c below, the order is back to natural.
    b.CloneCursor(a);
    EXPECT_EQ(b.IndexFieldNames(), QStringLiteral("Name"));
    EXPECT_EQ(b.FieldByName(u"Id")->AsInteger(), a.FieldByName(u"Id")->AsInteger());
    ClientDataSet c;
    c.CloneCursor(a, true);
    EXPECT_EQ(c.IndexFieldNames(), QString());

    b.SetIndexFieldNames(QStringLiteral("Price"));
    b.SetFilter(QStringLiteral("Price > 0"));
    b.SetFiltered(true);
    b.First();
    // Rows 4 and 5 fail the filter, and 1, 2 and 3 follow by rising price. Nothing of this reaches
    // a, which still shows 5 rows and stands on its third.
    EXPECT_EQ(columnInts(b, "Id"), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(a.RecordCount(), 5);
    EXPECT_EQ(a.RecNo(), 3);

    // A change through one cursor shows in the others, each in its own order.
    c.Last();
    c.Edit();
    c.FieldByName(u"Price")->SetAsFloat(15);
    c.Post();
    EXPECT_EQ(columnInts(b, "Id"), (std::vector<int>{1, 5, 2, 3}));
    // "Aaron" comes first by name and 1 is the lowest positive price, so the new row leads in both
    // a and b although the two are ordered differently.
    c.Append();
    c.FieldByName(u"Id")->SetAsInteger(6);
    c.FieldByName(u"Name")->SetAsString(QStringLiteral("Aaron"));
    c.FieldByName(u"Price")->SetAsFloat(1);
    c.Post();
    EXPECT_EQ(a.RecordCount(), 6);
    EXPECT_EQ(columnInts(a, "Id").front(), 6);
    EXPECT_EQ(columnInts(b, "Id").front(), 6);
    ASSERT_TRUE(b.Locate(QStringLiteral("Id"), 2));
    b.Delete();
    EXPECT_EQ(a.RecordCount(), 5);
    EXPECT_EQ(c.RecordCount(), 5);

    // A clone outlives the source closing.
    a.Close();
    // The rows belong to no single cursor: they stay as long as a clone is open, and emptying
    // through c empties b too.
    EXPECT_EQ(c.RecordCount(), 5);
    c.EmptyDataSet();
    EXPECT_EQ(b.RecordCount(), 0);
}

TEST(DataSetCursor, BookmarksSurviveOrderChanges) {
    ClientDataSet ds;
    makePeople(ds);
    ds.SetRecNo(4);
    // A bookmark stands for a record, not a position, so it still finds Id 4 after the order
    // changes.
    const ClientDataSet::Bookmark bm = ds.GetBookmark();
    ds.SetIndexFieldNames(QStringLiteral("Name"));
    ds.First();
    ds.GotoBookmark(bm);
    EXPECT_EQ(ds.FieldByName(u"Id")->AsInteger(), 4);
    ds.SetFilter(QStringLiteral("Id <> 4"));
    ds.SetFiltered(true);
    // A record hidden by the filter makes its bookmark invalid, and going there raises an error.
    // Emptying the set invalidates it too.
    EXPECT_FALSE(ds.BookmarkValid(bm));
    EXPECT_THROW(ds.GotoBookmark(bm), EDataSetError);
    ds.SetFiltered(false);
    ds.EmptyDataSet();
    EXPECT_FALSE(ds.BookmarkValid(bm));
}

TEST(DataSetCursor, ChangingTheOrderKeepsTheCurrentRecord) {
    ClientDataSet ds;
    makePeople(ds);
    ds.SetRecNo(2); // bogdan
    ds.SetIndexFieldNames(QStringLiteral("Price"));
    EXPECT_EQ(ds.FieldByName(u"Id")->AsInteger(), 2);
    // The same record moves from position 2 to 4, because three rows sort before its price of 20
    // and nulls come first.
    EXPECT_EQ(ds.RecNo(), 4); // null, -5, 10.5, 20
}

} // namespace
} // namespace zr

namespace zr {
namespace {

TEST(DataSetCursor, ManyDeletesFreeTheirRoomWithoutDisturbingOtherCursors) {
    ClientDataSet ds;
    ds.FieldDefs().Add(QStringLiteral("Id"), FieldType::Integer);
    ds.FieldDefs().Add(QStringLiteral("Name"), FieldType::WideString, 10);
    // With logging off, deleted rows need not be kept for CancelUpdates, so their room can be
    // given back.
    ds.SetLogChanges(false);
    ds.CreateDataSet();
    ds.DisableControls();
    for (int i = 0; i < 12000; ++i) {
        ds.Append();
        ds.Fields(0)->SetAsInteger(i);
        // Names run against the ids: id 0 is named "11999" and id 11999 is named "0". A row can
        // therefore be checked by adding the two, and name order differs from id order.
        ds.Fields(1)->SetAsString(QString::number(11999 - i));
        ds.Post();
    }
    ds.EnableControls();
    ClientDataSet byName;
    byName.CloneCursor(ds);
    byName.SetIndexFieldNames(QStringLiteral("Name"));
    ASSERT_TRUE(byName.Locate(QStringLiteral("Id"), 11000));
    ClientDataSet editor;
    editor.CloneCursor(ds);
    ASSERT_TRUE(editor.Locate(QStringLiteral("Id"), 11500));
    // This edit stays open during the 10000 deletes below, so its Post has to reach the right row
    // after storage has been rearranged.
    editor.Edit();
    editor.FieldByName(u"Name")->SetAsString(QStringLiteral("edited"));
    // Delete the first 10000 records, leaving 2000.
    ds.First();
    // Delete steps to the following record, so the loop needs no Next. It removes ids 0 to 9999
    // and stops on 10000; rows 11000 and 11500, held by the other two cursors, survive.
    for (int i = 0; i < 10000; ++i)
        ds.Delete();
    EXPECT_EQ(ds.RecordCount(), 2000);
    EXPECT_EQ(ds.FieldByName(u"Id")->AsInteger(), 10000);
    EXPECT_EQ(byName.FieldByName(u"Id")->AsInteger(), 11000);
    EXPECT_EQ(byName.RecordCount(), 2000);
    editor.Post();
    EXPECT_TRUE(ds.Locate(QStringLiteral("Name"), QStringLiteral("edited")));
    EXPECT_EQ(ds.FieldByName(u"Id")->AsInteger(), 11500);
    byName.First();
    EXPECT_EQ(byName.FieldByName(u"Name")->AsString(), QStringLiteral("0"));
    // Every record still carries its own values, in name order.
    QString previous;
    bool ordered = true;
    for (byName.First(); !byName.Eof(); byName.Next()) {
        const QString name = byName.FieldByName(u"Name")->AsString();
        const int id = byName.FieldByName(u"Id")->AsInteger();
        // Names compare as text, so "10" comes before "2" and "edited" follows the digits. The
        // empty starting value of previous passes the first comparison.
        ordered = ordered && (name == u"edited" || QString::number(11999 - id) == name) && previous <= name;
        previous = name;
    }
    EXPECT_TRUE(ordered);
    ds.Append();
    ds.Fields(0)->SetAsInteger(-1);
    ds.Post();
    EXPECT_EQ(ds.RecordCount(), 2001);
    ds.Last();
    EXPECT_EQ(ds.FieldByName(u"Id")->AsInteger(), -1);
}

} // namespace
} // namespace zr

namespace zr {
namespace {

TEST(DataSetCursor, RestructuringKeepsDefinitionsUntilCleared) {
    ClientDataSet ds;
    testing::makePeople(ds);
    ds.AddIndex(QStringLiteral("byCode"), QStringLiteral("Code"), ixDescending);
    ds.Close();
    // Closed: field and index definitions stay for the next CreateDataSet.
    ds.FieldDefs().Add(QStringLiteral("Extra"), FieldType::WideString, 5);
    ds.CreateDataSet();
    // The 8 fields of makePeople plus Extra, while the rows themselves are gone.
    EXPECT_EQ(ds.FieldCount(), 9);
    EXPECT_TRUE(ds.IsEmpty());
    ASSERT_EQ(ds.IndexDefs().size(), 1u);
    ds.SetIndexName(QStringLiteral("byCode"));
    ds.Close();
    ds.ClearIndexDefs();
    // The index chosen by name no longer exists, so the name is reset before the table is created
    // again.
    ds.SetIndexName(QString());
    ds.CreateDataSet();
    EXPECT_TRUE(ds.IndexDefs().empty());

    // Trailing blanks of string fields are cut unless switched off; memos keep them.
    ds.Append();
    ds.FieldByName(u"Name")->SetAsString(QStringLiteral(" a b  "));
    ds.FieldByName(u"Note")->SetAsString(QStringLiteral("memo  "));
    ds.Post();
    // Trimming takes the two trailing blanks and keeps the leading one.
    EXPECT_EQ(ds.FieldByName(u"Name")->AsString(), QStringLiteral(" a b"));
    EXPECT_EQ(ds.FieldByName(u"Note")->AsString(), QStringLiteral("memo  "));
    ds.SetDisableStringTrim(true);
    ds.Edit();
    ds.FieldByName(u"Name")->SetAsString(QStringLiteral("x  "));
    ds.Post();
    EXPECT_EQ(ds.FieldByName(u"Name")->AsString(), QStringLiteral("x  "));
}

// A table closed and created again with the same fields, as a query read on every scan is, starts
// empty in every respect; a clone still open keeps the rows it shares.
TEST(DataSetCursor, RecreatingWithTheSameFieldsStartsANewTable) {
    ClientDataSet ds;
    ds.FieldDefs().Add(QStringLiteral("Id"), FieldType::AutoInc);
    ds.FieldDefs().Add(QStringLiteral("Code"), FieldType::WideString, 5);
    ds.AddIndex(QStringLiteral("byCode"), QStringLiteral("Code"), ixUnique);
    ds.CreateDataSet();
    const auto add = [&](const char* code) {
        ds.Append();
        ds.FieldByName(u"Code")->SetAsString(QLatin1String(code));
        ds.Post();
    };
    add("A");
    add("B");
    // Taken on row B of the first table, to prove later that it does not match a row of the
    // second.
    const ClientDataSet::Bookmark old = ds.GetBookmark();
    ASSERT_EQ(ds.ChangeCount(), 2);

    ds.Close();
    ds.CreateDataSet();
    EXPECT_TRUE(ds.IsEmpty());
    EXPECT_EQ(ds.ChangeCount(), 0);
    EXPECT_FALSE(ds.BookmarkValid(old)) << "a bookmark of the old rows must not land on new ones";
    add("B"); // the unique key holds no row of the old table
    EXPECT_EQ(ds.FieldByName(u"Id")->AsInteger(), 1) << "numbering starts again";
    EXPECT_THROW(add("B"), EDataSetError) << "the index definition still applies";
    // Drops the refused second "B", so the clone below shares exactly one row.
    ds.Cancel();

    ClientDataSet clone;
    clone.CloneCursor(ds);
    ds.Close();
    // The clone still holds the old table, so ds must get a separate one: ds is empty while the
    // clone keeps its "B".
    ds.CreateDataSet();
    EXPECT_TRUE(ds.IsEmpty());
    ASSERT_EQ(clone.RecordCount(), 1);
    EXPECT_EQ(clone.FieldByName(u"Code")->AsString(), QStringLiteral("B"));
}

// Inserts and deletes at scattered places, in natural order and under an index, checked against a
// plain list. Each must cost about a logarithm of the table's size: with a linear step per call the
// loop takes minutes under the sanitizers, so a generous time bound still tells the two apart.
TEST(DataSetCursor, InsertAndDeleteAtScatteredPlacesStayCheapAndInOrder) {
    for (const bool indexed : {false, true}) {
        SCOPED_TRACE(indexed ? "indexed" : "natural order");
        ClientDataSet ds;
        ds.FieldDefs().Add(QStringLiteral("Id"), FieldType::Integer);
        ds.FieldDefs().Add(QStringLiteral("Group"), FieldType::Integer);
        ds.CreateDataSet();
        if (indexed)
            ds.SetIndexFieldNames(QStringLiteral("Group"));
        std::vector<int> model; // ids in the order the set must show, in natural order
        // The fixed seed repeats the same places in each run, so a failure can be reproduced.
        std::mt19937 rng(11);
        QElapsedTimer timer;
        timer.start();
        const int n = 40000;
        for (int id = 0; id < n; ++id) {
            const int group = static_cast<int>(rng() % 50);
            if (!model.empty())
                ds.SetRecNo(static_cast<int>(rng() % model.size()) + 1);
            // RecNo counts from 1, the list from 0. On the empty set RecNo is 0 and gives -1,
            // which std::max turns into 0 below.
            const int at = ds.RecNo() - 1;
            // Insert puts the new row before the current one, which is why the list inserts at the
            // same position. Under the index the place follows from Group, so no list is kept
            // there.
            ds.Insert();
            ds.Fields(0)->SetAsInteger(id);
            ds.Fields(1)->SetAsInteger(group);
            ds.Post();
            if (!indexed)
                model.insert(model.begin() + std::max(at, 0), id);
        }
        for (int k = 0; k < n / 2; ++k) {
            // Drawn from 0 to RecordCount - 1, so SetRecNo(at + 1) stays in range and the list can
            // erase the same position.
            const int at = static_cast<int>(rng() % static_cast<unsigned>(ds.RecordCount()));
            ds.SetRecNo(at + 1);
            ds.Delete();
            if (!indexed)
                model.erase(model.begin() + at);
        }
        // Milliseconds, so 20 seconds for 40000 inserts and 20000 deletes.
        EXPECT_LT(timer.elapsed(), 20000);
        ASSERT_EQ(ds.RecordCount(), n - n / 2);
        if (!indexed) {
            EXPECT_EQ(columnInts(ds, "Id"), model);
        } else {
            // With 50 group values for 20000 remaining rows there are many ties, so the check asks
            // for rising groups and not for a fixed sequence of ids.
            std::vector<int> groups;
            for (ds.First(); !ds.Eof(); ds.Next())
                groups.push_back(ds.Fields(1)->AsInteger());
            EXPECT_TRUE(std::is_sorted(groups.begin(), groups.end()));
        }
    }
}

} // namespace
} // namespace zr
