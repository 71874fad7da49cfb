#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace zr {

class ClientDataSet;
class DbConnection;

// Result of the stored-password check.
enum TMesajLogin { mlOK, mlUserParolaGresita, mlUserDezactivat };

// The key (19 ASCII characters) and marker (8 ASCII characters) of the stored passwords are
// settings of the installation, given by the program at start-up (they are in no source
// file). Process-wide. EArgumentOutOfRange for texts of another length or not ASCII.
void SeteazaCheieLoginZR(const QString& ACheie, const QString& AMarcaj);
// The installation's key and marker from ZR_LOGIN_KEY and ZR_LOGIN_MARKER, when ZR_LOGIN_KEY is
// set (servers and tools started by systemd or an administrator); raises as above.
void SeteazaCheieLoginZRDinMediu();
bool CheieLoginZRSetata();
// What a program's start found for the login key. Every program that checks a stored password
// calls IncarcaCheieLoginZRLaStart once at start: Lipsa when ZR_LOGIN_KEY is not set (whatever
// a caller set before), Invalida when ZR_LOGIN_KEY or ZR_LOGIN_MARKER has the wrong length.
enum class TCheieLoginLaStart { Incarcata, Lipsa, Invalida };
TCheieLoginLaStart IncarcaCheieLoginZRLaStart();
// The explanation for the user in Romanian, for the program's translation; empty when loaded.
QString TextCheieLoginLaStart(TCheieLoginLaStart AStare);

// Result byte i = data byte i XOR key byte i (the key repeated; characters above 255 as "?").
QByteArray CriptareXorCheie(const QByteArray& AData, const QString& ACheie);
// The same XOR, then two bytes (high, low) per UTF-16 unit; an odd last byte is ignored.
QString DecriptareXorCheieUTF16(const QByteArray& AData, const QString& ACheie);

// The two stored forms of a password (what the design program writes).
QByteArray ParolaStocataWide(const QString& AParola);
QByteArray ParolaStocataOcteti(const QString& AParola);

// Checks the field AField of the current row: 0 match, 1 no match, 2 match but disabled.
// EDoNotSendException when the key is not set.
int VerificaParola(ClientDataSet& ATabel, const QString& AUser, const QString& AParola,
                   const QString& AField);
// Positions on the user's row (exact name), checks Password, then NewPassword; a match of
// NewPassword copies it into Password on the server (ADb may be null in tests without one).
TMesajLogin VerificaLogin(ClientDataSet& ATabel, DbConnection* ADb, const QString& AUser,
                          const QString& AParola);
bool UtilizatorulAreDreptul(const QString& AUser, int ADrept, const QList<int>& ADrepturi);
// The numbers i (0..43, ascending) whose column "R<i>" is not empty on the current row.
QList<int> CitesteDrepturi(ClientDataSet& ATabel);

} // namespace zr
