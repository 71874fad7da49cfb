// Finished-product locations, packages, package content, order and frame locations through a
// device session, live on PostgreSQL and MariaDB over the demo factory.
#include "support/MobilLive.h"

#include "mobileserver/api/MetodePendar.h"

#include <gtest/gtest.h>

namespace zr {
namespace {

// Multi-line replies end or separate their entries with this pair, so the tests below count
// entries by counting or splitting on it.
const QString CRLF = QStringLiteral("\r\n");

// Each test drives one device session, and the session remembers earlier scans: the answer to a
// code depends on what was scanned before it, so the order of calls inside a test matters.
class LocatiiLive : public test::MobilLive {
protected:
    // Colour 0 comes with success, 1 with a code that now waits for its place, 2 with a refusal.
    // The start value -1 matches none of them, so a call that never sets the colour fails the
    // check.
    struct Raspuns {
        QString msg;
        int culoare = -1;
    };
    // Sends one scan and returns its answer. The time handed back is checked here, so every scan
    // made through this helper also proves that the session reports the fixture's fixed time.
    Raspuns locatie(TDataSnapOrvellMobile& s, const QString& cod) {
        Raspuns r;
        QDateTime t;
        s.InregProdFinit_PrelucreazaCodBare(cod, r.msg, r.culoare, t);
        EXPECT_EQ(t, kAcum);
        return r;
    }
};

TEST_P(LocatiiLive, ProductThenPlaceWritesTheElementItsHistoryAndTheLog) {
    TDataSnapOrvellMobile& s = sesiune();
    const QString fer = codFereastra(1);
    ASSERT_FALSE(fer.isEmpty());
    // Gives the window an old package, place and user first. Without them the later checks that
    // the package is emptied and that "R1 (maria)" reaches the history would have nothing to show.
    db().exec(
        QStringLiteral("UPDATE ") + T("ferestre") +
            QStringLiteral(" SET Pachet='PK-VECHI', Locatie='R1', Locatie_user='maria' WHERE IDUnicOferta=:i "
                           "AND CodUnicElement=1"),
        {{QStringLiteral("i"), kComanda}});

    // The first scan of a pair only identifies the product: its code is echoed with colour 1 and
    // is kept in the session until the next scan.
    Raspuns r = locatie(s, fer);
    EXPECT_EQ(r.msg, fer);
    EXPECT_EQ(r.culoare, 1);
    EXPECT_EQ(s.MobInregProdFinit().BCGasitAnterior(), fer);
    // "LOC" is dropped in any letter case.
    r = locatie(s, QStringLiteral("loc12"));
    EXPECT_EQ(r.msg, QStringLiteral("OK"));
    EXPECT_EQ(r.culoare, 0);
    // The stored place is "12", not "loc12", so the prefix is only a marker on the label.
    EXPECT_EQ(fereastra(1, QStringLiteral("Locatie")).toString(), QStringLiteral("12"));
    EXPECT_EQ(fereastra(1, QStringLiteral("Locatie_user")).toString(), QStringLiteral("ion"));
    EXPECT_EQ(fereastra(1, QStringLiteral("Pachet")).toString(), QString()); // it left its package
    EXPECT_TRUE(
        fereastra(1, QStringLiteral("LocatiiTrecute")).toString().contains(QStringLiteral("R1 (maria)")));
    // A completed pair clears the waiting product, which is why the product is scanned again
    // before each further place below.
    EXPECT_TRUE(s.MobInregProdFinit().BCGasitAnterior().isEmpty());

    // The same place again: refused, nothing pending.
    locatie(s, fer);
    // "12" without the prefix is compared with the "12" stored from "loc12", so both spellings
    // name the same place.
    r = locatie(s, QStringLiteral("12"));
    EXPECT_EQ(r.msg, QStringLiteral("Deja în locație!"));
    EXPECT_EQ(r.culoare, 2);
    EXPECT_TRUE(s.MobInregProdFinit().BCGasitAnterior().isEmpty());

    // A bare "LOC" names no place: refused, and the element keeps its place.
    locatie(s, fer);
    r = locatie(s, QStringLiteral("LOC"));
    EXPECT_EQ(r.msg, QStringLiteral("Locație vidă!"));
    EXPECT_EQ(r.culoare, 2);
    EXPECT_EQ(fereastra(1, QStringLiteral("Locatie")).toString(), QStringLiteral("12"));

    // A code of twelve characters after a product is a new product, not a place.
    locatie(s, fer);
    const QString fer2 = codFereastra(2);
    // The new product replaces the waiting one, and the answer is that of a first scan.
    r = locatie(s, fer2);
    EXPECT_EQ(r.msg, fer2);
    EXPECT_EQ(s.MobInregProdFinit().BCGasitAnterior(), fer2);

    // At fifteen characters this is not taken as a place either. The failed lookup also drops the
    // product that was waiting from the scan before.
    r = locatie(s, QStringLiteral("NECUNOSCUT12345"));
    EXPECT_EQ(r.msg, QStringLiteral("Cod bare negăsit!"));
    EXPECT_EQ(r.culoare, 2);
    EXPECT_TRUE(s.MobInregProdFinit().BCGasitAnterior().isEmpty());

    // The log keeps the code as it was scanned, so the row is found by "loc12" and not by the
    // stripped "12".
    const DbResult log =
        db().query(QStringLiteral("SELECT CodBare, Msg, MsgColor, Obiect, IDUnicOferta FROM ") + T("log") +
                   QStringLiteral(" WHERE Actiune='InregProdFinit_PrelucreazaCodBare' AND "
                                  "CodBare='loc12'"));
    // Fatal on purpose, because the checks that follow read row 0.
    ASSERT_EQ(log.rowCount(), 1);
    EXPECT_EQ(log.value(0, u"Msg").toString(), QStringLiteral("OK"));
    // The log holds the colour as a word, while the reply to the device carried the number 0.
    EXPECT_EQ(log.value(0, u"MsgColor").toString(), QStringLiteral("GREEN"));
    EXPECT_EQ(log.value(0, u"IDUnicOferta").toString(), kComanda);
    EXPECT_FALSE(log.value(0, u"Obiect").toString().isEmpty());
}

TEST_P(LocatiiLive, PlaceCodesFollowThePrefixAndSuffixLists) {
    TDataSnapOrvellMobile& s = sesiune();
    // The blanks around B are deliberate: "B7" is accepted further down, which works only if list
    // entries are trimmed before they are compared.
    s.dmOrvellC().ZRConn().PrefixeLocatii() = {QStringLiteral("A"), QStringLiteral(" B ")};
    s.dmOrvellC().ZRConn().SufixeLocatii() = {QStringLiteral("9")};
    const QString fer = codFereastra(1);
    locatie(s, fer);
    // "X7" begins with neither A nor B and does not end in 9. The refusal also forgets the
    // product, so it has to be scanned again.
    Raspuns r = locatie(s, QStringLiteral("X7"));
    EXPECT_EQ(r.msg, QStringLiteral("Prefix sau sufix invalid pentru locația: X7"));
    EXPECT_EQ(r.culoare, 2);
    EXPECT_TRUE(s.MobInregProdFinit().BCGasitAnterior().isEmpty());
    locatie(s, fer);
    // One match is enough: "X9" passes by its suffix alone, and "B7" below by its prefix alone.
    EXPECT_EQ(locatie(s, QStringLiteral("X9")).culoare, 0);
    locatie(s, fer);
    EXPECT_EQ(locatie(s, QStringLiteral("B7")).culoare, 0);
    // Unlike "LOC", a prefix from the list is part of the place name and is stored with it.
    EXPECT_EQ(fereastra(1, QStringLiteral("Locatie")).toString(), QStringLiteral("B7"));
}

TEST_P(LocatiiLive, DefaultPlaceIsAppliedAtOnceAndLoggedWithTheElement) {
    TDataSnapOrvellMobile& s = sesiune();
    Raspuns r;
    QDateTime t;
    // Eleven characters, the longest place that is accepted. The next call adds one more and is
    // refused, since twelve is the length at which a scan counts as a product.
    s.InregProdFinit_SeteazaLocatiePrestabilita(QStringLiteral("R123456789A"), r.msg, r.culoare, t);
    EXPECT_EQ(r.msg, QStringLiteral("OK"));
    s.InregProdFinit_SeteazaLocatiePrestabilita(QStringLiteral("R123456789AB"), r.msg, r.culoare, t);
    EXPECT_EQ(r.msg, QStringLiteral("Locația trebuie să aibă mai puțin de 12 caractere"));
    EXPECT_EQ(r.culoare, 2);
    // The refused call leaves no default at all, not even the eleven-character one accepted just
    // before.
    EXPECT_TRUE(s.MobInregProdFinit().BCLocatiePrestabilita().isEmpty());

    s.InregProdFinit_SeteazaLocatiePrestabilita(QStringLiteral("R5"), r.msg, r.culoare, t);
    const QString fer = codFereastra(2);
    // With a default set, a single scan both finds and places the window. The reply therefore has
    // two lines, the element's name and then OK, and the colour is 0 at once instead of 1.
    r = locatie(s, fer);
    const QString den = fereastra(2, QStringLiteral("Denumire")).toString();
    EXPECT_EQ(r.msg, den + CRLF + QStringLiteral("OK"));
    EXPECT_EQ(r.culoare, 0);
    EXPECT_EQ(fereastra(2, QStringLiteral("Locatie")).toString(), QStringLiteral("R5"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Obiect FROM ") + T("log") +
                         QStringLiteral(" WHERE CodBare=:c AND Actiune='InregProdFinit_PrelucreazaCodBare'"),
                     {{QStringLiteral("c"), fer}})
                  .toString(),
              den);

    s.InregProdFinit_Reseteaza(t);
    EXPECT_TRUE(s.MobInregProdFinit().BCLocatiePrestabilita().isEmpty());
    EXPECT_EQ(randuriLog(QStringLiteral("InregProdFinit_Reseteaza")), 1);
}

TEST_P(LocatiiLive, PackageIsPlacedWholeAcrossTwoYearsEvenWithATableMissing) {
    TDataSnapOrvellMobile& s = sesiune();
    db().exec(QStringLiteral("UPDATE ") + T("ferestre") +
                  QStringLiteral(" SET Pachet='PK17' WHERE IDUnicOferta=:i"),
              {{QStringLiteral("i"), kComanda}});
    // There is no WHERE here, so every 2025 accessory joins the package. The later check asks only
    // for more than zero rows and does not depend on how many the demo data holds.
    db().exec(QStringLiteral("UPDATE ") + T("accesorii", 2025) + QStringLiteral(" SET Pachet='PK17'"));
    db().exec(QStringLiteral("DROP TABLE ") + T("termopane", 2025));
    s.dmOrvellC().ZRConn().TableExists_Orvell(T("termopane", 2025), true); // the list is read again

    EXPECT_EQ(locatie(s, QStringLiteral("PK17")).culoare, 1);
    const Raspuns r = locatie(s, QStringLiteral("R2"));
    EXPECT_EQ(r.msg, QStringLiteral("OK"));
    EXPECT_EQ(r.culoare, 0);
    // All three windows of the order must move, each with the session's user written beside the
    // place.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ") + T("ferestre") +
                     QStringLiteral(" WHERE Pachet='PK17' AND Locatie='R2' AND Locatie_user='ion'"))
                  .toInt(),
              3);
    EXPECT_GT(scalar(QStringLiteral("SELECT COUNT(*) FROM ") + T("accesorii", 2025) +
                     QStringLiteral(" WHERE Locatie='R2'"))
                  .toInt(),
              0);
    // A package that no row carries is not reported as placed.
    locatie(s, QStringLiteral("PK404"));
    // The refusal is expected at the place scan, when the update finds no row to change.
    EXPECT_EQ(locatie(s, QStringLiteral("R2")).culoare, 2);
}

TEST_P(LocatiiLive, FramesAndUniqueProfilesAreLocatedInTheirOwnTables) {
    TDataSnapOrvellMobile& s = sesiune();
    const QString toc = codFereastra(1);
    Raspuns r;
    QDateTime t;
    s.InregProdFinit_PrelucreazaCodBareRame(toc, r.msg, r.culoare, t);
    EXPECT_EQ(r.culoare, 1);
    s.InregProdFinit_PrelucreazaCodBareRame(QStringLiteral("RAFT3"), r.msg, r.culoare, t);
    EXPECT_EQ(r.msg, QStringLiteral("OK"));
    // Only the row with NrRama=0 is read, the one that the scanned bar code stands for.
    EXPECT_EQ(coloana("rame", QStringLiteral("Locatie"),
                      QStringLiteral("IDUnicOferta=:i AND CodUnicElement=1 AND NrRama=0"),
                      {{QStringLiteral("i"), kComanda}})
                  .toString(),
              QStringLiteral("RAFT3"));
    // The window shares this bar code, yet its own place must stay empty: the frame scan writes to
    // another table.
    EXPECT_TRUE(fereastra(1, QStringLiteral("Locatie")).isNull());

    // The same bar code a third time, now for the unique profiles. The method called, not the
    // code, decides which table receives the place.
    s.InregProdFinit_PrelucreazaCodBareProfileUnice(toc, r.msg, r.culoare, t);
    EXPECT_EQ(r.culoare, 1);
    s.InregProdFinit_PrelucreazaCodBareProfileUnice(QStringLiteral("RAFT4"), r.msg, r.culoare, t);
    EXPECT_EQ(r.msg, QStringLiteral("OK"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ") + T("profileunice") +
                     QStringLiteral(" WHERE Locatie='RAFT4'"))
                  .toInt(),
              1);

    // Packages are made of elements only: the package stays pending after the refusal.
    s.InregProdFinit_PrelucreazaCodBareRame(QStringLiteral("PK1"), r.msg, r.culoare, t);
    s.InregProdFinit_PrelucreazaCodBareRame(QStringLiteral("RAFT5"), r.msg, r.culoare, t);
    EXPECT_EQ(r.msg, QStringLiteral("Nu se pot crea pachete pentru cadre"));
    EXPECT_EQ(r.culoare, 2);
    // This differs from the refusals of the element scans above, which clear what was waiting.
    EXPECT_EQ(s.MobInregProdFinit().BCGasitAnterior(), QStringLiteral("PK1"));
}

TEST_P(LocatiiLive, PackageBuildingListsElementsOnceAndWritesThePackage) {
    TDataSnapOrvellMobile& s = sesiune();
    const QString a = codFereastra(1), b = codFereastra(2);
    // The ORDER BY makes both servers give the same glazing unit, so the later lookup by its code
    // is repeatable.
    const QString termopan =
        scalar(QStringLiteral("SELECT CodBare FROM ") + T("termopane") +
                   QStringLiteral(" WHERE IDUnicOferta=:i AND CodUnicElement=1 ORDER BY CodBare"),
               {{QStringLiteral("i"), kComanda}})
            .toString();
    int nr = 0, culoare = -1;
    QString comenzi, elemente, msg;
    QDateTime t;
    // Four scans but three different codes: the second scan of the first window adds nothing, so
    // the count ends at 3. The order is likewise listed once, although all three items belong to
    // it.
    for (const QString& c : {a, b, a, termopan})
        s.PachetMobile_PrelucreazaCodBare2(c, nr, comenzi, elemente, msg, culoare, t);
    EXPECT_EQ(nr, 3);
    EXPECT_EQ(culoare, 1);
    EXPECT_EQ(comenzi, QStringLiteral("CMD-2026-00003") + CRLF);
    EXPECT_EQ(elemente.count(CRLF), 3);
    EXPECT_EQ(s.PachetMobile_NumarArticoleIntroduse(), QStringLiteral("3 articole") + CRLF);

    // A package code closes the list collected by the scans above. This call shares that list with
    // the method used in the loop, and the count returns to 0 once the package is written.
    s.PachetMobile_PrelucreazaCodBare(QStringLiteral("PK900"), nr, elemente, msg, culoare, t);
    EXPECT_EQ(msg, QStringLiteral("OK. Pachet creat."));
    EXPECT_EQ(culoare, 0);
    EXPECT_EQ(nr, 0);
    // Two windows here and one glazing unit below make up the three collected items, each marked
    // in its own table.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ") + T("ferestre") +
                     QStringLiteral(" WHERE Pachet='PK900' AND PachetData IS NOT NULL"))
                  .toInt(),
              2);
    EXPECT_EQ(coloana("termopane", QStringLiteral("Pachet"), QStringLiteral("CodBare=:c"),
                      {{QStringLiteral("c"), termopan}})
                  .toString(),
              QStringLiteral("PK900"));

    // Its content, grouped by order and sorted by name.
    s.ContinutPachet_PrelucreazaCodBare2(QStringLiteral("PK900"), nr, comenzi, elemente, msg, culoare, t);
    EXPECT_EQ(nr, 3);
    EXPECT_EQ(msg, QStringLiteral("PK900"));
    EXPECT_EQ(culoare, 0);
    // An order heads its group, and each of its items follows on a line beginning with the arrow.
    EXPECT_TRUE(elemente.startsWith(QStringLiteral("CMD-2026-00003") + CRLF + QStringLiteral("   -> ")));
    EXPECT_EQ(elemente.count(QStringLiteral("   -> ")), 3);

    struct Caz {
        const char* cod;
        int culoare;
    };
    // A code starting with PK or DPK is accepted as a package even when it is empty, colour 0,
    // while a plain twelve-digit code is refused. The variables still hold the previous content,
    // so the zero and the empty text show that each call resets them.
    for (const Caz& c : {Caz{"PK-NIMIC", 0}, Caz{"DPK-NIMIC", 0}, Caz{"260000301001", 2}}) {
        s.ContinutPachet_PrelucreazaCodBare2(QLatin1String(c.cod), nr, comenzi, elemente, msg, culoare, t);
        EXPECT_EQ(msg, QLatin1String(c.cod));
        EXPECT_EQ(culoare, c.culoare) << c.cod;
        EXPECT_EQ(nr, 0);
        EXPECT_TRUE(elemente.isEmpty());
    }
}

TEST_P(LocatiiLive, OrderLocationsPickTheExactCodeOrListTheCandidates) {
    TDataSnapOrvellMobile& s = sesiune();
    // One placed window is enough to check that a listed item starts with its place, as in "R9 -
    // ".
    db().exec(QStringLiteral("UPDATE ") + T("ferestre") +
                  QStringLiteral(" SET Locatie='R9' WHERE IDUnicOferta=:i AND CodUnicElement=1"),
              {{QStringLiteral("i"), kComanda}});
    QString items, coduri, msg;
    // "00003" is in the internal codes of both years' third order, and equals neither.
    EXPECT_FALSE(s.LocatiiComanda_PrelucreazaCodIntern(QStringLiteral("00003"), items, coduri, msg));
    EXPECT_TRUE(msg.isEmpty());
    EXPECT_EQ(coduri.split(CRLF).size(), 2);
    EXPECT_TRUE(coduri.contains(QStringLiteral("CI-26-00003")));

    // A full code selects one order and returns its items, whereas the partial code above returned
    // false and only the list of candidates.
    ASSERT_TRUE(s.LocatiiComanda_PrelucreazaCodIntern(QStringLiteral("CI-26-00003"), items, coduri, msg));
    EXPECT_EQ(coduri, QStringLiteral("CI-26-00003"));
    EXPECT_TRUE(items.startsWith(QStringLiteral("R9 - ")));
    // A blank line, two line ends in a row, separates the groups.
    const QStringList blocuri = items.split(CRLF + CRLF);
    EXPECT_EQ(blocuri.size(), 3); // windows, accessories, glazing units

    // Nothing to list, alike on both servers.
    for (const char* cod : {"", "ZZZ-NIMIC"}) {
        EXPECT_FALSE(s.LocatiiComanda_PrelucreazaCodIntern(QLatin1String(cod), items, coduri, msg));
        EXPECT_EQ(msg, QStringLiteral("Cod bare negăsit!")) << cod;
    }
    // From here the session looks orders up by their numeric identifier. "12a" must get the
    // ordinary not-found answer on both servers: MariaDB would read it as 12 in a numeric
    // comparison, and PostgreSQL would raise an error.
    s.dmOrvellC().ZRConn().SetCodUnicitatePendar(TCodUnicitatePendar::CodUnicOferta);
    EXPECT_FALSE(s.LocatiiComanda_PrelucreazaCodIntern(QStringLiteral("12a"), items, coduri, msg));
    EXPECT_EQ(msg, QStringLiteral("Cod bare negăsit!"));
    EXPECT_TRUE(s.LocatiiComanda_PrelucreazaCodIntern(QStringLiteral("202600003"), items, coduri, msg));
}

TEST_P(LocatiiLive, FrameLocationsListTheFrameFirst) {
    TDataSnapOrvellMobile& s = sesiune();
    // Counts every frame row of the window, the one with NrRama=0 included, so it equals the
    // number of lines expected in the list.
    const int canate = scalar(QStringLiteral("SELECT COUNT(*) FROM ") + T("rame") +
                                  QStringLiteral(" WHERE IDUnicOferta=:i AND CodUnicElement=2"),
                              {{QStringLiteral("i"), kComanda}})
                           .toInt();
    db().exec(QStringLiteral("UPDATE ") + T("rame") +
                  QStringLiteral(" SET Locatie='T0' WHERE IDUnicOferta=:i AND CodUnicElement=2 AND NrRama=0"),
              {{QStringLiteral("i"), kComanda}});
    QString lista, msg;
    int culoare = -1;
    // A sash bar finds every frame of its window.
    const QString canat = codFereastra(2, canate > 1 ? 1 : 0);
    // The scan uses frame 1 when the window has more than one frame row and falls back to frame 0
    // otherwise, so the bar code always belongs to an existing row.
    EXPECT_TRUE(s.LocatiiTocCcv_PrelucreazaCodBare(canat, lista, msg, culoare));
    EXPECT_EQ(culoare, 1);
    EXPECT_EQ(lista.count(CRLF), canate);
    EXPECT_TRUE(lista.startsWith(QStringLiteral("T0 - Toc")));

    // An accessory of the same order has a valid bar code but is no frame, so this lookup must
    // refuse it.
    const QString acc = scalar(QStringLiteral("SELECT CodBare FROM ") + T("accesorii") +
                                   QStringLiteral(" WHERE IDUnicOferta=:i ORDER BY CodBare"),
                               {{QStringLiteral("i"), kComanda}})
                            .toString();
    EXPECT_FALSE(s.LocatiiTocCcv_PrelucreazaCodBare(acc, lista, msg, culoare));
    EXPECT_EQ(msg, QStringLiteral("Cod bare negăsit!"));
    EXPECT_EQ(culoare, 2);
}

// Runs the whole suite once for each configured server and puts the server's name into the test
// name.
INSTANTIATE_TEST_SUITE_P(Servers, LocatiiLive, testing::liveDbServers(), testing::liveDbServerName);

} // namespace
} // namespace zr
