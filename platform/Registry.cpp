/*
 * Keeps a tree of keys and named values in ini files, with a key's whole path as the section name.
 * Each root has a plain file and a secrets file in the same folder, and the value's name decides
 * which of them holds it. An object remembers just its root and open key; operations load the file
 * afresh, so they see what other programs wrote. Writers take the process mutex, then the folder
 * lock, and then load, change and save. Values can be read or written only after OpenKey has
 * succeeded.
 */
#include "platform/Registry.h"

#include "platform/AsciiText.h"
#include "platform/Exceptions.h"
#include "platform/IniFile.h"
#include "platform/NumberText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <optional>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace zr {

namespace {

// Serialises read-modify-write of the registry files between objects of this process.
QMutex registryFileLock;

// "\A\\B\" -> "A\B": empty parts dropped.
QString normalisePath(const QString& key) {
    const QStringList parts = key.split(u'\\', Qt::SkipEmptyParts);
    return parts.join(u'\\');
}

// True only for paths strictly below the prefix, so callers test equality themselves. The
// backslash test keeps "A\BC" from counting as a subkey of "A\B".
bool startsWithPath(const QString& path, const QString& prefix) {
    return path.size() > prefix.size() && path[prefix.size()] == u'\\' &&
           sameTextAscii(QStringView(path).left(prefix.size()), prefix);
}

// An ini line cannot keep line breaks or blanks around a value, so such values (and values
// that already look quoted) are stored between double quotes with backslash escapes.
bool needsQuoting(const QString& v) {
    if (v.isEmpty())
        return false;
    if (v.front().unicode() <= 0x20 || v.back().unicode() <= 0x20)
        return true;
    // A value that has its own quotes would lose them in decodeValue, so it gets a second, escaped
    // pair.
    if (v.size() >= 2 && v.front() == u'"' && v.back() == u'"')
        return true;
    for (QChar c : v)
        if (c.unicode() < 0x20)
            return true;
    return false;
}

// Backslashes are escaped only inside a quoted value: C:\dir is stored as it is, and decodeValue
// leaves unquoted text alone in the same way. Change the two functions together.
QString encodeValue(const QString& v) {
    if (!needsQuoting(v))
        return v;
    QString out = QStringLiteral("\"");
    for (QChar c : v) {
        switch (c.unicode()) {
        case u'\\':
            out += QStringLiteral("\\\\");
            break;
        case u'"':
            out += QStringLiteral("\\\"");
            break;
        case u'\r':
            out += QStringLiteral("\\r");
            break;
        case u'\n':
            out += QStringLiteral("\\n");
            break;
        case u'\t':
            out += QStringLiteral("\\t");
            break;
        default:
            // Padded to two digits because decodeValue takes exactly two after "\x": character 1
            // becomes "\x01".
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += u'"';
    return out;
}

QString decodeValue(const QString& stored) {
    if (stored.size() < 2 || stored.front() != u'"' || stored.back() != u'"')
        return stored;
    QString out;
    // The closing quote's index; the loop and the look-ahead below stop before it.
    const qsizetype end = stored.size() - 1;
    for (qsizetype i = 1; i < end; ++i) {
        const QChar c = stored[i];
        // A backslash directly before the closing quote has nothing to escape and is kept as a
        // character.
        if (c != u'\\' || i + 1 >= end) {
            out += c;
            continue;
        }
        const QChar n = stored[++i];
        switch (n.unicode()) {
        case u'r':
            out += u'\r';
            break;
        case u'n':
            out += u'\n';
            break;
        case u't':
            out += u'\t';
            break;
        case u'x':
            // Here i stands on the "x" and both digits must lie before the closing quote. If they
            // are missing or not hexadecimal, "\x" is kept as text and the loop copies what
            // follows.
            if (i + 2 < end) {
                bool ok = false;
                const uint code = QStringView(stored).mid(i + 1, 2).toUInt(&ok, 16);
                if (ok) {
                    out += QChar(static_cast<char16_t>(code));
                    i += 2;
                    // Leaves the switch, past the fallback that would add "\x" as text.
                    break;
                }
            }
            out += QStringLiteral("\\x");
            break;
        default: // "\\", "\"" and anything unknown keep the character after the backslash
            out += n;
        }
    }
    return out;
}

// Serialises one read-change-write of a root's files between programs: an advisory lock on
// their folder, which the system releases even when a program dies holding it. Without it two
// programs writing at once each rewrite the file from what they read, and one change is lost.
// A folder that cannot be made gets no lock; the write itself then fails.
class FolderWriteLock {
public:
    // The lock is on the folder and not on the file, because save puts a new file in the old one's
    // place: a lock on the old file would not hold back a program that opens the new one.
    explicit FolderWriteLock(const QString& registryFile) {
        const QString dir = QFileInfo(registryFile).absolutePath();
        QDir().mkpath(dir);
        // O_CLOEXEC keeps a program started meanwhile from inheriting the descriptor and holding
        // the lock on.
        m_fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (m_fd >= 0) {
            // A signal can interrupt the wait, which is then taken up again.
            while (::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
            }
        }
    }
    ~FolderWriteLock() {
        if (m_fd >= 0)
            ::close(m_fd); // closing releases the lock
    }
    // A copy would close the same descriptor, and so release the lock, a second time.
    FolderWriteLock(const FolderWriteLock&) = delete;
    FolderWriteLock& operator=(const FolderWriteLock&) = delete;

private:
    int m_fd = -1;
};

// The user's shell-folders key answers "AppData" with the per-user data folder when nothing
// is stored there, so programs keep their files per user instead of beside the executable.
const QString kShellFoldersKey =
    QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders");
const QString kAppDataName = QStringLiteral("AppData");

// A relative XDG_CONFIG_HOME is ignored, as the file's place would then depend on the working
// folder.
QString configHome() {
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        return xdg;
    return QDir::homePath() + QStringLiteral("/.config");
}

} // namespace

Registry::Registry(RegistryRoot root) : m_root(root) {}

QString Registry::userDataFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

// Expects a normalised path, since the constant has no outer or doubled backslashes.
bool Registry::isShellFolders(const QString& path) const {
    return m_root == RegistryRoot::CurrentUser && sameTextAscii(path, kShellFoldersKey);
}

bool Registry::isBuiltInValue(const QString& name) const {
    return m_keyOpen && isShellFolders(m_currentPath) && sameTextAscii(name, kAppDataName);
}

// ZR_REGISTRY_ROOT moves both roots, each to its own subfolder: with /tmp/r the user's file is
// /tmp/r/user/registry.ini.
QString Registry::fileName(RegistryRoot root) {
    const QString moved = qEnvironmentVariable("ZR_REGISTRY_ROOT");
    if (!moved.isEmpty())
        return moved + (root == RegistryRoot::CurrentUser ? QStringLiteral("/user/registry.ini")
                                                          : QStringLiteral("/machine/registry.ini"));
    if (root == RegistryRoot::CurrentUser)
        return configHome() + QStringLiteral("/zrorvell/registry.ini");
    return QStringLiteral("/etc/zrorvell/registry.ini");
}

// The open path belonged to the old root, so a new OpenKey is needed before values can be used.
void Registry::SetRootKey(RegistryRoot root) {
    m_root = root;
    CloseKey();
}

QString Registry::absolutePath(const QString& key) const {
    return normalisePath(key);
}

// Chooses the file for reading, writing and deleting alike. A change to this rule makes values
// stored under the old one unreachable, as they stay in the other file. "X_Password" matches in
// any letter case; "PasswordHint" does not.
bool Registry::isSecretName(const QString& name) {
    // "PendarSrv_Parola" and its like: the shared passwords of the servers.
    return name.compare(QLatin1String("Parola"), Qt::CaseInsensitive) == 0 ||
           name.compare(QLatin1String("Password"), Qt::CaseInsensitive) == 0 ||
           name.endsWith(QLatin1String("_Parola"), Qt::CaseInsensitive) ||
           name.endsWith(QLatin1String("_Password"), Qt::CaseInsensitive);
}

// Swaps the last part of the plain file's name, so both files share a folder and one
// FolderWriteLock covers them.
QString Registry::secretFileName(RegistryRoot root) {
    QString name = fileName(root);
    name.chop(int(QStringLiteral("registry.ini").size()));
    return name + QStringLiteral("registry-secrets.ini");
}

IniFile Registry::load(bool secrets) const {
    return IniFile(secrets ? secretFileName(m_root) : fileName(m_root));
}

// Written through a temporary file and renamed over the old file. The secrets file is
// readable by its owner only from the moment it is created; the plain machine file stays
// readable by everyone so that desktop programs see the servers' settings.
void Registry::save(const IniFile& ini, bool secrets) const {
    const QString target = secrets ? secretFileName(m_root) : fileName(m_root);
    const QFileInfo info(target);
    const QString dir = info.absolutePath();
    // Throws, so the steps after a failed one do not run; the temporary file is then removed by
    // its destructor.
    auto fail = [&](const QString& why) {
        throw EWriteError(QStringLiteral("Cannot write the registry file \"%1\". %2").arg(target, why));
    };
    if (!QDir().mkpath(dir))
        fail(QStringLiteral("The folder cannot be created."));
    if (m_root == RegistryRoot::CurrentUser)
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QByteArray bytes;
    for (const QString& line : ini.GetStrings()) {
        bytes += line.toUtf8();
        bytes += "\r\n";
    }
    // Made in the target's own folder because a rename replaces a file in one step only within the
    // same file system.
    QTemporaryFile tmp(dir + QStringLiteral("/.registry.XXXXXX"));
    tmp.setAutoRemove(true);
    if (!tmp.open())
        fail(tmp.errorString());
    QFileDevice::Permissions mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (!secrets && m_root == RegistryRoot::LocalMachine)
        mode |= QFileDevice::ReadGroup | QFileDevice::ReadOther;
    // The permissions are set before any content is written.
    tmp.setPermissions(mode);
    if (tmp.write(bytes) != bytes.size() || !tmp.flush())
        fail(tmp.errorString());
    // The data must reach the disk before the rename, or a crash could leave the final name on an
    // incomplete file.
    if (::fsync(tmp.handle()) != 0)
        fail(QStringLiteral("The data could not be flushed to disk."));
    tmp.close();
    // std::rename replaces an existing target, which QFile::rename refuses to do.
    if (std::rename(QFile::encodeName(tmp.fileName()).constData(), QFile::encodeName(target).constData()) !=
        0)
        fail(QStringLiteral("The file could not be replaced."));
    // The temporary name is gone after the rename, so there is nothing left to remove.
    tmp.setAutoRemove(false);
}

// Opens the key, adding an empty section first when it is missing and canCreate is set. When it
// returns false or raises, the key that was open before stays open. A path that an ini file cannot
// hold raises an exception; failures in loading or saving give false.
bool Registry::OpenKey(const QString& key, bool canCreate) {
    const QString path = absolutePath(key);
    if (path.isEmpty())
        return false;
    if (canCreate)
        IniFile::checkSectionName(path);
    QMutexLocker lock(&registryFileLock);
    try {
        // Taken only when something may be written, and held until the end of the try block so
        // that it spans both load and save.
        std::optional<FolderWriteLock> fileLock;
        if (canCreate)
            fileLock.emplace(fileName(m_root));
        IniFile ini = load();
        if (!ini.SectionExists(path)) {
            // The shell-folders key can be opened for reading though nothing is stored, because
            // its "AppData" value is built in.
            if (!canCreate)
                return isShellFolders(path) && openAt(path);
            // An ini file keeps a section without values: add one and take it away again.
            ini.WriteString(path, QStringLiteral("x"), QString());
            ini.DeleteKey(path, QStringLiteral("x"));
            save(ini);
        }
    } catch (const Exception&) {
        return isShellFolders(path) && !canCreate && openAt(path);
    }
    return openAt(path);
}

// Returns true so that callers can join it to a condition with "&&".
bool Registry::openAt(const QString& path) {
    m_currentPath = path;
    m_keyOpen = true;
    return true;
}

bool Registry::OpenKeyReadOnly(const QString& key) {
    return OpenKey(key, false);
}

void Registry::CloseKey() {
    m_currentPath.clear();
    m_keyOpen = false;
}

// A key also exists when just something below it is stored: a section "A\B\C" makes "A\B" exist. A
// file that cannot be read counts as empty.
bool Registry::KeyExists(const QString& key) const {
    const QString path = absolutePath(key);
    if (path.isEmpty())
        return false;
    if (isShellFolders(path))
        return true;
    QMutexLocker lock(&registryFileLock);
    try {
        // ReadSections returns a list of its own, which outlives the temporary ini.
        for (const QString& section : load().ReadSections())
            if (sameTextAscii(normalisePath(section), path) || startsWithPath(normalisePath(section), path))
                return true;
    } catch (const Exception&) {
    }
    return false;
}

// Removes the key with all its subkeys from both files. Unlike the read methods it lets exceptions
// through, so a failed deletion is not taken for a missing key.
bool Registry::DeleteKey(const QString& key) {
    const QString path = absolutePath(key);
    if (path.isEmpty())
        return false;
    QMutexLocker lock(&registryFileLock);
    FolderWriteLock fileLock(fileName(m_root));
    bool found = false;
    for (bool secrets : {false, true}) {
        IniFile ini = load(secrets);
        bool foundHere = false;
        for (const QString& section : ini.ReadSections()) {
            const QString norm = normalisePath(section);
            if (sameTextAscii(norm, path) || startsWithPath(norm, path)) {
                // Erases by the name as stored, which may differ from the normalised one in its
                // backslashes. The loop runs over a copy of the names, so erasing does not disturb
                // it.
                ini.EraseSection(section);
                foundHere = true;
            }
        }
        // A file without a match is not rewritten, nor created.
        if (foundHere)
            save(ini, secrets);
        found = found || foundHere;
    }
    // The open key may be the deleted one or lie below it; left open, the next write would bring
    // it back.
    if (found && m_keyOpen && (sameTextAscii(m_currentPath, path) || startsWithPath(m_currentPath, path)))
        CloseKey();
    return found;
}

// Gives the direct children only, each once. With "A" open, the sections "A\B" and "A\B\C" both
// yield "B".
QStringList Registry::GetKeyNames() const {
    QStringList names;
    if (!m_keyOpen)
        return names;
    QMutexLocker lock(&registryFileLock);
    try {
        for (const QString& section : load().ReadSections()) {
            const QString norm = normalisePath(section);
            if (!startsWithPath(norm, m_currentPath))
                continue;
            const QString child = norm.mid(m_currentPath.size() + 1).section(u'\\', 0, 0);
            bool seen = false;
            for (const QString& n : names)
                seen = seen || sameTextAscii(n, child);
            if (!seen)
                names.append(child);
        }
    } catch (const Exception&) {
    }
    return names;
}

QStringList Registry::GetValueNames() const {
    if (!m_keyOpen)
        return {};
    QMutexLocker lock(&registryFileLock);
    QStringList names;
    for (bool secrets : {false, true}) {
        // Caught for each file, so that an unreadable secrets file does not hide the names in the
        // plain one.
        try {
            names += load(secrets).ReadSection(m_currentPath);
        } catch (const Exception&) {
        }
    }
    // Adds the built-in name only when no stored value already supplied it.
    if (isShellFolders(m_currentPath) && !names.contains(kAppDataName, Qt::CaseInsensitive))
        names.append(kAppDataName);
    return names;
}

bool Registry::ValueExists(const QString& name) const {
    if (!m_keyOpen)
        return false;
    if (isBuiltInValue(name))
        return true;
    QMutexLocker lock(&registryFileLock);
    try {
        return load(isSecretName(name)).ValueExists(m_currentPath, name);
    } catch (const Exception&) {
        return false;
    }
}

QString Registry::ReadString(const QString& name, const QString& defaultValue) const {
    if (!m_keyOpen)
        return defaultValue;
    // The fallback for a missing value or an unreadable file; a stored "AppData" still wins over
    // the built-in folder.
    const QString missing = isBuiltInValue(name) ? userDataFolder() : defaultValue;
    QMutexLocker lock(&registryFileLock);
    try {
        const IniFile ini = load(isSecretName(name));
        if (!ini.ValueExists(m_currentPath, name))
            return missing;
        return decodeValue(ini.ReadString(m_currentPath, name, QString()));
    } catch (const Exception&) {
        return missing;
    }
}

// Goes through ReadString, so a quoted value is decoded before it is parsed.
int Registry::ReadInteger(const QString& name, int defaultValue) const {
    const QString text = ReadString(name);
    return readInt32(text).value_or(defaultValue);
}

bool Registry::ReadBool(const QString& name, bool defaultValue) const {
    return ReadInteger(name, defaultValue ? 1 : 0) != 0;
}

// Writing without an open key raises, whereas reading without one just gives the default.
void Registry::requireKey() const {
    if (!m_keyOpen)
        throw EWriteError(QStringLiteral("No registry key is open for writing"));
}

// The name is checked before any lock is taken. Control characters in the value pass IniFile's own
// check because encodeValue has already turned them into escapes. If loading raises, nothing is
// saved, so an unreadable file is not replaced by one holding this value alone.
void Registry::WriteString(const QString& name, const QString& value) {
    requireKey();
    IniFile::checkKeyName(name);
    QMutexLocker lock(&registryFileLock);
    FolderWriteLock fileLock(fileName(m_root));
    const bool secret = isSecretName(name);
    IniFile ini = load(secret);
    ini.WriteString(m_currentPath, name, encodeValue(value));
    save(ini, secret);
}

void Registry::WriteInteger(const QString& name, int value) {
    WriteString(name, QString::number(value));
}

void Registry::WriteBool(const QString& name, bool value) {
    WriteString(name, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool Registry::DeleteValue(const QString& name) {
    requireKey();
    QMutexLocker lock(&registryFileLock);
    FolderWriteLock fileLock(fileName(m_root));
    const bool secret = isSecretName(name);
    IniFile ini = load(secret);
    // Nothing to delete, so the file is left untouched.
    if (!ini.ValueExists(m_currentPath, name))
        return false;
    ini.DeleteKey(m_currentPath, name);
    save(ini, secret);
    return true;
}

} // namespace zr
