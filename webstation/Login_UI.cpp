/*
 * Runs the login page: Creeaza fills it from cookies and the shared core, and Eveniment then
 * handles each change or scanned code until a badge is accepted. Choices are held in the form's
 * fields and mirrored into cookies, so the next visit starts from them. The configuration, station
 * and location fields are what LoginCuCod passes on when it creates the session's own core, so
 * Creeaza has to run first. Shared core data is copied out inside the callbacks given to Cu and
 * used afterwards.
 */
#include "webstation/Login_UI.h"

#include "foundation/LimitareLogin.h"
#include "foundation/ZRConnection.h"
#include "tracking/ConfigClientSrv.h"
#include "tracking/CoreComun.h"
#include "tracking/DataModuleOrvellClient.h"
#include "translation/TZRTrsEngineV2.h"
#include "translation/TrsLanguages.h"
#include "webstation/MainModule.h"

#include <QHostAddress>

namespace zr {

namespace {

// Yellow answers the page's "setcolor" event; red marks a refused code.
const QString kCuloareGalben = QStringLiteral("#ffaa00");
const QString kCuloareRosu = QStringLiteral("#ff0000");

} // namespace

// Builds the short name from the end of the address, one group at a time. With groups of four
// digits, three take 14 characters and 16 with the "~:" prefix; a fourth would make 21, so the
// loop stops at three.
QString NumeStatieDinAdresa(const QString& AAdresa) {
    if (AAdresa.size() <= 20)
        return AAdresa;
    // "~" marks a shortened address; whole groups only, so it never reads as another address.
    QStringList grupe = AAdresa.split(u':');
    QString nume;
    // An empty last group, as "::" leaves after the split, also ends the loop. If even the last
    // group does not fit, the name is just "~:".
    while (!grupe.isEmpty() && !grupe.last().isEmpty()) {
        const QString urm = grupe.takeLast() + (nume.isEmpty() ? QString() : u':' + nume);
        if (urm.size() + 2 > 20)
            break;
        nume = urm;
    }
    return QStringLiteral("~:") + nume;
}

TLoginForm::TLoginForm(TUniMainModule& AModul) : FModul(AModul) {}

// Cookies and the translation engine use the ASCII names while the page lists the native ones, so
// outside values are checked against this list.
QStringList TLoginForm::LimbiASCII() const {
    QStringList l;
    for (const QString& nativ : FLimbi)
        l.append(NumeLimbaASCII(nativ));
    return l;
}

// Texts come out in the engine's current language, so callers set that language first and call
// this again after each change.
void TLoginForm::Traduce(WebReply& AReply) {
    WebActions& a = AReply.actions;
    a.setText(QStringLiteral("lblTitlu"), QStringLiteral("ZROrvell - Client"));
    a.setText(QStringLiteral("lblTema"), FModul.Tr(QStringLiteral("Temă")));
    a.setText(QStringLiteral("lblLimba"), FModul.Tr(QStringLiteral("Limbă")));
    a.setText(QStringLiteral("lblConfig"), FModul.Tr(QStringLiteral("Configurație")));
    a.setText(QStringLiteral("lblCodBare"), FModul.Tr(QStringLiteral("Cod bare")));
    a.setText(QStringLiteral("lblFullScreen"), FModul.Tr(QStringLiteral("Ecran complet")));
}

void TLoginForm::ArataConfig(WebReply& AReply) {
    QStringList nume;
    FModul.CoreComun().Cu([&](TDataModuleOrvellClient& c, const QStringList&) {
        if (TConfigClientSrv* cfg = c.ConfigClient())
            nume = cfg->ListaDenumiri();
    });
    // The leading empty entry lets the user choose no configuration. FDenConfig is the selected
    // entry, so SelecteazaConfig has to run before this.
    AReply.actions.setOptions(QStringLiteral("cbxDenConfig"), QStringList{QString()} + nume, FDenConfig);
}

// Sets one half of the code and name pair and reads both back, so the fields hold what the
// configuration list made of the value rather than the raw input. Both fields stay empty when
// there is no configuration list.
void TLoginForm::SelecteazaConfig(const QString& AValoare, bool AEsteCod) {
    FCodConfig.clear();
    FDenConfig.clear();
    FModul.CoreComun().Cu([&](TDataModuleOrvellClient& c, const QStringList&) {
        TConfigClientSrv* cfg = c.ConfigClient();
        if (!cfg)
            return;
        // Setting and reading back stay within one Cu call because cfg belongs to the shared core,
        // where another session may make its own selection.
        if (AEsteCod)
            cfg->SetCodConfig(AValoare);
        else
            cfg->SetDenConfig(AValoare);
        FCodConfig = cfg->CodConfig();
        FDenConfig = cfg->DenConfig();
    });
}

// The order matters: theme and language are settled before the cookies that store them, and the
// engine's language before the texts. The connection is tested before any configuration is
// selected.
void TLoginForm::Creeaza(const WebRequest& ARequest, WebReply& AReply) {
    const auto cookie = [&](const char* s) {
        return TUniMainModule::CitesteCookie(ARequest, QLatin1String(s));
    };
    QString temaImplicita, limbaImplicita;
    QStringList mesajeCreare;
    bool conectat = false;
    FModul.CoreComun().Cu([&](TDataModuleOrvellClient& c, const QStringList& AMesaje) {
        FLimbi = c.LimbiUnicodeV2();
        temaImplicita = c.DefaultClientTheme();
        limbaImplicita = c.DefaultClientLang();
        mesajeCreare = AMesaje;
        conectat = c.ZRConn().Connected();
    });
    // Outside values are used only when they name something this server has.
    QString tema = cookie("Theme");
    if (!FModul.Optiuni().Teme.contains(tema))
        tema.clear();
    if (tema.isEmpty())
        tema = temaImplicita;
    // The server's default is checked as well, since it need not be among the offered themes. The
    // last resort is the first theme, or an empty string when the list is empty.
    if (!FModul.Optiuni().Teme.contains(tema))
        tema = FModul.Optiuni().Teme.value(0);
    FTema = tema;
    const QStringList limbi = LimbiASCII();
    QString limba = cookie("Lang");
    if (!limbi.contains(limba))
        limba.clear();
    // Unlike the theme, the default language is not checked here; the engine is switched further
    // down only if the list contains it.
    if (limba.isEmpty())
        limba = limbaImplicita;
    const QString codConfig = cookie("CodConfig");
    const QString fullScr = cookie("FullScr");
    const QString statie = cookie("Statie");
    const QString locatie = cookie("Locatie");

    // Every visit renews all eight cookies, empty ones too.
    for (const auto& [sufix, valoare] : {std::pair{"Theme", tema},
                                         {"Lang", limba},
                                         {"CodConfig", codConfig},
                                         {"FullScr", fullScr},
                                         {"Statie", statie},
                                         {"Locatie", locatie},
                                         {"PrinterSrv", cookie("PrinterSrv")},
                                         {"PrintDocXAuto", cookie("PrintDocXAuto")}})
        AReply.cookies.append(TUniMainModule::Cookie(QLatin1String(sufix), valoare));

    WebActions& a = AReply.actions;
    a.state(QStringLiteral("quietMs"), FModul.Optiuni().ScanQuietMs);
    a.showPage(QStringLiteral("login"));
    a.state(QStringLiteral("theme"), tema);
    QStringList teme = FModul.Optiuni().Teme;
    teme.sort();
    a.setOptions(QStringLiteral("cbxTheme"), teme, tema);

    TZRTrsEngineV2& eng = FModul.TrsEngV2();
    if (limbi.contains(limba))
        eng.SetLangASCIIName(limba, eng.DatePath());
    // The selected entry is asked from the engine, not taken from limba, so the list shows the
    // language the texts really use even when limba was not applied.
    a.setOptions(QStringLiteral("cbxLimba"), FLimbi, NumeLimbaNativ(eng.LangASCIIName()));
    Traduce(AReply);

    // The start-up messages name the database server: before a login they reach only the log.
    if (!mesajeCreare.isEmpty() || !conectat)
        throw EDatabaseConnectionLost(mesajeCreare.join(QStringLiteral("\r\n")));

    // The cookie's code goes through the configuration list, and only then can the options show
    // the matching name.
    SelecteazaConfig(codConfig, true);
    ArataConfig(AReply);
    // Only an explicit "no" turns full screen off; a missing cookie counts as on.
    FEcranComplet = fullScr != u"no";
    a.setValue(QStringLiteral("cbxFullScreen"), FEcranComplet);
    a.setText(QStringLiteral("lblMesaj"), QString());
    a.setVisible(QStringLiteral("lblMesaj"), false);

    // A station name from the cookie wins over the one derived from the address. It identifies
    // this browser both to the login throttle and to the core created later.
    FNumeStatie = statie.isEmpty() ? NumeStatieDinAdresa(ARequest.remoteAddress) : statie;
    FLocatie = locatie;
    a.focus(QStringLiteral("edtInput"));
}

// Empties the input so the next scan does not append to the refused code. An empty text hides the
// message line and leaves only the red colour.
void TLoginForm::ArataRefuz(const QString& AText, WebReply& AReply) {
    AReply.actions.setColor(QStringLiteral("edtInput"), kCuloareRosu);
    AReply.actions.setText(QStringLiteral("edtInput"), QString());
    AReply.actions.setText(QStringLiteral("lblMesaj"), AText);
    AReply.actions.setVisible(QStringLiteral("lblMesaj"), !AText.isEmpty());
}

// Order of a login: ask the throttle, create the core, try the badge, report the outcome to the
// module. Only an accepted badge leaves the core in place for the caller to go on with.
bool TLoginForm::LoginCuCod(const QString& ACod, WebReply& AReply) {
    // A guess the throttle refuses costs no connection: it is checked before the core exists.
    if (!FModul.PermiteEcuson(ACod, FNumeStatie)) {
        ArataRefuz(FModul.Tr(kMesajPreaMulteIncercari), AReply);
        return false;
    }
    // The session's core and connection exist from here on, and only while a badge is accepted.
    QString motiv;
    // A core that cannot be created is not reported as a refused badge, because the code itself
    // was never tried.
    if (!FModul.CreeazaCore(FCodConfig, FNumeStatie, FLocatie, motiv)) {
        ArataRefuz(motiv, AReply);
        return false;
    }
    TDataModuleOrvellClient& c = FModul.dmOrvellC();
    if (c.LoginZROrvell(ACod, true)) {
        FModul.EcusonAcceptat(FNumeStatie);
        return true;
    }
    FModul.EcusonRefuzat(ACod);
    // A code that is nobody's badge leaves the core silent: the page says so itself.
    const QString text =
        c.pnlMesajMare.Text.isEmpty() ? FModul.Tr(QStringLiteral("Ecuson necunoscut")) : c.pnlMesajMare.Text;
    // The message was copied into text beforehand because c refers to the core being released
    // here.
    FModul.ElibereazaCore();
    ArataRefuz(text, AReply);
    return false;
}

// Only a badge scan can return true; every other event updates the page or the fields and returns
// false, which keeps the login page open.
bool TLoginForm::Eveniment(const WebEvent& AEvent, const WebRequest& ARequest, WebReply& AReply) {
    (void)ARequest;
    const QString valoare = AEvent.param(QStringLiteral("value"));
    if (AEvent.event == u"newbarcode") {
        const QString cod = AEvent.param(QStringLiteral("barcode"));
        // A scanned code can also choose the configuration: "CONF:A1" selects code "A1" and is not
        // tried as a badge. The input's text and colour are reset for the badge that follows.
        if (cod.startsWith(QLatin1String("CONF:"))) {
            SelecteazaConfig(cod.mid(5), true);
            ArataConfig(AReply);
            // Stores the code as read back after the selection, not the scanned one.
            AReply.cookies.append(TUniMainModule::Cookie(QStringLiteral("CodConfig"), FCodConfig));
            AReply.actions.setText(QStringLiteral("edtInput"), QString());
            AReply.actions.setColor(QStringLiteral("edtInput"), QString());
            return false;
        }
        return LoginCuCod(cod, AReply);
    }
    if (AEvent.event == u"setcolor") {
        if (AEvent.param(QStringLiteral("color")) == u"yellow")
            AReply.actions.setColor(QStringLiteral("edtInput"), kCuloareGalben);
        return false;
    }
    if (AEvent.event != u"change")
        return false;
    if (AEvent.control == u"cbxTheme") {
        // The value comes from the browser, so a theme outside the server's list is ignored and
        // neither the field nor the cookie changes.
        if (!FModul.Optiuni().Teme.contains(valoare))
            return false;
        FTema = valoare;
        AReply.actions.state(QStringLiteral("theme"), FTema);
        AReply.cookies.append(TUniMainModule::Cookie(QStringLiteral("Theme"), FTema));
    } else if (AEvent.control == u"cbxLimba") {
        // The list sends the native name, which is turned into the ASCII name before it is
        // checked, applied and stored.
        const QString ascii = NumeLimbaASCII(valoare);
        if (!LimbiASCII().contains(ascii))
            return false;
        TZRTrsEngineV2& eng = FModul.TrsEngV2();
        eng.SetLangASCIIName(ascii, eng.DatePath());
        AReply.cookies.append(TUniMainModule::Cookie(QStringLiteral("Lang"), eng.LangASCIIName()));
        Traduce(AReply);
    } else if (AEvent.control == u"cbxDenConfig") {
        // The list sends names, hence the selection by name, yet the cookie keeps the code, which
        // is what Creeaza looks up on the next visit.
        SelecteazaConfig(valoare, false);
        ArataConfig(AReply);
        AReply.cookies.append(TUniMainModule::Cookie(QStringLiteral("CodConfig"), FCodConfig));
    } else if (AEvent.control == u"cbxFullScreen") {
        // The page sends "1" for a ticked box; the cookie holds "yes" or "no", the form Creeaza
        // tests.
        FEcranComplet = valoare == u"1";
        AReply.cookies.append(TUniMainModule::Cookie(
            QStringLiteral("FullScr"), FEcranComplet ? QStringLiteral("yes") : QStringLiteral("no")));
    }
    return false;
}

} // namespace zr
