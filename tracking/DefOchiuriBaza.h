/*
 * Declares a tree of polymorphic, non-copyable nodes joined by raw pointers. An item points up to
 * its order through FParinteCustomComanda, and callers go down from an item to its openings,
 * frames and sides through lists, indexed getters and navigation methods. Plain state sits in
 * protected fields read by inline getters, while writes that may need more work go through virtual
 * or out-of-line setters, so an override has to leave the field in the state the getter will
 * report. The node classes also answer property reads by name through TZRPublished, alongside the
 * typed methods.
 */
#pragma once

// Object model of an order of the window and door design program: the order, its items
// (windows and doors, panels) and inside a window its frames, openings and sides.
//
// This system carries the model as a contract: the design program derives the working classes
// from the TCustom* classes and implements the abstract operations. An abstract operation
// called on a class that does not implement it raises EAbstractError. Virtual operations are
// declared in a fixed order (base first) so that derived classes line up with their bases.
// They are non-const: an implementation may compute and cache on first use.

#include "foundation/DefinitiiGeneraleZR.h"
#include "foundation/DefinitiiTavermo.h"
#include "foundation/QKDefs.h"
#include "foundation/QKObjUtils.h"
#include "graphics/ZRDXFBase.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class QObject;

namespace zr {

// Only pointers and references to ClientDataSet appear below, plus a std::unique_ptr to it. The
// deleter of that pointer needs the complete type wherever the owner's destructor is compiled, so
// that place has to include the full definition.
class ClientDataSet;
class TVCLCanvasEml;
class TZRDXF;

// Sides, openings, frames and windows return pointers to one another, so the names must be known
// before the first class body. Several derived classes are named here too, because base classes
// hand out the derived type directly, as CustomRamaInCareEste does.
class TZRSide;
class TZRSquare;
class TZRFrame;
class TZRWindowDoor;
class TCustomOchi;
class TCustomRama;
class TCustomPanou;
class TCustomComandaCFU;
class TObjComanda;

using TArrayOfTCustomOchi = QList<TCustomOchi*>;
using TArrayOfTCustomRama = QList<TCustomRama*>;

// Who created a document, and with what program version.
struct TDateCreare {
    QDateTime Data;
    QString NumeUtilizator;
    QString NrCheie;
    QString BazaDeDate;
    QString VersiuneZR;
    QString ZoneOf;

    // VersiuneZR parsed; EConvertError when a part of it is no number.
    TQKVersion QKVersion() const;
    // VersiuneZR is parsed again on each call and nothing is kept in the struct. It therefore
    // raises EConvertError in the same cases as QKVersion, and a changed VersiuneZR takes effect
    // at once.
    int Version() const { return QKVersion().ToInteger(); }
    // The number before the first "."; 0 for an empty version, EConvertError for a non-number.
    int MajorVersion() const;
};

// Grid of a price table.
struct TSetariTabelPret {
    // The six values are unsigned 16-bit numbers, so the range is 0 to 65535. A larger or negative
    // number assigned here wraps without an error: 70000 is stored as 4464. Check the range before
    // the assignment.
    quint16 XPas = 0;
    quint16 XStart = 0;
    quint16 XStop = 0;
    quint16 YPas = 0;
    quint16 YStart = 0;
    quint16 YStop = 0;

    // The defaulted comparison goes through all six fields, so two grids are equal only when each
    // number matches. A field added to the struct joins the comparison without a change here.
    friend bool operator==(const TSetariTabelPret&, const TSetariTabelPret&) = default;
};

// Published properties read by name, as a host reads them through run-time type
// information. Names ignore the case of A-Z; an unknown name gives an invalid QVariant.
// Objects are given as QVariant::fromValue of their pointer.
class TZRPublished {
public:
    // Being virtual, it lets an object be deleted through a pointer to this base and still run the
    // destructor of its real class.
    virtual ~TZRPublished() = default;
    virtual QStringList PublishedPropertyNames() const { return {}; }
    // Not const, because an override has to be able to call the non-const virtual getters. A
    // pointer in the result must be taken out as the exact type it was stored with: QVariant does
    // not turn a stored TZRFrame* into a TCustomRama* or back.
    virtual QVariant PublishedProperty(const QString& AName);
};

// ---- Sides

class TZRSide : public TZRPublished {
public:
    // Declaring the copy constructor, even as deleted, suppresses the implicit default
    // constructor, so it is asked for here. Without copies a side is known by its address, and
    // that is what the neighbour methods return.
    TZRSide() = default;
    TZRSide(const TZRSide&) = delete;
    TZRSide& operator=(const TZRSide&) = delete;

    virtual bool AreBolta();
    virtual bool AreBandouPeEa();
    // The profile is offered in two forms. PProfil and PProfile give a pointer that may let the
    // caller change the profile itself, while Profile gives a value, and edits to that value do
    // not reach the side.
    virtual TProfil* PProfil();
    // The neighbour getters are the links by which a contour is walked. There can be no right
    // neighbour, so the result of GetLDr must be tested for null before use; RightSide passes the
    // same null on.
    virtual TZRSide* GetLDr();
    virtual TZRSide* GetLSt();
    virtual TZRSide* GetLBaza();
    virtual TZRSide* GetLTocPeCareSta();
    virtual double UnghiCuLatSt();
    virtual TProfil Profile();
    virtual TProfil* PProfile();
    virtual TTipProfilSimplu ProfileType();
    virtual TPozitieProfilSDSJ PozProfilLaturaSDSJ(bool InverseazaStDr);
    virtual double Length();
    virtual double Length_Int();

    // Angle with the left neighbour, to one decimal (double rounding).
    double UnghiCuLatSt01();
    // The right neighbour's angle with its left neighbour; 0 when there is no right neighbour.
    double UnghiCuLatDr01();
    // Angle describes the corner at the left end and Angle2 the one at the right end. With side A
    // followed on the right by side B, and A as B's left neighbour, A.Angle2() equals B.Angle().
    // Both are rounded, so a corner of 89.96 degrees reads as 90.0; use UnghiCuLatSt when the
    // exact angle matters.
    double Angle() { return UnghiCuLatSt01(); }
    double Angle2() { return UnghiCuLatDr01(); }
    // Forwards to the virtual getter, so a derived class overrides GetLSt alone and both names
    // stay in agreement.
    TZRSide* LeftSide() { return GetLSt(); }
    TZRSide* RightSide() { return GetLDr(); }

    QStringList PublishedPropertyNames() const override;
    QVariant PublishedProperty(const QString& AName) override;
};

// Adds the radius query to the general side. The navigation methods of TZRSide return TZRSide*, so
// a caller who needs the radius of a neighbour must first cast to this type.
class TCustomLatura : public TZRSide {
public:
    virtual double RazaCerc();
};

// ---- Openings

class TZRSquare : public TZRPublished {
public:
    TZRSquare() = default;
    TZRSquare(const TZRSquare&) = delete;
    TZRSquare& operator=(const TZRSquare&) = delete;

    // Reads the field without computing anything. DeschidereExterior is a separate virtual
    // question, so its answer is not derived here as the opposite of this flag.
    bool DeschidereInterior() const { return FDeschidereInterior; }
    const QString& ObsOchi() const { return FObsOchi; }
    // A plain store with no virtual hook: a derived class is not told about the change, in
    // contrast to SetDeschidereInterior.
    void SetObsOchi(const QString& AObs) { FObsOchi = AObs; }
    // The reference follows the opening's own field. After SetFeronerie it shows the new fittings,
    // so take a copy first if the old ones are still needed for a comparison.
    const TFeronerie& Feronerie() const { return FFeronerie; }
    void SetFeronerie(const TFeronerie& AFeronerie) { FFeronerie = AFeronerie; }

    virtual void SetDeschidereInterior(bool AValue);
    virtual QString OpeningMark();
    virtual QString OpeningSet();
    virtual QString OpeningType();
    virtual int GlassThickness();
    virtual QString GlassName();
    virtual int GlassType();
    virtual QString BottomPrCode();
    virtual QString LeftPrCode();
    virtual QString RightPrCode();
    virtual QString TopPrCode();
    // These five return a profile by value, and the P-prefixed group below returns pointers for
    // the same five places. Only the pointer form can express that there is no profile, by being
    // null.
    virtual TProfil ProfilSt();
    virtual TProfil ProfilDr();
    virtual TProfil ProfilSus();
    virtual TProfil ProfilJos();
    virtual TProfil ProfilPrag();
    virtual TProfil* PProfilSt();
    virtual TProfil* PProfilDr();
    virtual TProfil* PProfilSus();
    virtual TProfil* PProfilJos();
    virtual TProfil* PProfilPrag();
    virtual TProfil ProfilLatura(TPozitieProfilSDSJ Pos);
    virtual double GlassWidthCote();
    virtual double GlassHeightCote();
    virtual double FaltWidth();
    virtual double FaltHeight();
    virtual double FaltWidthCote();
    virtual double FaltHeightCote();
    virtual double Lumina_Width();
    virtual double Lumina_Height();
    virtual bool FormaEsteDreptunghi();
    virtual bool FormaAreBolte();
    virtual bool AreSprosuri();
    virtual bool AreSprosuriTip(TTipSpros Tip);
    virtual bool AreButucPeLatura(TPozitieProfilSDSJ APozitiePr);
    virtual bool AreManerPeLatura(TPozitieProfilSDSJ APozitiePr);
    virtual bool AreBalamalePeLatura(TPozitieProfilSDSJ APozitiePr);
    virtual bool AreBalamaleUsaPeLatura(TPozitieProfilSDSJ APozitiePr);
    virtual double CantitateArtFeroInSet(const QString& ACod);
    virtual double CantitateTipArtFeroInSet(const QString& ATipRO, TPozitieProfilSDSJ APozLatura);
    virtual bool EOchiInToc();
    virtual bool DeschidereExterior();
    virtual QString DenTermopan();
    virtual bool AreBandouPeBandoul(int AIndexBnd);
    virtual bool Capat1BandouPeBolta(int AIndexBnd);
    virtual bool Capat2BandouPeBolta(int AIndexBnd);
    virtual TProfil* PProfilBandou(int AIndexBnd);
    // Gives the frame as TCustomRama, so a caller in the design program needs no cast, whereas
    // Frame and ParentFrame give the general TZRFrame.
    virtual TCustomRama* CustomRamaInCareEste();
    virtual TZRSide* LaturaDupaID(int AIDProfil);
    virtual TZRSquare* LeftTopSquare();
    virtual TZRSquare* LeftBottomSquare();
    virtual TZRSquare* RightTopSquare();
    virtual TZRSquare* RightBottomSquare();
    // The way up can alternate between the two classes: ParentFrame of an opening leads to a
    // frame, whose ParentSquare leads to an opening again. ParentWindow gives the window without
    // such a walk.
    virtual TZRFrame* Frame();
    virtual TZRFrame* BaseParentFrame();
    virtual TZRFrame* ParentFrame();
    virtual TZRSquare* ParentSquare();
    virtual TZRWindowDoor* ParentWindow();
    virtual double InternalWidth();
    virtual double InternalHeight();
    virtual double GlassWidth();
    virtual double GlassHeight();
    virtual double GlassWeightGramPerSqm();
    virtual double AllGlassesWeightGram();
    virtual int NumberOfMullions();
    virtual int NumberOfFalseMullions();
    virtual QString SashBarsIntColour();
    virtual QString SashBarsIntColourCode();
    virtual QString SashBarsIntColourCategory();
    virtual QString SashBarsExtColour();
    virtual QString SashBarsExtColourCode();
    virtual QString SashBarsExtColourCategory();
    // Chooses the side by its position in the opening, while LaturaDupaID chooses it by a number
    // that identifies the profile. The two arguments are of different kinds and cannot stand in
    // for each other.
    virtual TZRSide* Side(TPozitieProfilSDSJ Pos);

    QStringList PublishedPropertyNames() const override;
    QVariant PublishedProperty(const QString& AName) override;

protected:
    QString FObsOchi;
    // The reader is not virtual and looks only at this field. An override of SetDeschidereInterior
    // must therefore store its result here, or the opening goes on reporting the old direction.
    bool FDeschidereInterior = false;
    TFeronerie FFeronerie;
};

// Adds no members, but is a distinct type: the opening lists and the lookups by number in
// TZRWindowDoor use it. A TZRSquare* got from Squares needs a cast before it can go into such a
// list.
class TCustomOchi : public TZRSquare {};

// ---- Frames

class TZRFrame : public TZRPublished {
public:
    TZRFrame() = default;
    TZRFrame(const TZRFrame&) = delete;
    TZRFrame& operator=(const TZRFrame&) = delete;

    // The frame does not work this out when asked. It repeats the last value given to the setter,
    // so whoever moves a mullion or handle has to set the flag again.
    bool MullionTooCloseToTheHandle() const { return FMullionTooCloseToTheHandle; }
    void SetMullionTooCloseToTheHandle(bool AValue) { FMullionTooCloseToTheHandle = AValue; }

    virtual bool HasArch();
    virtual QString CoduriManereCcvActiva();
    virtual QString DenumiriManereCcvActiva();
    virtual double Width();
    virtual double Height();
    virtual double TotalWeight_ConsumElmPart();
    virtual TProfil* PProfilStulp();
    virtual QString LeftPrCode();
    virtual QString RightPrCode();
    virtual QString TopPrCode();
    virtual QString BottomPrCode();
    virtual bool IsRectangle();
    // ParentSquare and Square are two different links, and both return the same type, so a mix-up
    // compiles without a warning.
    virtual TZRSquare* ParentSquare();
    virtual TZRSquare* Square();

    QStringList PublishedPropertyNames() const override;
    QVariant PublishedProperty(const QString& AName) override;

protected:
    bool FMullionTooCloseToTheHandle = false;
};

// A distinct type without members of its own, used for the elements of TArrayOfTCustomRama.
class TCustomRama : public TZRFrame {};

// ---- Order items

class TObjComanda : public TZRPublished {
public:
    // AZREng is the design program's engine object; the item keeps it without owning it.
    explicit TObjComanda(QObject* AZREng = nullptr);
    // Declared here and defined elsewhere because FcdsPretPerCat owns a ClientDataSet, which is
    // only a declared name in this header. An inline destructor would need the full type in each
    // file that includes this one.
    ~TObjComanda() override;
    TObjComanda(const TObjComanda&) = delete;
    TObjComanda& operator=(const TObjComanda&) = delete;

    // The pointer defaults to null and has no setter, so code that can meet an item built without
    // an engine must test it. It is a raw pointer and is not cleared when the engine is destroyed;
    // the engine has to outlive its use through the item.
    QObject* ZREng() const { return FZREng; }

    // ---- virtual slots: readers and writers of the properties
    virtual void SetswModificat(bool AValue);
    virtual void SetswReConsum(bool AValue);
    virtual void SetswVerificatIy(bool AValue);
    // Pozitie, Amplasare, Etaj, Apartament, Adausuri, CodObj and NrBucati have inline readers that
    // return the field as it stands. An override of their writers must end with the value in that
    // field. swModificat and swReConsum are virtual on both sides, so there the derived class may
    // keep the state in its own way.
    virtual void SetPozitie(int AValue);
    virtual bool swModificat();
    virtual bool swReConsum();
    virtual void SetAdausuri(const QString& AValue);
    virtual void SetAdausuriMontaj(const QString& AValue);
    virtual void SetAmplasare(const QString& AValue);
    virtual void SetEtaj(const QString& AValue);
    virtual void SetApartament(const QString& AValue);
    virtual void SetCodObj(const QString& AValue);
    virtual void SetNrBucati(int AValue);
    // This class has no field for the value, so the derived class must supply the storage and
    // override reader and writer together. The same holds for Width and Height with their setters.
    virtual QString TipFereastra();
    virtual void SetTipFereastra(const QString& AValue);
    // The reader is virtual and the setter is not, so the answer need not equal FTipMontaj.
    // TCustomComandaCFU does it the other way round, with an inline reader and a virtual setter.
    virtual QString TipMontaj();
    virtual QString TipMontaj_Dibluri();
    virtual double Width();
    virtual double Height();
    virtual void SetWidth(double AValue);
    virtual void SetHeight(double AValue);

    // ---- virtual slots: drawing, names and tests
    virtual bool DesenVedereInterior(TTipViewSide AViewSide);
    virtual bool DesenVedereExterior(TTipViewSide AViewSide);
    virtual double CoteWidthMM(TVCLCanvasEml& ASuprafata);
    virtual double CoteHeightMM(TVCLCanvasEml& ASuprafata);
    virtual double GetTotalHeight();
    virtual double GetTotalWidth();
    virtual double DxfWidth();
    virtual double DxfHeight();
    virtual QString CodToc();
    virtual QString DenumireToc();
    virtual QString DenumireTocCuPozitii();
    // Gives code and name together through its two reference arguments, so the caller must pass
    // two QString variables. CodDenOtelCercevea and CodDenOtelBandou use the same form.
    virtual void CodDenOtelToc(QString& Cod, QString& Den);
    virtual QString CodCulAplIntToc();
    virtual QString CodCulAplExtToc();
    virtual QString CodCercevea();
    virtual QString DenumireCercevea();
    virtual void CodDenOtelCercevea(QString& Cod, QString& Den);
    virtual QString CodBandou();
    virtual QString DenumireBandou();
    virtual void CodDenOtelBandou(QString& Cod, QString& Den);
    virtual QString CodPrag();
    virtual QString DenumirePrag();
    virtual QString CodStulp();
    virtual QString DenumireStulp();
    virtual QString CodSpros();
    virtual QString DenumireSpros();
    virtual QString CuloareSpros();
    virtual QString CodLacrimar();
    virtual QString DenumireLacrimar();
    virtual QString DenumireManer();
    virtual QString CoteManerDeJos();
    virtual QString CoteManerFalt();
    virtual QString CodBaghetaDinConsum();
    virtual QString DenBaghetaDinConsum();
    virtual QString CodPrSupBaghetaDinConsum();
    virtual QString DenPrSupBaghetaDinConsum();
    virtual QString CodGarnituraGeamDinConsum();
    virtual QString ArticoleFeronerieAfisatePeOferta();
    virtual QString ListaCodTermopanVirgula();
    virtual QString ListaDenTermopan();
    virtual QString TipEN();
    virtual int NrBucatiTotal();
    // The item's window in the design program; none here.
    virtual QObject* FN();
    virtual bool AreSusJosStDrClare();
    virtual bool swReConsumNecesarInConsum();
    // Takes the remark together with a colour to compare against. SeteazaSimplu_CuloarePlcObs is
    // the unconditional counterpart, which only writes the field.
    virtual void Set_CuloarePlcObs(const QString& AObs, const QString& ACulDeVerificat);
    virtual void DeselecteazaTotul();
    virtual double ValVariabilaAdausuri(const QString& Denumire);
    virtual int CodObjEsteUnic();
    virtual bool AreIntradevarFormeNereg(TModInsumareElemente ModNumarare);
    virtual bool AreFormeNereg();
    virtual bool AreAccesoriiIncluseInComanda();
    virtual bool AreAccesoriiIncluseLaListare();
    virtual bool AreSprosuri();
    virtual bool AreSprosuriTip(TTipSpros Tip);
    virtual bool ToateLaturileToculuiAuAcelasiProfil();
    virtual bool AreFeronerieDeUsa();
    virtual bool AreFeronerieCuBroasca();
    // The overload with Detalii can return details besides the yes or no. A derived class that
    // overrides just one of the two hides the other from calls made through the derived type, so
    // override both or add a using declaration.
    virtual bool AreFeronerieCuBroasca(TDetaliiCremon& Detalii);
    virtual bool AreDeschidereExtInToc();
    virtual bool EsteUsaCuDeshidereExt();
    // The list comes back by value, so adding or removing entries does not alter the item. The
    // entries are still raw pointers into the model and must not be used after the item's openings
    // are destroyed.
    virtual TArrayOfTCustomOchi ListaOchiuri();
    virtual TArrayOfTCustomRama ListaRame();
    virtual TArrayOfTCustomRama ListaCcv();
    virtual double SuprafataTamplarieMP();
    virtual double SuprafataTamplarieMPTotal();
    virtual double SuprafataTamplarieMPBrut();
    virtual double SuprafataTamplarieMPBrutTotal();
    virtual double SuprafataProfilVizibilMP();
    virtual double SuprafataProfilVizibilMPTotal();
    virtual double SuprafataGeamVizibilMP();
    virtual double PerimetruGeamVizibilML();

    // ---- virtual slots: prices, weights and messages
    virtual double Materiale_Pret_Elm_Total();
    virtual double Materiale_GreutateKg_Elm_Total();
    virtual double Materiale_Pret_Elm_Montaj_Total();
    virtual double Materiale_GreutateKg_Elm_Montaj_Total();
    virtual double PretFaraTVA();
    virtual double PretCuTVA();
    virtual double PretAccFaraTVA();
    virtual double PretAccCuTVA();
    virtual double PretTamplarie();
    virtual double PretMontaj();
    // The weight is the return value, and TermenAprovizionare is a second channel through a
    // reference. A caller who wants the weight alone must still supply an int variable.
    virtual double GreutateInKgDinConsum(bool CuTermopan, int& TermenAprovizionare);
    virtual double GreutateInKgDinConsumPart(bool CuTermopan, int& TermenAprovizionare);
    // Lista belongs to the caller and is changed in place, so one list can be passed to several
    // items in turn.
    virtual void CompleteazaSuprafataSiPerimetruGeam(TListaSuprafeteTermopan& Lista, int ANrBuc);
    virtual void SchimbaTermopan(const TTermopan& ATermopan, const QString& ADenTermDeSchimbat);
    virtual void SchimbaCuloarePlacare(const QString& ACuloarePlc, const QString& ACodCuloarePlc,
                                       const QString& ACategorieCuloarePlc, int ARGBExtPlc,
                                       const QString& ADBImageExtPlc);
    virtual void StergePrSupCaAccDacaAccNuMaiExista();
    // Messages fall into two families, general and Rezistenta, each with separate lists for
    // errors, blocked reports and blocked saving. Only the Rezistenta family has a clearing method
    // here, so its messages can be renewed without touching the general ones.
    virtual void MsgErrAdd(const QString& s);
    virtual void MsgBlockReportsAdd(const QString& s);
    virtual void MsgBlockSaveAdd(const QString& s);
    virtual void MsgErr_RezistentaAdd(const QString& s);
    virtual void MsgBlockReports_RezistentaAdd(const QString& s);
    virtual void MsgBlockSave_RezistentaAdd(const QString& s);
    virtual void Msg_Rezistenta_Clear();

    // ---- properties read from their fields
    const QString& Tip() const { return FTip; }
    int Pozitie() const { return FPozitie; }
    const QString& SubPozitie() const { return FSubPozitie; }
    void SetSubPozitie(const QString& A) { FSubPozitie = A; }
    const QString& SubPozitie2() const { return FSubPozitie2; }
    void SetSubPozitie2(const QString& A) { FSubPozitie2 = A; }
    const QString& Amplasare() const { return FAmplasare; }
    const QString& Etaj() const { return FEtaj; }
    const QString& Apartament() const { return FApartament; }
    bool swVerificatIy() const { return FswVerificatIy; }
    bool swRe_AplicaLogica_PrindereBandou() const { return FswRe_AplicaLogica_PrindereBandou; }
    void SetswRe_AplicaLogica_PrindereBandou(bool A) { FswRe_AplicaLogica_PrindereBandou = A; }
    TCustomComandaCFU* ParinteCustomComanda() const { return FParinteCustomComanda; }
    // The item keeps a raw link to its order and does not own it. The link is null until it is
    // set, and it must be reset or the item dropped before the order is destroyed.
    void SetParinteCustomComanda(TCustomComandaCFU* AValue);
    // Series, subseries and Culoare have no public setter; derived classes fill the protected
    // fields. The returned references show such changes at once, because no copy is made.
    const QString& SerieProfile() const { return FSerieProfile; }
    const QString& SubSerieProfile() const { return FSubSerieProfile; }
    const TCuloareSimplu& Culoare() const { return FCuloare; }
    const QString& CuloarePlc() const { return FCuloarePlc; }
    const QString& CuloarePlcObs() const { return FCuloarePlcObs; }
    const QString& CuloareBaza() const { return FCuloareBaza; }
    void SetCuloareBaza(const QString& A) { FCuloareBaza = A; }
    const QString& CuloareInt() const { return FCuloareInt; }
    void SetCuloareInt(const QString& A) { FCuloareInt = A; }
    const QString& CuloareExt() const { return FCuloareExt; }
    void SetCuloareExt(const QString& A) { FCuloareExt = A; }
    const QString& DenCuloare() const { return FDenCuloare; }
    void SetDenCuloare(const QString& A) { FDenCuloare = A; }
    const QString& DenCuloarePlc() const { return FDenCuloarePlc; }
    void SetDenCuloarePlc(const QString& A) { FDenCuloarePlc = A; }
    void SetTipMontaj(const QString& AValue);
    void SetTipMontaj_Dibluri(const QString& AValue);
    int NrBucati() const { return FNrBucati; }
    const QString& Adausuri() const { return FAdausuri; }
    const QString& AdausuriMontaj() const { return FAdausuriMontaj; }
    const TArrayOfTVariabila& VariabileAdausuri() const { return FVariabileAdausuri; }
    void SetVariabileAdausuri(const TArrayOfTVariabila& AValue);
    const QString& CodObj() const { return FCodObj; }
    const QString& CodFormaPredef() const { return FCodFormaPredef; }
    void SetCodFormaPredef(const QString& AValue);
    const QString& CodFormaPredefBlocata() const { return FCodFormaPredefBlocata; }
    void SetCodFormaPredefBlocata(const QString& AValue) { FCodFormaPredefBlocata = AValue; }
    // Declared non-const and out of line, unlike the plain readers around it. Do not take the bare
    // FInclusInComanda for its answer; call the method when the state of the item matters.
    bool InclusInComanda();
    void SetInclusInComanda(bool AValue) { FInclusInComanda = AValue; }
    bool ExclusLaListare();
    void SetExclusLaListare(bool AValue);
    // Writes the field directly and so skips whatever SetExclusLaListare does besides storing.
    // SeteazaDirect_swSaOptimizat stands in the same relation to SetswSaOptimizat.
    void SeteazaFortat_ExclusLaListare(bool AValue) { FExclusLaListare = AValue; }
    bool swSaListatProductie() const { return FswSaListatProductie; }
    void SetswSaListatProductie(bool AValue);
    // A text and not a yes or no flag, unlike the other members with the sw prefix. Compare it as
    // a string.
    const QString& swSaOptimizat() const { return FswSaOptimizat; }
    void SetswSaOptimizat(const QString& AValue);
    void SeteazaDirect_swSaOptimizat(const QString& AValue) { FswSaOptimizat = AValue; }
    const QString& Observatii() const { return FObservatii; }
    const QString& Observatii2() const { return FObservatii2; }
    const QString& Observatii3() const { return FObservatii3; }
    const QString& Observatii4() const { return FObservatii4; }
    const QString& Observatii5() const { return FObservatii5; }
    void SetObservatii(const QString& AValue);
    void SetObservatii2(const QString& AValue);
    void SetObservatii3(const QString& AValue);
    void SetObservatii4(const QString& AValue);
    void SetObservatii5(const QString& AValue);
    const QStringList& MesajeCalculareConsum() const { return FMesajeCalculareConsum; }
    double Transmitanta_Uw() const { return FTransmitanta_Uw; }
    void SetTransmitanta_Uw(double AValue);
    // Dereferences the owning pointer without a test, so FSectiuneO must be set before the call.
    // The const covers only the item: the returned drawing can still be changed through the
    // reference. SectiuneV works the same way.
    TZRDXF& SectiuneO() const { return *FSectiuneO; }
    TZRDXF& SectiuneV() const { return *FSectiuneV; }
    const TQKPointD& PunctSectiune() const { return FPunctSectiune; }
    void SetPunctSectiune(const TQKPointD& AValue);
    int UltimulIDUnicProfil() const { return FUltimulIDUnicProfil; }
    const TDateCreare& DateCreare() const { return FDateCreare; }
    void SetDateCreare(const TDateCreare& A) { FDateCreare = A; }
    const TDateCreare& DateCalcConsum() const { return FDateCalcConsum; }
    void SetDateCalcConsum(const TDateCreare& A) { FDateCalcConsum = A; }
    // An invalid QVariant means no fixed price.
    const QVariant& PretTamplarieFixat() const { return FPretTamplarieFixat; }
    // Zero and none are different values. QVariant(0.0) is valid and fixes the price at zero,
    // while a default-constructed QVariant() removes the fixed price. Test with isValid() and not
    // by converting to a number.
    void SetPretTamplarieFixat(const QVariant& AValue);
    const QVariant& PretMontajFixat() const { return FPretMontajFixat; }
    void SetPretMontajFixat(const QVariant& AValue);
    double Materiale_Pret_Elm() const { return FMateriale_Pret_Elm; }
    void SetMateriale_Pret_Elm(double A) { FMateriale_Pret_Elm = A; }
    double Materiale_GreutateKg_Elm() const { return FMateriale_GreutateKg_Elm; }
    void SetMateriale_GreutateKg_Elm(double A) { FMateriale_GreutateKg_Elm = A; }
    double Materiale_GreutateKg_Elm_Montaj() const { return FMateriale_GreutateKg_Elm_Montaj; }
    void SetMateriale_GreutateKg_Elm_Montaj(double A) { FMateriale_GreutateKg_Elm_Montaj = A; }
    double Materiale_Pret_Elm_Montaj() const { return FMateriale_Pret_Elm_Montaj; }
    void SetMateriale_Pret_Elm_Montaj(double A) { FMateriale_Pret_Elm_Montaj = A; }
    const QStringList& MsgErr() const { return FMsgErr; }
    const QStringList& MsgBlockSave() const { return FMsgBlockSave; }
    const QStringList& MsgBlockReports() const { return FMsgBlockReports; }
    const QStringList& MsgErr_Rezistenta() const { return FMsgErr_Rezistenta; }
    const QStringList& MsgBlockSave_Rezistenta() const { return FMsgBlockSave_Rezistenta; }
    const QStringList& MsgBlockReports_Rezistenta() const { return FMsgBlockReports_Rezistenta; }
    bool swSeScriuDocumenteZROrvell() const { return FswSeScriuDocumenteZROrvell; }
    void SetswSeScriuDocumenteZROrvell(bool A) { FswSeScriuDocumenteZROrvell = A; }
    // Prices per category, in the currency table layout.
    ClientDataSet& cdsPretPerCat() const { return *FcdsPretPerCat; }
    const TSetariTabelPret& SetariTabelPret() const { return FSetariTabelPret; }
    void SetSetariTabelPret(const TSetariTabelPret& AValue);
    const TRectDXF& SectiuneO_Limits() const { return FSectiuneO_Limits; }
    const TRectDXF& SectiuneV_Limits() const { return FSectiuneV_Limits; }
    // Calls the virtual getter, so a derived class that overrides GetTotalWidth changes this
    // result too. TotalHeight does likewise.
    double TotalWidth() { return GetTotalWidth(); }
    double TotalHeight() { return GetTotalHeight(); }

    // ---- concrete operations
    void SeteazaSimplu_CuloarePlc(const QString& AValue) { FCuloarePlc = AValue; }
    void SeteazaSimplu_CuloarePlcObs(const QString& AValue) { FCuloarePlcObs = AValue; }
    // The order was opened from a list, the item is outside the order or the order hides its items.
    bool DesenareTransparenta();
    // The first of a block of ANrProfile new identifiers (ANrProfile at least 1).
    int GenereazaIDUnicProfil(int ANrProfile);
    int PozitieBaza() const;
    // Remark 1 to 5; "err" for any other number.
    QString ObservatiiNr(int NrObs) const;
    // NrObs picks the remark as in ObservatiiNr, so its useful range is 1 to 5. The code is
    // supplied by the caller and is not stored in the item.
    QString ObservatiiCuCod(const QString& Cod, int NrObs) const;
    // The codes are matched by place, CodObs1 with the first remark up to CodObs5 with the fifth.
    // All five are QString, so a swapped pair compiles and labels the wrong remarks.
    QString ObservatiiComplete(const QString& CodObs1, const QString& CodObs2, const QString& CodObs3,
                               const QString& CodObs4, const QString& CodObs5) const;
    void AddMesajeCalculareConsum(const QString& AMsg);

    // This pair and the overrides further down must be kept in step: a name that is listed has to
    // be answered. An override also has to pass names it does not know to its base class, or
    // inherited properties become invalid for the host.
    QStringList PublishedPropertyNames() const override;
    QVariant PublishedProperty(const QString& AName) override;

    bool sw = false;

protected:
    QObject* FZREng = nullptr;
    QString FTip;
    int FPozitie = 0;
    QString FSubPozitie;
    QString FSubPozitie2;
    QString FAmplasare;
    QString FEtaj;
    QString FApartament;
    bool FswReConsum = false;
    bool FswModificat = false;
    // The one switch of the item with an initialiser of true. A derived class that resets the
    // flags as a group has to treat it separately.
    bool FswRe_AplicaLogica_PrindereBandou = true;
    TCustomComandaCFU* FParinteCustomComanda = nullptr;
    QString FSerieProfile;
    QString FSubSerieProfile;
    TCuloareSimplu FCuloare;
    QString FCuloarePlc;
    QString FCuloarePlcObs;
    QString FCuloareBaza;
    QString FCuloareInt;
    QString FCuloareExt;
    QString FDenCuloare;
    QString FDenCuloarePlc;
    QString FTipMontaj;
    QString FTipMontaj_Dibluri;
    int FNrBucati = 0;
    QString FAdausuri;
    QString FAdausuriMontaj;
    TArrayOfTVariabila FVariabileAdausuri;
    QString FCodObj;
    QString FCodFormaPredef;
    QString FCodFormaPredefBlocata;
    bool FInclusInComanda = false;
    bool FExclusLaListare = false;
    bool FswVerificatIy = false;
    bool FswSaListatProductie = false;
    QString FswSaOptimizat;
    QString FObservatii;
    QString FObservatii2;
    QString FObservatii3;
    QString FObservatii4;
    QString FObservatii5;
    QStringList FMesajeCalculareConsum;
    double FTransmitanta_Uw = 0.0;
    std::unique_ptr<TZRDXF> FSectiuneO;
    std::unique_ptr<TZRDXF> FSectiuneV;
    TQKPointD FPunctSectiune;
    // The two limit rectangles are stored beside the section drawings and are not computed on
    // reading. Code that alters FSectiuneO or FSectiuneV must also refresh these, or the limits
    // describe the earlier drawing.
    TRectDXF FSectiuneO_Limits;
    TRectDXF FSectiuneV_Limits;
    // The counter behind GenereazaIDUnicProfil. A returned number stands for the whole block: if a
    // request for 3 profiles gives 10, then 10, 11 and 12 are taken. It is kept per item, so the
    // same identifier can occur in two items, and lowering it can hand out identifiers already in
    // use.
    int FUltimulIDUnicProfil = 0;
    TDateCreare FDateCreare;
    TDateCreare FDateCalcConsum;
    QVariant FPretTamplarieFixat;
    QVariant FPretMontajFixat;
    double FMateriale_Pret_Elm = 0.0;
    double FMateriale_GreutateKg_Elm = 0.0;
    double FMateriale_GreutateKg_Elm_Montaj = 0.0;
    double FMateriale_Pret_Elm_Montaj = 0.0;
    QStringList FMsgErr;
    QStringList FMsgBlockSave;
    QStringList FMsgBlockReports;
    QStringList FMsgErr_Rezistenta;
    QStringList FMsgBlockSave_Rezistenta;
    QStringList FMsgBlockReports_Rezistenta;
    bool FswSeScriuDocumenteZROrvell = false;
    // Owned by the item and freed with it. cdsPretPerCat dereferences it untested, so it must hold
    // a table before the first read, and a reference obtained earlier dangles if the pointer is
    // replaced.
    std::unique_ptr<ClientDataSet> FcdsPretPerCat;
    TSetariTabelPret FSetariTabelPret;

private:
    // Takes the field by reference, so one routine can serve all five remark setters: for the
    // third remark the argument is FObservatii3. Changes to the common behaviour of the remarks
    // then have a single place.
    void SetObservatiiN(QString& AField, const QString& AValue);
};

// Common base of windows and panels, for code that treats the two alike. The inherited constructor
// takes the optional engine pointer, so derived items are created in the same way as the base.
class TZRWindowDoorPanel : public TObjComanda {
public:
    using TObjComanda::TObjComanda;

    virtual QString FrameCodeList();
    // The index runs over a list of its own with SquaresWithGlassCount as its size. An index taken
    // from Squares of a window must not be used here.
    virtual TZRSquare* SquaresWithGlass(int AIndex);
    virtual int SquaresWithGlassCount();

    QString DowelInstallationType() { return TipMontaj_Dibluri(); }

    QStringList PublishedPropertyNames() const override;
    QVariant PublishedProperty(const QString& AName) override;
};

class TZRWindowDoor : public TZRWindowDoorPanel {
public:
    using TZRWindowDoorPanel::TZRWindowDoorPanel;

    // Many neighbouring arguments are double, bool or int, which convert to one another silently.
    // Two swapped arguments still compile, so check each call against this order. The signature
    // has no defaults, and an override must repeat it exactly to replace this slot.
    virtual void Deseneaza(TVCLCanvasEml& Suprafata, double DPI, double DepX, double DepY, double Scara,
                           bool Selectie, int SprosSel, TTipDesenCoteFU DeseneazaCote, bool Color,
                           bool Feronerie, bool DesenFeronerieDinSet, double GrosimeLinii, bool NrLaUmpluturi,
                           bool NrLaLaturi, TShowGlassNames swAfisToateTipU, int NrOchiMarcat,
                           const TArrayOfTObject& EditCote, const TArrayOfTObject& EditProfile,
                           TTipDesenCoteBandou TipDesenCoteBandou, TTipDesenCotaManer TipDesenCotaManer);
    virtual void DeseneazaFormaNeregUmpl(TVCLCanvasEml& Suprafata, double DPI, double DepX, double DepY,
                                         double Scara, double GrosimeLinii, bool AAngles,
                                         int NrUmpluturaOchi);
    // Selects the opening by NrOchi, while DeseneazaFormaNeregUmpl and DeseneazaSprosuriUmpl
    // select by NrUmpluturaOchi. These are two separate numberings, and both are int, so the
    // compiler does not catch a mix-up.
    virtual void DeseneazaFormaFalt(TVCLCanvasEml& Suprafata, double DPI, double DepX, double DepY,
                                    double Scara, double GrosimeLinii, int NrOchi);
    virtual void DeseneazaSprosuriUmpl(TVCLCanvasEml& Suprafata, double DPI, double DepX, double DepY,
                                       double Scara, double GrosimeLinii, int NrUmpluturaOchi, bool swColor);
    virtual bool DeseneazaFeroneria(TVCLCanvasEml& Suprafata, double DPI, double DepX, double DepY,
                                    double Scara);
    // One lookup for each numbering: this one by filling number and the next by opening number.
    // They return a pointer, so be ready for null when no opening has the number.
    virtual TCustomOchi* OchiCustomDupaNrUmplutura(int Nr);
    virtual TCustomOchi* OchiCustomDupaNrOchi(int Nr);
    virtual TArrayOfTCustomOchi OchiuriAvandProfilCuIDSiCcv(int AIDUnicProfil);
    // The link from a window up to its panel; TZRPanel::Windows goes the opposite way. Code that
    // moves a window between panels must keep both directions in agreement.
    virtual TCustomPanou* ParinteCustomPanou();
    virtual int GrosimeMaxTermopanPeProfil(int AIDUnicPrBaza);
    virtual int TipImbColt();
    virtual QVariant GetMullionPositions(TZRSide* ALatura, TSetOfProfileListaPrinderi AProfileIncluse,
                                         bool InclusivBndLaUnghi);
    virtual QString OpeningTypeList(int AIDUnicProfil);
    virtual QString OpeningSetList(int AIDUnicProfil);
    virtual bool AreOptiuneSel(const QString& AOptiune);
    virtual TZRFrame* Frames(int AIndex);
    virtual int FramesCount();
    virtual TZRSquare* Squares(int AIndex);
    virtual int SquaresCount();
    // Declared here and again in TZRPanel, not in their common base. A caller holding a
    // TZRWindowDoorPanel* must find out which kind it has before asking.
    virtual bool HasAdditionalProfilesWithWeldingOnFrame();
    virtual bool HasOption(const QString& AOptionCode);
    virtual int DesiredCornerCoupling();

    // Another name for Pozitie, read from the same field, so the two cannot differ.
    int Number() const { return Pozitie(); }

    QStringList PublishedPropertyNames() const override;
    QVariant PublishedProperty(const QString& AName) override;
};

class TCustomFereastraUsa : public TZRWindowDoor {
public:
    using TZRWindowDoor::TZRWindowDoor;
};

class TZRPanel : public TZRWindowDoorPanel {
public:
    using TZRWindowDoorPanel::TZRWindowDoorPanel;

    // DepX and DepY are int here but double in Deseneaza. An offset of 12.7 passed on from window
    // code is cut to 12, so round it on purpose before the call if the fraction matters.
    virtual void DeseneazaPanou(TVCLCanvasEml& Suprafata, double DPI, int DepX, int DepY, double Scara,
                                bool DeseneazaSel, bool DeseneazaSelOchi, bool ToateCotele, bool CuSelInt,
                                bool Color, bool Feronerie, bool FeronerieDinSet, double GrosimeLinii,
                                bool NrLaUmpluturi, bool NrLaLaturi, TShowGlassNames swAfisToateTipU,
                                TTipDesenCoteBandou TipDesenCoteBandou, TTipDesenCotaManer TipDesenCotaManer);
    virtual bool HasAdditionalProfilesWithWeldingOnFrame();
    virtual TZRWindowDoor* Windows(int AIndex);
    // Gives the size of the Windows list. Ask again after windows are added or removed instead of
    // keeping the number.
    virtual int WindowsCount();
};

class TCustomPanou : public TZRPanel {
public:
    using TZRPanel::TZRPanel;
};

// ---- The order

class TZROrder : public TZRPublished {
public:
    // The glazing chosen for a document.
    struct TTermopanPtListareDoc {
        int PozFerUsa = 0;
        int NrUmplutura = 0;
        int NrBucata = 0;

        // Assigns a fresh value, so the initialisers above define the cleared state, and a field
        // added later is cleared as well.
        void Clear() { *this = TTermopanPtListareDoc{}; }
        // Depends on PozFerUsa alone. With PozFerUsa 0 and NrUmplutura 2 the choice is off, and a
        // negative position also counts as off.
        bool Enabled() const { return PozFerUsa > 0; }
    };

    TZROrder();
    // Out of line for the sake of the owned member FDateTabelSursa. The consumption tables are raw
    // pointers, so they are not deleted with the order.
    ~TZROrder() override;
    TZROrder(const TZROrder&) = delete;
    TZROrder& operator=(const TZROrder&) = delete;

    // ---- virtual slots
    virtual void SetswSeFolosesteCodifElemente(bool AValue);
    virtual void SetDateClient(const TDateClient& AValue);
    virtual void SetDateClient2(const TDateClient& AValue);
    virtual void SetDateOferta(const TDateOferta& AValue);
    virtual int WindowsDoorsTotalQty();
    virtual QString InternalCode();
    virtual QString InternalCode2();
    virtual void SetValutaBaza(const QString& AValue);
    virtual int NumarProfileCuBolta();
    // The return value gives success or failure, and sMsg can carry text back to the caller.
    // AddOrModifyAccessory has no such text and takes an item pointer instead, so its callers have
    // only the bool to report from.
    virtual bool AddAccessory(const QString& ACode, double AQuantity, double APrice, const QString& AObs,
                              QString& sMsg);
    virtual bool AddOrModifyAccessory(const QString& ACode, double AQuantity, double APrice,
                                      TObjComanda* AObj);
    virtual bool DeleteAccessory(const QString& ACode);
    // Each Are... test goes with a ...Text method for the same group of messages. A derived class
    // should override them together, so that a positive test does not come with an empty text.
    virtual bool AreMsgErr();
    virtual QString MsgErrText();
    virtual QStringList MsgErrStrings();
    virtual bool AreMsgBlockSave();
    virtual QString MsgBlockSaveText();
    virtual bool AreMsgBlockReports();
    virtual QString MsgBlockReportsText();
    virtual double GlobalValuesValue(const QString& ACode);

    // ---- properties
    bool SeInchide() const { return FSeInchide; }
    void SetSeInchide(bool A) { FSeInchide = A; }
    const TQKVersion& VerFisierCFU() const { return FVerFisierCFU; }
    void SetVerFisierCFU(const TQKVersion& A) { FVerFisierCFU = A; }
    // Always true when the order file was written by a newer program than this one.
    bool IsReadOnly() const;
    // Changes the stored flag only. With a file from a newer program, IsReadOnly still gives true
    // after SetIsReadOnly(false), so code about to alter the order must ask IsReadOnly and not the
    // field.
    void SetIsReadOnly(bool A) { FIsReadOnly = A; }
    bool BlocareCalculareConsum() const { return FBlocareCalculareConsum; }
    void SetBlocareCalculareConsum(bool A) { FBlocareCalculareConsum = A; }
    bool swSeFolosesteCodifElemente() const { return FswSeFolosesteCodifElemente; }
    int CodCicluProd() const { return FCodCicluProd; }
    void SetCodCicluProd(int A) { FCodCicluProd = A; }
    TTipListaComanda TipListaLaDeschidere() const { return FTipListaLaDeschidere; }
    // Opening from the extended orders list also makes the order read-only.
    void SetTipListaLaDeschidere(TTipListaComanda AValue);
    // Held separately from the list used at opening. Setting one leaves the other as it was, and
    // the tests such as EsteOferta look only at the opening value.
    TTipListaComanda TipListaLaDeschidereLaSalvare() const { return FTipListaLaDeschidereLaSalvare; }
    void SetTipListaLaDeschidereLaSalvare(TTipListaComanda A) { FTipListaLaDeschidereLaSalvare = A; }
    TTipDeschidereCFU TipDeschidereCFU() const { return FTipDeschidereCFU; }
    void SetTipDeschidereCFU(TTipDeschidereCFU A) { FTipDeschidereCFU = A; }
    bool EsteInSalvare() const { return FEsteInSalvare; }
    // A bare flag with no automatic reset. The code that sets it for a save must clear it on each
    // way out, including an exception, or the order goes on looking as if it were being saved.
    void SetEsteInSalvare(bool A) { FEsteInSalvare = A; }
    // Once an accessory group is included or accessory documents are made, stays true for good.
    bool AscundeFerUsi();
    // Only stores the flag. SetGrupaAccInclusa and SetSeGenereazaDocumenteAccesoriu do not touch
    // it either, so the lasting switch to true is left to the reader AscundeFerUsi, which is
    // non-const for that reason. Passing false here does not undo the effect while one of those
    // conditions holds.
    void SetAscundeFerUsi(bool A) { FAscundeFerUsi = A; }
    const QString& GrupaAccInclusa() const { return FGrupaAccInclusa; }
    void SetGrupaAccInclusa(const QString& A) { FGrupaAccInclusa = A; }
    bool SeGenereazaDocumenteAccesoriu() const { return FSeGenereazaDocumenteAccesoriu; }
    void SetSeGenereazaDocumenteAccesoriu(bool A) { FSeGenereazaDocumenteAccesoriu = A; }
    const TTermopanPtListareDoc& TermopanPtListareDoc() const { return FTermopanPtListareDoc; }
    // Takes the three numbers together so that they always describe one choice. A PozFerUsa of 0
    // leaves Enabled false whatever the other two are.
    void SetTermopanPtListareDoc(int PozFerUsa, int NrUmplutura, int NrBucata);
    int OrdineVizualizareCom() const { return FOrdineVizualizareCom; }
    void SetOrdineVizualizareCom(int A) { FOrdineVizualizareCom = A; }
    const QString& ExCFU() const { return FExCFU; }
    void SetExCFU(const QString& A) { FExCFU = A; }
    const TDateClient& DateClient() const { return FDateClient; }
    const TDateClient& DateClient2() const { return FDateClient2; }
    const TDateOferta& DateOferta() const { return FDateOferta; }
    // The method is const, yet the dictionary it returns can be changed, because constness does
    // not pass through the owning pointer. That pointer must not be null, since it is dereferenced
    // without a test.
    TDictionaryStringStringCaseIns& DateTabelSursa() const { return *FDateTabelSursa; }
    const TDateCreare& DateCreare() const { return FDateCreare; }
    void SetDateCreare(const TDateCreare& A) { FDateCreare = A; }
    const TDateCreare& DateCalcConsum() const { return FDateCalcConsum; }
    void SetDateCalcConsum(const TDateCreare& A) { FDateCalcConsum = A; }
    // Consumption tables made by the design program; the order does not own them.
    ClientDataSet* Consum() const { return FConsum; }
    // Replaces the pointer and does not free the previous table. Whoever destroys a table must
    // also set null here, since the order cannot notice. SetConsumElement and SetcdsDimDebGen
    // follow the same rule.
    void SetConsum(ClientDataSet* A) { FConsum = A; }
    ClientDataSet* ConsumElement() const { return FConsumElement; }
    void SetConsumElement(ClientDataSet* A) { FConsumElement = A; }
    ClientDataSet* cdsDimDebGen() const { return FcdsDimDebGen; }
    void SetcdsDimDebGen(ClientDataSet* A) { FcdsDimDebGen = A; }
    const QString& ValutaBaza() const { return FValutaBaza; }
    bool ActualizeazaAdresaLivrareDupaEditareClient() const {
        return FActualizeazaAdresaLivrareDupaEditareClient;
    }
    void SetActualizeazaAdresaLivrareDupaEditareClient(bool A) {
        FActualizeazaAdresaLivrareDupaEditareClient = A;
    }

    // ---- concrete operations
    bool EsteInclusDoarOGrupaDeAcc() const;
    bool SuntExcluseToateAccesoriile() const;
    bool EsteOferta() const { return FTipListaLaDeschidere == tlOferte; }
    bool DeschisDinListaDeOferte() const { return FTipListaLaDeschidere == tlOferte; }
    bool DeschisDinListaDeComenzi() const { return FTipListaLaDeschidere == tlComenzi; }
    bool DeschisDinListaDeComenziEx() const { return FTipListaLaDeschidere == tlComenziEx; }
    // True for tlComenzi and tlComenziEx. The initial value tlNu makes this and EsteOferta both
    // false, so not being an offer does not prove that the order is a placed one.
    bool EsteComandaSauComandaEx() const {
        return DeschisDinListaDeComenzi() || DeschisDinListaDeComenziEx();
    }
    // Gives write access to the order's own customer data. Edits made this way do not pass through
    // the virtual SetDateClient, so an override that reacts to a new customer does not see them.
    TDateClient& PDateClient() { return FDateClient; }
    TDateClient& PDateClient2() { return FDateClient2; }
    TDateOferta& PDateOferta() { return FDateOferta; }
    // The second customer for 2, else the first.
    TDateClient& PDateClientNr(int ANr) { return ANr == 2 ? FDateClient2 : FDateClient; }
    // Returns a copy, so edits to the result are lost; PDateClientNr is the form that changes the
    // order. A number such as 0 or 3 is not refused and gives the first customer.
    TDateClient DateClientNr(int ANr) const { return ANr == 2 ? FDateClient2 : FDateClient; }
    // Alters one part and leaves the rest of FDateCreare alone. SetDateCreare replaces the whole
    // record including ZoneOf, so call it first and this one after it.
    void SetDateCreare_ZoneOf(const QString& AZoneOf) { FDateCreare.ZoneOf = AZoneOf; }

    QStringList PublishedPropertyNames() const override;
    QVariant PublishedProperty(const QString& AName) override;

protected:
    bool FSeInchide = false;
    TQKVersion FVerFisierCFU;
    bool FIsReadOnly = false;
    bool FBlocareCalculareConsum = false;
    bool FswSeFolosesteCodifElemente = false;
    int FCodCicluProd = 0;
    TTipListaComanda FTipListaLaDeschidere = tlNu;
    TTipListaComanda FTipListaLaDeschidereLaSalvare = tlNu;
    TTipDeschidereCFU FTipDeschidereCFU = tdcfuComplet;
    bool FEsteInSalvare = false;
    bool FAscundeFerUsi = false;
    QString FGrupaAccInclusa;
    bool FSeGenereazaDocumenteAccesoriu = false;
    TTermopanPtListareDoc FTermopanPtListareDoc;
    int FOrdineVizualizareCom = 0;
    QString FExCFU;
    TDateClient FDateClient;
    TDateClient FDateClient2;
    TDateOferta FDateOferta;
    std::unique_ptr<TDictionaryStringStringCaseIns> FDateTabelSursa;
    TDateCreare FDateCreare;
    TDateCreare FDateCalcConsum;
    // These three start as null and stay so until the design program supplies its tables, so
    // readers must test them before use.
    ClientDataSet* FConsum = nullptr;
    ClientDataSet* FConsumElement = nullptr;
    ClientDataSet* FcdsDimDebGen = nullptr;
    QString FValutaBaza;
    bool FActualizeazaAdresaLivrareDupaEditareClient = false;
};

// The order type that items refer to as their parent. It adds the mounting types at order level,
// beside the ones kept in each item.
class TCustomComandaCFU : public TZROrder {
public:
    const QString& TipMontaj() const { return FTipMontaj; }
    const QString& TipMontaj_Dibluri() const { return FTipMontaj_Dibluri; }
    // The readers are inline and return the fields, so an override that passes a change on to the
    // items must also store the value in FTipMontaj.
    virtual void SetTipMontaj(const QString& AValue);
    virtual void SetTipMontaj_Dibluri(const QString& AValue);

protected:
    QString FTipMontaj;
    QString FTipMontaj_Dibluri;
};

} // namespace zr
