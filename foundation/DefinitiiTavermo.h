#pragma once

// Value records through which the window and door design program describes a product: profile
// bars, glazing units, espagnolette detail, glazing values, formula variables, customer and offer.

#include "foundation/DefinitiiGeneraleZR.h"
#include "foundation/QKDefs.h"

#include <QChar>
#include <QDateTime>
#include <QList>
#include <QString>

#include <array>

namespace zr {

class ClientDataSet;

// From which list an order was opened: none, offers, orders, extended orders.
enum TTipListaComanda { tlNu, tlOferte, tlComenzi, tlComenziEx };
// How much of an order file is opened: all, for preview, consumption only, predefined shapes.
enum TTipDeschidereCFU { tdcfuComplet, tdcfuPtPreview, tdcfuDoarConsum, tdcfuFormePredef };
// Glazing-bar kind: inside the glass, applied.
enum TTipSpros { tsINTERIOR, tsAPLICAT };
enum class TTipDesenCoteFU { False, True, Nu, Complet, Simplu };
enum TTipDesenCoteBandou { dcbNu, dcbLaAx, dcbLaCotaInt };
enum TTipDesenCotaManer { dcmNu, dcmDeJos, dcmMargineCcv, dcmCotaPeProfilCcv, dcmFaltCcv };
// Which dimension of a profile TProfil::Cota returns.
enum TTipCotaProfil { cp0, cpInt, cpGeam, cpFalt, cpTotal, cpBuza };
enum class TShowGlassNames { False, True, None, JustDifferent, All };
// Side from which a drawing is viewed.
enum TTipViewSide { wsGlobalSettings, wsFromInside, wsFromOutside, wsFromInside_DoorDIN };
// Which elements a count includes: included in the order, not excluded from listing, all.
enum TModInsumareElemente { mnfuInclusInComanda, mnfuNeExclusLaListare, mnfuToate };
// Glazing kind; the ordinal is the stored "Tip" value.
enum class TTipGeam : int { Termopan = 0, Panel = 1, Gol = 2, LameleObloane = 3 };

using TFeronerie = std::array<QString, 4>;

// Espagnolette detail.
struct TDetaliiCremon {
    QString Cod;
    QString TipArt;
    int Evitare1Bandou = 0;
    int Evitare2Bandou = 0;
    int InaltimeManerCeruta = 0;
    double InaltimeManerFalt = 0.0;
    TQKPointD Punct;
    QString CodCasetaManer;
    float Dornmass = 0.0F;
    QString Latura;
    QString Referinta;

    // Empties the texts and zeroes the numbers; Punct keeps its value.
    void Reset();
};

// Surface and physical values of one glazing.
struct TSuprafataTermopan {
    double SuprafataMP = 0.0;
    double PerimetruML = 0.0;
    QString Denumire;
    bool UgDinAccesoriu = false;
    double Ug = 0.0;
    double Sg = 0.0;
    double PSIg = 0.0;
    int Fonic_Rw = 0;
    int Fonic_C = 0;
    int Fonic_Ctr = 0;
    double TransLuminoasa = 0.0;
    double PermLaEnergTotala = 0.0;

    int Fonic_RwPlusCtr() const { return Fonic_Rw + Fonic_Ctr; }
};
using TListaSuprafeteTermopan = QList<TSuprafataTermopan>;

// One variable of an addition formula.
struct TVariabila {
    bool EsteVariabila = false;
    QString Den;
    QString DenLung;
    QString Exp;
    QString ExpCifre;
    double Val = 0.0;
    bool Modificata = false;
};
using TArrayOfTVariabila = QList<TVariabila>;

// A glazing unit.
struct TTermopan {
    QString Cod;
    QString Denumire;
    int Culoare = RGBAlb;
    int Grosime = 0;
    int GrosimeSticla = 0;
    int Gramaj = 0;
    bool EsteTermLaMP = false;
    TTipGeam Tip = TTipGeam::Termopan;
    QString CodAcc;
    QString SubPozitie;
    QString SubPozitie2;
    QString CodBare;
    double Materiale_Pret_Elm = 0.0;
    double Materiale_GreutateKg_Elm = 0.0;

    // Every field zero or empty, the colour white, the kind an insulated glass unit.
    void Reset() { *this = TTermopan{}; }
    static TTermopan Vid() { return TTermopan{}; }
    static TTermopan CreateFromDataSet(const ClientDataSet& ADataSet);
    // Reads the dataset's current glazing row; "GrosimeSticla" and "Gramaj" are optional
    // columns, any other missing column raises EDataSetError.
    void LoadFromDataSet(const ClientDataSet& ADataSet);

    bool EsteTermopan() const { return Tip == TTipGeam::Termopan; }
    bool EstePanel() const { return Tip == TTipGeam::Panel; }
    bool EsteGol() const { return Tip == TTipGeam::Gol; }
    void SetCodBare(const QString& ACodBare) { CodBare = ACodBare; }
    void SetSubPozitie(const QString& ASubPozitie, const QString& ASubPozitie2) {
        SubPozitie = ASubPozitie;
        SubPozitie2 = ASubPozitie2;
    }
    void SetMateriale_Pret_Elm(double AValue) { Materiale_Pret_Elm = AValue; }
    void SetMateriale_GreutateKg_Elm(double AValue) { Materiale_GreutateKg_Elm = AValue; }
};

// Customer.
struct TDateClient {
    QString Titlu;
    QString Nume1;
    QString Nume2;
    QString Nume3;
    QString Tel;
    QString Mobil;
    QString Fax;
    QString eMail;
    QString Strada;
    QString CodPostal;
    QString Oras;
    QString Judet;
    QString Tara;
    QDateTime DataCreare;
    QString CodClient;
    QString Categorie;
    bool PersoanaJuridica = false;
    QString CIF;
    QString NrRegCom;
};

// Delivery distance.
struct TDistLiv {
    int Km = 0;
    QString destination_addresses;
    QString origin_addresses;
    QString distance_text;
    QString distance_value;
    QString status;
    bool IntrodusManual = false;

    // A distance entered by hand: "12 km" and "12"; addresses and status stay.
    void SeteazaValuareManual(int AValoare);
};

// Offer data. The extra fields are the record's own list: a copy never shares it.
struct TDateOferta {
    QString Obs;
    QDateTime DataCreare;
    QDateTime DataModificare;
    QDateTime DataLivrare;
    QDateTime DataMontaj;
    QDateTime DataComandaFerma;
    QString StradaLivrare;
    QString CodPostalLivrare;
    QString OrasLivrare;
    QString JudetLivrare;
    QString TaraLivrare;
    TDistLiv DistLiv;
    int CodUnicOferta = 0;
    int CodUnicOfertaAnterior = 0;
    QString CodPunctOfertare;
    QString NrCheieOfertare;
    QString ComandaFerma;
    QString Dealer;
    QString DZ_Cod;
    QString DZ_Denumire;
    QString CP_Cod;
    QString FT_Cod;
    QString Div1_Cod;
    QString Label_Cod;
    int NrOfertaClient = 0;
    double TotalPret = 0.0;
    bool EsteAprobataT = false;
    QString TextAprobataT;
    QString NrFisiereCNC;
    QList<TZRNameValuePairStr> CampSup;

    void SetObs(const QString& A) { Obs = A; }
    void SetDataCreare(const QDateTime& A) { DataCreare = A; }
    void SetDataModificare(const QDateTime& A) { DataModificare = A; }
    void SetDataLivrare(const QDateTime& A) { DataLivrare = A; }
    void SetDataMontaj(const QDateTime& A) { DataMontaj = A; }
    void SetDataComandaFerma(const QDateTime& A) { DataComandaFerma = A; }
    void SetStradaLivrare(const QString& A) { StradaLivrare = A; }
    void SetCodPostalLivrare(const QString& A) { CodPostalLivrare = A; }
    void SetOrasLivrare(const QString& A) { OrasLivrare = A; }
    void SetJudetLivrare(const QString& A) { JudetLivrare = A; }
    void SetTaraLivrare(const QString& A) { TaraLivrare = A; }
    void SetDistLiv(const TDistLiv& A) { DistLiv = A; }
    void SetCodUnicOferta(int A) { CodUnicOferta = A; }
    void SetCodUnicOfertaAnterior(int A) { CodUnicOfertaAnterior = A; }
    void SetCodPunctOfertare(const QString& A) { CodPunctOfertare = A; }
    void SetNrCheieOfertare(const QString& A) { NrCheieOfertare = A; }
    void SetComandaFerma(const QString& A) { ComandaFerma = A; }
    void SetDealer(const QString& A) { Dealer = A; }
    void SetDZ_Cod(const QString& A) { DZ_Cod = A; }
    void SetDZ_Denumire(const QString& A) { DZ_Denumire = A; }
    void SetCP_Cod(const QString& A) { CP_Cod = A; }
    void SetFT_Cod(const QString& A) { FT_Cod = A; }
    void SetDiv1_Cod(const QString& A) { Div1_Cod = A; }
    void SetLabel_Cod(const QString& A) { Label_Cod = A; }
    void SetNrOfertaClient(int A) { NrOfertaClient = A; }
    void SetTotalPret(double A) { TotalPret = A; }
    void SetEsteAprobataT(bool A) { EsteAprobataT = A; }
    void SetTextAprobataT(const QString& A) { TextAprobataT = A; }

    // The value of the first extra field of that name (A-Z case ignored); empty when none.
    QString ValoareCampSup(const QString& ADenumire) const;
    // By position from 0; empty at or past the end, EListError for a negative index.
    QString ValoareCampSup(int Index) const;
    QString NumeCampSup(int Index) const;
};

// A profile bar as the design program computed it.
struct TProfil {
    QString Cod;
    QString Varianta;
    QString Denumire;
    QString Serie;
    QString Marca;
    int VariantaCodCuloare = 0;
    TCuloareBaza CulBaza = CuloareBazaZero();
    TCuloare CulAplInt = CuloareZero();
    TCuloare CulAplExt = CuloareZero();
    TCuloare CulAplFlt = CuloareZero();
    TCuloare CulPlcExt = CuloareZero();
    QString CuloarePlcObs;
    QString FunctieCodCuloare;
    bool PermiteCulAplInt = false;
    bool PermiteCulAplExt = false;
    bool PermiteCulAplFlt = false;
    bool PermiteCulAplIntCaProfil = false;
    bool PermiteCulAplExtCaProfil = false;
    bool PermiteCulAplFltCaProfil = false;
    QString SufixCod;
    QString SufixCodCuloareApl;
    QString TipProfil;
    QString TipProfilConsDeb;
    QChar IntExt;
    bool BaghetaPeExterior = false;
    bool InversareIntExtBlocata = false;
    double C_Total = 0.0;
    double C_Latime = 0.0;
    double C_Int = 0.0;
    double C_Geam = 0.0;
    double C_Otel = 0.0;
    double C_Luft = 0.0;
    double C_Buza = 0.0;
    double C_GarnBuza = 0.0;
    double C_GarnGeam = 0.0;
    double C_Prag = 0.0;
    double C_GeamBaza = 0.0;
    double C_BuzaBaza = 0.0;
    double C_LuftSpreToc = 0.0;
    double C_LuftSupCcv = 0.0;
    double C_LuftCcvMinCerutDeFero = 0.0;
    double C_LuftSupCcvUser = 0.0;
    bool UnghiIntregSt = false;
    bool UnghiIntregDr = false;
    bool PrindereMecSt = false;
    bool PrindereMecDr = false;
    double CotaImbSt = 0.0;
    double CotaImbDr = 0.0;
    double CotaImbStDesen = 0.0;
    double CotaImbDrDesen = 0.0;
    double CotaOtelImbSt = 0.0;
    double CotaOtelImbDr = 0.0;
    QString IDUnicImbinareSt;
    QString IDUnicImbinareDr;
    QString DenImbinareSt;
    QString DenImbinareDr;
    QString CodImbinareSt;
    QString CodImbinareDr;
    QString CodOtel;
    QString DenOtel;
    QString FuncDXFOtel;
    bool swIx = false;
    double WNecesar = 0.0;
    double WCalculat = 0.0;
    bool Armatura45gr = false;
    int IDUnicProfil = 0;
    int IDUnicProfilOtel = 0;
    int IDUnicProfilFunctii = 0;
    int IDUnicProfilFunctiiLiber = 0;
    int IDUnicProfilBagheta = 0;
    int IDUnicProfilBaghetaSup = 0;
    int IDUnicProfilBaghetaSupExt = 0;
    int CodUnicElement = 0;
    int TipPrindere1 = 0;
    int TipPrindere2 = 0;
    QString CodPrindere1;
    QString CodPrindere2;
    double C_Otel1 = 0.0;
    double C_Otel2 = 0.0;
    double C_Bandou1 = 0.0;
    double C_Bandou2 = 0.0;
    int UltimaRegulaPrindereBandou = 0;
    double C_ActivStulp = 0.0;
    double C_InactivStulp = 0.0;
    QString PrindereBndProfileEx;
    int RazaCurburaMin = 0;
    QString Material;
    QString Obs;
    bool ExDebitare = false;
    QString CodDinFunctii;

    // A reset colour is all zero, its display colours included.
    static TCuloare CuloareZero();
    static TCuloareBaza CuloareBazaZero();

    void Reset() { *this = TProfil{}; }
    bool IsEmpty() const { return Cod.isEmpty(); }
    // EArgumentOutOfRange "TProfil.Cota()" for a value outside the enumeration.
    double Cota(TTipCotaProfil TipCota) const;
    double CotaDeAdausDeLaFaltPeCcvLaFaltPeStulp() const { return 2 * C_Int + C_Luft; }
    double C_LuftSupCcvTotal() const { return C_LuftSupCcv + C_LuftSupCcvUser + C_LuftSpreToc; }
    // Widens the user's extra sash gap to the hardware's minimum; true when it changed.
    bool AjusteazaLuftulCaSaCorespundaCuCeeaCeCereFeroneria(double AC_LuftToc);
    void SeteazaC_Geam(double ADifC_Geam) { C_Geam = C_GeamBaza + ADifC_Geam; }
    double CotaOtelSt() const;
    double CotaOtelDr() const;
    double C_Otel1Bnd() const { return TipPrindere1 <= 0 ? C_Otel : C_Otel1; }
    double C_Otel2Bnd() const { return TipPrindere2 <= 0 ? C_Otel : C_Otel2; }
    double C_Bandou12() const { return C_Bandou1 + C_Bandou2; }
    bool UnghiIntregStDr() const { return UnghiIntregSt && UnghiIntregDr; }
    bool AreImbinariColt() const;
    void ReseteazaImbColtSt();
    void ReseteazaImbColtDr();
    void ReseteazaImbColt();
    void ReseteazaArmatura();
    // "Cod>DXF(...)" when a drawing function is set, else the code alone.
    QString CodOtelCuFunctieDXF() const;
    void SetCodOtelCuFunctieDXF(const QString& ACodCuFunctieDXF);
    // Whether ID names this bar, its reinforcement (a block of 10), its functions (a block
    // of 50) or one of its beads.
    bool AreIDUnicProfilOricare(int ID) const;
    bool AreCuloriAplicate() const;
    bool ArePlacareExt() const { return !CulPlcExt.Culoare.isEmpty(); }
    bool CulAplDiferite() const;
    QString CuloareCompleta() const;
    QString CodCuloareCompleta() const;
    QString CodCuloareCompletaCuCodCuloareBaza(const QString& ACodCulBaza) const;
    QString CodCuloareCompletaSeparator() const;
    void SchimbaCuloarePlacare(const QString& ACuloarePlc, const QString& ACodCuloarePlc,
                               const QString& ACategorieCuloarePlc, int ARGBExtPlc,
                               const QString& ADBImageExtPlc);
    void Set_CuloarePlcObs(const QString& AObs, const QString& ACulDeVerificat);
    void SetObs(const QString& AObs) { Obs = AObs; }
    QString CodDinFunctiiDacaEsteExDebitare() const;
};

} // namespace zr
