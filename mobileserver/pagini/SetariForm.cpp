/*
 * Turns a page's settings map into one cookie text and back; nothing is escaped, so keys must hold
 * no "=" and neither keys nor values a "|".
 */
#include "mobileserver/pagini/SetariForm.h"

#include <QStringList>

namespace zr {

QString NumeCookieSetariForm(const QString& AForma) {
    return QStringLiteral("SetariForm_") + AForma;
}

QMap<QString, QString> CitesteSetariForm(const WebRequest& ACerere, const QString& AForma) {
    QMap<QString, QString> setari;
    const auto it = ACerere.cookies.constFind(NumeCookieSetariForm(AForma));
    if (it == ACerere.cookies.cend())
        return setari;
    for (const QString& linie : it->split(u'|')) {
        // The first "=" splits the line: "a=b=c" gives the key "a" and the value "b=c". The test
        // below covers both -1 (no "=") and 0 (empty key).
        const qsizetype egal = linie.indexOf(u'=');
        if (egal <= 0)
            continue;
        const QString cheie = linie.left(egal);
        if (!setari.contains(cheie))
            setari.insert(cheie, linie.mid(egal + 1));
    }
    return setari;
}

WebCookie CookieSetariForm(const QString& AForma, const QMap<QString, QString>& ASetari) {
    QStringList linii;
    for (auto it = ASetari.cbegin(); it != ASetari.cend(); ++it)
        linii.append(it.key() + u'=' + it.value());
    return WebCookie{NumeCookieSetariForm(AForma), linii.join(u'|'), false, -1, false};
}

} // namespace zr
