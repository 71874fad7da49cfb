// The service program as systemd runs it: started, serving on loopback, stopped by SIGTERM;
// and the script that installs its unit.
#include "foundation/ZRConnection.h"
#include "mobileserver/api/MetodePendar.h"
#include "platform/Registry.h"
#include "platform/testing/FreePort.h"
#include "platform/testing/HostileClients.h"
#include "platform/testing/ServerProcess.h"
#include "platform/testing/TemporaryRegistryRoot.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <httplib.h>

#include <csignal>
#include <unistd.h>

namespace zr {
namespace {

// Starts the built service program as a separate process and checks it from outside: its start
// lines, HTTP replies, exit codes and the settings it writes. The tests use a temporary registry
// root, where settings are stored before the program starts and read back after it ends. One test
// serves both ports until SIGTERM, others cover the configure command and a refused port, and the
// last ones run the install script on trial folders and list the linked libraries.
TEST(ProgramPendarSrv, ServesUntilSigterm) {
    testing::TemporaryRegistryRoot root;
    {
        Registry r(RegistryRoot::LocalMachine);
        ASSERT_TRUE(r.OpenKey(kCheieRegistryZROrvell, true));
        // Stored before the program starts, because the device calls below log in with this same
        // password.
        r.WriteString(QStringLiteral("PendarSrv_Parola"), QStringLiteral("Parola-12345"));
    }
    QTemporaryDir stare;
    const int port = testing::freeTcpPort(), portPagini = testing::freeTcpPort();
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("STATE_DIRECTORY"), stare.path());
    p.setProcessEnvironment(env);
    // waitForReadyRead watches the current read channel, which is standard output by default. The
    // start lines come on standard error, so without this the loop below would wait for the wrong
    // stream.
    p.setReadChannel(QProcess::StandardError);
    p.start(QStringLiteral(ZR_PENDARSRV_EXE),
            {QStringLiteral("--api-port"), QString::number(port), QStringLiteral("--pages-port"),
             QString::number(portPagini), QStringLiteral("--bind"), QStringLiteral("127.0.0.1")});
    ASSERT_TRUE(p.waitForStarted());
    // Collects the output across reads, because each read empties the process's buffer and the two
    // lines may arrive in separate pieces.
    QByteArray err;
    // The two servers start in either order: wait for both lines.
    while (!(err.contains("remote methods on port") && err.contains("disposition pages on port")) &&
           p.waitForReadyRead(10000))
        err += p.readAllStandardError();
    ASSERT_TRUE(err.contains("ZROrvell PendarSrv 17.1.61: remote methods on port")) << err.constData();
    ASSERT_TRUE(err.contains("ZROrvell PendarSrv 17.1.61: disposition pages on port")) << err.constData();

    // The pages and their grid component come from beside the program.
    httplib::Client pagini("127.0.0.1", portPagini);
    // One path for each place that files are served from: the pages themselves, the shared scripts
    // and the grid component. A folder not found beside the program would show up as a status
    // other than 200.
    for (const char* cale : {"/", "/disp.js", "/webkit/zr.js", "/tabulator/js/tabulator_esm.min.mjs"}) {
        auto r = pagini.Get(cale);
        ASSERT_TRUE(r) << cale;
        EXPECT_EQ(r->status, 200) << cale;
    }

    httplib::Client c("127.0.0.1", port);
    const std::string auth =
        "Basic " +
        (kPrefixUtilizatorPendar + QStringLiteral("D1:Parola-12345")).toUtf8().toBase64().toStdString();
    auto r = c.Post((kCaleMetodaPendar + QStringLiteral("KeppAlive")).toStdString(),
                    {{"Authorization", auth}}, "", "application/json");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200) << r->body;
    // The method has no outputs, so a successful call still answers with an empty result list and
    // not with an empty body.
    EXPECT_EQ(r->body, "{\"result\":[]}");
    // The same call without credentials must fail, which shows that the 200 above came from the
    // password and not from an open method.
    r = c.Post((kCaleMetodaPendar + QStringLiteral("KeppAlive")).toStdString(), {}, "", "application/json");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 401);

    // Both ports hold against slow, idle and foreign clients; the devices' calls answer at once.
    testing::expectHoldsAgainstHostileClients(
        port,
        testing::request("POST", (kCaleMetodaPendar + QStringLiteral("KeppAlive")).toStdString(),
                         "127.0.0.1:" + std::to_string(port), "", "Authorization: " + auth + "\r\n"),
        200);
    testing::expectHoldsAgainstHostileClients(
        portPagini, testing::request("POST", "/api/poll", "127.0.0.1:" + std::to_string(portPagini)), 200);
    // The device's session folder lies in the state folder systemd gives.
    EXPECT_FALSE(
        QDir(stare.filePath(QStringLiteral("temp"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
    // Only the loopback address was bound.
    QTcpSocket altaAdresa;
    altaAdresa.connectToHost(QHostAddress(QStringLiteral("127.0.0.2")), static_cast<quint16>(port));
    EXPECT_FALSE(altaAdresa.waitForConnected(2000));

    ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
    ASSERT_TRUE(p.waitForFinished(30000));
    // A process that a signal kills is reported as CrashExit. NormalExit with code 0 therefore
    // means that the program caught SIGTERM and ended by itself.
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
}

TEST(ProgramPendarSrv, ConfigureWritesTheMachinesConnectionAndTheDevicePassword) {
    testing::TemporaryRegistryRoot root;
    QProcess ajutor;
    ajutor.start(QStringLiteral(ZR_PENDARSRV_EXE), {QStringLiteral("--help")});
    ASSERT_TRUE(ajutor.waitForFinished(30000));
    const QByteArray text = ajutor.readAllStandardOutput();
    EXPECT_TRUE(text.contains("configure --server")) << text.constData();
    EXPECT_TRUE(text.contains("--bind")) << text.constData();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The command line carries the names of these variables, not the passwords, because arguments
    // can be read in the process list by other users of the machine.
    env.insert(QStringLiteral("ZR_T_DB"), QStringLiteral("db-secret"));
    env.insert(QStringLiteral("ZR_T_DEV"), QStringLiteral("Device-98765"));
    const QStringList baza{
        QStringLiteral("configure"),  QStringLiteral("--server"), QStringLiteral("PostgreSQL"),
        QStringLiteral("--host"),     QStringLiteral("db.local"), QStringLiteral("--port"),
        QStringLiteral("5433"),       QStringLiteral("--user"),   QStringLiteral("zr"),
        QStringLiteral("--database"), QStringLiteral("fabrica")};
    // ZR_T_NONE is not set, so naming it for either password must end with code 2. The successful
    // case comes last, and the settings read after the loop are the ones it wrote.
    const struct {
        QStringList extra;
        int rc;
    } cazuri[] = {
        {{QStringLiteral("--password-env"), QStringLiteral("ZR_T_NONE")}, 2},
        {{QStringLiteral("--password-env"), QStringLiteral("ZR_T_DB"),
          QStringLiteral("--device-password-env"), QStringLiteral("ZR_T_NONE")},
         2},
        {{QStringLiteral("--password-env"), QStringLiteral("ZR_T_DB"),
          QStringLiteral("--device-password-env"), QStringLiteral("ZR_T_DEV")},
         0},
    };
    for (const auto& c : cazuri) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(ZR_PENDARSRV_EXE), baza + c.extra);
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), c.rc)
            << c.extra.join(u' ').toStdString() << p.readAllStandardError().constData();
    }
    Registry r(RegistryRoot::LocalMachine);
    ASSERT_TRUE(r.OpenKeyReadOnly(kCheieRegistryZROrvell));
    EXPECT_EQ(r.ReadString(QStringLiteral("HostName")), QStringLiteral("db.local"));
    EXPECT_EQ(r.ReadString(QStringLiteral("Database")), QStringLiteral("fabrica"));
    EXPECT_EQ(r.ReadString(QStringLiteral("PendarSrv_Parola")), QStringLiteral("Device-98765"));
    // The database password is stored in a coded form, and applying CodificaParola to the stored
    // text gives back the original.
    EXPECT_EQ(CodificaParola(r.ReadString(QStringLiteral("Parola"))), QStringLiteral("db-secret"));
}

TEST(ProgramPendarSrv, RefusesToStartOnAPortOutOfRange) {
    testing::TemporaryRegistryRoot root;
    {
        Registry r(RegistryRoot::LocalMachine);
        ASSERT_TRUE(r.OpenKey(kCheieRegistryZROrvell, true));
        // One above the highest TCP port, 65535. The value must stop the program instead of being
        // cut to 16 bits, which would turn it into 0.
        r.WriteString(QStringLiteral("PortPendarSrv"), QStringLiteral("65536"));
    }
    QProcess p;
    p.start(QStringLiteral(ZR_PENDARSRV_EXE), {});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 1);
    // The message must name both the setting and its value, so that whoever reads the service's
    // log knows what to correct.
    EXPECT_TRUE(p.readAllStandardError().contains("PortPendarSrv 65536"));
}

TEST(ProgramPendarSrv, InstallScriptWritesTheUnitAndEnablesIt) {
    // Skipped rather than failed for an ordinary user, so the rest of the suite can still run
    // without root rights.
    if (geteuid() != 0)
        GTEST_SKIP() << "the script installs as root";
    testing::InstallTrial t;
    // Opening for writing creates both files empty before the script runs. The permission check
    // further down therefore covers files that already exist, as on a machine that is being
    // updated.
    for (const char* f : {"etc/registry-secrets.ini", "etc/pendarsrv.env"})
        ASSERT_TRUE(QFile(t.path(QLatin1String(f))).open(QIODevice::WriteOnly)) << f;
    const QString src = QFileInfo(QStringLiteral(ZR_PENDARSRV_EXE)).absolutePath();
    ASSERT_EQ(
        t.run(QStringLiteral(ZR_MOBILESERVER_DIR "/install-service.sh"), {src}, QStringLiteral("pendarsrv")),
        0)
        << t.output().constData();
    EXPECT_TRUE(QFileInfo(t.path(QStringLiteral("opt/pendarsrv/ZROrvell_PendarSrv"))).isExecutable());
    // One file from each installed folder is enough to notice that a whole folder was not copied.
    for (const char* f : {"opt/pendarsrv/www/index.html", "opt/pendarsrv/webkit/zr.js",
                          "opt/pendarsrv/Translation/English.cds"})
        EXPECT_TRUE(QFileInfo::exists(t.path(QLatin1String(f)))) << f;
    // The password and the login key: the service's alone.
    for (const char* f : {"etc/registry-secrets.ini", "etc/pendarsrv.env"})
        EXPECT_EQ(QFileInfo(t.path(QLatin1String(f))).permissions() &
                      (QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::WriteGroup),
                  0)
            << f;
    const QByteArray u = t.file(QStringLiteral("units/ZROrvellPendarSrv.service"));
    EXPECT_TRUE(u.contains(
        ("ExecStart=" + t.path(QStringLiteral("opt/pendarsrv")) + "/ZROrvell_PendarSrv").toUtf8()));
    // The minus sign before the path tells systemd to start the service even when the environment
    // file is absent. StateDirectory= makes systemd pass the STATE_DIRECTORY variable that the
    // first test sets by hand.
    for (const char* line :
         {"User=zrorvell", "EnvironmentFile=-/etc/zrorvell/pendarsrv.env", "StateDirectory="})
        EXPECT_TRUE(u.contains(line)) << line;
    // A placeholder left in the unit would mean that the script copied the template without
    // filling in the program's folder.
    EXPECT_FALSE(u.contains("@BINDIR@"));
    // The whole log is compared, so the order counts too: systemd must reload its units before it
    // can enable and restart the new one, and no further call may appear.
    EXPECT_EQ(t.file(QStringLiteral("systemctl.log")),
              QByteArray("daemon-reload\nenable ZROrvellPendarSrv.service\nrestart "
                         "ZROrvellPendarSrv.service\n--no-pager status ZROrvellPendarSrv.service\n"));
}

TEST(ProgramPendarSrv, LinksNoWidgets) {
    QProcess p;
    // ldd also lists libraries that come in through other libraries, so an indirect dependency on
    // the widgets would be found as well.
    p.start(QStringLiteral("ldd"), {QStringLiteral(ZR_PENDARSRV_EXE)});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QByteArray libs = p.readAllStandardOutput();
    // Shows that ldd really listed the program's libraries; with empty output the check for
    // Widgets below would pass without proving anything.
    EXPECT_TRUE(libs.contains("libQt6Core")) << libs.constData();
    EXPECT_FALSE(libs.contains("Widgets")) << libs.constData();
}

} // namespace
} // namespace zr
