#include "webstation/MainModule.h"

#include "foundation/LimitareLogin.h"
#include "foundation/MesajEroare.h"
#include "foundation/TextIntrare.h"
#include "foundation/ZRConnection.h"
#include "tracking/ConfigClientSrv.h"
#include "tracking/CoreComun.h"
#include "translation/TZRTrsEngineV2.h"
#include "webstation/Login_UI.h"
#include "webstation/MainForm_UI.h"
#include "webstation/ServerModule.h"

#include <QCoreApplication>
#include <QDir>

namespace zr {

WebSessionFactory FabricaSesiuniClientSrv(TOptiuniSesiuneClientSrv AOptiuni) {
    if (!AOptiuni.CoreComun)
        AOptiuni.CoreComun = std::make_shared<TCoreComun>(AOptiuni.OptiuniCore);
    if (!AOptiuni.Buget)
        AOptiuni.Buget = std::make_shared<TBugetConexiuni>(kMaxConexiuniClientSrv);
    return
        [AOptiuni](const WebSessionInfo& AInfo) { return std::make_unique<TUniMainModule>(AInfo, AOptiuni); };
}

TUniMainModule::TUniMainModule(const WebSessionInfo& AInfo, const TOptiuniSesiuneClientSrv& AOptiuni)
    : FOptiuni(AOptiuni), FSessionFolderName(AInfo.folderName), FSessionFolder(AInfo.folder) {
    const QString cale = FOptiuni.OptiuniCore.CaleProgram.isEmpty() ? QCoreApplication::applicationDirPath()
                                                                    : FOptiuni.OptiuniCore.CaleProgram;
    FTrsLogin = std::make_unique<TZRTrsEngineV2>(QDir(cale).filePath(QStringLiteral("Translation")) + u'/',
                                                 QStringLiteral("English"));
    FTrsEngV2 = FTrsLogin.get();
}

TUniMainModule::~TUniMainModule() {
    // The forms unplug the core's callbacks before the core goes.
    FMain.reset();
    FLogin.reset();
    FTrsEngV2 = nullptr;
    FdmOrvellC.reset();
}

bool TUniMainModule::CreeazaCore(const QString& ACodConfig, const QString& ANumeStatie,
                                 const QString& ALocatie, QString& AMotiv) {
    ElibereazaCore();
    FLoc = FOptiuni.Buget->Ia();
    if (!FLoc) {
        AMotiv = FTrsEngV2->TS().rsServerOcupat;
        return false;
    }
    // Nobody to ask in a browser session: every question of the core is answered "no".
    const TFunctMsgDlg RaspunsMesajWeb = [](const QString&, TMsgDlgType) { return false; };
    FdmOrvellC = std::make_unique<TDataModuleOrvellClient>(
        TDataModuleOrvellClient::TProcIntarziereStart{}, RaspunsMesajWeb, FMesajeCreare,
        FTrsEngV2->LangASCIIName(), true, FOptiuni.OptiuniCore);
    for (const QString& m : FMesajeCreare)
        Jurnal(QStringLiteral("session %1: %2").arg(FSessionFolderName, m));
    if (!FMesajeCreare.isEmpty() || !FdmOrvellC->ZRConn().Connected()) {
        AMotiv = FTrsEngV2->TS().rsConexiuneaLaServerulSQLNuPoateFiFacuta;
        ElibereazaCore();
        return false;
    }
    // The configuration chosen at login sets the real station.
    FdmOrvellC->SetNrPost(1);
    if (TConfigClientSrv* cfg = FdmOrvellC->ConfigClient())
        cfg->SetCodConfig(ACodConfig);
    FdmOrvellC->SetNumeStatie(ANumeStatie);
    FdmOrvellC->SetLocatie(ALocatie);
    FTrsEngV2 = &FdmOrvellC->TrsEngV2();
    return true;
}

void TUniMainModule::ElibereazaCore() {
    FTrsEngV2 = FTrsLogin.get();
    FdmOrvellC.reset();
    FLoc.Elibereaza();
}

bool TUniMainModule::ConexiuneDeschisa() const {
    return FdmOrvellC && FdmOrvellC->ZRConn().Connected();
}

bool TUniMainModule::Redeschide(WebReply& AReply) {
    if (!FdmOrvellC || FdmOrvellC->ZRConn().Connected())
        return true;
    FLoc = FOptiuni.Buget->Ia();
    if (!FLoc) {
        AReply.actions.message(TS().rsServerOcupat);
        return false;
    }
    // The operators stay logged in: the connection only was given back.
    FdmOrvellC->VerificaConectareaLaServer();
    return true;
}

QString TUniMainModule::SQL_DB() const {
    return FdmOrvellC->ZRConn().SQL_DB_Orvell();
}

TZRTrsStringsV2& TUniMainModule::TS() {
    return FTrsEngV2->TS();
}

QString TUniMainModule::Tr(const QString& ARomana) {
    return FTrsEngV2->TranslateText(ARomana);
}

WebCookie TUniMainModule::Cookie(const QString& ASufix, const QString& AValoare) {
    return {QString::fromLatin1(kPrefixCookieClientSrv) + ASufix, AValoare, true, 1000LL * 24 * 3600, false};
}

QString TUniMainModule::CitesteCookie(const WebRequest& ARequest, const QString& ASufix) {
    return ARequest.cookies.value(QString::fromLatin1(kPrefixCookieClientSrv) + ASufix);
}

void TUniMainModule::Jurnal(const QString& AText) const {
    if (FOptiuni.Jurnal)
        FOptiuni.Jurnal(AText);
    else
        qWarning("%s", qUtf8Printable(AText));
}

// A badge's account is the station it is typed at: the web station has no user before it.
bool TUniMainModule::PermiteEcuson(const QString& ACod, const QString& AStatie) {
    if (!FOptiuni.Limitare || FOptiuni.Limitare->Incearca(FAdresa, AStatie).Permis)
        return true;
    Jurnal(TextLoginRefuzat(QStringLiteral("web station badge (throttled)"), FAdresa, ACod));
    return false;
}

void TUniMainModule::EcusonRefuzat(const QString& ACod) {
    Jurnal(TextLoginRefuzat(QStringLiteral("web station badge"), FAdresa, ACod));
    FdmOrvellC->LogLoginRefuzat(QStringLiteral("Login"), FAdresa, ACod);
}

void TUniMainModule::EcusonAcceptat(const QString& AStatie) {
    if (FOptiuni.Limitare)
        FOptiuni.Limitare->Succes(FAdresa, AStatie);
}

QString TUniMainModule::TextEroare(const std::exception& AEroare) {
    return zr::TextEroare(
        AEroare,
        [this](const QString& t) { Jurnal(QStringLiteral("session %1: %2").arg(FSessionFolderName, t)); },
        [this](const QString& t) { return FTrsEngV2 ? Tr(t) : t; });
}

QString TUniMainModule::failureMessage(const QString& AReferinta) {
    return MesajEroareInterna(AReferinta, [this](const QString& t) { return FTrsEngV2 ? Tr(t) : t; });
}

void TUniMainModule::ArataEroare(const QString& AText, WebReply& AReply) {
    AReply.actions.showPage(QStringLiteral("error"));
    AReply.actions.setText(QStringLiteral("lblEroare"), AText);
}

void TUniMainModule::opened(const WebRequest& ARequest, WebReply& AReply) {
    FAdresa = ARequest.remoteAddress;
    FLogin = std::make_unique<TLoginForm>(*this);
    try {
        FLogin->Creeaza(ARequest, AReply);
    } catch (const std::exception& e) {
        // The login page does not open: the browser shows what happened, the log shows why.
        ArataEroare(TextEroare(e), AReply);
        FLogin.reset();
    }
}

void TUniMainModule::event(const WebEvent& AEvent, const WebRequest& ARequest, WebReply& AReply) {
    // What a page sends is text: a scanned code or a frame's line fits its column, nothing holds
    // control characters; a refused event reaches neither the core nor the database.
    const QString motiv = MotivCampuriRefuzate(
        AEvent.params,
        {{QStringLiteral("barcode"), kLungimeMaximaCod}, {QStringLiteral("text"), kLungimeMaximaText}},
        [this](const QString& t) { return Tr(t); });
    if (!motiv.isEmpty()) {
        if (AEvent.event == u"newbarcode") {
            AReply.actions.setText(QStringLiteral("edtInput"), QString());
            AReply.actions.setColor(QStringLiteral("edtInput"), QStringLiteral("#ff0000"));
        }
        AReply.actions.message(motiv);
        return;
    }
    FUltimulEveniment = std::chrono::steady_clock::now();
    if (FMain) {
        if (Redeschide(AReply))
            FMain->Eveniment(AEvent, ARequest, AReply);
        return;
    }
    if (!FLogin)
        return;
    if (!FLogin->Eveniment(AEvent, ARequest, AReply))
        return;
    // A badge was accepted: the station screen takes over.
    const bool ecranComplet = FLogin->EcranComplet();
    FLogin.reset();
    FMain = std::make_unique<TMainForm>(*this);
    FMain->Creeaza(ARequest, AReply);
    if (ecranComplet)
        AReply.actions.fullScreen();
}

void TUniMainModule::tick(WebReply& AReply) {
    if (!FMain)
        return;
    FMain->Tick(AReply);
    // A station nobody scans at gives its connection back; its operators stay.
    if (ConexiuneDeschisa() && std::chrono::steady_clock::now() - FUltimulEveniment >
                                   std::chrono::milliseconds(FOptiuni.MsInactivConexiune)) {
        FdmOrvellC->ZRConn().SetConnected(false);
        FLoc.Elibereaza();
    }
}

void TUniMainModule::ended(SessionEnd AWhy) {
    (void)AWhy;
    // However the session ends, the operators leave with their "Logout" row.
    if (!FdmOrvellC || FdmOrvellC->ZRConn().UserNameOrvell().isEmpty())
        return;
    try {
        // An idle session reopens for this one row, within the budget or not: the row must not be lost.
        FdmOrvellC->VerificaConectareaLaServer();
        FdmOrvellC->LogOffZROrvell();
    } catch (const std::exception& e) {
        Jurnal(QStringLiteral("session %1: logout: %2").arg(FSessionFolderName, QString::fromUtf8(e.what())));
    }
}

} // namespace zr
