/*
 * Packs files as zlib streams into one archive and unpacks them, keeping the directory
 * (FFilesInfo) and the changeable streams (FMStream) in memory. On disk an 18-byte header is
 * followed by the read-only streams, then by one scrambled block holding the directory and
 * FMStream. LoadFromStream checks and takes in that layout; adding and deleting change the memory
 * copy, which reaches a file only through SaveMemoryArchive or CreateNewArchive. Offsets of memory
 * entries count from the start of FMStream, those of read-only entries from the start of the file,
 * so the two must not be mixed.
 */
#include "foundation/MotorArhivaZR.h"

#include "foundation/FunctiiGenerale.h"
#include "foundation/QKDefs.h"
#include "platform/AsciiText.h"
#include "platform/DateTimeConv.h"
#include "platform/Exceptions.h"
#include "platform/Wildcard.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSaveFile>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <new>

namespace zr {

namespace {

// Five bytes without a terminating zero, so each use has to pass the length.
const char kMagic[5] = {'Z', 'R', 'A', 'b', '.'};
// Smallest directory entry: two empty strings, five numbers, the flag byte.
constexpr qsizetype kMinEntryBytes = 4 + 4 + 4 + 4 + 4 + 4 + 4 + 1;

QString readErrorText() {
    return QStringLiteral("Stream read error");
}
QString damagedText() {
    return QStringLiteral("Arhiva defecta.");
}

// Extension from the last "." on, the dot included; empty when the name has none.
QString fileExt(const QString& name) {
    for (qsizetype i = name.size() - 1; i >= 0; --i) {
        const QChar c = name[i];
        if (c == u'.')
            return name.mid(i);
        // A separator ends the search, so a dot in a folder's name is not taken for an extension:
        // "a.b\c" gives an empty text, "a\c.txt" gives ".txt".
        if (c == u'\\' || c == u'/' || c == u':')
            break;
    }
    return {};
}

// A name without a dot has an empty stem, not itself as stem. In ExtractAll the pattern "x.*"
// therefore does not select a file named "x", while matchesDiskPattern accepts it when adding from
// disk.
QString fileStem(const QString& name) {
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.left(dot);
}

// The form in which sub-paths are compared: "\" separators, a trailing "\" unless it is
// the root, one leading "\" dropped.
QString lookupSubPath(QString s) {
    // The trailing separator is added before the leading one is dropped, so an empty path and "\"
    // both end as an empty text, and "/sub" becomes "\sub\" and then "sub\". Of two leading
    // separators one stays, which safeRelativePath uses to refuse the path.
    s.replace(u'/', u'\\');
    if (!s.endsWith(u'\\'))
        s += u'\\';
    if (s.startsWith(u'\\'))
        s.remove(0, 1);
    return s;
}

// "\" inside the archive's names is "/" on disk.
QString toDisk(QString s) {
    return s.replace(u'\\', u'/');
}

// An empty folder gives the bare name, which is relative to the current directory; adding "/"
// there would make it absolute.
QString joinPath(const QString& folder, const QString& name) {
    if (folder.isEmpty() || folder.endsWith(u'/'))
        return folder + name;
    return folder + u'/' + name;
}

// QDir's own sorting is off: lessTextAscii sets the order in which files enter an archive and in
// which resolvePathIgnoringCase tries the names.
QStringList sortedEntries(const QString& folder, QDir::Filters filters) {
    QStringList names = QDir(folder).entryList(filters | QDir::NoDotAndDotDot, QDir::NoSort);
    std::sort(names.begin(), names.end(), lessTextAscii);
    return names;
}

// Windows wildcards: "*" any run, "?" one character, A-Z compared ignoring case.
bool wildcardMatch(QStringView pattern, QStringView name) {
    return zr::wildcardMatch(pattern, name, u'*', u'?', [](QChar a, QChar b) {
        return asciiUpper(a.unicode()) == asciiUpper(b.unicode());
    });
}

// "x.*" also matches "x".
bool matchesDiskPattern(const QString& pattern, const QString& name) {
    // Taken apart from the general match because "*.*" must also accept names without a dot, which
    // the pattern read literally would refuse.
    if (pattern == QLatin1String("*.*") || pattern == QLatin1String("*"))
        return true;
    if (wildcardMatch(pattern, name))
        return true;
    // Only the final ".*" is dropped, so wildcards before it still count: "read*.*" accepts
    // "readme" through "read*".
    return pattern.endsWith(QLatin1String(".*")) && !name.contains(u'.') &&
           wildcardMatch(QStringView(pattern).chopped(2), name);
}

// Big-endian writers and a bounds-checked reader for the block.
void putU32(QByteArray& out, quint32 v) {
    char b[4];
    qToBigEndian(v, b);
    out.append(b, 4);
}
void putI32(QByteArray& out, qint32 v) {
    putU32(out, static_cast<quint32>(v));
}
// The length counts UTF-16 units, not bytes, and each unit goes high byte first. "Aă" is written
// as the number 2 and the bytes 00 41 01 03, eight bytes in all; BlockReader::string reads the
// same form.
void putString(QByteArray& out, const QString& s) {
    putI32(out, static_cast<qint32>(s.size()));
    for (const QChar c : s) {
        out.append(static_cast<char>(c.unicode() >> 8));
        out.append(static_cast<char>(c.unicode() & 0xFF));
    }
}

// Walks the unscrambled block from front to back, each read moving m_pos past what it took. It
// keeps a reference to the data, so the array must outlive the reader and stay unchanged while it
// is in use.
class BlockReader {
public:
    explicit BlockReader(const QByteArray& data) : m_data(data) {}
    qsizetype remaining() const { return m_data.size() - m_pos; }
    qsizetype pos() const { return m_pos; }
    quint32 u32() {
        need(4);
        const quint32 v = qFromBigEndian<quint32>(m_data.constData() + m_pos);
        m_pos += 4;
        return v;
    }
    qint32 i32() { return static_cast<qint32>(u32()); }
    quint8 u8() {
        need(1);
        return static_cast<quint8>(m_data[m_pos++]);
    }
    QString string() {
        const qint32 n = i32();
        // Checked before need, because a negative length would pass need's test and then reach the
        // QString constructor and move m_pos backwards.
        if (n < 0)
            throw EDoNotSendException(damagedText());
        // Widened before doubling: a length of 2^30 or more would overflow a 32-bit product and
        // slip past the bounds check.
        need(qsizetype(n) * 2);
        QString s(n, Qt::Uninitialized);
        QChar* d = s.data();
        const auto* p = reinterpret_cast<const uchar*>(m_data.constData() + m_pos);
        for (qint32 i = 0; i < n; ++i)
            d[i] = QChar(char16_t((p[2 * i] << 8) | p[2 * i + 1]));
        m_pos += qsizetype(n) * 2;
        return s;
    }

private:
    void need(qsizetype n) const {
        if (n > remaining())
            throw EReadError(readErrorText());
    }
    const QByteArray& m_data;
    qsizetype m_pos = 0;
};

// A short read, at the end of the data or on a device error, becomes an exception, so callers may
// index the result without testing its size.
QByteArray readExact(QIODevice* s, qint64 n) {
    const QByteArray b = s->read(n);
    if (b.size() != n)
        throw EReadError(readErrorText());
    return b;
}

void writeAll(QIODevice* d, const char* data, qint64 n) {
    if (d->write(data, n) != n)
        throw EWriteError(QStringLiteral("Stream write error: ") + d->errorString());
}
void writeAll(QIODevice* d, const QByteArray& b) {
    writeAll(d, b.constData(), b.size());
}

// Used on the writing paths alone, which is why a failed seek is reported as a write error.
void seekTo(QIODevice* d, qint64 pos) {
    if (!d->seek(pos))
        throw EWriteError(QStringLiteral("Stream seek error: ") + d->errorString());
}

// Keyless scrambling: each byte is xor-ed with the one two places on; undone from the end.
void scramble(QByteArray& b) {
    // Going forward, p[i + 2] still has its plain value when it is used. The bytes 01 02 03 04
    // become 02 06 03 04: 01 xor 03, then 02 xor 04. The last two bytes stay as they are, and
    // fewer than three bytes are not changed at all.
    char* p = b.data();
    for (qsizetype i = 0; i + 2 < b.size(); ++i)
        p[i] = static_cast<char>(p[i] ^ p[i + 2]);
}
void unscramble(QByteArray& b) {
    char* p = b.data();
    // The last two bytes are plain already, so going backwards each byte meets a neighbour that
    // has been restored: 02 06 03 04 gives back 02 at index 1, then 01 at index 0. The index is
    // signed, so for fewer than three bytes the loop does not start.
    for (qsizetype i = b.size() - 3; i >= 0; --i)
        p[i] = static_cast<char>(p[i] ^ p[i + 2]);
}

qint32 clampToInt32(double v) {
    // Written as a negated comparison so that NaN, which fails every comparison, lands here too
    // and becomes 0. Casting NaN or an out-of-range double to an integer is undefined in C++.
    if (!(v >= std::numeric_limits<qint32>::min()))
        return v != v ? 0 : std::numeric_limits<qint32>::min();
    if (v > std::numeric_limits<qint32>::max())
        return std::numeric_limits<qint32>::max();
    return static_cast<qint32>(v);
}

// The buffer is sized by compressBound for the worst case; compress2 then replaces size with the
// bytes really used, to which the array is cut. Level 0 stores the content without shrinking it
// but still as a zlib stream, so inflateZ reads both kinds alike. Empty content also gives a few
// bytes, so an entry added here has a CompSize above zero.
QByteArray compressZ(const QByteArray& content, int level) {
    uLongf size = compressBound(static_cast<uLong>(content.size()));
    QByteArray out(static_cast<qsizetype>(size), Qt::Uninitialized);
    const int rc = compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                             reinterpret_cast<const Bytef*>(content.constData()),
                             static_cast<uLong>(content.size()), level);
    if (rc != Z_OK)
        throw EZipError(QStringLiteral("Compression error: ") + QString::fromLatin1(zError(rc)));
    out.resize(static_cast<qsizetype>(size));
    return out;
}

// Inflates one zlib stream, stopping at its end; more output than declared is an error.
void inflateZ(const char* src, qsizetype len, quint32 declared, QByteArray& out) {
    // Output is appended and its whole size is compared with declared, so the caller must pass an
    // empty array. The declared size is refused before anything is allocated for it.
    if (declared > TArhivaZR::kMaxEntrySize)
        throw EZipError(QStringLiteral("Declared size too large: %1").arg(declared));
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        throw EZipError(QStringLiteral("Decompression error: cannot start"));
    // Releases zlib's state on each way out, the exceptions below included.
    struct End {
        z_stream* z;
        ~End() { inflateEnd(z); }
    } end{&zs};
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(src));
    zs.avail_in = static_cast<uInt>(len);
    constexpr qsizetype kChunk = 64 * 1024;
    // Reserves 1 MiB at most (16 chunks of 64 KiB): a declared size is only a claim until the data
    // bears it out, and larger output grows chunk by chunk.
    out.reserve(std::min<qsizetype>(declared, 16 * kChunk));
    for (;;) {
        const qsizetype before = out.size();
        out.resize(before + kChunk);
        zs.next_out = reinterpret_cast<Bytef*>(out.data() + before);
        zs.avail_out = static_cast<uInt>(kChunk);
        const int rc = inflate(&zs, Z_NO_FLUSH);
        // Cuts off the part of the chunk that zlib did not fill. For 100000 bytes the first pass
        // fills 65536; the second leaves avail_out at 31072, so the size becomes 65536 + 65536 -
        // 31072 = 100000.
        out.resize(before + kChunk - zs.avail_out);
        // Tested after each chunk and before the end of the stream is accepted, so the output
        // passes the declared size by at most one chunk. Output shorter than declared is not an
        // error here; ExtractFile compares the sizes.
        if (out.size() > qsizetype(declared))
            throw EZipError(QStringLiteral("Decompressed data larger than declared"));
        if (rc == Z_STREAM_END)
            return;
        // Input used up while the output still has room means the stream was cut short. With the
        // output full, zlib may still hold data to deliver, so the loop goes on.
        if (rc == Z_BUF_ERROR || (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0))
            throw EZipError(QStringLiteral("Unexpected end of compressed data"));
        if (rc != Z_OK)
            throw EZipError(QStringLiteral("Decompression error: ") +
                            QString::fromLatin1(zs.msg ? zs.msg : zError(rc)));
    }
}

QString openErrorText(const QString& path, const QFileDevice& f) {
    return QStringLiteral("Cannot open file \"%1\". %2").arg(path, f.errorString());
}

// QSaveFile writes to a temporary file and puts it in place at commit. If writing throws, the
// object is destroyed without a commit and a file already at path keeps its old content.
void writeFileSafely(const QString& path, const QByteArray& data) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, f.errorString()));
    writeAll(&f, data);
    if (!f.commit())
        throw EWriteError(QStringLiteral("Cannot write file \"%1\". %2").arg(path, f.errorString()));
}

// The relative disk path of an archive entry, or an empty text when it would leave the target.
QString safeRelativePath(const QString& subPath, const QString& fileName) {
    const QString sub = lookupSubPath(subPath);
    // A separator still in front after lookupSubPath has dropped one means the path began with
    // two, as a network path does.
    if (sub.startsWith(u'\\') || fileName.isEmpty())
        return {};
    QStringList kept;
    const QStringList parts = toDisk(sub + fileName).split(u'/', Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        // Refused wherever it stands, even in "a\..\b", which would stay inside the target. The
        // file name is split together with the sub-path, so separators hidden in the name are
        // checked as well.
        if (part == QLatin1String(".."))
            return {};
        if (part.contains(u':'))
            return {}; // a drive letter or a stream name
        if (part != QLatin1String("."))
            kept << part;
    }
    // Joining the kept parts again drops doubled separators and "." parts: "/docs" with "a.txt"
    // gives "docs/a.txt". If nothing is kept the text is empty, which the caller treats as
    // refused.
    return kept.join(u'/');
}

// Sets the error list for one operation and restores the previous one on every exit.
class ErrorListScope {
public:
    // The old pointer is copied into m_old before the body overwrites the slot. The list belongs
    // to the caller and must live as long as the scope.
    ErrorListScope(QStringList*& slot, QStringList* list) : m_slot(slot), m_old(slot) { slot = list; }
    ~ErrorListScope() { m_slot = m_old; }

private:
    QStringList*& m_slot;
    QStringList* m_old;
};

} // namespace

// Windows names ignore case; here each missing component is looked up among the folder's
// entries ignoring A-Z case, so that a file written there is found the same way here.
QString resolvePathIgnoringCase(const QString& base, const QString& relative, bool confined) {
    // Only the components of relative are looked up; base is taken as given apart from its
    // separators.
    QString current = toDisk(base);
    bool parentExists = current.isEmpty() || QFileInfo(current).isDir();
    const QStringList parts = toDisk(relative).split(u'/', Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        if (confined) {
            if (part == QLatin1String("."))
                continue;
            if (part == QLatin1String("..") || part.contains(u':'))
                return {};
        }
        QString next = joinPath(current, part);
        // An exact name wins over one that differs in case. When no entry fits, the component
        // stays as typed, so the result can also name a file still to be created. With
        // "docs/a.TXT" under the base, "Docs\A.txt" resolves to "docs/a.TXT".
        if (parentExists && !QFileInfo::exists(next)) {
            const QStringList names = sortedEntries(current.isEmpty() ? QStringLiteral(".") : current,
                                                    QDir::AllEntries | QDir::Hidden | QDir::System);
            for (const QString& name : names) {
                if (sameTextAscii(name, part)) {
                    next = joinPath(current, name);
                    break;
                }
            }
        }
        // Once a component is missing or is not a folder this stays false, and the rest of the
        // path is added without listing folders that cannot exist.
        parentExists = parentExists && QFileInfo(next).isDir();
        current = next;
    }
    return current;
}

// Folds the data by xor and a right shift, so a library's CRC-32 gives other values. Archives
// store this sum, and a change to the steps would make TestCRC fail on them. The bytes 06 00 00 00
// 01 give (0 xor 6) >> 1 = 3 for the first word, then 3 xor 1 = 2; no data gives 0.
quint32 CalculeazaSumaControlCRC32(const char* data, qsizetype size) {
    quint32 r = 0;
    qsizetype i = 0;
    // Words are read as little-endian on any machine, so the sum does not depend on where it is
    // computed.
    for (; i + 4 <= size; i += 4)
        r = (r ^ qFromLittleEndian<quint32>(data + i)) >> 1;
    for (; i < size; ++i)
        r ^= static_cast<quint8>(data[i]);
    return r;
}

TArhivaZR::TArhivaZR(quint8 RequestedVer) : FVer(RequestedVer) {}

TArhivaZR::~TArhivaZR() = default;

// The save and create methods call this before building or writing anything, so a refusal leaves
// the target as it was. CloseWithoutSave does not reset the flag, so loading another file into the
// same object does not lift the refusal.
void TArhivaZR::refuseIfDamaged() const {
    if (FBazaDefecta)
        throw EWriteError(
            QStringLiteral("Arhiva \"%1\" este deteriorata si nu mai poate fi salvata.").arg(FFileName));
}

QString TArhivaZR::NormalizePath(const QString& sPath) {
    QString s = sPath;
    return s.replace(u'/', u'\\');
}

// Drops unsaved changes without asking. It empties FFilesList too, and both load methods come
// through here, so the list of names for AddPath or ExtractAll has to be filled after loading. The
// start position returns to the end of the header, where the block of an empty archive lies.
void TArhivaZR::CloseWithoutSave() {
    FFileName.clear();
    FFilesInfo.clear();
    FMStream.clear();
    FFilesList.clear();
    m_pendingReadOnly.clear();
    FMemoryFilesStartPos = kHeaderSize;
    FModified = false;
}

// Reports failures through the result and AExceptionMsg instead of throwing. A file that exists
// but cannot be opened is tried five times, with four waits between.
TTipEroareDeschidereArhivaZR TArhivaZR::LoadFromFile(const QString& sFile, QString& AExceptionMsg) {
    AExceptionMsg.clear();
    CloseWithoutSave();
    QFile f(sFile);
    constexpr int kAttempts = 5;
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        if (f.open(QIODevice::ReadOnly))
            break;
        AExceptionMsg = openErrorText(sFile, f);
        // A missing file or a folder does not change by waiting.
        const QFileInfo info(sFile);
        if (attempt == kAttempts || !info.exists() || info.isDir())
            return TTipEroareDeschidereArhivaZR::tefcFileInaccessible;
        // Another program may be writing it just now.
        Asteapta(1000);
    }
    AExceptionMsg.clear();
    try {
        LoadFromStream(&f);
        // Set after the load because LoadFromStream begins with CloseWithoutSave, which would
        // clear it.
        FFileName = sFile;
        return TTipEroareDeschidereArhivaZR::tefcNo;
    } catch (const std::bad_alloc& e) {
        // Caught ahead of std::exception, its base class, so that lack of memory keeps its own
        // result.
        AExceptionMsg = QString::fromLatin1(e.what());
        CloseWithoutSave();
        return TTipEroareDeschidereArhivaZR::tefcOutOfMemory;
    } catch (const Exception& e) {
        AExceptionMsg = e.message();
    } catch (const std::exception& e) {
        AExceptionMsg = QString::fromUtf8(e.what());
    }
    CloseWithoutSave();
    return TTipEroareDeschidereArhivaZR::tefcOther;
}

// Reads header, directory and data into local variables and hands them to the members once all
// checks have passed, so an exception leaves the archive empty rather than half loaded. The stream
// must allow seeking and is read from position 0, wherever it stood.
void TArhivaZR::LoadFromStream(QIODevice* AStream) {
    CloseWithoutSave();
    if (!AStream || !AStream->isReadable() || AStream->isSequential() || !AStream->seek(0))
        throw EReadError(readErrorText());
    const QByteArray magic = readExact(AStream, 5);
    if (magic != QByteArray::fromRawData(kMagic, 5))
        throw EDoNotSendException(QStringLiteral("Nu este o arhiva Tavermo."));
    const quint8 version = static_cast<quint8>(readExact(AStream, 1)[0]);
    // A requested version of 0 accepts an archive of any version.
    if (FVer != 0 && FVer != version)
        throw EDoNotSendException(QStringLiteral("Versiune de arhiva necunoscuta."));
    const QByteArray fields = readExact(AStream, 12);
    const quint32 checksum = qFromBigEndian<quint32>(fields.constData());
    const quint32 blockOffset = qFromBigEndian<quint32>(fields.constData() + 4);
    const quint32 blockSize = qFromBigEndian<quint32>(fields.constData() + 8);
    // A block over the header would be written across it at the next save.
    if (blockOffset < quint32(kHeaderSize))
        throw EDoNotSendException(damagedText());
    // Added in 64 bits, since two 32-bit numbers could wrap round and pass. The test also bounds
    // blockSize by the stream's real size before that many bytes are read.
    if (quint64(blockOffset) + blockSize > quint64(AStream->size()) || !AStream->seek(blockOffset))
        throw EReadError(readErrorText());
    QByteArray block = readExact(AStream, blockSize);
    unscramble(block);

    BlockReader r(block);
    const qint32 count = r.i32();
    if (count < 0)
        throw EDoNotSendException(damagedText());
    // Bounds the count before memory is reserved for it. An entry takes at least 29 bytes, so with
    // 290 bytes left a count of 11 is refused.
    if (qsizetype(count) > r.remaining() / kMinEntryBytes)
        throw EReadError(readErrorText());
    std::vector<TArhFileInfo> entries;
    entries.reserve(static_cast<size_t>(count));
    for (qint32 i = 0; i < count; ++i) {
        TArhFileInfo e;
        e.SubPath = r.string();
        e.FileName = r.string();
        e.UncompSize = r.u32();
        const qint32 whole = r.i32();
        const qint32 fraction = r.i32();
        // The date is a day count kept as whole days and billionths of a day: 45000 and 500000000
        // give 45000.5, noon of that day.
        e.Modified = double(whole) + double(fraction) / 1e9;
        e.Offset = r.u32();
        e.CompSize = r.u32();
        e.MemoryFile = r.u8() != 0;
        entries.push_back(std::move(e));
    }
    // What follows the directory is the memory streams, so position 0 of this array is offset 0
    // for memory entries.
    QByteArray data = block.mid(r.pos());

    // Every stream must lie where its kind says, and memory streams must not overlap:
    // replacing and deleting move bytes on the strength of these numbers.
    std::vector<std::pair<quint64, quint64>> ranges;
    for (const TArhFileInfo& e : entries) {
        const quint64 end = quint64(e.Offset) + e.CompSize;
        if (e.MemoryFile) {
            if (end > quint64(data.size()))
                throw EDoNotSendException(damagedText());
            // Empty ranges are left out: they own no bytes, so moving data cannot harm them.
            if (e.CompSize > 0)
                ranges.emplace_back(e.Offset, end);
        } else if (e.Offset < quint32(kHeaderSize) || end > blockOffset) {
            throw EDoNotSendException(damagedText());
        }
    }
    std::sort(ranges.begin(), ranges.end());
    // Sorted by start, so comparing neighbours is enough. Ranges 0-10 and 10-20 touch and pass;
    // 0-10 and 8-20 are refused because 8 is below 10.
    for (size_t i = 1; i < ranges.size(); ++i)
        if (ranges[i].first < ranges[i - 1].second)
            throw EDoNotSendException(damagedText());

    FFilesInfo = std::move(entries);
    FMStream = std::move(data);
    // Kept as read, without being compared with the data here; TestCRC does that when asked.
    FSumaControlCRC32 = checksum;
    FMemoryFilesStartPos = blockOffset;
}

// Produces the directory followed by FMStream, field by field in the order LoadFromStream reads
// them. The two must be changed together.
QByteArray TArhivaZR::buildBlock() const {
    QByteArray b;
    b.reserve(FMStream.size() + 64 * qsizetype(FFilesInfo.size()) + 4);
    putI32(b, static_cast<qint32>(FFilesInfo.size()));
    for (const TArhFileInfo& e : FFilesInfo) {
        putString(b, e.SubPath);
        putString(b, e.FileName);
        putU32(b, e.UncompSize);
        const double whole = std::trunc(e.Modified);
        putI32(b, clampToInt32(whole));
        // Truncation gives both parts the sign of the date, so their sum restores it: -1.25 is
        // stored as -1 and -250000000.
        putI32(b, clampToInt32(std::trunc((e.Modified - whole) * 1e9)));
        putU32(b, e.Offset);
        putU32(b, e.CompSize);
        b.append(e.MemoryFile ? '\1' : '\0');
    }
    b.append(FMStream);
    // The block's end must fit the 32-bit offsets and sizes of the format.
    if (quint64(b.size()) + FMemoryFilesStartPos > std::numeric_limits<quint32>::max())
        throw EWriteError(QStringLiteral("Archive too large"));
    // Done last, over directory and data as one run, because the reader unscrambles the whole
    // block before parsing it.
    scramble(b);
    return b;
}

// Updates an archive in place: the target must already hold the five opening bytes, the version
// and the earlier read-only streams, none of which are written here.
void TArhivaZR::writeHeaderAndBlock(QIODevice* target, const QByteArray& block, quint32 checksum) const {
    if (!m_pendingReadOnly.isEmpty()) {
        seekTo(target, pendingStart());
        writeAll(target, m_pendingReadOnly);
    }
    QByteArray fields;
    putU32(fields, checksum);
    putU32(fields, FMemoryFilesStartPos);
    putU32(fields, static_cast<quint32>(block.size()));
    // Position 6 follows the five opening bytes and the version byte; the checksum, block offset
    // and block size fill positions 6 to 17.
    seekTo(target, 6);
    writeAll(target, fields);
    seekTo(target, FMemoryFilesStartPos);
    writeAll(target, block);
    const qint64 end = qint64(FMemoryFilesStartPos) + block.size();
    // A block shorter than the previous one would leave old bytes behind it, so the target is cut
    // at the new end. A device that is neither a buffer nor a file cannot be cut and is refused if
    // it is longer.
    if (auto* buffer = qobject_cast<QBuffer*>(target)) {
        buffer->buffer().truncate(end);
    } else if (auto* file = qobject_cast<QFileDevice*>(target)) {
        if (!file->resize(end))
            throw EWriteError(QStringLiteral("Stream write error: ") + file->errorString());
    } else if (target->size() > end) {
        throw EWriteError(QStringLiteral("Stream cannot be cut"));
    }
}

// The whole file is written anew beside the old one and renamed over it: the header and the
// read-only-storage data come from the old file, the rest from memory.
void TArhivaZR::saveToOwnFile(const QByteArray& block, quint32 checksum) const {
    QFile src(FFileName);
    if (!src.open(QIODevice::ReadOnly))
        throw EFOpenError(openErrorText(FFileName, src));
    // The part of the old file still needed: the header and the read-only streams already on disk.
    // The old block behind it is replaced.
    const qint64 prefix = pendingStart();
    if (src.size() < prefix)
        throw EReadError(readErrorText());
    QByteArray header = readExact(&src, kHeaderSize);
    // The opening bytes and the version are carried over from the old file; just the three numbers
    // behind them are new.
    qToBigEndian(checksum, header.data() + 6);
    qToBigEndian(FMemoryFilesStartPos, header.data() + 10);
    qToBigEndian(static_cast<quint32>(block.size()), header.data() + 14);

    QSaveFile out(FFileName);
    if (!out.open(QIODevice::WriteOnly))
        throw EFCreateError(
            QStringLiteral("Cannot create file \"%1\". %2").arg(FFileName, out.errorString()));
    writeAll(&out, header);
    for (qint64 left = prefix - kHeaderSize; left > 0;) {
        // Copied in pieces of at most 1 MiB, so large read-only data is not held in memory as a
        // whole.
        const QByteArray chunk = readExact(&src, std::min<qint64>(left, 1 << 20));
        writeAll(&out, chunk);
        left -= chunk.size();
    }
    // The held streams must end exactly at FMemoryFilesStartPos, since the block comes straight
    // after them and the header points there.
    writeAll(&out, m_pendingReadOnly);
    writeAll(&out, block);
    if (!out.commit())
        throw EWriteError(QStringLiteral("Cannot write file \"%1\". %2").arg(FFileName, out.errorString()));
}

// Without a stream it saves to the archive's own file; with neither a stream nor a file name it
// returns without saving. The checksum and FModified are set after the write, so a failed save
// leaves the archive marked as changed.
void TArhivaZR::SaveMemoryArchive(QIODevice* FStream) {
    refuseIfDamaged();
    if (!FStream && FFileName.isEmpty())
        return;
    const QByteArray block = buildBlock();
    const quint32 checksum = CalculeazaSumaControlCRC32(FMStream);
    if (FStream) {
        writeHeaderAndBlock(FStream, block, checksum);
        FSumaControlCRC32 = checksum;
        // Read-only streams not yet in our own file still need the next save to it.
        FModified = !m_pendingReadOnly.isEmpty();
    } else {
        saveToOwnFile(block, checksum);
        FSumaControlCRC32 = checksum;
        m_pendingReadOnly.clear();
        FModified = false;
    }
}

QByteArray TArhivaZR::newArchiveImage() const {
    // Offsets of read-only entries point into the present file, and their data is not in FMStream,
    // so a new image would list streams it does not contain.
    for (const TArhFileInfo& e : FFilesInfo)
        if (!e.MemoryFile)
            throw Exception(QStringLiteral("Fisierele read-only nu pot fi mutate intr-o arhiva noua."));
    QByteArray image(kMagic, 5);
    image.append(static_cast<char>(FVer));
    const QByteArray block = buildBlock();
    putU32(image, CalculeazaSumaControlCRC32(FMStream));
    putU32(image, kHeaderSize);
    putU32(image, static_cast<quint32>(block.size()));
    image.append(block);
    return image;
}

void TArhivaZR::CreateNewArchive(const QString& FileN, QIODevice* Stream) {
    // A damaged image is never written anywhere, not even as a new file.
    refuseIfDamaged();
    if (!Stream)
        throw EWriteError(QStringLiteral("Stream write error"));
    // Built before the stream is touched, so a refusal over read-only entries leaves the stream's
    // content alone.
    const QByteArray image = newArchiveImage();
    seekTo(Stream, 0);
    writeAll(Stream, image);
    if (auto* buffer = qobject_cast<QBuffer*>(Stream))
        buffer->buffer().truncate(image.size());
    else if (auto* file = qobject_cast<QFileDevice*>(Stream))
        file->resize(image.size());
    FFileName = FileN;
    // newArchiveImage lets no read-only entry through, so in a new archive the block starts right
    // after the header.
    FMemoryFilesStartPos = kHeaderSize;
    FSumaControlCRC32 = CalculeazaSumaControlCRC32(FMStream);
    FModified = false;
}

void TArhivaZR::CreateNewArchive(const QString& FileN) {
    refuseIfDamaged();
    // From here on the object belongs to the new file: later saves without a stream go to FileN.
    writeFileSafely(FileN, newArchiveImage());
    FFileName = FileN;
    FMemoryFilesStartPos = kHeaderSize;
    FSumaControlCRC32 = CalculeazaSumaControlCRC32(FMStream);
    FModified = false;
}

void TArhivaZR::addMemoryEntry(const QByteArray& content, const QString& sSubPath, const QString& sFileName,
                               bool AUnCompressed, double modified) {
    // A refused entry leaves the archive as it was: only a failure half-way through a change
    // damages it.
    const QString subPath = NormalizePath(sSubPath);
    // The size, the read-only rule and the compression come before the first change, so a failure
    // in any of them leaves FFilesInfo and FMStream untouched.
    if (quint64(content.size()) > kMaxEntrySize)
        throw EWriteError(QStringLiteral("%1: file too large").arg(sFileName));
    const int index = FileIndex(subPath, sFileName);
    if (index >= 0 && !FFilesInfo[size_t(index)].MemoryFile)
        throw Exception(sFileName + QStringLiteral(" file is read-only"));
    const QByteArray compressed = compressZ(content, AUnCompressed ? 0 : Z_DEFAULT_COMPRESSION);
    // The replaced stream leaves the total before the new one joins it: with 1000 bytes held, 100
    // replaced and 300 new, the sum tested is 1200.
    const quint64 oldComp = index >= 0 ? FFilesInfo[size_t(index)].CompSize : 0;
    if (quint64(FMStream.size()) - oldComp + quint64(compressed.size()) > kMaxEntrySize * 2ull)
        throw EWriteError(QStringLiteral("Archive too large"));
    FModified = true;
    try {
        if (index < 0) {
            TArhFileInfo e;
            e.SubPath = subPath;
            e.FileName = sFileName;
            e.UncompSize = static_cast<quint32>(content.size());
            e.Modified = modified;
            e.Offset = static_cast<quint32>(FMStream.size());
            e.MemoryFile = true;
            e.CompSize = static_cast<quint32>(compressed.size());
            FMStream.append(compressed);
            FFilesInfo.push_back(std::move(e));
            return;
        }
        // Replacing: close the gap of the old data, then put the new data at the end.
        TArhFileInfo& e = FFilesInfo[size_t(index)];
        const quint32 oldOffset = e.Offset;
        // Moves the later streams' offsets down by the old length, which must happen while
        // e.CompSize still holds it. With A at 0 (10 bytes), B at 10 (5) and C at 15 (20),
        // replacing B moves C to 10 and puts the new B at 30.
        for (TArhFileInfo& other : FFilesInfo)
            if (other.MemoryFile && other.Offset > oldOffset)
                other.Offset -= e.CompSize;
        FMStream.remove(oldOffset, e.CompSize);
        e.UncompSize = static_cast<quint32>(content.size());
        e.Modified = modified;
        e.Offset = static_cast<quint32>(FMStream.size());
        e.CompSize = static_cast<quint32>(compressed.size());
        FMStream.append(compressed);
    } catch (...) {
        // An exception here may leave offsets and bytes out of step, and saving them would spoil
        // entries that were sound.
        MarcheazaBazaCaDefecta();
        throw;
    }
}

void TArhivaZR::AddFile(const QByteArray& content, const QString& sSubPath, const QString& sFileName,
                        bool AUnCompressed) {
    // Bare bytes carry no date of their own, so the entry gets the present time.
    addMemoryEntry(content, sSubPath, sFileName, AUnCompressed,
                   dateTimeToDayCount(QDateTime::currentDateTime()));
}

void TArhivaZR::AddFile(QIODevice* inStream, const QString& sSubPath, const QString& sFileName,
                        bool AUnCompressed) {
    QByteArray content;
    QDateTime modified = QDateTime::currentDateTime();
    // A source that cannot be read has not touched the archive: it is not damaged by it.
    if (!inStream)
        throw EReadError(readErrorText());
    // A source that can seek is read from its beginning, whatever its position; a sequential one
    // gives what it has from where it stands.
    if (!inStream->isSequential() && !inStream->seek(0))
        throw EReadError(readErrorText());
    content = inStream->readAll();
    if (auto* file = qobject_cast<QFileDevice*>(inStream)) {
        // The file system gives the time in UTC; entries keep the local wall clock.
        const QDateTime t = file->fileTime(QFileDevice::FileModificationTime);
        if (t.isValid())
            modified = t.toLocalTime();
    }
    addMemoryEntry(content, sSubPath, sFileName, AUnCompressed, dateTimeToDayCount(modified));
}

void TArhivaZR::AddFile(const QString& sPath, const QString& sSubPath, const QString& sFileName,
                        bool AUnCompressed) {
    // The sub-path is both the place on disk under sPath and the folder in the archive. It is
    // joined to the name directly, so it must end with a separator unless it is empty.
    const QString path = resolvePathIgnoringCase(sPath, sSubPath + sFileName, false);
    // A missing file is passed over without an error, which lets AddPath work through a list with
    // names that are not on disk.
    if (!QFileInfo(path).isFile())
        return;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw EFOpenError(openErrorText(path, f));
    AddFile(&f, sSubPath, sFileName, AUnCompressed);
}

void TArhivaZR::AddEmptyFile(const QString& sSubPath, const QString& sFileName) {
    AddFile(QByteArray(), sSubPath, sFileName, false);
}

void TArhivaZR::addReadOnlyEntry(QIODevice* ArchiveStream, const QString& diskFile, const QString& subPath,
                                 const QString& name) {
    FModified = true;
    // Read-only data is not replaced once added, so a name already present, of either kind, is an
    // error.
    if (FileIndex(subPath, name) >= 0)
        throw Exception(QStringLiteral("Readonly file \"") + name + QStringLiteral("\"already exists!"));
    QFile f(diskFile);
    if (!f.open(QIODevice::ReadOnly))
        throw EFOpenError(openErrorText(diskFile, f));
    if (quint64(f.size()) > kMaxEntrySize)
        throw EWriteError(QStringLiteral("%1: file too large").arg(name));
    const QByteArray content = f.readAll();
    const QDateTime modified = f.fileTime(QFileDevice::FileModificationTime).toLocalTime();
    const QByteArray compressed = compressZ(content, Z_DEFAULT_COMPRESSION);
    // The new stream takes the place where the block began, and the block moves behind it: with a
    // start of 18 and 100 compressed bytes, the entry gets offset 18 and the block now starts at
    // 118.
    const quint64 newStart = quint64(FMemoryFilesStartPos) + compressed.size();
    if (newStart > std::numeric_limits<quint32>::max() / 2)
        throw EWriteError(QStringLiteral("Archive too large"));
    if (ArchiveStream) {
        if (!m_pendingReadOnly.isEmpty()) {
            seekTo(ArchiveStream, pendingStart());
            writeAll(ArchiveStream, m_pendingReadOnly);
        }
        // This writes over the old block in the stream. The archive there is complete again only
        // when SaveMemoryArchive has written the block at its new start.
        seekTo(ArchiveStream, FMemoryFilesStartPos);
        writeAll(ArchiveStream, compressed);
        QByteArray field;
        putU32(field, static_cast<quint32>(newStart));
        // Position 10 is the header's block offset, after the five opening bytes, the version and
        // the four-byte checksum.
        seekTo(ArchiveStream, 10);
        writeAll(ArchiveStream, field);
    } else {
        // Held streams reach the disk through a save to the archive's own file, so without a file
        // name there is nowhere for them to go.
        if (FFileName.isEmpty())
            throw EFOpenError(QStringLiteral("Cannot open file \"\"."));
        // Held until the next save writes the whole file: the file on disk stays valid.
        m_pendingReadOnly.append(compressed);
    }
    TArhFileInfo e;
    e.SubPath = NormalizePath(subPath);
    e.FileName = name;
    e.UncompSize = static_cast<quint32>(content.size());
    e.Modified = dateTimeToDayCount(modified.isValid() ? modified : QDateTime::currentDateTime());
    // Read before FMemoryFilesStartPos moves on, because the stream was put at the old start.
    e.Offset = FMemoryFilesStartPos;
    e.MemoryFile = false;
    e.CompSize = static_cast<quint32>(compressed.size());
    FFilesInfo.push_back(std::move(e));
    FMemoryFilesStartPos = static_cast<quint32>(newStart);
}

namespace {

struct DiskSearch {
    QStringList exclude;
    QStringList found;

    bool excluded(const QString& relative) const {
        for (const QString& e : exclude)
            if (sameTextAscii(e, relative))
                return true;
        return false;
    }

    // Files of folder matching pattern, and every file below each matching folder.
    void search(const QString& folder, const QString& pattern, const QString& prefix,
                const QString& relative) {
        const QStringList names = sortedEntries(folder, QDir::Files | QDir::Dirs);
        // The pattern is applied to folders too: "*.txt" enters a folder named "a.txt" but passes
        // over "docs".
        for (const QString& name : names) {
            if (!matchesDiskPattern(pattern, name))
                continue;
            const QFileInfo info(joinPath(folder, name));
            if (info.isDir()) {
                if (info.isSymLink())
                    continue; // a link may lead back up the tree
                // Two paths are tracked: rel starts at the pattern's own folder and is compared
                // with the exclusions, while prefix keeps the pattern's path for the found name.
                // For "docs\*.*" the folder "img" is excluded as "img", and its files are found as
                // "docs\img\...".
                const QString rel = relative.isEmpty() ? name : relative + u'\\' + name;
                // Below a matching folder the pattern becomes "*.*", so the first pattern filters
                // the top level alone.
                if (!excluded(rel))
                    search(info.filePath(), QStringLiteral("*.*"), prefix + name + u'\\', rel);
            } else if (info.isFile()) {
                found << prefix + name;
            }
        }
    }
};

} // namespace

void TArhivaZR::AddPath(QIODevice* ArchiveStream, const QString& sBasePath, const QString& sSubPath,
                        const QStringList& ExcludeFolders, bool ReadOnlyStorage) {
    DiskSearch search;
    // Exclusions are brought to the form search builds, with "\" between names and none at the
    // end; otherwise "img/" would not match "img".
    for (QString e : ExcludeFolders) {
        e.replace(u'/', u'\\');
        while (e.endsWith(u'\\'))
            e.chop(1);
        search.exclude << e;
    }
    const QString root = resolvePathIgnoringCase(sBasePath, sSubPath, false);
    const QStringList patterns = FDoAll ? QStringList{QStringLiteral("*.*")} : FFilesList;
    for (const QString& line : patterns) {
        // A line without "*" is one file's name and is not searched for; should it be missing on
        // disk, it is passed over when added.
        if (!line.contains(u'*')) {
            search.found << line;
            continue;
        }
        const qsizetype slash = line.lastIndexOf(u'\\');
        const QString pathPart = line.left(slash + 1);
        search.search(resolvePathIgnoringCase(root, pathPart, false), line.mid(slash + 1), pathPart,
                      QString());
    }

    // The search ends before the first file is added, so the total is known and the percentage can
    // rise evenly: three files report 33, 66 and 100. Files passed over count as done.
    const qsizetype total = search.found.size();
    qsizetype done = 0;
    for (const QString& path : std::as_const(search.found)) {
        const qsizetype slash = path.lastIndexOf(u'\\');
        // With sSubPath "img\" and a found "a\b.png", the folder is "img\a\" and the name "b.png".
        const QString subPath = sSubPath + path.left(slash + 1);
        const QString name = path.mid(slash + 1);
        if (!ReadOnlyStorage) {
            AddFile(sBasePath, subPath, name, false);
        } else {
            const QString diskFile = resolvePathIgnoringCase(sBasePath, subPath + name, false);
            if (QFileInfo(diskFile).isFile())
                addReadOnlyEntry(ArchiveStream, diskFile, subPath, name);
        }
        ++done;
        if (FOnTotalPercentDone)
            FOnTotalPercentDone(this, static_cast<int>(done * 100 / total));
    }
}

// An index out of range or a read-only entry is ignored, so the -1 of a failed FileIndex may be
// passed straight in. Entries behind the deleted one move down by one index, which makes indexes
// kept from before invalid.
void TArhivaZR::DeleteFile(int Index) {
    if (Index < 0 || Index >= FilesCount() || !FFilesInfo[size_t(Index)].MemoryFile)
        return;
    FModified = true;
    try {
        // A copy, because the entry's offset and length are still needed while the offsets of the
        // list are being changed.
        const TArhFileInfo gone = FFilesInfo[size_t(Index)];
        for (TArhFileInfo& other : FFilesInfo)
            if (other.MemoryFile && other.Offset > gone.Offset)
                other.Offset -= gone.CompSize;
        FMStream.remove(gone.Offset, gone.CompSize);
        FFilesInfo.erase(FFilesInfo.begin() + Index);
    } catch (...) {
        MarcheazaBazaCaDefecta();
        throw;
    }
}

void TArhivaZR::DeleteFile(const QString& AFileN) {
    DeleteFile(FileIndex(AFileN));
}

void TArhivaZR::DeleteFiles(const QStringList& Files) {
    for (const QString& name : Files)
        DeleteFile(name);
}

// Looks at the name alone, so among files of the same name in different folders the first entry
// wins. DeleteFile by name inherits this and removes that one entry.
int TArhivaZR::FileIndex(const QString& sFileName) const {
    for (size_t i = 0; i < FFilesInfo.size(); ++i)
        if (sameTextAscii(FFilesInfo[i].FileName, sFileName))
            return static_cast<int>(i);
    return -1;
}

// Both sides are brought to the lookup form, so "sub", "sub\" and "/sub" name one folder.
int TArhivaZR::FileIndex(const QString& sSubPath, const QString& sFileName) const {
    const QString sought = lookupSubPath(sSubPath);
    for (size_t i = 0; i < FFilesInfo.size(); ++i) {
        const TArhFileInfo& e = FFilesInfo[i];
        if (sameTextAscii(e.FileName, sFileName) && sameTextAscii(lookupSubPath(e.SubPath), sought))
            return static_cast<int>(i);
    }
    return -1;
}

TArhFileInfo TArhivaZR::GetFilesInfo(int Nr) const {
    if (Nr < 0 || Nr >= FilesCount())
        throw EArgumentOutOfRange(QStringLiteral("List index out of bounds (%1)").arg(Nr));
    return FFilesInfo[size_t(Nr)];
}

void TArhivaZR::writeReloadMarker() const {
    // Without a file there is no folder to mark.
    if (FFileName.isEmpty())
        return;
    try {
        // An empty file beside the archive; its presence is the message.
        writeFileSafely(joinPath(QFileInfo(FFileName).path(), QStringLiteral("ReloadDB")), QByteArray());
    } catch (const Exception&) {
        // The decompression error that follows matters more than a missing marker.
    }
}

// Gives true when the output has exactly the declared size. A stream that fails to unpack adds a
// line to FErrorsList and gives false if a list is set, and throws EZipError otherwise.
bool TArhivaZR::ExtractFile(int Index, QByteArray& outStream) {
    outStream.clear();
    if (Index < 0 || Index >= FilesCount())
        return false;
    const TArhFileInfo info = FFilesInfo[size_t(Index)];
    std::unique_ptr<QFile> file;
    // Read-only streams before pendingStart() lie in the file on disk; later ones are still in
    // m_pendingReadOnly. A failure to open the file is thrown from here, outside the try, so it
    // neither marks the archive nor goes into the error list.
    if (!info.MemoryFile && info.Offset < pendingStart()) {
        file = std::make_unique<QFile>(FFileName);
        if (!file->open(QIODevice::ReadOnly))
            throw EFOpenError(openErrorText(FFileName, *file));
    }
    QMutexLocker lock(&FLockZDecompressStream);
    try {
        if (info.MemoryFile) {
            // Added in 64 bits so that the sum cannot wrap round and pass the test.
            if (quint64(info.Offset) + info.CompSize > quint64(FMStream.size()))
                throw EReadError(readErrorText());
            inflateZ(FMStream.constData() + info.Offset, info.CompSize, info.UncompSize, outStream);
        } else {
            // Without a stored length the stream runs at most to the block.
            const quint64 end =
                info.CompSize > 0 ? quint64(info.Offset) + info.CompSize : FMemoryFilesStartPos;
            // Guards the subtraction below: an end before the offset would give a huge length.
            if (end < info.Offset || end > FMemoryFilesStartPos)
                throw EReadError(readErrorText());
            QByteArray scratch;
            if (file) {
                if (!file->seek(info.Offset))
                    throw EReadError(readErrorText());
                scratch = readExact(file.get(), qint64(end - info.Offset));
            } else {
                scratch = m_pendingReadOnly.mid(info.Offset - pendingStart(), qsizetype(end - info.Offset));
            }
            inflateZ(scratch.constData(), scratch.size(), info.UncompSize, outStream);
        }
    } catch (const std::exception& e) {
        // Partial output is dropped, so a caller who ignores the result does not take it for the
        // file. The archive is marked whether the error is then listed or thrown.
        outStream.clear();
        MarcheazaBazaCaDefecta();
        const auto* own = dynamic_cast<const Exception*>(&e);
        const QString message = own ? own->message() : QString::fromUtf8(e.what());
        if (FErrorsList) {
            FErrorsList->append(info.FileName + QStringLiteral(": ") + message);
            return false;
        }
        writeReloadMarker();
        throw EZipError(QStringLiteral("Error decompressing ") + info.FileName + QStringLiteral("\r\n") +
                        message);
    }
    // A stream that ends cleanly but short gives false without a line in the error list, and its
    // bytes stay in outStream.
    return outStream.size() == qsizetype(info.UncompSize);
}

bool TArhivaZR::extractToDisk(int index, const QString& subPath, const QString& fileName,
                              const QString& outPath, bool OnlyIfNotExists) {
    const QString relative = safeRelativePath(subPath, fileName);
    if (relative.isEmpty()) {
        // A name that would land outside the target folder is never written.
        const QString message = QStringLiteral("Cale nepermisa in arhiva: ") + subPath + fileName;
        if (FErrorsList) {
            FErrorsList->append(fileName + QStringLiteral(": ") + message);
            return false;
        }
        throw EInvalidPath(message);
    }
    const QString target = resolvePathIgnoringCase(outPath, relative, false);
    const double modified = FFilesInfo[size_t(index)].Modified;
    const QDateTime stamp = dayCountToDateTime(modified);
    if (OnlyIfNotExists) {
        const QFileInfo existing(target);
        // An existing file is skipped only when its time equals the entry's; one with another date
        // is overwritten despite the parameter's name. A skipped file counts as extracted.
        if (existing.isFile() && stamp.isValid() && existing.lastModified() == stamp)
            return true;
    }
    QByteArray content;
    // Unpacked in full before any folder or file is created, so a bad entry leaves the disk as it
    // was.
    if (!ExtractFile(index, content))
        return false;
    const QString folder = QFileInfo(target).path();
    if (!QDir().mkpath(folder))
        throw EFCreateError(QStringLiteral("Cannot create folder \"%1\".").arg(folder));
    writeFileSafely(target, content);
    // The entry's date on the file lets the next extraction skip an up-to-date copy.
    if (stamp.isValid()) {
        QFile written(target);
        // Setting the time needs an open file, and read-only mode leaves the content alone. If it
        // fails, the copy just looks out of date and is written again next time.
        if (written.open(QIODevice::ReadOnly))
            written.setFileTime(stamp, QFileDevice::FileModificationTime);
    }
    return true;
}

bool TArhivaZR::ExtractFile(int Index, const QString& outPath, bool OnlyIfNotExists) {
    if (Index < 0 || Index >= FilesCount())
        return false;
    const TArhFileInfo& e = FFilesInfo[size_t(Index)];
    return extractToDisk(Index, e.SubPath, e.FileName, outPath, OnlyIfNotExists);
}

bool TArhivaZR::ExtractFile(const QString& sSubPath, const QString& sFileName, QByteArray& outStream) {
    const int index = FileIndex(sSubPath, sFileName);
    if (index < 0) {
        // Cleared so that a missing entry does not leave the previous file's bytes with the
        // caller.
        outStream.clear();
        return false;
    }
    return ExtractFile(index, outStream);
}

bool TArhivaZR::ExtractFile(const QString& sSubPath, const QString& sFileName, const QString& outPath,
                            bool OnlyIfNotExists) {
    const int index = FileIndex(sSubPath, sFileName);
    if (index < 0)
        return false;
    return extractToDisk(index, sSubPath, sFileName, outPath, OnlyIfNotExists);
}

bool TArhivaZR::ExtractSubPath(const QString& sSubPath, const QString& outPath, bool OnlyIfNotExists) {
    const QString prefix = NormalizePath(sSubPath);
    // The folder is compared as a prefix of text, so "img" also takes "img2\" while "img\" does
    // not. It stops at the first entry that fails, leaving those already written, and gives true
    // when nothing matches.
    for (int i = 0; i < FilesCount(); ++i)
        if (startsWithTextAscii(FFilesInfo[size_t(i)].SubPath, prefix) &&
            !ExtractFile(i, outPath, OnlyIfNotExists))
            return false;
    return true;
}

int TArhivaZR::ExtractAll(const QString& AFolder, QStringList* AErrList) {
    ErrorListScope scope(FErrorsList, AErrList);
    int extracted = 0;
    if (FDoAll) {
        for (int i = 0; i < FilesCount(); ++i)
            if (ExtractFile(i, AFolder, false))
                ++extracted;
        return extracted;
    }
    const QStringList lines = FFilesList;
    for (const QString& line : lines) {
        const qsizetype slash = line.lastIndexOf(u'\\');
        const QString pathPart = line.left(slash + 1);
        const QString namePart = line.mid(slash + 1);
        // Without "*" the line names a single entry, looked up by folder and name.
        if (!line.contains(u'*')) {
            if (ExtractFile(pathPart, namePart, AFolder, false))
                ++extracted;
            continue;
        }
        const QString sought = lookupSubPath(pathPart);
        // Three forms are understood: "*.*" takes the whole folder, "x.*" a stem and "*.txt" an
        // extension. Others, such as "a*.txt", are passed over by the test below.
        const bool all = namePart == QLatin1String("*.*");
        const bool byStem = !all && namePart.endsWith(QLatin1String(".*"));
        const bool byExt = !all && !byStem && namePart.startsWith(u'*');
        if (!all && !byStem && !byExt)
            continue;
        const QString ext = fileExt(namePart);
        const QString stem = byStem ? namePart.chopped(2) : QString();
        for (int i = 0; i < FilesCount(); ++i) {
            const TArhFileInfo& e = FFilesInfo[size_t(i)];
            // The folder must be the same, so subfolders are not entered, unlike the search in
            // AddPath.
            if (!sameTextAscii(lookupSubPath(e.SubPath), sought))
                continue;
            const bool selected = all || (byExt && sameTextAscii(fileExt(e.FileName), ext)) ||
                                  (byStem && sameTextAscii(fileStem(e.FileName), stem));
            // Counted per line: an entry chosen by two lines is written and counted twice.
            if (selected && ExtractFile(i, AFolder, false))
                ++extracted;
        }
    }
    return extracted;
}

// The folder is compared as stored, apart from the kind of separator, so a missing "\" at the end
// finds nothing where FileIndex would match. The extension includes its dot.
QStringList TArhivaZR::GetFilesWithExtension(const QString& sSubPath, const QString& sExt) const {
    const QString sub = NormalizePath(sSubPath);
    QStringList result;
    for (const TArhFileInfo& e : FFilesInfo)
        if (sameTextAscii(e.SubPath, sub) && sameTextAscii(fileExt(e.FileName), sExt))
            result << e.FileName;
    return result;
}

QStringList TArhivaZR::GetFilesWithExtensionRecursive(const QString& sSubPath, const QString& sExt) const {
    const QString sub = NormalizePath(sSubPath);
    QStringList result;
    for (const TArhFileInfo& e : FFilesInfo)
        if (startsWithTextAscii(e.SubPath, sub) && sameTextAscii(fileExt(e.FileName), sExt))
            result << e.SubPath.mid(sub.size()) + e.FileName;
    return result;
}

QStringList TArhivaZR::GetFilesWithPrefix(const QString& sSubPath, const QString& sPrefix) const {
    const QString sub = NormalizePath(sSubPath);
    QStringList result;
    for (const TArhFileInfo& e : FFilesInfo)
        if (sameTextAscii(e.SubPath, sub) && startsWithTextAscii(e.FileName, sPrefix))
            result << e.FileName;
    return result;
}

bool TArhivaZR::TestAll(QStringList* AErrList) {
    // With a list the test goes on past bad streams and names each one. With a null list the first
    // stream that fails to unpack throws, and a false result then means a wrong size.
    ErrorListScope scope(FErrorsList, AErrList);
    bool allGood = true;
    QByteArray scratch;
    for (int i = 0; i < FilesCount(); ++i)
        if (!ExtractFile(i, scratch))
            allGood = false;
    return allGood;
}

bool TArhivaZR::TestCRC() const {
    // Covers the memory streams, not the directory or read-only data. The stored sum is renewed on
    // loading and saving, so after an unsaved addition the two normally differ.
    return CalculeazaSumaControlCRC32(FMStream) == FSumaControlCRC32;
}

bool TArhivaZR::TestArhive(QIODevice* AStream, quint8 RequestedVer, QString& ErrMsg) {
    ErrMsg.clear();
    try {
        // A temporary object does the loading, so a damaged stream affects no archive in use. A
        // false result with an empty ErrMsg means that an entry's size was not the declared one.
        TArhivaZR archive(RequestedVer);
        archive.LoadFromStream(AStream);
        return archive.TestAll(nullptr);
    } catch (const Exception& e) {
        ErrMsg = e.message();
    } catch (const std::exception& e) {
        ErrMsg = QString::fromUtf8(e.what());
    }
    return false;
}

} // namespace zr
