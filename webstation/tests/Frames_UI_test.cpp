// The rules of the station frames that need no session: the sizes the page reports, the
// picture widths the server prepares for, paging through a document and the tracking frame's
// drawings grid and captions.
#include "webstation/FrameUrmarire_UI.h"

#include <gtest/gtest.h>

namespace zr {
namespace {

WebEvent marime(const char* w, const char* h, const char* r) {
    WebEvent e;
    e.event = QStringLiteral("size");
    e.params.insert(QStringLiteral("width"), QLatin1String(w));
    e.params.insert(QStringLiteral("height"), QLatin1String(h));
    e.params.insert(QStringLiteral("devicePixelRatio"), QLatin1String(r));
    return e;
}

TEST(StationFrames, SizeEventsAndDevicePixels) {
    struct Case {
        const char *w, *h, *r;
        int latime, inaltime;
        float ratio;
    } cases[] = {
        {"300", "200", "1.5", 300, 200, 1.5F},
        {"300", "200", "1,5", 300, 200, 1.5F}, // a comma is taken as the point
        {"300", "200", "", 300, 200, 1.0F},    // no ratio: 1
        {"300", "200", "abc", 300, 200, 1.0F},
        {"300", "200", "0", 300, 200, 1.0F},
        {"300", "200", "-2", 300, 200, 1.0F},
        {"-5", "x", "2", 0, 0, 2.0F}, // sizes that are not positive numbers are no box
        // No screen is wider than 8192 CSS pixels nor denser than 4.
        {"1000000", "8193", "16", 8192, 8192, 4.0F},
        {"8192", "8192", "4", 8192, 8192, 4.0F},
        {"2147483647", "99999999999", "1e308", 8192, 0, 4.0F},
        {"300", "200", "inf", 300, 200, 1.0F},
    };
    for (const Case& c : cases) {
        const TCutieWeb b = CutieDinEveniment(marime(c.w, c.h, c.r));
        EXPECT_EQ(b.Latime, c.latime) << c.w << ' ' << c.r;
        EXPECT_EQ(b.Inaltime, c.inaltime) << c.h;
        EXPECT_FLOAT_EQ(b.devicePixelRatio, c.ratio) << c.r;
    }
    // A scroll box 300 wide leaves 280 for the picture: 420 device pixels at 1.5.
    EXPECT_EQ(PixeliDispozitiv(300 - 20, 1.5F), 420);
    EXPECT_EQ(PixeliDispozitiv(281, 1.25F), 351); // cut, not rounded
    EXPECT_EQ(PixeliDispozitiv(-20, 1.0F), 0);
    EXPECT_EQ(InaltimePotrivita(1000, 1500, 280), 420);
    EXPECT_EQ(InaltimePotrivita(3, 2, 280), 186);
    EXPECT_EQ(InaltimePotrivita(0, 100, 280), 0);
}

TEST(StationFrames, PagingThroughADocument) {
    struct Case {
        int imagine, cutie, pozitie, jos, sus;
    } cases[] = {
        {2000, 500, 0, 470, 0}, // one page is the box less 30 pixels of overlap
        {2000, 500, 470, 940, 0},
        {2000, 500, 1400, 1500, 930}, // the last page stops at the picture's end
        {2000, 500, 1500, 1500, 1030},
        {300, 500, 0, 0, 0}, // shorter than the box: stays at the top
        {0, 500, 0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PozitiePaginaJos(c.imagine, c.cutie, c.pozitie), c.jos) << c.imagine << ' ' << c.pozitie;
        EXPECT_EQ(PozitiePaginaSus(c.cutie, c.pozitie), c.sus) << c.pozitie;
    }
}

TEST(StationFrames, PressedButtonOfAGroup) {
    // Documents: indices 0..8 press buttons 1..9; pictures: 1..4 press buttons "2".."5".
    struct Case {
        int index, primul, ultimul, buton;
    } cases[] = {{0, 0, 8, 1}, {8, 0, 8, 9}, {9, 0, 8, 0}, {-1, 0, 8, 0},
                 {1, 1, 4, 1}, {4, 1, 4, 4}, {0, 1, 4, 0}, {-1, 1, 4, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(ButonApasat(c.index, c.primul, c.ultimul), c.buton) << c.index;
}

TEST(TrackingFrame, DrawingSizesAndColumns) {
    struct Case {
        float ratio;
        int latime, inaltime, grila, coloane;
    } cases[] = {
        {1.0F, 225, 180, 1000, 4}, {2.0F, 112, 90, 1000, 7},  // 112.5 goes to the even neighbour
        {1.5F, 150, 120, 1000, 5}, {0.4F, 562, 450, 1000, 1}, // 562.5 to the even neighbour again
        {1.0F, 225, 180, 100, 1},                             // narrower than one drawing: still one column
        {1.0F, 225, 180, 0, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LatimeDesenWeb(c.ratio), c.latime) << c.ratio;
        EXPECT_EQ(InaltimeDesenWeb(c.ratio), c.inaltime) << c.ratio;
        EXPECT_EQ(NrColoaneDesenWeb(c.grila, LatimeDesenWeb(c.ratio)), c.coloane)
            << c.ratio << ' ' << c.grila;
    }
    // The third drawing of the second row with four columns is window 6.
    EXPECT_EQ(FereastraDinCelula(2, 4, 2), 6);
    EXPECT_EQ(FereastraDinCelula(1, 4, 0), 0);
    EXPECT_EQ(FereastraDinCelula(3, 4, 0), 8); // nine windows: rows of 4, 4 and 1
}

TEST(TrackingFrame, CaptionsOfTheOrdersAndStationsColumns) {
    const auto nume = [](int nr) { return QStringLiteral("S%1").arg(nr); };
    struct Final {
        const char* camp;
        const char* titlu;
    } finale[] = {
        {"FinalFer12", "S12 (FinalFer12)"},
        {"FinalAcc3", "S3 (FinalAcc3)"}, // "c3" is no number: the last character
        {"FINALFER6", "S6 (FINALFER6)"},
        {"FinalFer0", ""}, // no station 0
        {"FinalFer", ""},
        {"Post12", ""}, // not a final column
    };
    for (const Final& f : finale)
        EXPECT_EQ(TitluColoanaFinalWeb(QLatin1String(f.camp), nume), QLatin1String(f.titlu)) << f.camp;

    struct Coloana {
        const char* camp;
        const char* titlu;
        bool vizibil;
    } coloane[] = {
        {"Post3", "S3", true},
        {"Post3Statie", "S3", true},
        {"Post12Data", "S12", true},
        {"post7", "S7", true},
        {"Posturi", "", true}, // no digit after "Post": shown, without a station
                               // caption
        {"POSTX1", "", true},
        {"Post0", "", true},
        {"Denumire", "", true},
        {"LOCATIE", "", true},
        {"DataLocatie", "", true},
        {"Pachet", "", true},
        {"Defect_user", "", true},
        {"CodBare", "", false},
        {"NrCrt", "", false},
    };
    for (const Coloana& c : coloane) {
        const TColoanaPosturiWeb r = ColoanaPosturiWeb(QLatin1String(c.camp), nume);
        EXPECT_EQ(r.Titlu, QLatin1String(c.titlu)) << c.camp;
        EXPECT_EQ(r.Vizibil, c.vizibil) << c.camp;
    }
}

TEST(TrackingFrame, CycleBox) {
    struct Case {
        const char* text;
        int gol, valoare;
    } cases[] = {{"12", -1, 12}, {" 12 ", -1, 12}, {"abc", -1, -1}, {"", -1, -1}, {"", 0, 0}, {"1x", 0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(CicluDinTextWeb(QLatin1String(c.text), c.gol), c.valoare) << c.text;
}

} // namespace
} // namespace zr
