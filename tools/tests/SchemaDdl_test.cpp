// The schema description and the DDL built from it, as text: SQL Server is only ever tested
// through the exact statements it would be given.
#include "foundation/QKDefs.h"
#include "tools/schema/SchemaCommand.h"
#include "tools/schema/SchemaDdl.h"
#include "tools/schema/SchemaModel.h"

#include <gtest/gtest.h>

namespace zr::schema {
namespace {

// The built-in description at the default station count must pass its own check, and a fixed set
// of names must be found in it. The lookups use EXPECT, so one missing table is reported by name
// and the rest are still tried.
TEST(SchemaModel, DescriptionIsConsistent) {
    // schemaTables() is evaluated inside the macro, so an exception raised while the list is being
    // built fails the test in the same way as one raised by checkSchema.
    EXPECT_NO_THROW(checkSchema(schemaTables()));
    // The tables the connection and the core read at start-up are all described.
    for (const char* name :
         {"UsersList", "SetariDateLoc", "Clienti", "Oferte", "Posturi", "Utilizatori", "SetariZROrvell",
          "DispLivrare", "CentrComenzi", "CentrComenzi_Campuri", "CentrComenzi_Numar", "CentrCicluriProd",
          "CentrCicluriProd_Campuri", "CentrCicluriProd_Numar", "IntrebariFormular", "ExportWndCode"})
        EXPECT_NE(findTable(QLatin1String(name)), nullptr) << name;
    const TableDef* users = findTable(QStringLiteral("UsersList"));
    ASSERT_NE(users, nullptr);
    // R0 to R43 must exist without a gap, which makes 44 columns, and the R44 test below pins the
    // upper end. Widening the range in the description means changing both the loop and that test.
    for (int i = 0; i <= 43; ++i)
        EXPECT_NE(users->column(QStringLiteral("R%1").arg(i)), nullptr) << i;
    EXPECT_EQ(users->column(QStringLiteral("R44")), nullptr);
    // The same call with the same year gives two kinds of name. A yearly table gets the year
    // appended, while a whole table leaves the year argument out of its name.
    EXPECT_EQ(physicalName(*findTable(QStringLiteral("Oferte")), 2026), QStringLiteral("Oferte_2026"));
    EXPECT_EQ(physicalName(*findTable(QStringLiteral("Posturi")), 2026), QStringLiteral("Posturi"));
}

TEST(SchemaModel, CheckRejectsBrokenDescriptions) {
    // Each case pairs a label with a function that breaks one rule on an otherwise valid table.
    // The lambdas capture nothing, which is what lets them convert to the plain function pointer
    // held here.
    struct Case {
        const char* what;
        void (*spoil)(TableDef&);
    };
    const Case cases[] = {
        {"table name with a blank", [](TableDef& t) { t.name = QStringLiteral("Bad Name"); }},
        {"column name with a quote", [](TableDef& t) { t.columns[1].name = QStringLiteral("x'y"); }},
        {"same column twice in other case",
         [](TableDef& t) {
             t.columns.append(t.columns[0]);
             // The first column of DispLivrare is Numar, so the copy becomes NUMAR. An exact
             // comparison of names would let the pair through; the check has to ignore case
             // because the servers treat both spellings as one column.
             t.columns.back().name = t.columns[0].name.toUpper();
         }},
        {"key on a missing column", [](TableDef& t) { t.primaryKey = {QStringLiteral("Nope")}; }},
        {"index on a missing column",
         [](TableDef& t) {
             t.indexes.append({QStringLiteral("IX_x"), {QStringLiteral("Nope")}, false, false});
         }},
        {"index without columns",
         [](TableDef& t) {
             // This index names no missing column, since it names none at all, so a loop over its
             // columns would find nothing to object to. The empty list needs a test of its own.
             t.indexes.append({QStringLiteral("IX_x"), {}, false, false});
         }},
        {"auto-increment outside the key",
         [](TableDef& t) {
             // DispLivrare has no primary key, so a counter column appended here is outside any
             // key. The column is otherwise well formed, with a plain name and not null, which
             // leaves the missing key as the reason for the exception.
             t.columns.append({QStringLiteral("Auto"), FieldType::AutoInc, 0, 0, true});
         }},
    };
    for (const Case& c : cases) {
        // Each case spoils its own copy. schemaTables() hands out a reference to a constant list,
        // and the copy detaches when it is changed, so one case's damage doesn't reach the next
        // case or the other tests.
        QList<TableDef> tables = schemaTables();
        TableDef* dispo = nullptr;
        // Iterating by reference over the non-const list detaches it first, so the pointer kept
        // here leads into the local copy. It stays valid because nothing is added to the outer
        // list before spoil uses it; the cases append only to lists inside the table.
        for (TableDef& t : tables)
            if (t.name == QLatin1String("DispLivrare"))
                dispo = &t;
        ASSERT_NE(dispo, nullptr);
        c.spoil(*dispo);
        EXPECT_THROW(checkSchema(tables), EDoNotSendException) << c.what;
    }
    // The appended table is a valid one, and its new name is a plain identifier, so the clash with
    // Posturi is all that can be rejected. The two names differ in case alone, and the check
    // refuses them without being told a server type.
    QList<TableDef> twice = schemaTables();
    twice.append(*findTable(QStringLiteral("Posturi")));
    twice.back().name = QStringLiteral("POSTURI"); // one table for PostgreSQL
    EXPECT_THROW(checkSchema(twice), EDoNotSendException);
}

// One database name yields both prefixes. On MySQL and SQL Server the product database is the
// given name plus "_zrorvell", so "shop" leads to "shop_zrorvell", with "dbo" added on SQL Server.
// On PostgreSQL the prefixes are two fixed schema names and the database name doesn't appear in
// them.
TEST(SchemaTarget, DatabasesAndPrefixesPerServerType) {
    struct Case {
        ServerType type;
        const char* mainPrefix;
        const char* productPrefix;
    };
    const Case cases[] = {{ServerType::MySQL, "shop.", "shop_zrorvell."},
                          {ServerType::SQLServer, "shop.dbo.", "shop_zrorvell.dbo."},
                          {ServerType::PostgreSQL, "tavermo.", "zrorvell."}};
    for (const Case& c : cases) {
        const SchemaTarget t(c.type, QStringLiteral("shop"));
        EXPECT_EQ(t.prefix(SchemaDatabase::Main), QLatin1String(c.mainPrefix));
        EXPECT_EQ(t.prefix(SchemaDatabase::Product), QLatin1String(c.productPrefix));
    }
    // The name is pasted into statements unquoted, so the constructor is the place where it must
    // be refused. The cases are an empty name, a statement separator, a closing bracket, a leading
    // digit, and 60 plain letters, which fail by length alone.
    for (const QString& bad : {QString(), QStringLiteral("shop;DROP DATABASE x"), QStringLiteral("a]b"),
                               QStringLiteral("1shop"), QString(60, u'a')})
        EXPECT_THROW(SchemaTarget(ServerType::SQLServer, bad), EDoNotSendException) << bad.toStdString();
    // The name is valid here, so the exception can come only from the server type: the enumeration
    // knows SQLite, but a target can't be made for it.
    EXPECT_THROW(SchemaTarget(ServerType::SQLite, QStringLiteral("shop")), EDoNotSendException);
}

TEST(SchemaDdl, ColumnTypesPerServerType) {
    struct Case {
        ColumnDef column;
        const char* mysql;
        const char* sqlServer;
        const char* pg;
    };
    // One description, three spellings. The size goes into the type for the text of 100
    // characters, but 16777216 is one more than MySQL's MEDIUMTEXT and MEDIUMBLOB can hold in
    // bytes, so the LONG types are expected. The counter column is marked not null, yet no NOT
    // NULL appears: the type text leaves that out, and the CREATE TABLE statement adds it after
    // the type.
    const Case cases[] = {
        {{QStringLiteral("a"), FieldType::WideString, 100, 0, false},
         "VARCHAR(100) CHARACTER SET utf8mb4",
         "NVARCHAR(100)",
         "VARCHAR(100)"},
        {{QStringLiteral("a"), FieldType::WideMemo, 16777216, 0, false},
         "LONGTEXT CHARACTER SET utf8mb4",
         "NVARCHAR(MAX)",
         "TEXT"},
        {{QStringLiteral("a"), FieldType::Blob, 16777216, 0, false}, "LONGBLOB", "VARBINARY(MAX)", "BYTEA"},
        // Double precision everywhere: MySQL's FLOAT alone would keep a single.
        {{QStringLiteral("a"), FieldType::Float, 0, 0, false}, "DOUBLE", "FLOAT", "DOUBLE PRECISION"},
        {{QStringLiteral("a"), FieldType::BCD, 15, 2, false},
         "DECIMAL(15,2)",
         "DECIMAL(15,2)",
         "NUMERIC(15,2)"},
        {{QStringLiteral("a"), FieldType::DateTime, 0, 0, false},
         "DATETIME",
         "DATETIME",
         "TIMESTAMP WITH TIME ZONE"},
        {{QStringLiteral("a"), FieldType::AutoInc, 0, 0, true},
         "BIGINT AUTO_INCREMENT",
         "BIGINT IDENTITY",
         "BIGSERIAL"},
        {{QStringLiteral("a"), FieldType::Boolean, 1, 0, false}, "VARCHAR(1)", "VARCHAR(1)", "VARCHAR(1)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(columnTypeSql(ServerType::MySQL, c.column), QLatin1String(c.mysql));
        EXPECT_EQ(columnTypeSql(ServerType::SQLServer, c.column), QLatin1String(c.sqlServer));
        EXPECT_EQ(columnTypeSql(ServerType::PostgreSQL, c.column), QLatin1String(c.pg));
    }
    // Unknown is the type a ColumnDef has until one is set. Raising here keeps a column whose type
    // was forgotten from reaching a statement.
    EXPECT_THROW(columnTypeSql(ServerType::MySQL, {QStringLiteral("a"), FieldType::Unknown, 0, 0, false}),
                 EDoNotSendException);
}

class SqlServerScript : public ::testing::Test {
protected:
    // The order of these two members matters: they are initialised as declared, and building the
    // script reads the target. The test framework makes a new fixture object for each test, so
    // each one gets a fresh script.
    SchemaTarget target{ServerType::SQLServer, QStringLiteral("Fabrica")};
    QStringList script = schemaScript(target, {2025, 2026});

    // Compares whole list entries, including line breaks and letter case. A statement that merely
    // contains the text doesn't count, so the tests below fix the exact wording.
    bool has(const QString& statement) const { return script.contains(statement); }
};

TEST_F(SqlServerScript, CreatesBothDatabasesFirstWhenMissing) {
    // An assertion and not an expectation, because the next lines index entries 0 and 1, and a
    // shorter list would be read past its end.
    ASSERT_GE(script.size(), 2);
    // The databases must lead the script, since later statements name tables with their database
    // in front and would fail on a server that doesn't have it yet. CREATE DATABASE has no IF NOT
    // EXISTS on SQL Server, hence the DB_ID test.
    EXPECT_EQ(script[0], QStringLiteral("IF DB_ID(N'Fabrica') IS NULL CREATE DATABASE Fabrica"));
    EXPECT_EQ(script[1],
              QStringLiteral("IF DB_ID(N'Fabrica_zrorvell') IS NULL CREATE DATABASE Fabrica_zrorvell"));
}

TEST_F(SqlServerScript, EveryTableIsGuardedAndPrefixed) {
    int tables = 0;
    for (const QString& s : script)
        if (s.contains(QStringLiteral("CREATE TABLE "))) {
            ++tables;
            // The guard names the same table as the statement, with its database prefix.
            const qsizetype at = s.indexOf(QStringLiteral("CREATE TABLE ")) + 13;
            // The name starts after the 13 characters of "CREATE TABLE " and runs to the next
            // blank. From "CREATE TABLE Fabrica.dbo.Oferte_2025 (" this takes
            // "Fabrica.dbo.Oferte_2025", which is then looked for in the guard in front of the
            // statement.
            const QString name = s.mid(at, s.indexOf(u' ', at) - at);
            EXPECT_TRUE(name.startsWith(QStringLiteral("Fabrica.dbo.")) ||
                        name.startsWith(QStringLiteral("Fabrica_zrorvell.dbo.")))
                << s.toStdString();
            // The guard and the CREATE TABLE form one list entry, so they can't be separated when
            // the script is run. If the guard named another table, a second run would fail on an
            // existing table or skip a missing one.
            EXPECT_TRUE(
                s.startsWith(QStringLiteral("IF OBJECT_ID(N'") + name + QStringLiteral("', N'U') IS NULL\n")))
                << s.toStdString();
        }
    // Every whole table once, every yearly table once per year; weekly and monthly tables only
    // where rows go.
    qsizetype expected = 0;
    // The 2 is the number of years the fixture passes, 2025 and 2026, and has to change along with
    // them. Weekly and monthly tables add 0 because the script is asked for without its period
    // tables.
    for (const TableDef& t : schemaTables())
        expected += t.naming == TableNaming::Whole ? 1 : t.naming == TableNaming::Yearly ? 2 : 0;
    EXPECT_EQ(tables, expected);
    EXPECT_EQ(script.filter(QStringLiteral("CREATE TABLE Fabrica_zrorvell.dbo.ferestre2_")).size(), 0);
    // DispLivrare has no PRIMARY KEY line, so the last column ends without a comma. Its Numar is
    // kept unique by a separate index, whose statement is tested with the other unique keys below.
    EXPECT_TRUE(has(QStringLiteral("IF OBJECT_ID(N'Fabrica_zrorvell.dbo.DispLivrare', N'U') IS NULL\n"
                                   "CREATE TABLE Fabrica_zrorvell.dbo.DispLivrare (\n"
                                   "  Numar INTEGER NOT NULL,\n"
                                   "  Creat DATETIME,\n"
                                   "  CreatIn INTEGER,\n"
                                   "  CreatDe NVARCHAR(50),\n"
                                   "  Grupa INTEGER,\n"
                                   "  Livrat DATETIME,\n"
                                   "  CodTransport NVARCHAR(50),\n"
                                   "  AddFromDevice NVARCHAR(10),\n"
                                   "  Observatii NVARCHAR(MAX)\n"
                                   ")")));
    // The counterpart with a key: the clause follows the last column as one more entry, and the
    // counter column carries IDENTITY before NOT NULL.
    EXPECT_TRUE(has(QStringLiteral("IF OBJECT_ID(N'Fabrica_zrorvell.dbo.CentrComenzi_Numar', N'U') IS NULL\n"
                                   "CREATE TABLE Fabrica_zrorvell.dbo.CentrComenzi_Numar (\n"
                                   "  Numar BIGINT IDENTITY NOT NULL,\n"
                                   "  DataExecutie DATETIME,\n"
                                   "  ID NVARCHAR(50),\n"
                                   "  UltimulRefresh DATETIME,\n"
                                   "  Obs NVARCHAR(MAX),\n"
                                   "  Obs2 NVARCHAR(MAX),\n"
                                   "  PRIMARY KEY (Numar)\n"
                                   ")")));
    // The blank and bracket after the year make the filter match the table's own CREATE statement
    // and not a longer name that begins the same way. Exactly one match per year also rules out a
    // table created twice.
    for (const char* y : {"2025", "2026"})
        EXPECT_TRUE(
            script.filter(QStringLiteral("CREATE TABLE Fabrica.dbo.Oferte_%1 (").arg(QLatin1String(y)))
                .size() == 1);
}

TEST_F(SqlServerScript, UniqueKeysOfSettingsAndDispositions) {
    // SQL Server lists indexes per database and keeps their names apart per table. The guard
    // therefore reads sys.indexes of the table's own database and tests both the name and the
    // object id; the name alone could match an index of another table.
    EXPECT_TRUE(has(QStringLiteral(
        "IF NOT EXISTS (SELECT 1 FROM Fabrica_zrorvell.sys.indexes WHERE name = N'DispLivrare_UX_Numar' "
        "AND object_id = OBJECT_ID(N'Fabrica_zrorvell.dbo.DispLivrare'))\n"
        "CREATE UNIQUE INDEX DispLivrare_UX_Numar ON Fabrica_zrorvell.dbo.DispLivrare (Numar)")));
    // The collation ignores case on SQL Server: the plain columns, no lower().
    EXPECT_TRUE(has(QStringLiteral(
        "IF NOT EXISTS (SELECT 1 FROM Fabrica_zrorvell.sys.indexes WHERE name = N'SetariZROrvell_UX_Setare' "
        "AND object_id = OBJECT_ID(N'Fabrica_zrorvell.dbo.SetariZROrvell'))\n"
        "CREATE UNIQUE INDEX SetariZROrvell_UX_Setare ON Fabrica_zrorvell.dbo.SetariZROrvell (Categorie, "
        "Denumire)")));
    // The same rule for a table of the main database: the catalog, the object id and the index
    // target all switch to Fabrica together.
    EXPECT_TRUE(has(QStringLiteral(
        "IF NOT EXISTS (SELECT 1 FROM Fabrica.sys.indexes WHERE name = N'SetariDateLoc_UX_Setare' "
        "AND object_id = OBJECT_ID(N'Fabrica.dbo.SetariDateLoc'))\n"
        "CREATE UNIQUE INDEX SetariDateLoc_UX_Setare ON Fabrica.dbo.SetariDateLoc (Categorie, Denumire)")));
}

TEST_F(SqlServerScript, TextEndsEveryStatementWithGo) {
    const QString text = scriptText(ServerType::SQLServer, script);
    // GO is no SQL but a line that client tools read as the end of a batch, so it must stand alone
    // on its line. Counting as many as there are statements shows that none was joined to its
    // neighbour.
    EXPECT_EQ(text.count(QStringLiteral("\nGO\n")), script.size());
    EXPECT_FALSE(text.contains(u';'));
}

TEST(SchemaDdl, OtherServersUseIfNotExistsAndFoldingRules) {
    const SchemaTarget pg(ServerType::PostgreSQL, QStringLiteral("Fabrica"));
    const QStringList p = schemaScript(pg, {2026});
    EXPECT_TRUE(p.contains(QStringLiteral("CREATE SCHEMA IF NOT EXISTS tavermo")));
    // Both databases of the description become schemas inside one PostgreSQL database, so two
    // schemas are expected where the other servers get two databases.
    EXPECT_TRUE(p.contains(QStringLiteral("CREATE SCHEMA IF NOT EXISTS zrorvell")));
    // Case-insensitive uniqueness needs lower() on PostgreSQL.
    EXPECT_TRUE(p.contains(QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS SetariZROrvell_UX_Setare ON "
                                          "zrorvell.SetariZROrvell (lower(Categorie), lower(Denumire))")));
    const SchemaTarget my(ServerType::MySQL, QStringLiteral("Fabrica"));
    const QStringList m = schemaScript(my, {2026});
    EXPECT_TRUE(m.contains(QStringLiteral(
        "CREATE DATABASE IF NOT EXISTS Fabrica_zrorvell CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci")));
    // The index name stands without the table name here, unlike on PostgreSQL and SQL Server.
    // MySQL keeps index names per table, so UX_Numar can't clash, while PostgreSQL keeps them per
    // schema and needs the table name in front.
    EXPECT_TRUE(m.contains(QStringLiteral(
        "CREATE UNIQUE INDEX IF NOT EXISTS UX_Numar ON Fabrica_zrorvell.DispLivrare (Numar)")));
    EXPECT_EQ(m.filter(QStringLiteral("CREATE TABLE IF NOT EXISTS Fabrica.Oferte_2026 (")).size(), 1);
}

// The tracking tables: per-station columns, names per period, the indexes the shop floor's
// statements need.
TEST(SchemaModel, ElementTablesCarryTheColumnsOfEveryStation) {
    const char* elementTables[] = {"ferestre", "accesorii", "termopane", "rame", "profileunice"};
    // Tries both ends of the allowed range, 1 and 50, with the default and a small count between
    // them. The description is built for the count asked for, so each lookup must pass the same
    // number.
    for (int stations : {1, 5, kDefaultStationCount, kMaxStationCount}) {
        for (const char* name : elementTables) {
            const TableDef* t = findTable(QLatin1String(name), stations);
            ASSERT_NE(t, nullptr) << name;
            EXPECT_EQ(t->naming, TableNaming::Yearly);
            for (int n = 1; n <= stations; ++n) {
                const QStringList c = stationColumnNames(n);
                ASSERT_EQ(c.size(), 4);
                for (const QString& col : c)
                    EXPECT_NE(t->column(col), nullptr) << name << ' ' << col.toStdString();
                // Not read yet at a station: "NO", also in the rows of an older export.
                EXPECT_EQ(t->column(c[0])->defaultText, QStringLiteral("NO"));
                EXPECT_EQ(t->column(c[1])->defaultText, QStringLiteral("NO"));
                EXPECT_EQ(t->column(c[2])->type, FieldType::DateTime);
                // The fourth column has no default, so it stays null until a statement fills it,
                // unlike the first two, which start as "NO".
                EXPECT_TRUE(t->column(c[3])->defaultText.isEmpty());
            }
            // The column after the last station must be missing: with 5 stations Post5 exists and
            // Post6 doesn't. Without this test a description that carried all 50 stations
            // regardless of the count would pass.
            EXPECT_EQ(t->column(QStringLiteral("Post%1").arg(stations + 1)), nullptr) << name;
            // The defect and location columns the scan road writes.
            for (const char* c :
                 {"Defect_user", "Defect_user_cancel", "Defect_data", "Defect_info", "Defect_statie",
                  "Defect_data_ok", "Defect_user_ok", "Locatie", "DataLocatie", "Locatie_user",
                  "LocatiiTrecute", "IDUnicOferta", "CodUnicElement", "CodCicluProd", "Pachet"})
                EXPECT_NE(t->column(QLatin1String(c)), nullptr) << name << ' ' << c;
        }
    }
    // The values just outside the range, 0 and 51, and a negative one must raise before any table
    // is returned.
    for (int bad : {0, -1, kMaxStationCount + 1})
        EXPECT_THROW(schemaTables(bad), EDoNotSendException) << bad;
    // The order of the four names is part of the contract, because the loop above picks them by
    // position. The station number is written without padding, so station 1 gives Post1 and not
    // Post01.
    EXPECT_EQ(stationColumnNames(12),
              (QStringList{QStringLiteral("Post12"), QStringLiteral("Post12Secundar"),
                           QStringLiteral("Post12Data"), QStringLiteral("Post12Statie")}));
    // Columns other Parts name in single tables.
    const struct {
        const char* table;
        const char* column;
    } named[] = {{"ferestre", "WndCode"},
                 {"ferestre", "NumeFisFerestre2"},
                 {"ferestre", "Raspuns3"},
                 {"ferestre", "RastelLivrare"},
                 {"accesorii", "NumeFisAccesorii2"},
                 {"accesorii", "CodUnicElementFereastra"},
                 {"termopane", "NrTermopan"},
                 {"profileunice", "TipProfilSimpluDupaUtilizare"},
                 {"profile", "NumeFisProfile2"},
                 {"profile2", "Tab10"},
                 {"ferestre2", "Text20"},
                 {"consumelement", "PretCuTaxe"},
                 {"log", "ProcessId"},
                 {"Optimizari", "Opti2_PDF"},
                 {"CampuriSupOfCom", "UtilizatoriVizualizare"}};
    // These pairs are looked up at the default station count. The table test is an assertion
    // because its pointer is used on the next line; a missing column is merely reported, so the
    // other pairs are still tried.
    for (const auto& n : named) {
        const TableDef* t = findTable(QLatin1String(n.table));
        ASSERT_NE(t, nullptr) << n.table;
        EXPECT_NE(t->column(QLatin1String(n.column)), nullptr) << n.table << '.' << n.column;
    }
    EXPECT_EQ(findTable(QStringLiteral("log"))->column(QStringLiteral("ProcessId"))->type,
              FieldType::LargeInt);
}

TEST(SchemaModel, PeriodTableNames) {
    const TableDef* fer2 = findTable(QStringLiteral("ferestre2"));
    const TableDef* opti = findTable(QStringLiteral("Optimizari"));
    ASSERT_TRUE(fer2 && opti);
    // The period is padded to two digits, so week 5 gives "_05" and the names of one year sort in
    // period order. The yearly log table below is called without a period and gets none in its
    // name.
    EXPECT_EQ(physicalName(*fer2, 2026, 5), QStringLiteral("ferestre2_2026_05"));
    EXPECT_EQ(physicalName(*opti, 2026, 3), QStringLiteral("Optimizari_2026_03"));
    EXPECT_EQ(physicalName(*findTable(QStringLiteral("log")), 2026), QStringLiteral("log_2026"));
    // ISO weeks: 31 December can belong to the next year, 1 January to the one before.
    EXPECT_EQ(isoWeekOf(QDate(2024, 12, 31)), qMakePair(2025, 1));
    // An ISO week belongs to the year that holds its Thursday. 1 January 2021 was a Friday, so its
    // week counts as the 53rd of 2020. Combining the week with the calendar year would give 2021
    // and 53, a week that year doesn't have.
    EXPECT_EQ(isoWeekOf(QDate(2021, 1, 1)), qMakePair(2020, 53));
    // With every period: 53 weeks in 2026, 52 in 2025, twelve months each.
    const SchemaScope all{{2025, 2026}, kDefaultStationCount, true};
    EXPECT_EQ(tableInstances(*fer2, all).size(), 52 + 53);
    // The last entry is the last week of the last year, so the instances come out year by year
    // with the periods rising inside each.
    EXPECT_EQ(tableInstances(*fer2, all).back(), qMakePair(2026, 53));
    EXPECT_EQ(tableInstances(*opti, all).size(), 24);
    // With the flag off, a weekly table has no instances even though a year is given. This is the
    // case behind the zero that such tables add to the script's table count.
    EXPECT_TRUE(tableInstances(*fer2, SchemaScope{{2026}, kDefaultStationCount, false}).isEmpty());
}

// Every reading rewrites each index of its element table: the tables carry no index that no
// statement searches by.
TEST(SchemaDdl, ElementTablesCarryNoUnsearchedIndex) {
    const struct {
        const char* table;
        const char* column;
    } cases[] = {
        {"accesorii", "CodUnicOferta"}, {"accesorii", "Data"},
        {"termopane", "CodUnicOferta"}, {"termopane", "Data"},
        {"rame", "CodCicluProd"},       {"rame", "Pachet"},
        {"rame", "NrDispLivrare"},      {"profileunice", "Pachet"},
        {"profileunice", "Data"},       {"profileunice", "NrDispLivrare"},
    };
    for (const auto& c : cases) {
        const TableDef* t = findTable(QLatin1String(c.table));
        ASSERT_NE(t, nullptr) << c.table;
        // The whole column list is compared, so what is ruled out is an index on that one column
        // alone. An index that starts with the column and continues with others still passes.
        for (const IndexDef& ix : t->indexes)
            EXPECT_NE(ix.columns, QStringList{QLatin1String(c.column)}) << c.table << ' ' << c.column;
    }
}

TEST(SchemaDdl, IndexesOfTheShopFloorStatements) {
    struct Case {
        const char* table;
        QStringList columns;
    };
    const Case cases[] = {
        {"profile", {QStringLiteral("CodBare")}}, // the scan's lookup
        {"ferestre", {QStringLiteral("IDUnicOferta"), QStringLiteral("CodUnicElement")}},
        {"ferestre", {QStringLiteral("CodCicluProd")}},
        {"ferestre", {QStringLiteral("CodUnicOferta")}},
        {"ferestre", {QStringLiteral("Data")}},
        {"ferestre",
         {QStringLiteral("Post7Data"), QStringLiteral("Post7"), QStringLiteral("Post7Secundar"),
          QStringLiteral("Post7Statie")}},
        {"accesorii", {QStringLiteral("IDUnicOferta"), QStringLiteral("CodUnicElement")}},
        {"termopane", {QStringLiteral("CodBare")}},
        {"rame",
         {QStringLiteral("IDUnicOferta"), QStringLiteral("CodUnicElement"), QStringLiteral("NrRama")}},
        {"profileunice", {QStringLiteral("NrFisierCNC"), QStringLiteral("NrUnicProfil")}},
        {"profile2", {QStringLiteral("CodBare")}},
        {"ferestre2", {QStringLiteral("IDUnicOferta"), QStringLiteral("CodUnicElement")}},
        {"consumelement", {QStringLiteral("IDUnicOferta"), QStringLiteral("PrimulCodUnicElement")}},
        {"log", {QStringLiteral("Data")}},
    };
    for (const Case& c : cases) {
        const TableDef* t = findTable(QLatin1String(c.table));
        ASSERT_NE(t, nullptr) << c.table;
        bool found = false;
        // Lists are equal only with the same columns in the same order. The order matters because
        // a server searches an index from its first column on; the same columns in another order
        // would not serve the same statement.
        for (const IndexDef& ix : t->indexes)
            found = found || ix.columns == c.columns;
        EXPECT_TRUE(found) << c.table << ' ' << c.columns.join(u',').toStdString();
    }
    // MariaDB's limit of 64 indexes a table holds at the largest station count.
    for (const TableDef& t : schemaTables(kMaxStationCount))
        EXPECT_LE(t.indexes.size(), 64) << t.name.toStdString();

    // The reading moments' indexes leave out the unread rows where the server can, and hold
    // every column the counters read.
    const TableDef* fer = findTable(QStringLiteral("ferestre"));
    // Starts as an empty definition with skipNulls off. If no index has the name, the assertion
    // after the loop fails at once, before an empty index could be turned into SQL.
    IndexDef post3;
    for (const IndexDef& ix : fer->indexes)
        if (ix.name == QLatin1String("IX_Post3Data"))
            post3 = ix;
    ASSERT_TRUE(post3.skipNulls);
    EXPECT_EQ(post3.columns, (QStringList{QStringLiteral("Post3Data"), QStringLiteral("Post3"),
                                          QStringLiteral("Post3Secundar"), QStringLiteral("Post3Statie")}));
    // One definition, three statements. The null filter appears on PostgreSQL and SQL Server and
    // is dropped on MySQL, which has no filtered indexes. The texts carry no existence guard:
    // createIndexSql gives the bare statement, while the entries of the full script are guarded.
    const struct {
        ServerType type;
        const char* sql;
    } ddl[] = {{ServerType::PostgreSQL,
                "CREATE INDEX ferestre_2026_IX_Post3Data ON zrorvell.ferestre_2026 "
                "(Post3Data, Post3, Post3Secundar, Post3Statie) WHERE Post3Data IS NOT NULL"},
               {ServerType::SQLServer,
                "CREATE INDEX ferestre_2026_IX_Post3Data ON F_zrorvell.dbo.ferestre_2026 "
                "(Post3Data, Post3, Post3Secundar, Post3Statie) WHERE Post3Data IS NOT NULL"},
               {ServerType::MySQL, "CREATE INDEX IX_Post3Data ON F_zrorvell.ferestre_2026 (Post3Data, Post3, "
                                   "Post3Secundar, Post3Statie)"}};
    for (const auto& d : ddl)
        EXPECT_EQ(createIndexSql(SchemaTarget(d.type, QStringLiteral("F")), *fer, 2026, post3),
                  QLatin1String(d.sql));
}

TEST(SchemaDdl, StationColumnsKeepTheirDefaultWhenAdded) {
    const TableDef* fer = findTable(QStringLiteral("ferestre"));
    const ColumnDef* post4 = fer->column(QStringLiteral("Post4"));
    ASSERT_NE(post4, nullptr);
    // The statements say ADD without the word COLUMN, which SQL Server doesn't accept there, while
    // the other two take either form. PostgreSQL and MySQL fill the existing rows with the default
    // by themselves, so they need no extra clause.
    const struct {
        ServerType type;
        const char* sql;
    } cases[] = {
        // SQL Server gives the rows already there the default only when told so.
        {ServerType::SQLServer,
         "ALTER TABLE F_zrorvell.dbo.ferestre_2026 ADD Post4 NVARCHAR(64) DEFAULT 'NO' WITH VALUES"},
        {ServerType::PostgreSQL, "ALTER TABLE zrorvell.ferestre_2026 ADD Post4 VARCHAR(64) DEFAULT 'NO'"},
        {ServerType::MySQL,
         "ALTER TABLE F_zrorvell.ferestre_2026 ADD Post4 VARCHAR(64) CHARACTER SET utf8mb4 DEFAULT 'NO'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(addColumnSql(SchemaTarget(c.type, QStringLiteral("F")), *fer, 2026, *post4),
                  QLatin1String(c.sql));
    // A column without default is added as before.
    EXPECT_EQ(addColumnSql(SchemaTarget(ServerType::SQLServer, QStringLiteral("F")), *fer, 2026,
                           *fer->column(QStringLiteral("Post4Data"))),
              QStringLiteral("ALTER TABLE F_zrorvell.dbo.ferestre_2026 ADD Post4Data DATETIME"));
    // The weekly table's statements carry the week.
    const TableDef* fer2 = findTable(QStringLiteral("ferestre2"));
    // The period 9 must reach the table name as "09", the same form that physicalName gives. If
    // creation and naming differed, the programs would look for a table that was never made.
    const QString create =
        createTableSql(SchemaTarget(ServerType::SQLServer, QStringLiteral("F")), *fer2, 2026, 9);
    EXPECT_TRUE(create.startsWith(QStringLiteral("CREATE TABLE F_zrorvell.dbo.ferestre2_2026_09 (\n")))
        << create.toStdString();
}

TEST(SchemaDdl, MultiRowInsertPlaceholdersPerServer) {
    // Two columns are enough to show the numbering: with two rows PostgreSQL counts on across
    // them, $1 and $2, then $3 and $4. The values must therefore be bound row by row, in column
    // order. MySQL's marks have no numbers but follow the same order, 3 rows making 6 marks.
    const QStringList c{QStringLiteral("A"), QStringLiteral("B")};
    EXPECT_EQ(multiRowInsertSql(ServerType::PostgreSQL, QStringLiteral("s.t"), c, 2),
              QStringLiteral("INSERT INTO s.t (A, B) VALUES ($1, $2), ($3, $4)"));
    EXPECT_EQ(multiRowInsertSql(ServerType::MySQL, QStringLiteral("d.t"), c, 3),
              QStringLiteral("INSERT INTO d.t (A, B) VALUES (?, ?), (?, ?), (?, ?)"));
    // No rows or no columns would leave VALUES or its brackets empty, which is not valid SQL, so
    // both are refused before any text is built.
    EXPECT_THROW(multiRowInsertSql(ServerType::MySQL, QStringLiteral("d.t"), c, 0), EDoNotSendException);
    EXPECT_THROW(multiRowInsertSql(ServerType::MySQL, QStringLiteral("d.t"), {}, 1), EDoNotSendException);
    // SQL Server takes at most 2100 parameters a statement.
    EXPECT_EQ(multiRowInsertBatch(ServerType::SQLServer, 60), 33);
    // At 60 columns the expected 33 rows use 1980 parameters, a little under the limit. With 3000
    // columns the division would give 0, a row count that multiRowInsertSql refuses, so the result
    // is raised to 1.
    EXPECT_EQ(multiRowInsertBatch(ServerType::SQLServer, 3000), 1);
    EXPECT_EQ(multiRowInsertBatch(ServerType::PostgreSQL, 60), 500);
    // 300 rows of 100 columns and the 500 rows of 60 above both come to 30000 parameters, well
    // below the 65535 that a prepared statement can take on either server.
    EXPECT_EQ(multiRowInsertBatch(ServerType::MySQL, 100), 300);
}

TEST(SchemaCommand, UsageErrorsAndDdlOutput) {
    // The expected text is a fragment of the message, so its wording can change around it. Code 2
    // goes with wrong or missing arguments; code 1 is expected where the options are well formed
    // but the database name is not a plain identifier.
    struct Case {
        QStringList args;
        int code;
        const char* errorPart;
    };
    const Case cases[] = {
        {{}, 2, "no command"},
        {{QStringLiteral("drop")}, 2, "unknown command"},
        {{QStringLiteral("create"), QStringLiteral("--server"), QStringLiteral("MySQL"),
          QStringLiteral("--password"), QStringLiteral("secret")},
         2,
         "never taken from the command line"},
        {{QStringLiteral("create"), QStringLiteral("--password=secret")},
         2,
         "never taken from the command line"},
        {{QStringLiteral("ddl"), QStringLiteral("--server"), QStringLiteral("Oracle")},
         2,
         "--server must be"},
        {{QStringLiteral("ddl"), QStringLiteral("--server")}, 2, "needs a value"},
        {{QStringLiteral("ddl"), QStringLiteral("--server"), QStringLiteral("MySQL"),
          QStringLiteral("--stations"), QStringLiteral("51")},
         2,
         "--stations"},
        {{QStringLiteral("ddl"), QStringLiteral("--server"), QStringLiteral("MySQL"),
          QStringLiteral("--period-tables"), QStringLiteral("some")},
         2,
         "--period-tables"},
        {{QStringLiteral("ddl"), QStringLiteral("--server"), QStringLiteral("MySQL"),
          QStringLiteral("--years"), QStringLiteral("26")},
         2,
         "--years"},
        {{QStringLiteral("ddl"), QStringLiteral("--server"), QStringLiteral("MySQL"),
          QStringLiteral("--database"), QStringLiteral("a b")},
         1,
         "plain identifier"},
        {{QStringLiteral("create"), QStringLiteral("--server"), QStringLiteral("MySQL"),
          QStringLiteral("--host"), QStringLiteral("h"), QStringLiteral("--user"), QStringLiteral("u"),
          QStringLiteral("--database"), QStringLiteral("d"), QStringLiteral("--password-env"),
          QStringLiteral("ZR_SCHEMA_TEST_UNSET_VARIABLE")},
         2,
         "is not set"},
        {{QStringLiteral("create"), QStringLiteral("--server"), QStringLiteral("MySQL"),
          QStringLiteral("--host"), QStringLiteral("h"), QStringLiteral("--user"), QStringLiteral("u"),
          QStringLiteral("--database"), QStringLiteral("d"), QStringLiteral("--port"),
          QStringLiteral("70000")},
         2,
         "--port"},
    };
    // The test process inherits its environment, so the variable is removed first. If it happened
    // to be set, the case that expects "is not set" would get past that check.
    qunsetenv("ZR_SCHEMA_TEST_UNSET_VARIABLE");
    for (const Case& c : cases) {
        QString out, err;
        QTextStream o(&out), e(&err);
        EXPECT_EQ(runSchemaCommand(c.args, o, e), c.code) << c.errorPart;
        e.flush();
        EXPECT_TRUE(err.contains(QLatin1String(c.errorPart))) << err.toStdString();
        // The refused password must not be repeated in the message, since error output tends to
        // end up in logs and on screens. It matters for both spellings above, with the value as a
        // separate argument and after an equals sign.
        EXPECT_FALSE(err.contains(QStringLiteral("secret")));
    }
    QString out, err;
    QTextStream o(&out), e(&err);
    // The ddl command is given no host, user or password: it prints statements without connecting.
    // The server is named "SQL Server", with a blank, as one argument.
    ASSERT_EQ(
        runSchemaCommand({QStringLiteral("ddl"), QStringLiteral("--server"), QStringLiteral("SQL Server"),
                          QStringLiteral("--database"), QStringLiteral("Fabrica"), QStringLiteral("--years"),
                          QStringLiteral("2025,2026")},
                         o, e),
        0);
    o.flush();
    // The command must print exactly what the two functions return for the same database and
    // years. The exact wording is fixed by the tests above, so this one shows that the options
    // reach those functions and that nothing else is written to the output.
    EXPECT_EQ(out, scriptText(ServerType::SQLServer,
                              schemaScript(SchemaTarget(ServerType::SQLServer, QStringLiteral("Fabrica")),
                                           {2025, 2026})));

    // Asked for help, the usage goes to standard output and nothing is wrong.
    for (const char* help : {"--help", "-h"}) {
        QString usage, none;
        QTextStream uo(&usage), ue(&none);
        // The same word that counts as an error when no command is recognised must not be reported
        // here: help returns 0, and the error stream has to stay empty.
        EXPECT_EQ(runSchemaCommand({QLatin1String(help)}, uo, ue), 0);
        uo.flush();
        ue.flush();
        EXPECT_TRUE(usage.contains(QStringLiteral("create"))) << usage.toStdString();
        EXPECT_TRUE(none.isEmpty()) << none.toStdString();
    }
}

} // namespace
} // namespace zr::schema
