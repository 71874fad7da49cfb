// Delivery against a disposition or a group, the session's refusals and configuration calls,
// and the disposition statements, live on PostgreSQL and MariaDB over the demo factory.
#include "support/MobilLive.h"

#include "mobileserver/DispLivrareSQL.h"
#include "mobileserver/api/MetodePendar.h"
#include "tracking/ZRQuery.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace zr {
namespace {

// Together these two describe the list a device shows: the lines still to load, then CRLF, LINIE,
// CRLF, then the loaded lines. With nothing loaded the rule is absent; with everything loaded the
// text begins with the separator.
const QString CRLF = QStringLiteral("\r\n");
const QString LINIE = QString(50, u'_');

// The tests build dispositions and fill them by SQL, then act as a device through the session's
// methods and check both the answer and the rows. Most scans go through scan; the others go
// through Apeleaza, where refusals and log warnings are added to the outputs.
class LivrareLive : public test::MobilLive {
protected:
    // The colour starts at -1, a value that none of the tests expects, so an output left unset
    // cannot pass for an answer. In the checks below 0 goes with OK and 2 with a refusal.
    struct Raspuns {
        QString items, msg;
        int culoare = -1;
        bool gata = false;
    };
    Raspuns scan(TDataSnapOrvellMobile& s, const QString& cod) {
        Raspuns r;
        QDateTime t;
        s.Livrare_PrelucreazaCodBare(cod, r.items, r.msg, r.culoare, r.gata, t);
        return r;
    }

    // Without addFromDevice the column is bound to an invalid QVariant and becomes NULL: the
    // disposition then takes only elements already assigned to it. Group 0 means that it belongs
    // to no group.
    void dispozitie(int numar, int grupa, const QString& transport, const QVariant& addFromDevice = {}) {
        db().exec(QStringLiteral("INSERT INTO ") + P() +
                      QStringLiteral(
                          "DispLivrare (Numar, Grupa, CodTransport, AddFromDevice) VALUES (:n, :g, :t, :a)"),
                  {{QStringLiteral("n"), numar},
                   {QStringLiteral("g"), grupa},
                   {QStringLiteral("t"), transport},
                   {QStringLiteral("a"), addFromDevice}});
    }

    // Every element of order 3 into disposition n; its accessories and glazing units packed.
    void comandaInDispozitie(int n) {
        // The windows stay without a package and are scanned one by one, while the single code PKL
        // loads all accessories and glazing units. That is why order 3 makes a list of four lines:
        // three windows and one package.
        for (const char* t : {"ferestre", "accesorii", "termopane"})
            db().exec(QStringLiteral("UPDATE ") + T(t) +
                          QStringLiteral(" SET NrDispLivrare=:n WHERE IDUnicOferta=:i"),
                      {{QStringLiteral("n"), n}, {QStringLiteral("i"), kComanda}});
        for (const char* t : {"accesorii", "termopane"})
            db().exec(QStringLiteral("UPDATE ") + T(t) +
                          QStringLiteral(" SET Pachet='PKL' WHERE IDUnicOferta=:i"),
                      {{QStringLiteral("i"), kComanda}});
    }

    // The condition is joined in as text, so callers write the values into it themselves. It
    // counts rows, which lets one check cover a whole order.
    int numara(const char* tabel, const QString& where) {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM ") + T(tabel) + QStringLiteral(" WHERE ") + where)
            .toInt();
    }
};

// Follows one disposition from no choice at all to delivered. The scans come in a fixed order
// because each answer depends on what is loaded already, and the last window is kept for the end
// so that the step from incomplete to complete is seen by itself.
TEST_P(LivrareLive, LoadingADispositionToCompletionMarksItDelivered) {
    dispozitie(900, 90, QStringLiteral("TR-900"));
    comandaInDispozitie(900);
    TDataSnapOrvellMobile& s = sesiune();

    // Before any choice every scan is refused with the reason.
    Raspuns r = scan(s, codFereastra(1));
    EXPECT_EQ(r.msg, QStringLiteral("Error"));
    EXPECT_EQ(r.culoare, 2);
    EXPECT_EQ(r.items, QStringLiteral("Nu este selectată nici o dispoziție de livrare"));

    QString transport, items, items2;
    // Starts as true, so the false checked below must have been written by the call. Other tests
    // do the same.
    bool gata = true;
    ASSERT_TRUE(s.Livrare_SetNrDispLivrare2(900, transport, items, gata));
    EXPECT_EQ(transport, QStringLiteral("TR-900"));
    EXPECT_FALSE(gata);
    // Three windows and one package line, none loaded yet.
    EXPECT_EQ(items.split(CRLF).size(), 4);
    EXPECT_FALSE(items.contains(LINIE));
    EXPECT_TRUE(items.contains(QStringLiteral("--, PKL")));
    EXPECT_TRUE(items.contains(QStringLiteral("--, CI-26-00003, ")));
    // The form without the completion flag has to select the same disposition and give the same
    // transport and list.
    QString transport2;
    ASSERT_TRUE(s.Livrare_SetNrDispLivrare(900, transport2, items2));
    EXPECT_EQ(transport2, transport);
    EXPECT_EQ(items2, items);

    // An element of another disposition is not loaded, and the log names it.
    const QString alta = scalar(QStringLiteral("SELECT CodBare FROM ") + T("profile") +
                                    QStringLiteral(" WHERE IDUnicOferta<>:i AND NrRama=0 ORDER BY CodBare"),
                                {{QStringLiteral("i"), kComanda}})
                             .toString();
    // The code comes from another order, and this disposition does not take elements from the
    // device, so the scan must be refused and still be logged.
    r = scan(s, alta);
    EXPECT_EQ(r.msg, QStringLiteral("NU SE LIVREAZĂ!"));
    EXPECT_EQ(r.culoare, 2);
    EXPECT_FALSE(scalar(QStringLiteral("SELECT Obiect FROM ") + T("log") +
                            QStringLiteral(" WHERE Actiune='Livrare_PrelucreazaCodBare' AND CodBare=:c"),
                        {{QStringLiteral("c"), alta}})
                     .toString()
                     .isEmpty());

    r = scan(s, codFereastra(1));
    EXPECT_EQ(r.msg, QStringLiteral("OK"));
    EXPECT_EQ(r.culoare, 0);
    EXPECT_FALSE(r.gata);
    // Window 1 has moved below the rule, and its line now starts with the transport code in place
    // of the dashes it had while waiting.
    EXPECT_TRUE(r.items.contains(CRLF + LINIE + CRLF + QStringLiteral("TR-900, CI-26-00003, ")));
    EXPECT_EQ(fereastra(1, QStringLiteral("Locatie")).toString(), QStringLiteral("TR-900"));
    // The same element again writes again and stays once in the list.
    EXPECT_EQ(scan(s, codFereastra(1)).culoare, 0);
    EXPECT_EQ(s.MobLivrare().ListaBC().size(), 1);

    EXPECT_EQ(scan(s, QStringLiteral("PKL")).msg, QStringLiteral("OK"));
    // Two counts are compared, not a count with a number: however many accessories the demo order
    // has, every one in the package must have got the place.
    EXPECT_EQ(numara("accesorii", QStringLiteral("Pachet='PKL' AND Locatie='TR-900'")),
              numara("accesorii", QStringLiteral("Pachet='PKL'")));
    // After this scan one window is missing, and the disposition must still be open. Checking just
    // before the last scan shows that Livrat is not set too early.
    scan(s, codFereastra(2));
    EXPECT_TRUE(
        scalar(QStringLiteral("SELECT Livrat FROM ") + P() + QStringLiteral("DispLivrare WHERE Numar=900"))
            .isNull());
    r = scan(s, codFereastra(3));
    EXPECT_TRUE(r.gata);
    EXPECT_TRUE(r.items.startsWith(CRLF + LINIE + CRLF));
    EXPECT_FALSE(
        scalar(QStringLiteral("SELECT Livrat FROM ") + P() + QStringLiteral("DispLivrare WHERE Numar=900"))
            .isNull());
    EXPECT_EQ(numara("ferestre", QStringLiteral("NrDispLivrare=900 AND DataLivrare IS NOT NULL")), 3);
    // Counts the units left without a date and expects none. They were loaded through the package,
    // so this proves that completion also dates elements whose own codes were not scanned.
    EXPECT_EQ(numara("termopane", QStringLiteral("NrDispLivrare=900 AND DataLivrare IS NULL")), 0);

    // The windows loaded since the last delivery package become one.
    r = scan(s, QStringLiteral("CDPK-1"));
    EXPECT_EQ(r.culoare, 0);
    EXPECT_TRUE(r.msg.isEmpty());
    // The scanned code is CDPK-1 and the package is stored as DPK-1, without the first letter. It
    // replaces the transport code as the windows' place, and the session's list is emptied, so the
    // next package code finds nothing and answers 3.
    EXPECT_EQ(numara("ferestre", QStringLiteral("Pachet='DPK-1' AND Locatie='DPK-1'")), 3);
    EXPECT_TRUE(s.MobLivrare().ListaBC().isEmpty());
    EXPECT_EQ(scan(s, QStringLiteral("CDPK-2")).culoare, 3); // nothing to group
}

TEST_P(LivrareLive, APackageSpanningDispositionsIsLoadedWholeOrRefused) {
    dispozitie(900, 90, QStringLiteral("TR-900"));
    dispozitie(901, 90, QStringLiteral("TR-901"));
    dispozitie(902, 91, QStringLiteral("TR-902"));
    // Puts one window into a disposition and, at the same time, into package DPK-X, so two calls
    // with different numbers make a package that spans them.
    const auto fer = [&](int element, int disp) {
        db().exec(
            QStringLiteral("UPDATE ") + T("ferestre") +
                QStringLiteral(
                    " SET NrDispLivrare=:n, Pachet='DPK-X' WHERE IDUnicOferta=:i AND CodUnicElement=:e"),
            {{QStringLiteral("n"), disp}, {QStringLiteral("i"), kComanda}, {QStringLiteral("e"), element}});
    };
    fer(1, 900);
    // 902 is in group 91, so half of the package lies outside the group chosen below.
    fer(2, 902);
    TDataSnapOrvellMobile& s = sesiune();
    QString coduri, items;
    bool gata = true;
    ASSERT_TRUE(s.Livrare_SetGrupaDispLivrare(90, coduri, items, gata));
    // Both transport codes are listed although 901 has no element yet: the group is enough to name
    // them.
    EXPECT_EQ(coduri, QStringLiteral("TR-900,TR-901"));
    EXPECT_FALSE(gata);

    Raspuns r = scan(s, QStringLiteral("DPK-X"));
    EXPECT_EQ(r.msg, QStringLiteral("NU SE LIVREAZĂ!"));
    // Window 1 could have been loaded by itself, but it must stay put with the rest of its
    // package. The pattern catches any of the three transports, so a partial load would be
    // counted.
    EXPECT_EQ(numara("ferestre", QStringLiteral("Locatie LIKE 'TR-9%'")), 0);

    // The window is moved by SQL without choosing the group again, so the scan has to read the
    // rows as they are now. Each window then gets the transport of its own disposition, not one
    // place for the whole package.
    fer(2, 901);
    r = scan(s, QStringLiteral("DPK-X"));
    EXPECT_EQ(r.msg, QStringLiteral("OK"));
    EXPECT_EQ(fereastra(1, QStringLiteral("Locatie")).toString(), QStringLiteral("TR-900"));
    EXPECT_EQ(fereastra(2, QStringLiteral("Locatie")).toString(), QStringLiteral("TR-901"));
    // Both dispositions of the group are loaded with it.
    EXPECT_TRUE(r.gata);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ") + P() +
                     QStringLiteral("DispLivrare WHERE Grupa=90 AND Livrat IS NOT NULL"))
                  .toInt(),
              2);

    // A group or disposition without elements is never complete.
    EXPECT_FALSE(s.Livrare_SetGrupaDispLivrare(91, coduri, items, gata));
    EXPECT_FALSE(gata);
    EXPECT_FALSE(s.Livrare_SetGrupaDispLivrare(404, coduri, items, gata));
    EXPECT_TRUE(coduri.isEmpty());
}

TEST_P(LivrareLive, ADispositionThatTakesElementsFromTheDeviceClaimsThem) {
    dispozitie(904, 0, QStringLiteral("TR-904"), QStringLiteral("X"));
    // Window 1 is in 904 from the start and window 2 in none, so the scan of window 2 has to write
    // the disposition number as well as the place.
    db().exec(QStringLiteral("UPDATE ") + T("ferestre") +
                  QStringLiteral(" SET NrDispLivrare=904 WHERE IDUnicOferta=:i AND CodUnicElement=1"),
              {{QStringLiteral("i"), kComanda}});
    TDataSnapOrvellMobile& s = sesiune();
    QString transport, items;
    bool gata = false;
    ASSERT_TRUE(s.Livrare_SetNrDispLivrare2(904, transport, items, gata));
    // Window 2 belongs to no disposition: it is taken in.
    EXPECT_EQ(scan(s, codFereastra(2)).msg, QStringLiteral("OK"));
    EXPECT_EQ(fereastra(2, QStringLiteral("NrDispLivrare")).toInt(), 904);
    EXPECT_EQ(fereastra(2, QStringLiteral("Locatie")).toString(), QStringLiteral("TR-904"));
    // A defective window is not loaded.
    db().exec(QStringLiteral("UPDATE ") + T("ferestre") +
                  QStringLiteral(" SET Defect_user='maria' WHERE IDUnicOferta=:i AND CodUnicElement=3"),
              {{QStringLiteral("i"), kComanda}});
    // 904 takes free elements, so the mark in Defect_user is the reason for this refusal, and the
    // message says so.
    const Raspuns r = scan(s, codFereastra(3));
    EXPECT_EQ(r.msg, QStringLiteral("Defect. Nu se încarcă."));
    EXPECT_EQ(r.culoare, 2);
}

TEST_P(LivrareLive, SessionRefusesScansWithoutOperatorOrOffer) {
    TDataSnapOrvellMobile& anonim = sesiune(QString(), QString());
    // Apeleaza takes a method's description and its inputs and returns the outputs in order. For
    // this method the message is first and the colour second, which is where a refusal must be
    // found.
    const TMetodaPendar& loc = *MetodaPendar(u"InregProdFinit_PrelucreazaCodBare");
    QVariantList out = anonim.Apeleaza(loc, {codFereastra(1)});
    ASSERT_EQ(out.size(), 3);
    EXPECT_EQ(out[0].toString(), QStringLiteral("Autentificați-vă mai întâi cu ecusonul!"));
    EXPECT_EQ(out[1].toInt(), 2);
    // The refusal comes before the method runs, so no row for it reaches the log.
    EXPECT_EQ(randuriLog(QStringLiteral("InregProdFinit_PrelucreazaCodBare")), 0);
    // This method has no colour among its outputs, so the refusal arrives as an exception and not
    // as a coloured message.
    EXPECT_THROW(anonim.Apeleaza(*MetodaPendar(u"Livrare_SetNrDispLivrare"), {1}), EPendarRefuz);
    // Calls that need no operator answer.
    EXPECT_EQ(anonim.Apeleaza(*MetodaPendar(u"ListaCodConfigPendar"), {}),
              QVariantList{QStringLiteral("P2\r\nP1\r\n")});
    EXPECT_EQ(anonim.Apeleaza(*MetodaPendar(u"ListaDenConfigPendar"), {}),
              QVariantList{QStringLiteral("Scaner complet\r\nScaner depozit\r\n")});
    EXPECT_EQ(anonim.Apeleaza(*MetodaPendar(u"CodUnicitatePendar"), {}), QVariantList{0});
    EXPECT_EQ(anonim.Apeleaza(*MetodaPendar(u"LoginZROrvell"), {QStringLiteral("OP9999")}),
              QVariantList{false});

    TDataSnapOrvellMobile& p1 = sesiune(QStringLiteral("OP1111"), QStringLiteral("P1"));
    EXPECT_EQ(p1.OptiuniPendar(), QStringLiteral("1,6,"));
    EXPECT_FALSE(p1.EsteUserOrvellAdmin());
    // Configuration P1 offers options 1 and 6 and not this operation. The method returns number,
    // orders, elements, message and colour, so the refusal is in outputs 3 and 4. The empty list
    // shows that the code was not kept for a later package.
    out = p1.Apeleaza(*MetodaPendar(u"PachetMobile_PrelucreazaCodBare2"), {codFereastra(1)});
    EXPECT_EQ(out[3].toString(), QStringLiteral("Operația nu este oferită de configurația aleasă."));
    EXPECT_EQ(out[4].toInt(), 2);
    EXPECT_TRUE(p1.MobPachetMobile().ListaBC().isEmpty());
    // The same session may use this method: colour 1 comes from the method itself, unlike the 2 of
    // a refusal.
    out = p1.Apeleaza(loc, {codFereastra(1)});
    EXPECT_EQ(out[1].toInt(), 1);

    TDataSnapOrvellMobile& admin = sesiune(QStringLiteral("OP0000"));
    EXPECT_TRUE(admin.EsteUserOrvellAdmin());
    EXPECT_EQ(admin.OptiuniPendar(), QStringLiteral("1,2,3,4,5,6,7,8,9,10,"));
    // The leftover screen answers through the session's own leftover handler.
    out = admin.Apeleaza(*MetodaPendar(u"GestRest_PrelucreazaCodBare"), {QStringLiteral("R1")});
    EXPECT_EQ(out[0].toString(), QStringLiteral("IDRest inexistent!"));
    EXPECT_EQ(out[1].toInt(), 2);
    QDateTime t;
    admin.LogOffZROrvell(t);
    EXPECT_EQ(t, kAcum);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ") + T("log") +
                     QStringLiteral(" WHERE Actiune='Logout' AND UserName='Admin'"))
                  .toInt(),
              2); // the session's row and the core's own
    // Nobody is logged in: the session gave its core and connection back.
    EXPECT_FALSE(admin.AreCore());
}

TEST_P(LivrareLive, GroupZeroIsNoGroupAndCompletionMarksOnlyTheSelection) {
    // Two ungrouped dispositions: order 3 in 910, 911 just created and empty.
    dispozitie(910, 0, QStringLiteral("TR-910"));
    dispozitie(911, 0, QStringLiteral("TR-911"));
    comandaInDispozitie(910);
    TDataSnapOrvellMobile& s = sesiune();
    QString coduri, items;
    bool gata = true;
    // gata starts as true and must be cleared, and the reason comes in items. The scan after each
    // try shows that a refused group leaves the session with nothing selected.
    for (int grupa : {0, -1}) {
        EXPECT_FALSE(s.Livrare_SetGrupaDispLivrare(grupa, coduri, items, gata));
        EXPECT_EQ(items, QStringLiteral("Grupa 0 nu selectează nimic: alegeți o grupă."));
        EXPECT_TRUE(coduri.isEmpty());
        EXPECT_FALSE(gata);
        EXPECT_EQ(scan(s, codFereastra(1)).items,
                  QStringLiteral("Nu este selectată nici o dispoziție de livrare"));
    }
    // Number 0 is what an element without a disposition carries: it selects nothing either.
    EXPECT_FALSE(s.Livrare_SetNrDispLivrare2(0, coduri, items, gata));

    // Loading 910 to the end delivers 910 alone.
    ASSERT_TRUE(s.Livrare_SetNrDispLivrare2(910, coduri, items, gata));
    Raspuns r;
    // Only the last answer is kept. The package is scanned last, so here it is PKL that completes
    // the load, where the first test ended with a window.
    for (const QString& cod : {codFereastra(1), codFereastra(2), codFereastra(3), QStringLiteral("PKL")})
        r = scan(s, cod);
    EXPECT_TRUE(r.gata);
    EXPECT_EQ(numara("ferestre", QStringLiteral("NrDispLivrare=910 AND DataLivrare IS NOT NULL")), 3);
    const auto livrat = [&](int n) {
        return !scalar(QStringLiteral("SELECT Livrat FROM ") + P() +
                           QStringLiteral("DispLivrare WHERE Numar=:n"),
                       {{QStringLiteral("n"), n}})
                    .isNull();
    };
    EXPECT_TRUE(livrat(910));
    EXPECT_FALSE(livrat(911));
    // Delivered, it is closed to the devices: a scan names it and writes nothing.
    db().exec(QStringLiteral("UPDATE ") + T("ferestre") +
                  QStringLiteral(" SET Locatie='R9' WHERE IDUnicOferta=:i AND CodUnicElement=1"),
              {{QStringLiteral("i"), kComanda}});
    // The place was changed to R9 beforehand; had the scan written anything, TR-910 would be back.
    // The session still has 910 selected, so the delivered state has to be read again at the scan.
    r = scan(s, codFereastra(1));
    EXPECT_EQ(r.msg, QStringLiteral("Dispoziția 910 este livrată: doar cine are dreptul 0 o mai schimbă."));
    EXPECT_EQ(r.culoare, 2);
    EXPECT_EQ(fereastra(1, QStringLiteral("Locatie")).toString(), QStringLiteral("R9"));
}

TEST_P(LivrareLive, AnswersTellWhatWasCommittedWhenTheLogCannotBeWritten) {
    dispozitie(900, 90, QStringLiteral("TR-900"));
    comandaInDispozitie(900);
    TDataSnapOrvellMobile& s = sesiune();
    // Both sessions are opened before the trigger exists, so their opening is not affected by it.
    TDataSnapOrvellMobile& p = sesiune();
    // From now on every log row is refused by the server itself.
    if (pg()) {
        // PostgreSQL needs a function that the trigger calls, while MariaDB takes the failing
        // statement in the trigger itself. Either way the server rejects the INSERT, and its text
        // "jurnal inchis" can be looked for in the answer.
        db().exec(
            QStringLiteral("CREATE FUNCTION ") + P() +
            QStringLiteral("jurnal_inchis() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'jurnal inchis'; "
                           "END $$ LANGUAGE plpgsql"));
        db().exec(QStringLiteral("CREATE TRIGGER jurnal_inchis BEFORE INSERT ON ") + T("log") +
                  QStringLiteral(" FOR EACH ROW EXECUTE FUNCTION ") + P() +
                  QStringLiteral("jurnal_inchis()"));
    } else {
        db().exec(QStringLiteral("CREATE TRIGGER ") + P() +
                  QStringLiteral("jurnal_inchis BEFORE INSERT ON ") + T("log") +
                  QStringLiteral(" FOR EACH ROW SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='jurnal inchis'"));
    }
    const QString avertisment = QStringLiteral("\r\nScris. Atenție: ");
    QString transport, items;
    bool gata = false;
    ASSERT_TRUE(s.Livrare_SetNrDispLivrare2(900, transport, items, gata));
    // The outputs are items, message and colour. The window is stored although the log row is not,
    // so the colour stays 0 and the warning follows the OK; an error colour would lead the
    // operator to believe that nothing was loaded.
    const QVariantList o = s.Apeleaza(*MetodaPendar(u"Livrare_PrelucreazaCodBare"), {codFereastra(1)});
    EXPECT_TRUE(o[1].toString().startsWith(QStringLiteral("OK") + avertisment))
        << o[1].toString().toStdString();
    EXPECT_TRUE(o[1].toString().contains(QStringLiteral("jurnal inchis")));
    EXPECT_EQ(o[2].toInt(), 0);
    EXPECT_TRUE(o[0].toString().contains(QStringLiteral("TR-900, CI-26-00003, ")));
    EXPECT_EQ(fereastra(1, QStringLiteral("Locatie")).toString(), QStringLiteral("TR-900"));
    // A refused scan stays refused, the warning beside it.
    const QVariantList n =
        s.Apeleaza(*MetodaPendar(u"Livrare_PrelucreazaCodBare"), {QStringLiteral("NU-EXISTA")});
    EXPECT_TRUE(n[1].toString().startsWith(QStringLiteral("Cod bare negăsit!") + avertisment));
    EXPECT_EQ(n[2].toInt(), 2);

    // A package built of an element that is gone meanwhile says how much it holds.
    int nr = 0, culoare = -1;
    QString comenzi, elemente, msg;
    QDateTime t;
    // Windows 2 and 3 are collected in the session and not yet written as a package. Window 3 is
    // then deleted, so closing PK-P updates one row out of two: window 2 is packed, and the colour
    // is still 2 so that the operator notices.
    for (int e : {2, 3})
        p.PachetMobile_PrelucreazaCodBare2(codFereastra(e), nr, comenzi, elemente, msg, culoare, t);
    ASSERT_EQ(nr, 2);
    db().exec(QStringLiteral("DELETE FROM ") + T("ferestre") +
                  QStringLiteral(" WHERE IDUnicOferta=:i AND CodUnicElement=3"),
              {{QStringLiteral("i"), kComanda}});
    p.PachetMobile_PrelucreazaCodBare2(QStringLiteral("PK-P"), nr, comenzi, elemente, msg, culoare, t);
    EXPECT_EQ(msg, QStringLiteral("Pachet creat cu 1 din 2 articole; celelalte nu mai există."));
    EXPECT_EQ(culoare, 2);
    EXPECT_EQ(fereastra(2, QStringLiteral("Pachet")).toString(), QStringLiteral("PK-P"));

    // An unknown configuration is refused and the device keeps what it had.
    EXPECT_EQ(p.OptiuniPendar(), QStringLiteral("1,2,3,4,5,6,7,8,9,10,"));
    // The exception must come before the current choice is replaced; the options are compared
    // before and after for that reason.
    EXPECT_THROW(p.Apeleaza(*MetodaPendar(u"SetConfigPendar"), {QStringLiteral("P9")}), EPendarRefuz);
    EXPECT_EQ(p.OptiuniPendar(), QStringLiteral("1,2,3,4,5,6,7,8,9,10,"));
}

TEST_P(LivrareLive, WithoutAConfigurationTheButtonsTheAppShowsWork) {
    TDataSnapOrvellMobile& s = sesiune(QStringLiteral("OP1111"), QString());
    EXPECT_TRUE(s.OptiuniPendar().isEmpty());
    // Goes through the full table of methods, so one added later is checked without changing the
    // test. Methods that need no operator are passed over.
    for (const TMetodaPendar& m : MetodePendar()) {
        if (!m.CereOperator)
            continue;
        // A method counts as shown if at least one of its options is in the menu a device gets
        // without a configuration.
        const bool arata = std::any_of(m.Optiuni.begin(), m.Optiuni.end(),
                                       [](int o) { return OptiuniFaraConfiguratiePendar().contains(o); });
        QVariantList in;
        // The inputs follow the method's declared types, with 0 and an unknown code, so a method
        // that does run finds nothing to work on.
        for (TTipParamPendar tip : m.TipuriIntrari())
            in.append(tip == TTipParamPendar::Integer ? QVariant(0) : QVariant(QStringLiteral("NU-EXISTA")));
        QString refuz;
        // A refusal can come as a text among the outputs or as EPendarRefuz. Any other exception
        // means the method was let through and failed on the made-up inputs, so refuz stays empty.
        // The two answers must match for every method: shown and allowed, or hidden and refused.
        try {
            const QVariantList o = s.Apeleaza(m, in);
            for (const QVariant& v : o)
                if (v.toString() == QStringLiteral("Operația nu este oferită de configurația aleasă."))
                    refuz = v.toString();
        } catch (const EPendarRefuz& e) {
            refuz = e.message();
        } catch (const Exception&) {
        }
        EXPECT_EQ(refuz.isEmpty(), arata) << m.Nume.toStdString();
    }
    // Choosing one again and leaving it: the menu of every device again.
    s.SetConfigPendar(QStringLiteral("P1"));
    EXPECT_EQ(s.OptiuniPendar(), QStringLiteral("1,6,"));
    s.SetConfigPendar(QString());
    EXPECT_TRUE(s.OptiuniPendar().isEmpty());
}

TEST_P(LivrareLive, TheDemosOpenDispositionTakesTheOrderNotYetDelivered) {
    // What a newcomer does: the open disposition by its number, then a window of order 3.
    EXPECT_TRUE(
        scalar(QStringLiteral("SELECT Livrat FROM ") + P() + QStringLiteral("DispLivrare WHERE Numar=260002"))
            .isNull());
    TDataSnapOrvellMobile& s = sesiune();
    QString transport, items;
    bool gata = true;
    ASSERT_TRUE(s.Livrare_SetNrDispLivrare2(260002, transport, items, gata));
    EXPECT_EQ(transport, QStringLiteral("TR26-0002"));
    EXPECT_FALSE(gata);
    const Raspuns r = scan(s, codFereastra(1));
    EXPECT_EQ(r.msg, QStringLiteral("OK"));
    // The number in the row, and not just the OK, shows that the window was taken into the open
    // disposition.
    EXPECT_EQ(fereastra(1, QStringLiteral("NrDispLivrare")).toInt(), 260002);
    EXPECT_TRUE(r.items.contains(QStringLiteral("TR26-0002, CI-26-00003, "))) << r.items.toStdString();
}

TEST_P(LivrareLive, OrdersOfADispositionAGroupOrStillOpen) {
    TDataSnapOrvellMobile& s = sesiune();
    TDataModuleOrvellClient& dm = s.dmOrvellC();
    const QDateTime an2025 = kAcum.addMonths(-12);
    TZRQuery q(&dm.ZRConn().ucDL());
    // Both years add their part to one query, which is closed and cleared first because it is
    // reused. If neither year adds anything the text stays empty; it is then not opened and the
    // count is 0.
    const auto deschide = [&](int nr, int grupa, bool fara, const QString& tara = QString()) {
        q.Close();
        q.ClearSQL();
        for (const QDateTime& d : {kAcum, an2025})
            SQLOferteDispLivrare(dm, q, d, QDateTime(), fara, nr, grupa, tara, QString());
        if (!q.SQL().isEmpty())
            q.Open();
        return q.SQL().isEmpty() ? 0 : q.RecordCount();
    };
    // The demo's delivered orders 1 and 2 of 2026 left with disposition 260001 (group 26000).
    EXPECT_EQ(deschide(260001, 0, false), 2);
    // Two years were asked for but one SELECT was built, so a year with nothing to give is left
    // out of the statement.
    EXPECT_FALSE(q.SQL().contains(QStringLiteral("UNION ALL")));
    EXPECT_EQ(q.FieldByName(u"AnOferta")->AsInteger(), 2026);
    EXPECT_EQ(deschide(0, 26000, false), 2);
    // A group is turned into the list of its disposition numbers. A group without any gives 1=0, a
    // condition that is never true, since an empty IN list is not valid SQL on these servers.
    EXPECT_EQ(FiltruGrupaDispLivrare(dm, 26000), QStringLiteral("NrDispLivrare IN (260001)"));
    EXPECT_EQ(FiltruGrupaDispLivrare(dm, 777), QStringLiteral("1=0"));
    EXPECT_EQ(deschide(0, 777, false), 0);
    // Still open: order 3 of 2026; waiting for a disposition: the same, the choice winning
    // over a number given with it.
    EXPECT_EQ(deschide(0, 0, false), 1);
    EXPECT_EQ(q.FieldByName(u"IDUnicOferta")->AsString(), kComanda);
    // The number alone gave 2 rows above; with the choice of orders waiting for a disposition the
    // result is 1, so the number was set aside.
    EXPECT_EQ(deschide(260001, 0, true), 1);
    // A second year joins with UNION ALL.
    db().exec(QStringLiteral("UPDATE ") + T("ferestre", 2025) + QStringLiteral(" SET DataLivrare=NULL"));
    // The one order of 2026 and three of 2025 make 4. Two SELECTs need one UNION ALL between them.
    EXPECT_EQ(deschide(0, 0, false), 4);
    EXPECT_EQ(q.SQL().count(QStringLiteral("UNION ALL")), 1);
    EXPECT_EQ(deschide(0, 0, false, QStringLiteral("ROM")), 4);
    EXPECT_EQ(deschide(0, 0, false, QStringLiteral("Ungaria")), 0);

    QString where;
    // An empty condition adds neither parentheses nor AND, so callers can pass optional filters
    // unchecked. Each real one is put in parentheses, which keeps an OR inside it from spreading
    // to its neighbours.
    AdaugaConditie(where, QString());
    AdaugaConditie(where, QStringLiteral("A=1"));
    AdaugaConditie(where, QStringLiteral("B=2"));
    EXPECT_EQ(where, QStringLiteral("(A=1) AND (B=2)"));

    QBuffer b;
    b.open(QIODevice::WriteOnly);
    const QString opti =
        TDataModuleOrvellClient::NumeTabelOptimizari(QDateTime(QDate(2026, 1, 2), QTime(9, 0)));
    EXPECT_TRUE(CitesteBlobInStream(dm.ZRConn().ucDL(), opti, QStringLiteral("Opti_NDR"),
                                    QStringLiteral("NrOpti"), 2026001, b));
    EXPECT_GT(b.data().size(), 0);
    // A row that is not there gives false, while a table name that is no plain identifier throws.
    // The name becomes part of the statement's text, so it has to be rejected before the statement
    // is run.
    EXPECT_FALSE(CitesteBlobInStream(dm.ZRConn().ucDL(), opti, QStringLiteral("Opti_NDR"),
                                     QStringLiteral("NrOpti"), -1, b));
    EXPECT_THROW(CitesteBlobInStream(dm.ZRConn().ucDL(), opti + QStringLiteral(";x"),
                                     QStringLiteral("Opti_NDR"), QStringLiteral("NrOpti"), 1, b),
                 EDatabaseError);
}

INSTANTIATE_TEST_SUITE_P(Servers, LivrareLive, testing::liveDbServers(), testing::liveDbServerName);

} // namespace
} // namespace zr
