// The desktop summary-list frame on the demo factory, offscreen, with its screenshot.
#include "db/LiveCore.h"
#include "support/CentrDemo.h"

#include "foundation/VerificaLoginZR.h"
#include "platform/dataset/DataSetModel.h"
#include "tracking/widgets/FrameCentralizatorWidget.h"

#include <QDir>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

namespace zr {
namespace {

using test::CoreSchemaLive;

class FrameCentrWidgetLive : public CoreSchemaLive {
protected:
    void SetUp() override {
        CoreSchemaLive::SetUp();
        if (IsSkipped())
            return;
        creeazaBazele(QStringLiteral("zr_centrw"), {2025, 2026});
        ASSERT_FALSE(HasFatalFailure());
        SeteazaCheieLoginZR(QStringLiteral("ABCDEFGHIJKLMNOPQRS"), QStringLiteral("MARCAJ01"));
        creator->fillDemoSmall(
            schema::LoginKey{QStringLiteral("ABCDEFGHIJKLMNOPQRS"), QStringLiteral("MARCAJ01")});
        schema::DemoOptions o;
        o.today = kAcum.date();
        o.ordersPerYear = 3;
        creator->fillDemoOrders(o);
        test::definesteColoaneCentr(db(), P());
        pornesteCore(QStringLiteral("OP1111"));
        ASSERT_FALSE(HasFatalFailure());
        core->ZRConn().ActualizeazaCampuriCentralizator(P() + QStringLiteral("CentrComenzi_Campuri"),
                                                        P() + QStringLiteral("CentrComenzi"));
        core->uqCentrComenzi_Campuri().Refresh();
        core->uqUser().Refresh();
        TMesajLogin m = mlOK;
        ASSERT_TRUE(core->LoginZR(QStringLiteral("admin"), QStringLiteral("admin"), m));
    }
};

TEST_P(FrameCentrWidgetLive, ShowsTheListsAndTheSelectedListsRows) {
    TFrameCentrWidget w;
    w.resize(900, 520);
    w.Initializare(*core, TTipCentr::Comezi, prog.path() + QStringLiteral("/ZROrvell_Client.ini"));
    w.InitAndOpenListaCentr();
    EXPECT_TRUE(w.TimerRecalc->isActive());
    EXPECT_EQ(w.TimerRecalc->interval(), TFrameCentr::kIntervalRecalculare);
    TFrameCentr& c = w.Centr();
    const int vechi = c.AdaugaCentralizator(kAcum.addDays(-7));
    const int n = c.AdaugaCentralizator(kAcum);
    ASSERT_GT(n, vechi);
    ASSERT_TRUE(c.uqListaCentr().Locate(QStringLiteral("Numar"), n));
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
    ASSERT_TRUE(c.uqListaCentr().Locate(QStringLiteral("Numar"), vechi));
    const int randVechi = c.uqListaCentr().RecNo() - 1;
    ASSERT_TRUE(c.uqListaCentr().Locate(QStringLiteral("Numar"), n));
    w.dbgfListaCentr->selectRow(randVechi);
    EXPECT_EQ(c.NumarCentr(), vechi);
    EXPECT_EQ(w.dbgCentr->model()->rowCount(), 0);
    ASSERT_TRUE(c.uqListaCentr().Locate(QStringLiteral("Numar"), n));
    w.dbgfListaCentr->selectRow(c.uqListaCentr().RecNo() - 1);
    EXPECT_EQ(w.dbgCentr->model()->rowCount(), 3);

    QDir().mkpath(QStringLiteral("test-output"));
    EXPECT_TRUE(w.grab().save(QStringLiteral("test-output/centralizator_%1.png")
                                  .arg(pg() ? QStringLiteral("pg") : QStringLiteral("my"))));
    w.hide();
    EXPECT_FALSE(c.FrameVisible);
    w.SaveSettings();
    EXPECT_TRUE(QFile::exists(prog.path() + QStringLiteral("/ZROrvell_Client.ini")));
}

INSTANTIATE_TEST_SUITE_P(Servere, FrameCentrWidgetLive, testing::liveDbServers(), testing::liveDbServerName);

} // namespace
} // namespace zr
