/*
 * Tests IniFile through real files in a temporary folder and through lines given to SetStrings.
 * Reading ignores ASCII case in names and returns values as raw text, and the typed readers fall
 * back to the caller's default when the text does not fit. Writes change only the object in memory
 * until UpdateFile saves them, so the round-trip tests save and then load a second object to
 * compare. Errors are expected as exceptions of a specific type for opening, reading, creating and
 * bad arguments.
 */
#include "platform/CodePage.h"
#include "platform/Exceptions.h"
#include "platform/IniFile.h"
#include "platform/RegionalSettings.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zr {
namespace {

class IniFileTest : public ::testing::Test {
protected:
    // Each test gets a fixture of its own and so a new, empty folder, which is removed with it.
    QTemporaryDir dir;
    QString path(const QString& name = QStringLiteral("a.ini")) const { return dir.filePath(name); }
    // Writes raw bytes, without text mode, so that a test decides on line ends, byte order mark
    // and encoding itself.
    void writeBytes(const QByteArray& bytes, const QString& name = QStringLiteral("a.ini")) const {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray readBytes(const QString& name = QStringLiteral("a.ini")) const {
        QFile f(path(name));
        // A file that cannot be opened reads as empty, which a comparison with the expected bytes
        // then reports.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(IniFileTest, LoadsRawValuesIgnoringAsciiCaseOfNames) {
    // The input mixes CRLF and LF and begins with a UTF-8 byte order mark, which must not become
    // part of the first section's name.
    writeBytes("\xEF\xBB\xBF[Grid]\r\n"
               "Width = 120 \r\n"
               "Title=\"quoted\" text\\n\r\n"
               "; a comment = kept\r\n"
               "Empty=\r\n"
               "\n"
               "[Ţară]\n"
               "Nume=Bună\n");
    const IniFile ini(path());
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    };
    // "<default>" tells a missing key from one that is there but empty: "Empty" has to give "".
    // Spaces around names and values are dropped, while quotes and the backslash stay as they are.
    const Case cases[] = {
        {"grid", "WIDTH", "120"},
        {"Grid", "title", "\"quoted\" text\\n"},
        {"GRID", "Empty", ""},
        {"Grid", "Missing", "<default>"},
        {"Nothing", "Width", "<default>"},
        {"Ţară", "nume", "Bună"},
        // Only A-Z fold: Ţ and ţ are different names.
        {"ţară", "Nume", "<default>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ini.ReadString(QString::fromUtf8(c.section), QString::fromUtf8(c.key),
                                 QStringLiteral("<default>")),
                  QString::fromUtf8(c.expected))
            << c.section << "/" << c.key;
    // Names come back as spelled in the file and in file order, whatever case a lookup used.
    EXPECT_EQ(ini.ReadSections(), (QStringList{QStringLiteral("Grid"), QString::fromUtf8("Ţară")}));
    EXPECT_EQ(ini.ReadSection(QStringLiteral("grid")),
              (QStringList{QStringLiteral("Width"), QStringLiteral("Title"), QStringLiteral("Empty")}));
    EXPECT_TRUE(ini.ValueExists(QStringLiteral("GRID"), QStringLiteral("empty")));
    // The comment line contains "=", but must not be taken for a key.
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("Grid"), QStringLiteral("; a comment")));
}

TEST_F(IniFileTest, RoundTripKeepsOrderValuesAndComments) {
    IniFile ini(path());
    ini.WriteString(QStringLiteral("Zeta"), QStringLiteral("b"), QStringLiteral("\"x\";y=z"));
    ini.WriteString(QStringLiteral("Alpha"), QStringLiteral("z"), QStringLiteral("1"));
    ini.WriteString(QStringLiteral("Alpha"), QStringLiteral("a"), QString::fromUtf8("ăîşţ€"));
    // Lands in the existing "Zeta" section after "b", although "Alpha" was written in between.
    ini.WriteString(QStringLiteral("zeta"), QStringLiteral("A"), QStringLiteral("second"));
    ini.WriteString(QStringLiteral("ALPHA"), QStringLiteral("Z"), QStringLiteral("2")); // replaces in place
    ini.UpdateFile();
    // Sections and keys keep the order and the spelling of their first write: "Z" in "ALPHA" only
    // changes the value of "z". Lines end in CRLF, with an empty line between sections.
    const QByteArray expected = QString::fromUtf8("[Zeta]\r\nb=\"x\";y=z\r\nA=second\r\n\r\n"
                                                  "[Alpha]\r\nz=2\r\na=ăîşţ€\r\n")
                                    .toUtf8();
    EXPECT_EQ(readBytes(), expected);
    const IniFile back(path());
    EXPECT_EQ(back.GetStrings(), ini.GetStrings());
    EXPECT_EQ(back.ReadSectionValues(QStringLiteral("alpha")),
              (QStringList{QStringLiteral("z=2"), QString::fromUtf8("a=ăîşţ€")}));

    // Comments and lines before the first section survive a load and save.
    writeBytes("top line\n[S]\n;note\nk=v\nnot a pair\n", QStringLiteral("c.ini"));
    IniFile commented(path(QStringLiteral("c.ini")));
    commented.UpdateFile();
    // Saving turns LF into CRLF and puts an empty line before the section, but keeps every line,
    // even the one that is no pair.
    EXPECT_EQ(readBytes(QStringLiteral("c.ini")),
              QByteArray("top line\r\n\r\n[S]\r\n;note\r\nk=v\r\nnot a pair\r\n"));
}

TEST_F(IniFileTest, TypedValuesUseDefaultsOnBadText) {
    IniFile ini;
    ini.SetStrings({QStringLiteral("[N]"), QStringLiteral("i=42"), QStringLiteral("neg=-7"),
                    QStringLiteral("hex=0x1F"), QStringLiteral("big=99999999999"), QStringLiteral("f=2.5"),
                    QStringLiteral("fc=2,5"), QStringLiteral("b1=1"), QStringLiteral("b5=5"),
                    QStringLiteral("b0=0"), QStringLiteral("bx=yes")});
    const QString n = QStringLiteral("N");
    EXPECT_EQ(ini.ReadInteger(n, QStringLiteral("i"), -1), 42);
    EXPECT_EQ(ini.ReadInteger(n, QStringLiteral("neg"), -1), -7);
    // Only plain decimal text counts as an integer, so "0x1F" gives the default.
    EXPECT_EQ(ini.ReadInteger(n, QStringLiteral("hex"), -1), -1);
    // 99999999999 is beyond a 32-bit integer, whose largest value is 2147483647, and gives the
    // default instead of a cut-off number.
    EXPECT_EQ(ini.ReadInteger(n, QStringLiteral("big"), -1), -1);
    EXPECT_EQ(ini.ReadInteger(n, QStringLiteral("none"), 9), 9);
    EXPECT_DOUBLE_EQ(ini.ReadFloat(n, QStringLiteral("f"), -1), 2.5);
    // With a point as decimal separator "2,5" is no number; the same text is read as 2.5 once the
    // separator is changed below.
    EXPECT_DOUBLE_EQ(ini.ReadFloat(n, QStringLiteral("fc"), -1), -1);
    EXPECT_TRUE(ini.ReadBool(n, QStringLiteral("b1"), false));
    // Any number other than 0 is true; text that is no number, such as "yes", gives whichever
    // default was passed.
    EXPECT_TRUE(ini.ReadBool(n, QStringLiteral("b5"), false));
    EXPECT_FALSE(ini.ReadBool(n, QStringLiteral("b0"), true));
    EXPECT_TRUE(ini.ReadBool(n, QStringLiteral("bx"), true));
    EXPECT_FALSE(ini.ReadBool(n, QStringLiteral("bx"), false));
    ini.WriteBool(n, QStringLiteral("w"), true);
    ini.WriteInteger(n, QStringLiteral("wi"), -12);
    EXPECT_EQ(ini.ReadString(n, QStringLiteral("w"), {}), QStringLiteral("1"));
    EXPECT_EQ(ini.ReadString(n, QStringLiteral("wi"), {}), QStringLiteral("-12"));

    // These settings are shared by the whole process, so they are put back at the end; otherwise
    // later tests would read and write floats with a comma.
    const RegionalSettings saved = RegionalSettings::current();
    RegionalSettings::current().decimalSeparator = u',';
    EXPECT_DOUBLE_EQ(ini.ReadFloat(n, QStringLiteral("fc"), -1), 2.5);
    ini.WriteFloat(n, QStringLiteral("wf"), 1.25);
    EXPECT_EQ(ini.ReadString(n, QStringLiteral("wf"), {}), QStringLiteral("1,25"));
    RegionalSettings::current() = saved;
}

TEST_F(IniFileTest, EraseDeleteAndClear) {
    IniFile ini;
    // "[a]" repeats "[A]" in another case, so its key "w" belongs to the first section.
    ini.SetStrings({QStringLiteral("[A]"), QStringLiteral("x=1"), QStringLiteral("y=2"),
                    QStringLiteral("[B]"), QStringLiteral("z=3"), QStringLiteral("[a]"),
                    QStringLiteral("w=4")});
    // The repeated section was merged into the first.
    EXPECT_EQ(ini.ReadSections(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(ini.ReadString(QStringLiteral("A"), QStringLiteral("w"), {}), QStringLiteral("4"));
    ini.DeleteKey(QStringLiteral("a"), QStringLiteral("X"));
    // "x" is gone, and "w" follows "y" because merged keys are added at the end.
    EXPECT_EQ(ini.ReadSection(QStringLiteral("A")), (QStringList{QStringLiteral("y"), QStringLiteral("w")}));
    ini.EraseSection(QStringLiteral("b"));
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("B")));
    EXPECT_TRUE(ini.SectionExists(QStringLiteral("a")));
    ini.Clear();
    EXPECT_TRUE(ini.ReadSections().isEmpty());
    EXPECT_TRUE(ini.GetStrings().isEmpty());
}

TEST_F(IniFileTest, FilesThatAreNotUtf8AreReadAsAnsi) {
    // The byte BA cannot start a character in UTF-8, so the file is not valid UTF-8 and the ANSI
    // code page is used.
    writeBytes("[S]\r\nk=\xBA\xE3\r\n"); // Windows-1250 "şă"
    const IniFile ini(path());
    EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("k"), {}), QString::fromUtf8("şă"));
}

TEST_F(IniFileTest, MissingFileIsEmptyAndUnwritableTargetRaises) {
    const IniFile missing(path(QStringLiteral("none.ini")));
    // A missing file is no error when loading, since a program's first start has none yet.
    EXPECT_TRUE(missing.ReadSections().isEmpty());
    IniFile bad(dir.filePath(QStringLiteral("no/such/folder/x.ini")));
    bad.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v"));
    // The folder does not exist; the failure shows only here, as WriteString does not touch the
    // disk.
    EXPECT_THROW(bad.UpdateFile(), EFCreateError);
    // An object made without a path has nowhere to save to.
    EXPECT_THROW(IniFile().UpdateFile(), EFCreateError);
    // A folder in the file's place cannot be read.
    EXPECT_THROW(IniFile{dir.path()}, EFOpenError);
}

// What WriteString accepts reads back the same after a save and a load; what the file could not
// hold as written is refused, and nothing of it is written.
TEST_F(IniFileTest, WritesOnlyWhatReadsBackTheSame) {
    struct Case {
        const char* section;
        const char* key;
        const char* value;
        bool accepted;
    };
    // Each refused row would read back as something else: "key=x" would split at its first "=",
    // outer spaces would be trimmed, ";" would start a comment, "[x]" a section, and a line break
    // would end the entry. In a value "=", ";" and brackets do no harm, as it runs to the end of
    // the line.
    const Case cases[] = {
        {"Grid", "Width", "a=b; [c]", true},
        {"Grid\\Sub key", "Two words", "tab\tinside", true},
        {"Grid", "Empty", "", true},
        {"Grid", "key=x", "v", false},
        {"Grid", "two\nlines", "v", false},
        {"Grid", " lead", "v", false},
        {"Grid", "trail ", "v", false},
        {"Grid", ";comment", "v", false},
        {"Grid", "[x]", "v", false},
        {"Grid", "", "v", false},
        {"Grid", "Value", "line\r\nbreak", false},
        {"Grid", "Value", "cut\nhere", false},
        {"Two\nLines", "k", "v", false},
        {" Grid", "k", "v", false},
        {"Grid ", "k", "v", false},
        {"", "k", "v", false},
    };
    for (const Case& c : cases) {
        IniFile ini(path());
        const QString section = QString::fromLatin1(c.section);
        const QString key = QString::fromLatin1(c.key);
        const QString value = QString::fromLatin1(c.value);
        if (!c.accepted) {
            EXPECT_THROW(ini.WriteString(section, key, value), EArgumentOutOfRange)
                << c.section << "/" << c.key;
            // The section must not be left behind either, so the check has to come before anything
            // is added.
            EXPECT_TRUE(ini.GetStrings().isEmpty()) << c.key;
            continue;
        }
        ini.WriteString(section, key, value);
        ini.UpdateFile();
        const IniFile back(path());
        // Comparing the complete lists also shows that no extra section or key appeared.
        EXPECT_EQ(back.ReadSections(), QStringList{section}) << c.key;
        EXPECT_EQ(back.ReadSection(section), QStringList{key}) << c.key;
        EXPECT_EQ(back.ReadString(section, key, QStringLiteral("missing")), value) << c.key;
        // The next case loads the same path and expects to start empty.
        QFile::remove(path());
    }
}

// Files are read at their own size: loading a small file stays cheap, and the limit still holds
// to the byte.
TEST_F(IniFileTest, ReadsFilesAtTheirOwnSizeUpToTheLimit) {
    // Kept tiny, so that the time measured is the cost of a load itself and not of its data.
    writeBytes("[A]\r\nk=v\r\n");
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(IniFile(path()).ReadString(QStringLiteral("A"), QStringLiteral("k"), QString()),
                  QStringLiteral("v"));
    // Reserving the 64 MB limit on each load took seconds for these under the sanitizers.
    EXPECT_LT(timer.elapsed(), 2500);
    writeBytes(QByteArray(1000, 'x'), QStringLiteral("b.bin"));
    // A file of exactly the limit is accepted; one byte less allowed and it raises, rather than
    // returning a shortened result.
    EXPECT_EQ(IniFile::readBoundedFile(path(QStringLiteral("b.bin")), 1000).size(), 1000);
    EXPECT_THROW(IniFile::readBoundedFile(path(QStringLiteral("b.bin")), 999), EReadError);
    // Unlike the IniFile constructor, this function treats a missing file as an error.
    EXPECT_THROW(IniFile::readBoundedFile(path(QStringLiteral("none.bin")), 999), EFOpenError);
}

} // namespace
} // namespace zr
