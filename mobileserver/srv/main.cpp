// ZROrvell_PendarSrv: the mobile server as a systemd service. It reads its settings once, serves
// the scanner app's remote methods and the office's disposition pages until SIGTERM or SIGINT,
// then ends every device and browser session.
#include "foundation/ConfigurareServer.h"
#include "foundation/LimitareLogin.h"
#include "foundation/VerificaLoginZR.h"
#include "mobileserver/ServerModule.h"
#include "mobileserver/ZROrvellDSServer.h"
#include "mobileserver/ZROrvellDSServerClasses.h"
#include "mobileserver/pagini/DispLivEditor_UI.h"
#include "mobileserver/pagini/ServerPagini.h"
#include "mobileserver/pagini/SesiuneDispLiv.h"
#include "platform/Exceptions.h"
#include "platform/web/ServerStartup.h"
#include "platform/web/WebServer.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

// Used when --api-port is not given.
constexpr int kPortApi = 57001;

} // namespace

int main(int argc, char* argv[]) {
    // Declared first, so it is destroyed last, after both servers.
    const zr::StopSignals stop;
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ZROrvell_PendarSrv"));
    const zr::TVerbConfigurare verb{.ParolaDispozitive = true};
    // A result here means the command line asked for a configuration verb: the program ends with
    // that code before the server settings are read or a port is opened.
    if (const auto rc = zr::ExecutaVerbConfigurare(app.arguments(), verb))
        return *rc;
    zr::ServerCommandLine cli(zr::TitluServerModule());
    cli.addPort(QStringLiteral("api-port"), QStringLiteral("Port of the remote methods in place of 57001."));
    cli.addPort(QStringLiteral("pages-port"), QStringLiteral("Port of the pages in place of PortPendarSrv."));
    cli.addBind();
    zr::AdaugaVerbConfigurareLaAjutor(cli.parser(), verb);
    cli.process(app);
    const int portApi = cli.port(QStringLiteral("api-port")).value_or(kPortApi);

    zr::TSetariServerModule setari;
    try {
        setari = zr::CitesteSetariServerModule();
    } catch (const zr::Exception& e) {
        zr::serverLog(e.message());
        return 1;
    }
    // The command line wins over the stored PortPendarSrv; without the option the stored value
    // stays.
    if (const auto port = cli.port(QStringLiteral("pages-port")))
        setari.PortPendarSrv = *port;
    // This is only a warning: the pages have logins of their own and are still served.
    if (setari.Parola.isEmpty())
        zr::serverLog(QStringLiteral("PendarSrv_Parola is not set: no device can log in"));

    const QString dirProgram = QCoreApplication::applicationDirPath();
    const QString stare = zr::serverStateFolder();
    zr::WebServerSettings api;
    api.port = portApi;
    api.sessionTimeoutMs = 24 * 3600 * 1000; // a device session idle for a day ends
    api.sessionLifetimeMs = setari.Conexiuni.MsViataSesiune;
    api.reaperIntervalMs = 60000;
    api.keepAliveSeconds = 30;
    api.threads = 64;
    api.maxSessions = 500;
    api.tempFolder = stare + QStringLiteral("/temp/");
    cli.applyBind(api);
    // TLS is offered when a certificate and its key lie beside the program.
    const QString cert = dirProgram + QStringLiteral("/cert.pem"),
                  key = dirProgram + QStringLiteral("/key.pem");
    // Both files are needed: with only cert.pem present, neither field is set.
    if (QFileInfo::exists(cert) && QFileInfo::exists(key)) {
        api.certificateFile = cert;
        api.keyFile = key;
    }
    // Runs before the pages' settings copy fields from api further down, so what it puts in those
    // fields holds for both servers.
    zr::applyTransportSettings(api, QStringLiteral("PendarSrv"));

    // One throttle for the devices' badges and password and the pages' logins.
    zr::TLimitareLogin limitare(zr::CitesteSetariLimitare());
    // The devices' and the pages' logged-in sessions share one budget of connections.
    const auto buget = std::make_shared<zr::TBugetConexiuni>(setari.Conexiuni.MaxConexiuni);
    // The device sessions get the same budget object as the pages below: with a MaxConexiuni of
    // 10, seven connected devices leave three places for office users.
    zr::TComunPendar comun;
    comun.Buget = buget;
    comun.MsInactivConexiune = setari.Conexiuni.MsInactivConexiune;
    zr::TDataModuleDSServer modul(api, setari.Parola, zr::FabricaSesiuniPendar({}, comun));
    // limitare is handed over as a plain pointer here and in optiuni, so it must outlive both
    // servers; being declared before them, it is destroyed after them. It is set before start, so
    // it is in place for the first request.
    modul.SetLimitare(&limitare, zr::serverLog);
    zr::TServerApiPendar server(api, modul);
    if (!server.start()) {
        zr::serverLog(
            QStringLiteral("%1: the port %2 cannot be served").arg(zr::TitluServerModule()).arg(portApi));
        return 1;
    }

    // The office users' stored passwords are checked with the installation's login key.
    try {
        // Done before the pages' server starts, so no office login arrives ahead of the key.
        zr::SeteazaCheieLoginZRDinMediu();
    } catch (const std::exception& e) {
        zr::serverLog(QString::fromUtf8(e.what()));
        return 1;
    }
    zr::WebServerSettings pagini =
        zr::SetariServerPagini(setari, dirProgram, stare, dirProgram + QStringLiteral("/webkit"),
                               zr::webNodeModules(dirProgram, QStringLiteral(ZR_NODE_MODULES_DEFAULT)));
    cli.applyBind(pagini);
    // Taken from api instead of being looked up again, so both servers are given the same
    // certificate files or none.
    pagini.certificateFile = api.certificateFile;
    pagini.keyFile = api.keyFile;
    pagini.allowedHosts = api.allowedHosts;
    pagini.maxConnections = api.maxConnections;
    pagini.maxConnectionsPerAddress = api.maxConnectionsPerAddress;
    zr::TOptiuniPaginiPendar optiuni;
    optiuni.OptiuniCore.CaleProgram = dirProgram;
    optiuni.OptiuniCore.NumeProgram = QStringLiteral("ZROrvell_PendarSrv");
    optiuni.Limitare = &limitare;
    optiuni.Buget = buget;
    optiuni.MsInactivConexiune = setari.Conexiuni.MsInactivConexiune;
    optiuni.Jurnal = zr::serverLog;
    // The editor is handed in as a factory, so the session code needs only TPaginaDispLiv and not
    // the editor's class.
    optiuni.CreeazaEditor = [](zr::TSesiuneDispLiv& s) { return std::make_unique<zr::TfrmEditDispLiv>(s); };
    // The session factory holds its own copy of optiuni, and each session copies it again. Only
    // pointers to the throttle and the budget are copied, so all sessions still share the one
    // limitare and the one buget.
    zr::WebServer serverPagini(
        pagini,
        [optiuni](const zr::WebSessionInfo& s) { return std::make_unique<zr::TSesiuneDispLiv>(s, optiuni); },
        optiuni.Jurnal);
    if (!serverPagini.start()) {
        zr::serverLog(QStringLiteral("%1: the pages port %2 cannot be served")
                          .arg(zr::TitluServerModule())
                          .arg(pagini.port));
        // The remote methods are already being served at this point, so they are stopped before
        // the program ends with an error.
        server.stop();
        return 1;
    }
    zr::serverLog(QStringLiteral("%1: disposition pages on port %2%3")
                      .arg(zr::TitluServerModule())
                      .arg(serverPagini.port())
                      .arg(serverPagini.tls() ? QStringLiteral(" (TLS)") : QString()));
    zr::serverLog(QStringLiteral("%1: remote methods on port %2%3")
                      .arg(zr::TitluServerModule())
                      .arg(server.port())
                      .arg(server.tls() ? QStringLiteral(" (TLS)") : QString()));
    // main blocks here while the servers answer requests; the lines below run only after a stop
    // signal.
    stop.wait();
    // The servers are stopped in the reverse of their starting order, while the throttle, the
    // budget and modul that they use are still alive.
    serverPagini.stop();
    server.stop();
    return 0;
}
