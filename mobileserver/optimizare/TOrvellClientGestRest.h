#pragma once

// The leftover-bar screen of the hand-held scanner: an optimisation's code takes the
// leftovers it used out of stock; a leftover's code puts it into a drawer of its group or
// shows where it lies. Answers are a message and a colour: 0 done, 2 refused or failed.
#include "mobileserver/optimizare/TListaProfile.h"

#include <QString>
#include <QVariant>

#include <optional>
#include <utility>
#include <vector>

namespace zr {

class DbConnection;
class TDataModuleOrvellClient;

class TOrvellClientGestRest {
public:
    // Keeps the session's core object, which outlives this one.
    explicit TOrvellClientGestRest(TDataModuleOrvellClient& AOrvellConnection);
    virtual ~TOrvellClientGestRest();

    // Never raises: a failure becomes a message with colour 2, so the worker stays logged in.
    void PrelucreazaCodBare(const QString& sBC, QString& OutMsg, int& OutMsgColor);

    // Removes, in one transaction, the stock rows of the leftovers the optimisation's bars
    // were cut from, and marks the optimisation with "X". An optimisation already marked is
    // left alone, so a second scan never removes other leftovers of the same drawer.
    static bool ScoateResturiDinStoc(DbConnection& Connection, const TArrayOfTListaProfile& Lista,
                                     const QString& TabelOptimizari, const QString& TabelStoc, int NrOpti);
    // The drawer of group AGrupa that takes ANrBuc more pieces; null for an empty group. Runs
    // inside the caller's transaction, which holds the group's lock (BlocheazaGrupa).
    static QVariant SertarPentruResturi(const QString& TabelStoc, DbConnection& Connection,
                                        const QString& AGrupa, int ANrBuc);
    // The walk over the occupied drawers (number, pieces; ascending) for a capacity per drawer.
    static int AlegeSertar(const std::vector<std::pair<int, qint64>>& ASertare, qint64 ACapacitate,
                           int ANrBuc);
    // Serialises the drawer choice of one group of one stock table until the transaction ends.
    static void BlocheazaGrupa(DbConnection& Connection, const QString& TabelStoc, const QString& AGrupa);

    // "O" + year (4 digits) + month (2 digits) + number, all decimal; nothing when malformed.
    struct CodOptimizare {
        int An = 0;
        int Luna = 0;
        int NrOpti = 0;
    };
    static std::optional<CodOptimizare> ParseazaCodOptimizare(const QString& sBC);
    // "R" + the decimal IDRest.
    static std::optional<int> ParseazaCodRest(const QString& sBC);

private:
    void PrelucreazaCodOptimizare(const QString& sBC, QString& OutMsg, int& OutMsgColor);
    void PrelucreazaCodRest(const QString& sBC, QString& OutMsg, int& OutMsgColor);
    bool TabelExista(const QString& ATabel);

    TDataModuleOrvellClient& FdmOrvellC;
};

} // namespace zr
