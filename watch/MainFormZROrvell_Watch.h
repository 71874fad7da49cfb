#pragma once

// The office's watch window: the orders in production with their progress at the final
// stations, the reading counters per station and user, the summary-list pages and the
// settings page. The data and SQL belong to the tracking summaries; the window binds and drives.
#include "desktop/AcordConsola.h"
#include "foundation/DefinitiiGeneraleZR.h"
#include "foundation/VerificaLoginZR.h"
#include "platform/dataset/DataSetModel.h"
#include "tracking/DataModuleOrvellClient.h"
#include "watch/ContorCitiri.h"
#include "watch/WatchReguli.h"

#include <QDate>
#include <QMainWindow>

#include <array>
#include <functional>
#include <map>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSplitter;
class QTabWidget;
class QTableView;
class QTableWidget;
class QTimeEdit;

namespace zr {

class TDBGridFilter;
class TZRQuery;
class TDBGrid;
class TDBMemo;
class TQKDBImage;
class TFormDocumente;
class TFormLogin;
class TFrameCentrWidget;
class TQKClientDataSet;
class TZROrvellWathBaza;
class TcxGrid;
class TcxGridPopupMenu;
class TcxGridDBTableView;

// What the window asks of its surroundings; tests give their own.
struct OptiuniWatch {
    QString FolderDate;                                                     // empty: the per-user data folder
    TOptiuniCoreOrvell Core;                                                // the business core's options
    std::function<bool(TFormLogin&)> ArataLogin;                            // empty: the modal dialog
    std::function<void(const QString&)> Mesaj;                              // empty: a message box
    std::function<bool(const QString&, TMsgDlgType)> Confirma;              // empty: a message box
    std::function<bool(const QString&, const QString&, QString&)> CereText; // empty: an input box
    std::function<bool(const QString&, QDate&)> CereData;                   // empty: the date dialog
    std::function<void(TFormDocumente&)> ArataDocumente;                    // empty: shown modally
};

// One summary-list page: the frame, the candidates in no list and the buttons.
struct PaginaCentr {
    TTipCentr Tip = TTipCentr::Comezi;
    TFrameCentrWidget* Frame = nullptr;
    QWidget* pnlAdd = nullptr;
    QWidget* pnlEdit = nullptr;
    TDBGridFilter* dbgf = nullptr;
    QPushButton* btnRefresh = nullptr;
    QPushButton* btnNou = nullptr;
    QPushButton* btnAdauga = nullptr;
    QPushButton* btnSterge = nullptr;
    QPushButton* SpeedButton1 = nullptr; // cycles only: a cycle number typed in
    std::unique_ptr<TZRQuery> uq;
};

// A run on a worker for one tab: its refresh button, progress and cancel.
struct RulareTab {
    QPushButton* btnRefresh = nullptr;
    QProgressBar* Progres = nullptr;
    QPushButton* btnAnuleaza = nullptr;
    std::unique_ptr<TRulareCitiri> Rulare;
};

// One counters tab: its controls, its table and its running count, with the rows of each
// station that its last count read (the detailed export's source).
struct TabCitiri : RulareTab {
    TTipCitiri Tip = TTipCitiri::Ferestre;
    QString Nume; // "Fer", "Rame", ... as the controls are named
    QWidget* Tab = nullptr;
    QDateEdit* dtpInceput = nullptr;
    QTimeEdit* dtpInceputTIME = nullptr;
    QDateEdit* dtpSfarsit = nullptr;
    QTimeEdit* dtpSfarsitTIME = nullptr;
    QCheckBox* cbxVerificaSiPostSec = nullptr;
    QRadioButton* rbtnNrCitiri = nullptr;
    QRadioButton* rbtnTotalOreManopera = nullptr;
    QRadioButton* rbtnPretManopera = nullptr;
    QLineEdit* edtTaraLivrare = nullptr; // windows only
    TcxGrid* cxg = nullptr;
    TcxGridDBTableView* View = nullptr;
    std::unique_ptr<TQKClientDataSet> cds;
    std::vector<TPlanCitiri> Planuri;
    TRulareCitiri::TTabele Randuri;
    QString PerioadaSiSursa; // period and kind of the last count, for the export's file names
    // Columns whose width the window fits to their text, with the width it gave them.
    std::map<QString, int> LatimiAuto;
};

class TFormZROrvell_Watch : public QMainWindow {
    Q_OBJECT
public:
    explicit TFormZROrvell_Watch(OptiuniWatch AOptiuni = {}, QWidget* parent = nullptr);
    ~TFormZROrvell_Watch() override;

    // The showing steps: settings, login, position. False: the user gave up the login, or
    // nobody can log in (the login key is not loaded), and the program ends.
    bool FormShow();
    // What the program's start found for the login key (see PornesteWatch).
    void SetCheieLogin(TCheieLoginLaStart AStare) { FCheieLogin = AStare; }

    TDataModuleOrvellClient& Core() { return *dmOrvellC; }
    TZROrvellWathBaza& WatchBaza() { return *FWatchBaza; }
    const QString& FisierIni() const { return FFisierIni; }
    bool Conectat() const;

    // ---- settings page and language
    void SchimbaLimba(const QString& ANumeNativ);
    void MemoPosturiFinalFerExit();
    bool LoginUtilizator();
    // ---- orders view
    void btnRefresh_2Click();
    void cbxDoarOferteleDinOrvellClick();
    void cbxDoarNefinalizateLaPostXClick();
    void cboxPostFerComNefinChange();
    void TitluriColoaneFinale();
    // Enabled state of the order-marking item for the grid's selected column.
    bool PoateMarcaComanda() const;
    void MarcheazaComandaCitita();
    void ModificaNumarulMaximDeArticole();
    // ---- documents of the selected window or accessory
    void AfiseazaDocumente(int ACodUnicElement, const QString& ATabel, bool AFerestre);
    void btnDocFerUsaClick();
    void btnDocAccClick();
    // ---- windows lists
    void RefreshFerCuTerm();
    void RefreshFerNescanate();
    void RefreshRasteleLivrare();
    TZRQuery& uqFerCuTerm() { return *FuqFerCuTerm; }
    TZRQuery& uqFerNescanate() { return *FuqFerNescanate; }
    TZRQuery& uqRasteleLivrare() { return *FuqRasteleLivrare; }
    // ---- summary-list pages
    PaginaCentr& Centr(TTipCentr ATip) { return ATip == TTipCentr::Comezi ? FPagComenzi : FPagCicluri; }
    void RefreshCandidati(PaginaCentr& APag);
    void CentralizatorNou(PaginaCentr& APag);
    void AdaugaLaCentr(PaginaCentr& APag);
    void AdaugaCicluDupaNumar();
    void StergeDinCentr(PaginaCentr& APag);
    void FormClose();
    // ---- counters
    TabCitiri& Citiri(TTipCitiri ATip);
    void PageControlUrmarireChange();
    void btnRefreshCititeClick(TabCitiri& ATab);
    // One file per station of the tab's last count.
    void ExportCititePerPost(TabCitiri& ATab);
    void dtpInceputChange(TabCitiri& ATab);
    void dtpSfarsitChange(TabCitiri& ATab);

    // Controls, named as the settings and the translation know them.
    QTabWidget* PageControlBaza = nullptr;
    QWidget* TabUrmarire = nullptr;
    QWidget* TabSetari = nullptr;
    QTabWidget* PageControlUrmarire = nullptr;
    QWidget* TabUrmarire_2 = nullptr;
    QWidget* TabFerCuTerm = nullptr;
    QWidget* TabFerNescanate = nullptr;
    QWidget* TabCentrComenzi = nullptr;
    QWidget* TabCentrCicluriProd = nullptr;
    QWidget* TabRasteleLivrare = nullptr;
    QRadioButton* rbtnDateServerMySQL = nullptr;
    QRadioButton* rbtnDateServerMicrosoft = nullptr;
    QRadioButton* rbtnDateServerPostgreSQL = nullptr;
    QLineEdit* edtNumeServer = nullptr;
    QLineEdit* edtBazaDateTavermo = nullptr;
    QLineEdit* edtUser = nullptr;
    QLineEdit* edtParola = nullptr;
    QLineEdit* edtPort = nullptr;
    QLabel* lblVer = nullptr;
    QComboBox* cbxLimba = nullptr;
    QPlainTextEdit* MemoPosturiFinalFer = nullptr;
    QPlainTextEdit* MemoPosturiFinalAcc = nullptr;
    QPlainTextEdit* MemoPosturiFinalTerm = nullptr;
    QPlainTextEdit* MemoPosturiFinalRame = nullptr;
    QPlainTextEdit* MemoPosturiFinalPrUnic = nullptr;
    QCheckBox* cbxAccVizibil = nullptr;
    QCheckBox* cbxTermVizibil = nullptr;
    QCheckBox* cbxRameVizibil = nullptr;
    QCheckBox* cbxPrUnicVizibil = nullptr;
    QCheckBox* cbxExAccLivratePeFer = nullptr;
    QCheckBox* cbxExTermLivratePeFer = nullptr;
    // orders
    QComboBox* cboxPerioadaOf = nullptr;
    QPushButton* btnRefresh_2 = nullptr;
    QCheckBox* cbxDoarOferteleDinOrvell = nullptr;
    QCheckBox* cbxDoarNefinalizateLaPostX = nullptr;
    QComboBox* cboxPostFerComNefin = nullptr;
    TDBGridFilter* dbgfOferte = nullptr;
    QMenu* PopupMenuCom2 = nullptr;
    QAction* actMarcheazaCitita = nullptr;
    QTableWidget* dgDesenFer = nullptr;
    void dgDesenFerSelectCell(int ARow, int ACol);
    TDBGrid* dbgListaFer = nullptr;
    TDBGrid* dbgPosturiFer = nullptr;
    QWidget* pnlDetaliiCom = nullptr;
    QTabWidget* PageControlDetaliiCom = nullptr;
    TDBGrid* dbgAccesorii = nullptr;
    TDBGrid* dbgTermopane = nullptr;
    TDBGrid* dbgRame = nullptr;
    TDBGrid* dbgProfileUnice = nullptr;
    QCheckBox* cbxFiltruPerFerDetaliiCom = nullptr;
    QPushButton* btnDocFerUsa = nullptr;
    TQKDBImage* QKDBImage1 = nullptr;
    TDBMemo* DBMemo1 = nullptr;
    QPushButton* btnDocAcc = nullptr;
    // windows lists
    RulareTab FLucruFerCuTerm, FLucruFerNescanate;
    QComboBox* cboxPerioadaFerCuTerm = nullptr;
    QComboBox* cboxPostFerNescanate = nullptr;
    QComboBox* cboxAnRasteleLivrare = nullptr;
    TDBGridFilter* dbgfFerCuTerm = nullptr;
    TDBGridFilter* dbgfFerNescanate = nullptr;
    TDBGridFilter* dbgfRasteleLivrare = nullptr;
    // counters, in the order of their tabs
    std::array<TabCitiri, 5> FCitiri;
    TcxGridPopupMenu* cxGridPopupMenu1 = nullptr; // the windows counters grid's
    // summary lists
    TFrameCentrWidget* FCentrComenzi = nullptr;
    TFrameCentrWidget* FCentrCicluri = nullptr;
    PaginaCentr FPagComenzi, FPagCicluri;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void ConstruiesteFereastra();
    QWidget* ConstruiesteTabSetari();
    QWidget* ConstruiesteTabOferte();
    void ConstruiesteTabCitiri(TabCitiri& ATab);
    QWidget* ConstruiesteTabLista(QWidget* ATab, const char* AEticheta, QComboBox*& ACombo,
                                  const char* ANumeCombo, TDBGridFilter*& AGrila, const char* ANumeGrila,
                                  int ANrMax, void (TFormZROrvell_Watch::*ARefresh)(), RulareTab* ALucru);
    // The progress bar and cancel button of a run, after its refresh button on ABara.
    void AdaugaProgres(RulareTab& AR, QHBoxLayout* ABara, const QString& ANume);
    void ArataRulare(RulareTab& AR, bool AOcupat);
    // Runs the query's statement on a worker; its rows then go into the query and ADupa runs.
    void PornesteLista(RulareTab& AR, TZRQuery& AQuery, std::function<void()> ADupa);
    void FormCreate();
    void FormDestroy();
    // The window's captions in the engine's language.
    void TraduceFereastra();
    void MigreazaSetariAdmin();
    void CitesteRegistru();
    void ScrieRegistru();
    // Puts the saved heights of the orders grid and details and the width of the order
    // candidates on the screen.
    void AplicaDimensiuni();
    void InainteDeScrollOferte();
    void DupaScrollOferte();
    void dbgfOferteDupaFiltrare(const QString& AFiltruCuParam, const TArrayOfVariant& AParam);
    void PrimaVizitaCitiri(TabCitiri& ATab);
    void PotrivesteLatimiCitiri(TabCitiri& ATab);
    void ConstruiestePaginaCentr(PaginaCentr& APag, QWidget* ATab);
    void DeschidePaginaCentr(PaginaCentr& APag);
    void DupaCitiri(TabCitiri& ATab, std::vector<TPlanCitiri> APlanuri,
                    const TRulareCitiri::TTabele& ARezultate, const QString& AEroare);
    void Mesaj(const QString& AText);
    bool ConfirmaMesaj(const QString& AText, TMsgDlgType ATip);
    template <typename F> void Executa(F&& AFunctie);

    OptiuniWatch FOptiuni;
    std::unique_ptr<TDataModuleOrvellClient> dmOrvellC;
    std::unique_ptr<TZROrvellWathBaza> FWatchBaza;
    TZROrvellWathBaza* FWatchBazaPtr = nullptr; // for the picture grid's drawing
    QString sIni;
    QString FFisierIni;
    QString FFisierIniXML;
    TAcordConsola FAcordConsola;
    std::unique_ptr<DataSetModel> FModelFer, FModelPosturi, FModelAcc, FModelTerm, FModelRame, FModelPrUnic;
    std::unique_ptr<TZRQuery> FuqFerCuTerm, FuqFerNescanate, FuqRasteleLivrare;
    int FAnRasteleLivrare = 0;
    QSplitter* FSplitOferte = nullptr;
    QSplitter* FSplitCentrCom = nullptr;
    // The heights and width as saved: the splitters keep them when the window is resized.
    int FInaltimeOferte = 260;
    int FInaltimeDetalii = 230;
    int FLatimeListaCom = 420;
    bool FStartOK = false;
    TCheieLoginLaStart FCheieLogin = TCheieLoginLaStart::Incarcata;
};

// The program's start as main runs it: the login key from the environment, the window, its
// settings and login, shown. Null: the program ends.
std::unique_ptr<TFormZROrvell_Watch> PornesteWatch(OptiuniWatch AOptiuni = {});

} // namespace zr
