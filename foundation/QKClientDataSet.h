#pragma once

// Local tables and the cache through which tables and other files are read from a data folder
// or from the current archive (*.zr17b) of that folder.

#include "foundation/MotorArhivaZR.h"
#include "platform/dataset/ClientDataSet.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>
#include <vector>

namespace zr {

class TFolderCache;
class TFolderFile;

// An index definition as it was added through QK_AddIndex.
struct TQKClientDataSet_AddIndex {
    QString Name;
    QString Fields;
    IndexOptions Options = 0;
    QString DescFields;
    QString CaseInsFields;
    int GroupingLevel = 0;
};

class TQKClientDataSet : public ClientDataSet {
public:
    // String trimming is off: texts keep their trailing blanks.
    explicit TQKClientDataSet(const QString& name = QString());

    // The component name, shown in messages when the set has no file.
    const QString& Name() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }

    // Where the set was last loaded from by a folder cache: the file's date as a day count
    // (0 when none), its sub-path and its name.
    double Cache_FileDate() const { return FCache_FileDate; }
    const QString& Cache_SubPath() const { return FCache_SubPath; }
    const QString& Cache_FileName() const { return FCache_FileName; }

    // -1 for a closed set instead of an error.
    int RecordCount() const override;
    // On the current index fields an index seek with 1 to 6 values (options not applied);
    // otherwise the ordinary search.
    bool Locate(const QString& keyFields, const QVariant& keyValues, LocateOptions options = 0) override;

    void QK_AddIndex(const QString& Name, const QString& Fields, IndexOptions Options = 0,
                     const QString& DescFields = QString(), const QString& CaseInsFields = QString(),
                     int GroupingLevel = 0);
    // The first remembered definition of that exact name; an empty one when there is none.
    TQKClientDataSet_AddIndex QKClientDataSet_AddIndex(const QString& AName) const;
    const std::vector<TQKClientDataSet_AddIndex>& AddedIndexes() const { return FQKClientDataSet_AddIndex; }

    QString FileOrTableName() const;
    void ClearTableInfo();
    bool AreNumeSiData(const QString& AFileName, double AFileDate) const;

    // Six loads in all with pauses between them (another program may be writing the file);
    // the last failure is raised with the file name added.
    void LoadFromFileMsgPlus(const QString& AFileName);
    // The binary packet written through a temporary file; one retry after 2000 ms.
    void SaveToFileByStream(const QString& FileName);

    int RecNoFromEnd() const;
    bool IsOnFirstRec() const;
    bool IsOnLastRec() const;
    void AppendEmptyRec();
    void InsertEmptyRec();
    int RecordIndex() const;
    void SetRecordIndex(int value);

protected:
    void CloseCursor() override;

private:
    friend class TFolderCache;

    QString m_name;
    double FCache_FileDate = 0;
    QString FCache_SubPath;
    QString FCache_FileName;
    // Which content of the cached file the set holds: dates on disk tick coarsely, so two
    // writes close together could share one; the cache numbers every content it sees.
    quint64 m_cacheVersiune = 0;
    std::vector<TQKClientDataSet_AddIndex> FQKClientDataSet_AddIndex;
};

// ---- Field functions (any dataset)
bool FieldAsBoolIfExists(const ClientDataSet& DataSet, const QString& FieldName, bool Default);
// Default when the field is missing, null or empty; a text that is no integer raises.
int FieldAsIntIfExists(const ClientDataSet& DataSet, const QString& FieldName, int Default);
// A missing field raises EDataSetError.
QString FieldAsStr(const ClientDataSet& DataSet, const QString& FieldName);

// ---- Disk helpers with the file behaviour the data folders were written for
// Joins folder and relative path ("\" or "/" separated), each missing component looked up
// among the entries ignoring A-Z case; empty when the relative path holds ".." or a drive.
QString CaleFaraMajuscule(const QString& folder, const QString& relative);
// Writes the file through a temporary file renamed into place (created or replaced).
void ScrieFisierAtomic(const QString& path, const QByteArray& data);

// The current archive of a folder: the name in "currentDBFile" when that file exists there,
// else the first "*.zr17b" in name order; empty when there is none. A name holding a path,
// ".." or a character Windows forbids raises EInvalidPath.
QString RezolvaArhivaCurenta(const QString& folder);

// Told when a cache binds an archive and when it is left without one.
class IGenericGestiuneContainere {
public:
    virtual ~IGenericGestiuneContainere() = default;
    virtual void ArhivaLegata(const QString& AContainerName) = 0;
    virtual void ArhivaDezlegata(const QString& AContainerName) = 0;
};

// One cached file of a folder cache.
class TFolderFile {
public:
    // Files up to this size are kept in memory after their first read.
    static constexpr qsizetype kMaxContinutInMemorie = 262144;

    TFolderFile(const QString& sSubPath, const QString& sFile, const QString& sFullPath, TArhivaZR* Arhiva);
    TFolderFile(const TFolderFile&) = delete;
    TFolderFile& operator=(const TFolderFile&) = delete;

    double FileDate() const { return FFileDate; }
    const QString& SubPath() const { return FSubPath; }
    const QString& FileName() const { return FFileName; }
    const QString& FullPath() const { return FFullPath; }
    bool ContinutInMemorie() const { return FContent.has_value(); }
    quint64 Versiune() const { return m_versiune; }

    // True while the file still exists; a changed file drops the content kept in memory.
    bool FileIsOK();
    QByteArray GetStream();
    void LoadAndSaveToStream(const QByteArray& AStream, bool AUnCompressed);
    // Posts a pending edit, merges the change log and writes the binary packet.
    void LoadAndSaveToStream(ClientDataSet& cds);
    void Delete();
    // Folder mode: renames the file on disk (refused when the new name is taken); archive
    // mode: moves a memory entry to the new name. True when done.
    bool Rename(const QString& NewName);

private:
    struct StampDisc {
        bool exista = false;
        qint64 mtimeNs = 0;
        qint64 marime = 0;
        quint64 inode = 0;
        bool operator==(const StampDisc&) const = default;
    };
    QString caleDisc() const;
    StampDisc citesteStamp(double* data) const;
    void continutNou();

    std::optional<QByteArray> FContent;
    double FFileDate = 0;
    QString FSubPath;
    QString FFileName;
    QString FFullPath;
    TArhivaZR* FArhivaZR = nullptr;
    StampDisc m_stamp;
    quint64 m_versiune = 0;
};

// The files of one data folder, or of the archive bound in that folder.
class TFolderCache {
public:
    TFolderCache(const QString& AFolder, const QString& AContainerName = QString(),
                 const QString& AZRRootFolder = QString(),
                 IGenericGestiuneContainere* AGestContainere = nullptr);
    ~TFolderCache();
    TFolderCache(const TFolderCache&) = delete;
    TFolderCache& operator=(const TFolderCache&) = delete;

    // The data folder, ending with "/".
    const QString& Folder() const { return FFolder; }
    const QString& ContainerName() const { return FContainerName; }
    const QString& ArhivaZRFile() const { return FArhivaZRFile; }
    QChar InvPathDelim() const { return FInvPathDelim; }
    bool ValutaLocal() const { return FValutaLocal; }
    void SetValutaLocal(bool v) { FValutaLocal = v; }
    bool ValutaAscunsa() const { return FValutaAscunsa; }
    void SetValutaAscunsa(bool v) { FValutaAscunsa = v; }
    TArhivaZR* ArhivaZR() const { return FArhivaZR.get(); }
    int CachedFilesCount() const { return static_cast<int>(FList.size()); }

    // ---- archive binding
    TTipEroareDeschidereArhivaZR SetArhivaZRFile(const QString& Value, quint8 RequestedVer,
                                                 QString& AExceptionMsg);
    QString ArhivaZRFileName() const;
    bool ArhivaZR_Active() const;
    void CloseWithoutSave();
    void ArhivaZR_SaveMemoryArchive();
    bool TestArhivaZR_CRC() const;
    bool TestArhivaZR_Complet(QStringList* AErrList);
    bool ArhivaZR_ExtractSubPath(const QString& sSubPath, const QString& outPath, bool OnlyIfNotExists);
    int ArhivaZR_ExtractAll(const QString& AFolder, QStringList* AErrList);
    double DataCelMaiRecentFisier() const;
    bool ArhivaMarcataCuReloadBD() const;
    void StergeMarcajReloadBD();
    bool FileExists_LangaArhiva(const QString& sFileName) const;
    bool ValutaLocala() const { return FValutaLocal && !FValutaAscunsa; }

    // ---- cache
    void ClearCache();
    void ClearBigCacheFiles() {}
    void ClearCacheIfScarceMemory() {}
    // The cached file of that sub-path and name, or nullptr when it does not exist.
    TFolderFile* FindFile(const QString& sSubPath, const QString& sFileName);

    // ---- tables
    void OpenTable(ClientDataSet& cds, const QString& sFileName, bool swCloseIfNotExists);
    void OpenTable(ClientDataSet& cds, const QString& ASubPath, const QString& sFileName,
                   bool swCloseIfNotExists);
    void ReOpenTable(ClientDataSet& cds, bool swCloseIfNotExists);
    std::unique_ptr<TQKClientDataSet> CreateCDSForTable(const QString& sFileName);
    void SetTable(ClientDataSet& cds, const QString& sFileName);
    void SetTable(ClientDataSet& cds, const QString& ASubPath, const QString& sFileName);
    bool FileChangedFromLastOpen(const ClientDataSet& cds);
    void SaveTable(ClientDataSet& cds, const QString& sSubPath, const QString& sFileName);
    void SaveTable(ClientDataSet& cds);
    void SaveFile(const QByteArray& MStream, const QString& sSubPath, const QString& sFileName,
                  bool AUnCompressed);
    void SaveStrings(const QStringList& AStrings, const QString& sSubPath, const QString& sFileName);
    void OpenFile(QByteArray& Stream, const QString& sSubPath, const QString& sFileName);
    void OpenFile(QByteArray& Stream, const QString& sSubPathAndFileName);
    void OpenStrings(QStringList& AStrings, const QString& sSubPath, const QString& sFileName);
    void OpenTableValuta(ClientDataSet& cds, const QString& sFileName);
    void SaveTableValuta(ClientDataSet& cds, const QString& sFileName);

    // ---- questions answered alike for a folder and an archive
    bool TableExists(const QString& sTableName);
    bool TableExists(const QString& sSubPath, const QString& sTableName);
    bool FileExists2(const QString& sFileName);
    bool FileExistsInSubPath(const QString& sSubPath, const QString& sFileName);
    bool FileExistsInSubPath(const QString& sSubPathAndFileName);
    double GetFileDate(const QString& sSubPath, const QString& sFileName);
    // Folder mode lists in name order (A-Z case ignored), as Windows does; archive mode in
    // the order of the archive's directory.
    QStringList GetFilesWithExtension(const QString& sSubPath, const QString& sExt);
    // Paths relative to the sub-path, "\" separated, of the files with that extension.
    QStringList GetFilesWithExtensionRecursive(const QString& sSubPath, const QString& sExt);
    QStringList GetFilesWithPrefix(const QString& sSubPath, const QString& sPrefix);
    bool RenameFile(const QString& sSubPath, const QString& sFileName, const QString& sNewFileName);
    void DeleteFile(const QString& sSubPath, const QString& sFileName);

private:
    void RedeschideArhivaDisparuta();
    bool modArhiva() const { return FArhivaZR != nullptr; }
    QString caleInFolder(const QString& sSubPath, const QString& sFileName) const;
    static void puneInfoTabel(ClientDataSet& cds, const TFolderFile& f);

    QString FFolder;
    QString FZRRootFolder;
    QString FContainerName;
    IGenericGestiuneContainere* FGestContainere = nullptr;
    std::vector<std::unique_ptr<TFolderFile>> FList;
    QString FArhivaZRFile;
    std::unique_ptr<TArhivaZR> FArhivaZR;
    QChar FInvPathDelim = u'/';
    bool FValutaLocal = false;
    bool FValutaAscunsa = false;
};

} // namespace zr
