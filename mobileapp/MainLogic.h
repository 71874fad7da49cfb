#pragma once

// Everything the hand-held app decides, without a widget: login by badge, the menu of the
// device's configuration, the road of one code to the server method of the active screen and
// the coloured answer, the menu actions, the timers and the logout rules. The window draws the
// state kept here and answers the few questions asked through TVederePendar.
#include "mobileapp/ZRDSOrvellClientMob.h"
#include "mobileapp/ZRMobileConsts.h"

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>

namespace zr {

enum class TTabPendar {
    Login,
    Menu,
    InregProdFinit,
    Livrare,
    PachetMob,
    ContinutPachet,
    LocatiiComanda,
    GestRest,
    LocatiiTocCcv
};

// The menu buttons, top to bottom.
enum TButonMeniu : int {
    sbtnInregistrare,
    sbtnInregistrareCadru,
    sbtnInregistrareProfil,
    sbtnCrearePachet,
    sbtnContinutPachet,
    sbtnLivrareNumar,
    sbtnLivrareGrupa,
    sbtnLocatiiCom,
    sbtnLocatiiTocCcv,
    sbtnGestiuneResturi,
    kNumarButoaneMeniu
};

// Which buttons a configuration's options show; with no configuration chosen, the seven
// operations that every device may use.
std::array<bool, kNumarButoaneMeniu> ButoaneMeniuVizibile(const TOptionSet& AOptiuni, bool AFaraConfiguratie);

// What the window shows, named after its components.
struct TEcranPendar {
    TTabPendar Tab = TTabPendar::Login;
    bool rectComunicatie = false;
    std::array<bool, kNumarButoaneMeniu> ButoaneMeniu{};
    bool lbCoduriVisible = false;
    QStringList lbCoduri;

    QString btnInregProdFinit_Locatie;
    QString MemoInregProdFinit;
    std::uint32_t RectangleInreg = kCuloareAlba;

    QString lblLivrare, lblNrLivrare, lblLivrareMsg, MemoLivrare;
    std::uint32_t rectLivrareMsg = kCuloareAlba;
    bool LivrareFinalizata = false; // the answer strip grows over the screen

    struct Pachet {
        QString lblMsg, lblArtIntrod, MemoOrder, Memo;
        std::uint32_t rectMsg = kCuloareAlba;
    };
    Pachet PachetMob, ContinutPachet;

    QString lblCodLocatiiCom, MemoLocatiiCom;
    QString MemoGestRest;
    std::uint32_t RectangleGestRest = kCuloareAlba;
    QString memoLocatiiTocCcvLista, lblLocatiiTocCcvMsg;
    std::uint32_t RectangleLocatiiTocCcv = kCuloareAlba;
};

// The window's side: the questions only a window can answer.
class TVederePendar {
public:
    virtual ~TVederePendar() = default;
    // A modal message box.
    virtual void ArataMesaj(const QString& AText) = 0;
    // An input dialog with one empty value; ALaOk runs only when the user presses OK.
    virtual void CereValoare(const QString& ACaption, std::function<void(const QString&)> ALaOk) = 0;
    // Paints what changed before a blocking call.
    virtual void ProceseazaMesaje() {}
    virtual void Actualizeaza() {}
    // The settings panel is open (codes are dropped then).
    virtual bool SetariDeschise() const { return false; }
    // Stops a running camera scan.
    virtual void OpresteCamera() {}
    // The leftovers screen puts their prefix into the code box.
    virtual void PrefillLeftoverPrefix() {}
};

class TMainLogic : public QObject {
    Q_OBJECT
public:
    // AConexiune: the server connection (sqlc1), kept by the caller.
    TMainLogic(TConexiunePendar& AConexiune, TVederePendar& AVedere, QObject* AParent = nullptr);
    ~TMainLogic() override;

    // Settings the window keeps: the server box, the minutes of automatic logout, the background
    // logout switch, the chosen configuration and the home folder of the lists.
    QString edtServer;
    double edtMinLogout = 0;
    bool SwitchLogoutBackgroud = true;
    QString FCodConfigPendar;
    QStringList FListaCodConfigPendar;
    QStringList cbxDenConfigPendar;
    int cbxDenConfigPendarIndex = -1;
    QString FRootPath;
    // The server's remote-method port (another one only for servers started by tests).
    QString PortServer = QStringLiteral("57001");
    // The language told to the server at login; empty: none.
    std::function<QString()> LimbaCurenta;

    const TEcranPendar& Ecran() const { return FEcran; }
    TDataSnapOrvellMobileClient* Proxy() const { return FDSOrvellMob.get(); }
    const QString& BarCodeLogin() const { return FBarCodeLogin; }
    int TipInregProdFinit() const { return FTipInregProdFinit; }

    QTimer TimerUseBarcode, TimerKeppAlive, TimerLogout;

    // Codes in: the scanner's callback and typed codes.
    void BarcodeScanned(const QString& AScanFormat, const QString& AScanContent);
    void TimerUseBarcodeTimer();
    bool LoginToServer();
    void ApplyMenuOptions();
    void RestartTimers();
    void Logout();
    void TimerKeppAliveTimer();
    void TimerLogoutTimer();
    void sbtnIesireClick();
    // The app goes to the background: logs out when the switch says so and no camera scan is
    // under way (the camera itself sends the app to the background on a hand-held).
    void IntrareInFundal(bool AScanareInCurs);
    // The app closes: best-effort log-off of the operator, then the connection closes.
    void Inchidere();

    // The menu and screen actions.
    void sbtnInregistrareClick();
    void sbtnInregistrareCadruClick();
    void sbtnInregistrareProfilClick();
    void btnInregProdFinit_LocatieClick();
    void sbtnCrearePachetClick();
    void sbtnContinutPachetClick();
    void sbtnLivrareNumarClick();
    void sbtnLivrareGrupaClick();
    void sbtnLocatiiComClick();
    void lbCoduriItemClick(const QString& AItem);
    void sbtnGestiuneResturiClick();
    void sbtnLocatiiTocCcvClick();
    void sbtnBackClick();
    void cbxDenConfigPendarChange(int AIndex);

    // Runs an action of a slot: any failure is shown, never ends the program.
    void Pazit(const std::function<void()>& AActiune);

    // The logout minutes as a timer interval: never wraps, at most the longest a timer holds.
    static int IntervalLogoutMs(double AMinute);

Q_SIGNALS:
    void TabSchimbat(zr::TTabPendar ATab);

private:
    void ArataTab(TTabPendar ATab);
    void inregProdFinit(int ATip);
    void livrare(bool AGrupa);
    void ShowDeliveryFinished(bool AFinished);
    void ShowOrderLocations(const QString& ACod);
    void trimite();
    QString captionCodComanda();
    void scrieListele();

    TConexiunePendar& FConexiune;
    TVederePendar& FVedere;
    std::unique_ptr<TDataSnapOrvellMobileClient> FDSOrvellMob;
    TEcranPendar FEcran;
    QString FNewBarCode;
    QString FBarCodeLogin;
    int FTipInregProdFinit = 0;
    // A server call is waiting for its answer: the timers that fire meanwhile (the wait runs
    // the event loop) must not start a second call on the same session.
    bool FApelInCurs = false;
};

} // namespace zr
