// Feeds arbitrary text to the filter of an in-memory table: it must filter or raise
// EDataSetError, and a filter it takes must give a count no larger than the table.
#include "platform/Exceptions.h"
#include "platform/dataset/ClientDataSet.h"

#include <cstddef>
#include <cstdint>

static zr::ClientDataSet& table() {
    // Built on the first call and kept until the process ends, so later inputs reuse the same rows
    // and change only the filter.
    static zr::ClientDataSet* ds = [] {
        auto* t = new zr::ClientDataSet();
        t->FieldDefs().Add(QStringLiteral("Id"), zr::FieldType::Integer);
        t->FieldDefs().Add(QStringLiteral("Name"), zr::FieldType::WideString, 20);
        t->FieldDefs().Add(QStringLiteral("Price"), zr::FieldType::Float);
        t->FieldDefs().Add(QStringLiteral("Day"), zr::FieldType::Date);
        t->FieldDefs().Add(QStringLiteral("Ok"), zr::FieldType::Boolean);
        t->FieldDefs().Add(QStringLiteral("Note"), zr::FieldType::Memo);
        t->CreateDataSet();
        for (int i = 0; i < 8; ++i) {
            t->Append();
            t->Fields(0)->SetAsInteger(i);
            // Rows 0, 3 and 6 leave Name unset and even rows leave Day unset, so a filter also
            // meets fields without a value; the apostrophe puts a quote character into the data.
            if (i % 3)
                t->Fields(1)->SetAsString(QStringLiteral("name %1'x").arg(i));
            t->Fields(2)->SetAsFloat(i * 1.5 - 3);
            if (i % 2)
                t->Fields(3)->SetAsDateTime(QDateTime(QDate(2026, 1, i + 1), QTime(0, 0)));
            t->Fields(4)->SetAsBoolean(i % 2 == 0);
            t->Post();
        }
        t->SetFiltered(true);
        return t;
    }();
    return *ds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zr::ClientDataSet& ds = table();
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        ds.SetFilter(text);
    } catch (const zr::EDataSetError&) {
        return 0;
    }
    // 8 is the number of rows table() appends, so the two must change together; the trap stops the
    // process, which the fuzzer reports as a crash.
    if (ds.RecordCount() > 8)
        __builtin_trap();
    for (ds.First(); !ds.Eof(); ds.Next())
        (void)ds.Fields(1)->AsString();
    // Flips case sensitivity while the filter text stays set, so one text is counted under both
    // settings; the flip is not undone before the next input.
    ds.SetFilterOptions(ds.GetFilterOptions() ^ zr::foCaseInsensitive);
    if (ds.RecordCount() > 8)
        __builtin_trap();
    return 0;
}
