#pragma once

// The station's small child windows over the found element: pictures, texts, tables, the
// summary lists and the window code. Each shows what the core keeps for the element and holds
// no data of its own. The factory builds any child window by its component name.
#include "station/RegistruFerestre.h"
#include "tracking/DataModuleOrvellClient.h"

#include <QColor>
#include <QPointer>

#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace zr {

class ClientDataSet;
class IServiciuDialog;
class TDBGrid;
class TFrameCentrWidget;
class TcxGrid;
class TcxGridDBTableView;

// What the windows need of the main window besides the core.
struct TContextFerestre {
    TDataModuleOrvellClient* Core = nullptr;
    IServiciuDialog* Dialog = nullptr;
    std::function<bool()> TabelTermFer;       // "Tabel cu termopane ale ferestrei" chosen
    std::function<QString()> PrefixText20;    // the text-20 prefix of the settings page
    std::function<bool()> CentrComenzi;       // summary lists of orders, else of cycles
    std::function<QString()> PosturiFinalFer; // the final-station memos
    std::function<QString()> PosturiFinalAcc;
    std::function<int()> LatimeOferteUrmarire; // stored width of the tracking orders grid, -1 none
};

TFereastraCopil* CreeazaFereastraStatie(const QString& ANume, QWidget* AParinte,
                                        const TContextFerestre& AContext);

// ---- plain rules, tested without a screen ----

// The window-code window's colour for the state of the code being read.
QColor CuloareWndCode(TWndCodeReading AStare, const QColor& AButtonFace);
// The operator and the element a button acts for are there; else the button does nothing.
bool OperatorSiElementPrezente(TDataModuleOrvellClient& ACore);

// ---- pictures ----

// Both picture windows paint through this: the window colour, then picture AIndex of the element.
void DeseneazaImagineElement(QWidget* ABox, TDataModuleOrvellClient& ACore, int AIndex);

class TFormImagine1 : public TFereastraCopil {
public:
    TFormImagine1(TDataModuleOrvellClient& ACore, QWidget* AParent);
    void AfiseazaElementul() override;
    QWidget* PaintBox1;

private:
    TDataModuleOrvellClient& FCore;
};

class TFormImagine2 : public TFereastraCopil {
public:
    TFormImagine2(TDataModuleOrvellClient& ACore, QWidget* AParent);
    void ReseteazaAfisarea() override { FNrImgCurenta = -1; }
    void AfiseazaElementul() override;
    void SelecteazaImaginea(int ANr); // 1..4
    int FNrImgCurenta = 0;
    QWidget* PaintBox2;
    QToolButton* sbtnImg[4];

private:
    TDataModuleOrvellClient& FCore;
};

// ---- texts ----

class TFormText : public TFereastraCopil {
public:
    TFormText(TDataModuleOrvellClient& ACore, QWidget* AParent);
    void ReseteazaAfisarea() override;
    void AfiseazaElementul() override;
    QPlainTextEdit* MemoPrelucrare;

private:
    TDataModuleOrvellClient& FCore;
};

class TFormModifText20 : public TFereastraCopil {
public:
    TFormModifText20(const TContextFerestre& AContext, QWidget* AParent);
    void ReseteazaAfisarea() override;
    void AfiseazaElementul() override;
    void btnSeteazaPeCicluClick() { Seteaza(TTipGrupareProduse::CicluProd); }
    void btnSeteazaPeOfertaClick() { Seteaza(TTipGrupareProduse::IDUnicOferta); }
    QPlainTextEdit* MemoText;
    QPushButton* btnSeteazaPeCiclu;
    QPushButton* btnSeteazaPeOferta;

private:
    void Seteaza(TTipGrupareProduse AGrupare);
    TContextFerestre FContext;
};

// ---- tables ----

// A read-only grid bound to one of the core's tables, with its column layout kept per section
// in the program's grid-layout file while the table is open.
class TFormCuTabel : public TFereastraCopil {
public:
    TFormCuTabel(TDataModuleOrvellClient& ACore, const QString& ATitlu, QWidget* AParent);
    ~TFormCuTabel() override;
    void ReseteazaAfisarea() override { InchideTabel(); }
    void Leaga(ClientDataSet* ADataSet, const QString& ASectiune);
    void InchideTabel();
    const QString& Sectiune() const { return FSectiune; }
    TDBGrid* dbgTabel;

protected:
    TDataModuleOrvellClient& FCore;

private:
    QString FSectiune;
};

class TFormTabel : public TFormCuTabel {
public:
    TFormTabel(const TContextFerestre& AContext, QWidget* AParent);
    void AfiseazaElementul() override;
    void AfiseazaTabelul(int AIndexTabel);
    void AfiseazaTabelul_TermFer();

private:
    TContextFerestre FContext;
};

class TFormTabel3Acc : public TFormCuTabel {
public:
    TFormTabel3Acc(TDataModuleOrvellClient& ACore, QWidget* AParent);
    void AfiseazaElementul() override { AfiseazaTabelul(); }
    void AfiseazaTabelul();
};

class TFormTabelBuffer : public TFormCuTabel {
public:
    TFormTabelBuffer(const TContextFerestre& AContext, QWidget* AParent);
    void AfiseazaElementul() override { AfiseazaTabelul_BufferFerIntrePosturi(); }
    void AfiseazaTabelul_BufferFerIntrePosturi();
    void Button1Click();
    void Button2Click();
    QPushButton* Button1;
    QPushButton* Button2;

private:
    TContextFerestre FContext;
};

class TFormTabelContorCitiri : public TFormCuTabel {
public:
    TFormTabelContorCitiri(TDataModuleOrvellClient& ACore, QWidget* AParent);
    void DupaCod(bool) override { AfiseazaTabelul(); }
    void AfiseazaTabelul();
};

class TFormTabFerRamase : public TFereastraCopil {
public:
    TFormTabFerRamase(TDataModuleOrvellClient& ACore, QWidget* AParent);
    ~TFormTabFerRamase() override;
    void ReseteazaAfisarea() override { InchideTabel(); }
    void AfiseazaElementul() override { Afiseaza(); }
    void Afiseaza();
    void InchideTabel();
    TcxGrid* cxGridFerRamase;
    TcxGridDBTableView* View;

private:
    TDataModuleOrvellClient& FCore;
    bool FLegat = false;
};

// ---- summary lists and window code ----

class TFormCentralizator : public TFereastraCopil {
public:
    TFormCentralizator(const TContextFerestre& AContext, QWidget* AParent);
    ~TFormCentralizator() override;
    void DupaLogin();
    TFrameCentrWidget* Centr;
};

class TFormWndCode : public TFereastraCopil {
public:
    TFormWndCode(const TContextFerestre& AContext, QWidget* AParent);
    void ReseteazaAfisarea() override;
    void DupaCod(bool) override { AfiseazaCodTemp(); }
    void AfiseazaCodTemp();
    void btnOKClick();
    QLineEdit* edtWndCode;
    QPushButton* btnOK;

private:
    TContextFerestre FContext;
};

} // namespace zr
