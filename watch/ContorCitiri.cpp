/*
 * Counts readings in two phases: PregatesteCitiri turns the options and the station list into
 * finished SQL on the calling thread, and TRulareCitiri runs those statements one after another in
 * a worker. The loaded tables come back in plan order through a queued call, after which
 * AdunaCitiri folds them into the table laid out by DefinesteTabelCitiri. Worker and owner
 * coordinate through atomic flags and the server's session id, while FOcupat is touched on the
 * owner's thread alone. Cancelling uses a second connection, because the worker's own is busy with
 * the running statement.
 */
#include "watch/ContorCitiri.h"

#include "foundation/QKClientDataSet.h"
#include "foundation/ZRConnection.h"
#include "platform/Exceptions.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbDataSet.h"
#include "tracking/ZROrvellWathBaza.h"
#include "watch/WatchReguli.h"

#include <QPointer>

#include <chrono>

namespace zr {

// Closing and clearing first lets the same table be laid out again. ANrPosturi = 3 gives User,
// Post1, Post2 and Post3; 0 leaves just User.
void DefinesteTabelCitiri(ClientDataSet& ATabel, int ANrPosturi) {
    ATabel.Close();
    ATabel.FieldDefs().Clear();
    ATabel.FieldDefs().Add(QStringLiteral("User"), FieldType::WideString, 20);
    for (int i = 1; i <= ANrPosturi; ++i)
        ATabel.FieldDefs().Add(QStringLiteral("Post%1").arg(i), FieldType::Float);
    ATabel.CreateDataSet();
    ATabel.SetLogChanges(false);
}

std::vector<TPlanCitiri> PregatesteCitiri(TZROrvellWathBaza& AW, const TOptiuniContor& AO) {
    TDataModuleOrvellClient& core = AW.dmOrvellC();
    core.SetVerificaSiPostSecundarLaContorCitiri(AO.SiSecundar);
    core.SetVerificaPerStatieLaContorCitiri(false);
    std::vector<TPlanCitiri> planuri;
    // Read once, so the whole loop works with one limit even if the shared value changes
    // meanwhile.
    const int nrInterogari = NrMaxPosturi.load();
    const QList<int> ani = AniCitiri(AO.Start.date(), AO.End.date());
    for (int i = 0; i <= AW.Posturi_High() && i < nrInterogari; ++i) {
        const TPostWatch p = AW.GetPost(i);
        // Fara does not exclude a station: it passes for whatever kind is asked. Just a station
        // tied to a different kind is skipped.
        if (p.TipCitiri != TTipCitiri::Fara && p.TipCitiri != AO.Tip)
            continue;
        const bool cuCoduri = !p.CoduriManopere.trimmed().isEmpty();
        using T = TDataModuleOrvellClient::TTipTotalCitiri;
        // Hours and price need labour codes; without them the statement stays a plain count. If
        // both options are set, hours win.
        T mod = T::Numar;
        if (AO.Ore && cuCoduri)
            mod = T::Ore;
        else if (AO.Pret && cuCoduri)
            mod = T::Pret;
        core.SetVerificaContorCitiri_TipTotal(mod);
        TPlanCitiri plan;
        plan.Index = i;
        plan.NrPost = p.Cod;
        // Without codes the hours are worked out later, in AdunaCitiri, from the count and the
        // station's minutes.
        plan.OreDinMinute = AO.Ore && !cuCoduri;
        plan.MinuteManopera = p.MinuteManopera;
        TZRQuery q(&core.ZRConn().ucDL(), QStringLiteral("uqTemp%1").arg(i));
        const QString tara = AO.Tip == TTipCitiri::Ferestre ? AO.TaraLivrare : QString();
        for (const int an : ani)
            core.AdaugaLaSQLCitiri(q, QDateTime(QDate(an, 1, 1), QTime(0, 0)), AO.Tip, p.CoduriManopere,
                                   p.Cod, QString(), QString(), tara, p.FiltruCitiri, AO.Start, AO.End, true);
        // The query serves as a builder and is not opened here; text and parameters are copied out
        // before it dies with the iteration.
        plan.Sql = q.SQLText();
        plan.Params = q.Params();
        planuri.push_back(std::move(plan));
    }
    return planuri;
}

// Values of repeated users add up in the station's column: 3 and then 4 give 7. FindKey searches
// the current index, so ATabel must already be indexed on User.
void AdunaCitiri(ClientDataSet& ATabel, const TPlanCitiri& APlan, ClientDataSet& ARanduri) {
    Field* postX = ARanduri.FieldByName(u"PostX");
    Field* nrUtiliz = ARanduri.FieldByName(u"NrUtiliz");
    // A station without a column stops the count with the missing field's name.
    Field* tinta = ATabel.FieldByName(QStringLiteral("Post%1").arg(APlan.NrPost));
    for (ARanduri.First(); !ARanduri.Eof(); ARanduri.Next()) {
        const double prima = ARanduri.Fields(0)->AsFloat();
        const QString user = postX->AsString();
        if (ATabel.FindKey({user})) {
            ATabel.Edit();
        } else {
            // This happens before the value is tested, so a user whose value is zero still gets a
            // row.
            ATabel.Append();
            ATabel.FieldByName(u"User")->SetAsString(user);
        }
        if (prima > 0)
            tinta->SetAsFloat(tinta->AsFloat() + ValoareCitire(prima, nrUtiliz->AsFloat(), APlan.OreDinMinute,
                                                               APlan.MinuteManopera));
        ATabel.Post();
    }
}

// Has to run on the connection that is to be cancelled later, since the server answers with the id
// of the asking session.
QString SqlIdSesiune(ServerType ATip) {
    switch (ATip) {
    case ServerType::PostgreSQL:
        return QStringLiteral("SELECT pg_backend_pid()");
    case ServerType::SQLServer:
        return QStringLiteral("SELECT @@SPID");
    default:
        return QStringLiteral("SELECT CONNECTION_ID()");
    }
}

// For id 42 MySQL gets KILL QUERY 42, which stops the statement and keeps the session; SQL
// Server's KILL ends the whole session.
QString SqlAnuleazaSesiune(ServerType ATip, qint64 AId) {
    // The id is a number the server gave: it goes into the text, where KILL wants it.
    switch (ATip) {
    case ServerType::PostgreSQL:
        return QStringLiteral("SELECT pg_cancel_backend(%1)").arg(AId);
    case ServerType::SQLServer:
        return QStringLiteral("KILL %1").arg(AId);
    default:
        return QStringLiteral("KILL QUERY %1").arg(AId);
    }
}

TRulareCitiri::TRulareCitiri(QObject* AParent) : QObject(AParent) {}

TRulareCitiri::~TRulareCitiri() {
    Anuleaza();
}

// Id 0 means the worker has not yet learned its session, so there is nothing to name. The short
// time-outs keep a dead server from holding the caller for long.
void TRulareCitiri::AnuleazaPeServer() {
    const qint64 id = FIdSesiune.load();
    if (id <= 0)
        return;
    try {
        ConnectionSettings s = FSetari;
        s.connectTimeoutSeconds = 5;
        s.readTimeoutSeconds = 10;
        DbConnection c(s);
        c.open();
        c.exec(SqlAnuleazaSesiune(s.serverType, id));
    } catch (const Exception&) {
        // The statement then ends by itself; the wait below is bounded by it.
    }
}

void TRulareCitiri::Anuleaza() {
    if (!FFir.joinable())
        return;
    // Raised before the first request, so the worker stops at its next check and calls it has
    // already queued do nothing.
    FAnulat = true;
    // A cancel that reaches the server between two statements finds nothing to stop: it is sent
    // again until the worker has seen the flag.
    for (int i = 0; i < 50 && !FTerminat.load(); ++i) {
        AnuleazaPeServer();
        // Ten naps of 20 ms give 200 ms between requests, so 50 rounds wait about 10 seconds plus
        // the time of the requests.
        for (int k = 0; k < 10 && !FTerminat.load(); ++k)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    FFir.join();
    // The finished call normally clears this, but after a cancel it returns early.
    FOcupat = false;
}

bool TRulareCitiri::Porneste(const ConnectionSettings& ASetari, std::vector<TPlanCitiri> APlanuri,
                             TGata AGata, TProgres AProgres) {
    if (FOcupat)
        return false;
    // A finished thread stays joinable, and assigning over a joinable std::thread ends the
    // program.
    if (FFir.joinable())
        FFir.join();
    FOcupat = true;
    FAnulat = false;
    FTerminat = false;
    FIdSesiune = 0;
    FSetari = ASetari;
    QPointer<TRulareCitiri> self(this);
    FFir = std::thread([this, self, ASetari, planuri = std::move(APlanuri), gata = std::move(AGata),
                        progres = std::move(AProgres)]() {
        TTabele rezultate;
        QString eroare;
        try {
            DbConnection c(ASetari);
            c.open();
            // Learned before the first statement, so that a cancel can name this session.
            FIdSesiune = c.scalar(SqlIdSesiune(ASetari.serverType)).toLongLong();
            for (const TPlanCitiri& p : planuri) {
                if (FAnulat)
                    break;
                // A station without a yearly table has no statement: opening it fails as the
                // core's query does.
                if (p.Sql.trimmed().isEmpty())
                    throw EDatabaseError(QStringLiteral("SQL: empty statement"));
                auto t = std::make_shared<TQKClientDataSet>(QStringLiteral("uqTemp%1").arg(p.Index));
                loadDbResult(c.query(p.Sql, p.Params), *t);
                rezultate.push_back(std::move(t));
                if (progres)
                    QMetaObject::invokeMethod(
                        this,
                        [this, self, progres, n = static_cast<int>(rezultate.size()),
                         total = static_cast<int>(planuri.size())]() {
                            if (self && !FAnulat)
                                progres(n, total);
                        },
                        Qt::QueuedConnection);
            }
        } catch (const Exception& e) {
            // Tables already read are kept: if the third of five statements fails, the callback
            // gets two tables and the message.
            eroare = e.message();
        } catch (const std::exception& e) {
            eroare = QString::fromLocal8Bit(e.what());
        }
        FTerminat = true;
        if (FAnulat)
            return;
        // The destructor joins this thread, so the object outlives the queued call's posting.
        QMetaObject::invokeMethod(
            this,
            [this, self, gata, rezultate = std::move(rezultate), eroare]() {
                // Tested again on arrival, because Anuleaza may have run after the call was
                // queued.
                if (!self || FAnulat)
                    return;
                // Cleared before the callback, so that the callback itself may start another run.
                FOcupat = false;
                gata(rezultate, eroare);
            },
            Qt::QueuedConnection);
    });
    return true;
}

} // namespace zr
