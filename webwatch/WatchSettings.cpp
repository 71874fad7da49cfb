/*
 * Moves order fields between an available and a shown list, and writes the result with the row
 * limit into the session's settings. The page works on its own two lists, filled from the settings
 * when it is built; nothing reaches the session until the return button is handled. A list button
 * first passes the browser's selected field name to the lists, then moves that entry, then sends
 * both lists back. Selections are kept as indexes here but travel as field names, so the index
 * bookkeeping after each move must stay right.
 */
#include "webwatch/WatchSettings.h"

#include "foundation/ZRConnection.h"
#include "tracking/OferteWebWatch.h"
#include "translation/TZRTrsEngineV2.h"
#include "webwatch/UserSessionUnit.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

namespace zr {

namespace {
// The selection after the entry at AIndex left a list of ARamase entries.
int selectieDupaStergere(int AIndex, qsizetype ARamase) {
    // The index stays put, so the selection falls on the entry that followed the removed one. When
    // the last one goes it steps back: removing index 2 of three leaves two, and min(2, 1) selects
    // 1.
    if (ARamase == 0)
        return -1;
    return std::min(AIndex, static_cast<int>(ARamase) - 1);
}
} // namespace

TListeCampuriWeb::TListeCampuriWeb(const QStringList& AListaCampuri, TTitlu ATitlu)
    : FTitlu(std::move(ATitlu)) {
    FAfisate = CampuriOferteWebPermise(AListaCampuri);
    // The available list is whatever the filtered shown list lacks, so a known field is in one
    // list or the other, not both.
    for (const QString& c : CampuriOferteWeb())
        if (!FAfisate.contains(c))
            FDisponibile.append(c);
    SorteazaDisponibile();
    FSelDisp = FDisponibile.isEmpty() ? -1 : 0;
    FSelAfis = FAfisate.isEmpty() ? -1 : 0;
}

void TListeCampuriWeb::SorteazaDisponibile() {
    // Captions are compared without case; the stable sort keeps fields with equal captions in
    // their previous order.
    std::stable_sort(FDisponibile.begin(), FDisponibile.end(), [this](const QString& a, const QString& b) {
        return FTitlu(a).compare(FTitlu(b), Qt::CaseInsensitive) < 0;
    });
}

bool TListeCampuriWeb::SelecteazaDisponibil(const QString& ACamp) {
    // A name that is not in the list leaves the old selection as it was, and the caller then skips
    // the move.
    const qsizetype i = FDisponibile.indexOf(ACamp);
    if (i < 0)
        return false;
    FSelDisp = static_cast<int>(i);
    return true;
}

bool TListeCampuriWeb::SelecteazaAfisat(const QString& ACamp) {
    const qsizetype i = FAfisate.indexOf(ACamp);
    if (i < 0)
        return false;
    FSelAfis = static_cast<int>(i);
    return true;
}

void TListeCampuriWeb::Adauga() {
    if (FSelDisp < 0 || FSelDisp >= FDisponibile.size())
        return;
    // The field goes to the end of the shown list. Taking an entry out keeps the available list
    // sorted, so no new sort is needed.
    FAfisate.append(FDisponibile.takeAt(FSelDisp));
    FSelDisp = selectieDupaStergere(FSelDisp, FDisponibile.size());
    // Nothing was selected because the list was empty, so index 0 is the field just added.
    if (FSelAfis < 0)
        FSelAfis = 0;
}

void TListeCampuriWeb::Sterge() {
    if (FSelAfis < 0 || FSelAfis >= FAfisate.size())
        return;
    const QString camp = FAfisate.takeAt(FSelAfis);
    // The selected available field is remembered by name because the insert and sort below can
    // shift its index: with A and C listed and C selected at 1, returning B makes C's index 2.
    const QString selectat =
        FSelDisp >= 0 && FSelDisp < FDisponibile.size() ? FDisponibile.at(FSelDisp) : QString();
    FDisponibile.append(camp);
    SorteazaDisponibile();
    // With no earlier selection the available list was empty, so the returned field is its single
    // entry at 0.
    FSelDisp = selectat.isEmpty() ? 0 : static_cast<int>(FDisponibile.indexOf(selectat));
    FSelAfis = selectieDupaStergere(FSelAfis, FAfisate.size());
}

void TListeCampuriWeb::MutaSus() {
    // Below 1 covers both no selection (-1) and the first entry, which has nowhere to go.
    if (FSelAfis < 1 || FSelAfis >= FAfisate.size())
        return;
    FAfisate.swapItemsAt(FSelAfis, FSelAfis - 1);
    --FSelAfis;
}

void TListeCampuriWeb::MutaJos() {
    if (FSelAfis < 0 || FSelAfis + 1 >= FAfisate.size())
        return;
    // The selection follows the moved field, so repeated clicks carry the same one further.
    FAfisate.swapItemsAt(FSelAfis, FSelAfis + 1);
    ++FSelAfis;
}

int NrMaxLiniiDinText(const QString& AText) {
    bool ok = false;
    // A number too large for an int fails to parse and gets the default, not the upper limit:
    // "500" becomes 300, but "99999999999" becomes 100.
    const int n = AText.trimmed().toInt(&ok);
    TSetariUtilizatorWeb s;
    // The limits are applied by the setter of a temporary settings object, so they are not
    // repeated here.
    s.SeteazaNrMaxLinii(ok ? n : TSetariUtilizatorWeb::kNrMaxLiniiImplicit);
    return s.NrMaxLinii;
}

TIWFormWatchSettings::TIWFormWatchSettings(TIWUserSession& ASession)
    : FSession(ASession), FListe(ASession.Setari().ListaCampuri, [&ASession](const QString& c) {
          return ASession.TrsEngV2().TranslateFieldName(c);
      }) {}

void TIWFormWatchSettings::TraducePagina(WebReply& AReply) {
    WebActions& a = AReply.actions;
    // The first entry spells out std::pair to fix the element type of the list; the bare braces
    // after it could not be deduced alone.
    for (const auto& [control, text] : {std::pair{"IWButtonReturn", "<<< Înapoi"},
                                        {"IWLabelNrLiniiMax", "Număr maxim de articole"},
                                        {"IWLabelCampuri", "Câmpuri disponibile"},
                                        {"IWLabelCampuriAfis", "Câmpuri afișate"},
                                        {"IWButtonUp", "Mută în sus"},
                                        {"IWButtonDown", "Mută în jos"}})
        a.setText(QLatin1String(control), FSession.Tr(QString::fromUtf8(text)));
}

void TIWFormWatchSettings::IWAppFormCreate(WebReply& AReply) {
    AReply.actions.showPage(QStringLiteral("settings"));
    TraducePagina(AReply);
    // The limit is sent just here. Answers to the list buttons leave it out, so a number being
    // typed is not overwritten.
    AReply.actions.setText(QStringLiteral("IWEditNrLiniiMax"), QString::number(FSession.Setari().NrMaxLinii));
    AfiseazaListe(AReply);
}

void TIWFormWatchSettings::AfiseazaListe(WebReply& AReply) const {
    TZRTrsEngineV2& trs = FSession.TrsEngV2();
    const auto lista = [&](const char* AControl, const QStringList& ACampuri, int ASel) {
        QJsonArray items;
        for (const QString& c : ACampuri)
            items.append(QJsonObject{{QStringLiteral("value"), c},
                                     {QStringLiteral("label"), trs.TranslateFieldName(c)}});
        // The selected entry goes out by field name, matching the items' "value"; with no
        // selection it is an empty string.
        AReply.actions.add(QStringLiteral("listbox"),
                           {{QStringLiteral("control"), QLatin1String(AControl)},
                            {QStringLiteral("items"), items},
                            {QStringLiteral("selected"), ASel >= 0 ? ACampuri.at(ASel) : QString()}});
    };
    lista("IWListboxCampuri", FListe.Disponibile(), FListe.SelDisponibil());
    lista("IWListboxCampuriAfis", FListe.Afisate(), FListe.SelAfisat());
}

bool TIWFormWatchSettings::Event(const WebEvent& AEvent, WebReply& AReply, bool& ATerminat) {
    // Set first, so that the failed save below also leaves the page open.
    ATerminat = false;
    const QString& ctl = AEvent.control;
    const QString disp = AEvent.param(QStringLiteral("available"));
    const QString afis = AEvent.param(QStringLiteral("shown"));
    if (ctl == u"IWButtonAdd") {
        if (FListe.SelecteazaDisponibil(disp))
            FListe.Adauga();
    } else if (ctl == u"IWButtonDelete") {
        if (FListe.SelecteazaAfisat(afis))
            FListe.Sterge();
    } else if (ctl == u"IWButtonUp") {
        if (FListe.SelecteazaAfisat(afis))
            FListe.MutaSus();
    } else if (ctl == u"IWButtonDown") {
        if (FListe.SelecteazaAfisat(afis))
            FListe.MutaJos();
    } else if (ctl == u"IWButtonReturn") {
        TSetariUtilizatorWeb& s = FSession.Setari();
        // The session is updated before the save is tried, so the choice applies even if the
        // database refuses it.
        s.ListaCampuri = FListe.Afisate();
        s.NrMaxLinii = NrMaxLiniiDinText(AEvent.param(QStringLiteral("rows")));
        try {
            TZRConnection& c = FSession.dmOrvellC()->ZRConn();
            s.SalveazaSetari(c.ucDL(), c.UserNameZR());
        } catch (const std::exception& e) {
            // The session keeps the choice; the page stays so that it can be saved again.
            FSession.Jurnal(QStringLiteral("settings: %1").arg(QString::fromUtf8(e.what())));
            AReply.actions.message(FSession.Tr(QStringLiteral("Setările nu au putut fi salvate.")));
            return true;
        }
        ATerminat = true;
        return true;
    } else {
        return false;
    }
    // The lists are sent even when the named field was not found and nothing moved, which brings
    // the browser back in step with the state here.
    AfiseazaListe(AReply);
    return true;
}

} // namespace zr
