#pragma once

// The web station's server: its settings from the machine registry, read once at start.
#include "foundation/BugetConexiuni.h"
#include "platform/web/WebSettings.h"

#include <QString>

namespace zr {

inline constexpr const char* kTitluClientSrv = "ZROrvell ClientSrv";
inline constexpr const char* kPrefixCookieClientSrv = "ZROrvell_ClientSrv_";

struct TSetariClientSrv {
    int Port = 56000;
    int SessionTimeoutMs = 60 * 60000; // minutes clamped to 1..1000
    QString WhiteIPList;
    int MaxSessions = 1000;
    int KeepAliveSeconds = 10; // clamped to 5..60
    int Threads = 64;
    QString CertificateFile, KeyFile;
    int ScanQuietMs = 60; // a scanned code ends after this long without a key
    // "ClientSrv_MaxDbConnections" (default 40), "ClientSrv_DbIdleMinutes", "ClientSrv_SessionMaxHours".
    TSetariConexiuniSesiuni Conexiuni{kMaxConexiuniClientSrv};
};

// The values under the local machine's "\SOFTWARE\Brendlor\ZROrvell"; missing ones take the
// defaults above.
TSetariClientSrv CitesteSetariClientSrv();
// The kit's settings for these values; AFolderProgram holds "www" (pages) and "files" (sounds).
WebServerSettings SetariServerWeb(const TSetariClientSrv& A, const QString& AFolderProgram,
                                  const QString& AFolderWebkit, const QString& AFolderNodeModules);

} // namespace zr
