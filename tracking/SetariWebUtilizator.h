#pragma once

#include <QByteArray>
#include <QString>

namespace zr {

class DbConnection;

// The web watch's per-user view settings, a blob in the user's row of UsersList.
QByteArray CitesteSetariOrvellWebServer(DbConnection& ADb, const QString& AUserName);
// Raises when the row cannot be written.
void SalveazaSetariOrvellWebServer(DbConnection& ADb, const QString& AUserName, const QByteArray& ASetari);

} // namespace zr
