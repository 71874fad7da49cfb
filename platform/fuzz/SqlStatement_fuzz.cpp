// Statements are written by the program, but identifiers and fragments from administrators and
// files reach them: whatever the text, the parameter scanner either refuses it or gives a driver
// text that holds exactly the placeholders it binds, read again as the server reads it.
#include "platform/Exceptions.h"
#include "platform/db/SqlStatement.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const zr::ServerType types[] = {zr::ServerType::PostgreSQL, zr::ServerType::MySQL,
                                    zr::ServerType::SQLServer};
    const zr::ServerType type = types[data[0] % 3];
    const QString sql =
        QString::fromUtf8(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    zr::DriverStatement ds;
    try {
        ds = zr::toDriverStatement(sql, type);
    } catch (const zr::EDatabaseError&) {
        return 0;
    }
    if (zr::driverPlaceholderCount(ds.text, type) != ds.parameters.size())
        __builtin_trap();
    const QStringList names = zr::statementParameters(sql, type);
    if (names.size() > ds.parameters.size() || (names.isEmpty() != ds.parameters.isEmpty()))
        __builtin_trap();
    (void)zr::isReadOnlyStatement(sql, type);
    return 0;
}
