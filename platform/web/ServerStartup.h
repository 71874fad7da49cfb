#pragma once

// What every web server program does around its serving: the stop signals, its command line
// (ports, listening address), where its state and npm packages live, the pages every program
// serves the same way, and the start-up lines systemd's journal keeps.
#include "platform/web/WebSettings.h"

#include <QCommandLineParser>
#include <QString>

#include <csignal>
#include <optional>

class QCoreApplication;

namespace zr {

class WebServer;

// SIGTERM and SIGINT blocked in the constructing thread and so in every thread it starts later:
// the main thread waits for them and stops the servers cleanly. Construct it first in main().
// Also sets TZ, without which every local date-time costs a read of the zone file.
class StopSignals {
public:
    StopSignals();
    // The signal that arrived.
    int wait() const;

private:
    sigset_t m_set;
};

// One line on stderr, flushed at once.
void serverLog(const QString& text);

// The program's own options next to the ports it serves on and "--bind".
class ServerCommandLine {
public:
    explicit ServerCommandLine(const QString& description);
    QCommandLineParser& parser() { return m_parser; }
    void addPort(const QString& name, const QString& description);
    void addBind();
    // A port that is no number of 0..65535 ends the program with code 1, as an unknown option
    // does: a mistyped port must not become a port chosen at random.
    void process(const QCoreApplication& app);
    // Parses without ending the program; false with the reason in error.
    bool parse(const QStringList& arguments, QString& error);
    std::optional<int> port(const QString& name) const;
    // The "--bind" address, when given, in place of the settings'.
    void applyBind(WebServerSettings& settings) const;

private:
    QCommandLineParser m_parser;
    QStringList m_ports;
    bool m_bind = false;
};

// systemd's STATE_DIRECTORY when it gives one, else the user's data folder of the program
// (made when missing): never the program's folder, which the service may not write.
QString serverStateFolder();

// The npm packages an installation put beside the program (or in its parent folder, shared by
// the servers of one machine), else buildDefault.
QString webNodeModules(const QString& programFolder, const QString& buildDefault);

// The pages of a program as every server serves them: "<programFolder>/www" with index.html,
// the kit under /webkit/ and the grids under /tabulator/; sessions' folders in tempFolder.
WebServerSettings webPagesSettings(const QString& programFolder, const QString& tempFolder,
                                   const QString& webkitFolder, const QString& nodeModules,
                                   const QString& cookiePrefix);

// The machine's settings every server reads alike under its prefix ("ClientSrv", "PendarSrv",
// "WebServer"): <prefix>_AllowedHosts (the Host names it answers to, one a line; empty: the
// machine's names and addresses), <prefix>_MaxConnections, <prefix>_MaxConnectionsPerAddress, and
// <prefix>_CertFile with <prefix>_KeyFile (both set: HTTPS). Values not stored keep the settings'.
void applyTransportSettings(WebServerSettings& settings, const QString& prefix);

// Starts the server; "<name>: http://127.0.0.1:<port>/" on stdout, or
// "<name>: cannot listen on <address>:<port>" on stderr and false.
bool startAndAnnounce(WebServer& server, const WebServerSettings& settings, const QString& name);

} // namespace zr
