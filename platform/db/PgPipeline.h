#pragma once

// Several statements to PostgreSQL in one exchange, through the client library's pipeline mode
// on the connection the Qt driver opened: a transaction's BEGIN with its first statement, its
// last statement with COMMIT. The Qt driver sends one statement an exchange and reads only the
// first answer of a text holding several, so these go past it while it is idle.
#include "platform/db/DbResult.h"

#include <QByteArray>
#include <QList>
#include <QSqlError>
#include <QVariant>

#include <vector>

namespace zr::pgpipe {

struct Step {
    QByteArray sql;         // the text ("$1".. for values); run unnamed when name is empty
    QByteArray name;        // the server-side statement that runs it
    bool prepare = false;   // prepare name from sql first, in the same exchange
    QList<QVariant> values; // bound in text form, bytes in binary form; never spliced
};

struct Answer {
    bool ran = false;      // false: skipped because an earlier step failed
    bool prepared = false; // the step's prepare succeeded: its name stays on the server
    QSqlError error;       // valid when the step failed
    DbResult rows;         // the rows of a step that returns rows
    bool hasRows = false;
    qint64 affected = -1;
};

// Sends every step, then reads every answer. Returns false when the connection broke on the
// way (the answers read until then are filled in, the rest stay not ran).
bool run(const QVariant& driverHandle, const std::vector<Step>& steps, std::vector<Answer>& answers);

} // namespace zr::pgpipe
