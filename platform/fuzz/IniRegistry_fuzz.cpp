// Ini and registry files are edited by hand and copied between machines: any bytes load, read
// back through every key and value, and a loaded file written out loads back the same.
#include "platform/IniFile.h"
#include "platform/Registry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

QTemporaryDir& root() {
    static QTemporaryDir dir;
    static const bool set = [] {
        qputenv("ZR_REGISTRY_ROOT", QFile::encodeName(dir.path()));
        return QDir().mkpath(dir.filePath(QStringLiteral("user")));
    }();
    (void)set;
    return dir;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString file = zr::Registry::fileName(zr::RegistryRoot::CurrentUser);
    (void)root();
    {
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly))
            return 0;
        f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    zr::IniFile ini(file);
    const QStringList lines = ini.GetStrings();
    zr::IniFile again;
    again.SetStrings(lines);
    if (again.GetStrings() != lines)
        __builtin_trap();
    for (const QString& section : ini.ReadSections())
        for (const QString& key : ini.ReadSection(section))
            (void)ini.ReadFloat(section, key, 0.0);

    zr::Registry reg;
    for (const QString& section : ini.ReadSections()) {
        if (!reg.OpenKey(section, false))
            continue;
        (void)reg.GetKeyNames();
        for (const QString& name : reg.GetValueNames())
            (void)reg.ReadString(name);
    }
    return 0;
}
