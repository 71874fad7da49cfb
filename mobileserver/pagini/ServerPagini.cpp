#include "mobileserver/pagini/ServerPagini.h"

#include "platform/web/ServerStartup.h"

#include <QDir>

namespace zr {

WebServerSettings SetariServerPagini(const TSetariServerModule& ASetari, const QString& AFolderProgram,
                                     const QString& AFolderStare, const QString& AFolderWebkit,
                                     const QString& AFolderNodeModules) {
    WebServerSettings w =
        webPagesSettings(AFolderProgram, QDir(AFolderStare).filePath(QStringLiteral("temp-pagini")),
                         AFolderWebkit, AFolderNodeModules, QStringLiteral("ZROrvell_PendarSrv_"));
    w.port = ASetari.PortPendarSrv;
    w.sessionTimeoutMs = ASetari.SessionTimeoutMs;
    // Every session holds a database connection from its first page on.
    w.maxSessions = 200;
    return w;
}

} // namespace zr
