/*
 * Checks an entered password against its stored form, which is the password followed by a marker,
 * XORed with a repeated key. Key and marker are two process-wide strings behind one mutex and must
 * be set before the first check: the routines that encode or check a password copy both and raise
 * when the key is empty. A login finds the user's row, tries the current password column and then
 * the new one, and leaves the table on that row, from which the rights are read afterwards.
 */
#include "foundation/VerificaLoginZR.h"

#include "foundation/FunctiiGenerale.h"
#include "foundation/QKDefs.h"
#include "platform/Exceptions.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbConnection.h"

#include <mutex>

namespace zr {

namespace {

std::mutex g_cheieLock; // the key is set once at start-up and read by every session
QString g_cheie;
QString g_marcaj;

bool esteAscii(const QString& s) {
    for (QChar c : s)
        if (c.unicode() > 127)
            return false;
    return true;
}

// Both texts are copied under one lock, so a caller cannot get the key of one setting with the
// marker of another.
void cheieSiMarcaj(QString& cheie, QString& marcaj) {
    std::lock_guard<std::mutex> lock(g_cheieLock);
    cheie = g_cheie;
    marcaj = g_marcaj;
    if (cheie.isEmpty())
        throw EDoNotSendException(QStringLiteral("The key of the stored passwords is not set."));
}

// The key repeats by the modulo: with 19 characters, byte 19 takes character 0 again. The key must
// not be empty here; CriptareXorCheie returns before that case.
QByteArray octetiCheie(const QString& cheie, qsizetype lungime) {
    QByteArray out(lungime, Qt::Uninitialized);
    for (qsizetype i = 0; i < lungime; ++i) {
        const char16_t c = cheie[i % cheie.size()].unicode();
        out[i] = c < 256 ? static_cast<char>(c) : '?';
    }
    return out;
}

QByteArray octetiCamp(const Field& f) {
    return storageKindOf(f.DataType()) == StorageKind::Bytes ? f.AsBytes() : TextInOcteti(f.AsString());
}

// High byte first, the order DecriptareXorCheieUTF16 reads: "A" (U+0041) becomes 00 41.
QByteArray utf16Mare(const QString& s) {
    QByteArray out;
    out.reserve(s.size() * 2);
    for (QChar c : s) {
        out.append(static_cast<char>(c.unicode() >> 8));
        out.append(static_cast<char>(c.unicode() & 0xFF));
    }
    return out;
}

} // namespace

void SeteazaCheieLoginZR(const QString& ACheie, const QString& AMarcaj) {
    // Tested before anything is assigned, so a refused pair leaves the earlier key and marker in
    // force.
    if (ACheie.size() != 19 || AMarcaj.size() != 8 || !esteAscii(ACheie) || !esteAscii(AMarcaj))
        throw EArgumentOutOfRange(
            QStringLiteral("The password key must have 19 and the marker 8 ASCII characters."));
    std::lock_guard<std::mutex> lock(g_cheieLock);
    g_cheie = ACheie;
    g_marcaj = AMarcaj;
}

void SeteazaCheieLoginZRDinMediu() {
    if (qEnvironmentVariableIsSet("ZR_LOGIN_KEY"))
        SeteazaCheieLoginZR(qEnvironmentVariable("ZR_LOGIN_KEY"), qEnvironmentVariable("ZR_LOGIN_MARKER"));
}

TCheieLoginLaStart IncarcaCheieLoginZRLaStart() {
    if (!qEnvironmentVariableIsSet("ZR_LOGIN_KEY"))
        return TCheieLoginLaStart::Lipsa;
    try {
        SeteazaCheieLoginZRDinMediu();
    } catch (const EArgumentOutOfRange&) {
        return TCheieLoginLaStart::Invalida;
    }
    return TCheieLoginLaStart::Incarcata;
}

QString TextCheieLoginLaStart(TCheieLoginLaStart AStare) {
    switch (AStare) {
    case TCheieLoginLaStart::Lipsa:
        return QString::fromUtf8(
            "Cheia parolelor stocate lipsește: setați ZR_LOGIN_KEY (19 caractere) și "
            "ZR_LOGIN_MARKER (8 caractere) în mediul programului, apoi porniți-l din nou.");
    case TCheieLoginLaStart::Invalida:
        return QString::fromUtf8("Cheia parolelor stocate este greșită: ZR_LOGIN_KEY trebuie să aibă 19 și "
                                 "ZR_LOGIN_MARKER 8 caractere ASCII.");
    case TCheieLoginLaStart::Incarcata:
        break;
    }
    return QString();
}

bool CheieLoginZRSetata() {
    std::lock_guard<std::mutex> lock(g_cheieLock);
    return !g_cheie.isEmpty();
}

// XOR undoes itself, so this one routine both encodes and decodes.
QByteArray CriptareXorCheie(const QByteArray& AData, const QString& ACheie) {
    if (ACheie.isEmpty())
        return QByteArray();
    QByteArray out = octetiCheie(ACheie, AData.size());
    for (qsizetype i = 0; i < AData.size(); ++i)
        out[i] = static_cast<char>(out[i] ^ AData[i]);
    return out;
}

QString DecriptareXorCheieUTF16(const QByteArray& AData, const QString& ACheie) {
    if (AData.isEmpty() || ACheie.isEmpty())
        return QString();
    const QByteArray b = CriptareXorCheie(AData, ACheie);
    QString out;
    out.reserve(b.size() / 2);
    // The casts to uchar come before the shift and the OR; a signed char of 0x80 or more would
    // otherwise extend its sign into the high byte.
    for (qsizetype k = 0; k + 1 < b.size(); k += 2)
        out.append(
            QChar(static_cast<char16_t>((static_cast<uchar>(b[k]) << 8) | static_cast<uchar>(b[k + 1]))));
    return out;
}

QByteArray ParolaStocataWide(const QString& AParola) {
    QString cheie, marcaj;
    cheieSiMarcaj(cheie, marcaj);
    // The marker goes on before the encoding: 6 password characters and 8 of the marker give 28
    // bytes.
    return CriptareXorCheie(utf16Mare(AParola + marcaj), cheie);
}

QByteArray ParolaStocataOcteti(const QString& AParola) {
    QString cheie, marcaj;
    cheieSiMarcaj(cheie, marcaj);
    return CriptareXorCheie(TextInOcteti(AParola + marcaj), cheie);
}

int VerificaParola(ClientDataSet& ATabel, const QString& /*AUser*/, const QString& AParola,
                   const QString& AField) {
    QString cheie, marcaj;
    cheieSiMarcaj(cheie, marcaj);
    // An empty stored value decodes to a text without the marker, so it matches no password, not
    // even an empty one.
    const QByteArray stocat = octetiCamp(*ATabel.FieldByName(AField));
    bool potrivit = false;
    const QString wide = DecriptareXorCheieUTF16(stocat, cheie);
    if (wide.size() >= marcaj.size() && wide.endsWith(marcaj) && wide.chopped(marcaj.size()) == AParola)
        potrivit = true;
    // The second stored form, decoded as plain bytes, is tried only when the two-byte form did not
    // match.
    if (!potrivit) {
        const QString simplu = OctetiInText(CriptareXorCheie(stocat, cheie));
        potrivit = simplu.endsWith(marcaj) && simplu.chopped(marcaj.size()) == AParola;
    }
    if (!potrivit)
        return mlUserParolaGresita;
    // Reached only after a match, so a wrong password on a disabled account is reported just as a
    // wrong password.
    return ATabel.FieldByName(u"Dezactivat")->AsString().isEmpty() ? mlOK : mlUserDezactivat;
}

TMesajLogin VerificaLogin(ClientDataSet& ATabel, DbConnection* ADb, const QString& AUser,
                          const QString& AParola) {
    // A closed table and an unknown user get the same answer as a wrong password. Locate also sets
    // the row that VerificaParola reads.
    if (!ATabel.Active() || !ATabel.Locate(QStringLiteral("UserName"), AUser))
        return mlUserParolaGresita;
    const int r = VerificaParola(ATabel, AUser, AParola, QStringLiteral("Password"));
    if (r != mlUserParolaGresita)
        return static_cast<TMesajLogin>(r);
    const int n = VerificaParola(ATabel, AUser, AParola, QStringLiteral("NewPassword"));
    // Only mlOK copies the password; a disabled user's match changes nothing.
    if (n == mlOK && ADb)
        ADb->exec(QStringLiteral("UPDATE UsersList SET Password=NewPassword WHERE UserName=:1"),
                  {{QStringLiteral("1"), AUser}});
    return static_cast<TMesajLogin>(n);
}

bool UtilizatorulAreDreptul(const QString& AUser, int ADrept, const QList<int>& ADrepturi) {
    if (ADrepturi.contains(ADrept))
        return true;
    // User "0" has every right while the list is empty; with one entry in it, the list alone
    // decides.
    return AUser == QLatin1String("0") && ADrepturi.isEmpty();
}

QList<int> CitesteDrepturi(ClientDataSet& ATabel) {
    QList<int> drepturi;
    for (int i = 0; i <= 43; ++i)
        if (!ATabel.FieldByName(QStringLiteral("R%1").arg(i))->AsString().isEmpty())
            drepturi.append(i);
    return drepturi;
}

} // namespace zr
