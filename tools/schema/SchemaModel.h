#pragma once

#include "platform/dataset/DataSetTypes.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace zr::schema {

// The one description of the tables that the demo databases hold. Every statement the tool
// runs or prints is derived from it, per server type, by SchemaDdl.
//
// Identifiers: every name here is a plain identifier (letters, digits, "_") and reaches SQL
// unquoted. On PostgreSQL the server folds unquoted names to lower case, both when the tool
// creates a table and when the programs' unquoted SQL ("SELECT * FROM UsersList") names it,
// so the two meet; the catalog then lists lower-case names, which is why every catalog test
// compares ignoring case. On MariaDB/MySQL table names are case-sensitive on Linux and are
// created with exactly the spelling written here, which is the spelling the programs use.
// Database names are the exception on PostgreSQL: a connection names its database exactly,
// so the tool creates it quoted, with the spelling given on the command line.

// Which of the two databases a table belongs to: the design program's main database or the
// product (tracking) database, a database of its own on MySQL/SQL Server and a schema on
// PostgreSQL.
enum class SchemaDatabase { Main, Product };

// How the physical name is made from the base name.
enum class TableNaming {
    Whole,  // the base name itself
    Yearly, // base + "_" + four-digit year
};

struct ColumnDef {
    QString name;
    FieldType type = FieldType::Unknown;
    int size = 0;  // characters of a text, digits of a decimal, upper bound of a blob or memo
    int scale = 0; // digits after the point of a decimal
    bool notNull = false;
};

struct IndexDef {
    QString name; // the index's own name; the server-side name is derived per server type
    QStringList columns;
    bool unique = false;
    // Unique whatever the letter case (the settings tables are searched ignoring case):
    // lower() over the columns on PostgreSQL; the other servers' collations already ignore case.
    bool ignoreCase = false;
};

struct TableDef {
    SchemaDatabase database = SchemaDatabase::Product;
    QString name;
    TableNaming naming = TableNaming::Whole;
    QList<ColumnDef> columns;
    QStringList primaryKey;
    QList<IndexDef> indexes;

    const ColumnDef* column(const QString& columnName) const;
};

// Every table of both databases, main database first.
const QList<TableDef>& schemaTables();
const TableDef* findTable(const QString& name);

// The physical name of a table (without database or schema prefix) for a year; the year is
// used by yearly tables only.
QString physicalName(const TableDef& table, int year);

// Raises EDoNotSendException when a name of the description is not a plain identifier, a key
// or index names a missing column, or a name is used twice. Run by the tests and before any
// statement is built.
void checkSchema(const QList<TableDef>& tables);

} // namespace zr::schema
