/*
 * Seeds the column definitions that the summary-list tests rely on, straight into the product
 * database. CentrDemoLive calls this after the demo data is filled and before the core starts,
 * then has the definitions brought into the lists' table. The row of user "ion" must exist by
 * then, since the closing UPDATE only changes a row already there.
 */
#pragma once

// The columns an administrator defines on the orders' summary lists of the demo factory:
// counters over the windows and two columns that operator "ion" fills in.
#include "platform/db/DbConnection.h"

#include <QString>

namespace zr::test {

// AP: the product database's prefix.
inline void definesteColoaneCentr(DbConnection& ADb, const QString& AP) {
    // Counters leave tip empty and name a source table in sursa; the operator's columns do the
    // reverse. A non-empty cine, here only for Livrat, goes into RetineCineAModificat.
    struct Def {
        int ordine;
        const char* nume;
        const char* tip;
        int lungime;
        const char* sursa;
        const char* contor;
        int post;
        const char* cine;
    };
    const Def defs[] = {{1, "Curatate", "", 0, "Ferestre", "NumarCititePerTotal", 3, ""},
                        {2, "Ferestre", "", 0, "Ferestre", "NumarTotal", 0, ""},
                        {3, "OreGeam", "", 0, "Ferestre", "OreTotal", 5, ""},
                        {6, "OreFer", "", 0, "Ferestre", "OreTotal", 4, ""},
                        {4, "Livrat", "String", 20, "", "NumarCompletatePerTotal", 0, "X"},
                        {5, "Paleti", "Integer", 0, "", "NumarCompletatePerTotal", 0, ""}};
    for (const Def& d : defs)
        ADb.exec(QStringLiteral("INSERT INTO ") + AP +
                     QStringLiteral(
                         "CentrComenzi_Campuri (Ordine, Nume, Tip, Lungime, Contor_TabelSursa, Contor_Tip, "
                         "Contor_NrPost, RetineCineAModificat) VALUES (:o, :n, :t, :l, :s, :c, :p, :r)"),
                 {{QStringLiteral("o"), d.ordine},
                  {QStringLiteral("n"), QLatin1String(d.nume)},
                  {QStringLiteral("t"), QLatin1String(d.tip)},
                  {QStringLiteral("l"), d.lungime},
                  {QStringLiteral("s"), QLatin1String(d.sursa)},
                  {QStringLiteral("c"), QLatin1String(d.contor)},
                  {QStringLiteral("p"), d.post},
                  {QStringLiteral("r"), QLatin1String(d.cine)}});
    // The column names are stored one per line. Curatate is among them although it is defined as a
    // counter.
    ADb.exec(QStringLiteral("UPDATE ") + AP +
             QStringLiteral(
                 "Utilizatori SET CampuriModifCentrComenzi='Livrat\nPaleti\nCuratate' WHERE UserName='ion'"));
}

} // namespace zr::test
