/*
 * Backs a delivery-disposition page: lists dispositions and orders, shows the elements of the
 * order under the cursor, and assigns those elements to dispositions. Data flows from the period
 * to the year tables to FuqOferte, whose AfterScroll handler picks the element tables and reopens
 * the three element queries. Grid edits leave through uqElementeBeforePost, bulk changes through
 * direct SQL; both lock the affected dispositions inside a transaction before they write. The
 * element table names are valid just while an order is selected, so a pending edit has to be
 * posted before the queries are closed. The Excel export reads the database again instead of the
 * grids.
 */
#include "mobileserver/DispLivBaza.h"

#include "foundation/VerificaLoginZR.h"
#include "foundation/ZRConnection.h"
#include "graphics/DataSet2Excel.h"
#include "mobileserver/DispLivrareSQL.h"
#include "mobileserver/optimizare/SelectBlocat.h"
#include "platform/Exceptions.h"
#include "platform/Format.h"
#include "platform/RegionalSettings.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbTransaction.h"
#include "tracking/DataModuleOrvellClient.h"
#include "translation/TZRTrsEngineV2.h"

#include <QBuffer>

#include <algorithm>

namespace zr {

namespace {

constexpr int kDreptDispBlocate = 0;  // changes a delivered disposition
constexpr int kDreptDispLivrare = 26; // works on dispositions at all
constexpr int kDreptToateDisp = 27;   // sees the dispositions of others
// This user name passes VedeToate and PoateModifica without holding rights 27 or 26. It gives no
// exemption from right 0, so a delivered disposition stays closed to it unless that right is held
// too.
const QString kUserLivrare = QStringLiteral("livrare");
// Alias of a column that exists in the SELECT and not in the tables. DeschideElemente creates it,
// CompleteazaUltimaScanare fills it, and uqElementeBeforePost must skip it when it looks for
// changes.
const QString kUltimaScanare = QStringLiteral("UltimaScanare");

// The data module derives the names of the year tables from a date, so a bare year is turned into
// midnight of 1 January: 2023 gives 2023-01-01 00:00.
QDateTime inceputAn(int AAn) {
    return QDateTime(QDate(AAn, 1, 1), QTime(0, 0));
}

} // namespace

TDispLivBaza::TDispLivBaza(TDataModuleOrvellClient& AdmOrvellC)
    : FdmOrvellC(AdmOrvellC), FuqDispLiv(&AdmOrvellC.ZRConn().ucDL()), FuqOferte(&AdmOrvellC.ZRConn().ucDL()),
      FuqTerm(&AdmOrvellC.ZRConn().ucDL()), FuqFer(&AdmOrvellC.ZRConn().ucDL()),
      FuqAcc(&AdmOrvellC.ZRConn().ucDL()), FuqPosturi(&AdmOrvellC.ZRConn().ucDL()) {
    FuqOferte.AfterScroll = [this](ClientDataSet&) { uqOferteAfterScroll(); };
    // The two handlers work as a pair: BeforeEdit keeps the row as it was, BeforePost compares
    // against that copy and writes the difference to the database. An exception from BeforePost is
    // what refuses an edit.
    for (TZRQuery* q : {&FuqFer, &FuqAcc, &FuqTerm}) {
        q->BeforeEdit = [this, q](ClientDataSet&) { uqElementeBeforeEdit(*q); };
        q->BeforePost = [this, q](ClientDataSet&) { uqElementeBeforePost(*q); };
    }
}

TDispLivBaza::~TDispLivBaza() {
    // The session is going away; a post that fails here has nobody left to tell.
    try {
        ExecutaPost();
    } catch (...) {
    }
}

// The stations are opened first and stay open, because CompleteazaUltimaScanare looks up their
// names for every scanned row. The disposition list then supplies the current number that
// NrDispLiv hands to the rest of the class.
void TDispLivBaza::DeschideTabele() {
    TZRConnection& c = FdmOrvellC.ZRConn();
    FuqPosturi.ClearSQL();
    FuqPosturi.SQL().append(QStringLiteral("SELECT * FROM ") + c.TblNames().Posturi);
    FuqPosturi.Open();

    FuqDispLiv.ClearSQL();
    FuqDispLiv.SQL().append(QStringLiteral("SELECT * FROM ") + c.TblNames().DispLivrare);
    FuqDispLiv.SQL().append(QStringLiteral("WHERE CreatIn>:CreatIn"));
    // CreatIn is compared as a whole number in the form yyyyMMdd. With a server date of 15 March
    // 2024 the bound value is 20230315, and since the comparison is strict, the list starts with
    // 16 March 2023.
    FuqDispLiv.Params().set(
        QStringLiteral("CreatIn"),
        FdmOrvellC.DataDePeServer().addMonths(-12).date().toString(QStringLiteral("yyyyMMdd")).toInt());
    // Without the right to see the dispositions of others, the list is narrowed to the user's own.
    // blocheazaDispozitii applies the same rule again on writing, since an order can hold elements
    // in dispositions that are not in this list.
    if (!VedeToate()) {
        FuqDispLiv.SQL().append(QStringLiteral("AND CreatDe=:CreatDe"));
        FuqDispLiv.Params().set(QStringLiteral("CreatDe"), c.UserNameZR());
    }
    FuqDispLiv.SQL().append(QStringLiteral("ORDER BY Numar DESC"));
    FuqDispLiv.Open();
}

// Post runs uqElementeBeforePost, so this call can write to the database and can throw. An
// exception from one query leaves the ones after it in the list unposted.
void TDispLivBaza::ExecutaPost() {
    for (TZRQuery* q : {&FuqFer, &FuqAcc, &FuqTerm})
        if (q->Active() && (q->State() == DataSetState::Edit || q->State() == DataSetState::Insert))
            q->Post();
}

// Zero stands for "no disposition chosen", and callers test for it; it is also the value that
// means "in no disposition" in the element tables.
int TDispLivBaza::NrDispLiv() const {
    if (!FuqDispLiv.Active() || FuqDispLiv.IsEmpty())
        return 0;
    return FuqDispLiv.FieldByName(u"Numar")->AsInteger();
}

bool TDispLivBaza::DispozitieLivrata() const {
    const int nr = NrDispLiv();
    if (nr == 0)
        return false;
    // Read now: a device may have finished loading the disposition since the list was read.
    TZRConnection& c = FdmOrvellC.ZRConn();
    const DbResult r = c.ucDL().query(QStringLiteral("SELECT Livrat FROM ") + c.TblNames().DispLivrare +
                                          QStringLiteral(" WHERE Numar=:N"),
                                      {{QStringLiteral("N"), nr}});
    // A filled Livrat marks the disposition as delivered. A disposition that has meanwhile been
    // removed returns no row and counts as not delivered.
    return r.rowCount() > 0 && !r.rows[0][0].isNull();
}

bool TDispLivBaza::EditareBlocata() const {
    const TZRConnection& c = FdmOrvellC.ZRConn();
    return DispozitieLivrata() && !UtilizatorulAreDreptul(c.UserNameZR(), kDreptDispBlocate, c.RightsZR());
}

bool TDispLivBaza::VedeToate() const {
    const TZRConnection& c = FdmOrvellC.ZRConn();
    return c.UserNameZR() == kUserLivrare ||
           UtilizatorulAreDreptul(c.UserNameZR(), kDreptToateDisp, c.RightsZR());
}

// Collects the dispositions that elements of one order are in now, across the given tables. NULL
// and 0 both mean none and are left out, so an empty set says that no element is assigned.
QSet<int> TDispLivBaza::dispozitiiOferta(const QStringList& ATabele, const QString& AIDUnicOferta) const {
    DbConnection& db = FdmOrvellC.ZRConn().ucDL();
    QSet<int> d;
    for (const QString& t : ATabele)
        for (const auto& rand : db.query(QStringLiteral("SELECT DISTINCT NrDispLivrare FROM ") + t +
                                             QStringLiteral(" WHERE IDUnicOferta=:I"),
                                         {{QStringLiteral("I"), AIDUnicOferta}})
                                    .rows)
            if (!rand[0].isNull() && rand[0].toInt() != 0)
                d.insert(rand[0].toInt());
    return d;
}

// Locks the dispositions that a write takes elements from (AAtinse) and the one it puts them into
// (ATinta, 0 when there is none), then checks each under the lock. Call it after opening the
// transaction and before the UPDATE: the earlier verificaScriere looks at the current disposition
// alone and holds no lock.
void TDispLivBaza::blocheazaDispozitii(const QSet<int>& AAtinse, int ATinta) const {
    QList<int> n(AAtinse.begin(), AAtinse.end());
    if (ATinta > 0 && !n.contains(ATinta))
        n.append(ATinta);
    // Zero is not a disposition and has no row to lock. For example, AAtinse {12, 0} with ATinta 7
    // becomes 7, 12 after sorting, bound as B0=7 and B1=12 in "Numar IN (:B0,:B1)".
    n.removeAll(0);
    if (n.isEmpty())
        return;
    // Lowest number first, as the devices lock them: nobody waits on anybody in a circle.
    std::sort(n.begin(), n.end());
    TZRConnection& c = FdmOrvellC.ZRConn();
    DbConnection& db = c.ucDL();
    SqlParams p;
    QStringList in;
    for (int i = 0; i < n.size(); ++i) {
        p.set(QStringLiteral("B%1").arg(i), n[i]);
        in.append(QStringLiteral(":B%1").arg(i));
    }
    const DbResult r = db.query(
        SelectBlocat(db.serverType(), QStringLiteral("Numar, Livrat, CreatDe"), c.TblNames().DispLivrare,
                     QStringLiteral("Numar IN (") + in.join(u',') + QStringLiteral(") ORDER BY Numar")),
        p);
    const TZRTrsStringsV2& ts = FdmOrvellC.TS();
    for (int x : n) {
        const auto rand =
            std::find_if(r.rows.begin(), r.rows.end(), [&](const auto& v) { return v[0].toInt() == x; });
        if (rand == r.rows.end()) {
            // Rows may still name a disposition that is gone; nobody may be put into one.
            if (x == ATinta)
                throw EDatabaseError(ts.rsDispozitieLivrareInexistenta + QStringLiteral(": ") +
                                     QString::number(x));
            continue;
        }
        // Taking elements out of a delivered disposition changes it as much as adding some, so the
        // check covers the old numbers and the target alike.
        if (!(*rand)[1].isNull() && !UtilizatorulAreDreptul(c.UserNameZR(), kDreptDispBlocate, c.RightsZR()))
            throw EDatabaseError(Format(ts.rsDispozitiaXLivrata, {x}));
        if ((*rand)[2].toString() != c.UserNameZR() && !VedeToate())
            throw EDatabaseError(Format(ts.rsNuAvetiDreptulLaDispozitiaX, {x}));
    }
}

bool TDispLivBaza::PoateModifica() const {
    const TZRConnection& c = FdmOrvellC.ZRConn();
    return !c.UserNameZR().isEmpty() &&
           (c.UserNameZR() == kUserLivrare ||
            UtilizatorulAreDreptul(c.UserNameZR(), kDreptDispLivrare, c.RightsZR()));
}

// Throws instead of returning a result, so a writer can call it first and go on without a test.
// With AVerificaBlocare it also refuses when the current disposition is delivered and the user
// lacks right 0.
void TDispLivBaza::verificaScriere(bool AVerificaBlocare) const {
    if (!PoateModifica() || (AVerificaBlocare && EditareBlocata()))
        throw EDatabaseError(FdmOrvellC.TS().rsNuAvetiDreptulDeAModificaDispozitiileDeLivrare);
}

// FTabelFer stands in for all three table names: they are set together in uqOferteAfterScroll and
// cleared together, so one empty name means none can be used in SQL.
bool TDispLivBaza::areOfertaSel() const {
    return FuqOferte.Active() && !FuqOferte.IsEmpty() && !FTabelFer.isEmpty();
}

// The filter is part of the SQL text of both the orders and their elements, so changing it needs a
// full reload and not just a refilter of loaded rows.
void TDispLivBaza::SetFaraDispLivrare(bool v) {
    FFaraDispLivrare = v;
    RefreshComplet();
}

void TDispLivBaza::SetDoarDispCurenta(bool v) {
    FDoarDispCurenta = v;
    RefreshComplet();
}

void TDispLivBaza::RefreshComplet() {
    SetPerioada(FPerioada);
}

void TDispLivBaza::inchideElemente() {
    FuqFer.Close();
    FuqAcc.Close();
    FuqTerm.Close();
}

// Rebuilds everything below the period: pending edits are posted, the element queries and the
// order list are closed, and the list is put together again year by year. A period without a valid
// start leaves all of them closed and the table names empty.
void TDispLivBaza::SetPerioada(const QString& APerioada) {
    FPerioada = APerioada;
    // Has to come before the closing and clearing below: uqElementeBeforePost still needs the
    // table names and the current order row to write a pending edit.
    ExecutaPost();
    inchideElemente();
    FuqOferte.Close();
    FTabelFer.clear();
    FTabelAcc.clear();
    FTabelTerm.clear();

    QDateTime anComplet, start, sfarsit;
    int anStart = 0, anSfarsit = 0;
    FdmOrvellC.Perioada(FPerioada, anComplet, start, sfarsit, anStart, anSfarsit);
    if (!start.isValid())
        return;

    FuqOferte.ClearSQL();
    const int nrDisp = FDoarDispCurenta ? NrDispLiv() : 0;
    // Every year of the period, the years in between too: "3 ani în urmă" spans four.
    for (int an = anSfarsit; an >= anStart; --an) {
        // The last year uses the end of the period, the first its start, and years in between
        // their 1 January. From 10 June 2021 to 5 March 2024 the dates are 5 March 2024, 1 January
        // 2023, 1 January 2022 and 10 June 2021. When both ends fall in one year, the end date is
        // taken.
        const QDateTime dataAn = an == anSfarsit ? sfarsit : an == anStart ? start : inceputAn(an);
        SQLOferteDispLivrare(FdmOrvellC, FuqOferte, dataAn, start, FFaraDispLivrare, nrDisp, 0, FTara,
                             FNumeFisier);
    }
    // No year contributed any SQL, so there is nothing to open; the order list and the elements
    // stay closed.
    if (FuqOferte.SQL().isEmpty())
        return;
    // Opening moves the cursor more than once; the element rows are read once, after it.
    auto dupaMutare = std::move(FuqOferte.AfterScroll);
    // A moved-from handler is not guaranteed to be empty, so it is cleared explicitly before the
    // query is opened.
    FuqOferte.AfterScroll = nullptr;
    try {
        FuqOferte.Open();
    } catch (...) {
        // The handler has to come back on failure too; otherwise later cursor moves would no
        // longer load the elements of the order.
        FuqOferte.AfterScroll = std::move(dupaMutare);
        throw;
    }
    FuqOferte.AfterScroll = std::move(dupaMutare);
    uqOferteAfterScroll();
}

void TDispLivBaza::uqOferteAfterScroll() {
    ExecutaPost();
    inchideElemente();
    // With no order under the cursor the table names are emptied, which makes areOfertaSel false
    // and turns the bulk changes into no-ops.
    if (!FuqOferte.Active() || FuqOferte.IsEmpty()) {
        FTabelFer.clear();
        FTabelAcc.clear();
        FTabelTerm.clear();
        return;
    }
    // The elements are stored in tables per year, so the order's own AnOferta decides which three
    // are read, not the period chosen on the page. Two neighbouring orders in the list can
    // therefore use different tables.
    const QDateTime an = inceputAn(FuqOferte.FieldByName(u"AnOferta")->AsInteger());
    FTabelFer = FdmOrvellC.NumeTabelFerestre(an);
    FTabelAcc = FdmOrvellC.NumeTabelAccesorii(an);
    FTabelTerm = FdmOrvellC.NumeTabelTermopane(an);
    DeschideElemente(FuqFer, FTabelFer, false);
    DeschideElemente(FuqAcc, FTabelAcc, true);
    DeschideElemente(FuqTerm, FTabelTerm, true);
}

// Reads the elements of the current order into one of the three queries, with the page's filters
// applied. The columns differ by query: RastelLivrare is read for FuqFer alone, CodBare for
// FuqTerm alone, where it serves as the row's key when an edit is written.
void TDispLivBaza::DeschideElemente(TZRQuery& AQuery, const QString& ATabel, bool AswFaraLivrarePeFer) {
    AQuery.Close();
    AQuery.ClearSQL();
    QString coloane = QStringLiteral("Denumire, NrDispLivrare, Locatie, Pachet, ");
    if (&AQuery == &FuqFer)
        coloane += QStringLiteral("RastelLivrare, ");
    coloane += QStringLiteral("IDUnicOferta, CodUnicElement, ");
    if (&AQuery == &FuqTerm)
        coloane += QStringLiteral("CodBare, ");
    // The dashes reserve the column's width for the text written into it after the read.
    coloane += u'\'' + QString(75, u'-') + QStringLiteral("' AS ") + kUltimaScanare;
    const int n = NrMaxPosturi.load();
    // Adds one scan time per station; with n = 2 the list gains Post1Data and Post2Data, the names
    // CompleteazaUltimaScanare asks for.
    for (int i = 1; i <= n; ++i)
        coloane += QStringLiteral(", Post%1Data").arg(i);
    AQuery.SQL().append(QStringLiteral("SELECT ") + coloane + QStringLiteral(" FROM ") + ATabel);
    AQuery.SQL().append(QStringLiteral("WHERE IDUnicOferta=:IDUnicOferta"));
    AQuery.Params().set(QStringLiteral("IDUnicOferta"), FuqOferte.FieldByName(u"IDUnicOferta")->AsString());
    if (FFaraDispLivrare)
        AQuery.SQL().append(QStringLiteral("AND (NrDispLivrare=0 OR NrDispLivrare IS NULL)"));
    if (FDoarDispCurenta) {
        AQuery.SQL().append(QStringLiteral("AND NrDispLivrare=:NrDispLivrare"));
        AQuery.Params().set(QStringLiteral("NrDispLivrare"), NrDispLiv());
    }
    // Rows with LivrarePeFer filled in are left out of the accessory and glazing lists; the FuqFer
    // query is opened without this condition.
    if (AswFaraLivrarePeFer)
        AQuery.SQL().append(QStringLiteral("AND (LivrarePeFer='' OR LivrarePeFer IS NULL)"));
    // Loading and the last-scan fill write the rows in memory only.
    FUmplere = true;
    try {
        AQuery.Open();
        AQuery.FieldByName(kUltimaScanare)->SetReadOnly(false);
        CompleteazaUltimaScanare(AQuery);
    } catch (...) {
        // If the flag stayed set, uqElementeBeforePost would return at once, and later edits would
        // be accepted on the page without reaching the database.
        FUmplere = false;
        throw;
    }
    FUmplere = false;
}

// Finds the latest station time of each row and writes it as readable text. With Post1Data at
// 08:00 and Post2Data and Post3Data both at 09:30, station 2 is kept and the text is its name, " -
// ", the date and the time. FUmplere must be set by the caller, as every Post here would otherwise
// go through the database check.
void TDispLivBaza::CompleteazaUltimaScanare(TZRQuery& AQuery) {
    const int n = NrMaxPosturi.load();
    const RegionalSettings& rs = RegionalSettings::current();
    AQuery.DisableControls();
    for (AQuery.First(); !AQuery.Eof(); AQuery.Next()) {
        QDateTime ultima;
        int post = 0;
        for (int i = 1; i <= n; ++i) {
            const QDateTime t = AQuery.FieldByName(QStringLiteral("Post%1Data").arg(i))->AsDateTime();
            // Only a strictly later time replaces the kept one: ties go to the lower station.
            if (t.isValid() && (!ultima.isValid() || t > ultima)) {
                ultima = t;
                post = i;
            }
        }
        // Stations count from 1, so 0 means that no time was found; such a row keeps its dashes.
        if (post == 0)
            continue;
        QString text;
        // When the stations are not open or the number is unknown, the text simply starts with the
        // date.
        if (FuqPosturi.Active() && FuqPosturi.Locate(QStringLiteral("Cod"), post))
            text = FuqPosturi.FieldByName(u"Nume")->AsString() + QStringLiteral(" - ");
        text += ultima.date().toString(rs.shortDateFormat) + u' ' + ultima.time().toString(rs.longTimeFormat);
        // A text that does not fit leaves the cell as it was; the rows themselves are what count.
        try {
            AQuery.Edit();
            AQuery.FieldByName(kUltimaScanare)->SetAsString(text);
            AQuery.Post();
        } catch (const Exception&) {
            AQuery.Cancel();
        }
    }
    // The filled column is no change to send anywhere.
    AQuery.MergeChangeLog();
    AQuery.First();
    AQuery.EnableControls();
}

// The copy is kept by field index, so uqElementeBeforePost can compare column by column and use
// the old values as key and as proof that the row is unchanged.
void TDispLivBaza::uqElementeBeforeEdit(TZRQuery& AQuery) {
    FValoriVechi.clear();
    for (int i = 0; i < AQuery.FieldCount(); ++i)
        FValoriVechi.append(AQuery.Fields(i)->Value());
}

// Turns one edited grid row into a single UPDATE of the changed columns. The old values go into
// the WHERE clause, the old and new dispositions are locked, and the order's summary follows in
// the same transaction. Any exception stops the Post, so the grid does not keep what the database
// refused.
void TDispLivBaza::uqElementeBeforePost(TZRQuery& AQuery) {
    if (FUmplere)
        return;
    // Just edits of existing rows are accepted: an insert has no earlier row to compare with. A
    // copy with another number of fields belongs to a different query and would pair the wrong
    // columns.
    if (AQuery.State() != DataSetState::Edit || FValoriVechi.size() != AQuery.FieldCount())
        throw EDatabaseError(FdmOrvellC.TS().rsNuAvetiDreptulDeAModificaDispozitiileDeLivrare);
    // Only these columns are edited in the grids; anything else arriving is refused whole.
    QStringList editabile{QStringLiteral("NrDispLivrare"), QStringLiteral("Pachet")};
    if (&AQuery == &FuqFer)
        editabile.append(QStringLiteral("RastelLivrare"));
    SqlParams p;
    QStringList set;
    bool disp = false;
    for (int i = 0; i < AQuery.FieldCount(); ++i) {
        const Field* f = AQuery.Fields(i);
        // The null state is compared as well as the value, because a null and an empty text or
        // zero may compare as equal although the user has changed one into the other.
        const QVariant v = f->Value();
        if (f->FieldName().compare(kUltimaScanare, Qt::CaseInsensitive) == 0 ||
            (v == FValoriVechi[i] && v.isNull() == FValoriVechi[i].isNull()))
            continue;
        const auto camp = std::find_if(editabile.cbegin(), editabile.cend(), [&](const QString& e) {
            return e.compare(f->FieldName(), Qt::CaseInsensitive) == 0;
        });
        if (camp == editabile.cend())
            throw EDatabaseError(FdmOrvellC.TS().rsNuAvetiDreptulDeAModificaDispozitiileDeLivrare);
        set.append(*camp + QStringLiteral("=:") + *camp);
        p.set(*camp, v);
        disp = disp || *camp == QStringLiteral("NrDispLivrare");
    }
    // An edit that ends with the same values needs no rights, lock or UPDATE, so the Post goes
    // through untouched.
    if (set.isEmpty())
        return;
    verificaScriere(true);
    const QString tabel = &AQuery == &FuqFer ? FTabelFer : &AQuery == &FuqAcc ? FTabelAcc : FTabelTerm;
    const int iDisp = AQuery.FieldByName(QStringLiteral("NrDispLivrare"))->Index();
    const int vecheDisp = FValoriVechi[iDisp].toInt();
    // Moving a row from 12 to 15 gives vecheDisp 12 and nouaDisp 15, and both are locked. If just
    // the package changes, both are 12. A null disposition converts to 0 and is dropped by
    // blocheazaDispozitii.
    const int nouaDisp = disp ? AQuery.Fields(iDisp)->Value().toInt() : vecheDisp;
    QString where;
    // Old values get their own parameter names, K_ for the key and O_ for the expected contents,
    // since the bare column name already carries the new value: SET Pachet=:Pachet can stand
    // beside Pachet=:O_Pachet.
    auto cheie = [&](const QString& ACamp) {
        const int i = AQuery.FieldByName(ACamp)->Index();
        AdaugaConditie(where, ACamp + QStringLiteral("=:K_") + ACamp);
        p.set(QStringLiteral("K_") + ACamp, FValoriVechi[i]);
    };
    if (&AQuery == &FuqTerm) {
        cheie(QStringLiteral("CodBare"));
    } else {
        cheie(QStringLiteral("IDUnicOferta"));
        cheie(QStringLiteral("CodUnicElement"));
    }
    // The key alone is kept for the query after a failed UPDATE, which must find the row even
    // though its contents no longer match.
    const QString whereCheie = where;
    // The row is written only as the edit found it: a device or another page that changed
    // its disposition, package or rack meanwhile wins, and this edit writes nothing.
    for (const QString& e : editabile) {
        // In SQL an equality test does not match NULL, so an empty old value needs a condition of
        // its own. It accepts both forms of empty, and for the disposition both NULL and 0.
        const QVariant vechi = FValoriVechi[AQuery.FieldByName(e)->Index()];
        if (e == QStringLiteral("NrDispLivrare") && vechi.toInt() == 0)
            AdaugaConditie(where, QStringLiteral("NrDispLivrare IS NULL OR NrDispLivrare=0"));
        else if (vechi.isNull() || vechi.toString().isEmpty())
            AdaugaConditie(where, e + QStringLiteral(" IS NULL OR ") + e + QStringLiteral("=''"));
        else {
            AdaugaConditie(where, e + QStringLiteral("=:O_") + e);
            p.set(QStringLiteral("O_") + e, vechi);
        }
    }
    DbConnection& db = FdmOrvellC.ZRConn().ucDL();
    DbTransaction tr(db);
    blocheazaDispozitii({vecheDisp}, nouaDisp);
    if (db.exec(QStringLiteral("UPDATE ") + tabel + QStringLiteral(" SET ") + set.join(QStringLiteral(", ")) +
                    QStringLiteral(" WHERE ") + where,
                p) == 0) {
        // No row matched, so the row is read by key to tell two cases apart: it is gone, or
        // someone changed it first. In the second case the message names the user, disposition and
        // location found there now.
        const DbResult r = db.query(QStringLiteral("SELECT Locatie_user, NrDispLivrare, Locatie FROM ") +
                                        tabel + QStringLiteral(" WHERE ") + whereCheie,
                                    p);
        if (r.rowCount() == 0)
            throw EDatabaseError(FdmOrvellC.TS().rsCodBareNegasit);
        throw EDatabaseError(
            Format(FdmOrvellC.TS().rsLuatDeXDispozitiaYLocatiaZ,
                   {r.rows[0][0].toString(), r.rows[0][1].toString(), r.rows[0][2].toString()}));
    }
    // The order's summary lists disposition numbers, so a change of package or rack alone leaves
    // it as it is.
    if (disp)
        ActualizeazaDispLivrareOferta(FuqOferte.FieldByName(u"AnOferta")->AsInteger(),
                                      FuqOferte.FieldByName(u"IDUnicOferta")->AsString());
    tr.commit();
}

// Bulk changes write past the open queries, so the grids show the old rows until the affected ones
// are read again here.
void TDispLivBaza::redeschideElemente(bool AFer, bool AAcc, bool ATerm) {
    if (!FuqOferte.Active() || FuqOferte.IsEmpty())
        return;
    if (AFer)
        DeschideElemente(FuqFer, FTabelFer, false);
    if (AAcc)
        DeschideElemente(FuqAcc, FTabelAcc, true);
    if (ATerm)
        DeschideElemente(FuqTerm, FTabelTerm, true);
}

// Puts the elements of the selected order into the current disposition, or out of any when
// AExclude is set. It covers the ticked element types alone. It neither posts pending edits nor
// rereads the grids; the callers do that.
void TDispLivBaza::SeteazaNrDispLivrareElemente(bool AExclude) {
    if (!areOfertaSel())
        return;
    const int nrDisp = AExclude ? 0 : NrDispLiv();
    if (!AExclude && nrDisp == 0)
        throw EDatabaseError(FdmOrvellC.TS().rsNuEsteSelectataNiciODispozitieDeLivrare);
    const QString id = FuqOferte.FieldByName(u"IDUnicOferta")->AsString();
    const int an = FuqOferte.FieldByName(u"AnOferta")->AsInteger();
    QStringList tabele;
    for (const auto& [bifat, tabel] :
         {std::pair{FFerestreChecked, FTabelFer}, std::pair{FAccesoriiChecked, FTabelAcc},
          std::pair{FTermopaneChecked, FTabelTerm}})
        if (bifat)
            tabele.append(tabel);
    DbConnection& db = FdmOrvellC.ZRConn().ucDL();
    // The elements and the order's summary of them change together or not at all; every
    // disposition they leave or enter is checked, not only the current one.
    DbTransaction tr(db);
    const QSet<int> vechi = dispozitiiOferta(tabele, id);
    blocheazaDispozitii(vechi, nrDisp);
    // An empty QVariant is bound as NULL, so excluding clears the column instead of storing 0.
    SqlParams p{{QStringLiteral("I"), id}, {QStringLiteral("N"), AExclude ? QVariant() : QVariant(nrDisp)}};
    // The literal 0 matches unassigned rows stored as zero and keeps the IN list valid when no
    // element has a disposition yet. With old dispositions 12 and 15 the list becomes 0,:V0,:V1.
    QStringList in{QStringLiteral("0")};
    int k = 0;
    for (int v : vechi) {
        in.append(QStringLiteral(":V%1").arg(k));
        p.set(QStringLiteral("V%1").arg(k++), v);
    }
    for (const QString& t : tabele)
        db.exec(
            QStringLiteral("UPDATE ") + t +
                QStringLiteral(" SET NrDispLivrare=:N WHERE IDUnicOferta=:I AND (NrDispLivrare IS NULL OR "
                               "NrDispLivrare IN (") +
                in.join(u',') + QStringLiteral("))"),
            p);
    // A row moved meanwhile into a disposition not checked above was left alone: then the
    // order is not moved at all.
    QSet<int> ramase = dispozitiiOferta(tabele, id);
    // After a move from 12 and 15 into 20, just 20 should be left. If a device put a row into 17
    // in the meantime, the UPDATE skipped it, 17 remains in the set and the exception prevents the
    // commit. When excluding, nrDisp is 0 and the set must already be empty.
    ramase.remove(nrDisp);
    if (!ramase.isEmpty())
        throw EDatabaseError(Format(FdmOrvellC.TS().rsDispozitiaXSchimbata, {*ramase.begin()}));
    ActualizeazaDispLivrareOferta(an, id);
    tr.commit();
}

// Rebuilds the list of dispositions stored on the order itself. It reads all three element tables
// whatever types are ticked, as the list describes the whole order. Callers run it after their
// UPDATE and inside the same transaction, so that it sees the new numbers.
void TDispLivBaza::ActualizeazaDispLivrareOferta(int AAn, const QString& AIDUnicOferta) {
    TZRConnection& c = FdmOrvellC.ZRConn();
    const QDateTime an = inceputAn(AAn);
    QStringList sub;
    for (const QString& t : {FdmOrvellC.NumeTabelFerestre(an), FdmOrvellC.NumeTabelAccesorii(an),
                             FdmOrvellC.NumeTabelTermopane(an)})
        if (c.TableExists_Orvell(t, false))
            sub.append(QStringLiteral("SELECT DISTINCT NrDispLivrare FROM ") + t +
                       QStringLiteral(" WHERE IDUnicOferta=:I"));
    if (sub.isEmpty())
        return;
    // UNION also removes numbers repeated between the tables, so a disposition holding both
    // windows and accessories is listed once.
    const DbResult r =
        c.ucDL().query(sub.join(QStringLiteral(" UNION ")), {{QStringLiteral("I"), AIDUnicOferta}});
    QStringList numere;
    // Unassigned elements give an empty entry: NULL, 12 and 15, read in that order, become ", 12,
    // 15". An order with no assigned element, all NULL, ends with an empty text.
    for (const auto& rand : r.rows)
        numere.append(rand[0].isNull() ? QString() : QString::number(rand[0].toLongLong()));
    c.ucDL().exec(
        QStringLiteral("UPDATE ") + TDataModuleOrvellClient::NumeTabelOferte(an) +
            QStringLiteral(" SET NrDispLivrare=:L WHERE IDUnicOferta=:I"),
        {{QStringLiteral("L"), numere.join(QStringLiteral(", "))}, {QStringLiteral("I"), AIDUnicOferta}});
}

// A pending edit is posted first, so that it is written on its own terms and the later reread does
// not discard it.
void TDispLivBaza::InclExclOfertaSelInLivrare(TInclExclToataOf AInclExcl) {
    ExecutaPost();
    verificaScriere(true);
    SeteazaNrDispLivrareElemente(AInclExcl == TInclExclToataOf::Exclude);
    redeschideElemente(FFerestreChecked, FAccesoriiChecked, FTermopaneChecked);
}

// Looks up each line among the loaded orders, so an order outside the chosen period or filters is
// reported as not found. Missing rights stop the whole list at once; a refusal of one order is
// collected in AListaMesaje, and its own transaction keeps it from touching the others.
void TDispLivBaza::includeDupaColoana(const QString& AColoana, const QStringList& ALista,
                                      QString& AListaMesaje) {
    AListaMesaje.clear();
    verificaScriere(true);
    const bool numeric = AColoana == QStringLiteral("CodUnicOferta");
    for (const QString& linie : ALista) {
        const QString cod = linie.trimmed();
        if (cod.isEmpty())
            continue;
        bool gasit = false;
        if (FuqOferte.Active()) {
            if (numeric) {
                bool ok = false;
                // CodUnicOferta is searched as a number: " 123 " is trimmed and becomes 123, while
                // "12a" fails to convert and is reported like an unknown code.
                const qlonglong v = cod.toLongLong(&ok);
                gasit = ok && FuqOferte.Locate(AColoana, v);
            } else {
                gasit = FuqOferte.Locate(AColoana, cod);
            }
        }
        if (gasit) {
            // One order refused does not stop the others: its reason joins the list.
            try {
                // Relies on the cursor move to the found order having set the table names through
                // uqOferteAfterScroll, since that order may belong to another year than the
                // previous one.
                SeteazaNrDispLivrareElemente(false);
            } catch (const EDatabaseError& e) {
                AListaMesaje += e.message() + QStringLiteral("\r\n");
            }
        } else
            AListaMesaje += Format(FdmOrvellC.TS().rsNuExistaCodulInternX, {cod}) + QStringLiteral("\r\n");
    }
    ExecutaPost();
    redeschideElemente(true, true, true);
}

void TDispLivBaza::IncludeComenziDupaCodIntern(const QStringList& AListaCodIntern, QString& AListaMesaje) {
    includeDupaColoana(QStringLiteral("CodIntern"), AListaCodIntern, AListaMesaje);
}

void TDispLivBaza::IncludeComenziDupaCodUnicOferta(const QStringList& AListaCodUnicOf,
                                                   QString& AListaMesaje) {
    includeDupaColoana(QStringLiteral("CodUnicOferta"), AListaCodUnicOf, AListaMesaje);
}

void TDispLivBaza::MarcheazaOfertaSelCaFiindLivrata() {
    verificaScriere(true);
    if (!areOfertaSel())
        return;
    TZRConnection& c = FdmOrvellC.ZRConn();
    const QString id = FuqOferte.FieldByName(u"IDUnicOferta")->AsString();
    {
        DbTransaction tr(c.ucDL());
        // Delivery concerns the whole order, so all three tables are covered whatever types are
        // ticked. The target is 0 because no element changes its disposition; the dispositions
        // they are in still have to be locked and permitted.
        blocheazaDispozitii(dispozitiiOferta({FTabelFer, FTabelAcc, FTabelTerm}, id), 0);
        for (const QString& t : {FTabelFer, FTabelAcc, FTabelTerm})
            c.ucDL().exec(QStringLiteral("UPDATE ") + t + QStringLiteral(" SET DataLivrare=") + c.SQL_NOW() +
                              QStringLiteral(" WHERE IDUnicOferta=:I"),
                          {{QStringLiteral("I"), id}});
        tr.commit();
    }
    // The inner block has ended the transaction by now, so the reload does not run while the
    // dispositions are locked.
    RefreshComplet();
}

// Clears the delivery date of an order given by its code. Unlike the marking above, it does not
// use the selected order but moves the cursor to the one found, and an empty or unknown code is an
// error instead of a silent return.
void TDispLivBaza::MarcheazaOfertaCaNelivrata(const QString& ACodIntern) {
    verificaScriere(true);
    const QString cod = ACodIntern.trimmed();
    if (cod.isEmpty() || !FuqOferte.Active() || !FuqOferte.Locate(QStringLiteral("CodIntern"), cod))
        throw EDatabaseError(Format(FdmOrvellC.TS().rsNuExistaCodulInternX, {cod}));
    TZRConnection& c = FdmOrvellC.ZRConn();
    const QString id = FuqOferte.FieldByName(u"IDUnicOferta")->AsString();
    {
        DbTransaction tr(c.ucDL());
        blocheazaDispozitii(dispozitiiOferta({FTabelFer, FTabelAcc, FTabelTerm}, id), 0);
        for (const QString& t : {FTabelFer, FTabelAcc, FTabelTerm})
            c.ucDL().exec(QStringLiteral("UPDATE ") + t +
                              QStringLiteral(" SET DataLivrare=NULL WHERE IDUnicOferta=:I"),
                          {{QStringLiteral("I"), id}});
        tr.commit();
    }
    RefreshComplet();
}

// Each box of sundry accessories is one element with a fixed number in the accessories table, so
// deleting the box means deleting that row for the order. Any other value of ANrCutie is refused
// before rights or data are looked at.
void TDispLivBaza::StergeCutiaCuDiverseAccLaOfertaSel(TNrCutieDiverseComp ANrCutie) {
    int element = 0;
    switch (ANrCutie) {
    case TNrCutieDiverseComp::Cutie1:
        element = 600000;
        break;
    case TNrCutieDiverseComp::Cutie2:
        element = 600001;
        break;
    default:
        throw EArgumentOutOfRange(QStringLiteral("StergeCutiaCuDiverseAccLaOfertaSel - NrCutie invalid"));
    }
    verificaScriere(true);
    if (!areOfertaSel())
        return;
    TZRConnection& c = FdmOrvellC.ZRConn();
    if (c.TableExists_Orvell(FTabelAcc, true)) {
        const QString id = FuqOferte.FieldByName(u"IDUnicOferta")->AsString();
        DbTransaction tr(c.ucDL());
        blocheazaDispozitii(dispozitiiOferta({FTabelAcc}, id), 0);
        c.ucDL().exec(QStringLiteral("DELETE FROM ") + FTabelAcc +
                          QStringLiteral(" WHERE IDUnicOferta=:I AND CodUnicElement=:E"),
                      {{QStringLiteral("I"), id}, {QStringLiteral("E"), element}});
        tr.commit();
    }
    ExecutaPost();
    redeschideElemente(false, true, false);
}

QString TDispLivBaza::ObservatiiDispLiv() const {
    if (!FuqDispLiv.Active() || FuqDispLiv.IsEmpty())
        return QString();
    return FuqDispLiv.FieldByName(u"Observatii")->AsString();
}

// Lists the years newest first, both ends included. Without a valid period it falls back to the
// server's current year and the one before: in 2024 that is 2024, 2023.
QList<int> TDispLivBaza::aniPerioada() {
    QDateTime anComplet, start, sfarsit;
    int anStart = 0, anSfarsit = 0;
    FdmOrvellC.Perioada(FPerioada, anComplet, start, sfarsit, anStart, anSfarsit);
    if (!start.isValid()) {
        anSfarsit = FdmOrvellC.DataDePeServer().date().year();
        anStart = anSfarsit - 1;
    }
    QList<int> ani;
    for (int an = anSfarsit; an >= anStart; --an)
        ani.append(an);
    return ani;
}

// Writes the ticked element types of the current disposition to a workbook and returns the file
// name to offer, such as "DispLiv 42.xlsx" for number 42. Elements are gathered from every year of
// the period, not just from the selected order, then joined in memory with the codes of their
// orders.
QString TDispLivBaza::ExportXLSPerElement(QIODevice& AStream) {
    const int nr = NrDispLiv();
    if (nr == 0)
        throw EDatabaseError(FdmOrvellC.TS().rsNuEsteSelectataNiciODispozitieDeLivrare);
    TZRConnection& c = FdmOrvellC.ZRConn();

    struct Element {
        QString id, denumire, tip, locatie, pachet, tabelOferte;
    };
    std::vector<Element> elemente;
    for (int an : aniPerioada()) {
        const QDateTime d = inceputAn(an);
        const QString oferte = TDataModuleOrvellClient::NumeTabelOferte(d);
        const std::pair<bool, QString> tipuri[] = {{FFerestreChecked, FdmOrvellC.NumeTabelFerestre(d)},
                                                   {FAccesoriiChecked, FdmOrvellC.NumeTabelAccesorii(d)},
                                                   {FTermopaneChecked, FdmOrvellC.NumeTabelTermopane(d)}};
        const char* numeTip[] = {"Tamplarie", "Accesorii", "Termopan"};
        QStringList sel;
        for (int k = 0; k < 3; ++k)
            if (tipuri[k].first && c.TableExists_Orvell(tipuri[k].second, false))
                sel.append(QStringLiteral("SELECT IDUnicOferta, Denumire, Locatie, Pachet, '%1' AS Tip FROM ")
                               .arg(QLatin1String(numeTip[k])) +
                           tipuri[k].second + QStringLiteral(" WHERE NrDispLivrare=:N"));
        if (sel.isEmpty())
            continue;
        // UNION ALL keeps rows that are equal in every selected column; a plain UNION would merge
        // identical pieces and the list would come out short.
        const DbResult r =
            c.ucDL().query(sel.join(QStringLiteral(" UNION ALL ")), {{QStringLiteral("N"), nr}});
        for (const auto& rand : r.rows)
            elemente.push_back({rand[0].toString(), rand[1].toString(), rand[4].toString(),
                                rand[2].toString(), rand[3].toString(), oferte});
    }
    // Keeps the elements of one order together, sorted by name. The stable sort leaves equal names
    // in the order in which they were read.
    std::stable_sort(elemente.begin(), elemente.end(), [](const Element& a, const Element& b) {
        return a.id != b.id ? a.id < b.id : a.denumire < b.denumire;
    });

    // One lookup per orders table, each order once.
    QHash<QString, std::pair<QString, QString>> oferte;
    QHash<QString, QStringList> cheiPeTabel;
    for (const Element& e : elemente)
        if (!cheiPeTabel[e.tabelOferte].contains(e.id))
            cheiPeTabel[e.tabelOferte].append(e.id);
    // A missing orders table is skipped without an error; its elements are still exported, with
    // empty CodIntern and NumeFisier.
    for (auto it = cheiPeTabel.cbegin(); it != cheiPeTabel.cend(); ++it) {
        if (!c.TableExists_DL(it.key(), false))
            continue;
        SqlParams p;
        QStringList nume;
        for (int i = 0; i < it.value().size(); ++i) {
            nume.append(QStringLiteral(":K%1").arg(i));
            p.set(QStringLiteral("K%1").arg(i), it.value()[i]);
        }
        const DbResult r =
            c.ucDL().query(QStringLiteral("SELECT IDUnicOferta, CodIntern, NumeFisier FROM ") + it.key() +
                               QStringLiteral(" WHERE IDUnicOferta IN (") + nume.join(u',') + u')',
                           p);
        for (const auto& rand : r.rows)
            oferte.insert(rand[0].toString(), {rand[1].toString(), rand[2].toString()});
    }

    ClientDataSet t;
    t.FieldDefs().Add(QStringLiteral("NrDispLivrare"), FieldType::Integer);
    t.FieldDefs().Add(QStringLiteral("CodIntern"), FieldType::String, 50);
    t.FieldDefs().Add(QStringLiteral("NumeFisier"), FieldType::String, 200);
    t.FieldDefs().Add(QStringLiteral("Denumire"), FieldType::String, 100);
    t.FieldDefs().Add(QStringLiteral("Tip"), FieldType::String, 20);
    t.FieldDefs().Add(QStringLiteral("Locatie"), FieldType::String, 20);
    t.FieldDefs().Add(QStringLiteral("Pachet"), FieldType::String, 20);
    t.CreateDataSet();
    for (const Element& e : elemente) {
        t.Append();
        t.FieldByName(u"NrDispLivrare")->SetAsInteger(nr);
        const auto o = oferte.constFind(e.id);
        if (o != oferte.cend()) {
            t.FieldByName(u"CodIntern")->SetAsString(o->first);
            t.FieldByName(u"NumeFisier")->SetAsString(o->second);
        }
        t.FieldByName(u"Denumire")->SetAsString(e.denumire);
        t.FieldByName(u"Tip")->SetAsString(e.tip);
        t.FieldByName(u"Locatie")->SetAsString(e.locatie);
        t.FieldByName(u"Pachet")->SetAsString(e.pachet);
        t.Post();
    }
    FdmOrvellC.TS().TraduceCampurileCDS(t);
    // The names are read back from the dataset after the translation call, so the column list
    // matches whatever the fields are called by then.
    QStringList campuri;
    for (int i = 0; i < t.FieldCount(); ++i)
        campuri.append(t.Fields(i)->FieldName());
    // Built whole first: a failure halfway must not reach the browser as a broken download.
    QBuffer tampon;
    tampon.open(QIODevice::WriteOnly);
    ExportDataSet2ExcelStream(t, tampon, campuri, true, ObservatiiDispLiv());
    // A write that takes fewer bytes than offered counts as a failure too, since the workbook
    // would be cut off.
    if (AStream.write(tampon.data()) != tampon.data().size())
        throw EWriteError(AStream.errorString());
    return QStringLiteral("DispLiv %1.xlsx").arg(nr);
}

QString TDispLivBaza::ExportXLSPerComanda(QIODevice&) {
    return QString();
}

} // namespace zr
