#pragma once

#include <QString>

#include <ostream>

// Lets test messages and failures show Qt texts readably.
inline std::ostream& operator<<(std::ostream& os, const QString& s) {
    return os << s.toStdString();
}
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
