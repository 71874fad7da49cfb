/*
 * Steps over group titles, matches typed text against the shown items, and gathers typed
 * characters into a search text. The quick search does not know the items: it hands its text to
 * the ACauta callback and takes back an index, where a negative one means a miss.
 */
#include "graphics/QKComboBoxReguli.h"

#include "foundation/FunctiiGenerale.h"

namespace zr {

int AlegeItemSelectabil(int ACount, const QList<int>& ATitluri, int AStart, int ADir) {
    for (int i = AStart; i >= 0 && i < ACount; i += ADir)
        if (!ATitluri.contains(i))
            return i;
    for (int i = AStart - ADir; i >= 0 && i < ACount; i -= ADir)
        if (!ATitluri.contains(i))
            return i;
    return -1;
}

namespace {

bool incepeCu(const QString& text, const QString& cautat) {
    int lungime = 0;
    return PozitieTextFaraDiacritice(text, cautat, true, lungime) == 0;
}

bool contine(const QString& text, const QString& cautat) {
    int lungime = 0;
    return PozitieTextFaraDiacritice(text, cautat, false, lungime) >= 0;
}

} // namespace

int CautaItemDupaTextAfisat(const QStringList& ATexte, const QList<int>& ATitluri, int ASelectat,
                            const QString& ACautat) {
    const int n = static_cast<int>(ATexte.size());
    if (ACautat.isEmpty() || n == 0)
        return -1;
    if (ACautat.size() >= 2 && ACautat.count(ACautat[0]) == ACautat.size()) {
        const QString primul(ACautat[0]);
        for (int k = 1; k <= n; ++k) {
            // Adding n keeps the remainder from going negative. With 5 items and item 3 selected
            // the order is 4, 0, 1, 2, 3, so the selected item is tried last; with no selection it
            // starts at 0.
            const int i = ((ASelectat < 0 ? -1 : ASelectat) + k + n) % n;
            if (!ATitluri.contains(i) && incepeCu(ATexte[i], primul))
                return i;
        }
    }
    for (int i = 0; i < n; ++i)
        if (!ATitluri.contains(i) && incepeCu(ATexte[i], ACautat))
            return i;
    const QStringList cuvinte = ACautat.split(u' ', Qt::SkipEmptyParts);
    // A text of spaces alone has no words; without this exit the loop below would accept the first
    // item that is not a title.
    if (cuvinte.isEmpty())
        return -1;
    for (int i = 0; i < n; ++i) {
        if (ATitluri.contains(i))
            continue;
        bool toate = true;
        for (const QString& c : cuvinte)
            toate = toate && contine(ATexte[i], c);
        if (toate)
            return i;
    }
    return -1;
}

QList<QPair<int, int>> PartiMarcate(const QString& ATextAfisat, const QString& ACautare) {
    QList<QPair<int, int>> r;
    int lungime = 0;
    const int p = PozitieTextFaraDiacritice(ATextAfisat, ACautare, false, lungime);
    if (p >= 0) {
        // The next search overwrites lungime, so it is stored together with its start.
        r.append({p, lungime});
        return r;
    }
    for (const QString& c : ACautare.split(u' ', Qt::SkipEmptyParts)) {
        const int q = PozitieTextFaraDiacritice(ATextAfisat, c, false, lungime);
        if (q >= 0)
            r.append({q, lungime});
    }
    return r;
}

TRezultatCautareRapida TCautareRapida::Caracter(QChar AChar, quint32 ATick,
                                                const std::function<int(const QString&)>& ACauta) {
    TRezultatCautareRapida r;
    const QString inainte = FText;
    // Unsigned subtraction stays right when the tick counter wraps: from 4294967000 to 500 is 796
    // ms, which is no pause.
    const bool pauza = ATick - FTick > PauzaCautareRapidaMs;
    const char16_t c = AChar.unicode();
    if (c == 8) {
        if (FText.isEmpty())
            return r;
        FText.chop(1);
    } else if (c == 27) {
        FText.clear();
        return r;
    } else if (c == 9 || c == 10 || c == 13) {
        return r;
    } else if (c == u' ') {
        // A space cannot begin a search; it is left to the caller, with Preluat false, and any
        // expired text is dropped.
        if (FText.isEmpty() || pauza) {
            FText.clear();
            return r;
        }
        FText += AChar;
    } else if (c < 32) {
        return r;
    } else {
        if (pauza)
            FText.clear();
        FText += AChar;
    }
    FTick = ATick;
    r.Preluat = true;
    r.Gasit = ACauta(FText);
    // A backspace that empties the text is no miss: the text stays empty and there is no beep.
    if (r.Gasit < 0 && !FText.isEmpty()) {
        FText = inainte;
        r.Beep = true;
    }
    return r;
}

} // namespace zr
