// ZROrvell_WebServer: the web watch. Every browser that opens its address logs in with a user of
// UsersList and follows the orders' progress, each session with its own core and database
// connection. Runs until SIGTERM or SIGINT (systemd stops it so).
#include "foundation/LimitareLogin.h"
#include "foundation/VerificaLoginZR.h"
#include "platform/web/ServerStartup.h"
#include "platform/web/WebServer.h"
#include "webwatch/ServerController.h"
#include "webwatch/UserSessionUnit.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

using namespace zr;

int main(int argc, char** argv) {
    const StopSignals stop;
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QString::fromLatin1(kNumeWebServer));
    ServerCommandLine cli(QString::fromLatin1(kDescriereWebServer));
    cli.addPort(QStringLiteral("port"), QStringLiteral("Port in place of PortWebServer."));
    cli.addBind();
    cli.process(app);

    const QString dir = QCoreApplication::applicationDirPath();
    TSetariWebServer setari = CitesteSetariWebServer();
    if (const auto port = cli.port(QStringLiteral("port")))
        setari.Port = *port;
    WebServerSettings w = SetariServerWebWatch(setari, dir, QDir(dir).filePath(QStringLiteral("webkit")),
                                               webNodeModules(dir, QStringLiteral(ZR_NODE_MODULES_DEFAULT)));
    applyTransportSettings(w, QStringLiteral("WebServer"));
    cli.applyBind(w);

    // The users' stored passwords are checked with the login key of the installation.
    try {
        SeteazaCheieLoginZRDinMediu();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", kNumeWebServer, e.what());
        return 1;
    }

    TLimitareLogin limitare(CitesteSetariLimitare());
    TOptiuniWebWatch o;
    o.OptiuniCore.CaleProgram = dir;
    o.OptiuniCore.NumeProgram = QString::fromLatin1(kNumeWebServer);
    o.CheieDrepturi = setari.CheieDrepturi;
    o.Limitare = &limitare;
    o.Jurnal = serverLog;
    o.Buget = std::make_shared<TBugetConexiuni>(setari.Conexiuni.MaxConexiuni);
    o.MsInactivConexiune = setari.Conexiuni.MsInactivConexiune;
    WebServer server(w, FabricaSesiuniWebWatch(o), o.Jurnal);
    if (!startAndAnnounce(server, w, QString::fromLatin1(kNumeWebServer)))
        return 1;
    stop.wait();
    server.stop();
    return 0;
}
