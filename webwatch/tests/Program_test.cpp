// The web watch's program as systemd runs it: started with the login key of its environment,
// serving its pages, stopped by SIGTERM; and the script that installs it as a service.
#include "platform/testing/HostileClients.h"
#include "platform/testing/ServerProcess.h"
#include "platform/testing/TemporaryRegistryRoot.h"

#include <QFileInfo>
#include <gtest/gtest.h>

#include <unistd.h>

namespace zr {
namespace {

const QString kProgram = QStringLiteral(ZR_WEBWATCH_DIR "/ZROrvell_WebServer");

// Also held against slow, idle and foreign clients while it serves.
TEST(ProgramWebServer, ServesItsPagesUntilSigterm) {
    testing::TemporaryRegistryRoot registry;
    const int port = testing::freeTcpPort();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZR_LOGIN_KEY"), QStringLiteral("abcdefghijklmnopqrs"));
    env.insert(QStringLiteral("ZR_LOGIN_MARKER"), QStringLiteral("12345678"));
    testing::ServerProcess p(kProgram, {QStringLiteral("--port"), QString::number(port)}, env);
    const QByteArray started =
        QStringLiteral("ZROrvell_WebServer: http://127.0.0.1:%1/\n").arg(port).toUtf8();
    ASSERT_TRUE(p.waitFor(started)) << p.output().constData();
    testing::expectHoldsAgainstHostileClients(
        port, testing::request("POST", "/api/poll", "127.0.0.1:" + std::to_string(port)), 200);
    testing::expectServesPagesUntilSigterm(p, started, port);
}

// A key of the wrong length would turn every stored password away: the program does not start.
TEST(ProgramWebServer, RefusesALoginKeyOfTheWrongLength) {
    testing::TemporaryRegistryRoot registry;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZR_LOGIN_KEY"), QStringLiteral("short"));
    env.insert(QStringLiteral("ZR_LOGIN_MARKER"), QStringLiteral("12345678"));
    testing::ServerProcess p(kProgram, {QStringLiteral("--port"), QString::number(testing::freeTcpPort())},
                             env);
    ASSERT_TRUE(p.waitForExit());
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_TRUE(p.output().contains("ZROrvell_WebServer: The password key must have 19"))
        << p.output().constData();
}

TEST(ProgramWebServer, InstallScriptPutsTheProgramItsGridAndItsUnitInPlace) {
    if (geteuid() != 0)
        GTEST_SKIP() << "the script installs as root";
    testing::InstallTrial t;
    for (const char* secret : {"etc/registry-secrets.ini", "etc/webwatch.env"})
        ASSERT_TRUE(QFile(t.path(QLatin1String(secret))).open(QIODevice::WriteOnly));
    const QString build = QFileInfo(QStringLiteral(ZR_WEBWATCH_DIR "/../..")).canonicalFilePath();
    ASSERT_EQ(t.run(QStringLiteral(ZR_WEBWATCH_SOURCE_DIR "/install-service.sh"),
                    {build, QStringLiteral("--no-start")}, QStringLiteral("webwatch")),
              0)
        << t.output().constData();
    EXPECT_TRUE(QFileInfo(t.path(QStringLiteral("opt/webwatch/ZROrvell_WebServer"))).isExecutable());
    for (const char* f :
         {"opt/webwatch/www/index.html", "opt/webwatch/webkit/zr.js", "opt/webwatch/Translation/English.cds",
          "opt/node_modules/tabulator-tables/dist/js/tabulator_esm.min.mjs"})
        EXPECT_TRUE(QFileInfo::exists(t.path(QLatin1String(f)))) << f;
    EXPECT_EQ(QFileInfo(t.path(QStringLiteral("opt/webwatch/temp"))).permissions() & 0x0077, 0);
    for (const char* secret : {"etc/registry-secrets.ini", "etc/webwatch.env"})
        EXPECT_EQ(QFileInfo(t.path(QLatin1String(secret))).permissions() &
                      (QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::WriteGroup),
                  0)
            << secret;
    EXPECT_TRUE(t.file(QStringLiteral("units/ZROrvell_WebServer.service")).contains("EnvironmentFile="));
    // Not started: enabled for the next boot only.
    EXPECT_EQ(t.file(QStringLiteral("systemctl.log")),
              QByteArray("daemon-reload\nenable ZROrvell_WebServer.service\n"));
}

} // namespace
} // namespace zr
