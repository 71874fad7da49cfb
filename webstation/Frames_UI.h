#pragma once

// The views of the station screen, one per panel type of the layout: documents, pictures, the
// element's tables, texts, the window code, Text 20, the location and the optimisation report.
// Each keeps what the page told it (box sizes, scroll position, pressed button) and answers the
// core's callbacks with actions for its own controls, named "<frame>.<control>".
#include "foundation/QKDefs.h"
#include "platform/web/WebProtocol.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zr {

class ClientDataSet;
class TDataModuleOrvellClient;
class TFrameUrmarire;
class TUniMainModule;
struct WebRequest;

// ---- plain rules ----

// A box as the page measures it: CSS pixels and the device-pixel ratio.
// The largest box side (CSS pixels) and pixel ratio a page may report.
inline constexpr int kLaturaMaximaCutie = 8192;
inline constexpr float kRaportMaximPixeli = 4.0F;

struct TCutieWeb {
    int Latime = 0;
    int Inaltime = 0;
    float devicePixelRatio = 1.0F;
};
// The "size" event's values, clamped to kLaturaMaximaCutie and kRaportMaximPixeli; the ratio is
// read with a decimal point whatever the server's number format, and a missing or unusable ratio
// counts as 1.
TCutieWeb CutieDinEveniment(const WebEvent& AEvent);
// Device pixels of a CSS length at a ratio, cut towards zero; never negative.
int PixeliDispozitiv(int ACss, float ARatio);
// The vertical scroll position after one page down or up: a page is the box's height less 30
// pixels of overlap, and a document shorter than the box stays at the top.
int PozitiePaginaJos(int AInaltimeImagine, int AInaltimeCutie, int APozitie);
int PozitiePaginaSus(int AInaltimeCutie, int APozitie);
// The shown height of a picture fitted to a width, cut towards zero; 0 for an empty picture.
int InaltimePotrivita(int ALatimeImagine, int AInaltimeImagine, int ALatimeAfisata);
// The button of a group that shows index AIndex: 1-based position, or 0 when none is pressed.
int ButonApasat(int AIndex, int APrimul, int AUltimul);

// What every frame needs of its session.
struct TContextFrame {
    TUniMainModule* Modul = nullptr;
    TDataModuleOrvellClient* Core = nullptr;
};

class TFrameWeb {
public:
    TFrameWeb(const TContextFrame& AContext, QString ANume, int APanelType);
    virtual ~TFrameWeb();
    TFrameWeb(const TFrameWeb&) = delete;
    TFrameWeb& operator=(const TFrameWeb&) = delete;

    const QString& Nume() const { return FNume; }
    int PanelType() const { return FPanelType; }
    // The control's full name in the page.
    QString C(const char* AControl) const;

    // The frame's texts in the user's language, sent when the layout is built.
    virtual void Creeaza(WebActions& A);
    // A code found an element (the screen's "show the element").
    virtual void Afiseaza(WebActions&) {}
    // The screen is reset before a new code.
    virtual void Clear(WebActions&) {}
    // After every code, found or not.
    virtual void DupaCod(WebActions&) {}
    // An event of one of the frame's controls; false when it is not the frame's.
    virtual bool Eveniment(const WebEvent&, WebActions&) { return false; }
    // The page's text for a failure (see TUniMainModule::TextEroare).
    QString Eroare(const std::exception& AEroare) const;

protected:
    QString Tr(const QString& ARomana) const;
    // Writes a picture into the session's folder under a new name and forgets the previous one
    // of the same control, so that the page never shows an old copy.
    QString ScrieImagine(const QByteArray& AJpeg, QString& AFisierAnterior);
    void StergeFisier(QString& AFisier);

    TContextFrame FContext;
    TDataModuleOrvellClient& FdmOrvellC;

private:
    QString FNume;
    int FPanelType;
};

// ---- pictures ----

class TFrameDocument : public TFrameWeb {
public:
    explicit TFrameDocument(const TContextFrame& AContext);
    ~TFrameDocument() override;
    void Creeaza(WebActions& A) override;
    void Afiseaza(WebActions& A) override { SetIndexDocCurent(0, A); }
    bool Eveniment(const WebEvent& AEvent, WebActions& A) override;

    int IndexDocCurent() const { return FIndexDocCurent; }
    void SetIndexDocCurent(int AIndex, WebActions& A);
    void Refresh(WebActions& A);
    void DoPgUP(WebActions& A);
    void DoPgDOWN(WebActions& A);
    int HeightImage1() const { return FHeightImage1; }

    int FHeightScrol1Box1 = 0;
    int FWidthScrol1Box1 = 0;
    int FWidthImage1 = 0;
    float FdevicePixelRatio = 1.0F;
    int FIndexDocCurent = 0;
    int FVScrollPos = 0;

private:
    void Deruleaza(int APozitie, WebActions& A);
    int FHeightImage1 = 0;
    QString FFisier;
};

// Picture 0 of the element (PanelType 2) or pictures 2 to 5 with their buttons (PanelType 3).
class TFrameImagine : public TFrameWeb {
public:
    ~TFrameImagine() override;
    bool Eveniment(const WebEvent& AEvent, WebActions& A) override;
    void Refresh(WebActions& A);

    int WidthImage1 = 0;
    int HeightImage1 = 0;
    float devicePixelRatio = 1.0F;

protected:
    TFrameImagine(const TContextFrame& AContext, const QString& ANume, int APanelType);
    virtual int IndexImagine() const = 0;

private:
    QString FFisier;
};

class TFrameImg1 : public TFrameImagine {
public:
    explicit TFrameImg1(const TContextFrame& AContext);
    void Afiseaza(WebActions& A) override { Refresh(A); }

protected:
    int IndexImagine() const override { return 0; }
};

class TFrameImg2 : public TFrameImagine {
public:
    explicit TFrameImg2(const TContextFrame& AContext);
    void Creeaza(WebActions& A) override;
    void Afiseaza(WebActions& A) override { SetNrImgCurenta(1, A); }
    void Clear(WebActions&) override { FNrImgCurenta = -1; }
    bool Eveniment(const WebEvent& AEvent, WebActions& A) override;
    int NrImgCurenta() const { return FNrImgCurenta; }
    void SetNrImgCurenta(int ANr, WebActions& A);

protected:
    int IndexImagine() const override { return FNrImgCurenta; }

private:
    int FNrImgCurenta = 0;
};

// ---- tables ----

// A read-only grid over one of the core's tables; the page keeps its column layout under the
// layout name.
class TFrameGrila : public TFrameWeb {
public:
    void Clear(WebActions& A) override { InchideTabel(A); }
    void InchideTabel(WebActions& A);
    // A column title clicked in the page: the table is ordered by that column on the server and
    // sent again; the order stays for the tables that follow.
    bool Eveniment(const WebEvent& AEvent, WebActions& A) override;

protected:
    TFrameGrila(const TContextFrame& AContext, const QString& ANume, int APanelType, const char* AGrila);
    // Rows go in the table's order, which the page also shows as its grid's sort.
    void AfiseazaDataSet(ClientDataSet* ADataSet, const QString& ALayout, WebActions& A);
    virtual bool Sortabil() const { return true; }
    // Orders the shown table by one of its fields; the core keeps the order of its own tables.
    virtual void Sorteaza(ClientDataSet& ADataSet, const QString& ACamp);
    QString FGrila;

private:
    ClientDataSet* FDataSet = nullptr;
    QString FLayout;
};

class TFrameTab : public TFrameGrila {
public:
    explicit TFrameTab(const TContextFrame& AContext);
    void Afiseaza(WebActions& A) override { AfiseazaTabelul(0, A); }
    void AfiseazaTabelul(int AIndex, WebActions& A);

protected:
    void Sorteaza(ClientDataSet& ADataSet, const QString& ACamp) override;
};

class TFrameTab3Acc : public TFrameGrila {
public:
    explicit TFrameTab3Acc(const TContextFrame& AContext);
    void Afiseaza(WebActions& A) override;

protected:
    bool Sortabil() const override { return false; }
};

class TFrameTabTermFer : public TFrameGrila {
public:
    explicit TFrameTabTermFer(const TContextFrame& AContext);
    void Afiseaza(WebActions& A) override;

protected:
    void Sorteaza(ClientDataSet& ADataSet, const QString& ACamp) override;
};

class TFrameTabBuffer : public TFrameGrila {
public:
    explicit TFrameTabBuffer(const TContextFrame& AContext);
    void Creeaza(WebActions& A) override;
    void Afiseaza(WebActions& A) override;
    // The core refreshes the buffer after the reading, once the element is shown: the page gets
    // the rows as they are after the code.
    void DupaCod(WebActions& A) override { Afiseaza(A); }
    bool Eveniment(const WebEvent& AEvent, WebActions& A) override;
};

class TFrameTabFerRamase : public TFrameGrila {
public:
    explicit TFrameTabFerRamase(const TContextFrame& AContext);
    void Afiseaza(WebActions& A) override;
};

class TFrameTabContorCitiri : public TFrameGrila {
public:
    explicit TFrameTabContorCitiri(const TContextFrame& AContext);
    void DupaCod(WebActions& A) override;
};

// ---- texts and editors ----

class TFrameWndCode : public TFrameWeb {
public:
    explicit TFrameWndCode(const TContextFrame& AContext);
    void Creeaza(WebActions& A) override;
    void Afiseaza(WebActions& A) override { AfiseazaCodTemp(A); }
    void Clear(WebActions& A) override;
    void DupaCod(WebActions& A) override { AfiseazaCodTemp(A); }
    bool Eveniment(const WebEvent& AEvent, WebActions& A) override;
    void AfiseazaCodTemp(WebActions& A);
};

class TFrameText : public TFrameWeb {
public:
    explicit TFrameText(const TContextFrame& AContext);
    void Afiseaza(WebActions& A) override;
    void Clear(WebActions& A) override;
};

class TFrameModifText20 : public TFrameWeb {
public:
    explicit TFrameModifText20(const TContextFrame& AContext);
    void Creeaza(WebActions& A) override;
    void Afiseaza(WebActions& A) override;
    void Clear(WebActions& A) override;
    bool Eveniment(const WebEvent& AEvent, WebActions& A) override;
};

class TFrameModifLocatie : public TFrameWeb {
public:
    explicit TFrameModifLocatie(const TContextFrame& AContext);
    void Creeaza(WebActions& A) override;
    void Afiseaza(WebActions& A) override;
    void Clear(WebActions& A) override;
    bool Eveniment(const WebEvent& AEvent, WebActions& A) override;
};

// The questionnaire has nothing to ask in this program.
class TFrameFormular : public TFrameWeb {
public:
    explicit TFrameFormular(const TContextFrame& AContext);
    bool SaRaspunsLaToateIntrebarile() const { return true; }
};

class TFrameRaportOpti : public TFrameWeb {
public:
    explicit TFrameRaportOpti(const TContextFrame& AContext);
    void Afiseaza(WebActions& A) override { AfiseazaRaport(A); }
    void Clear(WebActions& A) override;
    void AfiseazaRaport(WebActions& A);
};

// The frames of one built layout, at most one of each type, in the leaves' order.
class TFrameleEcranului {
public:
    TFrameleEcranului(const TContextFrame& AContext, const QList<int>& APanelTypes);
    ~TFrameleEcranului();
    TFrameleEcranului(const TFrameleEcranului&) = delete;
    TFrameleEcranului& operator=(const TFrameleEcranului&) = delete;

    void Creeaza(WebActions& A);
    void AfiseazaFrameDiverse(WebActions& A);
    void ReseteazaAfisari(WebActions& A);
    void DupaCod(WebActions& A);
    // The tracking frame follows the element just found (or the one still shown).
    void AfiseazaUrmarire(WebActions& A);
    void RefreshUrmarire(WebActions& A);
    bool Eveniment(const WebEvent& AEvent, WebActions& A);

    TFrameDocument* FFrameDocument = nullptr;
    TFrameImg1* FFrameImg1 = nullptr;
    TFrameImg2* FFrameImg2 = nullptr;
    TFrameTab* FFrameTab = nullptr;
    TFrameTab3Acc* FFrameTab3Acc = nullptr;
    TFrameTabTermFer* FFrameTabTermFer = nullptr;
    TFrameTabBuffer* FFrameTabBuffer = nullptr;
    TFrameTabFerRamase* FFrameTabFerRamase = nullptr;
    TFrameTabContorCitiri* FFrameTabContorCitiri = nullptr;
    TFrameWndCode* FFrameWndCode = nullptr;
    TFrameText* FFrameText = nullptr;
    TFrameModifText20* FFrameModifText20 = nullptr;
    TFrameModifLocatie* FFrameModifLocatie = nullptr;
    TFrameUrmarire* FFrameUrmarire = nullptr;
    TFrameFormular* FFrameFormular = nullptr;
    TFrameRaportOpti* FFrameRaportOpti = nullptr;

private:
    std::vector<std::unique_ptr<TFrameWeb>> FFrames;
};

} // namespace zr
