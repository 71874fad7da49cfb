#pragma once

// The orders progress page of the web watch: the orders of a year or month with the user's
// columns and one progress column per final station.
#include "graphics/ZRCanvas.h"
#include "platform/web/WebSessionStore.h"
#include "tracking/ZROrvellWathBaza.h"

#include <QJsonValue>
#include <QStringList>

#include <vector>

namespace zr {

class TIWUserSession;

// An order's Final<c> value when it has no elements of that kind.
inline constexpr int kFaraElementeWeb = 1000000;

// "#rrggbb" of a colour value 0x00BBGGRR (system colours resolved).
QString CuloareHtml(TColor AColor);

// The month item of an order id's first six characters ("202403" -> "03.2024"); empty when they
// are no month of a year.
QString TextLunaDinId(const QString& APrefix);
// Year and month of a month item; false for anything else (the empty item: the whole year).
bool CitesteTextLuna(const QString& AText, int& AAn, int& ALuna);

// What a progress cell shows, on a picture of ALatime x AInaltime pixels: a background, a bar
// from (BaraX0, BaraY0) to (BaraX1, BaraY1) exclusive, and a text drawn right-aligned.
struct TCelulaProgres {
    bool Goala = false; // no elements of the kind: nothing drawn
    QString Fundal;
    bool Bara = false;
    int BaraX0 = 0, BaraY0 = 0, BaraX1 = 0, BaraY1 = 0;
    QString CuloareBara;
    QString Text;
    // For the browser: null when empty, [background, text] for a box, [background, text, x0, y0,
    // x1, y1, bar colour] with a bar.
    QJsonValue Json() const;
};
// AV elements not read at the station out of AT windows and doors.
TCelulaProgres CelulaProgres(int AV, int AT, TColor ACuloarePost, int ALatime = 120, int AInaltime = 20);
// The same with the station's colour already as "#rrggbb" (a page draws many cells per station).
TCelulaProgres CelulaProgres(int AV, int AT, const QString& ACuloarePost, int ALatime = 120,
                             int AInaltime = 20);

class TIWFormWatch {
public:
    explicit TIWFormWatch(TIWUserSession& ASession);

    // The page as it opens: years, months of the newest, translated texts, no orders yet.
    void IWAppFormCreate(WebReply& AReply);
    bool Event(const WebEvent& AEvent, WebReply& AReply);
    void Reimprospateaza(WebReply& AReply);
    int An() const { return FAn; }
    int Luna() const { return FLuna; }

private:
    void CompleteazaAni(WebReply& AReply);
    void CompleteazaLuni(int AAn, WebReply& AReply);
    void IncarcaListaPosturi();
    TPostWatch CautaPost(int ACod) const;
    void TraducePagina(WebReply& AReply);

    TIWUserSession& FSession;
    std::vector<TPostWatch> ListaPosturi;
    int FAn = 0;
    int FLuna = 0;
    QString FFiltruSuplimentar;
};

} // namespace zr
