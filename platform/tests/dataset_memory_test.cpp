// What a data packet costs in memory while a table loads it: every allocation is counted through
// the sanitizer's hooks, and the peak over the load is held against the packet's size.
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/PacketCodec.h"

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#define ZR_COUNTS_ALLOCATIONS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZR_COUNTS_ALLOCATIONS 1
#endif
#endif

#ifdef ZR_COUNTS_ALLOCATIONS
#include <atomic>
#include <cstddef>

// The sanitizer runtime's allocation hooks (its header is not always installed).
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*AMalloc)(const volatile void*, std::size_t),
                                              void (*AFree)(const volatile void*));
std::size_t __sanitizer_get_allocated_size(const volatile void* APtr);
}
#endif

namespace zr {
namespace {

#ifdef ZR_COUNTS_ALLOCATIONS
std::atomic<qint64> g_live{0};
std::atomic<qint64> g_peak{0};

void onMalloc(const volatile void*, size_t ASize) {
    const qint64 now = g_live.fetch_add(qint64(ASize)) + qint64(ASize);
    qint64 peak = g_peak.load();
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
    }
}

void onFree(const volatile void* APtr) {
    g_live.fetch_sub(qint64(__sanitizer_get_allocated_size(APtr)));
}

// The highest number of bytes allocated at once while AWork ran, above what was allocated before.
template <typename Fn> qint64 peakAbove(Fn&& AWork) {
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree) != 0;
    EXPECT_TRUE(installed);
    g_peak = g_live.load();
    const qint64 before = g_live.load();
    AWork();
    return g_peak.load() - before;
}
#endif

DataPacket nullRows(int ARows, int AFields) {
    DataPacket p;
    for (int f = 0; f < AFields; ++f) {
        PacketField field;
        field.name = QStringLiteral("F%1").arg(f);
        field.type = PacketFieldType::Int32;
        p.fields.append(field);
    }
    PacketRow row;
    row.values.resize(AFields);
    for (int r = 0; r < ARows; ++r)
        p.rows.append(row);
    return p;
}

TEST(DataSetMemory, NullCellsCostABitWhileAPacketLoads) {
#ifndef ZR_COUNTS_ALLOCATIONS
    GTEST_SKIP() << "allocations are counted only in the sanitizer build";
#else
    struct Case {
        int rows, fields;
        int value; // -1: all null; else one value in the last row of every field
    } cases[] = {{1000, 2000, -1}, {1000, 2000, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        DataPacket p = nullRows(c.rows, c.fields);
        if (c.value >= 0)
            for (int f = 0; f < c.fields; ++f)
                p.rows.last().values[f] = c.value;
        const QByteArray bytes = writeDataPacket(p);
        p = DataPacket();
        if (c.value < 0) {
            EXPECT_LT(std::abs(bytes.size() - 515 * 1024), 40 * 1024) << bytes.size();
        }
        ClientDataSet ds;
        const qint64 peak = peakAbove([&] { ds.LoadFromBytes(bytes); });
        EXPECT_LE(peak, 50 * qint64(bytes.size()))
            << peak << " bytes at once for a packet of " << bytes.size();
        ASSERT_EQ(ds.RecordCount(), c.rows);
        ds.Last();
        EXPECT_EQ(ds.Fields(c.fields - 1)->IsNull(), c.value < 0);
        ds.First();
        EXPECT_TRUE(ds.Fields(0)->IsNull());
        // What was loaded is written back as it was read.
        EXPECT_EQ(ds.SaveToBytes(), bytes);
    }
#endif
}

TEST(DataSetMemory, AColumnOfNullsTakesValuesWhenItGetsOne) {
    ClientDataSet ds;
    ds.FieldDefs().Add(QStringLiteral("A"), FieldType::Integer);
    ds.FieldDefs().Add(QStringLiteral("S"), FieldType::String, 10);
    ds.CreateDataSet();
    for (int i = 0; i < 5; ++i) {
        ds.Append();
        ds.Post();
    }
    ds.SetRecNo(3);
    ds.Edit();
    ds.FieldByName(u"A")->SetAsInteger(42);
    ds.FieldByName(u"S")->SetAsString(QStringLiteral("x"));
    ds.Post();
    ds.Append();
    ds.FieldByName(u"A")->SetAsInteger(43);
    ds.Post();
    QList<QVariant> a, s;
    for (ds.First(); !ds.Eof(); ds.Next()) {
        a.append(ds.FieldByName(u"A")->IsNull() ? QVariant() : QVariant(ds.FieldByName(u"A")->AsInteger()));
        s.append(ds.FieldByName(u"S")->IsNull() ? QVariant() : QVariant(ds.FieldByName(u"S")->AsString()));
    }
    EXPECT_EQ(a, (QList<QVariant>{{}, {}, 42, {}, {}, 43}));
    EXPECT_EQ(s, (QList<QVariant>{{}, {}, QStringLiteral("x"), {}, {}, {}}));
    // A sort puts the nulls first, values after, whichever rows hold them.
    ds.SetIndexFieldNames(QStringLiteral("A"));
    ds.Last();
    EXPECT_EQ(ds.FieldByName(u"A")->AsInteger(), 43);
}

} // namespace
} // namespace zr
