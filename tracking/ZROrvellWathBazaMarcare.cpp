// Marking a whole order as read at a final station from the office.
#include "foundation/ZRConnection.h"
#include "platform/Exceptions.h"
#include "tracking/ZROrvellWathBaza.h"

namespace zr {

// Returns how many rows were updated, or -1 when the field name, station number, year or table is
// not usable. 0 means the order has no row left with 'NO' at this station, so a repeated call
// changes nothing and keeps the first user and date. Database errors reach the caller.
int TZROrvellWathBaza::MarcheazaComandaCitita(const QString& AFieldName, const QString& AIDUnicOferta,
                                              int ATableYear) {
    int nr = 0;
    try {
        nr = NrPostDinCampFinal(AFieldName);
    } catch (const EConvertError&) {
        return -1;
    }
    if (nr <= 0 || nr > NrMaxPosturi.load() || ATableYear <= 0)
        return -1;
    const QString tabel = NumeTabelDinCampFinal(AFieldName, QDateTime(QDate(ATableYear, 1, 1), QTime(0, 0)));
    if (tabel.isEmpty())
        return -1;
    TZRConnection& conn = FdmOrvellC.ZRConn();
    DbConnection& db = conn.ucDL();
    // Column names cannot be bound as parameters, so the number goes into the text. It has been
    // checked as an integer in range: 3 gives Post3, Post3Data, Post3Secundar and Post3Statie.
    const QString p = QStringLiteral("Post%1").arg(nr);
    const QString user = conn.UserNameZR().left(20);
    const QString statie =
        (FdmOrvellC.NumeStatie().isEmpty() ? FdmOrvellC.ComputerName() : FdmOrvellC.NumeStatie()).left(20);
    SqlParams par;
    par.set(QStringLiteral("UN"), user);
    par.set(QStringLiteral("ST"), statie);
    par.set(QStringLiteral("ID"), AIDUnicOferta);
    // The counters count a reading by its user, date, secondary user and station together.
    const QString sql = QStringLiteral("UPDATE ") + tabel + QStringLiteral(" SET ") + p +
                        QStringLiteral("=:UN, ") + p + QStringLiteral("Data=") + conn.SQL_NOW() +
                        QStringLiteral(", ") + p + QStringLiteral("Secundar='NO', ") + p +
                        QStringLiteral("Statie=:ST WHERE IDUnicOferta=:ID AND ") + p +
                        QStringLiteral("='NO'");
    // The commit comes after the log call, so an exception while logging also undoes the update.
    db.startTransaction();
    try {
        const qint64 n = db.exec(sql, par);
        FdmOrvellC.LogLocalCu(user, QString(), QDateTime(), 0, AIDUnicOferta, AFieldName, QString(),
                              QStringLiteral("Marcare comanda"), QStringLiteral("%1: %2").arg(p).arg(n),
                              QString(), tabel);
        db.commit();
        return static_cast<int>(n);
    } catch (...) {
        db.rollback();
        throw;
    }
}

} // namespace zr
