// The tracking summaries live on the demo factory: the orders of a period with their progress at
// the final stations, the tracking filter, the current order's details and shares done.
#include "LiveCore.h"

#include "foundation/VerificaLoginZR.h"
#include "tracking/ZROrvellWathBaza.h"

#include <QBuffer>
#include <QDir>
#include <QImage>

namespace zr {
namespace {

using test::CoreSchemaLive;

class WathBazaLive : public CoreSchemaLive {
protected:
    std::unique_ptr<TZROrvellWathBaza> w;

    void SetUp() override {
        CoreSchemaLive::SetUp();
        if (IsSkipped())
            return;
        creeazaBazele(QStringLiteral("zr_wath"), {2025, 2026});
        ASSERT_FALSE(HasFatalFailure());
        SeteazaCheieLoginZR(QStringLiteral("ABCDEFGHIJKLMNOPQRS"), QStringLiteral("MARCAJ01"));
        creator->fillDemoSmall(
            schema::LoginKey{QStringLiteral("ABCDEFGHIJKLMNOPQRS"), QStringLiteral("MARCAJ01")});
        schema::DemoOptions o;
        o.today = kAcum.date();
        o.ordersPerYear = 6;
        creator->fillDemoOrders(o);
        pornesteCore(QStringLiteral("OP1111"));
        ASSERT_FALSE(HasFatalFailure());
        w = std::make_unique<TZROrvellWathBaza>(*core);
        w->PerioadaOf_TextTradus = QStringLiteral("2026");
        w->PosturiFinalFer() = {QStringLiteral("3"), QStringLiteral("4")};
        w->PosturiFinalAcc() = {QStringLiteral("7"), QStringLiteral("4")};
        w->PosturiFinalTerm() = {QStringLiteral("5")};
    }
    void TearDown() override {
        w.reset();
        CoreSchemaLive::TearDown();
    }

    void logheazaBirou(const char* AUser) {
        TMesajLogin m = mlOK;
        ASSERT_TRUE(core->LoginZR(QLatin1String(AUser), QLatin1String(AUser), m)) << AUser;
    }

    // The windows of an order still "NO" at a station, counted one statement per order and
    // station: what the grouped count must give.
    int ramaseDirect(const QString& AId, int APost, const char* ATabel = "ferestre") {
        const QVariant total = db().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + T(ATabel) +
                                               QStringLiteral(" WHERE IDUnicOferta=:i"),
                                           {{QStringLiteral("i"), AId}});
        if (total.toInt() == 0)
            return TZROrvellWathBaza::kFaraElemente;
        return db()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM ") + T(ATabel) +
                        QStringLiteral(" WHERE IDUnicOferta=:i AND Post%1='NO'").arg(APost),
                    {{QStringLiteral("i"), AId}})
            .toInt();
    }

    QStringList idsIncarcate() {
        QStringList l;
        TZRQuery& o = w->uqOferte();
        for (o.First(); !o.Eof(); o.Next())
            l << o.FieldByName(u"IDUnicOferta")->AsString();
        return l;
    }
};

TEST_P(WathBazaLive, OrdersOfAYearCarryTheSameCountsAsOneStatementPerStation) {
    logheazaBirou("birou");
    // Windows still open at station 4 for one order, none left at station 3 for another.
    db().exec(QStringLiteral("UPDATE ") + T("ferestre") +
              QStringLiteral(" SET Post4='NO' WHERE IDUnicOferta IN (SELECT IDUnicOferta FROM ") +
              T("ferestre") + QStringLiteral(" WHERE CodUnicElement=1) AND CodUnicElement<=2"));
    w->Refresh_2(false);
    TZRQuery& o = w->uqOferte();
    ASSERT_TRUE(o.Active());
    const QStringList ids = idsIncarcate();
    ASSERT_EQ(ids.size(), 6) << "the calendar year reads the orders of 2026 only";
    EXPECT_EQ(o.FindField(u"FinalAcc7"), nullptr) << "a five-station factory has no station 7";
    for (o.First(); !o.Eof(); o.Next()) {
        const QString id = o.FieldByName(u"IDUnicOferta")->AsString();
        EXPECT_EQ(o.FieldByName(u"TableYear")->AsString(), QStringLiteral("2026"));
        for (int p : {3, 4})
            EXPECT_EQ(o.FieldByName(QStringLiteral("FinalFer%1").arg(p))->AsInteger(), ramaseDirect(id, p))
                << id.toStdString() << " station " << p;
        EXPECT_EQ(o.FieldByName(u"FinalTerm5")->AsInteger(), ramaseDirect(id, 5, "termopane"));
        EXPECT_EQ(o.FieldByName(u"FinalAcc4")->AsInteger(), ramaseDirect(id, 4, "accesorii"));
    }
    int cuRamase = 0;
    for (o.First(); !o.Eof(); o.Next())
        cuRamase += o.FieldByName(u"FinalFer4")->AsInteger() > 0 ? 1 : 0;
    EXPECT_GE(cuRamase, 1);

    // A filter on a computed column is applied to the loaded orders, never sent to the server;
    // a filter on a real column goes with its value as a parameter.
    w->FiltruDBGridOferte.FiltruLocal = QStringLiteral("FinalFer4>0");
    w->FiltruDBGridOferte.Conditie = QStringLiteral("O.CodUnicOferta>=:1000");
    w->FiltruDBGridOferte.Param.set(QStringLiteral("1000"), 0);
    w->Refresh_2(false);
    EXPECT_EQ(o.RecordCount(), cuRamase);
    EXPECT_FALSE(o.SQLText().contains(QStringLiteral("FinalFer4>")));
    w->FiltruDBGridOferte = TFiltruDBGrid{};

    // Only orders with windows left at station 4.
    w->SetDoarNefinalizateLaPostX(true);
    w->SetPostFerComNefin(QStringLiteral("4"));
    EXPECT_TRUE(w->DoarOferteleDinOrvell());
    w->Refresh_2(false);
    EXPECT_EQ(o.RecordCount(), cuRamase);
    for (o.First(); !o.Eof(); o.Next())
        EXPECT_GT(o.FieldByName(u"FinalFer4")->AsInteger(), 0);
}

TEST_P(WathBazaLive, TrackingFilterByCycleDateAndOwnership) {
    const QVariant ciclu =
        db().scalar(QStringLiteral("SELECT MIN(CodCicluProd) FROM ") + T("ferestre", 2025));
    const QVariant idCiclu =
        db().scalar(QStringLiteral("SELECT MIN(IDUnicOferta) FROM ") + T("ferestre", 2025));
    db().exec(QStringLiteral("UPDATE ") + T("ferestre", 2025) + QStringLiteral(" SET CodCicluProd=-5"));
    db().exec(QStringLiteral("UPDATE ") + T("ferestre", 2025) +
                  QStringLiteral(" SET CodCicluProd=:c WHERE IDUnicOferta=:i"),
              {{QStringLiteral("c"), ciclu}, {QStringLiteral("i"), idCiclu}});
    w->UrmarireCl().CicluProductiePtFiltru = ciclu.toInt();

    // Right 13 finds the cycle's orders across owners, over one year back.
    logheazaBirou("birou");
    w->Refresh_2(false);
    EXPECT_EQ(idsIncarcate(), QStringList{idCiclu.toString()});

    // Without it the ownership and period conditions hold and the cycle is not applied.
    logheazaBirou("livrare");
    w->Refresh_2(false);
    EXPECT_TRUE(w->uqOferte().Active());
    EXPECT_EQ(w->uqOferte().RecordCount(), 0) << "livrare owns no order";

    // A production date: the orders whose windows were made that day.
    logheazaBirou("birou");
    w->UrmarireCl().CicluProductiePtFiltru = 0;
    const QVariant zi = db().scalar(QStringLiteral("SELECT MAX(Data) FROM ") + T("ferestre"));
    w->UrmarireCl().DataProductiePtFiltru = zi.toDateTime();
    w->Refresh_2(false);
    const QStringList zile = idsIncarcate();
    ASSERT_FALSE(zile.isEmpty());
    for (const QString& id : zile)
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT MAX(Data) FROM ") + T("ferestre") +
                                  QStringLiteral(" WHERE IDUnicOferta=:i"),
                              {{QStringLiteral("i"), id}})
                      .toDateTime()
                      .date(),
                  zi.toDateTime().date());
}

TEST_P(WathBazaLive, MissingTablesOfAYearGiveNoRowsInsteadOfAnError) {
    logheazaBirou("birou");
    // 2024 has only its second offers table; its element tables are missing altogether.
    db().exec(QStringLiteral("CREATE TABLE ") +
              (pg() ? QStringLiteral("Oferte2_2024") : baza + QStringLiteral(".Oferte2_2024")) +
              QStringLiteral(" (IDUnicOferta VARCHAR(40))"));
    w->PerioadaOf_TextTradus = QStringLiteral("2024");
    w->SetDoarOferteleDinOrvell(true);
    EXPECT_NO_THROW(w->Refresh_2(false));
    EXPECT_FALSE(w->uqOferte().Active() && w->uqOferte().RecordCount() > 0);

    // 2026 without its accessories table: the orders load, with no accessories.
    db().exec(QStringLiteral("DROP TABLE ") + T("accesorii"));
    core->ZRConn().TableExists_Orvell(T("accesorii"), true);
    w->PerioadaOf_TextTradus = QStringLiteral("2026");
    w->AccVizibil = true;
    EXPECT_NO_THROW(w->Refresh_2(false));
    EXPECT_EQ(w->uqOferte().RecordCount(), 6);
    EXPECT_FALSE(w->uqAccesorii().Active());
}

TEST_P(WathBazaLive, OrderDetailsFollowTheWindowAndShareDone) {
    logheazaBirou("birou");
    w->AccVizibil = w->TermVizibil = w->RameVizibil = w->PrUnicVizibil = true;
    int ultima = -2;
    w->After_uqOferteAfterScroll = [&](ClientDataSet&, int i) { ultima = i; };
    w->Refresh_2(false);
    TZRQuery& o = w->uqOferte();
    ASSERT_TRUE(o.Active());
    o.First();
    const QString id = o.FieldByName(u"IDUnicOferta")->AsString();
    TZRQuery& f = w->uqListaFer();
    ASSERT_TRUE(f.Active());
    const int ferestre = db().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + T("ferestre") +
                                         QStringLiteral(" WHERE IDUnicOferta=:i"),
                                     {{QStringLiteral("i"), id}})
                             .toInt();
    EXPECT_EQ(f.RecordCount(), ferestre);
    EXPECT_EQ(ultima, ferestre - 1);
    for (f.First(); !f.Eof(); f.Next())
        EXPECT_EQ(f.FieldByName(u"NrCrt")->AsInteger(), f.RecNo() - 1);
    f.First();
    EXPECT_FALSE(f.FieldByName(u"Img1")->IsNull()) << "the picture comes joined from the documents table";
    EXPECT_EQ(w->vtListaFerClona().RecordCount(), 1);
    ASSERT_TRUE(w->uqAccesorii().Active());

    // The accessories follow the selected window through CodUnicElementFereastra.
    w->SetFiltruPerFerDetaliiCom(true);
    const int cod = f.FieldByName(u"CodUnicElement")->AsInteger();
    TZRQuery& a = w->uqAccesorii();
    for (a.First(); !a.Eof(); a.Next())
        EXPECT_EQ(a.FieldByName(u"CodUnicElementFereastra")->AsInteger(), cod);

    // Share done at station 7 (accessories): half of the first window's accessories read.
    w->RefaceListaPosturi();
    const int idx = w->IndexPost(5);
    ASSERT_GE(idx, 0);
    db().exec(QStringLiteral("UPDATE ") + T("termopane") +
                  QStringLiteral(" SET Post5='NO' WHERE IDUnicOferta=:i"),
              {{QStringLiteral("i"), id}});
    db().exec(
        QStringLiteral("UPDATE ") + T("termopane") +
            QStringLiteral(" SET Post5='ion' WHERE IDUnicOferta=:i AND CodUnicElement=:c AND NrTermopan=1"),
        {{QStringLiteral("i"), id}, {QStringLiteral("c"), cod}});
    const int termFer = db().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + T("termopane") +
                                        QStringLiteral(" WHERE IDUnicOferta=:i AND CodUnicElement=:c"),
                                    {{QStringLiteral("i"), id}, {QStringLiteral("c"), cod}})
                            .toInt();
    o.Refresh();
    w->IncarcaDetaliiComanda(o);
    f.Locate(QStringLiteral("CodUnicElement"), cod);
    ASSERT_GT(termFer, 0);
    EXPECT_DOUBLE_EQ(w->ProcentScanatePerFereastraLaPostul(f, idx, QStringLiteral("Post5")), 1.0 / termFer);
    // A window kind station has no share of detail rows.
    EXPECT_EQ(w->ProcentScanatePerFereastraLaPostul(f, w->IndexPost(3), QStringLiteral("Post3")), 0.0);

    // The window drawn into a JPEG stream, as the web station shows it.
    QBuffer jpeg;
    jpeg.open(QIODevice::WriteOnly);
    bool sel = true;
    w->DeseneazaFereastraInStream(jpeg, 0, 160, 200, sel);
    EXPECT_FALSE(sel);
    QImage img;
    ASSERT_TRUE(img.loadFromData(jpeg.data(), "JPG"));
    EXPECT_EQ(img.size(), QSize(160, 200));
    QDir().mkpath(QStringLiteral("test-output"));
    img.save(QStringLiteral("test-output/fereastra_%1.png")
                 .arg(pg() ? QStringLiteral("pg") : QStringLiteral("my")));
}

INSTANTIATE_TEST_SUITE_P(Servere, WathBazaLive, testing::liveDbServers(), testing::liveDbServerName);

} // namespace
} // namespace zr
