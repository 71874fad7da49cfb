#pragma once

// A registry of the test's own: ZR_REGISTRY_ROOT points into a temporary folder for the
// object's life, and so does the per-user data folder (XDG_DATA_HOME, the registry's "AppData"),
// so the real files are never touched; the previous values come back.
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

namespace zr::testing {

class TemporaryRegistryRoot {
public:
    TemporaryRegistryRoot() : m_saved(qgetenv("ZR_REGISTRY_ROOT")), m_savedData(qgetenv("XDG_DATA_HOME")) {
        if (m_dir.isValid()) {
            qputenv("ZR_REGISTRY_ROOT", QFile::encodeName(m_dir.path()));
            qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome()));
        }
    }
    ~TemporaryRegistryRoot() {
        restore("ZR_REGISTRY_ROOT", m_saved);
        restore("XDG_DATA_HOME", m_savedData);
    }
    TemporaryRegistryRoot(const TemporaryRegistryRoot&) = delete;
    TemporaryRegistryRoot& operator=(const TemporaryRegistryRoot&) = delete;

    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }
    // The per-user data folder for the object's life.
    QString dataHome() const { return m_dir.filePath(QStringLiteral("data")); }

private:
    static void restore(const char* name, const QByteArray& saved) {
        if (saved.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, saved);
    }

    QTemporaryDir m_dir;
    QByteArray m_saved;
    QByteArray m_savedData;
};

} // namespace zr::testing
