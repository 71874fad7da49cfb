#pragma once

#include <QChar>
#include <QString>

namespace zr {

// The process-wide regional settings that number and date texts follow. Seeded from the
// system locale once at start-up by programs; tests set them explicitly and never read the OS.
struct RegionalSettings {
    QChar decimalSeparator = u'.';
    QChar thousandSeparator = u',';
    QChar dateSeparator = u'.';
    QChar timeSeparator = u':';
    // Date and time formats use Qt's format letters (dd, MM, yyyy, hh, mm, ss).
    QString shortDateFormat = QStringLiteral("dd.MM.yyyy");
    QString longTimeFormat = QStringLiteral("hh:mm:ss");

    static RegionalSettings& current();
    // Fills the settings from the system locale (what a program does once at start).
    static RegionalSettings fromSystemLocale();
    // Fixed settings independent of the machine: "." decimal, "dd.MM.yyyy".
    static RegionalSettings invariant();
};

} // namespace zr
