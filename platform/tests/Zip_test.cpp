/*
 * Checks the ZIP reader and writer against each other and against archives assembled by hand.
 * storedZip lays out local headers, a central directory and an end record byte by byte, so a test
 * can make the headers disagree with the content. Three outcomes are told apart: an entry, an
 * empty result when there is nothing to read, and EZipError for input that is damaged, encrypted
 * or over the size cap.
 */
#include "platform/Exceptions.h"
#include "platform/Zip.h"

#include <QList>
#include <gtest/gtest.h>
#include <zlib.h>

namespace zr {
namespace {

// ZIP numbers are little-endian, so the low byte goes first: 0x0403 is written as 03 04. Bits
// above the sixteenth are dropped.
void put16(QByteArray& b, quint32 v) {
    b.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF));
}
// The low half goes first, so 0x04034b50 comes out as 50 4b 03 04, the "PK\x03\x04" an archive
// starts with.
void put32(QByteArray& b, quint32 v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

struct StoredEntry {
    QByteArray name;
    QByteArray data;
    // Fills both the compressed and the uncompressed size field, which agree for stored content.
    quint32 declaredSize; // what the headers claim the content's size is
    quint16 flags = 0;
};

// A ZIP with stored (uncompressed) entries, written field by field so the reader is tested
// against the format rather than against our own writer.
QByteArray storedZip(const QList<StoredEntry>& entries) {
    QByteArray out;
    QByteArray central;
    for (const auto& e : entries) {
        // Taken over the real data even when declaredSize is smaller, so reading just the declared
        // bytes gives a different check sum.
        const quint32 crc = crc32(0, reinterpret_cast<const Bytef*>(e.data.constData()), uInt(e.data.size()));
        // Must be read before the local header is appended: the central record points back to that
        // header's first byte, 0 for the first entry.
        const quint32 offset = quint32(out.size());
        put32(out, 0x04034b50);
        put16(out, 20);
        put16(out, e.flags);
        put16(out, 0);
        put16(out, 0);
        put16(out, 0x21);
        put32(out, crc);
        put32(out, e.declaredSize);
        put32(out, e.declaredSize);
        put16(out, quint32(e.name.size()));
        put16(out, 0);
        out += e.name;
        out += e.data;
        put32(central, 0x02014b50);
        put16(central, 20);
        put16(central, 20);
        put16(central, e.flags);
        put16(central, 0);
        put16(central, 0);
        put16(central, 0x21);
        put32(central, crc);
        put32(central, e.declaredSize);
        put32(central, e.declaredSize);
        put16(central, quint32(e.name.size()));
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put32(central, 0);
        put32(central, offset);
        central += e.name;
    }
    // The directory starts where the last entry ends, so this is measured before central is
    // appended.
    const quint32 cdOffset = quint32(out.size());
    out += central;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, quint32(entries.size()));
    put16(out, quint32(entries.size()));
    put32(out, quint32(central.size()));
    put32(out, cdOffset);
    put16(out, 0);
    return out;
}

StoredEntry entry(const char* name, const QByteArray& data) {
    return StoredEntry{name, data, quint32(data.size())};
}

TEST(Zip, ReadsOnlyTheFirstEntry) {
    const QByteArray zip = storedZip({entry("first.txt", "hello"), entry("second.txt", "world")});
    const auto e = readFirstZipEntry(zip);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->name, QStringLiteral("first.txt"));
    EXPECT_EQ(e->data, QByteArray("hello"));
}

TEST(Zip, WrittenArchiveReadsBackWithItsEntryName) {
    // 200000 bytes repeating "ABCDEFG", so the packed archive has to stay under 20000.
    QByteArray big;
    for (int i = 0; i < 200000; ++i)
        big.append(char('A' + i % 7));
    const struct {
        QString name;
        QByteArray data;
    } cases[] = {{QStringLiteral("CDS"), big},
                 {QStringLiteral("empty"), QByteArray()},
                 {QString::fromUtf8("ţară.bin"), QByteArray("\x00\x01\xFF", 3)}};
    for (const auto& c : cases) {
        const QByteArray zip = writeSingleEntryZip(c.name, c.data);
        ASSERT_TRUE(zip.startsWith("PK\x03\x04"));
        const auto e = readFirstZipEntry(zip);
        ASSERT_TRUE(e) << c.name.toStdString();
        EXPECT_EQ(e->name, c.name);
        EXPECT_EQ(e->data, c.data);
    }
    // Deflate actually packs the repetitive table.
    EXPECT_LT(writeSingleEntryZip(QStringLiteral("CDS"), big).size(), big.size() / 10);
    EXPECT_THROW(writeSingleEntryZip(QString(), "x"), EZipError);
}

TEST(Zip, EmptyInputAndArchiveWithoutEntriesGiveNothing) {
    EXPECT_FALSE(readFirstZipEntry(QByteArray()));
    // With no entries the archive is just its 22-byte end record: well formed, so the result is
    // empty and nothing is thrown.
    EXPECT_FALSE(readFirstZipEntry(storedZip({})));
}

TEST(Zip, SizeCapRefusesDeclaredAndActualSizes) {
    const QByteArray data(1000, 'x');
    const QByteArray zip = writeSingleEntryZip(QStringLiteral("CDS"), data);
    // The cap is inclusive: 1000 bytes pass a cap of 1000 and fail one of 999. A negative cap is
    // refused, not taken as unlimited.
    EXPECT_EQ(readFirstZipEntry(zip, 1000)->data, data);
    EXPECT_THROW(readFirstZipEntry(zip, 999), EZipError);
    EXPECT_THROW(readFirstZipEntry(zip, -1), EZipError);
    // Headers that claim less than the entry holds: the reader never hands out more than
    // was declared, and the check sum then fails.
    StoredEntry lying = entry("a", QByteArray(100, 'y'));
    lying.declaredSize = 10;
    EXPECT_THROW(readFirstZipEntry(storedZip({lying}), 50), EZipError);
}

TEST(Zip, DamagedOrForeignInputRaisesZipError) {
    QByteArray corrupt = storedZip({entry("a.txt", "content that will be changed")});
    // The local header takes 30 bytes and the name 5, so the data starts at offset 35 and offset
    // 40 is its sixth byte.
    corrupt[40] = char(corrupt[40] ^ 0x55); // inside the entry's data: check sum fails
    StoredEntry encrypted = entry("secret", "xxxx");
    // Bit 0 of the flags marks an encrypted entry.
    encrypted.flags = 1;
    const QByteArray zip = writeSingleEntryZip(QStringLiteral("CDS"), QByteArray(5000, 'z'));
    const QByteArray inputs[] = {
        QByteArray("not a zip at all"),
        QByteArray("PK\x03\x04"),
        corrupt,
        storedZip({encrypted}),
        zip.left(zip.size() - 10),               // end record cut
        zip.left(30) + zip.mid(zip.size() - 80), // data cut out of the middle
    };
    int i = 0;
    for (const auto& in : inputs)
        EXPECT_THROW(readFirstZipEntry(in), EZipError) << "input " << i++;
}

} // namespace
} // namespace zr
