/*
 * Drives the filter bar above a data grid the way a user does, with real clicks and keys on a
 * shown window, and checks the records that remain in the table. Test rows are computed from the
 * row number, so expected counts can be worked out by arithmetic. The fixture shows and opens a
 * bar over 200 such rows and gathers reported errors in a list instead of displaying them; tests
 * that need another size or state build their own bar. Layout depends on posted events, so
 * positions and visibility are read after the event queue has been processed.
 */
#include "graphics/widgets/DBGridFilter.h"

#include "foundation/FunctiiGeneraleZR.h"
#include "graphics/widgets/QKComboBox.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/testing/ScreenCheck.h"
#include "translation/TZRTrsEngineV2.h"

#include "support/Screenshot.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace zr;

namespace {

// A table of windows: code, name, quantity, price, moment, day and a one-letter mark.
void fill(ClientDataSet& ds, int rows) {
    // The order of these definitions fixes the column numbers 0 to 6 that the tests use directly,
    // for example 3 for Pret and 6 for Marcaj.
    ds.FieldDefs().Add("Cod", FieldType::String, 12);
    ds.FieldDefs().Add("Denumire", FieldType::WideString, 40);
    ds.FieldDefs().Add("Cantitate", FieldType::Integer);
    ds.FieldDefs().Add("Pret", FieldType::Float);
    ds.FieldDefs().Add("Moment", FieldType::DateTime);
    ds.FieldDefs().Add("Zi", FieldType::Date);
    ds.FieldDefs().Add("Marcaj", FieldType::String, 1);
    ds.CreateDataSet();
    // Attached views are kept quiet during the appends, so that they do not follow thousands of
    // single changes. The cursor goes back to the first record once they listen again.
    ds.DisableControls();
    for (int i = 0; i < rows; ++i) {
        ds.Append();
        // The number is padded to five digits, so row 42 becomes C00042 and codes sort in row
        // order.
        ds.Fields(0)->SetAsString(QStringLiteral("C%1").arg(i, 5, 10, QLatin1Char('0')));
        ds.Fields(1)->SetAsString(i % 7 == 0 ? QStringLiteral("Fereastră %1").arg(i)
                                             : QStringLiteral("Ușă %1").arg(i));
        ds.Fields(2)->SetAsInteger(i % 50);
        ds.Fields(3)->SetAsFloat(i % 4 == 0 ? 2.5 : 10.25);
        // Moment and Zi hold the same day of a 60-day cycle starting on 1 January 2024; Moment
        // adds a time of day while Zi stays at midnight.
        ds.Fields(4)->SetAsDateTime(QDateTime(QDate(2024, 1, 1).addDays(i % 60), QTime(i % 24, 15)));
        ds.Fields(5)->SetAsDateTime(QDateTime(QDate(2024, 1, 1).addDays(i % 60), QTime(0, 0)));
        // The other rows keep a NULL mark. Of 200 rows, 67 have the X (0, 3, up to 198) and 133
        // have none.
        if (i % 3 == 0)
            ds.Fields(6)->SetAsString(QStringLiteral("X"));
        ds.Post();
    }
    ds.EnableControls();
    ds.First();
}

class FilterBar : public ::testing::Test {
protected:
    void SetUp() override { build(200); }
    // The translators are installed for the whole process and may refer to objects local to a
    // test, so they are removed before the next test can call them.
    void TearDown() override {
        InstaleazaTraducereNumeCamp(nullptr);
        InstaleazaTraducereTextGlobal(nullptr);
    }

    // The error handler is set before the table, so that errors from the first steps are gathered
    // too. If the window does not appear, the assertion ends SetUp with a fatal failure and the
    // test body is not run.
    void build(int rows) {
        fill(ds, rows);
        bar.setObjectName(QStringLiteral("dbgfOferte"));
        bar.resize(900, 420);
        bar.AfiseazaEroare = [this](const QString& m) { erori << m; };
        bar.SetCDS(&ds);
        bar.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
        bar.Open();
        QApplication::processEvents();
    }

    // Picks the upper or the lower editor of a column. The cast gives null when the editor is of
    // another kind, for example a date editor, so this also tells the kinds apart.
    QLineEdit* text(const char* field, bool sus = false) {
        return qobject_cast<QLineEdit*>(sus ? bar.EditorSus(field) : bar.EditorJos(field));
    }
    TFiltruDataEdit* data(const char* field, bool sus) {
        return qobject_cast<TFiltruDataEdit*>(sus ? bar.EditorSus(field) : bar.EditorJos(field));
    }
    // The field's index is the header's logical section number, which stays the same when columns
    // are moved. The position is relative to the header's viewport and allows for scrolling: a
    // section 80 wide at 100 gives x = 140.
    QPoint titleCentre(const char* field) {
        QHeaderView* h = bar.DBGrid()->horizontalHeader();
        const int logical = ds.FieldByName(QString::fromLatin1(field))->Index();
        return QPoint(h->sectionViewportPosition(logical) + h->sectionSize(logical) / 2, h->height() / 2);
    }
    void clickTitle(const char* field, Qt::KeyboardModifiers mods = {}) {
        // Mouse events have to go to the header's viewport, the widget that receives them, and not
        // to the header itself.
        QTest::mouseClick(bar.DBGrid()->horizontalHeader()->viewport(), Qt::LeftButton, mods,
                          titleCentre(field));
    }
    // Declared before the bar and so destroyed after it, because the bar is given a pointer to
    // this table.
    ClientDataSet ds;
    TDBGridFilter bar;
    QStringList erori;
};

TEST(FilterBarLarge, FiltersSortsAndHidesTenThousandRows) {
    ClientDataSet ds;
    fill(ds, 10000);
    TDBGridFilter bar;
    bar.setObjectName(QStringLiteral("dbgfMare"));
    QStringList erori;
    bar.AfiseazaEroare = [&](const QString& m) { erori << m; };
    bar.resize(900, 420);
    bar.SetCDS(&ds);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    // Times everything from opening to hiding columns. The limit of 20 seconds further down is a
    // wide ceiling against runaway work, not a measure of speed.
    QElapsedTimer t;
    t.start();
    bar.Open();
    ASSERT_EQ(ds.RecordCount(), 10000);

    // "Fereastră" is every 7th row; the search ignores the case of what the user types.
    qobject_cast<QLineEdit*>(bar.EditorJos("Denumire"))->setText(QStringLiteral("fereastră"));
    // For a number the upper editor holds the start of the range and the lower one its end, both
    // included, so this asks for 0 to 9.
    qobject_cast<QLineEdit*>(bar.EditorSus("Cantitate"))->setText(QStringLiteral("0"));
    qobject_cast<QLineEdit*>(bar.EditorJos("Cantitate"))->setText(QStringLiteral("9"));
    QTest::mouseClick(bar.ButtonFiltreaza(), Qt::LeftButton);
    // i % 7 == 0 and i % 50 < 10: of every 350 rows, the multiples of 7 whose rest by 50 is below 10.
    int expected = 0;
    // A block of 350 rows yields 10 matches. The 28 full blocks give 280 and the last 200 rows add
    // the offsets 0, 7, 56, 105 and 154, which makes 285.
    for (int i = 0; i < 10000; ++i)
        expected += (i % 7 == 0 && i % 50 <= 9) ? 1 : 0;
    EXPECT_EQ(ds.RecordCount(), expected);
    EXPECT_EQ(bar.DBGrid()->model()->rowCount(), expected);

    // Sort by a title click, then by a second column with Ctrl.
    QHeaderView* h = bar.DBGrid()->horizontalHeader();
    // Positions are read anew at each call, so a click still lands in the middle of its title if
    // the layout has changed in the meantime.
    auto centre = [&](int logical) {
        return QPoint(h->sectionViewportPosition(logical) + h->sectionSize(logical) / 2, h->height() / 2);
    };
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, centre(2));
    EXPECT_EQ(bar.IndexFieldNames(), "Cantitate");
    QTest::mouseClick(h->viewport(), Qt::LeftButton, Qt::ControlModifier, centre(0));
    EXPECT_EQ(bar.IndexFieldNames(), "Cantitate;Cod");
    ds.First();
    EXPECT_EQ(ds.FieldByName(u"Cantitate")->AsInteger(), 0);

    bar.SetUserHidenColumns(QStringLiteral("Pret,Marcaj"));
    EXPECT_TRUE(bar.DBGrid()->isColumnHidden(3));
    EXPECT_TRUE(bar.DBGrid()->isColumnHidden(6));
    EXPECT_EQ(bar.GetUserHidenColumns(), "Pret,Marcaj");
    EXPECT_LT(t.elapsed(), 20000);
    EXPECT_TRUE(erori.isEmpty()) << erori.join(u'\n').toStdString();

    QList<QPixmap> images;
    QPixmap arrow(16, 16);
    arrow.fill(Qt::transparent);
    QPainter p(&arrow);
    p.setBrush(Qt::darkBlue);
    p.drawPolygon(QPolygon({QPoint(3, 5), QPoint(13, 5), QPoint(8, 12)}));
    // The painter has to let go of the pixmap before it is handed on.
    p.end();
    bar.SetImageListOrd({arrow});
    QApplication::processEvents();
    // The picture is for people to look at; nothing compares it.
    test::saveScreenshot(bar, QStringLiteral("DBGridFilter"));
}

TEST_F(FilterBar, EditorsFollowResizedMovedAndScrolledColumns) {
    QHeaderView* h = bar.DBGrid()->horizontalHeader();
    // The last column may reach under the "Filtrează" button, which cuts its editor short.
    auto expectUnder = [&](const char* field, bool cut = false) {
        const int logical = ds.FieldByName(QString::fromLatin1(field))->Index();
        QWidget* ed = bar.EditorJos(field);
        // The column's left edge is the grid viewport's offset plus the section's position inside
        // it. The editor starts 3 pixels further in and is 2 narrower than the column, so a column
        // of 160 has an editor of 158.
        const int left = bar.DBGrid()->viewport()->x() + h->sectionViewportPosition(logical);
        EXPECT_EQ(ed->x(), left + 3) << field;
        if (cut)
            EXPECT_EQ(ed->x() + ed->width(), bar.ButtonFiltreaza()->x()) << field;
        else
            EXPECT_EQ(ed->width(), h->sectionSize(logical) - 2) << field;
        EXPECT_TRUE(ed->isVisible()) << field;
    };
    expectUnder("Cantitate");
    // Widening the first column pushes the later ones to the right, and their editors have to move
    // along.
    h->resizeSection(0, 160);
    QApplication::processEvents();
    expectUnder("Cantitate");
    // Moving changes the place on screen but not the logical number, so looking up a column by its
    // field still finds the right section.
    bar.DBGrid()->MoveColumn("Cantitate", 0);
    QApplication::processEvents();
    expectUnder("Cantitate");
    expectUnder("Cod");
    // Scrolled sideways: the first column leaves the view and its editors hide.
    for (int i = 0; i < 7; ++i)
        h->resizeSection(i, 300);
    // Columns of 300 pixels come to 2100 in total, far wider than the 900-pixel bar, so at the end
    // of the scroll range the column moved to the front is out of view.
    QApplication::processEvents();
    bar.DBGrid()->horizontalScrollBar()->setValue(bar.DBGrid()->horizontalScrollBar()->maximum());
    QApplication::processEvents();
    EXPECT_FALSE(bar.EditorJos("Cantitate")->isVisible());
    expectUnder("Marcaj", true);
    // A hidden column has no editors on screen.
    bar.SetUserHidenColumns(QStringLiteral("Marcaj"));
    QApplication::processEvents();
    EXPECT_FALSE(bar.EditorJos("Marcaj")->isVisible());
}

TEST_F(FilterBar, EditorsShownByColumnType) {
    // The flags stand for the upper editor, the lower editor and the operator button. Whole
    // numbers and dates take a range, text takes an operator with one value, and the
    // floating-point price takes one value alone.
    struct {
        const char* field;
        bool sus, jos, op;
    } cases[] = {
        {"Cod", false, true, true},    {"Cantitate", true, true, false}, {"Pret", false, true, false},
        {"Moment", true, true, false}, {"Zi", true, true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(bar.EditorSus(c.field)->isVisible(), c.sus) << c.field;
        EXPECT_EQ(bar.EditorJos(c.field)->isVisible(), c.jos) << c.field;
        EXPECT_EQ(bar.ButonOperator(c.field)->isVisible(), c.op) << c.field;
    }
    EXPECT_NE(data("Moment", true), nullptr);
    EXPECT_NE(data("Zi", false), nullptr);
    EXPECT_NE(text("Cantitate", true), nullptr);
}

TEST_F(FilterBar, OperatorCycleAndCancelKeepsCaptions) {
    QToolButton* op = bar.ButonOperator("Marcaj");
    // Starting from "containing", three clicks pass "ending with" and "not equal to" and stop at
    // "empty". That operator needs no value, so the editor disappears.
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(op, Qt::LeftButton);
    EXPECT_EQ(op->text(), OpVid);
    EXPECT_FALSE(bar.EditorJos("Marcaj")->isVisible());
    QTest::mouseClick(bar.ButtonFiltreaza(), Qt::LeftButton);
    EXPECT_EQ(bar.FiltruLoc(), "((Marcaj IS NULL) OR (Marcaj=''))");
    EXPECT_EQ(ds.RecordCount(), 200 - 67);

    text("Cod")->setText(QStringLiteral("C0000"));
    // Cancelling clears the typed text and the active filter but keeps the chosen operator. The
    // next click on the filter button therefore applies "empty" again and brings back 133 rows.
    bar.AnuleazaFiltru();
    EXPECT_TRUE(text("Cod")->text().isEmpty());
    EXPECT_EQ(op->text(), OpVid);
    EXPECT_EQ(bar.FiltruLoc(), "");
    EXPECT_EQ(ds.RecordCount(), 200);
    QTest::mouseClick(bar.ButtonFiltreaza(), Qt::LeftButton);
    EXPECT_EQ(ds.RecordCount(), 200 - 67);
    QTest::mouseClick(op, Qt::LeftButton);
    EXPECT_EQ(op->text(), OpNonVid);
    // After "not empty" the cycle reaches an operator that needs a value, and the editor returns.
    QTest::mouseClick(op, Qt::LeftButton);
    EXPECT_EQ(op->text(), OpIncepandCu);
    EXPECT_TRUE(bar.EditorJos("Marcaj")->isVisible());
}

TEST_F(FilterBar, EnglishOperatorCaptionsFitAndFilterByTheirKeys) {
    TZRTrsEngineV2 eng(QStringLiteral(ZR_TRANSLATION_DIR) + QLatin1Char('/'), QStringLiteral("English"));
    ASSERT_EQ(eng.LangASCIIName(), QStringLiteral("English"));
    // The function refers to the local engine, which therefore has to live as long as captions are
    // translated.
    InstaleazaTraducereTextGlobal([&eng](const QString& t) { return eng.TranslateAnyText(t); });
    // The bar was built before the translator was installed, so its operator captions have to be
    // refreshed by hand.
    bar.TraduceOperatorii();
    // The whole bar on the screen, so that what is cut is only what the bar itself cuts.
    const QRect ecran = bar.screen()->geometry();
    bar.move(ecran.topLeft());
    bar.resize(ecran.width() - 40, 420);
    // A one-letter column narrower than any caption.
    bar.DBGrid()->horizontalHeader()->resizeSection(ds.FieldByName(QStringLiteral("Marcaj"))->Index(), 30);
    QApplication::processEvents();

    // Every caption in English and wholly shown, also over the one-letter column.
    const struct {
        const QString& key;
        const char* english;
    } captions[] = {
        {OpAvandInclus, "containing"}, {OpTerminanduSeCu, "ending with"},
        {OpDiferitDe, "not equal to"}, {OpVid, "empty"},
        {OpNonVid, "not empty"},       {OpIncepandCu, "starting with"},
    };
    for (const auto& c : captions)
        for (const char* field : {"Cod", "Denumire", "Marcaj"}) {
            // The operator is set and read back as its Romanian key, while the button shows the
            // translation. Filtering goes by the key, so the language must not change it.
            bar.SeteazaOperator(field, c.key);
            QApplication::processEvents();
            QToolButton* op = bar.ButonOperator(field);
            EXPECT_EQ(op->text(), QString::fromLatin1(c.english)) << field;
            EXPECT_EQ(bar.Operator(field), c.key) << field;
            EXPECT_TRUE(op->isVisible()) << field;
            // A button narrower than its own size hint would cut the caption.
            EXPECT_GE(op->width(), op->sizeHint().width()) << field << " " << c.english;
            const QStringList probleme = zr::testing::ProblemeEcran(&bar, ecran);
            EXPECT_TRUE(probleme.isEmpty()) << probleme.join(u'\n').toStdString();
        }
    // The loop above ended on "starting with", so the operators are put back before filtering.
    for (const char* field : {"Cod", "Denumire", "Marcaj"})
        bar.SeteazaOperator(field, OpAvandInclus);

    // "containing" filters; a click steps to "ending with", which filters by the key too.
    text("Denumire")->setText(QStringLiteral("fereastră"));
    QTest::mouseClick(bar.ButtonFiltreaza(), Qt::LeftButton);
    // The multiples of 7 from 0 to 196 are 29 rows. The capital letter in the data does not
    // matter.
    EXPECT_EQ(ds.RecordCount(), 29);
    // Emptied so that this condition is not combined with the one on Cod that follows.
    text("Denumire")->clear();
    QToolButton* cod = bar.ButonOperator("Cod");
    QTest::mouseClick(cod, Qt::LeftButton);
    EXPECT_EQ(cod->text(), QStringLiteral("ending with"));
    text("Cod")->setText(QStringLiteral("5"));
    QTest::mouseClick(bar.ButtonFiltreaza(), Qt::LeftButton);
    // Codes ending in 5 run from C00005 to C00195 in steps of ten, which is 20 rows.
    EXPECT_EQ(ds.RecordCount(), 20);
    text("Cod")->clear();

    // A stored Romanian key loads and filters; a key from elsewhere falls back to "containing".
    bar.SeteazaOperator("Marcaj", QStringLiteral("vid"));
    EXPECT_EQ(bar.ButonOperator("Marcaj")->text(), QStringLiteral("empty"));
    EXPECT_FALSE(bar.EditorJos("Marcaj")->isVisible());
    QTest::mouseClick(bar.ButtonFiltreaza(), Qt::LeftButton);
    EXPECT_EQ(ds.RecordCount(), 200 - 67);
    // Here "empty" is a caption and not a key, so it is not recognised, although it is the very
    // text the button has just shown.
    bar.SeteazaOperator("Marcaj", QStringLiteral("empty"));
    EXPECT_EQ(bar.Operator("Marcaj"), OpAvandInclus);
    EXPECT_TRUE(erori.isEmpty()) << erori.join(u'\n').toStdString();
}

TEST_F(FilterBar, EventsGetBothFormsAndMayStopLocalFiltering) {
    QString literal, param;
    TArrayOfVariant params;
    int after = 0;
    bar.SetTableSQLAlias(QStringLiteral("o"));
    bar.SetFiltrareFormatSQL(true);
    bar.SetTipServerSQL(QStringLiteral("PostgreSQL"));
    // The handler receives the condition once with its values written in and once with parameters.
    // Setting the last argument to false keeps the bar from filtering the table itself.
    bar.InainteDeFiltrare = [&](TDBGridFilter* s, const QString& f, const QString& fp,
                                const TArrayOfVariant& p, bool& sw) {
        EXPECT_EQ(s, &bar);
        literal = f;
        param = fp;
        params = p;
        sw = false;
    };
    bar.DupaFiltrare = [&](TDBGridFilter*, const QString& f, const QString&, const TArrayOfVariant&) {
        EXPECT_EQ(f, literal);
        ++after;
    };
    // The outer spaces are trimmed and the text is lowered. The apostrophe is doubled in the
    // literal form but left single in the parameter, where no quoting applies.
    text("Denumire")->setText(QStringLiteral("  O'Hara "));
    QTest::keyClick(text("Denumire"), Qt::Key_Return);
    EXPECT_EQ(literal, "(LOWER(o.Denumire) LIKE N'%o''hara%')");
    EXPECT_EQ(param, "(LOWER(o.Denumire) LIKE :1000 ESCAPE '!')");
    // The list is flat: the parameter's number comes first, then its value, and the number is the
    // one named by ":1000" in the condition.
    EXPECT_EQ(params, (TArrayOfVariant{1000, QString("%o'hara%")}));
    // The event after filtering is raised once even though local filtering was refused.
    EXPECT_EQ(after, 1);
    // The handler kept the table unfiltered.
    EXPECT_FALSE(ds.Filtered());
    EXPECT_EQ(ds.RecordCount(), 200);
}

TEST_F(FilterBar, DateMonthAndInstantFilter) {
    // Fills both editors with the ends of the month, 29 February as 2024 is a leap year, and
    // filters at once without a click on the button.
    bar.SeteazaData(2, 2024, QStringLiteral("Zi"));
    EXPECT_EQ(data("Zi", true)->Valoare().toDateTime(), QDateTime(QDate(2024, 2, 1), QTime(0, 0)));
    EXPECT_EQ(data("Zi", false)->Valoare().toDateTime(), QDateTime(QDate(2024, 2, 29), QTime(0, 0)));
    // Days 31..59 of the 60-day cycle fall in February 2024.
    int expected = 0;
    // Three full cycles give 3 * 29 = 87. The remaining rows 180 to 199 fall in January and add
    // nothing.
    for (int i = 0; i < 200; ++i)
        expected += (i % 60 >= 31 && i % 60 <= 59) ? 1 : 0;
    EXPECT_EQ(ds.RecordCount(), expected);
    bar.DeseteazaData(QStringLiteral("Zi"));
    EXPECT_EQ(ds.RecordCount(), 200);

    bar.SetInstantFilter(true);
    EXPECT_FALSE(bar.ButtonFiltreaza()->isVisible());
    // In this mode typing alone filters, so no Enter is sent. C00019 does not match, because three
    // zeros follow its C.
    QTest::keyClicks(text("Cod"), QStringLiteral("C0019"));
    EXPECT_EQ(ds.RecordCount(), 10); // C00190 to C00199
}

TEST_F(FilterBar, RowLimitTextAndIndicator) {
    EXPECT_EQ(bar.ArticoleMax()->text(), "0");
    EXPECT_EQ(bar.NrArticoleMax(), 0);
    // A limit of 0 does not raise the indicator, however many records there are.
    bar.VerificaArticoleMax();
    EXPECT_FALSE(bar.ArticoleMaxVizibil());
    int changed = 0;
    bar.DupaSchimbareArticoleMax = [&](TDBGridFilter*) { ++changed; };
    // An unreadable limit reads as 100 and Enter keeps that same value.
    bar.ArticoleMax()->setText(QStringLiteral("abc"));
    EXPECT_EQ(bar.NrArticoleMax(), 100);
    // Enter writes the value that was understood back into the box and raises the change event
    // once.
    QTest::keyClick(bar.ArticoleMax(), Qt::Key_Return);
    EXPECT_EQ(bar.ArticoleMax()->text(), "100");
    EXPECT_EQ(changed, 1);
    bar.VerificaArticoleMax();
    EXPECT_TRUE(bar.ArticoleMaxVizibil());
    // The table has 200 records: a limit of 100 is reached and shows the indicator, one of 201 is
    // not and hides it.
    bar.SetNrArticoleMax(201);
    bar.VerificaArticoleMax();
    EXPECT_FALSE(bar.ArticoleMaxVizibil());
}

TEST_F(FilterBar, ColumnChooserFindsAccentedNamesAndHides) {
    // Changes the displayed name but not the field name, which is why the hidden columns below are
    // still listed as "Pret".
    InstaleazaTraducereNumeCamp(
        [](const QString& f) { return f == QLatin1String("Pret") ? QStringLiteral("PREȚ UNITAR") : f; });
    bar.DeschideColoane();
    EXPECT_TRUE(bar.ColumnChooser()->isVisible());
    EXPECT_EQ(bar.ColumnChooserList()->count(), 7);
    // The search ignores accents and case and looks at the displayed name, so "pret" finds the
    // title with the accented capital.
    QTest::keyClicks(bar.ColumnChooserSearch(), QStringLiteral("pret"));
    QApplication::processEvents();
    ASSERT_EQ(bar.ColumnChooserList()->count(), 1);
    EXPECT_EQ(bar.ColumnChooserList()->ItemText(0), QStringLiteral("PREȚ UNITAR"));
    // Index 0 refers to the narrowed list, so this unticks the match. Columns the search left out
    // keep their ticks and stay visible.
    bar.ColumnChooserList()->SetChecked(0, false);
    bar.ColumnChooserOK();
    EXPECT_FALSE(bar.ColumnChooser()->isVisible());
    EXPECT_TRUE(bar.DBGrid()->isColumnHidden(3));
    EXPECT_EQ(bar.GetUserHidenColumns(), "Pret");

    // "Toate" ticks everything back; Cancel throws the choice away.
    bar.DeschideColoane();
    bar.ColumnChooserAll()->click();
    EXPECT_TRUE(bar.ColumnChooserList()->Checked(0));
    bar.ColumnChooserCancel();
    EXPECT_TRUE(bar.DBGrid()->isColumnHidden(3));
    EXPECT_EQ(bar.GetUserHidenColumns(), "Pret");

    // A column the program hides never reaches the chooser.
    bar.HideColumn(QStringLiteral("marcaj"));
    bar.SetUserHidenColumns(QString());
    EXPECT_TRUE(bar.DBGrid()->isColumnHidden(6));
    bar.DeschideColoane();
    EXPECT_EQ(bar.ColumnChooserList()->count(), 6);
    bar.ColumnChooserOK();
}

TEST_F(FilterBar, SortTogglesAndBlobColumnsNeedTheProgram) {
    // A plain click sorts by that column alone and Ctrl adds a further one. The position role
    // counts from 0, so the second sort column reports 1.
    clickTitle("Cod");
    EXPECT_EQ(bar.IndexFieldNames(), "Cod");
    EXPECT_EQ(bar.DBGrid()->model()->headerData(0, Qt::Horizontal, TDBGridModel::SortPositionRole).toInt(),
              0);
    clickTitle("Cantitate", Qt::ControlModifier);
    EXPECT_EQ(bar.IndexFieldNames(), "Cod;Cantitate");
    EXPECT_EQ(bar.DBGrid()->model()->headerData(2, Qt::Horizontal, TDBGridModel::SortPositionRole).toInt(),
              1);
    // While another column sorts too, a plain click leaves this one as the single key. Once it is
    // the single key, the next plain click removes the sort.
    clickTitle("Cantitate");
    EXPECT_EQ(bar.IndexFieldNames(), "Cantitate");
    clickTitle("Cantitate");
    EXPECT_EQ(bar.IndexFieldNames(), "");
}

TEST_F(FilterBar, NextDuplicateFromTheMenu) {
    bar.OrderBy(QStringLiteral("Cantitate"));
    ds.First();
    // The menu entry is taken by its place, so a change in the order of the menu has to be carried
    // over here.
    QAction* dublura = bar.PopupMenu()->actions().at(3);
    dublura->trigger();
    // Quantity 0 comes from rows 0, 50, 100, 150: the second record repeats the first.
    EXPECT_EQ(ds.RecNo(), 2);
    EXPECT_EQ(ds.FieldByName(u"Cantitate")->AsInteger(), 0);
}

TEST_F(FilterBar, ErrorsAreShownAndNothingIsLost) {
    // A free filter line the table cannot read is reported; the editors stay emptied.
    bar.SetFiltruAvansat(true);
    EXPECT_TRUE(bar.EditFiltruAvansat()->isVisible());
    // The condition cannot be parsed: one error is reported and the table keeps its 200 rows. The
    // corrected line then finds rows 3, 53, 103 and 153.
    bar.EditFiltruAvansat()->setText(QStringLiteral("Cantitate >>> 3"));
    QTest::keyClick(bar.EditFiltruAvansat(), Qt::Key_Return);
    ASSERT_EQ(erori.size(), 1);
    EXPECT_EQ(ds.RecordCount(), 200);
    bar.EditFiltruAvansat()->setText(QStringLiteral("Cantitate = 3"));
    QTest::keyClick(bar.EditFiltruAvansat(), Qt::Key_Return);
    EXPECT_EQ(ds.RecordCount(), 4);

    // An extra condition the table rejects leaves the filter as it was and says why.
    bar.AnuleazaFiltru();
    text("Cod")->setText(QStringLiteral("C0000"));
    QTest::mouseClick(bar.ButtonFiltreaza(), Qt::LeftButton);
    // The code filter leaves C00000 to C00009, and that count must survive the rejected condition.
    const int before = ds.RecordCount();
    bar.SetFiltruSuplimentar(QStringLiteral("NoSuchField = 1"));
    // The list still holds the error from the first part, so the second one brings it to 2.
    EXPECT_EQ(erori.size(), 2);
    EXPECT_EQ(ds.RecordCount(), before);
}

TEST(FilterBarActivation, PendingRecordErrorIsShown) {
    ClientDataSet ds;
    // The last argument makes the field required. The appended record is left unposted with that
    // field empty, so it cannot be stored; opening the bar has to report this once and leave the
    // filter panel hidden.
    ds.FieldDefs().Add("Cod", FieldType::String, 5, true);
    ds.CreateDataSet();
    ds.Append();
    ds.FieldByName(u"Cod")->Clear();
    TDBGridFilter bar;
    QStringList erori;
    bar.AfiseazaEroare = [&](const QString& m) { erori << m; };
    bar.SetCDS(&ds);
    bar.resize(400, 200);
    bar.show();
    bar.Open();
    EXPECT_EQ(erori.size(), 1);
    EXPECT_FALSE(bar.PanelFiltru()->isVisible());
}

TEST(QKDBGridScroll, ResetOnlyWhenTheLeftmostColumnChanges) {
    ClientDataSet ds;
    fill(ds, 5);
    TQKDBGrid grid;
    grid.resize(300, 200);
    grid.SetDataSet(&ds);
    grid.show();
    for (int i = 0; i < 7; ++i)
        grid.setColumnWidth(i, 150);
    QApplication::processEvents();
    int resets = 0;
    // Attached after the columns were sized, so that the counter starts with the scrolling.
    grid.OnResetFilterPositions = [&] { ++resets; };
    // With columns of 150 pixels, an offset of 10 still shows the first one at the left edge. At
    // 200 the second column (150 to 300) has taken its place, which calls for one reset, and at
    // 220 it is still there.
    grid.horizontalScrollBar()->setValue(10);
    EXPECT_EQ(resets, 0);
    grid.horizontalScrollBar()->setValue(200);
    EXPECT_EQ(resets, 1);
    grid.horizontalScrollBar()->setValue(220);
    EXPECT_EQ(resets, 1);
}

} // namespace
