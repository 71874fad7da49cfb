/*
 * Holds the settings object that number and date texts follow, and fills such objects from fixed
 * defaults or from the system locale. The shared object starts with the fixed defaults, so the
 * system's settings apply only once a program assigns them through current().
 */
#include "platform/RegionalSettings.h"

#include <QLocale>

namespace zr {

RegionalSettings& RegionalSettings::current() {
    static RegionalSettings settings = invariant();
    return settings;
}

RegionalSettings RegionalSettings::invariant() {
    return RegionalSettings{};
}

RegionalSettings RegionalSettings::fromSystemLocale() {
    const QLocale locale = QLocale::system();
    RegionalSettings s;
    const QString dec = locale.decimalPoint();
    // A separator of several characters does not fit a QChar; the default stays.
    if (dec.size() == 1)
        s.decimalSeparator = dec.at(0);
    const QString group = locale.groupSeparator();
    if (group.size() == 1)
        s.thousandSeparator = group.at(0);
    s.shortDateFormat = locale.dateFormat(QLocale::ShortFormat);
    // The short format of some locales has a two-digit year; the system keeps four.
    if (!s.shortDateFormat.contains(QLatin1String("yyyy")))
        s.shortDateFormat.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    // The first character that is no letter counts: "dd/MM/yyyy" gives "/".
    for (QChar c : std::as_const(s.shortDateFormat)) {
        if (!c.isLetter()) {
            s.dateSeparator = c;
            break;
        }
    }
    s.longTimeFormat = locale.timeFormat(QLocale::LongFormat);
    return s;
}

} // namespace zr
