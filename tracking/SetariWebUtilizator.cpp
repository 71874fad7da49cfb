#include "tracking/SetariWebUtilizator.h"

#include "platform/Exceptions.h"
#include "platform/db/DbConnection.h"

namespace zr {

QByteArray CitesteSetariOrvellWebServer(DbConnection& ADb, const QString& AUserName) {
    return ADb
        .scalar(QStringLiteral("SELECT SetariOrvellWebServer FROM UsersList WHERE UserName=:1"),
                {{QStringLiteral("1"), AUserName}})
        .toByteArray();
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
