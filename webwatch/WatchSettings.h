#pragma once

// The web watch's settings page: which order fields the orders page shows, in which order, and
// how many orders it lists at most.
#include "platform/web/WebSessionStore.h"

#include <QStringList>

#include <functional>

namespace zr {

struct TSetariUtilizatorWeb;

// The two lists of the page, by field name: the available fields sorted by their captions, the
// shown ones in display order; each with its selected entry (-1: none).
class TListeCampuriWeb {
public:
    using TTitlu = std::function<QString(const QString&)>;

    TListeCampuriWeb(const QStringList& AListaCampuri, TTitlu ATitlu);

    const QStringList& Disponibile() const { return FDisponibile; }
    const QStringList& Afisate() const { return FAfisate; }
    int SelDisponibil() const { return FSelDisp; }
    int SelAfisat() const { return FSelAfis; }

    // The browser names the entry it has selected; false when the list has no such field.
    bool SelecteazaDisponibil(const QString& ACamp);
    bool SelecteazaAfisat(const QString& ACamp);
    void Adauga();
    void Sterge();
    void MutaSus();
    void MutaJos();

private:
    void SorteazaDisponibile();

    TTitlu FTitlu;
    QStringList FDisponibile, FAfisate;
    int FSelDisp = -1, FSelAfis = -1;
};

// The row limit typed on the page: a text that is no integer counts as 100; kept within 1..300.
int NrMaxLiniiDinText(const QString& AText);

class TIWUserSession;

class TIWFormWatchSettings {
public:
    explicit TIWFormWatchSettings(TIWUserSession& ASession);

    void IWAppFormCreate(WebReply& AReply);
    // False when the event is not this page's. ATerminat: the page is done (back to the orders).
    bool Event(const WebEvent& AEvent, WebReply& AReply, bool& ATerminat);

private:
    void AfiseazaListe(WebReply& AReply) const;
    void TraducePagina(WebReply& AReply);

    TIWUserSession& FSession;
    TListeCampuriWeb FListe;
};

} // namespace zr
