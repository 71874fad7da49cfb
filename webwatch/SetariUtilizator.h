#pragma once

#include <QByteArray>
#include <QStringList>

namespace zr {

class DbConnection;

// A web-watch user's view settings (the displayed order columns and the row limit), kept as a
// light settings table in the user's "SetariOrvellWebServer".
struct TSetariUtilizatorWeb {
    static constexpr int kNrMaxLiniiImplicit = 100;
    static constexpr int kNrMaxLiniiMaxim = 300;

    QStringList ListaCampuri;
    int NrMaxLinii = kNrMaxLiniiImplicit;

    // From the user's stored blob; an empty or damaged one gives "NumeFisier" and 100 rows.
    void IncarcaSetari(const QByteArray& ABlob);
    // The blob to store for the user.
    QByteArray SetariSerializate() const;
    // Writes the blob into the row of AUserName (the connection's logged-in user); raises on failure.
    void SalveazaSetari(DbConnection& ADb, const QString& AUserName) const;
    // The limit is kept within 1..300: a zero or negative limit would show no orders at all.
    void SeteazaNrMaxLinii(int Nr);
};

} // namespace zr
