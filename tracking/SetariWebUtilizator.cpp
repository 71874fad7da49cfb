#include "tracking/SetariWebUtilizator.h"

#include "platform/Exceptions.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbResult.h"

namespace zr {

TRandUtilizatorWeb CitesteUtilizatorWeb(DbConnection& ADb, const QString& AUserName) {
    // Every column: databases without a dealer column serve users without a dealer.
    const DbResult r = ADb.query(QStringLiteral("SELECT * FROM UsersList WHERE UserName=:1"),
                                 {{QStringLiteral("1"), AUserName}});
    TRandUtilizatorWeb u;
    if (r.rowCount() == 0)
        return u;
    u.Gasit = true;
    if (r.fieldIndex(u"Dealer") >= 0)
        u.Dealer = r.value(0, u"Dealer").toString().trimmed();
    u.SetariOrvellWebServer = r.value(0, u"SetariOrvellWebServer").toByteArray();
    if (r.fieldIndex(u"Rights") >= 0)
        u.Rights = r.value(0, u"Rights").toByteArray();
    return u;
}

void SalveazaSetariOrvellWebServer(DbConnection& ADb, const QString& AUserName, const QByteArray& ASetari) {
    const qint64 n =
        ADb.exec(QStringLiteral("UPDATE UsersList SET SetariOrvellWebServer=:1 WHERE UserName=:2"),
                 {{QStringLiteral("1"), ASetari}, {QStringLiteral("2"), AUserName}});
    // A user missing from the table would lose the settings without a word.
    if (n == 0)
        throw Exception(QStringLiteral("The user \"%1\" was not found.").arg(AUserName));
}

} // namespace zr
