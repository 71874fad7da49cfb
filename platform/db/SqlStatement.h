#pragma once

#include "platform/db/ServerType.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <initializer_list>
#include <utility>

namespace zr {

// The values of a statement's named parameters. Names are written without the colon
// (":Cod" -> "Cod", ":1" -> "1") and compared ignoring the case of A-Z.
// A null QVariant binds SQL NULL; QByteArray binds bytes (blobs).
class SqlParams {
public:
    SqlParams() = default;
    SqlParams(std::initializer_list<std::pair<QString, QVariant>> values);

    // Sets a value, replacing an earlier one of the same name.
    SqlParams& set(const QString& name, const QVariant& value);
    const QVariant* find(const QString& name) const;
    bool contains(const QString& name) const { return find(name) != nullptr; }
    QStringList names() const;
    int size() const { return static_cast<int>(m_values.size()); }
    bool isEmpty() const { return m_values.isEmpty(); }

private:
    QList<std::pair<QString, QVariant>> m_values; // in the order first set, as first spelt
    QHash<QString, qsizetype> m_index;            // folded name -> position in m_values
};

// A statement as it goes to the driver: named parameters turned into positional ones.
struct DriverStatement {
    QString text;           // "?" placeholders, or "$1".."$n" on PostgreSQL
    QStringList parameters; // the name bound at each position, in order
};

// Turns ":name" and ":1" parameters into positional ones with our own scanner, so that every
// driver binds the same way. Quoted texts, quoted identifiers ("..", `..`, [..]), PostgreSQL
// dollar quotes and comments are skipped as the server type reads them; "::" (a PostgreSQL
// cast) and ":=" are not parameters. Each use of a name is its own position ("?", or "$n" on
// PostgreSQL), bound to the same value. Raises EDatabaseError for an unterminated quote or comment, for a
// bare "?" or "$1" written in the text (only named parameters are accepted), and when the
// driver's own placeholder pass would misread the text (a quote escaped with a backslash in
// front of a ":" or "?", for example), instead of letting it bind the wrong values.
DriverStatement toDriverStatement(const QString& sql, ServerType type);

// The positional placeholders a server reads in a text that toDriverStatement made: "?" outside
// quotes and comments, or on PostgreSQL "$1", "$2"... in order; -1 when a "$n" is out of order
// or runs into an identifier. Equal to the number of bound parameters for every text it makes.
int driverPlaceholderCount(const QString& driverText, ServerType type);

// A text that toDriverStatement made for a "?" server, with the literals in place of its
// placeholders in order: the values go as the connection's own quoting writes them, never as
// the caller wrote them into the text. Raises EDatabaseError when the counts differ.
QString fillPlaceholders(const QString& driverText, ServerType type, const QStringList& literals);

// How many statements the text holds, separated by ";" outside quotes and comments.
int statementCount(const QString& sql, ServerType type);

// The parameter names the statement uses, each once, in order of first use.
QStringList statementParameters(const QString& sql, ServerType type);

// True when the statement only reads: one SELECT or SHOW statement without INTO. Such a
// statement may be run again after a reconnection.
bool isReadOnlyStatement(const QString& sql, ServerType type);

} // namespace zr
