#pragma once

// The reading counters of the watch: what each user read at each station in a period, as
// readings, labour hours or labour price. The statements are built on the window's thread (the
// core and its table cache live there) and run on a connection of their own in a worker thread,
// so a long count leaves the window responsive.
#include "platform/db/DbConnection.h"
#include "platform/db/DbResult.h"
#include "platform/db/SqlStatement.h"
#include "tracking/DataModuleOrvellClient.h"

#include <QDateTime>
#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace zr {

class ClientDataSet;
class TQKClientDataSet;
class TZROrvellWathBaza;

struct TOptiuniContor {
    TTipCitiri Tip = TTipCitiri::Ferestre;
    bool Ore = false;  // "Ore de manoperă"
    bool Pret = false; // "Preț manoperă"
    bool SiSecundar = false;
    QString TaraLivrare;
    QDateTime Start, End;
};

// One station's count.
struct TPlanCitiri {
    int Index = 0; // the station's place in the list
    int NrPost = 0;
    bool OreDinMinute = false;
    double MinuteManopera = 0;
    QString Sql;
    SqlParams Params;
};

// "User", then a float "Post<n>" for every station 1..ANrPosturi.
void DefinesteTabelCitiri(ClientDataSet& ATabel, int ANrPosturi);

// Builds the counting statement of every station of the list that counts this kind, each in a
// query of its own: a count shares nothing with another one running. Stations past the
// number of stations are left out.
std::vector<TPlanCitiri> PregatesteCitiri(TZROrvellWathBaza& AW, const TOptiuniContor& AO);

// Adds one station's reading rows to the users' totals (ATabel indexed on "User").
void AdunaCitiri(ClientDataSet& ATabel, const TPlanCitiri& APlan, ClientDataSet& ARanduri);

// Runs statements (a count's, or a long list's) in a worker thread on a connection of its own
// and loads their rows into tables there, so the window stays responsive whatever their size.
// Destroying it cancels the statement running on the server and waits for the thread.
class TRulareCitiri : public QObject {
    Q_OBJECT
public:
    using TTabele = std::vector<std::shared_ptr<TQKClientDataSet>>;
    // One table per statement that ran; the error ends the run early.
    using TGata = std::function<void(const TTabele& ARezultate, const QString& AEroare)>;
    // Statements done of all, on the window's thread.
    using TProgres = std::function<void(int AGata, int ATotal)>;

    explicit TRulareCitiri(QObject* AParent = nullptr);
    ~TRulareCitiri() override;

    // False (and nothing started) while a run is busy.
    bool Porneste(const ConnectionSettings& ASetari, std::vector<TPlanCitiri> APlanuri, TGata AGata,
                  TProgres AProgres = {});
    bool Ocupat() const { return FOcupat; }
    // Stops the count: no further statement starts, the running one is cancelled on the server
    // through a connection of the caller's, and the finished call never comes. Waits for the
    // thread.
    void Anuleaza();

private:
    // Asks the server, on a new connection, to cancel what the worker's connection runs.
    void AnuleazaPeServer();

    std::thread FFir;
    bool FOcupat = false;
    ConnectionSettings FSetari;
    std::atomic<bool> FAnulat{false};
    std::atomic<bool> FTerminat{true};
    std::atomic<qint64> FIdSesiune{0}; // the worker connection's id on the server; 0: none yet
};

// The statement that gives this connection's id on the server, and the one that cancels the
// statement running on the connection with that id.
QString SqlIdSesiune(ServerType ATip);
QString SqlAnuleazaSesiune(ServerType ATip, qint64 AId);

} // namespace zr
