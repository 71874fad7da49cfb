#pragma once

// A registry of the test's own: ZR_REGISTRY_ROOT points into a temporary folder for the
// object's life, so the real registry files are never touched; the previous root comes back.
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

namespace zr::testing {

class TemporaryRegistryRoot {
public:
    TemporaryRegistryRoot() : m_saved(qgetenv("ZR_REGISTRY_ROOT")) {
        if (m_dir.isValid())
            qputenv("ZR_REGISTRY_ROOT", QFile::encodeName(m_dir.path()));
    }
    ~TemporaryRegistryRoot() {
        if (m_saved.isEmpty())
            qunsetenv("ZR_REGISTRY_ROOT");
        else
            qputenv("ZR_REGISTRY_ROOT", m_saved);
    }
    TemporaryRegistryRoot(const TemporaryRegistryRoot&) = delete;
    TemporaryRegistryRoot& operator=(const TemporaryRegistryRoot&) = delete;

    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    QByteArray m_saved;
};

} // namespace zr::testing
