#pragma once

// The first page of a browser session: theme, language and configuration, then a badge.
#include "platform/web/WebSessionStore.h"

#include <QString>

namespace zr {

class TDataModuleOrvellClient;
class TUniMainModule;

// The station name of a browser without a "Statie" cookie: its address, kept whole when it
// fits the 20 characters of a station name; a longer IPv6 address keeps its last whole groups.
QString NumeStatieDinAdresa(const QString& AAdresa);

class TLoginForm {
public:
    explicit TLoginForm(TUniMainModule& AModul);

    // Reads and renews the cookies and fills the page; raises the session's start-up messages
    // or the missing connection, and the page does not open.
    void Creeaza(const WebRequest& ARequest, WebReply& AReply);
    // True once a badge was accepted.
    bool Eveniment(const WebEvent& AEvent, const WebRequest& ARequest, WebReply& AReply);
    bool EcranComplet() const { return FEcranComplet; }

private:
    void Traduce(WebReply& AReply);
    void ArataConfig(WebReply& AReply);
    void SelecteazaConfigDupaNume(const QString& ADenumire, WebReply& AReply);
    bool LoginCuCod(const QString& ACod, WebReply& AReply);
    QStringList LimbiASCII() const;

    TUniMainModule& FModul;
    TDataModuleOrvellClient& FdmOrvellC;
    QString FTema;
    bool FEcranComplet = true;
};

} // namespace zr
