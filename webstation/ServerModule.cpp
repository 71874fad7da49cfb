/*
 * Reads the web station's values from the machine registry into a plain struct, then maps that
 * struct and the program's folders onto the web kit's settings. Ranges are enforced during the
 * read, so the second step mostly copies.
 */
#include "webstation/ServerModule.h"

#include "foundation/ZROrvellConst.h"
#include "platform/Registry.h"
#include "platform/web/ServerStartup.h"

#include <QDir>

namespace zr {

TSetariClientSrv CitesteSetariClientSrv() {
    TSetariClientSrv s;
    Registry r(RegistryRoot::LocalMachine);
    // If the key cannot be opened, the struct's initialisers are the result and the caller still
    // gets a full set of values.
    if (!r.OpenKeyReadOnly(QStringLiteral("\\SOFTWARE\\Brendlor\\ZROrvell")))
        return s;
    s.Port = r.ReadInteger(QStringLiteral("ClientSrv_Port"), 56000);
    // The minutes are clamped before they are multiplied: 60 gives 3600000 ms and the top value of
    // 1000 gives 60000000, which fits an int.
    s.SessionTimeoutMs =
        clampSessionMinutes(r.ReadInteger(QStringLiteral("ClientSrv_SessionTimeout"), 60)) * 60000;
    s.WhiteIPList = r.ReadString(QStringLiteral("ClientSrv_WhiteIPList"));
    s.MaxSessions = qMax(1, r.ReadInteger(QStringLiteral("ClientSrv_MaxSessions"), s.MaxSessions));
    s.KeepAliveSeconds =
        clampKeepAliveSeconds(r.ReadInteger(QStringLiteral("ClientSrv_KeepAlive"), s.KeepAliveSeconds));
    // A stored 0 becomes 4 threads and 5000 becomes 1024.
    s.Threads = qBound(4, r.ReadInteger(QStringLiteral("ClientSrv_Threads"), s.Threads), 1024);
    s.CertificateFile = r.ReadString(QStringLiteral("ClientSrv_CertFile"));
    s.KeyFile = r.ReadString(QStringLiteral("ClientSrv_KeyFile"));
    s.ScanQuietMs = qBound(10, r.ReadInteger(QStringLiteral("ClientSrv_ScanQuietMs"), s.ScanQuietMs), 2000);
    s.Conexiuni = CitesteSetariConexiuniSesiuni(QStringLiteral("ClientSrv"), kMaxConexiuniClientSrv);
    return s;
}

WebServerSettings SetariServerWeb(const TSetariClientSrv& A, const QString& AFolderProgram,
                                  const QString& AFolderWebkit, const QString& AFolderNodeModules) {
    const QDir prog(AFolderProgram);
    WebServerSettings w =
        webPagesSettings(AFolderProgram, prog.filePath(QStringLiteral("temp")), AFolderWebkit,
                         AFolderNodeModules, QString::fromLatin1(kPrefixCookieClientSrv));
    w.port = A.Port;
    w.sessionTimeoutMs = A.SessionTimeoutMs;
    w.sessionLifetimeMs = A.Conexiuni.MsViataSesiune;
    w.whiteList = whiteListFromText(A.WhiteIPList);
    w.maxSessions = A.MaxSessions;
    // The struct can be filled without the registry reader, so the range is enforced again here.
    w.keepAliveSeconds = clampKeepAliveSeconds(A.KeepAliveSeconds);
    w.threads = A.Threads;
    w.certificateFile = A.CertificateFile;
    w.keyFile = A.KeyFile;
    // The sounds the office uploaded.
    w.mounts.insert(QStringLiteral("files"), prog.filePath(QStringLiteral("files")));
    return w;
}

} // namespace zr
