#include "platform/Exceptions.h"
#include "platform/db/SqlStatement.h"

#include <gtest/gtest.h>

namespace zr {
namespace {

constexpr ServerType My = ServerType::MySQL;
constexpr ServerType Pg = ServerType::PostgreSQL;
constexpr ServerType Ms = ServerType::SQLServer;

TEST(SqlStatement, NamedParametersBecomePositional) {
    struct Case {
        ServerType type;
        const char* sql;
        const char* text;
        const char* params; // comma-separated, in bound order
    };
    const Case cases[] = {
        {My, "SELECT * FROM t WHERE a=:a AND b = :B", "SELECT * FROM t WHERE a=? AND b = ?", "a,B"},
        {Ms, "SELECT * FROM t WHERE a=:a AND b = :B", "SELECT * FROM t WHERE a=? AND b = ?", "a,B"},
        {Pg, "SELECT * FROM t WHERE a=:a AND b = :B", "SELECT * FROM t WHERE a=$1 AND b = $2", "a,B"},
        // The same name twice: one value, bound at each place.
        {My, "UPDATE t SET x=:1, y=:1 WHERE k=:k", "UPDATE t SET x=?, y=? WHERE k=?", "1,1,k"},
        {Pg, "UPDATE t SET x=:1, y=:1 WHERE k=:K", "UPDATE t SET x=$1, y=$2 WHERE k=$3", "1,1,K"},
        {Pg, "SELECT :a, :A", "SELECT $1, $2", "a,A"},
        // Quoted texts and identifiers are left alone.
        {My, "SELECT ':x', \":y\", `:z`, 'it''s :w' FROM t WHERE c=:c",
         "SELECT ':x', \":y\", `:z`, 'it''s :w' FROM t WHERE c=?", "c"},
        {My, "SELECT 'x\\\\y', :c", "SELECT 'x\\\\y', ?", "c"},
        {Ms, "SELECT [a:b]]c], N':x' FROM [t] WHERE c=:c", "SELECT [a:b]]c], N':x' FROM [t] WHERE c=?", "c"},
        {Pg, "SELECT \":x\"\"\" FROM t WHERE c=:c", "SELECT \":x\"\"\" FROM t WHERE c=$1", "c"},
        // Casts and assignments are not parameters.
        {Pg, "SELECT :v::int, x::text FROM t", "SELECT $1::int, x::text FROM t", "v"},
        {My, "SET @n := :n", "SET @n := ?", "n"},
        {Pg, "SELECT $$ x $$, $tag$ it's :b $tag$, :c", "SELECT $$ x $$, $tag$ it's :b $tag$, $1", "c"},
        // MySQL receives "?" as written and reads the backslash itself.
        {My, "SELECT 'a\\'?', :c", "SELECT 'a\\'?', ?", "c"},
        // Comments lose the characters the driver would take for placeholders or quotes.
        {Pg, "SELECT :a -- why? 10:30 it's\n, :b", "SELECT $1 -- why  10 30 it s\n, $2", "a,b"},
        {My, "SELECT :a # what? :x\n, :b /* :c ' */", "SELECT ? # what   x\n, ? /*  c   */", "a,b"},
        {Pg, "SELECT /* outer /* inner :x */ still :y */ :z", "SELECT /* outer /* inner  x */ still  y */ $1",
         "z"},
        // MySQL: "--" needs a blank after it to be a comment; /*! ... */ is run as code.
        {My, "SELECT 1--:a", "SELECT 1--?", "a"},
        {My, "SELECT /*!50100 :a */ 1", "SELECT /*!50100 ? */ 1", "a"},
        // Unicode names and no parameters at all.
        {My, "SELECT :Denumire_Ţară", "SELECT ?", "Denumire_Ţară"},
        {Pg, "SELECT 1", "SELECT 1", ""},
        {My, "SELECT a: FROM t", "SELECT a: FROM t", ""},
        // A parameter written against an identifier stays apart from it.
        {Pg, "SELECT * FROM t LIMIT:n", "SELECT * FROM t LIMIT $1", "n"},
        {Pg, "SELECT * FROM t LIMIT:n OFFSET:o", "SELECT * FROM t LIMIT $1 OFFSET $2", "n,o"},
        {My, "SELECT * FROM t LIMIT:n", "SELECT * FROM t LIMIT ?", "n"},
        {Pg, "SELECT x$:a", "SELECT x$ $1", "a"},
        // ":E'..'" is the parameter E before a plain text, whose backslash is a character.
        {Pg, "SELECT :E'a\\', :b", "SELECT $1 'a\\', $2", "E,b"},
        {Pg, "SELECT E'a\\\\b', :b", "SELECT E'a\\\\b', $1", "b"},
    };
    for (const Case& c : cases) {
        const DriverStatement ds = toDriverStatement(QString::fromUtf8(c.sql), c.type);
        EXPECT_EQ(ds.text, QString::fromUtf8(c.text)) << c.sql;
        EXPECT_EQ(ds.parameters.join(u','), QString::fromUtf8(c.params)) << c.sql;
        // Read again as the server reads it, the text holds exactly the bound placeholders.
        EXPECT_EQ(driverPlaceholderCount(ds.text, c.type), ds.parameters.size()) << c.sql;
    }
}

TEST(SqlStatement, RejectsWhatCannotBeBoundSafely) {
    struct Case {
        ServerType type;
        const char* sql;
    };
    const Case cases[] = {
        {My, "SELECT 'unterminated"},
        {Pg, "SELECT \"unterminated"},
        {Ms, "SELECT [unterminated"},
        {Pg, "SELECT $tag$ open"},
        {Pg, "SELECT /* open /* nested */"},
        {My, "SELECT * FROM t WHERE a = ?"}, // only named parameters
        {Pg, "SELECT * FROM t WHERE a = $1"},
        // The driver layer reads 'a\' as a whole text, so it would see ":b" as a parameter.
        {Pg, "SELECT E'a\\':b', :c"},
        // A "$" against a parameter: "$1$" is junk to the server, and set apart it would open a
        // dollar quote the text did not have.
        {Pg, "SELECT xa:x$$ :y $$"},
        // Right after a dollar quote the server reads "$4" as a placeholder of its own.
        {Pg, "SELECT $$a$$$4, :b"},
        {My, "SELECT 'a\\':b', :c"},
        {Pg, "SELECT $$ ? $$, :c"},
    };
    for (const Case& c : cases)
        EXPECT_THROW(toDriverStatement(QString::fromUtf8(c.sql), c.type), EDatabaseError) << c.sql;
    // Without parameters the text goes to the server as written, so only its own quoting counts.
    EXPECT_NO_THROW(toDriverStatement(QStringLiteral("SELECT E'a\\':b'"), Pg));
    EXPECT_TRUE(statementParameters(QStringLiteral("SELECT E'a\\':b'"), Pg).isEmpty());
}

TEST(SqlStatement, ParameterNamesOnceInOrder) {
    EXPECT_EQ(statementParameters(QStringLiteral("SELECT :b, :a, :B, ':c'"), My),
              (QStringList{QStringLiteral("b"), QStringLiteral("a")}));
}

TEST(SqlStatement, ReadOnlyStatementsAreRecognised) {
    struct Case {
        ServerType type;
        const char* sql;
        bool readOnly;
    };
    const Case cases[] = {
        {My, "SELECT * FROM t", true},
        {Pg, "  /* lead */ select x from t where y = 'INSERT';", true},
        {My, "SHOW TABLES", true},
        {Ms, "SELECT a INTO b FROM c", false},
        {Pg, "SELECT 1; DELETE FROM t", false},
        {My, "INSERT INTO t VALUES (1)", false},
        {Pg, "UPDATE t SET a = 1", false},
        {Pg, "WITH d AS (DELETE FROM t RETURNING *) SELECT * FROM d", false},
        {My, "", false},
        {My, "SELECT 'unterminated", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isReadOnlyStatement(QString::fromUtf8(c.sql), c.type), c.readOnly) << c.sql;
}

TEST(SqlStatement, ParamsIgnoreCaseAndColon) {
    SqlParams p{{QStringLiteral("Cod"), 1}, {QStringLiteral(":Nume"), QStringLiteral("x")}};
    p.set(QStringLiteral("COD"), 2);
    EXPECT_EQ(p.size(), 2);
    ASSERT_TRUE(p.find(QStringLiteral(":cod")));
    EXPECT_EQ(p.find(QStringLiteral("cod"))->toInt(), 2);
    EXPECT_TRUE(p.contains(QStringLiteral("NUME")));
    EXPECT_FALSE(p.contains(QStringLiteral("Num")));
}

// A generated statement may carry tens of thousands of parameters; matching names to values
// must not compare every name with every other (this case would then run for minutes).
TEST(SqlStatement, ManyParametersMatchTheirValues) {
    constexpr int kCount = 20000;
    QString sql = QStringLiteral("INSERT INTO t VALUES ");
    SqlParams params;
    for (int k = 0; k < kCount; ++k) {
        // Each name used twice in two spellings, with quoted text between the uses.
        sql += QStringLiteral("%1(:p%2, 'a:b', :P%2)").arg(k ? QStringLiteral(",") : QString()).arg(k);
        params.set(QStringLiteral("P%1").arg(k), -1);
    }
    for (int k = 0; k < kCount; ++k)
        params.set(QStringLiteral(":p%1").arg(k), k); // replaces, keeping the first spelling
    ASSERT_EQ(params.size(), kCount);
    EXPECT_EQ(params.names().back(), QStringLiteral("P%1").arg(kCount - 1));

    const QStringList used = statementParameters(sql, Pg);
    ASSERT_EQ(used.size(), kCount);
    EXPECT_EQ(used.back(), QStringLiteral("p%1").arg(kCount - 1));
    for (const ServerType type : {Pg, My}) {
        const DriverStatement ds = toDriverStatement(sql, type);
        ASSERT_EQ(ds.parameters.size(), 2 * kCount);
        for (int k = 0; k < kCount; ++k) {
            for (const qsizetype pos : {2 * k, 2 * k + 1}) {
                const QVariant* value = params.find(ds.parameters[pos]);
                ASSERT_TRUE(value) << ds.parameters[pos].toStdString();
                ASSERT_EQ(value->toInt(), k);
            }
        }
        EXPECT_TRUE(ds.text.endsWith(type == Pg ? QStringLiteral("($39999, 'a:b', $40000)")
                                                : QStringLiteral("(?, 'a:b', ?)")));
    }
}

} // namespace
} // namespace zr

namespace zr {
namespace {

// The values of a text statement go where its placeholders are, never into quotes or comments
// that hold a "?", and the count of statements in a text skips ";" in quotes and comments.
TEST(SqlStatement, TextStatementsTakeTheirValuesAtThePlaceholders) {
    const DriverStatement ds = toDriverStatement(
        QStringLiteral("SELECT '?;' AS q, `a?` FROM t /* ? ; */ WHERE a=:a AND b=:b -- ?\nAND c=:a"),
        ServerType::MySQL);
    ASSERT_EQ(ds.parameters.size(), 3);
    EXPECT_EQ(fillPlaceholders(ds.text, ServerType::MySQL,
                               {QStringLiteral("1"), QStringLiteral("'x'"), QStringLiteral("1")}),
              QStringLiteral("SELECT '?;' AS q, `a?` FROM t /*   ; */ WHERE a=1 AND b='x' --  \nAND c=1"));
    EXPECT_THROW(fillPlaceholders(ds.text, ServerType::MySQL, {QStringLiteral("1")}), EDatabaseError);
    EXPECT_THROW(fillPlaceholders(
                     ds.text, ServerType::MySQL,
                     {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")}),
                 EDatabaseError);

    const struct {
        const char* sql;
        int statements;
    } cases[] = {
        {"SELECT 1", 1},
        {"SELECT 1;", 1},
        {"UPDATE t SET a=';';\r\nINSERT INTO l VALUES (1)", 2},
        {"START TRANSACTION; SELECT 1 /* ; */ ; COMMIT", 3},
        {" ; ", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(statementCount(QLatin1String(c.sql), ServerType::MySQL), c.statements) << c.sql;
}

} // namespace
} // namespace zr
