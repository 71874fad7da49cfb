/*
 * Shows the orders of a chosen year and month as a grid with progress pictures. The form keeps the
 * year, the month and a file name filter; events change these and then call Reimprospateaza, which
 * does the real work. That reads the stations, runs the order statement, merges per-station counts
 * from two further tables into the rows in memory, and sends columns, rows and pictures as one
 * grid action. The free functions turn colours, months and counts into the texts and shapes the
 * page draws. The session supplies the connection, rights, settings and translations, and the core
 * object must exist before the form is used.
 */
#include "webwatch/Watch.h"

#include "foundation/ZRConnection.h"
#include "platform/web/WebGrid.h"
#include "tracking/OferteWebWatch.h"
#include "tracking/ZROrvellWathBaza.h"
#include "translation/TZRTrsEngineV2.h"
#include "webwatch/UserSessionUnit.h"

#include <QDate>
#include <QHash>
#include <QJsonArray>

#include <algorithm>
#include <cmath>

namespace zr {

namespace {
const QString kGrid = QStringLiteral("IWDBGridOferte2");
const QString kLabelMax = QStringLiteral("IWLabelMaxLinii");

// The windows' progress columns: "Final" and a station code; the accessories' ones are shown raw.
bool esteCampFinalFer(const QString& AField, int* ACod = nullptr) {
    // Case is ignored because the server may give names back in capitals. "Final12" leaves "12"
    // and is accepted; "FinalAcc12" leaves "Acc12", which is no number, so accessories' columns
    // are refused. ACod is written in both cases, with 0 when the text is no number.
    if (!AField.startsWith(QLatin1String("FINAL"), Qt::CaseInsensitive))
        return false;
    bool ok = false;
    const int cod = AField.mid(5).toInt(&ok);
    if (ACod)
        *ACod = cod;
    return ok && cod > 0;
}

// Texts, dates, FMTBcd numbers and the integer types can be sorted; any other type, such as a
// blob, gives false.
bool sortabil(FieldType ATip) {
    switch (ATip) {
    case FieldType::String:
    case FieldType::WideString:
    case FieldType::FixedChar:
    case FieldType::Date:
    case FieldType::DateTime:
    case FieldType::TimeStamp:
    case FieldType::FMTBcd:
        return true;
    default:
        return isIntegerType(ATip);
    }
}
} // namespace

// A TColor holds red in its lowest byte, the reverse of the HTML order. 0x00FF8000 has red 00,
// green 80 and blue FF, and gives "#0080ff". System colours are first resolved to real ones by
// ColorToRGB.
QString CuloareHtml(TColor AColor) {
    const TColor rgb = ColorToRGB(AColor);
    return QStringLiteral("#%1%2%3")
        .arg(rgb & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((rgb >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((rgb >> 16) & 0xFF, 2, 16, QLatin1Char('0'));
}

// Expects year and month as the first six digits: "202403" gives "03.2024". Shorter texts, texts
// that are no number and months outside 1 to 12 give an empty string, which the caller skips.
QString TextLunaDinId(const QString& APrefix) {
    if (APrefix.size() < 6)
        return QString();
    bool ok = false;
    const int n = APrefix.left(6).toInt(&ok);
    if (!ok || n <= 0 || n % 100 < 1 || n % 100 > 12)
        return QString();
    return APrefix.mid(4, 2) + u'.' + APrefix.left(4);
}

// The reverse of TextLunaDinId, strict on length and on the dot: "03.2024" gives month 3 and year
// 2024. AAn and ALuna are written only on success.
bool CitesteTextLuna(const QString& AText, int& AAn, int& ALuna) {
    if (AText.size() != 7 || AText.at(2) != u'.')
        return false;
    bool okL = false, okA = false;
    const int luna = AText.left(2).toInt(&okL);
    const int an = AText.mid(3).toInt(&okA);
    if (!okL || !okA || luna < 1 || luna > 12 || an < 1)
        return false;
    AAn = an;
    ALuna = luna;
    return true;
}

// A cell travels as a plain array to keep the grid small: two entries without a bar, seven with
// one. The page reads them by position, so the order must not change. An empty cell is null.
QJsonValue TCelulaProgres::Json() const {
    if (Goala)
        return QJsonValue::Null;
    QJsonArray a{Fundal, Text};
    if (Bara)
        for (const QJsonValue& v : {QJsonValue(BaraX0), QJsonValue(BaraY0), QJsonValue(BaraX1),
                                    QJsonValue(BaraY1), QJsonValue(CuloareBara)})
            a.append(v);
    return a;
}

TCelulaProgres CelulaProgres(int AV, int AT, TColor ACuloarePost, int ALatime, int AInaltime) {
    return CelulaProgres(AV, AT, CuloareHtml(ACuloarePost), ALatime, AInaltime);
}

// AV is the number of elements still missing at the station and AT the order's total. Missing 3 of
// 10 in a cell 101 wide and 21 high gives the text "7/10" and a bar from x 0 to 70, y 9 to 11, on
// the window colour. With nothing missing the whole cell takes the station's colour and shows only
// the total.
TCelulaProgres CelulaProgres(int AV, int AT, const QString& ACuloarePost, int ALatime, int AInaltime) {
    static const QString fereastra = CuloareHtml(clWindow);
    TCelulaProgres c;
    // This mark means there is no count to draw and is tested first; otherwise it would be treated
    // as a number.
    if (AV == kFaraElementeWeb) {
        c.Goala = true;
        return c;
    }
    const int left = 0, top = 0, right = ALatime - 1, bottom = AInaltime - 1;
    if (AV > 0) {
        c.Fundal = fereastra;
        // More missing elements than the order's total would give a negative share.
        const double parte = AT >= 1 ? std::clamp(static_cast<double>(AT - AV) / AT, 0.0, 1.0) : 0.0;
        // The bar lies around the middle row of pixels, one above to one below. A total under 1
        // gives a share of 0, which also avoids a division by zero.
        const int m = top + (bottom - top) / 2;
        c.Bara = true;
        c.BaraX0 = left;
        c.BaraX1 = left + static_cast<int>(std::nearbyint((right - left) * parte)); // halves to even
        c.BaraY0 = m - 1;
        c.BaraY1 = m + 1;
        c.CuloareBara = ACuloarePost;
        c.Text = QString::number(AT - AV) + u'/' + QString::number(AT);
    } else {
        c.Fundal = ACuloarePost;
        c.Text = QString::number(AT);
    }
    return c;
}

TIWFormWatch::TIWFormWatch(TIWUserSession& ASession) : FSession(ASession) {}

void TIWFormWatch::TraducePagina(WebReply& AReply) {
    WebActions& a = AReply.actions;
    for (const auto& [control, text] : {std::pair{"IWButtonRefresh", "Reîmprospătare"},
                                        {"IWLabelFiltruNumeFis", "Fișier"},
                                        {"IWButtonFiltreaza", "Filtrează"},
                                        {"IWButtonSetari", "Setări"},
                                        {"IWButtonLogout", "Deconectare"}})
        a.setText(QLatin1String(control), FSession.Tr(QString::fromUtf8(text)));
}

// Prepares the page and its lists but reads no orders; the grid arrives with the first refresh,
// filter, year or month event, or on the return from the settings.
void TIWFormWatch::IWAppFormCreate(WebReply& AReply) {
    AReply.actions.showPage(QStringLiteral("watch"));
    TraducePagina(AReply);
    AReply.actions.setVisible(kLabelMax, false);
    FFiltruSuplimentar.clear();
    AReply.actions.setText(QStringLiteral("IWEditFiltruNumeFis"), QString());
    CompleteazaAni(AReply);
}

// Offers eleven years, the current one first: in 2024 these are 2024 down to 2014. Event accepts
// the same range, so the two must change together.
void TIWFormWatch::CompleteazaAni(WebReply& AReply) {
    const int an = QDate::currentDate().year();
    QStringList ani;
    for (int i = 0; i <= 10; ++i)
        ani.append(QString::number(an - i));
    AReply.actions.setOptions(QStringLiteral("cboxAnOf"), ani, ani.first());
    CompleteazaLuni(an, AReply);
}

// Sets the year and drops the chosen month, since a month belongs to the year it was picked in.
// The list is filled only when that year has an orders table.
void TIWFormWatch::CompleteazaLuni(int AAn, WebReply& AReply) {
    FAn = AAn;
    FLuna = 0;
    QStringList luni;
    TZRConnection& c = FSession.dmOrvellC()->ZRConn();
    const QString tabel = TDataModuleOrvellClient::NumeTabelOferte(QDateTime(QDate(AAn, 1, 1), QTime(0, 0)));
    if (c.TableExists_DL(tabel, false)) {
        // The blank entry stands for the whole year and matches FLuna = 0; it is also the one
        // selected below.
        luni.append(QString());
        const TInstructiuneWeb s = SqlLuniOferteWeb(tabel);
        const DbResult r = c.ucDL().query(s.Text(), s.Params);
        for (int i = 0; i < r.rowCount(); ++i) {
            // Different id prefixes can give the same month and some give none, so empty and
            // repeated texts are left out.
            const QString text = TextLunaDinId(r.rows.at(i).at(0).toString());
            if (!text.isEmpty() && !luni.contains(text))
                luni.append(text);
        }
    }
    AReply.actions.setOptions(QStringLiteral("cboxLunaOf"), luni, QString());
}

// Rebuilds the list from the core's shared query, which is opened only if it is closed and
// otherwise walked again from its first row.
void TIWFormWatch::IncarcaListaPosturi() {
    ListaPosturi.clear();
    TZRQuery& q = FSession.dmOrvellC()->uqPosturi();
    if (!q.Active())
        q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
        TPostWatch p;
        p.Cod = q.FieldByName(u"Cod")->AsInteger();
        p.Culoare = q.FieldByName(u"Culoare")->AsInteger();
        p.Denumire = q.FieldByName(u"Nume")->AsString();
        ListaPosturi.push_back(p);
    }
}

// An unknown code gives a default-made station instead of a null, so callers can use the colour
// and the name directly.
TPostWatch TIWFormWatch::CautaPost(int ACod) const {
    for (const TPostWatch& p : ListaPosturi)
        if (p.Cod == ACod)
            return p;
    return TPostWatch{};
}

// True means the control belongs to this form, even when its value was refused; such a value
// changes nothing and causes no refresh. False is for controls it does not know.
bool TIWFormWatch::Event(const WebEvent& AEvent, WebReply& AReply) {
    const QString& ctl = AEvent.control;
    if (ctl == u"cboxAnOf") {
        bool ok = false;
        const int an = AEvent.param(QStringLiteral("value")).toInt(&ok);
        const int acum = QDate::currentDate().year();
        if (!ok || an > acum || an < acum - 10)
            return true;
        // Has to come before the refresh, which reads the FAn and FLuna set here.
        CompleteazaLuni(an, AReply);
        Reimprospateaza(AReply);
    } else if (ctl == u"cboxLunaOf") {
        const QString v = AEvent.param(QStringLiteral("value"));
        // The month text carries its year, and one that differs from FAn is refused. "03.2023"
        // arriving after the year was changed to 2024 would otherwise filter March 2024.
        int an = 0, luna = 0;
        if (v.isEmpty())
            FLuna = 0;
        else if (CitesteTextLuna(v, an, luna) && an == FAn)
            FLuna = luna;
        else
            return true;
        Reimprospateaza(AReply);
    } else if (ctl == u"IWButtonRefresh") {
        Reimprospateaza(AReply);
    } else if (ctl == u"IWButtonFiltreaza") {
        // Spaces at the ends are removed first, then at most 200 characters are kept. An empty
        // text removes the filter.
        FFiltruSuplimentar = AEvent.param(QStringLiteral("text")).trimmed().left(200);
        Reimprospateaza(AReply);
    } else {
        return false;
    }
    return true;
}

// Needs the year set by CompleteazaLuni and an open connection. When the year has no orders table
// it returns without sending anything, so the page keeps the grid it had.
void TIWFormWatch::Reimprospateaza(WebReply& AReply) {
    TDataModuleOrvellClient& core = *FSession.dmOrvellC();
    TZRConnection& c = core.ZRConn();
    // Comes first because the column titles and the picture colours below are looked up in this
    // list.
    IncarcaListaPosturi();
    const QDateTime data(QDate(FAn, 1, 1), QTime(0, 0));
    TFiltruOferteWeb f;
    f.Tip = c.ucDL().serverType();
    f.TabelOferte = TDataModuleOrvellClient::NumeTabelOferte(data);
    // A table made since the list was read is found on the second look.
    if (!c.TableExists_DL(f.TabelOferte, false) && !c.TableExists_DL(f.TabelOferte, true))
        return;
    // The helper takes memo text with one code a line, so the session's list is joined with line
    // breaks again.
    TZROrvellWathBaza::SeteazaListaCampuriFinaleDinMemo(f.PosturiFer, FSession.PosturiFinal().join(u'\n'));
    TZROrvellWathBaza::SeteazaListaCampuriFinaleDinMemo(f.PosturiAcc, FSession.PosturiFinalAcc().join(u'\n'));
    f.ListaCampuri = FSession.Setari().ListaCampuri;
    f.An = FAn;
    f.Luna = FLuna;
    f.UserName = c.UserNameZR();
    f.DoarProprii = !FSession.AreDreptul(12);
    f.FiltruObligOferte = c.FiltruObligOferte();
    f.Dealer = FSession.Dealer();
    f.FiltruNumeFisier = FFiltruSuplimentar;
    f.NrMaxLinii = FSession.Setari().NrMaxLinii;

    const TInstructiuneWeb s = SqlOferteWeb(f);
    TZRQuery q(&c.ucDL(), QStringLiteral("uqOferte_2"));
    q.SQL() = s.SQL;
    q.Params() = s.Params;
    q.Open();
    // The counts are posted into these rows further down; that only fills the copy in memory, so
    // no change log is kept for it.
    q.SetLogChanges(false);

    // The counts of the listed orders, merged by order id.
    QHash<QString, int> randDupaId;
    Field* id = q.FieldByName(u"IDUnicOferta");
    QStringList iduri;
    for (q.First(); !q.Eof(); q.Next()) {
        // One pass collects the ids for the count queries and remembers each order's record
        // number, so a count row finds its order without a search.
        iduri.append(id->AsString());
        randDupaId.insert(id->AsString(), q.RecNo());
    }
    // Writes one table's counts into the rows already read. It does nothing without stations,
    // without orders or without the table, and the columns then keep what the order statement
    // gave.
    const auto completeaza = [&](const QString& ATabel, const QStringList& APosturi, bool AAcc) {
        if (APosturi.isEmpty() || iduri.isEmpty() || !c.TableExists_Orvell(ATabel, false))
            return;
        const TInstructiuneWeb sf = SqlFinaleWeb(ATabel, APosturi, iduri, FAn, AAcc ? 0 : FLuna);
        const DbResult r = c.ucDL().query(sf.Text(), sf.Params);
        std::vector<Field*> tinte;
        // The targets follow the order of APosturi. The count row has the order id at position 0
        // and the stations after it in the same order, hence the i + 1 below.
        for (const QString& p : APosturi) {
            tinte.push_back(q.FieldByName(CampFinal(AAcc, p)));
            tinte.back()->SetReadOnly(false);
        }
        for (const QVector<QVariant>& rand : r.rows) {
            // A count whose order is not in the list is skipped, not added as a new row.
            const auto it = randDupaId.constFind(rand.at(0).toString());
            if (it == randDupaId.constEnd())
                continue;
            q.SetRecNo(it.value());
            q.Edit();
            for (size_t i = 0; i < tinte.size(); ++i)
                tinte[i]->SetAsInteger(rand.at(static_cast<int>(i) + 1).toInt());
            q.Post();
        }
    };
    completeaza(core.NumeTabelFerestre(data), f.PosturiFer, false);
    completeaza(core.NumeTabelAccesorii(data), f.PosturiAcc, true);

    // The grid's names as the statement wrote them, whatever case the server gave back.
    QHash<QString, QString> numeCamp;
    // Keyed by lower case: if the server returns "FINAL7", the lookup gives back "Final7" as the
    // statement wrote it. A name the statement did not list stays as it came.
    for (const QString& n : s.Campuri)
        numeCamp.insert(n.toLower(), n);
    const auto camp = [&](const QString& AServer) { return numeCamp.value(AServer.toLower(), AServer); };
    std::vector<std::pair<QString, QString>> redenumite; // server's name, the statement's
    // Only names that differ are collected, so the rows need no rewriting when the server keeps
    // the case.
    for (int i = 0; i < q.FieldCount(); ++i) {
        const QString server = q.Fields(i)->FieldName();
        if (camp(server) != server)
            redenumite.emplace_back(server, camp(server));
    }
    TZRTrsEngineV2& trs = FSession.TrsEngV2();
    QJsonArray coloane = gridColumns(q, [&](const QString& camp) { return trs.TranslateFieldName(camp); },
                                     {QStringLiteral("IDUnicOferta"), QStringLiteral("CodUnicOferta")});
    for (qsizetype i = 0; i < coloane.size(); ++i) {
        QJsonObject col = coloane.at(i).toObject();
        // The dataset knows a field by the server's name and the page by the statement's, so both
        // are kept: the first for FieldByName, the second for what is sent.
        const QString numeServer = col.value(QStringLiteral("field")).toString();
        const QString nume = camp(numeServer);
        col.insert(QStringLiteral("field"), nume);
        col.insert(QStringLiteral("title"), trs.TranslateFieldName(nume));
        int cod = 0;
        const bool acc = nume.startsWith(QLatin1String("FinalAcc"), Qt::CaseInsensitive);
        if (esteCampFinalFer(nume, &cod)) {
            col.insert(QStringLiteral("title"), CautaPost(cod).Denumire);
            // The position among the windows stations, which is also the position in each row of
            // pictures. With stations 3 and 7, the column "Final7" gets picture 1.
            col.insert(QStringLiteral("picture"),
                       static_cast<int>(f.PosturiFer.indexOf(QString::number(cod))));
        } else if (acc) {
            // The station code follows the eight letters of "FinalAcc". These columns show the
            // plain number and have no picture.
            col.insert(QStringLiteral("title"), CautaPost(nume.mid(8).toInt()).Denumire);
            col.insert(QStringLiteral("raw"), true);
        }
        col.insert(QStringLiteral("sort"), sortabil(q.FieldByName(numeServer)->DataType()));
        coloane.replace(i, col);
    }
    // Used for both rows and pictures, so the two arrays are cut at the same length.
    const int maxRanduri = std::max(1, f.NrMaxLinii);
    QJsonArray randuri = gridRows(q, maxRanduri);
    // The row objects must use the same keys as the columns' "field", or the renamed columns would
    // find no values.
    if (!redenumite.empty())
        for (qsizetype i = 0; i < randuri.size(); ++i) {
            QJsonObject rand = randuri.at(i).toObject();
            for (const auto& [server, nume] : redenumite)
                rand.insert(nume, rand.take(server));
            randuri.replace(i, rand);
        }
    // The progress pictures, row by row in the rows' order, one per windows final station.
    std::vector<Field*> finale;
    QStringList culori;
    // Fields and colours are gathered once, in the order of the stations, so the loop over the
    // rows needs no lookups by name or code.
    for (const QString& p : f.PosturiFer) {
        finale.push_back(q.FieldByName(CampFinal(false, p)));
        culori.append(CuloareHtml(CautaPost(p.toInt()).Culoare));
    }
    Field* total = q.FieldByName(u"TotalFerestreUsi");
    QJsonArray imagini;
    // Starts again from the first record and walks in the same order as the rows, since the page
    // matches a row with its pictures by index.
    for (q.First(); !q.Eof() && imagini.size() < maxRanduri; q.Next()) {
        QJsonArray rand;
        for (size_t k = 0; k < finale.size(); ++k)
            rand.append(CelulaProgres(finale[k]->AsInteger(), total->AsInteger(),
                                      culori.at(static_cast<qsizetype>(k)))
                            .Json());
        imagini.append(rand);
    }
    AReply.actions.add(QStringLiteral("grid"), {{QStringLiteral("control"), kGrid},
                                                {QStringLiteral("columns"), coloane},
                                                {QStringLiteral("rows"), randuri},
                                                {QStringLiteral("pictures"), imagini}});
    // The statement returns at most the limit, so a full count is the sign that more orders may
    // exist. With a limit of 100, 99 rows hide the label and 100 show it, even if there are
    // exactly 100 orders.
    const bool laLimita = q.RecordCount() == f.NrMaxLinii;
    AReply.actions.setText(kLabelMax, laLimita ? FSession.Tr(QStringLiteral("Maxim")) + u' ' +
                                                     QString::number(f.NrMaxLinii) + u' ' +
                                                     FSession.Tr(QStringLiteral("articole!"))
                                               : QString());
    AReply.actions.setVisible(kLabelMax, laLimita);
}

} // namespace zr
