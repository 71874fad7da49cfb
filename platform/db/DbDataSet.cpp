/*
 * Rebuilds an in-memory table from a query result: old field definitions are dropped, new ones
 * added, then each row is appended and posted. The local order is cleared before the table closes,
 * and change logging and control updates stay off during the load, so the order of these calls
 * matters. openQuery runs its query first, so a failing query leaves the table untouched.
 */
#include "platform/db/DbDataSet.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbConnection.h"

namespace zr {

void loadDbResult(const DbResult& result, ClientDataSet& target, TrailingBlanks blanks) {
    if (blanks != TrailingBlanks::AsTheTableSays)
        target.SetDisableStringTrim(blanks == TrailingBlanks::Keep);
    // An order set on the table is kept when the new fields still hold it.
    const QString order = target.IndexFieldNames();
    bool orderFits = !order.isEmpty();
    for (const QString& name : splitFieldNames(order))
        orderFits = orderFits && result.fieldIndex(name) >= 0;
    if (!order.isEmpty())
        target.SetIndexFieldNames(QString());
    target.Close();
    FieldDefList& defs = target.FieldDefs();
    defs.Clear();
    for (const FieldDef& f : result.fields) {
        FieldDef& d = defs.Add(f.Name, f.DataType, f.Size, false);
        d.Precision = f.Precision;
    }
    target.CreateDataSet();
    const bool logged = target.LogChanges();
    target.SetLogChanges(false);
    target.DisableControls();
    try {
        for (const auto& row : result.rows) {
            target.Append();
            // Cells beyond the shorter of the two counts are ignored, and a null cell is skipped,
            // so its field stays as Append left it.
            for (int i = 0; i < result.fieldCount() && i < row.size(); ++i)
                if (!row[i].isNull())
                    target.Fields(i)->SetValue(row[i]);
            target.Post();
        }
    } catch (...) {
        target.Cancel();
        target.SetLogChanges(logged);
        target.EnableControls();
        throw;
    }
    target.SetLogChanges(logged);
    // Put back only after the last row, when all the fields it names exist.
    if (orderFits)
        target.SetIndexFieldNames(order);
    target.First();
    target.EnableControls();
}

void openQuery(DbConnection& db, ClientDataSet& target, const QString& sql, const SqlParams& params) {
    loadDbResult(db.query(sql, params), target);
}

} // namespace zr
