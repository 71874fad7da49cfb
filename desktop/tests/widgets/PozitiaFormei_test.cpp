/*
 * Checks the window placement in two stages. A table of stored keys goes through the pure
 * calculation, with no window involved; then real windows are saved to and loaded from a file in a
 * temporary folder. The second stage depends on the process-wide root folder, which each test sets
 * for itself and the fixture clears afterwards.
 */
#include "desktop/PozitiaFormei.h"

#include "desktop/SetariFisier.h"
#include "platform/IniFile.h"

#include <QDialog>
#include <QFile>
#include <QMainWindow>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zr {
namespace {

struct CazPozitie {
    const char* nume;
    QStringList chei; // "Key=value" in section "S" for a form named "F"
    bool dialog;
    QRect asteptat;
    // The expected state after the calculation, where a stored 1 has already become 2 and -1 means
    // leave it alone.
    int stare;
};

class PozitieCalculata : public ::testing::TestWithParam<CazPozitie> {};

// Form 400x300 on a 1920x1080 screen and desktop.
TEST_P(PozitieCalculata, FromTheStoredKeys) {
    const CazPozitie& c = GetParam();
    IniFile ini;
    // Splits at the first "=": "FTop=10" becomes the key "FTop" and the value "10", which is later
    // read as a number.
    for (const QString& k : c.chei)
        ini.WriteString(QStringLiteral("S"), k.section(QLatin1Char('='), 0, 0),
                        k.section(QLatin1Char('='), 1));
    // The last argument says the window is not maximised now, so cases without a stored state go
    // through the off-desktop check.
    const PozitiaFormei p =
        CalculeazaPozitiaFormei(ini, QStringLiteral("S"), QStringLiteral("F"), QSize(400, 300),
                                QSize(1920, 1080), QSize(1920, 1080), c.dialog, false);
    EXPECT_EQ(p.Geometrie, c.asteptat);
    EXPECT_EQ(p.Stare, c.stare);
}

// The centred place is (1920 - 400) / 2 = 760 and (1080 - 300) / 2 = 390. Each axis is judged
// alone: in "OffTheTopCentred" the top of -21 is replaced by 390 while the left of -20 stays. The
// lambda turns nume into the test's name, so it must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cazuri, PozitieCalculata,
    ::testing::Values(
        CazPozitie{"NothingStoredCentres", {}, false, QRect(760, 390, 400, 300), -1},
        CazPozitie{"StoredPlaceAndSize",
                   {"FTop=10", "FLeft=20", "FWidth=800", "FHeight=600", "FWindowState=0"},
                   false,
                   QRect(20, 10, 800, 600),
                   0},
        CazPozitie{"MinimisedOpensMaximised", {"FWindowState=1"}, false, QRect(760, 390, 400, 300), 2},
        // Maximised windows keep their stored place even off the desktop.
        CazPozitie{
            "MaximisedKeepsPlace", {"FLeft=5000", "FWindowState=2"}, false, QRect(5000, 390, 400, 300), 2},
        CazPozitie{
            "OffTheRightEdgeCentred", {"FLeft=5000", "FWidth=1000"}, false, QRect(460, 390, 1000, 300), -1},
        CazPozitie{"OffTheTopCentred", {"FTop=-21", "FLeft=-20"}, false, QRect(-20, 390, 400, 300), -1},
        CazPozitie{
            "LastPixelsStillAccepted", {"FTop=1060", "FLeft=1900"}, false, QRect(1900, 1060, 400, 300), -1},
        CazPozitie{"DialogKeepsItsSize",
                   {"FTop=5", "FLeft=6", "FWidth=800", "FHeight=600", "FWindowState=2"},
                   true,
                   QRect(6, 5, 400, 300),
                   -1},
        CazPozitie{"UnknownStateIgnored", {"FWindowState=7"}, false, QRect(760, 390, 400, 300), -1}),
    [](const ::testing::TestParamInfo<CazPozitie>& i) { return std::string(i.param.nume); });

class PozitieInFisier : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString fisier() const { return dir.filePath(kFisierSetariBirou); }
    // The root folder is static and would otherwise stay set for the next test, pointing into a
    // deleted folder.
    void TearDown() override { SeteazaFolderRadacinaSetari(QString()); }
};

TEST_F(PozitieInFisier, NothingHappensWithoutARootFolder) {
    SeteazaFolderRadacinaSetari(QString());
    QMainWindow w;
    w.setObjectName(QStringLiteral("W"));
    SalveazaPozitiaFormei(&w, QStringLiteral("W"), fisier());
    EXPECT_FALSE(QFile::exists(fisier()));
    IniFile ini(fisier());
    // The file now holds a width that loading could apply, so an unchanged size proves that the
    // load was skipped.
    ini.WriteInteger(QStringLiteral("W"), QStringLiteral("WWidth"), 999);
    ini.UpdateFile();
    const QSize inainte = w.size();
    IncarcaPozitiaFormei(&w, QStringLiteral("W"), fisier());
    EXPECT_EQ(w.size(), inainte);
}

TEST_F(PozitieInFisier, SavedWindowComesBack) {
    SeteazaFolderRadacinaSetari(dir.path());
    {
        // The first window is gone before the second is made, so the geometry can only come back
        // through the file.
        QMainWindow w;
        w.setObjectName(QStringLiteral("W"));
        w.setGeometry(100, 120, 640, 480);
        SalveazaPozitiaFormei(&w, QStringLiteral("W"), fisier());
    }
    const IniFile ini(fisier());
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("W"), QStringLiteral("WWidth"), 0), 640);
    // The default of -1 tells a missing key from the 0 stored for a normal window.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("W"), QStringLiteral("WWindowState"), -1), 0);
    QMainWindow w;
    w.setObjectName(QStringLiteral("W"));
    IncarcaPozitiaFormei(&w, QStringLiteral("W"), fisier());
    EXPECT_EQ(w.geometry(), QRect(100, 120, 640, 480));
}

TEST_F(PozitieInFisier, DialogWritesOnlyItsPlace) {
    SeteazaFolderRadacinaSetari(dir.path());
    QDialog d;
    d.setObjectName(QStringLiteral("D"));
    d.setGeometry(30, 40, 200, 100);
    SalveazaPozitiaFormei(&d, QStringLiteral("D"), fisier());
    const IniFile ini(fisier());
    // The whole key list is compared, so a width, height or state written for a dialog would fail
    // the test.
    EXPECT_EQ(ini.ReadSection(QStringLiteral("D")),
              (QStringList{QStringLiteral("DTop"), QStringLiteral("DLeft")}));
}

} // namespace
} // namespace zr
