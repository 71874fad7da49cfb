// The disposition editor's model live on PostgreSQL and MariaDB over the demo factory: the
// period's orders, including and excluding whole orders, the rights every write asks for, the
// last-scan column and the component boxes.
#include "mobileserver/DispLivBaza.h"
#include "mobileserver/tests/support/DispLivLive.h"
#include "platform/Exceptions.h"
#include "platform/RegionalSettings.h"
#include "translation/TZRTrsEngineV2.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <gtest/gtest.h>

namespace zr {
namespace {

// Fixture for the model tests: SetUp builds the demo factory and starts the core, and deschide
// logs a user in and creates m for that session. The small SQL helpers change or read rows behind
// the model's back, so a test can prepare states the model would refuse to write and can check the
// stored result rather than the model's own view of it.
class DispLivBazaLive : public test::DispLivLive {
protected:
    std::unique_ptr<TDispLivBaza> m;

    void SetUp() override {
        CoreSchemaLive::SetUp();
        // A skip or a fatal failure inside a called function ends only that function, so SetUp has
        // to ask for both itself before it goes on.
        if (IsSkipped())
            return;
        creeazaFabricaDispozitii(QStringLiteral("zr_displiv"));
        ASSERT_FALSE(HasFatalFailure());
        pornesteCore(QStringLiteral("OP1111"));
        ASSERT_FALSE(HasFatalFailure());
        // An old one and one of another user.
        db().exec(QStringLiteral("INSERT INTO ") + P() +
                  QStringLiteral("DispLivrare (Numar, CreatIn, CreatDe) VALUES (103, 20240101, 'livrare')"));
        db().exec(QStringLiteral("INSERT INTO ") + P() +
                  QStringLiteral("DispLivrare (Numar, CreatIn, CreatDe) VALUES (104, 20260302, 'admin')"));
    }
    void TearDown() override {
        // The model was built on *core, so it is destroyed before the base class takes its fixture
        // down.
        m.reset();
        CoreSchemaLive::TearDown();
    }

    // The model of a browser session of that office user, its lists open, disposition ANr current
    // and the orders of 2026 listed with order 3 selected.
    void deschide(const char* AUser, int ANr = 101) {
        TMesajLogin msg = mlOK;
        // The login comes before the model is created, because which dispositions are listed and
        // which writes are allowed depend on the user.
        ASSERT_TRUE(core->LoginZR(QLatin1String(AUser), QLatin1String(AUser), msg)) << AUser;
        m = std::make_unique<TDispLivBaza>(*core);
        m->DeschideTabele();
        // The current disposition is the target of a later include, so every test that writes
        // depends on this row being found.
        ASSERT_TRUE(m->uqDispLiv().Locate(QStringLiteral("Numar"), ANr));
        m->SetPerioada(QStringLiteral("2026"));
        ASSERT_TRUE(m->uqOferte().Active());
        ASSERT_TRUE(m->uqOferte().Locate(QStringLiteral("CodIntern"), kCodIntern));
    }

    QString rezumatOferta() {
        // The summary is one text in the order's own row, with the dispositions of its elements
        // joined by ", ". An element without a disposition adds an empty entry, and a NULL summary
        // reads as an empty string here.
        return scalar(QStringLiteral("SELECT NrDispLivrare FROM ") + M() +
                      QStringLiteral("Oferte_2026 WHERE IDUnicOferta=:i"))
            .toString();
    }
    void seteazaDispozitie(const char* tabel, const QVariant& nr) {
        // Sets all rows of the test order in that table at once; an invalid QVariant writes NULL.
        // No rights are checked and the order's summary is not brought up to date.
        db().exec(QStringLiteral("UPDATE ") + T(tabel) +
                      QStringLiteral(" SET NrDispLivrare=:n WHERE IDUnicOferta=:i"),
                  {{QStringLiteral("n"), nr}, {QStringLiteral("i"), kComanda}});
    }
    void livreazaDispozitia(int nr) {
        // A delivery time in Livrat is what makes a disposition delivered. It is written directly,
        // so a model that is already open has to notice the change by itself.
        db().exec(QStringLiteral("UPDATE ") + P() +
                      QStringLiteral("DispLivrare SET Livrat=:t WHERE Numar=:n"),
                  {{QStringLiteral("t"), kAcum}, {QStringLiteral("n"), nr}});
    }
};

// Disposition 103 is from 2024 and is missing for every user. "livrare" and "admin" also see rows
// created by others, such as 104, while "birou" created none of them and gets an empty list.
TEST_P(DispLivBazaLive, TheListShowsTheLastYearAndOnlyOwnRowsWithoutTheRightToSeeAll) {
    struct Caz {
        const char* user;
        QList<int> numere;
    };
    for (const Caz& c : {Caz{"livrare", {104, 102, 101}}, Caz{"birou", {}}, Caz{"admin", {104, 102, 101}}}) {
        TMesajLogin msg = mlOK;
        ASSERT_TRUE(core->LoginZR(QLatin1String(c.user), QLatin1String(c.user), msg));
        TDispLivBaza b(*core);
        b.DeschideTabele();
        QList<int> numere;
        // Dividing by 100 keeps the numbers 100 to 199, so other rows in the list do not disturb
        // the comparison. The order of the list is kept, which makes this a check of the
        // descending sort as well.
        for (b.uqDispLiv().First(); !b.uqDispLiv().Eof(); b.uqDispLiv().Next())
            if (b.uqDispLiv().FieldByName(u"Numar")->AsInteger() / 100 == 1)
                numere.append(b.uqDispLiv().FieldByName(u"Numar")->AsInteger());
        EXPECT_EQ(numere, c.numere) << c.user;
        // The stations are open for a user whose disposition list is empty too.
        EXPECT_TRUE(b.uqPosturi().Active());
    }
}

TEST_P(DispLivBazaLive, PeriodsListEveryYearTheySpanAndUnknownTextsNothing) {
    deschide("livrare");
    const TZRTrsStringsV2& ts = core->TS();
    // Collects the distinct years of the listed orders. A closed query gives an empty set, so the
    // lambda can be called after a period that lists nothing.
    auto ani = [&] {
        QSet<int> a;
        if (m->uqOferte().Active())
            for (m->uqOferte().First(); !m->uqOferte().Eof(); m->uqOferte().Next())
                a.insert(m->uqOferte().FieldByName(u"AnOferta")->AsInteger());
        return a;
    };
    EXPECT_EQ(ani(), QSet<int>{2026});
    EXPECT_TRUE(m->TabelFer().endsWith(QStringLiteral("ferestre_2026"))) << m->TabelFer().toStdString();
    // 24 months back from March 2026 reach into 2024, so 2025 lies between the two ends; one
    // window of 2025 is still waiting for its delivery.
    db().exec(
        QStringLiteral("UPDATE ") + T("ferestre", 2025) +
        QStringLiteral(" SET DataLivrare=NULL WHERE CodUnicElement=1 AND IDUnicOferta=(SELECT MIN(x.i) FROM "
                       "(SELECT IDUnicOferta AS i FROM ") +
        T("ferestre", 2025) + QStringLiteral(") x)"));
    // The period is given by its translated text, just as "2026" is given as text above. The two
    // checks that follow name years that must be present and leave open whether 2024 has orders to
    // list.
    m->SetPerioada(ts.rsPerioada2An);
    EXPECT_TRUE(ani().contains(2025));
    EXPECT_TRUE(ani().contains(2026));

    // A text that is no period closes both queries and empties the table name, so rows of the
    // previous period cannot stay on show as if they belonged to the new one.
    m->SetPerioada(QStringLiteral("altceva"));
    EXPECT_FALSE(m->uqOferte().Active());
    EXPECT_FALSE(m->uqFer().Active());
    EXPECT_TRUE(m->TabelFer().isEmpty());
}

TEST_P(DispLivBazaLive, IncludingAndExcludingMoveWholeOrdersAndKeepTheOrderSummary) {
    deschide("livrare");
    ASSERT_GT(m->uqFer().RecordCount(), 0);
    // Accessories stay out: their rows keep disposition 7 and none.
    seteazaDispozitie("accesorii", 7);
    db().exec(QStringLiteral("UPDATE ") + T("accesorii") +
                  QStringLiteral(
                      " SET NrDispLivrare=NULL WHERE IDUnicOferta=:i AND CodUnicElement=(SELECT MIN(x.e) "
                      "FROM (SELECT CodUnicElement AS e FROM ") +
                  T("accesorii") + QStringLiteral(" WHERE IDUnicOferta=:i) x)"),
              {{QStringLiteral("i"), kComanda}});
    // The check boxes choose which element tables an include or exclude writes. Accessories are
    // left off here, which is why their rows must come through unchanged.
    m->SetFerestreChecked(true);
    m->SetTermopaneChecked(true);
    QString mesaje;
    // Four entries, two messages: the blanks around the first code are trimmed, the empty entry is
    // passed over silently, and the lower-case code and the invented one are each reported as
    // unknown.
    m->IncludeComenziDupaCodIntern({QStringLiteral(" ") + kCodIntern + QStringLiteral(" "), QString(),
                                    QStringLiteral("ci-26-00003"), QStringLiteral("NU-EXISTA")},
                                   mesaje);
    // Codes are matched exactly; each unknown one is reported and the rest go on.
    EXPECT_EQ(mesaje, QStringLiteral("Nu există codul intern: \"ci-26-00003\"\r\n"
                                     "Nu există codul intern: \"NU-EXISTA\"\r\n"));
    EXPECT_EQ(dispozitii("ferestre"), QStringLiteral("101"));
    EXPECT_EQ(dispozitii("termopane"), QStringLiteral("101"));
    // dispozitii joins the distinct values with "|", and NULL counts as an empty one. "|7"
    // therefore means that some accessories have no disposition and the others have 7.
    EXPECT_EQ(dispozitii("accesorii"), QStringLiteral("|7"));
    QStringList rezumat = rezumatOferta().split(QStringLiteral(", "));
    // Sorted as text because the order within the summary is not part of the check; "101" then
    // comes before "7". The empty entry stands for the accessory that has no disposition.
    rezumat.sort();
    EXPECT_EQ(rezumat, (QStringList{QString(), QStringLiteral("101"), QStringLiteral("7")}));
    // The open grid shows the new disposition without the test asking for a refresh.
    EXPECT_EQ(m->uqFer().FieldByName(u"NrDispLivrare")->AsInteger(), 101);

    // Excluding clears the rows of another disposition too.
    m->SetAccesoriiChecked(true);
    // Windows and glazing units are in 101 and accessories in 7 or none, while 101 is current.
    // With all three boxes checked, every table must end with NULL alone, and so the summary must
    // be empty.
    m->InclExclOfertaSelInLivrare(TDispLivBaza::TInclExclToataOf::Exclude);
    for (const char* t : {"ferestre", "accesorii", "termopane"})
        EXPECT_EQ(dispozitii(t), QString()) << t;
    EXPECT_EQ(rezumatOferta(), QString());

    // By the order's number the same way.
    const QString nr = scalar(QStringLiteral("SELECT CodUnicOferta FROM ") + M() +
                              QStringLiteral("Oferte_2026 WHERE IDUnicOferta=:i"))
                           .toString();
    // mesaje still holds the two lines of the earlier call. Expecting the line for "x1" alone
    // shows that the call starts the text anew instead of adding to it.
    m->IncludeComenziDupaCodUnicOferta({nr, QStringLiteral("x1")}, mesaje);
    EXPECT_EQ(mesaje, QStringLiteral("Nu există codul intern: \"x1\"\r\n"));
    EXPECT_EQ(dispozitii("accesorii"), QStringLiteral("101"));
}

TEST_P(DispLivBazaLive, ElementsAndTheOrderSummaryChangeTogetherOrNotAtAll) {
    deschide("livrare");
    // Checked so that the include reaches the table dropped below; the windows are checked from
    // the start. The drop comes after deschide, so the model still opens on a complete set of
    // tables.
    m->SetTermopaneChecked(true);
    // The windows are written first; the glazing units' table is gone, so their update fails.
    db().exec(QStringLiteral("DROP TABLE ") + T("termopane"));
    // The error has to reach the caller, and the windows already written must be rolled back with
    // it. Otherwise the order would be half included and its summary would no longer match its
    // elements.
    EXPECT_THROW(m->InclExclOfertaSelInLivrare(TDispLivBaza::TInclExclToataOf::Include), EDatabaseError);
    EXPECT_EQ(dispozitii("ferestre"), QString());
    EXPECT_EQ(rezumatOferta(), QString());
}

TEST_P(DispLivBazaLive, EveryWriteAsksForTheRightsAndADeliveredDispositionIsLocked) {
    const QString neAre = QStringLiteral("Nu aveți dreptul de a modifica dispozițiile de livrare!");
    // Returns the message of the exception that the action throws, or an empty text when it goes
    // through. A write that is wrongly allowed thus fails the comparison with the refusal text.
    auto mesaj = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const Exception& e) {
            return e.message();
        }
        return QString();
    };
    using IE = TDispLivBaza::TInclExclToataOf;
    using Cutie = TDispLivBaza::TNrCutieDiverseComp;

    // Without right 26 nothing is written, whatever the request.
    // birou sees only its own dispositions; one of its own leaves only the right missing.
    db().exec(QStringLiteral("UPDATE ") + P() +
              QStringLiteral("DispLivrare SET CreatDe='birou' WHERE Numar=101"));
    deschide("birou", 101);
    EXPECT_FALSE(m->PoateModifica());
    QString lista;
    EXPECT_EQ(mesaj([&] { m->InclExclOfertaSelInLivrare(IE::Include); }), neAre);
    EXPECT_EQ(mesaj([&] { m->IncludeComenziDupaCodIntern({kCodIntern}, lista); }), neAre);
    EXPECT_EQ(mesaj([&] { m->MarcheazaOfertaSelCaFiindLivrata(); }), neAre);
    EXPECT_EQ(mesaj([&] { m->StergeCutiaCuDiverseAccLaOfertaSel(Cutie::Cutie1); }), neAre);
    EXPECT_EQ(mesaj([&] { m->MarcheazaOfertaCaNelivrata(kCodIntern); }), neAre);
    // A refusal message alone would not prove that nothing was written before it, so the stored
    // rows are checked too: no window has a disposition and none has a delivery date.
    EXPECT_EQ(dispozitii("ferestre"), QString());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ") + T("ferestre") +
                     QStringLiteral(" WHERE IDUnicOferta=:i AND DataLivrare IS NOT NULL"))
                  .toInt(),
              0);

    // Delivered while the page was open: "livrare" lacks right 0, so every write is refused
    // with the reason.
    m.reset();
    deschide("livrare", 102);
    // The delivery is recorded after the model has loaded disposition 102 as undelivered. The lock
    // must therefore come from the database at the time of asking, not from the row loaded
    // earlier.
    livreazaDispozitia(102);
    EXPECT_TRUE(m->EditareBlocata());
    EXPECT_EQ(mesaj([&] { m->InclExclOfertaSelInLivrare(IE::Include); }), neAre);
    EXPECT_EQ(mesaj([&] { m->IncludeComenziDupaCodIntern({kCodIntern}, lista); }), neAre);
    // The refusal comes before the codes are looked up, so no message about a code is left behind.
    EXPECT_TRUE(lista.isEmpty());
    EXPECT_EQ(dispozitii("ferestre"), QString());
    EXPECT_EQ(mesaj([&] { m->MarcheazaOfertaSelCaFiindLivrata(); }), neAre);
    EXPECT_EQ(mesaj([&] { m->StergeCutiaCuDiverseAccLaOfertaSel(Cutie::Cutie2); }), neAre);

    // Right 0 unlocks it.
    m.reset();
    deschide("admin", 102);
    EXPECT_FALSE(m->EditareBlocata());
    // The same delivered disposition as above, now with a user who has right 0, so the include is
    // written with number 102.
    m->InclExclOfertaSelInLivrare(IE::Include);
    EXPECT_EQ(dispozitii("ferestre"), QStringLiteral("102"));
}

TEST_P(DispLivBazaLive, EveryDispositionAWriteTouchesIsCheckedForTheUsersRights) {
    // 102 is delivered, 101 and 102 are of "livrare", 105 is birou's; birou may change
    // dispositions (26) but neither sees others' (27) nor changes delivered ones (0).
    livreazaDispozitia(102);
    db().exec(QStringLiteral("INSERT INTO ") + P() +
              QStringLiteral("DispLivrare (Numar, CreatIn, CreatDe) VALUES (105, 20260302, 'birou')"));
    // An "X" in column R26 grants right 26. Without it birou would be refused for the missing
    // right, and the checks on single dispositions would never be reached.
    db().exec(QStringLiteral("UPDATE ") + M() +
              QStringLiteral("UsersList SET R26='X' WHERE UserName='birou'"));
    // These lambdas use m when they are called, not when they are made. That matters because each
    // case replaces m with a new model.
    const auto exclude = [&] { m->InclExclOfertaSelInLivrare(TDispLivBaza::TInclExclToataOf::Exclude); };
    const auto include = [&] { m->InclExclOfertaSelInLivrare(TDispLivBaza::TInclExclToataOf::Include); };
    const auto editeaza = [&](int nr) {
        // nr is captured by value because the returned lambda runs after editeaza has ended and
        // its parameter is gone.
        return [&, nr] {
            ASSERT_TRUE(m->uqFer().Locate(QStringLiteral("CodUnicElement"), 1));
            m->uqFer().Edit();
            m->uqFer().FieldByName(u"NrDispLivrare")->SetAsInteger(nr);
            try {
                m->uqFer().Post();
            } catch (...) {
                // A refused Post leaves the row in edit mode. Cancel drops the edit, and the
                // exception goes on so that the loop can compare its message.
                m->uqFer().Cancel();
                throw;
            }
        };
    };
    const QString livrata =
        QStringLiteral("Dispoziția 102 este livrată: doar cine are dreptul 0 o mai schimbă.");
    const QString straina = QStringLiteral("Nu aveți dreptul să modificați dispoziția 101!");
    struct Caz {
        const char* user;
        int curenta;
        QVariant inainte; // the windows' disposition before
        std::function<void()> scrie;
        QString refuz; // empty: written
        QString dupa;  // the windows' dispositions after
    };
    // Both the disposition a row leaves and the one it enters are checked. "livrare" on 101 may
    // not exclude or include windows that are in the delivered 102, although 101 itself is open.
    // In the first case 102 is both delivered and another user's, and the message about delivery
    // is the one given. The grid edits move one window, so admin's edit from 102 to 101 leaves
    // "101|102".
    const Caz cazuri[] = {
        {"birou", 105, 102, exclude, livrata, QStringLiteral("102")},
        {"livrare", 101, 102, exclude, livrata, QStringLiteral("102")},
        {"admin", 101, 102, exclude, QString(), QString()},
        {"birou", 105, 101, include, straina, QStringLiteral("101")},
        {"livrare", 101, 102, include, livrata, QStringLiteral("102")},
        {"livrare", 105, 101, include, QString(), QStringLiteral("105")},
        {"birou", 105, QVariant(), editeaza(101), straina, QString()},
        {"birou", 105, QVariant(), editeaza(999), QStringLiteral("Dispoziție de livrare inexistentă: 999"),
         QString()},
        {"birou", 105, QVariant(), editeaza(105), QString(), QStringLiteral("|105")},
        {"livrare", 101, 102, editeaza(101), livrata, QStringLiteral("102")},
        {"admin", 101, 102, editeaza(101), QString(), QStringLiteral("101|102")},
    };
    for (const Caz& c : cazuri) {
        SCOPED_TRACE(::testing::Message() << c.user << " on " << c.curenta << ", case " << (&c - cazuri));
        // Set before the model is opened, so its grid loads the windows with the disposition the
        // case starts from.
        seteazaDispozitie("ferestre", c.inainte);
        m.reset();
        deschide(c.user, c.curenta);
        QString refuz;
        try {
            c.scrie();
        } catch (const Exception& e) {
            refuz = e.message();
        }
        EXPECT_EQ(refuz, c.refuz);
        EXPECT_EQ(dispozitii("ferestre"), c.dupa);
    }
}

TEST_P(DispLivBazaLive, MarkingDeliveredAndBackChangesEveryElementOfTheOrder) {
    deschide("livrare");
    m->MarcheazaOfertaSelCaFiindLivrata();
    const QString cate = QStringLiteral(" WHERE IDUnicOferta=:i AND DataLivrare IS NULL");
    // The test checks no boxes, and accessories are off by default, yet all three tables must be
    // fully delivered. Marking a delivery works on the whole order whatever the boxes say.
    for (const char* t : {"ferestre", "accesorii", "termopane"})
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ") + T(t) + cate).toInt(), 0) << t;
    // Delivered orders leave the list of the period.
    EXPECT_FALSE(m->uqOferte().Active() && m->uqOferte().Locate(QStringLiteral("CodIntern"), kCodIntern));

    m->SetPerioada(QStringLiteral("2026"));
    // The order is looked up in the listed period. With every element delivered it is not listed
    // any more, so its code is not found and the call throws.
    EXPECT_THROW(m->MarcheazaOfertaCaNelivrata(kCodIntern), EDatabaseError);
    // Listed again once one element is back on the floor, and then all of them are.
    db().exec(QStringLiteral("UPDATE ") + T("ferestre") +
                  QStringLiteral(" SET DataLivrare=NULL WHERE IDUnicOferta=:i AND CodUnicElement=1"),
              {{QStringLiteral("i"), kComanda}});
    // The update above went past the model, so the lists are read again before the order can be
    // found.
    m->RefreshComplet();
    m->MarcheazaOfertaCaNelivrata(kCodIntern);
    for (const char* t : {"ferestre", "accesorii", "termopane"})
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ") + T(t) +
                         QStringLiteral(" WHERE IDUnicOferta=:i AND DataLivrare IS NOT NULL"))
                      .toInt(),
                  0)
            << t;
}

TEST_P(DispLivBazaLive, TheLastScanNamesTheLatestStationAndTiesGoToTheLowerOne) {
    // The earlier time is t1 and the later one t2; the cases spread them over stations 1, 2 and 4.
    const QDateTime t1(QDate(2026, 3, 9), QTime(8, 5, 1)), t2(QDate(2026, 3, 9), QTime(9, 0, 0));
    struct Caz {
        QVariant p1, p2, p4;
        QString asteptat; // "<station name> - " expected before the time, "" for none
        QDateTime timp;
    };
    const QString nume2 =
        db().scalar(QStringLiteral("SELECT Nume FROM ") + P() + QStringLiteral("Posturi WHERE Cod=2"))
            .toString();
    // Without its row, station 4 can still hold the latest scan but has no name to show.
    db().exec(QStringLiteral("DELETE FROM ") + P() + QStringLiteral("Posturi WHERE Cod=4"));
    const RegionalSettings inainte = RegionalSettings::current();
    RegionalSettings::current() = RegionalSettings::invariant();
    // Puts the regional settings back in its destructor, so they are restored even when an ASSERT
    // leaves the test early. Otherwise the invariant settings would stay in force for later tests.
    struct Reface {
        RegionalSettings r;
        ~Reface() { RegionalSettings::current() = r; }
    } reface{inainte};
    // In the first case station 2 wins with 09:00:00 over 08:05:01. With equal times station 1 is
    // named. A scan at the deleted station 4 gives the time with no name before it, and a window
    // never scanned gives a line of 75 dashes.
    const Caz cazuri[] = {
        {t1, t2, QVariant(), nume2 + QStringLiteral(" - "), t2},
        {t1, t1, QVariant(),
         db().scalar(QStringLiteral("SELECT Nume FROM ") + P() + QStringLiteral("Posturi WHERE Cod=1"))
                 .toString() +
             QStringLiteral(" - "),
         t1},
        {t1, QVariant(), t2, QString(), t2}, // station 4 has no row any more
        {QVariant(), QVariant(), QVariant(), QString(), QDateTime()},
    };
    // An empty name would make the first case expect a bare " - " and prove nothing about which
    // station was chosen.
    ASSERT_FALSE(nume2.isEmpty());
    bool primul = true;
    for (const Caz& c : cazuri) {
        // Stations 3 and 5 are cleared so that no demo scan there can be the latest. An invalid
        // QVariant is turned into a null of type QDateTime, so that the parameter keeps its type
        // when NULL is bound.
        db().exec(QStringLiteral("UPDATE ") + T("ferestre") +
                      QStringLiteral(
                          " SET Post1Data=:a, Post2Data=:b, Post3Data=NULL, Post4Data=:c, Post5Data=NULL "
                          "WHERE IDUnicOferta=:i AND CodUnicElement=1"),
                  {{QStringLiteral("a"), c.p1.isValid() ? c.p1 : QVariant(QMetaType(QMetaType::QDateTime))},
                   {QStringLiteral("b"), c.p2.isValid() ? c.p2 : QVariant(QMetaType(QMetaType::QDateTime))},
                   {QStringLiteral("c"), c.p4.isValid() ? c.p4 : QVariant(QMetaType(QMetaType::QDateTime))},
                   {QStringLiteral("i"), kComanda}});
        // The first case opens the model and the later ones refresh it, which tests the column
        // both on first load and after RefreshComplet. The order is located again because the
        // lists have been reread.
        if (primul) {
            deschide("livrare");
        } else {
            m->RefreshComplet();
            ASSERT_TRUE(m->uqOferte().Locate(QStringLiteral("CodIntern"), kCodIntern));
        }
        primul = false;
        ASSERT_TRUE(m->uqFer().Locate(QStringLiteral("CodUnicElement"), 1));
        const QString text = m->uqFer().FieldByName(u"UltimaScanare")->AsString();
        if (c.timp.isValid())
            EXPECT_EQ(text, c.asteptat + c.timp.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")));
        else
            EXPECT_EQ(text, QString(75, u'-'));
        // Filling the last-scan column must not count as a pending edit of the window.
        EXPECT_EQ(m->uqFer().ChangeCount(), 0);
    }
}

TEST_P(DispLivBazaLive, DeletingAComponentBoxRemovesOnlyThatBoxOfTheSelectedOrder) {
    // The two boxes differ in their element code and share the name, so a deletion that went by
    // name would take both. They are inserted before deschide so that the opened list already
    // counts them.
    for (int e : {600000, 600001})
        db().exec(QStringLiteral("INSERT INTO ") + T("accesorii") +
                      QStringLiteral(" (IDUnicOferta, CodUnicElement, Denumire) VALUES (:i, :e, 'Cutie')"),
                  {{QStringLiteral("i"), kComanda}, {QStringLiteral("e"), e}});
    deschide("livrare");
    const int inainte = m->uqAcc().RecordCount();
    m->StergeCutiaCuDiverseAccLaOfertaSel(TDispLivBaza::TNrCutieDiverseComp::Cutie1);
    EXPECT_EQ(m->uqAcc().RecordCount(), inainte - 1);
    EXPECT_FALSE(m->uqAcc().Locate(QStringLiteral("CodUnicElement"), 600000));
    EXPECT_TRUE(m->uqAcc().Locate(QStringLiteral("CodUnicElement"), 600001));
    // A value outside the enumeration is refused with an exception instead of being turned into
    // some element code.
    EXPECT_THROW(m->StergeCutiaCuDiverseAccLaOfertaSel(static_cast<TDispLivBaza::TNrCutieDiverseComp>(7)),
                 EArgumentOutOfRange);
}

TEST_P(DispLivBazaLive, GridEditsWriteOnlyTheEditableColumnsOfAnUnlockedDisposition) {
    deschide("livrare");
    TZRQuery& f = m->uqFer();
    ASSERT_TRUE(f.Locate(QStringLiteral("CodUnicElement"), 1));
    // One Post carries two changed columns. The values are then read with separate queries, which
    // shows that they reached the table and not just the grid's copy of the row.
    f.Edit();
    f.FieldByName(u"Pachet")->SetAsString(QStringLiteral("PK-9"));
    f.FieldByName(u"NrDispLivrare")->SetAsInteger(102);
    f.Post();
    const QString unu = QStringLiteral(" WHERE IDUnicOferta=:i AND CodUnicElement=1");
    EXPECT_EQ(scalar(QStringLiteral("SELECT Pachet FROM ") + T("ferestre") + unu).toString(),
              QStringLiteral("PK-9"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT NrDispLivrare FROM ") + T("ferestre") + unu).toInt(), 102);
    // The order's summary follows the moved element.
    EXPECT_TRUE(rezumatOferta().split(QStringLiteral(", ")).contains(QStringLiteral("102")))
        << rezumatOferta().toStdString();

    struct Caz {
        const char* ce;
        std::function<void()> pregateste;
        const char* camp;
        QVariant valoare;
    };
    // After the edit above, window 1 belongs to 102, while 101 is still the current disposition.
    // Delivering 101 nevertheless blocks the edit, so the lock of the current disposition counts
    // as well as that of the row.
    const Caz cazuri[] = {
        {"a read-only column", [] {}, "Denumire", QStringLiteral("Alta")},
        {"a delivered disposition", [&] { livreazaDispozitia(101); }, "Pachet", QStringLiteral("PK-X")},
    };
    for (const Caz& c : cazuri) {
        // Run inside the loop and not up front, so 101 is still undelivered while the read-only
        // column is tried; otherwise the lock could be what refuses that edit.
        c.pregateste();
        ASSERT_TRUE(f.Locate(QStringLiteral("CodUnicElement"), 1));
        const QVariant inainte = scalar(QStringLiteral("SELECT ") + QLatin1String(c.camp) +
                                        QStringLiteral(" FROM ") + T("ferestre") + unu);
        f.Edit();
        f.FieldByName(QString::fromLatin1(c.camp))->SetAsString(c.valoare.toString());
        EXPECT_THROW(f.Post(), EDatabaseError) << c.ce;
        // Ends the edit that Post refused, so the next case starts from a row in browse state.
        f.Cancel();
        EXPECT_EQ(scalar(QStringLiteral("SELECT ") + QLatin1String(c.camp) + QStringLiteral(" FROM ") +
                         T("ferestre") + unu),
                  inainte)
            << c.ce;
    }
}

TEST_P(DispLivBazaLive, TheWorkbookListsTheDispositionsElementsGroupedByOrderWithTheirOrder) {
    deschide("livrare");
    m->SetAccesoriiChecked(true);
    m->InclExclOfertaSelInLivrare(TDispLivBaza::TInclExclToataOf::Include);
    db().exec(QStringLiteral("UPDATE ") + P() +
              QStringLiteral("DispLivrare SET Observatii='Camion 2' WHERE Numar=101"));
    // The remark was written by plain SQL, so the list is opened again to load it, and 101 is then
    // made current once more because the export works on the current disposition.
    m->DeschideTabele();
    ASSERT_TRUE(m->uqDispLiv().Locate(QStringLiteral("Numar"), 101));
    // Accessories that travel mounted on their window are in the disposition too, though not in the grid.
    const int fer = m->uqFer().RecordCount();
    const int acc = scalar(QStringLiteral("SELECT COUNT(*) FROM ") + T("accesorii") +
                           QStringLiteral(" WHERE IDUnicOferta=:i AND NrDispLivrare=101"))
                        .toInt();
    ASSERT_GT(acc, 0);

    QBuffer b;
    b.open(QIODevice::WriteOnly);
    EXPECT_EQ(m->ExportXLSPerElement(b), QStringLiteral("DispLiv 101.xlsx"));
    QList<QStringList> r = test::randuriXlsx(b.data());
    // With a remark, three rows come before the elements: the remark in r[0], the column names in
    // r[1] and one more in r[2]. The elements start at r[3].
    ASSERT_EQ(r.size(), 3 + fer + acc);
    EXPECT_EQ(r[0].value(0), QStringLiteral("Camion 2"));
    EXPECT_EQ(r[1], (QStringList{"NrDispLivrare", "CodIntern", "NumeFisier", "Denumire", "Tip", "Locatie",
                                 "Pachet"}));
    QMap<QString, int> tipuri;
    for (int i = 3; i < r.size(); ++i) {
        EXPECT_EQ(r[i].value(0), QStringLiteral("101"));
        EXPECT_EQ(r[i].value(1), kCodIntern) << i;
        EXPECT_FALSE(r[i].value(2).isEmpty());
        // r[3] is the first element and has no element before it to compare with.
        if (i > 3) {
            EXPECT_LE(r[i - 1].value(3), r[i].value(3)) << "sorted by name within the order";
        }
        ++tipuri[r[i].value(4)];
    }
    EXPECT_EQ(tipuri,
              (QMap<QString, int>{{QStringLiteral("Tamplarie"), fer}, {QStringLiteral("Accesorii"), acc}}));

    // Windows only, no remark: the names are the first row.
    m->SetAccesoriiChecked(false);
    db().exec(QStringLiteral("UPDATE ") + P() +
              QStringLiteral("DispLivrare SET Observatii=NULL WHERE Numar=101"));
    m->DeschideTabele();
    ASSERT_TRUE(m->uqDispLiv().Locate(QStringLiteral("Numar"), 101));
    QBuffer b2;
    b2.open(QIODevice::WriteOnly);
    m->ExportXLSPerElement(b2);
    r = test::randuriXlsx(b2.data());
    // Without a remark its row is left out altogether rather than left blank, so two rows come
    // before the windows and the names move up to r[0].
    ASSERT_EQ(r.size(), 2 + fer);
    EXPECT_EQ(r[0].value(0), QStringLiteral("NrDispLivrare"));

    // Without a current disposition the user is told; nothing is downloaded.
    m->uqDispLiv().Close();
    QBuffer b3;
    b3.open(QIODevice::WriteOnly);
    // The exception must come before anything is written to the device. The export per order
    // behaves differently here: it returns an empty file name and does not throw.
    EXPECT_THROW(m->ExportXLSPerElement(b3), EDatabaseError);
    EXPECT_TRUE(b3.data().isEmpty());
    EXPECT_EQ(m->ExportXLSPerComanda(b3), QString());
}

// Runs each TEST_P above once for every server that liveDbServers returns.
INSTANTIATE_TEST_SUITE_P(Servers, DispLivBazaLive, testing::liveDbServers(), testing::liveDbServerName);

} // namespace
} // namespace zr
