#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

namespace zr {

// A cookie the server asks the browser to keep. Values are percent-encoded on the way out and
// decoded on the way in, so any text survives; SameSite is always Strict.
struct WebCookie {
    QString name;
    QString value;
    bool httpOnly = true;      // false only for cookies the page itself reads
    qint64 maxAgeSeconds = -1; // -1: a session cookie, 0: delete it
    bool secure = false;
};

// Name -> value of a "Cookie" request header. Malformed pairs and names that are not cookie
// tokens are skipped; a value that does not decode is skipped; the first of two equal names
// wins (the browser sends the more specific one first).
QMap<QString, QString> parseCookieHeader(const QByteArray& header);
// The "Set-Cookie" value, path "/".
QByteArray formatSetCookie(const WebCookie& cookie);
bool isCookieName(const QString& name);

} // namespace zr
