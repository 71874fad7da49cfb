// Column-type maps and DDL text for the four server types, checked as the server gets them.
#include "foundation/FunctiiGeneraleBD.h"

#include "foundation/QKDefs.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace zr {
namespace {

const auto My = ServerType::MySQL;
const auto Ss = ServerType::SQLServer;
const auto Pg = ServerType::PostgreSQL;
const auto Lite = ServerType::SQLite;

// One row holds the expected text for all four servers, so a type's mappings can be compared side
// by side. The maps take the same size and scale; only the MySQL one also takes variabil, which
// picks CHAR or VARCHAR for short texts.
TEST(FGBDTypeMaps, EveryFieldTypeOnEveryServer) {
    struct Case {
        FieldType type;
        bool variabil;
        int size;
        int scale;
        const char* my;
        const char* ss;
        const char* pg;
        const char* lite;
    };
    const Case cases[] = {
        // The limits are exclusive: 255/256 on MySQL, 8000/4000 on SQL Server, 5000 elsewhere.
        {FieldType::String, true, 255, 0, "VARCHAR(255) CHARACTER SET latin1", "VARCHAR(255)", "VARCHAR(255)",
         "VARCHAR(255)"},
        {FieldType::String, true, 256, 0, "TEXT CHARACTER SET latin1", "VARCHAR(256)", "VARCHAR(256)",
         "VARCHAR(256)"},
        {FieldType::String, false, 20, 0, "CHAR(20) CHARACTER SET latin1", "VARCHAR(20)", "VARCHAR(20)",
         "VARCHAR(20)"},
        {FieldType::String, true, 65535, 0, "TEXT CHARACTER SET latin1", "VARCHAR(MAX)", "TEXT", "TEXT"},
        {FieldType::String, true, 65536, 0, "MEDIUMTEXT CHARACTER SET latin1", "VARCHAR(MAX)", "TEXT",
         "TEXT"},
        {FieldType::String, true, 16777216, 0, "LONGTEXT CHARACTER SET latin1", "VARCHAR(MAX)", "TEXT",
         "TEXT"},
        {FieldType::String, true, 8000, 0, "TEXT CHARACTER SET latin1", "VARCHAR(8000)", "TEXT", "TEXT"},
        {FieldType::String, true, 5000, 0, "TEXT CHARACTER SET latin1", "VARCHAR(5000)", "VARCHAR(5000)",
         "VARCHAR(5000)"},
        {FieldType::String, true, 5001, 0, "TEXT CHARACTER SET latin1", "VARCHAR(5001)", "TEXT", "TEXT"},
        {FieldType::WideString, true, 300, 0, "TEXT CHARACTER SET utf8mb4", "NVARCHAR(300)", "VARCHAR(300)",
         "VARCHAR(300)"},
        {FieldType::WideString, true, 4000, 0, "TEXT CHARACTER SET utf8mb4", "NVARCHAR(4000)",
         "VARCHAR(4000)", "VARCHAR(4000)"},
        {FieldType::WideString, true, 4001, 0, "TEXT CHARACTER SET utf8mb4", "NVARCHAR(MAX)", "VARCHAR(4001)",
         "VARCHAR(4001)"},
        {FieldType::WideString, true, 100, 0, "VARCHAR(100) CHARACTER SET utf8mb4", "NVARCHAR(100)",
         "VARCHAR(100)", "VARCHAR(100)"},
        // A text without a size has no VARCHAR(0) form.
        {FieldType::WideString, true, 0, 0, "VARCHAR(0) CHARACTER SET utf8mb4", "NVARCHAR(MAX)", "TEXT",
         "TEXT"},
        {FieldType::Memo, true, 0, 0, "TEXT CHARACTER SET latin1", "VARCHAR(MAX)", "TEXT", "TEXT"},
        {FieldType::WideMemo, true, 70000, 0, "MEDIUMTEXT CHARACTER SET utf8mb4", "NVARCHAR(MAX)", "TEXT",
         "TEXT"},
        {FieldType::SmallInt, true, 0, 0, "SMALLINT", "SMALLINT", "SMALLINT", "SMALLINT"},
        {FieldType::Integer, true, 0, 0, "INTEGER", "INTEGER", "INTEGER", "INTEGER"},
        {FieldType::Boolean, true, 0, 0, "VARCHAR(1)", "VARCHAR(1)", "VARCHAR(1)", "VARCHAR(1)"},
        {FieldType::BCD, true, 2, 2, "FLOAT", "FLOAT", "DOUBLE PRECISION", "REAL"},
        {FieldType::BCD, true, 18, 4, "DECIMAL(18,4)", "DECIMAL(18,4)", "NUMERIC(18,4)", "NUMERIC(18,4)"},
        {FieldType::Float, true, 3, 0, "DECIMAL(3,0)", "DECIMAL(3,0)", "NUMERIC(3,0)", "NUMERIC(3,0)"},
        {FieldType::Float, true, 0, 0, "FLOAT", "FLOAT", "DOUBLE PRECISION", "REAL"},
        {FieldType::Date, true, 0, 0, "DATE", "DATE", "DATE", "DATE"},
        {FieldType::DateTime, true, 0, 0, "DATETIME", "DATETIME", "TIMESTAMP WITH TIME ZONE", "DATETIME"},
        {FieldType::Blob, true, 0, 0, "BLOB", "VARBINARY(MAX)", "BYTEA", "BLOB"},
        {FieldType::Blob, true, 65536, 0, "MEDIUMBLOB", "VARBINARY(MAX)", "BYTEA", "BLOB"},
        {FieldType::VarBytes, true, 16777216, 0, "LONGBLOB", "VARBINARY(MAX)", "BYTEA", "BLOB"},
        {FieldType::AutoInc, true, 0, 0, "BIGINT AUTO_INCREMENT", "BIGINT IDENTITY", "BIGSERIAL",
         "INTEGER PRIMARY KEY AUTOINCREMENT"},
        {FieldType::LargeInt, true, 0, 0, "BIGINT", "BIGINT", "BIGINT", "INTEGER"},
        {FieldType::Time, true, 0, 0, "???", "???", "???", "???"},
        {FieldType::Currency, true, 0, 0, "???", "???", "???", "???"},
    };
    for (const Case& c : cases) {
        // Adds the type and size to any failure below, since the expected texts alone do not tell
        // which row failed.
        SCOPED_TRACE(qPrintable(QStringLiteral("%1 size %2").arg(fieldTypeName(c.type)).arg(c.size)));
        EXPECT_EQ(TipCampSQL_MySQL(c.type, c.variabil, c.size, c.scale), QLatin1String(c.my));
        EXPECT_EQ(TipCampSQL_SQLServer(c.type, c.size, c.scale), QLatin1String(c.ss));
        EXPECT_EQ(TipCampSQL_PostgreSQL(c.type, c.size, c.scale), QLatin1String(c.pg));
        EXPECT_EQ(TipCampSQL_SQLite(c.type, c.size, c.scale), QLatin1String(c.lite));
        // The common entry point takes variabil as well, though the SQL Server map has no use for
        // it, and must pass type, size and scale on unchanged.
        EXPECT_EQ(TipCampSQL(Ss, c.type, c.variabil, c.size, c.scale), QLatin1String(c.ss));
    }
}

TEST(FGBDIdentifiers, OnlyPlainNamesReachSql) {
    struct Case {
        const char* name;
        bool identifier;
        bool table;
    };
    // Names cannot be sent as bound parameters, so they go into the SQL text as they are and must
    // be plain. A name starts with an ASCII letter or underscore; a table name may have up to
    // three such parts joined by dots. So "a..b" fails on its empty part and "a.b.c.d" on its
    // fourth.
    const Case cases[] = {
        {"Posturi", true, true},
        {"_x9", true, true},
        {"shop_zrorvell.Posturi", false, true},
        {"shop_zrorvell.dbo.Posturi", false, true},
        {"a.b.c.d", false, false},
        {"", false, false},
        {"9abc", false, false},
        {"Nume Client", false, false},
        {"x;DROP TABLE t", false, false},
        {"x'--", false, false},
        {"a..b", false, false},
        {"Țară", false, false},
        {"`x`", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Read as UTF-8 so that "Țară" arrives as real letters and is refused for being outside
        // ASCII.
        EXPECT_EQ(EsteIdentificatorSimplu(QString::fromUtf8(c.name)), c.identifier);
        EXPECT_EQ(EsteNumeTabelSimplu(QString::fromUtf8(c.name)), c.table);
    }
    // 64 characters is the longest name accepted.
    EXPECT_TRUE(EsteIdentificatorSimplu(QString(64, u'a')));
    EXPECT_FALSE(EsteIdentificatorSimplu(QString(65, u'a')));
    // Every DDL builder refuses a bad name before building anything.
    EXPECT_THROW(SqlAdaugaCampTabel(My, QStringLiteral("t"), {QStringLiteral("a b")},
                                    QStringLiteral("INTEGER"), false, false, false, QString()),
                 EDoNotSendException);
    // Here the column is fine and the table is not: each name is checked, not just the first.
    EXPECT_THROW(SqlAdaugaCampTabel(Pg, QStringLiteral("t;x"), {QStringLiteral("a")},
                                    QStringLiteral("INTEGER"), false, false, false, QString()),
                 EDoNotSendException);
    EXPECT_THROW(SqlModificaCampTabel(Ss, QStringLiteral("t"), QStringLiteral("a]"),
                                      QStringLiteral("INTEGER"), false, false, QString()),
                 EDoNotSendException);
    // A column list is split at the comma first and then checked piece by piece, so "b)--" is
    // refused even though "a" is valid.
    EXPECT_THROW(SqlCreeazaIndex(My, QStringLiteral("t"), QStringLiteral("IX"), QStringLiteral("a,b)--"),
                                 false, false),
                 EDoNotSendException);
    // One bad name rejects the whole list; the valid "A" is not returned on its own.
    EXPECT_THROW(ImparteNumeCampuri(QStringLiteral("A;B C")), EDoNotSendException);
    // Both ";" and "," separate names, spaces around a name are trimmed, and empty pieces from
    // leading, doubled or trailing separators are dropped.
    EXPECT_EQ(ImparteNumeCampuri(QStringLiteral(";A, B;;C,")),
              (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
}

TEST(FGBDLiterals, DefaultsAreEscapedPerServer) {
    // The text itself is a'b\c, with a single backslash. The apostrophe is doubled for each of the
    // three servers, the backslash only for MySQL, where it starts an escape.
    const QString nasty = QStringLiteral("a'b\\c");
    EXPECT_EQ(TextLiteralSQL(My, nasty), QStringLiteral("'a''b\\\\c'"));
    EXPECT_EQ(TextLiteralSQL(Pg, nasty), QStringLiteral("'a''b\\c'"));
    EXPECT_EQ(TextLiteralSQL(Ss, nasty), QStringLiteral("'a''b\\c'"));
    // The default contains an apostrophe that would close the literal. Doubled, it keeps the rest
    // of the text, DROP TABLE included, inside the quoted value.
    const QStringList s =
        SqlAdaugaCampTabel(My, QStringLiteral("t"), {QStringLiteral("A")}, QStringLiteral("VARCHAR(5)"),
                           false, false, true, QStringLiteral("x'); DROP TABLE t; --"));
    ASSERT_EQ(s.size(), 1);
    EXPECT_EQ(s.front(),
              QStringLiteral("ALTER TABLE t\r\nADD A VARCHAR(5) DEFAULT 'x''); DROP TABLE t; --'"));
}

TEST(FGBDAddColumn, StatementsPerServer) {
    struct Case {
        ServerType type;
        const char* tip;
        bool autoInc;
        bool notNull;
        bool areDefault;
        QStringList expected;
    };
    const QStringList ab{QStringLiteral("A"), QStringLiteral("B")};
    // MySQL and PostgreSQL take all columns in one ALTER TABLE, with the clauses joined by commas;
    // SQL Server and SQLite get one statement per column. MySQL requires an AUTO_INCREMENT column
    // to be a key, hence the ADD KEY beside it. An unknown server gives an empty list, so a caller
    // that just runs the result does nothing.
    const Case cases[] = {
        {My,
         "VARCHAR(10) CHARACTER SET latin1",
         false,
         true,
         true,
         {QStringLiteral(
             "ALTER TABLE db.T\r\nADD A VARCHAR(10) CHARACTER SET latin1 NOT NULL DEFAULT 'd',\r\n"
             "ADD B VARCHAR(10) CHARACTER SET latin1 NOT NULL DEFAULT 'd'")}},
        // MySQL refuses a default on TEXT columns: the clause is left out.
        {My,
         "TEXT CHARACTER SET utf8mb4",
         false,
         false,
         true,
         {QStringLiteral(
             "ALTER TABLE db.T\r\nADD A TEXT CHARACTER SET utf8mb4,\r\nADD B TEXT CHARACTER SET utf8mb4")}},
        {My,
         "BIGINT AUTO_INCREMENT",
         true,
         false,
         false,
         {QStringLiteral("ALTER TABLE db.T\r\nADD A BIGINT AUTO_INCREMENT, ADD KEY A (A),\r\n"
                         "ADD B BIGINT AUTO_INCREMENT, ADD KEY B (B)")}},
        {Pg,
         "TEXT",
         false,
         false,
         true,
         {QStringLiteral("ALTER TABLE db.T\r\nADD A TEXT DEFAULT 'd',\r\nADD B TEXT DEFAULT 'd'")}},
        {Pg,
         "BIGSERIAL",
         true,
         false,
         false,
         {QStringLiteral("ALTER TABLE db.T\r\nADD A BIGSERIAL,\r\nADD B BIGSERIAL")}},
        // SQL Server: one statement per column, and a NOT NULL column always gets a default.
        {Ss,
         "INTEGER",
         false,
         true,
         false,
         {QStringLiteral("ALTER TABLE db.T\r\nADD A INTEGER NOT NULL DEFAULT 'd'"),
          QStringLiteral("ALTER TABLE db.T\r\nADD B INTEGER NOT NULL DEFAULT 'd'")}},
        {Ss,
         "NVARCHAR(10)",
         false,
         false,
         false,
         {QStringLiteral("ALTER TABLE db.T\r\nADD A NVARCHAR(10)"),
          QStringLiteral("ALTER TABLE db.T\r\nADD B NVARCHAR(10)")}},
        {Lite,
         "INTEGER",
         false,
         true,
         false,
         {QStringLiteral("ALTER TABLE db.T\r\nADD A INTEGER NOT NULL"),
          QStringLiteral("ALTER TABLE db.T\r\nADD B INTEGER NOT NULL")}},
        {ServerType::Unknown, "INTEGER", false, false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(serverTypeName(c.type) + u' ' + QLatin1String(c.tip)));
        // The default text "d" is passed in each row. It must stay out of the statement when
        // areDefault is false, except for a NOT NULL column on SQL Server.
        EXPECT_EQ(SqlAdaugaCampTabel(c.type, QStringLiteral("db.T"), ab, QLatin1String(c.tip), c.autoInc,
                                     c.notNull, c.areDefault, QStringLiteral("d")),
                  c.expected);
    }
    // Both columns use the same placeholder, :1, so a single bound value fills them all. The
    // statement has no WHERE and touches every row.
    EXPECT_EQ(SqlUmpleCampuri(QStringLiteral("db.T"), ab),
              QStringLiteral("UPDATE db.T\r\nSET A=:1,\r\nB=:1"));
}

TEST(FGBDModifyColumn, StatementsPerServer) {
    struct Case {
        ServerType type;
        bool notNull;
        bool areDefault;
        QStringList expected;
    };
    // MySQL's MODIFY replaces the whole column definition, so NOT NULL and the default must be
    // repeated in it. SQL Server sets a default through a separate constraint, named after the
    // bare table and the column: s.T and C give T_C_def. PostgreSQL needs three steps: the type
    // with a cast of the existing values, then the null rule, then the default. The last two are
    // written out even when switched off, as DROP, so that no earlier setting remains. SQLite gets
    // no statements.
    const Case cases[] = {
        {My, true, true, {QStringLiteral("ALTER TABLE s.T MODIFY C DECIMAL(10,2) NOT NULL DEFAULT '0'")}},
        {My, false, false, {QStringLiteral("ALTER TABLE s.T MODIFY C DECIMAL(10,2)")}},
        {Ss,
         true,
         true,
         {QStringLiteral("ALTER TABLE s.T ALTER COLUMN C DECIMAL(10,2) NOT NULL"),
          QStringLiteral("ALTER TABLE s.T ADD CONSTRAINT T_C_def DEFAULT '0' FOR C")}},
        {Ss, false, false, {QStringLiteral("ALTER TABLE s.T ALTER COLUMN C DECIMAL(10,2)")}},
        {Pg,
         false,
         true,
         {QStringLiteral("ALTER TABLE s.T ALTER COLUMN C TYPE DECIMAL(10,2) USING C::DECIMAL(10,2)"),
          QStringLiteral("ALTER TABLE s.T ALTER COLUMN C DROP NOT NULL"),
          QStringLiteral("ALTER TABLE s.T ALTER COLUMN C SET DEFAULT '0'")}},
        {Pg,
         true,
         false,
         {QStringLiteral("ALTER TABLE s.T ALTER COLUMN C TYPE DECIMAL(10,2) USING C::DECIMAL(10,2)"),
          QStringLiteral("ALTER TABLE s.T ALTER COLUMN C SET NOT NULL"),
          QStringLiteral("ALTER TABLE s.T ALTER COLUMN C DROP DEFAULT")}},
        {Lite, false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(serverTypeName(c.type)));
        // The order of the list matters as well as its content, since the comparison is between
        // whole lists.
        EXPECT_EQ(SqlModificaCampTabel(c.type, QStringLiteral("s.T"), QStringLiteral("C"),
                                       QStringLiteral("DECIMAL(10,2)"), c.notNull, c.areDefault,
                                       QStringLiteral("0")),
                  c.expected);
    }
}

// In PostgreSQL and SQLite an index name must be unique among the tables that share its schema, so
// the table name is put in front of it. MySQL keeps index names per table and can use the short
// one.
TEST(FGBDIndexes, NamesAndStatementsPerServer) {
    // SQL Server, PostgreSQL and SQLite name an index after its bare table.
    EXPECT_EQ(NumeIndexPeServer(Ss, QStringLiteral("db.dbo.Posturi"), QStringLiteral("IX")),
              QStringLiteral("Posturi_IX"));
    EXPECT_EQ(NumeIndexPeServer(Pg, QStringLiteral("zrorvell.Posturi"), QStringLiteral("IX")),
              QStringLiteral("Posturi_IX"));
    EXPECT_EQ(NumeIndexPeServer(Lite, QStringLiteral("Posturi"), QStringLiteral("IX")),
              QStringLiteral("Posturi_IX"));
    EXPECT_EQ(NumeIndexPeServer(My, QStringLiteral("db.Posturi"), QStringLiteral("IX")),
              QStringLiteral("IX"));

    struct Case {
        ServerType type;
        bool unic;
        bool ignora;
        const char* create;
        const char* drop;
    };
    // The column list "A; B" comes out as (A,B). With ignora set, MariaDB's ALTER IGNORE deletes
    // rows that repeat a unique key instead of failing, so that flag can lose data. For the drop,
    // MySQL and SQL Server name the table, PostgreSQL puts the table's qualifier before the index
    // (db.T_IX), and SQLite takes the index name alone.
    const Case cases[] = {
        {My, false, false, "ALTER TABLE db.T ADD KEY IX (A,B) ;", "DROP INDEX IX ON db.T"},
        {My, true, true, "ALTER IGNORE TABLE db.T ADD UNIQUE KEY IX (A,B) ;", "DROP INDEX IX ON db.T"},
        {Ss, false, false, "CREATE INDEX T_IX ON db.T (A,B);", "DROP INDEX T_IX ON db.T"},
        {Ss, true, false, "CREATE UNIQUE INDEX T_IX ON db.T (A,B);", "DROP INDEX T_IX ON db.T"},
        {Pg, true, false, "CREATE UNIQUE INDEX T_IX ON db.T (A,B);", "DROP INDEX db.T_IX"},
        {Lite, false, false, "CREATE INDEX T_IX ON db.T (A,B);", "DROP INDEX T_IX"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(serverTypeName(c.type)));
        EXPECT_EQ(SqlCreeazaIndex(c.type, QStringLiteral("db.T"), QStringLiteral("IX"),
                                  QStringLiteral("A; B"), c.unic, c.ignora),
                  QLatin1String(c.create));
        // Uses the same short name as the creation: both must derive the same server name, or the
        // drop would miss the index.
        EXPECT_EQ(SqlStergeIndex(c.type, QStringLiteral("db.T"), QStringLiteral("IX")),
                  QLatin1String(c.drop));
    }
}

TEST(FGBDIndexes, IndexLookupPlacePerServer) {
    struct Case {
        ServerType type;
        const char* table;
        const char* catalog;
        const char* schema;
        const char* bare;
    };
    // The single qualifier means different things: on MySQL it is the database and goes to the
    // catalog, on PostgreSQL it is the schema and the catalog stays "fab". SQL Server accepts both
    // and falls back to "dbo" when no schema is given.
    const Case cases[] = {
        {Ss, "fab_zrorvell.dbo.Posturi", "fab_zrorvell", "dbo", "Posturi"},
        {Ss, "Posturi", "fab", "dbo", "Posturi"},
        {My, "fab_zrorvell.Posturi", "fab_zrorvell", "", "Posturi"},
        {My, "Posturi", "fab", "", "Posturi"},
        {Pg, "zrorvell.Posturi", "fab", "zrorvell", "Posturi"},
        {Pg, "Posturi", "fab", "tavermo", "Posturi"}, // the connection's schema
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        // "fab" and "tavermo" stand for the connection's database and schema, used where the table
        // name leaves them out.
        const LocTabel l = LocTabelPentruIndecsi(c.type, QLatin1String(c.table), QStringLiteral("fab"),
                                                 QStringLiteral("tavermo"));
        EXPECT_EQ(l.catalog, QLatin1String(c.catalog));
        EXPECT_EQ(l.schema, QLatin1String(c.schema));
        EXPECT_EQ(l.tabel, QLatin1String(c.bare));
    }
    // With no schema in the name or from the connection, PostgreSQL's usual "public" is taken.
    EXPECT_EQ(LocTabelPentruIndecsi(Pg, QStringLiteral("T"), QStringLiteral("fab"), QString()).schema,
              QStringLiteral("public"));
}

TEST(FGBDModifyColumn, ChangeNeededOnlyWhenTypeOrSizeDiffers) {
    struct Case {
        FieldType cur;
        int curSize;
        int curPrecision;
        FieldType nou;
        int nouSize;
        bool change;
    };
    // For texts the length decides: 50 to 60 is a change, 50 to 50 is not. For exact numbers the
    // new size is compared with the precision: a column with 10 digits and 2 decimals stays when
    // 10 is asked for and changes for 12. Date and DateTime count as different types.
    const Case cases[] = {
        {FieldType::WideString, 50, 0, FieldType::WideString, 50, false},
        {FieldType::WideString, 50, 0, FieldType::WideString, 60, true},
        {FieldType::WideString, 50, 0, FieldType::Integer, 0, true},
        // Boolean columns are VARCHAR(1): a text of 1 stays, a Boolean asked again stays.
        {FieldType::WideString, 1, 0, FieldType::Boolean, 0, false},
        {FieldType::Boolean, 0, 0, FieldType::String, 1, false},
        {FieldType::Boolean, 0, 0, FieldType::String, 2, true},
        // Floating and exact numbers are one family; an exact one keeps its digits.
        {FieldType::Float, 0, 0, FieldType::BCD, 2, false},
        {FieldType::BCD, 2, 10, FieldType::BCD, 10, false},
        {FieldType::BCD, 2, 10, FieldType::BCD, 12, true},
        {FieldType::Float, 0, 0, FieldType::Integer, 0, true},
        {FieldType::Integer, 0, 0, FieldType::Integer, 0, false},
        {FieldType::DateTime, 0, 0, FieldType::DateTime, 0, false},
        {FieldType::Date, 0, 0, FieldType::DateTime, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(fieldTypeName(c.cur) + QStringLiteral(" -> ") + fieldTypeName(c.nou)));
        FieldDef f;
        f.Name = QStringLiteral("C");
        f.DataType = c.cur;
        // For a BCD column Size holds the decimals and Precision the total digits, so the two must
        // not be swapped.
        f.Size = c.curSize;
        f.Precision = c.curPrecision;
        EXPECT_EQ(TrebuieModificatCamp(f, c.nou, c.nouSize), c.change);
    }
}

TEST(FGBDDialect, SqlServerGetsTopGetdateAndUnambiguousDates) {
    EXPECT_EQ(SqlNow(Ss), QStringLiteral("GETDATE()"));
    EXPECT_EQ(SqlNow(My), QStringLiteral("NOW()"));
    EXPECT_EQ(SqlNow(Pg), QStringLiteral("NOW()"));
    EXPECT_EQ(SqlTop1(Ss), QStringLiteral("TOP (1)"));
    // Each server writes the row limit in a different place: TOP after SELECT, LIMIT at the end.
    // The helper that does not apply gives an empty text, so a query can include both.
    EXPECT_EQ(SqlTop1(My), QString());
    EXPECT_EQ(SqlLimit1(Ss), QString());
    EXPECT_EQ(SqlLimit1(My), QStringLiteral("LIMIT 1"));
    EXPECT_EQ(SqlLimit1(Pg), QStringLiteral("LIMIT 1"));
    EXPECT_EQ(SqlLimit1(Lite), QString());
    // One-digit month, day, hour, minute and second show that each part is padded with a zero.
    const QDateTime t(QDate(2026, 2, 3), QTime(4, 5, 6));
    // 'yyyymmdd' is read the same under every SET DATEFORMAT / login language.
    EXPECT_EQ(DataOraSQLPentru(Ss, t), QStringLiteral("'20260203 04:05:06'"));
    // The last argument leaves out the time, so the literal holds the date alone.
    EXPECT_EQ(DataOraSQLPentru(Ss, t, false), QStringLiteral("'20260203'"));
    EXPECT_EQ(DataOraSQLPentru(My, t), QStringLiteral("'2026-02-03 04:05:06'"));
    EXPECT_EQ(DataOraSQLPentru(Pg, t, false), QStringLiteral("'2026-02-03'"));
    // A date as early as 31 December 1900 is taken as no date, just like an invalid one. The
    // result is the bare word NULL without quotes, so it can be put straight into a statement.
    EXPECT_EQ(DataOraSQLPentru(Ss, QDateTime(QDate(1900, 12, 31), QTime(0, 0))), QStringLiteral("NULL"));
    EXPECT_EQ(DataOraSQLPentru(Ss, QDateTime()), QStringLiteral("NULL"));
}

} // namespace
} // namespace zr
