#include "mobileserver/pagini/ServerPagini.h"

#include <QDir>

namespace zr {

WebServerSettings SetariServerPagini(const TSetariServerModule& ASetari, const QString& AFolderProgram,
                                     const QString& AFolderStare, const QString& AFolderWebkit,
                                     const QString& AFolderNodeModules) {
    WebServerSettings w;
    w.port = ASetari.PortPendarSrv;
    w.sessionTimeoutMs = ASetari.SessionTimeoutMs;
    // Every session holds a database connection from its first page on.
    w.maxSessions = 200;
    w.tempFolder = QDir(AFolderStare).filePath(QStringLiteral("temp-pagini"));
    w.staticRoots = {QDir(AFolderProgram).filePath(QStringLiteral("www"))};
    w.mounts = {{QStringLiteral("webkit"), AFolderWebkit},
                {QStringLiteral("tabulator"),
                 QDir(AFolderNodeModules).filePath(QStringLiteral("tabulator-tables/dist"))}};
    w.indexFile = QStringLiteral("index.html");
    w.cookiePrefix = QStringLiteral("ZROrvell_PendarSrv_");
    return w;
}

} // namespace zr
