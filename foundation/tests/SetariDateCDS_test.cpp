/*
 * Writes typed settings under a category and a name, then reads them back through three kinds of
 * storage: a file, a stream and an in-memory folder cache. TSetariDateCDS loads its table when
 * constructed and saves it when destroyed, so the tests close a writer's block before opening a
 * second object to see what was stored. Damaged input leads to a message, a recreated table or an
 * exception, depending on the storage and the constructor's flags. Further tests cover when a
 * write posts, how saving is blocked, and which names are accepted.
 */
#include "foundation/SetariDateCDS.h"

#include "platform/Exceptions.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zr {
namespace {

// Each test gets its own instance, hence a new temporary folder and an empty message list. The
// folder is deleted with the fixture.
class SetariFile : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Neither "sub" nor "folder" exists at first, so opening the settings has to create them.
    QString file() const { return dir.filePath(QStringLiteral("sub/folder/Setari.cds")); }
    QStringList mesaje;
    // Stands in for the message dialog: it records the text and returns at once, without calling
    // the close callback. The lambda holds this, so it must not outlive the fixture.
    TZREngMessageDlgProc dlg() {
        return [this](const QString& t, TMsgDlgType, TMsgDlgButtons, const TInputCloseDialogProc&) {
            mesaje.append(t);
        };
    }
};

TEST_F(SetariFile, ValuesRoundTripThroughTheFile) {
    // The lengths are explicit because the data contains zero bytes, at which a plain conversion
    // from a literal would stop. The 9 covers eight written bytes and the literal's own
    // terminator, so the value also ends in a zero byte.
    const QByteArray ansi("\x00\xff\x80 ansi", 9);
    const QByteArray blob("\x01\x02\x00\x03", 4);
    {
        TSetariDateCDS s(file(), false, true);
        ASSERT_TRUE(s.swInitializat());
        EXPECT_TRUE(QFile::exists(file())); // created with its folders
        s.WriteValStr(QStringLiteral("C"), QStringLiteral("Str"), QStringLiteral("Țară 中文"));
        s.WriteValInt(QStringLiteral("C"), QStringLiteral("Int"), -7);
        s.WriteValFloat(QStringLiteral("C"), QStringLiteral("Float"), 2.5);
        s.WriteValBool(QStringLiteral("C"), QStringLiteral("Bool"), true);
        s.WriteValAnsiStr(QStringLiteral("C"), QStringLiteral("Ansi"), ansi);
        s.WriteValBlob(QStringLiteral("C"), QStringLiteral("Blob"), blob);
    } // saved on destruction
    // Opened after the writer has gone, so the values below can have come from the file alone.
    TSetariDateCDS s(file(), false, false);
    EXPECT_EQ(s.ReadValStr(QStringLiteral("C"), QStringLiteral("Str"), QString()),
              QStringLiteral("Țară 中文"));
    EXPECT_EQ(s.ReadValInt(QStringLiteral("C"), QStringLiteral("Int"), 0), -7);
    EXPECT_EQ(s.ReadValFloat(QStringLiteral("C"), QStringLiteral("Float"), 0), 2.5);
    EXPECT_TRUE(s.ReadValBool(QStringLiteral("C"), QStringLiteral("Bool"), false));
    EXPECT_EQ(s.ReadValAnsiStr(QStringLiteral("C"), QStringLiteral("Ansi"), {}), ansi);
    EXPECT_EQ(s.ReadValBlobAsBytes(QStringLiteral("C"), QStringLiteral("Blob"), {}), blob);
    // A name that was never written gives the caller's default.
    EXPECT_EQ(s.ReadValInt(QStringLiteral("C"), QStringLiteral("Lipsa"), 42), 42);
    // The file kind matches names with case.
    EXPECT_EQ(s.ReadValInt(QStringLiteral("c"), QStringLiteral("int"), 5), 5);
}

TEST_F(SetariFile, WritesPostOnlyWhenTheValueChanges) {
    TSetariDateCDS s(file(), false, true);
    int n = 0;
    // Counts the records posted to the table, which shows whether a write really changed
    // something.
    s.cds().AfterPost = [&n](ClientDataSet&) { ++n; };
    struct Step {
        std::function<void()> write;
        int posts;
    };
    const QString c = QStringLiteral("C");
    // The steps run in order on one table, and each expected count depends on what the earlier
    // steps stored. For the float, 1.000000001 is stored first; 1.0 differs from it by 1e-9, below
    // the tolerance, so nothing is posted, while 1.0001 is well outside it. Strings are compared
    // with case, so "A" after "a" posts.
    const Step steps[] = {
        {[&] { s.WriteValInt(c, QStringLiteral("I"), 3); }, 1},
        {[&] { s.WriteValInt(c, QStringLiteral("I"), 3); }, 0},
        {[&] { s.WriteValFloat(c, QStringLiteral("F"), 1.000000001); }, 1},
        {[&] { s.WriteValFloat(c, QStringLiteral("F"), 1.0); }, 0}, // within 1e-8
        {[&] { s.WriteValFloat(c, QStringLiteral("F"), 1.0001); }, 1},
        {[&] { s.WriteValStr(c, QStringLiteral("S"), QStringLiteral("a")); }, 1},
        {[&] { s.WriteValStr(c, QStringLiteral("S"), QStringLiteral("A")); }, 1},
        {[&] { s.WriteValBlob(c, QStringLiteral("B"), QByteArray("xy")); }, 1},
        {[&] { s.WriteValBlob(c, QStringLiteral("B"), QByteArray("xy")); }, 0},
        // false on a missing row appends a row with an empty ValBool.
        {[&] { s.WriteValBool(c, QStringLiteral("Bo"), false); }, 1},
        {[&] { s.WriteValBool(c, QStringLiteral("Bo"), false); }, 0},
    };
    int i = 0;
    for (const Step& st : steps) {
        // Reset for each step, so that the count belongs to this write alone.
        n = 0;
        st.write();
        EXPECT_EQ(n, st.posts) << "step " << i++;
    }
    // The row now exists, and its empty ValBool reads as false even though the caller passes true.
    EXPECT_FALSE(s.ReadValBool(c, QStringLiteral("Bo"), true)); // the default is no longer used
}

TEST_F(SetariFile, RenameDuplicateAndDelete) {
    TSetariDateCDS s(file(), false, true);
    const QString c = QStringLiteral("C");
    s.WriteValStr(c, QStringLiteral("V"), QStringLiteral("val"));
    // Adds a second row with the same value under the new name and keeps the first one.
    s.DubleazaDenumire(c, QStringLiteral("V"), QStringLiteral("N"));
    EXPECT_EQ(s.ReadValStr(c, QStringLiteral("V"), QString()), QStringLiteral("val"));
    EXPECT_EQ(s.ReadValStr(c, QStringLiteral("N"), QString()), QStringLiteral("val"));
    // Renaming moves the row: the old name falls back to the default and the new one has the
    // value.
    s.SchimbaDenumire(c, QStringLiteral("N"), QStringLiteral("M"));
    EXPECT_EQ(s.ReadValStr(c, QStringLiteral("N"), QStringLiteral("-")), QStringLiteral("-"));
    EXPECT_EQ(s.ReadValStr(c, QStringLiteral("M"), QString()), QStringLiteral("val"));
    s.DeleteVal(c, QStringLiteral("V"));
    EXPECT_EQ(s.ReadValStr(c, QStringLiteral("V"), QStringLiteral("-")), QStringLiteral("-"));
    // Two rows after the duplication, still two after the rename, one after the deletion.
    EXPECT_EQ(s.cds().RecordCount(), 1);
}

TEST_F(SetariFile, DamagedFileIsReportedOrRecreated) {
    // QFile does not create missing folders, and no settings object has made them yet.
    QDir().mkpath(QFileInfo(file()).absolutePath());
    // ASSERT_TRUE returns from the function it stands in, so the lambda must return void, and a
    // failure here leaves the lambda but not the test.
    const auto damage = [&] {
        QFile f(file());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a data packet");
    };
    damage();
    {
        // With the first flag false, a damaged file is reported and kept. The object is still
        // usable in the sense that writes are ignored and reads give their defaults, and its
        // destructor must not save over the file.
        TSetariDateCDS s(file(), false, true, {}, dlg());
        EXPECT_FALSE(s.swInitializat());
        s.WriteValInt(QStringLiteral("C"), QStringLiteral("I"), 1); // dropped
        EXPECT_EQ(s.ReadValInt(QStringLiteral("C"), QStringLiteral("I"), 9), 9);
    }
    ASSERT_EQ(mesaje.size(), 1);
    EXPECT_EQ(mesaje.front(),
              QStringLiteral("The file \"%1\" is damaged!\r\nYou must reload database.").arg(file()));
    {
        QFile f(file());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("not a data packet")); // left alone
    }
    // Emptied so that the next count covers just the second attempt.
    mesaje.clear();
    {
        // With the first flag true, the user is still told, but a new table replaces the damaged
        // one and accepts writes at once.
        TSetariDateCDS s(file(), true, true, {}, dlg());
        EXPECT_TRUE(s.swInitializat());
        s.WriteValInt(QStringLiteral("C"), QStringLiteral("I"), 1);
    }
    ASSERT_EQ(mesaje.size(), 1);
    EXPECT_TRUE(mesaje.front().contains(QStringLiteral("will be recreated")));
    // Reads what the previous block saved on destruction, proving that the recreated file is
    // complete.
    TSetariDateCDS s(file(), false, false);
    EXPECT_EQ(s.ReadValInt(QStringLiteral("C"), QStringLiteral("I"), 0), 1);
}

TEST_F(SetariFile, BlockedSavingWritesNothing) {
    {
        TSetariDateCDS s(file(), false, true);
        // The block has to hold for the explicit SalveazaSetari call as well as for the save on
        // destruction.
        s.SetSalvareSetariBlocata(true);
        s.WriteValInt(QStringLiteral("C"), QStringLiteral("I"), 1);
        s.SalveazaSetari();
    }
    {
        TSetariDateCDS s(file(), false, true);
        // The 0 shows that the first block left no value behind. The second half then tests a
        // different switch, which turns off just the automatic save.
        EXPECT_EQ(s.ReadValInt(QStringLiteral("C"), QStringLiteral("I"), 0), 0);
        s.SetSalvareAutomataLaDestroy(false);
        s.WriteValInt(QStringLiteral("C"), QStringLiteral("I"), 2);
    }
    TSetariDateCDS s(file(), false, true);
    EXPECT_EQ(s.ReadValInt(QStringLiteral("C"), QStringLiteral("I"), 0), 0);
}

TEST(SetariStream, EmptyStreamGivesUsableTableWrittenBackOnDestruction) {
    // Declared outside the blocks because the settings object writes to the stream in its
    // destructor, so the buffer must live longer.
    QBuffer buf;
    ASSERT_TRUE(buf.open(QIODevice::ReadWrite));
    {
        TSetariDateCDS s(buf, false);
        EXPECT_TRUE(s.swInitializat());
        // Long enough to make this table clearly larger than the later one holding "y", so the
        // size check below can notice leftover bytes.
        s.WriteValStr(QStringLiteral("C"), QStringLiteral("S"), QString(500, u'x'));
    }
    const qint64 mare = buf.size();
    EXPECT_GT(mare, 0);
    {
        TSetariDateCDS s(buf, false);
        EXPECT_EQ(s.ReadValStr(QStringLiteral("C"), QStringLiteral("S"), QString()), QString(500, u'x'));
        s.WriteValStr(QStringLiteral("C"), QStringLiteral("S"), QStringLiteral("y"));
    }
    // The stream is cut where the shorter table ends.
    EXPECT_LT(buf.size(), mare);
    TSetariDateCDS s(buf, false);
    EXPECT_EQ(s.ReadValStr(QStringLiteral("C"), QStringLiteral("S"), QString()), QStringLiteral("y"));
}

TEST(SetariStream, DamagedStreamRaisesUnlessIgnored) {
    QBuffer buf;
    // The data is set before opening, since QBuffer ignores setData while it is open.
    buf.setData("garbage");
    ASSERT_TRUE(buf.open(QIODevice::ReadWrite));
    // A stream has no message dialog to report through here, so the constructor raises. With the
    // flag set to true, as below, the same buffer gives an initialised table without rows.
    EXPECT_THROW(TSetariDateCDS(buf, false), Exception);
    TSetariDateCDS s(buf, true);
    EXPECT_TRUE(s.swInitializat());
    EXPECT_EQ(s.cds().RecordCount(), 0);
}

TEST(SetariStream, TextBlobColumnIsWarnedAbout) {
    // A settings table whose ValBlob column holds text (an older layout).
    ClientDataSet t;
    // WideMemo for ValBlob makes it a text column, and there is no ValInt column; both facts are
    // used below.
    for (const char* n : {"Categorie", "Denumire", "ValStr", "ValBlob"})
        t.FieldDefs().Add(QLatin1String(n), FieldType::WideMemo);
    t.CreateDataSet();
    t.Append();
    t.FieldByName(u"Categorie")->SetAsString(QStringLiteral("C"));
    t.FieldByName(u"Denumire")->SetAsString(QStringLiteral("B"));
    t.FieldByName(u"ValBlob")->SetAsString(QStringLiteral("abc"));
    t.Post();
    QBuffer buf;
    buf.setData(t.SaveToBytes());
    ASSERT_TRUE(buf.open(QIODevice::ReadWrite));
    TSetariDateCDS s(buf, false);
    QStringList warnings;
    // The first callback receives warnings. It is installed before the read, because the warning
    // is expected from reading the blob, which still returns the text as bytes.
    s.InitShowMessage([&](const QString& m) { warnings.append(m); }, {});
    EXPECT_EQ(s.ReadValBlobAsBytes(QStringLiteral("C"), QStringLiteral("B"), {}), QByteArray("abc"));
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.front().endsWith(QStringLiteral(".ValBlob trebuie sa fie binar (blob)!")));
    // A value kind the table lacks raises instead of being dropped.
    EXPECT_THROW(s.WriteValInt(QStringLiteral("C"), QStringLiteral("I"), 1), EDataSetError);
}

// A folder cache kept in memory.
class MemCache : public ISetariFolderCache {
public:
    QMap<QString, QByteArray> entries;
    // Names in the order they were deleted, kept even after the entry is created again.
    QStringList deleted;
    bool FileExists2(const QString& n) override { return entries.contains(n); }
    void OpenTable(const QString& n, ClientDataSet& c) override {
        // QMap::value would return empty bytes for an unknown name, so a missing entry is raised
        // explicitly as a failed open.
        if (!entries.contains(n))
            throw EFOpenError(n);
        c.LoadFromBytes(entries.value(n));
    }
    void SaveTable(const QString& n, ClientDataSet& c) override { entries[n] = c.SaveToBytes(); }
    void DeleteFile(const QString& n) override {
        entries.remove(n);
        deleted.append(n);
    }
};

TEST(SetariFolderCache, EntryCreatedSavedAndDamageHandled) {
    MemCache cache;
    const QString n = QStringLiteral("Setari.cds");
    {
        TSetariDateCDS s(cache, n, false, true);
        EXPECT_TRUE(s.swInitializat());
        // The entry is there while the object is still alive, so it was created on opening and not
        // by the save on destruction.
        EXPECT_TRUE(cache.entries.contains(n));
        s.WriteValInt(QStringLiteral("C"), QStringLiteral("I"), 4);
    }
    {
        TSetariDateCDS s(cache, n, false, false);
        EXPECT_EQ(s.ReadValInt(QStringLiteral("C"), QStringLiteral("I"), 0), 4);
    }
    // Damages the entry behind the settings class's back.
    cache.entries[n] = "broken";
    QStringList mesaje;
    const TZREngMessageDlgProc dlg = [&](const QString& t, TMsgDlgType, TMsgDlgButtons,
                                         const TInputCloseDialogProc&) { mesaje.append(t); };
    {
        TSetariDateCDS s(cache, n, false, false, {}, dlg);
        EXPECT_FALSE(s.swInitializat());
    }
    EXPECT_EQ(cache.entries.value(n), QByteArray("broken")); // no entry is deleted
    EXPECT_TRUE(cache.deleted.isEmpty());
    ASSERT_FALSE(mesaje.isEmpty());
    EXPECT_EQ(mesaje.front(), QStringLiteral("The \"Setari.cds\" file is damaged!"));
    mesaje.clear();
    // With the first flag true, the damaged entry is deleted once and a new table takes its place.
    // With it false, above, the entry kept its bytes.
    TSetariDateCDS s(cache, n, true, true, {}, dlg);
    EXPECT_TRUE(s.swInitializat());
    EXPECT_EQ(cache.deleted, QStringList{n});
    EXPECT_TRUE(mesaje.front().contains(QStringLiteral("will be recreated")));
}

// Names are found again as they were written: trailing blanks are cut as the table cuts them,
// and a name longer than its column is refused rather than cut into another setting's name.
TEST_F(SetariFile, NamesAreFoundAgainOrRefused) {
    TSetariDateCDS s(file(), false, true);
    // 100 characters is the longest name accepted, for the category and for the setting's name
    // alike.
    const QString longest(100, u'n');
    struct Case {
        QString categorie;
        QString denumire;
        bool accepted;
    };
    const Case cases[] = {
        {QStringLiteral("C"), QStringLiteral("Blank at the end "), true},
        {QStringLiteral("C "), QStringLiteral("Cat blank"), true},
        {QStringLiteral("C"), longest, true},
        {longest, QStringLiteral("x"), true},
        {QStringLiteral("C"), longest + u'x', false},
        {longest + u'x', QStringLiteral("x"), false},
    };
    for (const Case& c : cases) {
        // Taken before the writes, so each case is measured by the rows it adds.
        const int rows = s.cds().RecordCount();
        if (!c.accepted) {
            // A name of 101 characters raises on writing, but reading it just gives the default,
            // and no row is added in either case.
            EXPECT_THROW(s.WriteValInt(c.categorie, c.denumire, 1), EConvertError) << c.denumire.size();
            EXPECT_EQ(s.ReadValInt(c.categorie, c.denumire, -1), -1);
            EXPECT_EQ(s.cds().RecordCount(), rows);
            continue;
        }
        // Three writes followed by one added row prove that the second and third found the first.
        // If the search kept the trailing blank that the table had cut, each write would append a
        // row of its own.
        for (int v = 1; v <= 3; ++v) {
            s.WriteValInt(c.categorie, c.denumire, v);
            EXPECT_EQ(s.ReadValInt(c.categorie, c.denumire, -1), v) << qPrintable(c.denumire);
        }
        EXPECT_EQ(s.cds().RecordCount(), rows + 1) << qPrintable(c.denumire);
    }
}

} // namespace
} // namespace zr
