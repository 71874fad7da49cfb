/*
 * Carries a server program from its first statement to its running line. Signals are blocked
 * first, then the command line is parsed and its ports checked, the settings are built from
 * folders and registry values, and the server is started and its address printed. One settings
 * object passes through these steps: webPagesSettings() creates it, while applyTransportSettings()
 * and applyBind() overwrite only what was stored or typed. Port and bind values mean something
 * only after parse() or process() has run.
 */
#include "platform/web/ServerStartup.h"

#include "platform/Registry.h"
#include "platform/web/HttpTransport.h"
#include "platform/web/WebServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#include <cstdio>
#include <cstdlib>
#include <pthread.h>

namespace zr {

// The order matters to the threads: a signal mask is inherited when a thread is created, so one
// started before this constructor would still take SIGTERM in the default way and end the process.
StopSignals::StopSignals() {
    // The last argument 0 keeps a TZ that the environment already sets.
    setenv("TZ", ":/etc/localtime", 0);
    raiseOpenFileLimit();
    sigemptyset(&m_set);
    sigaddset(&m_set, SIGTERM);
    sigaddset(&m_set, SIGINT);
    pthread_sigmask(SIG_BLOCK, &m_set, nullptr);
}

int StopSignals::wait() const {
    int sig = 0;
    // A signal that came before this call stays pending, because it is blocked, and is returned at
    // once.
    sigwait(&m_set, &sig);
    return sig;
}

void serverLog(const QString& text) {
    // The text is an argument and not the format, so a '%' in it is printed as it stands.
    std::fprintf(stderr, "%s\n", qUtf8Printable(text));
    std::fflush(stderr);
}

ServerCommandLine::ServerCommandLine(const QString& description) {
    m_parser.setApplicationDescription(description);
    m_parser.addHelpOption();
}

void ServerCommandLine::addPort(const QString& name, const QString& description) {
    m_parser.addOption(QCommandLineOption(name, description, QStringLiteral("port")));
    // The parser knows the option only as text; this list tells parse() which values must be port
    // numbers.
    m_ports.append(name);
}

void ServerCommandLine::addBind() {
    m_parser.addOption(QCommandLineOption(QStringLiteral("bind"),
                                          QStringLiteral("Address to listen on (default all)."),
                                          QStringLiteral("address")));
    m_bind = true;
}

namespace {

// The whole text must be a number: "80x" fails in toInt(), "70000" fails the range, and "0" passes
// as the request for a free port.
bool portValid(const QString& text) {
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok && n >= 0 && n <= 65535;
}

} // namespace

bool ServerCommandLine::parse(const QStringList& arguments, QString& error) {
    if (!m_parser.parse(arguments)) {
        error = m_parser.errorText();
        return false;
    }
    for (const QString& name : m_ports) {
        // A port option left out is no error here; port() reports it as nullopt.
        if (m_parser.isSet(name) && !portValid(m_parser.value(name))) {
            error = QStringLiteral("--%1 %2 is not a port (0..65535)").arg(name, m_parser.value(name));
            return false;
        }
    }
    return true;
}

void ServerCommandLine::process(const QCoreApplication& app) {
    const QStringList args = app.arguments();
    QString error;
    // The result is held back until help has been looked at, so "--help" beside "--port 70000"
    // prints the help and not the port error.
    const bool ok = parse(args, error);
    // Help and version are the parser's own: it prints them and ends the program.
    if (m_parser.isSet(QStringLiteral("help")))
        m_parser.process(args);
    if (!ok) {
        std::fprintf(stderr, "%s: %s\n", qUtf8Printable(QCoreApplication::applicationName()),
                     qUtf8Printable(error));
        std::exit(1);
    }
}

// nullopt means the option was not given, which differs from a given 0. The conversion is not
// checked again, since parse() has already refused text that is no port.
std::optional<int> ServerCommandLine::port(const QString& name) const {
    if (!m_parser.isSet(name))
        return std::nullopt;
    return m_parser.value(name).toInt();
}

void ServerCommandLine::applyBind(WebServerSettings& settings) const {
    // m_bind comes first because the parser warns when asked about an option that was never
    // declared.
    if (m_bind && m_parser.isSet(QStringLiteral("bind")))
        settings.bindAddress = m_parser.value(QStringLiteral("bind"));
}

QString serverStateFolder() {
    // systemd may list several folders, separated by ':'; the first is the program's own.
    const QString state = qEnvironmentVariable("STATE_DIRECTORY").section(u':', 0, 0);
    if (!state.isEmpty())
        return state;
    // Qt builds this path from the application's name, so the name must be set before the call.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    QDir().mkpath(data);
    return data;
}

QString webNodeModules(const QString& programFolder, const QString& buildDefault) {
    const QDir prog(programFolder);
    for (const QString& candidate :
         {prog.filePath(QStringLiteral("node_modules")), prog.filePath(QStringLiteral("../node_modules"))}) {
        // The test looks for the grid package itself, so a node_modules folder without it is
        // passed over. The program's own folder wins over its parent's; cleanPath() turns
        // "/opt/a/../node_modules" into "/opt/node_modules".
        if (QDir(candidate + QStringLiteral("/tabulator-tables/dist")).exists())
            return QDir::cleanPath(candidate);
    }
    return buildDefault;
}

WebServerSettings webPagesSettings(const QString& programFolder, const QString& tempFolder,
                                   const QString& webkitFolder, const QString& nodeModules,
                                   const QString& cookiePrefix) {
    WebServerSettings w;
    w.tempFolder = tempFolder;
    // Only these folders: the program's folder also holds the sessions' folders.
    w.staticRoots = {QDir(programFolder).filePath(QStringLiteral("www"))};
    w.mounts = {
        {QStringLiteral("webkit"), webkitFolder},
        {QStringLiteral("tabulator"), QDir(nodeModules).filePath(QStringLiteral("tabulator-tables/dist"))}};
    w.indexFile = QStringLiteral("index.html");
    w.cookiePrefix = cookiePrefix;
    return w;
}

void applyTransportSettings(WebServerSettings& settings, const QString& prefix) {
    Registry r(RegistryRoot::LocalMachine);
    if (!r.OpenKeyReadOnly(QStringLiteral("\\SOFTWARE\\Brendlor\\ZROrvell")))
        return;
    const QString hosts = r.ReadString(prefix + QStringLiteral("_AllowedHosts"));
    if (!hosts.trimmed().isEmpty())
        settings.allowedHosts = whiteListFromText(hosts);
    // The bounds hold for stored values and defaults alike: a stored 5 becomes 16, and 200000
    // becomes 100000.
    settings.maxConnections = qBound(
        16, r.ReadInteger(prefix + QStringLiteral("_MaxConnections"), settings.maxConnections), 100000);
    settings.maxConnectionsPerAddress =
        qBound(4,
               r.ReadInteger(prefix + QStringLiteral("_MaxConnectionsPerAddress"),
                             settings.maxConnectionsPerAddress),
               100000);
    const QString cert = r.ReadString(prefix + QStringLiteral("_CertFile"));
    const QString key = r.ReadString(prefix + QStringLiteral("_KeyFile"));
    // One of the two alone changes nothing, as a certificate is of no use without its key.
    if (!cert.isEmpty() && !key.isEmpty()) {
        settings.certificateFile = cert;
        settings.keyFile = key;
    }
}

bool startAndAnnounce(WebServer& server, const WebServerSettings& settings, const QString& name) {
    if (!server.start()) {
        std::fprintf(stderr, "%s: cannot listen on %s:%d (is another program using the port?)\n",
                     qUtf8Printable(name), qUtf8Printable(settings.bindAddress), settings.port);
        return false;
    }
    const QString host =
        settings.bindAddress == u"0.0.0.0" ? QStringLiteral("127.0.0.1") : settings.bindAddress;
    // The port is asked of the running server, because a configured 0 is replaced by a real number
    // only at start.
    std::printf("%s: %s://%s:%d/\n", qUtf8Printable(name), server.tls() ? "https" : "http",
                qUtf8Printable(host), server.port());
    // Stdout is buffered in blocks when it is not a terminal; without the flush the line could
    // wait there while the server runs.
    std::fflush(stdout);
    return true;
}

} // namespace zr
