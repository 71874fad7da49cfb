/*
 * Small rules of the watch window, kept as free functions that hold no state between calls. They
 * name the final-station columns, work out dates, periods and years, check typed settings, and
 * compute file names and counter values. Bad input comes back as 0, an empty result or false.
 */
#include "watch/WatchReguli.h"

#include "platform/Exceptions.h"
#include "tracking/ZROrvellWathBaza.h"

#include <Qt>

namespace zr {

// Zero means "not a final-station column"; a name that starts with Final but can't be parsed ends
// the same way, its exception swallowed.
int NrPostColoanaFinal(const QString& AFieldName) {
    if (!AFieldName.startsWith(QLatin1String("Final"), Qt::CaseInsensitive))
        return 0;
    try {
        return TZROrvellWathBaza::NrPostDinCampFinal(AFieldName);
    } catch (const Exception&) {
        return 0;
    }
}

QString TitluColoanaFinal(const QString& AFieldName, const std::function<QString(int)>& ANumePost) {
    const int nr = NrPostColoanaFinal(AFieldName);
    if (nr <= 0)
        return QString();
    return ANumePost(nr) + QStringLiteral(" (") + AFieldName + QLatin1Char(')');
}

QDate MutaInAnul(const QDate& AData, int AAn) {
    if (!AData.isValid())
        return AData;
    // The day is cut to the target month's length: 29 February 2024 moved to 2023 becomes the
    // 28th.
    const int zi = qMin(AData.day(), QDate(AAn, AData.month(), 1).daysInMonth());
    return QDate(AAn, AData.month(), zi);
}

// The period runs to the next midnight, but stays within one year: for 31 December it ends that
// day at 23:59:59.
std::pair<QDateTime, QDateTime> PerioadaImplicitaCitiri(const QDate& AAzi) {
    const QDate maine = AAzi.addDays(1);
    const QDateTime sfarsit =
        maine.year() == AAzi.year() ? QDateTime(maine, QTime(0, 0)) : QDateTime(AAzi, QTime(23, 59, 59));
    return {QDateTime(AAzi, QTime(0, 0)), sfarsit};
}

// ALimita is written only on success; 0 is accepted.
bool LimitaDinText(const QString& AText, int& ALimita) {
    bool ok = false;
    const int n = AText.trimmed().toInt(&ok);
    if (!ok || n < 0)
        return false;
    ALimita = n;
    return true;
}

QList<int> AniCitiri(const QDate& AStart, const QDate& AEnd) {
    QList<int> ani;
    if (!AStart.isValid())
        return ani;
    // Newest first, down to the year before the start: 2023 to 2024 gives 2024, 2023, 2022. An end
    // before the start counts as the start year.
    const int sfarsit = AEnd.isValid() ? qMax(AEnd.year(), AStart.year()) : AStart.year();
    for (int an = sfarsit; an >= AStart.year() - 1; --an)
        ani.append(an);
    return ani;
}

bool SetariConexiuneValide(const QString& ATipServer, const QString& AServer, const QString& ABaza,
                           const QString& APorturi) {
    if (ATipServer != QLatin1String("MySQL") && ATipServer != QLatin1String("SQL Server") &&
        ATipServer != QLatin1String("PostgreSQL"))
        return false;
    if (AServer.trimmed().isEmpty() || ABaza.trimmed().isEmpty())
        return false;
    if (APorturi.trimmed().isEmpty())
        return true;
    // Every comma-separated entry must be a number, so "3306," fails on its empty second part.
    for (const QString& p : APorturi.split(u',')) {
        bool ok = false;
        const int n = p.trimmed().toInt(&ok);
        if (!ok || n < 0 || n > 65535)
            return false;
    }
    return true;
}

QString NumeFisierExportPost(const QString& APerioada, int ANrPost, const QString& ANumePost) {
    QString n = APerioada + QLatin1Char('-') + QString::number(ANrPost) + QLatin1Char('-') + ANumePost;
    for (QChar& c : n)
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 32)
            c = u'-';
    return n;
}

double ValoareCitire(double APrimaColoana, double ANrUtiliz, bool AOreDinMinute, double AMinuteManopera) {
    // No users counts as one, which avoids dividing by zero. For 120 readings, 2 users and 15
    // minutes each, the hours are 60 * 15 / 60 = 15.
    double v = APrimaColoana / (ANrUtiliz > 0 ? ANrUtiliz : 1.0);
    if (AOreDinMinute)
        v = v * AMinuteManopera / 60.0;
    return v;
}

} // namespace zr
