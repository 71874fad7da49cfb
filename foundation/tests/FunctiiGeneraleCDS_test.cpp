/*
 * Exercises helper functions that change the layout of an in-memory table, copy its records, turn
 * it into hexadecimal text or blob content and back, and post edits. Most tests build a small
 * three-row table with one shared helper, run a function on it, then read the rows back as lists
 * of values and compare them with literals, with the source table or with a freshly built one.
 * Tables are local to each test; the key violation text is set globally, so the test that changes
 * it also restores it. One test reads sample packets from a directory named by an environment
 * variable and is skipped without it.
 */
#include "foundation/FunctiiGeneraleCDS.h"

#include "platform/CodePage.h"
#include "platform/Exceptions.h"
#include "platform/Zip.h"
#include "platform/dataset/DataSetModel.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

using namespace zr;

namespace {

// Id (key), Nume (wide 20), Cod (ANSI 10), Nota (memo), Pret (float): three rows.
void makeTable(ClientDataSet& ds) {
    // Closing and clearing first lets a test call this again on an open table whose layout it has
    // changed. Index definitions are not cleared explicitly, so a repeated call expects that the
    // earlier change dropped ixNume.
    ds.Close();
    ds.FieldDefs().Clear();
    ds.FieldDefs().Add(QStringLiteral("Id"), FieldType::Integer);
    ds.FieldDefs().Add(QStringLiteral("Nume"), FieldType::WideString, 20);
    ds.FieldDefs().Add(QStringLiteral("Cod"), FieldType::String, 10);
    ds.FieldDefs().Add(QStringLiteral("Nota"), FieldType::Memo);
    ds.FieldDefs().Add(QStringLiteral("Pret"), FieldType::Float);
    ds.AddIndex(QStringLiteral("ixNume"), QStringLiteral("Nume"));
    ds.CreateDataSet();
    // The ids go in as 3, 1, 2, so insertion order differs from both Id order and name order and a
    // test can tell which one a function followed. The empty QVariants give null values in Nota,
    // Cod and Pret, and the two trailing blanks of "bogdan  " show whether text gets trimmed.
    const QVariantList rows[] = {
        {3, QStringLiteral("Ştefan"), QStringLiteral("C3"), QStringLiteral("nota lunga"), 3.5},
        {1, QStringLiteral("Ana"), QStringLiteral("A1"), QVariant(), 1.25},
        {2, QStringLiteral("bogdan  "), QVariant(), QStringLiteral("x"), QVariant()},
    };
    for (const QVariantList& row : rows) {
        ds.Append();
        // Values are assigned by position, so each row must list them in the order of the field
        // definitions above.
        for (int i = 0; i < row.size(); ++i)
            ds.Fields(i)->SetValue(row[i]);
        ds.Post();
    }
}

// Every value of every row, by field name, in natural order.
std::vector<QVariantList> rowsOf(ClientDataSet& ds, const QStringList& fields) {
    // The walk follows whatever order is active on the table: with Id as index the ids come out 1,
    // 2, 3, without an index 3, 1, 2. It moves the cursor of the table and leaves it at the end,
    // so callers that need a current record must position it again.
    std::vector<QVariantList> out;
    for (ds.First(); !ds.Eof(); ds.Next()) {
        QVariantList row;
        for (const QString& f : fields)
            row.append(ds.FieldByName(f)->Value());
        out.push_back(row);
    }
    return out;
}

// Names are returned in field order, which lets a plain list comparison check both which fields
// exist and where they stand.
QStringList fieldNames(const ClientDataSet& ds) {
    QStringList out;
    for (int i = 0; i < ds.FieldCount(); ++i)
        out << ds.Fields(i)->FieldName();
    return out;
}

// Must match the names and order in makeTable, because it serves both as the expected layout of an
// unchanged table and as the list of fields to compare.
const QStringList kAll = {"Id", "Nume", "Cod", "Nota", "Pret"};

// Returns an empty string when the variable is not set, which the caller takes as the signal to
// skip.
QString fixturesDir() {
    const QByteArray env = qgetenv("ZR_FIXTURES_DIR");
    return env.isEmpty() ? QString() : QString::fromLocal8Bit(env) + QStringLiteral("/packets");
}

} // namespace

// ---- Layout changes --------------------------------------------------------------------------

TEST(Restructurare, EveryChangeKeepsTheRecords) {
    // The field changed is the expected return value: true when the table was rebuilt, false when
    // the request was refused or had nothing to do. The field indexesKept says whether ixNume, the
    // one index of the table, is still defined afterwards.
    struct Case {
        const char* what;
        std::function<bool(ClientDataSet&)> change;
        bool changed;
        QStringList fieldsAfter;
        bool indexesKept;
    };
    const Case cases[] = {
        {"add after Nume",
         [](ClientDataSet& ds) {
             // The position is given as "nume" while the field is Nume, so the lookup has to
             // ignore case. The new field lands at position 2 and the existing records receive the
             // default 7.
             return AdaugaCampCDS(ds, QStringLiteral("Nou"), FieldType::Integer, 0, QStringLiteral("nume"), 7,
                                  true);
         },
         true,
         {"Id", "Nume", "Nou", "Cod", "Nota", "Pret"},
         true},
        {"add after a missing field goes last",
         [](ClientDataSet& ds) {
             return AdaugaCampCDS(ds, QStringLiteral("Nou"), FieldType::WideString, 5, QStringLiteral("Nope"),
                                  QVariant(), false);
         },
         true,
         {"Id", "Nume", "Cod", "Nota", "Pret", "Nou"},
         true},
        {"add an existing field",
         [](ClientDataSet& ds) {
             // "COD" clashes with Cod because names are compared without regard to case. The
             // result is false rather than an exception, and the existing field keeps its type and
             // size.
             return AdaugaCampCDS(ds, QStringLiteral("COD"), FieldType::Integer, 0, QString(), QVariant(),
                                  false);
         },
         false, kAll, true},
        {"rename",
         [](ClientDataSet& ds) {
             return RedenumesteCampCDS(ds, QStringLiteral("Cod"), QStringLiteral("Code"));
         },
         true,
         {"Id", "Nume", "Code", "Nota", "Pret"},
         false},
        {"rename onto an existing name",
         [](ClientDataSet& ds) {
             return RedenumesteCampCDS(ds, QStringLiteral("Cod"), QStringLiteral("nume"));
         },
         false, kAll, true},
        {"resize", [](ClientDataSet& ds) { return SchimbaDimensiuneCampCDS(ds, QStringLiteral("Nume"), 40); },
         true, kAll, false},
        {"resize to the same size",
         [](ClientDataSet& ds) { return SchimbaDimensiuneCampCDS(ds, QStringLiteral("Nume"), 20); }, false,
         kAll, true},
        {"retype",
         [](ClientDataSet& ds) {
             // A name that is not in the table is passed over and does not stop the other fields
             // from being converted, so the result is still true.
             return SchimbaTipCampuriCDS(ds, {QStringLiteral("Cod"), QStringLiteral("Nope")}, 0, 0,
                                         FieldType::WideString);
         },
         true, kAll, false},
        {"retype to the type it has",
         [](ClientDataSet& ds) {
             return SchimbaTipCampuriCDS(ds, {QStringLiteral("Nume")}, 0, 0, FieldType::WideString);
         },
         false, kAll, true},
        {"remove",
         [](ClientDataSet& ds) { return StergeCampCDS(ds, QStringLiteral("Nota")); },
         true,
         {"Id", "Nume", "Cod", "Pret"},
         true},
        {"remove a missing field",
         [](ClientDataSet& ds) { return StergeCampCDS(ds, QStringLiteral("Nope")); }, false, kAll, true},
    };
    for (const Case& c : cases) {
        TQKClientDataSet ds;
        makeTable(ds);
        // An order by Id is active before the change, so each function is tried on a table that is
        // not in its insertion order.
        ds.SetIndexFieldNames(QStringLiteral("Id"));
        EXPECT_EQ(c.change(ds), c.changed) << c.what;
        ASSERT_TRUE(ds.Active()) << c.what;
        EXPECT_EQ(fieldNames(ds), c.fieldsAfter) << c.what;
        EXPECT_EQ(ds.IndexDefs().size(), c.indexesKept ? 1u : 0u) << c.what;
        // A successful change leaves a table with no pending changes and with change logging
        // switched off. A caller that relies on the log has to switch it on again.
        if (c.changed) {
            EXPECT_EQ(ds.ChangeCount(), 0) << c.what;
            EXPECT_FALSE(ds.LogChanges()) << c.what;
        }
        EXPECT_EQ(ds.RecordCount(), 3) << c.what;
        // Every field that is still there by its name (the renamed one by its new name).
        QStringList kept;
        // A removed or renamed field is no longer found under its old name and drops out of the
        // comparison; the renamed one is checked separately below.
        for (const QString& f : kAll)
            if (ds.FindField(f))
                kept << f;
        // Both tables are put in Id order, so the comparison concerns the values and not the order
        // in which a rebuild copied the records.
        ds.SetIndexFieldNames(QStringLiteral("Id"));
        const auto afterById = rowsOf(ds, kept);
        TQKClientDataSet ref;
        makeTable(ref);
        ref.SetIndexFieldNames(QStringLiteral("Id"));
        EXPECT_EQ(afterById, rowsOf(ref, kept)) << c.what;
        if (ds.FindField(u"Code")) {
            EXPECT_EQ(rowsOf(ds, {"Code"}), rowsOf(ref, {"Cod"})) << c.what;
        }
        if (ds.FindField(u"Nou")) {
            // Position 2 identifies the case that passed the default 7. In the other case the
            // field is last, at position 5, and its values must be null.
            const QVariant expectedNew =
                c.fieldsAfter.indexOf(QStringLiteral("Nou")) == 2 ? QVariant(7) : QVariant();
            // A null value may carry a type, so it is replaced by a plain empty QVariant before
            // comparing; otherwise equality could depend on that type.
            for (const QVariantList& row : rowsOf(ds, {"Nou"}))
                EXPECT_EQ(row[0].isNull() ? QVariant() : row[0], expectedNew) << c.what;
        }
    }
}

TEST(Restructurare, AddedFieldCopiesTheRecordsInTheGivenOrder) {
    TQKClientDataSet ds;
    makeTable(ds);
    // The last argument is the order in which the records are copied. The rows entered as 3, 1, 2
    // are therefore stored as 1, 2, 3, which is what a walk without any index then shows.
    ASSERT_TRUE(AdaugaCampCDS(ds, QStringLiteral("Nou"), FieldType::WideString, 0, QStringLiteral("Pret"),
                              QStringLiteral("x"), true, QStringLiteral("Id")));
    EXPECT_EQ(ds.FieldByName(u"Nou")->Size(), 0);
    EXPECT_EQ(rowsOf(ds, {"Id", "Nou"}), (std::vector<QVariantList>{{1, "x"}, {2, "x"}, {3, "x"}}));
    EXPECT_EQ(ds.IndexDefs().size(), 1u);
}

TEST(Restructurare, ResizeOfAWideFieldKeepsItsTextsAndDropsTheIndexes) {
    TQKClientDataSet ds;
    makeTable(ds);
    // The index by name is active during the resize, yet the expected rows below are in insertion
    // order: Ştefan, Ana, bogdan. Once the index is dropped, nothing sorts them by name.
    ds.SetIndexName(QStringLiteral("ixNume"));
    ASSERT_TRUE(SchimbaDimensiuneCampCDS(ds, QStringLiteral("Nume"), 40));
    EXPECT_EQ(ds.FieldByName(u"Nume")->Size(), 40);
    EXPECT_EQ(ds.FieldByName(u"Nota")->Size(), 0);
    EXPECT_TRUE(ds.IndexDefs().empty());
    EXPECT_EQ(rowsOf(ds, {"Nume"}),
              (std::vector<QVariantList>{
                  {QStringLiteral("Ştefan")}, {QStringLiteral("Ana")}, {QStringLiteral("bogdan  ")}}));
    // Forty characters would exceed the old size of 20, so a post without an exception shows that
    // the new size is really in force.
    ds.Append();
    ds.FieldByName(u"Nume")->SetAsString(QString(40, u'x'));
    ds.Post();
}

TEST(Restructurare, RetypeThroughACodePage) {
    struct Case {
        int codePage;
        QString expected;
    };
    // l with stroke is byte B3 in code page 1250; that byte becomes the character U+00B3.
    const Case cases[] = {{1250, QString(QChar(0x00B3)) + QStringLiteral("a")},
                          {0, QString(QChar(0x0142)) + QStringLiteral("a")}};
    // The third argument of the call is the new size and the fourth the code page. With 1250 the
    // text is taken through its single-byte form, so U+0142 ends up as U+00B3 while the plain "a"
    // is unaffected; with 0 the characters are carried over as they are. The field Alt is not
    // named in the call and must keep its type and text.
    for (const Case& c : cases) {
        ClientDataSet ds;
        ds.FieldDefs().Add(QStringLiteral("Txt"), FieldType::String, 10);
        ds.FieldDefs().Add(QStringLiteral("Alt"), FieldType::String, 10);
        ds.CreateDataSet();
        ds.Append();
        ds.FieldByName(u"Txt")->SetAsString(QString(QChar(0x0142)) + QStringLiteral("a"));
        ds.FieldByName(u"Alt")->SetAsString(QString(QChar(0x0142)));
        ds.Post();
        ds.Append();
        ds.Post(); // a null stays null
        ASSERT_TRUE(SchimbaTipCampuriCDS(ds, {QStringLiteral("txt")}, 20, c.codePage, FieldType::WideString));
        EXPECT_EQ(ds.FieldByName(u"Txt")->DataType(), FieldType::WideString);
        EXPECT_EQ(ds.FieldByName(u"Txt")->Size(), 20);
        EXPECT_EQ(ds.FieldByName(u"Alt")->DataType(), FieldType::String);
        ds.First();
        EXPECT_EQ(ds.FieldByName(u"Txt")->AsString(), c.expected) << c.codePage;
        EXPECT_EQ(ds.FieldByName(u"Alt")->AsString(), QString(QChar(0x0142)));
        ds.Next();
        EXPECT_TRUE(ds.FieldByName(u"Txt")->IsNull());
    }
}

TEST(Restructurare, AValueThatDoesNotFitLeavesItsFieldEmpty) {
    ClientDataSet ds;
    ds.FieldDefs().Add(QStringLiteral("V"), FieldType::WideString, 10);
    ds.CreateDataSet();
    for (const char* v : {"12", "abc"}) {
        ds.Append();
        ds.FieldByName(u"V")->SetAsString(QString::fromLatin1(v));
        ds.Post();
    }
    // "12" converts to 12, while "abc" has no integer form and becomes null. The record itself
    // stays and the call still reports success, so a caller cannot learn from the result that a
    // value was lost.
    ASSERT_TRUE(SchimbaTipCampuriCDS(ds, {QStringLiteral("V")}, 0, 0, FieldType::Integer));
    EXPECT_EQ(rowsOf(ds, {"V"}), (std::vector<QVariantList>{{12}, {QVariant()}}));
}

TEST(Restructurare, ARefusedLayoutPutsTheTableBack) {
    TQKClientDataSet ds;
    makeTable(ds);
    ds.SetIndexFieldNames(QStringLiteral("Id"));
    // A unique index on the new field refuses the second record with the same default.
    ds.AddIndex(QStringLiteral("ixUnic"), QStringLiteral("Nume"), ixUnique);
    // An empty new name makes the rename throw instead of returning false. After the exception the
    // table must be open again with its old fields, all three records and its order by Id.
    EXPECT_THROW(RedenumesteCampCDS(ds, QStringLiteral("Nume"), QString()), EDataSetError);
    ASSERT_TRUE(ds.Active());
    EXPECT_EQ(fieldNames(ds), kAll);
    EXPECT_EQ(ds.RecordCount(), 3);
    EXPECT_EQ(ds.IndexFieldNames(), QStringLiteral("Id"));
}

TEST(Restructurare, RemovingAnIndexedFieldDropsOnlyThatIndex) {
    TQKClientDataSet ds;
    makeTable(ds);
    ds.AddIndex(QStringLiteral("ixId"), QStringLiteral("Id"));
    // The active order includes the field about to be removed. It is cleared completely rather
    // than shortened to Id, while the stored index ixId survives because it does not use Nume.
    ds.SetIndexFieldNames(QStringLiteral("Nume;Id"));
    ASSERT_TRUE(StergeCampCDS(ds, QStringLiteral("Nume")));
    ASSERT_EQ(ds.IndexDefs().size(), 1u);
    EXPECT_EQ(ds.IndexDefs()[0].Name, QStringLiteral("ixId"));
    EXPECT_TRUE(ds.IndexFieldNames().isEmpty());
    EXPECT_EQ(ds.RecordCount(), 3);
}

TEST(Restructurare, SameStructureComparesNamesSizesAndTypes) {
    TQKClientDataSet a, b;
    makeTable(a);
    makeTable(b);
    EXPECT_TRUE(AceeasiStructuraCDS(a, b));
    // Before each later change b is built again, so every false result comes from a single
    // difference: a renamed field, a size of 11 instead of 10, or a missing field.
    RedenumesteCampCDS(b, QStringLiteral("Cod"), QStringLiteral("COD2"));
    EXPECT_FALSE(AceeasiStructuraCDS(a, b));
    makeTable(b);
    SchimbaDimensiuneCampCDS(b, QStringLiteral("Cod"), 11);
    EXPECT_FALSE(AceeasiStructuraCDS(a, b));
    makeTable(b);
    StergeCampCDS(b, QStringLiteral("Pret"));
    EXPECT_FALSE(AceeasiStructuraCDS(a, b));
}

// ---- Copies ------------------------------------------------------------------------------------

TEST(Copiere, TableCopyMergesTheLogAndKeepsTheDestinationSwitch) {
    TQKClientDataSet src;
    makeTable(src);
    // Guards the test itself: without pending changes in the source, the zero checked after the
    // copy would prove nothing.
    ASSERT_GT(src.ChangeCount(), 0);
    ClientDataSet dest;
    makeTable(dest);
    // The copy brings over data and layout but not the logging switch, so the destination must
    // still have it off afterwards.
    dest.SetLogChanges(false);
    CopiazaCDS(dest, src);
    EXPECT_EQ(dest.ChangeCount(), 0);
    EXPECT_FALSE(dest.LogChanges());
    EXPECT_EQ(rowsOf(dest, kAll), rowsOf(src, kAll));
}

TEST(Copiere, RecordsByFieldNameWithExtraPairs) {
    TQKClientDataSet src;
    makeTable(src);
    ClientDataSet dest;
    dest.FieldDefs().Add(QStringLiteral("NUME"), FieldType::WideString, 20);
    dest.FieldDefs().Add(QStringLiteral("Sursa"), FieldType::WideString, 10);
    dest.CreateDataSet();
    // Fields are paired by name without regard to case, so Nume fills NUME. Source fields with no
    // counterpart are skipped, and Sursa gets nothing from the source.
    CopiazaToateInregistrarile(src, dest);
    EXPECT_EQ(dest.RecordCount(), 3);
    // Copying one record takes the current one, so the cursor must be placed on a known row first.
    src.First();
    // The extra list is read as name and value pairs, and a last name without a value is ignored.
    // An unknown name in a complete pair is an error, as the last check shows.
    CopiazaInregistrarea(src, dest, {QStringLiteral("Sursa"), QStringLiteral("x"), QStringLiteral("odd")});
    EXPECT_EQ(dest.FieldByName(u"Sursa")->AsString(), QStringLiteral("x"));
    EXPECT_EQ(dest.FieldByName(u"Nume")->AsString(), QStringLiteral("Ştefan"));
    EXPECT_THROW(CopiazaInregistrarea(src, dest, {QStringLiteral("Nope"), 1}), EDataSetError);
}

TEST(Copiere, DuplicateLeavesTheNewRecordUnposted) {
    ClientDataSet ds;
    ds.FieldDefs().Add(QStringLiteral("Denumire"), FieldType::WideString, 10);
    ds.FieldDefs().Add(QStringLiteral("N"), FieldType::Integer);
    ds.CreateDataSet();
    ds.Append();
    ds.FieldByName(u"Denumire")->SetAsString(QStringLiteral("A"));
    ds.FieldByName(u"N")->SetAsInteger(5);
    ds.Post();
    // The extra pair is applied to the existing record, not to the copy. The new record, still in
    // insert state, keeps the original "A" and 5, while the old one becomes "B", which is why the
    // rows read B, A after the post.
    DubleazaInregistrarea(ds, {QStringLiteral("Denumire"), QStringLiteral("B")});
    EXPECT_EQ(ds.State(), DataSetState::Insert);
    EXPECT_EQ(ds.FieldByName(u"Denumire")->AsString(), QStringLiteral("A"));
    EXPECT_EQ(ds.FieldByName(u"N")->AsInteger(), 5);
    ds.Post();
    EXPECT_EQ(rowsOf(ds, {"Denumire"}),
              (std::vector<QVariantList>{{QStringLiteral("B")}, {QStringLiteral("A")}}));
}

// ---- Hexadecimal text form ---------------------------------------------------------------------

TEST(TextHex, RoundTripsZippedAndPlain) {
    for (bool zip : {false, true}) {
        TQKClientDataSet ds;
        makeTable(ds);
        const QString text = CDSInTextHex(&ds, zip);
        EXPECT_EQ(ds.ChangeCount(), 0); // merged on the way
        // 50 and 4B are the letters PK that open a ZIP archive, so the first four digits tell the
        // zipped form from the plain one.
        EXPECT_EQ(text.startsWith(QStringLiteral("504B")), zip);
        EXPECT_EQ(text, text.toUpper());
        EXPECT_EQ(text.size() % 2, 0);
        if (zip) {
            const auto entry = readFirstZipEntry(QByteArray::fromHex(text.toLatin1()));
            ASSERT_TRUE(entry.has_value());
            EXPECT_EQ(entry->name, QStringLiteral("CDS"));
        }
        auto back = CDSDinTextHex(text.toLower() + QStringLiteral("F")); // either case; odd digit ignored
        ASSERT_TRUE(back->Active());
        EXPECT_TRUE(AceeasiStructuraCDS(*back, ds));
        EXPECT_EQ(rowsOf(*back, kAll), rowsOf(ds, kAll));
        EXPECT_FALSE(back->LogChanges());
    }
}

TEST(TextHex, EmptyClosedAndBadTexts) {
    // A null pointer and a closed table both give an empty text. An open table without records
    // does not, because its field definitions are still written.
    EXPECT_TRUE(CDSInTextHex(nullptr, true).isEmpty());
    TQKClientDataSet ds;
    EXPECT_TRUE(CDSInTextHex(&ds, false).isEmpty());
    makeTable(ds);
    ds.EmptyDataSet();
    const QString empty = CDSInTextHex(&ds, false);
    EXPECT_FALSE(empty.isEmpty()); // the field list
    EXPECT_EQ(CDSDinTextHex(empty)->FieldCount(), 5);
    // An empty text gives a table object that is not open, not a null pointer, so the caller can
    // use the result without a null test.
    EXPECT_FALSE(CDSDinTextHex(QString())->Active());
    // A ZIP without entries holds no packet.
    EXPECT_THROW(CDSDinTextHex(QStringLiteral("0102zz")), EConvertError);
    // Three kinds of bad text give three kinds of exception. "0102zz" is not hexadecimal,
    // "00112233" decodes to bytes that are not a table packet, and "504B0304" starts like a ZIP
    // archive and fails while being unpacked.
    EXPECT_THROW(CDSDinTextHex(QStringLiteral("00112233")), EDataSetError);
    EXPECT_THROW(CDSDinTextHex(QStringLiteral("504B0304")), EZipError);
}

TEST(TextHex, RealPacketsSurviveTheTextForm) {
    const QString dir = fixturesDir();
    if (dir.isEmpty() || !QDir(dir).exists())
        GTEST_SKIP() << "ZR_FIXTURES_DIR not set";
    for (const char* name : {"data-customer.cds", "data-orders.cds", "data-parts.cds", "data-country.cds"}) {
        TQKClientDataSet ds;
        ds.LoadFromFile(dir + u'/' + QString::fromLatin1(name));
        const int rows = ds.RecordCount();
        // The comma expression merges the change log before the bytes are taken, so the packet
        // holds no pending changes.
        const QByteArray packet = (ds.MergeChangeLog(), ds.SaveToBytes());
        TQKClientDataSet target;
        target.LoadFromBytes(packet);
        // Emptying a table loaded from the same packet gives a target with exactly the source
        // layout, and the order on its first field is active while the text is loaded.
        target.EmptyDataSet();
        target.SetIndexFieldNames(target.Fields(0)->FieldName());
        IncarcaCDSDinTextHex(target, CDSInTextHex(&ds, true));
        ASSERT_EQ(target.RecordCount(), rows) << name;
        // The order is removed again because the two tables are walked side by side and must both
        // be in their stored order. The earlier check on the number of records keeps the target
        // from running out first.
        target.SetIndexFieldNames(QString());
        // Row by row, every value equal.
        ds.First();
        target.First();
        for (; !ds.Eof(); ds.Next(), target.Next())
            for (int f = 0; f < ds.FieldCount(); ++f)
                ASSERT_EQ(target.Fields(f)->Value(), ds.Fields(f)->Value())
                    << name << " " << ds.Fields(f)->FieldName().toStdString();
    }
}

TEST(TextHex, LoadingKeepsTheCallersTableObject) {
    TQKClientDataSet source;
    makeTable(source);
    const QString text = CDSInTextHex(&source, true);

    TQKClientDataSet ds;
    makeTable(ds);
    ds.EmptyDataSet();
    ds.SetIndexFieldNames(QStringLiteral("Id"));
    // The clone and the model are attached while the table is empty. They see the three rows later
    // only if loading fills this same table and notifies its observers.
    ClientDataSet clone;
    clone.CloneCursor(ds);
    DataSetModel model(&ds);
    EXPECT_EQ(model.rowCount(), 0);
    IncarcaCDSDinTextHex(ds, text);
    // Same layout: the same object holds the rows, in its own order, and its clone sees them.
    EXPECT_EQ(ds.IndexFieldNames(), QStringLiteral("Id"));
    EXPECT_EQ(ds.IndexDefs().size(), 1u);
    EXPECT_TRUE(ds.LogChanges());
    EXPECT_EQ(ds.ChangeCount(), 0);
    EXPECT_EQ(rowsOf(ds, {"Id"}), (std::vector<QVariantList>{{1}, {2}, {3}}));
    EXPECT_EQ(clone.RecordCount(), 3);
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(rowsOf(ds, {"Nume"})[1][0], QStringLiteral("bogdan  "));

    // Another layout: the matching fields, record by record, with the progress calls.
    ClientDataSet other;
    other.FieldDefs().Add(QStringLiteral("nume"), FieldType::WideString, 30);
    other.FieldDefs().Add(QStringLiteral("Extra"), FieldType::Integer);
    other.CreateDataSet();
    // Starting at -1 shows that the callback was really called with 0: three records are fewer
    // than one block of 500. The record callback runs once per copied record with both tables
    // positioned, so Extra becomes 30, 10, 20 for the ids 3, 1, 2 in the stored order of the text.
    int steps = -1, records = 0;
    IncarcaCDSDinTextHex(
        other, text, [&](int s) { steps = s; }, {},
        [&](ClientDataSet& src, ClientDataSet& dest) {
            ++records;
            dest.FieldByName(u"Extra")->SetAsInteger(src.FieldByName(u"Id")->AsInteger() * 10);
        });
    EXPECT_EQ(steps, 0);
    EXPECT_EQ(records, 3);
    EXPECT_EQ(other.ChangeCount(), 0);
    EXPECT_EQ(rowsOf(other, {"Extra"}), (std::vector<QVariantList>{{30}, {10}, {20}}));

    // An empty text empties the table and loads nothing.
    IncarcaCDSDinTextHex(other, QString());
    EXPECT_EQ(other.RecordCount(), 0);
}

TEST(TextHex, ProgressEveryFiveHundredRecords) {
    ClientDataSet big;
    big.FieldDefs().Add(QStringLiteral("N"), FieldType::Integer);
    big.CreateDataSet();
    for (int i = 0; i < 1200; ++i) {
        big.Append();
        big.Fields(0)->SetAsInteger(i);
        big.Post();
    }
    ClientDataSet other;
    // The type differs from the Integer field of the source, so the layouts do not match and the
    // records are copied one by one with progress calls.
    other.FieldDefs().Add(QStringLiteral("N"), FieldType::LargeInt);
    other.CreateDataSet();
    // For 1200 records the announced number of steps is 1200 / 500 = 2, and the step callback runs
    // twice; the last 200 records bring no further call.
    int steps = 0, step = 0;
    IncarcaCDSDinTextHex(
        other, CDSInTextHex(&big, false), [&](int s) { steps = s; }, [&] { ++step; });
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(step, 2);
    EXPECT_EQ(other.RecordCount(), 1200);
}

// ---- Blobs and posting -------------------------------------------------------------------------

TEST(Blob, TableInABlobAndBack) {
    TQKClientDataSet inner;
    makeTable(inner);
    ClientDataSet outer;
    outer.FieldDefs().Add(QStringLiteral("Date"), FieldType::Blob);
    outer.FieldDefs().Add(QStringLiteral("Txt"), FieldType::WideString, 10);
    outer.CreateDataSet();
    outer.Append();
    Field& blob = *outer.FieldByName(u"Date");
    // A blob with no content gives a null pointer even when errors are not suppressed, so it is
    // not treated as a damaged packet.
    EXPECT_EQ(CDSDinCampBlob(blob, false), nullptr);
    // Saving merges the pending changes of the inner table as a side effect, which the zero change
    // count below confirms.
    SalveazaCDSInCampBlob(inner, blob);
    outer.Post();
    EXPECT_EQ(inner.ChangeCount(), 0);
    auto back = CDSDinCampBlob(blob, false);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(rowsOf(*back, kAll), rowsOf(inner, kAll));
    TQKClientDataSet loaded;
    // The result is 1 when a table was loaded and 0 when the blob is null. In the second case the
    // target is emptied, so old rows do not remain.
    EXPECT_EQ(IncarcaCDSDinCampBlob(loaded, blob), 1);
    EXPECT_EQ(loaded.RecordCount(), 3);

    outer.Edit();
    QString warning = QStringLiteral("old");
    // Writing accepts any bytes and does not check that they form a packet. On a binary field the
    // old warning text is cleared, so the caller need not reset it.
    ScrieOctetiInCampBlob(blob, QByteArray("junk"), warning);
    EXPECT_TRUE(warning.isEmpty());
    // With true as second argument unreadable content gives a null pointer; with false the same
    // content throws.
    EXPECT_EQ(CDSDinCampBlob(blob, true), nullptr);
    EXPECT_THROW(CDSDinCampBlob(blob, false), EDataSetError);
    // Writing zero bytes stores a null, so the field then counts as empty for the loading
    // functions.
    ScrieOctetiInCampBlob(blob, QByteArray(), warning);
    EXPECT_TRUE(blob.IsNull());
    EXPECT_EQ(IncarcaCDSDinCampBlob(loaded, blob), 0);
    EXPECT_EQ(loaded.RecordCount(), 0);

    // A text field only produces a warning: the bytes are still written, and the read below
    // returns them.
    ScrieOctetiInCampBlob(*outer.FieldByName(u"Txt"), QByteArray("abc"), warning);
    EXPECT_EQ(warning, QStringLiteral("Pentru a evita problemele campul .Txt trebuie sa fie binar (blob)!"));
    QByteArray bytes;
    CitesteOctetiDinCampBlob(*outer.FieldByName(u"Txt"), warning, bytes);
    EXPECT_EQ(bytes, QByteArray("abc"));
    EXPECT_FALSE(warning.isEmpty());
}

TEST(Posting, ErrorsNameTheTableFileAndTheKeyViolationText) {
    struct Case {
        bool fromCache;
        QString translated;
        QString expected;
    };
    // The translated text replaces the standard one in the exception. The file name and a colon
    // are put in front only when the table was opened through the cache, as in "T.cds: Cheie
    // duplicata."
    const Case cases[] = {
        {false, QStringLiteral("Key violation."), QStringLiteral("Key violation.")},
        {false, QStringLiteral("Cheie duplicata."), QStringLiteral("Cheie duplicata.")},
        {true, QStringLiteral("Cheie duplicata."), QStringLiteral("T.cds: Cheie duplicata.")},
    };
    for (const Case& c : cases) {
        SetTextKeyViolation(c.translated);
        TQKClientDataSet ds;
        ds.FieldDefs().Add(QStringLiteral("K"), FieldType::Integer);
        ds.AddIndex(QStringLiteral("pk"), QStringLiteral("K"), ixPrimary | ixUnique);
        ds.CreateDataSet();
        QTemporaryDir dir;
        TFolderCache cache(dir.path());
        if (c.fromCache) {
            // The table has to be saved and then opened through the cache, since it is the cache
            // that gives it the file name used in the message.
            cache.SaveTable(ds, QString(), QStringLiteral("T.cds"));
            cache.OpenTable(ds, QStringLiteral("T.cds"), false);
            ASSERT_EQ(ds.Cache_FileName(), QStringLiteral("T.cds"));
        }
        ds.Append();
        ds.Fields(0)->SetAsInteger(1);
        PostDacaEditare(ds);
        PostDacaEditare(ds); // browse: nothing
        // The second record repeats key 1, so its post must fail on the unique primary index.
        ds.Append();
        ds.Fields(0)->SetAsInteger(1);
        try {
            PostDacaEditare(ds);
            ADD_FAILURE() << "no error";
        } catch (const EDataSetError& e) {
            EXPECT_EQ(e.message(), c.expected);
        }
        // The rejected record is still being inserted after the exception and is discarded here.
        ds.Cancel();
    }
    // The text is shared by the whole process, so the standard one is put back for the tests that
    // follow.
    SetTextKeyViolation(QStringLiteral("Key violation."));
}

TEST(Posting, EditOnlyFromBrowse) {
    ClientDataSet ds;
    ds.FieldDefs().Add(QStringLiteral("K"), FieldType::Integer);
    ds.CreateDataSet();
    ds.Append();
    // A record being inserted is left alone, so its unposted values are not disturbed. Only a
    // table in browse state goes into edit, and a closed one stays closed without an exception.
    EditDacaNuEditare(ds);
    EXPECT_EQ(ds.State(), DataSetState::Insert);
    ds.Post();
    EditDacaNuEditare(ds);
    EXPECT_EQ(ds.State(), DataSetState::Edit);
    ClientDataSet closed;
    EditDacaNuEditare(closed);
    EXPECT_EQ(closed.State(), DataSetState::Inactive);
}
