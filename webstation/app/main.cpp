// ZROrvell_ClientSrv: serves a browser station to every browser that opens its address, each
// session with its own business core and database connection. Runs until SIGTERM or SIGINT
// (systemd stops it so).
#include "foundation/ConfigurareServer.h"
#include "foundation/LimitareLogin.h"
#include "platform/web/ServerStartup.h"
#include "platform/web/WebServer.h"
#include "webstation/MainModule.h"
#include "webstation/ServerModule.h"

#include <QCoreApplication>
#include <QDir>

using namespace zr;

int main(int argc, char** argv) {
    const StopSignals stop;
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ZROrvell_ClientSrv"));
    // A configuration verb is handled before the server's own options are parsed; its result
    // becomes the exit code and no server starts.
    if (const auto rc = ExecutaVerbConfigurare(app.arguments(), {}))
        return *rc;
    const QString dir = QCoreApplication::applicationDirPath();
    ServerCommandLine cli(QString::fromLatin1(kTitluClientSrv));
    cli.addPort(QStringLiteral("port"), QStringLiteral("Port in place of ClientSrv_Port."));
    cli.addBind();
    AdaugaVerbConfigurareLaAjutor(cli.parser(), {});
    const QCommandLineOption nodeOpt(
        QStringLiteral("node-modules"), QStringLiteral("Folder of the npm packages (tabulator-tables)."),
        QStringLiteral("folder"), webNodeModules(dir, QStringLiteral(ZR_NODE_MODULES_DEFAULT)));
    cli.parser().addOption(nodeOpt);
    cli.process(app);

    TSetariClientSrv setari = CitesteSetariClientSrv();
    // The port from the command line replaces the configured one before setari is turned into the
    // web server's settings; set later, it would not reach them through that call.
    if (const auto port = cli.port(QStringLiteral("port")))
        setari.Port = *port;
    WebServerSettings w = SetariServerWeb(setari, dir, QDir(dir).filePath(QStringLiteral("webkit")),
                                          cli.parser().value(nodeOpt));
    applyTransportSettings(w, QStringLiteral("ClientSrv"));
    cli.applyBind(w);

    // The session options carry a plain pointer to this object, so it is declared before server:
    // locals are destroyed in reverse order and the limiter outlives it.
    TLimitareLogin limitare(CitesteSetariLimitare());
    TOptiuniSesiuneClientSrv o;
    o.OptiuniCore.NumeProgram = QStringLiteral("ZROrvell_ClientSrv");
    o.ScanQuietMs = setari.ScanQuietMs;
    o.Jurnal = serverLog;
    o.Limitare = &limitare;
    // One budget object is made here for the whole process and goes into the options given to the
    // session factory, rather than one per session.
    o.Buget = std::make_shared<TBugetConexiuni>(setari.Conexiuni.MaxConexiuni);
    o.MsInactivConexiune = setari.Conexiuni.MsInactivConexiune;
    WebServer server(w, FabricaSesiuniClientSrv(o), o.Jurnal);
    if (!startAndAnnounce(server, w, QStringLiteral("ZROrvell_ClientSrv")))
        return 1;
    // Blocks the main thread until a stop signal arrives; no Qt event loop runs here. The server
    // is stopped while the limiter and the options still exist.
    stop.wait();
    server.stop();
    return 0;
}
