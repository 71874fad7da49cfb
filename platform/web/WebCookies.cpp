/*
 * Turns a Cookie request header into a map and a WebCookie into a Set-Cookie value. Reading splits
 * at semicolons, checks the name, then percent-decodes the value; writing encodes it the same way,
 * so a semicolon or a space in a value cannot break the header.
 */
#include "platform/web/WebCookies.h"

#include <QUrl>

namespace zr {

namespace {

// RFC 6265 token characters.
bool tokenChar(QChar c) {
    if (c.unicode() <= 32 || c.unicode() >= 127)
        return false;
    return !QStringLiteral("()<>@,;:\\\"/[]?={}").contains(c);
}

// Counts the parts looked at, malformed ones included, which bounds the work on one header.
constexpr int kMaxCookies = 200;

} // namespace

bool isCookieName(const QString& name) {
    if (name.isEmpty() || name.size() > 128)
        return false;
    for (QChar c : name)
        if (!tokenChar(c))
            return false;
    return true;
}

QMap<QString, QString> parseCookieHeader(const QByteArray& header) {
    QMap<QString, QString> out;
    int count = 0;
    for (const QByteArray& part : header.split(';')) {
        if (++count > kMaxCookies)
            break;
        // Only the first '=' separates: "a=b=c" gives "b=c", while "a" and "=b" are skipped.
        const int eq = part.indexOf('=');
        if (eq <= 0)
            continue;
        const QString name = QString::fromLatin1(part.left(eq).trimmed());
        QByteArray raw = part.mid(eq + 1).trimmed();
        if (raw.size() >= 2 && raw.startsWith('"') && raw.endsWith('"'))
            raw = raw.mid(1, raw.size() - 2);
        if (!isCookieName(name) || out.contains(name))
            continue;
        const QByteArray bytes = QByteArray::fromPercentEncoding(raw);
        const QString value = QString::fromUtf8(bytes);
        // "%FF" decodes to a replacement character, which encodes to other bytes, so the pair is
        // dropped.
        if (value.toUtf8() != bytes) // not UTF-8: not one of ours
            continue;
        out.insert(name, value);
    }
    return out;
}

QByteArray formatSetCookie(const WebCookie& cookie) {
    QByteArray out = cookie.name.toLatin1() + '=' + QUrl::toPercentEncoding(cookie.value);
    out += "; Path=/";
    if (cookie.maxAgeSeconds >= 0)
        out += "; Max-Age=" + QByteArray::number(cookie.maxAgeSeconds);
    if (cookie.httpOnly)
        out += "; HttpOnly";
    if (cookie.secure)
        out += "; Secure";
    out += "; SameSite=Strict";
    return out;
}

} // namespace zr
