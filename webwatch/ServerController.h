#pragma once

// The web watch's server: its settings from the machine registry, read once at start, so a new
// port takes effect when the service restarts.
#include "foundation/BugetConexiuni.h"
#include "platform/web/WebSettings.h"
#include "webwatch/DrepturiWeb.h"

#include <QString>
#include <QStringList>

namespace zr {

inline constexpr const char* kNumeWebServer = "ZROrvell_WebServer";
inline constexpr const char* kDescriereWebServer = "ZROrvell Web Server 7";
inline constexpr const char* kCookieLimbaWebServer = "ZROrvell_WebServer_Lang";
inline constexpr int kPortWebServerImplicit = 9889;

struct TSetariWebServer {
    int Port = kPortWebServerImplicit;
    int SessionTimeoutMs = 30 * 60000;
    // From the environment (ZR_RIGHTS_KEY, ZR_RIGHTS_PREFIX): no value lives in the repository.
    TCheieDrepturi CheieDrepturi;
    // "WebServer_MaxDbConnections" (default 20), "WebServer_DbIdleMinutes", "WebServer_SessionMaxHours".
    TSetariConexiuniSesiuni Conexiuni{kMaxConexiuniWebServer};
};

// "PortWebServer" under the local machine's "\Software\Brendlor\ZROrvell"; a missing value or
// one that is no TCP port gives 9889.
TSetariWebServer CitesteSetariWebServer();

// The final stations' codes of one kind ("PosturiFinal", "PosturiFinalAcc"), one a line; read
// when a session starts, empty when the value is missing.
QStringList CitestePosturiFinal(const QString& AValoare);

// The kit's settings; AFolderProgram holds "www" (the pages).
WebServerSettings SetariServerWebWatch(const TSetariWebServer& A, const QString& AFolderProgram,
                                       const QString& AFolderWebkit, const QString& AFolderNodeModules);

} // namespace zr
