// The XML optimisation documents: attribute kinds, the rules of the profile, bar and piece
// elements, and documents that lack an element or give a count they do not hold.
#include "foundation/ZRXML.h"
#include "mobileserver/optimizare/IncarcaOptimizare.h"
#include "platform/DateTimeConv.h"
#include "platform/Exceptions.h"

#include <QBuffer>
#include <QDateTime>
#include <gtest/gtest.h>

namespace zr {
namespace {

// A document of one profile with one bar of one piece; the attribute texts are inserted as
// they stand, so that a case can give any text.
struct DocXML {
    // With "9" a piece keeps its own steel flag; the cases that need the older rule put "8" or an
    // empty text here.
    QString verInt = QStringLiteral("9");
    QString profil;
    QString setari = QStringLiteral("GrupaSertarRest=\"G1\" LimitaVechimeRest=\"30\"");
    QString cnc = QStringLiteral("<SetariCNC NrStoc=\"3\" Deb_GrosimeDisc=\"4\" Deb_LungMaxRest=\"800\"/>");
    QString bara = QStringLiteral("Lung=\"6500\" Bara=\"1\" IDRestIntrat=\"7\" ID_InStoc=\"9\"");
    // Assigning to this field drops LungTaiere, while += keeps it, so appended text must begin
    // with a space to stay apart from the closing quote before it.
    QString piesa = QStringLiteral("LungTaiere=\"1200.5\"");
    QString exOpti = QStringLiteral("<ExOpti Length=\"1\"><ExOpti_0 LungTotal=\"300\"/></ExOpti>");

    // Joined by concatenation, so a "%1" or an unescaped quote in a case reaches the reader
    // unchanged. The text of profil lands inside the start tag that already holds Cod="P1", and
    // giving Cod again would break the XML. An empty setari still leaves a Setari element, but an
    // empty cnc removes the SetariCNC element altogether.
    QByteArray Text() const {
        return (QStringLiteral(
                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Optimizare Ver=\"3.1\" VerInt=\"") +
                verInt + QStringLiteral("\"><ListaProfile Length=\"1\"><Profil_0 Cod=\"P1\" ") + profil +
                QStringLiteral("><Setari ") + setari + QStringLiteral("/>") + cnc +
                QStringLiteral("<Opti Length=\"1\"><Opti_0 ") + bara +
                QStringLiteral("><Debitare Length=\"1\"><Debitare_0 ") + piesa +
                QStringLiteral("/></Debitare></Opti_0></Opti>") + exOpti +
                QStringLiteral("</Profil_0></ListaProfile></Optimizare>"))
            .toUtf8();
    }
};

// Takes the bytes by value because QBuffer needs a modifiable array that lives as long as the
// reading. When the reader raises, the partly filled list is lost with this frame, so callers can
// check the exception but not what was read before it.
TArrayOfTListaProfile Citeste(QByteArray octeti) {
    QBuffer b(&octeti);
    b.open(QIODevice::ReadOnly);
    TArrayOfTListaProfile lista;
    IncarcaOptimizare(b, lista);
    return lista;
}
TArrayOfTListaProfile Citeste(const DocXML& d) {
    return Citeste(d.Text());
}
// Returns a copy on purpose: callers pass the temporary result of Citeste, and a reference into it
// would dangle once the statement ends.
TDeOptimizat Piesa(const TArrayOfTListaProfile& l) {
    return l.at(0).Opti.at(0).Profile.at(0);
}

// Appends to the default bar and piece instead of replacing them, so the defaults Lung, Bara,
// IDRestIntrat, ID_InStoc and LungTaiere are checked along with the added attributes.
TEST(CitesteOptimizareXML, ProfileBarAndPieceFields) {
    DocXML d;
    // StocBare is above 2147483647, so the value survives only if it is parsed and stored in more
    // than 32 bits; ID_InStocRest2Rezultat below does the same for the bar.
    d.profil = QStringLiteral(
        "Serie=\"S70\" Culoare=\"Alb\" CuloareAplExt=\"Nuc\" Denumire=\"Toc\" StocBare=\"9000000000\""
        " OptiPtConsum=\"2\" TipProfilSimplu=\"1\" Marca=\"VEKA\" C_Buza=\"1.5\" LungBaraOK=\"6500\""
        " NrRamaseDupaOpti=\"4\"");
    d.bara += QStringLiteral(
        " LungRamas=\"1004\" swCeARamasEsteRest=\"1\" ID_InStocRest2Rezultat=\"123456789012\"");
    d.piesa += QStringLiteral(" CodOtel9=\"OT9\" Sertar=\"12\" EsteInCCV=\"1\" LabelVal9=\"L9\"");
    const auto l = Citeste(d);
    ASSERT_EQ(l.size(), 1u);
    const TListaProfile& p = l[0];
    EXPECT_EQ(p.Cod, "P1");
    EXPECT_EQ(p.Serie, "S70");
    // Parts that are missing keep their separators: base "Alb", an empty second part, "Nuc" in the
    // third from CuloareAplExt, and an empty fourth.
    EXPECT_EQ(p.CuloareCompleta(), "Alb;;Nuc;");
    EXPECT_EQ(p.StocBare, 9000000000);
    EXPECT_EQ(p.OptiPtConsum, tacRotunjesteInSusLaBara);
    EXPECT_EQ(p.TipProfilSimplu, TTipProfilSimplu::Toc);
    EXPECT_EQ(p.Marca, "VEKA");
    EXPECT_DOUBLE_EQ(p.C_Buza, 1.5);
    EXPECT_EQ(p.LungBaraOK, 6500);
    EXPECT_EQ(p.NrRamaseDupaOpti, 4);
    EXPECT_EQ(p.Setari.GrupaSertarRest, "G1");
    EXPECT_EQ(p.Setari.LimitaVechimeRest, 30);
    EXPECT_EQ(p.SetariCNC.NrStoc, 3);
    EXPECT_EQ(p.SetariCNC.Deb_LungMaxRest, 800);
    const TOptimizat& o = p.Opti.at(0);
    EXPECT_EQ(o.Lung, 6500);
    EXPECT_TRUE(o.Bara);
    EXPECT_EQ(o.IDRestIntrat, 7);
    EXPECT_EQ(o.ID_InStoc, 9);
    EXPECT_DOUBLE_EQ(o.LungRamas, 1004);
    EXPECT_TRUE(o.swCeARamasEsteRest);
    EXPECT_EQ(o.ID_InStocRest2Rezultat, 123456789012);
    const TDeOptimizat& d0 = o.Profile.at(0);
    EXPECT_DOUBLE_EQ(d0.LungTaiere, 1200.5);
    EXPECT_EQ(d0.CodOtel9, "OT9");
    EXPECT_EQ(d0.Sertar, 12);
    EXPECT_TRUE(d0.EsteInCCV);
    EXPECT_EQ(d0.LabelVal9, "L9");
    ASSERT_EQ(p.ExOpti.size(), 1u);
    EXPECT_DOUBLE_EQ(p.ExOpti[0].LungTotal, 300);
    EXPECT_DOUBLE_EQ(p.LungTotalExOpti(), 300);
}

// Up to VerInt 8 the pieces take the profile's steel flag, from 9 on their own.
TEST(CitesteOptimizareXML, SteelFlagByDocumentVersion) {
    // Texts rather than numbers, so that a row can also leave the version or a flag empty.
    struct Caz {
        const char* verInt;
        const char* profil;
        const char* piesa;
        bool otel;
    };
    // The rows with "8" and "9" give profile and piece opposite flags, so the result shows which
    // one was taken: "8" with profile 0 and piece 1 gives false, "9" with the same flags gives
    // true. An empty version counts as an old one, hence the profile's 1 wins in the last row.
    const Caz cazuri[] = {{"8", "1", "0", true},
                          {"8", "0", "1", false},
                          {"9", "1", "0", false},
                          {"9", "0", "1", true},
                          {"", "1", "", true}};
    for (const Caz& c : cazuri) {
        SCOPED_TRACE(std::string(c.verInt) + "/" + c.profil + "/" + c.piesa);
        DocXML d;
        d.verInt = QString::fromLatin1(c.verInt);
        d.profil = QStringLiteral("swEsteOtel=\"%1\"").arg(QLatin1String(c.profil));
        d.piesa += QStringLiteral(" swEsteOtel=\"%1\"").arg(QLatin1String(c.piesa));
        EXPECT_EQ(Piesa(Citeste(d)).swEsteOtel, c.otel);
    }
}

// One text goes into a real attribute and into a flag attribute of the same piece, which shows how
// differently the two kinds treat it. Neither raises on text that is no number, unlike the
// integer, date and enumeration attributes tested further down.
TEST(CitesteOptimizareXML, AttributeKinds) {
    struct Caz {
        const char* text;
        double real;
        bool flag;
    };
    // A decimal comma, "NAN", an empty text and letters all read as the real 0, and "INF" becomes
    // the largest finite single-precision value. The flag is set for the whole number 2 but not
    // for 1.5, -3 or 0, so being non-zero is not enough.
    const Caz cazuri[] = {{"1.5", 1.5, false}, {"1,5", 0, false}, {"INF", 3.4028234663852886e38, false},
                          {"NAN", 0, false},   {"", 0, false},    {"abc", 0, false},
                          {"2", 2, true},      {"-3", -3, false}, {"0", 0, false}};
    for (const Caz& c : cazuri) {
        SCOPED_TRACE(c.text);
        DocXML d;
        // A single arg call fills both places, since QString::arg replaces every occurrence of the
        // lowest-numbered marker.
        d.piesa = QStringLiteral("LungTotal=\"%1\" DeschidereExt=\"%1\"").arg(QLatin1String(c.text));
        const TDeOptimizat p = Piesa(Citeste(d));
        EXPECT_DOUBLE_EQ(p.LungTotal, c.real);
        EXPECT_EQ(p.DeschidereExt, c.flag);
    }
}

// A date attribute may hold a date and time or a plain day count. The count 45356.5 comes through
// unchanged, its fraction being half a day, and the all-zero date means no date and reads as 0
// instead of raising.
TEST(CitesteOptimizareXML, DatesAsTextAndAsDayCount) {
    DocXML d;
    d.piesa = QStringLiteral(
        "DataLivrare=\"2024-03-05 14:30:00.000\" DataMontaj=\"45356.5\" DataTabelOferta=\"0000-00-00\"");
    const TDeOptimizat p = Piesa(Citeste(d));
    EXPECT_EQ(dayCountToDateTime(p.DataLivrare), QDateTime(QDate(2024, 3, 5), QTime(14, 30)));
    EXPECT_DOUBLE_EQ(p.DataMontaj, 45356.5);
    EXPECT_DOUBLE_EQ(p.DataTabelOferta, 0);
}

TEST(CitesteOptimizareXML, InvalidNumbersRaiseAConversionError) {
    // In order: trailing letters after a number, a value beyond 32 bits, a thirteenth month, and
    // enumeration values above and below the accepted range. Each must stop the reading, because a
    // silent 0 would look like a real drawer, date or profile type.
    const QString piese[] = {QStringLiteral("Sertar=\"12a\""), QStringLiteral("Sertar=\"99999999999\""),
                             QStringLiteral("DataLivrare=\"2024-13-05 10:00:00.000\""),
                             QStringLiteral("TipProfilSimplu=\"15\""),
                             QStringLiteral("TipProfilSimplu=\"-1\"")};
    for (const QString& p : piese) {
        SCOPED_TRACE(p.toStdString());
        DocXML d;
        d.piesa = p;
        EXPECT_THROW(Citeste(d), EConvertError);
    }
}

// Two attributes have a substitute: without IDUnicProfil the piece takes ID_Profil, and without
// TipProfilSimpluDupaUtilizare it takes TipProfilSimplu.
TEST(CitesteOptimizareXML, PieceRules) {
    struct Caz {
        const char* atribute;
        int idUnicProfil;
        TTipProfilSimplu tipDupaUtilizare;
    };
    // The first row leaves both out and gets 7 and the type of value 3. The second gives them, so
    // 8 replaces 7 and value 10 replaces 3. The third has no source at all and ends with 0 and
    // Nedeterminat.
    const Caz cazuri[] = {
        {"ID_Profil=\"7\" TipProfilSimplu=\"3\"", 7, TTipProfilSimplu::Ccv},
        {"ID_Profil=\"7\" IDUnicProfil=\"8\" TipProfilSimplu=\"3\" TipProfilSimpluDupaUtilizare=\"10\"", 8,
         TTipProfilSimplu::Bagheta},
        {"", 0, TTipProfilSimplu::Nedeterminat},
    };
    for (const Caz& c : cazuri) {
        SCOPED_TRACE(c.atribute);
        DocXML d;
        d.piesa = QString::fromLatin1(c.atribute);
        const TDeOptimizat p = Piesa(Citeste(d));
        EXPECT_EQ(p.IDUnicProfil, c.idUnicProfil);
        EXPECT_EQ(p.TipProfilSimpluDupaUtilizare, c.tipDupaUtilizare);
    }
}

TEST(CitesteOptimizareXML, ExtraFieldsOfAPiece) {
    DocXML d;
    // The nested element is escaped because it travels as an attribute's text; the XML reader
    // turns it back into markup, which is then parsed as a small document of its own.
    d.piesa = QStringLiteral(
        "CampSup0Denumire=\"A\" CampSup0Valoare=\"1\" CampSup2Denumire=\"C\" CampSup2Valoare=\"3\""
        " CampSupElmXML=\"&lt;CampSupElm 0N=&quot;E&quot; 0V=&quot;5&quot;/&gt;\"");
    TDeOptimizat p = Piesa(Citeste(d));
    ASSERT_EQ(p.CampSup.size(), 1u); // the gap at 1 ends the list
    EXPECT_EQ(p.CampSup[0].Name, "A");
    EXPECT_EQ(p.CampSup[0].Value, "1");
    EXPECT_TRUE(p.CampSupXML.isEmpty());
    // Checked before the lookup that follows: reading leaves the nested text unparsed, so the list
    // is still empty, yet asking for "E" finds its value in that text.
    EXPECT_TRUE(p.CampSupElm.empty());
    EXPECT_EQ(p.ValoareCampSupElm(QStringLiteral("E")), "5");

    // Gives the numbered pair and the nested text together. The nested text wins: the pair "A" is
    // dropped from the list, and "B" is found through the lookup.
    d.piesa = QStringLiteral(
        "CampSup0Denumire=\"A\" CampSupXML=\"&lt;CampSup 0N=&quot;B&quot; 0V=&quot;2&quot;/&gt;\"");
    p = Piesa(Citeste(d));
    EXPECT_TRUE(p.CampSup.empty());
    EXPECT_EQ(p.ValoareCampSup(QStringLiteral("B")), "2");
}

TEST(CitesteOptimizareXML, StockBars) {
    DocXML d;
    // The stock bars are numbered attributes of the profile, not elements, and Length_BareStoc
    // tells how many to read. The second bar has no stock figures, which is allowed and leaves
    // them 0.
    d.profil = QStringLiteral("Length_BareStoc=\"2\" BareStoc0Lungime=\"6000\" BareStoc0StocInitial=\"10\""
                              " BareStoc0StocRamas=\"4\" BareStoc1Lungime=\"6500\"");
    const auto l = Citeste(d);
    ASSERT_EQ(l.at(0).BareStoc.size(), 2u);
    EXPECT_EQ(l[0].BareStoc[0].Lungime, 6000);
    EXPECT_EQ(l[0].BareStoc[0].StocInitial, 10);
    EXPECT_EQ(l[0].BareStoc[0].StocRamas, 4);
    EXPECT_EQ(l[0].BareStoc[1].Lungime, 6500);
    EXPECT_EQ(l[0].BareStoc[1].StocRamas, 0);
    EXPECT_EQ(l[0].LungMaxBara(), 6500);
}

TEST(CitesteOptimizareXML, CuttingSettingsFromTheProfileSettingsWithoutTheirOwnElement) {
    DocXML d;
    // Removes the whole element, the condition under which the reader falls back to the attributes
    // of Setari, named there without the "Deb_" prefix.
    d.cnc.clear();
    d.setari = QStringLiteral(
        "GrosimeDisc=\"4.5\" GrosimeDiscDubla=\"1\" PierdereLaInceput=\"10\" PierdereLaSfarsit=\"12\""
        " IndreaptaRest=\"1\" IndreaptaSiPierderea=\"0\" NrStoc=\"5\"");
    const TSetariCNC s = Citeste(d).at(0).SetariCNC;
    EXPECT_DOUBLE_EQ(s.Deb_GrosimeDisc, 4.5);
    EXPECT_TRUE(s.Deb_GrosimeDiscDubla);
    EXPECT_EQ(s.Deb_PierdereLaInceput, 10);
    EXPECT_EQ(s.Deb_PierdereLaSfarsit, 12);
    EXPECT_TRUE(s.Deb_IndreaptaRest);
    EXPECT_FALSE(s.Deb_IndreaptaSiPierderea);
    EXPECT_EQ(s.NrStoc, 0); // only those six come from there
}

// The ignored attributes are given non-zero values, so reading one by mistake would show.
// DenumireDoc and DubleazaColoaneSertar come from the same element and prove that the element
// itself was read.
TEST(CitesteOptimizareXML, CuttingSettingsElementLeavesTheWeldingRangesEmpty) {
    DocXML d;
    d.cnc = QStringLiteral("<SetariCNC Initializat=\"1\" ExDomeniu_Sudura=\"1\" Domeniu1X_Sudura=\"5\" "
                           "ModExcludereDomeniu2=\"1\""
                           " DenumireDoc=\"Doc\" DubleazaColoaneSertar=\"1\"/>");
    const TSetariCNC s = Citeste(d).at(0).SetariCNC;
    EXPECT_FALSE(s.Initializat);
    EXPECT_FALSE(s.ExDomeniu_Sudura);
    EXPECT_EQ(s.Domeniu1X_Sudura, 0);
    EXPECT_EQ(s.ModExcludereDomeniu2, ModExDomeniu_Int);
    EXPECT_EQ(s.DenumireDoc, "Doc");
    EXPECT_TRUE(s.DubleazaColoaneSertar);
}

// A document without an element the reader needs, or with a count it does not hold, is
// refused with a message instead of being read half.
TEST(CitesteOptimizareXML, MissingElementsAndFalseCountsAreRefused) {
    // Replaces every match in the text, so the patterns must be narrow. The space in "<Setari "
    // keeps SetariCNC out, and "<Opti Length" touches neither Optimizare nor Opti_0.
    const auto inlocuit = [](const QString& din, const QString& cu) {
        DocXML d;
        return QString::fromUtf8(d.Text()).replace(din, cu).toUtf8();
    };
    // The first eight cases take away an element by renaming it; "Debitare_00" and "profil_0" show
    // that index and letter case must match exactly. Then come counts that are negative or larger
    // than the elements or attributes present, some so large that reserving memory for them up
    // front would be costly. The last two documents have no root element or stop in the middle.
    const QByteArray cazuri[] = {
        inlocuit(QStringLiteral("<Setari "), QStringLiteral("<SetariX ")),
        inlocuit(QStringLiteral("<Opti Length"), QStringLiteral("<OptiX Length")),
        inlocuit(QStringLiteral("<Opti_0 "), QStringLiteral("<Opti_1 ")),
        inlocuit(QStringLiteral("<Debitare Length"), QStringLiteral("<DebitareX Length")),
        inlocuit(QStringLiteral("<Debitare_0 "), QStringLiteral("<Debitare_00 ")),
        inlocuit(QStringLiteral("<ExOpti Length"), QStringLiteral("<ExOptiX Length")),
        inlocuit(QStringLiteral("<ListaProfile "), QStringLiteral("<Lista ")),
        inlocuit(QStringLiteral("<Profil_0 "), QStringLiteral("<profil_0 ")),
        inlocuit(QStringLiteral("<ListaProfile Length=\"1\""),
                 QStringLiteral("<ListaProfile Length=\"2000000000\"")),
        inlocuit(QStringLiteral("<ListaProfile Length=\"1\""), QStringLiteral("<ListaProfile Length=\"-1\"")),
        inlocuit(QStringLiteral("<Opti Length=\"1\""), QStringLiteral("<Opti Length=\"2\"")),
        inlocuit(QStringLiteral("<Debitare Length=\"1\""), QStringLiteral("<Debitare Length=\"1000000\"")),
        inlocuit(QStringLiteral("Cod=\"P1\""), QStringLiteral("Cod=\"P1\" Length_BareStoc=\"100000000\"")),
        QByteArray("<?xml version=\"1.0\"?>"),
        QByteArray("<?xml version=\"1.0\"?><Optimizare><ListaProfile Length=\"1\"><Profil_0>"),
    };
    for (const QByteArray& c : cazuri) {
        SCOPED_TRACE(c.toStdString());
        // A false count is reported as an error of the document, not as the conversion error that
        // a malformed number raises.
        EXPECT_THROW(Citeste(c), EZRXMLError);
    }
}

} // namespace
} // namespace zr
