#include "webstation/ServerModule.h"

#include "foundation/ZROrvellConst.h"
#include "platform/Registry.h"

#include <QDir>

namespace zr {

TSetariClientSrv CitesteSetariClientSrv() {
    TSetariClientSrv s;
    Registry r(RegistryRoot::LocalMachine);
    if (!r.OpenKeyReadOnly(QStringLiteral("\\SOFTWARE\\Brendlor\\ZROrvell")))
        return s;
    s.Port = r.ReadInteger(QStringLiteral("ClientSrv_Port"), 56000);
    s.SessionTimeoutMs =
        clampSessionMinutes(r.ReadInteger(QStringLiteral("ClientSrv_SessionTimeout"), 60)) * 60000;
    s.WhiteIPList = r.ReadString(QStringLiteral("ClientSrv_WhiteIPList"));
    s.MaxSessions = qMax(1, r.ReadInteger(QStringLiteral("ClientSrv_MaxSessions"), s.MaxSessions));
    s.KeepAliveSeconds =
        clampKeepAliveSeconds(r.ReadInteger(QStringLiteral("ClientSrv_KeepAlive"), s.KeepAliveSeconds));
    s.Threads = qBound(4, r.ReadInteger(QStringLiteral("ClientSrv_Threads"), s.Threads), 1024);
    s.CertificateFile = r.ReadString(QStringLiteral("ClientSrv_CertFile"));
    s.KeyFile = r.ReadString(QStringLiteral("ClientSrv_KeyFile"));
    s.ScanQuietMs = qBound(10, r.ReadInteger(QStringLiteral("ClientSrv_ScanQuietMs"), s.ScanQuietMs), 2000);
    return s;
}

WebServerSettings SetariServerWeb(const TSetariClientSrv& A, const QString& AFolderProgram,
                                  const QString& AFolderWebkit, const QString& AFolderNodeModules) {
    WebServerSettings w;
    w.port = A.Port;
    w.sessionTimeoutMs = A.SessionTimeoutMs;
    w.whiteList = whiteListFromText(A.WhiteIPList);
    w.maxSessions = A.MaxSessions;
    w.keepAliveSeconds = clampKeepAliveSeconds(A.KeepAliveSeconds);
    w.threads = A.Threads;
    w.certificateFile = A.CertificateFile;
    w.keyFile = A.KeyFile;
    const QDir prog(AFolderProgram);
    w.tempFolder = prog.filePath(QStringLiteral("temp"));
    // The program's pages, the kit under /webkit/, the grids under /tabulator/ and the
    // uploaded sounds under /files/; nothing else of the program's folder (session folders).
    w.staticRoots = {prog.filePath(QStringLiteral("www"))};
    w.mounts = {{QStringLiteral("webkit"), AFolderWebkit},
                {QStringLiteral("tabulator"),
                 QDir(AFolderNodeModules).filePath(QStringLiteral("tabulator-tables/dist"))},
                {QStringLiteral("files"), prog.filePath(QStringLiteral("files"))}};
    w.indexFile = QStringLiteral("index.html");
    w.cookiePrefix = QString::fromLatin1(kPrefixCookieClientSrv);
    return w;
}

} // namespace zr
