// Summary lists live on the demo factory: counters of the rows, column sums of the lists, an
// empty list, an order two years old, operator edits with their stamps, the shared ten-minute
// recalculation.
#include "support/CentrLive.h"

#include "foundation/VerificaLoginZR.h"
#include "graphics/tests/support/LoggingCanvas.h"
#include "platform/Exceptions.h"
#include "tracking/FrameCentralizator.h"

namespace zr {
namespace {

// Runs a TFrameCentr against demo databases and compares what it shows and stores with figures the
// tests compute through their own SQL. SetUp builds the databases and opens the frame; a test then
// makes a list current, adds orders to it, and reads the order rows from uqCentr() and the list
// sums from uqListaCentr(). Both queries are cursors shared by a test and its helpers, so the
// current list and row decide what the next call acts on. The last test needs no stored rows and
// checks only the drawing of counter cells.
class CentrLive : public test::CentrDemoLive {
protected:
    TFrameCentr frame;

    void SetUp() override {
        CentrDemoLive::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be asked about
        // here before anything touches a database.
        if (IsSkipped())
            return;
        pornesteCentrDemo(QStringLiteral("zr_centr"), {2024, 2025, 2026});
        // A fatal assertion inside the start helper also ends only the helper; without this check
        // the next line could dereference a core that was never made.
        ASSERT_FALSE(HasFatalFailure());
        // Initializare comes first because it gives the frame its core and ini file; only then can
        // the lists be opened. The ini lives in the test's temporary folder.
        frame.Initializare(*core, TTipCentr::Comezi, prog.path() + QStringLiteral("/ZROrvell_Client.ini"));
        frame.InitAndOpenListaCentr();
    }

    // Counts an order's windows directly in the table, as the independent figure for the frame's
    // counters. Windows are kept in one table per year, so AAn must match the order's year. ACond
    // is pasted into the SQL as it is, so it must be a literal condition; the default 1=1 keeps
    // every row.
    int ferestre(int ACod, const char* ACond = "1=1", int AAn = 2026) {
        return db()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM ") + T("ferestre", AAn) +
                        QStringLiteral(" WHERE CodUnicComanda=:c AND ") + QLatin1String(ACond),
                    {{QStringLiteral("c"), ACod}})
            .toInt();
    }
    // Adds a list and leaves it current. AdaugaComanda takes no list number, so the orders a test
    // adds next go to this list.
    int listaNoua(const QDateTime& AData) {
        const int n = frame.AdaugaCentralizator(AData);
        EXPECT_TRUE(frame.uqListaCentr().Locate(QStringLiteral("Numar"), n));
        EXPECT_EQ(frame.NumarCentr(), n);
        return n;
    }
    // Refreshes before reading, so the sums come from the database and not from rows loaded
    // earlier. It returns the raw variant so a caller can tell NULL from 0, and it leaves the list
    // cursor on ANumar.
    QVariant valoareLista(int ANumar, const char* ACamp) {
        TZRQuery& l = frame.uqListaCentr();
        l.Refresh();
        EXPECT_TRUE(l.Locate(QStringLiteral("Numar"), ANumar));
        return l.FieldByName(QString::fromLatin1(ACamp))->Value();
    }
};

TEST_P(CentrLive, OrdersAddedToAListGetTheirCountersAndTheListItsSums) {
    // The empty list is made first so that the second one is current when the orders are added.
    const int gol = listaNoua(kAcum.addDays(-1));
    const int n = listaNoua(kAcum);
    // Order codes are the year times 100000 plus a running number, so these are 202600001 and
    // 202600002.
    const int a = 2026 * 100000 + 1, b = 2026 * 100000 + 2;
    // A consumption row without a piece count adds nothing instead of failing the division.
    const QString cons = T("consumelement");
    const QString idA = db().scalar(QStringLiteral("SELECT MIN(IDUnicOferta) FROM ") + T("ferestre") +
                                        QStringLiteral(" WHERE CodUnicComanda=:c"),
                                    {{QStringLiteral("c"), a}})
                            .toString();
    db().exec(
        QStringLiteral("UPDATE ") + cons +
            QStringLiteral(" SET NrBucTotalElement=0 WHERE IDUnicOferta=:i AND PrimulCodUnicElement=1 AND "
                           "Cod_Mag='MAN-FER'"),
        {{QStringLiteral("i"), idA}});
    // The expected hours are minutes per piece divided by 60: 90 minutes over 3 pieces give 0.5.
    // NULLIF turns the zeroed piece count into NULL, which SUM leaves out.
    const double ore =
        db().scalar(QStringLiteral(
                        "SELECT SUM(c.MinuteNormareTotal / NULLIF(c.NrBucTotalElement, 0) / 60) FROM ") +
                        T("ferestre") + QStringLiteral(" a INNER JOIN ") + cons +
                        QStringLiteral(" c ON a.IDUnicOferta=c.IDUnicOferta AND "
                                       "a.PrimulCodUnicElement=c.PrimulCodUnicElement "
                                       "WHERE a.CodUnicComanda=:c AND c.Cod_Mag='MAN-FER'"),
                    {{QStringLiteral("c"), a}})
            .toDouble();
    // Other rows must still carry labour, or the comparison of OreFer below would hold with
    // nothing but zeros.
    ASSERT_GT(ore, 0);
    // The 120-character file name is longer than what is kept; the row is expected to hold 100.
    frame.AdaugaComanda(a, a, QString(120, u'x'));
    frame.AdaugaComanda(b, b, QStringLiteral("CMD-2026-00002"));
    frame.AdaugaComanda(a, a, QStringLiteral("again"));
    TZRQuery& c = frame.uqCentr();
    EXPECT_EQ(c.RecordCount(), 2) << "an order already in the list is not added twice";
    ASSERT_TRUE(c.Locate(QStringLiteral("CodUnicComanda"), a));
    EXPECT_EQ(c.FieldByName(u"NumeFisier")->AsString().size(), 100);
    // The done counter takes only windows whose Post3 is not 'NO', while its total takes all
    // windows of the order.
    EXPECT_EQ(c.FieldByName(u"Curatate")->AsInteger(), ferestre(a, "Post3<>'NO'"));
    EXPECT_EQ(c.FieldByName(u"CuratateTotal")->AsInteger(), ferestre(a));
    EXPECT_EQ(c.FieldByName(u"Ferestre")->AsInteger(), ferestre(a));
    EXPECT_EQ(c.FieldByName(u"OreGeam")->AsInteger(), ferestre(a))
        << "a station without labour codes counts pieces";
    // Rules out the case where the equalities above hold only because the order has no windows.
    EXPECT_GT(ferestre(a), 0);
    EXPECT_NEAR(c.FieldByName(u"OreFer")->AsFloat(), ore, 1e-5) << "labour hours of station 4's codes";
    // The counters are in the database, not only in the grid.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT Ferestre FROM ") + P() +
                              QStringLiteral("CentrComenzi WHERE Numar=:n AND CodUnicComanda=:c"),
                          {{QStringLiteral("n"), n}, {QStringLiteral("c"), a}})
                  .toInt(),
              ferestre(a));

    EXPECT_EQ(valoareLista(n, "T_Ferestre").toInt(), ferestre(a) + ferestre(b));
    // Each order counts once towards the delivery total, so two orders give 2, with none delivered
    // yet.
    EXPECT_EQ(valoareLista(n, "T_LivratTotal").toInt(), 2);
    EXPECT_EQ(valoareLista(n, "T_Livrat").toInt(), 0);
    EXPECT_EQ(valoareLista(n, "T_Paleti").toInt(), 0) << "a number column is empty when NULL";
    // A list without rows is listed, totalling nothing.
    EXPECT_EQ(valoareLista(gol, "T_LivratTotal").toInt(), 0);
    // Checked with isNull() because toInt() would also give 0 for the NULL that a sum over no rows
    // yields.
    EXPECT_TRUE(valoareLista(gol, "T_Ferestre").isNull());
}

TEST_P(CentrLive, OperatorEditsOnlyHisColumnsAndEachChangeIsStamped) {
    const int n = listaNoua(kAcum);
    const int a = 2026 * 100000 + 1;
    frame.AdaugaComanda(a, a, QStringLiteral("CMD"));
    TZRQuery& c = frame.uqCentr();
    ASSERT_TRUE(c.Locate(QStringLiteral("CodUnicComanda"), a));
    EXPECT_FALSE(c.FieldByName(u"Livrat")->ReadOnly());
    EXPECT_TRUE(c.FieldByName(u"Curatate")->ReadOnly()) << "a counter is never edited, even when listed";
    EXPECT_TRUE(c.FieldByName(u"LivratModificat")->ReadOnly());

    c.Edit();
    c.FieldByName(u"Livrat")->SetAsString(QStringLiteral("da"));
    c.FieldByName(u"Paleti")->SetAsInteger(3);
    c.Post();
    const DbResult r =
        db().query(QStringLiteral("SELECT Livrat, Paleti, LivratModificat, LivratModificatData FROM ") + P() +
                       QStringLiteral("CentrComenzi WHERE Numar=:n"),
                   {{QStringLiteral("n"), n}});
    ASSERT_EQ(r.rowCount(), 1);
    EXPECT_EQ(r.value(0, u"Livrat").toString(), QStringLiteral("da"));
    EXPECT_EQ(r.value(0, u"Paleti").toInt(), 3);
    EXPECT_EQ(r.value(0, u"LivratModificat").toString(), QStringLiteral("ion"));
    // The stamp can be compared exactly because the test core's clock is fixed at kAcum.
    EXPECT_EQ(r.value(0, u"LivratModificatData").toDateTime(), kAcum);
    EXPECT_EQ(valoareLista(n, "T_Livrat").toInt(), 1);

    // A host that writes a counter or key column is refused in the rules, not only in the grid.
    ASSERT_TRUE(c.Locate(QStringLiteral("CodUnicComanda"), a));
    c.Edit();
    // Lifting the field's own flag lets the write reach Post, so the refusal tested is the one
    // made there.
    c.FieldByName(u"CodUnicOferta")->SetReadOnly(false);
    c.FieldByName(u"CodUnicOferta")->SetAsInteger(7);
    EXPECT_THROW(c.Post(), EDoNotSendException);
    // The refused row is still being edited; cancelling drops the bad value before the next step.
    c.Cancel();

    // An operator whose name is longer than the stamp column: the stamp keeps its first 20.
    const QString lung = QStringLiteral("operator_cu_nume_foarte_lung_30");
    // This operator's list of editable columns holds only Livrat. The name has 31 characters, so
    // the expected stamp is "operator_cu_nume_foa".
    db().exec(
        QStringLiteral("INSERT INTO ") + P() +
            QStringLiteral("Utilizatori (ID, UserName, Nume, Parola, PrefixLogin, CampuriModifCentrComenzi) "
                           "VALUES (9, :u, 'Lung', '9999', 'OP', 'Livrat')"),
        {{QStringLiteral("u"), lung}});
    ASSERT_TRUE(core->LoginZROrvell(QStringLiteral("OP9999"), true));
    // The read-only flags follow the logged-in operator only once they are rebuilt, so this call
    // comes after each login or logoff.
    frame.RefaceReadOnly_Centr();
    ASSERT_TRUE(c.Locate(QStringLiteral("CodUnicComanda"), a));
    c.Edit();
    // The value has to differ from the stored "da", since it is a change that gets stamped.
    c.FieldByName(u"Livrat")->SetAsString(QStringLiteral("nu"));
    c.Post();
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT LivratModificat FROM ") + P() +
                              QStringLiteral("CentrComenzi WHERE Numar=:n"),
                          {{QStringLiteral("n"), n}})
                  .toString(),
              lung.left(20));

    // Without an operator every row column is read-only; without right 31 no list changes.
    core->LogOffZROrvell();
    frame.RefaceReadOnly_Centr();
    for (int i = 0; i < c.FieldCount(); ++i)
        EXPECT_TRUE(c.Fields(i)->ReadOnly()) << c.Fields(i)->FieldName().toStdString();
    TMesajLogin m = mlOK;
    ASSERT_TRUE(core->LoginZR(QStringLiteral("birou"), QStringLiteral("birou"), m));
    EXPECT_THROW(frame.AdaugaCentralizator(kAcum), EDoNotSendException);
    // Uses an order not yet in the list, so the refusal cannot be confused with the silent
    // skipping of a duplicate.
    EXPECT_THROW(frame.AdaugaComanda(a + 1, a + 1, QStringLiteral("x")), EDoNotSendException);
}

TEST_P(CentrLive, AnOldListKeepsTheCountsOfItsOrdersOnRecalculation) {
    const int n = listaNoua(QDateTime(QDate(2024, 6, 1), QTime(0, 0)));
    const int vechi = 2024 * 100000 + 1;
    // Makes sure the 2024 table really has windows for this order, so the count after
    // recalculation is not a match of zeros.
    ASSERT_GT(ferestre(vechi, "1=1", 2024), 0);
    frame.AdaugaComanda(vechi, vechi, QStringLiteral("CMD-2024"));
    frame.btnRecalcClick();
    TZRQuery& c = frame.uqCentr();
    ASSERT_TRUE(c.Locate(QStringLiteral("CodUnicComanda"), vechi));
    EXPECT_EQ(c.FieldByName(u"Ferestre")->AsInteger(), ferestre(vechi, "1=1", 2024));
    EXPECT_FALSE(valoareLista(n, "UltimulRefresh").isNull());
}

TEST_P(CentrLive, OneOfTwoProgramsRecalculatesTheOtherReloads) {
    const int n = listaNoua(kAcum);
    const int a = 2026 * 100000 + 3;
    frame.AdaugaComanda(a, a, QStringLiteral("CMD"));
    // A second frame with its own ini plays the other program; both share one core and stand on
    // the same list.
    TFrameCentr alt;
    alt.Initializare(*core, TTipCentr::Comezi, prog.path() + QStringLiteral("/alt.ini"));
    alt.InitAndOpenListaCentr();
    ASSERT_TRUE(alt.uqListaCentr().Locate(QStringLiteral("Numar"), n));
    // Both saw the list as due at the same moment: only one takes it.
    const QDateTime server = db().scalar(QStringLiteral("SELECT ") + core->ZRConn().SQL_NOW()).toDateTime();
    EXPECT_TRUE(frame.RevendicaRecalcularea(server));
    EXPECT_FALSE(alt.RevendicaRecalcularea(server));

    // A recalculated list is only read again within ten minutes; a counter spoiled in the
    // database stays until the next run.
    db().exec(QStringLiteral("UPDATE ") + P() + QStringLiteral("CentrComenzi SET Ferestre=99 WHERE Numar=:n"),
              {{QStringLiteral("n"), n}});
    // The claim above already marked the list as freshly recalculated, so this call only reloads:
    // seeing 99 proves the rows were read again but not recounted.
    alt.RefreshSauRecalculeazaCentralizator();
    ASSERT_TRUE(alt.uqCentr().Locate(QStringLiteral("CodUnicComanda"), a));
    EXPECT_EQ(alt.uqCentr().FieldByName(u"Ferestre")->AsInteger(), 99);
    // Once due again, the timer recalculates it.
    db().exec(QStringLiteral("UPDATE ") + P() +
                  QStringLiteral("CentrComenzi_Numar SET UltimulRefresh=NULL WHERE Numar=:n"),
              {{QStringLiteral("n"), n}});
    alt.TimerRecalcTimer();
    EXPECT_EQ(alt.TimerInterval(), TFrameCentr::kIntervalRecalculare);
    EXPECT_TRUE(alt.TimerEnabled());
    ASSERT_TRUE(alt.uqCentr().Locate(QStringLiteral("CodUnicComanda"), a));
    EXPECT_EQ(alt.uqCentr().FieldByName(u"Ferestre")->AsInteger(), ferestre(a));

    // While a row is edited the timer retries every second, and forces a run after 61 tries.
    alt.uqCentr().Edit();
    alt.uqCentr().FieldByName(u"Livrat")->SetAsString(QStringLiteral("x"));
    for (int i = 1; i <= 61; ++i) {
        alt.TimerRecalcTimer();
        EXPECT_EQ(alt.TimerInterval(), TFrameCentr::kIntervalReincercare);
    }
    EXPECT_EQ(alt.NrIncercariRefresh(), 61);
    // The 62nd call is the forced one: it returns to the normal interval and sets the retry count
    // back to 0.
    alt.TimerRecalcTimer();
    EXPECT_EQ(alt.TimerInterval(), TFrameCentr::kIntervalRecalculare);
    EXPECT_EQ(alt.NrIncercariRefresh(), 0);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT Livrat FROM ") + P() +
                              QStringLiteral("CentrComenzi WHERE Numar=:n AND CodUnicComanda=:c"),
                          {{QStringLiteral("n"), n}, {QStringLiteral("c"), a}})
                  .toString(),
              QStringLiteral("x"))
        << "the forced run posts the pending edit";
}

TEST_P(CentrLive, CounterCellsAreDrawnAgainstTheirTotal) {
    TQKClientDataSet ds;
    ds.FieldDefs().Add(QStringLiteral("T_Curatate"), FieldType::Float);
    ds.FieldDefs().Add(QStringLiteral("T_CuratateTotal"), FieldType::Float);
    ds.FieldDefs().Add(QStringLiteral("T_Ferestre"), FieldType::Float);
    ds.CreateDataSet();
    // The new row stays current after Post, and the drawing call reads its value and total from
    // the current row.
    const auto rand = [&](double v, double t) {
        ds.Append();
        ds.FieldByName(u"T_Curatate")->SetAsFloat(v);
        ds.FieldByName(u"T_CuratateTotal")->SetAsFloat(t);
        ds.Post();
    };
    struct Caz {
        double v, t;
        bool desenat;
        QStringList log;
    };
    // The frame is the cell drawn 1 pixel in at top and bottom. For 1 of 4 the bar covers a
    // quarter of the 100-pixel width, from 10 to 35; 6 of 4 stops at the right edge, 110. A
    // complete counter shows just its number and no bar, and a total of 0 draws nothing, which
    // also avoids dividing by it.
    const Caz cazuri[] = {
        {4, 4, true, {QStringLiteral("Rectangle(10,21,110,39)"), QStringLiteral("TextOut(100,23,4)")}},
        {1,
         4,
         true,
         {QStringLiteral("Rectangle(10,21,110,39)"), QStringLiteral("Rectangle(10,29,35,31)"),
          QStringLiteral("TextOut(86,23,1/4)")}},
        {6,
         4,
         true,
         {QStringLiteral("Rectangle(10,21,110,39)"), QStringLiteral("Rectangle(10,29,110,31)"),
          QStringLiteral("TextOut(86,23,6/4)")}},
        {3, 0, false, {}},
    };
    for (const Caz& k : cazuri) {
        rand(k.v, k.t);
        // A new canvas for each case keeps the log free of earlier calls.
        test::TLoggingCanvas cv;
        EXPECT_EQ(frame.dbgfListaCentrExtDBGridDrawColumnCell(cv, ds, QStringLiteral("T_Curatate"),
                                                              {10, 20, 110, 40}),
                  k.desenat);
        EXPECT_EQ(cv.Log, k.log) << k.v << "/" << k.t;
    }
    test::TLoggingCanvas cv;
    // The dataset has no T_FerestreTotal to measure this column against, so the method returns
    // false.
    EXPECT_FALSE(
        frame.dbgfListaCentrExtDBGridDrawColumnCell(cv, ds, QStringLiteral("T_Ferestre"), {0, 0, 9, 9}))
        << "a plain total has no bar";
}

// Every test above runs once for each server in liveDbServers(), with the server's name in the
// test name.
INSTANTIATE_TEST_SUITE_P(Servere, CentrLive, testing::liveDbServers(), testing::liveDbServerName);

} // namespace
} // namespace zr
