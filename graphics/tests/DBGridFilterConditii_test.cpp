/*
 * Checks how the values typed into a grid's filter editors become a filter condition, and checks
 * the small helpers around it. ConstruiesteConditiiFiltru yields three results together: a literal
 * text, the same condition with numbered markers, and a flat list pairing each marker number with
 * its value. The table-driven cases compare all three for one column, and the multi-column tests
 * cover joining, aliases, simple mode and cancelling. A later test feeds the literal text to a
 * real ClientDataSet and counts the rows left. The remaining tests cover operator cycling, sort
 * clicks, row limits, layout, the column search and the walk to the next duplicate.
 */
#include "graphics/DBGridFilterConditii.h"

#include "platform/RegionalSettings.h"
#include "platform/dataset/ClientDataSet.h"

#include <gtest/gtest.h>

namespace zr {
namespace {

// An empty C string still gives a valid variant holding an empty string. That is a different input
// from nul, although both stand for an editor without a value.
QVariant txt(const char* s) {
    return QString::fromUtf8(s);
}
QVariant zi(int y, int m, int d) {
    return QDateTime(QDate(y, m, d), QTime(0, 0));
}
// Carries a time of day, so a range can begin inside a day rather than at midnight.
QVariant ora(int y, int m, int d, int h, int mi) {
    return QDateTime(QDate(y, m, d), QTime(h, mi));
}
// An invalid variant, the form in which the date cases pass an empty editor.
const QVariant nul;

// One row of the table below: a column's state and the three results it must give.
struct Caz {
    const char* nume;
    // Initialised in the order field name, type, operator caption, upper editor value, lower
    // editor value. The last two are easy to swap, and for floats and ranges the order changes the
    // result.
    TColoanaFiltru coloana;
    const char* literal;
    // Has the same structure as the literal, but each value is replaced by a marker; numbering
    // starts at :1000. Text conditions also gain an ESCAPE clause here that the literal lacks.
    const char* cuParam;
    // Alternates marker number and value, so a range takes four entries. It stays empty when the
    // condition needs no value, as with "vid".
    TArrayOfVariant param;
};

class ConditiiFiltru : public ::testing::TestWithParam<Caz> {};

// Runs with default options and a single column, so the part comes back without the extra
// parentheses that joining several columns adds.
TEST_P(ConditiiFiltru, OneColumn) {
    const Caz& c = GetParam();
    const TConditieFiltru r = ConstruiesteConditiiFiltru({c.coloana}, TOptiuniFiltru{});
    EXPECT_EQ(r.Filtru, QString::fromUtf8(c.literal));
    EXPECT_EQ(r.FiltruCuParam, QString::fromUtf8(c.cuParam));
    EXPECT_EQ(r.Param, c.param);
}

// Same midnight value as zi, but typed as QDateTime for the expected parameter lists.
const QDateTime ziua(int y, int m, int d) {
    return QDateTime(QDate(y, m, d), QTime(0, 0));
}

// Two integers give a closed range, one gives equality, and text that is no number counts as
// empty: "x" with 7 gives Qty = 7. Floats use one value, the upper if both are filled, widened by
// 1e-10 each way. Date-time ranges stop before the midnight after the lower value, so 31 January
// becomes < 1 February and that whole day is included. Text is lowercased. The literal doubles
// quotes, while the parameter keeps them and doubles "!", its escape mark: "Hi!" becomes %hi!!%.
INSTANTIATE_TEST_SUITE_P(
    Types, ConditiiFiltru,
    ::testing::Values(
        Caz{"IntRange",
            {"Qty", FieldType::Integer, "", txt("10"), txt("20")},
            "((Qty >= 10) and (Qty <= 20))",
            "((Qty >= :1000) and (Qty <= :1001))",
            {1000, QString("10"), 1001, QString("20")}},
        Caz{"IntUpperOnlyNegative",
            {"Qty", FieldType::SmallInt, "", txt("-10"), txt("")},
            "(Qty = -10)",
            "(Qty = :1000)",
            {1000, QString("-10")}},
        Caz{"IntLowerOnly",
            {"Qty", FieldType::LargeInt, "", txt("x"), txt("7")},
            "(Qty = 7)",
            "(Qty = :1000)",
            {1000, QString("7")}},
        // An SQL fragment typed into a number column is no number and never reaches the text.
        Caz{"IntNotANumber", {"Qty", FieldType::Integer, "", txt("1) or (1=1"), txt("")}, "", "", {}},
        Caz{"FloatUpperWins",
            {"Price", FieldType::Float, "", txt("2.5"), txt("3")},
            "((Price >= 2.4999999999) and (Price <= 2.5000000001))",
            "((Price >= :1000) and (Price <= :1001))",
            {1000, 2.5 - 1e-10, 1001, 2.5 + 1e-10}},
        Caz{"FloatLowerOnly",
            {"Price", FieldType::BCD, "", txt(""), txt("4")},
            "((Price >= 3.9999999999) and (Price <= 4.0000000001))",
            "((Price >= :1000) and (Price <= :1001))",
            {1000, 4 - 1e-10, 1001, 4 + 1e-10}},
        Caz{"DateTimeSameDay",
            {"At", FieldType::DateTime, "", zi(2024, 3, 5), zi(2024, 3, 5)},
            "((At >= '2024-03-05 00:00:00') and (At < '2024-03-06 00:00:00'))",
            "((At >= :1000) and (At < :1001))",
            {1000, ziua(2024, 3, 5), 1001, ziua(2024, 3, 6)}},
        Caz{"DateTimeLowerOnly",
            {"At", FieldType::TimeStamp, "", nul, zi(2024, 2, 29)},
            "((At >= '2024-02-29 00:00:00') and (At < '2024-03-01 00:00:00'))",
            "((At >= :1000) and (At < :1001))",
            {1000, ziua(2024, 2, 29), 1001, ziua(2024, 3, 1)}},
        Caz{"DateTimeUpperOnly",
            {"At", FieldType::DateTime, "", zi(2024, 12, 31), nul},
            "((At >= '2024-12-31 00:00:00') and (At < '2025-01-01 00:00:00'))",
            "((At >= :1000) and (At < :1001))",
            {1000, ziua(2024, 12, 31), 1001, ziua(2025, 1, 1)}},
        Caz{"DateTimeRange",
            {"At", FieldType::DateTime, "", ora(2024, 1, 1, 8, 30), zi(2024, 1, 31)},
            "((At >= '2024-01-01 08:30:00') and (At < '2024-02-01 00:00:00'))",
            "((At >= :1000) and (At < :1001))",
            {1000, QDateTime(QDate(2024, 1, 1), QTime(8, 30)), 1001, ziua(2024, 2, 1)}},
        Caz{"DateRange",
            {"Day", FieldType::Date, "", zi(2024, 1, 1), zi(2024, 1, 31)},
            "((Day >= '2024-01-01 00:00:00') and (Day < '2024-02-01 00:00:00'))",
            "((Day >= :1000) and (Day < :1001))",
            {1000, ziua(2024, 1, 1), 1001, ziua(2024, 2, 1)}},
        Caz{"DateOne",
            {"Day", FieldType::Date, "", nul, zi(2024, 1, 9)},
            "(Day = '2024-01-09 00:00:00')",
            "(Day = :1000)",
            {1000, ziua(2024, 1, 9)}},
        Caz{"DateAt1900IsEmpty", {"Day", FieldType::Date, "", zi(1900, 6, 1), nul}, "", "", {}},
        Caz{"TextContainsQuote",
            {"Name", FieldType::WideString, QString("avand inclus"), txt(""), txt("O'Brien\\X")},
            "(LOWER(Name) LIKE '%o''brien\\x%')",
            "(LOWER(Name) LIKE :1000 ESCAPE '!')",
            {1000, QString("%o'brien\\x%")}},
        Caz{"TextWithEscapeMark",
            {"Name", FieldType::String, QString("avand inclus"), txt(""), txt("Hi!")},
            "(LOWER(Name) LIKE '%hi!%')",
            "(LOWER(Name) LIKE :1000 ESCAPE '!')",
            {1000, QString("%hi!!%")}},
        Caz{"TextStartsWith",
            {"Name", FieldType::String, QString("incepand cu"), txt(""), txt("Ab")},
            "(LOWER(Name) LIKE 'ab%')",
            "(LOWER(Name) LIKE :1000 ESCAPE '!')",
            {1000, QString("ab%")}},
        Caz{"TextEndsWith",
            {"Name", FieldType::String, QString("terminadu-se cu"), txt(""), txt("Ab")},
            "(LOWER(Name) LIKE '%ab')",
            "(LOWER(Name) LIKE :1000 ESCAPE '!')",
            {1000, QString("%ab")}},
        Caz{"TextDiffers",
            {"Name", FieldType::String, QString("diferit de"), txt(""), txt("Ab")},
            "NOT(LOWER(Name) LIKE '%ab%')",
            "NOT(LOWER(Name) LIKE :1000 ESCAPE '!')",
            {1000, QString("%ab%")}},
        Caz{"TextEmpty",
            {"Name", FieldType::String, QString("vid"), txt(""), txt("ignored")},
            "((Name IS NULL) OR (Name=''))",
            "((Name IS NULL) OR (Name=''))",
            {}},
        Caz{"TextNotEmpty",
            {"Name", FieldType::String, QString("non vid"), txt(""), txt("")},
            "(NOT(Name IS NULL) AND (Name<>''))",
            "(NOT(Name IS NULL) AND (Name<>''))",
            {}},
        Caz{"MemoOnClientKeepsCase",
            {"Note", FieldType::Memo, QString("avand inclus"), txt(""), txt("AbC")},
            "(Note LIKE '%AbC%')",
            "(LOWER(Note) LIKE :1000 ESCAPE '!')",
            {1000, QString("%abc%")}},
        // A boolean column has no operator button: whatever the caption, it filters by "contains".
        Caz{"NoOperatorButton",
            {"Ok", FieldType::Boolean, QString("vid"), txt(""), txt("T")},
            "(LOWER(Ok) LIKE '%t%')",
            "(LOWER(Ok) LIKE :1000 ESCAPE '!')",
            {1000, QString("%t%")}},
        Caz{"UnknownCaption", {"Name", FieldType::String, QString("??"), txt(""), txt("a")}, "", "", {}}),
    [](const ::testing::TestParamInfo<Caz>& i) { return std::string(i.param.nume); });

// Marker numbers run on across columns. Qty takes 1000 and 1001, the empty Skip column contributes
// no part and uses up no number, and Name takes 1002.
TEST(ConditiiFiltruMulti, NumbersContinueAndPartsJoin) {
    const std::vector<TColoanaFiltru> cols = {
        {"Qty", FieldType::Integer, "", QString("1"), QString("2")},
        {"Skip", FieldType::Integer, "", QString(""), QString("")},
        {"Name", FieldType::String, OpAvandInclus, QString(""), QString("x")},
    };
    TOptiuniFiltru o;
    // With local filtering off, the alias is put before the field names, inside LOWER() as well.
    o.FiltrareLocalaPeCDS = false;
    o.TableSQLAlias = "t";
    const TConditieFiltru r = ConstruiesteConditiiFiltru(cols, o);
    // Each column's part gets its own parentheses before the AND, so an OR inside a part, as "vid"
    // produces, cannot bind to its neighbour.
    EXPECT_EQ(r.FiltruCuParam,
              "(((t.Qty >= :1000) and (t.Qty <= :1001))) AND ((LOWER(t.Name) LIKE :1002 ESCAPE '!'))");
    EXPECT_EQ(r.Param, (TArrayOfVariant{1000, QString("1"), 1001, QString("2"), 1002, QString("%x%")}));
    // Alias only in SQL form.
    o.FiltrareLocalaPeCDS = true;
    // The options object is reused with the alias still set, which shows that local filtering
    // leaves it out rather than needing it to be blank.
    EXPECT_EQ(ConstruiesteConditiiFiltru(cols, o).Filtru,
              "(((Qty >= 1) and (Qty <= 2))) AND ((LOWER(Name) LIKE '%x%'))");
    // Asking for SQL format brings the alias back into the literal text even though local
    // filtering is still on.
    o.FiltrareFormatSQL = true;
    EXPECT_TRUE(ConstruiesteConditiiFiltru(cols, o).Filtru.startsWith("(((t.Qty"));
}

// A "contains" operator with no text must give no condition at all, not a LIKE '%%' that would
// silently drop Null rows. Empty strings and invalid variants are both treated as unfilled.
TEST(ConditiiFiltruMulti, EmptyEditorsGiveNothing) {
    const std::vector<TColoanaFiltru> cols = {
        {"Qty", FieldType::Integer, "", QString(""), QString("")},
        {"At", FieldType::DateTime, "", QVariant(), QVariant()},
        {"Name", FieldType::String, OpAvandInclus, QString(""), QString("")},
    };
    const TConditieFiltru r = ConstruiesteConditiiFiltru(cols, {});
    EXPECT_TRUE(r.Filtru.isEmpty());
    EXPECT_TRUE(r.FiltruCuParam.isEmpty());
    EXPECT_TRUE(r.Param.isEmpty());
}

// Simple mode and cancelling both change how leftover editor contents are read, so each is checked
// with contents that would give another result in the normal mode.
TEST(ConditiiFiltruMulti, SimpleModeCopiesUpperAndCancelIgnoresEmptyOperators) {
    TOptiuniFiltru o;
    o.OnlySimpleFilter = true;
    // The upper value replaces the lower one, so 5 and 9 become 5 and 5. The result keeps the
    // range form instead of shrinking to Qty = 5.
    EXPECT_EQ(
        ConstruiesteConditiiFiltru({{"Qty", FieldType::Integer, "", QString("5"), QString("9")}}, o).Filtru,
        "((Qty >= 5) and (Qty <= 5))");
    // Simple mode has no operator buttons: "vid" left on a column does not apply.
    EXPECT_EQ(
        ConstruiesteConditiiFiltru({{"N", FieldType::String, OpVid, QString("a"), QString()}}, o).Filtru,
        "(LOWER(N) LIKE '%a%')");
    // Without this flag, OpNonVid gives a condition even with both editors empty, as the
    // TextNotEmpty case shows. While cancelling, it must give an empty filter.
    TOptiuniFiltru anulare;
    anulare.SeAnuleazaFiltrul = true;
    EXPECT_EQ(ConstruiesteConditiiFiltru({{"N", FieldType::String, OpNonVid, QString(), QString()}}, anulare)
                  .Filtru,
              "");
}

// The typed number follows the regional separator, but the filter text must keep a point, because
// a comma inside it would not read as one number.
TEST(ConditiiFiltruMulti, CommaDecimalLocaleGivesTheSameLiteral) {
    // A copy, not a reference: current() hands out the shared settings object that the next line
    // changes.
    const RegionalSettings saved = RegionalSettings::current();
    RegionalSettings::current().decimalSeparator = u',';
    const TConditieFiltru r =
        ConstruiesteConditiiFiltru({{"Price", FieldType::Float, "", QString("2,5"), QString()}}, {});
    // Put back straight after the call, since other tests in the same process read the same
    // settings.
    RegionalSettings::current() = saved;
    EXPECT_EQ(r.Filtru, "((Price >= 2.4999999999) and (Price <= 2.5000000001))");
}

TEST(ConditiiFiltruMulti, EventFormMarksUnicodeLiteralsExceptOnSQLite) {
    // Holds one of each shape: an empty string after an equals sign, a LIKE pattern and a date.
    // The first two gain the N prefix, the date stays plain, and for SQLite the text comes back
    // unchanged.
    const QString f = "((N IS NULL) OR (N='')) AND (LOWER(M) LIKE '%a%') AND (D = '2024-01-01 00:00:00')";
    EXPECT_EQ(FiltruFormaEveniment(f, "PostgreSQL"),
              "((N IS NULL) OR (N=N'')) AND (LOWER(M) LIKE N'%a%') AND (D = '2024-01-01 00:00:00')");
    EXPECT_EQ(FiltruFormaEveniment(f, "SQLite"), f);
}

// A condition standing alone is returned without parentheses. Once there is a second, both are
// wrapped, and a third wraps the joined pair again, so an OR inside any of them keeps its meaning.
TEST(ConditiiFiltruMulti, ExtraConditionsJoin) {
    EXPECT_EQ(FiltruCuSuplimentare("", "", ""), "");
    EXPECT_EQ(FiltruCuSuplimentare("a", "", ""), "a");
    EXPECT_EQ(FiltruCuSuplimentare("", "b", ""), "b");
    EXPECT_EQ(FiltruCuSuplimentare("a", "b", "c"), "((a) and (b)) and (c)");
}

// The order matters to users, who reach an operator by repeated steps, so the whole sequence is
// pinned.
TEST(OperatorCycle, StepsThroughAllAndBack) {
    QStringList seen;
    QString op = OpAvandInclus;
    // Each operator is recorded before stepping. Six passes therefore list the start first, and
    // the sixth step leaves op back on the start.
    for (int i = 0; i < 6; ++i) {
        seen << op;
        op = UrmatorulOperator(op);
    }
    EXPECT_EQ(seen, (QStringList{"avand inclus", "terminadu-se cu", "diferit de", "vid", "non vid",
                                 "incepand cu"}));
    EXPECT_EQ(op, OpAvandInclus);
    // An unrecognised caption restarts the cycle at "contains" instead of getting stuck.
    EXPECT_EQ(UrmatorulOperator("garbage"), OpAvandInclus);
    EXPECT_TRUE(OperatorFaraValoare(OpVid));
    EXPECT_TRUE(OperatorFaraValoare(OpNonVid));
    EXPECT_FALSE(OperatorFaraValoare(OpDiferitDe));
}

// A plain click sorts by the clicked column alone, or clears the sort when it was already the only
// one: "A" becomes "", but "A;B" becomes "A". With ctrl the column is appended, even when it is
// already listed.
TEST(SortToggle, Table) {
    struct {
        const char* inainte;
        const char* camp;
        bool ctrl;
        const char* dupa;
    } cazuri[] = {
        {"", "A", false, "A"},   {"A", "A", false, ""}, {"A;B", "A", false, "A"},    {"B", "A", false, "A"},
        {"A", "B", true, "A;B"}, {"", "B", true, "B"},  {"A;B", "A", true, "A;B;A"},
    };
    for (const auto& c : cazuri)
        EXPECT_EQ(IndexFieldNamesDupaClick(c.inainte, c.camp, c.ctrl), QString(c.dupa))
            << c.inainte << " + " << c.camp << (c.ctrl ? " ctrl" : "");
    // The position is zero-based. Spaces around names and letter case are ignored, so " b "
    // matches "B" at 1; a name that is not listed gives -1.
    EXPECT_EQ(PozitieInSortare("A; b ;;C", "B"), 1);
    EXPECT_EQ(PozitieInSortare("A;C", "B"), -1);
}

// Surrounding blanks are accepted, and "0" is a real value, not a missing one. Empty or unparsable
// text such as "12a" falls back to the second argument.
TEST(RowLimit, TextAndIndicator) {
    EXPECT_EQ(NrArticoleMaxDinText("0", 100), 0);
    EXPECT_EQ(NrArticoleMaxDinText(" 250 ", 100), 250);
    EXPECT_EQ(NrArticoleMaxDinText("", 100), 100);
    EXPECT_EQ(NrArticoleMaxDinText("12a", 100), 100);
    // Of these four calls, only the one with the flag set and equal numbers reports true; 11
    // against 10 does not.
    EXPECT_FALSE(ArticoleMaxAtins(true, 0, 10));
    EXPECT_FALSE(ArticoleMaxAtins(true, 11, 10));
    EXPECT_TRUE(ArticoleMaxAtins(true, 10, 10));
    EXPECT_FALSE(ArticoleMaxAtins(false, 10, 10));
}

TEST(FilterRowGeometry, EditorsAndHeights) {
    // The span from 100 to 180 is 80 wide. The editor starts 3 in and is 2 narrower, giving 103
    // and 78; the operator button starts 2 in and keeps the full 80.
    EXPECT_EQ(PozitieEditorFiltru(100, 180).Left, 103);
    EXPECT_EQ(PozitieEditorFiltru(100, 180).Width, 78);
    EXPECT_EQ(PozitieButonOperator(100, 180).Left, 102);
    EXPECT_EQ(PozitieButonOperator(100, 180).Width, 80);
    EXPECT_EQ(InaltimeRandFiltru(true, true, 21), 16);
    // With the first flag off, the second adds 25: 41 grows to 66.
    EXPECT_EQ(InaltimeRandFiltru(false, true, 21), 66);
    EXPECT_EQ(InaltimeRandFiltru(false, false, 21), 41);
    // Integer and DateTime show both editors, while SmallInt and Float show only the lower one.
    // Text and memo columns add the operator button to the lower editor. Simple mode leaves just
    // the upper editor, which matches its filter being built from the upper value.
    struct {
        FieldType t;
        bool simplu, sus, jos, op;
    } cazuri[] = {
        {FieldType::Integer, false, true, true, false},    {FieldType::SmallInt, false, false, true, false},
        {FieldType::Float, false, false, true, false},     {FieldType::DateTime, false, true, true, false},
        {FieldType::WideString, false, false, true, true}, {FieldType::Memo, false, false, true, true},
        {FieldType::String, true, true, false, false},
    };
    for (const auto& c : cazuri) {
        const TEditoareVizibile v = EditoareVizibile(c.t, c.simplu);
        EXPECT_EQ(v.Sus, c.sus) << fieldTypeName(c.t).toStdString();
        EXPECT_EQ(v.Jos, c.jos) << fieldTypeName(c.t).toStdString();
        EXPECT_EQ(v.Operator, c.op) << fieldTypeName(c.t).toStdString();
    }
}

// Accents are dropped on the column side too, so plain "stant" finds "Ștanțare". An empty search
// matches, so clearing the search box hides nothing.
TEST(ColumnChooserSearch, AccentAndCaseFree) {
    EXPECT_TRUE(ColoanaPotrivitaCautarii(QString::fromUtf8("DATĂ LIVRARE"), "data"));
    EXPECT_TRUE(ColoanaPotrivitaCautarii(QString::fromUtf8("Ștanțare"), "stant"));
    EXPECT_TRUE(ColoanaPotrivitaCautarii("Anything", ""));
    EXPECT_FALSE(ColoanaPotrivitaCautarii("Cantitate", "pret"));
}

// The literal form must be accepted by the in-memory table's filter and select the right rows.
TEST(ConditiiFiltruLocal, LiteralFiltersTheTable) {
    ClientDataSet ds;
    ds.FieldDefs().Add("Name", FieldType::WideString, 20);
    ds.FieldDefs().Add("Qty", FieldType::Integer);
    ds.FieldDefs().Add("Price", FieldType::Float);
    ds.FieldDefs().Add("At", FieldType::DateTime);
    ds.FieldDefs().Add("Day", FieldType::Date);
    ds.CreateDataSet();
    // The rows sit on the edges of the conditions: 23:59 and the following midnight for the day
    // limit, 2.5000001 just outside the 1e-10 band, a quote in a name, and an empty name.
    struct R {
        const char* name;
        int qty;
        double price;
        QDateTime at;
    } rows[] = {
        {"O'Brien", 5, 2.5, QDateTime(QDate(2024, 3, 5), QTime(23, 59))},
        {"Smith", 15, 2.5000001, QDateTime(QDate(2024, 3, 6), QTime(0, 0))},
        {"", 25, 3, QDateTime(QDate(2024, 3, 4), QTime(12, 0))},
    };
    for (const R& r : rows) {
        ds.Append();
        ds.FieldByName(u"Name")->SetAsString(QString::fromUtf8(r.name));
        ds.FieldByName(u"Qty")->SetAsInteger(r.qty);
        ds.FieldByName(u"Price")->SetAsFloat(r.price);
        ds.FieldByName(u"At")->SetAsDateTime(r.at);
        // Day is cut to midnight because the date literals compare against 00:00:00; keeping the
        // time would make equality fail.
        ds.FieldByName(u"Day")->SetAsDateTime(QDateTime(r.at.date(), QTime(0, 0)));
        ds.Post();
    }
    // Expected row counts. Filtering At by 5 March keeps the 23:59 row and leaves out the next
    // midnight, giving 1. "Differs from i" also gives 1: O'Brien and Smith both contain an i, and
    // the row with the empty name passes.
    struct {
        TColoanaFiltru col;
        int count;
    } cazuri[] = {
        {{"Qty", FieldType::Integer, "", QString("5"), QString("15")}, 2},
        {{"Price", FieldType::Float, "", QString("2.5"), QString()}, 1},
        {{"At", FieldType::DateTime, "", zi(2024, 3, 5), QVariant()}, 1},
        {{"At", FieldType::DateTime, "", zi(2024, 3, 4), zi(2024, 3, 5)}, 2},
        {{"Day", FieldType::Date, "", QVariant(), zi(2024, 3, 6)}, 1},
        {{"Name", FieldType::WideString, OpAvandInclus, QString(), QString("o'b")}, 1},
        {{"Name", FieldType::WideString, OpDiferitDe, QString(), QString("i")}, 1},
        {{"Name", FieldType::WideString, OpVid, QString(), QString()}, 1},
        {{"Name", FieldType::WideString, OpNonVid, QString(), QString()}, 2},
    };
    for (const auto& c : cazuri) {
        const TConditieFiltru r = ConstruiesteConditiiFiltru({c.col}, {});
        // Each pass replaces the previous filter, so the cases do not add up and need no reset
        // between them.
        ds.SetFilter(r.Filtru);
        ds.SetFiltered(true);
        EXPECT_EQ(ds.RecordCount(), c.count) << r.Filtru.toStdString();
    }
}

// Each test gets its own fixture object, so the table starts empty and without a sort.
class NextDuplicate : public ::testing::Test {
protected:
    void SetUp() override {
        ds.FieldDefs().Add("K", FieldType::Integer);
        ds.FieldDefs().Add("S", FieldType::String, 10);
        ds.CreateDataSet();
    }
    void fill(std::initializer_list<std::pair<int, const char*>> rows) {
        for (const auto& [k, s] : rows) {
            ds.Append();
            ds.FieldByName(u"K")->SetAsInteger(k);
            ds.FieldByName(u"S")->SetAsString(QString::fromUtf8(s));
            ds.Post();
        }
        // Appending leaves the cursor on the last row, and the search goes forward from the
        // current record.
        ds.First();
    }
    ClientDataSet ds;
};

TEST_F(NextDuplicate, StopsOnFirstRepeatThenOnLast) {
    fill({{1, "a"}, {2, "b"}, {2, "b"}, {3, "c"}, {3, "d"}, {4, "e"}});
    // Sorting brings equal keys next to each other. K runs 1, 2, 2, 3, 3, 4, so the walk stops on
    // record 3, the second 2, and then on record 5, the second 3.
    ds.SetIndexFieldNames("K");
    ds.First();
    CautaUrmatoareaDublura(ds, "K");
    EXPECT_EQ(ds.RecNo(), 3);
    CautaUrmatoareaDublura(ds, "K");
    EXPECT_EQ(ds.RecNo(), 5);
    // Two sort fields: 3/c and 3/d differ, so the walk ends on the last record.
    ds.SetIndexFieldNames("K;S");
    ds.First();
    // Spaces around the names and a trailing separator must not change which fields are compared.
    CautaUrmatoareaDublura(ds, " K ; S ;");
    EXPECT_EQ(ds.RecNo(), 3);
    CautaUrmatoareaDublura(ds, "K;S");
    EXPECT_EQ(ds.RecNo(), 6);
    // Any disabling of the controls during the walk has to be undone by the end, or attached views
    // would stop updating.
    EXPECT_FALSE(ds.ControlsDisabled());
}

TEST_F(NextDuplicate, NoSortMovesOneAndNoDuplicatesEndsLast) {
    fill({{1, "a"}, {2, "b"}, {3, "c"}});
    // With no sort fields there is nothing to compare, so the call moves just one record ahead.
    CautaUrmatoareaDublura(ds, "");
    EXPECT_EQ(ds.RecNo(), 2);
    // The previous call left the cursor on record 2; the second search has to start from the top
    // to cover the whole table.
    ds.First();
    CautaUrmatoareaDublura(ds, "K");
    EXPECT_EQ(ds.RecNo(), 3);
}

} // namespace
} // namespace zr
