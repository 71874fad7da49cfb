/*
 * Gathers the web server's settings from the environment and the local machine's registry, then
 * turns them into the form the shared web server takes. A missing registry key is no error:
 * defaults or an empty list are returned.
 */
#include "webwatch/ServerController.h"

#include "platform/Registry.h"
#include "platform/web/ServerStartup.h"

#include <QDir>
#include <QRegularExpression>

namespace zr {

namespace {
const QString kCheie = QStringLiteral("\\Software\\Brendlor\\ZROrvell");
}

TSetariWebServer CitesteSetariWebServer() {
    TSetariWebServer s;
    s.CheieDrepturi.Cheie = qEnvironmentVariable("ZR_RIGHTS_KEY");
    s.CheieDrepturi.Prefix = qEnvironmentVariable("ZR_RIGHTS_PREFIX");
    s.Conexiuni = CitesteSetariConexiuniSesiuni(QStringLiteral("WebServer"), kMaxConexiuniWebServer);
    Registry r(RegistryRoot::LocalMachine);
    // The rights key and prefix are already set at this point, so they are returned even without
    // the registry key.
    if (!r.OpenKeyReadOnly(kCheie))
        return s;
    const int port = r.ReadInteger(QStringLiteral("PortWebServer"), kPortWebServerImplicit);
    // A port such as 0 or 70000 is replaced by the default.
    s.Port = port >= 1 && port <= 65535 ? port : kPortWebServerImplicit;
    return s;
}

QStringList CitestePosturiFinal(const QString& AValoare) {
    Registry r(RegistryRoot::LocalMachine);
    if (!r.OpenKeyReadOnly(kCheie))
        return {};
    QStringList posturi;
    // "12", a blank line and " 15 " give "12" and "15"; order and duplicates are kept.
    for (const QString& rand :
         r.ReadString(AValoare).split(QRegularExpression(QStringLiteral("\r\n|\n|\r")))) {
        const QString cod = rand.trimmed();
        if (!cod.isEmpty())
            posturi.append(cod);
    }
    return posturi;
}

WebServerSettings SetariServerWebWatch(const TSetariWebServer& A, const QString& AFolderProgram,
                                       const QString& AFolderWebkit, const QString& AFolderNodeModules) {
    WebServerSettings w =
        webPagesSettings(AFolderProgram, QDir(AFolderProgram).filePath(QStringLiteral("temp")), AFolderWebkit,
                         AFolderNodeModules, QStringLiteral("ZROrvell_WebServer_"));
    w.port = A.Port;
    w.sessionTimeoutMs = A.SessionTimeoutMs;
    w.sessionLifetimeMs = A.Conexiuni.MsViataSesiune;
    return w;
}

} // namespace zr
