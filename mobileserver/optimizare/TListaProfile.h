/*
 * Holds an optimisation as nested records: a TListaProfile owns its bars, each bar owns the pieces
 * cut from it, and the settings sit beside them. Totals such as loss and leftover length are
 * computed from the bars at each call, while the fields beginning with v are stored values. The
 * bar's split fields tie the two together: they are set from LungRamas and the saw settings, and
 * the leftover methods read them. Fields are public and are not checked when set, so code that
 * changes a bar by hand must keep these in step.
 */
#pragma once

// One optimisation document in memory: the optimised profiles with their settings, the bars
// cut, the pieces cut from each bar and the stock bars. Plain value records: a new record has
// every number 0, every text empty, every flag false and every array empty.
#include "foundation/DefinitiiGeneraleZR.h"
#include "foundation/QKDefs.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace zr {

// Declared only, because the records hold mere pointers to these classes; the header then needs
// nothing from the order model.
class TProfil;
class TCustomFereastraUsa;
class TCustomComandaCFU;

using PProfil = TProfil*;
// Machining operations of a piece; the order model fills them, no document carries them.
using TPrelucrari = QStringList;

// Declared ahead because TOptimizat takes it by reference before its definition below.
struct TSetariCNC;

// One piece to cut. Date-times are day counts since 1899-12-30.
struct TDeOptimizat {
    int OrdineGenerare = 0;
    int NumarInOptimizare = 0;
    // The piece has a place on the bar but is not to be cut there. It is left out of
    // LungTotalProfileDebitate, and StergeProfileExDebInOpti removes it and returns its length to
    // the rest.
    bool ExDebInOpti = false;
    bool swEsteOtel = false;
    bool tipBara_ScurtareProfilStart = false;
    double LungTaiereOrig = 0;
    // The length LungimePierdere takes off the bar for this piece.
    double LungTaiere = 0;
    // The length summed for pieces on bars by LungTotalProfileOptimizate and for pieces outside
    // them by LungTotalExOpti.
    double LungTotal = 0;
    double LungInitial = 0;
    double LungInterior = 0;
    double LungBandouFrezat = 0;
    double RazaCerc = 0;
    // The length the bar regains when the piece is taken off. It is a stored value, not the result
    // of LungTaiere_GrosT.
    double LungTotal_GrosT = 0;
    double LungTaiereAfisata = 0;
    // The length behind LungTotalProfileDebitate, and so behind the loss share in
    // PierdereTotalaCalculata.
    double LungTotalAfisata = 0;
    double LungInteriorAfisata = 0;
    // Ten separate fields; CodOtelX reaches them by number, so CodOtelX(3) reads CodOtel3.
    QString CodOtel0, CodOtel1, CodOtel2, CodOtel3, CodOtel4, CodOtel5, CodOtel6, CodOtel7, CodOtel8,
        CodOtel9;
    QString DenOtel0, DenOtel1, DenOtel2, DenOtel3, DenOtel4, DenOtel5, DenOtel6, DenOtel7, DenOtel8,
        DenOtel9;
    QString DenOtel0S, DenOtel1S, DenOtel2S, DenOtel3S, DenOtel4S, DenOtel5S, DenOtel6S, DenOtel7S, DenOtel8S,
        DenOtel9S;
    double LungOtel = 0;
    double Unghi1Otel = 0;
    double Unghi2Otel = 0;
    QString CodPrag, DenPrag, DenPragScurta, DenAccesoriu, GrupaAcc, ObsAccesoriu, NrOchi;
    double UnghiA = 0;
    double UnghiB = 0;
    bool InvSensLaDescExt = false;
    double Unghi1 = 0;
    double Unghi2 = 0;
    double UnghiBeta1 = 0;
    double UnghiBeta2 = 0;
    double Unghi1Afisat = 0;
    double Unghi2Afisat = 0;
    QString Unghi1Bold, Unghi2Bold;
    bool swUnghi1Null = false;
    bool swUnghi2Null = false;
    QString PozProfil, AreManer, PozProfilSimplu, PozProfilSimpluRO;
    int NrProfilInCadru = 0;
    QString PozObligProfilOV;
    double CotaManer = 0;
    QString DenManer;
    double GrosT = 0;
    QString NumeCom, NumeClient, Obiect, TipObj, CodObiect, Amplasare, ObjObs, OptiuniSelFerUsa,
        OptiuniSelComplet, ObjSerie, ObjSubSerie, IDUnicClient, IDUnicOferta;
    int NrOferta = 0;
    // The default 0 is itself a valid day count, the base day, so it can't be told from a date
    // that was set to that day.
    double DataTabelOferta = 0;
    double DataLivrare = 0;
    double DataMontaj = 0;
    int CodUnicComanda = 0;
    int CodCicluProd = 0;
    QString CodInternComanda, CodIntern2Comanda, CodIntern3Comanda;
    int Sertar = 0;
    int SertarMax = 0;
    int ID_FerUsa = 0;
    int SertarBnd = 0;
    int ID_SertarPrSup = 0;
    int PozObj = 0;
    int PozFerUsa = 0;
    int ID_Rama = 0;
    int ID_RamaDeLaToc = 0;
    QString ImagineObj, TipProfil;
    TTipProfilSimplu TipProfilSimplu = TTipProfilSimplu::Nedeterminat;
    TTipProfilSimplu TipProfilSimpluDupaUtilizare = TTipProfilSimplu::Nedeterminat;
    QString TipProfilPVC;
    int IDUnicProfil = 0;
    // 0 means there is no base profile, and the two IDUnicProfilBaza methods then fall back to
    // IDUnicProfil.
    int IDUnicProfilBaza = 0;
    int NrTermopanBagheta = 0;
    bool BaghetaDirectInCadru = false;
    // Has an effect only together with a nonzero IDUnicProfilBaza.
    bool LungSiUnghiIdenticeCuProfilBaza = false;
    double Lung_Alaturi = 0;
    int NrUnicProfil = 0;
    int PrimulCodUnicElement = 0;
    int CodUnicElement = 0;
    QString Fero_Marca, Fero_Desc, Fero_Set, ObjFeroMarcaCuloare;
    bool DeschidereExt = false;
    double C_OtelA = 0, C_OtelB = 0, C_DifA = 0, C_DifB = 0, C_DifA_Buza = 0, C_DifB_Buza = 0;
    double C_SuduraA = 0, C_SuduraB = 0, C_DifTotA = 0, C_DifTotB = 0;
    QString CodPrindereA, CodPrindereB, DenImbinareA, DenImbinareB, CodPtPrelucrari, CodClient;
    int CodUnicOferta = 0;
    int CodUnicOfertaBaza = 0;
    QString CodPunctOfertare, DZ_Cod, DZ_Denumire, ObsOferta, OrasLivrare, JudetLivrare, TaraLivrare, Dealer,
        Sertar_v2;
    int Carucior_v2 = 0;
    QString Sertar_v2_FerUsa;
    int Carucior_v2_FerUsa = 0;
    QString Sertar_v2_Bnd;
    int Carucior_v2_Bnd = 0;
    QString Sertar_v2_PrSup;
    int Carucior_v2_PrSup = 0;
    QString ID_Sertare_Cercevele, ID_Sertare_Cercevele_v2, ID_Sertare_Bagheta, ID_Sertare_Bagheta_Ochi,
        ID_Sertare_BaghetaCuOchi, ID_Sertare_Bagheta_v2CuOchi;
    double LungOtel_Nerotunjit = 0;
    int NrBucataFereastra = 0;
    int ObjNrBuc = 0;
    int NrRama = 0;
    int IndexRama = 0;
    int OrdineDebitare = 0;
    QString ToateSertareleFer, ToateCarutSertarV2Fer, Denumire;
    bool swLungimeModificata = false;
    // CampSupXML is the packed form of CampSup. Reading through ValoareCampSup unpacks it and
    // empties the text, after which the vector alone holds the data.
    QString Div1_Cod, Label_Cod, CampSupXML;
    std::vector<TZRNameValuePairStr> CampSup;
    // The same packed and unpacked pair as CampSupXML and CampSup, unpacked independently of it.
    QString CampSupElmXML;
    std::vector<TZRNameValuePairStr> CampSupElm;
    int GrosimeTermopanDinConsum = 0;
    QString CodBaghetaDinConsum, CodGarnituraGeamDinConsum, DimBaghete;
    bool EsteDreptunghi = false;
    bool EsteInCCV = false;
    bool FeroCuBroasca = false;
    bool FeroCuArticol1 = false;
    double DornmassBroasca = 0;
    QString ObsOchiuri;
    bool LivrarePeFer = false;
    bool AreAccSauPrCuLivrarePeFer = false;
    bool loc_AreAccDinGrupeCuLivrarePeFer = false;
    QString LabelCod0, LabelVal0, LabelCod1, LabelVal1, LabelCod2, LabelVal2, LabelCod3, LabelVal3, LabelCod4,
        LabelVal4, LabelCod5, LabelVal5, LabelCod6, LabelVal6, LabelCod7, LabelVal7, LabelCod8, LabelVal8,
        LabelCod9, LabelVal9;
    QString CNC_Unelte;
    TPrelucrari CNC_Prelucrari, CNC_PrelucrariPtV, CNC_PrelucrariOrvell;
    // Picks the end whose value C_OtelP0 returns: C_OtelA when set, else C_OtelB.
    bool Punct0LaCapatA = false;
    TDirAxaX DirAxaX = daCeas;
    bool swFaraArmatura = false;
    QString loc_CotaManer, loc_Info, loc_UnealtaSuruburi, loc_DenumirePrag, loc_CategorieCuloare;
    int loc_NrLaturiDebavurare = 0;
    QString loc_SurubArmatura, loc_TextTocFix, loc_TextTocFaraCcv, loc_TextAreBandou, loc_TextFaraArmatura,
        loc_TextSusEtichetaBnd, loc_TextJosEtichetaBnd, loc_PozProfilSimplu, loc_NrOchi;
    bool loc_PrelucratCaBandou = false;
    bool loc_PrelucratCaStulp = false;
    bool loc_PrelucratCaAdausToc = false;
    bool loc_PrelucratCaToc = false;
    bool loc_PrelucratCaCcv = false;
    int loc_NrCercevelePerFereastra = 0;
    bool loc_ArePrelucrari = false;
    QString loc_PozBlocatori;
    // Links into the order model while optimising; not owned, never in a document.
    PProfil loc_PProfil = nullptr;
    // Copying a piece copies only the address, so copies refer to the same object and may use it
    // only while the order model keeps it alive.
    TCustomFereastraUsa* loc_FerUsa = nullptr;
    TCustomComandaCFU* loc_Comanda = nullptr;
    int loc_IndexRama = 0;

    // Index 0..9; any other raises EArgumentOutOfRange.
    QString CodOtelX(int Index) const;
    QString DenOtelX(int Index) const;
    double LungTaiere_GrosT() const { return LungTaiere + GrosT; }
    double C_OtelP0() const { return Punct0LaCapatA ? C_OtelA : C_OtelB; }
    // The base profile's number when there is one, whatever the lengths and angles.
    int IDUnicProfilBazaOricare() const { return IDUnicProfilBaza != 0 ? IDUnicProfilBaza : IDUnicProfil; }
    // Stricter than IDUnicProfilBazaOricare: the base number is given only when length and angles
    // match the base. With own number 12 and base 7, it returns 7 if they match and 12 if not,
    // while the other returns 7 in both cases.
    int IDUnicProfilBazaLungUnghiIdentice() const {
        return IDUnicProfilBaza != 0 && LungSiUnghiIdenticeCuProfilBaza ? IDUnicProfilBaza : IDUnicProfil;
    }
    // The pairs from their XML text, which is then emptied; EZRXMLError for malformed text.
    void InitializeazaCampSupDinXML();
    void InitializeazaCampSupElmDinXML();
    // Not const, because the first call may unpack the XML text. It can therefore raise
    // EZRXMLError, and a piece shared between threads needs a lock even for reading.
    QString ValoareCampSup(const QString& ADenumire);
    QString ValoareCampSupElm(const QString& ADenumire);
    QString GenereazaXMLDinCampSup() const;
    QString GenereazaXMLDinCampSupElm() const;
    bool NuEsteOtel() const { return !swEsteOtel; }
};

// One bar cut in the optimisation, with the stock rows it came from and the leftovers it left.
struct TOptimizat {
    int Lung = 0;
    // Set for entries that NrBareIn and LungTotalBareIntrate count as bars. Entries without it
    // still count in LungTotalIntrat.
    bool Bara = false;
    std::vector<TDeOptimizat> Profile;
    // What is left of the bar. SetLungRamas keeps it from going below 0, but a direct assignment
    // does not.
    double LungRamas = 0;
    // Decides whether the rest goes to stock or counts as loss. Without it NrBucRestDePusInStoc
    // gives 0, even if the split flag is set.
    bool swCeARamasEsteRest = false;
    bool swRestulSeTaieInDoua = false;
    // Length of the second part when the rest is split; 0 means two equal parts.
    int LungRest2 = 0;
    // Identifies the stock row only when both IDRestIntrat and ID_InStoc are below 1, together
    // with code, length and drawer group.
    int SertarRestIntrat = 0;
    // The first choice for finding the stock row this bar came from; ID_InStoc is tried next.
    qint64 IDRestIntrat = 0;
    int CodCicluProdRestIntrat = 0;
    int NrFisierCNCRestIntrat = 0;
    qint64 ID_InStoc = 0;
    int SertarRestRezultat = 0;
    int SertarRest2Rezultat = 0;
    int IDRestRezultat = 0;
    int IDRest2Rezultat = 0;
    qint64 ID_InStocRestRezultat = 0;
    qint64 ID_InStocRest2Rezultat = 0;
    int CodCicluProdRestRezultat = 0;
    int NrFisierCNCRestRezultat = 0;
    bool swCopiat = false;
    bool swLMT2 = false;

    double LungimePierdere() const;
    // Turns a negative value into 0, and a NaN too, since the comparison is then false: -3.5 is
    // stored as 0.
    void SetLungRamas(double AValue) { LungRamas = AValue > 0 ? AValue : 0; }
    // Sets both the flag and LungRest2, so it has to be called once LungRamas has its final value.
    // It does not look at swCeARamasEsteRest.
    void Set_swRestulSeTaieInDoua(const TSetariCNC& ASetariCNC);
    int LengthProfileCuExDebInOpti() const;
    int LengthProfileFaraExDebInOpti() const;
    void StergeProfileExDeb(const TSetariCNC& ASetariCNC);
};

// One bar length in stock with its quantities. LungMaxBara looks at the length alone, so a row
// with nothing remaining still counts there.
struct TBaraStoc {
    int Lungime = 0;
    qint64 StocInitial = 0;
    qint64 StocRamas = 0;
};

struct TSetariProfile {
    bool NrMinimBare = false;
    bool NrMinimBareDarCuDomeniu2 = false;
    int Domeniu2 = 0;
    int LungMinCapeti = 0;
    bool OptimizareDubla = false;
    bool OptimizareSimplaPeUltimaBaraDacaIntra = false;
    bool ComandaUtilaje = false;
    QString Grupare;
    // Part of the match when a used leftover is found in stock by its drawer.
    QString GrupaSertarRest;
    bool swDenProfilDinStoc = false;
    bool IgnoraMsgFolosit = false;
    QString CodBacSudura;
    int LimitaVechimeRest = 0;
    bool SetariModificateManual = false;
};

// Settings of the saw and the welding machine. The leftover computations here read three of them:
// the blade width, the longest rest kept whole and the fixed second length.
struct TSetariCNC {
    bool Initializat = false;
    int NrFisier = 0;
    int NrStoc = 0;
    // 0 or less means there is no separate stock for leftovers, and NrStoc serves for them too.
    int NrStocResturi = 0;
    int NrSetariCNC = 0;
    bool ExNereg = false;
    bool Doar45Grade = false;
    double Deb_AdausLaNereg90 = 0;
    int Deb_AdausLaNereg90_Unghiuri = 0;
    int Deb_AdausLaNereg90_U1 = 0;
    int Deb_AdausLaNereg90_U2 = 0;
    bool ExDomeniu = false;
    bool ExInDomeniu = false;
    int Domeniu1 = 0;
    int Domeniu2 = 0;
    bool Deb_ExcludeDomeniuUnghi = false;
    int Deb_ExcludeDomeniuUnghi_U1 = 0;
    int Deb_ExcludeDomeniuUnghi_U2 = 0;
    int Deb_ExcludeDomeniuUnghi_U1_2 = 0;
    int Deb_ExcludeDomeniuUnghi_U2_2 = 0;
    bool Deb_ExcludeCompletBoltele = false;
    bool Deb_ExcludeTotulInAfaraDeBolte = false;
    bool Deb_ExcludeCompletBagheteDinRameImpartite = false;
    bool Deb_ExcludeCompletBagheteDinTocurileImpartite = false;
    bool Deb_EticNuSeListeazaLaDebitare = false;
    double Deb_GrosimeDisc = 0; // saw blade
    bool Deb_GrosimeDiscDubla = false;
    int Deb_PierdereLaInceput = 0;
    int Deb_PierdereLaSfarsit = 0;
    TModExDomeniuOpti ModExcludereDomeniu1 = ModExDomeniu_Ext;
    TModExDomeniuOpti ModExcludereDomeniu2 = ModExDomeniu_Ext;
    int Deb_LungMinIncarcare = 0;
    // A rest of exactly this length stays whole; only a longer one is split.
    int Deb_LungMaxRest = 0;
    // 0 asks for two equal parts. A rest no longer than this value is split equally as well.
    int Deb_LungRest2 = 0;
    int Deb_MMAjustareRestInStoc = 0;
    bool Deb_IndreaptaRest = false;
    bool Deb_IndreaptaSiPierderea = false;
    bool Deb_LMT2_DouaDimDeTaiereDeodata = false;
    bool InvStDrLaTocExt = false;
    bool ReorganizareSertar = false;
    bool SertarBaghetaSeparat = false;
    bool Opti_InvPrPeBara = false;
    bool ExDomeniu_Sudura = false;
    bool ExDomeniu_Sudura2 = false;
    bool ExDomeniu_Sudura3 = false;
    // Three welding ranges are kept side by side, the first without a number in its name. The
    // SuduraX methods pick one by index, so Domeniu1X_SuduraX(2) reads Domeniu1X_Sudura2.
    int Domeniu1X_Sudura = 0, Domeniu1X_Sudura2 = 0, Domeniu1X_Sudura3 = 0;
    int Domeniu2X_Sudura = 0, Domeniu2X_Sudura2 = 0, Domeniu2X_Sudura3 = 0;
    int Domeniu1Y_Sudura = 0, Domeniu1Y_Sudura2 = 0, Domeniu1Y_Sudura3 = 0;
    int Domeniu2Y_Sudura = 0, Domeniu2Y_Sudura2 = 0, Domeniu2Y_Sudura3 = 0;
    bool SortareDupaOpti_Sudura = false;
    QString DenumireDoc, CodSetariMasini, DenumireDocVarianta;
    bool FaraResturi = false;
    bool OSinguraLungBara = false;
    int ColoaneRastel_Bagheta = 0;
    int LiniiRastel_Bagheta = 0;
    bool DubleazaColoaneSertar_Bagheta = false;
    int ColoaneRastel_Toc = 0;
    int LiniiRastel_Toc = 0;
    bool DubleazaColoaneSertar_Toc = false;
    int ColoaneRastel = 0;
    int LiniiRastel = 0;
    bool DubleazaColoaneSertar = false;

    // Index 2 and 3 pick the second and third welding range, any other the first.
    bool ExDomeniu_SuduraX(int Index) const;
    int Domeniu1X_SuduraX(int Index) const;
    int Domeniu1Y_SuduraX(int Index) const;
    int Domeniu2X_SuduraX(int Index) const;
    int Domeniu2Y_SuduraX(int Index) const;
    int NrStocEfectivResturi() const;
};

using TArrayOfTOptimizat = std::vector<TOptimizat>;

// One optimised profile.
struct TListaProfile {
    QString Marca, SerieBD, Serie, Cod, SufixCod, CodMasina, CategorieCuloare, CodCuloare, DenCuloare;
    TCuloareSimplu Culoare;
    QString Denumire, TipProfil;
    TTipProfilSimplu TipProfilSimplu = TTipProfilSimplu::Nedeterminat;
    QString CuloareInt, CuloareExt, CodCuloareAfisata, CuloareAfisata;
    double C_Total = 0;
    qint64 StocBare = 0;
    qint64 StocCapeti = 0;
    qint64 BareRamase = 0;
    TSetariProfile Setari;
    TSetariCNC SetariCNC;
    // The bars in cutting order; IndexOpti in the methods below is a position here.
    // StergeProfileExDebInOpti can drop bars and so shift later positions.
    TArrayOfTOptimizat Opti;
    // Pieces held outside the bars. The totals over Opti do not include them; LungTotalExOpti sums
    // them separately.
    std::vector<TDeOptimizat> ExOpti;
    int NrRamaseDupaOpti = 0;
    double IndiceOpti = 0;
    bool swPierdereMinProgresiva = false;
    bool swDeOptiInitSortatInvers = false;
    int LungBaraOK = 0;
    double vPierdere = 0;
    double vCapeti = 0;
    int vNrCapetiIn = 0;
    // Stored, not derived from Opti. StergeProfileExDebInOpti lowers it, along with the two
    // counters below, for bars it drops.
    int vLungCapetiOut = 0;
    int vNrCapetiOut = 0;
    int vNrBareIn = 0;
    int vNrBareInMinim = 0;
    // A number separate from SetariCNC.NrStoc, which is the one NrStocEfectivResturi reads.
    int NrStoc = 0; // the stock table: StocProfile and this number in two digits
    int NrStocResturi = 0;
    TTipAjustareConsum OptiPtConsum = tacNu;
    TTipImpartPrInDebLaBara ImpartPrInDebLaBara = tipNu;
    int LungBaraMax = 0;
    std::vector<TBaraStoc> BareStoc;
    QString CodPtCentru, CodPtPrelucrare, Serie_Centru, Marca_Centru;
    double C_Latime = 0;
    double C_Inaltime = 0;
    double C_Buza = 0;
    QString ELUWORKS_BFileDB;
    bool sw180MinusUnghi = false;
    bool swInverseazaUnghiuri = false;
    bool swTaiereInPlanulDoi = false;

    // A value set for the machining centre takes precedence, and an empty one falls back to the
    // ordinary brand.
    QString MarcaPentruCentru() const { return Marca_Centru.isEmpty() ? Marca : Marca_Centru; }
    QString SeriePentruCentru() const { return Serie_Centru.isEmpty() ? Serie : Serie_Centru; }
    QString CuloareCompleta() const { return Culoare.CuloareCompleta(); }
    // Compares code, full colour and suffix only. Brand, series, settings and bars may differ
    // between profiles it calls identical.
    bool IdenticCu(const TListaProfile& AProfil) const;
    // Leftover lengths of bar IndexOpti; ERangeError for a bar outside Opti or a length
    // outside 32 bits.
    int LungimeRestDePusInStoc(int IndexOpti) const;
    int LungimeRest2DePusInStoc(int IndexOpti) const;
    // 0, 1 or 2 pieces. The length methods give a value even for a rest that is not kept, so this
    // count says whether to use it.
    int NrBucRestDePusInStoc(int IndexOpti) const;
    int NrTotalBucResturiDePusInStoc() const;
    // For every bar its pieces minus one, as the design program counts them.
    int NrProfileOptimizate() const;
    int NrBareIn(int ALungBara) const;
    int LungTotalIntrat() const;
    int LungTotalBareIntrate() const;
    double LungTotalProfileDebitate() const;
    double LungTotalProfileOptimizate() const;
    double LungTotalResturiDePusInStoc() const;
    // Length taken, minus all pieces on the bars and the leftovers kept. Pieces flagged
    // ExDebInOpti count as used here.
    double LungTotalPierdere() const;
    // The share of the bars' length not cut into pieces; 0 without bars.
    double PierdereTotalaCalculata() const;
    double LungTotalExOpti() const;
    int LungMaxBara() const;
    bool AreProfileExDebInOpti() const;
    bool boolOptiPtConsum() const { return OptiPtConsum != tacNu; }
    // Changes bars and counters in place; afterwards AreProfileExDebInOpti is false.
    void StergeProfileExDebInOpti();
    // Changes nothing: it tests the bar as it stands, before the flagged pieces are taken off.
    bool RestulFaraPrExDebInOptiSeTaieInDouaSiPrExDebNuIntraPeCeleDouaJumatati(int IndexOpti) const;

private:
    const TOptimizat& BaraOpti(int IndexOpti) const;
};

using TArrayOfTListaProfile = std::vector<TListaProfile>;

} // namespace zr
