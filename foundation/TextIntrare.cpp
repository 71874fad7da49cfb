/*
 * Screens incoming text and, separately, escapes it for LIKE patterns. The check of a page's
 * fields passes each value to the check of a single text, which looks for control characters
 * before it measures length.
 */
#include "foundation/TextIntrare.h"

#include <climits>

namespace zr {

bool AreCaractereDeControl(const QString& AText, bool ARanduri) {
    for (const QChar c : AText) {
        const char16_t u = c.unicode();
        if (ARanduri && (u == u'\t' || u == u'\n' || u == u'\r'))
            continue;
        if (u < 0x20 || u == 0x7f)
            return true;
    }
    return false;
}

QString MotivTextRefuzat(const QString& AText, int ALungimeMaxima,
                         const std::function<QString(const QString&)>& ATraduce, bool ARanduri) {
    const auto tr = [&](const QString& t) { return ATraduce ? ATraduce(t) : t; };
    if (AreCaractereDeControl(AText, ARanduri))
        return tr(QStringLiteral("Textul conține caractere de control, care nu sunt permise."));
    // Length is counted in UTF-16 units and the limit is inclusive: with 50, a text of 50 passes
    // and one of 51 is refused.
    if (AText.size() > ALungimeMaxima)
        return tr(QStringLiteral("Textul este prea lung (cel mult %1 caractere).")).arg(ALungimeMaxima);
    return {};
}

QString MotivCampuriRefuzate(const QMap<QString, QString>& AParametri, const QMap<QString, int>& ALimite,
                             const std::function<QString(const QString&)>& ATraduce) {
    // QMap iterates in key order, so of several bad fields the one with the smallest key gives the
    // message.
    for (auto it = AParametri.cbegin(); it != AParametri.cend(); ++it) {
        const auto limita = ALimite.constFind(it.key());
        const QString m = limita == ALimite.cend() ? MotivTextRefuzat(it.value(), INT_MAX, ATraduce, true)
                                                   : MotivTextRefuzat(it.value(), *limita, ATraduce);
        if (!m.isEmpty())
            return m;
    }
    return {};
}

QString EscapeLike(const QString& AText) {
    QString r;
    r.reserve(AText.size());
    for (const QChar c : AText) {
        // The escape character is escaped too, or it would swallow the character after it: 5%!
        // becomes 5!%!!.
        if (c == kCaracterEscapeLike || c == u'%' || c == u'_')
            r += kCaracterEscapeLike;
        r += c;
    }
    return r;
}

} // namespace zr
