/*
 * Checks the plain records that describe bars, handle hardware, glazing units, distances and
 * offers: the values they derive from their fields, what a reset clears or keeps, and how a
 * glazing unit is filled from a dataset row. The tests first put non-default values into a record
 * and then call the method, so that a field left untouched shows up. Tables of cases cover the
 * rules that choose between several sources. Two fixtures prepare shared data, one an offer with
 * extra fields and the other an in-memory table with or without its optional columns.
 */
#include "foundation/DefinitiiTavermo.h"

#include "platform/Exceptions.h"
#include "platform/dataset/ClientDataSet.h"

#include <gtest/gtest.h>

namespace zr {
namespace {

// The dimensions are plain whole numbers, so a wrong choice of field shows up directly in the
// expected values.
TProfil ProfilCuCote() {
    TProfil p;
    p.Cod = QStringLiteral("P100");
    p.C_Int = 20;
    p.C_Luft = 4;
    p.C_Geam = 24;
    p.C_Total = 70;
    p.C_Buza = 8;
    return p;
}

TEST(TProfil, CotaReturnsTheAskedDimension) {
    const TProfil p = ProfilCuCote();
    const struct {
        TTipCotaProfil tip;
        double asteptat;
    } cazuri[] = {{cp0, 0}, {cpInt, 20}, {cpGeam, 24}, {cpFalt, 24}, {cpTotal, 70}, {cpBuza, 8}};
    for (const auto& c : cazuri)
        EXPECT_DOUBLE_EQ(p.Cota(c.tip), c.asteptat) << c.tip;
    EXPECT_DOUBLE_EQ(p.CotaDeAdausDeLaFaltPeCcvLaFaltPeStulp(), 44);
    // A try block is used instead of EXPECT_THROW because the message is checked too. FAIL is
    // reached only when Cota returns normally for the unknown value 17.
    try {
        (void)p.Cota(static_cast<TTipCotaProfil>(17));
        FAIL() << "an unknown dimension must raise";
    } catch (const EArgumentOutOfRange& e) {
        EXPECT_EQ(e.message(), QStringLiteral("TProfil.Cota()"));
    }
}

TEST(TProfil, NewAndResetBarsAreEmptyWithZeroColours) {
    // Starts from a filled bar: on a new one the checks below would pass even if Reset did
    // nothing.
    TProfil p = ProfilCuCote();
    p.CulBaza.Culoare = QStringLiteral("Alb");
    p.IntExt = u'I';
    p.Reset();
    EXPECT_TRUE(p.IsEmpty());
    EXPECT_EQ(p.C_Int, 0);
    EXPECT_TRUE(p.CulBaza.Culoare.isEmpty());
    EXPECT_EQ(p.CulBaza.RGBInt, 0);
    EXPECT_EQ(p.CulAplInt.RGB, 0);
    // The cleared character is the null QChar, not a space.
    EXPECT_TRUE(p.IntExt.isNull());
}

TEST(TProfil, HardwareGapIsWidenedOnce) {
    TProfil p;
    p.C_LuftSupCcv = 3;
    p.C_LuftSupCcvUser = 0;
    p.C_LuftSpreToc = 1;
    p.C_LuftCcvMinCerutDeFero = 8;
    // Before the call the parts add up to 3 + 0 + 1 = 4. Afterwards they give 3 + 2 + 1 = 6, which
    // together with the argument 2 reaches the 8 asked for. Only the user part changes.
    EXPECT_TRUE(p.AjusteazaLuftulCaSaCorespundaCuCeeaCeCereFeroneria(2));
    EXPECT_DOUBLE_EQ(p.C_LuftSupCcvUser, 2);
    EXPECT_DOUBLE_EQ(p.C_LuftSupCcvTotal(), 6);
    // The second call finds nothing missing, so it returns false and adds nothing. Repeated calls
    // therefore do not let the gap grow.
    EXPECT_FALSE(p.AjusteazaLuftulCaSaCorespundaCuCeeaCeCereFeroneria(2));
    EXPECT_DOUBLE_EQ(p.C_LuftSupCcvUser, 2);
}

TEST(TProfil, ReinforcementLengthsAtTheEnds) {
    const struct {
        double cotaImb;
        bool unghiIntreg;
        double asteptat;
    } cazuri[] = {
        {15, true, 15},  // the joint's own length wins
        {0, true, 1},    // whole angle: 1 whatever C_Otel is
        {0, false, 50},  // else the bar's reinforcement
        {-3, false, 50}, // a negative joint length is no length
    };
    for (const auto& c : cazuri) {
        TProfil p;
        p.C_Otel = 50;
        // Both ends get the same inputs, so one table checks the left and the right getter, each
        // of which must follow the same order of choice.
        p.CotaOtelImbSt = p.CotaOtelImbDr = c.cotaImb;
        p.UnghiIntregSt = p.UnghiIntregDr = c.unghiIntreg;
        EXPECT_DOUBLE_EQ(p.CotaOtelSt(), c.asteptat) << c.cotaImb << ' ' << c.unghiIntreg;
        EXPECT_DOUBLE_EQ(p.CotaOtelDr(), c.asteptat) << c.cotaImb << ' ' << c.unghiIntreg;
    }

    TProfil b;
    b.C_Otel = 40;
    b.C_Otel1 = 30;
    b.C_Otel2 = 35;
    b.C_Bandou1 = 2;
    b.C_Bandou2 = 3;
    // While TipPrindere1 and TipPrindere2 are unset, both ends fall back to C_Otel, 40. Once they
    // are set to 1 and 2, each end uses its own length, 30 and 35.
    EXPECT_DOUBLE_EQ(b.C_Otel1Bnd(), 40);
    EXPECT_DOUBLE_EQ(b.C_Otel2Bnd(), 40);
    b.TipPrindere1 = 1;
    b.TipPrindere2 = 2;
    EXPECT_DOUBLE_EQ(b.C_Otel1Bnd(), 30);
    EXPECT_DOUBLE_EQ(b.C_Otel2Bnd(), 35);
    EXPECT_DOUBLE_EQ(b.C_Bandou12(), 5);
}

TEST(TProfil, CornerJointsAndTheirReset) {
    const struct {
        const char16_t* st;
        const char16_t* dr;
        bool asteptat;
    } cazuri[] = {{u"7", u"9", true}, {u"7", u"-", false}, {u"", u"9", false}, {u"-", u"-", false}};
    for (const auto& c : cazuri) {
        TProfil p;
        p.IDUnicImbinareSt = QString::fromUtf16(c.st);
        p.IDUnicImbinareDr = QString::fromUtf16(c.dr);
        EXPECT_EQ(p.AreImbinariColt(), c.asteptat);
    }

    TProfil p;
    p.IDUnicImbinareSt = QStringLiteral("7");
    p.IDUnicImbinareDr = QStringLiteral("9");
    // Sets the flags, lengths and texts at both ends, so that a field the reset forgets is caught
    // below.
    p.UnghiIntregSt = p.UnghiIntregDr = p.PrindereMecSt = p.PrindereMecDr = true;
    p.CotaImbSt = p.CotaImbDr = p.CotaImbStDesen = p.CotaImbDrDesen = p.CotaOtelImbSt = p.CotaOtelImbDr = 5;
    p.DenImbinareSt = p.DenImbinareDr = p.CodImbinareSt = p.CodImbinareDr = QStringLiteral("X");
    p.ReseteazaImbColt();
    EXPECT_FALSE(p.AreImbinariColt());
    // The reset writes "-" rather than an empty text, although AreImbinariColt treats the two
    // alike.
    EXPECT_EQ(p.IDUnicImbinareSt, QStringLiteral("-"));
    EXPECT_EQ(p.IDUnicImbinareDr, QStringLiteral("-"));
    EXPECT_FALSE(p.UnghiIntregStDr());
    EXPECT_FALSE(p.PrindereMecSt || p.PrindereMecDr);
    // Each of the six lengths was 5, so the sum is 0 only if the reset reached them all; a single
    // one left over would make it 5.
    EXPECT_EQ(p.CotaImbSt + p.CotaImbDr + p.CotaImbStDesen + p.CotaImbDrDesen + p.CotaOtelImbSt +
                  p.CotaOtelImbDr,
              0);
    EXPECT_TRUE(p.DenImbinareSt.isEmpty() && p.DenImbinareDr.isEmpty());
    EXPECT_TRUE(p.CodImbinareSt.isEmpty() && p.CodImbinareDr.isEmpty());
}

TEST(TProfil, ReinforcementCodeWithDrawingFunction) {
    const struct {
        const char16_t* text;
        const char16_t* cod;
        const char16_t* functie;
        const char16_t* inapoi;
    } cazuri[] = {
        {u"O25>DXF(A)", u"O25", u"DXF(A)", u"O25>DXF(A)"},
        {u"O25>XYZ", u"O25", u"", u"O25"},
        {u"O25>dxf(A)", u"O25", u"", u"O25"}, // the prefix is case-sensitive
        {u"O25", u"O25", u"", u"O25"},
        {u">DXF(A)", u">DXF(A)", u"", u">DXF(A)"}, // ">" first: the whole text is the code
        {u"O25>DXF(A)>B", u"O25", u"DXF(A)>B", u"O25>DXF(A)>B"},
        {u"", u"", u"", u""},
    };
    for (const auto& c : cazuri) {
        TProfil p;
        // An old function is put in first: a text without a valid one must clear it, not leave it
        // beside the new code.
        p.FuncDXFOtel = QStringLiteral("DXF(old)");
        p.SetCodOtelCuFunctieDXF(QString::fromUtf16(c.text));
        EXPECT_EQ(p.CodOtel, QString::fromUtf16(c.cod)) << QString::fromUtf16(c.text).toStdString();
        EXPECT_EQ(p.FuncDXFOtel, QString::fromUtf16(c.functie)) << QString::fromUtf16(c.text).toStdString();
        // Joining the parts again gives the original text only when the function was accepted.
        // "O25>XYZ" comes back as "O25" because the unknown tail is dropped.
        EXPECT_EQ(p.CodOtelCuFunctieDXF(), QString::fromUtf16(c.inapoi));
    }

    TProfil p;
    // Goes through the setter so that the code and its function are both filled, and the joined
    // text below is empty only if both were cleared.
    p.SetCodOtelCuFunctieDXF(QStringLiteral("O25>DXF(A)"));
    p.Armatura45gr = p.swIx = true;
    p.DenOtel = QStringLiteral("Otel");
    p.WNecesar = p.WCalculat = 3;
    p.ReseteazaArmatura();
    EXPECT_TRUE(p.CodOtelCuFunctieDXF().isEmpty());
    EXPECT_TRUE(p.DenOtel.isEmpty());
    EXPECT_FALSE(p.Armatura45gr || p.swIx);
    EXPECT_EQ(p.WNecesar + p.WCalculat, 0);
}

TEST(TProfil, IdentifiersThatBelongToTheBar) {
    TProfil p;
    p.IDUnicProfil = 5;
    p.IDUnicProfilOtel = 100;
    p.IDUnicProfilFunctii = 200;
    p.IDUnicProfilFunctiiLiber = 400;
    p.CodUnicElement = 500;
    p.IDUnicProfilBagheta = 300;
    p.IDUnicProfilBaghetaSup = 301;
    p.IDUnicProfilBaghetaSupExt = 302;
    // The reinforcement block spans 10 identifiers, 100 to 109, and the functions block 50, 200 to
    // 249. The bar and the three IDUnicProfilBagheta fields stand for one identifier each.
    // IDUnicProfilFunctiiLiber (400) and CodUnicElement (500) do not count as the bar's own.
    const struct {
        int id;
        bool asteptat;
    } cazuri[] = {{5, true},   {100, true},  {109, true},  {110, false}, {99, false},
                  {200, true}, {249, true},  {250, false}, {300, true},  {301, true},
                  {302, true}, {303, false}, {400, false}, {500, false}, {0, false}};
    for (const auto& c : cazuri)
        EXPECT_EQ(p.AreIDUnicProfilOricare(c.id), c.asteptat) << c.id;

    // Blocks that start at 0 or below are not in use.
    TProfil gol;
    gol.IDUnicProfil = -1;
    // 3 would lie inside 0 to 9 if a ten-wide block starting at 0 were taken as in use.
    EXPECT_FALSE(gol.AreIDUnicProfilOricare(3));

    // A block near the top of the range does not wrap around to negative identifiers.
    TProfil sus;
    sus.IDUnicProfil = 1;
    sus.IDUnicProfilBagheta = sus.IDUnicProfilBaghetaSup = sus.IDUnicProfilBaghetaSupExt = 1;
    // The block's nominal end, 2147483640 + 49, does not fit in an int. Offset 7 is 2147483647 and
    // must still match, while offset 9 would wrap to -2147483647, the value that must be refused.
    sus.IDUnicProfilFunctii = 2147483640;
    EXPECT_TRUE(sus.AreIDUnicProfilOricare(2147483647));
    EXPECT_FALSE(sus.AreIDUnicProfilOricare(-2147483647));
}

TEST(TProfil, ColourTexts) {
    TProfil p;
    p.CulBaza.Culoare = QStringLiteral("Alb");
    p.CulBaza.CodCuloare = QStringLiteral("01");
    p.SufixCodCuloareApl = QStringLiteral("S");
    // Without applied colours the base code stands alone, the suffix is not added.
    EXPECT_FALSE(p.AreCuloriAplicate());
    EXPECT_EQ(p.CodCuloareCompleta(), QStringLiteral("01"));
    EXPECT_EQ(p.CodCuloareCompletaSeparator(), QStringLiteral("01"));
    // The argument takes the place of the bar's own base code; the rest of the text is built as
    // before.
    EXPECT_EQ(p.CodCuloareCompletaCuCodCuloareBaza(QStringLiteral("99")), QStringLiteral("99"));
    EXPECT_EQ(p.CuloareCompleta(), QStringLiteral("Alb"));

    p.CulAplExt.Culoare = QStringLiteral("Stejar");
    p.CulAplExt.CodCuloare = QStringLiteral("ST");
    EXPECT_TRUE(p.AreCuloriAplicate());
    EXPECT_FALSE(p.CulAplDiferite());
    // Base "01", applied "ST" and suffix "S" are joined directly, and empty colours leave no
    // trace.
    EXPECT_EQ(p.CodCuloareCompleta(), QStringLiteral("01STS"));
    EXPECT_EQ(p.CodCuloareCompletaCuCodCuloareBaza(QStringLiteral("99")), QStringLiteral("99STS"));
    // Here empty colours keep their place, so a reader can split by position: "01", empty, "ST",
    // empty, "S". The colour names follow the same pattern with ";" but have no suffix slot, hence
    // the closing separator.
    EXPECT_EQ(p.CodCuloareCompletaSeparator(), QStringLiteral("01||ST||S"));
    EXPECT_EQ(p.CuloareCompleta(), QStringLiteral("Alb;;Stejar;"));

    // Empty colours are left out of the comparison: the result is true only when two filled ones
    // differ. "A" with nothing else is therefore not different, while "A" and "B" are, whichever
    // slots hold them.
    const struct {
        const char16_t* intr;
        const char16_t* ext;
        const char16_t* flt;
        bool diferite;
    } cazuri[] = {{u"A", u"B", u"", true}, {u"A", u"A", u"", false},  {u"", u"A", u"B", true},
                  {u"A", u"", u"B", true}, {u"A", u"A", u"A", false}, {u"A", u"", u"", false}};
    for (const auto& c : cazuri) {
        TProfil q;
        q.CulAplInt.Culoare = QString::fromUtf16(c.intr);
        q.CulAplExt.Culoare = QString::fromUtf16(c.ext);
        q.CulAplFlt.Culoare = QString::fromUtf16(c.flt);
        EXPECT_EQ(q.CulAplDiferite(), c.diferite);
    }
}

TEST(TProfil, CladdingColourAndItsRemark) {
    TProfil p;
    p.CulPlcExt.CategoriePret = QStringLiteral("C2");
    p.CulPlcExt.SufixCodCuloare = QStringLiteral("X");
    p.CuloarePlcObs = QStringLiteral("veche");
    // A price category and a suffix alone do not make a cladding.
    EXPECT_FALSE(p.ArePlacareExt());
    // Replaces the colour's name, code, category, RGB and image. The price category and the suffix
    // stay, and the old remark is dropped because it was about the previous colour.
    p.SchimbaCuloarePlacare(QStringLiteral("Antracit"), QStringLiteral("AN"), QStringLiteral("Cat"), 0x333333,
                            QStringLiteral("an.png"));
    EXPECT_TRUE(p.ArePlacareExt());
    EXPECT_EQ(p.CulPlcExt.CodCuloare, QStringLiteral("AN"));
    EXPECT_EQ(p.CulPlcExt.CategorieCuloare, QStringLiteral("Cat"));
    EXPECT_EQ(p.CulPlcExt.RGB, 0x333333);
    EXPECT_EQ(p.CulPlcExt.DbImage, QStringLiteral("an.png"));
    EXPECT_EQ(p.CulPlcExt.CategoriePret, QStringLiteral("C2"));
    EXPECT_EQ(p.CulPlcExt.SufixCodCuloare, QStringLiteral("X"));
    EXPECT_TRUE(p.CuloarePlcObs.isEmpty());

    p.Set_CuloarePlcObs(QStringLiteral("obs"), QStringLiteral("antracit")); // exact compare
    EXPECT_TRUE(p.CuloarePlcObs.isEmpty());
    // The second argument names the colour the remark is about, and the remark is stored only if
    // that is still the current colour.
    p.Set_CuloarePlcObs(QStringLiteral("obs"), QStringLiteral("Antracit"));
    EXPECT_EQ(p.CuloarePlcObs, QStringLiteral("obs"));
}

TEST(TProfil, CodeOfABarCutFromAnotherArticle) {
    TProfil p;
    p.Cod = QStringLiteral("A1");
    p.CodDinFunctii = QStringLiteral("F1");
    EXPECT_EQ(p.CodDinFunctiiDacaEsteExDebitare(), QStringLiteral("A1"));
    p.ExDebitare = true;
    EXPECT_EQ(p.CodDinFunctiiDacaEsteExDebitare(), QStringLiteral("F1"));
    // With the flag still on, an empty CodDinFunctii falls back to the bar's own code instead of
    // giving an empty text.
    p.CodDinFunctii.clear();
    EXPECT_EQ(p.CodDinFunctiiDacaEsteExDebitare(), QStringLiteral("A1"));
}

TEST(TDetaliiCremon, ResetKeepsThePoint) {
    TDetaliiCremon d;
    d.Cod = QStringLiteral("C");
    d.TipArt = QStringLiteral("T");
    d.CodCasetaManer = QStringLiteral("M");
    d.Latura = QStringLiteral("St");
    d.Referinta = QStringLiteral("R");
    d.Evitare1Bandou = d.Evitare2Bandou = d.InaltimeManerCeruta = 4;
    d.InaltimeManerFalt = 2.5;
    d.Dornmass = 7.5F;
    // Punct is the exception: Reset clears the texts, heights and Dornmass but leaves the point as
    // it was.
    d.Punct = TQKPointD::Create(3, 4);
    d.Reset();
    EXPECT_TRUE(d.Cod.isEmpty() && d.TipArt.isEmpty() && d.CodCasetaManer.isEmpty() && d.Latura.isEmpty() &&
                d.Referinta.isEmpty());
    EXPECT_EQ(d.Evitare1Bandou + d.Evitare2Bandou + d.InaltimeManerCeruta, 0);
    EXPECT_EQ(d.InaltimeManerFalt, 0);
    EXPECT_EQ(d.Dornmass, 0.0F);
    EXPECT_EQ(d.Punct, TQKPointD::Create(3, 4));
}

TEST(TSuprafataTermopan, RwPlusCtr) {
    TSuprafataTermopan s;
    s.Fonic_Rw = 38;
    s.Fonic_C = -1;
    s.Fonic_Ctr = -5;
    // 38 + (-5) = 33. Fonic_C has a different value, -1, so using it by mistake would give 37.
    EXPECT_EQ(s.Fonic_RwPlusCtr(), 33);
}

TEST(TDistLiv, DistanceEnteredByHand) {
    TDistLiv d;
    d.origin_addresses = QStringLiteral("Cluj");
    d.status = QStringLiteral("OK");
    const struct {
        int km;
        const char16_t* text;
        const char16_t* valoare;
    } cazuri[] = {{12, u"12 km", u"12"}, {0, u"0 km", u"0"}, {-3, u"-3 km", u"-3"}};
    // The same record is reused for the three rows, so each call must overwrite the previous
    // number and both texts. Zero and negative distances are taken as they are.
    for (const auto& c : cazuri) {
        d.SeteazaValuareManual(c.km);
        EXPECT_EQ(d.Km, c.km);
        EXPECT_EQ(d.distance_text, QString::fromUtf16(c.text));
        EXPECT_EQ(d.distance_value, QString::fromUtf16(c.valoare));
        EXPECT_TRUE(d.IntrodusManual);
    }
    // Entering a distance by hand replaces only the distance; the address and status set before
    // the loop survive.
    EXPECT_EQ(d.origin_addresses, QStringLiteral("Cluj"));
    EXPECT_EQ(d.status, QStringLiteral("OK"));
}

class DateOfertaCuCampuri : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 5; ++i)
            o.CampSup.append(
                TZRNameValuePairStr::Create(QStringLiteral("Camp%1").arg(i), QStringLiteral("v%1").arg(i)));
        // Positions 1 and 3 get names that differ only in case, which lets the tests tell the
        // first match from a later one. The fields are then Camp0, Etaj, Camp2, etaj and Camp4.
        o.CampSup[1] = TZRNameValuePairStr::Create(QStringLiteral("Etaj"), QStringLiteral("3"));
        o.CampSup[3] = TZRNameValuePairStr::Create(QStringLiteral("etaj"), QStringLiteral("doi"));
    }
    TDateOferta o;
};

TEST_F(DateOfertaCuCampuri, ExtraFieldsByNameAndIndex) {
    EXPECT_EQ(o.ValoareCampSup(QStringLiteral("ETAJ")), QStringLiteral("3")); // the first match
    EXPECT_EQ(o.ValoareCampSup(QStringLiteral("Lipsa")), QString());
    EXPECT_EQ(o.ValoareCampSup(2), QStringLiteral("v2"));
    EXPECT_EQ(o.NumeCampSup(1), QStringLiteral("Etaj"));
    // An index past the end gives an empty text, but a negative one raises. With five fields, 5 is
    // the first index past the end.
    EXPECT_EQ(o.ValoareCampSup(5), QString());
    EXPECT_EQ(o.NumeCampSup(5), QString());
    EXPECT_THROW((void)o.ValoareCampSup(-1), EListError);
    EXPECT_THROW((void)o.NumeCampSup(-1), EListError);
}

TEST_F(DateOfertaCuCampuri, NamesIgnoreOnlyTheCaseOfAsciiLetters) {
    o.CampSup.append(TZRNameValuePairStr::Create(QStringLiteral("Înălțime"), QStringLiteral("2")));
    // The capitals Î, Ă and Ț are not ASCII, so they do not match their small forms and the field
    // is not found; the exact spelling finds it.
    EXPECT_EQ(o.ValoareCampSup(QStringLiteral("ÎNĂLȚIME")), QString());
    EXPECT_EQ(o.ValoareCampSup(QStringLiteral("Înălțime")), QStringLiteral("2"));
}

TEST_F(DateOfertaCuCampuri, ACopyHasItsOwnExtraFields) {
    // Both a new element and a change inside an existing one are tried on the copy, since shared
    // storage could let either reach the source.
    TDateOferta copie = o;
    copie.CampSup.append(TZRNameValuePairStr::Create(QStringLiteral("Nou"), QStringLiteral("x")));
    copie.CampSup[0].Value = QStringLiteral("schimbat");
    EXPECT_EQ(o.CampSup.size(), 5);
    EXPECT_EQ(o.ValoareCampSup(0), QStringLiteral("v0"));
    EXPECT_EQ(o.ValoareCampSup(QStringLiteral("Nou")), QString());

    TDateOferta nou;
    EXPECT_TRUE(nou.CampSup.isEmpty());
    EXPECT_EQ(nou.CodUnicOferta, 0);
    EXPECT_FALSE(nou.DataCreare.isValid());
}

class TabelTermopane : public ::testing::Test {
protected:
    // Without the optional columns the table lacks GrosimeSticla and Gramaj. The definitions must
    // be added before CreateDataSet, which builds the table from them.
    void Creeaza(bool cuOptionale) {
        ds.FieldDefs().Add(QStringLiteral("Cod_Mag"), FieldType::WideString, 20);
        ds.FieldDefs().Add(QStringLiteral("Denumire"), FieldType::WideString, 50);
        ds.FieldDefs().Add(QStringLiteral("swPretLaMP"), FieldType::WideString, 5);
        ds.FieldDefs().Add(QStringLiteral("Tip"), FieldType::Integer);
        ds.FieldDefs().Add(QStringLiteral("Grosime"), FieldType::Integer);
        if (cuOptionale) {
            ds.FieldDefs().Add(QStringLiteral("GrosimeSticla"), FieldType::Integer);
            ds.FieldDefs().Add(QStringLiteral("Gramaj"), FieldType::Integer);
        }
        ds.FieldDefs().Add(QStringLiteral("Culoare"), FieldType::Integer);
        ds.FieldDefs().Add(QStringLiteral("CodAccesoriu"), FieldType::WideString, 20);
        ds.CreateDataSet();
    }
    void Rand(const QString& cod, const QString& pretMP, int tip, int grosimeSticla, int gramaj) {
        ds.Append();
        ds.FieldByName(u"Cod_Mag")->SetAsString(cod);
        ds.FieldByName(u"Denumire")->SetAsString(QStringLiteral("Geam ") + cod);
        ds.FieldByName(u"swPretLaMP")->SetAsString(pretMP);
        ds.FieldByName(u"Tip")->SetAsInteger(tip);
        ds.FieldByName(u"Grosime")->SetAsInteger(24);
        // FindField gives null for an absent column, so the same helper serves both table layouts.
        if (Field* f = ds.FindField(u"GrosimeSticla"))
            f->SetAsInteger(grosimeSticla);
        if (Field* f = ds.FindField(u"Gramaj"))
            f->SetAsInteger(gramaj);
        ds.FieldByName(u"Culoare")->SetAsInteger(0xC0FFEE);
        ds.FieldByName(u"CodAccesoriu")->SetAsString(QStringLiteral("ACC"));
        ds.Post();
    }
    ClientDataSet ds;
};

TEST_F(TabelTermopane, RowsBecomeGlazingUnits) {
    Creeaza(true);
    Rand(QStringLiteral("T1"), QStringLiteral("0"), 0, 4, 20);
    Rand(QStringLiteral("P1"), QString(), 1, 0, 0);
    Rand(QStringLiteral("G1"), QString(), 2, 0, 0);
    // Appending leaves the cursor on the last row, so it is moved back before reading.
    ds.First();
    TTermopan t = TTermopan::CreateFromDataSet(ds);
    EXPECT_EQ(t.Cod, QStringLiteral("T1"));
    EXPECT_EQ(t.Denumire, QStringLiteral("Geam T1"));
    EXPECT_TRUE(t.EsteTermLaMP); // any text, "0" too, switches it on
    EXPECT_TRUE(t.EsteTermopan());
    EXPECT_EQ(t.Grosime, 24);
    EXPECT_EQ(t.GrosimeSticla, 4);
    EXPECT_EQ(t.Gramaj, 20);
    EXPECT_EQ(t.Culoare, 0xC0FFEE);
    EXPECT_EQ(t.CodAcc, QStringLiteral("ACC"));

    // One entry for each remaining row, in the order they were appended: P1 with Tip 1, then G1
    // with Tip 2.
    const struct { bool termopan, panel, gol; } tipuri[] = {{false, true, false}, {false, false, true}};
    for (const auto& c : tipuri) {
        ds.Next();
        // Set before the load so that the last check can tell a kept value from an empty one.
        t.SetCodBare(QStringLiteral("B"));
        t.LoadFromDataSet(ds);
        EXPECT_FALSE(t.EsteTermLaMP);
        EXPECT_EQ(t.EsteTermopan(), c.termopan);
        EXPECT_EQ(t.EstePanel(), c.panel);
        EXPECT_EQ(t.EsteGol(), c.gol);
        EXPECT_EQ(t.CodBare, QStringLiteral("B")); // fields without a column are kept
    }
}

TEST_F(TabelTermopane, OptionalColumnsReadAsZero) {
    Creeaza(false);
    Rand(QStringLiteral("T1"), QString(), 3, 0, 0);
    TTermopan t = TTermopan::Vid();
    // A value from before the load must not survive a missing optional column: it becomes 0,
    // unlike CodBare, which no column feeds.
    t.GrosimeSticla = 9;
    t.LoadFromDataSet(ds);
    EXPECT_EQ(t.GrosimeSticla, 0);
    EXPECT_EQ(t.Gramaj, 0);
    EXPECT_EQ(t.Tip, TTipGeam::LameleObloane);
}

// Cod_Mag is present and holds "X", but later columns are missing. The old code must remain, so
// the load may not assign fields one by one before it knows that the required columns exist.
TEST(TTermopan, MissingColumnRaisesAndLeavesTheRecord) {
    ClientDataSet ds;
    ds.FieldDefs().Add(QStringLiteral("Cod_Mag"), FieldType::WideString, 20);
    ds.FieldDefs().Add(QStringLiteral("Denumire"), FieldType::WideString, 20);
    ds.CreateDataSet();
    ds.Append();
    ds.FieldByName(u"Cod_Mag")->SetAsString(QStringLiteral("X"));
    ds.Post();
    TTermopan t;
    t.Cod = QStringLiteral("vechi");
    EXPECT_THROW(t.LoadFromDataSet(ds), EDataSetError);
    EXPECT_EQ(t.Cod, QStringLiteral("vechi"));
}

TEST(TTermopan, ResetDefaults) {
    TTermopan t;
    t.Cod = QStringLiteral("X");
    t.Culoare = 0;
    t.Tip = TTipGeam::Gol;
    t.Materiale_Pret_Elm = 3;
    t.Reset();
    EXPECT_TRUE(t.Cod.isEmpty());
    // 16777215 is 0xFFFFFF, white. The default is not 0, which is why the test sets 0 first.
    EXPECT_EQ(t.Culoare, 16777215);
    EXPECT_TRUE(t.EsteTermopan());
    EXPECT_EQ(t.Materiale_Pret_Elm, 0);
    t.SetSubPozitie(QStringLiteral("a"), QStringLiteral("b"));
    t.SetMateriale_Pret_Elm(2);
    t.SetMateriale_GreutateKg_Elm(5);
    EXPECT_EQ(t.SubPozitie + t.SubPozitie2, QStringLiteral("ab"));
    EXPECT_EQ(t.Materiale_Pret_Elm + t.Materiale_GreutateKg_Elm, 7);
}

} // namespace
} // namespace zr
