/*
 * Shows a list of centralizers and the rows of the selected one, and keeps both in step with the
 * server. The current number drives everything: scrolling the list sets it, and the detail query
 * is then closed and reopened for it. Posts of detail rows become INSERT or UPDATE statements in
 * the before-post handler, unless a flag marks them as loading or as totals being filled in. A
 * timer either recalculates the totals or just rereads them, depending on a claim made in the
 * database. Initializare has to run first, since it supplies the connection, table names and
 * handlers.
 */
#include "tracking/FrameCentralizator.h"

#include "foundation/FunctiiGenerale.h"
#include "foundation/FunctiiGeneraleBD.h"
#include "foundation/VerificaLoginZR.h"
#include "foundation/ZRConnection.h"
#include "foundation/ZROrvellConst.h"
#include "platform/Exceptions.h"
#include "platform/IniFile.h"
#include "platform/NumberText.h"
#include "platform/RegionalSettings.h"
#include "translation/TZRTrsEngineV2.h"

#include <algorithm>
#include <cmath>

namespace zr {

namespace {

const QString kSectiune = QStringLiteral("\\Software\\Brendlor\\ZROrvell_Client 5.0");
constexpr int kDreptCentralizatoare = 31;

// One decimal at most, as "0.#" formats it.
QString zecimala(double AValoare) {
    // 2.46 becomes 24.6, rounds to 25 and is shown as 2.5, with the separator of the current
    // regional settings.
    return floatToText(std::round(AValoare * 10.0) / 10.0, RegionalSettings::current().decimalSeparator);
}

// The frame's own writes go past the columns it keeps read-only for the operator.
void scrieCamp(Field* AField, const QVariant& AValoare) {
    // The earlier state is put back afterwards, so a column that was writable stays writable.
    const bool ro = AField->ReadOnly();
    AField->SetReadOnly(false);
    AField->SetValue(AValoare);
    AField->SetReadOnly(ro);
}

bool inEditare(const ClientDataSet& ADataSet) {
    return ADataSet.State() == DataSetState::Edit || ADataSet.State() == DataSetState::Insert;
}

} // namespace

TFrameCentr::TFrameCentr()
    : FuqCentr(std::make_unique<TZRQuery>(nullptr, QStringLiteral("uqCentr"))),
      FuqListaCentr(std::make_unique<TZRQuery>(nullptr, QStringLiteral("uqListaCentr"))),
      FuqTest(std::make_unique<TZRQuery>(nullptr, QStringLiteral("uqTest"))) {}

// The handlers capture this frame, so they are detached before the queries are destroyed.
TFrameCentr::~TFrameCentr() {
    FuqListaCentr->AfterScroll = nullptr;
    FuqCentr->BeforePost = nullptr;
    FuqCentr->AfterInsert = nullptr;
}

// Before Initializare there is no translation engine to ask, and the Romanian text is returned as
// it is.
QString TFrameCentr::Mesaj(const QString& ATextRo) const {
    return FdmOrvellC ? FdmOrvellC->TrsEngV2().TranslateText(ATextRo) : ATextRo;
}

void TFrameCentr::Initializare(TDataModuleOrvellClient& AdmOrvellC, TTipCentr ATipCentr,
                               const QString& AFisierSetari) {
    FdmOrvellC = &AdmOrvellC;
    FFisierSetari = AFisierSetari;
    DbConnection* db = &AdmOrvellC.ZRConn().ucDL();
    for (TZRQuery* q : {FuqCentr.get(), FuqListaCentr.get(), FuqTest.get()})
        q->SetConnection(db);
    FNrIncercariRefresh = 0;
    FrameVisible = false;
    FTipCentr = ATipCentr;
    const TZROrvellTableNames& t = AdmOrvellC.ZRConn().TblNames();
    FTableCentr = TDataModuleOrvellClient::NumeTabelCentr(t, ATipCentr);
    FTableCentr_Numar = TDataModuleOrvellClient::NumeTabelCentr_Numar(t, ATipCentr);
    FTableCentr_Campuri =
        ATipCentr == TTipCentr::Comezi ? t.CentrComenzi_Campuri : t.CentrCicluriProd_Campuri;
    FCampCheie = TDataModuleOrvellClient::CampCheieCentr(ATipCentr);
    FuqCentr->BeforePost = [this](ClientDataSet& ds) { uqCentrBeforePost(ds); };
    // A row appended by the operator or by the Adauga methods gets the current centralizer's
    // number. Rows being loaded bring their own and must not be overwritten.
    FuqCentr->AfterInsert = [this](ClientDataSet& ds) {
        if (!FIncarcare)
            scrieCamp(ds.FieldByName(u"Numar"), FNumarCentr);
    };
    FReadOnly = false;
}

// The definitions query belongs to the data module and its cursor is moved by the lookups here, so
// each scan starts with First and callers must not rely on its position.
TZRQuery& TFrameCentr::Campuri() {
    return FTipCentr == TTipCentr::Comezi ? FdmOrvellC->uqCentrComenzi_Campuri()
                                          : FdmOrvellC->uqCentrCicluriProd_Campuri();
}

// The frame only stores the interval and the state. OnTimer is called after both are set, so
// whoever handles it reads a consistent pair.
void TFrameCentr::SeteazaTimer(int AInterval, bool AEnabled) {
    FTimerInterval = AInterval;
    FTimerEnabled = AEnabled;
    if (OnTimer)
        OnTimer();
}

// An open list is left alone, so the saved height and sort order are read only when the list is
// about to be opened.
void TFrameCentr::InitAndOpenListaCentr() {
    if (FuqListaCentr->Active())
        return;
    IniFile ini(FFisierSetari);
    ListaHeight = ini.ReadInteger(
        kSectiune, QStringLiteral("Centralizator_") + NumeGridLista + QStringLiteral("_Height"), ListaHeight);
    FuqListaCentr->SetIndexFieldNames(ini.ReadString(
        kSectiune,
        QStringLiteral("Centralizator_") + FuqListaCentr->Name() + QStringLiteral("_IndexFieldNames"),
        QStringLiteral("DataExecutie")));
    OpenListaCentr();
    FrameVisible = true;
    SeteazaTimer(kIntervalRecalculare, true);
}

void TFrameCentr::OpenListaCentr() {
    TZRQuery& l = *FuqListaCentr;
    if (l.Active())
        return;
    // Without a handler, Open and Last do not reload the detail rows for each row passed. The
    // number is set once, explicitly, at the end.
    l.AfterScroll = nullptr;
    FdmOrvellC->GenereazaSQL_ListaCentr(l, Campuri(), FTipCentr, 0);
    // Sort fields saved for columns that are gone leave the rows in the server's order.
    l.Open();
    // With the default sort on DataExecutie this selects the latest execution date.
    l.Last();
    for (const char16_t* c : {u"Numar", u"UltimulRefresh"})
        l.FieldByName(c)->SetReadOnly(true);
    l.AfterScroll = [this](ClientDataSet& ds) {
        SetNumarCentr(ds.IsEmpty() ? 0 : ds.FieldByName(u"Numar")->AsInteger());
    };
    SetNumarCentr(l.IsEmpty() ? 0 : l.FieldByName(u"Numar")->AsInteger());
}

// Makes a number current and loads its rows. If the number has no row in the numbers table, the
// detail query stays closed, which the other methods take as no centralizer being selected.
void TFrameCentr::SetNumarCentr(int ANumar) {
    FNumarCentr = ANumar;
    TZRQuery& c = *FuqCentr;
    // A pending edit has to be posted before Close. It still goes to the previous centralizer
    // although FNumarCentr has changed, because the statements take Numar from the row itself.
    if (c.Active() && inEditare(c))
        c.Post();
    c.Close();
    TZRQuery& t = FdmOrvellC->uqTemp();
    t.ClearSQL();
    t.SQL() << QStringLiteral("SELECT * FROM ") + FTableCentr_Numar + QStringLiteral(" WHERE Numar=:Numar");
    t.Params().set(QStringLiteral("Numar"), ANumar);
    t.Open();
    // The answer is taken before the shared temporary query is cleared.
    const bool exista = !t.IsEmpty();
    t.ClearSQL();
    if (!exista)
        return;
    c.ClearSQL();
    c.SQL() << QStringLiteral("SELECT * FROM ") + FTableCentr << QStringLiteral("WHERE Numar=:Numar");
    c.Params().set(QStringLiteral("Numar"), ANumar);
    // Every change of centralizer returns to this order, whatever column title was clicked before.
    c.SetIndexFieldNames(QStringLiteral("Ordine"));
    IncarcaCentr(false);
}

void TFrameCentr::IncarcaCentr(bool AReimprospatare) {
    TZRQuery& c = *FuqCentr;
    // The rows arrive through the table's own append and post: they are not new rows.
    FIncarcare = true;
    // The flag must also be lowered on failure: if it stayed up, later edits would be posted
    // locally without any statement reaching the server.
    try {
        if (AReimprospatare)
            c.Refresh();
        else
            c.Open();
    } catch (...) {
        FIncarcare = false;
        throw;
    }
    FIncarcare = false;
    // Edits reach the server through the statements of uqCentrBeforePost, not through a change log
    // of the dataset.
    c.SetLogChanges(false);
    // The permissions are applied to the fields of the open query, so they are rebuilt after each
    // load.
    RefaceReadOnly_Centr();
}

// Rereads the list and tries to stay on ANumar; 0 or less asks for no repositioning. If the number
// is gone, the row the list then stands on becomes the current one.
void TFrameCentr::IncarcaListaCentr(int ANumar) {
    TZRQuery& l = *FuqListaCentr;
    // The scroll handler is kept aside so that Refresh and Locate do not reload the detail rows,
    // and is put back on both exits.
    const auto handler = l.AfterScroll;
    l.AfterScroll = nullptr;
    try {
        l.Refresh();
        if (ANumar > 0)
            l.Locate(QStringLiteral("Numar"), ANumar);
    } catch (...) {
        l.AfterScroll = handler;
        throw;
    }
    for (const char16_t* c : {u"Numar", u"UltimulRefresh"})
        l.FieldByName(c)->SetReadOnly(true);
    l.AfterScroll = handler;
    const int numar = l.IsEmpty() ? 0 : l.FieldByName(u"Numar")->AsInteger();
    // The detail rows are reloaded only when the number changed or they were closed. A caller that
    // wants them fresh for the same number has to call IncarcaCentr as well.
    if (numar != FNumarCentr || !FuqCentr->Active())
        SetNumarCentr(numar);
}

bool TFrameCentr::ColoanaEditabila(const QString& AFieldName) const {
    return !FReadOnly && FColoaneEditabile.contains(AFieldName.toUpper());
}

// Works out which detail columns the current user may edit: those named in the user's own list,
// except the number, the two key columns and the counter columns.
void TFrameCentr::RefaceReadOnly_Centr() {
    FColoaneEditabile.clear();
    TZRQuery& c = *FuqCentr;
    const QString user = FdmOrvellC->ZRConn().UserNameOrvell();
    QSet<QString> permise;
    TZRQuery& u = FdmOrvellC->uqUser();
    // Without a user name or a matching user row the permitted set stays empty, so every column
    // ends up read-only.
    if (!user.isEmpty() && u.Active() && u.Locate(QStringLiteral("UserName"), user)) {
        Field* f = u.FindField(FTipCentr == TTipCentr::Comezi ? u"CampuriModifCentrComenzi"
                                                              : u"CampuriModifCentrCicluri");
        if (f)
            for (const QString& l : f->AsString().split(u'\n'))
                if (!l.trimmed().isEmpty())
                    permise.insert(l.trimmed().toUpper());
    }
    TZRQuery& def = Campuri();
    // A column counts as a counter when its definition names a source table. Its value is then
    // computed, so it is closed to typing even if the user's list contains it.
    const auto esteContor = [&](const QString& n) {
        if (!def.Active())
            return false;
        for (def.First(); !def.Eof(); def.Next())
            if (def.FieldByName(u"Nume")->AsString().trimmed().compare(n, Qt::CaseInsensitive) == 0)
                return !def.FieldByName(u"Contor_TabelSursa")->AsString().isEmpty();
        return false;
    };
    if (!c.Active())
        return;
    for (int i = 0; i < c.FieldCount(); ++i) {
        Field* f = c.Fields(i);
        const QString n = f->FieldName();
        const QString sus = n.toUpper();
        const bool editabil = sus != QLatin1String("NUMAR") && sus != QLatin1String("CODUNICCOMANDA") &&
                              sus != QLatin1String("CODCICLUPROD") && !esteContor(n) && permise.contains(sus);
        // FReadOnly closes the field here but does not remove the name from the set;
        // ColoanaEditabila tests the flag separately.
        f->SetReadOnly(!editabil || FReadOnly);
        if (editabil)
            FColoaneEditabile.insert(sus);
    }
}

void TFrameCentr::SeteazaReadOnly() {
    // Set before the rebuild below, which reads it when it closes the fields.
    FReadOnly = true;
    FuqListaCentr->SetReadOnly(true);
    FuqCentr->SetReadOnly(true);
    RefaceReadOnly_Centr();
}

// Throws unless the user has the right and the frame is not read-only. The methods that add
// something call it before they touch the database.
void TFrameCentr::VerificaDreptModificare() {
    TZRConnection& c = FdmOrvellC->ZRConn();
    if (FReadOnly || !UtilizatorulAreDreptul(c.UserNameZR(), kDreptCentralizatoare, c.RightsZR()))
        throw EDoNotSendException(
            Mesaj(QStringLiteral("Nu aveți dreptul de a modifica listele centralizatoare")));
}

// Called before rereading or recalculating, so that what the operator has typed is written first.
void TFrameCentr::PosteazaEditari() {
    for (TZRQuery* q : {FuqListaCentr.get(), FuqCentr.get()})
        if (q->Active() && inEditare(*q))
            q->Post();
}

// Turns the post of a detail row into a statement on the server. An exception raised here, by a
// check or by the database, passes out through the caller's Post.
void TFrameCentr::uqCentrBeforePost(ClientDataSet& ADataSet) {
    if (FScrieIntern || FIncarcare)
        return;
    DbConnection& db = FdmOrvellC->ZRConn().ucDL();
    SqlParams p;
    if (ADataSet.State() == DataSetState::Insert) {
        VerificaDreptModificare();
        QStringList coloane, valori;
        for (int i = 0; i < ADataSet.FieldCount(); ++i) {
            Field* f = ADataSet.Fields(i);
            // Null fields are left out of the INSERT, so the server applies its column defaults to
            // them.
            if (f->IsNull())
                continue;
            // Column names cannot be passed as parameters, so each is checked as a plain
            // identifier before it is joined into the text.
            VerificaIdentificatorSimplu(f->FieldName());
            // Parameters are numbered by field position, so gaps are normal: with field 1 null,
            // fields 0 and 2 give VALUES (:v0, :v2).
            const QString n = QStringLiteral("v%1").arg(i);
            coloane << f->FieldName();
            valori << u':' + n;
            p.set(n, f->Value());
        }
        db.exec(QStringLiteral("INSERT INTO ") + FTableCentr + QStringLiteral(" (") +
                    coloane.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                    valori.join(QStringLiteral(", ")) + u')',
                p);
        return;
    }
    if (ADataSet.State() != DataSetState::Edit)
        return;
    QList<Field*> schimbate;
    for (int i = 0; i < ADataSet.FieldCount(); ++i) {
        Field* f = ADataSet.Fields(i);
        if (f->Value() == f->OldValue())
            continue;
        // The widget's read-only columns are not the only guard: a host may write any field.
        if (!ColoanaEditabila(f->FieldName()))
            throw EDoNotSendException(
                Mesaj(QStringLiteral("Coloana %1 nu poate fi modificată")).arg(f->FieldName()));
        schimbate << f;
    }
    // A post with no changed value sends nothing and leaves the stamps untouched.
    if (schimbate.isEmpty())
        return;
    const QString operatorul = FdmOrvellC->ZRConn().UserNameOrvell();
    QDateTime acum;
    // The loop runs over a copy because the stamps are appended to schimbate while it goes on.
    const QList<Field*> editate = schimbate;
    for (Field* f : editate) {
        // An edited column X may have companions XModificat, for the operator, and XModificatData,
        // for the time. The time is written only if the operator column exists too.
        Field* cine = ADataSet.FindField(f->FieldName() + QStringLiteral("Modificat"));
        if (!cine)
            continue;
        // Stamps pass the read-only state and join the UPDATE once each. They are added after the
        // permission check, so they need no place in the user's list.
        const auto scrie = [&](Field* t, const QVariant& v) {
            scrieCamp(t, v);
            if (!schimbate.contains(t))
                schimbate << t;
        };
        // The stamp keeps to its column's size, as the server would refuse a longer name.
        scrie(cine, cine->Size() > 0 ? operatorul.left(cine->Size()) : operatorul);
        if (Field* cand = ADataSet.FindField(f->FieldName() + QStringLiteral("ModificatData"))) {
            // The server is asked for the time at most once per post, so all stamps of the row
            // carry the same moment.
            if (!acum.isValid())
                acum = FdmOrvellC->DataDePeServer();
            scrie(cand, acum);
        }
    }
    QStringList set;
    for (int i = 0; i < schimbate.size(); ++i) {
        VerificaIdentificatorSimplu(schimbate[i]->FieldName());
        // Editing only X, with both companions present, gives X=:v0, XModificat=:v1,
        // XModificatData=:v2.
        set << schimbate[i]->FieldName() + QStringLiteral("=:v%1").arg(i);
        p.set(QStringLiteral("v%1").arg(i), schimbate[i]->Value());
    }
    // The row is looked up by the number and key it had before the edit.
    p.set(QStringLiteral("Numar"), ADataSet.FieldByName(u"Numar")->OldValue());
    p.set(QStringLiteral("Cheie"), ADataSet.FieldByName(FCampCheie)->OldValue());
    db.exec(QStringLiteral("UPDATE ") + FTableCentr + QStringLiteral(" SET ") +
                set.join(QStringLiteral(", ")) + QStringLiteral(" WHERE Numar=:Numar AND ") + FCampCheie +
                QStringLiteral("=:Cheie"),
            p);
}

// Fills in the totals of the row with this key. Meanwhile the flag keeps uqCentrBeforePost from
// treating the posts as operator edits, which would fail on the counter columns.
void TFrameCentr::CompleteazaRand(int ACheie) {
    FScrieIntern = true;
    try {
        FdmOrvellC->CompleteazaCampuriTotalCentralizator(*FuqCentr, Campuri(), FCampCheie, ACheie);
    } catch (...) {
        FScrieIntern = false;
        throw;
    }
    FScrieIntern = false;
}

// Adds an order to the current centralizer and computes its totals. An order already there is only
// located, so calling this twice adds one row.
void TFrameCentr::AdaugaComanda(int CodUnicComanda, int CodUnicOferta, const QString& NumeFisier) {
    VerificaDreptModificare();
    TZRQuery& c = *FuqCentr;
    if (!c.Active())
        throw EDoNotSendException(Mesaj(QStringLiteral("Nu este selectată nicio listă centralizatoare")));
    PosteazaEditari();
    // The rows are reread so that the duplicate test below also sees what other programs have
    // added.
    IncarcaCentr(true);
    if (c.Locate(QStringLiteral("CodUnicComanda"), CodUnicComanda))
        return;
    // Append runs the AfterInsert handler, which fills in Numar; only the order's own fields are
    // set here.
    c.Append();
    scrieCamp(c.FieldByName(u"CodUnicComanda"), CodUnicComanda);
    scrieCamp(c.FieldByName(u"CodUnicOferta"), CodUnicOferta);
    scrieCamp(c.FieldByName(u"NumeFisier"), NumeFisier.left(100));
    // This Post runs the INSERT, so the row exists on the server before its totals are filled in.
    c.Post();
    // Rereads the counter definitions, so the totals follow their current state.
    Campuri().Refresh();
    CompleteazaRand(CodUnicComanda);
}

// Follows the same steps as AdaugaComanda, with the production cycle code as the only field to
// set.
void TFrameCentr::AdaugaCicluProd(int CodCicluP) {
    VerificaDreptModificare();
    TZRQuery& c = *FuqCentr;
    if (!c.Active())
        throw EDoNotSendException(Mesaj(QStringLiteral("Nu este selectată nicio listă centralizatoare")));
    PosteazaEditari();
    IncarcaCentr(true);
    if (c.Locate(QStringLiteral("CodCicluProd"), CodCicluP))
        return;
    c.Append();
    scrieCamp(c.FieldByName(u"CodCicluProd"), CodCicluP);
    c.Post();
    Campuri().Refresh();
    CompleteazaRand(CodCicluP);
}

int TFrameCentr::AdaugaCentralizator(const QDateTime& ADataExec) {
    VerificaDreptModificare();
    DbConnection& db = FdmOrvellC->ZRConn().ucDL();
    // The INSERT gives no Numar, so a unique key is stored in ID and used to read back the number
    // the new row received.
    const QString k = TimestampUnic();
    db.exec(QStringLiteral("INSERT INTO ") + FTableCentr_Numar +
                QStringLiteral(" (DataExecutie, ID) VALUES (:1, :2)"),
            {{QStringLiteral("1"), ADataExec}, {QStringLiteral("2"), k}});
    const int numar =
        db.scalar(QStringLiteral("SELECT Numar FROM ") + FTableCentr_Numar + QStringLiteral(" WHERE ID=:1"),
                  {{QStringLiteral("1"), k}})
            .toInt();
    // The list is reread but stays on the current centralizer. The new number is only returned,
    // and selecting it is left to the caller.
    if (FuqListaCentr->Active())
        IncarcaListaCentr(FNumarCentr);
    return numar;
}

// Recomputes every row of the current centralizer, stamps the time of the recalculation and
// rereads the list. It does not check whether a recalculation is due; the timed path does that
// beforehand.
void TFrameCentr::RecalculeazaListaCentr() {
    PosteazaEditari();
    TZRQuery& l = *FuqListaCentr;
    TZRQuery& c = *FuqCentr;
    l.DisableControls();
    c.DisableControls();
    // Used on both exits, since controls left disabled would no longer show changes.
    const auto reactiveaza = [&] {
        c.EnableControls();
        l.EnableControls();
    };
    try {
        const int numar = FNumarCentr;
        if (c.Active()) {
            Field* cheie = c.FieldByName(FCampCheie);
            for (c.First(); !c.Eof(); c.Next())
                CompleteazaRand(cheie->AsInteger());
        }
        // Stamped after the totals are done. On the timed path this replaces the time set by the
        // claim; after a button click it is the only stamp, and it also puts off the timed
        // recalculation of other programs.
        FdmOrvellC->ZRConn().ucDL().exec(
            QStringLiteral("UPDATE ") + FTableCentr_Numar + QStringLiteral(" SET UltimulRefresh=") +
                FdmOrvellC->ZRConn().SQL_NOW() + QStringLiteral(" WHERE Numar=:Numar"),
            {{QStringLiteral("Numar"), numar}});
        if (l.Active())
            IncarcaListaCentr(numar);
    } catch (...) {
        reactiveaza();
        throw;
    }
    reactiveaza();
}

void TFrameCentr::ReimprospateazaCentralizator() {
    PosteazaEditari();
    if (FuqListaCentr->Active())
        IncarcaListaCentr(FNumarCentr);
    // The list reload keeps the detail rows when the number is unchanged, so they are reread here.
    if (FuqCentr->Active())
        IncarcaCentr(true);
}

void TFrameCentr::btnRecalcClick() {
    // A manual recalculation gives the operator a fresh set of postponements for the timer.
    FNrIncercariRefresh = 0;
    RecalculeazaListaCentr();
}

// If two programs find the same old time, the first UPDATE moves UltimulRefresh to Acum, which is
// later than Limita. The second then matches no row, gets 0 and returns false.
bool TFrameCentr::RevendicaRecalcularea(const QDateTime& AServerTime) {
    // Several programs show the same list: the one whose conditional UPDATE changes the row
    // recalculates it, the others only read it again.
    return FdmOrvellC->ZRConn().ucDL().exec(
               QStringLiteral("UPDATE ") + FTableCentr_Numar +
                   QStringLiteral(" SET UltimulRefresh=:Acum WHERE Numar=:Numar AND "
                                  "(UltimulRefresh IS NULL OR UltimulRefresh<=:Limita)"),
               {{QStringLiteral("Acum"), AServerTime},
                {QStringLiteral("Numar"), FNumarCentr},
                {QStringLiteral("Limita"), AServerTime.addMSecs(-kIntervalRecalculare)}}) == 1;
}

void TFrameCentr::RefreshSauRecalculeazaCentralizator() {
    FrameVisible = true;
    TZRQuery& t = *FuqTest;
    t.ClearSQL();
    if (FNumarCentr <= 0)
        return;
    const TZRConnection& conn = FdmOrvellC->ZRConn();
    // The last refresh and the clock come from the server in one query, so a wrong workstation
    // clock has no influence.
    t.SQL() << QStringLiteral("SELECT UltimulRefresh, ") + conn.SQL_NOW() +
                   QStringLiteral(" AS ServerTime FROM ") + FTableCentr_Numar +
                   QStringLiteral(" WHERE Numar=:Numar");
    t.Params().set(QStringLiteral("Numar"), FNumarCentr);
    t.Open();
    if (t.IsEmpty())
        return;
    const QDateTime server = t.FieldByName(u"ServerTime")->AsDateTime();
    Field* ultim = t.FieldByName(u"UltimulRefresh");
    // A refresh exactly one interval old is already due, the same limit as in the claim's UPDATE.
    // A null time means never recalculated.
    const bool vechi = ultim->IsNull() || ultim->AsDateTime().addMSecs(kIntervalRecalculare) <= server;
    // The UPDATE is tried only when the time read is old, so most ticks need just the SELECT
    // before rereading.
    const bool revendicat = vechi && RevendicaRecalcularea(server);
    if (revendicat)
        RecalculeazaListaCentr();
    else
        ReimprospateazaCentralizator();
}

// Handles one timer tick. Work waits while the operator is editing, but only for a limited number
// of ticks.
void TFrameCentr::TimerRecalcTimer() {
    if (!FrameVisible)
        return;
    // Stopped while the work runs, so a slow recalculation cannot be overlapped by another tick.
    SeteazaTimer(FTimerInterval, false);
    int interval = FTimerInterval;
    try {
        const bool editare = (FuqListaCentr->Active() && inEditare(*FuqListaCentr)) ||
                             (FuqCentr->Active() && inEditare(*FuqCentr));
        if (!editare) {
            interval = kIntervalRecalculare;
            RefreshSauRecalculeazaCentralizator();
        } else if (FNrIncercariRefresh <= kReincercariMaxime) {
            interval = kIntervalReincercare;
            ++FNrIncercariRefresh;
        } else {
            FNrIncercariRefresh = 0;
            interval = kIntervalRecalculare;
            RefreshSauRecalculeazaCentralizator();
        }
    } catch (...) {
        // Restarted after a failure too, otherwise one database error would end the automatic
        // refresh.
        SeteazaTimer(interval, true);
        throw;
    }
    SeteazaTimer(interval, true);
}

void TFrameCentr::dbgCentrTitleClick(const QString& AFieldName) {
    Field* f = FuqCentr->Active() ? FuqCentr->FindField(AFieldName) : nullptr;
    // Long text and binary columns are not sorted on, and a name not found in the open query is
    // ignored.
    if (!f || f->DataType() == FieldType::Blob || f->DataType() == FieldType::Memo ||
        f->DataType() == FieldType::WideMemo || f->DataType() == FieldType::Graphic)
        return;
    FuqCentr->SetIndexFieldNames(f->FieldName());
}

// Tells how a column is drawn: 1 for counters of readings, 2 for counters of completed items, 0
// for ordinary cells. The first definition with the name decides, and T_X is looked up as X.
int TFrameCentr::FelAfisareColoana(const QString& AFieldName) {
    QString n = AFieldName;
    if (n.startsWith(QLatin1String("T_"), Qt::CaseInsensitive))
        n = n.mid(2);
    TZRQuery& def = Campuri();
    if (!def.Active())
        return 0;
    for (def.First(); !def.Eof(); def.Next()) {
        if (def.FieldByName(u"Nume")->AsString().trimmed().compare(n, Qt::CaseInsensitive) != 0)
            continue;
        const QString tip = def.FieldByName(u"Contor_Tip")->AsString();
        if (tip == kContorNumarCititePerTotal || tip == kContorOreCititePerTotal)
            return 1;
        if (tip == kContorNumarCompletatePerTotal)
            return 2;
        return 0;
    }
    return 0;
}

// Returns false when nothing was drawn, which leaves the cell to the caller. A counter column X
// also needs a column XTotal in the same dataset.
bool TFrameCentr::dbgfListaCentrExtDBGridDrawColumnCell(TZRCanvas& ACanvas, ClientDataSet& ADataSet,
                                                        const QString& AFieldName, const TRect& ARect) {
    if (FelAfisareColoana(AFieldName) == 0)
        return false;
    Field* fv = ADataSet.FindField(AFieldName);
    Field* ft = ADataSet.FindField(AFieldName + QStringLiteral("Total"));
    if (!fv || !ft)
        return false;
    return DeseneazaContor(ACanvas, ARect, fv->AsFloat(), ft->AsFloat(), FdmOrvellC->TS().rsRamas);
}

// Draws value v against total t. Equal values fill the cell green; otherwise a thin bar shows the
// share, with the numbers over it. A negative total has no share, so only the ARamas text and the
// value appear.
bool TFrameCentr::DeseneazaContor(TZRCanvas& ACanvas, const TRect& ARect, double v, double t,
                                  const QString& ARamas) {
    if (t == 0)
        return false;
    const TRect r{ARect.Left, ARect.Top + 1, ARect.Right, ARect.Bottom - 1};
    const auto text = [&](const QString& s) {
        // A clear brush keeps the text from painting over the bar. The text ends 3 pixels from the
        // right edge and is centred vertically.
        ACanvas.Brush().Style = bsClear;
        ACanvas.TextOut(ARect.Right - 3 - ACanvas.TextWidth(s),
                        ARect.Top + (ARect.Bottom - ARect.Top - ACanvas.TextHeight(s)) / 2, s);
    };
    const auto umple = [&](TColor c, const TRect& x) {
        // The pen takes the fill colour too, so the rectangle has no visible outline.
        ACanvas.Pen().Color = c;
        ACanvas.Brush().Color = c;
        ACanvas.Brush().Style = bsSolid;
        ACanvas.Rectangle(x.Left, x.Top, x.Right, x.Bottom);
    };
    // The values are floating point, so they count as equal within a small tolerance.
    if (std::abs(v - t) < 0.001) {
        umple(clGreen, r);
        if (t >= 0) {
            ACanvas.Font().Style = TFontStyles{fsBold};
            // Inverting all colour bits of the background keeps the text readable on it.
            ACanvas.Font().Color = clGreen ^ 0xFFFFFF;
            text(zecimala(t));
        }
        return true;
    }
    umple(clWindow, r);
    if (t > 0) {
        // A counter above its total is drawn full, never wider than the cell.
        const double s = std::clamp(v / t, 0.0, 1.0);
        // With v = 3, t = 4 and a cell 80 wide, s is 0.75 and the bar 60 wide. In a cell 20 high
        // with Top 0 it covers rows 9 and 10.
        const int w = static_cast<int>(std::lround((ARect.Right - ARect.Left) * s));
        const int y = ARect.Top + (ARect.Bottom - ARect.Top) / 2 - 1;
        if (w > 0)
            umple(clBlue, {ARect.Left, y, ARect.Left + w, y + 2});
    }
    ACanvas.Font().Style = TFontStyles{};
    ACanvas.Font().Color = clBlack;
    text(t >= 0 ? zecimala(v) + u'/' + zecimala(t) : ARamas + u' ' + zecimala(v));
    return true;
}

// Uses the same section and keys that InitAndOpenListaCentr reads, so they must change together.
// Only the list's sort order is kept, not that of the detail rows.
void TFrameCentr::SaveSettings() {
    IniFile ini(FFisierSetari);
    ini.WriteInteger(kSectiune, QStringLiteral("Centralizator_") + NumeGridLista + QStringLiteral("_Height"),
                     ListaHeight);
    ini.WriteString(kSectiune,
                    QStringLiteral("Centralizator_") + FuqListaCentr->Name() +
                        QStringLiteral("_IndexFieldNames"),
                    FuqListaCentr->IndexFieldNames());
    ini.UpdateFile();
}

} // namespace zr
