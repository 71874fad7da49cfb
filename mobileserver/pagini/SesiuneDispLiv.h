#pragma once

// A browser session of the mobile server's disposition pages: the login page first, the list
// of dispositions after a login with the right to change them, and the editor of one
// disposition opened from the list. Every event is checked against the page the session is on,
// so a crafted request cannot reach a page the user has not been let into.

#include "foundation/BugetConexiuni.h"
#include "platform/web/WebSessionStore.h"
#include "tracking/DataModuleOrvellClient.h"

#include <chrono>
#include <functional>
#include <memory>

namespace zr {

class TLimitareLogin;
class TUniMainModule;
class TUniLoginForm1;
class TfrmMainForm;
class TSesiuneDispLiv;

// A page shown after the login; it answers the events of its own controls.
class TPaginaDispLiv {
public:
    virtual ~TPaginaDispLiv() = default;
    // False when the event is not one of this page's.
    virtual bool Eveniment(const WebEvent& AEvent, WebReply& AReply) = 0;
    // Shows the page for the list's current disposition.
    virtual void Arata(WebReply& AReply) = 0;
};

// The two small value dialogs: a one-line box and a multi-line one.
enum class TDialogValoare { Text, Memo };
using TDialogOK = std::function<void(const QString& AValoare, WebReply& AReply)>;

struct TOptiuniPaginiPendar {
    TOptiuniCoreOrvell OptiuniCore;
    TLimitareLogin* Limitare = nullptr; // shared by every session of the server; not owned
    WebLogger Jurnal;                   // details the browser must not see
    // The editor of the list's current disposition; none: nothing opens.
    std::function<std::unique_ptr<TPaginaDispLiv>(TSesiuneDispLiv&)> CreeazaEditor;
    // The server's connections' budget, shared with the devices; none: the session's own place.
    std::shared_ptr<TBugetConexiuni> Buget;
    int MsInactivConexiune = 10 * 60000; // a logged-in session idle so long gives its connection back
};

class TSesiuneDispLiv : public WebSessionHandler {
public:
    TSesiuneDispLiv(const WebSessionInfo& AInfo, const TOptiuniPaginiPendar& AOptiuni);
    ~TSesiuneDispLiv() override;

    void opened(const WebRequest& ARequest, WebReply& AReply) override;
    void event(const WebEvent& AEvent, const WebRequest& ARequest, WebReply& AReply) override;
    QString failureMessage(const QString& AReferinta) override;
    void tick(WebReply& AReply) override;

    const TOptiuniPaginiPendar& Optiuni() const { return FOptiuni; }
    const WebSessionInfo& Info() const { return FInfo; }
    TUniMainModule& Modul() { return *FModul; }
    void Jurnal(const QString& AText) const;

    // The login let the user in: the list page replaces the login page.
    void LoginReusit(WebReply& AReply);
    // The list's current disposition in the session's editor: the one made on first use, or
    // a new one.
    void ArataEditor(WebReply& AReply, bool AInstantaNoua = false);
    // Back from the editor to the list.
    void ArataLista(WebReply& AReply);
    // The request being answered (its cookies); valid only inside a call of the session.
    const WebRequest& Cerere() const { return *FCerere; }
    // Shows a value dialog over the page; AOK runs with the typed text only when it ends with
    // OK. One dialog at a time: a new one replaces an open one.
    void ArataDialog(TDialogValoare ATip, const QString& ACaption, const QString& APrompt,
                     const QString& AValoare, TDialogOK AOK, WebReply& AReply);
    // Back to the login page: the session ends and the page starts a new one.
    void Logout(WebReply& AReply);

private:
    WebSessionInfo FInfo;
    TOptiuniPaginiPendar FOptiuni;
    std::unique_ptr<TUniMainModule> FModul;
    std::unique_ptr<TUniLoginForm1> FLogin;
    std::unique_ptr<TfrmMainForm> FLista;
    std::unique_ptr<TPaginaDispLiv> FEditor;
    const WebRequest* FCerere = nullptr;
    std::chrono::steady_clock::time_point FUltimulEveniment = std::chrono::steady_clock::now();
    QString FDialogDeschis;
    TDialogOK FDialogOK;

    bool EvenimentDialog(const WebEvent& AEvent, WebReply& AReply);
};

} // namespace zr
