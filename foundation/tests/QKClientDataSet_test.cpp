/*
 * Exercises the client data set, the field readers, the lookup of a folder's current archive, and
 * the folder cache, all through Google Test. Test tables travel as packets: rows built in memory
 * become bytes, the bytes become a file or an archive entry, and the code under test loads them
 * back. Fixtures that meet retries swap the wait function for a recorder, so pauses are checked as
 * numbers in a shared list instead of being slept. The cache tests run twice over one list of
 * entries, as a folder tree and as an archive, and archive() marks where the two answers differ.
 * The later binding tests close or destroy a cache first and then look at what reached the disk.
 */
#include "foundation/QKClientDataSet.h"

#include "foundation/FunctiiGenerale.h"
#include "foundation/MotorArhivaZR.h"
#include "foundation/ZRProfilTiming.h"
#include "platform/Exceptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <vector>

using namespace zr;

namespace {

// The recorder is a free function with no object to keep the list in, so the list lives in a
// function-local static. It outlasts single tests, and old pauses stay in it until someone calls
// clear().
std::vector<int>& waits() {
    static std::vector<int> w;
    return w;
}
void recordWait(int ms) {
    waits().push_back(ms);
}

// Waits are recorded instead of slept.
class NoSleep : public ::testing::Test {
protected:
    // The list is emptied before the recorder goes in, so a test sees its own pauses.
    // SetFunctieAsteptare hands back the function it replaces, which TearDown needs.
    void SetUp() override {
        waits().clear();
        previous = SetFunctieAsteptare(&recordWait);
    }
    // Without this the recorder would stay installed for tests that do not use the fixture, and
    // their waits would be skipped too.
    void TearDown() override { SetFunctieAsteptare(previous); }
    FunctieAsteptare previous = nullptr;
};

// Closing the set and clearing its definitions first lets the same object be filled again, even if
// it is open or was loaded with other fields. The result is an open table with Id and Nume,
// holding the rows in the order given.
void makeTable(ClientDataSet& ds, const std::vector<std::pair<int, QString>>& rows) {
    ds.Close();
    ds.FieldDefs().Clear();
    ds.FieldDefs().Add(QStringLiteral("Id"), FieldType::Integer);
    ds.FieldDefs().Add(QStringLiteral("Nume"), FieldType::WideString, 20);
    ds.CreateDataSet();
    for (const auto& [id, nume] : rows) {
        ds.Append();
        ds.FieldByName(u"Id")->SetAsInteger(id);
        ds.FieldByName(u"Nume")->SetAsString(nume);
        ds.Post();
    }
    // Folds the appended rows into the base data, so a packet made from this table carries them as
    // original records and not as pending inserts.
    ds.MergeChangeLog();
}

// Gives the bytes a .cds file holds. The tests write them to disk, add them to archives or pass
// them straight to LoadFromBytes.
QByteArray packet(const std::vector<std::pair<int, QString>>& rows) {
    ClientDataSet ds;
    makeTable(ds, rows);
    return ds.SaveToBytes();
}

// Reads the Ids in the order of the active index, so it checks sorting as well as content. It
// moves the cursor and leaves the set at its end, so a test that depends on the current record
// must position again.
std::vector<int> ids(ClientDataSet& ds) {
    std::vector<int> out;
    for (ds.First(); !ds.Eof(); ds.Next())
        out.push_back(ds.FieldByName(u"Id")->AsInteger());
    return out;
}

// Creates the parent folders first, so nested names such as Sub/Deep/File.TXT need no preparation.
// An existing file is replaced. The ASSERT needs a void function and leaves just this helper: the
// calling test carries on after a failure.
void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

// A file that cannot be opened and an empty file both give an empty array, so a comparison proves
// something only when the expected bytes are not empty.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// ---- TQKClientDataSet ------------------------------------------------------------------------

using TQKClientDataSetTest = NoSleep;

// A closed set answers -1 for both count and index instead of throwing. RecordIndex counts from 0
// and RecNo from 1, so index 2 of three rows is record 3. The trailing blanks of "a  " must come
// back unchanged.
TEST_F(TQKClientDataSetTest, ClosedSetCountsMinusOneAndKeepsBlanks) {
    TQKClientDataSet ds;
    EXPECT_EQ(ds.RecordCount(), -1);
    EXPECT_EQ(ds.RecordIndex(), -1);
    makeTable(ds, {{1, QStringLiteral("a  ")}, {2, QStringLiteral("b")}, {3, QStringLiteral("c")}});
    ds.First();
    EXPECT_EQ(ds.FieldByName(u"Nume")->AsString(), QStringLiteral("a  "));
    EXPECT_EQ(ds.RecordCount(), 3);
    EXPECT_TRUE(ds.IsOnFirstRec());
    // The distance to the end includes the current record: on the first of three rows it is 3, not
    // 2.
    EXPECT_EQ(ds.RecNoFromEnd(), 3);
    ds.SetRecordIndex(2);
    EXPECT_EQ(ds.RecNo(), 3);
    EXPECT_TRUE(ds.IsOnLastRec());
    EXPECT_EQ(ds.RecordIndex(), 2);
    // The empty record is posted by the call itself: the count goes to 4 and the set is back in
    // Browse, so no Post is needed afterwards.
    ds.AppendEmptyRec();
    EXPECT_EQ(ds.RecordCount(), 4);
    EXPECT_EQ(ds.State(), DataSetState::Browse);
}

TEST_F(TQKClientDataSetTest, LocateSeeksOnTheCurrentIndexOnly) {
    TQKClientDataSet ds;
    ds.FieldDefs().Clear();
    const QStringList names = {"A", "B", "C", "D", "E", "F", "G"};
    for (const QString& n : names)
        ds.FieldDefs().Add(n, FieldType::WideString, 10);
    ds.CreateDataSet();
    // Row r holds the field name followed by r, so the middle row reads A1, B1, C1 up to G1. The
    // lower-case values a1, b1, c1 can match it only where case is ignored.
    for (int r = 0; r < 3; ++r) {
        ds.Append();
        for (const QString& n : names)
            ds.FieldByName(n)->SetAsString(n + QString::number(r));
        ds.Post();
    }
    struct Case {
        const char* index;
        const char* keys;
        QVariantList values;
        bool found;
    };
    const QVariantList lower3 = {"a1", "b1", "c1"};
    const QVariantList lower7 = {"a1", "b1", "c1", "d1", "e1", "f1", "g1"};
    const Case cases[] = {
        // On the index fields (any A-Z case): a seek, which ignores the case-insensitive option.
        {"A;B;C", "a;b;c", lower3, false},
        {"A;B;C", "A;B;C", QVariantList{"A1", "B1", "C1"}, true},
        // Another index: the ordinary search, which honours the option.
        {"A", "A;B;C", lower3, true},
        // Seven values: the ordinary search even on the index fields.
        {"A;B;C;D;E;F;G", "A;B;C;D;E;F;G", lower7, true},
    };
    // First() puts the cursor on the A0 row, so finding A1 afterwards proves that Locate moved it.
    // Where no match is expected, the position is left unchecked.
    for (const Case& c : cases) {
        ds.SetIndexFieldNames(QString::fromLatin1(c.index));
        ds.First();
        EXPECT_EQ(ds.Locate(QString::fromLatin1(c.keys), c.values, loCaseInsensitive), c.found) << c.keys;
        if (c.found) {
            EXPECT_EQ(ds.FieldByName(u"A")->AsString(), QStringLiteral("A1"));
        }
    }
    // A one-field index takes a plain value instead of a list. In ascending order B0, B1, B2 the
    // match is the last row, hence record 3.
    ds.SetIndexFieldNames(QStringLiteral("B"));
    EXPECT_TRUE(ds.Locate(QStringLiteral("B"), QStringLiteral("B2")));
    EXPECT_EQ(ds.RecNo(), 3);
}

// Adding a second index under a name already in use neither replaces the first nor fails: both are
// remembered, and the lookup returns the earlier one, on Id. The lookup is case-sensitive, and an
// unknown name gives a definition whose Name is empty, so callers have to test for that.
TEST_F(TQKClientDataSetTest, AddedIndexesAreRememberedByExactName) {
    TQKClientDataSet ds;
    makeTable(ds, {{2, "b"}, {1, "a"}});
    ds.QK_AddIndex(QStringLiteral("ix"), QStringLiteral("Id"));
    ds.QK_AddIndex(QStringLiteral("ix"), QStringLiteral("Nume"), ixDescending);
    ASSERT_EQ(ds.AddedIndexes().size(), 2u);
    EXPECT_EQ(ds.QKClientDataSet_AddIndex(QStringLiteral("ix")).Fields, QStringLiteral("Id"));
    EXPECT_TRUE(ds.QKClientDataSet_AddIndex(QStringLiteral("IX")).Name.isEmpty());
}

// The index field names outlive Close and apply to whatever is loaded next: a packet stored as 5,
// 3 reads back as 3, 5.
TEST_F(TQKClientDataSetTest, ReopenedWithAnotherLayoutKeepsItsOrder) {
    TQKClientDataSet ds;
    makeTable(ds, {{2, "b"}, {1, "a"}});
    ds.SetIndexFieldNames(QStringLiteral("Id"));
    ds.Close();
    EXPECT_EQ(ds.IndexFieldNames(), QStringLiteral("Id"));
    ds.LoadFromBytes(packet({{5, "x"}, {3, "y"}}));
    EXPECT_EQ(ids(ds), (std::vector<int>{3, 5}));
}

// The name given to the constructor is returned while no file name is set; once SetFileName has
// been called, the file name wins.
TEST_F(TQKClientDataSetTest, FileOrTableNamePrefersTheCacheName) {
    TQKClientDataSet ds(QStringLiteral("cdsClienti"));
    EXPECT_EQ(ds.FileOrTableName(), QStringLiteral("cdsClienti"));
    ds.SetFileName(QStringLiteral("/tmp/x.cds"));
    EXPECT_EQ(ds.FileOrTableName(), QStringLiteral("/tmp/x.cds"));
}

// The error surfaces after six pauses of 1000 ms. Its text must end with an empty line and the
// path, so the user can see which file failed, and the unreadable bytes must still be on disk
// unchanged.
TEST_F(TQKClientDataSetTest, LoadRetriesSixTimesAndNeverDeletesADamagedFile) {
    QTemporaryDir dir;
    const QString bad = dir.filePath(QStringLiteral("bad.cds"));
    writeFile(bad, QByteArray("not a packet"));
    TQKClientDataSet ds;
    try {
        // FAIL leaves the test at once, so a load that wrongly succeeds is reported here and the
        // checks below do not run on top of it.
        ds.LoadFromFileMsgPlus(bad);
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.message().endsWith(QStringLiteral("\r\n\r\n") + bad)) << e.what();
    }
    EXPECT_EQ(waits(), (std::vector<int>{1000, 1000, 1000, 1000, 1000, 1000}));
    EXPECT_EQ(readFile(bad), QByteArray("not a packet"));

    // Drops the six pauses of the failed load, so that the empty list at the end speaks for the
    // good load alone.
    waits().clear();
    const QString good = dir.filePath(QStringLiteral("good.cds"));
    writeFile(good, packet({{7, "z"}}));
    ds.SetFileName(good);
    // An empty path means the name set through SetFileName, here the good file.
    ds.LoadFromFileMsgPlus(QString());
    EXPECT_EQ(ids(ds), std::vector<int>{7});
    EXPECT_TRUE(waits().empty());
}

TEST_F(TQKClientDataSetTest, SaveByStreamRetriesOnceAfterTwoSeconds) {
    QTemporaryDir dir;
    TQKClientDataSet ds;
    makeTable(ds, {{1, "a"}});
    const QString target = dir.filePath(QStringLiteral("t.cds"));
    ds.SaveToFileByStream(target);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"t.cds"}); // no temporary left
    ClientDataSet back;
    back.LoadFromFile(target);
    EXPECT_EQ(ids(back), std::vector<int>{1});
    // The parent folder does not exist, so the repeated attempt fails as well and the error
    // reaches the caller. The single 2000 in the list belongs to this call; the successful save
    // above waited for nothing.
    EXPECT_THROW(ds.SaveToFileByStream(dir.filePath(QStringLiteral("missing/t.cds"))), EInOutError);
    EXPECT_EQ(waits(), std::vector<int>{2000});
}

// ---- Field functions -------------------------------------------------------------------------

TEST(FieldFunctions, ReadMissingNullAndEmptyFieldsAsTheDefault) {
    ClientDataSet ds;
    ds.FieldDefs().Add(QStringLiteral("Txt"), FieldType::WideString, 10);
    ds.FieldDefs().Add(QStringLiteral("Flag"), FieldType::Boolean);
    ds.FieldDefs().Add(QStringLiteral("Num"), FieldType::Integer);
    ds.CreateDataSet();
    // A row holds the three values to store, then what the bool and int readers should return for
    // them. The defaults passed below are false for Txt and true for Flag as bool, and -1 for both
    // int reads, so a -1 in the table means that the default was used.
    struct Case {
        QVariant txt, flag, num;
        bool boolTxt, boolFlag;
        int intTxt, intNum;
    };
    // In the second row the empty text and the null number both fall back to -1. In the third, "
    // 42" converts to 42 despite its leading blank, and a stored 0 stays 0 because it is a value,
    // not an absence.
    const Case cases[] = {
        {QStringLiteral("0"), false, 12, true, false, 0, 12}, // the digit 0 is a text, so true
        {QString(), true, QVariant(), false, true, -1, -1},
        {QStringLiteral(" 42"), QVariant(), 0, true, false, 42, 0},
    };
    for (const Case& c : cases) {
        ds.Append();
        ds.FieldByName(u"Txt")->SetValue(c.txt);
        ds.FieldByName(u"Flag")->SetValue(c.flag);
        ds.FieldByName(u"Num")->SetValue(c.num);
        ds.Post();
        EXPECT_EQ(FieldAsBoolIfExists(ds, QStringLiteral("txt"), false), c.boolTxt);
        // The default here is true, yet the null Flag of the third row is expected to read as
        // false. For a Boolean field the default stands in for an absent field, as the Nope check
        // below shows, and not for a null.
        EXPECT_EQ(FieldAsBoolIfExists(ds, QStringLiteral("Flag"), true), c.boolFlag);
        EXPECT_EQ(FieldAsIntIfExists(ds, QStringLiteral("Txt"), -1), c.intTxt);
        EXPECT_EQ(FieldAsIntIfExists(ds, QStringLiteral("Num"), -1), c.intNum);
    }
    EXPECT_TRUE(FieldAsBoolIfExists(ds, QStringLiteral("Nope"), true));
    EXPECT_EQ(FieldAsIntIfExists(ds, QStringLiteral("Nope"), 9), 9);
    // Unlike the two IfExists readers, this one has no default to give, so an unknown field name
    // raises an error.
    EXPECT_THROW(FieldAsStr(ds, QStringLiteral("Nope")), EDataSetError);
    // Edits the row appended last. Text that is present but not a number must raise a conversion
    // error; the default covers absence, not bad content.
    ds.Edit();
    ds.FieldByName(u"Txt")->SetAsString(QStringLiteral("abc"));
    ds.Post();
    EXPECT_THROW(FieldAsIntIfExists(ds, QStringLiteral("Txt"), 0), EConvertError);
    EXPECT_EQ(FieldAsStr(ds, QStringLiteral("TXT")), QStringLiteral("abc"));
}

// ---- The current archive of a folder ---------------------------------------------------------

using CurrentArchive = NoSleep;

// Builds a fresh folder per case, so files of one case cannot influence the next. An absent marker
// and an empty one are separate inputs, nullopt and an empty array, though both end at the first
// archive by name.
TEST_F(CurrentArchive, FollowsCurrentDBFileElseTheFirstArchiveByName) {
    struct Case {
        const char* what;
        QStringList files;
        std::optional<QByteArray> marker;
        QString expected;
    };
    const QStringList three = {"b.zr17b", "A.ZR17B", "c.txt"};
    // With the marker in other case, the result is "B.zr17b": the marker's spelling comes back,
    // not the name on disk. The byte-order mark is a literal of its own because a hex escape takes
    // in following hex digits, and the b of the file name is one.
    const Case cases[] = {
        {"no marker: first by name, case ignored", three, std::nullopt, "A.ZR17B"},
        {"marker names an archive", three, QByteArray("b.zr17b"), "b.zr17b"},
        {"marker in other case", three, QByteArray("B.zr17b"), "B.zr17b"},
        {"marker names a missing file", three, QByteArray("gone.zr17b"), "A.ZR17B"},
        {"empty marker", three, QByteArray(), "A.ZR17B"},
        {"byte-order mark", three,
         QByteArray("\xEF\xBB\xBF"
                    "b.zr17b"),
         "b.zr17b"},
        {"final line break", three, QByteArray("b.zr17b\r\n"), "b.zr17b"},
        {"no archive at all", {"c.txt"}, std::nullopt, ""},
        {"marker names a folder", {"b.zr17b", "x.zr17b/"}, QByteArray("x.zr17b"), "b.zr17b"},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        // A trailing slash asks for a folder. That allows a folder called x.zr17b, which the
        // marker may name but which must not be taken for an archive.
        for (const QString& f : c.files) {
            if (f.endsWith(u'/'))
                QDir(dir.path()).mkpath(f);
            else
                writeFile(dir.filePath(f), "x");
        }
        if (c.marker)
            writeFile(dir.filePath(QStringLiteral("currentDBFile")), *c.marker);
        EXPECT_EQ(RezolvaArhivaCurenta(dir.path()), c.expected) << c.what;
    }
}

// These names raise an error even though b.zr17b is there to fall back on, unlike a marker that
// names an absent file. A line break inside the name is refused, while one at the very end is
// accepted, as the cases above show.
TEST_F(CurrentArchive, RefusesANameThatLeavesTheFolder) {
    const QByteArray bad[] = {"../b.zr17b", "sub/b.zr17b", "a\nb.zr17b", "c:b.zr17b"};
    for (const QByteArray& name : bad) {
        QTemporaryDir dir;
        writeFile(dir.filePath(QStringLiteral("b.zr17b")), "x");
        writeFile(dir.filePath(QStringLiteral("currentDBFile")), name);
        EXPECT_THROW(RezolvaArhivaCurenta(dir.path()), EInvalidPath) << name.constData();
    }
}

// Both kinds of slash separate components. Components that exist come back in their spelling on
// disk, and one that does not exist keeps the spelling it was asked with, so sub/new.txt becomes
// Sub/new.txt and can be used to create the file.
TEST(WindowsPaths, ComponentsAreFoundIgnoringCaseAndNeverLeaveTheFolder) {
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("Sub/Deep/File.TXT")), "x");
    EXPECT_EQ(CaleFaraMajuscule(dir.path(), QStringLiteral("sub\\DEEP\\file.txt")),
              dir.filePath(QStringLiteral("Sub/Deep/File.TXT")));
    EXPECT_EQ(CaleFaraMajuscule(dir.path(), QStringLiteral("sub/new.txt")),
              dir.filePath(QStringLiteral("Sub/new.txt")));
    // The path goes one level down and two up, so it would end beside the folder. The answer is an
    // empty string and not an exception, so callers must test for it.
    EXPECT_TRUE(CaleFaraMajuscule(dir.path(), QStringLiteral("Sub\\..\\..\\etc")).isEmpty());
}

// ---- Folder cache: a folder and an archive answer alike ----------------------------------------

namespace {

enum class Mode { Folder, Archive };

// The same files, either as a folder tree or inside the folder's archive "data.zr17b".
class FolderCacheTest : public ::testing::TestWithParam<Mode> {
protected:
    // The sub-path is written with backslashes and a closing one, or is empty for the root.
    // Archive mode passes it on as it stands; folder mode turns it into slashes, and name is then
    // simply appended.
    struct Entry {
        QString sub, name;
        QByteArray bytes;
    };

    void SetUp() override {
        waits().clear();
        previous = SetFunctieAsteptare(&recordWait);
        ASSERT_TRUE(dir.isValid());
        // Besides the tables, the list has one file exactly at the in-memory limit and one a
        // single byte above it. The image names mix upper and lower case, which the sorting and
        // lookup tests depend on.
        entries = {
            {"", "T.cds", packet({{1, "unu"}, {2, "doi"}})},
            {"", "bad.cds", "no packet here"},
            {"", "edge.bin", QByteArray(TFolderFile::kMaxContinutInMemorie, 'e')},
            {"", "big.bin", QByteArray(TFolderFile::kMaxContinutInMemorie + 1, 'b')},
            {"Sub\\", "U.cds", packet({{10, "zece"}})},
            {"Images\\", "a.png", "A"},
            {"Images\\", "B.PNG", "B"},
            {"Images\\deep\\", "c.png", "C"},
        };
        if (GetParam() == Mode::Folder) {
            for (const Entry& e : entries)
                writeFile(dir.filePath(QString(e.sub).replace(u'\\', u'/') + e.name), e.bytes);
        } else {
            TArhivaZR a(0);
            for (const Entry& e : entries)
                a.AddFile(e.bytes, e.sub, e.name, false);
            a.CreateNewArchive(dir.filePath(QStringLiteral("data.zr17b")));
        }
        // The cache is created after the files are in place. The last argument is a separate
        // folder, in which the local currency copy is expected later.
        cache = std::make_unique<TFolderCache>(dir.path(), QStringLiteral("c"), root.path());
        // The archive is asked for as DATA.zr17b while the file is data.zr17b, so binding has to
        // ignore case. The spelling used here returns in the error texts checked further down.
        // ArhivaZR_Active is tested too, because the success code alone does not prove that an
        // archive was bound.
        if (archive()) {
            QString msg;
            ASSERT_EQ(cache->SetArhivaZRFile(QStringLiteral("DATA.zr17b"), 0, msg),
                      TTipEroareDeschidereArhivaZR::tefcNo)
                << msg.toStdString();
            ASSERT_TRUE(cache->ArhivaZR_Active());
        }
    }
    void TearDown() override {
        // The cache goes first, while the recorder is still installed and the temporary folders
        // still exist, because destroying a cache can write its archive back to disk.
        cache.reset();
        SetFunctieAsteptare(previous);
    }
    bool archive() const { return GetParam() == Mode::Archive; }

    // Another program changes T.cds: a new file on disk, or a new entry in the archive.
    void changeT(const QByteArray& bytes) {
        if (archive()) {
            QThread::msleep(2); // the entry's date has millisecond steps
            cache->ArhivaZR()->AddFile(bytes, QString(), QStringLiteral("T.cds"), false);
        } else {
            QFile f(dir.filePath(QStringLiteral("T.cds")));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
        }
    }

    QTemporaryDir dir;
    QTemporaryDir root;
    std::vector<Entry> entries;
    std::unique_ptr<TFolderCache> cache;
    FunctieAsteptare previous = nullptr;
};

} // namespace

// Runs three questions over the same names: existence in a sub-path, existence by bare name, and a
// file date above 0. FileExists2 never receives the sub-path, which is why "..\" with T.cds is
// absent by path and still found by name.
TEST_P(FolderCacheTest, ExistenceQuestions) {
    struct Case {
        const char* sub;
        const char* name;
        bool inSubPath;
        bool anywhere; // FileExists2: the archive looks in every sub-path, the folder at its root
    };
    const Case cases[] = {
        {"", "T.cds", true, true},           {"", "t.CDS", true, true},
        {"Sub\\", "U.cds", true, archive()}, {"sub/", "u.cds", true, archive()},
        {"Sub", "U.cds", true, archive()}, // a sub-path without its final separator
        {"", "U.cds", false, archive()},     {"Images\\deep\\", "C.png", true, archive()},
        {"", "missing.cds", false, false},   {"..\\", "T.cds", false, true},
    };
    for (const Case& c : cases) {
        const QString sub = QString::fromLatin1(c.sub);
        const QString name = QString::fromLatin1(c.name);
        EXPECT_EQ(cache->FileExistsInSubPath(sub, name), c.inSubPath) << c.sub << c.name;
        EXPECT_EQ(cache->FileExists2(name), c.anywhere) << c.name;
        EXPECT_EQ(cache->GetFileDate(sub, name) > 0, c.inSubPath) << c.sub << c.name;
    }
    // TableExists takes the name without .cds and ignores case. With a bare name it finds U in
    // archive mode only, since in folder mode just the root is searched.
    EXPECT_TRUE(cache->TableExists(QStringLiteral("t")));
    EXPECT_EQ(cache->TableExists(QStringLiteral("U")), archive());
    EXPECT_TRUE(cache->TableExists(QStringLiteral("Sub\\"), QStringLiteral("U")));
    EXPECT_TRUE(cache->FileExistsInSubPath(QStringLiteral("Sub\\U.cds")));
    EXPECT_TRUE(cache->FileExistsInSubPath(QStringLiteral("Images/deep/c.png")));
}

TEST_P(FolderCacheTest, ListingsAreSortedByNameIgnoringCase) {
    EXPECT_EQ(cache->GetFilesWithExtension(QStringLiteral("Images\\"), QStringLiteral(".png")),
              (QStringList{"a.png", "B.PNG"}));
    EXPECT_EQ(cache->GetFilesWithPrefix(QStringLiteral("Images\\"), QStringLiteral("b")),
              QStringList{"B.PNG"});
    EXPECT_EQ(cache->GetFilesWithExtensionRecursive(QStringLiteral("Images\\"), QStringLiteral(".PNG")),
              (QStringList{"a.png", "B.PNG", "deep\\c.png"}));
    EXPECT_TRUE(cache->GetFilesWithExtension(QStringLiteral("Nowhere\\"), QStringLiteral(".png")).isEmpty());
}

TEST_P(FolderCacheTest, OpenTableLoadsOnceUntilTheFileChanges) {
    TQKClientDataSet ds;
    // The counter is reset and timing switched on around a single call, so a count of 1 belongs to
    // this load alone.
    ProfilReseteaza();
    ProfilTimingActiv = true;
    cache->OpenTable(ds, QStringLiteral("t.cds"), false);
    ProfilTimingActiv = false;
    EXPECT_EQ(ProfilNumar.load(), 1); // the load was timed
    EXPECT_EQ(ids(ds), (std::vector<int>{1, 2}));
    EXPECT_EQ(ds.Cache_FileName(), QStringLiteral("t.cds")); // as it was asked for
    EXPECT_GT(ds.Cache_FileDate(), 0);
    EXPECT_FALSE(cache->FileChangedFromLastOpen(ds));

    // A row added in memory survives a second open of the unchanged file: nothing was loaded.
    ds.Append();
    ds.FieldByName(u"Id")->SetAsInteger(3);
    ds.Post();
    cache->OpenTable(ds, QStringLiteral("T.cds"), false);
    EXPECT_EQ(ds.RecordCount(), 3);

    // The new packet holds one row, so reading back 9 alone proves a full reload: rows 1 and 2 and
    // the unsaved row 3 are all gone.
    changeT(packet({{9, "noua"}}));
    EXPECT_TRUE(cache->FileChangedFromLastOpen(ds));
    cache->OpenTable(ds, QStringLiteral("T.cds"), false);
    EXPECT_EQ(ids(ds), std::vector<int>{9});
}

TEST_P(FolderCacheTest, SaveThenOpenLoadsAgain) {
    TQKClientDataSet ds;
    cache->OpenTable(ds, QStringLiteral("Sub\\"), QStringLiteral("U.cds"), false);
    ds.Append();
    ds.FieldByName(u"Id")->SetAsInteger(11);
    ds.Post();
    cache->SaveTable(ds, QStringLiteral("Sub\\"), QStringLiteral("U.cds"));
    // Row 12 is added after the save and is lost when the table is opened again. A save therefore
    // makes the next open load from storage, whereas an unsaved row in an unchanged table survives
    // a second open.
    ds.Append();
    ds.FieldByName(u"Id")->SetAsInteger(12);
    ds.Post();
    cache->OpenTable(ds, QStringLiteral("Sub\\"), QStringLiteral("U.cds"), false);
    EXPECT_EQ(ids(ds), (std::vector<int>{10, 11}));

    // Saving back through the cached file and reopening from where it came (its sub-path).
    ds.Append();
    ds.FieldByName(u"Id")->SetAsInteger(13);
    ds.Post();
    // Without a name, saving and reopening use the sub-path and file name remembered from the last
    // open, so the set must have come from the cache before.
    cache->SaveTable(ds);
    cache->ReOpenTable(ds, false);
    EXPECT_EQ(ds.Cache_SubPath(), QStringLiteral("Sub\\"));
    EXPECT_EQ(ids(ds), (std::vector<int>{10, 11, 13}));

    // A new table in a new sub-path.
    cache->SaveTable(ds, QStringLiteral("New\\"), QStringLiteral("N.cds"));
    EXPECT_TRUE(cache->TableExists(QStringLiteral("New\\"), QStringLiteral("n")));
    auto created = cache->CreateCDSForTable(QStringLiteral("T.cds"));
    EXPECT_EQ(ids(*created), (std::vector<int>{1, 2}));
}

TEST_P(FolderCacheTest, MissingAndDamagedTables) {
    TQKClientDataSet ds;
    try {
        cache->OpenTable(ds, QStringLiteral("X.cds"), false);
        FAIL() << "no error";
    } catch (const EFOpenError& e) {
        const QString place =
            archive() ? QStringLiteral("DATA.zr17b/X.cds") : cache->Folder() + QStringLiteral("X.cds");
        EXPECT_EQ(e.message(), place + QStringLiteral("\r\nFile not found!"));
    }
    // Fills the set first, so that its closing can be seen. With the last argument true an absent
    // file raises no error; the set just ends up closed, and callers have to look at Active().
    makeTable(ds, {{1, "a"}});
    cache->OpenTable(ds, QStringLiteral("X.cds"), true);
    EXPECT_FALSE(ds.Active());
    EXPECT_EQ(ds.Cache_FileName(),
              archive() ? QStringLiteral("X.cds") : cache->Folder() + QStringLiteral("X.cds"));
    EXPECT_THROW(cache->CreateCDSForTable(QStringLiteral("X.cds")), EFOpenError);

    try {
        cache->OpenTable(ds, QStringLiteral("bad.cds"), false);
        FAIL() << "no error";
    } catch (const EDataSetError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Error loading bad.cds: "))) << e.what();
    }
    // After a failed load the remembered date is 0, where a successful one leaves it positive. In
    // archive mode the archive is marked as defective as well.
    EXPECT_EQ(ds.Cache_FileDate(), 0);
    if (archive()) {
        EXPECT_TRUE(cache->ArhivaZR()->BazaDefecta());
    }
    // The damaged file is still there.
    EXPECT_TRUE(cache->FileExists2(QStringLiteral("bad.cds")));
}

// The limit is inclusive: a file of exactly kMaxContinutInMemorie bytes is kept and one byte more
// is not, though both are returned whole. The file is opened first because the question is whether
// its content stayed in memory after that read.
TEST_P(FolderCacheTest, SmallFilesAreKeptInMemory) {
    struct Case {
        const char* name;
        bool kept;
    };
    for (const Case c : {Case{"edge.bin", true}, Case{"big.bin", false}}) {
        QByteArray content;
        cache->OpenFile(content, QString(), QString::fromLatin1(c.name));
        EXPECT_EQ(content.size(), TFolderFile::kMaxContinutInMemorie + (c.kept ? 0 : 1));
        EXPECT_EQ(cache->FindFile(QString(), QString::fromLatin1(c.name))->ContinutInMemorie(), c.kept)
            << c.name;
    }
}

// The lines include letters outside ASCII and an empty line in the middle, so both the encoding
// and the line splitting are tested. Reading back uses the other slash and another case of the
// same name.
TEST_P(FolderCacheTest, FilesAndStringsRoundTrip) {
    const QStringList lines = {QStringLiteral("ăîșț"), QString(), QStringLiteral("last")};
    cache->SaveStrings(lines, QStringLiteral("Sub\\"), QStringLiteral("text.txt"));
    QStringList back;
    cache->OpenStrings(back, QStringLiteral("Sub/"), QStringLiteral("TEXT.txt"));
    EXPECT_EQ(back, lines);

    QByteArray content;
    cache->OpenFile(content, QStringLiteral("Images/deep/c.png"));
    EXPECT_EQ(content, QByteArray("C"));
    // At this point content still holds "C" from the read before. The failed open has to empty it,
    // so that a caller who catches the error is not left with another file's bytes.
    try {
        cache->OpenFile(content, QStringLiteral("Images/"), QStringLiteral("none.png"));
        FAIL() << "no error";
    } catch (const EFOpenError& e) {
        const QString place = archive() ? QStringLiteral("DATA.zr17b\\Images\\none.png")
                                        : cache->Folder() + QStringLiteral("none.png");
        EXPECT_EQ(e.message(), place + QStringLiteral("\r\nFile not found!"));
    }
    EXPECT_TRUE(content.isEmpty());

    // The existing a.png is written under the name A.PNG and must be replaced, not joined by a
    // second file; the listing therefore still counts two.
    cache->SaveFile(QByteArray("v2"), QStringLiteral("images\\"), QStringLiteral("A.PNG"), false);
    cache->OpenFile(content, QStringLiteral("Images\\"), QStringLiteral("a.png"));
    EXPECT_EQ(content, QByteArray("v2"));
    // One file of that name, whatever the case it was written in.
    EXPECT_EQ(cache->GetFilesWithExtension(QStringLiteral("Images\\"), QStringLiteral(".png")).size(), 2);
}

TEST_P(FolderCacheTest, DeleteAndRename) {
    cache->DeleteFile(QString(), QStringLiteral("t.cds"));
    EXPECT_FALSE(cache->FileExists2(QStringLiteral("T.cds")));
    EXPECT_EQ(cache->FindFile(QString(), QStringLiteral("T.cds")), nullptr);
    cache->DeleteFile(QString(), QStringLiteral("none.cds")); // absent: nothing happens

    // The cache's own rename works in folder mode and reports false in archive mode, so from here
    // on the first image is z.png in one mode and still a.png in the other. That is why the next
    // check picks a different taken name for each.
    EXPECT_EQ(cache->RenameFile(QStringLiteral("Images\\"), QStringLiteral("a.png"), QStringLiteral("z.png")),
              !archive());
    // A name that is taken (in any case) is never overwritten.
    EXPECT_FALSE(cache->RenameFile(QStringLiteral("Images\\"), QStringLiteral("B.PNG"),
                                   archive() ? QStringLiteral("A.png") : QStringLiteral("Z.PNG")));
    QByteArray content;
    cache->OpenFile(content, QStringLiteral("Images\\"), QStringLiteral("B.png"));
    EXPECT_EQ(content, QByteArray("B"));

    // Renaming through the file object succeeds in both modes, unlike the cache method above, and
    // the cache must answer for the new name at once.
    TFolderFile* f = cache->FindFile(QStringLiteral("Images\\"), QStringLiteral("B.PNG"));
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->Rename(QStringLiteral("renamed.png")));
    EXPECT_TRUE(cache->FileExistsInSubPath(QStringLiteral("Images\\"), QStringLiteral("renamed.png")));
    EXPECT_FALSE(cache->FileExistsInSubPath(QStringLiteral("Images\\"), QStringLiteral("B.PNG")));
}

TEST_P(FolderCacheTest, LocalCurrencyCopyIsMadeFromTheCache) {
    ClientDataSet valuta;
    valuta.FieldDefs().Add(QStringLiteral("Ordine"), FieldType::Integer);
    valuta.FieldDefs().Add(QStringLiteral("Valoare"), FieldType::Float);
    valuta.CreateDataSet();
    valuta.Append();
    valuta.FieldByName(u"Ordine")->SetAsInteger(1);
    valuta.Post();
    cache->SaveTable(valuta, QString(), QStringLiteral("Valuta.cds"));

    const QString local = root.filePath(QStringLiteral("Valuta.cds"));
    // Puts a table with the fields Id and Nume where the local copy belongs. Opening must replace
    // it from the cache, which shows when the file on disk has the field Ordine afterwards.
    writeFile(local, packet({{1, "old layout"}}));
    cache->SetValutaLocal(true);
    TQKClientDataSet ds;
    cache->OpenTableValuta(ds, QStringLiteral("Valuta.cds"));
    ASSERT_TRUE(ds.Active());
    EXPECT_NE(ds.FindField(u"Valoare"), nullptr);
    ClientDataSet copy;
    copy.LoadFromFile(local);
    EXPECT_NE(copy.FindField(u"Ordine"), nullptr);

    cache->SetValutaAscunsa(true); // hidden: the cache's own table again
    // The local option is still on here, so hiding takes precedence over it.
    cache->OpenTableValuta(ds, QStringLiteral("T.cds"));
    EXPECT_EQ(ids(ds), (std::vector<int>{1, 2}));
}

// The name generator gives the two runs the suffixes Folder and Archive instead of the default 0
// and 1, so a failure report tells the mode.
INSTANTIATE_TEST_SUITE_P(Modes, FolderCacheTest, ::testing::Values(Mode::Folder, Mode::Archive),
                         [](const ::testing::TestParamInfo<Mode>& i) {
                             return i.param == Mode::Folder ? "Folder" : "Archive";
                         });

// ---- Archive binding -------------------------------------------------------------------------

namespace {

// Logs the bind and unbind notices in order, with the cache's name. The cache gets a plain pointer
// to it, so the tests declare the Manager first and it is destroyed last.
class Manager : public IGenericGestiuneContainere {
public:
    void ArhivaLegata(const QString& n) override { calls << QStringLiteral("bound ") + n; }
    void ArhivaDezlegata(const QString& n) override { calls << QStringLiteral("unbound ") + n; }
    QStringList calls;
};

// Writes an archive with a single entry at its root. The entry is added in memory first, and
// CreateNewArchive then puts it on disk.
void makeArchive(const QString& path, const QString& name, const QByteArray& bytes) {
    TArhivaZR a(0);
    a.AddFile(bytes, QString(), name, false);
    a.CreateNewArchive(path);
}

} // namespace

using ArchiveBinding = NoSleep;

// An absent archive returns the same tefcNo as a successful binding, so callers must ask
// ArhivaZR_Active to tell the two apart. A file that is no archive gives an error code and a
// message. Each attempt sends an unbound notice, even though nothing was bound before.
TEST_F(ArchiveBinding, MissingOrForeignFilesLeaveTheFolderMode) {
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("foreign.zr17b")), "not an archive at all, not even close");
    Manager m;
    TFolderCache cache(dir.path(), QStringLiteral("box"), QString(), &m);
    QString msg;
    EXPECT_EQ(cache.SetArhivaZRFile(QStringLiteral("none.zr17b"), 0, msg),
              TTipEroareDeschidereArhivaZR::tefcNo);
    EXPECT_FALSE(cache.ArhivaZR_Active());
    EXPECT_NE(cache.SetArhivaZRFile(QStringLiteral("foreign.zr17b"), 0, msg),
              TTipEroareDeschidereArhivaZR::tefcNo);
    EXPECT_FALSE(msg.isEmpty());
    EXPECT_FALSE(cache.ArhivaZR_Active());
    EXPECT_TRUE(cache.ArhivaZRFile().isEmpty());
    // Nothing was deleted.
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("foreign.zr17b"))));
    EXPECT_EQ(m.calls, (QStringList{"unbound box", "unbound box"}));
    // With no archive bound, the archive operations answer false or 0 instead of failing. The
    // newest-file date is 0 as well, although a file lies in the folder.
    EXPECT_FALSE(cache.TestArhivaZR_CRC());
    EXPECT_EQ(cache.ArhivaZR_ExtractAll(dir.path(), nullptr), 0);
    EXPECT_EQ(cache.DataCelMaiRecentFisier(), 0);
}

TEST_F(ArchiveBinding, ReloadMarkerBesideTheArchive) {
    QTemporaryDir dir;
    makeArchive(dir.filePath(QStringLiteral("a.zr17b")), QStringLiteral("T.cds"), packet({{1, "a"}}));
    TFolderCache cache(dir.path());
    QString msg;
    cache.SetArhivaZRFile(QStringLiteral("a.zr17b"), 0, msg);
    EXPECT_FALSE(cache.ArhivaMarcataCuReloadBD());
    // The marker works by its presence: an empty file is enough.
    writeFile(dir.filePath(QStringLiteral("reloaddb")), QByteArray());
    EXPECT_TRUE(cache.ArhivaMarcataCuReloadBD());
    cache.StergeMarcajReloadBD();
    EXPECT_FALSE(cache.ArhivaMarcataCuReloadBD());
    cache.StergeMarcajReloadBD(); // absent: no error
    EXPECT_TRUE(cache.TestArhivaZR_Complet(nullptr));
    EXPECT_GT(cache.DataCelMaiRecentFisier(), 0);
}

TEST_F(ArchiveBinding, VanishedArchiveIsReplacedByTheCurrentOne) {
    struct Case {
        const char* marker;
        const char* expectedTable;
    };
    const Case cases[] = {{nullptr, "b"}, {"c.zr17b", "c"}};
    for (const Case& c : cases) {
        QTemporaryDir dir;
        for (const char* n : {"a", "b", "c"})
            makeArchive(dir.filePath(QString::fromLatin1(n) + QStringLiteral(".zr17b")),
                        QString::fromLatin1(n) + QStringLiteral(".cds"), packet({{1, "x"}}));
        TFolderCache cache(dir.path());
        QString msg;
        cache.SetArhivaZRFile(QStringLiteral("a.zr17b"), 0, msg);
        ASSERT_TRUE(cache.TableExists(QStringLiteral("a")));
        if (c.marker)
            writeFile(dir.filePath(QStringLiteral("currentDBFile")), c.marker);
        // The archive is removed behind the cache's back. The next question has to notice this and
        // bind another archive, the one named by currentDBFile or else the first by name. A table
        // is called after its archive, so finding it shows which one answered.
        QFile::remove(dir.filePath(QStringLiteral("a.zr17b")));
        EXPECT_TRUE(cache.TableExists(QString::fromLatin1(c.expectedTable))) << c.expectedTable;
        EXPECT_EQ(cache.ArhivaZRFile(), QString::fromLatin1(c.expectedTable) + QStringLiteral(".zr17b"));
    }
    // No archive left: the folder itself answers.
    QTemporaryDir dir;
    makeArchive(dir.filePath(QStringLiteral("a.zr17b")), QStringLiteral("T.cds"), packet({{1, "x"}}));
    writeFile(dir.filePath(QStringLiteral("Plain.cds")), packet({{2, "y"}}));
    TFolderCache cache(dir.path());
    QString msg;
    cache.SetArhivaZRFile(QStringLiteral("a.zr17b"), 0, msg);
    // While an archive is bound, tables lying loose beside it are not visible. Once the last
    // archive is gone, the same question is answered from the folder.
    EXPECT_FALSE(cache.TableExists(QStringLiteral("Plain")));
    QFile::remove(dir.filePath(QStringLiteral("a.zr17b")));
    EXPECT_TRUE(cache.TableExists(QStringLiteral("plain")));
    EXPECT_FALSE(cache.ArhivaZR_Active());
}

TEST_F(ArchiveBinding, ChangesReachTheDiskOnSaveOrDestructionOnly) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.zr17b"));
    makeArchive(path, QStringLiteral("T.cds"), packet({{1, "x"}}));
    {
        Manager m;
        TFolderCache cache(dir.path(), QStringLiteral("k"), QString(), &m);
        QString msg;
        cache.SetArhivaZRFile(QStringLiteral("a.zr17b"), 0, msg);
        cache.SaveStrings({QStringLiteral("kept")}, QString(), QStringLiteral("new.txt"));
        // The new entry exists in memory at this point. Closing without saving unbinds the archive
        // and drops it, and the destructor at the end of the block must not write it either.
        cache.CloseWithoutSave();
        EXPECT_FALSE(cache.ArhivaZR_Active());
        EXPECT_EQ(m.calls, (QStringList{"bound k", "unbound k"}));
    }
    {
        TArhivaZR check(0);
        QString msg;
        ASSERT_EQ(check.LoadFromFile(path, msg), TTipEroareDeschidereArhivaZR::tefcNo);
        EXPECT_LT(check.FileIndex(QString(), QStringLiteral("new.txt")), 0);
    }
    {
        // No save is called here; leaving the block destroys the cache, and that writes the
        // archive. The check must therefore stay outside the block. FileIndex is negative for an
        // absent entry, so 0 or more means it was written.
        TFolderCache cache(dir.path());
        QString msg;
        cache.SetArhivaZRFile(QStringLiteral("a.zr17b"), 0, msg);
        cache.SaveStrings({QStringLiteral("kept")}, QString(), QStringLiteral("new.txt"));
    }
    TArhivaZR check(0);
    QString msg;
    ASSERT_EQ(check.LoadFromFile(path, msg), TTipEroareDeschidereArhivaZR::tefcNo);
    EXPECT_GE(check.FileIndex(QString(), QStringLiteral("new.txt")), 0);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"a.zr17b"}); // no temporary left
}

TEST_F(ArchiveBinding, AnEntryThatFailsToDecompressMarksTheFolderAndIsNeverSaved) {
    QTemporaryDir dir;
    QTemporaryDir src;
    writeFile(src.filePath(QStringLiteral("T.cds")), packet({{1, "a"}, {2, "b"}, {3, "c"}}));
    const QString path = dir.filePath(QStringLiteral("a.zr17b"));
    {
        TArhivaZR a(0);
        a.CreateNewArchive(path);
        a.AddPath(nullptr, src.path(), QString(), {}, true); // stored as a plain zlib stream
        a.SaveMemoryArchive();
    }
    // Damage the stream, which lies unscrambled right after the header.
    QByteArray bytes = readFile(path);
    // Skips the two-byte zlib header and changes the ten bytes after it. XOR with a non-zero mask
    // alters every byte it touches, so the damage does not depend on what was stored.
    for (int i = TArhivaZR::kHeaderSize + 2; i < TArhivaZR::kHeaderSize + 12; ++i)
        bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
    writeFile(path, bytes);

    {
        TFolderCache cache(dir.path());
        QString msg;
        // Binding succeeds and the table is listed, so the damage has not been noticed yet. It
        // shows when OpenTable decompresses the entry; that creates the reload marker and flags
        // the archive, which is why the marker is checked both before and after.
        ASSERT_EQ(cache.SetArhivaZRFile(QStringLiteral("a.zr17b"), 0, msg),
                  TTipEroareDeschidereArhivaZR::tefcNo)
            << msg.toStdString();
        ASSERT_TRUE(cache.TableExists(QStringLiteral("T")));
        EXPECT_FALSE(cache.ArhivaMarcataCuReloadBD());
        TQKClientDataSet ds;
        EXPECT_THROW(cache.OpenTable(ds, QStringLiteral("T.cds"), false), Exception);
        EXPECT_FALSE(ds.Active());
        EXPECT_TRUE(cache.ArhivaMarcataCuReloadBD());
        EXPECT_TRUE(cache.ArhivaZR()->BazaDefecta());
        // Leaves an unsaved change behind, which the destructor would normally write, as the
        // previous test shows. The defective flag has to stop that, so the file must match the
        // damaged bytes exactly once the block ends.
        cache.SaveStrings({QStringLiteral("x")}, QString(), QStringLiteral("new.txt"));
    }
    // The damaged archive was neither saved over nor deleted.
    EXPECT_EQ(readFile(path), bytes);
}
