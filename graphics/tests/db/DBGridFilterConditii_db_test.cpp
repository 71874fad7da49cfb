/*
 * Runs the generated filter conditions against live database servers and compares the number of
 * rows they select. For each test the fixture creates a table with awkward values, turns one
 * column's filter into a WHERE clause with parameters, counts the matches and drops the table
 * again. The suite is repeated for the servers supplied by the live database helper, so one table
 * of expected counts has to hold on them all.
 */
#include "graphics/DBGridFilterConditii.h"

#include "platform/db/DbConnection.h"
#include "platform/testing/LiveDb.h"

#include <gtest/gtest.h>

namespace zr {
namespace {

// The parameterised condition, bound as the programs bind it, selects the same rows on every
// server, whatever quotes or backslashes the user typed.
class FilterOnServer : public testing::LiveDbTest {
protected:
    void SetUp() override {
        LiveDbTest::SetUp();
        // A skip raised in the base class ends just that function, so it has to be tested here
        // before the connection is touched.
        if (IsSkipped())
            return;
        db.setSettings(liveSettings());
        db.open();
        table = testing::liveDbUniqueName(QStringLiteral("zr_filter"));
        // PostgreSQL has no DATETIME type, hence the choice of column type by server.
        db.exec(
            QStringLiteral("CREATE TABLE %1 (Cod VARCHAR(40), Cant INTEGER, Pret DECIMAL(12,4), Moment %2)")
                .arg(table, pg() ? QStringLiteral("TIMESTAMP") : QStringLiteral("DATETIME")));
        // The values sit right at the edges: 2.5 beside 2.5001, and 23:59 beside midnight of the
        // next day, so a comparison that is slightly too wide changes a count.
        const struct {
            const char* cod;
            int cant;
            double pret;
            QDateTime moment;
        } rows[] = {
            {"O'Brien\\1", 5, 2.5, QDateTime(QDate(2024, 3, 5), QTime(23, 59))},
            {"o'brien\\2", 15, 2.5001, QDateTime(QDate(2024, 3, 6), QTime(0, 0))},
            {"Smith", 25, 3, QDateTime(QDate(2024, 3, 4), QTime(8, 0))},
            {"", 35, 4, QDateTime(QDate(2024, 3, 1), QTime(8, 0))},
            {"50%_off!", 45, 5, QDateTime(QDate(2024, 2, 1), QTime(8, 0))},
        };
        for (const auto& r : rows)
            db.exec(
                QStringLiteral("INSERT INTO %1 (Cod, Cant, Pret, Moment) VALUES (:c, :n, :p, :m)").arg(table),
                {{"c", QString::fromUtf8(r.cod)}, {"n", r.cant}, {"p", r.pret}, {"m", r.moment}});
    }
    void TearDown() override {
        // The connection is checked as well, because TearDown also runs after a SetUp that failed
        // before it could open one.
        if (!IsSkipped() && db.isOpen())
            db.exec(QStringLiteral("DROP TABLE %1").arg(table));
    }
    int count(const TColoanaFiltru& c) {
        // The alias must be the same "t" that the FROM clause declares, since the condition puts
        // it before the column names. A filter that yields no condition drops the WHERE and counts
        // the whole table.
        TOptiuniFiltru o;
        o.FiltrareLocalaPeCDS = false;
        o.TableSQLAlias = QStringLiteral("t");
        const TConditieFiltru f = ConstruiesteConditiiFiltru({c}, o);
        const QString sql =
            QStringLiteral("SELECT COUNT(*) FROM %1 t").arg(table) +
            (f.FiltruCuParam.isEmpty() ? QString() : QStringLiteral(" WHERE ") + f.FiltruCuParam);
        return db.scalar(sql, ParametriFiltru(f.Param)).toInt();
    }
    DbConnection db;
    QString table;
};

TEST_P(FilterOnServer, ParametersBindOnBothServers) {
    if (IsSkipped())
        return;
    // A lone first value means equality, so -5 finds nothing and 2.5 does not take in 2.5001. For
    // a moment it means the whole day: 5 March matches 23:59 but not the midnight after it. Two
    // values form a range with both ends included: 10 to 30 finds 15 and 25.
    struct {
        TColoanaFiltru col;
        int rows;
    } cazuri[] = {
        {{"Cod", FieldType::WideString, OpAvandInclus, QString(), QString::fromUtf8("O'BRIEN\\")}, 2},
        {{"Cod", FieldType::WideString, OpIncepandCu, QString(), QString::fromUtf8("o'brien\\2")}, 1},
        {{"Cod", FieldType::WideString, OpTerminanduSeCu, QString(), QString("off!")}, 1},
        // "%" and "_" typed by the user stay wildcards, as in the local filter.
        {{"Cod", FieldType::WideString, OpAvandInclus, QString(), QString("0__o")}, 1},
        // "diferit de" leaves out only what contains the text; NULL never matches, "" does.
        {{"Cod", FieldType::WideString, OpDiferitDe, QString(), QString("smith")}, 4},
        {{"Cod", FieldType::WideString, OpVid, QString(), QString()}, 1},
        {{"Cod", FieldType::WideString, OpNonVid, QString(), QString()}, 4},
        {{"Cant", FieldType::Integer, "", QString("10"), QString("30")}, 2},
        {{"Cant", FieldType::Integer, "", QString("-5"), QString()}, 0},
        {{"Pret", FieldType::BCD, "", QString("2.5"), QString()}, 1},
        {{"Moment", FieldType::DateTime, "", QDateTime(QDate(2024, 3, 5), QTime(0, 0)), QVariant()}, 1},
        {{"Moment", FieldType::DateTime, "", QDateTime(QDate(2024, 3, 4), QTime(0, 0)),
          QDateTime(QDate(2024, 3, 6), QTime(0, 0))},
         3},
    };
    // The message names the column, operator and value, because a failed count alone would not
    // tell which case it came from.
    for (const auto& c : cazuri)
        EXPECT_EQ(count(c.col), c.rows)
            << c.col.FieldName.toStdString() << " " << c.col.Operator.toStdString() << " "
            << c.col.Jos.toString().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Servers, FilterOnServer, testing::liveDbServers(), testing::liveDbServerName);

} // namespace
} // namespace zr
