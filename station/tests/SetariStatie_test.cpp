// The station's stored settings: defaults, a round trip through the registry, key names in
// any case, the counter multiplier's single reading, list selection and the file's mode.
#include "station/SetariStatie.h"

#include "foundation/ZRConnection.h"
#include "platform/RegionalSettings.h"
#include "platform/Registry.h"
#include "platform/testing/TemporaryRegistryRoot.h"

#include <QFile>
#include <gtest/gtest.h>

namespace zr {
namespace {

// gtest builds a new fixture for each test, so every test gets its own registry root and nothing
// one test stores reaches the next. The regional settings are shared by the whole process, so they
// are copied at construction, before a test body can change them, and put back in TearDown, which
// runs even after a failed ASSERT.
class SetariStatieTest : public ::testing::Test {
protected:
    testing::TemporaryRegistryRoot registru;
    RegionalSettings salvat = RegionalSettings::current();
    void TearDown() override { RegionalSettings::current() = salvat; }
};

TEST_F(SetariStatieTest, MissingValuesTakeTheDefaults) {
    // Nothing has been written under this test's root, so each value checked below comes from the
    // defaults.
    const TSetariStatie s = TSetariStatie::CitesteDinRegistru();
    EXPECT_EQ(s.PrevTrackBarPosImg, 100);
    EXPECT_TRUE(s.Document && s.Img1 && s.Img2 && s.Tabel && s.TabelCamp && s.TabelBuffer && s.Text &&
                s.FerRamase && s.Urmarire && s.CentrComenzi);
    EXPECT_FALSE(s.TabelTermFer || s.Tabel3Acc || s.SetareText || s.Centralizator || s.TabelContorCitiri ||
                 s.WndCode || s.DoiUtilizatoriSimultan);
    EXPECT_EQ(s.CoefMulAfisCitiri, QStringLiteral("1"));
    EXPECT_TRUE(s.Lang.isEmpty());
    // A missing width reads as -1, which no stored width such as 420 can be confused with.
    EXPECT_EQ(s.UrmarireOferteWidth, -1);
}

TEST_F(SetariStatieTest, WhatIsWrittenIsReadBackUnderTheStoredNames) {
    // Several values differ on purpose from the defaults (Img2 false against true, the multiplier
    // 1.5 against 1, the width 420 against -1), so a field that was not saved or not read would
    // show up as its default.
    TSetariStatie s;
    s.EtichetaTextAuto = 2;
    s.InputPort = QStringLiteral("/dev/ttyUSB0");
    s.PorturiSuplimentare = QStringLiteral("/dev/scanner");
    // The empty middle name must keep its place: the third entry is expected under cbxPrinterDoc3,
    // so closing the gap would move "Laser" to the second printer.
    s.PrinterDoc = {QStringLiteral("Zebra"), QString(), QStringLiteral("Laser")};
    s.PrintDocXAuto = QStringLiteral("2");
    s.Img2 = false;
    s.BufferNrPost = 4;
    s.TipTotalCitiri = 2;
    s.CoefMulAfisCitiri = QStringLiteral("1.5");
    s.Lang = QStringLiteral("Romana");
    s.UrmarireOferteWidth = 420;
    s.ScrieInRegistru();

    // The raw names are read without TSetariStatie, because a round trip alone would still pass if
    // writing and reading shared the same wrong name.
    Registry reg(RegistryRoot::CurrentUser);
    // Stations migrated from older installs spell the key's case differently.
    ASSERT_TRUE(reg.OpenKeyReadOnly(QStringLiteral("\\SOFTWARE\\BRENDLOR\\zrorvell_client 5.0")));
    EXPECT_EQ(reg.ReadString(QStringLiteral("qkcboxInputPort")), QStringLiteral("/dev/ttyUSB0"));
    // A false flag is stored as the text 0, not as an absent value, which would read back as the
    // default true.
    EXPECT_EQ(reg.ReadString(QStringLiteral("cbxImg2")), QStringLiteral("0"));
    EXPECT_EQ(reg.ReadString(QStringLiteral("cbxPrinterDoc3")), QStringLiteral("Laser"));
    EXPECT_EQ(reg.ReadString(QStringLiteral("Urmarire_dbgfOferte_2_Width")), QStringLiteral("420"));

    const TSetariStatie r = TSetariStatie::CitesteDinRegistru();
    EXPECT_EQ(r.EtichetaTextAuto, 2);
    EXPECT_EQ(r.InputPort, s.InputPort);
    EXPECT_EQ(r.PorturiSuplimentare, s.PorturiSuplimentare);
    EXPECT_EQ(r.PrinterDoc, s.PrinterDoc);
    EXPECT_EQ(r.PrintDocXAuto, QStringLiteral("2"));
    EXPECT_FALSE(r.Img2);
    EXPECT_EQ(r.BufferNrPost, 4);
    EXPECT_EQ(r.TipTotalCitiri, 2);
    EXPECT_EQ(r.CoefMulAfisCitiri, QStringLiteral("1.5"));
    EXPECT_EQ(r.Lang, QStringLiteral("Romana"));
    EXPECT_EQ(r.UrmarireOferteWidth, 420);
}

TEST_F(SetariStatieTest, OutOfRangeStoredKindsFallBack) {
    Registry reg(RegistryRoot::CurrentUser);
    ASSERT_TRUE(reg.OpenKey(kCheieRegistryVeche, true));
    reg.WriteInteger(QStringLiteral("TTipTotalCitiri"), 7);
    reg.WriteInteger(QStringLiteral("rgrpEtichetaTextAuto"), 9);
    const TSetariStatie s = TSetariStatie::CitesteDinRegistru();
    // The two kinds fall back to different values: 7 gives 0, while 9 gives 3.
    EXPECT_EQ(s.TipTotalCitiri, 0);
    EXPECT_EQ(s.EtichetaTextAuto, 3);
}

TEST_F(SetariStatieTest, TheUserFileIsReadableByItsOwnerOnly) {
    TSetariStatie().ScrieInRegistru();
    // The file has to exist first, hence the save above. Qt reports no permissions for a missing
    // file, so the ReadOwner check also proves it was written.
    const QFile::Permissions p = QFile::permissions(Registry::fileName(RegistryRoot::CurrentUser));
    EXPECT_TRUE(p & QFile::ReadOwner);
    EXPECT_FALSE(p & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther));
}

TEST_F(SetariStatieTest, TheMultiplierShowsAndWritesBackTheSameValue) {
    // With a comma as separator the shown and stored texts differ, so a mix-up of the two
    // conversions cannot go unnoticed.
    RegionalSettings::current().decimalSeparator = u',';
    struct Caz {
        const char* stocat;
        const char* afisat;
        const char* rescris;
    } cazuri[] = {
        {"1.5", "1,5", "1.5"}, {"1", "1", "1"}, {"0.25", "0,25", "0.25"},
        {"abc", "1", "1"}, // text that is no number is the default, shown and written alike
        {"", "1", "1"},
    };
    for (const Caz& c : cazuri) {
        // For example, stored "0.25" becomes the number 0.25, is shown as "0,25", is read back as
        // 0.25 and is stored again as "0.25".
        const double v = CoefMulDinTextStocat(QString::fromLatin1(c.stocat));
        const QString afisat = CoefMulInTextAfisat(v);
        EXPECT_EQ(afisat, QString::fromLatin1(c.afisat)) << c.stocat;
        // what the counter caption uses is what is written back
        EXPECT_EQ(CoefMulDinTextAfisat(afisat), v) << c.stocat;
        EXPECT_EQ(CoefMulInTextStocat(CoefMulDinTextAfisat(afisat)), QString::fromLatin1(c.rescris))
            << c.stocat;
    }
    EXPECT_TRUE(CoefMulTextAcceptat(QStringLiteral("2,5")));
    // Empty text is accepted although it holds no number, while one stray character after a valid
    // number is refused.
    EXPECT_TRUE(CoefMulTextAcceptat(QString()));
    EXPECT_FALSE(CoefMulTextAcceptat(QStringLiteral("2,5x")));
}

TEST_F(SetariStatieTest, StoredListTextsSelectTheirItemElseTheFirst) {
    const QStringList porturi = {QStringLiteral("Tip tastatura"), QStringLiteral("/dev/ttyS0"),
                                 QStringLiteral("/dev/ttyUSB0")};
    EXPECT_EQ(IndexLista(porturi, QStringLiteral("/dev/ttyUSB0")), 2);
    EXPECT_EQ(IndexLista(porturi, QStringLiteral("COM3")), 0); // a migrated Windows port: keyboard
    EXPECT_EQ(IndexLista(porturi, QString()), 0);
    EXPECT_EQ(PrintDocXAutoDinText(QStringLiteral("3")), 3);
    EXPECT_EQ(PrintDocXAutoDinText(QString()), 0);
    // A number outside the choices gives 0, as empty text does; it is not pulled to the nearest
    // choice.
    EXPECT_EQ(PrintDocXAutoDinText(QStringLiteral("7")), 0);
}

} // namespace
} // namespace zr
