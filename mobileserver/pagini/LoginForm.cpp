/*
 * Runs the login step of a session: it draws the page from the theme and language cookies, follows
 * changes to both, and turns a user and password into a logged-in session. Browser events come in
 * through Eveniment, which hands them to a handler that writes its result into the reply. A login
 * passes the limiter first, then gets a core with its connection, then has the password and the
 * right to modify checked in Autentifica. The core is given back after a refusal, so a session
 * keeps one only once LoginReusit has been called.
 */
#include "mobileserver/pagini/LoginForm.h"

#include "foundation/LimitareLogin.h"
#include "foundation/MesajEroare.h"
#include "foundation/VerificaLoginZR.h"
#include "foundation/ZRConnection.h"
#include "mobileserver/DispLivBaza.h"
#include "mobileserver/pagini/MainModule.h"
#include "mobileserver/pagini/SesiuneDispLiv.h"
#include "translation/TZRTrsEngineV2.h"
#include "translation/TrsLanguages.h"

namespace zr {

namespace {
const QString kMesaj = QStringLiteral("lblMesaj");
// Part of TemePagini, but neither offered nor accepted here: the page's creation drops it from the
// list and cbxThemeChange refuses it.
const QString kTemaExclusa = QStringLiteral("graphite");
} // namespace

QStringList TemePagini() {
    return {QStringLiteral("classic"), QStringLiteral("crisp"),   QStringLiteral("graphite"),
            QStringLiteral("gray"),    QStringLiteral("neptune"), QStringLiteral("triton")};
}

TUniLoginForm1::TUniLoginForm1(TSesiuneDispLiv& ASesiune) : FSesiune(ASesiune) {}

void TUniLoginForm1::ScrieCookie(WebReply& AReply, const char* ANume, const QString& AValoare) {
    // The page's scripts read these two, so they are not hidden from them.
    AReply.cookies.append(
        WebCookie{QString::fromLatin1(ANume), AValoare, false, kViataCookieLoginSecunde, false});
}

void TUniLoginForm1::UniLoginFormCreate(const WebRequest& ARequest, WebReply& AReply) {
    TUniMainModule& m = FSesiune.Modul();
    const QString tema = ARequest.cookies.value(QString::fromLatin1(kCookieTemaPendarSrv));
    const QString limba = ARequest.cookies.value(QString::fromLatin1(kCookieLimbaPendarSrv));
    // Both cookies are written back with the values they came with, so their lifetime of 1000 days
    // (1000 * 24 * 3600 seconds) starts again at this visit.
    ScrieCookie(AReply, kCookieTemaPendarSrv, tema);
    ScrieCookie(AReply, kCookieLimbaPendarSrv, limba);

    QStringList teme = TemePagini();
    teme.removeAll(kTemaExclusa);
    // An unknown theme, the excluded one or a missing cookie leaves this empty: the module then
    // keeps the theme it has and the list opens with no entry chosen.
    const QString temaAleasa = teme.contains(tema) ? tema : QString();
    if (!temaAleasa.isEmpty())
        m.SetTema(temaAleasa);
    AReply.actions.showPage(QStringLiteral("login"));
    AReply.actions.setOptions(QStringLiteral("cbxTheme"), teme, temaAleasa);
    AReply.actions.state(QStringLiteral("theme"), m.Tema());
    AReply.actions.focus(QStringLiteral("edtUser"));

    // A cookie is outside input: only an installed language is taken from it.
    m.TrsEngV2().SetLangFromOutside(limba);
    // Must follow the language change above, since both the chosen entry and the texts of
    // TraducePagina are taken from the engine's current language.
    AReply.actions.setOptions(QStringLiteral("cbxLimba"), m.Limbi(),
                              NumeLimbaNativ(m.TrsEngV2().LangASCIIName()));
    TraducePagina(AReply);
}

// Translates from the fixed Romanian texts and not from what the page shows now, so it can run
// again after every change of language.
void TUniLoginForm1::TraducePagina(WebReply& AReply) {
    TZRTrsEngineV2& e = FSesiune.Modul().TrsEngV2();
    for (const auto& [control, text] : {std::pair{"UniLabel4", "ZROrvell - Pendar"},
                                        {"UniLabel6", "Temă"},
                                        {"UniLabel5", "Limbă"},
                                        {"UniLabel2", "Utilizator Tavermo"},
                                        {"UniLabel3", "Parolă"},
                                        {"btnOK", "Login"}})
        AReply.actions.setText(QLatin1String(control), e.TranslateText(QString::fromUtf8(text)));
}

// An empty text clears the label and hides it; btnOKClick uses this to remove the message of the
// attempt before.
void TUniLoginForm1::ArataMesaj(WebReply& AReply, const QString& AText) {
    AReply.actions.setText(kMesaj, AText);
    AReply.actions.setVisible(kMesaj, !AText.isEmpty());
}

// True means only that the event was handled: a refused login also gives true, and its outcome is
// found in the reply.
bool TUniLoginForm1::Eveniment(const WebEvent& AEvent, const WebRequest& ARequest, WebReply& AReply) {
    if (AEvent.control == u"cbxTheme")
        cbxThemeChange(AEvent.param(QStringLiteral("value")), AReply);
    else if (AEvent.control == u"cbxLimba")
        cbxLimbaChange(AEvent.param(QStringLiteral("value")), AReply);
    else if (AEvent.control == u"btnOK")
        btnOKClick(AEvent.param(QStringLiteral("user")), AEvent.param(QStringLiteral("password")), ARequest,
                   AReply);
    else
        return false;
    return true;
}

void TUniLoginForm1::cbxThemeChange(const QString& ATema, WebReply& AReply) {
    // The value comes from the browser and need not be one of the offered entries; anything else
    // leaves the theme and the cookie as they were.
    if (ATema == kTemaExclusa || !TemePagini().contains(ATema))
        return;
    TUniMainModule& m = FSesiune.Modul();
    m.SetTema(ATema);
    ScrieCookie(AReply, kCookieTemaPendarSrv, m.Tema());
    AReply.actions.state(QStringLiteral("theme"), m.Tema());
}

void TUniLoginForm1::cbxLimbaChange(const QString& ALimbaNativ, WebReply& AReply) {
    TUniMainModule& m = FSesiune.Modul();
    if (!m.Limbi().contains(ALimbaNativ))
        return;
    // The list works with native names, while the engine and the cookie hold the ASCII name that
    // UniLoginFormCreate reads at the next visit.
    m.TrsEngV2().SetLangASCIIName(NumeLimbaASCII(ALimbaNativ));
    TraducePagina(AReply);
    ScrieCookie(AReply, kCookieLimbaPendarSrv, m.TrsEngV2().LangASCIIName());
}

bool TUniLoginForm1::btnOKClick(const QString& AUser, const QString& AParola, const WebRequest& ARequest,
                                WebReply& AReply) {
    TUniMainModule& m = FSesiune.Modul();
    ArataMesaj(AReply, {});
    TLimitareLogin* limitare = FSesiune.Optiuni().Limitare;
    // The limiter is optional. It is asked before the core is created, so a throttled attempt
    // costs no database connection.
    if (limitare && !limitare->Incearca(ARequest.remoteAddress, AUser).Permis) {
        FSesiune.Jurnal(TextLoginRefuzat(QStringLiteral("dispositions login (throttled)"),
                                         ARequest.remoteAddress, AUser));
        ArataMesaj(AReply, m.TrsEngV2().TranslateText(kMesajPreaMulteIncercari));
        return false;
    }
    // The session's core and connection exist from a login attempt on, and stay only when it
    // lets the user in.
    QString motiv;
    bool ocupat = false;
    // Failure has two forms: with ocupat set, motiv is shown in the label; otherwise the user gets
    // a general message with a reference and the details are logged.
    if (!m.CreeazaCore(*FSesiune.Optiuni().Buget, motiv, ocupat)) {
        if (ocupat) {
            ArataMesaj(AReply, motiv);
            return false;
        }
        // The start-up messages name the server and the database: they go to the log only.
        AReply.actions.message(MesajCuReferinta(
            kMesajBazaInaccesibila,
            QStringLiteral("session %1: no database connection: %2")
                .arg(FSesiune.Info().folderName, m.MesajeCreare().join(QStringLiteral(" | "))),
            [this](const QString& t) { FSesiune.Jurnal(t); },
            [&m](const QString& t) { return m.TrsEngV2().TranslateText(t); }));
        return false;
    }
    const bool intrat = Autentifica(AUser, AParola, ARequest, AReply);
    // This also covers a correct password without the right to modify. The next attempt then
    // creates a new core.
    if (!intrat)
        m.ElibereazaCore();
    return intrat;
}

// Needs the core that btnOKClick has just created, because the data module and the disposition
// model are taken from it.
bool TUniLoginForm1::Autentifica(const QString& AUser, const QString& AParola, const WebRequest& ARequest,
                                 WebReply& AReply) {
    TUniMainModule& m = FSesiune.Modul();
    TDataModuleOrvellClient& dm = m.dmOrvellC();
    TLimitareLogin* limitare = FSesiune.Optiuni().Limitare;
    // Starts as a refusal, so a call that leaves the answer unset lets nobody in.
    TMesajLogin raspuns = mlUserParolaGresita;
    try {
        dm.LoginZR(AUser, AParola, raspuns);
    } catch (const std::exception& e) {
        ArataMesaj(AReply, TextEroare(
                               e, [this](const QString& t) { FSesiune.Jurnal(t); },
                               [&m](const QString& t) { return m.TrsEngV2().TranslateText(t); }));
        return false;
    }
    switch (raspuns) {
    case mlOK:
        break;
    case mlUserParolaGresita:
    case mlUserDezactivat:
        FSesiune.Jurnal(
            TextLoginRefuzat(QStringLiteral("dispositions login"), ARequest.remoteAddress, AUser));
        dm.LogLoginRefuzat(QStringLiteral("dispositions login"), ARequest.remoteAddress, AUser);
        ArataMesaj(AReply, raspuns == mlUserParolaGresita ? m.TS().rsUtilizatorSauParolaGresita
                                                          : m.TS().rsContDezactivatTemporar);
        return false;
    // Any answer not listed above is refused too, so a new value of the type cannot open the
    // session by accident.
    default:
        ArataMesaj(AReply, QStringLiteral("Eroare interna"));
        return false;
    }
    // Reported as soon as the password is right, before the rights check: a user who may not
    // modify dispositions has still not failed a password.
    if (limitare)
        limitare->Succes(ARequest.remoteAddress, AUser);
    if (!m.DispLivBaza().PoateModifica()) {
        ArataMesaj(AReply, m.TS().rsNuAvetiDreptulDeAModificaDispozitiileDeLivrare);
        return false;
    }
    // Stays the last step, after every check that can still refuse the user.
    FSesiune.LoginReusit(AReply);
    return true;
}

} // namespace zr
