/*
 * Carries out the "configure" verb: it parses the options, reads the passwords from the
 * environment, then writes the connection settings and, where the server has one, the devices'
 * password. Both passwords are resolved before anything is written, so a mistyped variable name
 * changes nothing. The result is the exit code: 0 when saved, 1 when writing failed, 2 when a
 * password variable is not set.
 */
#include "foundation/ConfigurareServer.h"

#include "foundation/ZRConnection.h"
#include "platform/Exceptions.h"
#include "platform/Registry.h"

#include <QCommandLineParser>

#include <cstdio>

namespace zr {

namespace {

const QString kParolaDispozitive = QStringLiteral("device-password-env");

// Serves both the program's own help and the verb's, so the two cannot drift apart.
QString textAjutor(const TVerbConfigurare& AVerb) {
    QString t = QStringLiteral(
        "configure --server PostgreSQL|MySQL|\"SQL Server\" --host H --port P --user U --database D "
        "--password-env VAR");
    if (AVerb.ParolaDispozitive)
        t += QStringLiteral(" [--device-password-env VAR2]");
    t += QStringLiteral(": writes the machine's database connection (the password read from the environment "
                        "variable VAR");
    if (AVerb.ParolaDispozitive)
        t += QStringLiteral(", the devices' shared password from VAR2");
    return t + QStringLiteral(") and ends.");
}

// The value of the environment variable an option names; none when the option is missing.
std::optional<QString> dinMediu(const QCommandLineParser& p, const QString& AOptiune) {
    // A missing option gives an empty name here. A variable that is set but empty still counts, as
    // an empty password.
    const QByteArray var = p.value(AOptiune).toLocal8Bit();
    if (var.isEmpty() || !qEnvironmentVariableIsSet(var.constData()))
        return std::nullopt;
    return qEnvironmentVariable(var.constData());
}

} // namespace

void AdaugaVerbConfigurareLaAjutor(QCommandLineParser& AParser, const TVerbConfigurare& AVerb) {
    AParser.addPositionalArgument(QStringLiteral("configure"), textAjutor(AVerb),
                                  QStringLiteral("[configure ...]"));
}

std::optional<int> ExecutaVerbConfigurare(const QStringList& AArgumente, const TVerbConfigurare& AVerb) {
    // value(1) is an empty string when there are no arguments, so a plain start falls through to
    // the normal program.
    if (AArgumente.value(1) != u"configure")
        return std::nullopt;
    QStringList args = AArgumente;
    // The parser takes the first entry as the program name; without the verb, only options are
    // left after it.
    args.removeAt(1);
    QCommandLineParser p;
    p.setApplicationDescription(textAjutor(AVerb));
    p.addHelpOption();
    QStringList optiuni{QStringLiteral("server"), QStringLiteral("host"),         QStringLiteral("port"),
                        QStringLiteral("user"),   QStringLiteral("password-env"), QStringLiteral("database")};
    if (AVerb.ParolaDispozitive)
        optiuni.append(kParolaDispozitive);
    for (const QString& nume : optiuni)
        p.addOption(QCommandLineOption(nume, nume, QStringLiteral("value")));
    // On --help or an unknown option this ends the process itself, so nothing below runs.
    p.process(args);
    const std::optional<QString> parola = dinMediu(p, QStringLiteral("password-env"));
    if (!parola) {
        std::fprintf(stderr, "configure: --password-env must name a set environment variable\n");
        return 2;
    }
    std::optional<QString> parolaDispozitive;
    // The option may be left out, but once given it must name a set variable.
    if (AVerb.ParolaDispozitive && p.isSet(kParolaDispozitive)) {
        parolaDispozitive = dinMediu(p, kParolaDispozitive);
        if (!parolaDispozitive) {
            std::fprintf(stderr, "configure: --device-password-env must name a set environment variable\n");
            return 2;
        }
    }
    QString sErr;
    TZRConnection conn(true, nullptr, sErr);
    conn.SetServerType(p.value(QStringLiteral("server")));
    conn.SetHostN(p.value(QStringLiteral("host")));
    conn.SetPortList(p.value(QStringLiteral("port")));
    conn.SetUserN(p.value(QStringLiteral("user")));
    conn.SetPassword(*parola);
    conn.SetDatabase(p.value(QStringLiteral("database")));
    // Drops any text from opening the connection object, so that only the save decides the
    // outcome.
    sErr.clear();
    conn.SaveSettings(true, sErr);
    // Runs only after the connection was saved. If this second write fails, the exit code is 1 but
    // the connection settings stay written.
    if (sErr.isEmpty() && parolaDispozitive) {
        try {
            Registry r(RegistryRoot::LocalMachine);
            if (!r.OpenKey(kCheieRegistryZROrvell, true))
                throw Exception(QStringLiteral("the machine's settings cannot be written"));
            r.WriteString(QStringLiteral("PendarSrv_Parola"), *parolaDispozitive);
        } catch (const Exception& e) {
            sErr = e.message();
        }
    }
    if (!sErr.isEmpty()) {
        std::fprintf(stderr, "configure: %s\n", qUtf8Printable(sErr));
        return 1;
    }
    return 0;
}

} // namespace zr
