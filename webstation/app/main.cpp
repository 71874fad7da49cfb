// ZROrvell_ClientSrv: serves a browser station to every browser that opens its address, each
// session with its own business core and database connection. Runs until SIGTERM or SIGINT
// (systemd stops it so).
#include "foundation/LimitareLogin.h"
#include "foundation/ZRConnection.h"
#include "platform/web/ServerStartup.h"
#include "platform/web/WebServer.h"
#include "webstation/MainModule.h"
#include "webstation/ServerModule.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

#include <cstdio>

using namespace zr;

namespace {

// "configure": the database connection of the server computer (the local machine's values),
// as the admin tool writes them. The password comes from an environment variable.
int configure(const QStringList& args) {
    QCommandLineParser p;
    p.addHelpOption();
    for (const char* name : {"server", "host", "port", "user", "password-env", "database"})
        p.addOption(QCommandLineOption(QLatin1String(name), QLatin1String(name), QStringLiteral("value")));
    p.process(args);
    const QByteArray env = p.value(QStringLiteral("password-env")).toLocal8Bit();
    if (env.isEmpty() || !qEnvironmentVariableIsSet(env.constData())) {
        std::fprintf(stderr, "configure: --password-env must name a set environment variable\n");
        return 2;
    }
    QString sErr;
    TZRConnection conn(true, nullptr, sErr);
    conn.SetServerType(p.value(QStringLiteral("server")));
    conn.SetHostN(p.value(QStringLiteral("host")));
    conn.SetPortList(p.value(QStringLiteral("port")));
    conn.SetUserN(p.value(QStringLiteral("user")));
    conn.SetPassword(qEnvironmentVariable(env.constData()));
    conn.SetDatabase(p.value(QStringLiteral("database")));
    sErr.clear();
    conn.SaveSettings(true, sErr);
    if (!sErr.isEmpty()) {
        std::fprintf(stderr, "configure: %s\n", qUtf8Printable(sErr));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const StopSignals stop;
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ZROrvell_ClientSrv"));
    if (app.arguments().value(1) == u"configure") {
        QStringList args = app.arguments();
        args.removeAt(1);
        return configure(args);
    }
    const QString dir = QCoreApplication::applicationDirPath();
    ServerCommandLine cli(QString::fromLatin1(kTitluClientSrv));
    cli.addPort(QStringLiteral("port"), QStringLiteral("Port in place of ClientSrv_Port."));
    cli.addBind();
    const QCommandLineOption nodeOpt(
        QStringLiteral("node-modules"), QStringLiteral("Folder of the npm packages (tabulator-tables)."),
        QStringLiteral("folder"), webNodeModules(dir, QStringLiteral(ZR_NODE_MODULES_DEFAULT)));
    cli.parser().addOption(nodeOpt);
    cli.process(app);

    TSetariClientSrv setari = CitesteSetariClientSrv();
    if (const auto port = cli.port(QStringLiteral("port")))
        setari.Port = *port;
    WebServerSettings w = SetariServerWeb(setari, dir, QDir(dir).filePath(QStringLiteral("webkit")),
                                          cli.parser().value(nodeOpt));
    cli.applyBind(w);

    TLimitareLogin limitare(CitesteSetariLimitare());
    TOptiuniSesiuneClientSrv o;
    o.OptiuniCore.NumeProgram = QStringLiteral("ZROrvell_ClientSrv");
    o.ScanQuietMs = setari.ScanQuietMs;
    o.Jurnal = serverLog;
    o.Limitare = &limitare;
    WebServer server(
        w, [o](const WebSessionInfo& i) { return std::make_unique<TUniMainModule>(i, o); }, o.Jurnal);
    if (!startAndAnnounce(server, w, QStringLiteral("ZROrvell_ClientSrv")))
        return 1;
    stop.wait();
    server.stop();
    return 0;
}
