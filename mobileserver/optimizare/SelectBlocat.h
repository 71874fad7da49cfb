#pragma once

#include "platform/db/ServerType.h"

#include <QString>

namespace zr {

// A SELECT that locks the rows it reads until the transaction ends, in the server's own form.
inline QString SelectBlocat(ServerType tip, const QString& coloane, const QString& tabel,
                            const QString& conditie) {
    if (tip == ServerType::SQLServer)
        return QStringLiteral("SELECT ") + coloane + QStringLiteral(" FROM ") + tabel +
               QStringLiteral(" WITH (UPDLOCK, ROWLOCK) WHERE ") + conditie;
    return QStringLiteral("SELECT ") + coloane + QStringLiteral(" FROM ") + tabel +
           QStringLiteral(" WHERE ") + conditie + QStringLiteral(" FOR UPDATE");
}

} // namespace zr
