/*
 * Keeps the device's settings in Settings.ini under a root folder passed by the caller, and reads
 * line lists and the server password from files beside it. Every function opens the file anew, so
 * calls share no state except what is on disk, and each writer ends with UpdateFile. The settings
 * password is stored as a salted PBKDF2 text that carries its own iteration count;
 * DeblocheazaSetari also accepts an older plain value and replaces it with a hash once it has
 * matched.
 */
#include "mobileapp/SetariPendar.h"

#include "platform/Exceptions.h"
#include "platform/IniFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStandardPaths>

namespace zr {

namespace {

const QString kServer = QStringLiteral("Server"), kHoneywell = QStringLiteral("Honeywell"),
              kConfiguratie = QStringLiteral("Configuratie"), kParolaSetari = QStringLiteral("ParolaSetari");
// Used for new hashes only; checking takes the count from the stored text, so changing this leaves
// existing passwords valid.
constexpr int kIteratii = 100000;

QString settings(const QString& ARootPath) {
    return QDir(ARootPath).filePath(QStringLiteral("Settings.ini"));
}

// The 32 bytes produced here are the length ParolaSetariPotrivita demands of a stored hash.
QByteArray deriva(const QString& AParola, const QByteArray& ASare, int AIteratii) {
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, AParola.toUtf8(), ASare, AIteratii,
                                              32);
}

// Compares without leaving the length of the common beginning in the time taken.
bool egale(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size())
        return false;
    // Collects the differing bits of all bytes without an early exit: 0x41 against 0x43 leaves bit
    // 0x02 set, and no later equal byte can clear it.
    unsigned char d = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        d |= static_cast<unsigned char>(a[i] ^ b[i]);
    return d == 0;
}

} // namespace

QString RadacinaPendar() {
    const QString r = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                          .filePath(QStringLiteral("ZROrvell_Pendar")) +
                      u'/';
    QDir().mkpath(r);
    return r;
}

TSetariPendar LoadSettings(const QString& ARootPath, const std::function<QString()>& AIdentificatorNou) {
    IniFile ini(settings(ARootPath));
    TSetariPendar s;
    s.HostName = ini.ReadString(kServer, QStringLiteral("HostName"), QString());
    const QString tip = ini.ReadString(kHoneywell, QStringLiteral("ScanerType"), QString());
    // Any value other than the two known ones, including a missing key, falls back to the camera
    // scanner.
    s.ScanerType =
        tip == QLatin1String("Zebra") || tip == QLatin1String("ZXing") ? tip : QStringLiteral("ZXingDelphi");
    s.LogoutAutoBackgroud = ini.ReadBool(kServer, QStringLiteral("LogoutAutoBackgroud"), true);
    s.LogoutAuto = ini.ReadInteger(kServer, QStringLiteral("LogoutAuto"), 0);
    // Called on every load, even when an identifier is already stored, so it must be set and
    // should have no lasting effect of its own.
    const QString nou = AIdentificatorNou();
    s.DeviceID = ini.ReadString(kServer, QStringLiteral("DeviceID"), nou);
    // Equality means the key was missing and the default came back; writing it now lets the next
    // load return the same identifier.
    if (s.DeviceID == nou) {
        ini.WriteString(kServer, QStringLiteral("DeviceID"), nou);
        ini.UpdateFile();
    }
    s.Cod = ini.ReadString(kConfiguratie, QStringLiteral("Cod"), QString());
    return s;
}

// Leaves DeviceID, the configuration code and the settings password alone; they are written
// elsewhere.
void SaveSettings(const QString& ARootPath, const TSetariPendar& ASetari) {
    IniFile ini(settings(ARootPath));
    ini.WriteString(kServer, QStringLiteral("HostName"), ASetari.HostName.trimmed());
    ini.WriteString(kHoneywell, QStringLiteral("ScanerType"), ASetari.ScanerType);
    ini.WriteInteger(kServer, QStringLiteral("LogoutAuto"), ASetari.LogoutAuto);
    ini.WriteBool(kServer, QStringLiteral("LogoutAutoBackgroud"), ASetari.LogoutAutoBackgroud);
    ini.UpdateFile();
}

void ScrieCodConfiguratie(const QString& ARootPath, const QString& ACod) {
    IniFile ini(settings(ARootPath));
    ini.WriteString(kConfiguratie, QStringLiteral("Cod"), ACod);
    ini.UpdateFile();
}

QStringList CitesteLista(const QString& ARootPath, const QString& ANumeFisier) {
    QFile f(QDir(ARootPath).filePath(ANumeFisier));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Reads at most 16 MiB; a missing or unreadable file has already given an empty list.
    QStringList l = QString::fromUtf8(f.read(16 * 1024 * 1024)).split(u'\n');
    for (QString& s : l)
        s.remove(u'\r');
    // Only empty lines at the end are dropped; inner ones stay so that later lines keep their
    // index. "A\r\n\r\nB\r\n" gives "A", "", "B".
    while (!l.isEmpty() && l.last().isEmpty())
        l.removeLast();
    return l;
}

QString HashParolaSetari(const QString& AParola) {
    QByteArray sare(16, Qt::Uninitialized);
    // Fills the 16 bytes as four 32-bit words from the operating system's random source, so equal
    // passwords get different hashes.
    QRandomGenerator::system()->generate(reinterpret_cast<quint32*>(sare.data()),
                                         reinterpret_cast<quint32*>(sare.data() + sare.size()));
    // Gives pbkdf2$100000$, 24 characters of salt, $ and 44 of hash. Base64 has no $, so splitting
    // on it gives back exactly four parts.
    return QStringLiteral("pbkdf2$%1$%2$%3")
        .arg(kIteratii)
        .arg(QString::fromLatin1(sare.toBase64()),
             QString::fromLatin1(deriva(AParola, sare, kIteratii).toBase64()));
}

// Looks only at the prefix and the number of parts; their contents are checked in
// ParolaSetariPotrivita.
bool ParolaSetariEsteHash(const QString& AStocat) {
    const QStringList p = AStocat.split(u'$');
    return p.size() == 4 && p[0] == QLatin1String("pbkdf2");
}

bool ParolaSetariPotrivita(const QString& AStocat, const QString& AIntrodus) {
    // Anything not in hash form is taken as a plain password and compared directly.
    if (!ParolaSetariEsteHash(AStocat))
        return egale(AStocat.toUtf8(), AIntrodus.toUtf8());
    const QStringList p = AStocat.split(u'$');
    bool ok = false;
    const int iteratii = p[1].toInt(&ok);
    // A damaged count must not let anyone in, nor keep the device busy for minutes.
    if (!ok || iteratii < 1 || iteratii > 10000000)
        return false;
    const QByteArray sare = QByteArray::fromBase64(p[2].toLatin1());
    const QByteArray hash = QByteArray::fromBase64(p[3].toLatin1());
    if (sare.isEmpty() || hash.isEmpty())
        return false;
    // The derived key is cut to the stored length for the comparison, so the size check is
    // essential: a hash damaged down to one byte would otherwise match about one guess in 256.
    return egale(deriva(AIntrodus, sare, iteratii).left(hash.size()), hash) && hash.size() == 32;
}

QString CitesteParolaSetari(const QString& ARootPath) {
    return IniFile(settings(ARootPath)).ReadString(kConfiguratie, kParolaSetari, QString());
}

void ScrieParolaSetari(const QString& ARootPath, const QString& AParola) {
    IniFile ini(settings(ARootPath));
    // An empty password removes the key, and DeblocheazaSetari then opens the settings for any
    // input.
    if (AParola.isEmpty())
        ini.DeleteKey(kConfiguratie, kParolaSetari);
    else
        ini.WriteString(kConfiguratie, kParolaSetari, HashParolaSetari(AParola));
    ini.UpdateFile();
}

bool DeblocheazaSetari(const QString& ARootPath, const QString& AIntrodus) {
    const QString stocat = CitesteParolaSetari(ARootPath);
    if (stocat.isEmpty())
        return true;
    if (!ParolaSetariPotrivita(stocat, AIntrodus))
        return false;
    // Reached only after a match, so the typed text equals the stored plain one and is not empty;
    // the write therefore hashes it and cannot delete the key.
    if (!ParolaSetariEsteHash(stocat))
        ScrieParolaSetari(ARootPath, AIntrodus);
    return true;
}

// A missing file means an empty password, while one that exists but cannot be opened throws
// EFOpenError.
QString CitesteParolaServer(const QString& ARootPath) {
    QFile f(QDir(ARootPath).filePath(QStringLiteral("PendarSrv_Parola")));
    if (!f.exists())
        return {};
    const QFileDevice::Permissions doarProprietar = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // ReadUser and WriteUser are masked out because Qt can report the current user's rights beside
    // the owner's. Mode 0644 still shows group and other read, so it is narrowed to 0600 before
    // reading.
    if ((f.permissions() & ~(doarProprietar | QFileDevice::ReadUser | QFileDevice::WriteUser)) != 0)
        f.setPermissions(doarProprietar);
    if (!f.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(f.fileName(), f.errorString()));
    // Trimming removes the line end an editor may leave after the password; spaces at either end
    // are lost too.
    return QString::fromUtf8(f.read(4096)).trimmed();
}

} // namespace zr
