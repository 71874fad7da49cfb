#pragma once

#include "platform/db/DbResult.h"
#include "platform/db/SqlStatement.h"

namespace zr {

class ClientDataSet;
class DbConnection;

// Fills an in-memory table with a query's rows, so that callers get field lookup ignoring
// case, Locate, local order and filter. The table is rebuilt with the result's fields, keeps
// the order set on it when the new fields hold it (else the order is cleared), holds the rows
// as unchanged data (no change log) and stands on its first row. Trailing blanks of texts go
// as the table's DisableStringTrim switch says, or as the option sets that switch.
enum class TrailingBlanks { AsTheTableSays, Keep, Cut };
void loadDbResult(const DbResult& result, ClientDataSet& target,
                  TrailingBlanks blanks = TrailingBlanks::AsTheTableSays);

// Runs the query and loads its rows into the table.
void openQuery(DbConnection& db, ClientDataSet& target, const QString& sql, const SqlParams& params = {});

} // namespace zr
