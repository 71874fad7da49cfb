/*
 * Routes the events of one browser session to the page that may answer them. opened builds the
 * login page; once LoginReusit has made the list, event offers what arrives to the value dialog,
 * then the list, then the editor, and the first to return true ends the search. Before routing,
 * event checks the text fields and reopens a connection that tick gave back after a long idle
 * spell. FLista doubles as the mark that a user is logged in.
 */
#include "mobileserver/pagini/SesiuneDispLiv.h"

#include "foundation/MesajEroare.h"
#include "foundation/TextIntrare.h"
#include "mobileserver/pagini/LoginForm.h"
#include "mobileserver/pagini/MainForm.h"
#include "mobileserver/pagini/MainModule.h"
#include "translation/TZRTrsEngineV2.h"

namespace zr {

namespace {
QString numeDialog(TDialogValoare ATip) {
    return ATip == TDialogValoare::Text ? QStringLiteral("frmDialogValoareText")
                                        : QStringLiteral("frmDialogValoareMemo");
}
} // namespace

TSesiuneDispLiv::TSesiuneDispLiv(const WebSessionInfo& AInfo, const TOptiuniPaginiPendar& AOptiuni)
    : FInfo(AInfo), FOptiuni(AOptiuni) {
    // FOptiuni is this session's copy, so the budget of one place made here is not shared with
    // other sessions.
    if (!FOptiuni.Buget)
        FOptiuni.Buget = std::make_shared<TBugetConexiuni>(1);
    FModul = std::make_unique<TUniMainModule>(FOptiuni.OptiuniCore);
}

TSesiuneDispLiv::~TSesiuneDispLiv() {
    // Makes the module current first, so that pages being destroyed can still reach it through
    // ModulPrincipalCurent().
    TModulCurent curent(FModul.get());
    // The pages go before the module whose model they show.
    FEditor.reset();
    FLista.reset();
    FLogin.reset();
    FModul.reset();
}

void TSesiuneDispLiv::Jurnal(const QString& AText) const {
    if (FOptiuni.Jurnal)
        FOptiuni.Jurnal(AText);
    else
        qWarning("%s", qUtf8Printable(AText));
}

namespace {
// The request of the call in progress, for the pages that read its cookies.
class TCerereCurenta {
public:
    TCerereCurenta(const WebRequest*& ALoc, const WebRequest& ACerere) : FLoc(ALoc) { FLoc = &ACerere; }
    // Clears the pointer on every way out of the call, exceptions included, because the request
    // belongs to the caller and must not be reached through Cerere() later.
    ~TCerereCurenta() { FLoc = nullptr; }
    TCerereCurenta(const TCerereCurenta&) = delete;
    TCerereCurenta& operator=(const TCerereCurenta&) = delete;

private:
    const WebRequest*& FLoc;
};
} // namespace

void TSesiuneDispLiv::opened(const WebRequest& ARequest, WebReply& AReply) {
    TModulCurent curent(FModul.get());
    TCerereCurenta cerere(FCerere, ARequest);
    FLogin = std::make_unique<TUniLoginForm1>(*this);
    FLogin->UniLoginFormCreate(ARequest, AReply);
}

QString TSesiuneDispLiv::failureMessage(const QString& AReferinta) {
    return MesajEroareInterna(
        AReferinta, [this](const QString& t) { return FModul ? FModul->TrsEngV2().TranslateText(t) : t; });
}

void TSesiuneDispLiv::tick(WebReply& AReply) {
    (void)AReply;
    // A list nobody works on gives its connection back; the user stays logged in.
    if (FLista && std::chrono::steady_clock::now() - FUltimulEveniment >
                      std::chrono::milliseconds(FOptiuni.MsInactivConexiune))
        FModul->DaInapoiConexiunea();
}

void TSesiuneDispLiv::event(const WebEvent& AEvent, const WebRequest& ARequest, WebReply& AReply) {
    TModulCurent curent(FModul.get());
    TCerereCurenta cerere(FCerere, ARequest);
    // What a page sends is text: nothing with control characters reaches the core.
    if (const QString motiv =
            MotivCampuriRefuzate(AEvent.params,
                                 {{QStringLiteral("user"), kLungimeMaximaLocatie},
                                  {QStringLiteral("password"), kLungimeMaximaText}},
                                 [this](const QString& t) { return FModul->TrsEngV2().TranslateText(t); });
        !motiv.isEmpty()) {
        // The refusal comes before FUltimulEveniment is set, so such an event neither counts as
        // activity nor reopens the connection.
        AReply.actions.message(motiv);
        return;
    }
    FUltimulEveniment = std::chrono::steady_clock::now();
    // Before the list exists there is no idle connection to take back. When the budget is spent
    // the event is dropped but FLista stays, so the user is still logged in and can try again.
    if (FLista && !FModul->Redeschide(*FOptiuni.Buget)) {
        AReply.actions.message(FModul->TS().rsServerOcupat);
        return;
    }
    bool tratat = false;
    if (!FLista)
        tratat = FLogin && FLogin->Eveniment(AEvent, ARequest, AReply);
    else
        tratat = EvenimentDialog(AEvent, AReply) || FLista->Eveniment(AEvent, AReply) ||
                 (FEditor && FEditor->Eveniment(AEvent, AReply));
    if (!tratat)
        Jurnal(QStringLiteral("session %1: event %2 of %3 ignored")
                   .arg(FInfo.folderName, AEvent.event, AEvent.control));
}

// FLogin stays alive but gets no more events, since event looks at FLista first.
void TSesiuneDispLiv::LoginReusit(WebReply& AReply) {
    FLista = std::make_unique<TfrmMainForm>(*this);
    FLista->UniFormCreate(AReply);
}

void TSesiuneDispLiv::ArataEditor(WebReply& AReply, bool AInstantaNoua) {
    // The old editor is destroyed before the factory makes the next one, so the two never exist
    // together.
    if (AInstantaNoua)
        FEditor.reset();
    if (!FEditor && FOptiuni.CreeazaEditor)
        FEditor = FOptiuni.CreeazaEditor(*this);
    if (FEditor)
        FEditor->Arata(AReply);
}

void TSesiuneDispLiv::ArataLista(WebReply& AReply) {
    if (FLista)
        FLista->Arata(AReply);
}

void TSesiuneDispLiv::Logout(WebReply& AReply) {
    AReply.endSession = true;
    AReply.actions.restart();
}

void TSesiuneDispLiv::ArataDialog(TDialogValoare ATip, const QString& ACaption, const QString& APrompt,
                                  const QString& AValoare, TDialogOK AOK, WebReply& AReply) {
    // The replaced dialog's callback is overwritten below without being run.
    if (!FDialogDeschis.isEmpty())
        AReply.actions.dialog(FDialogDeschis, false);
    FDialogDeschis = numeDialog(ATip);
    FDialogOK = std::move(AOK);
    AReply.actions.add(QStringLiteral("valueDialog"), {{QStringLiteral("name"), FDialogDeschis},
                                                       {QStringLiteral("caption"), ACaption},
                                                       {QStringLiteral("prompt"), APrompt},
                                                       {QStringLiteral("value"), AValoare}});
}

bool TSesiuneDispLiv::EvenimentDialog(const WebEvent& AEvent, WebReply& AReply) {
    // Returns false only for controls that are not value dialogs. An answer for a dialog that is
    // not open gives true, so it ends here and reaches no page.
    if (AEvent.control != numeDialog(TDialogValoare::Text) &&
        AEvent.control != numeDialog(TDialogValoare::Memo))
        return false;
    // An answer for a dialog that is not open is stale or made up.
    if (AEvent.control != FDialogDeschis)
        return true;
    // The name and callback are emptied before ok runs, because ok may itself call ArataDialog:
    // the new dialog's state then stays in place instead of being wiped, and the finished dialog
    // is not closed a second time.
    AReply.actions.dialog(FDialogDeschis, false);
    FDialogDeschis.clear();
    const TDialogOK ok = std::exchange(FDialogOK, {});
    if (AEvent.event == u"ok" && ok)
        ok(AEvent.param(QStringLiteral("value")), AReply);
    return true;
}

} // namespace zr
