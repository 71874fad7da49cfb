#pragma once

// The station's main window: full screen and frameless, one business core, the scanner input
// (serial port, keyboard wedge, typing after F12), the big result message, the status strip,
// the hidden settings panel and the register of the child windows.
#include "desktop/AcordConsola.h"
#include "graphics/widgets/SQLq.h"
#include "station/ContorLogoff.h"
#include "station/PortScaner.h"
#include "station/RegistruFerestre.h"
#include "station/ServiciiStatie.h"
#include "station/SetariStatie.h"
#include "tracking/DataModuleOrvellClient.h"

#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMdiArea;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSpinBox;
class QTableView;

namespace zr {

class DataSetModel;
class TQKClientDataSet;

class TFormZROrvell : public QMainWindow {
public:
    // Creates the core (it connects) and plugs the callbacks. AOptiuniCore lets tests put their
    // own program folder, clocks and computer name.
    explicit TFormZROrvell(TServiciiStatie AServicii = {}, TOptiuniCoreOrvell AOptiuniCore = {},
                           QWidget* AParent = nullptr);
    ~TFormZROrvell() override;

    // One code, whatever its way in.
    void ProceseazaCitire(const QString& ACod);
    // The menu commands.
    void Setari1Click();
    void Anuleazainregistrarea1Click();
    void Cascada1Click();
    void btnSalveazaSiInchideClick();

    TDataModuleOrvellClient& Core() { return *FCore; }
    TRegistruFerestre& Ferestre() { return FFerestre; }
    TPortScaner& PortScaner() { return *FPortScaner; }
    bool PreluareSetariOK() const { return FPreluareSetariLaPornireOK; }
    bool Restart() const { return FswRestart; }
    bool SchimbareSetari() const { return FswSchimbareSetari; }
    TFormSQL* FormSQL() const { return FFormSQL; }
    QString TextMesajMare() const;
    QColor CuloareMesajMare() const;
    // Codes read while the database server was away, oldest first; recorded when it is back.
    const std::deque<QString>& CoduriInAsteptare() const { return FCoduriInAsteptare; }
    bool BazaIndisponibila() const { return FBazaIndisponibila; }
    // The state strip's text (server away, scanner lost, a failure outside a scan); empty when
    // all is well.
    QString TextStare() const;

    // Controls the tests and the settings rules reach.
    QFrame* pnlMesajMare;
    QLabel* lblMesajMare;
    QFrame* Panel4;
    QLabel* lblNumeUser;
    QLabel* lblNrFerAzi;
    QLabel* lblCodCurent;
    QLabel* lblStare;
    QLineEdit* edtCititor;
    QCheckBox* cbxManual;
    QFrame* pnlSetari;
    QScrollArea* ScrollBoxSetari;
    QLabel* lblVer;
    QPushButton* btnSalveazaSiInchide;
    QMdiArea* ZonaFerestre;

    // settings panel
    QRadioButton *rbtnDateServerMySQL, *rbtnDateServerMicrosoft, *rbtnDateServerPostgreSQL;
    QLineEdit *edtNumeServer, *edtBazaDateTavermo, *edtPort, *edtUser, *edtParola;
    QSpinBox* UpDownIntarziere;
    QSpinBox* UpDownNrPost;
    QLineEdit *edtStatie, *edtLocatie;
    QPlainTextEdit *MemoPosturiFinalFer, *MemoPosturiFinalAcc;
    QComboBox* qkcboxInputPort;
    QLineEdit* edtPorturiSuplimentare;
    QComboBox* qkcboxPrinterPort;
    std::array<QRadioButton*, 4> rbtnEtichetaTextAuto;
    QRadioButton *rbtnEticDirectPePort, *rbtnEticImprImplicita;
    QLineEdit* edtFisierSunetOK;
    QLineEdit* edtCaleFisierBarcodeTXT;
    std::array<QComboBox*, 3> cbxPrinterDoc;
    QComboBox* cbxPrintDocXAuto;
    QCheckBox *cbxImg1, *cbxImg2, *cbxDocument, *cbxTabel, *cbxTabel3Acc, *cbxTabelBuffer, *cbxText,
        *cbxModifText20, *cbxTabFerRamase, *cbxUrmarire, *cbxCentralizator, *cbxTabelContorCitiri,
        *cbxWndCode;
    QRadioButton *rbtnTabel_Camp, *rbtnTabel_TermFer, *rbtnCentrComenzi, *rbtnCentrCicluri;
    QSpinBox* UpDownBufferFerIntrePosturi_NrPost;
    QLineEdit *edtBufferFerIntrePosturi_Statie, *edtPrefixModifText20;
    QCheckBox *cbxVerifSiPostSecLaContorCitiri, *cbxVerifPerStatieLaContorCitiri, *cbxDoiUtilizatoriSimultan;
    QRadioButton *rbtnContor_NrCitiri, *rbtnContor_TotalOreManopera, *rbtnContor_TotalPretManopera;
    QLineEdit* edtCoefMulAfisCitiri;
    QComboBox* cbxLimba;
    QTableView* dbgTexteSup;

    // The counter kind of the radio buttons (0 number, 1 hours, 2 price).
    int TipTotalContor() const;
    void SeteazaTipTotalContor(int ATip);
    int TipEtichetaAuto() const;

protected:
    void showEvent(QShowEvent* AEvent) override;
    bool eventFilter(QObject* AObject, QEvent* AEvent) override;

private:
    void ConstruiesteFereastra();
    void ConstruiestePanouSetari();
    void ConecteazaSloturile();
    void FormShow();
    void FormDestroy();
    void UmplePorturile();
    void PreiaSetarile();
    TSetariStatie SetariDinControale() const;
    void DeschidePortulScaner();
    // The settings page's window boxes and the child window each one switches on.
    std::vector<std::pair<QCheckBox*, const char*>> CasuteFerestre() const;
    void CreeazaFerestreleBifate();
    void cbxLimbaChange();
    void TraduceTot();
    void TraduceFereastra(QWidget* AFereastra);
    void ComutaFereastra(const QString& ANume, bool ABifat);

    // Runs a step that does not start from a scan (timers, port signals, window events): a
    // failure is shown on the window and logged, never let out to end the program.
    void Protejat(const std::function<void()>& APas);
    void TrateazaEroarea(const std::exception& AEroare);
    void SemnaleazaBazaIndisponibila();
    void TimerReconectareTimer();
    // A state line of the strip: set, or taken away with an empty text.
    // ARomana is the Romanian wording, translated when shown; %1 becomes AArg.
    void SeteazaStare(const QString& ACheie, const QString& ARomana, const QString& AArg = QString());
    void AfiseazaStarile();
    QString Tradu(const QString& ARomana) const;
    void StarePortScaner(bool AFunctioneaza);

    // scan input
    bool FormKeyDown(QKeyEvent* AEvent);
    bool EditorCuFocus() const;
    void TimerCititorTimer();
    void edtCititorEnter();
    void cbxManualClick();
    void TimerFocusCititorTimer();
    void TrimiteCod(const QString& ACod);
    void DupaLogin();
    void Delogare();
    void AfiseazaMesajMare();
    void PozitioneazaMesajMare();
    void Pas10(bool AElementSchimbat);
    QString CheieElement();
    void VerificaCombinatiaSQL(QKeyEvent* AEvent);
    bool PoateDeschideSQL() const;
    void SeteazaCuloarePanel4(bool ALogat);

    // callbacks of the core
    void ReseteazaAfisari();
    void RedaSunetOK();
    void AfiseazaUrmarire();
    void AfiseazaFerestreDiverse();
    void ArataDocumentulN(int ANumar);
    void TiparesteDocumentulN(int ANumar);
    void PaginaDoc(int ADelta);
    void DupaAnulare();
    void CereInfoDefect(bool ACuText, TTipDefect& ATip, QString& AText);
    void PrintDocNr(int AIndex);

    TServiciiStatie FServicii;
    std::unique_ptr<TDataModuleOrvellClient> FCore;
    TRegistruFerestre FFerestre;
    std::unique_ptr<TPortScaner> FPortScaner;
    std::unique_ptr<TContorLogoff> FContorLogoff;
    std::unique_ptr<TQKClientDataSet> FcdsTexteSup;
    std::unique_ptr<DataSetModel> FModelTexteSup;
    QTimer TimerCititor;
    QTimer TimerFocusCititor;
    QTimer TimerReconectare;
    std::deque<QString> FCoduriInAsteptare;
    bool FBazaIndisponibila = false;
    bool FGolireCoada = false;
    struct TStare {
        QString Cheie, Romana, Arg;
    };
    std::vector<TStare> FStari;
    QString FsCititor;
    bool FswSchimbareSetari = false;
    bool FswSunetOK = false;
    bool FswRestart = false;
    bool FPreluareSetariLaPornireOK = false;
    bool FLimbaPreluata = false;
    bool FAfisat = false;
    TAcordConsola FAcordConsola;
    bool FInTakeOver = false;
    QString FLangCitit;
    QString FEroareTiparire;
    int FUrmarireOferteWidth = -1;
    QPointer<TFormSQL> FFormSQL;
};

} // namespace zr
