/*
 * Checks a settings table addressed by category and name, and the users' view settings that are
 * kept in such a table as a blob. Values go in through one object and are read by a second one
 * over the same bytes or file, so what is compared has really been stored. The table saves itself
 * on destruction unless that is switched off, which is why writers live in inner scopes that end
 * before the reading starts. Damaged or incomplete input must lead to an exception, an unusable
 * object or default values, depending on the options and the class.
 */
#include "webwatch/SetariDateCDSLight.h"
#include "webwatch/SetariUtilizator.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace zr {
namespace {

const QString kCat = QStringLiteral("CampuriOferte");

// A blob as the light table stores it, with the given (Categorie, Denumire, text) rows.
QByteArray blobCuTexte(const QList<std::tuple<QString, QString, QString>>& randuri) {
    QByteArray date;
    QBuffer b(&date);
    b.open(QIODevice::ReadWrite);
    TSetariDateCDSLight s(b, false);
    for (const auto& [c, d, v] : randuri)
        s.WriteValStr(c, d, v);
    // Saved explicitly, because the return value can be formed before s is destroyed and its
    // automatic save runs.
    s.SalveazaSetari();
    return date;
}

TEST(SetariDateCDSLight, StreamValuesRoundTripAndRowsStayUnique) {
    // The length is given because the second byte is zero; read as a C string the blob would end
    // after one byte.
    const QByteArray blob("\x01\x00\x02", 3);
    QByteArray date;
    {
        QBuffer b(&date);
        b.open(QIODevice::ReadWrite);
        TSetariDateCDSLight s(b, false);
        EXPECT_TRUE(s.swInitializat());
        EXPECT_EQ(s.TipStocare(), cdsstStream);
        s.WriteValStr(u"A"_s, u"t"_s, u"ăîș"_s);
        s.WriteValStr(u"A"_s, u"t"_s, u"ăîș"_s);
        s.WriteValInt(u"A"_s, u"i"_s, -7);
        s.WriteValFloat(u"A"_s, u"f"_s, 2.5);
        s.WriteValBool(u"A"_s, u"b"_s, true);
        s.WriteValAnsiStr(u"A"_s, u"a"_s, QByteArray("\xff\x80", 2));
        s.WriteValBlobFromAnsiStr(u"A"_s, u"blob"_s, blob);
        s.WriteValBlobFromAnsiStr(u"A"_s, u"gol"_s, QByteArray("x"));
        s.WriteValBlobFromAnsiStr(u"A"_s, u"gol"_s, QByteArray());
        // Nine writes make seven rows: "t" and "gol" were each written twice, and the second write
        // replaces the value of the existing row.
        EXPECT_EQ(s.cds().RecordCount(), 7);
    }
    // SalveazaSetari was not called, so these bytes come from the automatic save at the end of the
    // scope above.
    ASSERT_FALSE(date.isEmpty());
    QBuffer b(&date);
    b.open(QIODevice::ReadWrite);
    TSetariDateCDSLight s(b, false);
    EXPECT_EQ(s.ReadValStr(u"A"_s, u"t"_s, {}), u"ăîș"_s);
    EXPECT_EQ(s.ReadValInt(u"A"_s, u"i"_s, 0), -7);
    EXPECT_DOUBLE_EQ(s.ReadValFloat(u"A"_s, u"f"_s, 0), 2.5);
    EXPECT_TRUE(s.ReadValBool(u"A"_s, u"b"_s, false));
    // These two bytes are not valid UTF-8, so they come back equal only if no text conversion
    // touches them.
    EXPECT_EQ(s.ReadValAnsiStr(u"A"_s, u"a"_s, {}), QByteArray("\xff\x80", 2));
    EXPECT_EQ(s.ReadValBlobAsAnsiStr(u"A"_s, u"blob"_s, {}), blob);
    // A stored empty blob is a value and wins over the default "d"; the default is for a missing
    // row, as with "lipsa" below.
    EXPECT_TRUE(s.ReadValBlobAsAnsiStr(u"A"_s, u"gol"_s, QByteArray("d")).isEmpty());
    EXPECT_EQ(s.ReadValInt(u"A"_s, u"lipsa"_s, 42), 42);
    s.SetSalvareAutomataLaDestroy(false);
}

TEST(SetariDateCDSLight, AnyMarkInTheBoolColumnReadsTrue) {
    QByteArray date;
    QBuffer b(&date);
    b.open(QIODevice::ReadWrite);
    TSetariDateCDSLight s(b, false);
    s.WriteValBool(u"C"_s, u"b"_s, false);
    // The default is the opposite of the stored value, so a row that was not found would fail
    // here.
    EXPECT_FALSE(s.ReadValBool(u"C"_s, u"b"_s, true));
    s.cds().First();
    s.cds().Edit();
    // Written through the dataset, past WriteValBool, to get another mark into the column. The
    // change needs Edit before it and Post after it.
    s.cds().FieldByName(u"ValBool")->SetAsString(u"Y"_s);
    s.cds().Post();
    EXPECT_TRUE(s.ReadValBool(u"C"_s, u"b"_s, false));
}

TEST(SetariDateCDSLight, DamagedStreamRaisesUnlessErrorsAreIgnored) {
    QByteArray stricat("not a data packet");
    QBuffer b(&stricat);
    b.open(QIODevice::ReadWrite);
    // The throwing constructor leaves no object behind to save anything, so the next one meets the
    // same damaged bytes.
    EXPECT_ANY_THROW(TSetariDateCDSLight(b, false));
    TSetariDateCDSLight s(b, true);
    s.SetSalvareAutomataLaDestroy(false);
    EXPECT_TRUE(s.swInitializat());
    EXPECT_EQ(s.cds().RecordCount(), 0);
}

TEST(SetariDateCDSLight, DamagedFileIsRecreatedOrLeftUnusable) {
    QTemporaryDir dir;
    const QString fisier = dir.filePath(u"Setari.cds"_s);
    for (const bool recreaza : {false, true}) {
        SCOPED_TRACE(recreaza);
        {
            QFile f(fisier);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("garbage");
        }
        {
            TSetariDateCDSLight s(fisier, recreaza, true);
            // Without recreation the object stays unusable: the write below is dropped without an
            // exception and the read returns its default, -1. With recreation the 5 comes back.
            EXPECT_EQ(s.swInitializat(), recreaza);
            s.WriteValInt(u"N"_s, u"v"_s, 5);
            EXPECT_EQ(s.ReadValInt(u"N"_s, u"v"_s, -1), recreaza ? 5 : -1);
        }
        // Only the recreated table is saved over the damaged file.
        TSetariDateCDSLight dupa(fisier, false, false);
        EXPECT_EQ(dupa.ReadValInt(u"N"_s, u"v"_s, -1), recreaza ? 5 : -1);
        dupa.SetSalvareAutomataLaDestroy(false);
    }
}

TEST(SetariUtilizatorWeb, LoadsColumnsUpToTheFirstGapAndBoundsTheLimit) {
    struct Caz {
        const char* nume;
        QByteArray blob;
        QStringList campuri;
        int linii;
    };
    QByteArray cuLimita;
    {
        TSetariUtilizatorWeb s;
        s.ListaCampuri = {u"Nume"_s, u"Dealer"_s};
        // Set directly, since SeteazaNrMaxLinii would cut 500 to 300 before anything is
        // serialized.
        s.NrMaxLinii = 500;
        cuLimita = s.SetariSerializate();
    }
    // Columns are read as Camp0, Camp1 and so on until one is missing or empty, so in "gap" the
    // Dealer of Camp2 is not reached. When no column is found, the list falls back to NumeFisier.
    const Caz cazuri[] = {
        {"empty", {}, {u"NumeFisier"_s}, 100},
        {"damaged", QByteArray("\x96\x19\xe0\xbd garbage"), {u"NumeFisier"_s}, 100},
        {"gap",
         blobCuTexte(
             {{kCat, u"Camp0"_s, u"Nume"_s}, {kCat, u"Camp1"_s, {}}, {kCat, u"Camp2"_s, u"Dealer"_s}}),
         {u"Nume"_s},
         100},
        {"no first column", blobCuTexte({{kCat, u"Camp1"_s, u"Dealer"_s}}), {u"NumeFisier"_s}, 100},
        {"stored limit above the cap", cuLimita, {u"Nume"_s, u"Dealer"_s}, 300},
    };
    for (const Caz& c : cazuri) {
        SCOPED_TRACE(c.nume);
        TSetariUtilizatorWeb s;
        // Old values are put in first, so that loading has to replace them even when the blob is
        // empty or damaged.
        s.ListaCampuri = {u"Vechi"_s};
        s.NrMaxLinii = 7;
        s.IncarcaSetari(c.blob);
        EXPECT_EQ(s.ListaCampuri, c.campuri);
        EXPECT_EQ(s.NrMaxLinii, c.linii);
    }
}

TEST(SetariUtilizatorWeb, SettingsRoundTripThroughTheBlob) {
    TSetariUtilizatorWeb s;
    s.ListaCampuri = {u"NumeFisier"_s, u"Client"_s, u"DataLivrare"_s};
    s.SeteazaNrMaxLinii(42);
    const QByteArray blob = s.SetariSerializate();
    // Earlier installations stored the binary data packet; it stays readable both ways.
    EXPECT_TRUE(blob.startsWith(QByteArray("\x96\x19\xe0\xbd", 4)));
    TSetariUtilizatorWeb citit;
    citit.IncarcaSetari(blob);
    EXPECT_EQ(citit.ListaCampuri, s.ListaCampuri);
    EXPECT_EQ(citit.NrMaxLinii, 42);
}

TEST(SetariUtilizatorWeb, RowLimitStaysWithinOneToThreeHundred) {
    // Values outside the range move to the nearest bound, unlike unreadable settings, which get
    // 100.
    const std::pair<int, int> cazuri[] = {{500, 300}, {300, 300}, {301, 300}, {1, 1},
                                          {0, 1},     {-5, 1},    {120, 120}};
    for (const auto& [dat, asteptat] : cazuri) {
        TSetariUtilizatorWeb s;
        s.SeteazaNrMaxLinii(dat);
        EXPECT_EQ(s.NrMaxLinii, asteptat) << dat;
    }
}

} // namespace
} // namespace zr
