/*
 * Runs the stored SQL text with its parameters on a connection it does not own, either loading the
 * rows into this data set or returning the changed-row count; both ways throw without a
 * connection.
 */
#include "tracking/ZRQuery.h"

#include "platform/Exceptions.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbDataSet.h"

namespace zr {

TZRQuery::TZRQuery(DbConnection* ADb, const QString& AName) : TQKClientDataSet(AName), FDb(ADb) {}

void TZRQuery::ClearSQL() {
    Close();
    FSQL.clear();
    FParams = SqlParams();
}

DbConnection& TZRQuery::db() const {
    if (!FDb)
        throw EDatabaseError(QStringLiteral("The query %1 has no connection").arg(Name()));
    return *FDb;
}

void TZRQuery::Open() {
    openQuery(db(), *this, SQLText(), FParams);
}

void TZRQuery::Refresh() {
    const int recNo = Active() ? RecNo() : 0;
    Open();
    // A result now shorter than the old position keeps the cursor where Open left it.
    if (recNo > 1 && recNo <= RecordCount())
        SetRecNo(recNo);
}

qint64 TZRQuery::ExecSQL() {
    return db().exec(SQLText(), FParams);
}

} // namespace zr
