/*
 * Checks which languages are offered from a folder of tables and how a language name is turned
 * into an installed one. The list is built from file names alone, so empty files are enough here.
 * Names exist in an ASCII form, used for files, and a native form, used for display, and the tests
 * cover the conversion both ways.
 */
#include "translation/TrsLanguages.h"
#include "translation/TrsTable.h"

#include "support/QtPrint.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace zr {
namespace {

// Creates an empty file. A failed ASSERT leaves only this helper, and it requires the function to
// return void.
void touch(const QString& folder, const QString& name) {
    QFile f(QDir(folder).filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

TEST(TrsLanguages, ListFromTheTranslationFolder) {
    struct Case {
        const char* label;
        QStringList files;
        // These are display names: the file Romana.cds appears as "Română".
        QStringList expected; // native names, in order
    };
    // Without an English table the list is empty, even if other tables are present. The native
    // name is found by exact case, so "ENGLISH" and "magyar" keep the spelling of their files.
    const Case cases[] = {
        {"no English.cds, no list", {"Romana.cds", "Deutsch.cds"}, {}},
        {"English alone", {"English.cds"}, {"English"}},
        {"sorted, native names",
         {"Ruski.cds", "English.cds", "Romana.cds", "Deutsch.cds"},
         {"Deutsch", "English", "Română", "Русский"}},
        {"extension and English in any case", {"ENGLISH.CDS", "magyar.Cds"}, {"ENGLISH", "magyar"}},
        {"other files and bad names left out",
         {"English.cds", "English.cds.bak", "notes.txt", "Bad Name.cds", ".cds", "x.y.cds"},
         {"English"}},
        {"one entry per name ignoring case", {"English.cds", "english.cds"}, {"English"}},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        for (const QString& f : c.files)
            touch(dir.path(), f);
        QDir(dir.path()).mkdir(QStringLiteral("Sub.cds")); // folders are not tables
        // The old entry must vanish, since the function replaces the list instead of adding to it.
        // A folder that does not exist empties it as well.
        QStringList list{QStringLiteral("stale")};
        ListTrsLanguages(dir.path(), list);
        EXPECT_EQ(list, c.expected) << c.label;
    }
    QStringList list{QStringLiteral("stale")};
    ListTrsLanguages(QStringLiteral("/no/such/folder"), list);
    EXPECT_TRUE(list.isEmpty());
}

TEST(TrsLanguages, NamesFromOutsideAreUsedOnlyWhenInstalled) {
    // The result is always either an entry of this list, in the list's own spelling, or "English".
    const QStringList installed = {QStringLiteral("Deutsch"), QStringLiteral("English"),
                                   QStringLiteral("Romana")};
    struct Case {
        const char* name;
        const char* expected;
    };
    // Case is ignored and the native "Română" leads to "Romana". Nothing is trimmed or cut: a
    // trailing space, an extension or a path makes the name unknown. "Ruski" is a known language
    // but not installed, so it gives "English" too.
    const Case cases[] = {
        {"Deutsch", "Deutsch"},
        {"deutsch", "Deutsch"},
        {"Română", "Romana"},
        {"Magyar", "English"},
        {"", "English"},
        {"../Deutsch", "English"},
        {"Deutsch.cds", "English"},
        {"/etc/passwd", "English"},
        {"Deutsch\\..\\x", "English"},
        {"Deutsch ", "English"},
        {"DEUTSCH\xc2\xa0", "English"},
        {"Ruski", "English"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TrsLanguageFromOutside(installed, QString::fromUtf8(c.name)), QString::fromUtf8(c.expected))
            << c.name;
}

TEST(TrsLanguages, NativeAndAsciiNames) {
    // Each pair holds the ASCII name and then the native one. "English" and "Magyar" are the same
    // in both forms.
    const char* pairs[][2] = {{"Espanol", "Español"}, {"Francais", "Français"},   {"Balgarski", "Български"},
                              {"Greek", "Ελληνικά"},  {"Ruski", "Русский"},       {"Romana", "Română"},
                              {"Cestina", "Čeština"}, {"Portugues", "Português"}, {"English", "English"},
                              {"Magyar", "Magyar"}};
    for (const auto& p : pairs) {
        EXPECT_EQ(NumeLimbaNativ(QString::fromUtf8(p[0])), QString::fromUtf8(p[1]));
        EXPECT_EQ(NumeLimbaASCII(QString::fromUtf8(p[1])), QString::fromUtf8(p[0]));
    }
    EXPECT_EQ(NumeLimbaNativ(QStringLiteral("romana")), QStringLiteral("romana")); // exact case
}

} // namespace
} // namespace zr
