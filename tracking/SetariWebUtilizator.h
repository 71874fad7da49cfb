#pragma once

#include <QByteArray>
#include <QString>

namespace zr {

class DbConnection;

// What the web watch reads of the logged-in user's row of UsersList.
struct TRandUtilizatorWeb {
    bool Gasit = false;
    QString Dealer;
    QByteArray SetariOrvellWebServer; // the per-user view settings
    QByteArray Rights;                // the enciphered rights blob
};

TRandUtilizatorWeb CitesteUtilizatorWeb(DbConnection& ADb, const QString& AUserName);
// Raises when the row cannot be written.
void SalveazaSetariOrvellWebServer(DbConnection& ADb, const QString& AUserName, const QByteArray& ASetari);

} // namespace zr
