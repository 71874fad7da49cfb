/*
 * Saves tables as data packets and loads them back through bytes, files and streams, comparing
 * both sides as text. The comparisons cover values, field types, index definitions and the log of
 * pending changes, which has to survive so that a loaded copy can still cancel them. Damaged or
 * inconsistent packets must raise and leave the table's records in place. Further tests load
 * stored sample files and try values that are easily lost on the way, such as clock times that a
 * time zone skips and texts in fields without a size.
 */
#include "platform/DateTimeConv.h"
#include "platform/Exceptions.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataPacket.h"
#include "platform/dataset/PacketCodec.h"
#include "platform/testing/ScopedTimeZone.h"
#include "support/DataSetFixtures.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>

namespace zr {
namespace {

using testing::columnInts;
using testing::columnTexts;
using testing::makePeople;

// ZR_FIXTURES_DIR takes precedence. Without it the folder is found relative to this source file,
// which works only where the sources are still at the path they were compiled from.
QString fixturePath(const char* name) {
    QString root = qEnvironmentVariable("ZR_FIXTURES_DIR");
    if (root.isEmpty())
        root =
            QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/../../../shared/fixtures");
    return root + QStringLiteral("/packets/") + QLatin1String(name);
}

// Every field value of every visible record, in order, as text.
QStringList dump(ClientDataSet& ds) {
    QStringList out;
    // Walks the table's own cursor and leaves it at the end, so a caller that needs a certain
    // record has to position the table again.
    for (ds.First(); !ds.Eof(); ds.Next()) {
        QStringList row;
        // Nulls get a marker of their own, so a null that comes back as an empty text makes the
        // dumps differ.
        for (int i = 0; i < ds.FieldCount(); ++i)
            row << (ds.Fields(i)->IsNull() ? QStringLiteral("<null>") : ds.Fields(i)->AsString());
        out << row.join(u'|');
    }
    return out;
}

TEST(DataSetPacket, RoundTripKeepsValuesTypesIndexesAndTheChangeLog) {
    ClientDataSet ds;
    makePeople(ds);
    // Empties the change log that filling the table may have left, so the count checked below
    // covers just the edits made from here on.
    ds.MergeChangeLog();
    ds.AddIndex(QStringLiteral("byName"), QStringLiteral("Name;Id"), 0, QStringLiteral("Id"),
                QStringLiteral("Name"));
    ASSERT_TRUE(ds.Locate(QStringLiteral("Id"), 2));
    ds.Edit();
    ds.FieldByName(u"Name")->SetAsString(QStringLiteral("Bogdan"));
    ds.Post();
    ASSERT_TRUE(ds.Locate(QStringLiteral("Id"), 3));
    ds.Delete();
    ds.Append();
    ds.FieldByName(u"Id")->SetAsInteger(6);
    ds.Post();

    const QByteArray bytes = ds.SaveToBytes();
    ClientDataSet back;
    back.LoadFromBytes(bytes);
    EXPECT_EQ(dump(back), dump(ds));
    // One edited record, one deleted and one appended.
    EXPECT_EQ(back.ChangeCount(), 3);
    for (int i = 0; i < ds.FieldCount(); ++i)
        EXPECT_EQ(back.Fields(i)->DataType(), ds.Fields(i)->DataType()) << i;
    EXPECT_EQ(back.FieldByName(u"Name")->Size(), 30);
    ASSERT_EQ(back.IndexDefs().size(), 1u);
    EXPECT_EQ(back.IndexDefs()[0].DescFields, QStringLiteral("Id"));
    back.SetIndexName(QStringLiteral("byName"));
    // Id 3 is missing because its deletion was saved too, and Id 6 was posted without a name.
    EXPECT_EQ(columnInts(back, "Id"), (std::vector<int>{6, 1, 4, 2, 5})); // null name first

    // The log travels: cancelling in the copy brings the old state back.
    back.CancelUpdates();
    back.SetIndexName(QString());
    // All three changes are undone: 6 is gone, 3 is back, and 2 has its old name. The edit had
    // changed only the case of that name, so the last check also catches a copy that loses case.
    EXPECT_EQ(columnInts(back, "Id"), (std::vector<int>{1, 2, 3, 4, 5}));
    ASSERT_TRUE(back.Locate(QStringLiteral("Id"), 2));
    EXPECT_EQ(back.FieldByName(u"Name")->AsString(), QStringLiteral("bogdan"));
}

TEST(DataSetPacket, FilesAreReplacedWholeAndStreamsWork) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("people.cds"));
    ClientDataSet ds;
    makePeople(ds);
    ds.SaveToFile(path);
    EXPECT_TRUE(QFile::exists(path));
    // The folder holds the target and nothing else, so saving leaves no temporary file behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("people.cds")});

    ClientDataSet loaded;
    loaded.LoadFromFile(path);
    EXPECT_EQ(dump(loaded), dump(ds));

    // A set bound to its file opens from it and writes its changes back when closed.
    ClientDataSet bound;
    bound.SetFileName(path);
    bound.Open();
    bound.Last();
    bound.Delete();
    bound.Close();
    ClientDataSet again;
    again.LoadFromFile(path);
    // One of the five records was deleted through the bound table, and Close alone wrote that to
    // the file.
    EXPECT_EQ(again.RecordCount(), 4);

    // A write that cannot happen raises and leaves the old file alone.
    EXPECT_THROW(ds.SaveToFile(dir.filePath(QStringLiteral("missing/sub/x.cds"))), EInOutError);
    EXPECT_THROW(loaded.LoadFromFile(dir.filePath(QStringLiteral("nope.cds"))), EFOpenError);
    // The failed load must not empty the table: it keeps the five records read earlier, before the
    // bound table changed the file.
    EXPECT_EQ(loaded.RecordCount(), 5);

    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    ds.SaveToStream(buffer);
    // Writing leaves the buffer's position at its end, so without going back the load would find
    // nothing to read.
    buffer.seek(0);
    ClientDataSet streamed;
    streamed.LoadFromStream(buffer);
    EXPECT_EQ(dump(streamed), dump(ds));
}

TEST(DataSetPacket, BadBytesRaiseAndLeaveTheSetAsItWas) {
    ClientDataSet ds;
    makePeople(ds);
    const QByteArray good = ds.SaveToBytes();
    // No bytes at all, a few bytes that are no packet, a packet cut in half, and filler. The half
    // packet matters most, because it begins correctly and fails only partway, when a careless
    // load would already have replaced the records.
    const QByteArray cases[] = {QByteArray(), QByteArray("PK\x03\x04"), good.left(good.size() / 2),
                                QByteArray(64, '\xff')};
    for (const QByteArray& bad : cases) {
        EXPECT_THROW(ds.LoadFromBytes(bad), Exception) << bad.size();
        EXPECT_EQ(ds.RecordCount(), 5);
    }
    DataPacket p;
    EXPECT_THROW(ds.loadFromPacket(p), EDataSetError); // no fields
    p.fields.append(PacketField{QStringLiteral("A"), PacketFieldType::Int32, 0, 0, 0, 0, QString(), {}});
    PacketRow row;
    row.values = {QVariant(1), QVariant(2)};
    p.rows.append(row);
    EXPECT_THROW(ds.loadFromPacket(p), EDataSetError); // two values for one field
    // The count now fits the single field, so what is refused here is a text in an Int32 column.
    p.rows[0].values = {QVariant(QStringLiteral("x"))};
    EXPECT_THROW(ds.loadFromPacket(p), EDataSetError);
    EXPECT_EQ(ds.RecordCount(), 5);
}

TEST(DataSetPacket, PlatformWrittenTablesLoadSortAndSaveBack) {
    struct Case {
        const char* file;
        const char* sortField;
    };
    const Case cases[] = {
        {"data-customer.cds", "Company"},
        {"data-orders.cds", "SaleDate"},
        {"data-country.cds", "Name"},
        {"data-employee.cds", "LastName"},
    };
    for (const Case& c : cases) {
        ClientDataSet ds;
        ds.LoadFromFile(fixturePath(c.file));
        // Two empty dumps would compare equal, so an empty table must not get as far as the
        // comparison.
        ASSERT_GT(ds.RecordCount(), 0) << c.file;
        ds.SetIndexFieldNames(QString::fromLatin1(c.sortField));
        const QStringList sorted = dump(ds);
        ClientDataSet back;
        back.LoadFromBytes(ds.SaveToBytes());
        // The order is set again on the copy, since both dumps have to list the records in the
        // same order to be comparable.
        back.SetIndexFieldNames(QString::fromLatin1(c.sortField));
        EXPECT_EQ(dump(back), sorted) << c.file;
        EXPECT_EQ(back.ChangeCount(), ds.ChangeCount()) << c.file;
    }
    ClientDataSet nested;
    // This sample must be refused with an exception rather than loaded in part.
    EXPECT_THROW(nested.LoadFromFile(fixturePath("AdtDemo-data.cds")), EDataSetError);
}

// A date-time in the hour skipped by the spring change (31.03.2024 03:30 in Bucharest), given
// through every door of a field, is kept, saved, loaded back and the table still closes.
TEST(DataSetPacket, DateTimesInTheSkippedSpringHourAreKeptAndSaved) {
    // Must come before the QDateTime below, which is resolved against the local zone. In Bucharest
    // the clocks jump from 03:00 to 04:00 that night, so 03:30 does not exist there.
    testing::ScopedTimeZone zone("Europe/Bucharest");
    const QDate day(2024, 3, 31);
    const QTime time(3, 30, 15, 250);
    const QDateTime local(day, time); // invalid in this zone: the local clock skips it
    ClientDataSet ds;
    ds.FieldDefs().Add(QStringLiteral("Id"), FieldType::Integer);
    ds.FieldDefs().Add(QStringLiteral("Stamp"), FieldType::DateTime);
    ds.FieldDefs().Add(QStringLiteral("Stamp2"), FieldType::TimeStamp);
    ds.FieldDefs().Add(QStringLiteral("Days"), FieldType::Float);
    ds.CreateDataSet();
    // Four ways to hand over the same moment: as a date-time, as a variant, as text and as a day
    // count. Record i uses door i for its three date fields, which gives 12 values to check.
    const std::vector<std::function<void(Field*)>> doors{
        [&](Field* f) { f->SetAsDateTime(local); },
        [&](Field* f) { f->SetValue(local); },
        [&](Field* f) { f->SetAsString(QStringLiteral("2024-03-31 03:30:15.250")); },
        [&](Field* f) { f->SetValue(dateTimeToDayCount(wallClockDateTime(day, time))); },
    };
    for (size_t i = 0; i < doors.size(); ++i) {
        ds.Append();
        ds.Fields(0)->SetAsInteger(int(i));
        for (int f = 1; f <= 3; ++f) {
            // A Float field reads a text as a number, not as a date.
            const bool text = i == 2 && f == 3;
            // For the text door on the Float field, door 0 steps in, so record 2 still gets the
            // same moment in Days and the check needs no exception.
            doors[text ? 0 : i](ds.Fields(f));
        }
        ds.Post();
    }
    auto check = [&](ClientDataSet& t, const char* where) {
        // ASSERT_EQ returns from this lambda only, so after a wrong count the test itself goes on
        // to the next step.
        ASSERT_EQ(t.RecordCount(), int(doors.size())) << where;
        for (t.First(); !t.Eof(); t.Next())
            for (int f = 1; f <= 3; ++f) {
                // The value read back must be valid even though a local QDateTime for this moment
                // is not. Date and time are compared apart, down to the 250 milliseconds, so a
                // shift to 04:30 would show.
                const QDateTime v = t.Fields(f)->AsDateTime();
                EXPECT_TRUE(v.isValid()) << where << " row " << t.RecNo() << " field " << f;
                EXPECT_EQ(v.date(), day) << where << " row " << t.RecNo() << " field " << f;
                EXPECT_EQ(v.time(), time) << where << " row " << t.RecNo() << " field " << f;
            }
    };
    // Checked before saving as well, so a failure shows whether setting the value or the round
    // trip lost it.
    check(ds, "set");
    QByteArray bytes;
    ASSERT_NO_THROW(bytes = ds.SaveToBytes());
    ClientDataSet back;
    back.LoadFromBytes(bytes);
    check(back, "loaded");
    EXPECT_NO_THROW(ds.Close());
}

// Text fields made without a size hold texts of any length, and are saved with them.
TEST(DataSetPacket, TextFieldsWithoutASizeAreSavedWhole) {
    for (const FieldType type : {FieldType::String, FieldType::WideString}) {
        ClientDataSet ds;
        // Size 0 means that no length was given, so it must not be taken as a limit that cuts the
        // texts.
        ds.FieldDefs().Add(QStringLiteral("Text"), type, 0);
        ds.CreateDataSet();
        // A long text, letters outside ASCII and a text with nothing in it; each must come back at
        // its full length for both field types.
        const QStringList values{QString(300, u'a'), QStringLiteral("Ţară"), QString()};
        for (const QString& v : values) {
            ds.Append();
            ds.Fields(0)->SetAsString(v);
            ds.Post();
        }
        ClientDataSet back;
        // Covers saving and loading together, and names the field type, since the loop runs the
        // same steps for both.
        ASSERT_NO_THROW(back.LoadFromBytes(ds.SaveToBytes())) << fieldTypeName(type).toStdString();
        EXPECT_EQ(columnTexts(back, "Text"), (std::vector<QString>(values.begin(), values.end())));
    }
}

} // namespace
} // namespace zr
