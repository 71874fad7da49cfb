/*
 * Serves tables and files by sub-path and name from one of two places, an open archive or a plain
 * folder, and loads them into client data sets. A lookup goes through FindFile, which reopens a
 * vanished archive and then checks a listed entry again or makes a new one; the entry reads its
 * bytes on demand and may keep them. A process-wide counter numbers new contents, and an open set
 * is loaded again unless its number, date, sub-path and name still match. Archive changes stay in
 * memory until ArhivaZR_SaveMemoryArchive or the destructor, while folder writes reach the disk at
 * once. Clearing the list, as a switch of archive does, ends the life of the entry pointers handed
 * out.
 */
#include "foundation/QKClientDataSet.h"

#include "foundation/FunctiiGenerale.h"
#include "foundation/ZRProfilTiming.h"
#include "platform/AsciiText.h"
#include "platform/DateTimeConv.h"
#include "platform/Exceptions.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>

namespace zr {

namespace {

const QString kCRLF = QStringLiteral("\r\n");
const QString kFileNotFound = QStringLiteral("File not found!");

// An empty folder gives the bare name, so the path stays relative; adding the slash there would
// point it at the root of the disk.
QString joinPath(const QString& folder, const QString& name) {
    if (folder.isEmpty() || folder.endsWith(u'/'))
        return folder + name;
    return folder + u'/' + name;
}

// The closing slash lets callers append a name directly: "data\sub" becomes "data/sub/". Empty
// stays empty, since a lone "/" would be the root.
QString withSlash(QString folder) {
    folder.replace(u'\\', u'/');
    if (!folder.isEmpty() && !folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

// Sorted here and not by QDir, so that the order does not hang on the locale or the file system.
// RezolvaArhivaCurenta takes the first match and needs the same answer on each run. Hidden and
// system entries are listed too.
QStringList sortedEntries(const QString& folder, QDir::Filters filters) {
    QStringList names =
        QDir(folder).entryList(filters | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::NoSort);
    std::sort(names.begin(), names.end(), lessTextAscii);
    return names;
}

// CaleFaraMajuscule gives "" for a refused path, so a refused name simply counts as a file that is
// not there.
bool isFile(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isFile();
}

// Every content a cached file takes gets a new number, so a table knows what it holds.
std::atomic<quint64> g_versiuneContinut{0};

// Six loads with pauses, as for a file another program may be writing just now.
void incarcaCuReincercari(ClientDataSet& cds, const QString& path) {
    // The loop swallows five failures, each followed by a wait. The sixth load comes after one
    // more wait, and its failure goes out as EInOutError: the message, a blank line, then the
    // path. Exceptions not derived from Exception pass through at the first try.
    constexpr int kIncercari = 5;
    for (int i = 0; i < kIncercari; ++i) {
        try {
            cds.LoadFromFile(path);
            return;
        } catch (const Exception&) {
            Asteapta(1000);
        }
    }
    Asteapta(1000);
    try {
        cds.LoadFromFile(path);
    } catch (const Exception& e) {
        throw EInOutError(e.message() + kCRLF + kCRLF + path);
    }
}

// The last line gets its line break too, so {"a", "b"} gives "a\r\nb\r\n" and an empty list gives
// "". The byte-order mark is put in front by octetiStringList.
QString textUtf8CuBOM(const QStringList& lines) {
    QString text;
    for (const QString& line : lines)
        text += line + kCRLF;
    return text;
}

QByteArray octetiStringList(const QStringList& lines) {
    return QByteArray("\xEF\xBB\xBF", 3) + textUtf8CuBOM(lines).toUtf8();
}

// The reverse of octetiStringList. The mark is optional, so a text saved without one is read the
// same way.
QStringList stringListDinOcteti(QByteArray bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    return ListaDinText(QString::fromUtf8(bytes));
}

// Characters Windows refuses in a file name.
bool numeFisierValid(const QString& name) {
    // The dot names would pass the character test below, yet they stand for folders. As both
    // slashes are refused as well, a name that passes is one path component; the renames and
    // RezolvaArhivaCurenta rely on this to stay inside their folder.
    if (name.isEmpty() || name == u'.' || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        if (c.unicode() < 32)
            return false;
        if (QStringView(u"<>:\"/\\|?*").contains(c))
            return false;
    }
    return true;
}

} // namespace

// ---- disk helpers ------------------------------------------------------------------------------

QString CaleFaraMajuscule(const QString& folder, const QString& relative) {
    // The data folder is the limit: nothing may reach outside it.
    return resolvePathIgnoringCase(folder, relative, true);
}

// QSaveFile writes beside the target and takes its place only in commit, so a failure at any step
// leaves the old file whole. After a short write commit is not reached and the temporary file is
// dropped. The target's folder must exist already.
void ScrieFisierAtomic(const QString& path, const QByteArray& data) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, f.errorString()));
    if (f.write(data) != data.size() || !f.commit())
        throw EWriteError(QStringLiteral("Cannot write file \"%1\". %2").arg(path, f.errorString()));
}

// Gives a bare file name, or "" when the folder has no archive. The marker file wins if it names
// an existing file; if it is absent, empty or names a file that is gone, the first *.zr17b in name
// order is taken, so a.zr17b comes before b.zr17b.
QString RezolvaArhivaCurenta(const QString& folder) {
    const QString marker = CaleFaraMajuscule(folder, QStringLiteral("currentDBFile"));
    if (isFile(marker)) {
        QString text;
        constexpr int kCitiri = 4;
        for (int i = 1;; ++i) {
            try {
                text = CitesteTextDinFisier(marker, true);
                break;
            } catch (const Exception&) {
                // Three failed reads are each followed by a wait; the fourth goes to the caller.
                // Falling back to the name search here could bind an archive other than the one
                // the marker names.
                if (i == kCitiri)
                    throw;
                Asteapta(1000);
            }
        }
        // An editor may add a byte-order mark or a final line break; neither is part of
        // the name, and taking them as such would silently bind another archive.
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        text = text.trimmed();
        if (!text.isEmpty()) {
            // A malformed name is raised and not skipped, again so that no other archive is opened
            // unnoticed. Only a well-formed name whose file is missing falls through to the search
            // below.
            if (!numeFisierValid(text))
                throw EInvalidPath(
                    QStringLiteral("Invalid archive name in \"%1\": \"%2\"").arg(marker, text));
            if (isFile(CaleFaraMajuscule(folder, text)))
                return text;
        }
    }
    const QStringList names = sortedEntries(folder, QDir::Files);
    for (const QString& name : names)
        if (endsWithTextAscii(name, u".zr17b"))
            return name;
    return {};
}

// ---- TQKClientDataSet --------------------------------------------------------------------------

TQKClientDataSet::TQKClientDataSet(const QString& name) : m_name(name) {
    SetDisableStringTrim(true);
}

// -1 tells a closed set from an open one without records, which gives 0.
int TQKClientDataSet::RecordCount() const {
    return Active() ? ClientDataSet::RecordCount() : -1;
}

bool TQKClientDataSet::Locate(const QString& keyFields, const QVariant& keyValues, LocateOptions options) {
    // The key search serves only when the asked fields are the index fields in the same order,
    // letter case aside: "A;B" on an index "B;A" goes to the general search.
    if (IndexFieldNames().isEmpty() || !sameTextAscii(keyFields, IndexFieldNames()))
        return ClientDataSet::Locate(keyFields, keyValues, options);
    // A single value is wrapped into a list of one, the form FindKey takes.
    if (keyValues.typeId() != QMetaType::QVariantList)
        return FindKey(QVariantList{keyValues});
    const QVariantList values = keyValues.toList();
    constexpr qsizetype kMaxChei = 6;
    // An empty list, or one with more than six values, is left to the general search.
    if (values.isEmpty() || values.size() > kMaxChei)
        return ClientDataSet::Locate(keyFields, keyValues, options);
    return FindKey(values);
}

void TQKClientDataSet::CloseCursor() {
    ClientDataSet::CloseCursor();
    // Given again, the order is worked out anew from the layout the set opens with next.
    if (!IndexFieldNames().isEmpty())
        SetIndexFieldNames(IndexFieldNames());
}

void TQKClientDataSet::QK_AddIndex(const QString& Name, const QString& Fields, IndexOptions Options,
                                   const QString& DescFields, const QString& CaseInsFields,
                                   int GroupingLevel) {
    FQKClientDataSet_AddIndex.push_back({Name, Fields, Options, DescFields, CaseInsFields, GroupingLevel});
    AddIndex(Name, Fields, Options, DescFields, CaseInsFields, GroupingLevel);
}

// Names are compared exactly, case included, and the first definition with the name wins. An
// unknown name gives a default-made definition, not an error.
TQKClientDataSet_AddIndex TQKClientDataSet::QKClientDataSet_AddIndex(const QString& AName) const {
    for (const TQKClientDataSet_AddIndex& def : FQKClientDataSet_AddIndex)
        if (def.Name == AName)
            return def;
    return {};
}

// The name under which the cache bound the set comes first, then the set's own file name, and the
// name given at construction last.
QString TQKClientDataSet::FileOrTableName() const {
    if (!FCache_FileName.isEmpty())
        return FCache_FileName;
    if (!FileName().isEmpty())
        return FileName();
    return m_name;
}

// Zero is no valid content number, because the counter is raised before its value is used and so
// starts at 1. A cleared set therefore cannot pass for one that is up to date.
void TQKClientDataSet::ClearTableInfo() {
    FCache_FileDate = 0;
    FCache_SubPath.clear();
    FCache_FileName.clear();
    m_cacheVersiune = 0;
}

bool TQKClientDataSet::AreNumeSiData(const QString& AFileName, double AFileDate) const {
    return AFileName == FCache_FileName && AFileDate == FCache_FileDate;
}

// An empty argument means the file name the set already has.
void TQKClientDataSet::LoadFromFileMsgPlus(const QString& AFileName) {
    incarcaCuReincercari(*this, AFileName.isEmpty() ? FileName() : AFileName);
}

// The bytes are made once, outside the try, so the second attempt writes the same content and only
// a failed write is repeated. A second failure reaches the caller.
void TQKClientDataSet::SaveToFileByStream(const QString& FileName) {
    const QByteArray bytes = SaveToBytes();
    try {
        ScrieFisierAtomic(FileName, bytes);
    } catch (const Exception&) {
        Asteapta(2000);
        ScrieFisierAtomic(FileName, bytes);
    }
}

// Counts from 1 at the end: with 10 records, record 10 gives 10 - 10 + 1 = 1 and record 1 gives
// 10.
int TQKClientDataSet::RecNoFromEnd() const {
    return RecordCount() - RecNo() + 1;
}

bool TQKClientDataSet::IsOnFirstRec() const {
    return RecNo() == 1;
}

bool TQKClientDataSet::IsOnLastRec() const {
    return RecNo() == RecordCount();
}

void TQKClientDataSet::AppendEmptyRec() {
    Append();
    Post();
}

void TQKClientDataSet::InsertEmptyRec() {
    Insert();
    Post();
}

// Zero-based, while RecNo counts from 1: the first record is index 0, and a closed set gives -1.
int TQKClientDataSet::RecordIndex() const {
    return Active() ? RecNo() - 1 : -1;
}

// The reverse step: index 4 moves to record 5. On a closed set the call does nothing.
void TQKClientDataSet::SetRecordIndex(int value) {
    if (Active())
        SetRecNo(value + 1);
}

// ---- field functions ---------------------------------------------------------------------------

bool FieldAsBoolIfExists(const ClientDataSet& DataSet, const QString& FieldName, bool Default) {
    // The default stands in for a missing field only. A field that is not Boolean counts as true
    // when its text is not empty, so even the text "0" gives true.
    const Field* f = DataSet.FindField(FieldName);
    if (!f)
        return Default;
    if (f->DataType() == FieldType::Boolean)
        return f->AsBoolean();
    return !f->AsString().isEmpty();
}

// Here the default also replaces a null or an empty text, not just a missing field.
int FieldAsIntIfExists(const ClientDataSet& DataSet, const QString& FieldName, int Default) {
    const Field* f = DataSet.FindField(FieldName);
    if (!f || f->IsNull() || f->AsString().isEmpty())
        return Default;
    return f->AsInteger();
}

QString FieldAsStr(const ClientDataSet& DataSet, const QString& FieldName) {
    return DataSet.FieldByName(FieldName)->AsString();
}

// ---- TFolderFile -------------------------------------------------------------------------------

TFolderFile::TFolderFile(const QString& sSubPath, const QString& sFile, const QString& sFullPath,
                         TArhivaZR* Arhiva)
    : FSubPath(sSubPath), FFileName(sFile), FFullPath(sFullPath), FArhivaZR(Arhiva),
      m_versiune(++g_versiuneContinut) {
    // A new entry takes a new number even if the file has not changed, so a table opened through
    // an entry since dropped from the list is loaded again. A name missing from the archive gets
    // date 0.
    if (FArhivaZR) {
        const int index = FArhivaZR->FileIndex(FSubPath, FFileName);
        FFileDate = index >= 0 ? FArhivaZR->GetFilesInfo(index).Modified : 0;
    } else {
        m_stamp = citesteStamp(&FFileDate);
    }
}

// FFullPath is the folder, without the file name. The path is worked out anew on each call, so a
// file written again with other letter case is still found. A refused name gives "".
QString TFolderFile::caleDisc() const {
    return CaleFaraMajuscule(FFullPath, FFileName);
}

// The last-write time alone ticks too coarsely on Linux to tell two quick writes apart; the
// size and the inode (a write through a temporary file makes a new one) do.
TFolderFile::StampDisc TFolderFile::citesteStamp(double* data) const {
    StampDisc s;
    const QString path = caleDisc();
    struct stat st {};
    // Whatever is not a regular file, a folder included, counts as absent: the stamp keeps exista
    // false and the date becomes 0.
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) {
        if (data)
            *data = 0;
        return s;
    }
    s.exista = true;
    // Widened to 64 bits before the multiplication. 5 s and 7 ns give 5000000007.
    s.mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    s.marime = st.st_size;
    s.inode = st.st_ino;
    // The day count is the measure the archive directory uses too, so FFileDate means the same for
    // both kinds of entry.
    if (data)
        *data = dateTimeToDayCount(QFileInfo(path).lastModified());
    return s;
}

// The two steps belong together: dropping the bytes makes the next GetStream read afresh, and the
// new number makes OpenTable reload the sets that hold the old content.
void TFolderFile::continutNou() {
    FContent.reset();
    m_versiune = ++g_versiuneContinut;
}

// Compares what the entry remembers with what is there now and renews it if they differ. False
// means the file is gone; the remembered state then stays as it was. For an archive entry the
// directory's date is the only sign of change.
bool TFolderFile::FileIsOK() {
    if (FArhivaZR) {
        const int index = FArhivaZR->FileIndex(FSubPath, FFileName);
        if (index < 0)
            return false;
        const double modified = FArhivaZR->GetFilesInfo(index).Modified;
        if (modified != FFileDate) {
            continutNou();
            FFileDate = modified;
        }
        return true;
    }
    double data = 0;
    const StampDisc s = citesteStamp(&data);
    if (!s.exista)
        return false;
    // The stamp finds a rewrite that leaves the date alone, such as a new inode from a write
    // through a temporary file.
    if (!(s == m_stamp) || data != FFileDate) {
        continutNou();
        m_stamp = s;
        FFileDate = data;
    }
    return true;
}

// Kept bytes are returned without a look at the disk. OpenTable and OpenFile get the entry from
// FindFile just before, and FindFile has checked a listed entry with FileIsOK.
QByteArray TFolderFile::GetStream() {
    if (FContent)
        return *FContent;
    QByteArray content;
    bool bun = false;
    if (FArhivaZR) {
        bun = FArhivaZR->ExtractFile(FSubPath, FFileName, content);
    } else {
        const QString path = caleDisc();
        auto citeste = [&] {
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly))
                throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, f.errorString()));
            content = f.readAll();
            if (f.error() != QFileDevice::NoError)
                throw EReadError(QStringLiteral("Cannot read file \"%1\". %2").arg(path, f.errorString()));
        };
        // One more read after a wait, for a file that is briefly locked or being replaced. readAll
        // assigns the whole content, so nothing of the first try is left in it.
        try {
            citeste();
        } catch (const Exception&) {
            Asteapta(1000);
            citeste();
        }
        bun = true;
    }
    // A larger content is returned but read again on each call. After a false from ExtractFile
    // nothing is kept either, so the next call tries anew.
    if (bun && content.size() <= kMaxContinutInMemorie)
        FContent = content;
    return content;
}

void TFolderFile::LoadAndSaveToStream(const QByteArray& AStream, bool AUnCompressed) {
    // Done before the write, so that even a write that fails midway leaves no old bytes in the
    // entry.
    continutNou();
    if (FArhivaZR) {
        FArhivaZR->AddFile(AStream, FSubPath, FFileName, AUnCompressed);
        const int index = FArhivaZR->FileIndex(FSubPath, FFileName);
        // The date is read back after the entry's own write. Otherwise the next FileIsOK would
        // take that write for a change from outside and renew the content once more.
        if (index >= 0)
            FFileDate = FArhivaZR->GetFilesInfo(index).Modified;
        return;
    }
    const QString path = caleDisc();
    if (path.isEmpty())
        throw EInvalidPath(QStringLiteral("Invalid path: ") + FFullPath + FFileName);
    try {
        ScrieFisierAtomic(path, AStream);
    } catch (const Exception&) {
        Asteapta(2000);
        ScrieFisierAtomic(path, AStream);
    }
    // The same for a disk file: the stamp of the new file is taken over at once. If the file has
    // vanished meanwhile, the old stamp stays and FileIsOK reports the loss.
    double data = 0;
    const StampDisc s = citesteStamp(&data);
    if (s.exista) {
        m_stamp = s;
        FFileDate = data;
    }
}

void TFolderFile::LoadAndSaveToStream(ClientDataSet& cds) {
    // A row still being edited is posted first so that it goes into the saved bytes. Posting comes
    // before merging, because the posted row may itself add to the change log.
    if (cds.State() == DataSetState::Edit || cds.State() == DataSetState::Insert)
        cds.Post();
    if (cds.LogChanges())
        cds.MergeChangeLog();
    LoadAndSaveToStream(cds.SaveToBytes(), false);
}

void TFolderFile::Delete() {
    // The entry itself stays in the cache's list; the next FindFile for it sees that FileIsOK is
    // false and gives null.
    continutNou();
    if (FArhivaZR)
        FArhivaZR->DeleteFile(FArhivaZR->FileIndex(FSubPath, FFileName));
    else
        StergeFisier(caleDisc());
}

// Inside an archive a rename is a copy under the new name followed by a delete; on disk the file
// is moved. False means that the new name was refused, is taken, or that the source cannot be
// renamed.
bool TFolderFile::Rename(const QString& NewName) {
    if (!numeFisierValid(NewName))
        return false;
    if (FArhivaZR) {
        const int index = FArhivaZR->FileIndex(FSubPath, FFileName);
        // Only entries of the memory area can be renamed, and the new name must be free, since
        // AddFile is about to write under it.
        if (index < 0 || !FArhivaZR->GetFilesInfo(index).MemoryFile ||
            FArhivaZR->FileIndex(FSubPath, NewName) >= 0)
            return false;
        QByteArray content;
        if (!FArhivaZR->ExtractFile(index, content))
            return false;
        // Added before the old entry is deleted, so an exception in AddFile leaves the content
        // under its old name.
        FArhivaZR->AddFile(content, FSubPath, NewName, false);
        // The index is looked up again because AddFile has changed the directory since the first
        // lookup.
        FArhivaZR->DeleteFile(FArhivaZR->FileIndex(FSubPath, FFileName));
    } else {
        const QString from = caleDisc();
        const QString to = joinPath(QFileInfo(from).path(), NewName);
        if (from.isEmpty() || !QFileInfo(from).isFile())
            return false;
        // Windows refuses to move over an existing file; a change of case only is allowed.
        const QString taken = CaleFaraMajuscule(QFileInfo(from).path(), NewName);
        // Renaming "a.cds" to "A.cds" finds "a.cds" itself as the taken name; it equals the
        // source, so the move goes on.
        if (QFileInfo::exists(taken) && taken != from)
            return false;
        if (!QFile::rename(from, to))
            return false;
    }
    // The name must change before FileIsOK runs, because date and stamp are then read under the
    // new name.
    FFileName = NewName;
    continutNou();
    FileIsOK();
    return true;
}

// ---- TFolderCache ------------------------------------------------------------------------------

TFolderCache::TFolderCache(const QString& AFolder, const QString& AContainerName,
                           const QString& AZRRootFolder, IGenericGestiuneContainere* AGestContainere)
    : FFolder(withSlash(AFolder)), FZRRootFolder(withSlash(AZRRootFolder)), FContainerName(AContainerName),
      FGestContainere(AGestContainere) {}

TFolderCache::~TFolderCache() {
    // Entries hold a plain pointer to the archive, so they go before the archive is freed.
    ClearCache();
    if (FArhivaZR) {
        if (FArhivaZR->Modified()) {
            try {
                FArhivaZR->SaveMemoryArchive();
            } catch (...) {
                // Nothing can be raised from here; the file on disk stays the last whole one.
            }
        }
        FArhivaZR.reset();
        if (FGestContainere)
            FGestContainere->ArhivaDezlegata(FContainerName);
    }
}

// An empty file name gives "", otherwise the folder itself would come back as if it were the file.
QString TFolderCache::caleInFolder(const QString& sSubPath, const QString& sFileName) const {
    if (sFileName.isEmpty())
        return {};
    return CaleFaraMajuscule(FFolder, sSubPath + u'/' + sFileName);
}

// Binds another archive, or none when Value is empty. Unsaved changes of the old archive are not
// written here, so save first. A failed load leaves the cache working on the folder. A file that
// is not there also gives tefcNo with no message; ArhivaZR_Active tells whether an archive is
// really bound.
TTipEroareDeschidereArhivaZR TFolderCache::SetArhivaZRFile(const QString& Value, quint8 RequestedVer,
                                                           QString& AExceptionMsg) {
    AExceptionMsg.clear();
    FArhivaZRFile = Value;
    ClearCache();
    FArhivaZR.reset();
    TTipEroareDeschidereArhivaZR result = TTipEroareDeschidereArhivaZR::tefcNo;
    const QString path = Value.isEmpty() ? QString() : caleInFolder(QString(), Value);
    if (isFile(path)) {
        auto arhiva = std::make_unique<TArhivaZR>(RequestedVer);
        // Whatever is derived from std::exception, a lack of memory included, becomes tefcOther
        // with its text, and the half-loaded archive is dropped.
        try {
            result = arhiva->LoadFromFile(path, AExceptionMsg);
        } catch (const std::exception& e) {
            const auto* own = dynamic_cast<const Exception*>(&e);
            AExceptionMsg = own ? own->message() : QString::fromUtf8(e.what());
            result = TTipEroareDeschidereArhivaZR::tefcOther;
        }
        if (result == TTipEroareDeschidereArhivaZR::tefcNo)
            FArhivaZR = std::move(arhiva);
        else
            FArhivaZRFile.clear();
    } else {
        FArhivaZRFile.clear();
    }
    // The container manager is told the outcome on each call, even if no archive was bound before.
    if (FGestContainere) {
        if (FArhivaZR)
            FGestContainere->ArhivaLegata(FContainerName);
        else
            FGestContainere->ArhivaDezlegata(FContainerName);
    }
    return result;
}

QString TFolderCache::ArhivaZRFileName() const {
    if (FArhivaZR && !FArhivaZR->FileName().isEmpty())
        return FArhivaZR->FileName();
    return FFolder + FArhivaZRFile;
}

bool TFolderCache::ArhivaZR_Active() const {
    return !FArhivaZRFile.isEmpty() && FArhivaZR;
}

void TFolderCache::CloseWithoutSave() {
    if (FArhivaZR)
        FArhivaZR->CloseWithoutSave();
    // With an empty name no archive object is made, so the version 0 is not used.
    QString msg;
    SetArhivaZRFile(QString(), 0, msg);
}

void TFolderCache::ArhivaZR_SaveMemoryArchive() {
    if (FArhivaZR)
        FArhivaZR->SaveMemoryArchive();
}

bool TFolderCache::TestArhivaZR_CRC() const {
    return FArhivaZR && FArhivaZR->TestCRC();
}

bool TFolderCache::TestArhivaZR_Complet(QStringList* AErrList) {
    // The checksum comes first; if it fails, the entries are not tried and AErrList is left as it
    // was.
    if (!FArhivaZR || !FArhivaZR->TestCRC())
        return false;
    return FArhivaZR->TestAll(AErrList);
}

bool TFolderCache::ArhivaZR_ExtractSubPath(const QString& sSubPath, const QString& outPath,
                                           bool OnlyIfNotExists) {
    // Without an archive there is nothing to extract, which counts as success.
    return FArhivaZR ? FArhivaZR->ExtractSubPath(sSubPath, outPath, OnlyIfNotExists) : true;
}

int TFolderCache::ArhivaZR_ExtractAll(const QString& AFolder, QStringList* AErrList) {
    return FArhivaZR ? FArhivaZR->ExtractAll(AFolder, AErrList) : 0;
}

double TFolderCache::DataCelMaiRecentFisier() const {
    double latest = 0;
    if (FArhivaZR)
        for (int i = 0; i < FArhivaZR->FilesCount(); ++i)
            latest = i == 0 ? FArhivaZR->GetFilesInfo(i).Modified
                            : std::max(latest, FArhivaZR->GetFilesInfo(i).Modified);
    return latest;
}

// The archive puts this marker beside its file after a decompression error; it stays until
// StergeMarcajReloadBD removes it.
bool TFolderCache::ArhivaMarcataCuReloadBD() const {
    return FileExists_LangaArhiva(QStringLiteral("ReloadDB"));
}

void TFolderCache::StergeMarcajReloadBD() {
    const QString path = caleInFolder(QString(), QStringLiteral("ReloadDB"));
    if (isFile(path))
        StergeFisier(path);
}

bool TFolderCache::FileExists_LangaArhiva(const QString& sFileName) const {
    return isFile(caleInFolder(QString(), sFileName));
}

void TFolderCache::ClearCache() {
    FList.clear();
}

// Handles an archive file that was replaced by one of another name while open here. The current
// archive of the same folder is bound in its place, or none if there is none, and unsaved changes
// of the old one are lost. Entry pointers obtained earlier are no longer valid afterwards.
void TFolderCache::RedeschideArhivaDisparuta() {
    if (!FArhivaZR || FArhivaZR->FileName().isEmpty() || QFileInfo::exists(FArhivaZR->FileName()))
        return;
    // Version and folder are read now, because SetArhivaZRFile frees the archive they come from.
    const quint8 ver = FArhivaZR->Ver();
    const QString nume = RezolvaArhivaCurenta(QFileInfo(FArhivaZR->FileName()).path());
    QString msg;
    SetArhivaZRFile(nume, ver, msg);
    // An archive with a wrong checksum stays open for reading, but the mark makes its save
    // functions refuse it.
    if (FArhivaZR && !FArhivaZR->TestCRC())
        FArhivaZR->MarcheazaBazaCaDefecta();
}

TFolderFile* TFolderCache::FindFile(const QString& sSubPath, const QString& sFileName) {
    RedeschideArhivaDisparuta();
    // A listed entry whose file is gone gives null at once. It is left in the list and serves
    // again if the file comes back.
    for (const auto& f : FList)
        if (sameTextAscii(f->SubPath(), sSubPath) && sameTextAscii(f->FileName(), sFileName))
            return f->FileIsOK() ? f.get() : nullptr;
    if (FArhivaZR) {
        if (FArhivaZR->FileIndex(sSubPath, sFileName) < 0)
            return nullptr;
        // Called before the new entry is added, so it cannot take away the one about to be
        // returned.
        ClearCacheIfScarceMemory();
        FList.push_back(std::make_unique<TFolderFile>(sSubPath, sFileName, QString(), FArhivaZR.get()));
        return FList.back().get();
    }
    if (!isFile(caleInFolder(sSubPath, sFileName)))
        return nullptr;
    ClearCacheIfScarceMemory();
    // The folder is stored as it is spelled on disk, while the file name keeps the caller's
    // spelling and is resolved on each use.
    QString folder = sSubPath.isEmpty() ? FFolder : withSlash(CaleFaraMajuscule(FFolder, sSubPath));
    FList.push_back(std::make_unique<TFolderFile>(sSubPath, sFileName, folder, nullptr));
    return FList.back().get();
}

// A plain ClientDataSet has no place for these marks, so OpenTable loads it anew each time.
void TFolderCache::puneInfoTabel(ClientDataSet& cds, const TFolderFile& f) {
    if (auto* qk = dynamic_cast<TQKClientDataSet*>(&cds)) {
        qk->FCache_FileDate = f.FileDate();
        qk->FCache_SubPath = f.SubPath();
        qk->FCache_FileName = f.FileName();
        qk->m_cacheVersiune = f.Versiune();
    }
}

void TFolderCache::OpenTable(ClientDataSet& cds, const QString& sFileName, bool swCloseIfNotExists) {
    OpenTable(cds, QString(), sFileName, swCloseIfNotExists);
}

void TFolderCache::OpenTable(ClientDataSet& cds, const QString& ASubPath, const QString& sFileName,
                             bool swCloseIfNotExists) {
    TFolderFile* f = FindFile(ASubPath, sFileName);
    auto* qk = dynamic_cast<TQKClientDataSet*>(&cds);
    if (f) {
        // A set that already holds this content is left untouched, its position and unsaved edits
        // included. The number is needed besides the date, because two quick writes can carry the
        // same date.
        const bool acelasi = cds.Active() && qk && qk->FCache_FileDate == f->FileDate() &&
                             qk->m_cacheVersiune == f->Versiune() &&
                             sameTextAscii(qk->FCache_SubPath, f->SubPath()) &&
                             sameTextAscii(qk->FCache_FileName, f->FileName());
        if (!acelasi) {
            // Without a file name, closing never writes the old rows anywhere.
            cds.SetFileName(QString());
            cds.Close();
            const qint64 start = ProfilTimingActiv ? ProfilTimestamp() : 0;
            try {
                const QByteArray bytes = f->GetStream();
                try {
                    cds.LoadFromBytes(bytes);
                } catch (const Exception& e) {
                    // Bytes that were extracted but do not load as a table mean a damaged archive,
                    // so it is marked and will not be written any more. Failures in GetStream do
                    // not pass here.
                    if (FArhivaZR)
                        FArhivaZR->MarcheazaBazaCaDefecta();
                    throw EDataSetError(QStringLiteral("Error loading ") + f->FileName() +
                                        QStringLiteral(": ") + e.message());
                }
            } catch (...) {
                // With date and number cleared, the next OpenTable cannot take the failed set for
                // a loaded one.
                if (qk) {
                    qk->FCache_FileDate = 0;
                    qk->m_cacheVersiune = 0;
                }
                throw;
            }
            puneInfoTabel(cds, *f);
            if (ProfilTimingActiv)
                ProfilAdaugaDurata(start);
        }
        // Comes last, when the entry's bytes have been used and f is not needed any more.
        ClearBigCacheFiles();
        return;
    }
    if (!swCloseIfNotExists) {
        const QString loc = FArhivaZR ? FArhivaZRFile + u'/' + sFileName : FFolder + sFileName;
        throw EFOpenError(loc + kCRLF + kFileNotFound);
    }
    cds.Close();
    if (qk) {
        qk->ClearTableInfo();
        qk->FCache_FileName = FArhivaZR ? sFileName : FFolder + sFileName;
    }
}

// The set is opened again from where it came, its sub-path included.
void TFolderCache::ReOpenTable(ClientDataSet& cds, bool swCloseIfNotExists) {
    const auto* qk = dynamic_cast<const TQKClientDataSet*>(&cds);
    if (!qk)
        return;
    // For a file that was not found, OpenTable and SetTable store the folder together with the
    // name, so only the last component is used.
    const QString nume = NumeFisierDinCale(qk->FCache_FileName);
    if (!nume.isEmpty())
        OpenTable(cds, qk->FCache_SubPath, nume, swCloseIfNotExists);
}

std::unique_ptr<TQKClientDataSet> TFolderCache::CreateCDSForTable(const QString& sFileName) {
    auto cds = std::make_unique<TQKClientDataSet>();
    // With false a missing file raises EFOpenError, so the caller does not get back a set that was
    // never loaded.
    OpenTable(*cds, sFileName, false);
    return cds;
}

void TFolderCache::SetTable(ClientDataSet& cds, const QString& sFileName) {
    SetTable(cds, QString(), sFileName);
}

void TFolderCache::SetTable(ClientDataSet& cds, const QString& ASubPath, const QString& sFileName) {
    TFolderFile* f = FindFile(ASubPath, sFileName);
    auto* qk = dynamic_cast<TQKClientDataSet*>(&cds);
    // The set is bound without loading; ReOpenTable can load it later. Its old number may stay:
    // contents do not share numbers, so OpenTable still sees that the rows came from elsewhere.
    if (f) {
        cds.SetFileName(QString());
        if (qk) {
            qk->FCache_SubPath = f->SubPath();
            qk->FCache_FileName = f->FileName();
        }
        return;
    }
    cds.Close();
    if (qk) {
        qk->ClearTableInfo();
        qk->FCache_FileName = FArhivaZR ? sFileName : FFolder + sFileName;
    }
}

bool TFolderCache::FileChangedFromLastOpen(const ClientDataSet& cds) {
    const auto* qk = dynamic_cast<const TQKClientDataSet*>(&cds);
    if (!qk)
        return true;
    TFolderFile* f = FindFile(qk->FCache_SubPath, qk->FCache_FileName);
    // A plain set, a closed one and a vanished file all count as changed, so the caller reloads
    // when in doubt.
    return !(f && cds.Active() && qk->FCache_FileDate == f->FileDate() &&
             qk->m_cacheVersiune == f->Versiune());
}

void TFolderCache::SaveTable(ClientDataSet& cds, const QString& sSubPath, const QString& sFileName) {
    // The set is bound to the new place, so a later SaveTable without a name writes there.
    if (auto* qk = dynamic_cast<TQKClientDataSet*>(&cds)) {
        qk->FCache_SubPath = sSubPath;
        qk->FCache_FileName = sFileName;
    }
    SaveFile(cds.SaveToBytes(), sSubPath, sFileName, false);
}

void TFolderCache::SaveTable(ClientDataSet& cds) {
    // A plain set, a closed one or one whose file is not found is left unsaved, without an error.
    const auto* qk = dynamic_cast<const TQKClientDataSet*>(&cds);
    if (!qk || !cds.Active())
        return;
    if (TFolderFile* f = FindFile(qk->FCache_SubPath, NumeFisierDinCale(qk->FCache_FileName)))
        f->LoadAndSaveToStream(cds);
}

void TFolderCache::SaveFile(const QByteArray& MStream, const QString& sSubPath, const QString& sFileName,
                            bool AUnCompressed) {
    RedeschideArhivaDisparuta();
    if (FArhivaZR) {
        TFolderFile* f = FindFile(sSubPath, sFileName);
        // FindFile gives an entry only for a name in the directory, so a new file is added first.
        // The write through the entry then drops its kept bytes and renews its number.
        if (!f) {
            FArhivaZR->AddFile(MStream, sSubPath, sFileName, AUnCompressed);
            f = FindFile(sSubPath, sFileName);
        }
        if (f)
            f->LoadAndSaveToStream(MStream, AUnCompressed);
        return;
    }
    const QString path = caleInFolder(sSubPath, sFileName);
    if (path.isEmpty())
        throw EInvalidPath(QStringLiteral("Invalid path: ") + FFolder + sSubPath + sFileName);
    const QString folder = QFileInfo(path).path();
    if (!QDir().mkpath(folder))
        throw EFCreateError(QStringLiteral("Cannot create folder \"%1\".").arg(folder));
    // This write goes past the entry list; the next FindFile notices it by the changed disk stamp.
    ScrieFisierAtomic(path, MStream);
}

void TFolderCache::SaveStrings(const QStringList& AStrings, const QString& sSubPath,
                               const QString& sFileName) {
    SaveFile(octetiStringList(AStrings), sSubPath, sFileName, false);
}

void TFolderCache::OpenFile(QByteArray& Stream, const QString& sSubPath, const QString& sFileName) {
    Stream.clear();
    QString sub = sSubPath;
    // The list compares sub-paths as text, so without one common separator the same file could be
    // listed twice.
    sub.replace(FInvPathDelim, u'\\');
    TFolderFile* f = FindFile(sub, sFileName);
    if (!f) {
        const QString loc = FArhivaZR ? FArhivaZRFile + u'\\' + sub + sFileName : FFolder + sFileName;
        throw EFOpenError(loc + kCRLF + kFileNotFound);
    }
    // Stream holds its own share of the bytes, so it stays valid if the entry's copy is dropped
    // next.
    Stream = f->GetStream();
    ClearBigCacheFiles();
}

void TFolderCache::OpenFile(QByteArray& Stream, const QString& sSubPathAndFileName) {
    OpenFile(Stream, CaleFisier(sSubPathAndFileName), NumeFisierDinCale(sSubPathAndFileName));
}

void TFolderCache::OpenStrings(QStringList& AStrings, const QString& sSubPath, const QString& sFileName) {
    QByteArray bytes;
    OpenFile(bytes, sSubPath, sFileName);
    AStrings = stringListDinOcteti(bytes);
}

// With local currency on and a root folder set, the table is worked on as a private copy in that
// folder, made from the data folder or archive on first use. Otherwise the common table is opened.
void TFolderCache::OpenTableValuta(ClientDataSet& cds, const QString& sFileName) {
    if (!ValutaLocala() || FZRRootFolder.isEmpty()) {
        OpenTable(cds, sFileName, true);
        return;
    }
    const QString local = CaleFaraMajuscule(FZRRootFolder, sFileName);
    if (local.isEmpty())
        throw EInvalidPath(QStringLiteral("Invalid path: ") + FZRRootFolder + sFileName);
    if (isFile(local)) {
        incarcaCuReincercari(cds, local);
        // A copy counts as usable only if it has both fields.
        if (cds.FindField(u"Ordine") && cds.FindField(u"Valoare"))
            return;
        // An old layout: the copy is made again below, written over the old one in one step.
        cds.Close();
    }
    ClientDataSet temp;
    OpenTable(temp, sFileName, true);
    // Without a source table no copy is made and the function returns quietly.
    if (!temp.Active())
        return;
    ScrieFisierAtomic(local, temp.SaveToBytes());
    // Loaded back from the copy, so the set gets the very content that later calls will read.
    incarcaCuReincercari(cds, local);
}

void TFolderCache::SaveTableValuta(ClientDataSet& cds, const QString& sFileName) {
    // In local mode only the private copy is written; the common table stays as it is.
    if (ValutaLocala() && !FZRRootFolder.isEmpty()) {
        const QString local = CaleFaraMajuscule(FZRRootFolder, sFileName);
        if (local.isEmpty())
            throw EInvalidPath(QStringLiteral("Invalid path: ") + FZRRootFolder + sFileName);
        ScrieFisierAtomic(local, cds.SaveToBytes());
        return;
    }
    SaveTable(cds, QString(), sFileName);
}

bool TFolderCache::TableExists(const QString& sTableName) {
    return FileExists2(sTableName + QStringLiteral(".cds"));
}

bool TFolderCache::TableExists(const QString& sSubPath, const QString& sTableName) {
    return FileExistsInSubPath(sSubPath, sTableName + QStringLiteral(".cds"));
}

bool TFolderCache::FileExists2(const QString& sFileName) {
    RedeschideArhivaDisparuta();
    if (FArhivaZR)
        return FArhivaZR->FileIndex(sFileName) >= 0;
    return isFile(caleInFolder(QString(), sFileName));
}

bool TFolderCache::FileExistsInSubPath(const QString& sSubPath, const QString& sFileName) {
    RedeschideArhivaDisparuta();
    if (FArhivaZR)
        return FArhivaZR->FileIndex(sSubPath, sFileName) >= 0;
    return isFile(caleInFolder(sSubPath, sFileName));
}

bool TFolderCache::FileExistsInSubPath(const QString& sSubPathAndFileName) {
    QString sub = CaleFisier(sSubPathAndFileName);
    // The last character of the folder part is its separator and is swapped, so "img/" becomes
    // "img\".
    if (!sub.isEmpty() && !sub.endsWith(u'\\'))
        sub = sub.left(sub.size() - 1) + u'\\';
    return FileExistsInSubPath(sub, NumeFisierDinCale(sSubPathAndFileName));
}

double TFolderCache::GetFileDate(const QString& sSubPath, const QString& sFileName) {
    // Asking for a date also puts the file into the entry list. 0 means that it was not found.
    const TFolderFile* f = FindFile(sSubPath, sFileName);
    return f ? f->FileDate() : 0;
}

QStringList TFolderCache::GetFilesWithExtension(const QString& sSubPath, const QString& sExt) {
    RedeschideArhivaDisparuta();
    if (FArhivaZR)
        return FArhivaZR->GetFilesWithExtension(sSubPath, sExt);
    const QString folder = CaleFaraMajuscule(FFolder, sSubPath);
    QStringList result;
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return result;
    // Folders with a matching name are listed too, and names come without their path. sExt is
    // compared as a plain ending, so it needs its dot: "cds" would also match "abcds".
    for (const QString& name : sortedEntries(folder, QDir::AllEntries))
        if (endsWithTextAscii(name, sExt))
            result << name;
    return result;
}

QStringList TFolderCache::GetFilesWithExtensionRecursive(const QString& sSubPath, const QString& sExt) {
    RedeschideArhivaDisparuta();
    if (FArhivaZR)
        return FArhivaZR->GetFilesWithExtensionRecursive(sSubPath, sExt);
    const QString folder = CaleFaraMajuscule(FFolder, sSubPath);
    QStringList result;
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return result;
    const QDir base(folder);
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!endsWithTextAscii(it.fileName(), sExt))
            continue;
        // Paths are given relative to the folder and with "\", the archive's separator: "a/b.cds"
        // becomes "a\b.cds".
        QString rel = base.relativeFilePath(path);
        result << rel.replace(u'/', u'\\');
    }
    // QDirIterator promises no order, so the list is sorted at the end.
    std::sort(result.begin(), result.end(), lessTextAscii);
    return result;
}

QStringList TFolderCache::GetFilesWithPrefix(const QString& sSubPath, const QString& sPrefix) {
    RedeschideArhivaDisparuta();
    if (FArhivaZR)
        return FArhivaZR->GetFilesWithPrefix(sSubPath, sPrefix);
    const QString folder = CaleFaraMajuscule(FFolder, sSubPath);
    QStringList result;
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return result;
    for (const QString& name : sortedEntries(folder, QDir::AllEntries))
        if (startsWithTextAscii(name, sPrefix))
            result << name;
    return result;
}

bool TFolderCache::RenameFile(const QString& sSubPath, const QString& sFileName,
                              const QString& sNewFileName) {
    RedeschideArhivaDisparuta();
    // Works on the folder only; inside an archive TFolderFile::Rename does the job. A listed entry
    // keeps the old name and gives null at its next lookup.
    if (FArhivaZR || !numeFisierValid(sNewFileName))
        return false;
    const QString from = caleInFolder(sSubPath, sFileName);
    if (!isFile(from))
        return false;
    // Windows refuses to move over an existing file; a change of case only is allowed.
    const QString taken = CaleFaraMajuscule(QFileInfo(from).path(), sNewFileName);
    if (QFileInfo::exists(taken) && taken != from)
        return false;
    return QFile::rename(from, joinPath(QFileInfo(from).path(), sNewFileName));
}

void TFolderCache::DeleteFile(const QString& sSubPath, const QString& sFileName) {
    RedeschideArhivaDisparuta();
    if (FArhivaZR) {
        FArhivaZR->DeleteFile(FArhivaZR->FileIndex(sSubPath, sFileName));
        return;
    }
    const QString path = caleInFolder(sSubPath, sFileName);
    // Deleting a file that is not there is no error on disk.
    if (isFile(path))
        StergeFisier(path);
}

} // namespace zr
