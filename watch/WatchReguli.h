#pragma once

// Rules of the watch window that need no screen and no database.
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <utility>

namespace zr {

// Station named by an orders column "FinalFer12", "FinalAcc7"...; 0 for any other column.
int NrPostColoanaFinal(const QString& AFieldName);
// "<station name> (<column>)" for a final column of a known station; empty otherwise.
QString TitluColoanaFinal(const QString& AFieldName, const std::function<QString(int)>& ANumePost);

// The same month and day in year AAn; 29 February becomes 28 February in a common year.
QDate MutaInAnul(const QDate& AData, int AAn);

// The counters' period when a tab opens: today from 00:00 to tomorrow 00:00, or to 23:59:59 on
// the last day of a year, so that the period stays in one year as the date pickers keep it.
std::pair<QDateTime, QDateTime> PerioadaImplicitaCitiri(const QDate& AAzi);

// A row limit typed by the user: a whole number of 0 or more.
bool LimitaDinText(const QString& AText, int& ALimita);

// Years whose element tables hold readings of the period: an order is read in its own year
// or in the next one, so from the year before the start up to the end's year.
QList<int> AniCitiri(const QDate& AStart, const QDate& AEnd);

// Connection settings worth saving: a known server type, a server and a database named, and
// ports that are whole numbers separated by commas (empty: the default port).
bool SetariConexiuneValide(const QString& ATipServer, const QString& AServer, const QString& ABaza,
                           const QString& APorturi);

// The file name proposed for a station's detailed export; never a path.
QString NumeFisierExportPost(const QString& APerioada, int ANrPost, const QString& ANumePost);

// What one reading row adds to its user: the first column shared among the users of the
// reading, and, for hours counted from the station's minutes per element, turned into hours.
double ValoareCitire(double APrimaColoana, double ANrUtiliz, bool AOreDinMinute, double AMinuteManopera);

} // namespace zr
