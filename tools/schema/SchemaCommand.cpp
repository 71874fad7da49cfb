/*
 * Turns the arguments into one of two results: a DDL script printed without a connection, or a
 * database created on a server and optionally filled with demo data. Each command parses its own
 * options into a map, checks and converts them, and then hands the values to the schema code, so a
 * wrong option is reported before a server is touched. Errors travel as exceptions to the entry
 * point, which writes them to the error stream and picks the exit code.
 */
#include "tools/schema/SchemaCommand.h"

#include "platform/Exceptions.h"
#include "platform/NumberText.h"
#include "tools/schema/SchemaCreator.h"
#include "tools/schema/SchemaDdl.h"

#include <QDate>
#include <QElapsedTimer>
#include <QMap>

namespace zr::schema {

namespace {

const char* const kUsage =
    "usage:\n"
    "  zr_schema create --server PostgreSQL|MySQL|\"SQL Server\" --host H [--port P] --user U\n"
    "                   [--password-env VAR] --database D [--years Y1,Y2] [--stations N]\n"
    "                   [--demo small|factory]\n"
    "  zr_schema ddl --server \"SQL Server\"|MySQL|PostgreSQL [--database D] [--years Y1,Y2]\n"
    "                [--stations N] [--period-tables all|none]\n";

// A type apart from Exception, so that the entry point can print the usage and return 2 for a
// mistyped command, and return 1 for a failure during the work.
struct UsageError {
    QString text;
};

// Starts at index 1 because args[0] is the command. Names and values come in pairs, and the names
// are kept without dashes: "create --port 5432" gives port = 5432. A repeated option is refused,
// so none silently replaces another.
QMap<QString, QString> parseOptions(const QStringList& args, const QStringList& allowed) {
    QMap<QString, QString> opts;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        // Tested first, because the message for an unknown argument would repeat the password
        // given in --password=...
        if (a == QLatin1String("--password") || a.startsWith(QLatin1String("--password=")))
            throw UsageError{QStringLiteral("the password is never taken from the command line; put it in an "
                                            "environment variable and name it with --password-env")};
        if (!a.startsWith(QLatin1String("--")) || !allowed.contains(a.mid(2)))
            throw UsageError{QStringLiteral("unknown argument \"%1\"").arg(a)};
        if (i + 1 >= args.size())
            throw UsageError{QStringLiteral("%1 needs a value").arg(a)};
        if (opts.contains(a.mid(2)))
            throw UsageError{QStringLiteral("%1 is given twice").arg(a)};
        opts.insert(a.mid(2), args[++i]);
    }
    return opts;
}

// A missing or unknown name is refused here too, so the code behind it meets only these three
// servers.
ServerType serverOf(const QMap<QString, QString>& opts) {
    const ServerType t = serverTypeFromName(opts.value(QStringLiteral("server")));
    if (t != ServerType::MySQL && t != ServerType::SQLServer && t != ServerType::PostgreSQL)
        throw UsageError{QStringLiteral("--server must be PostgreSQL, MySQL or \"SQL Server\"")};
    return t;
}

// This year and the one before, unless a list is given.
QList<int> yearsOf(const QMap<QString, QString>& opts) {
    const QString text = opts.value(QStringLiteral("years"));
    // An empty list counts as absent. In 2026 this gives 2025 and 2026.
    if (text.isEmpty()) {
        const int y = QDate::currentDate().year();
        return {y - 1, y};
    }
    QList<int> years;
    // Spaces around a year are allowed and repeats are dropped, keeping the first place: "2026,
    // 2025,2026" gives 2026 and 2025. One bad part refuses the whole list.
    for (const QString& part : text.split(u',')) {
        const std::optional<int> y = readInt32(part.trimmed());
        if (!y || *y < 1901 || *y > 9999)
            throw UsageError{QStringLiteral("--years takes four-digit years separated by commas")};
        if (!years.contains(*y))
            years.append(*y);
    }
    return years;
}

// The station columns of the element tables: 20 unless told.
int stationsOf(const QMap<QString, QString>& opts) {
    if (!opts.contains(QStringLiteral("stations")))
        return kDefaultStationCount;
    const std::optional<int> n = readInt32(opts.value(QStringLiteral("stations")));
    if (!n || *n < 1 || *n > kMaxStationCount)
        throw UsageError{QStringLiteral("--stations takes a number from 1 to %1").arg(kMaxStationCount)};
    return *n;
}

// Called once per step of create, and each report holds the counts of its own step, so the lines
// are not running totals.
void printReport(QTextStream& out, const CreateReport& r) {
    out << "databases/schemas created: " << r.containersCreated << ", tables created: " << r.tablesCreated
        << ", columns added: " << r.columnsAdded << ", indexes created: " << r.indexesCreated
        << ", rows inserted: " << r.rowsInserted << ", rows updated: " << r.rowsUpdated << '\n';
    for (const QString& n : r.notes)
        out << "note: " << n << '\n';
}

int runDdl(const QStringList& args, QTextStream& out) {
    const auto opts =
        parseOptions(args, {QStringLiteral("server"), QStringLiteral("database"), QStringLiteral("years"),
                            QStringLiteral("stations"), QStringLiteral("period-tables")});
    const ServerType type = serverOf(opts);
    const QString period = opts.value(QStringLiteral("period-tables"), QStringLiteral("none"));
    if (period != QLatin1String("all") && period != QLatin1String("none"))
        throw UsageError{QStringLiteral("--period-tables takes \"all\" or \"none\"")};
    const SchemaTarget target(type, opts.value(QStringLiteral("database"), QStringLiteral("tavermo")));
    out << scriptText(type, schemaScript(target, SchemaScope{yearsOf(opts), stationsOf(opts),
                                                             period == QLatin1String("all")}));
    return 0;
}

int runCreate(const QStringList& args, QTextStream& out) {
    const auto opts = parseOptions(
        args, {QStringLiteral("server"), QStringLiteral("host"), QStringLiteral("port"),
               QStringLiteral("user"), QStringLiteral("password-env"), QStringLiteral("database"),
               QStringLiteral("years"), QStringLiteral("demo"), QStringLiteral("stations")});
    ConnectionSettings s;
    s.serverType = serverOf(opts);
    s.host = opts.value(QStringLiteral("host"));
    s.user = opts.value(QStringLiteral("user"));
    s.database = opts.value(QStringLiteral("database"));
    if (s.host.isEmpty() || s.user.isEmpty() || s.database.isEmpty())
        throw UsageError{QStringLiteral("create needs --host, --user and --database")};
    // Left alone when absent, so the port stays at the default of ConnectionSettings.
    if (opts.contains(QStringLiteral("port"))) {
        const std::optional<int> p = readInt32(opts.value(QStringLiteral("port")));
        if (!p || *p < 0 || *p > 65535)
            throw UsageError{QStringLiteral("--port takes a number from 0 to 65535")};
        s.port = *p;
    }
    if (opts.contains(QStringLiteral("password-env"))) {
        const QByteArray var = opts.value(QStringLiteral("password-env")).toLocal8Bit();
        if (!qEnvironmentVariableIsSet(var.constData()))
            throw UsageError{
                QStringLiteral("the environment variable %1 is not set").arg(QString::fromLocal8Bit(var))};
        s.password = qEnvironmentVariable(var.constData());
    }
    // Checked before anything is created, so a misspelt size does not leave a new database without
    // its demo data.
    const QString demo = opts.value(QStringLiteral("demo"));
    if (!demo.isEmpty() && demo != QLatin1String("small") && demo != QLatin1String("factory"))
        throw UsageError{QStringLiteral("--demo takes \"small\" or \"factory\"")};
    const QList<int> years = yearsOf(opts);

    // One creator serves the steps below, so they share its connection. The tables must exist
    // before the demo rows go in, and the settings and stations go in before the orders.
    SchemaCreator creator(s, stationsOf(opts));
    printReport(out, creator.create(years));
    if (!demo.isEmpty()) {
        LoginKey login{qEnvironmentVariable("ZR_LOGIN_KEY"), qEnvironmentVariable("ZR_LOGIN_MARKER")};
        printReport(out, creator.fillDemoSmall(login));
        // Shows the first two reports before the orders start, which can take long for the factory
        // size.
        out.flush();
        // Without --years the orders keep the default years of DemoOptions, not the list computed
        // above.
        DemoOptions o;
        o.size = demo == QLatin1String("factory") ? DemoSize::Factory : DemoSize::Small;
        // The orders go into the years asked for, up to today.
        if (opts.contains(QStringLiteral("years")))
            o.years = years;
        QElapsedTimer timer;
        timer.start();
        const CreateReport orders = creator.fillDemoOrders(o);
        printReport(out, orders);
        out << "demo orders: " << orders.rowsInserted << " rows in " << timer.elapsed() / 1000.0 << " s\n";
    }
    return 0;
}

} // namespace

// Asking for help writes the usage to out and returns 0, while a usage error writes it to err and
// returns 2. Exceptions outside the two caught types pass on to the caller.
int runSchemaCommand(const QStringList& args, QTextStream& out, QTextStream& err) {
    try {
        if (args.isEmpty())
            throw UsageError{QStringLiteral("no command")};
        if (args.front() == QLatin1String("--help") || args.front() == QLatin1String("-h")) {
            out << kUsage;
            return 0;
        }
        if (args.front() == QLatin1String("ddl"))
            return runDdl(args, out);
        if (args.front() == QLatin1String("create"))
            return runCreate(args, out);
        throw UsageError{QStringLiteral("unknown command \"%1\"").arg(args.front())};
    } catch (const UsageError& e) {
        err << "zr_schema: " << e.text << '\n' << kUsage;
        return 2;
    } catch (const Exception& e) {
        err << "zr_schema: " << e.message() << '\n';
        return 1;
    }
}

} // namespace zr::schema
