/*
 * Builds the web server settings of the pages: webPagesSettings gives the base, then the mobile
 * server's own port, session time-out and session lifetime are put over it; binding, certificate
 * and connection limits are added by main afterwards.
 */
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
    w.sessionLifetimeMs = ASetari.Conexiuni.MsViataSesiune;
    // A session holds a database connection only from its login on, within the budget.
    w.maxSessions = 1000;
    return w;
}

} // namespace zr
