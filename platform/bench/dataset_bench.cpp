// Load, sort, filter and search of the in-memory table at 200,000 rows.
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataPacket.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <random>

namespace {

using zr::ClientDataSet;
using zr::FieldType;

constexpr int kRows = 200000;

// Zero padding makes text order equal number order: 42 gives "C0000042", which sorts before
// "C0000100".
QString codeOf(int i) {
    return QStringLiteral("C%1").arg(i, 7, 10, QLatin1Char('0'));
}

// Id, Code (unique text), Name (repeating text), Qty, Price, Stamp; rows in scrambled key order.
void fill(ClientDataSet& ds, int rows) {
    ds.FieldDefs().Clear();
    ds.FieldDefs().Add(QStringLiteral("Id"), FieldType::Integer);
    ds.FieldDefs().Add(QStringLiteral("Code"), FieldType::WideString, 12);
    ds.FieldDefs().Add(QStringLiteral("Name"), FieldType::WideString, 40);
    ds.FieldDefs().Add(QStringLiteral("Qty"), FieldType::Integer);
    ds.FieldDefs().Add(QStringLiteral("Price"), FieldType::Float);
    ds.FieldDefs().Add(QStringLiteral("Stamp"), FieldType::DateTime);
    // Set before CreateDataSet, which copies this setting into the new table; the rows then go in
    // without change log entries.
    ds.SetLogChanges(false);
    ds.CreateDataSet();
    ds.DisableControls();
    const QDateTime base(QDate(2026, 1, 1), QTime(0, 0));
    for (int i = 0; i < rows; ++i) {
        // 7919 and 200,000 share no factor, so each key from 0 to 199,999 comes up once, in
        // scattered order: i = 1 gives 7919, i = 26 gives 205,894 - 200,000 = 5894. Another row
        // count must keep this property, or keys repeat.
        const int key = static_cast<int>((static_cast<qint64>(i) * 7919) % rows);
        ds.Append();
        ds.Fields(0)->SetAsInteger(key);
        ds.Fields(1)->SetAsString(codeOf(key));
        // 5,000 different names for 200,000 rows, so each name stands in 40 rows and sorting by
        // Name meets many ties.
        ds.Fields(2)->SetAsString(QStringLiteral("Customer %1 window").arg(key % 5000));
        ds.Fields(3)->SetAsInteger(key % 1000);
        ds.Fields(4)->SetAsFloat(key * 0.25);
        // One minute per key spreads the rows over about 138 days; a filter on a month of 28 days
        // meets 28 * 1440 = 40,320 of them.
        ds.Fields(5)->SetAsDateTime(base.addSecs(key * 60));
        ds.Post();
    }
    ds.EnableControls();
}

// Built once, on the first call. The benchmark fetches it before its timing loop, so the filling
// is not measured.
const QByteArray& packetBytes() {
    static const QByteArray bytes = [] {
        ClientDataSet ds;
        fill(ds, kRows);
        return ds.SaveToBytes();
    }();
    return bytes;
}

const zr::DataPacket& packet() {
    static const zr::DataPacket p = [] {
        ClientDataSet ds;
        fill(ds, kRows);
        return ds.toPacket();
    }();
    return p;
}

void BM_AppendPost(benchmark::State& state) {
    for (auto _ : state) {
        ClientDataSet ds;
        fill(ds, kRows);
        // Counting makes the pending rows enter the view, so that work belongs to the measured
        // time.
        benchmark::DoNotOptimize(ds.RecordCount());
    }
}
BENCHMARK(BM_AppendPost)->Unit(benchmark::kMillisecond);

// Appending into a set that keeps an order: the new records are merged in once, at the end.
void BM_AppendPostIndexed(benchmark::State& state) {
    for (auto _ : state) {
        ClientDataSet ds;
        // Set while the table is closed: the order is remembered and takes effect when fill
        // creates the table.
        ds.SetIndexFieldNames(QStringLiteral("Name;Id"));
        fill(ds, kRows);
        ds.First();
        benchmark::DoNotOptimize(ds.RecordCount());
    }
}
BENCHMARK(BM_AppendPostIndexed)->Unit(benchmark::kMillisecond);

void BM_LoadFromBytes(benchmark::State& state) {
    const QByteArray& bytes = packetBytes();
    for (auto _ : state) {
        ClientDataSet ds;
        ds.LoadFromBytes(bytes);
        benchmark::DoNotOptimize(ds.RecordCount());
    }
}
BENCHMARK(BM_LoadFromBytes)->Unit(benchmark::kMillisecond);

void BM_LoadFromPacket(benchmark::State& state) {
    const zr::DataPacket& p = packet();
    for (auto _ : state) {
        ClientDataSet ds;
        ds.loadFromPacket(p);
        benchmark::DoNotOptimize(ds.RecordCount());
    }
}
BENCHMARK(BM_LoadFromPacket)->Unit(benchmark::kMillisecond);

void BM_Sort(benchmark::State& state) {
    ClientDataSet ds;
    ds.loadFromPacket(packet());
    const QString orders[] = {QStringLiteral("Id"), QStringLiteral("Name;Qty"), QStringLiteral("Price"),
                              QStringLiteral("Code")};
    const QString order = orders[state.range(0)];
    for (auto _ : state) {
        // Dropping the order first marks the view as outdated but builds nothing, so each round
        // pays for one sort, in First.
        ds.SetIndexFieldNames(QString());
        ds.SetIndexFieldNames(order);
        ds.First(); // builds the order
        benchmark::DoNotOptimize(ds.RecNo());
    }
    state.SetLabel(order.toStdString());
}
BENCHMARK(BM_Sort)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_Filter(benchmark::State& state) {
    ClientDataSet ds;
    ds.loadFromPacket(packet());
    const QString filters[] = {QStringLiteral("Qty > 500"),
                               QStringLiteral("(LOWER(Name) LIKE '%r 12%') AND (Price >= 100)"),
                               QStringLiteral("Stamp >= '2026-02-01' AND Stamp < '2026-03-01'")};
    const QString filter = filters[state.range(0)];
    ds.SetFiltered(true);
    for (auto _ : state) {
        // Both calls rebuild the view at once while filtering is on. A round therefore measures an
        // unfiltered pass, the parsing of the text and a filtered pass; RecordCount reuses the
        // last result.
        ds.SetFilter(QString());
        ds.SetFilter(filter);
        benchmark::DoNotOptimize(ds.RecordCount());
    }
    state.SetLabel(filter.toStdString());
}
BENCHMARK(BM_Filter)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The active order starts with Code, so Locate can use binary search. The fixed seed gives the
// same keys on each run, and making the key text is part of the measured time.
void BM_LocateByIndex(benchmark::State& state) {
    ClientDataSet ds;
    ds.loadFromPacket(packet());
    ds.SetIndexFieldNames(QStringLiteral("Code"));
    ds.First(); // the order is built here, not in the first timed search
    std::mt19937 rng(1);
    std::uniform_int_distribution<int> pick(0, kRows - 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(ds.Locate(QStringLiteral("Code"), codeOf(pick(rng))));
}
BENCHMARK(BM_LocateByIndex);

void BM_FindKey(benchmark::State& state) {
    ClientDataSet ds;
    ds.loadFromPacket(packet());
    ds.SetIndexFieldNames(QStringLiteral("Id"));
    ds.First();
    std::mt19937 rng(2);
    std::uniform_int_distribution<int> pick(0, kRows - 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(ds.FindKey({pick(rng)}));
}
BENCHMARK(BM_FindKey);

// No order is active here, so the view is scanned from its start; with keys picked evenly, a
// search passes about half the rows on average.
void BM_LocateWithoutIndex(benchmark::State& state) {
    ClientDataSet ds;
    ds.loadFromPacket(packet());
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> pick(0, kRows - 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(ds.Locate(QStringLiteral("Code"), codeOf(pick(rng))));
}
BENCHMARK(BM_LocateWithoutIndex)->Unit(benchmark::kMicrosecond);

// 100,000 inserts before scattered records of a 200,000-row table, in natural order (0) or under
// an index (1); then 100,000 deletes at scattered places.
constexpr int kChanges = 100000;

void BM_InsertPost(benchmark::State& state) {
    for (auto _ : state) {
        // The inserts enlarge the table, so each round needs a fresh copy, made while the clock
        // stands still.
        state.PauseTiming();
        ClientDataSet ds;
        ds.loadFromPacket(packet());
        if (state.range(0) == 1)
            ds.SetIndexFieldNames(QStringLiteral("Name;Id"));
        ds.First();
        std::mt19937 rng(4);
        state.ResumeTiming();
        for (int i = 0; i < kChanges; ++i) {
            // RecNo counts from 1, hence the + 1 after the remainder. RecordCount brings the view
            // up to date each time, so the inserts are merged one by one, unlike a run of appends.
            ds.SetRecNo(static_cast<int>(rng() % static_cast<unsigned>(ds.RecordCount())) + 1);
            ds.Insert();
            ds.Fields(0)->SetAsInteger(kRows + i);
            ds.Fields(2)->SetAsString(QStringLiteral("Customer %1 door").arg(i % 5000));
            ds.Post();
        }
        benchmark::DoNotOptimize(ds.RecordCount());
    }
    state.SetLabel(state.range(0) == 1 ? "with an active index" : "natural order");
}
BENCHMARK(BM_InsertPost)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

void BM_Delete(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        ClientDataSet ds;
        ds.loadFromPacket(packet());
        if (state.range(0) == 1)
            ds.SetIndexFieldNames(QStringLiteral("Name;Id"));
        ds.First();
        std::mt19937 rng(5);
        state.ResumeTiming();
        // Half of the 200,000 rows remain at the end, so the remainder is never taken by zero. It
        // uses the current count because the table shrinks with each delete.
        for (int i = 0; i < kChanges; ++i) {
            ds.SetRecNo(static_cast<int>(rng() % static_cast<unsigned>(ds.RecordCount())) + 1);
            ds.Delete();
        }
        benchmark::DoNotOptimize(ds.RecordCount());
    }
    state.SetLabel(state.range(0) == 1 ? "with an active index" : "natural order");
}
BENCHMARK(BM_Delete)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
