// ZROrvell_ClientSrv: serves a browser station to every browser that opens its address, each
// session with its own business core and database connection. Runs until SIGTERM or SIGINT
// (systemd stops it so).
#include "foundation/ZRConnection.h"
#include "platform/web/WebServer.h"
#include "webstation/MainModule.h"
#include "webstation/ServerModule.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <csignal>
#include <cstdio>
#include <pthread.h>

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
    // Without it every local date-time costs a read of the zone file.
    qputenv("TZ", ":/etc/localtime");
    // Signals wait for the main thread; the server's threads inherit the mask.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTERM);
    sigaddset(&stop, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ZROrvell_ClientSrv"));
    if (app.arguments().value(1) == u"configure") {
        QStringList args = app.arguments();
        args.removeAt(1);
        return configure(args);
    }
    QCommandLineParser cli;
    cli.setApplicationDescription(QString::fromLatin1(kTitluClientSrv));
    cli.addHelpOption();
    const QCommandLineOption portOpt(
        QStringLiteral("port"), QStringLiteral("Port in place of ClientSrv_Port."), QStringLiteral("port"));
    const QCommandLineOption bindOpt(QStringLiteral("bind"),
                                     QStringLiteral("Address to listen on (default all)."),
                                     QStringLiteral("address"));
    const QCommandLineOption nodeOpt(QStringLiteral("node-modules"),
                                     QStringLiteral("Folder of the npm packages (tabulator-tables)."),
                                     QStringLiteral("folder"), QStringLiteral(ZR_NODE_MODULES_DEFAULT));
    cli.addOptions({portOpt, bindOpt, nodeOpt});
    cli.process(app);

    const QString dir = QCoreApplication::applicationDirPath();
    TSetariClientSrv setari = CitesteSetariClientSrv();
    if (cli.isSet(portOpt))
        setari.Port = cli.value(portOpt).toInt();
    WebServerSettings w =
        SetariServerWeb(setari, dir, QDir(dir).filePath(QStringLiteral("webkit")), cli.value(nodeOpt));
    if (cli.isSet(bindOpt))
        w.bindAddress = cli.value(bindOpt);

    TOptiuniSesiuneClientSrv o;
    o.OptiuniCore.NumeProgram = QStringLiteral("ZROrvell_ClientSrv");
    o.ScanQuietMs = setari.ScanQuietMs;
    o.Jurnal = [](const QString& t) { std::fprintf(stderr, "%s\n", qUtf8Printable(t)); };
    WebServer server(
        w, [o](const WebSessionInfo& i) { return std::make_unique<TUniMainModule>(i, o); }, o.Jurnal);
    if (!server.start()) {
        std::fprintf(stderr, "ZROrvell_ClientSrv: cannot listen on %s:%d\n", qUtf8Printable(w.bindAddress),
                     w.port);
        return 1;
    }
    std::printf("ZROrvell_ClientSrv: %s://%s:%d/\n", server.tls() ? "https" : "http",
                qUtf8Printable(w.bindAddress == u"0.0.0.0" ? QStringLiteral("127.0.0.1") : w.bindAddress),
                server.port());
    std::fflush(stdout);
    int sig = 0;
    sigwait(&stop, &sig);
    server.stop();
    return 0;
}
