// The web station's program as systemd runs it: started, serving its pages, stopped by SIGTERM;
// the command lines it refuses; and the script that installs it as a service.
#include "platform/testing/HostileClients.h"
#include "platform/testing/ServerProcess.h"
#include "platform/testing/TemporaryRegistryRoot.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace zr {
namespace {

// Runs the built program and its shell scripts as real child processes and judges them by output,
// exit code and the files they leave. The program is started to serve and to be stopped, then with
// command lines it must refuse, then for its help. The install script works on a trial tree whose
// files, rights and systemctl calls are inspected, and the demo script is run with its folder lock
// held and then free.
const QString kProgram = QStringLiteral(ZR_WEBSTATION_DIR "/ZROrvell_ClientSrv");

// Also held against slow, idle and foreign clients while it serves.
TEST(ProgramClientSrv, ServesItsPagesUntilSigterm) {
    // Declared before the process, so it is destroyed after it and the registry root lasts as long
    // as the program runs.
    testing::TemporaryRegistryRoot registry;
    const int port = testing::freeTcpPort();
    testing::ServerProcess p(kProgram, {QStringLiteral("--port"), QString::number(port),
                                        QStringLiteral("--bind"), QStringLiteral("127.0.0.1")});
    const QByteArray started =
        QStringLiteral("ZROrvell_ClientSrv: http://127.0.0.1:%1/\n").arg(port).toUtf8();
    // The start line is the sign that the port is open; connecting earlier could be refused.
    // Without it the rest of the test has nothing to talk to.
    ASSERT_TRUE(p.waitFor(started)) << p.output().constData();
    testing::expectHoldsAgainstHostileClients(
        port, testing::request("POST", "/api/poll", "127.0.0.1:" + std::to_string(port)), 200);
    // Has to come last, since it ends the process. Running after the hostile clients, it also
    // shows that the pages are still served once they have been there.
    testing::expectServesPagesUntilSigterm(p, started, port);
}

TEST(ProgramClientSrv, RefusesWhatItCannotServe) {
    testing::TemporaryRegistryRoot registry;
    QTcpServer busy;
    // Port 0 lets the system pick a free port. The listener stays open until the test ends, so the
    // last case finds that port taken on the same address, 127.0.0.1.
    ASSERT_TRUE(busy.listen(QHostAddress::LocalHost, 0));
    const QString taken = QString::number(busy.serverPort());
    const struct {
        QStringList args;
        // A part of the output, not the whole of it. 65536 is the first number above the highest
        // TCP port, 65535.
        const char* message;
    } cases[] = {
        {{QStringLiteral("--port"), QStringLiteral("65536")},
         "ZROrvell_ClientSrv: --port 65536 is not a port"},
        {{QStringLiteral("--port"), QStringLiteral("x1")}, "--port x1 is not a port"},
        {{QStringLiteral("--porta"), QStringLiteral("1")}, "porta"},
        {{QStringLiteral("--port"), taken, QStringLiteral("--bind"), QStringLiteral("127.0.0.1")},
         "ZROrvell_ClientSrv: cannot listen on 127.0.0.1:"},
    };
    for (const auto& c : cases) {
        testing::ServerProcess p(kProgram, c.args);
        // A program that accepted the bad arguments would go on serving and have no exit code to
        // compare.
        ASSERT_TRUE(p.waitForExit()) << c.message;
        EXPECT_EQ(p.exitCode(), 1) << c.message;
        EXPECT_TRUE(p.output().contains(c.message)) << p.output().constData();
    }
}

TEST(ProgramClientSrv, HelpListsTheConfigureVerb) {
    testing::ServerProcess p(kProgram, {QStringLiteral("--help")});
    ASSERT_TRUE(p.waitForExit());
    // Help is a success and ends with 0, where the refused command lines end with 1.
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_TRUE(p.output().contains("configure --server")) << p.output().constData();
    EXPECT_FALSE(p.output().contains("device-password-env"))
        << "the devices' password is the mobile server's";
}

TEST(ProgramClientSrv, InstallScriptPutsTheProgramItsGridAndItsUnitInPlace) {
    if (geteuid() != 0)
        GTEST_SKIP() << "the script installs as root";
    testing::InstallTrial t;
    // The secrets file exists before the script runs, so the rights checked further down are those
    // the script leaves on a file it found there.
    ASSERT_TRUE(QFile(t.path(QStringLiteral("etc/registry-secrets.ini"))).open(QIODevice::WriteOnly));
    // The build folder: the program lies in <build>/webstation/app.
    const QString build = QFileInfo(QStringLiteral(ZR_WEBSTATION_DIR "/../..")).canonicalFilePath();
    ASSERT_EQ(t.run(QStringLiteral(ZR_WEBSTATION_SOURCE_DIR "/install-service.sh"), {build},
                    QStringLiteral("webstation")),
              0)
        << t.output().constData();
    EXPECT_TRUE(QFileInfo(t.path(QStringLiteral("opt/webstation/ZROrvell_ClientSrv"))).isExecutable());
    // One file or folder stands for each part installed: pages, webkit scripts, translations, the
    // sounds folder, and the grid library, which lies beside the webstation folder and not in it.
    for (const char* f : {"opt/webstation/www/index.html", "opt/webstation/webkit/zr.js",
                          "opt/webstation/Translation/English.cds", "opt/webstation/files",
                          "opt/node_modules/tabulator-tables/dist/js/tabulator_esm.min.mjs"})
        EXPECT_TRUE(QFileInfo::exists(t.path(QLatin1String(f)))) << f;
    // Sessions' folders and the database password: the service's alone.
    EXPECT_EQ(QFileInfo(t.path(QStringLiteral("opt/webstation/temp"))).permissions() & 0x0077, 0);
    // The group's read right is left out of the mask on purpose: the group may read this file,
    // while others may neither read nor write it.
    EXPECT_EQ(QFileInfo(t.path(QStringLiteral("etc/registry-secrets.ini"))).permissions() &
                  (QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::WriteGroup),
              0);
    const QByteArray unit = t.file(QStringLiteral("units/ZROrvellClientSrv.service"));
    EXPECT_TRUE(unit.contains("User=zrorvell"));
    // The office's sound upload writes "files": the service user owns it and may write it there.
    const QString opt = t.path(QStringLiteral("opt/webstation"));
    EXPECT_TRUE(unit.contains(("ReadWritePaths=" + opt + "/temp " + opt + "/files").toUtf8()))
        << unit.constData();
    EXPECT_EQ(QFileInfo(opt + QStringLiteral("/files")).ownerId(), geteuid());
    // The whole log is compared, so order counts: systemd must reload its units before it can
    // enable and restart the new one, and restart also replaces an instance that already runs.
    EXPECT_EQ(
        t.file(QStringLiteral("systemctl.log")),
        QByteArray("daemon-reload\nenable ZROrvellClientSrv.service\nrestart ZROrvellClientSrv.service\n"
                   "--no-pager status ZROrvellClientSrv.service\n"));
}

TEST(ProgramClientSrv, TheWebDemoRefusesToStartOverARunningOne) {
    QTemporaryDir build;
    const QString work = build.filePath(QStringLiteral("demo-web"));
    ASSERT_TRUE(QDir().mkpath(work + QStringLiteral("/db")));
    // A witness in the database folder: if the refused demo cleared that folder, this file would
    // be gone.
    QFile marker(work + QStringLiteral("/db/marker"));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    const auto demo = [&] {
        QProcess p;
        // Joins stderr to stdout, so the messages are found whichever stream the script writes
        // them to.
        p.setProcessChannelMode(QProcess::MergedChannels);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // A value set in the tester's own environment must not reach the script, which is to work
        // in the folder prepared above.
        env.remove(QStringLiteral("ZR_DEMO_WEB_DIR"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("bash"),
                {QStringLiteral(ZR_WEBSTATION_SOURCE_DIR "/demo-web.sh"), build.path()});
        EXPECT_TRUE(p.waitForFinished(30000));
        return std::make_pair(p.exitCode(), QString::fromUtf8(p.readAll()));
    };
    {
        // A demo that runs holds the folder's lock.
        const int fd =
            ::open(QFile::encodeName(work + QStringLiteral("/.lock")).constData(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        // The lock belongs to this open file, so a script that opens the file anew meets it as a
        // foreign lock. LOCK_NB makes the test fail at once rather than hang if the lock is
        // already held.
        ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
        const auto [code, out] = demo();
        ::close(fd);
        EXPECT_EQ(code, 1);
        EXPECT_TRUE(out.contains(QStringLiteral("a demo already runs from ") + QDir(work).canonicalPath()))
            << out.toStdString();
        EXPECT_TRUE(marker.exists()) << "the running demo's servers are left alone";
    }
    // Without it the demo goes on (and here stops at the missing programs).
    const auto [code, out] = demo();
    // Both runs end with 1, so only the message tells the refusal over a lock from the stop at
    // missing programs.
    EXPECT_EQ(code, 1);
    EXPECT_FALSE(out.contains(QStringLiteral("already runs"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("is missing"))) << out.toStdString();
}

} // namespace
} // namespace zr
