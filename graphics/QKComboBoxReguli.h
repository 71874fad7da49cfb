#pragma once

// The rules of the combo box that need no screen: choosing a selectable item around group
// titles, finding an item by a typed text and the quick search of typed characters.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace zr {

// Walks from AStart by ADir (+1 or -1) while inside the list and gives the first index that is
// not a title; then from AStart - ADir by -ADir the same way; else -1.
int AlegeItemSelectabil(int ACount, const QList<int>& ATitluri, int AStart, int ADir);

// The item found for a typed text among the shown texts (ignoring case and accents; titles are
// never returned), or -1: a run of one repeated character walks through the items starting
// with it after the selected one, circularly; else the first item starting with the whole
// text; else the first item containing every word of it.
int CautaItemDupaTextAfisat(const QStringList& ATexte, const QList<int>& ATitluri, int ASelectat,
                            const QString& ACautat);

// Parts of a shown text to mark for a search text: where the whole text occurs, else the first
// occurrence of each of its words. Pairs of (start, length).
QList<QPair<int, int>> PartiMarcate(const QString& ATextAfisat, const QString& ACautare);

inline constexpr quint32 PauzaCautareRapidaMs = 1200;

struct TRezultatCautareRapida {
    bool Preluat = false; // the character goes no further
    bool Beep = false;    // nothing was found: the search text is back to its value before
    int Gasit = -1;       // the item found, -1 when none
};

// The typed text of a quick search, kept between characters.
class TCautareRapida {
public:
    TRezultatCautareRapida Caracter(QChar AChar, quint32 ATick,
                                    const std::function<int(const QString&)>& ACauta);
    void Goleste() { FText.clear(); }
    const QString& Text() const { return FText; }
    quint32 UltimulTick() const { return FTick; }

private:
    QString FText;
    quint32 FTick = 0;
};

} // namespace zr
