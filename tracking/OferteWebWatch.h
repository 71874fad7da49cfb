#pragma once

// The statements of the web watch's orders page: the orders of a year or month with the user's
// columns, the months that have orders, and the progress of those orders at the final stations.
#include "platform/db/ServerType.h"
#include "platform/db/SqlStatement.h"

#include <QStringList>

namespace zr {

// The order fields a user may show, in the order the settings page offers them. Nothing else of
// a stored column list reaches a statement.
const QStringList& CampuriOferteWeb();
// AListaCampuri without the names that are not offered (compared without regard to case, given
// back as offered) and without repeats, in order.
QStringList CampuriOferteWebPermise(const QStringList& AListaCampuri);

struct TInstructiuneWeb {
    QStringList SQL;
    SqlParams Params;
    // The result's columns as written: some servers hand them back in lower case.
    QStringList Campuri;
    QString Text() const { return SQL.join(u'\n'); }
};

struct TFiltruOferteWeb {
    ServerType Tip = ServerType::PostgreSQL;
    QString TabelOferte;
    QStringList PosturiFer; // station codes, already checked
    QStringList PosturiAcc;
    QStringList ListaCampuri; // the user's columns; only offered fields are used
    int An = 0;
    int Luna = 0; // 1..12; 0: the whole year
    // Without the right to see every order: only the user's own, and the user's compulsory filter.
    bool DoarProprii = false;
    QString UserName;
    QString FiltruObligOferte;
    QString Dealer;
    QString FiltruNumeFisier;
    int NrMaxLinii = 100;
};

// The column holding an order's count of elements not yet read at a final station.
QString CampFinal(bool AAccesorii, const QString& ACod);

// The orders: one Final/FinalAcc column per station (1000000 until counted), the user's columns,
// "TotalFerestreUsi", "CodUnicOferta", "IDUnicOferta"; newest orders first, cut at the limit.
TInstructiuneWeb SqlOferteWeb(const TFiltruOferteWeb& F);
// The months of a year's orders table: the first six characters of every order id, sorted.
TInstructiuneWeb SqlLuniOferteWeb(const QString& ATabelOferte);
// Per order, its elements of ATabel not read at each station ("N" + code): with a month, every
// order whose id starts with that month; otherwise the orders of AIduri (at most a page's limit).
TInstructiuneWeb SqlFinaleWeb(const QString& ATabel, const QStringList& APosturi, const QStringList& AIduri,
                              int AAn, int ALuna);

} // namespace zr
