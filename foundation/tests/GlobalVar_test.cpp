/*
 * Checks the program version with its lowest allowed parts, and the folders derived from the
 * program's place, its name and two overrides. The version text, the name and the overrides belong
 * to the whole process, so a test that sets them clears them again before it ends; otherwise the
 * next test would start from a wrong state.
 */
#include "foundation/GlobalVar.h"

#include <QCoreApplication>
#include <QDir>

#include <gtest/gtest.h>

namespace zr {
namespace {

TEST(GlobalVar, VersionFloorsEachPartSeparately) {
    struct Case {
        std::optional<TQKVersion> fisier;
        TQKVersion expected;
    };
    const Case cases[] = {
        {TQKVersion{18, 0, 5, 2}, {18, 1, 61, 2}},  {std::nullopt, {17, 1, 61, 0}},
        {TQKVersion{17, 2, 70, 9}, {17, 2, 70, 9}}, {TQKVersion{1, 9, 100, 0}, {17, 9, 100, 0}},
        {TQKVersion{0, 0, 0, 0}, {17, 1, 61, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VersiuneProgramCuMinim(c.fisier), c.expected);
    // The test program carries no version text.
    EXPECT_EQ(VersiuneProgram(), (TQKVersion{17, 1, 61, 0}));
}

// A program that asks early and sets its version afterwards sees the version it set.
TEST(GlobalVar, VersionIsReadWhenAskedNotFrozenAtTheFirstCall) {
    EXPECT_EQ(VersiuneProgram(), (TQKVersion{17, 1, 61, 0}));
    QCoreApplication::setApplicationVersion(QStringLiteral("18.2.70.3"));
    EXPECT_EQ(VersiuneProgram(), (TQKVersion{18, 2, 70, 3}));
    QCoreApplication::setApplicationVersion(QString());
    EXPECT_EQ(VersiuneProgram(), (TQKVersion{17, 1, 61, 0}));
}

TEST(GlobalVar, Folders) {
    EXPECT_EQ(FolderProgram(), QCoreApplication::applicationDirPath() + u'/');
    EXPECT_EQ(FolderTraduceri(), FolderProgram() + QStringLiteral("Translation/"));
    EXPECT_TRUE(FolderTemp().endsWith(u'/'));
    EXPECT_TRUE(QDir(FolderTemp()).exists());
}

TEST(GlobalVar, DataFolderFollowsNameAndOverrides) {
    EXPECT_TRUE(NumeAplicatie().isEmpty());
    EXPECT_TRUE(FolderDate().isEmpty()); // no program sets a name

    SetNumeAplicatie(QStringLiteral("ZROrvell"));
    EXPECT_TRUE(FolderDate().endsWith(QStringLiteral("/Brendlor/ZROrvell/"))) << FolderDate().toStdString();

    SetFolderBazaDateFortat(QStringLiteral("/srv/date"));
    EXPECT_EQ(FolderDate(), QStringLiteral("/srv/date/ZROrvell/"));

    // A forced data folder is used as it stands, without the name added, and wins over the base
    // folder that is still set.
    SetFolderDateFortat(QStringLiteral("/tmp/aici/"));
    EXPECT_EQ(FolderDate(), QStringLiteral("/tmp/aici/"));

    SetFolderDateFortat({});
    SetFolderBazaDateFortat({});
    SetNumeAplicatie({});
    EXPECT_TRUE(FolderDate().isEmpty());
}

} // namespace
} // namespace zr
