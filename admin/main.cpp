// ZROrvell_Admin: the administrator's desktop tool.
//   ZROrvell_Admin                                   the window
//   ZROrvell_Admin --bootstrap-admin [--password-env NAME]
//       gives a new database its first "admin" operator; the password comes from the
//       environment variable NAME, else from the first line of the standard input.
#include "admin/MainFormZROrvell_Admin.h"
#include "foundation/TabeleAdmin.h"
#include "foundation/ZRConnection.h"
#include "platform/Exceptions.h"

#include <QApplication>
#include <QTextStream>

#include <cstdio>

namespace {

int bootstrapAdmin(const QStringList& args) {
    QTextStream err(stderr);
    QString parola;
    const int i = args.indexOf(QStringLiteral("--password-env"));
    if (i >= 0 && i + 1 < args.size()) {
        parola = qEnvironmentVariable(args[i + 1].toLocal8Bit().constData());
    } else {
        QTextStream in(stdin);
        parola = in.readLine();
    }
    if (parola.isEmpty()) {
        err << "The administrator's password is empty.\n";
        return 2;
    }
    QString sErr;
    zr::TZRConnection conn(false, nullptr, sErr);
    if (sErr.isEmpty())
        conn.Connect(sErr);
    if (!sErr.isEmpty() || !conn.Connected()) {
        err << "Cannot connect: " << sErr << "\n";
        return 1;
    }
    try {
        if (!zr::CreeazaPrimulAdmin(conn, parola)) {
            err << "The database already has an \"admin\" user; nothing was changed.\n";
            return 3;
        }
    } catch (const zr::Exception& e) {
        err << e.message() << "\n";
        return 1;
    }
    QTextStream(stdout) << "The \"admin\" user was created.\n";
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("TZ", ":/etc/localtime");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZROrvell_Admin"));
    const QStringList args = QApplication::arguments();
    if (args.contains(QStringLiteral("--bootstrap-admin")))
        return bootstrapAdmin(args);
    const auto w = zr::PornesteAdmin();
    if (!w)
        return 1;
    return QApplication::exec();
}
