// Operator login and logoff at a station, office-user login, and the log rows.
#include "tracking/DataModuleOrvellClient.h"

#include "foundation/FunctiiGenerale.h"
#include "foundation/LimitareLogin.h"
#include "foundation/ZRConnection.h"
#include "platform/Exceptions.h"
#include "platform/dataset/ClientDataSet.h"
#include "translation/TZRTrsEngineV2.h"

#include <QCoreApplication>

namespace zr {

namespace {

// Matches the whole name, ignoring case and outer spaces, against a list with one name per line.
// Trimming also removes the carriage return of "\r\n" line ends, and blank lines are skipped so
// that an empty user name cannot match them. An empty list permits nobody here; LoginZROrvell
// therefore calls this only when a list is set.
bool utilizatorPermis(const QString& APermisi, const QString& AUser) {
    const QString user = AUser.trimmed();
    for (const QString& l : APermisi.split(u'\n')) {
        const QString p = l.trimmed();
        if (!p.isEmpty() && p.compare(user, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

// Builds one INSERT for ARanduri log rows, which must be at least 1 because VALUES needs a row.
// The first row uses :1 to :18, later ones carry their index: the second row's AppName is :r1_2.
// Without ACuTimp the first column is the ASQL_NOW expression and no parameter 1 exists. The flag
// holds for the whole statement, so rows with and without their own time cannot share one.
QString TDataModuleOrvellClient::SqlLogLocal(const QString& ATabel, bool ACuTimp, const QString& ASQL_NOW,
                                             int ARanduri) {
    QStringList randuri;
    for (int r = 0; r < ARanduri; ++r) {
        const QString pre = r == 0 ? QStringLiteral(":") : QStringLiteral(":r%1_").arg(r);
        QString v = QStringLiteral("(") + (ACuTimp ? pre + u'1' : ASQL_NOW);
        // Numbers 2 to 18 follow the column list below from AppName to Post, and LogLocalCu binds
        // by the same numbers. A new or moved column has to change in all three places.
        for (int i = 2; i <= 18; ++i)
            v += (i == 16 ? QStringLiteral(",") : QStringLiteral(", ")) + pre + QString::number(i);
        randuri.append(v + u')');
    }
    return QStringLiteral("INSERT INTO ") + ATabel +
           QStringLiteral(" (Data, AppName, UserName, UserNameSecundar, CodUnicOferta, IDUnicOferta, Obiect, "
                          "CodBare, Actiune, Msg, MsgColor, MemoryUsedKB, Text, ProcessId, ComputerName, "
                          "Statie, Locatie, Post)") +
           QStringLiteral(" VALUES") + randuri.join(QStringLiteral(", "));
}

// Both statements end up in one text and so share their parameter names. With an insert from
// SqlLogLocal, the update must not use names such as :2 for values of its own.
QString TDataModuleOrvellClient::SqlUpdateCuLog(ServerType ATip, const QString& AUpdate,
                                                const QString& AInsertLog) {
    // PostgreSQL runs an UPDATE inside WITH even when nothing reads it; MariaDB takes both
    // statements in one text, as the connection sends it there.
    if (ATip == ServerType::PostgreSQL)
        return QStringLiteral("WITH u AS (") + AUpdate + QStringLiteral(")\r\n") + AInsertLog;
    if (ATip == ServerType::MySQL)
        return AUpdate + QStringLiteral(";\r\n") + AInsertLog;
    // Other server types have no combined form; the empty text tells the caller so.
    return QString();
}

QString TDataModuleOrvellClient::TextStatie() const {
    return QStringLiteral("Statie=") + FNumeStatie + QStringLiteral(", Locatie=") + FLocatie +
           QStringLiteral(", Post=") + QString::number(FNrPost);
}

// Takes the first log table that exists, for the given date or for twelve months before it. For 3
// January 2024 the second try is 3 January 2023, so a row still finds a home while the newer table
// has not been created. An empty result means neither exists.
QString TDataModuleOrvellClient::TabelLogPentru(const QDateTime& AData) {
    for (const QDateTime& t : {AData, AData.addMonths(-12)})
        if (FZRConn->TableExists_Orvell(NumeTabelLog(t), false))
            return NumeTabelLog(t);
    return {};
}

// The operator names are read from the connection at the moment of the call, so a row about a
// logoff must be written before the operators leave.
void TDataModuleOrvellClient::LogLocal(const QDateTime& ALogTime, int ACodUnicOferta,
                                       const QString& AIDUnicOferta, const QString& AObiect,
                                       const QString& ACodBare, const QString& AActiune, const QString& AMsg,
                                       const QString& AMsgColor, const QString& AText) {
    LogLocalCu(FZRConn->UserNameOrvell(), FZRConn->UserNameOrvellSecundar(), ALogTime, ACodUnicOferta,
               AIDUnicOferta, AObiect, ACodBare, AActiune, AMsg, AMsgColor, AText);
}

// Takes the operator names as arguments, for rows about someone who is not, or no longer, logged
// in on the connection.
void TDataModuleOrvellClient::LogLocalCu(const QString& AUser, const QString& AUserSec,
                                         const QDateTime& ALogTime, int ACodUnicOferta,
                                         const QString& AIDUnicOferta, const QString& AObiect,
                                         const QString& ACodBare, const QString& AActiune,
                                         const QString& AMsg, const QString& AMsgColor,
                                         const QString& AText) {
    // An invalid time means "now": the row then gets the server's time through SQL_NOW, while the
    // local clock only helps to choose the table.
    const bool cuTimp = ALogTime.isValid();
    const QString tabel = TabelLogPentru(cuTimp ? ALogTime : AcumLocal());
    // Without a log table the row is dropped silently, so logging does not stop the work that
    // asked for it.
    if (tabel.isEmpty())
        return;
    SqlParams p;
    // Parameter 1 is bound only when SqlLogLocal also writes its placeholder; both depend on the
    // same flag.
    if (cuTimp)
        p.set(QStringLiteral("1"), ALogTime);
    p.set(QStringLiteral("2"), FAppName);
    p.set(QStringLiteral("3"), AUser);
    p.set(QStringLiteral("4"), AUserSec);
    p.set(QStringLiteral("5"), ACodUnicOferta);
    p.set(QStringLiteral("6"), AIDUnicOferta);
    p.set(QStringLiteral("7"), AObiect);
    p.set(QStringLiteral("8"), ACodBare.left(20));
    p.set(QStringLiteral("9"), AActiune);
    p.set(QStringLiteral("10"), AMsg);
    p.set(QStringLiteral("11"), AMsgColor);
    p.set(QStringLiteral("12"), MemorieFolosita() / 1024);
    p.set(QStringLiteral("13"), AText);
    p.set(QStringLiteral("14"), static_cast<qint64>(FProcessId));
    p.set(QStringLiteral("15"), FComputerName.left(50));
    p.set(QStringLiteral("16"), FNumeStatie);
    p.set(QStringLiteral("17"), FLocatie);
    p.set(QStringLiteral("18"), FNrPost);
    // While a deferred list is set, nothing is written here. The table and the time flag are
    // stored with the values because rows that differ in either cannot go into the same INSERT.
    if (FLogAmanat)
        FLogAmanat->append({tabel, cuTimp, p});
    else
        FZRConn->ucDL().exec(SqlLogLocal(tabel, cuTimp, FZRConn->SQL_NOW()), p);
}

bool TDataModuleOrvellClient::LoginZROrvell(const QString& sCodBare, bool swRefreshUserList) {
    if (!FZRConn->Connected())
        throw EDatabaseConnectionLost(QStringLiteral("Connection to SQL server faild: ") +
                                      QStringLiteral("\r\n") + FMesajeCreare.join(QStringLiteral("\r\n")));
    // The operators are remembered before the login call, since that call can change them and a
    // refusal below has to bring the earlier ones back.
    const TZRConnection::TStareOperatori inainte = FZRConn->StareOperatori();
    const bool gasit = FZRConn->LoginZROrvell(*FuqUser, sCodBare, swRefreshUserList, FDoiUtilizatoriSimultan);
    if (!gasit)
        return false;
    if (!Post.UtilizatoriPermisi.isEmpty()) {
        const QString user = FuqUser->FieldByName(u"UserName")->AsString();
        if (!utilizatorPermis(Post.UtilizatoriPermisi, user)) {
            // The row shows the refused operator; the operators logged in before stay logged
            // in whatever happens to the row.
            const TZRConnection::TStareOperatori refuzat = FZRConn->StareOperatori();
            // The order matters: the refused names are copied first, because restoring overwrites
            // them, and restoring comes before the log row, because writing that row can throw.
            FZRConn->RefaStareOperatori(inainte);
            LogLocalCu(refuzat.User, refuzat.UserSec, QDateTime(), 0, QString(), QString(), QString(),
                       QStringLiteral("Login"), QStringLiteral("failed (no right)"), QString(), TextStatie());
            throw EDoNotSendException(QString(TS().rsNuAvetiDreptulDeAFolosiAcestPost)
                                          .replace(QStringLiteral("%s"), QString::number(FNrPost)));
        }
    }
    // LogLocal can be used here because the connection now holds the operators who have just been
    // accepted.
    LogLocal(QDateTime(), 0, QString(), QString(), QString(), QStringLiteral("Login"), QStringLiteral("OK"),
             QString(), TextStatie());
    return true;
}

bool TDataModuleOrvellClient::PoateFiCodLogin(const QString& sCodBare) {
    return TZRConnection::PoateFiCodLogin(*FuqUser, sCodBare);
}

// Nothing leaves this method as an exception, so a failed log write cannot hide the refusal being
// reported. The user names stay empty because no operator was accepted, and the code passes
// through CodAscuns before it is stored.
void TDataModuleOrvellClient::LogLoginRefuzat(const QString& AActiune, const QString& ASursa,
                                              const QString& ACod) noexcept {
    try {
        if (FZRConn->Connected())
            LogLocalCu(QString(), QString(), QDateTime(), 0, QString(), QString(), CodAscuns(ACod), AActiune,
                       QStringLiteral("refused"), QString(),
                       TextStatie() + QStringLiteral(", from ") + ASursa);
    } catch (...) {
    }
}

void TDataModuleOrvellClient::LogOffZROrvell() {
    // A window-code entry under way belongs to the operator who leaves.
    IncheieCitireWndCode();
    // With nobody logged in there is neither a row to write nor an operator to log off, but a
    // window-code entry has already been ended above.
    if (FZRConn->UserNameOrvell().isEmpty())
        return;
    // The operators leave even when the row cannot be written.
    try {
        // The row comes before the logoff because LogLocal takes the names from the connection.
        LogLocal(QDateTime(), 0, QString(), QString(), QStringLiteral("LOGOUT"), QStringLiteral("Logout"),
                 QStringLiteral("OK"), QString(), TextStatie());
    } catch (...) {
        // The logoff is repeated on this path, then the error goes on to the caller, who learns
        // that the row is missing.
        FZRConn->LogOffZROrvell();
        throw;
    }
    FZRConn->LogOffZROrvell();
}

bool TDataModuleOrvellClient::LoginZR(const QString& sUser, const QString& sPass, TMesajLogin& AMesajLogin) {
    TZRQuery& q = *FuqUserZR;
    // The statement is appended as a line, so text left from an earlier use must be cleared first.
    q.ClearSQL();
    q.SQL().append(QStringLiteral("SELECT * FROM UsersList"));
    q.Open();
    bool ok = false;
    try {
        ok = FZRConn->LoginZR(q, sUser, sPass, AMesajLogin);
    } catch (...) {
        // The query is closed on the error path too, so the user list does not stay open after a
        // failed login.
        q.Close();
        throw;
    }
    q.Close();
    return ok;
}

// One operator is shown as "label: U1 (N1)", two as "label: U1, U2 (N1, N2)", with user names and
// full names in the same order. The secondary user name alone decides which form is used.
QString TDataModuleOrvellClient::lblNumeUser() {
    const TZRConnection& c = *FZRConn;
    const QString u = TS().rsUtilizator + QStringLiteral(": ");
    if (c.UserNameOrvellSecundar().isEmpty())
        return u + c.UserNameOrvell() + QStringLiteral(" (") + c.UserNameOrvell_Nume() + u')';
    return u + c.UserNameOrvell() + QStringLiteral(", ") + c.UserNameOrvellSecundar() + QStringLiteral(" (") +
           c.UserNameOrvell_Nume() + QStringLiteral(", ") + c.UserNameOrvellSecundar_Nume() + u')';
}

QList<int> TDataModuleOrvellClient::RightsZR() const {
    return FZRConn->RightsZR();
}

} // namespace zr
