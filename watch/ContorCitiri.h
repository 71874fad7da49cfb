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

#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace zr {

class ClientDataSet;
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
    int Index = 0; // the station's place in the list, also its temporary query
    int NrPost = 0;
    bool OreDinMinute = false;
    double MinuteManopera = 0;
    QString Sql;
    SqlParams Params;
};

// "User", then a float "Post<n>" for every station 1..ANrPosturi.
void DefinesteTabelCitiri(ClientDataSet& ATabel, int ANrPosturi);

// Builds the counting statement of every station of the list that counts this kind into its
// temporary query. Stations past the temporary queries are left out.
std::vector<TPlanCitiri> PregatesteCitiri(TZROrvellWathBaza& AW, const TOptiuniContor& AO);

// Adds one station's reading rows to the users' totals (ATabel indexed on "User").
void AdunaCitiri(ClientDataSet& ATabel, const TPlanCitiri& APlan, ClientDataSet& ARanduri);

// Runs the statements of a count in a worker thread on a connection of its own.
class TRulareCitiri : public QObject {
    Q_OBJECT
public:
    using TGata = std::function<void(const std::vector<DbResult>& ARezultate, const QString& AEroare)>;

    explicit TRulareCitiri(QObject* AParent = nullptr);
    ~TRulareCitiri() override;

    // False (and nothing started) while a count runs.
    bool Porneste(const ConnectionSettings& ASetari, std::vector<TPlanCitiri> APlanuri, TGata AGata);
    bool Ocupat() const { return FOcupat; }

private:
    std::thread FFir;
    bool FOcupat = false;
};

} // namespace zr
