#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <cstddef>

namespace zr {

// What a web server of the system reads once at start. The limits keep one busy or hostile
// client from holding every thread, session or database connection of the server.
struct WebServerSettings {
    QString bindAddress = QStringLiteral("0.0.0.0");
    int port = 0;                              // 0: a free port, chosen at start (tests)
    int maxSessions = 1000;                    // beyond it a new browser gets 503
    int sessionTimeoutMs = 3600000;            // idle time after which a session ends
    qint64 sessionLifetimeMs = 12LL * 3600000; // a session ends this long after it began, busy or not
    int keepAliveSeconds = 10;                 // clamped to 5..60
    int keepAliveMaxRequests = 100;            // requests on one connection before it is closed
    int threads = 32;                          // requests answered at once (a connection holds no thread)
    int maxConnections = 4096;                 // open connections in all; beyond it one is closed at once
    int maxConnectionsPerAddress = 128;
    std::size_t maxPayload = 1 << 20; // request body limit
    int readTimeoutSeconds = 10;      // a whole request, head and body, from its first byte
    int reaperIntervalMs = 5000;      // how often idle sessions are looked for
    QStringList whiteList;            // client addresses; empty accepts every address
    QStringList allowedHosts;         // Host names; empty: this machine's names and addresses
    QString tempFolder;               // session folders are made inside it
    QStringList staticRoots;          // folders served as they are, first match wins
    QMap<QString, QString> mounts;    // "/<name>/..." served from a folder of its own
    QString indexFile;                // the page "/" gives, relative to a static root
    QString certificateFile;          // both set: HTTPS
    QString keyFile;
    QString cookiePrefix; // names the program's cookies ("ZROrvell_ClientSrv_")
};

// Session time-out in minutes as kept in the registry, clamped to 1..1000.
int clampSessionMinutes(int minutes);
int clampKeepAliveSeconds(int seconds);

// "::ffff:10.0.0.5" -> "10.0.0.5"; IPv6 in lower case; surrounding blanks dropped.
QString normaliseAddress(const QString& address);
// True when the list is empty or holds the normalised address.
bool addressAllowed(const QStringList& whiteList, const QString& address);
// One address a line (CR LF or LF), blank lines and blanks around ignored.
QStringList whiteListFromText(const QString& text);

} // namespace zr
