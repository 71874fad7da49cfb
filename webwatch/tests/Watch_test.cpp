// The orders page's pure rules: the progress cell's picture, station colours for the browser and
// the month items.
#include "webwatch/Watch.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace zr {
namespace {

TEST(CelulaProgres, DrawsTheShareDoneOfAnOrderAtAStation) {
    // With v elements missing out of t, the bar ends at 119 * (t - v) / t, rounded: 3 of 10 gives
    // 83.3, so 83. A zero total or a negative share gives 0.
    struct Caz {
        const char* nume;
        int v, t;
        bool goala, bara;
        // Compared only for rows with a bar; elsewhere the 0 is a filler.
        int x1;
        const char* fundal;
        const char* text;
    };
    // The station's colour is blue (0x00BBGGRR = 0xFF0000), the window's white.
    const Caz cazuri[] = {
        {"3 of 10 missing", 3, 10, false, true, 83, "#ffffff", "7/10"},
        {"all missing", 10, 10, false, true, 0, "#ffffff", "0/10"},
        {"one of two missing: 59.5 rounds to even", 1, 2, false, true, 60, "#ffffff", "1/2"},
        {"one of eight missing: 104.125", 1, 8, false, true, 104, "#ffffff", "7/8"},
        {"no total: no bar length", 2, 0, false, true, 0, "#ffffff", "-2/0"},
        {"more missing than the total: no negative bar", 5, 3, false, true, 0, "#ffffff", "-2/3"},
        {"every window passed", 0, 10, false, false, 0, "#0000ff", "10"},
        {"a negative count is done too", -1, 4, false, false, 0, "#0000ff", "4"},
        {"no windows at all", kFaraElementeWeb, 10, true, false, 0, "", ""},
    };
    for (const Caz& c : cazuri) {
        SCOPED_TRACE(c.nume);
        const TCelulaProgres p = CelulaProgres(c.v, c.t, clBlue);
        EXPECT_EQ(p.Goala, c.goala);
        EXPECT_EQ(p.Bara, c.bara);
        // While something is missing the background is the window's and the bar has the station's
        // colour. Once v is zero or less, the whole cell takes the station's colour and the text
        // is the total alone.
        EXPECT_EQ(p.Fundal, QString::fromUtf8(c.fundal));
        EXPECT_EQ(p.Text, QString::fromUtf8(c.text));
        if (c.bara) {
            EXPECT_EQ(p.BaraX0, 0);
            EXPECT_EQ(p.BaraX1, c.x1);
            // A thin bar across the middle of the 20-pixel picture.
            EXPECT_EQ(p.BaraY0, 8);
            EXPECT_EQ(p.BaraY1, 10);
            EXPECT_EQ(p.CuloareBara, QStringLiteral("#0000ff"));
        }
    }
}

TEST(CelulaProgres, TellsTheBrowserOnlyWhatItDraws) {
    EXPECT_TRUE(CelulaProgres(kFaraElementeWeb, 3, clRed).Json().isNull());
    EXPECT_EQ(CelulaProgres(0, 3, clRed).Json(),
              QJsonArray({QStringLiteral("#ff0000"), QStringLiteral("3")}));
    // After background and text come the bar's x0, y0, x1, y1 and its colour. A finished cell
    // stops after the first two entries and an empty one is null, so the length tells the browser
    // what to draw.
    EXPECT_EQ(CelulaProgres(3, 10, clRed).Json(),
              QJsonArray({QStringLiteral("#ffffff"), QStringLiteral("7/10"), 0, 8, 83, 10,
                          QStringLiteral("#ff0000")}));
}

TEST(CuloareHtml, TurnsTheStoredColourIntoRedGreenBlue) {
    // The lowest byte is red, so the bytes swap ends: 0x8050B0 has red B0, green 50 and blue 80,
    // giving #b05080.
    const std::pair<TColor, const char*> cazuri[] = {
        {0x000000, "#000000"}, {0x0000FF, "#ff0000"}, {0x00FF00, "#00ff00"},
        {0xFF0000, "#0000ff"}, {0x8050B0, "#b05080"}, {clWindow, "#ffffff"},
    };
    for (const auto& [culoare, html] : cazuri)
        EXPECT_EQ(CuloareHtml(culoare), QString::fromUtf8(html)) << culoare;
}

TEST(LunaOferte, MakesAndReadsTheMonthItems) {
    // The first six characters must be digits, year then month, with the month from 01 to 12.
    // Whatever follows them, such as "-00001", is ignored.
    const std::pair<const char*, const char*> iduri[] = {
        {"20240315-00001", "03.2024"},
        {"202412", "12.2024"},
        {"202400-1", ""},
        {"202413", ""},
        {"000000", ""},
        {"2024AB", ""},
        {"20240", ""},
        {"", ""},
    };
    for (const auto& [id, text] : iduri)
        EXPECT_EQ(TextLunaDinId(QString::fromUtf8(id)), QString::fromUtf8(text)) << id;

    int an = 0, luna = 0;
    EXPECT_TRUE(CitesteTextLuna(QStringLiteral("03.2024"), an, luna));
    EXPECT_EQ(an, 2024);
    EXPECT_EQ(luna, 3);
    // The form is strict: two digits, a dot, four digits, and a month from 01 to 12.
    for (const char* rau : {"", "3.2024", "13.2024", "00.2024", "03-2024", "03.20245", "ab.2024"}) {
        // Reset for each text, so that a month written by a failed call would show.
        an = luna = 0;
        EXPECT_FALSE(CitesteTextLuna(QString::fromUtf8(rau), an, luna)) << rau;
        EXPECT_EQ(luna, 0) << rau;
    }
}

} // namespace
} // namespace zr
