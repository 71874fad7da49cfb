#pragma once

// The first page of a browser session: theme, language and configuration, then a badge.
#include "platform/web/WebSessionStore.h"

#include <QString>

namespace zr {

class TUniMainModule;

// The station name of a browser without a "Statie" cookie: its address, kept whole when it
// fits the 20 characters of a station name; a longer IPv6 address keeps its last whole groups.
QString NumeStatieDinAdresa(const QString& AAdresa);

class TLoginForm {
public:
    explicit TLoginForm(TUniMainModule& AModul);

    // Reads and renews the cookies and fills the page from the server's shared core; raises its
    // start-up messages or the missing connection, and the page does not open.
    void Creeaza(const WebRequest& ARequest, WebReply& AReply);
    // True once a badge was accepted.
    bool Eveniment(const WebEvent& AEvent, const WebRequest& ARequest, WebReply& AReply);
    bool EcranComplet() const { return FEcranComplet; }

private:
    void Traduce(WebReply& AReply);
    void ArataConfig(WebReply& AReply);
    // Selects by code (AEsteCod) or by name, as the shared configurations know them.
    void SelecteazaConfig(const QString& AValoare, bool AEsteCod);
    bool LoginCuCod(const QString& ACod, WebReply& AReply);
    void ArataRefuz(const QString& AText, WebReply& AReply);
    QStringList LimbiASCII() const;

    TUniMainModule& FModul;
    // The page's state until a badge is accepted: all that the session holds.
    QStringList FLimbi; // native names
    QString FTema, FCodConfig, FDenConfig, FNumeStatie, FLocatie;
    bool FEcranComplet = true;
};

} // namespace zr
