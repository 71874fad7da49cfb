#pragma once

#include "platform/dataset/DataSetTypes.h"

#include <QDate>
#include <QList>
#include <QPair>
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
    Whole,   // the base name itself
    Yearly,  // base + "_" + four-digit year
    Weekly,  // base + "_" + four-digit ISO week-year + "_" + two-digit ISO week
    Monthly, // base + "_" + four-digit year + "_" + two-digit month
};

// The number of work stations whose columns the element tables carry, unless told otherwise
// (the main database's setting ZROrvell_NrMAX_Posturi says the same to the programs).
constexpr int kDefaultStationCount = 20;
// Upper bound of the station count: the programs read a station number from a column name
// with at most two digits, and MariaDB allows 64 indexes a table (one per station's date).
constexpr int kMaxStationCount = 50;

struct ColumnDef {
    ColumnDef() = default;
    ColumnDef(QString n, FieldType t, int sz = 0, int sc = 0, bool nn = false, QString def = QString())
        : name(std::move(n)), type(t), size(sz), scale(sc), notNull(nn), defaultText(std::move(def)) {}

    QString name;
    FieldType type = FieldType::Unknown;
    int size = 0;  // characters of a text, digits of a decimal, upper bound of a blob or memo
    int scale = 0; // digits after the point of a decimal
    bool notNull = false;
    // A text constant the server puts into rows inserted without this column, and into the rows
    // already there when the column is added later ("NO": not yet read at a station).
    QString defaultText;
};

struct IndexDef {
    IndexDef() = default;
    IndexDef(QString n, QStringList c, bool u = false, bool ic = false, bool sn = false)
        : name(std::move(n)), columns(std::move(c)), unique(u), ignoreCase(ic), skipNulls(sn) {}

    QString name; // the index's own name; the server-side name is derived per server type
    QStringList columns;
    bool unique = false;
    // Unique whatever the letter case (the settings tables are searched ignoring case):
    // lower() over the columns on PostgreSQL; the other servers' collations already ignore case.
    bool ignoreCase = false;
    // Rows whose first column is null are left out of the index where the server can
    // (PostgreSQL partial index, SQL Server filtered index): most elements are not yet read at
    // a station, and such an index stays small and cheap to maintain.
    bool skipNulls = false;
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

// Every table of both databases, main database first, with the station columns of stations
// 1..stationCount in the element tables. Raises EDoNotSendException for a station count outside
// 1..kMaxStationCount.
const QList<TableDef>& schemaTables(int stationCount = kDefaultStationCount);
const TableDef* findTable(const QString& name, int stationCount = kDefaultStationCount);
void checkStationCount(int stationCount);

// The four columns of station n in the element tables: Post<n>, Post<n>Secundar, Post<n>Data,
// Post<n>Statie.
QStringList stationColumnNames(int station);

// The physical name of a table (without database or schema prefix). The year is used by
// yearly, weekly and monthly tables, the period (ISO week 1..53 or month 1..12) by weekly and
// monthly ones; for a weekly table the year is the ISO week-year.
QString physicalName(const TableDef& table, int year, int period = 0);
// The weekly table's year and week of a date (ISO 8601), as the programs name them.
QPair<int, int> isoWeekOf(const QDate& date);

// Raises EDoNotSendException when a name of the description is not a plain identifier, a key
// or index names a missing column, or a name is used twice. Run by the tests and before any
// statement is built.
void checkSchema(const QList<TableDef>& tables);

} // namespace zr::schema
