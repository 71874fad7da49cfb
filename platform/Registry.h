#pragma once

#include <QString>
#include <QStringList>

namespace zr {

class IniFile;

// The two roots the programs keep their settings under.
enum class RegistryRoot { CurrentUser, LocalMachine };

// Settings stores in place of the system registry. Each root is one ini file whose sections
// are key paths ("SOFTWARE\Brendlor\ZROrvell"):
//   current user:  $XDG_CONFIG_HOME/zrorvell/registry.ini (else ~/.config/zrorvell/registry.ini)
//   local machine: /etc/zrorvell/registry.ini
// ZR_REGISTRY_ROOT moves both to <root>/user/registry.ini and <root>/machine/registry.ini.
//
// Key paths are always from the root and ignore the case of A-Z and leading or trailing "\".
// Value names ignore the case of A-Z. Values are texts; numbers
// are written as decimal text and Booleans as "1"/"0". Every access reads the file again and
// every write rewrites it at once, atomically, so two programs see each other's changes.
// Password values ("Parola", "Password", and names ending in "_Parola" or "_Password") live in a
// sibling file "registry-secrets.ini" that is readable by its owner only; the machine file
// itself is readable by all, the user file and its folder by the user only.
//
// The user's "Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders" key always
// opens for reading, and its "AppData" value, when none is stored, is the per-user data folder
// (XDG: $XDG_DATA_HOME, else ~/.local/share), where programs keep their own files.
//
// One object is used by one thread; writes from several objects are serialised in-process,
// and between programs by a lock on the file's folder.
class Registry {
public:
    explicit Registry(RegistryRoot root = RegistryRoot::CurrentUser);

    RegistryRoot RootKey() const { return m_root; }
    // Changing the root closes the open key.
    void SetRootKey(RegistryRoot root);

    // Opens a key; with canCreate a missing key is created (written to the file at once).
    // False when the key is missing and not to be created, or the file cannot be read or written.
    // Creating a key whose path the file cannot hold (line breaks, blanks at either end of it)
    // raises EArgumentOutOfRange, as writing such a value name does.
    bool OpenKey(const QString& key, bool canCreate);
    // Opens an existing key for reading; false when it is missing or the file cannot be read.
    bool OpenKeyReadOnly(const QString& key);
    void CloseKey();
    // The open key's path without leading "\", empty when none is open.
    const QString& CurrentPath() const { return m_currentPath; }
    bool HasCurrentKey() const { return m_keyOpen; }

    bool KeyExists(const QString& key) const;
    bool DeleteKey(const QString& key);
    // Direct sub-key names of the open key.
    QStringList GetKeyNames() const;
    // Value names of the open key, in file order.
    QStringList GetValueNames() const;
    bool ValueExists(const QString& name) const;

    // Reads give the default when no key is open, the value is missing, or (numbers) the
    // text is not a decimal integer. ReadBool: any integer other than 0 is true.
    QString ReadString(const QString& name, const QString& defaultValue = QString()) const;
    int ReadInteger(const QString& name, int defaultValue = 0) const;
    bool ReadBool(const QString& name, bool defaultValue = false) const;

    // Writes raise EWriteError when no key is open or the file cannot be written (for the
    // local machine: usually missing administrator rights), and EArgumentOutOfRange for a
    // name an ini file cannot hold (empty, "=", "[", line breaks, blanks around it).
    void WriteString(const QString& name, const QString& value);
    void WriteInteger(const QString& name, int value);
    void WriteBool(const QString& name, bool value);
    // False when the value did not exist; raises as the writes do when the file cannot be written.
    bool DeleteValue(const QString& name);

    // The file behind a root, as the rules above give it.
    static QString fileName(RegistryRoot root);
    static QString secretFileName(RegistryRoot root);
    static bool isSecretName(const QString& name);
    // The per-user data folder "AppData" answers with when nothing is stored.
    static QString userDataFolder();

private:
    QString absolutePath(const QString& key) const;
    IniFile load(bool secrets = false) const;
    void save(const IniFile& ini, bool secrets = false) const;
    void requireKey() const;
    bool isShellFolders(const QString& path) const;
    bool isBuiltInValue(const QString& name) const;
    bool openAt(const QString& path);

    RegistryRoot m_root;
    QString m_currentPath;
    bool m_keyOpen = false;
};

} // namespace zr
