/*
 * Packs and unpacks ZIP archives that lie wholly in memory, by giving minizip a set of I/O hooks
 * that work on a byte array instead of a file. Both public functions put a MemoryStream on their
 * own stack and pass its address as the hooks' opaque pointer; minizip hands it back on later
 * calls, so the stream must outlive the archive handle. Failures leave as EZipError through
 * zipError. The reader relies on a handle guard to close what is open, while the writer closes its
 * handle by hand before it reports an error.
 */
#include "platform/Zip.h"

#include "platform/Exceptions.h"

#include <algorithm>
#include <cstring>
#include <unzip.h>
#include <zip.h>

namespace zr {

namespace {

// A seekable stream over a byte array for minizip's I/O hooks. The reader uses `in`;
// the writer grows `out`.
struct MemoryStream {
    const QByteArray* in = nullptr;
    QByteArray* out = nullptr;
    qint64 pos = 0;
    bool error = false;

    qint64 size() const { return out ? out->size() : in->size(); }
    const char* data() const { return out ? out->constData() : in->constData(); }
};

MemoryStream* streamOf(voidpf stream) {
    return static_cast<MemoryStream*>(stream);
}

// The name and mode are ignored: the stream was chosen when the hooks were set up, and opening
// only rewinds it.
voidpf ZCALLBACK memOpen(voidpf opaque, const void* /*filename*/, int /*mode*/) {
    auto* s = static_cast<MemoryStream*>(opaque);
    s->pos = 0;
    return s;
}

// Past the end this gives a short count or 0 instead of an error, which minizip treats as the end
// of the file.
uLong ZCALLBACK memRead(voidpf, voidpf stream, void* buf, uLong size) {
    MemoryStream* s = streamOf(stream);
    const qint64 avail = std::max<qint64>(0, s->size() - s->pos);
    const qint64 n = std::min<qint64>(avail, static_cast<qint64>(size));
    if (n > 0)
        std::memcpy(buf, s->data() + s->pos, static_cast<size_t>(n));
    s->pos += n;
    return static_cast<uLong>(n);
}

uLong ZCALLBACK memWrite(voidpf, voidpf stream, const void* buf, uLong size) {
    MemoryStream* s = streamOf(stream);
    // A stream set up for reading has no output array. The flag stays set, so memError goes on
    // reporting the failure afterwards.
    if (!s->out) {
        s->error = true;
        return 0;
    }
    // A write may fall inside existing bytes, since minizip can go back to fill in a header once
    // the sizes are known. The array therefore grows only when the end of the write lies beyond
    // it.
    const qint64 end = s->pos + static_cast<qint64>(size);
    if (end > s->out->size())
        s->out->resize(end);
    std::memcpy(s->out->data() + s->pos, buf, size);
    s->pos = end;
    return size;
}

ZPOS64_T ZCALLBACK memTell(voidpf, voidpf stream) {
    return static_cast<ZPOS64_T>(streamOf(stream)->pos);
}

long ZCALLBACK memSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    MemoryStream* s = streamOf(stream);
    qint64 base = 0;
    switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET:
        base = 0;
        break;
    case ZLIB_FILEFUNC_SEEK_CUR:
        base = s->pos;
        break;
    case ZLIB_FILEFUNC_SEEK_END:
        base = s->size();
        break;
    default:
        return -1;
    }
    // Offsets are unsigned; anything past the data is refused.
    if (offset > static_cast<ZPOS64_T>(s->size()))
        return -1;
    // The offset was bounded by the size above, so neither the cast nor the sum can overflow.
    // Position equal to size is allowed: that is where appending goes on.
    const qint64 target = base + static_cast<qint64>(offset);
    if (target > s->size())
        return -1;
    s->pos = target;
    return 0;
}

// Nothing to release, as the stream and its array belong to the calling function.
int ZCALLBACK memClose(voidpf, voidpf) {
    return 0;
}

int ZCALLBACK memError(voidpf, voidpf stream) {
    return streamOf(stream)->error ? 1 : 0;
}

zlib_filefunc64_def memoryFunctions(MemoryStream* stream) {
    zlib_filefunc64_def f{};
    f.zopen64_file = memOpen;
    f.zread_file = memRead;
    f.zwrite_file = memWrite;
    f.ztell64_file = memTell;
    f.zseek64_file = memSeek;
    f.zclose_file = memClose;
    f.zerror_file = memError;
    f.opaque = stream;
    return f;
}

[[noreturn]] void zipError(const QString& what) {
    throw EZipError(what);
}

// Closes the entry before the archive that owns it, also when zipError throws midway.
struct UnzipHandle {
    unzFile file = nullptr;
    bool entryOpen = false;
    ~UnzipHandle() {
        if (entryOpen)
            unzCloseCurrentFile(file);
        if (file)
            unzClose(file);
    }
};

} // namespace

std::optional<ZipEntry> readFirstZipEntry(const QByteArray& zip, qint64 maxSize) {
    if (zip.isEmpty())
        return std::nullopt;
    // An archive without entries is only its end record, which the library cannot find at
    // offset 0; recognise it here (signature, 18 bytes, then the comment).
    if (zip.size() >= 22 && zip.startsWith("PK\x05\x06")) {
        // Little-endian 16-bit reads: bytes 8 and 10 hold the entry counts and byte 20 the comment
        // length. With a comment of 5 bytes the whole archive must be 22 + 5 = 27 bytes long.
        const auto u16 = [&](int at) { return quint8(zip[at]) | (quint8(zip[at + 1]) << 8); };
        if (u16(8) == 0 && u16(10) == 0 && zip.size() == 22 + u16(20))
            return std::nullopt;
    }
    // Declared before the handle on purpose: locals are destroyed in reverse order, and closing
    // the handle still calls the hooks on this stream.
    MemoryStream stream;
    stream.in = &zip;
    zlib_filefunc64_def functions = memoryFunctions(&stream);
    UnzipHandle h;
    h.file = unzOpen2_64("memory", &functions);
    if (!h.file)
        zipError(QStringLiteral("The data is not a valid ZIP archive"));
    unz_global_info64 global{};
    if (unzGetGlobalInfo64(h.file, &global) != UNZ_OK)
        zipError(QStringLiteral("The ZIP archive's directory cannot be read"));
    if (global.number_entry == 0)
        return std::nullopt;
    if (unzGoToFirstFile(h.file) != UNZ_OK)
        zipError(QStringLiteral("The ZIP archive's first entry cannot be read"));
    unz_file_info64 info{};
    char nameBuf[1024];
    if (unzGetCurrentFileInfo64(h.file, &info, nameBuf, sizeof nameBuf, nullptr, 0, nullptr, 0) != UNZ_OK)
        zipError(QStringLiteral("The ZIP archive's first entry cannot be read"));
    // Names longer than 1023 bytes are cut, so that the terminator fits into the buffer.
    const size_t nameLen = std::min<size_t>(info.size_filename, sizeof nameBuf - 1);
    nameBuf[nameLen] = '\0';
    ZipEntry entry;
    // Bit 11 marks a UTF-8 name; older archives use the DOS code page, read here as Latin-1.
    entry.name = (info.flag & 0x800) ? QString::fromUtf8(nameBuf, static_cast<qsizetype>(nameLen))
                                     : QString::fromLatin1(nameBuf, static_cast<qsizetype>(nameLen));
    if (info.flag & 1)
        zipError(QStringLiteral("The ZIP entry '%1' is encrypted").arg(entry.name));
    // The negative case comes first, because -1 cast to unsigned would become the largest possible
    // limit.
    if (maxSize < 0 || info.uncompressed_size > static_cast<ZPOS64_T>(maxSize))
        zipError(QStringLiteral("The ZIP entry '%1' is larger than %2 bytes").arg(entry.name).arg(maxSize));
    if (unzOpenCurrentFile(h.file) != UNZ_OK)
        zipError(QStringLiteral("The ZIP entry '%1' cannot be opened").arg(entry.name));
    h.entryOpen = true;
    // The declared size is only a hint: a few bytes of header must not reserve the whole cap.
    entry.data.reserve(static_cast<qsizetype>(std::min<ZPOS64_T>(info.uncompressed_size, 1u << 20)));
    char buffer[65536];
    for (;;) {
        const int n = unzReadCurrentFile(h.file, buffer, sizeof buffer);
        if (n < 0)
            zipError(QStringLiteral("The ZIP entry '%1' is damaged").arg(entry.name));
        if (n == 0)
            break;
        // Checked again on the real bytes before they are appended, as the declared size may be
        // too low. The result thus stays within maxSize.
        if (entry.data.size() + n > maxSize)
            zipError(
                QStringLiteral("The ZIP entry '%1' is larger than %2 bytes").arg(entry.name).arg(maxSize));
        entry.data.append(buffer, n);
    }
    // Cleared before the close, which ends the entry even when it reports a wrong check sum;
    // otherwise the guard would close it a second time during the throw.
    h.entryOpen = false;
    if (unzCloseCurrentFile(h.file) != UNZ_OK)
        zipError(QStringLiteral("The ZIP entry '%1' fails its check sum").arg(entry.name));
    if (static_cast<ZPOS64_T>(entry.data.size()) != info.uncompressed_size)
        zipError(QStringLiteral("The ZIP entry '%1' is damaged").arg(entry.name));
    return entry;
}

QByteArray writeSingleEntryZip(const QString& name, const QByteArray& data) {
    if (name.isEmpty())
        zipError(QStringLiteral("A ZIP entry needs a name"));
    QByteArray out;
    MemoryStream stream;
    stream.out = &out;
    zlib_filefunc64_def functions = memoryFunctions(&stream);
    zipFile z = zipOpen2_64("memory", APPEND_STATUS_CREATE, nullptr, &functions);
    if (!z)
        zipError(QStringLiteral("The ZIP archive cannot be created"));
    // Plain ASCII names need no flag; for others bit 11 tells readers that the name is UTF-8.
    bool ascii = true;
    for (QChar c : name)
        ascii = ascii && c.unicode() < 0x80;
    const QByteArray encodedName = name.toUtf8();
    zip_fileinfo info{};
    // From 0xFFFFFFFF bytes on, the 32-bit size fields no longer suffice and the entry needs the
    // ZIP64 form.
    const int zip64 = data.size() >= 0xFFFFFFFFll ? 1 : 0;
    int rc = zipOpenNewFileInZip4_64(z, encodedName.constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                                     Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                     Z_DEFAULT_STRATEGY, nullptr, 0, 0, ascii ? 0 : 0x800, zip64);
    if (rc == ZIP_OK) {
        // zipWriteInFileInZip takes at most 4 GiB at a time.
        qint64 done = 0;
        while (rc == ZIP_OK && done < data.size()) {
            // Pieces of at most 1 GiB: 2.5 GiB go in three calls. Empty data skips the loop and
            // still gives an entry.
            const unsigned chunk = static_cast<unsigned>(std::min<qint64>(data.size() - done, 1 << 30));
            rc = zipWriteInFileInZip(z, data.constData() + done, chunk);
            done += chunk;
        }
        // Closed even after a failed write, but the first error is the one kept.
        const int closeRc = zipCloseFileInZip(z);
        if (rc == ZIP_OK)
            rc = closeRc;
    }
    // Writes the central directory, so `out` is a complete archive only after this call. It runs
    // on failure too, to free the handle.
    const int finalRc = zipClose(z, nullptr);
    if (rc != ZIP_OK || finalRc != ZIP_OK || stream.error)
        zipError(QStringLiteral("The ZIP archive cannot be written"));
    return out;
}

} // namespace zr
