/*
 * Serves the list of delivery dispositions as a grid that can be filtered, sorted, edited by cell
 * and exported, and opens the editor for one of them. Eveniment sends each browser event to its
 * handler; handlers that change the list work on the one dataset uqDispLiv and then send the whole
 * grid again through TrimiteGrila. The dataset's current row, filter and index are therefore
 * shared state between events, and FParamDL keeps the filter values by column. The column table
 * kColoane both describes the grid to the browser and limits which fields an event may filter,
 * sort or edit.
 */
#include "mobileserver/pagini/MainForm.h"

#include "foundation/FunctiiGeneraleCDS.h"
#include "foundation/ZRConnection.h"
#include "graphics/DataSet2Excel.h"
#include "mobileserver/DispLivBaza.h"
#include "mobileserver/DispLivrareSQL.h"
#include "mobileserver/pagini/MainModule.h"
#include "platform/Exceptions.h"
#include "translation/TZRTrsEngineV2.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>

#include <cmath>

namespace zr {

namespace {

const QString kGrila = QStringLiteral("dbgDispLiv");
const QString kNumeExport = QStringLiteral("Dispozitii livrare");
const QString kFisierExport = QStringLiteral("Dispozitii_livrare.xlsx");
const QString kSortare = QStringLiteral("SortareGrila");

// One grid column. The filter, sort and edit flags are sent to the browser and also checked again
// when an event arrives, so changing one changes what the server accepts. The flex, memo and width
// values only reach the browser.
struct TColoanaGrila {
    const char16_t* field;
    int flex;
    bool filtru;
    bool sortabil;
    bool editabil;
    bool memo;
    // Narrowest width in pixels, so a date or a number is read whole even on a narrow screen.
    int minim = 60;
};

// The order here is the order of the columns in the grid and in the exported workbook. An editable
// column must also be in ColoaneEditabileDispLivrare, or dbgDispLivEdit refuses it.
constexpr TColoanaGrila kColoane[] = {
    {u"Numar", 7, true, true, false, false, 90},      {u"Grupa", 10, true, true, true, false},
    {u"Creat", 10, false, false, false, false, 170},  {u"CreatDe", 5, true, false, false, false, 80},
    {u"Livrat", 10, false, false, false, false, 170}, {u"CodTransport", 25, true, true, true, false},
    {u"AddFromDevice", 25, true, false, true, false}, {u"Observatii", 50, true, false, true, true},
};

// Matches the exact name, letter case included. Null means the field is not a grid column, and the
// handlers then ignore or refuse the event.
const TColoanaGrila* coloana(const QString& AField) {
    for (const TColoanaGrila& c : kColoane)
        if (AField == QStringView(c.field))
            return &c;
    return nullptr;
}

// These type tests decide how a value is filtered, sent and written. A type that fits none of
// them, such as a date, goes to the grid as text and adds no condition to the filter.
bool campText(FieldType t) {
    return t == FieldType::String || t == FieldType::WideString || t == FieldType::Memo ||
           t == FieldType::WideMemo;
}
bool campIntreg(FieldType t) {
    return t == FieldType::SmallInt || t == FieldType::Integer || t == FieldType::Word ||
           t == FieldType::LargeInt || t == FieldType::AutoInc;
}
bool campReal(FieldType t) {
    return t == FieldType::Float || t == FieldType::Currency || t == FieldType::BCD || t == FieldType::FMTBcd;
}

// Doubling the quotes keeps the typed text inside its literal: O'Neil becomes 'O''Neil'.
QString literalText(const QString& AText) {
    QString s = AText;
    s.replace(u'\'', QStringLiteral("''"));
    return u'\'' + s + u'\'';
}

// The value as a number literal of the filter language, whatever the typed text holds.
QString literalNumar(const QString& AValoare, bool AIntreg) {
    // For an integer field " 12 " gives 12, while "12.5" or an empty text ends in the exception
    // below.
    const QString t = AValoare.trimmed();
    bool ok = false;
    if (AIntreg) {
        const qlonglong n = t.toLongLong(&ok);
        if (ok)
            return QString::number(n);
    } else {
        QString p = t;
        // A decimal comma is accepted, so "1,5" gives 1.5. A thousands separator is not: "1.234,5"
        // turns into "1.234.5" and is refused.
        p.replace(u',', u'.');
        const double d = QLocale::c().toDouble(p, &ok);
        // The parser can accept words such as "inf" or "nan", which are no literals for a filter.
        // Seventeen digits are enough to keep a double's value exactly.
        if (ok && std::isfinite(d))
            return QString::number(d, 'g', 17);
    }
    throw EConvertError(
        QStringLiteral("'%1' is not a valid %2 value")
            .arg(AValoare, AIntreg ? QStringLiteral("integer") : QStringLiteral("floating point")));
}

// The rows under the grid's own column names, whatever letter case the server gave the fields.
QJsonArray randuriGrila(ClientDataSet& ADataSet) {
    QJsonArray randuri;
    if (!ADataSet.Active() || ADataSet.IsEmpty())
        return randuri;
    // The loop moves the dataset's cursor, and TrimiteGrila reads the current row right after this
    // call to select it, so the position has to be restored.
    const ClientDataSet::Bookmark unde = ADataSet.GetBookmark();
    for (ADataSet.First(); !ADataSet.Eof(); ADataSet.Next()) {
        QJsonObject rand;
        for (const TColoanaGrila& c : kColoane) {
            const QString nume = QString::fromUtf16(c.field);
            const Field* f = ADataSet.FindField(nume);
            // A field the dataset lacks is sent as null, like an empty value, so each row carries
            // the full set of columns.
            if (!f || f->IsNull())
                rand.insert(nume, QJsonValue::Null);
            else if (campIntreg(f->DataType()) || campReal(f->DataType()))
                rand.insert(nume, f->AsFloat());
            else
                rand.insert(nume, f->AsString());
        }
        randuri.append(rand);
    }
    ADataSet.GotoBookmark(unde);
    return randuri;
}

} // namespace

// Sets or removes one column's value and rebuilds the whole filter from all kept values, joined
// with AND. With Grupa "Nord" and Numar "12" it becomes LOWER([Grupa]) LIKE '%nord%' AND [Numar] =
// 12. An empty value removes that column's condition.
void AplicaFiltruColoana(ClientDataSet& ADataSet, QMap<QString, QString>& ADictionar, const QString& AField,
                         const QString& AValoare) {
    // The work is done on a copy, because literalNumar may throw halfway through the loop.
    QMap<QString, QString> dictionar = ADictionar;
    if (AValoare.isEmpty())
        dictionar.remove(AField);
    else
        dictionar.insert(AField, AValoare);
    QStringList conditii;
    for (auto it = dictionar.cbegin(); it != dictionar.cend(); ++it) {
        const Field* f = ADataSet.FindField(it.key());
        if (!f)
            continue;
        // The field's own name goes into the filter, never the text that asked for it.
        const QString camp = u'[' + f->FieldName() + u']';
        // Text matches anywhere in the field and without regard to case, since both sides are
        // lowered; numbers must be equal.
        if (campText(f->DataType()))
            conditii.append(QStringLiteral("LOWER(%1) LIKE %2")
                                .arg(camp, literalText(u'%' + it.value().toLower() + u'%')));
        else if (campIntreg(f->DataType()) || campReal(f->DataType()))
            conditii.append(camp + QStringLiteral(" = ") +
                            literalNumar(it.value(), campIntreg(f->DataType())));
    }
    ADataSet.SetFilter(conditii.join(QStringLiteral(" AND ")));
    ADataSet.SetFiltered(true);
    // Kept only once the filter took: a value that is no number changes nothing.
    ADictionar = dictionar;
}

TfrmMainForm::TfrmMainForm(TSesiuneDispLiv& ASesiune) : FSesiune(ASesiune) {}

TfrmMainForm::~TfrmMainForm() = default;

void TfrmMainForm::UniFormCreate(WebReply& AReply) {
    TUniMainModule& m = FSesiune.Modul();
    TZRTrsEngineV2& e = m.TrsEngV2();
    for (const auto& [control, text] : {std::pair{"btnAdauga", "Adaugă"},
                                        {"btnModifica", "Modifică"},
                                        {"Logout2", "Logout"},
                                        {"ExportnformatExcel1", "Exportă în format Excel"},
                                        {"btnAnuleazaFiltrul", "Anulează filtrul"}})
        AReply.actions.setText(QLatin1String(control), e.TranslateText(QString::fromUtf8(text)));
    FParamDL.clear();
    // The tables have to be open before Arata, which reads the rows from them.
    m.DispLivBaza().DeschideTabele();
    Arata(AReply);
}

// Also serves to come back to the list: it opens nothing again, so filters, sorting and the
// current row stay as the dataset holds them.
void TfrmMainForm::Arata(WebReply& AReply) {
    AReply.actions.showPage(QStringLiteral("main"));
    TrimiteGrila(AReply);
}

// Sends the columns, rows, filter values and selection together, so the browser's grid follows the
// dataset even after a refused edit.
void TfrmMainForm::TrimiteGrila(WebReply& AReply) {
    TUniMainModule& m = FSesiune.Modul();
    TZRQuery& q = m.DispLivBaza().uqDispLiv();
    QJsonArray coloane;
    for (const TColoanaGrila& c : kColoane) {
        const QString field = QString::fromUtf16(c.field);
        coloane.append(QJsonObject{{QStringLiteral("field"), field},
                                   {QStringLiteral("title"), m.TrsEngV2().TranslateFieldName(field)},
                                   {QStringLiteral("flex"), c.flex},
                                   {QStringLiteral("minWidth"), c.minim},
                                   {QStringLiteral("filter"), c.filtru},
                                   {QStringLiteral("sortable"), c.sortabil},
                                   {QStringLiteral("editable"), c.editabil},
                                   {QStringLiteral("memo"), c.memo},
                                   {QStringLiteral("visible"), true}});
    }
    AReply.actions.grid(kGrila, coloane, randuriGrila(q), QStringLiteral("TfrmMainForm_dbgDispLiv"));
    // These are the values the server has accepted, which may differ from what was last typed in
    // the browser.
    QJsonObject filtre;
    for (auto it = FParamDL.cbegin(); it != FParamDL.cend(); ++it)
        filtre.insert(it.key(), it.value());
    AReply.actions.add(QStringLiteral("gridFilters"),
                       {{QStringLiteral("control"), kGrila}, {QStringLiteral("filters"), filtre}});
    // The selection follows the dataset's cursor, so a handler chooses the selected row by moving
    // there before it calls this method.
    if (q.Active() && !q.IsEmpty())
        AReply.actions.add(QStringLiteral("gridSelect"),
                           {{QStringLiteral("control"), kGrila},
                            {QStringLiteral("Numar"), q.FieldByName(u"Numar")->AsInteger()}});
}

// Moves the shared cursor as well as answering: the editor, the edits and the grid's selection all
// work on the row it leaves current.
bool TfrmMainForm::GasesteDispozitia(int ANumar) {
    return FSesiune.Modul().DispLivBaza().uqDispLiv().Locate(QStringLiteral("Numar"), ANumar);
}

bool TfrmMainForm::Eveniment(const WebEvent& AEvent, WebReply& AReply) {
    const QString& c = AEvent.control;
    // Text that is no number gives 0, which btnModificaClick takes as the current row.
    const auto numar = [&] { return AEvent.param(QStringLiteral("Numar")).toInt(); };
    // Buttons are recognised by control name alone, whatever the event; for the grid the event
    // name decides.
    if (c == u"btnAdauga")
        btnAdaugaClick(AReply);
    else if (c == u"btnModifica")
        btnModificaClick(numar(), AReply);
    else if (c == u"Logout2")
        Logout2Click(AReply);
    else if (c == u"ExportnformatExcel1")
        ExportnformatExcel1Click(AReply);
    else if (c != kGrila)
        return false;
    else if (AEvent.event == u"filter")
        dbgDispLivColumnFilter(AEvent.param(QStringLiteral("field")), AEvent.param(QStringLiteral("value")),
                               AReply);
    else if (AEvent.event == u"clearFilters")
        dbgDispLivClearFilters(AReply);
    else if (AEvent.event == u"sort")
        dbgDispLivColumnSort(AEvent.param(QStringLiteral("field")),
                             AEvent.param(QStringLiteral("dir")) == u"desc", AReply);
    else if (AEvent.event == u"edit")
        dbgDispLivEdit(numar(), AEvent.param(QStringLiteral("field")), AEvent.param(QStringLiteral("value")),
                       AReply);
    else if (AEvent.event == u"select")
        GasesteDispozitia(numar());
    else
        return false;
    return true;
}

void TfrmMainForm::btnAdaugaClick(WebReply& AReply) {
    TUniMainModule& m = FSesiune.Modul();
    // Only the dialog is opened here. The answer comes with a later request, so the callback
    // writes to its own reply R and must not capture AReply. It does capture this, so the page has
    // to outlive the dialog.
    FSesiune.ArataDialog(
        TDialogValoare::Text, m.TrsEngV2().TranslateText(QStringLiteral("Adaugă")), m.TS().rsNumarLivrare,
        QString(), [this](const QString& AText, WebReply& R) { AdaugaDispozitieCallBack(AText, R); }, AReply);
}

// Checks the number, then the rights, then adds the disposition and opens it in the editor. Wrong
// input and an existing number are answered with a message, while a missing right throws.
void TfrmMainForm::AdaugaDispozitieCallBack(const QString& AText, WebReply& AReply) {
    TUniMainModule& m = FSesiune.Modul();
    TDispLivBaza& b = m.DispLivBaza();
    bool ok = false;
    // Blanks around the number are allowed, so " 15 " gives 15, but "15a" is refused.
    const int numar = AText.trimmed().toInt(&ok);
    // A disposition is known by its number on the devices: 0 and below are no numbers there.
    if (!ok || numar < 1) {
        AReply.actions.message(m.TS().rsNuEsteUnNumar + QStringLiteral(": ") + AText);
        return;
    }
    if (!b.PoateModifica())
        throw EDatabaseError(m.TS().rsNuAvetiDreptulDeAModificaDispozitiileDeLivrare);
    // The insert itself tells whether the number is taken, so no separate check is made
    // beforehand.
    if (!m.dmOrvellC().ZRConn().AdaugaDispozitieLivrare(numar)) {
        AReply.actions.message(QString(m.TS().rsDispozitiaDeLivrareNumarulXExista)
                                   .replace(QStringLiteral("%s"), AText.trimmed()));
        return;
    }
    b.uqDispLiv().Open();
    // The filter of the columns would hide the new row.
    StergeFiltrele();
    // Searched before the grid is sent, so that the new row becomes the selected one. If it is not
    // found, the user stays in the list and no editor opens.
    const bool gasit = GasesteDispozitia(numar);
    TrimiteGrila(AReply);
    if (gasit)
        FSesiune.ArataEditor(AReply, true);
}

void TfrmMainForm::btnModificaClick(int ANumar, WebReply& AReply) {
    TZRQuery& q = FSesiune.Modul().DispLivBaza().uqDispLiv();
    // A pending edit belongs to the row that is current now, so it is posted before the cursor
    // moves.
    PostDacaEditare(q);
    // A number of 0 or below means the current row. A positive number that is not found stops
    // here, or the editor would open on some other disposition.
    if (ANumar > 0 && !GasesteDispozitia(ANumar))
        return;
    if (q.Active() && !q.IsEmpty())
        FSesiune.ArataEditor(AReply);
}

void TfrmMainForm::dbgDispLivColumnFilter(const QString& AField, const QString& AValoare, WebReply& AReply) {
    const TColoanaGrila* c = coloana(AField);
    if (!c || !c->filtru)
        return;
    // For a number column an unreadable value throws here; the filter and FParamDL stay unchanged
    // and no grid is sent.
    AplicaFiltruColoana(FSesiune.Modul().DispLivBaza().uqDispLiv(), FParamDL, AField, AValoare);
    TrimiteGrila(AReply);
}

// The dataset's filter and FParamDL are cleared together: values left in FParamDL would return
// with the next call of AplicaFiltruColoana. The caller sends the grid.
void TfrmMainForm::StergeFiltrele() {
    TZRQuery& q = FSesiune.Modul().DispLivBaza().uqDispLiv();
    q.SetFiltered(false);
    q.SetFilter(QString());
    FParamDL.clear();
}

void TfrmMainForm::dbgDispLivClearFilters(WebReply& AReply) {
    StergeFiltrele();
    TrimiteGrila(AReply);
}

void TfrmMainForm::dbgDispLivColumnSort(const QString& AField, bool ADescrescator, WebReply& AReply) {
    const TColoanaGrila* c = coloana(AField);
    if (!c || !c->sortabil)
        return;
    TZRQuery& q = FSesiune.Modul().DispLivBaza().uqDispLiv();
    // The sort index of the previous click may be the active one, so it is put out of use before
    // it is deleted and its name taken again.
    q.SetIndexFieldNames(QString());
    for (const IndexDef& d : q.IndexDefs())
        if (d.Name == kSortare)
            q.DeleteIndex(kSortare);
    const QString field = QString::fromUtf16(c->field);
    // The last argument lists the fields to sort downwards: for Numar descending it is "Numar"
    // again, for ascending it stays empty.
    q.AddIndex(kSortare, field, 0, ADescrescator ? field : QString());
    q.SetIndexName(kSortare);
    TrimiteGrila(AReply);
}

// Writes one cell. Each refusal sends the grid again, which puts the stored value back in place of
// what the user typed.
void TfrmMainForm::dbgDispLivEdit(int ANumar, const QString& AField, const QString& AValoare,
                                  WebReply& AReply) {
    TUniMainModule& m = FSesiune.Modul();
    TDispLivBaza& b = m.DispLivBaza();
    TZRQuery& q = b.uqDispLiv();
    const TColoanaGrila* c = coloana(AField);
    // The search comes last because it moves the cursor: from here on the row to edit is the
    // current one, which the field access and Edit below depend on.
    if (!c || !c->editabil || !ColoaneEditabileDispLivrare().contains(AField) || !GasesteDispozitia(ANumar)) {
        TrimiteGrila(AReply);
        return;
    }
    // The list is no proof: the rights and the delivery are read again for every write.
    if (!b.PoateModifica() || b.EditareBlocata()) {
        TrimiteGrila(AReply);
        AReply.actions.message(m.TS().rsNuAvetiDreptulDeAModificaDispozitiileDeLivrare);
        return;
    }
    Field* f = q.FieldByName(AField);
    // Stays null when the cell is to be cleared.
    QVariant valoare;
    if (campIntreg(f->DataType())) {
        // An empty or blank text clears an integer column; "abc" gives a message. In other columns
        // only a truly empty text clears, and blanks are kept as typed.
        bool ok = AValoare.trimmed().isEmpty();
        if (!ok)
            valoare = AValoare.trimmed().toInt(&ok);
        if (!ok) {
            TrimiteGrila(AReply);
            AReply.actions.message(m.TS().rsNuEsteUnNumar + QStringLiteral(": ") + AValoare);
            return;
        }
    } else if (!AValoare.isEmpty()) {
        valoare = AValoare;
    }
    // A text longer than its column is cut as the server would refuse it.
    if (!valoare.isNull() && f->Size() > 0 &&
        (f->DataType() == FieldType::String || f->DataType() == FieldType::WideString))
        valoare = AValoare.left(f->Size());
    // The write by disposition number comes first: if it throws, the row in the dataset has not
    // been touched. The dataset then gets the same value, so the grid sent below shows it.
    ScrieColoanaDispLivrare(m.dmOrvellC(), ANumar, AField, valoare);
    q.Edit();
    if (valoare.isNull())
        f->Clear();
    else
        f->SetValue(valoare);
    q.Post();
    TrimiteGrila(AReply);
}

void TfrmMainForm::ExportnformatExcel1Click(WebReply& AReply) {
    TZRQuery& q = FSesiune.Modul().DispLivBaza().uqDispLiv();
    QStringList campuri;
    for (const TColoanaGrila& c : kColoane)
        campuri.append(QString::fromUtf16(c.field));
    // The workbook goes into the session's own folder under a fixed name, so each export takes the
    // place of the one before. The browser is given a separate name for the download, with a space
    // in it.
    ExportDataSet2ExcelFisier(q, QDir(FSesiune.Info().folder).filePath(kFisierExport), campuri, false);
    AReply.actions.add(QStringLiteral("downloadAs"),
                       {{QStringLiteral("file"), kFisierExport},
                        {QStringLiteral("name"), kNumeExport + QStringLiteral(".xlsx")}});
}

void TfrmMainForm::Logout2Click(WebReply& AReply) {
    FSesiune.Logout(AReply);
}

} // namespace zr
