#include "webstation/MainModule.h"

#include "foundation/LimitareLogin.h"
#include "foundation/MesajEroare.h"
#include "foundation/TextIntrare.h"
#include "foundation/ZRConnection.h"
#include "translation/TZRTrsEngineV2.h"
#include "webstation/Login_UI.h"
#include "webstation/MainForm_UI.h"
#include "webstation/ServerModule.h"

namespace zr {

TUniMainModule::TUniMainModule(const WebSessionInfo& AInfo, const TOptiuniSesiuneClientSrv& AOptiuni)
    : FOptiuni(AOptiuni), FSessionFolderName(AInfo.folderName), FSessionFolder(AInfo.folder) {
    // Nobody to ask in a browser session: every question of the core is answered "no".
    const TFunctMsgDlg RaspunsMesajWeb = [](const QString&, TMsgDlgType) { return false; };
    FdmOrvellC = std::make_unique<TDataModuleOrvellClient>(TDataModuleOrvellClient::TProcIntarziereStart{},
                                                           RaspunsMesajWeb, FMesajeCreare, QString(), true,
                                                           FOptiuni.OptiuniCore);
    for (const QString& m : FMesajeCreare)
        Jurnal(QStringLiteral("session %1: %2").arg(FSessionFolderName, m));
    // The configuration chosen at login sets the real station.
    FdmOrvellC->SetNrPost(1);
    FTrsEngV2 = &FdmOrvellC->TrsEngV2();
}

TUniMainModule::~TUniMainModule() {
    // The forms unplug the core's callbacks before the core goes.
    FMain.reset();
    FLogin.reset();
    FTrsEngV2 = nullptr;
    FdmOrvellC.reset();
}

QString TUniMainModule::SQL_DB() const {
    return FdmOrvellC->ZRConn().SQL_DB_Orvell();
}

TZRTrsStringsV2& TUniMainModule::TS() {
    return FdmOrvellC->TS();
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
bool TUniMainModule::PermiteEcuson(const QString& ACod) {
    if (!FOptiuni.Limitare || FOptiuni.Limitare->Incearca(FAdresa, FdmOrvellC->NumeStatie()).Permis)
        return true;
    Jurnal(TextLoginRefuzat(QStringLiteral("web station badge (throttled)"), FAdresa, ACod));
    return false;
}

void TUniMainModule::EcusonRefuzat(const QString& ACod) {
    Jurnal(TextLoginRefuzat(QStringLiteral("web station badge"), FAdresa, ACod));
    FdmOrvellC->LogLoginRefuzat(QStringLiteral("Login"), FAdresa, ACod);
}

void TUniMainModule::EcusonAcceptat() {
    if (FOptiuni.Limitare)
        FOptiuni.Limitare->Succes(FAdresa, FdmOrvellC->NumeStatie());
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
    if (FMain) {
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
    if (FMain)
        FMain->Tick(AReply);
}

void TUniMainModule::ended(SessionEnd AWhy) {
    (void)AWhy;
    // However the session ends, the operators leave with their "Logout" row.
    if (!FdmOrvellC || FdmOrvellC->ZRConn().UserNameOrvell().isEmpty())
        return;
    try {
        FdmOrvellC->LogOffZROrvell();
    } catch (const std::exception& e) {
        Jurnal(QStringLiteral("session %1: logout: %2").arg(FSessionFolderName, QString::fromUtf8(e.what())));
    }
}

} // namespace zr
