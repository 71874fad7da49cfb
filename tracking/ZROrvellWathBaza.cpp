// Tracking summaries: the stations, the orders of a period and their progress at the final
// stations, with the tracking filter.
#include "tracking/ZROrvellWathBaza.h"

#include "foundation/FunctiiGenerale.h"
#include "foundation/FunctiiGeneraleBD.h"
#include "foundation/VerificaLoginZR.h"
#include "foundation/ZRConnection.h"
#include "platform/Exceptions.h"
#include "translation/TZRTrsEngineV2.h"

#include <algorithm>
#include <set>

namespace zr {

namespace {

// The alias O must be the one SqlOferte gives the table. IDUnicOferta is left out because
// SqlOferte appends it itself.
const QString kSelectFix = QStringLiteral(
    "O.NumeFisier, O.CreatDe, O.InregistratDe, O.TrimisDe, O.CodUnicOferta, O.IDUnicClient, O.Nume, "
    "O.NrOferta, "
    "O.Obs, O.DataCreare, O.DataInregistrare, O.DataModificare, O.DataLivrare, O.DataMontaj, O.ComandaFerma, "
    "O.DataComandaFerma, O.AprobatTehnic, O.DataAprobatTehnic, O.TrecutInProdDe, O.TrecutInProductie, "
    "O.DataTrecutInProd, O.StradaLivrare, O.CodPostalLivrare, O.OrasLivrare, O.TaraLivrare, "
    "O.TotalSuprafata, "
    "O.TotalFerestreUsi, O.TotalRame, O.CodIntern, O.CodIntern2, O.CodPunctOfertare, O.Dealer, O.DZ_Cod, "
    "O.CP_Cod, O.FT_Cod, O.Div1_Cod, O.Label_Cod, O.SerieProfile, O.Culoare, O.CuloareAplInt, "
    "O.CuloareAplExt, "
    "O.CuloareAplFlt, O.CuloarePlcExt, O.AreFormeNereg, O.AreFeronerieDeUsa, O.GrupeAccesorii, "
    "O.FurnizoriFeronerie, O.GrupeFeronerie, O.SeturiFeronerie, O.TipuriMontaj, O.TipuriFerestre, "
    "O.OptiuniSelectabile, O.DeschisDe, O.NrFisiereCNC, O.CoduriUniceComanda, O.CoduriCicluProd, "
    "O.NrDispLivrare, O.TotalPret");

// The first year, and the second when it is another.
QList<int> aniDinPerioada(int APrimul, int AAlDoilea) {
    // Equal years yield one entry, so that no yearly table is read twice.
    return APrimul == AAlDoilea ? QList<int>{APrimul} : QList<int>{APrimul, AAlDoilea};
}

// Only the values the statement names: the filters may bring values of conditions left out.
SqlParams parametriFolositi(const SqlParams& AToti, const QString& ASql, ServerType ATip) {
    // A name the statement uses but AToti lacks is simply left unset here.
    SqlParams p;
    for (const QString& n : statementParameters(ASql, ATip))
        if (const QVariant* v = AToti.find(n))
            p.set(n, *v);
    return p;
}

// The yearly table names are asked for by date, and the first of January stands for the whole
// year.
QDateTime primaZi(int AAn) {
    return QDateTime(QDate(AAn, 1, 1), QTime(0, 0));
}

} // namespace

// Prepares the queries and in-memory copies. The statements are opened only over a live
// connection; otherwise the station and field queries stay closed until something opens them.
TZROrvellWathBaza::TZROrvellWathBaza(TDataModuleOrvellClient& AdmOrvellC) : FdmOrvellC(AdmOrvellC) {
    TZRConnection& c = FdmOrvellC.ZRConn();
    DbConnection* db = &c.ucDL();
    const auto q = [&](const char* nume) { return std::make_unique<TZRQuery>(db, QLatin1String(nume)); };
    FuqPosturi = q("uqPosturi");
    FuqPosturi->SQL().append(QStringLiteral("SELECT * FROM ") + c.TblNames().Posturi +
                             QStringLiteral(" ORDER BY Cod"));
    FuqCampuriSupOfCom = q("uqCampuriSupOfCom");
    FuqCampuriSupOfCom->SQL().append(QStringLiteral("SELECT * FROM CampuriSupOfCom"));
    FuqOferte = q("uqOferte");
    FuqTemp2 = q("uqTemp2");
    FuqImgFer = q("uqImgFer");
    FuqListaFer = q("uqListaFer");
    FuqAccesorii = q("uqAccesorii");
    FuqTermopane = q("uqTermopane");
    FuqRame = q("uqRame");
    FuqProfileUnice = q("uqProfileUnice");
    const auto vt = [](const char* nume) { return std::make_unique<TQKClientDataSet>(QLatin1String(nume)); };
    FvtListaFerClona = vt("vtListaFerClona");
    FvtListaFerClona2 = vt("vtListaFerClona2");
    FvtAccesoriiCopy = vt("vtAccesoriiCopy");
    FvtTermopaneCopy = vt("vtTermopaneCopy");
    FvtRameCopy = vt("vtRameCopy");
    FvtProfileUniceCopy = vt("vtProfileUniceCopy");
    // Read once: a later change of NrMaxPosturi does not resize the set of temporary queries, and
    // a negative value creates none.
    const int n = std::max(0, NrMaxPosturi.load());
    for (int i = 0; i < n; ++i)
        FuqTemp.push_back(std::make_unique<TZRQuery>(db, QStringLiteral("uqT%1").arg(i)));
    // Moving to another order loads its details, and moving to another window narrows those
    // details. Both handlers capture this object, so they must not outlive it.
    FuqOferte->AfterScroll = [this](ClientDataSet& ds) { IncarcaDetaliiComanda(ds); };
    FuqListaFer->AfterScroll = [this](ClientDataSet& ds) { FiltreazaDetaliiDupaFereastra(&ds); };
    if (c.Connected()) {
        FuqPosturi->Open();
        FuqCampuriSupOfCom->Open();
    }
}

TZROrvellWathBaza::~TZROrvellWathBaza() {
    FDoarOferteleDinOrvell = false;
    // The handlers point here: no query may call them while it is torn down.
    FuqOferte->AfterScroll = nullptr;
    FuqListaFer->AfterScroll = nullptr;
}

// Looking for unfinished orders only makes sense among the orders in tracking, so switching this
// off also drops that option.
void TZROrvellWathBaza::SetDoarOferteleDinOrvell(bool v) {
    FDoarOferteleDinOrvell = v;
    if (!v)
        FDoarNefinalizateLaPostX = false;
}

// Keeps the same rule from the other side: while only unfinished orders are wanted, choosing a
// station also restricts the list to tracked orders.
void TZROrvellWathBaza::SetPostFerComNefin(const QString& v) {
    FPostFerComNefin = v;
    if (FDoarNefinalizateLaPostX)
        FDoarOferteleDinOrvell = true;
}

// Applied at once to an open window list, without waiting for the next row change.
void TZROrvellWathBaza::SetFiltruPerFerDetaliiCom(bool v) {
    FFiltruPerFerDetaliiCom = v;
    if (FuqListaFer->Active())
        FiltreazaDetaliiDupaFereastra(FuqListaFer.get());
}

// ---- stations ------------------------------------------------------------------------------

void TZROrvellWathBaza::RefaceListaPosturi() {
    // The percentages are emptied together with the stations, here and in SeteazaListaPosturi, so
    // none is left over from an earlier list.
    FPosturi.clear();
    FProcente.clear();
    TZRQuery& q = *FuqPosturi;
    q.Refresh();
    // These four columns are optional: a null field falls back to an empty text or 0 below. The
    // other columns are read without such a fallback.
    Field* fCoduri = q.FindField(u"CoduriManopere");
    Field* fMinute = q.FindField(u"MinuteManopera");
    Field* fFiltru = q.FindField(u"FiltruCitiri");
    Field* fTip = q.FindField(u"TipCitiri");
    for (q.First(); !q.Eof(); q.Next()) {
        const int cod = q.FieldByName(u"Cod")->AsInteger();
        // Only positive codes are stations. That leaves 0 free to mean "no station" in
        // NrPostDinCampFinal.
        if (cod <= 0)
            continue;
        TPostWatch p;
        p.Cod = cod;
        p.Culoare = q.FieldByName(u"Culoare")->AsInteger();
        p.Denumire = q.FieldByName(u"Nume")->AsString();
        p.CoduriManopere = fCoduri ? fCoduri->AsString().trimmed() : QString();
        p.MinuteManopera = fMinute && !fMinute->IsNull() ? fMinute->AsFloat() : 0;
        p.FiltruCitiri = fFiltru ? fFiltru->AsString().trimmed() : QString();
        p.TipCitiri =
            TDataModuleOrvellClient::TipCitiriDinInt(fTip && !fTip->IsNull() ? fTip->AsInteger() : 0);
        FPosturi.push_back(p);
    }
}

// Takes a ready-made list and applies the same rule about positive codes as the one read from the
// database.
void TZROrvellWathBaza::SeteazaListaPosturi(const std::vector<TPostWatch>& APosturi) {
    FPosturi.clear();
    for (const TPostWatch& p : APosturi)
        if (p.Cod > 0)
            FPosturi.push_back(p);
    FProcente.clear();
}

// A position outside the list raises, whereas PostNr answers an unknown code with a default
// station.
TPostWatch TZROrvellWathBaza::GetPost(int AIndex) const {
    if (AIndex < 0 || AIndex >= Posturi_Length())
        throw EArgumentOutOfRange(
            QStringLiteral("Station index %1 is outside 0..%2").arg(AIndex).arg(Posturi_High()));
    return FPosturi[static_cast<size_t>(AIndex)];
}

// Returns a copy, so changing it does not alter the list. The first station with the code is
// taken.
TPostWatch TZROrvellWathBaza::PostNr(int ANrPost) const {
    for (const TPostWatch& p : FPosturi)
        if (p.Cod == ANrPost)
            return p;
    return TPostWatch{};
}

// Searches from the end, so a repeated code gives its last position; -1 means the code is not
// there.
int TZROrvellWathBaza::IndexPost(int ANrPost) const {
    for (int i = Posturi_High(); i >= 0; --i)
        if (FPosturi[static_cast<size_t>(i)].Cod == ANrPost)
            return i;
    return -1;
}

// The query stays owned by this object; the caller only borrows it.
TZRQuery& TZROrvellWathBaza::GetUqTemp(int AIndex) {
    if (AIndex < 0 || AIndex >= static_cast<int>(FuqTemp.size()))
        throw EArgumentOutOfRange(QStringLiteral("Temporary query %1 does not exist").arg(AIndex));
    return *FuqTemp[static_cast<size_t>(AIndex)];
}

// Clears the statement, the filter and the sort order, so that the next use of a temporary query
// does not inherit them.
void TZROrvellWathBaza::Reset_uqTemp() {
    for (auto& q : FuqTemp) {
        q->ClearSQL();
        q->SetFiltered(false);
        q->SetIndexFieldNames(QString());
    }
}

// ---- final columns -------------------------------------------------------------------------

void TZROrvellWathBaza::SeteazaListaCampuriFinaleDinMemo(QStringList& ATinta, const QString& ASursa) {
    // The target is emptied before anything is parsed, so unusable text leaves an empty list and
    // not the old one.
    ATinta.clear();
    std::set<int> vazute;
    for (const QString& linie : ASursa.split(u'\n')) {
        bool ok = false;
        const int n = linie.trimmed().toInt(&ok);
        // The insertion is tested last, so only numbers within range are remembered as seen. With
        // a maximum of 20, the lines "3", " 05", "x", "3" and "0" leave 3 and 5.
        if (!ok || n < 1 || n > NrMaxPosturi.load() || !vazute.insert(n).second)
            continue;
        // Written back from the number, so "05" becomes "5" and nothing but digits reaches the
        // column names built from this list.
        ATinta.append(QString::number(n));
    }
}

// The second value is the length of the prefix, where the number begins: "FinalTerm12" is cut at 9
// and gives 12. A name with no known prefix gives 0, but a known prefix followed by anything other
// than an integer raises.
int TZROrvellWathBaza::NrPostDinCampFinal(const QString& AFieldName) {
    int start = 0;
    for (const auto& [prefix, poz] : {std::pair{QStringLiteral("FinalFer"), 8},
                                      {QStringLiteral("FinalAcc"), 8},
                                      {QStringLiteral("FinalTerm"), 9},
                                      {QStringLiteral("FinalRame"), 9},
                                      {QStringLiteral("FinalPrUnic"), 11}})
        if (AFieldName.startsWith(prefix, Qt::CaseInsensitive)) {
            start = poz;
            break;
        }
    if (start == 0)
        return 0;
    bool ok = false;
    const int n = AFieldName.mid(start).toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(AFieldName.mid(start)));
    return n;
}

// A field that is not a final column gives station 0, which no stored station has, so the default
// colour comes back.
TColor TZROrvellWathBaza::CuloarePostDinCampFinal(const QString& AFieldName) const {
    return PostNr(NrPostDinCampFinal(AFieldName)).Culoare;
}

// Looks only at the prefix and ignores the station number; the date picks the table. Other fields
// give an empty name.
QString TZROrvellWathBaza::NumeTabelDinCampFinal(const QString& AFieldName, const QDateTime& AData) const {
    const auto are = [&](const char* p) {
        return AFieldName.startsWith(QLatin1String(p), Qt::CaseInsensitive);
    };
    if (are("FinalFer"))
        return FdmOrvellC.NumeTabelFerestre(AData);
    if (are("FinalAcc"))
        return FdmOrvellC.NumeTabelAccesorii(AData);
    if (are("FinalTerm"))
        return FdmOrvellC.NumeTabelTermopane(AData);
    if (are("FinalRame"))
        return FdmOrvellC.NumeTabelRame(AData);
    if (are("FinalPrUnic"))
        return FdmOrvellC.NumeTabelProfileUnice(AData);
    return QString();
}

// The names come back joined by a comma and a space, ready for a select list. DeschideOferte
// splits them on the same separator, so the two must change together.
QString TZROrvellWathBaza::ListaCampuriSupOfCom(TTipListaComanda ATip) {
    TZRQuery& q = *FuqCampuriSupOfCom;
    if (!q.Active() || q.IsEmpty() || ATip == tlNu)
        return QString();
    const char16_t* vizibil = ATip == tlOferte    ? u"VizibilInOferte"
                              : ATip == tlComenzi ? u"VizibilInComenzi"
                                                  : u"VizibilInComenziEx";
    const QString user = FdmOrvellC.ZRConn().UserNameZR();
    QStringList nume;
    for (q.First(); !q.Eof(); q.Next()) {
        // Any text in the column means visible; only an empty value hides the field.
        if (q.FieldByName(vizibil)->AsString().isEmpty())
            continue;
        const QString utilizatori = q.FieldByName(u"UtilizatoriVizualizare")->AsString();
        // An empty user list shows the field to everyone. Otherwise there is one name per line,
        // compared exactly and with regard to case; the carriage return of Windows line ends is
        // removed first.
        if (!utilizatori.isEmpty()) {
            bool gasit = false;
            for (const QString& l : utilizatori.split(u'\n'))
                if (QString(l).remove(u'\r') == user)
                    gasit = true;
            if (!gasit)
                continue;
        }
        nume.append(q.FieldByName(u"Nume")->AsString());
    }
    return nume.join(QStringLiteral(", "));
}

// Ties each column prefix to its station list and its kind of readings. The select list and the
// counting both walk this table, so a column created by one is found by the other. The pointers
// lead to members and are valid only while this object lives.
std::vector<TZROrvellWathBaza::TFelFinal> TZROrvellWathBaza::FeluriFinale() {
    return {{u"FinalFer", &FPosturiFinalFer, TTipCitiri::Ferestre},
            {u"FinalAcc", &FPosturiFinalAcc, TTipCitiri::Accesorii},
            {u"FinalTerm", &FPosturiFinalTerm, TTipCitiri::Termopane},
            {u"FinalRame", &FPosturiFinalRame, TTipCitiri::Rame},
            {u"FinalPrUnic", &FPosturiFinalPrUnic, TTipCitiri::ProfileUnice}};
}

// ---- orders --------------------------------------------------------------------------------

QString TZROrvellWathBaza::ConditieUrmarire(int AAnStart, int AAnEnd, SqlParams& AParams) {
    // The production cycle wins when both filters are set. With neither, the empty result means
    // that nothing is being tracked.
    const bool ciclu = FUrmarireCl.SeFiltreazaDupaCicluProd();
    if (!ciclu && !FUrmarireCl.SeFiltreazaDupaDataProd())
        return QString();
    TZRConnection& c = FdmOrvellC.ZRConn();
    // The order ids come from a sub-select: a list of values would outgrow the servers' limits.
    QStringList parti;
    // A year whose table does not exist is passed over, since naming it would make the whole
    // statement fail.
    for (int an : aniDinPerioada(AAnEnd, AAnStart)) {
        const QString t = FdmOrvellC.NumeTabelFerestre(primaZi(an));
        if (!c.TableExists_Orvell(t, false))
            continue;
        parti.append(QStringLiteral("SELECT IDUnicOferta FROM ") + t +
                     (ciclu ? QStringLiteral(" WHERE CodCicluProd=:UrmCiclu")
                            : QStringLiteral(" WHERE (Data>=:UrmData1) AND (Data<:UrmData2)")));
    }
    if (ciclu) {
        AParams.set(QStringLiteral("UrmCiclu"), FUrmarireCl.CicluProductiePtFiltru);
    } else {
        // A half-open day: for 15 March it runs from 15 March 00:00 up to, but not including, 16
        // March 00:00, so any time of that day matches.
        const QDateTime zi(FUrmarireCl.DataProductiePtFiltru.date(), QTime(0, 0));
        AParams.set(QStringLiteral("UrmData1"), zi);
        AParams.set(QStringLiteral("UrmData2"), zi.addDays(1));
    }
    // No table means no matching order. An empty text would be taken for no filter and show
    // everything.
    if (parti.isEmpty())
        return QStringLiteral("(1=0)");
    return QStringLiteral("(O.IDUnicOferta IN (") + parti.join(QStringLiteral(" UNION ALL ")) +
           QStringLiteral("))");
}

// An order counts as being in work when it has at least one row in the windows or accessories
// table of that year. Repeated ids do no harm inside IN, so the cheaper UNION ALL is enough.
QString TZROrvellWathBaza::ConditieOferteInLucru(const QDateTime& AData) {
    TZRConnection& c = FdmOrvellC.ZRConn();
    QStringList parti;
    for (const QString& t : {FdmOrvellC.NumeTabelFerestre(AData), FdmOrvellC.NumeTabelAccesorii(AData)})
        if (c.TableExists_Orvell(t, false))
            parti.append(QStringLiteral("SELECT IDUnicOferta FROM ") + t);
    if (parti.isEmpty())
        return QStringLiteral("(1=0)");
    return QStringLiteral("(O.IDUnicOferta IN (") + parti.join(QStringLiteral(" UNION ALL ")) +
           QStringLiteral("))");
}

// Every branch must have the same columns for UNION ALL; TableYear tells afterwards which yearly
// table a row came from. On SQL Server the limit applies to each branch, so 100 over two years
// allows up to 200 rows, while the closing LIMIT of MySQL and PostgreSQL covers the whole result.
QStringList TZROrvellWathBaza::SqlOferte(ServerType ATip, const QString& AListaCampuri,
                                         const QList<TSelectOferte>& ASelecturi, int ANrMax) {
    QStringList sql;
    for (const TSelectOferte& s : ASelecturi) {
        if (!sql.isEmpty())
            sql.append(QStringLiteral("UNION ALL"));
        sql.append(ATip == ServerType::SQLServer && ANrMax > 0 ? QStringLiteral("SELECT TOP (%1)").arg(ANrMax)
                                                               : QStringLiteral("SELECT"));
        sql.append(AListaCampuri + QStringLiteral(", O.IDUnicOferta, '%1' AS TableYear").arg(s.An));
        sql.append(QStringLiteral("FROM ") + s.Tabel + QStringLiteral(" O"));
        if (!s.Where.isEmpty())
            sql.append(QStringLiteral("WHERE ") + s.Where);
    }
    if (!sql.isEmpty() && ANrMax >= 1 && (ATip == ServerType::MySQL || ATip == ServerType::PostgreSQL))
        sql.append(QStringLiteral("LIMIT %1").arg(ANrMax));
    return sql;
}

// False means that no orders table was found for the period. True means the query is open and the
// final columns have been through CalculeazaFinale.
bool TZROrvellWathBaza::DeschideOferte() {
    TDataModuleOrvellClient& core = FdmOrvellC;
    TZRConnection& c = core.ZRConn();
    // Tracking by cycle or date always searches the one-year period, whatever period the user has
    // chosen.
    const ServerType tip = c.ucDL().serverType();
    // 1. the period
    const QString perioada = FUrmarireCl.SeFiltreazaDupaCicluProd() || FUrmarireCl.SeFiltreazaDupaDataProd()
                                 ? core.TS().rsPerioada1An
                                 : PerioadaOf_TextTradus;
    QDateTime dataAn, dataStart, dataEnd;
    int anStart = 0, anEnd = 0;
    core.Perioada(perioada, dataAn, dataStart, dataEnd, anStart, anEnd);
    // The steps below need a valid date, both for the lower bound of CreatIn and for choosing the
    // yearly table.
    if (!dataStart.isValid())
        dataStart = QDateTime(QDate(1899, 12, 30), QTime(0, 0));
    // 2. the tracking filter
    SqlParams param = FiltruDBGridOferte.Param;
    const QString condUrm = ConditieUrmarire(anStart, anEnd, param);
    // 3. no offers tables, no change
    if (!c.TableExists_DL(TDataModuleOrvellClient::NumeTabelOferte(dataEnd), false) &&
        !c.TableExists_DL(TDataModuleOrvellClient::NumeTabelOferte2(dataEnd), true))
        return false;
    // 4. the select list
    QString lista;
    // Station 3 for windows becomes a constant column named FinalFer3. The lists are cleaned again
    // because their entries end up in the SQL text, where no parameter can stand for a column
    // name.
    for (const TFelFinal& f : FeluriFinale()) {
        QStringList l;
        SeteazaListaCampuriFinaleDinMemo(l, f.Lista->join(u'\n'));
        for (const QString& n : l)
            lista += QStringLiteral("%1 AS %2%3, ").arg(kFaraElemente).arg(QStringView(f.Prefix), n);
    }
    lista += kSelectFix;
    // These names come from a database table and are written into the statement, so each must
    // first pass as a simple identifier.
    const QString sup = ListaCampuriSupOfCom(tlOferte);
    if (!sup.isEmpty()) {
        for (const QString& n : sup.split(QStringLiteral(", ")))
            VerificaIdentificatorSimplu(n);
        lista += QStringLiteral(", ") + sup;
    }
    // 5. the condition
    const QString user = c.UserNameZR();
    QString cond;
    // With a tracking filter and right 13, the tracking condition replaces the period and the
    // restriction to the user's own orders. Without the right, the tracking condition is not used
    // at all.
    if (!condUrm.isEmpty() && UtilizatorulAreDreptul(user, 13, c.RightsZR())) {
        cond = CombinaConditiiAND(FiltruDBGridOferte.Conditie, condUrm);
    } else {
        // A valid dataAn means a full year, which the yearly table already bounds. Otherwise a
        // start of 5 March 2024 becomes the number 20240305.
        if (!dataAn.isValid()) {
            cond = QStringLiteral("(CreatIn>=:CreatIn)");
            param.set(QStringLiteral("CreatIn"),
                      dataStart.date().toString(QStringLiteral("yyyyMMdd")).toInt());
        }
        // Without right 12 the list is cut to orders the user created or registered, and the
        // compulsory filter is added.
        if (!user.isEmpty() && !UtilizatorulAreDreptul(user, 12, c.RightsZR())) {
            AdaugaConditieAND(cond, QStringLiteral("CreatDe=:UserZR OR InregistratDe=:UserZR"));
            param.set(QStringLiteral("UserZR"), user);
            AdaugaConditieAND(cond, c.FiltruObligOferte());
        }
        AdaugaConditieAND(cond, FiltruDBGridOferte.Conditie);
    }
    // Comes last because it replaces everything built so far. Values of the dropped conditions
    // remain in param, and parametriFolositi leaves them out.
    if (FUrmarireCl.DoarComandaCurenta) {
        cond = QStringLiteral("O.IDUnicOferta=:IDCurent");
        param.set(QStringLiteral("IDCurent"), FUrmarireCl.IDUnicOferta_Curent);
    }
    // Keeps an OR inside the condition together when the tracked-orders condition is joined to it
    // below.
    if (!cond.isEmpty())
        cond = u'(' + cond + u')';
    // 6. the statement, one SELECT per yearly table that exists
    const int n = Oferte_2_NrArticoleMax;
    QList<TSelectOferte> selecturi;
    QStringList ids;
    // Each existing table adds one entry to both lists under the same condition. The id list has
    // no row limit, so the counting may cover more orders than are shown, but never fewer.
    const auto select = [&](const QDateTime& d) {
        const QString tabel = TDataModuleOrvellClient::NumeTabelOferte(d);
        // A year with only its second offers table has no orders to show.
        if (!c.TableExists_DL(tabel, false))
            return;
        const QString where =
            CombinaConditiiAND(cond, FDoarOferteleDinOrvell ? ConditieOferteInLucru(d) : QString());
        selecturi.append({tabel, d.date().year(), where});
        ids.append(QStringLiteral("SELECT O.IDUnicOferta FROM ") + tabel + QStringLiteral(" O") +
                   (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where));
    };
    select(dataStart);
    // Only the first and the last year of the period are read, and the second only when it
    // differs.
    if (!dataAn.isValid() && dataStart.date().year() != dataEnd.date().year())
        select(dataEnd);
    const QStringList sql = SqlOferte(tip, lista, selecturi, n);
    TZRQuery& q = *FuqOferte;
    q.ClearSQL();
    if (sql.isEmpty())
        return false;
    // The text must be in place before the next line, which reads it to find the parameters it
    // names.
    q.SQL() = sql;
    q.Params() = parametriFolositi(param, q.SQLText(), tip);
    q.Open();
    // 8. edits stay in memory; the final columns are filled below
    q.SetLogChanges(false);
    // CalculeazaFinale writes its counts into these columns, so they must be writable before it
    // runs.
    for (int i = 0; i < q.FieldCount(); ++i)
        if (q.Fields(i)->FieldName().startsWith(QLatin1String("Final"), Qt::CaseInsensitive))
            q.Fields(i)->SetReadOnly(false);
    // Hands the full set of values over to CalculeazaFinale, which takes its parameters from this
    // query.
    FuqTemp2->Params() = param;
    CalculeazaFinale(ids.join(QStringLiteral(" UNION ALL ")), anStart, anEnd);
    return true;
}

// Replaces the placeholders in the open order list by real counts. It gathers all counts first and
// then walks the orders once, so the number of statements depends on years and kinds, not on
// orders.
void TZROrvellWathBaza::CalculeazaFinale(const QString& ASubSelectOferte, int AAnStart, int AAnEnd) {
    TZRConnection& c = FdmOrvellC.ZRConn();
    TZRQuery& o = *FuqOferte;
    if (o.IsEmpty())
        return;
    // Copied before the query is cleared; the counting statements below choose their values from
    // this copy.
    const SqlParams param = FuqTemp2->Params();
    FuqTemp2->ClearSQL();
    // The counts of one kind and year, and the order columns they go to.
    struct TRezultat {
        // Owns the query that the Surse fields belong to, so it must live until the last count is
        // copied. Moving the result into the list moves only the pointer, and the fields stay
        // valid.
        std::unique_ptr<TZRQuery> Q;
        // Parallel lists: the count in Surse[i] goes to the order column in Tinte[i].
        std::vector<Field*> Tinte, Surse;
    };
    std::vector<TRezultat> rezultate;
    // The start year comes first, so where an order has counts in both years those of the end year
    // are written last and remain.
    for (int an : aniDinPerioada(AAnStart, AAnEnd)) {
        const QDateTime d = primaZi(an);
        // Without the windows table the year is skipped for every kind, even if another of its
        // tables exists.
        if (!c.TableExists_Orvell(FdmOrvellC.NumeTabelFerestre(d), false))
            continue;
        for (const TFelFinal& f : FeluriFinale()) {
            QStringList posturi;
            SeteazaListaCampuriFinaleDinMemo(posturi, f.Lista->join(u'\n'));
            if (posturi.isEmpty())
                continue;
            const QString tabel = FdmOrvellC.NumeTabelTipCitiri(f.Tip, d);
            if (!c.TableExists_Orvell(tabel, false))
                continue;
            // One grouped statement per kind and year: the count of every final station at once.
            QString sel = QStringLiteral("SELECT a.IDUnicOferta");
            // Station 3 gives a column N3 with the number of rows whose Post3 is 'NO', which are
            // the elements still to be read there.
            for (const QString& p : posturi)
                sel += QStringLiteral(", SUM(CASE WHEN a.Post%1='NO' THEN 1 ELSE 0 END) AS N%1").arg(p);
            TRezultat r{std::make_unique<TZRQuery>(&c.ucDL()), {}, {}};
            TZRQuery& t = *r.Q;
            t.SQL() << sel << QStringLiteral("FROM ") + tabel + QStringLiteral(" a")
                    << QStringLiteral("WHERE a.IDUnicOferta IN (") + ASubSelectOferte + u')'
                    << QStringLiteral("GROUP BY a.IDUnicOferta");
            t.Params() = parametriFolositi(param, t.SQLText(), c.ucDL().serverType());
            // FindKey below searches by this index, so its field must match the single key value
            // passed there.
            t.SetIndexFieldNames(QStringLiteral("IDUnicOferta"));
            t.Open();
            // An empty result has nothing to copy, and its query is released at once.
            if (t.IsEmpty())
                continue;
            for (const QString& p : posturi) {
                // Resolved once per statement and not once per order. The target exists because
                // DeschideOferte built its columns from the same lists and prefixes.
                r.Tinte.push_back(o.FieldByName(QString::fromUtf16(f.Prefix) + p));
                r.Surse.push_back(t.FieldByName(u'N' + p));
            }
            rezultate.push_back(std::move(r));
        }
    }
    // The orders then keep kFaraElemente in every final column.
    if (rezultate.empty())
        return;
    // One pass over the orders; a later year's counts replace an earlier one's.
    Field* id = o.FieldByName(u"IDUnicOferta");
    // The walk moves the current row, which would load the details of every order if AfterScroll
    // were attached; Refresh_2 detaches it beforehand.
    for (o.First(); !o.Eof(); o.Next()) {
        const QVariantList cheie{id->AsString()};
        bool inEditare = false;
        for (TRezultat& r : rezultate) {
            if (!r.Q->FindKey(cheie))
                continue;
            // The row is opened for editing at its first match and posted once after all results.
            // An order found in none of them is not edited and keeps its placeholders.
            if (!inEditare) {
                o.Edit();
                inEditare = true;
            }
            for (size_t i = 0; i < r.Tinte.size(); ++i)
                r.Tinte[i]->SetAsInteger(r.Surse[i]->AsInteger());
        }
        if (inEditare)
            o.Post();
    }
    o.First();
}

// Reloads stations and orders while keeping the user's place, then loads the details of the order
// it lands on. Without a connection it does nothing and the present rows stay.
void TZROrvellWathBaza::Refresh_2(bool PtUrmarireClient) {
    TDataModuleOrvellClient& core = FdmOrvellC;
    if (!core.ZRConn().Connected())
        return;
    // 1. the element found at the station
    TZRQuery& gasit = core.uqFerAccTerm();
    // Client tracking takes its order from the element just found. In every other case the current
    // id is emptied, so the positioning below falls back to the previous order.
    if (PtUrmarireClient && !core.GasitFerAccTerm().isEmpty() && gasit.Active() && !gasit.IsEmpty()) {
        FUrmarireCl.IDUnicOferta_Curent = gasit.FieldByName(u"IDUnicOferta")->AsString();
        FUrmarireCl.CodUnicElement_Curent = gasit.FieldByName(u"CodUnicElement")->AsInteger();
    } else {
        FUrmarireCl.IDUnicOferta_Curent.clear();
    }
    RefaceListaPosturi();
    TZRQuery& o = *FuqOferte;
    // Remembered before the query is reopened, because the current row is lost then.
    const QString anterior =
        o.Active() && !o.IsEmpty() ? o.FieldByName(u"IDUnicOferta")->AsString() : QString();
    // Detached so that reopening, counting and searching do not load details at every step.
    const auto handler = o.AfterScroll;
    o.AfterScroll = nullptr;
    o.DisableControls();
    // Undoes both switches and must run on every way out; otherwise the grids stay frozen and
    // scrolling no longer loads details.
    const auto reface = [&] {
        o.EnableControls();
        o.AfterScroll = handler;
    };
    try {
        // The old filter comes off first, so that counting and the search for unfinished orders
        // see every row.
        o.SetFiltered(false);
        // The result is not needed: when no orders table exists the query may still hold its
        // earlier rows, so Active decides.
        DeschideOferte();
        if (o.Active()) {
            QString filtru = FiltruDBGridOferte.FiltruLocal;
            if (FDoarNefinalizateLaPostX) {
                const QString camp = QStringLiteral("FinalFer") + FPostFerComNefin;
                // The station must be among the final window stations, since only those have a
                // column in the list.
                Field* f = o.FieldByName(camp);
                bool areNefinalizate = false;
                // Stops at the first unfinished order. Where the cursor ends up does not matter,
                // as it is placed again below.
                for (o.First(); !o.Eof() && !areNefinalizate; o.Next())
                    areNefinalizate = f->AsInteger() > 0;
                // No unfinished order at all leaves every order in view.
                if (areNefinalizate)
                    filtru = CombinaConditiiAND(filtru, camp + QStringLiteral(">0"));
            }
            // The filter comes before the positioning, so the search runs over the rows that
            // remain in view.
            o.SetFilter(filtru);
            o.SetFiltered(!filtru.isEmpty());
            // The tracked order comes first, then the one shown before the reload, then the top of
            // the list.
            if (!FUrmarireCl.IDUnicOferta_Curent.isEmpty())
                o.Locate(QStringLiteral("IDUnicOferta"), FUrmarireCl.IDUnicOferta_Curent);
            else if (!anterior.isEmpty())
                o.Locate(QStringLiteral("IDUnicOferta"), anterior);
            else
                o.First();
        }
    } catch (...) {
        reface();
        throw;
    }
    reface();
    // The handler was off during all the moves, so the details are loaded here, once, for the
    // final position.
    if (o.Active() && !o.IsEmpty())
        IncarcaDetaliiComanda(o);
}

} // namespace zr
