// The program as a device starts it: what is delivered in "StartUp" beside it reaches the home
// folder first (here the device's provisioned settings), then the window reads it.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>

namespace zr {
namespace {

// A missing file reads as empty, so the wait below can poll before the program has created it.
QByteArray citeste(const QString& f) {
    QFile x(f);
    return x.open(QIODevice::ReadOnly) ? x.readAll() : QByteArray();
}

TEST(ProgramPendar, StartUpFilesReachTheHomeFolderBeforeTheSettingsAreRead) {
    // The folder is made beside the executable, where the program looks for it.
    const QString startUp =
        QFileInfo(QStringLiteral(ZR_PENDAR_EXE)).absolutePath() + QStringLiteral("/StartUp");
    const QString livrat = startUp + QStringLiteral("/Documents/ZROrvell_Pendar");
    ASSERT_TRUE(QDir().mkpath(livrat));
    {
        // The block closes the file, so its content is on disk before the program starts.
        QFile f(livrat + QStringLiteral("/Settings.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Server]\r\nHostName=10.1.2.3\r\n");
    }
    QTemporaryDir acasa;
    QDir().mkpath(acasa.filePath(QStringLiteral("Documents")));
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Home, documents and configuration all point into the temporary folder, and the offscreen
    // platform needs no display.
    env.insert(QStringLiteral("HOME"), acasa.path());
    env.insert(QStringLiteral("XDG_DOCUMENTS_DIR"), acasa.filePath(QStringLiteral("Documents")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), acasa.filePath(QStringLiteral(".config")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(ZR_PENDAR_EXE), {});
    ASSERT_TRUE(p.waitForStarted());
    const QString ini = acasa.filePath(QStringLiteral("Documents/ZROrvell_Pendar/Settings.ini"));
    // The delivered file has no DeviceID, so its appearance shows that the settings were read and
    // saved.
    const bool citit = QTest::qWaitFor([&] { return citeste(ini).contains("DeviceID="); }, 30000);
    ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
    const bool oprit = p.waitForFinished(30000);
    if (!oprit) {
        p.kill();
        p.waitForFinished(10000);
    }
    // Cleaning comes before the assertions, because a failed ASSERT returns at once and would
    // leave the folder for the next start.
    QDir(startUp).removeRecursively();
    ASSERT_TRUE(citit) << p.readAllStandardError().constData();
    EXPECT_TRUE(oprit);
    // The delivered host is kept and the identifier is added after it.
    EXPECT_TRUE(citeste(ini).startsWith("[Server]\r\nHostName=10.1.2.3\r\nDeviceID="))
        << citeste(ini).constData();
}

} // namespace
} // namespace zr
