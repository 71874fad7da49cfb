// The desktop summary-list frame on the demo factory, offscreen, with its screenshot.
#include "support/CentrLive.h"

#include "graphics/FunctiiSalvareSetari.h"
#include "graphics/widgets/DBGridFilter.h"
#include "platform/dataset/DataSetModel.h"
#include "tracking/widgets/FrameCentralizatorWidget.h"

#include <QDir>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

namespace zr {
namespace {

// The set-up of CentrDemoLive with three orders a year for 2025 and 2026.
class FrameCentrWidgetLive : public test::CentrDemoLive {
protected:
    void SetUp() override {
        CentrDemoLive::SetUp();
        // A skip in the base SetUp returns only from that function, so it must be checked again
        // before any database is created.
        if (IsSkipped())
            return;
        pornesteCentrDemo(QStringLiteral("zr_centrw"), {2025, 2026});
    }
};

TEST_P(FrameCentrWidgetLive, ShowsTheListsAndTheSelectedListsRows) {
    TFrameCentrWidget w;
    w.resize(900, 520);
    w.Initializare(*core, TTipCentr::Comezi, prog.path() + QStringLiteral("/ZROrvell_Client.ini"));
    w.InitAndOpenListaCentr();
    // Only UrmeazaTimerul starts this timer, so an active timer shows that the frame was called
    // back through FCentr.OnTimer.
    EXPECT_TRUE(w.TimerRecalc->isActive());
    EXPECT_EQ(w.TimerRecalc->interval(), TFrameCentr::kIntervalRecalculare);
    TFrameCentr& c = w.Centr();
    const int vechi = c.AdaugaCentralizator(kAcum.addDays(-7));
    const int n = c.AdaugaCentralizator(kAcum);
    ASSERT_GT(n, vechi);
    ASSERT_TRUE(c.uqListaCentr().Locate(QStringLiteral("Numar"), n));
    // The order code joins year and number: 2026 * 100000 + 1 is 202600001, paired with
    // CMD-2026-00001.
    for (int i = 1; i <= 3; ++i)
        c.AdaugaComanda(2026 * 100000 + i, 2026 * 100000 + i, QStringLiteral("CMD-2026-0000%1").arg(i));
    c.uqCentr().First();
    c.uqCentr().Edit();
    c.uqCentr().FieldByName(u"Livrat")->SetAsString(QStringLiteral("da"));
    c.uqCentr().Post();
    w.btnRecalc->click();
    w.show();
    EXPECT_TRUE(c.FrameVisible);
    EXPECT_EQ(w.dbgCentr->model()->rowCount(), 3);
    // The operator's column is editable in the grid, a counter is not.
    const auto col = [&](const char* nume) {
        return c.uqCentr().FieldByName(QString::fromLatin1(nume))->Index();
    };
    EXPECT_TRUE(w.dbgCentr->model()->flags(w.dbgCentr->model()->index(0, col("Livrat"))) &
                Qt::ItemIsEditable);
    EXPECT_FALSE(w.dbgCentr->model()->flags(w.dbgCentr->model()->index(0, col("Ferestre"))) &
                 Qt::ItemIsEditable);
    // Choosing the older list in the grid shows its (empty) rows.
    const auto alegeRand = [&](int ARand) {
        TDBGrid* g = w.dbgfListaCentr->DBGrid();
        g->setCurrentIndex(g->model()->index(ARand, 0));
    };
    // The old list's row is looked up first, then the dataset is put back on n. The frame moves
    // the record only when the chosen row differs from the current one, so without the return to n
    // the selection would change nothing. RecNo counts from 1 and grid rows from 0, hence the
    // minus one.
    ASSERT_TRUE(c.uqListaCentr().Locate(QStringLiteral("Numar"), vechi));
    const int randVechi = c.uqListaCentr().RecNo() - 1;
    ASSERT_TRUE(c.uqListaCentr().Locate(QStringLiteral("Numar"), n));
    alegeRand(randVechi);
    EXPECT_EQ(c.NumarCentr(), vechi);
    EXPECT_EQ(w.dbgCentr->model()->rowCount(), 0);
    ASSERT_TRUE(c.uqListaCentr().Locate(QStringLiteral("Numar"), n));
    alegeRand(c.uqListaCentr().RecNo() - 1);
    EXPECT_EQ(w.dbgCentr->model()->rowCount(), 3);

    QDir().mkpath(QStringLiteral("test-output"));
    // The server's short name in the file name keeps one server's picture from overwriting the
    // other's.
    EXPECT_TRUE(w.grab().save(QStringLiteral("test-output/centralizator_%1.png")
                                  .arg(pg() ? QStringLiteral("pg") : QStringLiteral("my"))));
    w.hide();
    EXPECT_FALSE(c.FrameVisible);
    w.SaveSettings();
    EXPECT_TRUE(QFile::exists(prog.path() + QStringLiteral("/ZROrvell_Client.ini")));
}

// What the user did to both grids comes back with the next frame of the same kind.
TEST_P(FrameCentrWidgetLive, KeepsBothGridsLayoutsInTheSettingsFile) {
    const QString fisier = prog.path() + QStringLiteral("/ZROrvell_Client.ini");
    // CaleSetariGriduri is shared beyond this test, so its old value is kept here and put back on
    // the last line.
    const QString caleVeche = CaleSetariGriduri;
    CaleSetariGriduri = prog.path() + u'/';
    int n = 0;
    {
        // The first frame lives in a block of its own: it is gone before the second is built, so
        // the layout can come back only through what SaveSettings stored.
        TFrameCentrWidget w;
        w.resize(900, 520);
        w.Initializare(*core, TTipCentr::Comezi, fisier);
        w.InitAndOpenListaCentr();
        n = w.Centr().AdaugaCentralizator(kAcum);
        ASSERT_TRUE(w.Centr().uqListaCentr().Locate(QStringLiteral("Numar"), n));
        w.Centr().AdaugaComanda(2026 * 100000 + 1, 2026 * 100000 + 1, QStringLiteral("CMD-2026-00001"));
        w.show();
        ASSERT_GE(w.dbgCentr->ColumnPosition(QStringLiteral("Livrat")), 0);
        // The move comes first because the width is set by position: after it, position 0 is
        // Livrat, so 123 belongs to that column.
        w.dbgCentr->MoveColumn(QStringLiteral("Livrat"), 0);
        w.dbgCentr->SetColumnWidth(0, 123);
        w.dbgfListaCentr->SetUserHidenColumns(QStringLiteral("UltimulRefresh"));
        w.SaveSettings();
    }
    TFrameCentrWidget w;
    w.resize(900, 520);
    w.show(); // widths are kept within the grid's client area
    w.Initializare(*core, TTipCentr::Comezi, fisier);
    w.InitAndOpenListaCentr();
    ASSERT_TRUE(w.Centr().uqListaCentr().Locate(QStringLiteral("Numar"), n));
    ASSERT_TRUE(w.Centr().uqCentr().Active());
    // Compared in upper case, so the letter case of the returned names does not matter.
    EXPECT_EQ(w.dbgCentr->ColumnFieldName(0).toUpper(), QStringLiteral("LIVRAT"));
    EXPECT_EQ(w.dbgCentr->ColumnWidth(0), 123);
    EXPECT_EQ(w.dbgfListaCentr->GetUserHidenColumns().toUpper(), QStringLiteral("ULTIMULREFRESH"));
    // The other kind keeps its own sections.
    TFrameCentrWidget cicluri;
    // Same settings file, other kind: a hidden column carried over from the first frame would show
    // up here.
    cicluri.Initializare(*core, TTipCentr::Cicluri, fisier);
    cicluri.InitAndOpenListaCentr();
    EXPECT_TRUE(cicluri.dbgfListaCentr->GetUserHidenColumns().isEmpty());
    CaleSetariGriduri = caleVeche;
}

INSTANTIATE_TEST_SUITE_P(Servere, FrameCentrWidgetLive, testing::liveDbServers(), testing::liveDbServerName);

} // namespace
} // namespace zr
