/*
 * Checks the archive engine against a file layout written and read by separate helpers. Tests
 * build a RawArchive, encode it to bytes, load those with TArhivaZR and extract, change or save;
 * decode then takes a saved file apart again. An archive holds memory entries, whose compressed
 * data sits in a scrambled block that is loaded whole, and read-only entries, whose data stays in
 * the file before that block and is read at extraction. Changes reach the disk with
 * SaveMemoryArchive or CreateNewArchive, so tests look at the object first and at the file after a
 * save.
 */
#include "foundation/FunctiiGenerale.h"
#include "foundation/MotorArhivaZR.h"

#include "foundation/QKDefs.h"
#include "platform/DateTimeConv.h"
#include "platform/Exceptions.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>
#include <optional>
#include <vector>

namespace zr {
namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}
// Stops at the first zero byte, so test data with zeros inside is built with an explicit length
// instead.
QByteArray B(const char* t) {
    return QByteArray(t);
}

// --- An independent writer and reader of the file format, so the engine is checked
// --- against the layout rather than against itself.

struct RawEntry {
    QString sub, name;
    quint32 uncomp = 0;
    // The date is a day count split in two signed parts, the fraction in billionths of a day. Both
    // carry the sign: -5.25 is whole -5 and fraction -250000000.
    qint32 whole = 0, fraction = 0;
    // For a memory entry the offset counts from the start of the data area, for a read-only entry
    // from the start of the file.
    quint32 offset = 0, comp = 0;
    // 1 marks a memory entry and 0 a read-only one.
    quint8 flag = 1;
};

// The three optional fields are worked out by encode when left empty; a test sets one to write a
// header or count that does not fit the rest.
struct RawArchive {
    quint8 version = 1;
    quint32 checksum = 0;
    std::optional<quint32> blockOffset; // default: 18 + size of roData
    std::optional<quint32> blockSize;   // default: the real size
    std::optional<qint32> count;        // default: number of entries
    std::vector<RawEntry> entries;
    QByteArray roData, dataArea;
};

void be32(QByteArray& b, quint32 v) {
    char x[4];
    qToBigEndian(v, x);
    b.append(x, 4);
}

QByteArray zlibOf(const QByteArray& content, int level = Z_DEFAULT_COMPRESSION) {
    // compressBound gives the largest size the result can have; compress2 then puts the real
    // length in n, to which the buffer is cut.
    uLongf n = compressBound(uLong(content.size()));
    QByteArray out(qsizetype(n), '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &n, reinterpret_cast<const Bytef*>(content.constData()),
              uLong(content.size()), level);
    out.resize(qsizetype(n));
    return out;
}

// Writes the 18-byte header (5 of signature, 1 of version and three 4-byte numbers), the read-only
// data, and then the block: the entry count, the directory and the data area. The checksum is
// copied as given and not computed, so a test that needs a right one must set it.
QByteArray encode(const RawArchive& a) {
    QByteArray block;
    be32(block, quint32(a.count.value_or(qint32(a.entries.size()))));
    for (const RawEntry& e : a.entries) {
        for (const QString* s : {&e.sub, &e.name}) {
            // The length counts UTF-16 units, not bytes, and each unit is written high byte first.
            be32(block, quint32(s->size()));
            for (QChar c : *s) {
                block.append(char(c.unicode() >> 8));
                block.append(char(c.unicode() & 0xFF));
            }
        }
        be32(block, e.uncomp);
        be32(block, quint32(e.whole));
        be32(block, quint32(e.fraction));
        be32(block, e.offset);
        be32(block, e.comp);
        block.append(char(e.flag));
    }
    block.append(a.dataArea);
    // Each byte is mixed with the one two places on, which at that moment is still plain, so the
    // last two bytes stay as they are. The bytes 1, 2, 3, 4 become 2, 6, 3, 4.
    for (qsizetype i = 0; i + 2 < block.size(); ++i)
        block[i] = char(block[i] ^ block[i + 2]);
    QByteArray file("ZRAb.");
    file.append(char(a.version));
    be32(file, a.checksum);
    be32(file, a.blockOffset.value_or(quint32(18 + a.roData.size())));
    be32(file, a.blockSize.value_or(quint32(block.size())));
    file.append(a.roData);
    file.append(block);
    return file;
}

// Reads a well-formed file back into its parts; fails the test on anything else.
RawArchive decode(const QByteArray& file) {
    RawArchive a;
    EXPECT_GE(file.size(), 22);
    EXPECT_EQ(file.left(5), B("ZRAb."));
    a.version = quint8(file[5]);
    a.checksum = qFromBigEndian<quint32>(file.constData() + 6);
    const quint32 off = qFromBigEndian<quint32>(file.constData() + 10);
    const quint32 size = qFromBigEndian<quint32>(file.constData() + 14);
    a.blockOffset = off;
    a.blockSize = size;
    EXPECT_EQ(qsizetype(off) + size, file.size()) << "nothing may follow the block";
    a.roData = file.mid(18, off - 18);
    QByteArray block = file.mid(off, size);
    // Runs from the end back, the reverse of encode, because block[i + 2] must be plain again
    // before it can restore block[i]: 2, 6, 3, 4 gives back 2 and then 1. Going forward would use
    // bytes that are still mixed.
    for (qsizetype i = block.size() - 3; i >= 0; --i)
        block[i] = char(block[i] ^ block[i + 2]);
    // p is the one reading position that both lambdas move, so the calls below must follow the
    // order of the fields in the file.
    qsizetype p = 0;
    auto u32 = [&] {
        const quint32 v = qFromBigEndian<quint32>(block.constData() + p);
        p += 4;
        return v;
    };
    auto str = [&] {
        const quint32 n = u32();
        QString s;
        for (quint32 i = 0; i < n; ++i, p += 2)
            s += QChar(char16_t((uchar(block[p]) << 8) | uchar(block[p + 1])));
        return s;
    };
    a.count = qint32(u32());
    for (qint32 i = 0; i < *a.count; ++i) {
        RawEntry e;
        e.sub = str();
        e.name = str();
        e.uncomp = u32();
        e.whole = qint32(u32());
        e.fraction = qint32(u32());
        e.offset = u32();
        e.comp = u32();
        e.flag = quint8(block[p++]);
        a.entries.push_back(e);
    }
    // What is left after the directory is the data area, so p must stand exactly behind the last
    // entry here.
    a.dataArea = block.mid(p);
    return a;
}

// The offset is the size of the data area before this entry's data is added, so entries lie one
// after another without gaps. The entry is stored as a copy and another copy is returned; tests
// that spoil an entry change it in a.entries.
RawEntry memoryEntry(RawArchive& a, const QString& sub, const QString& name, const QByteArray& content) {
    RawEntry e;
    e.sub = sub;
    e.name = name;
    e.uncomp = quint32(content.size());
    e.whole = 45000;
    e.offset = quint32(a.dataArea.size());
    const QByteArray z = zlibOf(content);
    e.comp = quint32(z.size());
    a.dataArea.append(z);
    a.entries.push_back(e);
    return e;
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

// A failed ASSERT leaves only this helper, not the test that called it.
void writeFile(const QString& path, const QByteArray& data) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(data);
}

// The buffer is gone when this returns, so what the tests do afterwards works on the engine's own
// copy of the block.
void loadBytes(TArhivaZR& a, const QByteArray& bytes) {
    QBuffer buf;
    buf.setData(bytes);
    buf.open(QIODevice::ReadOnly);
    a.LoadFromStream(&buf);
}

class ArchiveTest : public ::testing::Test {
protected:
    QString path(const char* relative) const { return dir.filePath(S(relative)); }
    QString folder(const char* relative) const { return dir.filePath(S(relative)) + u'/'; }
    QTemporaryDir dir;
};

// ---------------------------------------------------------------------------------------------

TEST(ArchiveChecksum, GoldenValues) {
    struct Case {
        QByteArray data;
        quint32 expected;
    };
    // The data is taken in 4-byte little-endian words: the sum is XORed with the word and shifted
    // right by one. Bytes left over are XORed in without a shift. So "abcd" gives 0x64636261 >> 1
    // = 0x3231B130, a fifth byte 'e' (0x65) turns that into 0x3231B155, and "abc" alone is 0x61 ^
    // 0x62 ^ 0x63 = 0x60.
    const Case cases[] = {
        {B(""), 0},
        {B("abc"), 0x60},
        {B("abcde"), 0x3231B155},
        {B("abcd"), 0x64636261u >> 1},
        {QByteArray("\xff\xff\xff\xff\xff\xff\xff\xff", 8), ((0xFFFFFFFFu >> 1) ^ 0xFFFFFFFFu) >> 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CalculeazaSumaControlCRC32(c.data), c.expected) << c.data.toHex().constData();
}

TEST_F(ArchiveTest, EmptyArchiveIsTheGolden22Bytes) {
    // In order: signature and version 7, checksum 0, block offset 18, block size 4 and an entry
    // count of 0. The mixing of bytes leaves four zeros unchanged.
    const QByteArray golden = QByteArray::fromHex("5a5241622e07"
                                                  "00000000"
                                                  "00000012"
                                                  "00000004"
                                                  "00000000");
    TArhivaZR onDisk(7);
    onDisk.CreateNewArchive(path("e.zr17b"));
    EXPECT_EQ(readAll(path("e.zr17b")), golden);
    EXPECT_EQ(onDisk.FileName(), path("e.zr17b"));
    EXPECT_FALSE(onDisk.Modified());

    TArhivaZR inMemory(7);
    QBuffer buf;
    buf.setData(QByteArray(100, 'x')); // an old, longer content is cut
    buf.open(QIODevice::ReadWrite);
    inMemory.CreateNewArchive(S("name.zr17b"), &buf);
    EXPECT_EQ(buf.data(), golden);
}

TEST_F(ArchiveTest, ReadsHandWrittenFilesAndWritesTheSameLayout) {
    RawArchive raw;
    raw.version = 3;
    memoryEntry(raw, S("Sub\\"), S("a.cds"), B("first content"));
    memoryEntry(raw, S(""), S("\u0219ir.txt"), QByteArray(5000, 'q'));
    raw.entries[0].whole = -5;
    raw.entries[0].fraction = -250000000;
    raw.entries[1].whole = 46000;
    raw.entries[1].fraction = 123456789;
    raw.checksum = CalculeazaSumaControlCRC32(raw.dataArea);
    writeFile(path("r.zr17b"), encode(raw));

    TArhivaZR a(0);
    QString msg;
    ASSERT_EQ(a.LoadFromFile(path("r.zr17b"), msg), TTipEroareDeschidereArhivaZR::tefcNo)
        << msg.toStdString();
    EXPECT_TRUE(msg.isEmpty());
    EXPECT_EQ(a.Ver(), 0); // the asked version stays
    ASSERT_EQ(a.FilesCount(), 2);
    EXPECT_TRUE(a.TestCRC());
    const TArhFileInfo first = a.GetFilesInfo(0);
    EXPECT_EQ(first.SubPath, S("Sub\\"));
    EXPECT_EQ(first.FileName, S("a.cds"));
    EXPECT_DOUBLE_EQ(first.Modified, -5.25);
    EXPECT_NEAR(a.GetFilesInfo(1).Modified, 46000.123456789, 1e-9);
    EXPECT_EQ(a.GetFilesInfo(1).FileName, S("\u0219ir.txt"));
    QByteArray out;
    EXPECT_TRUE(a.ExtractFile(0, out));
    EXPECT_EQ(out, B("first content"));
    // U+0218 and U+0219 are the capital and small form of one letter and still count as different
    // names; the next lookup differs only in A-Z and is found.
    EXPECT_TRUE(a.ExtractFile(S("/"), S("\u0218IR.TXT"), out) == false); // only A-Z ignore case
    EXPECT_TRUE(a.ExtractFile(S(""), S("\u0219IR.TXT"), out));
    EXPECT_EQ(out, QByteArray(5000, 'q'));

    // Saving to the own file rewrites the block; the layout read back is the one written.
    a.SaveMemoryArchive();
    const RawArchive back = decode(readAll(path("r.zr17b")));
    EXPECT_EQ(back.version, 3);
    EXPECT_EQ(back.checksum, raw.checksum);
    // The compressed data must come back byte for byte, which also keeps the checksum the same.
    EXPECT_EQ(back.dataArea, raw.dataArea);
    ASSERT_EQ(back.entries.size(), raw.entries.size());
    for (size_t i = 0; i < raw.entries.size(); ++i) {
        const RawEntry& x = back.entries[i];
        const RawEntry& y = raw.entries[i];
        EXPECT_EQ(x.sub, y.sub);
        EXPECT_EQ(x.name, y.name);
        EXPECT_EQ(x.uncomp, y.uncomp);
        EXPECT_EQ(x.whole, y.whole) << i;
        EXPECT_NEAR(x.fraction, y.fraction, 1) << i; // the fraction is truncated, not rounded
        EXPECT_EQ(x.offset, y.offset);
        EXPECT_EQ(x.comp, y.comp);
        EXPECT_EQ(x.flag, 1);
    }
}

TEST_F(ArchiveTest, MemoryEntriesRoundTrip) {
    struct Case {
        const char* sub;
        const char* name;
        QByteArray content;
        bool uncompressed;
    };
    const Case cases[] = {
        {"", "root.cds", QByteArray(20000, 'r'), false},
        {"Sub/Deep/", "stored.bin", B("stored without compression"), true},
        {"Sub\\", "empty.txt", QByteArray(), false},
        {"x\\", "bin.dat", QByteArray("\0\1\2\3\xff", 5), false},
    };
    TArhivaZR a(2);
    for (const Case& c : cases)
        a.AddFile(c.content, S(c.sub), S(c.name), c.uncompressed);
    a.AddEmptyFile(S("e\\"), S("made-empty.txt"));
    EXPECT_TRUE(a.Modified());
    a.CreateNewArchive(path("m.zr17b"));
    EXPECT_FALSE(a.Modified());

    TArhivaZR b(2);
    QString msg;
    ASSERT_EQ(b.LoadFromFile(path("m.zr17b"), msg), TTipEroareDeschidereArhivaZR::tefcNo)
        << msg.toStdString();
    ASSERT_EQ(b.FilesCount(), a.FilesCount());
    EXPECT_TRUE(b.TestCRC());
    for (int i = 0; i < a.FilesCount(); ++i) {
        const TArhFileInfo x = a.GetFilesInfo(i), y = b.GetFilesInfo(i);
        EXPECT_EQ(x.SubPath, y.SubPath);
        EXPECT_EQ(x.FileName, y.FileName);
        EXPECT_EQ(x.Offset, y.Offset);
        EXPECT_EQ(x.CompSize, y.CompSize);
        EXPECT_NEAR(x.Modified, y.Modified, 1e-9);
    }
    EXPECT_EQ(b.GetFilesInfo(1).SubPath, S("Sub\\Deep\\")); // "/" is stored as "\"
    for (const Case& c : cases) {
        QByteArray out;
        EXPECT_TRUE(b.ExtractFile(S(c.sub), S(c.name), out)) << c.name;
        EXPECT_EQ(out, c.content) << c.name;
    }
    // Level 0 still frames the data as zlib, and keeps it readable in the data area.
    const RawArchive raw = decode(readAll(path("m.zr17b")));
    EXPECT_TRUE(raw.dataArea.contains(B("stored without compression")));
    EXPECT_FALSE(raw.dataArea.contains(QByteArray(100, 'r')));
    EXPECT_EQ(raw.checksum, CalculeazaSumaControlCRC32(raw.dataArea));
}

TEST_F(ArchiveTest, ModifiedSurvivesSaveAndLoad) {
    const double values[] = {45000.123456789, 0.0, -0.5, -5.25, -700.999999, 2958465.999988426};
    TArhivaZR a(1);
    QBuffer buf;
    buf.open(QIODevice::ReadWrite);
    for (double v : values) {
        RawArchive raw;
        memoryEntry(raw, S(""), S("f"), B("x"));
        RawEntry& e = raw.entries[0];
        const double whole = std::trunc(v);
        e.whole = qint32(whole);
        // Truncating towards zero keeps the sign in the fraction: -0.5 becomes whole 0 and
        // fraction -500000000, where the whole part alone could not show the sign.
        e.fraction = qint32(std::trunc((v - whole) * 1e9));
        loadBytes(a, encode(raw));
        ASSERT_EQ(a.FilesCount(), 1);
        EXPECT_NEAR(a.GetFilesInfo(0).Modified, v, 1e-9) << v;
        // The stream is given the archive first, because this save rewrites the block of an
        // existing file.
        buf.buffer() = encode(raw);
        a.SaveMemoryArchive(&buf);
        const RawArchive back = decode(buf.data());
        EXPECT_EQ(back.entries[0].whole, e.whole) << v;
        EXPECT_NEAR(back.entries[0].fraction, e.fraction, 1) << v;
        if (v < 0) {
            EXPECT_LE(back.entries[0].whole, 0);
            EXPECT_LT(back.entries[0].fraction, 0) << "sign kept in both parts for " << v;
        }
    }
}

TEST_F(ArchiveTest, VersionByteIsCheckedOnlyWhenAsked) {
    RawArchive raw;
    raw.version = 7;
    const QByteArray bytes = encode(raw);
    struct Case {
        quint8 asked;
        bool loads;
    };
    // Version 0 asks for no check, so the version 7 file loads; 7 matches and 8 is refused. Ver()
    // keeps the asked number in each case and does not take the one from the file.
    for (const Case c : {Case{0, true}, Case{7, true}, Case{8, false}}) {
        TArhivaZR a(c.asked);
        if (c.loads) {
            EXPECT_NO_THROW(loadBytes(a, bytes)) << int(c.asked);
        } else {
            try {
                loadBytes(a, bytes);
                ADD_FAILURE() << "version 8 must refuse a version 7 file";
            } catch (const EDoNotSendException& e) {
                EXPECT_EQ(e.message(), S("Versiune de arhiva necunoscuta."));
            }
        }
        EXPECT_EQ(a.Ver(), c.asked);
    }
}

// Foreign, damaged and truncated files: the class of the error and its text.
TEST_F(ArchiveTest, DamagedForeignAndTruncatedFiles) {
    // Two error classes are told apart. EReadError means that the bytes ran out before a value or
    // block was complete; EDoNotSendException means that the values were read but cannot be right,
    // or that the signature is foreign.
    RawArchive good;
    memoryEntry(good, S("s\\"), S("a.cds"), B("aaaa"));
    memoryEntry(good, S("s\\"), S("b.cds"), B("bbbb"));
    const QByteArray goodBytes = encode(good);

    // Works on a copy, so each damage is applied to an otherwise good archive and the cases do not
    // add up.
    auto variant = [&](const std::function<void(RawArchive&)>& change) {
        RawArchive r = good;
        change(r);
        return encode(r);
    };
    enum Kind { DoNotSend, ReadError };
    struct Case {
        const char* what;
        QByteArray bytes;
        Kind kind;
        const char* message;
    };
    // A count of 3 makes the reader take bytes of the data area for a third entry and run out of
    // the block. An offset of 0xFFFFFFFF added to the data size in 32 bits would wrap to a small
    // number, so the check has to hold for sums beyond that range. An entry of flag 0 at offset 18
    // would end behind the block's start, which is also 18 here because there is no read-only
    // data.
    const Case cases[] = {
        {"zip file", QByteArray("PK\3\4\24\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 22), DoNotSend,
         "Nu este o arhiva Tavermo."},
        {"lower-case magic", QByteArray("zrab.").append(goodBytes.mid(5)), DoNotSend,
         "Nu este o arhiva Tavermo."},
        {"empty file", QByteArray(), ReadError, nullptr},
        {"three bytes", B("ZRA"), ReadError, nullptr},
        {"header cut", goodBytes.left(12), ReadError, nullptr},
        {"block cut", goodBytes.left(goodBytes.size() - 1), ReadError, nullptr},
        {"block size past the end", variant([](RawArchive& r) { r.blockSize = 0x7FFFFFF0; }), ReadError,
         nullptr},
        {"block offset past the end", variant([](RawArchive& r) { r.blockOffset = 0xFFFFFFF0; }), ReadError,
         nullptr},
        {"block over the header", variant([](RawArchive& r) { r.blockOffset = 10; }), DoNotSend,
         "Arhiva defecta."},
        {"count -1", variant([](RawArchive& r) { r.count = -1; }), DoNotSend, "Arhiva defecta."},
        {"count -9", variant([](RawArchive& r) { r.count = -9; }), DoNotSend, "Arhiva defecta."},
        {"count huge", variant([](RawArchive& r) { r.count = 0x7FFFFFFF; }), ReadError, nullptr},
        {"directory past the block", variant([](RawArchive& r) { r.count = 3; }), ReadError, nullptr},
        {"name length huge", variant([](RawArchive& r) {
             // With no entries written, the data area follows the count directly, so its first
             // four bytes are read as the length of the first sub-path. 0x7FFFFFFF is positive but
             // too long, so the bytes run out.
             r.entries.clear();
             r.count = 1;
             r.dataArea = QByteArray::fromHex("7fffffff") + QByteArray(40, 0);
         }),
         ReadError, nullptr},
        {"name length negative", variant([](RawArchive& r) {
             r.entries.clear();
             r.count = 1;
             // As a signed number this length is -256, which is reported as damage and not as
             // missing bytes.
             r.dataArea = QByteArray::fromHex("ffffff00") + QByteArray(40, 0);
         }),
         DoNotSend, "Arhiva defecta."},
        {"memory data past the area", variant([](RawArchive& r) { r.entries[1].comp += 1; }), DoNotSend,
         "Arhiva defecta."},
        {"memory data overlapping", variant([](RawArchive& r) { r.entries[1].offset -= 1; }), DoNotSend,
         "Arhiva defecta."},
        {"offset wraps around", variant([](RawArchive& r) { r.entries[1].offset = 0xFFFFFFFF; }), DoNotSend,
         "Arhiva defecta."},
        {"read-only data past the block offset", variant([](RawArchive& r) {
             r.entries[0].flag = 0;
             r.entries[0].offset = 18;
         }),
         DoNotSend, "Arhiva defecta."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TArhivaZR a(0);
        try {
            loadBytes(a, c.bytes);
            ADD_FAILURE() << "loaded";
        } catch (const EDoNotSendException& e) {
            EXPECT_EQ(c.kind, DoNotSend);
            EXPECT_EQ(e.message(), S(c.message ? c.message : ""));
        } catch (const EReadError&) {
            EXPECT_EQ(c.kind, ReadError);
        }
        EXPECT_EQ(a.FilesCount(), 0);

        // Through a file nothing is raised: the text comes back with tefcOther.
        writeFile(path("bad.zr17b"), c.bytes);
        TArhivaZR b(0);
        QString msg;
        EXPECT_EQ(b.LoadFromFile(path("bad.zr17b"), msg), TTipEroareDeschidereArhivaZR::tefcOther);
        EXPECT_FALSE(msg.isEmpty());
        if (c.message) {
            EXPECT_EQ(msg, S(c.message));
        }
        // A failed load must not leave the object tied to the bad file, or a later save would go
        // there.
        EXPECT_TRUE(b.FileName().isEmpty());
    }
}

TEST_F(ArchiveTest, MissingFileIsInaccessibleAfterRetries) {
    TArhivaZR a(0);
    QString msg;
    EXPECT_EQ(a.LoadFromFile(path("none.zr17b"), msg), TTipEroareDeschidereArhivaZR::tefcFileInaccessible);
    EXPECT_TRUE(msg.contains(S("none.zr17b"))) << msg.toStdString();
}

// Three memory entries and one read-only entry, in one file, as a fixture.
class FilledArchiveTest : public ArchiveTest {
protected:
    // The order matters: the archive gets its file first and the read-only entry afterwards, since
    // a read-only entry's data lies in that file. The list with setDoAll(false) limits AddPath to
    // ro.txt. The result has a.cds, b.cds and c.cds at index 0 to 2 and ro.txt at 3, which the
    // tests rely on.
    void SetUp() override {
        writeFile(path("src/r/ro.txt"), B("read-only content"));
        TArhivaZR w(1);
        w.AddFile(B("AAAAAAAAAA-first"), S("m\\"), S("a.cds"), false);
        w.AddFile(B("BBBBBBBBBB-second"), S("m\\"), S("b.cds"), false);
        w.AddFile(B("CCCCCCCCCC-third"), S("m\\"), S("c.cds"), false);
        w.CreateNewArchive(path("f.zr17b"));
        w.FilesList() << S("ro.txt");
        w.setDoAll(false);
        w.AddPath(nullptr, folder("src"), S("r\\"), {}, true);
        w.SaveMemoryArchive();
        QString msg;
        ASSERT_EQ(a.LoadFromFile(path("f.zr17b"), msg), TTipEroareDeschidereArhivaZR::tefcNo)
            << msg.toStdString();
        ASSERT_EQ(a.FilesCount(), 4);
    }
    QByteArray extract(const char* sub, const char* name) {
        QByteArray out;
        EXPECT_TRUE(a.ExtractFile(S(sub), S(name), out)) << name;
        return out;
    }
    TArhivaZR a{1};
};

// With data sizes A, B and C the offsets start as 0, A and A + B. Replacing b takes its data out,
// lowers c to A and puts the new data at A + C, while the entry keeps index 1.
TEST_F(FilledArchiveTest, ReplacingMovesDataToTheEndAndLowersFollowers) {
    const TArhFileInfo before[] = {a.GetFilesInfo(0), a.GetFilesInfo(1), a.GetFilesInfo(2),
                                   a.GetFilesInfo(3)};
    ASSERT_FALSE(before[3].MemoryFile);
    // Another spelling of the path and name finds the same entry, and the stored spelling stays.
    a.AddFile(B("new b, longer than the old content of b"), S("/m"), S("B.CDS"), false);
    EXPECT_EQ(a.FilesCount(), 4); // replaced, not added
    const TArhFileInfo b = a.GetFilesInfo(1);
    EXPECT_EQ(b.FileName, S("b.cds"));
    EXPECT_EQ(a.GetFilesInfo(0).Offset, before[0].Offset);
    EXPECT_EQ(a.GetFilesInfo(2).Offset, before[2].Offset - before[1].CompSize);
    EXPECT_EQ(b.Offset, before[2].Offset - before[1].CompSize + before[2].CompSize);
    // A read-only offset counts from the start of the file, so moves inside the data area leave it
    // alone.
    EXPECT_EQ(a.GetFilesInfo(3).Offset, before[3].Offset);
    EXPECT_EQ(extract("m\\", "a.cds"), B("AAAAAAAAAA-first"));
    EXPECT_EQ(extract("m\\", "b.cds"), B("new b, longer than the old content of b"));
    EXPECT_EQ(extract("m\\", "c.cds"), B("CCCCCCCCCC-third"));
    EXPECT_EQ(extract("r\\", "ro.txt"), B("read-only content"));

    a.SaveMemoryArchive();
    TArhivaZR again(1);
    QString msg;
    ASSERT_EQ(again.LoadFromFile(path("f.zr17b"), msg), TTipEroareDeschidereArhivaZR::tefcNo);
    QStringList errors;
    EXPECT_TRUE(again.TestAll(&errors));
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_TRUE(again.TestCRC());
}

// A refused change (a read-only entry, an entry too large, a source that cannot be read) leaves
// the archive whole: later changes are saved. Only real damage stops the saves, and loudly.
TEST_F(FilledArchiveTest, RefusedChangesLeaveTheArchiveWholeAndSaveable) {
    try {
        a.AddFile(B("x"), S("r\\"), S("ro.txt"), false);
        ADD_FAILURE() << "replaced a read-only entry";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), S("ro.txt file is read-only"));
    }
    EXPECT_FALSE(a.BazaDefecta());
    QFile missing(path("no-such-file"));
    // The source was never opened and does not exist, so reading it fails; the entry must not be
    // left half added.
    EXPECT_THROW(a.AddFile(&missing, S("m\\"), S("gone.cds"), false), EReadError);
    EXPECT_FALSE(a.BazaDefecta());
    a.AddFile(B("more"), S("m\\"), S("d.cds"), false);
    a.SaveMemoryArchive();
    TArhivaZR again(1);
    QString msg;
    ASSERT_EQ(again.LoadFromFile(path("f.zr17b"), msg), TTipEroareDeschidereArhivaZR::tefcNo);
    EXPECT_GE(again.FileIndex(S("m\\"), S("d.cds")), 0);
    EXPECT_LT(again.FileIndex(S("m\\"), S("gone.cds")), 0);

    const QByteArray onDisk = readAll(path("f.zr17b"));
    // From here the object counts as damaged. Changes in memory still work, but both ways of
    // writing raise EWriteError, the old file stays as it was and no new one appears.
    a.MarcheazaBazaCaDefecta();
    a.AddFile(B("after the damage"), S("m\\"), S("e.cds"), false);
    EXPECT_THROW(a.SaveMemoryArchive(), EWriteError);
    EXPECT_THROW(a.CreateNewArchive(path("copy.zr17b")), EWriteError);
    EXPECT_EQ(readAll(path("f.zr17b")), onDisk);
    EXPECT_FALSE(QFile::exists(path("copy.zr17b")));
    a.CloseWithoutSave();
    EXPECT_TRUE(a.BazaDefecta()) << "the mark lasts as long as the object";
}

TEST_F(FilledArchiveTest, DeleteTable) {
    struct Case {
        int index;
        bool removes;
    };
    // The removing case comes last, because the others need all four entries in place. Index 4 is
    // one past the end and 3 is the read-only entry; both are ignored without an error, as is -1.
    for (const Case c : {Case{-1, false}, Case{4, false}, Case{3, false} /* read-only */, Case{1, true}}) {
        SCOPED_TRACE(c.index);
        const TArhFileInfo c0 = a.GetFilesInfo(0), c2 = a.GetFilesInfo(2), c1 = a.GetFilesInfo(1);
        a.DeleteFile(c.index);
        EXPECT_EQ(a.Modified(), c.removes);
        EXPECT_EQ(a.FilesCount(), c.removes ? 3 : 4);
        if (c.removes) {
            EXPECT_EQ(a.GetFilesInfo(0).Offset, c0.Offset);
            EXPECT_EQ(a.GetFilesInfo(1).FileName, S("c.cds"));
            EXPECT_EQ(a.GetFilesInfo(1).Offset, c2.Offset - c1.CompSize);
        }
    }
    EXPECT_EQ(extract("m\\", "c.cds"), B("CCCCCCCCCC-third"));
    // Files are matched by name alone, ignoring A-Z case, and a name that is not found is skipped.
    a.DeleteFiles({S("A.CDS"), S("nothing")});
    EXPECT_EQ(a.FilesCount(), 2);
    EXPECT_EQ(extract("m\\", "c.cds"), B("CCCCCCCCCC-third"));
    EXPECT_EQ(extract("r\\", "ro.txt"), B("read-only content"));
}

TEST_F(ArchiveTest, FileIndexLookups) {
    TArhivaZR a(0);
    a.AddEmptyFile(S("x\\"), S("other.cds"));
    a.AddEmptyFile(S("first\\"), S("A.CDS"));
    a.AddEmptyFile(S("sub\\"), S("a.cds"));
    a.AddEmptyFile(S(""), S("root.cds"));
    a.AddEmptyFile(S("\u00c2\\"), S("n.cds"));
    struct Case {
        const char* sub; // nullptr: lookup by name alone
        const char* name;
        int expected;
    };
    // A lookup by name alone takes the first match, index 1, even though another a.cds follows at
    // 2. The kind of slash, a leading or missing closing separator and A-Z case make no
    // difference, but a wrong folder does, and so does the case of a letter outside A-Z.
    const Case cases[] = {
        {nullptr, "a.cds", 1}, {"/sub", "a.cds", 2}, {"sub", "A.cds", 2},     {"\\SUB\\", "a.cds", 2},
        {"sub/", "a.cds", 2},  {"", "root.cds", 3},  {"\\", "root.cds", 3},   {"sub\\", "root.cds", -1},
        {"", "a.cds", -1},     {nullptr, "zz", -1},  {"\u00e2", "n.cds", -1}, {"\u00c2", "N.CDS", 4},
    };
    for (const Case& c : cases) {
        const int found = c.sub ? a.FileIndex(S(c.sub), S(c.name)) : a.FileIndex(S(c.name));
        EXPECT_EQ(found, c.expected) << (c.sub ? c.sub : "(name)") << " " << c.name;
    }
    // Adding under another spelling of the same sub-path replaces.
    a.AddFile(B("x"), S("SUB"), S("A.CDS"), false);
    EXPECT_EQ(a.FilesCount(), 5);
    EXPECT_THROW(a.GetFilesInfo(5), EArgumentOutOfRange);
}

TEST_F(ArchiveTest, CutShortEntryFailsToInflate) {
    RawArchive raw;
    memoryEntry(raw, S(""), S("ok.cds"), B("fine"));
    memoryEntry(raw, S(""), S("cut.cds"), QByteArray(3000, 'z') + B("tail of the content"));
    // A zlib stream ends with a 4-byte checksum. Taking it off both the data and the recorded
    // length keeps the directory consistent, so the load succeeds and the damage shows only when
    // the entry is inflated.
    raw.entries[1].comp -= 4; // the stream's end lies beyond its stored length
    raw.dataArea.chop(4);
    writeFile(path("d/cut.zr17b"), encode(raw));

    TArhivaZR a(0);
    QString msg;
    ASSERT_EQ(a.LoadFromFile(path("d/cut.zr17b"), msg), TTipEroareDeschidereArhivaZR::tefcNo);
    QStringList errors;
    // TestAll goes through the good entry and the bad one, lists the error and marks the object as
    // damaged, but leaves no ReloadDB file; that appears only with the failing extraction below.
    EXPECT_FALSE(a.TestAll(&errors));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith(S("cut.cds: "))) << errors[0].toStdString();
    EXPECT_TRUE(a.BazaDefecta());
    EXPECT_FALSE(QFile::exists(path("d/ReloadDB")));

    try {
        QByteArray out;
        a.ExtractFile(1, out);
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.message().startsWith(S("Error decompressing cut.cds\r\n")))
            << e.message().toStdString();
    }
    EXPECT_TRUE(QFile::exists(path("d/ReloadDB")));
    EXPECT_EQ(QFileInfo(path("d/ReloadDB")).size(), 0);

    // A stream has no folder beside it: the test fails, and no marker lands in the current folder.
    const QString oldCurrent = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(path("d")));
    // The marker from the step above is removed, or the last check would find it and fail.
    QFile::remove(S("ReloadDB"));
    QBuffer buf;
    buf.setData(encode(raw));
    buf.open(QIODevice::ReadOnly);
    QString err;
    EXPECT_FALSE(TArhivaZR::TestArhive(&buf, 0, err));
    EXPECT_TRUE(err.startsWith(S("Error decompressing cut.cds\r\n"))) << err.toStdString();
    EXPECT_FALSE(QFile::exists(S("ReloadDB")));
    // The current folder belongs to the whole process, and the one set above is deleted with the
    // fixture.
    QDir::setCurrent(oldCurrent);
}

// The declared size decides: short output is "false", longer output is an error.
TEST_F(ArchiveTest, DeclaredSizeTable) {
    struct Case {
        qint64 delta; // declared minus real
        bool result;
        bool error;
    };
    // A delta of 5 declares 105 bytes for 100: the result is false, but nothing is listed and the
    // object is not marked. A delta of -1 declares 99, so the content does not fit, which counts
    // as damage.
    const Case cases[] = {{0, true, false}, {5, false, false}, {-1, false, true}, {-100, false, true}};
    for (const Case& c : cases) {
        RawArchive raw;
        memoryEntry(raw, S(""), S("x"), QByteArray(100, 'x'));
        raw.entries[0].uncomp = quint32(100 + c.delta);
        TArhivaZR a(0);
        loadBytes(a, encode(raw));
        QStringList errors;
        const bool ok = a.TestAll(&errors);
        EXPECT_EQ(ok, c.result) << c.delta;
        EXPECT_EQ(errors.size(), c.error ? 1 : 0) << c.delta;
        EXPECT_EQ(a.BazaDefecta(), c.error) << c.delta;
    }
    // A claim beyond the cap is refused before anything is allocated.
    RawArchive huge;
    memoryEntry(huge, S(""), S("bomb"), B("x"));
    // The load accepts this size, since the compressed data itself lies within the area; the
    // refusal comes when the entry is tested.
    huge.entries[0].uncomp = 0xFFFFFFF0;
    TArhivaZR a(0);
    loadBytes(a, encode(huge));
    QStringList errors;
    EXPECT_FALSE(a.TestAll(&errors));
    EXPECT_EQ(errors.size(), 1);
}

TEST_F(ArchiveTest, ExtractSubPathStopsAtTheFirstFailure) {
    RawArchive raw;
    memoryEntry(raw, S("s\\"), S("1.txt"), B("one"));
    memoryEntry(raw, S("S\\x\\"), S("2.txt"), B("two"));
    memoryEntry(raw, S("s\\"), S("3.txt"), B("three"));
    memoryEntry(raw, S("t\\"), S("4.txt"), B("four"));
    raw.entries[1].uncomp += 1; // gives false, without an error
    TArhivaZR a(0);
    loadBytes(a, encode(raw));
    // Sub-folders count as part of the sub-path and case is ignored, so the entries under s are 1,
    // 2 and 3. The second gives false and ends the work, which leaves 1.txt written and 3.txt not.
    EXPECT_FALSE(a.ExtractSubPath(S("s\\"), folder("out"), false));
    EXPECT_EQ(readAll(path("out/s/1.txt")), B("one"));
    EXPECT_FALSE(QFile::exists(path("out/S/x/2.txt"))) << "a short content is not written";
    EXPECT_FALSE(QFile::exists(path("out/s/3.txt")));
    EXPECT_TRUE(a.ExtractSubPath(S("t\\"), folder("out"), false));
    // A sub-path with no entries is not a failure.
    EXPECT_TRUE(a.ExtractSubPath(S("none\\"), folder("out"), false));
    EXPECT_EQ(readAll(path("out/t/4.txt")), B("four"));
}

// Names inside the archive never lead out of the target folder.
TEST_F(ArchiveTest, ExtractionStaysInsideTheTargetFolder) {
    struct Case {
        const char* sub;
        const char* name;
        const char* lands; // relative to out/, nullptr: refused
    };
    // Each entry's content is its own name, so a file that lands can be told from the others. A
    // step up in the sub-path or name, a drive letter and a server path are refused. A single
    // leading separator and a "." part are dropped, and a sub-path without a closing separator
    // still counts as a folder.
    const Case cases[] = {
        {"..\\", "up.txt", nullptr},
        {"a\\..\\..\\", "up2.txt", nullptr},
        {"", "..", nullptr},
        {"C:\\Windows\\", "drive.txt", nullptr},
        {"\\\\server\\share\\", "unc.txt", nullptr},
        {"ok\\", "..\\..\\evil.txt", nullptr},
        {"deep\\er\\", "fine.txt", "deep/er/fine.txt"},
        {"\\lead\\", "one.txt", "lead/one.txt"},
        {".\\dot\\", "d.txt", "dot/d.txt"},
        {"noslash", "n.txt", "noslash/n.txt"},
    };
    RawArchive raw;
    for (const Case& c : cases)
        memoryEntry(raw, S(c.sub), S(c.name), B(c.name));
    TArhivaZR a(0);
    loadBytes(a, encode(raw));
    QStringList errors;
    // out lies one level inside box, so a file that climbed out by one step would show in box and
    // be seen below. With an error list each refusal is noted and the rest still extracted: 4
    // written and 6 refused make the 10 cases.
    EXPECT_EQ(a.ExtractAll(folder("box/out"), &errors), 4);
    EXPECT_EQ(errors.size(), 6) << errors.join(u'|').toStdString();
    for (const Case& c : cases)
        if (c.lands) {
            EXPECT_EQ(readAll(folder("box/out") + S(c.lands)), B(c.name));
        }
    // Nothing but out/ appeared in the sandbox, and nothing above it.
    EXPECT_EQ(QDir(path("box")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{S("out")});
    EXPECT_FALSE(QFile::exists(path("up.txt")));
    EXPECT_FALSE(QFile::exists(path("evil.txt")));
    // Without a list the refusal is raised.
    EXPECT_THROW(a.ExtractFile(0, folder("box/out"), false), EInvalidPath);
}

TEST_F(ArchiveTest, ExtractionFindsExistingFoldersIgnoringCaseAndSkipsUpToDateFiles) {
    QDir().mkpath(path("out/Data/Tables"));
    TArhivaZR a(0);
    a.AddFile(B("content"), S("data\\TABLES\\"), S("T.cds"), false);
    // The existing Data/Tables is used for data\TABLES, so no second folder that differs only in
    // case appears, and the file gets the date of the entry.
    ASSERT_TRUE(a.ExtractFile(0, folder("out"), true));
    const QString target = path("out/Data/Tables/T.cds");
    EXPECT_EQ(readAll(target), B("content"));
    EXPECT_EQ(QDir(path("out")).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{S("Data")});
    EXPECT_EQ(QFileInfo(target).lastModified(), dayCountToDateTime(a.GetFilesInfo(0).Modified));

    // Same date: kept as it is with OnlyIfNotExists, replaced without it.
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // The new text has 7 bytes like the old one, so it replaces it fully and the size gives no
        // hint of the change.
        f.write("CHANGED");
        // Flushed before the date is set, since a write that reaches the disk later would change
        // the date again.
        f.flush();
        f.setFileTime(dayCountToDateTime(a.GetFilesInfo(0).Modified), QFileDevice::FileModificationTime);
    }
    // A file left alone still counts as success.
    EXPECT_TRUE(a.ExtractFile(0, folder("out"), true));
    EXPECT_EQ(readAll(target), B("CHANGED"));
    EXPECT_TRUE(a.ExtractFile(S("DATA/tables"), S("t.CDS"), folder("out"), false));
    EXPECT_EQ(readAll(target), B("content"));
    EXPECT_FALSE(a.ExtractFile(S("data"), S("missing"), folder("out"), false));
}

TEST_F(ArchiveTest, ExtractAllSelectionList) {
    TArhivaZR a(0);
    const char* names[][2] = {{"s\\", "a.cds"}, {"s\\", "b.CDS"}, {"s\\", "data.txt"}, {"s\\", "data"},
                              {"s\\", "x.ini"}, {"t\\", "c.cds"}, {"", "root.cds"}};
    for (const auto& n : names)
        a.AddFile(B(n[1]), S(n[0]), S(n[1]), false);
    struct Case {
        QStringList lines;
        QStringList written; // relative to the folder
    };
    // The pattern s\*.* also takes data, which has no extension. A line without a folder means the
    // root and not every folder, so *.cds gives root.cds alone. A question mark is no wildcard:
    // s\?.cds does not find a.cds.
    const Case cases[] = {
        {{S("s\\*.*")}, {S("s/a.cds"), S("s/b.CDS"), S("s/data.txt"), S("s/data"), S("s/x.ini")}},
        {{S("S\\*.cds")}, {S("s/a.cds"), S("s/b.CDS")}},
        {{S("s\\DATA.*")}, {S("s/data.txt")}}, // "data" has an empty stem
        {{S("*.cds")}, {S("root.cds")}},
        {{S("t\\c.cds"), S("s\\nothere.cds")}, {S("t/c.cds")}},
        {{S("s\\a*b"), S("s\\?.cds")}, {}},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case writes to its own folder, so files of an earlier case cannot make a later one
        // pass.
        const QString out = folder("sel") + QString::number(n++) + u'/';
        a.setDoAll(false);
        a.FilesList() = c.lines;
        // The count also catches files written beyond the expected ones, which the loop below does
        // not look for.
        EXPECT_EQ(a.ExtractAll(out, nullptr), c.written.size()) << c.lines.join(u',').toStdString();
        for (const QString& w : c.written)
            EXPECT_TRUE(QFile::exists(out + w)) << w.toStdString();
    }
}

// A folder tree on disk: sorted, hidden files left out, excluded folders skipped.
TEST_F(ArchiveTest, AddPathListsTheTreeInOrder) {
    const char* files[] = {"base/set/B.txt",        "base/set/a.cds",          "base/set/.hidden",
                           "base/set/img/p.png",    "base/set/img/deep/r.txt", "base/set/skip/q.txt",
                           "base/set/.cache/h.txt", "base/set/img/z.cds"};
    for (const char* f : files)
        writeFile(path(f), B(f));
    struct Case {
        bool doAll;
        QStringList lines;
        QStringList exclude;
        QStringList expected; // sub-path + name of the entries, in order
    };
    // Names are sorted without regard to case, with folders among the files: img\deep comes before
    // img\p.png. Excluded folders are given relative to the sub-path and ignore case and the kind
    // of slash. The pattern i* also takes in the folder img with its files. An entry found through
    // a line keeps the folder as that line spells it, so IMG\*.CDS gives IMG and not the img on
    // disk.
    const Case cases[] = {
        {true,
         {},
         {S("SKIP"), S("img/deep")},
         {S("set\\a.cds"), S("set\\B.txt"), S("set\\img\\p.png"), S("set\\img\\z.cds")}},
        {true,
         {},
         {},
         {S("set\\a.cds"), S("set\\B.txt"), S("set\\img\\deep\\r.txt"), S("set\\img\\p.png"),
          S("set\\img\\z.cds"), S("set\\skip\\q.txt")}},
        {false, {S("*.cds"), S("IMG\\*.CDS")}, {}, {S("set\\a.cds"), S("set\\IMG\\z.cds")}},
        {false, {S("i*")}, {S("img\\deep")}, {S("set\\img\\p.png"), S("set\\img\\z.cds")}},
        {false, {S("skip\\q.txt"), S("gone.txt")}, {}, {S("set\\skip\\q.txt")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.join(u',').toStdString());
        TArhivaZR a(0);
        a.setDoAll(c.doAll);
        a.FilesList() = c.lines;
        std::vector<int> percents;
        a.setOnTotalPercentDone([&](TArhivaZR* sender, int p) {
            EXPECT_EQ(sender, &a);
            percents.push_back(p);
        });
        a.AddPath(nullptr, folder("base"), S("set\\"), c.exclude, false);
        QStringList got;
        for (int i = 0; i < a.FilesCount(); ++i)
            got << a.GetFilesInfo(i).SubPath + a.GetFilesInfo(i).FileName;
        EXPECT_EQ(got, c.expected);
        ASSERT_FALSE(percents.empty());
        EXPECT_EQ(percents.back(), 100);
        EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    }
    TArhivaZR a(0);
    a.AddFile(folder("base"), S("SET\\img\\"), S("P.PNG"), false); // found ignoring case
    a.AddFile(folder("base"), S("set\\"), S("absent.txt"), false); // nothing
    ASSERT_EQ(a.FilesCount(), 1);
    QByteArray out;
    EXPECT_TRUE(a.ExtractFile(0, out));
    EXPECT_EQ(out, B("base/set/img/p.png"));
    EXPECT_NEAR(a.GetFilesInfo(0).Modified,
                dateTimeToDayCount(QFileInfo(path("base/set/img/p.png")).lastModified()), 1e-8);
}

// Read-only storage added to the own file reaches the disk only with the next save.
TEST_F(ArchiveTest, ReadOnlyEntriesRoundTrip) {
    writeFile(path("src/r/r1.bin"), QByteArray(4000, 'a'));
    writeFile(path("src/r/sub/r2.txt"), B("second read-only"));
    TArhivaZR a(4);
    a.AddFile(B("memory"), S(""), S("m.txt"), false);
    a.CreateNewArchive(path("ro.zr17b"));
    const QByteArray before = readAll(path("ro.zr17b"));
    a.AddPath(nullptr, folder("src"), S("R\\"), {}, true);
    ASSERT_EQ(a.FilesCount(), 3);
    EXPECT_TRUE(a.Modified());
    EXPECT_EQ(readAll(path("ro.zr17b")), before) << "the file is not touched before the save";
    QByteArray out;
    // The new data can be extracted although the archive file does not hold it yet.
    EXPECT_TRUE(a.ExtractFile(S("r\\sub\\"), S("r2.txt"), out));
    EXPECT_EQ(out, B("second read-only"));
    try {
        // Unlike a memory entry, a read-only one is not replaced when the same path is added
        // again.
        a.AddPath(nullptr, folder("src"), S("r\\"), {}, true);
        ADD_FAILURE() << "added twice";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), S("Readonly file \"r1.bin\"already exists!"));
    }
    a.SaveMemoryArchive();
    EXPECT_FALSE(a.Modified());

    const RawArchive raw = decode(readAll(path("ro.zr17b")));
    ASSERT_EQ(raw.entries.size(), 3u);
    EXPECT_EQ(raw.entries[1].flag, 0);
    // The first read-only data starts straight after the 18-byte header and the next follows it
    // without a gap, so the block begins where the second ends. The checksum covers the data area
    // alone and not these bytes.
    EXPECT_EQ(raw.entries[1].offset, 18u);
    EXPECT_EQ(raw.entries[2].offset, 18u + raw.entries[1].comp);
    EXPECT_EQ(*raw.blockOffset, 18u + raw.entries[1].comp + raw.entries[2].comp);
    EXPECT_EQ(raw.checksum, CalculeazaSumaControlCRC32(raw.dataArea));

    TArhivaZR b(4);
    QString msg;
    ASSERT_EQ(b.LoadFromFile(path("ro.zr17b"), msg), TTipEroareDeschidereArhivaZR::tefcNo)
        << msg.toStdString();
    EXPECT_TRUE(b.ExtractFile(S("R\\"), S("r1.bin"), out));
    EXPECT_EQ(out, QByteArray(4000, 'a'));
    EXPECT_TRUE(b.ExtractFile(S("r\\SUB"), S("r2.txt"), out));
    EXPECT_EQ(out, B("second read-only"));
    // A memory entry added and saved later keeps the read-only data in place.
    b.AddFile(B("later"), S(""), S("later.txt"), false);
    // The longer block is written behind the read-only data, whose offsets therefore still hold
    // when c tests all 4 entries.
    b.SaveMemoryArchive();
    TArhivaZR c(4);
    ASSERT_EQ(c.LoadFromFile(path("ro.zr17b"), msg), TTipEroareDeschidereArhivaZR::tefcNo);
    QStringList errors;
    EXPECT_TRUE(c.TestAll(&errors)) << errors.join(u'|').toStdString();
    EXPECT_EQ(c.FilesCount(), 4);
    // The read-only data is read from the file at extraction time.
    QFile::remove(path("ro.zr17b"));
    EXPECT_THROW(c.ExtractFile(1, out), EFOpenError);
    // Saving to a file that vanished fails and keeps the image modified.
    c.AddEmptyFile(S(""), S("x"));
    // The own file was removed above; a save rewrites a file that must exist and does not make a
    // new one.
    EXPECT_THROW(c.SaveMemoryArchive(), EFOpenError);
    EXPECT_TRUE(c.Modified());
}

TEST_F(ArchiveTest, ReadOnlyEntriesThroughACallerStream) {
    writeFile(path("src/one.txt"), B("one"));
    TArhivaZR a(0);
    {
        // The stream is closed at the end of this scope, so its bytes are on disk before b opens
        // the file by name.
        QFile f(path("s.zr17b"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        a.CreateNewArchive(path("s.zr17b"), &f);
        a.AddPath(&f, folder("src"), S(""), {}, true);
        a.AddFile(B("mem"), S(""), S("mem.txt"), false);
        a.SaveMemoryArchive(&f);
    }
    TArhivaZR b(0);
    QString msg;
    ASSERT_EQ(b.LoadFromFile(path("s.zr17b"), msg), TTipEroareDeschidereArhivaZR::tefcNo)
        << msg.toStdString();
    QByteArray out;
    EXPECT_TRUE(b.ExtractFile(S(""), S("one.txt"), out));
    EXPECT_EQ(out, B("one"));
    EXPECT_TRUE(b.ExtractFile(S(""), S("mem.txt"), out));
    EXPECT_EQ(out, B("mem"));
    // A new archive cannot take read-only entries along from another file.
    EXPECT_THROW(b.CreateNewArchive(path("copy.zr17b")), Exception);
    EXPECT_FALSE(QFile::exists(path("copy.zr17b")));
}

TEST_F(ArchiveTest, TestArhiveAndListings) {
    TArhivaZR a(5);
    a.AddFile(B("1"), S("t\\"), S("Tab1.cds"), false);
    a.AddFile(B("2"), S("t/"), S("tab2.CDS"), false);
    a.AddFile(B("3"), S("t\\x\\"), S("tab3.cds"), false);
    a.AddFile(B("4"), S("t\\"), S("note.txt"), false);
    a.AddFile(B("5"), S("u\\"), S("tab5.cds"), false);
    EXPECT_EQ(a.GetFilesWithExtension(S("T/"), S(".cds")), (QStringList{S("Tab1.cds"), S("tab2.CDS")}));
    EXPECT_EQ(a.GetFilesWithExtensionRecursive(S("t\\"), S(".CDS")),
              (QStringList{S("Tab1.cds"), S("tab2.CDS"), S("x\\tab3.cds")}));
    EXPECT_EQ(a.GetFilesWithPrefix(S("t\\"), S("TAB")), (QStringList{S("Tab1.cds"), S("tab2.CDS")}));
    EXPECT_TRUE(a.GetFilesWithExtension(S("t"), S(".cds")).isEmpty()) << "no other normalising";

    QBuffer buf;
    buf.open(QIODevice::ReadWrite);
    a.CreateNewArchive(S("x.zr17b"), &buf);
    QString err;
    // The buffer is not rewound between these calls, so TestArhive must find the start of the
    // archive by itself.
    EXPECT_TRUE(TArhivaZR::TestArhive(&buf, 5, err));
    EXPECT_TRUE(err.isEmpty());
    EXPECT_FALSE(TArhivaZR::TestArhive(&buf, 6, err));
    EXPECT_EQ(err, S("Versiune de arhiva necunoscuta."));
    QBuffer foreign;
    // These 21 bytes are fewer than the 22 of the smallest archive, yet the answer names a foreign
    // file, since the signature is looked at before the rest is missed.
    foreign.setData(B("not an archive at all"));
    foreign.open(QIODevice::ReadOnly);
    EXPECT_FALSE(TArhivaZR::TestArhive(&foreign, 0, err));
    EXPECT_EQ(err, S("Nu este o arhiva Tavermo."));
}

} // namespace
// Opening a file that is not there gives up at once: waiting cannot make it appear.
TEST(ArchiveOpen, AMissingFileIsNotWaitedFor) {
    // Static, so that the lambda below can reach it without a capture; the next line sets it to 0
    // again in case the test runs more than once in a process.
    static int waits = 0;
    waits = 0;
    const FunctieAsteptare old = SetFunctieAsteptare([](int) { ++waits; });
    QTemporaryDir dir;
    TArhivaZR a(0);
    QString msg;
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(a.LoadFromFile(dir.filePath(QStringLiteral("none.zr17b")), msg),
              TTipEroareDeschidereArhivaZR::tefcFileInaccessible);
    // A folder in place of a file fails in the same way, and without a wait either.
    EXPECT_EQ(a.LoadFromFile(dir.path(), msg), TTipEroareDeschidereArhivaZR::tefcFileInaccessible);
    EXPECT_EQ(waits, 0);
    EXPECT_LT(timer.elapsed(), 900);
    EXPECT_FALSE(msg.isEmpty());
    // The wait function is shared by the process, so the old one has to go back for later tests.
    SetFunctieAsteptare(old);
}

} // namespace zr
