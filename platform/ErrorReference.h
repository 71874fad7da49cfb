#pragma once

#include "platform/Exceptions.h"

#include <QRandomGenerator>
#include <QString>

#include <exception>

namespace zr {

// A short reference (eight hexadecimal digits, new each time) that ties what a user is told of a
// failure to the server log's line holding its details.
inline QString newErrorReference() {
    return QStringLiteral("%1").arg(QRandomGenerator::system()->generate(), 8, 16, QChar(u'0')).toUpper();
}

// True when the failure's own text is meant for the user (a business rule's message). The rules
// raise database errors with their own messages too: only what the database layer itself raised,
// the in-memory tables' failures and anything not of ours stay in the log.
inline bool isUserMessage(const std::exception& e) {
    const auto* z = dynamic_cast<const Exception*>(&e);
    return z && !dynamic_cast<const EDatabaseServerError*>(z) &&
           !dynamic_cast<const EDatabaseConnectionLost*>(z) &&
           !dynamic_cast<const EDatabaseDuplicateKey*>(z) &&
           !dynamic_cast<const EDatabaseDuplicateColumn*>(z) && !dynamic_cast<const EDataSetError*>(z);
}

} // namespace zr
