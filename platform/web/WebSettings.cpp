/*
 * Brings configured numbers into their permitted ranges and gives client addresses one canonical
 * spelling, so a white-list entry and a peer address written differently still match.
 */
#include "platform/web/WebSettings.h"

#include <QHostAddress>

#include <algorithm>

namespace zr {

int clampSessionMinutes(int minutes) {
    return std::clamp(minutes, 1, 1000);
}

int clampKeepAliveSeconds(int seconds) {
    return std::clamp(seconds, 5, 60);
}

QString normaliseAddress(const QString& address) {
    QString a = address.trimmed();
    if (a.startsWith(u'[') && a.endsWith(u']'))
        a = a.mid(1, a.size() - 2);
    // Text that does not parse as an address is still compared, in lower case, instead of being
    // rejected.
    QHostAddress h;
    if (!h.setAddress(a))
        return a.toLower();
    bool mapped = false;
    const quint32 v4 = h.toIPv4Address(&mapped);
    // The protocol test is needed because the conversion also succeeds for plain IPv4 input.
    if (mapped && h.protocol() == QAbstractSocket::IPv6Protocol)
        return QHostAddress(v4).toString();
    return h.toString().toLower();
}

bool addressAllowed(const QStringList& whiteList, const QString& address) {
    if (whiteList.isEmpty())
        return true;
    const QString a = normaliseAddress(address);
    return std::any_of(whiteList.begin(), whiteList.end(),
                       [&](const QString& w) { return normaliseAddress(w) == a; });
}

QStringList whiteListFromText(const QString& text) {
    QStringList out;
    for (QString line : text.split(u'\n')) {
        // Trimming also removes the CR that splitting at LF leaves behind.
        line = line.trimmed();
        if (!line.isEmpty())
            out.append(line);
    }
    return out;
}

} // namespace zr
