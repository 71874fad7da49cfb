/*
 * Serves the delivery disposition editor: browser events enter through Eveniment, change the
 * session's model in FDispLivBaza, and the affected grids are sent back whole from the model's
 * queries. The current row of the order query is shared state: selecting an order moves it, its
 * scroll hook reloads the element queries, and later actions work on that order. UniFormCreate
 * must run first, since it restores the settings and filters before anything is sent;
 * UniFormDestroy writes out the pending post and then saves the settings. Panel heights and the
 * two check boxes travel in a cookie between visits.
 */
#include "mobileserver/pagini/DispLivEditor_UI.h"

#include "foundation/MesajEroare.h"
#include "foundation/TextIntrare.h"
#include "mobileserver/DispLivBaza.h"
#include "mobileserver/pagini/MainModule.h"
#include "platform/Exceptions.h"
#include "platform/web/WebGrid.h"
#include "tracking/DataModuleOrvellClient.h"
#include "tracking/ZRQuery.h"
#include "translation/TZRTrsEngineV2.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>

#include <functional>
#include <utility>
#include <vector>

namespace zr {

namespace {

// Design heights, used until the browser says otherwise.
constexpr int kPnlSouthOferte = 330;
constexpr int kPnlTermopane = 150;
constexpr int kPnlAccesorii = 150;

// Names the scan column in two places of TrimiteElemente: where it is marked as multi-line and
// where its placeholder dashes are blanked.
const QString kUltimaScanare = QStringLiteral("UltimaScanare");
// Carries the page name, so it is tied to this page; CitesteSetariForm and SalveazaSetariForm must
// keep using the same name.
const QString kCookieSetari = QStringLiteral("SetariForm_") + TfrmEditDispLiv::kNumePagina;

struct ColoanaElement {
    const char* camp;
    bool editabil;
};

// What each element grid shows; only the editable columns may be written from the browser.
struct GridElemente {
    const char* control;
    // A pointer to a member function, so one static table can serve every session: each form
    // applies it to its own model.
    TZRQuery& (TDispLivBaza::*query)();
    std::vector<ColoanaElement> coloane;
    // The fields that together identify a row. They go to the browser as the grid's keys, come
    // back with an edit and are then used to locate the row.
    std::vector<const char*> cheie;
};

// Built once, on the first call. The table is the single source for what is shown, what may be
// edited and how rows are found, so a new column needs a change only here. Its order is also the
// order in which the grids are sent.
const std::vector<GridElemente>& gridurileElementelor() {
    static const std::vector<GridElemente> g{
        {"dbgFerestre",
         &TDispLivBaza::uqFer,
         {{"Denumire", false},
          {"NrDispLivrare", true},
          {"Locatie", false},
          {"Pachet", true},
          {"RastelLivrare", true},
          {"CodUnicElement", false},
          {"UltimaScanare", false}},
         {"IDUnicOferta", "CodUnicElement"}},
        {"dbgAccesorii",
         &TDispLivBaza::uqAcc,
         {{"Denumire", false},
          {"NrDispLivrare", true},
          {"Locatie", false},
          {"Pachet", true},
          {"CodUnicElement", false},
          {"UltimaScanare", false}},
         {"IDUnicOferta", "CodUnicElement"}},
        {"dbgTermopane",
         &TDispLivBaza::uqTerm,
         {{"Denumire", false},
          {"NrDispLivrare", true},
          {"Locatie", false},
          {"Pachet", true},
          {"CodBare", false},
          {"UltimaScanare", false}},
         {"CodBare"}},
    };
    return g;
}

// Gives null for a control that is not an element grid. Eveniment relies on this to filter edit
// events before EditeazaElement, which uses the result without testing it.
const GridElemente* gridElemente(const QString& AControl) {
    for (const GridElemente& g : gridurileElementelor())
        if (AControl == QLatin1String(g.control))
            return &g;
    return nullptr;
}

// The order here is the column order on the page. Names are matched without regard to case, but
// sent to the browser spelled as they are here.
const char* const kColoaneOferte[] = {
    "IDUnicOferta",  "CodUnicOferta",    "NumeFisier",         "CodClient",        "Nume",    "DataLivrare",
    "OrasLivrare",   "TaraLivrare",      "CodIntern",          "CodIntern2",       "Dealer",  "SerieProfile",
    "StradaLivrare", "TotalFerestreUsi", "CoduriUniceComanda", "DataTrecutInProd", "AnOferta"};

// Hidden as columns, yet still sent in the rows: the page has to return IDUnicOferta and AnOferta
// when an order is selected.
const QStringList kAscunseOferte{
    QStringLiteral("IDUnicOferta"),  QStringLiteral("CodUnicOferta"),      QStringLiteral("CodClient"),
    QStringLiteral("Nume"),          QStringLiteral("OrasLivrare"),        QStringLiteral("TaraLivrare"),
    QStringLiteral("StradaLivrare"), QStringLiteral("CoduriUniceComanda"), QStringLiteral("AnOferta")};

// The grid columns the page names, in its order, out of what the query holds.
QJsonArray coloaneAlese(const QJsonArray& ATot, const QStringList& ACampuri,
                        const std::function<void(const QString&, QJsonObject&)>& AAdauga = {}) {
    // The outer loop runs over the wanted names, which is what gives the page's order rather than
    // the query's. A name the query does not have yields no column and no error.
    QJsonArray out;
    for (const QString& camp : ACampuri)
        for (const QJsonValue& v : ATot) {
            QJsonObject c = v.toObject();
            if (c.value(QStringLiteral("field")).toString().compare(camp, Qt::CaseInsensitive) != 0)
                continue;
            // PostgreSQL gives lower-case names; the page knows the fields by their own.
            c.insert(QStringLiteral("field"), camp);
            // The defaults go in before AAdauga runs, so the callback can still override them.
            c.insert(QStringLiteral("checkbox"), false);
            if (AAdauga)
                AAdauga(camp, c);
            out.append(c);
        }
    return out;
}

// The rows with only the named fields: the page needs nothing else.
QJsonArray randuriAlese(const QJsonArray& ARanduri, const QStringList& ACampuri) {
    // Each kept value is stored under the page's spelling, so a key "idunicoferta" becomes
    // "IDUnicOferta". A field missing from the row is left out, not set to null.
    QJsonArray out;
    for (const QJsonValue& v : ARanduri) {
        const QJsonObject r = v.toObject();
        QJsonObject o;
        for (auto it = r.begin(); it != r.end(); ++it)
            for (const QString& camp : ACampuri)
                if (it.key().compare(camp, Qt::CaseInsensitive) == 0)
                    o.insert(camp, it.value());
        out.append(o);
    }
    return out;
}

// Only the exact text "1" counts as checked; any other value reads as unchecked.
bool bifat(const WebEvent& AEvent) {
    return AEvent.param(QStringLiteral("checked")) == QStringLiteral("1");
}

// Rejects rather than clamps: text that is not a whole number, or one outside the limits, gives no
// value, and the caller keeps the height it has or takes the default. Both the cookie and the
// resize event pass through here.
std::optional<int> inaltime(const QString& AText) {
    bool ok = false;
    const int h = AText.trimmed().toInt(&ok);
    if (!ok || h < TfrmEditDispLiv::kInaltimeMin || h > TfrmEditDispLiv::kInaltimeMax)
        return std::nullopt;
    return h;
}

} // namespace

// Reads "name=value" pairs split by '|'. From "cbxA.C=1|PnlT.H=abc|x" it turns Accesorii on,
// leaves the PnlTermopane height unset and skips "x". Unknown names are ignored, and when a name
// is repeated the last one wins, even if its value is invalid and clears an earlier height.
TSetariEditDispLiv CitesteSetariEditDispLiv(const QString& AText) {
    TSetariEditDispLiv s;
    for (const QString& linie : AText.split(u'|')) {
        const qsizetype egal = linie.indexOf(u'=');
        // Covers both a part without '=' (-1) and one with an empty name (0).
        if (egal <= 0)
            continue;
        const QString cheie = linie.left(egal).trimmed();
        const QString valoare = linie.mid(egal + 1).trimmed();
        if (cheie == QStringLiteral("PnlSO.H"))
            s.PnlSouthOferte = inaltime(valoare);
        else if (cheie == QStringLiteral("PnlT.H"))
            s.PnlTermopane = inaltime(valoare);
        else if (cheie == QStringLiteral("PnlA.H"))
            s.PnlAccesorii = inaltime(valoare);
        else if (cheie == QStringLiteral("cbxA.C"))
            s.Accesorii = valoare == QStringLiteral("1");
        else if (cheie == QStringLiteral("cbxT.C"))
            s.Termopane = valoare == QStringLiteral("1");
    }
    return s;
}

// The reverse of CitesteSetariEditDispLiv, so names and separators must match there. An unset
// height is left out, while the check boxes are always written: with only PnlT set to 150 and
// Accesorii on, the text is "PnlT.H=150|cbxA.C=1|cbxT.C=0".
QString ScrieSetariEditDispLiv(const TSetariEditDispLiv& ASetari) {
    QStringList l;
    if (ASetari.PnlSouthOferte)
        l.append(QStringLiteral("PnlSO.H=%1").arg(*ASetari.PnlSouthOferte));
    if (ASetari.PnlTermopane)
        l.append(QStringLiteral("PnlT.H=%1").arg(*ASetari.PnlTermopane));
    if (ASetari.PnlAccesorii)
        l.append(QStringLiteral("PnlA.H=%1").arg(*ASetari.PnlAccesorii));
    l.append(QStringLiteral("cbxA.C=") + (ASetari.Accesorii ? u'1' : u'0'));
    l.append(QStringLiteral("cbxT.C=") + (ASetari.Termopane ? u'1' : u'0'));
    return l.join(u'|');
}

// The session and its module must outlive the form, because the destructor still calls the model.
TfrmEditDispLiv::TfrmEditDispLiv(TSesiuneDispLiv& ASesiune)
    : FSesiune(ASesiune), FdmOrvellC(ASesiune.Modul().dmOrvellC()),
      FDispLivBaza(ASesiune.Modul().DispLivBaza()) {}

TfrmEditDispLiv::~TfrmEditDispLiv() {
    // The session is going away; a post that fails here has nobody left to tell.
    try {
        // Destructors do not let exceptions out by default: one leaving here would end the whole
        // process, hence the catch-all.
        FDispLivBaza.ExecutaPost();
    } catch (...) {
    }
}

QString TfrmEditDispLiv::Tr(const QString& ARomana) const {
    return FdmOrvellC.TrsEngV2().TranslateText(ARomana);
}

void TfrmEditDispLiv::UniFormCreate(WebReply& AReply) {
    AReply.actions.showPage(QStringLiteral("editor"));
    TraducePagina(AReply);
    // A confirmation left open from an earlier visit must not be carried out by an OK on the fresh
    // page.
    FActiuneConfirmare.clear();

    // Must come before the heights and TrimiteStare below, which send the values it loads.
    CitesteSetariForm();
    // The check boxes start clear, so the model's filters do too.
    if (FDispLivBaza.FaraDispLivrare())
        FDispLivBaza.SetFaraDispLivrare(false);
    if (FDispLivBaza.DoarDispCurenta())
        FDispLivBaza.SetDoarDispCurenta(false);

    const TZRTrsStringsV2& ts = FdmOrvellC.TS();
    // FiltreazaOferte accepts only these same five texts, so the two lists must change together.
    // The first one is the starting choice.
    const QStringList perioade{ts.rsPerioada3Luni, ts.rsPerioada6Luni, ts.rsPerioada1An, ts.rsPerioada2An,
                               ts.rsPerioada3An};
    AReply.actions.setOptions(QStringLiteral("cbxPerioada"), perioade, perioade.first());
    AReply.actions.setValue(QStringLiteral("cbxDoarDispCurenta"), false);
    AReply.actions.setValue(QStringLiteral("cbxFaraDispLivrare"), false);
    // A made-up change event sends the starting period down the same path as a choice in the
    // browser, so the model agrees with what the list shows before the orders are sent.
    WebEvent e;
    e.params.insert(QStringLiteral("value"), perioade.first());
    FiltreazaOferte(QStringLiteral("cbxPerioada"), e);
    AReply.actions.add(QStringLiteral("inaltimi"),
                       {{QStringLiteral("pnlSouthOferte"), FLast_pnlSouthOferte_Height},
                        {QStringLiteral("pnlTermopane"), FLast_pnlTermopane_Height},
                        {QStringLiteral("pnlAccesorii"), FLast_pnlAccesorii_Height}});
    TrimiteStare(AReply);
    TrimiteOferte(AReply);
    TrimiteElemente(AReply);
}

// Without a cookie `s` keeps its defaults, and each height missing from it or rejected falls back
// to its design value on its own, so one bad entry does not spoil the rest.
void TfrmEditDispLiv::CitesteSetariForm() {
    TSetariEditDispLiv s;
    const auto cookie = FSesiune.Cerere().cookies.constFind(kCookieSetari);
    if (cookie != FSesiune.Cerere().cookies.cend())
        s = CitesteSetariEditDispLiv(*cookie);
    // The windows grid has no check box and no entry in the cookie, so it is switched on at every
    // opening.
    FDispLivBaza.SetFerestreChecked(true);
    FLast_pnlSouthOferte_Height = s.PnlSouthOferte.value_or(kPnlSouthOferte);
    FLast_pnlTermopane_Height = s.PnlTermopane.value_or(kPnlTermopane);
    FLast_pnlAccesorii_Height = s.PnlAccesorii.value_or(kPnlAccesorii);
    FDispLivBaza.SetAccesoriiChecked(s.Accesorii);
    FDispLivBaza.SetTermopaneChecked(s.Termopane);
}

// The post goes first on purpose: if it throws, the settings are not saved and Eveniment does not
// move on to the list, so the user stays in the editor and sees the error.
void TfrmEditDispLiv::UniFormDestroy(WebReply& AReply) {
    FDispLivBaza.ExecutaPost();
    SalveazaSetariForm(AReply);
}

void TfrmEditDispLiv::TraducePagina(WebReply& AReply) {
    // Control -> its Romanian design text.
    static const std::pair<const char*, const char*> texte[] = {
        {"lblNrDispLiv", "Nr."},
        {"lblDoarDispCurenta", "Doar dispoziția curentă"},
        {"lblFaraDispLivrare", "Fără dispoziție de livrare"},
        {"btnIncludeOfInLiv", "Selectează pe toate"},
        {"btnExcludeOfDinLiv", "Deselectează pe toate"},
        {"lblAccesorii", "Accesorii"},
        {"lblTermopane", "Termopane"},
        {"Inapoi1", "Înapoi"},
        {"Diverse1", "Diverse"},
        {"ExportXLSperelement1", "Exportă XLS per element"},
        {"MarcheazOfertaSelectatcafiindlivrat1", "Marchează Oferta Selectată ca fiind livrată"},
        {"Marcheazcafiindnelivrat1", "Marchează ca fiind nelivrată"},
        {"IncludemaimultecomenzidupCodIntern1", "Include mai multe comenzi după Cod Intern"},
        {"IncludemaimultecomenzidupCodUnicOfert1", "Include mai multe comenzi după Cod Unic Ofertă"},
        {"Stergecutiacucomponentepercomand1", "Șterge cutia cu componente per comandă"},
        {"Stergecutia2cucomponentepercomand", "Șterge cutia 2 cu componente per comandă"},
        {"btnConfirmareOK", "OK"},
        {"btnConfirmareCancel", "Cancel"},
    };
    // The design texts hold letters such as "ț" that take two bytes in UTF-8, so they need
    // fromUtf8; the control names are plain ASCII.
    for (const auto& [control, text] : texte)
        AReply.actions.setText(QLatin1String(control), Tr(QString::fromUtf8(text)));
}

// Check boxes and panel visibility are both taken from the model, not from the event, so the page
// shows what the model really holds. The grids' rows are not part of this.
void TfrmEditDispLiv::TrimiteStare(WebReply& AReply) {
    AReply.actions.setText(QStringLiteral("edtNrDispLiv"), QString::number(FDispLivBaza.NrDispLiv()));
    AReply.actions.setValue(QStringLiteral("cbxAccesorii"), FDispLivBaza.AccesoriiChecked());
    AReply.actions.setValue(QStringLiteral("cbxTermopane"), FDispLivBaza.TermopaneChecked());
    AReply.actions.setVisible(QStringLiteral("pnlAccesorii"), FDispLivBaza.AccesoriiChecked());
    AReply.actions.setVisible(QStringLiteral("pnlTermopane"), FDispLivBaza.TermopaneChecked());
}

// Sends the whole order grid along with the selected order. A closed or empty query still gives a
// grid, with no rows and an empty selection, which clears what the browser showed before.
void TfrmEditDispLiv::TrimiteOferte(WebReply& AReply) {
    TZRQuery& q = FDispLivBaza.uqOferte();
    QStringList campuri;
    for (const char* c : kColoaneOferte)
        campuri.append(QLatin1String(c));
    auto titlu = [this](const QString& f) { return FdmOrvellC.TrsEngV2().TranslateFieldName(f); };
    QJsonObject selectat;
    QJsonArray randuri;
    if (q.Active() && !q.IsEmpty()) {
        // Taken before gridRows walks the query, while the cursor is still on the user's order.
        selectat = {{QStringLiteral("IDUnicOferta"), q.FieldByName(u"IDUnicOferta")->AsString()},
                    {QStringLiteral("AnOferta"), q.FieldByName(u"AnOferta")->AsInteger()}};
        // Walking the rows must not reload the element grids at every step.
        auto dupaMutare = std::move(q.AfterScroll);
        // A moved-from object has no guaranteed content, so the hook is emptied explicitly before
        // the walk.
        q.AfterScroll = nullptr;
        try {
            randuri = randuriAlese(gridRows(q, 100000), campuri);
        } catch (...) {
            // The hook has to come back on the error path too; without it, selecting an order
            // would no longer reload the element grids for the rest of the session.
            q.AfterScroll = std::move(dupaMutare);
            throw;
        }
        q.AfterScroll = std::move(dupaMutare);
    }
    AReply.actions.add(QStringLiteral("grid"),
                       {{QStringLiteral("control"), QStringLiteral("dbgOferte")},
                        {QStringLiteral("columns"),
                         coloaneAlese(gridColumns(q, titlu, kAscunseOferte), campuri,
                                      [&q](const QString& camp, QJsonObject& c) {
                                          // Text columns filter on what they contain.
                                          const FieldType t = q.FieldByName(camp)->DataType();
                                          c.insert(QStringLiteral("filter"),
                                                   t == FieldType::String || t == FieldType::WideString);
                                      })},
                        {QStringLiteral("rows"), randuri},
                        {QStringLiteral("layout"), kNumePagina + QStringLiteral("_dbgOferte")},
                        {QStringLiteral("selected"), selectat}});
}

// Sends all three element grids whichever one changed, and even when a panel is hidden, so a panel
// that is shown later already has its rows.
void TfrmEditDispLiv::TrimiteElemente(WebReply& AReply) {
    auto titlu = [this](const QString& f) { return FdmOrvellC.TrsEngV2().TranslateFieldName(f); };
    for (const GridElemente& g : gridurileElementelor()) {
        TZRQuery& q = (FDispLivBaza.*g.query)();
        QStringList campuri, toate;
        QStringList editabile;
        for (const ColoanaElement& c : g.coloane) {
            campuri.append(QLatin1String(c.camp));
            if (c.editabil)
                editabile.append(QLatin1String(c.camp));
        }
        // Rows carry more than the visible columns: in dbgFerestre, IDUnicOferta is not shown but
        // is part of the key, so it is added here. Without it the browser could not say which row
        // it edits.
        toate = campuri;
        for (const char* k : g.cheie)
            if (!toate.contains(QLatin1String(k)))
                toate.append(QLatin1String(k));
        const QJsonArray coloane =
            coloaneAlese(gridColumns(q, titlu), campuri, [&](const QString& camp, QJsonObject& c) {
                // This flag only steers the browser; EditeazaElement checks the same table again
                // when a value comes in.
                c.insert(QStringLiteral("editable"), editabile.contains(camp));
                c.insert(QStringLiteral("multiline"), camp == kUltimaScanare);
            });
        QJsonArray chei;
        for (const char* k : g.cheie)
            chei.append(QLatin1String(k));
        QJsonArray randuri = randuriAlese(gridRows(q), toate);
        // The dashes only reserve the column's width; an element never scanned shows nothing.
        for (QJsonValueRef r : randuri) {
            QJsonObject o = r.toObject();
            const QString u = o.value(kUltimaScanare).toString();
            // True when the text is nothing but dashes: "-----" has 5 of 5 and is blanked, while
            // "2024-01-02" has 2 of 10 and stays. An empty text, 0 of 0, simply stays empty.
            if (u.count(u'-') == u.size()) {
                o.insert(kUltimaScanare, QString());
                // `o` is a copy, so the change must be written back into the array.
                r = o;
            }
        }
        AReply.actions.add(QStringLiteral("grid"), {{QStringLiteral("control"), QLatin1String(g.control)},
                                                    {QStringLiteral("columns"), coloane},
                                                    {QStringLiteral("rows"), randuri},
                                                    {QStringLiteral("keys"), chei},
                                                    {QStringLiteral("layout"), QString()}});
    }
}

// Changes only the model's filter; the caller sends the grids afterwards. Any sender other than
// the two check boxes is treated as the period list, which UniFormCreate uses for its starting
// period. A period that is not on the list leaves the filter as it was.
void TfrmEditDispLiv::FiltreazaOferte(const QString& ASender, const WebEvent& AEvent) {
    if (ASender == QStringLiteral("cbxFaraDispLivrare")) {
        FDispLivBaza.SetFaraDispLivrare(bifat(AEvent));
    } else if (ASender == QStringLiteral("cbxDoarDispCurenta")) {
        FDispLivBaza.SetDoarDispCurenta(bifat(AEvent));
    } else {
        const TZRTrsStringsV2& ts = FdmOrvellC.TS();
        const QString p = AEvent.param(QStringLiteral("value"));
        // Only the periods the list offers.
        if (!QStringList{ts.rsPerioada3Luni, ts.rsPerioada6Luni, ts.rsPerioada1An, ts.rsPerioada2An,
                         ts.rsPerioada3An}
                 .contains(p))
            return;
        FDispLivBaza.SetPerioada(p);
    }
}

// Takes the heights from the form and the check boxes from the model, and puts them into the reply
// as a cookie. The whole set is written each time, since one cookie holds all five values.
void TfrmEditDispLiv::SalveazaSetariForm(WebReply& AReply) const {
    TSetariEditDispLiv s;
    s.PnlSouthOferte = FLast_pnlSouthOferte_Height;
    s.PnlTermopane = FLast_pnlTermopane_Height;
    s.PnlAccesorii = FLast_pnlAccesorii_Height;
    s.Accesorii = FDispLivBaza.AccesoriiChecked();
    s.Termopane = FDispLivBaza.TermopaneChecked();
    WebCookie c;
    c.name = kCookieSetari;
    c.value = ScrieSetariEditDispLiv(s);
    AReply.cookies.append(c);
}

// Moves the order query to the row named by both id and year. A year that is not a number, or a
// closed query, leaves the selection alone, and the caller then sends the elements of the order
// that is still current.
void TfrmEditDispLiv::SelecteazaOferta(const WebEvent& AEvent) {
    TZRQuery& q = FDispLivBaza.uqOferte();
    bool ok = false;
    const int an = AEvent.param(QStringLiteral("AnOferta")).toInt(&ok);
    if (!ok || !q.Active())
        return;
    q.Locate(QStringLiteral("IDUnicOferta;AnOferta"),
             QVariantList{AEvent.param(QStringLiteral("IDUnicOferta")), an});
}

// Works in a fixed order: the column must be editable, the row must be found, the value must be
// valid, and only then is the row opened for writing. The refusals are thrown for Eveniment to
// report, while a row that cannot be identified ends the edit quietly and the grids sent
// afterwards show the present state. AGrid must be one of the element grids.
void TfrmEditDispLiv::EditeazaElement(const QString& AGrid, const WebEvent& AEvent) {
    const GridElemente* g = gridElemente(AGrid);
    const QString camp = AEvent.param(QStringLiteral("field"));
    bool editabil = false;
    // An exact, case-sensitive comparison with the names sent to the browser. A read-only or
    // unknown column ends in the exception below, whatever the page allowed.
    for (const ColoanaElement& c : g->coloane)
        editabil = editabil || (c.editabil && camp == QLatin1String(c.camp));
    if (!editabil)
        throw EDatabaseError(FdmOrvellC.TS().rsNuAvetiDreptulDeAModificaDispozitiileDeLivrare);
    TZRQuery& q = (FDispLivBaza.*g->query)();
    if (!q.Active())
        return;
    QStringList campuriCheie;
    QVariantList valori;
    for (const char* k : g->cheie) {
        campuriCheie.append(QLatin1String(k));
        const QString v = AEvent.param(QLatin1String(k));
        // This key is searched as a number and the others as text. Text that is not a number
        // cannot match any row, so the edit stops here.
        if (QLatin1String(k) == QLatin1String("CodUnicElement")) {
            bool ok = false;
            const int n = v.toInt(&ok);
            if (!ok)
                return;
            valori.append(n);
        } else {
            valori.append(v);
        }
    }
    // One key field is passed as a plain value and several as a list in the order of the names:
    // "CodBare" with one text, but "IDUnicOferta;CodUnicElement" with a text and a number.
    if (!q.Locate(campuriCheie.join(u';'), valori.size() == 1 ? valori.first() : QVariant(valori)))
        return;
    const QString valoare = AEvent.param(QStringLiteral("value")).trimmed();
    // A disposition number is a whole number, 0 or more; empty takes the element out of any.
    if (camp == QStringLiteral("NrDispLivrare") && !valoare.isEmpty()) {
        bool ok = false;
        // toInt has to run first, because it sets `ok`. "-1" fails on its sign; "abc" and "3.5"
        // give 0 and fail on `ok`; "0" passes.
        if (valoare.toInt(&ok) < 0 || !ok)
            throw EConvertError(FdmOrvellC.TS().rsNuEsteUnNumar + QStringLiteral(": ") + valoare);
    }
    // A text longer than its column is refused whole, never cut.
    if (const Field* f = q.FieldByName(camp); f->Size() > 0) {
        const QString motiv = MotivTextRefuzat(
            valoare, f->Size(), [this](const QString& t) { return FdmOrvellC.TrsEngV2().TranslateText(t); });
        if (!motiv.isEmpty())
            throw EConvertError(motiv);
    }
    // Outside the try block: if the row cannot be opened, there is no edit to cancel.
    q.Edit();
    try {
        // An empty value is stored as NULL, not as an empty text, which also works for columns
        // that are not text.
        Field* f = q.FieldByName(camp);
        if (valoare.isEmpty())
            f->Clear();
        else
            f->SetAsString(valoare);
        q.Post();
    } catch (...) {
        // Leaves edit mode before the error goes up, because Eveniment reads the same query again
        // to send the grids back.
        q.Cancel();
        throw;
    }
}

// The workbook is built in memory first, so when the model gives no name or no content, no file is
// created and the browser is told nothing.
void TfrmEditDispLiv::ExportXLSperelement1Click(WebReply& AReply) {
    QBuffer tampon;
    tampon.open(QIODevice::WriteOnly);
    const QString nume = FDispLivBaza.ExportXLSPerElement(tampon);
    if (nume.isEmpty() || tampon.data().isEmpty())
        return;
    // The folder's file needs a plain name; the browser saves it under the model's name.
    const QString fisier = QStringLiteral("DispLiv_%1.xlsx").arg(FDispLivBaza.NrDispLiv());
    // QSaveFile writes to a temporary file and puts it in place only on commit, so a failed write
    // leaves an earlier export intact. Exporting the same disposition again replaces its file, as
    // the name depends only on the number.
    QSaveFile f(FSesiune.Info().folder + fisier);
    if (!f.open(QIODevice::WriteOnly) || f.write(tampon.data()) != tampon.data().size() || !f.commit())
        throw EWriteError(FdmOrvellC.TS().rsNuPoateScrieInFisier + QStringLiteral(": ") + nume);
    AReply.actions.add(QStringLiteral("downloadAs"),
                       {{QStringLiteral("file"), fisier}, {QStringLiteral("name"), nume}});
}

void TfrmEditDispLiv::IncludeComenzi(bool ACodIntern, const QString& ALista, WebReply& AReply) {
    // "\r\n" stands first in the pattern so that a Windows line end splits once, not twice. Blank
    // lines are passed on to the model as they are.
    const QStringList linii = ALista.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    QString mesaje;
    if (ACodIntern)
        FDispLivBaza.IncludeComenziDupaCodIntern(linii, mesaje);
    else
        FDispLivBaza.IncludeComenziDupaCodUnicOferta(linii, mesaje);
    // The grids are sent whether or not the model returned messages, so orders that were included
    // show up even when others were reported.
    TrimiteOferte(AReply);
    TrimiteElemente(AReply);
    if (!mesaje.isEmpty())
        AReply.actions.message(mesaje);
}

// Only opens the question: the action is kept by name in FActiuneConfirmare until ConfirmareOK
// runs it or a cancel clears it. A new question replaces the one before.
void TfrmEditDispLiv::Confirma(const QString& AActiune, const QString& ATitlu, const QString& AText,
                               WebReply& AReply) {
    FActiuneConfirmare = AActiune;
    AReply.actions.setText(QStringLiteral("lblConfirmareTitlu"), ATitlu);
    AReply.actions.setText(QStringLiteral("lblConfirmare"), AText);
    AReply.actions.dialog(QStringLiteral("dlgConfirmare"), true);
    // Focus starts on Cancel, so a key pressed too soon does not delete the box.
    AReply.actions.focus(QStringLiteral("btnConfirmareCancel"));
}

void TfrmEditDispLiv::ConfirmareOK(WebReply& AReply) {
    // Emptied before the action runs, so a second OK, or one after a failure, finds nothing to do
    // and cannot delete twice.
    const QString actiune = std::exchange(FActiuneConfirmare, QString());
    AReply.actions.dialog(QStringLiteral("dlgConfirmare"), false);
    if (actiune == QStringLiteral("cutie1"))
        FDispLivBaza.StergeCutiaCuDiverseAccLaOfertaSel(TDispLivBaza::TNrCutieDiverseComp::Cutie1);
    else if (actiune == QStringLiteral("cutie2"))
        FDispLivBaza.StergeCutiaCuDiverseAccLaOfertaSel(TDispLivBaza::TNrCutieDiverseComp::Cutie2);
    else
        return;
    TrimiteElemente(AReply);
}

// Handles the menu entries and returns false for a control it does not know, which Eveniment
// passes on. Some entries act at once, others only open a dialog and finish in a later request.
bool TfrmEditDispLiv::Meniu(const QString& AControl, WebReply& AReply) {
    TZRQuery& of = FDispLivBaza.uqOferte();
    // Used only in the texts of the two delete questions; it is empty when no order is selected.
    const QString numeFisier =
        of.Active() && !of.IsEmpty() ? of.FieldByName(u"NumeFisier")->AsString() : QString();
    const TZRTrsStringsV2& ts = FdmOrvellC.TS();
    if (AControl == QStringLiteral("Marcheazcafiindnelivrat1")) {
        // The callback runs when the dialog is answered, in a later request, so it must fill the
        // reply it is given as R and not the AReply of this call. It captures `this`, so the form
        // must still exist by then.
        FSesiune.ArataDialog(
            TDialogValoare::Text, Tr(QStringLiteral("Marchează ca fiind nelivrată")), ts.rsCodIntern,
            QString(),
            [this](const QString& AValoare, WebReply& R) {
                FDispLivBaza.MarcheazaOfertaCaNelivrata(AValoare);
                TrimiteOferte(R);
                TrimiteElemente(R);
            },
            AReply);
    } else if (AControl == QStringLiteral("IncludemaimultecomenzidupCodIntern1")) {
        // A memo rather than a single line, because IncludeComenzi expects one code per line.
        FSesiune.ArataDialog(
            TDialogValoare::Memo, Tr(QStringLiteral("Include mai multe comenzi după Cod Intern")),
            ts.rsCodIntern, QString(),
            [this](const QString& AValoare, WebReply& R) { IncludeComenzi(true, AValoare, R); }, AReply);
    } else if (AControl == QStringLiteral("IncludemaimultecomenzidupCodUnicOfert1")) {
        FSesiune.ArataDialog(
            TDialogValoare::Memo, Tr(QStringLiteral("Include mai multe comenzi după Cod Unic Ofertă")),
            FdmOrvellC.TrsEngV2().TranslateFieldName(QStringLiteral("CodUnicOferta")), QString(),
            [this](const QString& AValoare, WebReply& R) { IncludeComenzi(false, AValoare, R); }, AReply);
    } else if (AControl == QStringLiteral("Stergecutiacucomponentepercomand1")) {
        Confirma(QStringLiteral("cutie1"), Tr(QStringLiteral("Șterge cutia cu componente per comandă")),
                 Tr(QStringLiteral("Stergeti cutia de componente pentru ")) + numeFisier + u'?', AReply);
    } else if (AControl == QStringLiteral("Stergecutia2cucomponentepercomand")) {
        Confirma(QStringLiteral("cutie2"), Tr(QStringLiteral("Șterge cutia 2 cu componente per comandă")),
                 Tr(QStringLiteral("Stergeti cutia 2 de componente pentru ")) + numeFisier + u'?', AReply);
    } else if (AControl == QStringLiteral("MarcheazOfertaSelectatcafiindlivrat1")) {
        FDispLivBaza.MarcheazaOfertaSelCaFiindLivrata();
        TrimiteOferte(AReply);
        TrimiteElemente(AReply);
    } else if (AControl == QStringLiteral("ExportXLSperelement1")) {
        ExportXLSperelement1Click(AReply);
    } else {
        return false;
    }
    return true;
}

// The single entry point for the page's events. False means the event was not recognised; an event
// that failed still returns true, because its error has already been turned into a message. Only
// errors of type Exception are handled here, others pass to the caller.
bool TfrmEditDispLiv::Eveniment(const WebEvent& AEvent, WebReply& AReply) {
    const QString& control = AEvent.control;
    const QString& ev = AEvent.event;
    try {
        if (ev == QStringLiteral("change") &&
            (control == QStringLiteral("cbxPerioada") || control == QStringLiteral("cbxFaraDispLivrare") ||
             control == QStringLiteral("cbxDoarDispCurenta"))) {
            FiltreazaOferte(control, AEvent);
            TrimiteOferte(AReply);
            TrimiteElemente(AReply);
        } else if (ev == QStringLiteral("change") && control == QStringLiteral("cbxAccesorii")) {
            FDispLivBaza.SetAccesoriiChecked(bifat(AEvent));
            TrimiteStare(AReply);
            SalveazaSetariForm(AReply);
        } else if (ev == QStringLiteral("change") && control == QStringLiteral("cbxTermopane")) {
            FDispLivBaza.SetTermopaneChecked(bifat(AEvent));
            TrimiteStare(AReply);
            SalveazaSetariForm(AReply);
        } else if (ev == QStringLiteral("resize")) {
            // An unknown panel is refused as not handled, while a bad height for a known panel is
            // accepted and ignored, keeping the last good height.
            const std::optional<int> h = inaltime(AEvent.param(QStringLiteral("height")));
            int* camp = control == QStringLiteral("pnlSouthOferte") ? &FLast_pnlSouthOferte_Height
                        : control == QStringLiteral("pnlTermopane") ? &FLast_pnlTermopane_Height
                        : control == QStringLiteral("pnlAccesorii") ? &FLast_pnlAccesorii_Height
                                                                    : nullptr;
            if (!camp)
                return false;
            if (h) {
                *camp = *h;
                // Kept at once: a page that goes away cannot set a cookie any more.
                SalveazaSetariForm(AReply);
            }
        } else if (ev == QStringLiteral("select") && control == QStringLiteral("dbgOferte")) {
            // The order grid is not sent again, since the browser already shows the new selection;
            // only the elements depend on it.
            SelecteazaOferta(AEvent);
            TrimiteElemente(AReply);
        } else if (ev == QStringLiteral("edit") && gridElemente(control)) {
            // The condition above has already made sure that the control is an element grid, which
            // EditeazaElement needs.
            EditeazaElement(control, AEvent);
            TrimiteElemente(AReply);
        } else if (ev == QStringLiteral("click") && control == QStringLiteral("btnIncludeOfInLiv")) {
            FDispLivBaza.InclExclOfertaSelInLivrare(TDispLivBaza::TInclExclToataOf::Include);
            TrimiteElemente(AReply);
        } else if (ev == QStringLiteral("click") && control == QStringLiteral("btnExcludeOfDinLiv")) {
            FDispLivBaza.InclExclOfertaSelInLivrare(TDispLivBaza::TInclExclToataOf::Exclude);
            TrimiteElemente(AReply);
        } else if (ev == QStringLiteral("click") && control == QStringLiteral("Inapoi1")) {
            // Leaving must come before the list is shown: if the pending post fails here, the
            // exception skips ArataLista and the editor stays open.
            UniFormDestroy(AReply);
            FSesiune.ArataLista(AReply);
        } else if (ev == QStringLiteral("ok") && control == QStringLiteral("dlgConfirmare")) {
            ConfirmareOK(AReply);
        } else if (ev == QStringLiteral("cancel") && control == QStringLiteral("dlgConfirmare")) {
            FActiuneConfirmare.clear();
            AReply.actions.dialog(QStringLiteral("dlgConfirmare"), false);
        } else if (ev == QStringLiteral("click")) {
            // Takes every click not matched above, so a branch for a new button has to be placed
            // before this one.
            return Meniu(control, AReply);
        } else {
            return false;
        }
    } catch (const Exception& e) {
        // The grids go back to what the database holds, so a refused edit does not stay shown.
        AReply.actions.message(TextEroare(
            e, [this](const QString& t) { FSesiune.Jurnal(t); },
            [this](const QString& t) { return FdmOrvellC.TrsEngV2().TranslateText(t); }));
        // Sending the grids reads the queries again and may fail for the same reason as the action
        // did. The first error is already in the reply, so a second one is dropped.
        try {
            TrimiteElemente(AReply);
        } catch (const Exception&) {
        }
    }
    return true;
}

} // namespace zr
