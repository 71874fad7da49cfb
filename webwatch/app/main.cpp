// ZROrvell_WebServer: the web watch. Every browser that opens its address logs in with a user of
// UsersList and follows the orders' progress, each session with its own core and database
// connection. Runs until SIGTERM or SIGINT (systemd stops it so).
#include "foundation/LimitareLogin.h"
#include "foundation/VerificaLoginZR.h"
#include "platform/web/WebServer.h"
#include "webwatch/ServerController.h"
#include "webwatch/UserSessionUnit.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

#include <csignal>
#include <cstdio>
#include <pthread.h>

using namespace zr;

int main(int argc, char** argv) {
    qputenv("TZ", ":/etc/localtime");
    // Signals wait for the main thread; the server's threads inherit the mask.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTERM);
    sigaddset(&stop, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QString::fromLatin1(kNumeWebServer));
    QCommandLineParser cli;
    cli.setApplicationDescription(QString::fromLatin1(kDescriereWebServer));
    cli.addHelpOption();
    const QCommandLineOption portOpt(
        QStringLiteral("port"), QStringLiteral("Port in place of PortWebServer."), QStringLiteral("port"));
    const QCommandLineOption bindOpt(QStringLiteral("bind"),
                                     QStringLiteral("Address to listen on (default all)."),
                                     QStringLiteral("address"));
    cli.addOptions({portOpt, bindOpt});
    cli.process(app);

    const QString dir = QCoreApplication::applicationDirPath();
    TSetariWebServer setari = CitesteSetariWebServer();
    if (cli.isSet(portOpt))
        setari.Port = cli.value(portOpt).toInt();
    WebServerSettings w = SetariServerWebWatch(setari, dir, QDir(dir).filePath(QStringLiteral("webkit")),
                                               QStringLiteral(ZR_NODE_MODULES_DEFAULT));
    if (cli.isSet(bindOpt))
        w.bindAddress = cli.value(bindOpt);

    // The users' stored passwords are checked with the login key of the installation.
    if (qEnvironmentVariableIsSet("ZR_LOGIN_KEY")) {
        try {
            SeteazaCheieLoginZR(qEnvironmentVariable("ZR_LOGIN_KEY"),
                                qEnvironmentVariable("ZR_LOGIN_MARKER"));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s: %s\n", kNumeWebServer, e.what());
            return 1;
        }
    }

    TLimitareLogin limitare;
    TOptiuniWebWatch o;
    o.OptiuniCore.CaleProgram = dir;
    o.OptiuniCore.NumeProgram = QString::fromLatin1(kNumeWebServer);
    o.CheieDrepturi = setari.CheieDrepturi;
    o.Limitare = &limitare;
    o.Jurnal = [](const QString& t) { std::fprintf(stderr, "%s\n", qUtf8Printable(t)); };
    WebServer server(
        w, [o](const WebSessionInfo& i) { return std::make_unique<TIWUserSession>(i, o); }, o.Jurnal);
    if (!server.start()) {
        std::fprintf(stderr, "%s: cannot listen on %s:%d\n", kNumeWebServer, qUtf8Printable(w.bindAddress),
                     w.port);
        return 1;
    }
    std::printf("%s: %s://%s:%d/\n", kNumeWebServer, server.tls() ? "https" : "http",
                qUtf8Printable(w.bindAddress == u"0.0.0.0" ? QStringLiteral("127.0.0.1") : w.bindAddress),
                server.port());
    std::fflush(stdout);
    int sig = 0;
    sigwait(&stop, &sig);
    server.stop();
    return 0;
}
