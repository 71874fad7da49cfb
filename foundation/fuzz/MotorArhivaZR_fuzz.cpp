// Feeds arbitrary bytes to the archive loader. A file that loads must test, list and save
// without a crash, and what is saved must load again to the same directory and data.
#include "foundation/MotorArhivaZR.h"
#include "platform/Exceptions.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>
#include <unistd.h>

namespace {

// One scratch file per process, removed when the run ends normally.
struct ScratchFile {
    QString path =
        QDir::tempPath() + QStringLiteral("/zr_archive_fuzz_%1.zr17b").arg(static_cast<qint64>(::getpid()));
    ~ScratchFile() { QFile::remove(path); }
};

const QString& scratchFile() {
    static const ScratchFile file;
    return file.path;
}

void roundTrip(zr::TArhivaZR& loaded, const QByteArray& original) {
    QBuffer saved;
    saved.setData(original);
    saved.open(QIODevice::ReadWrite);
    loaded.SaveMemoryArchive(&saved);
    zr::TArhivaZR again(0);
    again.LoadFromStream(&saved); // must not throw: it was just written
    if (again.FilesCount() != loaded.FilesCount())
        __builtin_trap();
    for (int i = 0; i < loaded.FilesCount(); ++i) {
        const zr::TArhFileInfo x = loaded.GetFilesInfo(i), y = again.GetFilesInfo(i);
        if (x.SubPath != y.SubPath || x.FileName != y.FileName || x.UncompSize != y.UncompSize ||
            x.Offset != y.Offset || x.CompSize != y.CompSize || x.MemoryFile != y.MemoryFile)
            __builtin_trap();
    }
    if (!again.TestCRC())
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    {
        QFile f(scratchFile());
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return 0;
    }
    zr::TArhivaZR archive(0);
    QString message;
    if (archive.LoadFromFile(scratchFile(), message) != zr::TTipEroareDeschidereArhivaZR::tefcNo)
        return 0;
    try {
        QStringList errors;
        archive.TestAll(&errors);
        archive.TestCRC();
        archive.GetFilesWithExtensionRecursive(QString(), QStringLiteral(".cds"));
        for (int i = 0; i < archive.FilesCount(); ++i)
            archive.FileIndex(archive.GetFilesInfo(i).SubPath, archive.GetFilesInfo(i).FileName);
    } catch (const zr::Exception&) {
    }
    // A load from memory sees the same bytes; read-only entries then have no file behind them.
    try {
        zr::TArhivaZR fromMemory(0);
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        fromMemory.LoadFromStream(&buffer);
        roundTrip(fromMemory, bytes);
    } catch (const zr::Exception&) {
        __builtin_trap(); // the file loaded, so the same bytes must load from memory
    }
    return 0;
}
