/*
 * Turns each request of a logged-in browser session into page actions appended to its WebReply.
 * The core answers through callback slots that carry no reply, so the reply being built waits in
 * FRaspuns, and where needed its request in FCerere, until the handling ends. Creeaza comes first:
 * it builds the layout and connects the slots. After it, Eveniment routes what the page sends and
 * Tick counts down to the automatic log-off. A scanned code goes through ProceseazaCodWeb, whose
 * core call fires the slots, so messages, frames and print orders land in that same reply.
 */
#include "webstation/MainForm_UI.h"

#include "foundation/FunctiiGeneraleCDS.h"
#include "foundation/LimitareLogin.h"
#include "foundation/ZRConnection.h"
#include "platform/AsciiText.h"
#include "platform/NumberText.h"
#include "platform/dataset/Field.h"
#include "tracking/ConfigClientSrv.h"
#include "tracking/DataModuleOrvellClient.h"
#include "webstation/AgentTiparire.h"
#include "webstation/Frames_UI.h"
#include "webstation/MainModule.h"
#include "webstation/Setari_UI.h"

namespace zr {

namespace {

const QString kVerde = QStringLiteral("#00ff00");
const QString kRosu = QStringLiteral("#ff0000");
const QString kGalben = QStringLiteral("#ffaa00");

} // namespace

// A code outside 0..3 gives an empty string, the same value ReseteazaAfisariWeb sends to drop the
// previous message's colour.
QString CuloareMesajWeb(int AOutColor) {
    switch (AOutColor) {
    case 0:
        return QStringLiteral("#008000");
    case 1:
        return QStringLiteral("#0000ff");
    case 2:
        return QStringLiteral("#ff0000");
    case 3:
        return QStringLiteral("#ffffff");
    default:
        return QString();
    }
}

// dmOrvellC() dereferences the module's core, so CreeazaCore must have succeeded before a screen
// is made, and the core must still exist when the screen is destroyed.
TMainForm::TMainForm(TUniMainModule& AModul) : FModul(AModul), FdmOrvellC(AModul.dmOrvellC()) {}

TMainForm::~TMainForm() {
    // The core outlives the screen: its slots must not call into a screen that is gone.
    TDataModuleOrvellClient& c = FdmOrvellC;
    // The slots hold lambdas that capture this, so the list must match the one in
    // ConecteazaSloturile: a slot added there needs its reset here.
    c.Proc_ReseteazaAfisari = nullptr;
    c.Proc_ExecutaSunetOK = nullptr;
    c.Proc_FormUrmarireAfiseaza = nullptr;
    c.Proc_FormDiverseAfiseaza = nullptr;
    c.Proc_DOC1 = c.Proc_DOC2 = c.Proc_DOC3 = c.Proc_DOC4 = c.Proc_DOC5 = nullptr;
    c.Proc_PRINTDOC1 = c.Proc_PRINTDOC2 = c.Proc_PRINTDOC3 = c.Proc_PRINTDOC4 = c.Proc_PRINTDOC5 = nullptr;
    c.Proc_DOC_ = nullptr;
    c.Proc_PRINTDOC_ = nullptr;
    c.Proc_PGUP = c.Proc_PGDOWN = c.Proc_CANCEL = nullptr;
    c.Proc_DEFECT_Info = nullptr;
}

// Nothing is cached: the connection is asked at each check, so after another badge logs in the
// answer follows the current user.
bool TMainForm::EsteAdmin() const {
    return FdmOrvellC.ZRConn().UserNameOrvellEsteAdmin();
}

// Called once, from Creeaza. The lambdas look up FRaspuns and FFramele when they run, not when
// they are connected, so they go on working after ConstruiesteForma has replaced the frames.
void TMainForm::ConecteazaSloturile() {
    TDataModuleOrvellClient& c = FdmOrvellC;
    c.Proc_ReseteazaAfisari = [this] { ReseteazaAfisariWeb(); };
    c.Proc_ExecutaSunetOK = [this] {
        TConfigClientSrv* cfg = FdmOrvellC.ConfigClient();
        const QString fisier = cfg ? cfg->FisierSunetOK() : QString();
        if (fisier.isEmpty() || !FRaspuns)
            return;
        // The name comes from the configuration and ends up in a browser request, so one that
        // fails the check is logged and skipped; the reading itself goes on.
        if (!isSafeFileName(fisier)) {
            FModul.Jurnal(QStringLiteral("session %1: sound file name refused: %2")
                              .arg(FModul.SessionFolderName(), fisier));
            return;
        }
        FRaspuns->actions.sound(fisier);
    };
    // Every target does nothing when its frame is absent. A view that cannot be shown is
    // reported and never stops the code's road: the reading is recorded all the same.
    const auto frame = [this](auto f) {
        // FRaspuns is null between requests, FFramele after a layout that could not be built.
        if (!FRaspuns || !FFramele)
            return;
        try {
            f(*FFramele, FRaspuns->actions);
        } catch (const std::exception& e) {
            FModul.Jurnal(QStringLiteral("session %1: frame: %2")
                              .arg(FModul.SessionFolderName(), QString::fromUtf8(e.what())));
            FRaspuns->actions.message(FModul.TextEroare(e));
        }
    };
    c.Proc_FormDiverseAfiseaza = [this, frame] {
        // Set outside the frame helper, so ProceseazaCodWeb learns that an element was shown even
        // when the layout has no frames.
        FElementAfisat = true;
        frame([](TFrameleEcranului& f, WebActions& a) { f.AfiseazaFrameDiverse(a); });
    };
    c.Proc_FormUrmarireAfiseaza = [frame] {
        frame([](TFrameleEcranului& f, WebActions& a) { f.AfiseazaUrmarire(a); });
    };
    const auto doc = [frame](int n) {
        frame([n](TFrameleEcranului& f, WebActions& a) {
            if (f.FFrameDocument)
                f.FFrameDocument->SetIndexDocCurent(n, a);
        });
    };
    c.Proc_DOC1 = [doc] { doc(0); };
    c.Proc_DOC2 = [doc] { doc(1); };
    c.Proc_DOC3 = [doc] { doc(2); };
    c.Proc_DOC4 = [doc] { doc(3); };
    c.Proc_DOC5 = [doc] { doc(4); };
    // The numbered slot counts from 1 and the frame from 0: Proc_DOC_(3) calls doc(2), the same as
    // Proc_DOC3.
    c.Proc_DOC_ = [doc](int n) { doc(n - 1); };
    c.Proc_PGUP = [frame] {
        frame([](TFrameleEcranului& f, WebActions& a) {
            if (f.FFrameDocument)
                f.FFrameDocument->DoPgUP(a);
        });
    };
    c.Proc_PGDOWN = [frame] {
        frame([](TFrameleEcranului& f, WebActions& a) {
            if (f.FFrameDocument)
                f.FFrameDocument->DoPgDOWN(a);
        });
    };
    c.Proc_PRINTDOC1 = [this] { PrintDoc(0); };
    c.Proc_PRINTDOC2 = [this] { PrintDoc(1); };
    c.Proc_PRINTDOC3 = [this] { PrintDoc(2); };
    c.Proc_PRINTDOC4 = [this] { PrintDoc(3); };
    c.Proc_PRINTDOC5 = [this] { PrintDoc(4); };
    c.Proc_PRINTDOC_ = [this](int n) { PrintDoc(n - 1); };
    c.Proc_CANCEL = [this, frame] {
        // Kept outside the frame helper, so the message reaches the page even when there are no
        // frames to refresh.
        AfiseazaMesajWeb();
        frame([](TFrameleEcranului& f, WebActions& a) { f.RefreshUrmarire(a); });
    };
    // The browser station asks nothing: an empty defect text at once.
    c.Proc_DEFECT_Info = [](bool, TTipDefect& Tip, QString& Info) {
        Tip = TTipDefect::FerAccTerm;
        Info.clear();
    };
}

// Gathers the order from the core's current element and hands it to the page, which passes it to
// the print agent. Proc_PRINTDOC_(3) arrives here as index 2 and reads the printer from the cookie
// suffix Doc3PrnName.
void TMainForm::PrintDoc(int AIndex) {
    // Documents are printed only from a layout that shows them.
    if (!FRaspuns || !AreFrame(1) || AIndex < 0 || AIndex >= 5)
        return;
    TDataModuleOrvellClient& c = FdmOrvellC;
    TComandaTiparire comanda;
    comanda.DocIndex = AIndex;
    // A missing or null field leaves the default of TComandaTiparire in place; the same holds
    // below for the printer when there is no request and for the document when there is no blob
    // field.
    if (const Field* f = c.uqFerAccTerm().FindField(u"NrBucatiTotal"); f && !f->IsNull())
        comanda.NrBucatiTotal = f->AsInteger();
    if (FCerere)
        comanda.Imprimanta =
            TUniMainModule::CitesteCookie(*FCerere, QStringLiteral("Doc%1PrnName").arg(AIndex + 1));
    if (const Field* f = c.BlobFieldDocument(AIndex))
        comanda.Document = f->AsBytes();
    comanda.TexteSupHex = CDSInTextHex(c.Post.cdsTexteSup.get(), false);
    // Without an agent the page says so instead of dropping the order unseen.
    FRaspuns->actions.add(
        QStringLiteral("print"),
        {{QStringLiteral("order"), QString::fromUtf8(ComandaTiparireJson(comanda))},
         {QStringLiteral("offline"),
          FModul.Tr(QStringLiteral("Imprimanta este offline: agentul de tipărire nu răspunde!"))}});
}

void TMainForm::Creeaza(const WebRequest& ARequest, WebReply& AReply) {
    // Must be set before ArataForma and DupaLoginWeb, which write to the page only through
    // FRaspuns.
    FRaspuns = &AReply;
    WebActions& a = AReply.actions;
    a.showPage(QStringLiteral("main"));
    // The page cannot read its cookies: it is told where its print agent is.
    a.state(QStringLiteral("printerSrv"), GazdaAgentTiparire(ARequest));
    a.state(QStringLiteral("printAgent"), AgentTiparireAles(ARequest));
    a.setText(QStringLiteral("btnSetari"), FModul.TS().rsSetari);
    a.setText(QStringLiteral("btnLogout"), QStringLiteral("Logout"));
    FMinRamaseLogoff = FdmOrvellC.Post.MinuteLogout;
    ConstruiesteForma(AReply);
    // Cleared before ArataForma, which would otherwise keep the working area hidden.
    FMesajMareVizibil = false;
    a.setVisible(QStringLiteral("pnlMesajMare"), false);
    a.setVisible(QStringLiteral("pnlMesajJos"), false);
    ArataForma();
    DupaLoginWeb();
    ConecteazaSloturile();
    // A missing cookie or one that is not a number counts as 0.
    FdmOrvellC.PrintDocXAuto =
        readInt32(TUniMainModule::CitesteCookie(ARequest, QStringLiteral("PrintDocXAuto"))).value_or(0);
    a.focus(QStringLiteral("edtInput"));
    FRaspuns = nullptr;
}

void TMainForm::ConstruiesteForma(WebReply& AReply) {
    // Emptied before the XML is read: if reading fails, AreFrame answers false for every panel
    // type instead of describing the previous layout.
    FFrames.clear();
    FFramele.reset();
    FFrameForma.reset();
    TConfigClientSrv* cfg = FdmOrvellC.ConfigClient();
    try {
        FFrameForma = ConstruiestePaneluriDinXML(cfg ? cfg->FormaXML() : QString(), FSetariForma,
                                                 [this](const QString& t) { return FModul.Tr(t); });
        FFrames = AtribuieFrameLaFrunze(*FFrameForma);
        // Queued ahead of the actions the frames add in Creeaza, so their content follows the
        // panels it belongs to.
        AReply.actions.add(QStringLiteral("layout"), {{QStringLiteral("root"), FFrameForma->ToJson()}});
        FFramele = std::make_unique<TFrameleEcranului>(TContextFrame{&FModul, &FdmOrvellC}, FFrames);
        FFramele->Creeaza(AReply.actions);
    } catch (const std::exception& e) {
        // The screen still opens, with an empty working area.
        FFramele.reset();
        FFrameForma.reset();
        // The null root is sent even when a full tree is already queued in this reply, as happens
        // when the frames' Creeaza throws.
        AReply.actions.add(QStringLiteral("layout"), {{QStringLiteral("root"), QJsonValue()}});
        AReply.actions.message(FModul.TextEroare(e));
    }
}

// The working area and the big message exclude each other; a message at the bottom leaves the
// working area visible.
void TMainForm::ArataForma() {
    if (FRaspuns)
        FRaspuns->actions.setVisible(QStringLiteral("pnlForma"), !FMesajMareVizibil);
}

// Runs at opening and after each badge accepted on the open screen, so the name, the settings
// button and the log-off countdown follow the new user.
void TMainForm::DupaLoginWeb() {
    if (FRaspuns) {
        FRaspuns->actions.setText(QStringLiteral("lblNumeUser"), FdmOrvellC.lblNumeUser());
        FRaspuns->actions.setVisible(QStringLiteral("btnSetari"), EsteAdmin());
    }
    if (FdmOrvellC.Post.MinuteLogout > 0)
        PornesteTimerLogoff();
}

// Starts the full count again, whatever was left. With MinuteLogout at 0 or below the timer stays
// off.
void TMainForm::PornesteTimerLogoff() {
    FMinRamaseLogoff = FdmOrvellC.Post.MinuteLogout;
    FTimerLogoff = FMinRamaseLogoff > 0;
    FUrmatorulMinut =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(FModul.Optiuni().MsPeMinutLogoff);
}

// With MinuteLogout 3 and 60000 ms per minute, the first deadline leaves 2, the second leaves 1
// and the third ends the session, three minutes after the last start.
void TMainForm::Tick(WebReply& AReply) {
    if (!FTimerLogoff || std::chrono::steady_clock::now() < FUrmatorulMinut)
        return;
    if (FMinRamaseLogoff <= 1) {
        FTimerLogoff = false;
        AReply.endSession = true; // the session's end writes the "Logout" row
        return;
    }
    --FMinRamaseLogoff;
    // Counted from the previous deadline, not from now, so late ticks add no drift. One call takes
    // off one minute at most; after a long gap the next ticks catch up one by one.
    FUrmatorulMinut += std::chrono::milliseconds(FModul.Optiuni().MsPeMinutLogoff);
}

void TMainForm::AfiseazaMesajWeb() {
    if (!FRaspuns)
        return;
    WebActions& a = FRaspuns->actions;
    const TpnlMesajMare& m = FdmOrvellC.pnlMesajMare;
    // At most one of the two panels is shown, and both visibilities are sent each time, so a panel
    // left from the previous code disappears.
    const bool jos = m.Visible && m.InParteaDeJos;
    FMesajMareVizibil = m.Visible && !m.InParteaDeJos;
    const QString panou = jos ? QStringLiteral("pnlMesajJos") : QStringLiteral("pnlMesajMare");
    a.setVisible(QStringLiteral("pnlMesajMare"), FMesajMareVizibil);
    a.setVisible(QStringLiteral("pnlMesajJos"), jos);
    if (m.Visible) {
        a.setText(panou, m.Text);
        a.setColor(panou, CuloareMesajWeb(m.OutColor));
    }
}

void TMainForm::ReseteazaAfisariWeb() {
    // The core's reset runs even with no reply to write into; only the page part below needs one.
    FdmOrvellC.ReseteazaCodBareGasit();
    // Hides the working area through ArataForma until AfiseazaMesajWeb sets the flag from the
    // core's real message.
    FMesajMareVizibil = true;
    if (!FRaspuns)
        return;
    WebActions& a = FRaspuns->actions;
    a.setText(QStringLiteral("pnlMesajMare"), QString(21, u'_'));
    a.setColor(QStringLiteral("pnlMesajMare"), QString());
    a.setVisible(QStringLiteral("pnlMesajMare"), true);
    a.setVisible(QStringLiteral("pnlMesajJos"), false);
    if (FFramele)
        FFramele->ReseteazaAfisari(a);
    ArataForma();
}

// Tries a code in a fixed order: log-off word, badge, then station reading. An empty code only
// checks the connection, restarts the countdown and refreshes the frames. Each early return must
// clear FRaspuns itself, or later callbacks would write into a reply that is gone.
void TMainForm::ProceseazaCodWeb(const QString& ACod, WebReply& AReply) {
    FRaspuns = &AReply;
    WebActions& a = AReply.actions;
    TDataModuleOrvellClient& c = FdmOrvellC;
    // The questionnaire frame of this program has nothing to ask, so it never holds a code back.
    try {
        c.VerificaConectareaLaServer();
        // Of the page's events only a code restarts the countdown; clicks and frame events do not.
        if (c.Post.MinuteLogout > 0)
            PornesteTimerLogoff();
        if (!c.ZRConn().Connected())
            c.ZRConn().SetConnected(true);
        if (!ACod.isEmpty()) {
            const QString U = asciiUpper(ACod);
            // Only the beginning is compared, without regard to ASCII case, so "logout2" also ends
            // the session. The core still receives the code as it was scanned.
            if (U.startsWith(QLatin1String("LOGOFF")) || U.startsWith(QLatin1String("LOGOUT"))) {
                c.LogOffZROrvell();
                AReply.endSession = true;
                FRaspuns = nullptr;
                return;
            }
            // Codes of a badge's form pass the throttle; the others are the station's work.
            const bool ecuson = c.PoateFiCodLogin(ACod);
            // A throttled badge stops here: it is neither tried as a login nor passed on as a
            // reading.
            if (ecuson && !FModul.PermiteEcuson(ACod, c.NumeStatie())) {
                a.setColor(QStringLiteral("edtInput"), kRosu);
                a.message(FModul.Tr(kMesajPreaMulteIncercari));
            } else if (c.LoginZROrvell(ACod, false)) {
                if (ecuson)
                    FModul.EcusonAcceptat(c.NumeStatie());
                a.setText(QStringLiteral("edtInput"), QString());
                a.setColor(QStringLiteral("edtInput"), kVerde);
                DupaLoginWeb();
            } else {
                // A refused badge is recorded but not dropped: the code goes on below as a station
                // reading.
                if (ecuson)
                    FModul.EcusonRefuzat(ACod);
                if (c.NrPost() <= 0) {
                    a.message(c.TS().rsSetatiNumarulPostului);
                    FRaspuns = nullptr;
                    return;
                }
                // The core is told which panels the layout has before it judges the code. This is
                // repeated for each code because closing the settings can change the layout.
                c.FormTabBufferVizibil = AreFrame(6);
                c.FormTabFerRamaseVizibil = AreFrame(7);
                c.FormTabContorCitiriVizibil = AreFrame(8);
                c.FormWndCodeVizibil = AreFrame(14);
                c.FormUrmarireVizibil = AreFrame(11);
                // Cleared just before the call, so a value of true afterwards can only come from
                // this code.
                FElementAfisat = false;
                bool ok = c.VerificaCodBare_FiindLogat(ACod);
                // A station whose row lists questions records an element only with its answers,
                // and this program has no questionnaire to ask them: say so, never look done.
                if (ok && FElementAfisat && !c.Post.SListNrIntreb.isEmpty() &&
                    !U.startsWith(QLatin1String("LOC")) && !c.pnlMesajMare.Visible) {
                    ok = false;
                    // Written into the core's message so that AfiseazaMesajWeb shows it like any
                    // other: colour 2 gives red, and InParteaDeJos false picks the big panel,
                    // which hides the working area.
                    c.pnlMesajMare.Visible = true;
                    c.pnlMesajMare.Text =
                        FModul.Tr(QStringLiteral("Citirea nu a fost înregistrată: postul cere răspunsuri la "
                                                 "întrebări, pe care postul web nu le poate pune!"));
                    c.pnlMesajMare.OutColor = 2;
                    c.pnlMesajMare.InParteaDeJos = false;
                }
                a.setColor(QStringLiteral("edtInput"), ok ? kVerde : kRosu);
                AfiseazaMesajWeb();
                a.setText(QStringLiteral("lblNrFerAzi"), c.lblNrFerAziCaption(c.CoefMulAfisCitiri()));
            }
        }
    } catch (const std::exception& e) {
        // Written straight to the page, because the core's own message may still be that of an
        // earlier step.
        FMesajMareVizibil = true;
        a.setText(QStringLiteral("pnlMesajMare"), FModul.TextEroare(e));
        a.setColor(QStringLiteral("pnlMesajMare"), CuloareMesajWeb(2));
        a.setVisible(QStringLiteral("pnlMesajMare"), true);
        a.setVisible(QStringLiteral("pnlMesajJos"), false);
        a.setColor(QStringLiteral("edtInput"), kRosu);
        try {
            c.ZRConn().SetConnected(false);
        } catch (const std::exception&) {
            // the next code opens a fresh connection either way
        }
    }
    ArataForma();
    if (FFramele) {
        // Guarded separately: a frame that fails to refresh adds a message but leaves the code's
        // result and colour as they are.
        try {
            FFramele->DupaCod(a);
        } catch (const std::exception& e) {
            a.message(FModul.TextEroare(e));
        }
    }
    FRaspuns = nullptr;
}

// The first matching branch takes the event, and one that matches none is ignored. FCerere is set
// only where the core may print, since PrintDoc reads the printer's name from the request's
// cookies.
void TMainForm::Eveniment(const WebEvent& AEvent, const WebRequest& ARequest, WebReply& AReply) {
    if (AEvent.event == u"newbarcode") {
        FCerere = &ARequest;
        ProceseazaCodWeb(AEvent.param(QStringLiteral("barcode")), AReply);
        FCerere = nullptr;
    } else if (AEvent.event == u"setcolor") {
        // Only "yellow" is accepted from the page, so the browser cannot put a colour of its own
        // choosing into the reply.
        if (AEvent.param(QStringLiteral("color")) == u"yellow")
            AReply.actions.setColor(QStringLiteral("edtInput"), kGalben);
    } else if (AEvent.event == u"click" && AEvent.control == u"btnLogout") {
        AReply.endSession = true;
    } else if (AEvent.event == u"click" && AEvent.control == u"btnSetari") {
        // The right is checked here, not only by hiding the button.
        if (!EsteAdmin()) {
            AReply.actions.message(FModul.Tr(QStringLiteral("Doar administratorul poate schimba setările!")));
            return;
        }
        AReply.actions.state(QStringLiteral("settingsActive"), true);
        AReply.actions.dialog(QStringLiteral("settings"), true);
        if (!FSetari)
            FSetari = std::make_unique<TfrmSetari>(FModul);
        FSetari->UniFormCreate(ARequest, AReply);
    } else if (TfrmSetari::EsteControlulMeu(AEvent.control)) {
        // Every event of the settings page and its editor is checked, not only the opening.
        if (!EsteAdmin() || !FSetari || !FSetari->Deschis()) {
            AReply.actions.message(FModul.Tr(QStringLiteral("Doar administratorul poate schimba setările!")));
            return;
        }
        FSetari->Eveniment(AEvent, ARequest, AReply);
    } else if (FFramele && AEvent.control.startsWith(QLatin1String("Frame"))) {
        // The frames' own controls; the core's errors go to the page's error box.
        FCerere = &ARequest;
        FRaspuns = &AReply;
        try {
            FFramele->Eveniment(AEvent, AReply.actions);
        } catch (const std::exception& e) {
            AReply.actions.message(FModul.TextEroare(e));
        }
        FRaspuns = nullptr;
        FCerere = nullptr;
    } else if (AEvent.event == u"settingsClosed") {
        AReply.actions.state(QStringLiteral("settingsActive"), false);
        AReply.actions.dialog(QStringLiteral("settings"), false);
        AReply.actions.dialog(QStringLiteral("editor"), false);
        AReply.actions.focus(QStringLiteral("edtInput"));
        if (!EsteAdmin())
            return;
        // The order matters: the settings form finishes first, then the configuration is read
        // again, and only then is the layout rebuilt from it.
        if (FSetari)
            FSetari->UniFormDestroy(AEvent, AReply);
        FRaspuns = &AReply;
        try {
            if (TConfigClientSrv* cfg = FdmOrvellC.ConfigClient())
                cfg->RefreshConfiguratie();
            ConstruiesteForma(AReply);
        } catch (const std::exception& e) {
            AReply.actions.message(FModul.TextEroare(e));
        }
        // Sends the working area's visibility again after the rebuild, so a big message still on
        // screen keeps it hidden; it needs FRaspuns, which is cleared just after.
        ArataForma();
        FRaspuns = nullptr;
    }
}

} // namespace zr
