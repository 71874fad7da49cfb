#include "webstation/Login_UI.h"

#include "foundation/LimitareLogin.h"
#include "foundation/ZRConnection.h"
#include "tracking/ConfigClientSrv.h"
#include "tracking/DataModuleOrvellClient.h"
#include "translation/TZRTrsEngineV2.h"
#include "translation/TrsLanguages.h"
#include "webstation/MainModule.h"

#include <QHostAddress>

namespace zr {

namespace {

const QString kCuloareGalben = QStringLiteral("#ffaa00");
const QString kCuloareRosu = QStringLiteral("#ff0000");

} // namespace

QString NumeStatieDinAdresa(const QString& AAdresa) {
    if (AAdresa.size() <= 20)
        return AAdresa;
    // "~" marks a shortened address; whole groups only, so it never reads as another address.
    QStringList grupe = AAdresa.split(u':');
    QString nume;
    while (!grupe.isEmpty() && !grupe.last().isEmpty()) {
        const QString urm = grupe.takeLast() + (nume.isEmpty() ? QString() : u':' + nume);
        if (urm.size() + 2 > 20)
            break;
        nume = urm;
    }
    return QStringLiteral("~:") + nume;
}

TLoginForm::TLoginForm(TUniMainModule& AModul) : FModul(AModul), FdmOrvellC(AModul.dmOrvellC()) {}

QStringList TLoginForm::LimbiASCII() const {
    QStringList l;
    for (const QString& nativ : FdmOrvellC.LimbiUnicodeV2())
        l.append(NumeLimbaASCII(nativ));
    return l;
}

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
    TConfigClientSrv* cfg = FdmOrvellC.ConfigClient();
    const QStringList nume = cfg ? cfg->ListaDenumiri() : QStringList();
    AReply.actions.setOptions(QStringLiteral("cbxDenConfig"), QStringList{QString()} + nume,
                              cfg ? cfg->DenConfig() : QString());
}

void TLoginForm::Creeaza(const WebRequest& ARequest, WebReply& AReply) {
    const auto cookie = [&](const char* s) {
        return TUniMainModule::CitesteCookie(ARequest, QLatin1String(s));
    };
    // Outside values are used only when they name something this server has.
    QString tema = cookie("Theme");
    if (!FModul.Optiuni().Teme.contains(tema))
        tema.clear();
    if (tema.isEmpty())
        tema = FdmOrvellC.DefaultClientTheme();
    if (!FModul.Optiuni().Teme.contains(tema))
        tema = FModul.Optiuni().Teme.value(0);
    FTema = tema;
    const QStringList limbi = LimbiASCII();
    QString limba = cookie("Lang");
    if (!limbi.contains(limba))
        limba.clear();
    if (limba.isEmpty())
        limba = FdmOrvellC.DefaultClientLang();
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
    a.setOptions(QStringLiteral("cbxLimba"), FdmOrvellC.LimbiUnicodeV2(),
                 NumeLimbaNativ(eng.LangASCIIName()));
    Traduce(AReply);

    // The start-up messages name the database server: before a login they reach only the log.
    if (!FModul.MesajeCreare().isEmpty() || !FdmOrvellC.ZRConn().Connected())
        throw EDatabaseConnectionLost(FModul.MesajeCreare().join(QStringLiteral("\r\n")));

    if (TConfigClientSrv* cfg = FdmOrvellC.ConfigClient())
        cfg->SetCodConfig(codConfig);
    ArataConfig(AReply);
    FEcranComplet = fullScr != u"no";
    a.setValue(QStringLiteral("cbxFullScreen"), FEcranComplet);
    a.setText(QStringLiteral("lblMesaj"), QString());
    a.setVisible(QStringLiteral("lblMesaj"), false);

    FdmOrvellC.SetNumeStatie(statie.isEmpty() ? NumeStatieDinAdresa(ARequest.remoteAddress) : statie);
    FdmOrvellC.SetLocatie(locatie);
    a.focus(QStringLiteral("edtInput"));
}

void TLoginForm::SelecteazaConfigDupaNume(const QString& ADenumire, WebReply& AReply) {
    TConfigClientSrv* cfg = FdmOrvellC.ConfigClient();
    if (!cfg)
        return;
    cfg->SetDenConfig(ADenumire);
    ArataConfig(AReply);
    AReply.cookies.append(TUniMainModule::Cookie(QStringLiteral("CodConfig"), cfg->CodConfig()));
}

bool TLoginForm::LoginCuCod(const QString& ACod, WebReply& AReply) {
    if (!FdmOrvellC.ZRConn().Connected())
        return false;
    QString mesaj;
    if (!FModul.PermiteEcuson(ACod)) {
        mesaj = FModul.Tr(kMesajPreaMulteIncercari);
    } else if (FdmOrvellC.LoginZROrvell(ACod, true)) {
        FModul.EcusonAcceptat();
        return true;
    } else {
        FModul.EcusonRefuzat(ACod);
        mesaj = FdmOrvellC.pnlMesajMare.Text;
    }
    AReply.actions.setColor(QStringLiteral("edtInput"), kCuloareRosu);
    AReply.actions.setText(QStringLiteral("edtInput"), QString());
    AReply.actions.setText(QStringLiteral("lblMesaj"), mesaj);
    AReply.actions.setVisible(QStringLiteral("lblMesaj"), !mesaj.isEmpty());
    return false;
}

bool TLoginForm::Eveniment(const WebEvent& AEvent, const WebRequest& ARequest, WebReply& AReply) {
    (void)ARequest;
    const QString valoare = AEvent.param(QStringLiteral("value"));
    if (AEvent.event == u"newbarcode") {
        const QString cod = AEvent.param(QStringLiteral("barcode"));
        if (cod.startsWith(QLatin1String("CONF:"))) {
            TConfigClientSrv* cfg = FdmOrvellC.ConfigClient();
            if (cfg) {
                cfg->SetCodConfig(cod.mid(5));
                SelecteazaConfigDupaNume(cfg->DenConfig(), AReply);
            }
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
        if (!FModul.Optiuni().Teme.contains(valoare))
            return false;
        FTema = valoare;
        AReply.actions.state(QStringLiteral("theme"), FTema);
        AReply.cookies.append(TUniMainModule::Cookie(QStringLiteral("Theme"), FTema));
    } else if (AEvent.control == u"cbxLimba") {
        const QString ascii = NumeLimbaASCII(valoare);
        if (!LimbiASCII().contains(ascii))
            return false;
        TZRTrsEngineV2& eng = FModul.TrsEngV2();
        eng.SetLangASCIIName(ascii, eng.DatePath());
        AReply.cookies.append(TUniMainModule::Cookie(QStringLiteral("Lang"), eng.LangASCIIName()));
        Traduce(AReply);
    } else if (AEvent.control == u"cbxDenConfig") {
        SelecteazaConfigDupaNume(valoare, AReply);
    } else if (AEvent.control == u"cbxFullScreen") {
        FEcranComplet = valoare == u"1";
        AReply.cookies.append(TUniMainModule::Cookie(
            QStringLiteral("FullScr"), FEcranComplet ? QStringLiteral("yes") : QStringLiteral("no")));
    }
    return false;
}

} // namespace zr
