#pragma once

// A server program run as systemd runs it, and its install script run against a folder of the
// test's own; for the programs' tests. The program never outlives the test: it gets SIGTERM and,
// when it does not end, SIGKILL, also when the test fails.
#include "platform/testing/FreePort.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <httplib.h>

#include <csignal>
#include <pwd.h>
#include <unistd.h>

namespace zr::testing {

class ServerProcess {
public:
    ServerProcess(const QString& program, const QStringList& arguments,
                  const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
        m_p.setProcessChannelMode(QProcess::MergedChannels);
        m_p.setProcessEnvironment(environment);
        m_p.start(program, arguments);
        m_p.waitForStarted();
    }
    ~ServerProcess() {
        if (m_p.state() != QProcess::NotRunning && !terminate())
            m_p.kill();
        m_p.waitForFinished(5000);
    }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // Waits until stdout and stderr together hold text; false when the program ended first or
    // took longer than timeoutMs.
    bool waitFor(const QByteArray& text, int timeoutMs = 30000) {
        while (!m_out.contains(text)) {
            if (m_p.state() == QProcess::NotRunning || !m_p.waitForReadyRead(timeoutMs)) {
                m_out += m_p.readAll();
                return m_out.contains(text);
            }
            m_out += m_p.readAll();
        }
        return true;
    }
    // Waits for the program to end by itself.
    bool waitForExit(int timeoutMs = 30000) {
        const bool ended = m_p.waitForFinished(timeoutMs);
        m_out += m_p.readAll();
        return ended;
    }
    // SIGTERM, as systemd stops a service; true when the program ended in time.
    bool terminate(int timeoutMs = 30000) {
        ::kill(static_cast<pid_t>(m_p.processId()), SIGTERM);
        return waitForExit(timeoutMs);
    }
    const QByteArray& output() const { return m_out; }
    int exitCode() const { return m_p.exitStatus() == QProcess::NormalExit ? m_p.exitCode() : -1; }

private:
    QProcess m_p;
    QByteArray m_out;
};

// A started program: its start-up line, then the page, the kit's scripts and the grid
// component it serves on the port, then a clean end on SIGTERM.
inline void expectServesPagesUntilSigterm(ServerProcess& p, const QByteArray& startLine, int port) {
    ASSERT_TRUE(p.waitFor(startLine)) << p.output().constData();
    httplib::Client c("127.0.0.1", port);
    for (const char* path : {"/", "/webkit/zr.js", "/tabulator/js/tabulator_esm.min.mjs"}) {
        auto r = c.Get(path);
        ASSERT_TRUE(r) << path;
        EXPECT_EQ(r->status, 200) << path;
    }
    ASSERT_TRUE(p.terminate());
    EXPECT_EQ(p.exitCode(), 0) << p.output().constData();
}

// An install script with the machine's places moved into a temporary folder: the program's
// folder "opt/<name>", the units "units", the settings "etc", and systemctl a stub that only
// writes its calls into "systemctl.log".
class InstallTrial {
public:
    InstallTrial() {
        QDir(m_dir.path()).mkpath(QStringLiteral("units"));
        QDir(m_dir.path()).mkpath(QStringLiteral("etc"));
        QFile stub(path(QStringLiteral("systemctl")));
        stub.open(QIODevice::WriteOnly);
        stub.write(QStringLiteral("#!/bin/sh\necho \"$@\" >> %1\n")
                       .arg(path(QStringLiteral("systemctl.log")))
                       .toUtf8());
        stub.close();
        stub.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    QString path(const QString& relative) const { return m_dir.filePath(relative); }

    // Runs "bash script arguments..." installing into "opt/<folder>" as the user running the
    // test; the exit code, -1 when the script did not end.
    int run(const QString& script, const QStringList& arguments, const QString& folder) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ZR_INSTALL_DIR"), path(QStringLiteral("opt/") + folder));
        env.insert(QStringLiteral("ZR_UNIT_DIR"), path(QStringLiteral("units")));
        env.insert(QStringLiteral("ZR_CONFIG_DIR"), path(QStringLiteral("etc")));
        env.insert(QStringLiteral("ZR_SYSTEMCTL"), path(QStringLiteral("systemctl")));
        if (const passwd* u = getpwuid(geteuid()))
            env.insert(QStringLiteral("ZR_SERVICE_USER"), QString::fromLocal8Bit(u->pw_name));
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("bash"), QStringList{script} + arguments);
        if (!p.waitForFinished(120000)) {
            p.kill();
            p.waitForFinished();
            return -1;
        }
        m_out = p.readAll();
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    const QByteArray& output() const { return m_out; }
    QByteArray file(const QString& relative) const {
        QFile f(path(relative));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_out;
};

} // namespace zr::testing
