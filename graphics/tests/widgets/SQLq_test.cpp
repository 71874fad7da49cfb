/*
 * Tests the SQL window, the date dialog and the export of a dataset to Excel or dBase. Some window
 * tests need no database, while the live ones run the same statements on each configured server.
 * The export dialog and the file chooser are replaced through global hooks, so the tests play the
 * user's answers. Those hooks outlive a test, so the tests that replace them put the old ones back
 * at the end.
 */
#include "graphics/widgets/SQLq.h"

#include "graphics/widgets/DBGridPatch.h"
#include "graphics/widgets/DataSet2ExcelSettings.h"
#include "graphics/widgets/QKComboBox.h"
#include "graphics/widgets/SelectieData.h"
#include "platform/Exceptions.h"
#include "platform/db/DbConnection.h"
#include "platform/testing/LiveDb.h"

#include "support/Screenshot.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace zr;

namespace {

TEST(SQLWindow, OnlyForAnAdministratorOrAnAdminBadge) {
    const TJurnalSQL log = [](const QString&) {};
    EXPECT_THROW(TFormSQL::Creeaza(nullptr, {}, log), Exception);
    // Even an administrator is refused when there is no log to write the statements to.
    EXPECT_THROW(TFormSQL::Creeaza(nullptr, {true, false}, nullptr), Exception);
    std::unique_ptr<TFormSQL> admin(TFormSQL::Creeaza(nullptr, {true, false}, log));
    std::unique_ptr<TFormSQL> badge(TFormSQL::Creeaza(nullptr, {false, true}, log));
    EXPECT_EQ(admin->windowTitle(), "SQL");
    EXPECT_TRUE(admin->windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST(SQLWindow, ExportBeforeAnyRunDoesNothing) {
    std::unique_ptr<TFormSQL> w(TFormSQL::Creeaza(nullptr, {true, false}, [](const QString&) {}));
    int asked = 0;
    const auto saved = AlegeFisierDS2Excel;
    AlegeFisierDS2Excel = [&](QWidget*, const QString&) {
        ++asked;
        return QString();
    };
    w->ExportainformatExcel1Click();
    AlegeFisierDS2Excel = saved;
    // With no result to export, the user is not even asked for a file name.
    EXPECT_EQ(asked, 0);
}

class SQLWindowLive : public zr::testing::LiveDbTest {
protected:
    void SetUp() override {
        LiveDbTest::SetUp();
        // A skip in the base SetUp returns from that method only, so this one has to stop by
        // itself before it opens a connection.
        if (IsSkipped())
            return;
        db.setSettings(liveSettings());
        db.open();
        w.reset(TFormSQL::Creeaza(nullptr, {false, true}, [this](const QString& sql) { logged << sql; }));
        w->SetConexiune(&db);
        // Messages go into a list, so a failing statement does not open a box that waits for the
        // user.
        w->AfiseazaEroare = [this](const QString& m) { errors << m; };
    }
    // Declared before w, so the window is destroyed first, while the connection it was given still
    // exists.
    DbConnection db;
    std::unique_ptr<TFormSQL> w;
    QStringList logged, errors;
};

TEST_P(SQLWindowLive, RunsLogsAndReportsErrors) {
    if (IsSkipped())
        return;
    w->Memo1->setPlainText(QStringLiteral("SELECT 1 AS a UNION ALL SELECT 2"));
    QTest::mouseClick(w->btnExecuta, Qt::LeftButton);
    EXPECT_EQ(w->lblRecCount->text(), "2 records");
    EXPECT_EQ(w->DBGrid1->model()->rowCount(), 2);
    w->Memo1->setPlainText(QStringLiteral("SELECT 1 AS a FROM (SELECT 1 AS b) x WHERE 1 = 0"));
    w->btnExecutaClick();
    EXPECT_EQ(w->lblRecCount->text(), "0 records");
    w->Memo1->setPlainText(QStringLiteral("SELEC nothing"));
    w->btnExecutaClick();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(w->lblRecCount->text(), "0 records");
    EXPECT_FALSE(w->uq1.Active());
    // The failed statement counts too: all three were logged, the last one with its wrong text.
    EXPECT_EQ(logged.size(), 3);
    EXPECT_EQ(logged.last(), "SELEC nothing");
    w->Memo1->setPlainText(QStringLiteral("SELECT 'Ușă' AS denumire, 12 AS cantitate"));
    w->btnExecutaClick();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    test::saveScreenshot(*w,
                         pg() ? QStringLiteral("SQLWindow_PostgreSQL") : QStringLiteral("SQLWindow_MariaDB"));
}

INSTANTIATE_TEST_SUITE_P(Servers, SQLWindowLive, zr::testing::liveDbServers(), zr::testing::liveDbServerName);

TEST(DateDialog, OpensOnTheCurrentDate) {
    TFormSelectieData d;
    d.DateTimePicker1->setDate(QDate(2001, 1, 1));
    d.show();
    EXPECT_EQ(d.DateTimePicker1->date(), QDate::currentDate());
    d.hide();
    // The old date is set again while the dialog is hidden, which proves that every show, not just
    // the first, returns to today.
    d.DateTimePicker1->setDate(QDate(2001, 1, 1));
    d.show();
    EXPECT_EQ(d.DateTimePicker1->date(), QDate::currentDate());
}

TEST(ExportDialog, CancelWritesNothingAndOkRemembers) {
    QTemporaryDir dir;
    FolderSetariDS2Excel = dir.path();
    ClientDataSet ds;
    ds.FieldDefs().Add("Cod", FieldType::String, 5);
    ds.FieldDefs().Add("Cant", FieldType::Integer);
    ds.CreateDataSet();
    ds.Append();
    ds.FieldByName(u"Cod")->SetAsString("A1");
    ds.FieldByName(u"Cant")->SetAsInteger(3);
    ds.Post();
    const auto savedExec = ExecutaDialogDS2Excel;
    const auto savedFile = AlegeFisierDS2Excel;
    QStringList ticksSeen;
    ExecutaDialogDS2Excel = [&](QDialog& d) {
        auto& f = static_cast<TFormSetariDS2Excel&>(d);
        // Notes how many fields are ticked when the dialog opens, which shows what was remembered
        // from the last run.
        ticksSeen << QString::number(f.CL->CheckedItemsText().size());
        return int(QDialog::Rejected);
    };
    AlegeFisierDS2Excel = [&](QWidget*, const QString&) { return dir.filePath("out.xls"); };
    ExportDataSet2Excel(ds, "cdsComenzi", "");
    EXPECT_FALSE(QFile::exists(dir.filePath("out.xlsx")));
    // A cancelled dialog leaves neither an exported file nor saved settings.
    EXPECT_FALSE(QFile::exists(FisierSetariDS2Excel()));

    ExecutaDialogDS2Excel = [&](QDialog& d) {
        auto& f = static_cast<TFormSetariDS2Excel&>(d);
        // Ticks both fields and then unticks the first, so "Cant" alone is exported and
        // remembered.
        f.cbxToate->click();
        f.CL->SetChecked(0, false);
        return int(QDialog::Accepted);
    };
    ExportDataSet2Excel(ds, "cdsComenzi", "");
    // "out.xls" is saved as "out.xlsx", not "out.xls.xlsx".
    EXPECT_TRUE(QFile::exists(dir.filePath("out.xlsx")));
    EXPECT_FALSE(QFile::exists(dir.filePath("out.xls.xlsx")));
    const TAlegereDS2Excel a = CitesteAlegereDS2Excel(ds, "cdsComenzi");
    EXPECT_EQ(a.Campuri, QStringList{"Cant"});

    // dBase asked: the file goes beside, as ".dbf".
    ExecutaDialogDS2Excel = [&](QDialog& d) {
        auto& f = static_cast<TFormSetariDS2Excel&>(d);
        ticksSeen << QString::number(f.CL->CheckedItemsText().size());
        f.cbxDBF->setChecked(true);
        return int(QDialog::Accepted);
    };
    ExportDataSet2Excel(ds, "cdsComenzi", "");
    EXPECT_TRUE(QFile::exists(dir.filePath("out.dbf")));
    // The first dialog opened with nothing ticked, and the last with the one field remembered. The
    // accepted dialog in between adds no entry.
    EXPECT_EQ(ticksSeen, (QStringList{"0", "1"}));
    ExecutaDialogDS2Excel = savedExec;
    AlegeFisierDS2Excel = savedFile;
    FolderSetariDS2Excel.clear();
}

} // namespace
