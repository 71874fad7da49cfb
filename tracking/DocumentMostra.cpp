/*
 * Steps back one week at a time from a given moment and returns the first non-empty document
 * stored in the requested column, stopping early when a week's table is missing.
 */
#include "tracking/DocumentMostra.h"

#include "foundation/ZRConnection.h"
#include "tracking/DataModuleOrvellClient.h"

namespace zr {

TDocumentMostra DocumentMostra(TDataModuleOrvellClient& C, bool AFerestre, int ANrDoc,
                               const QDateTime& AAcum) {
    TZRConnection& z = C.ZRConn();
    // The weekly tables hold documents 1 to 5: any other number has no column to read.
    const QString coloana = QStringLiteral("Doc%1").arg(ANrDoc);
    for (int i = 0; i <= 5; ++i) {
        const QDateTime d = AAcum.addDays(-7LL * i);
        const QString tabel = AFerestre ? C.NumeTabelFerestre2(d) : C.NumeTabelAccesorii2(d);
        // A missing table ends the search with the flag set, even if older weeks have tables.
        if (!z.TableExists_Orvell(tabel, false))
            return {true, {}};
        // Tested after the table check, so a number out of range can still report a missing table.
        if (ANrDoc < 1 || ANrDoc > 5)
            continue;
        const DbResult r = z.ucDL().query(QStringLiteral("SELECT ") + z.TOP1() + u' ' + coloana +
                                          QStringLiteral(" FROM ") + tabel + QStringLiteral(" WHERE ") +
                                          coloana + QStringLiteral(" IS NOT NULL ") + z.LIMIT1());
        if (r.rowCount() > 0) {
            const QByteArray doc = r.value(0, coloana).toByteArray();
            if (!doc.isEmpty())
                return {false, doc};
        }
    }
    return {};
}

} // namespace zr
