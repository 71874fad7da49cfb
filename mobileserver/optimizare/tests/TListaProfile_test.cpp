// The computed operations of the optimisation records: leftover lengths, totals, waste, the
// removal of pieces kept out of the optimisation and the extra named fields.
#include "foundation/ZRXML.h"
#include "mobileserver/optimizare/TListaProfile.h"
#include "platform/Exceptions.h"

#include <gtest/gtest.h>

#include <limits>

namespace zr {
namespace {

// Sets the leftover fields directly, with no call to Set_swRestulSeTaieInDoua, so a test can build
// any combination of flags. A rest2 of 0 means no fixed length for the second piece: a split
// leftover is then halved.
TOptimizat Bara(int lung, double ramas, bool rest, bool inDoua, int rest2) {
    TOptimizat o;
    o.Lung = lung;
    o.Bara = true;
    o.LungRamas = ramas;
    o.swCeARamasEsteRest = rest;
    o.swRestulSeTaieInDoua = inDoua;
    o.LungRest2 = rest2;
    return o;
}

// One length fills the cutting, total and displayed fields alike. Only LungTotal_GrosT differs, by
// grosT, so a test can tell which total a method reads: Piesa(700, true, 4) has 700 in LungTotal
// and 704 in LungTotal_GrosT.
TDeOptimizat Piesa(double lungTotal, bool exDeb = false, double grosT = 0) {
    TDeOptimizat d;
    d.LungTaiere = lungTotal;
    d.LungTotal = lungTotal;
    d.LungTotalAfisata = lungTotal;
    d.LungTotal_GrosT = lungTotal + grosT;
    d.GrosT = grosT;
    d.ExDebInOpti = exDeb;
    return d;
}

// A cut in two costs one blade width: 1004 - 4 leaves 1000, so 500 and 500, or 700 and 300 when
// the second length is fixed. Without a cut the blade is not taken off. 300 with a fixed 300 gives
// 300 - 4 - 300 = -4 for both lengths and still counts two pieces, so callers can get negative
// lengths. 2.9999999999999 must come out as 3, not 2.
TEST(TListaProfile, LeftoverLengths) {
    struct Caz {
        double ramas;
        bool inDoua;
        int rest2;
        double disc;
        int unu, doi, bucati;
    };
    const Caz cazuri[] = {
        {1004, true, 0, 4, 500, 500, 2},   {1004, true, 300, 4, 700, 300, 2},
        {1004, false, 300, 4, 1004, 0, 1}, {1005, true, 0, 4, 500, 500, 2},
        {300, true, 300, 4, -4, -4, 2},    {2.9999999999999, false, 0, 0, 3, 0, 1},
    };
    for (const Caz& c : cazuri) {
        // The trace shows only the leftover length, and 1004 occurs in three rows, so tell those
        // apart by the expected values.
        SCOPED_TRACE(c.ramas);
        TListaProfile p;
        p.SetariCNC.Deb_GrosimeDisc = c.disc;
        p.Opti.push_back(Bara(6500, c.ramas, true, c.inDoua, c.rest2));
        EXPECT_EQ(p.LungimeRestDePusInStoc(0), c.unu);
        EXPECT_EQ(p.LungimeRest2DePusInStoc(0), c.doi);
        EXPECT_EQ(p.NrBucRestDePusInStoc(0), c.bucati);
    }
}

TEST(TListaProfile, LeftoverLengthErrors) {
    TListaProfile p;
    // 3e9 is above 2147483647, the largest 32-bit int, so the conversion has to raise an error. An
    // index past the end or below zero raises the same error type.
    p.Opti.push_back(Bara(6500, 3e9, true, false, 0));
    EXPECT_THROW(p.LungimeRestDePusInStoc(0), ERangeError);
    EXPECT_THROW(p.LungimeRestDePusInStoc(1), ERangeError);
    EXPECT_THROW(p.NrBucRestDePusInStoc(-1), ERangeError);
}

// Bar a is used up exactly: 2000 + 2996 cut and 1004 left of 6000. Bar b has 2900 cut of 3000 and
// 100 left that is not kept as a leftover.
TEST(TListaProfile, TotalsAndWaste) {
    TListaProfile p;
    p.SetariCNC.Deb_GrosimeDisc = 4;
    TOptimizat a = Bara(6000, 1004, true, true, 0);
    a.Profile = {Piesa(2000), Piesa(2996, true)};
    TOptimizat b = Bara(3000, 100, false, false, 0);
    // Clearing the flag keeps b's 3000 in the total input but takes it out of the totals and
    // counts of full bars.
    b.Bara = false;
    b.Profile = {Piesa(2900)};
    p.Opti = {a, b};
    EXPECT_EQ(p.LungTotalIntrat(), 9000);
    EXPECT_EQ(p.LungTotalBareIntrate(), 6000);
    EXPECT_EQ(p.NrBareIn(6000), 1);
    EXPECT_EQ(p.NrBareIn(3000), 0);
    // The piece of 2996 is kept out, so the cut total is 2000 + 2900 = 4900, while the optimised
    // total includes it: 7896.
    EXPECT_DOUBLE_EQ(p.LungTotalProfileDebitate(), 4900);
    EXPECT_DOUBLE_EQ(p.LungTotalProfileOptimizate(), 7896);
    // Two halves of 500 go to stock, and the 4 lost to the blade becomes waste: 9000 - 7896 - 1000
    // = 104.
    EXPECT_DOUBLE_EQ(p.LungTotalResturiDePusInStoc(), 1000);
    EXPECT_DOUBLE_EQ(p.LungTotalPierdere(), 104);
    // This ratio takes only the cut pieces off the input, so leftovers and kept-out pieces weigh
    // as waste here: 9000 - 4900 = 4100.
    EXPECT_DOUBLE_EQ(p.PierdereTotalaCalculata(), 4100.0 / 9000);
    EXPECT_EQ(p.NrTotalBucResturiDePusInStoc(), 2);
    EXPECT_EQ(p.NrProfileOptimizate(), 1);
    EXPECT_TRUE(p.AreProfileExDebInOpti());
    // A single bar subtracts its leftover uncut, so the blade width of the split is not in its
    // waste. The two bars give 0 + 100, which is 4 less than the list's 104.
    EXPECT_DOUBLE_EQ(p.Opti[0].LungimePierdere(), 6000 - 1004 - 4996);
    EXPECT_DOUBLE_EQ(p.Opti[1].LungimePierdere(), 100);
}

// With no input length the ratio would be 0/0, which is NaN. Both ways to get there are tried: an
// empty list, and a list whose only bar has length 0.
TEST(TListaProfile, WasteWithoutBarsIsZero) {
    TListaProfile p;
    EXPECT_DOUBLE_EQ(p.PierdereTotalaCalculata(), 0);
    p.Opti.push_back(Bara(0, 0, false, false, 0));
    EXPECT_DOUBLE_EQ(p.PierdereTotalaCalculata(), 0);
    EXPECT_EQ(p.LungMaxBara(), 0);
}

TEST(TListaProfile, IdentityAndCentreNames) {
    TListaProfile a, b;
    a.Cod = b.Cod = QStringLiteral("P1");
    a.Culoare.Baza = b.Culoare.Baza = QStringLiteral("Alb");
    EXPECT_TRUE(a.IdenticCu(b));
    b.Culoare.AplExt = QStringLiteral("Nuc");
    EXPECT_FALSE(a.IdenticCu(b));
    // Copying a over b removes the colour difference, so the next inequality can come only from
    // the suffix.
    b = a;
    b.SufixCod = QStringLiteral("s");
    EXPECT_FALSE(a.IdenticCu(b));
    b.Cod = QStringLiteral("p1");
    EXPECT_FALSE(a.IdenticCu(b));
    a.Marca = QStringLiteral("VEKA");
    EXPECT_EQ(a.MarcaPentruCentru(), "VEKA");
    a.Marca_Centru = QStringLiteral("V2");
    EXPECT_EQ(a.MarcaPentruCentru(), "V2");
}

// The limit itself is not split: 1000 stays whole and 1001 is cut, with 400 as the second length.
TEST(TOptimizat, SplitOfTheLeftover) {
    struct Caz {
        double ramas;
        bool inDoua;
        int rest2;
    };
    TSetariCNC s;
    s.Deb_LungMaxRest = 1000;
    s.Deb_LungRest2 = 400;
    const Caz cazuri[] = {{1000, false, 0}, {1001, true, 400}, {400, false, 0}, {0, false, 0}};
    for (const Caz& c : cazuri) {
        SCOPED_TRACE(c.ramas);
        TOptimizat o;
        o.LungRamas = c.ramas;
        // A leftover value of 77 shows that the call also writes LungRest2 when there is no split,
        // resetting it to 0.
        o.LungRest2 = 77;
        o.Set_swRestulSeTaieInDoua(s);
        EXPECT_EQ(o.swRestulSeTaieInDoua, c.inDoua);
        EXPECT_EQ(o.LungRest2, c.rest2);
    }
    // A second length of 2000 cannot come out of 1500. The leftover is still split, but LungRest2
    // falls back to 0, which means equal halves.
    s.Deb_LungRest2 = 2000;
    TOptimizat o;
    o.LungRamas = 1500;
    o.Set_swRestulSeTaieInDoua(s);
    EXPECT_TRUE(o.swRestulSeTaieInDoua);
    EXPECT_EQ(o.LungRest2, 0);
    // The setter raises negative lengths to 0, unlike a direct write to LungRamas.
    o.SetLungRamas(-5);
    EXPECT_DOUBLE_EQ(o.LungRamas, 0);
}

// Pieces kept out go back into the leftover; a bar left without pieces disappears and takes
// its counters with it.
TEST(TListaProfile, RemovingThePiecesKeptOut) {
    TListaProfile p;
    p.SetariCNC.Deb_LungMaxRest = 1000;
    p.vNrBareIn = 3;
    p.vNrCapetiOut = 2;
    p.vLungCapetiOut = 1000;
    TOptimizat a = Bara(6000, 500, false, false, 0);
    a.Profile = {Piesa(1000), Piesa(700, true, 4), Piesa(800)};
    TOptimizat b = Bara(3000, 100, true, false, 0);
    b.Profile = {Piesa(2396.5, true, 4)};
    TOptimizat c = Bara(2000, 0, false, false, 0);
    c.Profile = {Piesa(2000)};
    p.Opti = {a, b, c};
    EXPECT_EQ(p.Opti[0].LengthProfileCuExDebInOpti(), 1);
    EXPECT_EQ(p.Opti[0].LengthProfileFaraExDebInOpti(), 2);

    p.StergeProfileExDebInOpti();
    ASSERT_EQ(p.Opti.size(), 2u);
    EXPECT_EQ(p.Opti[0].Profile.size(), 2u);
    EXPECT_DOUBLE_EQ(p.Opti[0].Profile[1].LungTotal, 800);
    EXPECT_TRUE(p.Opti[0].swCeARamasEsteRest);
    EXPECT_DOUBLE_EQ(p.Opti[0].LungRamas, 1204);
    EXPECT_TRUE(p.Opti[0].swRestulSeTaieInDoua);
    // The surviving bars keep their order, so the former third bar is now at index 1.
    EXPECT_EQ(p.Opti[1].Lung, 2000);
    EXPECT_EQ(p.vNrBareIn, 2);
    // Only the vanished bar b changes these counters. Bar a turning into a leftover adds nothing
    // to them.
    EXPECT_EQ(p.vNrCapetiOut, 1);
    EXPECT_EQ(p.vLungCapetiOut, 1000 - 2500); // 2500.5 rounds to even
    EXPECT_FALSE(p.AreProfileExDebInOpti());
}

// Counters read from a document can sit at the bottom of their range: the removal raises a
// range error instead of wrapping them.
TEST(TListaProfile, RemovingPiecesKeepsTheCountersInRange) {
    TListaProfile p;
    p.vNrBareIn = std::numeric_limits<int>::min();
    TOptimizat o = Bara(6000, 0, false, false, 0);
    // The bar's only piece is kept out, so the removal has to lower the counters, and one below
    // the minimum int would wrap.
    o.Profile = {Piesa(100, true)};
    p.Opti = {o};
    EXPECT_THROW(p.StergeProfileExDebInOpti(), ERangeError);
    // With the bar count off its limit, the error must now come from vNrCapetiOut. The bar has to
    // be on the list still after the first throw, or this call would have nothing to remove.
    p.vNrBareIn = 0;
    p.vNrCapetiOut = std::numeric_limits<int>::min();
    EXPECT_THROW(p.StergeProfileExDebInOpti(), ERangeError);
}

// 200 + 300 fill the first half exactly, which counts as fitting. With 400 and 300 the second
// piece moves to the other half. Adding 250 fails, since 300 + 250 is over 500 and the first half
// has only 100 free.
TEST(TListaProfile, PiecesKeptOutAndTheTwoHalves) {
    struct Caz {
        const char* nume;
        double ramas;
        std::vector<double> exDeb;
        bool rezultat;
    };
    // Blade 4, leftovers over 1000 are cut in two: 1004 gives halves of 500.
    const Caz cazuri[] = {
        {"short enough to stay whole", 500, {400}, false},
        {"both fit in the first half", 1004, {200, 300}, false},
        {"second goes to the second half and fits", 1004, {400, 300}, false},
        {"second half too short", 1004, {400, 300, 250}, true},
    };
    for (const Caz& c : cazuri) {
        SCOPED_TRACE(c.nume);
        TListaProfile p;
        p.SetariCNC.Deb_GrosimeDisc = 4;
        p.SetariCNC.Deb_LungMaxRest = 1000;
        // The split flag is set by the same rule as Deb_LungMaxRest above, strictly more than
        // 1000. Change the two together.
        TOptimizat o = Bara(6000, c.ramas, true, c.ramas > 1000, 0);
        o.Profile.push_back(Piesa(3000));
        for (double l : c.exDeb)
            o.Profile.push_back(Piesa(l, true));
        p.Opti.push_back(o);
        EXPECT_EQ(p.RestulFaraPrExDebInOptiSeTaieInDouaSiPrExDebNuIntraPeCeleDouaJumatati(0), c.rezultat);
    }
}

TEST(TSetariCNC, StockOfTheLeftoversAndWeldingRanges) {
    struct Caz {
        int nrStoc, nrStocResturi, efectiv;
    };
    // Stock 99 keeps its leftovers although 5 is set for them, stock 3 sends them to 5, and a
    // leftover stock of 0 means none is set, so they stay in 3.
    for (const Caz& c : {Caz{99, 5, 99}, Caz{3, 5, 5}, Caz{3, 0, 3}}) {
        TSetariCNC s;
        s.NrStoc = c.nrStoc;
        s.NrStocResturi = c.nrStocResturi;
        EXPECT_EQ(s.NrStocEfectivResturi(), c.efectiv);
    }
    TSetariCNC s;
    s.Domeniu1X_Sudura = 1;
    s.Domeniu1X_Sudura2 = 2;
    s.Domeniu1X_Sudura3 = 3;
    s.ExDomeniu_Sudura3 = true;
    EXPECT_EQ(s.Domeniu1X_SuduraX(2), 2);
    EXPECT_EQ(s.Domeniu1X_SuduraX(3), 3);
    // An index other than 2 or 3, such as 0 or 4, falls back to the first range and raises no
    // error, unlike the indexed steel fields.
    EXPECT_EQ(s.Domeniu1X_SuduraX(0), 1);
    EXPECT_EQ(s.Domeniu1X_SuduraX(4), 1);
    EXPECT_TRUE(s.ExDomeniu_SuduraX(3));
    EXPECT_FALSE(s.ExDomeniu_SuduraX(1));
}

TEST(TDeOptimizat, IndexedSteelFieldsAndProfileIds) {
    TDeOptimizat d;
    d.CodOtel0 = QStringLiteral("A");
    d.CodOtel9 = QStringLiteral("J");
    d.DenOtel4 = QStringLiteral("E");
    EXPECT_EQ(d.CodOtelX(0), "A");
    EXPECT_EQ(d.CodOtelX(9), "J");
    EXPECT_EQ(d.DenOtelX(4), "E");
    try {
        (void)d.CodOtelX(10);
        // FAIL returns from the test and throws nothing, so the catch below cannot hide a missing
        // exception.
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), "TDeOptimizat.CodOtelX(10?)");
    }
    EXPECT_THROW((void)d.DenOtelX(-1), Exception);

    d.IDUnicProfil = 5;
    // The base profile's id wins once it is set. The stricter variant below also needs the flag
    // for identical length and angles, and until then returns the profile's own id.
    EXPECT_EQ(d.IDUnicProfilBazaOricare(), 5);
    d.IDUnicProfilBaza = 6;
    EXPECT_EQ(d.IDUnicProfilBazaOricare(), 6);
    EXPECT_EQ(d.IDUnicProfilBazaLungUnghiIdentice(), 5);
    d.LungSiUnghiIdenticeCuProfilBaza = true;
    EXPECT_EQ(d.IDUnicProfilBazaLungUnghiIdentice(), 6);
    d.Punct0LaCapatA = true;
    d.C_OtelA = 1;
    d.C_OtelB = 2;
    EXPECT_DOUBLE_EQ(d.C_OtelP0(), 1);
}

TEST(TDeOptimizat, ExtraNamedFieldsThroughXml) {
    TDeOptimizat d;
    d.CampSup = {{QStringLiteral("Culoare"), QStringLiteral("Alb & \"Nuc\"")},
                 {QStringLiteral("Cod"), QStringLiteral("7")}};
    const QString xml = d.GenereazaXMLDinCampSup();
    // The text has to stay on one line. The ampersand and quotes in the first value check that
    // escaping survives the round trip.
    EXPECT_FALSE(xml.contains(u'\n'));

    TDeOptimizat e;
    e.CampSupXML = xml;
    EXPECT_EQ(e.ValoareCampSup(QStringLiteral("Culoare")), "Alb & \"Nuc\"");
    // The first lookup parses the XML into CampSup and empties the text. If the text stayed, a
    // later lookup could parse it again and overwrite changed pairs.
    EXPECT_TRUE(e.CampSupXML.isEmpty());
    e.CampSup[1].Value = QStringLiteral("8"); // later calls answer from the pairs
    EXPECT_EQ(e.ValoareCampSup(QStringLiteral("Cod")), "8");
    // Names are matched by case, and an unknown name gives an empty string, not an error.
    EXPECT_EQ(e.ValoareCampSup(QStringLiteral("cod")), "");
    // No pairs give an empty string, not an empty root element.
    EXPECT_TRUE(TDeOptimizat{}.GenereazaXMLDinCampSupElm().isEmpty());

    TDeOptimizat f;
    // A root element of another name is used up without error and yields no pairs, whereas the
    // unclosed element below raises an error.
    f.CampSupElmXML = QStringLiteral("<Alt 0N=\"x\"/>");
    EXPECT_EQ(f.ValoareCampSupElm(QStringLiteral("x")), "");
    EXPECT_TRUE(f.CampSupElmXML.isEmpty());
    f.CampSupElmXML = QStringLiteral("<CampSupElm 0N=\"x\"");
    EXPECT_THROW(f.InitializeazaCampSupElmDinXML(), EZRXMLError);
}

} // namespace
} // namespace zr
