// The start-up every web server program shares: its command line, where it finds its state and
// npm packages, and the stop signals it waits for.
#include "platform/web/ServerStartup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <pthread.h>
#include <thread>

namespace zr {
namespace {

// One command line and its expected outcome. The arguments leave out the program name. An empty
// port means the option was not given, which differs from port 0. For a refused line the ports are
// not checked, and eroare is a fragment of the message.
struct CazLinie {
    const char* nume;
    QStringList args;
    bool ok;
    std::optional<int> port, portPagini;
    const char* eroare;
};

TEST(ServerCommandLine, PortsAndErrors) {
    // The range is closed at both ends: 0 and 65535 pass, 65536 and -1 do not. The number may
    // follow the option as its own argument or after an equals sign. Text such as 80a is refused
    // whole and not read as 80.
    const CazLinie cazuri[] = {
        {"none", {}, true, std::nullopt, std::nullopt, ""},
        {"both", {"--port", "8080", "--pages-port", "0"}, true, 8080, 0, ""},
        {"highest", {"--port=65535"}, true, 65535, std::nullopt, ""},
        {"above", {"--port", "65536"}, false, {}, {}, "--port 65536 is not a port (0..65535)"},
        {"negative", {"--pages-port", "-1"}, false, {}, {}, "--pages-port -1 is not a port"},
        {"text", {"--port", "80a"}, false, {}, {}, "--port 80a is not a port"},
        {"empty", {"--port", ""}, false, {}, {}, "is not a port"},
        {"unknown", {"--porta", "1"}, false, {}, {}, "porta"},
        {"no value", {"--port"}, false, {}, {}, "port"},
    };
    for (const CazLinie& c : cazuri) {
        // A new parser for every row, so no value is carried over. The options must be added
        // before parse, which refuses names it does not know.
        ServerCommandLine cli(QStringLiteral("test"));
        cli.addPort(QStringLiteral("port"), QStringLiteral("p"));
        cli.addPort(QStringLiteral("pages-port"), QStringLiteral("p"));
        QString eroare;
        // The program name goes first, as in argv, because the parser does not treat the first
        // entry as an option.
        EXPECT_EQ(cli.parse(QStringList{QStringLiteral("prog")} + c.args, eroare), c.ok) << c.nume;
        if (c.ok) {
            EXPECT_EQ(cli.port(QStringLiteral("port")), c.port) << c.nume;
            EXPECT_EQ(cli.port(QStringLiteral("pages-port")), c.portPagini) << c.nume;
        } else {
            EXPECT_TRUE(eroare.contains(QLatin1String(c.eroare))) << c.nume << ": " << eroare.toStdString();
        }
    }
}

TEST(ServerCommandLine, BindOnlyWhenOfferedAndGiven) {
    WebServerSettings w;
    ServerCommandLine fara(QStringLiteral("test"));
    fara.addBind();
    QString eroare;
    ASSERT_TRUE(fara.parse({QStringLiteral("prog")}, eroare));
    // The option was offered but not given, so applyBind leaves the address that the settings
    // started with.
    fara.applyBind(w);
    EXPECT_EQ(w.bindAddress, QStringLiteral("0.0.0.0"));

    ServerCommandLine cu(QStringLiteral("test"));
    cu.addBind();
    ASSERT_TRUE(
        cu.parse({QStringLiteral("prog"), QStringLiteral("--bind"), QStringLiteral("127.0.0.1")}, eroare));
    // The same settings object is used again, so this shows the given address replacing the
    // earlier one.
    cu.applyBind(w);
    EXPECT_EQ(w.bindAddress, QStringLiteral("127.0.0.1"));

    // A program without the option refuses it.
    ServerCommandLine nu(QStringLiteral("test"));
    EXPECT_FALSE(nu.parse({QStringLiteral("prog"), QStringLiteral("--bind"), QStringLiteral("::1")}, eroare));
}

// The folders are created from the least preferred to the most preferred, so each new one has to
// win over the answer before it. The build path is the fallback when neither place has the package
// with its dist folder.
TEST(ServerStartup, NodeModulesBesideTheProgramThenItsParentThenTheBuild) {
    QTemporaryDir d;
    const QString prog = d.filePath(QStringLiteral("opt/program"));
    ASSERT_TRUE(QDir().mkpath(prog));
    const QString build = QStringLiteral("/build/node_modules");
    EXPECT_EQ(webNodeModules(prog, build), build);
    // A package folder without its distribution files is no installed package.
    ASSERT_TRUE(QDir().mkpath(d.filePath(QStringLiteral("opt/node_modules/tabulator-tables"))));
    EXPECT_EQ(webNodeModules(prog, build), build);
    ASSERT_TRUE(QDir().mkpath(d.filePath(QStringLiteral("opt/node_modules/tabulator-tables/dist"))));
    EXPECT_EQ(webNodeModules(prog, build), d.filePath(QStringLiteral("opt/node_modules")));
    ASSERT_TRUE(QDir().mkpath(prog + QStringLiteral("/node_modules/tabulator-tables/dist")));
    // The parent's folder still exists here, so this proves the order and not just the search.
    EXPECT_EQ(webNodeModules(prog, build), prog + QStringLiteral("/node_modules"));
}

TEST(ServerStartup, StateFolderFromSystemdElseTheUsersDataFolder) {
    // The environment belongs to the whole process, so both variables are saved and put back for
    // later tests. qgetenv gives an empty result for an unset variable as well as an empty one,
    // hence the separate flags.
    const QByteArray inainte = qgetenv("STATE_DIRECTORY"), dateInainte = qgetenv("XDG_DATA_HOME");
    const bool era = qEnvironmentVariableIsSet("STATE_DIRECTORY"),
               dateEra = qEnvironmentVariableIsSet("XDG_DATA_HOME");
    QTemporaryDir acasa;
    qputenv("XDG_DATA_HOME", QFile::encodeName(acasa.path()));
    // An unset variable and an empty one must act alike: the folder then lies under the user's
    // data folder and exists when the call returns.
    for (const char* valoare : {static_cast<const char*>(nullptr), ""}) {
        if (valoare)
            qputenv("STATE_DIRECTORY", valoare);
        else
            qunsetenv("STATE_DIRECTORY");
        const QString f = serverStateFolder();
        EXPECT_TRUE(f.startsWith(acasa.path())) << f.toStdString();
        EXPECT_TRUE(QFileInfo(f).isDir()) << f.toStdString();
    }
    qputenv("STATE_DIRECTORY", "/var/lib/zr");
    EXPECT_EQ(serverStateFolder(), QStringLiteral("/var/lib/zr"));
    // systemd separates several state folders with colons; the first one is used.
    qputenv("STATE_DIRECTORY", "/var/lib/zr:/var/lib/other");
    EXPECT_EQ(serverStateFolder(), QStringLiteral("/var/lib/zr"));
    // A variable that was unset is removed again and not left empty. The checks above are not
    // fatal, so the lines here are reached after a failed one too.
    era ? qputenv("STATE_DIRECTORY", inainte) : qunsetenv("STATE_DIRECTORY");
    dateEra ? qputenv("XDG_DATA_HOME", dateInainte) : qunsetenv("XDG_DATA_HOME");
}

TEST(ServerStartup, PagesServeOnlyTheirOwnFolders) {
    const WebServerSettings w =
        webPagesSettings(QStringLiteral("/opt/p"), QStringLiteral("/var/t"), QStringLiteral("/opt/p/webkit"),
                         QStringLiteral("/opt/node_modules"), QStringLiteral("Prog_"));
    // The root is the www folder, not the program folder above it, so the program's other files
    // are not served from there.
    EXPECT_EQ(w.staticRoots, QStringList{QStringLiteral("/opt/p/www")});
    EXPECT_EQ(w.mounts.value(QStringLiteral("tabulator")),
              QStringLiteral("/opt/node_modules/tabulator-tables/dist"));
    EXPECT_EQ(w.mounts.value(QStringLiteral("webkit")), QStringLiteral("/opt/p/webkit"));
    // The count catches a further mount that the two lookups above would not notice.
    EXPECT_EQ(w.mounts.size(), 2);
    EXPECT_EQ(w.tempFolder, QStringLiteral("/var/t"));
    EXPECT_EQ(w.cookiePrefix, QStringLiteral("Prog_"));
}

// The signal sent to the waiting thread is taken by it, not delivered: the process lives on.
TEST(StopSignals, TheWaitingThreadTakesTheSignal) {
    for (const int trimis : {SIGTERM, SIGINT}) {
        int primit = 0;
        std::atomic<bool> gata{false};
        std::thread t([&] {
            // Built inside the thread and before the flag is set. If the signal came earlier, its
            // default action would end the whole test program.
            const StopSignals stop;
            gata = true;
            primit = stop.wait();
        });
        // The flag says that StopSignals exists, not that wait has begun. A signal arriving
        // between the two must still be kept for wait.
        while (!gata)
            std::this_thread::yield();
        // Sent to this one thread, so the main thread cannot receive it instead.
        pthread_kill(t.native_handle(), trimis);
        // primit is a plain int; joining first makes the thread's write visible here and rules out
        // a race.
        t.join();
        EXPECT_EQ(primit, trimis);
    }
}

} // namespace
} // namespace zr
