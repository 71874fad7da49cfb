#pragma once

#include "foundation/QKClientDataSet.h"
#include "platform/db/SqlStatement.h"

#include <QString>
#include <QStringList>

namespace zr {

class DbConnection;

// A statement and its rows: the SQL as lines, named parameters, and the result loaded into the
// in-memory table, so callers sort, filter and locate locally. Used by one thread.
class TZRQuery : public TQKClientDataSet {
public:
    explicit TZRQuery(DbConnection* ADb = nullptr, const QString& AName = QString());

    DbConnection* Connection() const { return FDb; }
    void SetConnection(DbConnection* ADb) { FDb = ADb; }

    QStringList& SQL() { return FSQL; }
    const QStringList& SQL() const { return FSQL; }
    // The lines joined by line feeds, as they go to the server.
    QString SQLText() const { return FSQL.join(u'\n'); }
    SqlParams& Params() { return FParams; }
    const SqlParams& Params() const { return FParams; }
    // Drops the statement and its parameters (and the rows).
    void ClearSQL();

    // Runs the statement and loads its rows; raises EDatabaseError without a connection.
    void Open();
    // Runs the statement again and returns to the row that was current (by position).
    void Refresh();
    // Runs a statement that returns no rows; the number of rows changed.
    qint64 ExecSQL();

private:
    DbConnection& db() const;

    DbConnection* FDb;
    QStringList FSQL;
    SqlParams FParams;
};

} // namespace zr
