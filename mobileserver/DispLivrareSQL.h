#pragma once

// The statements behind a delivery disposition: the orders of one disposition, of a delivery
// group, of the orders waiting for a disposition or not yet delivered; the group's condition;
// the joining of WHERE conditions; one blob cell into a stream. Nothing is kept between calls.

#include <QDateTime>
#include <QString>
#include <QVariant>

class QIODevice;

namespace zr {

class DbConnection;
class TDataModuleOrvellClient;
class TZRQuery;

// Appends to AQuery at most one SELECT over the orders of ADataAn's year (a "UNION ALL" line
// first when AQuery already has lines), with its values bound under names of that year; nothing
// when the year's tables are missing or no element matches. ADataStart invalid: no period start.
// ANrDisp / AGrupa below 1: none.
void SQLOferteDispLivrare(TDataModuleOrvellClient& AdmOrvellC, TZRQuery& AQuery, const QDateTime& ADataAn,
                          const QDateTime& ADataStart, bool ADoarFaraDispozitie, int ANrDisp, int AGrupa,
                          const QString& ATara, const QString& ANumeFisier);

// "NrDispLivrare IN (n1,n2,...)" over the group's dispositions; "1=0" when it has none.
QString FiltruGrupaDispLivrare(TDataModuleOrvellClient& AdmOrvellC, int AGrupa);

// "(c)" into an empty text, " AND (c)" after a non-empty one; an empty condition changes nothing.
void AdaugaConditie(QString& AWhere, const QString& AConditie);

// The columns of a disposition that its list lets the user change in place.
const QStringList& ColoaneEditabileDispLivrare();
// Writes one of those columns of disposition ANumar; any other column raises EDatabaseError
// before anything is sent.
void ScrieColoanaDispLivrare(TDataModuleOrvellClient& AdmOrvellC, int ANumar, const QString& AColoana,
                             const QVariant& AValoare);

// Writes the blob of the row whose ACampCheie equals ACheie (bound) into AStream; false when no
// row is found. ATabel, ACamp and ACampCheie must be plain names (EDatabaseError otherwise).
bool CitesteBlobInStream(DbConnection& ADb, const QString& ATabel, const QString& ACamp,
                         const QString& ACampCheie, const QVariant& ACheie, QIODevice& AStream);

} // namespace zr
