// The service program as systemd runs it: started, serving on loopback, stopped by SIGTERM;
// and the script that installs its unit.
#include "foundation/ZRConnection.h"
#include "mobileserver/api/MetodePendar.h"
#include "platform/Registry.h"
#include "platform/testing/FreePort.h"
#include "platform/testing/HostileClients.h"
#include "platform/testing/TemporaryRegistryRoot.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <httplib.h>

#include <csignal>

namespace zr {
namespace {

TEST(ProgramPendarSrv, ServesUntilSigterm) {
    testing::TemporaryRegistryRoot root;
    {
        Registry r(RegistryRoot::LocalMachine);
        ASSERT_TRUE(r.OpenKey(kCheieRegistryZROrvell, true));
        r.WriteString(QStringLiteral("PendarSrv_Parola"), QStringLiteral("Parola-12345"));
    }
    QTemporaryDir stare;
    const int port = testing::freeTcpPort(), portPagini = testing::freeTcpPort();
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("STATE_DIRECTORY"), stare.path());
    p.setProcessEnvironment(env);
    p.setReadChannel(QProcess::StandardError);
    p.start(QStringLiteral(ZR_PENDARSRV_EXE), {QStringLiteral("--api-port"), QString::number(port),
                                               QStringLiteral("--pages-port"), QString::number(portPagini)});
    ASSERT_TRUE(p.waitForStarted());
    QByteArray err;
    // The two servers start in either order: wait for both lines.
    while (!(err.contains("remote methods on port") && err.contains("disposition pages on port")) &&
           p.waitForReadyRead(10000))
        err += p.readAllStandardError();
    ASSERT_TRUE(err.contains("ZROrvell PendarSrv 17.1.61: remote methods on port")) << err.constData();
    ASSERT_TRUE(err.contains("ZROrvell PendarSrv 17.1.61: disposition pages on port")) << err.constData();

    // The pages and their grid component come from beside the program.
    httplib::Client pagini("127.0.0.1", portPagini);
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
    EXPECT_EQ(r->body, "{\"result\":[]}");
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

    ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
}

TEST(ProgramPendarSrv, RefusesToStartOnAPortOutOfRange) {
    testing::TemporaryRegistryRoot root;
    {
        Registry r(RegistryRoot::LocalMachine);
        ASSERT_TRUE(r.OpenKey(kCheieRegistryZROrvell, true));
        r.WriteString(QStringLiteral("PortPendarSrv"), QStringLiteral("65536"));
    }
    QProcess p;
    p.start(QStringLiteral(ZR_PENDARSRV_EXE), {});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_TRUE(p.readAllStandardError().contains("PortPendarSrv 65536"));
}

TEST(ProgramPendarSrv, InstallScriptWritesTheUnitAndEnablesIt) {
    QTemporaryDir d;
    const QString src = QFileInfo(QStringLiteral(ZR_PENDARSRV_EXE)).absolutePath();
    const QString jurnal = d.filePath(QStringLiteral("systemctl.log"));
    QFile stub(d.filePath(QStringLiteral("systemctl")));
    ASSERT_TRUE(stub.open(QIODevice::WriteOnly));
    stub.write(QStringLiteral("#!/bin/sh\necho \"$@\" >> %1\n").arg(jurnal).toUtf8());
    stub.close();
    stub.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QDir().mkpath(d.filePath(QStringLiteral("units")));
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZR_INSTALL_DIR"), d.filePath(QStringLiteral("opt")));
    env.insert(QStringLiteral("ZR_UNIT_DIR"), d.filePath(QStringLiteral("units")));
    env.insert(QStringLiteral("ZR_SYSTEMCTL"), stub.fileName());
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("bash"), {QStringLiteral(ZR_MOBILESERVER_DIR "/install-service.sh"), src});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    EXPECT_TRUE(QFileInfo(d.filePath(QStringLiteral("opt/ZROrvell_PendarSrv"))).isExecutable());
    for (const char* f : {"opt/www/index.html", "opt/webkit/zr.js", "opt/Translation/English.cds"})
        EXPECT_TRUE(QFileInfo::exists(d.filePath(QLatin1String(f)))) << f;
    QFile unit(d.filePath(QStringLiteral("units/ZROrvellPendarSrv.service")));
    ASSERT_TRUE(unit.open(QIODevice::ReadOnly));
    const QByteArray u = unit.readAll();
    EXPECT_TRUE(
        u.contains(("ExecStart=" + d.filePath(QStringLiteral("opt")) + "/ZROrvell_PendarSrv").toUtf8()));
    EXPECT_FALSE(u.contains("@BINDIR@"));
    QFile j(jurnal);
    ASSERT_TRUE(j.open(QIODevice::ReadOnly));
    EXPECT_EQ(j.readAll(),
              QByteArray("daemon-reload\nenable ZROrvellPendarSrv.service\nrestart "
                         "ZROrvellPendarSrv.service\n--no-pager status ZROrvellPendarSrv.service\n"));
}

TEST(ProgramPendarSrv, LinksNoWidgets) {
    QProcess p;
    p.start(QStringLiteral("ldd"), {QStringLiteral(ZR_PENDARSRV_EXE)});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QByteArray libs = p.readAllStandardOutput();
    EXPECT_TRUE(libs.contains("libQt6Core")) << libs.constData();
    EXPECT_FALSE(libs.contains("Widgets")) << libs.constData();
}

} // namespace
} // namespace zr
