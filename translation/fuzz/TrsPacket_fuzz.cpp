// Feeds arbitrary bytes to the translation-table reader: a ".cds" file beside the program must
// load or raise, and a loaded table must answer its own keys.
#include "platform/Exceptions.h"
#include "translation/TrsTable.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        const zr::TrsTable table = zr::DecodeTrsPacket(bytes);
        for (const zr::TrsRow& row : table.rows()) {
            if (!table.FindTextRO(row.TextRO))
                __builtin_trap();
            if (!row.VarName.isEmpty() && !table.FindVarName(row.VarName))
                __builtin_trap();
        }
    } catch (const zr::Exception&) {
    }
    return 0;
}
