// ZROrvell_PendarSrv: the mobile server as a systemd service. It reads its settings once, serves
// the scanner app's remote methods and the office's disposition pages until SIGTERM or SIGINT,
// then ends every device and browser session.
#include "foundation/LimitareLogin.h"
#include "foundation/VerificaLoginZR.h"
#include "mobileserver/ServerModule.h"
#include "mobileserver/ZROrvellDSServer.h"
#include "mobileserver/ZROrvellDSServerClasses.h"
#include "mobileserver/pagini/DispLivEditor_UI.h"
#include "mobileserver/pagini/ServerPagini.h"
#include "mobileserver/pagini/SesiuneDispLiv.h"
#include "platform/Exceptions.h"
#include "platform/web/WebServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kPortApi = 57001;

void scrie(const QString& text) {
    std::fprintf(stderr, "%s\n", qUtf8Printable(text));
    std::fflush(stderr);
}

} // namespace

int main(int argc, char* argv[]) {
    // Without TZ every local date-time costs a read of the zone file.
    setenv("TZ", ":/etc/localtime", 0);
    // The signals are waited for below, not delivered to any thread.
    sigset_t semnale;
    sigemptyset(&semnale);
    sigaddset(&semnale, SIGTERM);
    sigaddset(&semnale, SIGINT);
    pthread_sigmask(SIG_BLOCK, &semnale, nullptr);

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ZROrvell_PendarSrv"));
    const QStringList args = app.arguments();
    int portApi = kPortApi;
    const qsizetype i = args.indexOf(QStringLiteral("--api-port"));
    if (i > 0 && i + 1 < args.size())
        portApi = args[i + 1].toInt();
    const qsizetype j = args.indexOf(QStringLiteral("--pages-port"));

    zr::TSetariServerModule setari;
    try {
        setari = zr::CitesteSetariServerModule();
    } catch (const zr::Exception& e) {
        scrie(e.message());
        return 1;
    }
    if (j > 0 && j + 1 < args.size())
        setari.PortPendarSrv = args[j + 1].toInt();
    if (setari.Parola.isEmpty())
        scrie(QStringLiteral("PendarSrv_Parola is not set: no device can log in"));

    const QString dirProgram = QCoreApplication::applicationDirPath();
    const QString stare = qEnvironmentVariable("STATE_DIRECTORY", dirProgram);
    zr::WebServerSettings api;
    api.port = portApi;
    api.sessionTimeoutMs = 24 * 3600 * 1000; // a device session idle for a day ends
    api.reaperIntervalMs = 60000;
    api.keepAliveSeconds = 30;
    api.threads = 64;
    api.maxSessions = 500;
    api.tempFolder = stare + QStringLiteral("/temp/");
    // TLS is offered when a certificate and its key lie beside the program.
    const QString cert = dirProgram + QStringLiteral("/cert.pem"),
                  key = dirProgram + QStringLiteral("/key.pem");
    if (QFileInfo::exists(cert) && QFileInfo::exists(key)) {
        api.certificateFile = cert;
        api.keyFile = key;
    }

    zr::TDataModuleDSServer modul(api, setari.Parola,
                                  [] { return std::make_unique<zr::TDataSnapOrvellMobile>(); });
    zr::TServerApiPendar server(api, modul);
    if (!server.start()) {
        scrie(QStringLiteral("%1: the port %2 cannot be served").arg(zr::TitluServerModule()).arg(portApi));
        return 1;
    }

    // The office users' stored passwords are checked with the installation's login key.
    if (qEnvironmentVariableIsSet("ZR_LOGIN_KEY")) {
        try {
            zr::SeteazaCheieLoginZR(qEnvironmentVariable("ZR_LOGIN_KEY"),
                                    qEnvironmentVariable("ZR_LOGIN_MARKER"));
        } catch (const std::exception& e) {
            scrie(QString::fromUtf8(e.what()));
            return 1;
        }
    }
    // An installed service has the grid component beside it; a build uses the build's.
    const QString npmInstalat = dirProgram + QStringLiteral("/node_modules");
    zr::WebServerSettings pagini =
        zr::SetariServerPagini(setari, dirProgram, stare, dirProgram + QStringLiteral("/webkit"),
                               QDir(npmInstalat + QStringLiteral("/tabulator-tables")).exists()
                                   ? npmInstalat
                                   : QStringLiteral(ZR_NODE_MODULES_DEFAULT));
    pagini.certificateFile = api.certificateFile;
    pagini.keyFile = api.keyFile;
    zr::TLimitareLogin limitare;
    zr::TOptiuniPaginiPendar optiuni;
    optiuni.OptiuniCore.CaleProgram = dirProgram;
    optiuni.OptiuniCore.NumeProgram = QStringLiteral("ZROrvell_PendarSrv");
    optiuni.Limitare = &limitare;
    optiuni.Jurnal = scrie;
    optiuni.CreeazaEditor = [](zr::TSesiuneDispLiv& s) { return std::make_unique<zr::TfrmEditDispLiv>(s); };
    zr::WebServer serverPagini(
        pagini,
        [optiuni](const zr::WebSessionInfo& s) { return std::make_unique<zr::TSesiuneDispLiv>(s, optiuni); },
        optiuni.Jurnal);
    if (!serverPagini.start()) {
        scrie(QStringLiteral("%1: the pages port %2 cannot be served")
                  .arg(zr::TitluServerModule())
                  .arg(pagini.port));
        server.stop();
        return 1;
    }
    scrie(QStringLiteral("%1: disposition pages on port %2%3")
              .arg(zr::TitluServerModule())
              .arg(serverPagini.port())
              .arg(serverPagini.tls() ? QStringLiteral(" (TLS)") : QString()));
    scrie(QStringLiteral("%1: remote methods on port %2%3")
              .arg(zr::TitluServerModule())
              .arg(server.port())
              .arg(server.tls() ? QStringLiteral(" (TLS)") : QString()));
    int semnal = 0;
    sigwait(&semnale, &semnal);
    serverPagini.stop();
    server.stop();
    return 0;
}
