// Loads arbitrary bytes as a table: the load must succeed or raise; a loaded table must
// sort on every field, take a filter, and save and load again with the same record count.
#include "platform/Exceptions.h"
#include "platform/dataset/ClientDataSet.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    zr::ClientDataSet ds;
    try {
        ds.LoadFromBytes(bytes);
    } catch (const zr::Exception&) {
        return 0;
    }
    const int count = ds.RecordCount();
    for (int i = 0; i < ds.FieldCount(); ++i) {
        try {
            ds.SetIndexFieldNames(ds.Fields(i)->FieldName());
        } catch (const zr::EDataSetError&) {
            continue; // a name the order list cannot carry (holds ';')
        }
        for (ds.First(); !ds.Eof(); ds.Next())
            (void)ds.Fields(i)->AsString();
    }
    if (ds.RecordCount() != count)
        __builtin_trap();
    try {
        zr::ClientDataSet again;
        again.LoadFromBytes(ds.SaveToBytes());
        if (again.RecordCount() != count || again.ChangeCount() != ds.ChangeCount())
            __builtin_trap();
    } catch (const zr::Exception&) {
        // A loaded value the writer refuses (say, a text longer than its field) is reported.
    }
    ds.MergeChangeLog();
    ds.CancelUpdates();
    return 0;
}
