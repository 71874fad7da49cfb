#pragma once

// What the hostile-input tests of the servers share: texts a client may send in place of a name
// or a code, and the words of a database or a driver that no answer may carry.
#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

namespace zr::testing {

struct HostileText {
    QString text;
    bool refused; // by the input check (control characters, too long); the others are plain text
};

// Variants of a valid text: with NUL or another control character, far too long, wildcards,
// markup and SQL fragments.
inline QList<HostileText> hostileTexts(const QString& valid) {
    return {
        {valid + QChar(0), true},
        {valid.left(3) + QChar(0x1b) + valid.mid(3), true},
        {QString(60000, valid.at(0)), true},
        {QStringLiteral("%"), false},
        {valid.left(1) + u'_' + valid.mid(2), false},
        {QStringLiteral("<b>x</b><img src=x onerror=alert(1)>"), false},
        {valid + QStringLiteral("' OR '1'='1"), false},
        {QStringLiteral("x'; DROP TABLE UsersList; --"), false},
    };
}

// Words of SQL, of the test's database and of the drivers.
inline QStringList internalWords(const QString& database) {
    return {QStringLiteral("SELECT "), QStringLiteral("INSERT "), database,
            QStringLiteral("QPSQL"),   QStringLiteral("QMYSQL"),  QStringLiteral("syntax")};
}

// The first internal word a text holds; empty when none.
inline QString internalWordIn(const QString& text, const QString& database) {
    for (const QString& w : internalWords(database))
        if (text.contains(w))
            return w;
    return {};
}

} // namespace zr::testing
