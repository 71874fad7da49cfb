/*
 * Turns a saved optimisation document into a list of profiles, each with its settings, its bars
 * with the pieces cut from them, and the pieces left outside the bars. Control goes down the tree:
 * the entry function loads the document and checks the list's length, then one CititorXML reads
 * each profile, its bars and their pieces. Flat records are filled through tables that pair an
 * attribute name with a member, while values with version or fallback rules are read by hand. The
 * reader keeps the document version and a flag of the current profile, which its pieces may
 * inherit, so a profile's own attributes must be read before its pieces. Malformed counts, missing
 * required elements and enumeration values out of range raise an exception.
 */
#include "foundation/FunctiiGenerale.h"
#include "foundation/ZRXML.h"
#include "mobileserver/optimizare/ConversiiOpti.h"
#include "mobileserver/optimizare/IncarcaOptimizare.h"
#include "platform/DateTimeConv.h"
#include "platform/Exceptions.h"

#include <QHash>
#include <QIODevice>

#include <variant>

namespace zr {

namespace {

// An attribute and the member it fills; the kind of the conversion follows from the member,
// except date-times, which are day counts read from date-time text.
template <class R> struct CampXML {
    // UTF-16 text of the attribute name; the tables below give it string literals, so the pointer
    // stays valid for the whole run.
    const char16_t* nume;
    // The pointer type held here picks the conversion in Atribute::Citeste. A member of a further
    // type needs both an alternative here and a matching lambda there, or the code does not
    // compile.
    std::variant<QString R::*, int R::*, double R::*, bool R::*, TTipProfilSimplu R::*,
                 TModExDomeniuOpti R::*>
        camp;
    // Looked at only for double members; on a member of another type it would have no effect.
    bool dataOra = false;
};

// The attribute name is made from the member name, so ZR_P(NrOchi) becomes {u"NrOchi",
// &TDeOptimizat::NrOchi}. Renaming a member therefore also changes the attribute that is read, and
// documents already saved would no longer fill it.
#define ZR_P(f)                                                                                              \
    CampXML<TDeOptimizat> {                                                                                  \
        u## #f, &TDeOptimizat::f                                                                             \
    }
// The same pairing with dataOra set, for members that hold a day count while the document holds
// date-time text.
#define ZR_PD(f)                                                                                             \
    CampXML<TDeOptimizat> {                                                                                  \
        u## #f, &TDeOptimizat::f, true                                                                       \
    }
// The piece attributes read as they stand; swEsteOtel, TipProfilSimpluDupaUtilizare,
// IDUnicProfil and the extra fields have rules of their own.
const CampXML<TDeOptimizat> kCampuriPiesa[] = {
    ZR_P(OrdineGenerare),
    ZR_P(NumarInOptimizare),
    ZR_P(ExDebInOpti),
    ZR_P(tipBara_ScurtareProfilStart),
    ZR_P(LungTaiereOrig),
    ZR_P(LungTaiere),
    ZR_P(LungTotal),
    ZR_P(LungInitial),
    ZR_P(LungInterior),
    ZR_P(LungBandouFrezat),
    ZR_P(RazaCerc),
    ZR_P(LungTotal_GrosT),
    ZR_P(LungTaiereAfisata),
    ZR_P(LungTotalAfisata),
    ZR_P(LungInteriorAfisata),
    ZR_P(CodOtel0),
    ZR_P(CodOtel1),
    ZR_P(CodOtel2),
    ZR_P(CodOtel3),
    ZR_P(CodOtel4),
    ZR_P(CodOtel5),
    ZR_P(CodOtel6),
    ZR_P(CodOtel7),
    ZR_P(CodOtel8),
    ZR_P(CodOtel9),
    ZR_P(DenOtel0),
    ZR_P(DenOtel1),
    ZR_P(DenOtel2),
    ZR_P(DenOtel3),
    ZR_P(DenOtel4),
    ZR_P(DenOtel5),
    ZR_P(DenOtel6),
    ZR_P(DenOtel7),
    ZR_P(DenOtel8),
    ZR_P(DenOtel9),
    ZR_P(DenOtel0S),
    ZR_P(DenOtel1S),
    ZR_P(DenOtel2S),
    ZR_P(DenOtel3S),
    ZR_P(DenOtel4S),
    ZR_P(DenOtel5S),
    ZR_P(DenOtel6S),
    ZR_P(DenOtel7S),
    ZR_P(DenOtel8S),
    ZR_P(DenOtel9S),
    ZR_P(LungOtel),
    ZR_P(Unghi1Otel),
    ZR_P(Unghi2Otel),
    ZR_P(CodPrag),
    ZR_P(DenPrag),
    ZR_P(DenPragScurta),
    ZR_P(DenAccesoriu),
    ZR_P(GrupaAcc),
    ZR_P(ObsAccesoriu),
    ZR_P(NrOchi),
    ZR_P(UnghiA),
    ZR_P(UnghiB),
    ZR_P(InvSensLaDescExt),
    ZR_P(Unghi1),
    ZR_P(Unghi2),
    ZR_P(UnghiBeta1),
    ZR_P(UnghiBeta2),
    ZR_P(Unghi1Afisat),
    ZR_P(Unghi2Afisat),
    ZR_P(Unghi1Bold),
    ZR_P(Unghi2Bold),
    ZR_P(swUnghi1Null),
    ZR_P(swUnghi2Null),
    ZR_P(PozProfil),
    ZR_P(AreManer),
    ZR_P(PozProfilSimplu),
    ZR_P(PozProfilSimpluRO),
    ZR_P(NrProfilInCadru),
    ZR_P(PozObligProfilOV),
    ZR_P(CotaManer),
    ZR_P(DenManer),
    ZR_P(GrosT),
    ZR_P(NumeCom),
    ZR_P(NumeClient),
    ZR_P(Obiect),
    ZR_P(TipObj),
    ZR_P(CodObiect),
    ZR_P(Amplasare),
    ZR_P(ObjObs),
    ZR_P(OptiuniSelFerUsa),
    ZR_P(OptiuniSelComplet),
    ZR_P(ObjSerie),
    ZR_P(ObjSubSerie),
    ZR_P(IDUnicClient),
    ZR_P(IDUnicOferta),
    ZR_P(NrOferta),
    ZR_PD(DataTabelOferta),
    ZR_PD(DataLivrare),
    ZR_P(DataMontaj),
    ZR_P(CodUnicComanda),
    ZR_P(CodCicluProd),
    ZR_P(CodInternComanda),
    ZR_P(CodIntern2Comanda),
    ZR_P(CodIntern3Comanda),
    ZR_P(Sertar),
    ZR_P(SertarMax),
    ZR_P(ID_FerUsa),
    ZR_P(SertarBnd),
    ZR_P(ID_SertarPrSup),
    ZR_P(PozObj),
    ZR_P(PozFerUsa),
    ZR_P(ID_Rama),
    ZR_P(ID_RamaDeLaToc),
    ZR_P(ImagineObj),
    ZR_P(TipProfil),
    ZR_P(TipProfilSimplu),
    ZR_P(TipProfilPVC),
    ZR_P(IDUnicProfilBaza),
    ZR_P(NrTermopanBagheta),
    ZR_P(BaghetaDirectInCadru),
    ZR_P(LungSiUnghiIdenticeCuProfilBaza),
    ZR_P(Lung_Alaturi),
    ZR_P(NrUnicProfil),
    ZR_P(PrimulCodUnicElement),
    ZR_P(CodUnicElement),
    ZR_P(Fero_Marca),
    ZR_P(Fero_Desc),
    ZR_P(Fero_Set),
    ZR_P(ObjFeroMarcaCuloare),
    ZR_P(DeschidereExt),
    ZR_P(C_OtelA),
    ZR_P(C_OtelB),
    ZR_P(C_DifA),
    ZR_P(C_DifB),
    ZR_P(C_DifA_Buza),
    ZR_P(C_DifB_Buza),
    ZR_P(C_SuduraA),
    ZR_P(C_SuduraB),
    ZR_P(C_DifTotA),
    ZR_P(C_DifTotB),
    ZR_P(CodPrindereA),
    ZR_P(CodPrindereB),
    ZR_P(DenImbinareA),
    ZR_P(DenImbinareB),
    ZR_P(CodPtPrelucrari),
    ZR_P(CodClient),
    ZR_P(CodUnicOferta),
    ZR_P(CodPunctOfertare),
    ZR_P(DZ_Cod),
    ZR_P(DZ_Denumire),
    ZR_P(ObsOferta),
    ZR_P(OrasLivrare),
    ZR_P(JudetLivrare),
    ZR_P(TaraLivrare),
    ZR_P(Dealer),
    ZR_P(Sertar_v2),
    ZR_P(Carucior_v2),
    ZR_P(Sertar_v2_FerUsa),
    ZR_P(Carucior_v2_FerUsa),
    ZR_P(Sertar_v2_Bnd),
    ZR_P(Carucior_v2_Bnd),
    ZR_P(Sertar_v2_PrSup),
    ZR_P(Carucior_v2_PrSup),
    ZR_P(ID_Sertare_Cercevele),
    ZR_P(ID_Sertare_Cercevele_v2),
    ZR_P(ID_Sertare_Bagheta),
    ZR_P(ID_Sertare_Bagheta_Ochi),
    ZR_P(ID_Sertare_BaghetaCuOchi),
    ZR_P(ID_Sertare_Bagheta_v2CuOchi),
    ZR_P(LungOtel_Nerotunjit),
    ZR_P(NrBucataFereastra),
    ZR_P(ObjNrBuc),
    ZR_P(NrRama),
    ZR_P(IndexRama),
    ZR_P(OrdineDebitare),
    ZR_P(ToateSertareleFer),
    ZR_P(ToateCarutSertarV2Fer),
    ZR_P(Denumire),
    ZR_P(swLungimeModificata),
    ZR_P(Div1_Cod),
    ZR_P(Label_Cod),
    ZR_P(CampSupElmXML),
    ZR_P(GrosimeTermopanDinConsum),
    ZR_P(CodBaghetaDinConsum),
    ZR_P(CodGarnituraGeamDinConsum),
    ZR_P(DimBaghete),
    ZR_P(EsteDreptunghi),
    ZR_P(EsteInCCV),
    ZR_P(FeroCuBroasca),
    ZR_P(FeroCuArticol1),
    ZR_P(DornmassBroasca),
    ZR_P(ObsOchiuri),
    ZR_P(LivrarePeFer),
    ZR_P(AreAccSauPrCuLivrarePeFer),
    ZR_P(LabelCod0),
    ZR_P(LabelVal0),
    ZR_P(LabelCod1),
    ZR_P(LabelVal1),
    ZR_P(LabelCod2),
    ZR_P(LabelVal2),
    ZR_P(LabelCod3),
    ZR_P(LabelVal3),
    ZR_P(LabelCod4),
    ZR_P(LabelVal4),
    ZR_P(LabelCod5),
    ZR_P(LabelVal5),
    ZR_P(LabelCod6),
    ZR_P(LabelVal6),
    ZR_P(LabelCod7),
    ZR_P(LabelVal7),
    ZR_P(LabelCod8),
    ZR_P(LabelVal8),
    ZR_P(LabelCod9),
    ZR_P(LabelVal9),
    ZR_P(swFaraArmatura),
    ZR_P(loc_CotaManer),
    ZR_P(loc_Info),
    ZR_P(loc_UnealtaSuruburi),
    ZR_P(loc_DenumirePrag),
    ZR_P(loc_CategorieCuloare),
    ZR_P(loc_NrLaturiDebavurare),
    ZR_P(loc_SurubArmatura),
    ZR_P(loc_TextTocFix),
    ZR_P(loc_TextTocFaraCcv),
    ZR_P(loc_TextAreBandou),
    ZR_P(loc_TextFaraArmatura),
    ZR_P(loc_PozProfilSimplu),
    ZR_P(loc_NrOchi),
    ZR_P(loc_PrelucratCaBandou),
    ZR_P(loc_PrelucratCaStulp),
    ZR_P(loc_PrelucratCaAdausToc),
    ZR_P(loc_PrelucratCaToc),
    ZR_P(loc_PrelucratCaCcv),
    ZR_P(loc_NrCercevelePerFereastra),
    ZR_P(loc_ArePrelucrari),
};
#undef ZR_P
#undef ZR_PD

// Pairs names as ZR_P does, but for the cutting settings; here too the member name is part of the
// document format.
#define ZR_C(f)                                                                                              \
    CampXML<TSetariCNC> {                                                                                    \
        u## #f, &TSetariCNC::f                                                                               \
    }
// The cutting settings a "SetariCNC" element carries; the welding ranges and Initializat
// are never stored there.
const CampXML<TSetariCNC> kCampuriSetariCNC[] = {
    ZR_C(NrFisier),
    ZR_C(NrStoc),
    ZR_C(NrStocResturi),
    ZR_C(NrSetariCNC),
    ZR_C(ExNereg),
    ZR_C(Doar45Grade),
    ZR_C(Deb_AdausLaNereg90),
    ZR_C(Deb_AdausLaNereg90_Unghiuri),
    ZR_C(Deb_AdausLaNereg90_U1),
    ZR_C(Deb_AdausLaNereg90_U2),
    ZR_C(ExDomeniu),
    ZR_C(ExInDomeniu),
    ZR_C(Domeniu1),
    ZR_C(Domeniu2),
    ZR_C(Deb_ExcludeDomeniuUnghi),
    ZR_C(Deb_ExcludeDomeniuUnghi_U1),
    ZR_C(Deb_ExcludeDomeniuUnghi_U2),
    ZR_C(Deb_ExcludeDomeniuUnghi_U1_2),
    ZR_C(Deb_ExcludeDomeniuUnghi_U2_2),
    ZR_C(Deb_ExcludeCompletBoltele),
    ZR_C(Deb_ExcludeTotulInAfaraDeBolte),
    ZR_C(Deb_ExcludeCompletBagheteDinRameImpartite),
    ZR_C(Deb_ExcludeCompletBagheteDinTocurileImpartite),
    ZR_C(Deb_EticNuSeListeazaLaDebitare),
    ZR_C(Deb_GrosimeDisc),
    ZR_C(Deb_GrosimeDiscDubla),
    ZR_C(Deb_PierdereLaInceput),
    ZR_C(Deb_PierdereLaSfarsit),
    ZR_C(ModExcludereDomeniu1),
    ZR_C(ModExcludereDomeniu2),
    ZR_C(Deb_LungMinIncarcare),
    ZR_C(Deb_LungMaxRest),
    ZR_C(Deb_LungRest2),
    ZR_C(Deb_MMAjustareRestInStoc),
    ZR_C(Deb_IndreaptaRest),
    ZR_C(Deb_IndreaptaSiPierderea),
    ZR_C(Deb_LMT2_DouaDimDeTaiereDeodata),
    ZR_C(InvStDrLaTocExt),
    ZR_C(ReorganizareSertar),
    ZR_C(SertarBaghetaSeparat),
    ZR_C(Opti_InvPrPeBara),
    ZR_C(DenumireDoc),
    ZR_C(CodSetariMasini),
    ZR_C(DenumireDocVarianta),
    ZR_C(FaraResturi),
    ZR_C(OSinguraLungBara),
    ZR_C(ColoaneRastel_Bagheta),
    ZR_C(LiniiRastel_Bagheta),
    ZR_C(DubleazaColoaneSertar_Bagheta),
    ZR_C(ColoaneRastel_Toc),
    ZR_C(LiniiRastel_Toc),
    ZR_C(DubleazaColoaneSertar_Toc),
    ZR_C(ColoaneRastel),
    ZR_C(LiniiRastel),
    ZR_C(DubleazaColoaneSertar),
};
#undef ZR_C

// Being marked as never returning, it lets Copii::Necesar dereference its pointer right after the
// null test.
[[noreturn]] void ElementLipsa(const QString& nume) {
    throw EZRXMLError(QStringLiteral("The optimisation document has no element \"%1\"").arg(nume));
}

// Attribute readers of one element.
class Atribute {
public:
    // Only a reference to the node is kept, so a reader must not outlive the document it reads
    // from.
    explicit Atribute(const TZRXMLNode& n) : FN(n) {}

    // Text hands the attribute on as it stands, while the readers below convert it. Those for
    // integers and reals pass 0 as the fallback and the one for flags passes false.
    QString Text(const QString& a) const { return FN.GetAttribute(a); }
    int Intreg(const QString& a) const { return IntregDinTextXML(FN.GetAttribute(a), 0); }
    qint64 Int64(const QString& a) const { return Int64DinTextXML(FN.GetAttribute(a)); }
    double Real(const QString& a) const { return RealDinTextXML(FN.GetAttribute(a), 0); }
    bool Flag(const QString& a) const { return BooleanDinTextXML(FN.GetAttribute(a), false); }
    double DataOra(const QString& a) const {
        return dateTimeToDayCount(DataOraDinTextXML(FN.GetAttribute(a)));
    }
    // An ordinal outside the enumeration is refused rather than stored.
    template <class E> E Enumerare(const QString& a, E ultim) const {
        // Checks only the range 0 to ultim, so it suits enumerations whose values run without gaps
        // from 0. With a last ordinal of 3, a 3 is accepted, while 4 and -1 raise EConvertError.
        const int v = Intreg(a);
        if (v < 0 || v > static_cast<int>(ultim))
            throw EConvertError(QStringLiteral("'%1' is not a valid value of %2").arg(v).arg(a));
        return static_cast<E>(v);
    }
    // A count of elements that cannot pass what the document holds.
    int Numar(const QString& a, int maxim) const {
        // Callers size vectors with the result, so the limit is tested before any memory is asked
        // for. A Length of 5 over 3 child elements raises, and so does -1, while 0 gives an empty
        // list.
        const int n = Intreg(a);
        if (n < 0 || n > maxim)
            throw EZRXMLError(
                QStringLiteral("The optimisation document gives %1 a value of %2").arg(a).arg(n));
        return n;
    }

    // Fills one member of r from the attribute of the same name. std::visit calls the lambda whose
    // parameter matches the stored member pointer, so a table row needs no conversion code of its
    // own. The two enumerations go through Enumerare with their last permitted value, and a bad
    // ordinal there ends the whole reading.
    template <class R> void Citeste(const CampXML<R>& c, R& r) const {
        const QString a = QString::fromUtf16(c.nume);
        std::visit(Supraincarcat{
                       [&](QString R::*m) { r.*m = Text(a); }, [&](int R::*m) { r.*m = Intreg(a); },
                       [&](double R::*m) { r.*m = c.dataOra ? DataOra(a) : Real(a); },
                       [&](bool R::*m) { r.*m = Flag(a); },
                       [&](TTipProfilSimplu R::*m) { r.*m = Enumerare(a, TTipProfilSimplu::RamaSudataAcc); },
                       [&](TModExDomeniuOpti R::*m) { r.*m = Enumerare(a, ModExDomeniu_Int); }},
                   c.camp);
    }

    const TZRXMLNode& Nod() const { return FN; }

private:
    // A reference and not a copy: readers are cheap to create, one for each element.
    const TZRXMLNode& FN;
};

// The first child of each name, looked up once per element instead of a walk per index.
class Copii {
public:
    // Nodes are indexed by name in document order, and a later child with a name already seen is
    // left out. The pointers belong to the document, so the index is valid only as long as the
    // document is.
    explicit Copii(const TZRXMLNode& n) {
        for (int i = 0; i < n.NodesCount(); ++i) {
            TZRXMLNode* c = n.GetNode(i);
            if (!FDupaNume.contains(c->Name()))
                FDupaNume.insert(c->Name(), c);
        }
        // Counts the children with repeated names included. It serves as an upper limit for a
        // Length attribute, not as proof that the numbered elements exist.
        FNumar = n.NodesCount();
    }
    // For elements the format cannot do without: a missing one raises an error that names it.
    // Optional returns null instead and leaves the choice to the caller.
    const TZRXMLNode& Necesar(const QString& nume) const {
        const TZRXMLNode* c = FDupaNume.value(nume);
        if (!c)
            ElementLipsa(nume);
        return *c;
    }
    const TZRXMLNode* Optional(const QString& nume) const { return FDupaNume.value(nume); }
    int Numar() const { return FNumar; }

private:
    QHash<QString, TZRXMLNode*> FDupaNume;
    int FNumar = 0;
};

// Holds what must pass from one level of the tree to a deeper one: the version for the whole
// document and FOtel for the current profile. Because of FOtel one instance reads one profile at a
// time.
class CititorXML {
public:
    explicit CititorXML(int verInt) : FVerInt(verInt) {}

    // Fills p in place and appends to its Opti and ExOpti lists, so it expects a fresh record. If
    // something raises midway, p stays partly filled.
    void CitesteProfil(const TZRXMLNode& nod, TListaProfile& p) {
        const Atribute a(nod);
        p.SerieBD = a.Text(QStringLiteral("SerieBD"));
        p.Serie = a.Text(QStringLiteral("Serie"));
        p.Cod = a.Text(QStringLiteral("Cod"));
        p.CodMasina = a.Text(QStringLiteral("CodMasina"));
        p.CategorieCuloare = a.Text(QStringLiteral("CategorieCuloare"));
        p.CodCuloare = a.Text(QStringLiteral("CodCuloare"));
        p.DenCuloare = a.Text(QStringLiteral("DenCuloare"));
        p.Culoare.Baza = a.Text(QStringLiteral("Culoare"));
        p.Culoare.AplInt = a.Text(QStringLiteral("CuloareAplInt"));
        p.Culoare.AplExt = a.Text(QStringLiteral("CuloareAplExt"));
        p.Culoare.AplFlt = a.Text(QStringLiteral("CuloareAplFlt"));
        p.CuloareInt = a.Text(QStringLiteral("CuloareInt"));
        p.CuloareExt = a.Text(QStringLiteral("CuloareExt"));
        p.Denumire = a.Text(QStringLiteral("Denumire"));
        // Below version 9 the flag stands on the profile and applies to all its pieces; from 9 on
        // each piece carries its own. It is set anew for every profile, so nothing carries over
        // from the one before, and it must come before the Opti and ExOpti elements are read.
        FOtel = FVerInt < 9 && a.Flag(QStringLiteral("swEsteOtel"));
        p.C_Total = a.Real(QStringLiteral("C_Total"));
        p.StocBare = a.Int64(QStringLiteral("StocBare"));
        p.StocCapeti = a.Int64(QStringLiteral("StocCapeti"));
        p.BareRamase = a.Int64(QStringLiteral("BareRamase"));
        p.IndiceOpti = a.Real(QStringLiteral("IndiceOpti"));
        p.swPierdereMinProgresiva = a.Flag(QStringLiteral("swPierdereMinProgresiva"));
        p.swDeOptiInitSortatInvers = a.Flag(QStringLiteral("swDeOptiInitSortatInvers"));
        p.LungBaraOK = a.Intreg(QStringLiteral("LungBaraOK"));
        p.vPierdere = a.Real(QStringLiteral("vPierdere"));
        p.vCapeti = a.Real(QStringLiteral("vCapeti"));
        p.vNrCapetiIn = a.Intreg(QStringLiteral("vNrCapetiIn"));
        p.vLungCapetiOut = a.Intreg(QStringLiteral("vLungCapetiOut"));
        p.vNrCapetiOut = a.Intreg(QStringLiteral("vNrCapetiOut"));
        p.vNrBareIn = a.Intreg(QStringLiteral("vNrBareIn"));
        p.vNrBareInMinim = a.Intreg(QStringLiteral("vNrBareInMinim"));
        p.NrStoc = a.Intreg(QStringLiteral("NrStoc"));
        p.NrStocResturi = a.Intreg(QStringLiteral("NrStocResturi"));
        // The second argument is the highest value accepted, so an enumerator added after it would
        // be refused until this call is changed.
        p.OptiPtConsum = a.Enumerare(QStringLiteral("OptiPtConsum"), tacOptiPtConsum_Manual);
        p.ImpartPrInDebLaBara = a.Enumerare(QStringLiteral("ImpartPrInDebLaBara"), tipBara);
        p.LungBaraMax = a.Intreg(QStringLiteral("LungBaraMax"));

        // Stock bars whose attributes are missing read as 0, but the count cannot pass the
        // attributes the element holds.
        const int atribute = nod.Attrs() ? static_cast<int>(nod.Attrs()->size()) : 0;
        // A bar's values are attributes of the profile element, not child elements, which is why
        // the attribute count is the limit here. With 60 attributes, a Length_BareStoc of 61
        // raises before the vector is resized.
        const int nrBare = a.Numar(QStringLiteral("Length_BareStoc"), atribute);
        p.BareStoc.resize(static_cast<std::size_t>(nrBare));
        for (int k = 0; k < nrBare; ++k) {
            // The index sits inside the attribute name: for k = 2 the names are BareStoc2Lungime,
            // BareStoc2StocInitial and BareStoc2StocRamas.
            const QString prefix = QStringLiteral("BareStoc") + QString::number(k);
            TBaraStoc& b = p.BareStoc[static_cast<std::size_t>(k)];
            b.Lungime = a.Intreg(prefix + QStringLiteral("Lungime"));
            b.StocInitial = a.Int64(prefix + QStringLiteral("StocInitial"));
            b.StocRamas = a.Int64(prefix + QStringLiteral("StocRamas"));
        }

        p.TipProfil = a.Text(QStringLiteral("TipProfil"));
        p.TipProfilSimplu = a.Enumerare(QStringLiteral("TipProfilSimplu"), TTipProfilSimplu::RamaSudataAcc);
        p.CodCuloareAfisata = a.Text(QStringLiteral("CodCuloareAfisata"));
        p.CuloareAfisata = a.Text(QStringLiteral("CuloareAfisata"));
        p.Marca = a.Text(QStringLiteral("Marca"));
        p.SufixCod = a.Text(QStringLiteral("SufixCod"));
        p.C_Latime = a.Real(QStringLiteral("C_Latime"));
        p.C_Buza = a.Real(QStringLiteral("C_Buza"));

        const Copii copii(nod);
        // Setari is required even when SetariCNC is present; the reference is kept because it is
        // also the source of the cutting settings when SetariCNC is absent.
        const TZRXMLNode& setari = copii.Necesar(QStringLiteral("Setari"));
        CitesteSetari(setari, p.Setari);
        // A document without a SetariCNC element keeps a few cutting values on Setari itself, and
        // these are taken instead. The two sources are not merged: when SetariCNC exists, the
        // cutting attributes on Setari are not read.
        if (const TZRXMLNode* cnc = copii.Optional(QStringLiteral("SetariCNC")))
            CitesteSetariCNC(*cnc, p.SetariCNC);
        else
            CitesteSetariCNCDinSetari(setari, p.SetariCNC);

        const TZRXMLNode& opti = copii.Necesar(QStringLiteral("Opti"));
        const Copii bare(opti);
        // The limit is the number of children of Opti, and each bar is then looked up by name.
        // With Length 2 and the children Opti_0 and Opti_2 the count passes, but the lookup of
        // Opti_1 raises.
        const int nrOpti = Atribute(opti).Numar(QStringLiteral("Length"), bare.Numar());
        p.Opti.reserve(static_cast<std::size_t>(nrOpti));
        for (int j = 0; j < nrOpti; ++j) {
            // The bar is created in the list first and filled there, so no finished record with
            // its pieces has to be moved.
            p.Opti.emplace_back();
            CitesteBara(bare.Necesar(QStringLiteral("Opti_") + QString::number(j)), p.Opti.back());
        }

        const TZRXMLNode& exOpti = copii.Necesar(QStringLiteral("ExOpti"));
        // The pieces that lie outside the bars have the same form as those of a bar; only the
        // element and the name prefix differ.
        CitestePiese(exOpti, QStringLiteral("ExOpti_"), p.ExOpti);
        p.NrRamaseDupaOpti = a.Intreg(QStringLiteral("NrRamaseDupaOpti"));
    }

private:
    static void CitesteSetari(const TZRXMLNode& nod, TSetariProfile& s) {
        const Atribute a(nod);
        // Starting from a default record gives the members not read below a known value, whatever
        // s held before.
        s = TSetariProfile{};
        s.NrMinimBare = a.Flag(QStringLiteral("NrMinimBare"));
        s.Domeniu2 = a.Intreg(QStringLiteral("Domeniu2"));
        s.LungMinCapeti = a.Intreg(QStringLiteral("LungMinCapeti"));
        s.OptimizareDubla = a.Flag(QStringLiteral("OptimizareDubla"));
        s.OptimizareSimplaPeUltimaBaraDacaIntra =
            a.Flag(QStringLiteral("OptimizareSimplaPeUltimaBaraDacaIntra"));
        s.ComandaUtilaje = a.Flag(QStringLiteral("ComandaUtilaje"));
        s.Grupare = a.Text(QStringLiteral("Grupare"));
        s.GrupaSertarRest = a.Text(QStringLiteral("GrupaSertarRest"));
        s.swDenProfilDinStoc = a.Flag(QStringLiteral("swDenProfilDinStoc"));
        s.IgnoraMsgFolosit = a.Flag(QStringLiteral("IgnoraMsgFolosit"));
        s.CodBacSudura = a.Text(QStringLiteral("CodBacSudura"));
        s.LimitaVechimeRest = a.Intreg(QStringLiteral("LimitaVechimeRest"));
    }

    static void CitesteSetariCNC(const TZRXMLNode& nod, TSetariCNC& s) {
        const Atribute a(nod);
        // The reset matters for the members that have no row in the table: they end with their
        // defaults and not with old values.
        s = TSetariCNC{};
        for (const CampXML<TSetariCNC>& c : kCampuriSetariCNC)
            a.Citeste(c, s);
    }

    // Here the attribute names lack the Deb_ prefix of the members they fill, so the table cannot
    // be used. Cutting settings not named below stay at their defaults.
    static void CitesteSetariCNCDinSetari(const TZRXMLNode& setari, TSetariCNC& s) {
        const Atribute a(setari);
        s = TSetariCNC{};
        s.Deb_GrosimeDisc = a.Real(QStringLiteral("GrosimeDisc"));
        s.Deb_GrosimeDiscDubla = a.Flag(QStringLiteral("GrosimeDiscDubla"));
        s.Deb_PierdereLaInceput = a.Intreg(QStringLiteral("PierdereLaInceput"));
        s.Deb_PierdereLaSfarsit = a.Intreg(QStringLiteral("PierdereLaSfarsit"));
        s.Deb_IndreaptaRest = a.Flag(QStringLiteral("IndreaptaRest"));
        s.Deb_IndreaptaSiPierderea = a.Flag(QStringLiteral("IndreaptaSiPierderea"));
    }

    // The bar's own values are attributes, while its pieces lie one level down in a Debitare
    // element, which must exist even for a bar without pieces.
    void CitesteBara(const TZRXMLNode& nod, TOptimizat& o) {
        const Atribute a(nod);
        o.Lung = a.Intreg(QStringLiteral("Lung"));
        o.Bara = a.Flag(QStringLiteral("Bara"));
        o.LungRamas = a.Real(QStringLiteral("LungRamas"));
        o.swCeARamasEsteRest = a.Flag(QStringLiteral("swCeARamasEsteRest"));
        o.swRestulSeTaieInDoua = a.Flag(QStringLiteral("swRestulSeTaieInDoua"));
        o.LungRest2 = a.Intreg(QStringLiteral("LungRest2"));
        o.SertarRestIntrat = a.Intreg(QStringLiteral("SertarRestIntrat"));
        o.IDRestIntrat = a.Int64(QStringLiteral("IDRestIntrat"));
        o.CodCicluProdRestIntrat = a.Intreg(QStringLiteral("CodCicluProdRestIntrat"));
        o.NrFisierCNCRestIntrat = a.Intreg(QStringLiteral("NrFisierCNCRestIntrat"));
        o.ID_InStoc = a.Int64(QStringLiteral("ID_InStoc"));
        o.SertarRestRezultat = a.Intreg(QStringLiteral("SertarRestRezultat"));
        o.SertarRest2Rezultat = a.Intreg(QStringLiteral("SertarRest2Rezultat"));
        o.IDRestRezultat = a.Intreg(QStringLiteral("IDRestRezultat"));
        o.IDRest2Rezultat = a.Intreg(QStringLiteral("IDRest2Rezultat"));
        o.ID_InStocRestRezultat = a.Int64(QStringLiteral("ID_InStocRestRezultat"));
        o.ID_InStocRest2Rezultat = a.Int64(QStringLiteral("ID_InStocRest2Rezultat"));
        o.CodCicluProdRestRezultat = a.Intreg(QStringLiteral("CodCicluProdRestRezultat"));
        o.NrFisierCNCRestRezultat = a.Intreg(QStringLiteral("NrFisierCNCRestRezultat"));
        o.swLMT2 = a.Flag(QStringLiteral("swLMT2"));
        // The temporary Copii ends with this statement, but the node it returns belongs to the
        // document and stays valid throughout the call.
        CitestePiese(Copii(nod).Necesar(QStringLiteral("Debitare")), QStringLiteral("Debitare_"), o.Profile);
    }

    // Shared by the bars and by ExOpti. Pieces are appended in the order of their index, whatever
    // their order in the document: Debitare_0 first, then Debitare_1. A missing index below Length
    // raises.
    void CitestePiese(const TZRXMLNode& nod, const QString& prefix, std::vector<TDeOptimizat>& piese) {
        const Copii copii(nod);
        // A Length of 0 leaves the list empty without any lookup of a child.
        const int n = Atribute(nod).Numar(QStringLiteral("Length"), copii.Numar());
        piese.reserve(static_cast<std::size_t>(n));
        for (int k = 0; k < n; ++k) {
            piese.emplace_back();
            CitestePiesa(copii.Necesar(prefix + QString::number(k)), piese.back());
        }
    }

    // The table goes first because a rule below falls back on a member that it fills. The method
    // is const: it reads the version and the profile's flag but changes neither.
    void CitestePiesa(const TZRXMLNode& nod, TDeOptimizat& d) const {
        const Atribute a(nod);
        for (const CampXML<TDeOptimizat>& c : kCampuriPiesa)
            a.Citeste(c, d);
        // From version 9 the piece decides for itself. For version 8 the piece's own attribute is
        // not consulted and the flag of the profile is used.
        d.swEsteOtel = FVerInt >= 9 ? a.Flag(QStringLiteral("swEsteOtel")) : FOtel;
        // The presence test tells a missing attribute from one that holds 0, since 0 is a valid
        // ordinal. Without the attribute, the type just read from TipProfilSimplu is taken, so
        // this must stay after the table loop.
        d.TipProfilSimpluDupaUtilizare =
            nod.HasAttribute(QStringLiteral("TipProfilSimpluDupaUtilizare"))
                ? a.Enumerare(QStringLiteral("TipProfilSimpluDupaUtilizare"), TTipProfilSimplu::RamaSudataAcc)
                : d.TipProfilSimplu;
        // ID_Profil is the other name under which the number may be stored. IDUnicProfil wins when
        // both are present, even if its text is empty.
        d.IDUnicProfil =
            a.Intreg(nod.HasAttribute(QStringLiteral("IDUnicProfil")) ? QStringLiteral("IDUnicProfil")
                                                                      : QStringLiteral("ID_Profil"));
        // When this attribute exists, even empty, the numbered extra fields are not read. Because
        // of the early return, a rule that must hold for every piece has to be placed above this
        // line.
        if (nod.HasAttribute(QStringLiteral("CampSupXML"))) {
            d.CampSupXML = a.Text(QStringLiteral("CampSupXML"));
            return;
        }
        // No count is stored, so the first empty name ends the list. With CampSup0Denumire and
        // CampSup2Denumire but no CampSup1Denumire, only field 0 is read; a field with a name and
        // an empty value is kept.
        for (int i = 0;; ++i) {
            const QString prefix = QStringLiteral("CampSup") + QString::number(i);
            const QString nume = a.Text(prefix + QStringLiteral("Denumire"));
            if (nume.isEmpty())
                break;
            d.CampSup.push_back({nume, a.Text(prefix + QStringLiteral("Valoare"))});
        }
    }

    // Document version, set once by the constructor; in this class only the comparison with 9
    // depends on it.
    int FVerInt;
    // The flag of the profile being read, used for its pieces below version 9 and false from 9 on.
    bool FOtel = false;
};

} // namespace

// Appends the profiles to ALista without clearing it. When an exception leaves the function,
// ALista keeps the profiles already read and possibly one half filled, so a caller that catches it
// should not use the list as complete.
void CitesteOptimizareXML(QIODevice& AStream, TArrayOfTListaProfile& ALista) {
    // Owns all nodes used below. The records receive values and hold no node, so they outlive the
    // document.
    TZRXMLDocument doc;
    doc.LoadFromStream(AStream);
    const TZRXMLNode* radacina = doc.DocumentElement();
    if (!radacina)
        throw EZRXMLError(QStringLiteral("The optimisation document holds no XML element"));
    const Atribute a(*radacina);
    (void)a.Text(QStringLiteral("Ver"));
    // A document without VerInt counts as version 0 and so follows the rules for versions below 9.
    CititorXML cititor(a.Intreg(QStringLiteral("VerInt")));

    const TZRXMLNode& lista = Copii(*radacina).Necesar(QStringLiteral("ListaProfile"));
    const Copii profile(lista);
    // The same check as for bars and pieces, done before ALista reserves its room: the stated
    // length cannot exceed the children present.
    const int n = Atribute(lista).Numar(QStringLiteral("Length"), profile.Numar());
    ALista.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        ALista.emplace_back();
        // Profiles are found by name from Profil_0 upward, so the list follows the indices and not
        // the order of the elements. The one reader serves them all, with its profile flag
        // replaced at each call.
        cititor.CitesteProfil(profile.Necesar(QStringLiteral("Profil_") + QString::number(i)), ALista.back());
    }
}

} // namespace zr
