#pragma once

// The design program's archive files (*.zr17b): a header, the zlib streams of the
// read-only-storage entries, then one scrambled block holding the directory and the
// data area of the memory entries. The directory and the data area live in memory
// between loading and saving; the file is written whole, through a temporary file.

#include <QByteArray>
#include <QIODevice>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

namespace zr {

class TArhivaZR;

// One directory entry. Modified is a day count since 1899-12-30 (fraction = time of day),
// kept as a double so that the file's nanosecond-day precision survives a round trip.
struct TArhFileInfo {
    QString SubPath;
    QString FileName;
    quint32 UncompSize = 0;
    double Modified = 0;
    quint32 Offset = 0;
    bool MemoryFile = true;
    quint32 CompSize = 0;
};

enum class TTipEroareDeschidereArhivaZR { tefcNo, tefcOutOfMemory, tefcFileInaccessible, tefcOther };

using TTotalPercentDone = std::function<void(TArhivaZR* Sender, int Percent)>;

// The path of `relative` ("\" or "/" separated) below `base` as it stands on disk: a component
// missing as written is taken from the folder's entries ignoring A-Z case, the first in name
// order. With `confined`, "." components are skipped and a ".." or a drive gives "".
QString resolvePathIgnoringCase(const QString& base, const QString& relative, bool confined);

// The archive's checksum: not a CRC, just a shifted xor of little-endian words.
quint32 CalculeazaSumaControlCRC32(const char* data, qsizetype size);
inline quint32 CalculeazaSumaControlCRC32(const QByteArray& data) {
    return CalculeazaSumaControlCRC32(data.constData(), data.size());
}

class TArhivaZR {
public:
    static constexpr int kHeaderSize = 18;
    // No entry may claim or inflate to more than this; a larger claim is a damaged entry.
    static constexpr quint32 kMaxEntrySize = 1u << 30;

    explicit TArhivaZR(quint8 RequestedVer);
    ~TArhivaZR();
    TArhivaZR(const TArhivaZR&) = delete;
    TArhivaZR& operator=(const TArhivaZR&) = delete;

    const QString& FileName() const { return FFileName; }
    quint8 Ver() const { return FVer; }
    QStringList& FilesList() { return FFilesList; }
    const QStringList& FilesList() const { return FFilesList; }
    bool DoAll() const { return FDoAll; }
    void setDoAll(bool value) { FDoAll = value; }
    bool Modified() const { return FModified; }
    bool BazaDefecta() const { return FBazaDefecta; }
    const TTotalPercentDone& OnTotalPercentDone() const { return FOnTotalPercentDone; }
    void setOnTotalPercentDone(TTotalPercentDone value) { FOnTotalPercentDone = std::move(value); }

    // Opening never raises: the result and AExceptionMsg tell what went wrong. Every count,
    // offset and size of the file is checked against the bytes there before use.
    TTipEroareDeschidereArhivaZR LoadFromFile(const QString& sFile, QString& AExceptionMsg);
    void LoadFromStream(QIODevice* AStream);
    void CloseWithoutSave();

    // A new archive from the in-memory image; refused (raised) while the directory holds
    // read-only-storage entries, whose data lies in another file. A damaged archive (one whose
    // image a failed change or a failed read left in doubt) is never written: these and
    // SaveMemoryArchive raise EWriteError for it. A refused entry does not damage it.
    void CreateNewArchive(const QString& FileN);
    void CreateNewArchive(const QString& FileN, QIODevice* Stream);
    // Without a stream the own file is rewritten whole through a temporary file.
    void SaveMemoryArchive(QIODevice* FStream = nullptr);

    void AddFile(QIODevice* inStream, const QString& sSubPath, const QString& sFileName, bool AUnCompressed);
    void AddFile(const QByteArray& content, const QString& sSubPath, const QString& sFileName,
                 bool AUnCompressed);
    void AddFile(const QString& sPath, const QString& sSubPath, const QString& sFileName, bool AUnCompressed);
    void AddEmptyFile(const QString& sSubPath, const QString& sFileName);
    // Read-only storage into the own file (no ArchiveStream) is held in memory until the
    // next SaveMemoryArchive, so the file on disk stays a whole archive meanwhile.
    void AddPath(QIODevice* ArchiveStream, const QString& sBasePath, const QString& sSubPath,
                 const QStringList& ExcludeFolders, bool ReadOnlyStorage);

    void DeleteFile(int Index);
    void DeleteFile(const QString& AFileN);
    void DeleteFiles(const QStringList& Files);

    // Decompression errors: listed in the error list while ExtractAll/TestAll run with one,
    // else raised after the "ReloadDB" marker is put beside the archive file. Extraction to
    // disk refuses names with "..", drive letters or a leading "\", writes only contents of
    // the declared size, and gives the written file the entry's date; OnlyIfNotExists skips
    // a target that already has that date (both disk overloads).
    bool ExtractFile(int Index, QByteArray& outStream);
    bool ExtractFile(int Index, const QString& outPath, bool OnlyIfNotExists);
    bool ExtractFile(const QString& sSubPath, const QString& sFileName, QByteArray& outStream);
    bool ExtractFile(const QString& sSubPath, const QString& sFileName, const QString& outPath,
                     bool OnlyIfNotExists);
    bool ExtractSubPath(const QString& sSubPath, const QString& outPath, bool OnlyIfNotExists);
    int ExtractAll(const QString& AFolder, QStringList* AErrList);

    int FileIndex(const QString& sFileName) const;
    // Sub-paths match in their lookup form ("/" as "\", trailing "\", no leading "\").
    int FileIndex(const QString& sSubPath, const QString& sFileName) const;
    int FilesCount() const { return static_cast<int>(FFilesInfo.size()); }
    TArhFileInfo GetFilesInfo(int Nr) const;

    QStringList GetFilesWithExtension(const QString& sSubPath, const QString& sExt) const;
    QStringList GetFilesWithExtensionRecursive(const QString& sSubPath, const QString& sExt) const;
    QStringList GetFilesWithPrefix(const QString& sSubPath, const QString& sPrefix) const;

    bool TestAll(QStringList* AErrList);
    bool TestCRC() const;
    void MarcheazaBazaCaDefecta() { FBazaDefecta = true; }
    // Raises EWriteError: a damaged archive is never written.
    void refuseIfDamaged() const;
    static bool TestArhive(QIODevice* AStream, quint8 RequestedVer, QString& ErrMsg);

    // Every "/" becomes "\", the separator of sub-paths inside the archive.
    static QString NormalizePath(const QString& sPath);

private:
    QByteArray buildBlock() const;
    QByteArray newArchiveImage() const;
    void writeHeaderAndBlock(QIODevice* target, const QByteArray& block, quint32 checksum) const;
    void saveToOwnFile(const QByteArray& block, quint32 checksum) const;
    void addMemoryEntry(const QByteArray& content, const QString& sSubPath, const QString& sFileName,
                        bool AUnCompressed, double modified);
    void addReadOnlyEntry(QIODevice* ArchiveStream, const QString& diskFile, const QString& subPath,
                          const QString& name);
    bool extractToDisk(int index, const QString& subPath, const QString& fileName, const QString& outPath,
                       bool OnlyIfNotExists);
    void writeReloadMarker() const;
    quint32 pendingStart() const {
        return FMemoryFilesStartPos - static_cast<quint32>(m_pendingReadOnly.size());
    }

    QString FFileName;
    QByteArray FMStream; // the data area
    mutable QMutex FLockZDecompressStream;
    quint32 FMemoryFilesStartPos = kHeaderSize;
    quint32 FSumaControlCRC32 = 0;
    std::vector<TArhFileInfo> FFilesInfo;
    quint8 FVer = 0;
    bool FDoAll = true;
    QStringList FFilesList;
    TTotalPercentDone FOnTotalPercentDone;
    bool FModified = false;
    bool FBazaDefecta = false;
    QStringList* FErrorsList = nullptr;
    // Read-only-storage streams added to our own file since it was last written; they
    // reach the disk with the next save, so the file on disk always stays whole.
    QByteArray m_pendingReadOnly;
};

} // namespace zr
