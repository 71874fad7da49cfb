// zr_station_driver: a station without a window. Codes come one a line on standard input;
// after each the big message is printed as "<colour> <text>". See StationDriver.h.
#include "tools/StationDriver/ScanBench.h"
#include "tools/StationDriver/StationDriver.h"

#include "foundation/ZRConnection.h"
#include "platform/Exceptions.h"
#include "platform/NumberText.h"
#include "platform/db/SqlTrace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>

#include <cstdio>
#include <cstdlib>

namespace {

// Goes to standard output for --help and to standard error after a UsageError. The option names
// here and the lists given to readOptions are kept in step by hand.
const char* const kUsage =
    "usage:\n"
    "  zr_station_driver [--station N] [--badge CODE] [--workplace NAME] [--location PLACE]\n"
    "                    [--barcode-folder DIR] [--registry-root DIR] [--trace on]\n"
    "      creates the station's core from the registry settings, logs the badge in, then\n"
    "      handles the codes of standard input, one a line, until its end or SHUTDOWN.\n"
    "      --workplace and --location name this computer's workplace and place (default: the\n"
    "      station's settings, else the computer's name); readings move elements to the place.\n"
    "      --barcode-folder writes each found code into DIR/Barcode.txt.\n"
    "      --trace on writes every statement sent to the server to standard error, with its\n"
    "      parameters by name (never their values), and each connect and transaction\n"
    "  zr_station_driver configure --server PostgreSQL|MySQL|\"SQL Server\" --host H [--port P]\n"
    "      --user U --database D --password-env VAR [--station N] [--registry-root DIR]\n"
    "      writes the station computer's database settings (the password is read from the\n"
    "      environment variable VAR); MySQL stands for MySQL and MariaDB. Earlier settings are\n"
    "      replaced, and said so: use --registry-root (or ZR_REGISTRY_ROOT) to keep them\n"
    "  zr_station_driver bench [--station N] --badge CODE [--scans N] [--registry-root DIR]\n"
    "      scans N windows of this year through the station (default 1000) and as many with\n"
    "      the same statements sent directly; prints median and 99th percentile of both\n"
    "  zr_station_driver bench-stations [--station N] --badge CODE --stations K [--scans N]\n"
    "      [--seconds S] [--registry-root DIR]\n"
    "      K stations at once, each on its own connection, each scanning N windows of its own\n"
    "      (default 200) over and over for S seconds (default 10; 0: once); prints scans per\n"
    "      second, median, 99th percentile and errors, and checks that every window was read\n"
    "      and logged once per scan\n";

// It does not derive from std::exception, so main tells the two apart by type: a UsageError prints
// the usage and ends with exit code 2, another failure ends with 1.
struct UsageError {
    QString text;
};

// Reads the arguments as pairs of name and value and keeps the names without their dashes:
// "--station 5 --badge B" gives station = 5 and badge = B. A value is taken as it stands, even
// when it starts with dashes. When an option is repeated the last value wins, because insert
// replaces the earlier one.
QHash<QString, QString> readOptions(const QStringList& args, const QStringList& allowed) {
    QHash<QString, QString> opts;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // Comes before the general test because that one repeats the argument in its message,
        // which for --password=... would print the password itself.
        if (a == QLatin1String("--password") || a.startsWith(QLatin1String("--password=")))
            throw UsageError{QStringLiteral("the password is never given on the command line: put it in an "
                                            "environment variable and name it with --password-env")};
        if (!a.startsWith(QLatin1String("--")) || !allowed.contains(a.mid(2)))
            throw UsageError{QStringLiteral("unknown argument ") + a};
        if (i + 1 >= args.size())
            throw UsageError{a + QStringLiteral(" needs a value")};
        opts.insert(a.mid(2), args[++i]);
    }
    return opts;
}

// An absent option gives 0. With low = 1 a result of 0 therefore means "not given", but with low =
// 0 it can also be a typed 0, so a caller that must tell them apart asks opts.contains first. A
// value outside low to high throws instead of being clamped.
int readNumber(const QHash<QString, QString>& opts, const QString& name, int low, int high) {
    if (!opts.contains(name))
        return 0;
    const std::optional<int> n = zr::readInt32(opts.value(name).trimmed());
    if (!n || *n < low || *n > high)
        throw UsageError{QStringLiteral("--%1 takes a number from %2 to %3").arg(name).arg(low).arg(high)};
    return *n;
}

// Passes the folder on through the environment of this process, so it has to run before the first
// object that reads the registry. Without the option nothing is changed, and a ZR_REGISTRY_ROOT
// already in the environment stays in force.
void useRegistryRoot(const QHash<QString, QString>& opts) {
    if (!opts.contains(QStringLiteral("registry-root")))
        return;
    const QString dir = QDir(opts.value(QStringLiteral("registry-root"))).absolutePath();
    if (!QDir().mkpath(dir))
        throw UsageError{QStringLiteral("the registry folder %1 cannot be made").arg(dir)};
    qputenv("ZR_REGISTRY_ROOT", QFile::encodeName(dir));
}

// Options, password variable and registry folder are checked before the first write, so a usage
// error leaves the stored settings as they were.
int configure(const QStringList& args, QTextStream& out) {
    const auto opts =
        readOptions(args, {QStringLiteral("server"), QStringLiteral("host"), QStringLiteral("port"),
                           QStringLiteral("user"), QStringLiteral("database"), QStringLiteral("password-env"),
                           QStringLiteral("station"), QStringLiteral("registry-root")});
    const QString server = opts.value(QStringLiteral("server"));
    if (server != QLatin1String("PostgreSQL") && server != QLatin1String("MySQL") &&
        server != QLatin1String("SQL Server"))
        throw UsageError{QStringLiteral("--server must be PostgreSQL, MySQL or \"SQL Server\"")};
    for (const char* required : {"host", "user", "database"})
        if (opts.value(QLatin1String(required)).isEmpty())
            throw UsageError{QStringLiteral("configure needs --host, --user and --database")};
    // Both numbers are 0 when not given: a port of 0 is written as it is, while station 0 leaves
    // the stored number alone.
    const int port = readNumber(opts, QStringLiteral("port"), 0, 65535);
    const int station = readNumber(opts, QStringLiteral("station"), 1, 9999);
    QString password;
    if (opts.contains(QStringLiteral("password-env"))) {
        // Kept in a named variable because constData only points into it. An environment variable
        // that is set but empty is accepted and gives an empty password; one that is not set is an
        // error.
        const QByteArray var = opts.value(QStringLiteral("password-env")).toLocal8Bit();
        if (!qEnvironmentVariableIsSet(var.constData()))
            throw UsageError{
                QStringLiteral("the environment variable %1 is not set").arg(QString::fromLocal8Bit(var))};
        password = qEnvironmentVariable(var.constData());
    }
    useRegistryRoot(opts);
    {
        QString sErr;
        // Read before the new settings overwrite them, and after useRegistryRoot has chosen the
        // folder. The inner block ends this object before anything is written. The message leaves
        // the password out.
        const zr::TZRConnection inainte(false, nullptr, sErr);
        if (!inainte.HostN().isEmpty() || !inainte.Database().isEmpty())
            out << "replacing the earlier settings " << inainte.ServerType() << " " << inainte.HostN() << ":"
                << inainte.PortList() << "/" << inainte.Database() << "\n";
    }
    zr::ScrieSetariConexiune(server, opts.value(QStringLiteral("host")), port,
                             opts.value(QStringLiteral("user")), password,
                             opts.value(QStringLiteral("database")));
    if (station > 0)
        zr::ScrieNrPost(station);
    out << "settings written for " << server << " " << opts.value(QStringLiteral("host")) << ":" << port
        << "/" << opts.value(QStringLiteral("database")) << "\n";
    return 0;
}

// Tracing and the registry folder are set up before the driver is created, since its constructor
// already connects and logs the badge in. What it throws, such as an unknown badge, is not caught
// here and ends the program through main.
int run(const QStringList& args, QTextStream& out) {
    const auto opts = readOptions(args, {QStringLiteral("station"), QStringLiteral("badge"),
                                         QStringLiteral("registry-root"), QStringLiteral("trace"),
                                         QStringLiteral("workplace"), QStringLiteral("location"),
                                         QStringLiteral("barcode-folder")});
    if (opts.value(QStringLiteral("trace")) == QLatin1String("on")) {
        // The sink is set before tracing is enabled, so the first line has somewhere to go. Each
        // line gets a stream of its own, whose destructor flushes it at once, and standard error
        // keeps the trace apart from the answers on standard output.
        zr::SqlTrace::setSink([](const QString& line) {
            QTextStream err(stderr);
            err << line << "\n";
        });
        zr::SqlTrace::setEnabled(true);
    }
    zr::TOptiuniDriverPost o;
    o.NrPost = readNumber(opts, QStringLiteral("station"), 1, 9999);
    o.Badge = opts.value(QStringLiteral("badge"));
    o.Statie = opts.value(QStringLiteral("workplace"));
    o.Locatie = opts.value(QStringLiteral("location"));
    if (opts.contains(QStringLiteral("barcode-folder"))) {
        const QString dir = QDir(opts.value(QStringLiteral("barcode-folder"))).absolutePath();
        if (!QDir().mkpath(dir))
            throw UsageError{QStringLiteral("the Barcode.txt folder %1 cannot be made").arg(dir)};
        o.CaleFisierBarcodeTXT = dir;
    }
    useRegistryRoot(opts);
    zr::TDriverPost driver(o);
    out << "station " << driver.Core().NrPost() << " (" << driver.Core().TextStatie() << "), "
        << driver.Core().lblNumeUser() << "\n";
    // Without the flush the station line could sit in the buffer while the program waits for the
    // first code.
    out.flush();
    QTextStream in(stdin);
    zr::RuleazaCitiri(driver, in, out);
    return 0;
}

int bench(const QStringList& args, QTextStream& out) {
    const auto opts = readOptions(args, {QStringLiteral("station"), QStringLiteral("badge"),
                                         QStringLiteral("registry-root"), QStringLiteral("scans")});
    zr::TOptiuniDriverPost o;
    o.NrPost = readNumber(opts, QStringLiteral("station"), 1, 9999);
    o.Badge = opts.value(QStringLiteral("badge"));
    if (o.Badge.isEmpty())
        throw UsageError{QStringLiteral("bench needs --badge")};
    // readNumber gives 0 for an absent option, so the default of 1000 has to be chosen here with
    // contains; the lower limit of 1 refuses a typed 0.
    const int scans =
        opts.contains(QStringLiteral("scans")) ? readNumber(opts, QStringLiteral("scans"), 1, 1000000) : 1000;
    useRegistryRoot(opts);
    zr::TDriverPost driver(o);
    out << "station " << driver.Core().NrPost() << ", " << driver.Core().lblNumeUser() << ", server "
        << driver.Core().ZRConn().ServerType() << "\n";
    out.flush();
    zr::ScrieRezultatBench(zr::RuleazaBenchScanare(driver, scans), out);
    return 0;
}

} // namespace

// Hands over the options instead of a finished driver, because each station needs a connection of
// its own and one TDriverPost holds a single core.
int benchStations(const QStringList& args, QTextStream& out) {
    const auto opts = readOptions(args, {QStringLiteral("station"), QStringLiteral("badge"),
                                         QStringLiteral("registry-root"), QStringLiteral("scans"),
                                         QStringLiteral("stations"), QStringLiteral("seconds")});
    zr::TOptiuniDriverPost o;
    o.NrPost = readNumber(opts, QStringLiteral("station"), 1, 9999);
    o.Badge = opts.value(QStringLiteral("badge"));
    if (o.Badge.isEmpty())
        throw UsageError{QStringLiteral("bench-stations needs --badge")};
    const int statii = readNumber(opts, QStringLiteral("stations"), 1, 256);
    if (statii == 0)
        throw UsageError{QStringLiteral("bench-stations needs --stations")};
    const int scans =
        opts.contains(QStringLiteral("scans")) ? readNumber(opts, QStringLiteral("scans"), 1, 100000) : 200;
    // Here 0 is a value with a meaning, one pass without repeating, so contains has to separate
    // "--seconds 0" from a missing option, which gives 10.
    const int secunde =
        opts.contains(QStringLiteral("seconds")) ? readNumber(opts, QStringLiteral("seconds"), 0, 3600) : 10;
    useRegistryRoot(opts);
    zr::ScrieRezultatConcurent(zr::RuleazaBenchConcurent(o, statii, scans, secunde), out);
    return 0;
}

// The first argument picks the command; without a known one the whole list goes to run. So
// "--station 5" starts a station, and a misspelt command is refused by readOptions as an unknown
// argument. The exit code is 0 when done, 1 for a failure and 2 for wrong usage.
int main(int argc, char** argv) {
    // Without TZ the C library reads the zone file for every local time it converts.
    if (!qEnvironmentVariableIsSet("TZ"))
        qputenv("TZ", ":/etc/localtime");
    QCoreApplication app(argc, argv); // the SQL drivers are plug-ins found through the application
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    try {
        if (!args.isEmpty() && args.first() == QLatin1String("bench")) {
            args.removeFirst();
            return bench(args, out);
        }
        if (!args.isEmpty() && args.first() == QLatin1String("bench-stations")) {
            args.removeFirst();
            return benchStations(args, out);
        }
        if (!args.isEmpty() && args.first() == QLatin1String("configure")) {
            args.removeFirst();
            return configure(args, out);
        }
        if (!args.isEmpty() &&
            (args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h"))) {
            out << kUsage;
            return 0;
        }
        return run(args, out);
    } catch (const UsageError& e) {
        err << e.text << "\n" << kUsage;
        return 2;
    } catch (const std::exception& e) {
        // Sends out what was already printed first, so that the error follows it when both streams
        // go to the same terminal.
        out.flush();
        err << "zr_station_driver: " << QString::fromUtf8(e.what()) << "\n";
        return 1;
    }
}
