#pragma once

// The admin tool's main window: connection and server settings, users, work stations, summary
// fields, mobile configurations, the action log and the orders whose export failed.
#include "admin/AdminReguli.h"
#include "desktop/AcordConsola.h"
#include "foundation/VerificaLoginZR.h"
#include "graphics/widgets/DBGridPatch.h"
#include "platform/dataset/ClientDataSet.h"

#include <QMainWindow>
#include <QUrl>

#include <functional>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace zr {

class TFormLogin;
class TDBGridFilter;
class TFormSQL;
class TQKDBComboBox;
class TZRConnection;

// What the window asks of its surroundings; tests give their own.
struct OptiuniAdmin {
    QString FolderTraduceri;                                // empty: "Translation" beside the program
    QString FolderDate;                                     // empty: the per-user data folder
    std::shared_ptr<RulareServicii> Servicii;               // empty: systemctl
    std::function<bool(TFormLogin&)> ArataLogin;            // empty: the modal dialog
    std::function<void(const QString&)> Mesaj;              // empty: a message box
    std::function<void(const QUrl&)> DeschideUrl;           // empty: the desktop's browser
    std::function<bool(const QString&, QString&)> CereText; // a new row's key; empty: an input dialog
    std::function<void(QWidget*)> DeschideConsolaSQL;       // empty: the tool's own SQL console
};

// One grid over one table of the product database, written back row by row.
struct GrilaAdmin {
    QString Tabel;
    QString Cheie;
    ClientDataSet Set;
    TDBGrid* Grila = nullptr;
    QAbstractItemModel* Model() const { return Grila->model(); }
};

class TFormZROrvell_Admin : public QMainWindow {
    Q_OBJECT
public:
    explicit TFormZROrvell_Admin(OptiuniAdmin AOptiuni = {}, QWidget* parent = nullptr);
    ~TFormZROrvell_Admin() override;

    // Start-up reached its end; without it nothing is saved at exit.
    bool StartOK() const { return FStartOK; }
    // The administrator's login failed: the program ends.
    bool LoginRefuzat() const { return FLoginRefuzat; }
    TZRConnection* Conexiune() const { return FZRConn.get(); }
    const QString& FisierIni() const { return FFisierIni; }

    // Tabs and their actions.
    // False, with the message shown, when they could not be written.
    bool SalveazaSetariServicii(bool swWebServer);
    void Button1Click();
    void btnRestartWebServerClick();
    void btnStartWebClick();
    void btnRefreshClick();
    void btnAplicaCampuriComenziClick();
    void btnAplicaCampuriCicluriClick();
    void DeschideLog();
    // The log bar's new condition: the log is read again only when condition or values changed.
    void dbgfLogInainteDeFiltrare(const QString& AFiltruCuParam, const QList<QVariant>& AParam);
    void btnErrQVXPallomarClick();
    void SchimbaLimba(const QString& ANumeNativ);
    // Adds a row with that key (a free number for numeric keys when empty); false with a message
    // when it cannot be written.
    bool AdaugaRand(GrilaAdmin& AGrila, const QString& ACheie = QString());
    bool StergeRandCurent(GrilaAdmin& AGrila);
    // F12 on the export grid: the current column's value goes into the next row.
    void CopiazaInRandulUrmator();
    // The SQL console on the tool's connection, created once; refused with a message unless the
    // administrator logged in. Every statement it runs goes into the action log first.
    void DeschideConsolaSQL();
    TFormSQL* FormSQL() const { return FFormSQL; }
    // What the program's start found for the login key. The tool checks no stored password
    // (its login is the administrator operator's), so only a key set wrongly is said.
    void AnuntaCheieLogin(TCheieLoginLaStart AStare);

    // Controls, named as the settings file and the translation know them.
    QTabWidget* PageControlBaza = nullptr;
    QComboBox* cbxLimba = nullptr;
    QLabel* lblVer = nullptr;
    QRadioButton* rbtnDateServerMySQL = nullptr;
    QRadioButton* rbtnDateServerMicrosoft = nullptr;
    QRadioButton* rbtnDateServerPostgreSQL = nullptr;
    QLineEdit* edtNumeServer = nullptr;
    QLineEdit* edtBazaDateTavermo = nullptr;
    QLineEdit* edtUser = nullptr;
    QLineEdit* edtParola = nullptr;
    QLineEdit* edtPort = nullptr;
    QSpinBox* sedtClientSrv_Port = nullptr;
    QSpinBox* sedtClientSrv_SessionTimeout = nullptr;
    QPlainTextEdit* memoClientSrv_WhiteIPList = nullptr;
    QSpinBox* sedtPortWebServer = nullptr;
    QPlainTextEdit* MemoPosturiFinal = nullptr;
    QPlainTextEdit* MemoPosturiFinalAcc = nullptr;
    QSpinBox* sedtPortPendarSrv = nullptr;
    QSpinBox* sedtPendarSrv_SessionTimeout = nullptr;
    QSpinBox* sedtPortPendarMobil = nullptr;
    QSpinBox* sedtNumarPostPendarSrv = nullptr;
    QSpinBox* sedtNumarPostRefuzLivrarePendarSrv = nullptr;
    QCheckBox* cbxLaFerUsaDoarCodBareTocPendarSrv = nullptr;
    QPlainTextEdit* memoSeriiExceptateCodbareTocPendar = nullptr;
    QButtonGroup* rgAfisProdLiv = nullptr;
    QButtonGroup* rgCodUnicitate = nullptr;
    QPlainTextEdit* memoPrefixeLocatii = nullptr;
    QPlainTextEdit* memoSufixeLocatii = nullptr;
    QLineEdit* edtPendarSrv_Parola = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* btnRestartWebServer = nullptr;
    QPushButton* btnStartWeb = nullptr;
    QPushButton* btnRefresh = nullptr;
    TQKDBComboBox* QKDBComboBox1 = nullptr;
    QPlainTextEdit* memoTexteDefect = nullptr;
    QPlainTextEdit* memoUtilizatoriPermisi = nullptr;
    QComboBox* cbxAnLog = nullptr;
    QPushButton* btnErrQVXPallomar = nullptr;

    GrilaAdmin uqUser, uqPosturi, uqCampuriCentrComenzi, uqCampuriCentrCicluri, uqConfigPendar;
    ClientDataSet uqLog, uqErrExportWndCode;
    TDBGridFilter* dbgfLog = nullptr;
    TDBGridFilter* dbgfErrExportWndCode = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    void ConstruiesteFereastra();
    QWidget* ConstruiesteTabSetari();
    QWidget* ConstruiesteTabServer();
    QWidget* ConstruiesteTabCampuri(GrilaAdmin& AGrila, const char* ANume, const char* ABuron,
                                    void (TFormZROrvell_Admin::*AAplica)());
    QWidget* ConstruiesteTabLog();
    QWidget* ConstruiesteTabExport();
    QWidget* BaraGrila(GrilaAdmin& AGrila);
    void FormCreate();
    void FormDestroy();
    void InitializeazaRootPath();
    bool LoginAdmin();
    void IncarcaSetari();
    void PregatesteGrila(GrilaAdmin& AGrila, const QString& ATabel, const QString& ACheie,
                         const QString& AOrdine);
    void DeschideGrila(GrilaAdmin& AGrila);
    void TitluriColoane(ClientDataSet& ASet);
    void LatimeInainteDeAfisare(TDBGrid* AGrila);
    // The delegates of the columns shown otherwise than their stored text.
    void ImbracaGrila(GrilaAdmin& AGrila);
    void RefaColoaneGrila(TDBGrid* AGrila);
    void SalveazaColoaneGrila(TDBGrid* AGrila);
    void RefaSetariBara(TDBGridFilter* ABara);
    void CompleteazaAniLog();
    void ArataMemoStatie();
    void ScrieMemoStatie(QPlainTextEdit* AMemo, const QString& ACamp);
    void JurnalizeazaSQL(const QString& ASql);
    void Mesaj(const QString& AText);
    QString Msg(const char16_t* ANume, const QString& ARomana) const;
    QString Txt(const QString& ARomana) const;
    bool Conectat() const;

    OptiuniAdmin FOptiuni;
    std::unique_ptr<TZRConnection> FZRConn;
    QString sRootPath;
    QString FTrsPath;
    QString FFisierIni;
    bool FStartOK = false;
    bool FLoginRefuzat = false;
    bool FAdminLogat = false;
    QString FLog_FiltruCuParam;
    QList<QVariant> FLog_Param; // name, value, name, value ...
    TFormSQL* FFormSQL = nullptr;
    TAcordConsola FAcord;
};

// The program's start as main runs it: the login key from the environment, the window with its
// settings and the administrator's login, shown. Null: the login failed and the program ends.
std::unique_ptr<TFormZROrvell_Admin> PornesteAdmin(OptiuniAdmin AOptiuni = {});

} // namespace zr
