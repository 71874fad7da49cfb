#pragma once

// The hand-held app's one window, laid out for a 320 x 480 screen: the login, menu and
// operation screens as pages of one stack, the code box and scan button around them, and the
// settings page under the main panel. What it shows comes from TMainLogic.
#include "mobileapp/MainLogic.h"
#include "mobileapp/ScannerPendar.h"
#include "mobileapp/SetariPendar.h"

#include <QWidget>

#include <array>
#include <memory>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QInputDialog;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QToolButton;
class QDialog;

namespace zr {

struct TOptiuniMainForm {
    QString RootPath;        // the home folder; RadacinaPendar() when empty
    QString TranslationPath; // the "Translation" folder beside the program when empty
    // Tests: message boxes are recorded instead of shown.
    bool FaraCasuteModale = false;
};

class TMainForm : public QWidget, public TVederePendar {
    Q_OBJECT
public:
    explicit TMainForm(const TOptiuniMainForm& AOptiuni = {}, QWidget* AParent = nullptr);
    ~TMainForm() override;

    TMainLogic& Logic() { return *FLogic; }
    TConexiunePendar& sqlc1() { return FConexiune; }
    TBarCodeScanner& Scanner() { return *FScanner; }
    const QString& RootPath() const { return FRootPath; }
    const QString& DeviceId() const { return FDeviceId; }
    // The messages shown so far (also when they are not shown in boxes).
    const QStringList& Mesaje() const { return FMesaje; }
    // The input dialog waiting for its answer, if any.
    QInputDialog* DialogDeschis() const;
    // The box a message is shown in (not yet shown); it fits the window's width.
    QDialog* CasutaMesaj(const QString& AText);
    // The width of the main panel's strip left on the screen while the settings page is open.
    int FasieSetari() const;

    void StartScan();
    void StopScan();
    bool CameraScannerSelected() const;
    void SendTypedCode();
    void ToggleSettingsPanel();
    void btnSetariAdminClick();
    void ApplicationStateChanged(Qt::ApplicationState AState);

    // Settings page state.
    void LoadSettingsInForm();
    void SaveSettingsFromForm();

protected:
    void closeEvent(QCloseEvent* AEvent) override;
    void resizeEvent(QResizeEvent* AEvent) override;

private:
    // TVederePendar
    void ArataMesaj(const QString& AText) override;
    void CereValoare(const QString& ACaption, std::function<void(const QString&)> ALaOk) override;
    void ProceseazaMesaje() override;
    void Actualizeaza() override;
    bool SetariDeschise() const override;
    void OpresteCamera() override;
    void PrefillLeftoverPrefix() override;

    void construieste();
    QWidget* paginaOperatie(const QString& ANume, QWidget*& AToolbar);
    void ScanerClick();
    void cbxLimbaChange();
    void tastatura(bool ANumerica);
    void FormDestroy();

    TOptiuniMainForm FOptiuni;
    QString FRootPath, FDeviceId, FTranslationPath;
    QStringList FMesaje;
    TConexiunePendar FConexiune;
    std::unique_ptr<TMainLogic> FLogic;
    std::unique_ptr<TBarCodeScanner> FScanner;
    bool FDistrus = false;

public:
    // The components, named as their object names.
    QWidget *MainPanel = nullptr, *SettingsPage = nullptr, *rAdminSettings = nullptr, *rConfig = nullptr;
    QStackedWidget* TabControl1 = nullptr;
    std::array<QWidget*, 9> Taburi{};
    QWidget* pnlBarCode = nullptr;
    QLineEdit *edtBarCode = nullptr, *edtServer = nullptr;
    QPushButton *btnCodBareOK = nullptr, *sbtnStartSoftwareScanner = nullptr, *btnSetariAdmin = nullptr,
                *btnInregProdFinit_Locatie = nullptr;
    QToolButton *sbtnSettings = nullptr, *sbtnIesire = nullptr;
    QToolButton *ScanerZXingDelphi = nullptr, *ScanerZXing = nullptr, *ScanerZebra = nullptr;
    QButtonGroup* grupScaner = nullptr;
    QSpinBox* edtMinLogout = nullptr;
    QCheckBox* SwitchLogoutBackgroud = nullptr;
    QComboBox *cbxLimba = nullptr, *cbxDenConfigPendar = nullptr;
    QLabel *imgCamera = nullptr, *rectComunicatie = nullptr;
    std::array<QPushButton*, kNumarButoaneMeniu> ButoaneMeniu{};
    QListWidget* lbCoduri = nullptr;
    QFrame *RectangleInreg = nullptr, *rectLivrareMsg = nullptr, *rectPachetMobMsg = nullptr,
           *rectContinutPachetMsg = nullptr, *RectangleGestRest = nullptr, *RectangleLocatiiTocCcv = nullptr,
           *rectLivrare = nullptr;
    QLabel *lblLivrare = nullptr, *lblNrLivrare = nullptr, *lblLivrareMsg = nullptr,
           *lblArtIntrodInPachet = nullptr, *lblPachetMobMsg = nullptr, *lblArtInContinutPachet = nullptr,
           *lblContinutPachetMsg = nullptr, *lblCodLocatiiCom = nullptr, *lblLocatiiTocCcvMsg = nullptr;
    QPlainTextEdit *MemoInregProdFinit = nullptr, *MemoLivrare = nullptr, *MemoOrderPachetMob = nullptr,
                   *MemoPachetMob = nullptr, *MemoOrderContinutPachet = nullptr,
                   *MemoContinutPachet = nullptr, *MemoLocatiiCom = nullptr, *MemoGestRest = nullptr,
                   *memoLocatiiTocCcvLista = nullptr;
    QWidget* ToolBarLivrare = nullptr;
};

} // namespace zr
