// The disposition editor page over loopback, live on PostgreSQL and MariaDB: what it shows on
// opening, the settings cookie, whole orders in and out, cell edits, the workbook, the dialogs,
// and the crafted requests it must refuse.
#include "mobileserver/ZROrvellDSServerClasses.h"
#include "mobileserver/tests/support/EditorLive.h"
#include "platform/testing/BrowserScript.h"

#include <QDir>
#include <QFile>

namespace zr {
namespace {

using test::TabEditor;

// Each test drives one or more tabs by events and then checks two sides separately: what the page
// was told, through the tab's messages, and what is stored, through direct SQL. The helpers agree
// on one probe row, element 1 of kComanda, so an edit built by cheieFereastra1 can be read back by
// fereastra1.
class DispLivEditorLive : public test::EditorLive {
protected:
    // The column name is joined into the statement because SQL cannot bind an identifier; callers
    // pass literals. No value is given for :i here, so the call relies on the one scalar supplies
    // by default. NULL comes back as a null QVariant, which the tests tell apart from an empty
    // text.
    QVariant fereastra1(const char* ACamp) {
        return scalar(QStringLiteral("SELECT ") + QLatin1String(ACamp) + QStringLiteral(" FROM ") +
                      T("ferestre") + QStringLiteral(" WHERE IDUnicOferta=:i AND CodUnicElement=1"));
    }
    // Builds the payload of a cell edit: the row's two-part key, the column and the new value, all
    // as text. An empty AValoare is still sent as a field, which is how a test asks for a cell to
    // be emptied.
    static QJsonObject cheieFereastra1(const QString& ACamp, const QString& AValoare) {
        return {{QStringLiteral("IDUnicOferta"), kComanda},
                {QStringLiteral("CodUnicElement"), QStringLiteral("1")},
                {QStringLiteral("field"), ACamp},
                {QStringLiteral("value"), AValoare}};
    }
    // Every order of 2026 waits for its delivery: the period lists several.
    void toateNelivrate() {
        // There is no WHERE, so the rows of other orders are cleared too. The export test needs
        // that: it compares a list of several orders with the single one left by the filter. Both
        // callers run this before they open a page.
        db().exec(QStringLiteral("UPDATE ") + T("ferestre") + QStringLiteral(" SET DataLivrare=NULL"));
    }
    // A tab on the editor with order 3 of 2026 selected.
    TabEditor peComanda(const QString& AUser = QStringLiteral("livrare"), int ANr = 101) {
        // The select event carries the order and its year, since both make up the key of a row in
        // dbgOferte. Whole-order commands act on this selection, so the tests start from here. For
        // a user the server does not let in, the event is ignored and the tab is returned all the
        // same.
        TabEditor t = editor(AUser, ANr);
        t.eveniment(QStringLiteral("select"), QStringLiteral("dbgOferte"),
                    {{QStringLiteral("IDUnicOferta"), kComanda},
                     {QStringLiteral("AnOferta"), QStringLiteral("2026")}});
        return t;
    }
};

// Gives the field names in the order of the grid's columns, so comparing the result with a list
// checks the order as well. With ACe null it takes every column; otherwise just those whose flag
// is true, and a column without the flag counts as false. For dbgFerestre, "editable" keeps three
// of the seven names.
QStringList campuri(const QJsonObject& AGrid, const char* ACe = nullptr) {
    QStringList s;
    for (const QJsonValue& v : AGrid.value(QStringLiteral("columns")).toArray()) {
        const QJsonObject c = v.toObject();
        if (!ACe || c.value(QLatin1String(ACe)).toBool())
            s.append(c.value(QStringLiteral("field")).toString());
    }
    return s;
}

// Values are compared as text, so a JSON number 101 matches "101". A row that lacks the field
// yields an empty text and would therefore match an empty AValoare. An empty array gives false.
bool areRand(const QJsonArray& ARanduri, const QString& ACamp, const QString& AValoare) {
    for (const QJsonValue& r : ARanduri)
        if (r.toObject().value(ACamp).toVariant().toString() == AValoare)
            return true;
    return false;
}

// One tab goes through the whole life of the settings: it opens without a cookie, changes heights
// and a checkbox, leaves for the list and comes back. The later checks depend on the earlier
// events, so the steps cannot be reordered.
TEST_P(DispLivEditorLive, OpensOnTheDispositionAndKeepsItsPanelsInTheSettingsCookie) {
    // Window 2 gets a scan time at station 2 before the page is opened, so the element grid has
    // one row with a last scan and others without.
    db().exec(
        QStringLiteral("UPDATE ") + T("ferestre") +
            QStringLiteral(" SET Post2Data=:t WHERE IDUnicOferta=:i AND CodUnicElement=2"),
        {{QStringLiteral("t"), QDateTime(QDate(2026, 3, 9), QTime(9, 0))}, {QStringLiteral("i"), kComanda}});
    // The station's name is read from the table and not written into the test. The empty parameter
    // list is explicit because this statement has no :i.
    const QString post2 =
        scalar(QStringLiteral("SELECT Nume FROM ") + P() + QStringLiteral("Posturi WHERE Cod=2"), {})
            .toString();
    TabEditor t = editor();
    EXPECT_EQ(t.ultima("page").value(QStringLiteral("name")).toString(), QStringLiteral("editor"));
    EXPECT_EQ(t.ultima("text", QStringLiteral("edtNrDispLiv")).value(QStringLiteral("text")).toString(),
              QStringLiteral("101"));
    const QJsonObject perioade = t.ultima("options", QStringLiteral("cbxPerioada"));
    EXPECT_EQ(perioade.value(QStringLiteral("items")).toArray().size(), 5);
    EXPECT_EQ(perioade.value(QStringLiteral("selected")).toString(), QStringLiteral("3 luni în urmă"));
    // The last three months' orders not yet delivered, the first one selected.
    EXPECT_TRUE(areRand(t.randuri(QStringLiteral("dbgOferte")), QStringLiteral("IDUnicOferta"), kComanda));
    // No select event has been sent yet, so a selection that is not empty can come only from the
    // page's own opening.
    EXPECT_FALSE(
        t.ultima("grid", QStringLiteral("dbgOferte")).value(QStringLiteral("selected")).toObject().isEmpty());
    // The flag "filter" marks the columns that offer a text filter. The comparison is ordered, so
    // moving a column in the grid breaks this check even if the set of filters stays the same.
    EXPECT_EQ(campuri(t.ultima("grid", QStringLiteral("dbgOferte")), "filter"),
              (QStringList{"IDUnicOferta", "NumeFisier", "Nume", "OrasLivrare", "TaraLivrare", "CodIntern",
                           "CodIntern2", "Dealer", "SerieProfile", "StradaLivrare"}))
        << "text columns only: numbers and dates get no text filter";
    // No cookie yet: design heights, accessories and glass units hidden.
    const QJsonObject h = t.ultima("inaltimi");
    EXPECT_EQ(h.value(QStringLiteral("pnlSouthOferte")).toInt(), 330);
    EXPECT_FALSE(
        t.ultima("visible", QStringLiteral("pnlAccesorii")).value(QStringLiteral("visible")).toBool());
    EXPECT_FALSE(
        t.ultima("visible", QStringLiteral("pnlTermopane")).value(QStringLiteral("visible")).toBool());
    // Element grids: the columns the page names, only three of them editable.
    const QJsonObject fer = t.ultima("grid", QStringLiteral("dbgFerestre"));
    // These lists are also the ground for the refusals tested further down: Denumire is shown but
    // is not editable, and DataLivrare is not among the columns at all.
    EXPECT_EQ(campuri(fer), (QStringList{"Denumire", "NrDispLivrare", "Locatie", "Pachet", "RastelLivrare",
                                         "CodUnicElement", "UltimaScanare"}));
    EXPECT_EQ(campuri(fer, "editable"), (QStringList{"NrDispLivrare", "Pachet", "RastelLivrare"}));
    EXPECT_EQ(campuri(t.ultima("grid", QStringLiteral("dbgTermopane")), "editable"),
              (QStringList{"NrDispLivrare", "Pachet"}));

    // The order is selected by its key, so the rows checked next belong to kComanda whichever
    // order the page had chosen by itself.
    t.eveniment(
        QStringLiteral("select"), QStringLiteral("dbgOferte"),
        {{QStringLiteral("IDUnicOferta"), kComanda}, {QStringLiteral("AnOferta"), QStringLiteral("2026")}});
    // The last scan names its station; an element never scanned shows nothing.
    for (const QJsonValue& v : t.randuri(QStringLiteral("dbgFerestre"))) {
        const QJsonObject r = v.toObject();
        const QString u = r.value(QStringLiteral("UltimaScanare")).toString();
        // toInt gives 0 for a JSON text, so the scanned row is recognised only while
        // CodUnicElement arrives as a number. Just the start of the text is compared, the station
        // name and " - "; what follows is left open.
        if (r.value(QStringLiteral("CodUnicElement")).toInt() == 2)
            EXPECT_TRUE(u.startsWith(post2 + QStringLiteral(" - "))) << u.toStdString();
        else
            EXPECT_EQ(u, QString());
    }

    // Heights out of bounds or not numbers are not kept.
    const struct {
        // The heights are texts, as the event carries them. For a panel with two entries the good
        // height comes first and the bad one second: 420 then 99999 must leave 420, and 210 then
        // -5 must leave 210. If a bad value reset the panel to its design height, the kept number
        // would differ.
        const char* panou;
        const char* inaltime;
    } redimensionari[] = {{"pnlSouthOferte", "420"},
                          {"pnlSouthOferte", "99999"},
                          {"pnlTermopane", "abc"},
                          {"pnlAccesorii", "210"},
                          {"pnlAccesorii", "-5"}};
    // All five events go out before the cookie is looked at, so the cookie shows their combined
    // effect and not that of a single resize.
    for (const auto& r : redimensionari)
        t.eveniment(QStringLiteral("resize"), QLatin1String(r.panou),
                    {{QStringLiteral("height"), QLatin1String(r.inaltime)}});
    t.eveniment(QStringLiteral("change"), QStringLiteral("cbxAccesorii"),
                {{QStringLiteral("checked"), QStringLiteral("1")}});
    EXPECT_TRUE(
        t.ultima("visible", QStringLiteral("pnlAccesorii")).value(QStringLiteral("visible")).toBool());
    // The cookie holds name=value pairs joined by a bar. Traced from the events: 420 survives
    // 99999, "abc" leaves pnlTermopane at 150, 210 survives -5, the accessories box is now 1 and
    // the glass box, untouched, is 0. A change of names or order here also changes what a stored
    // cookie means when it is read back.
    EXPECT_EQ(t.cookies.value(QStringLiteral("SetariForm_frmEditDispLiv")),
              QStringLiteral("PnlSO.H=420|PnlT.H=150|PnlA.H=210|cbxA.C=1|cbxT.C=0"));

    // "Înapoi" goes back to the list; "Modifică" opens the page again, and the cookie restores
    // the panels.
    t.eveniment(QStringLiteral("click"), QStringLiteral("Inapoi1"));
    // The page has to be left first: the restored state is worth checking only if the editor is
    // built anew, from the cookie that this same tab carries.
    EXPECT_EQ(t.ultima("page").value(QStringLiteral("name")).toString(), QStringLiteral("main"));
    t.eveniment(QStringLiteral("click"), QStringLiteral("btnModifica"), {{QStringLiteral("Numar"), 101}});
    EXPECT_EQ(t.ultima("page").value(QStringLiteral("name")).toString(), QStringLiteral("editor"));
    // These are the heights sent by the second opening. 420 and 210 differ from the values before
    // the resizes, so they prove the cookie was read; 150 for pnlTermopane shows that the refused
    // text did no damage to its entry.
    const QJsonObject h2 = t.ultima("inaltimi");
    EXPECT_EQ(h2.value(QStringLiteral("pnlSouthOferte")).toInt(), 420);
    EXPECT_EQ(h2.value(QStringLiteral("pnlAccesorii")).toInt(), 210);
    EXPECT_EQ(h2.value(QStringLiteral("pnlTermopane")).toInt(), 150);
    EXPECT_TRUE(t.ultima("value", QStringLiteral("cbxAccesorii")).value(QStringLiteral("value")).toBool());
    EXPECT_TRUE(
        t.ultima("visible", QStringLiteral("pnlAccesorii")).value(QStringLiteral("visible")).toBool());
    // A panel's height and its visibility are separate entries: pnlTermopane has a height in the
    // cookie and still stays hidden, because its checkbox entry is 0.
    EXPECT_FALSE(
        t.ultima("visible", QStringLiteral("pnlTermopane")).value(QStringLiteral("visible")).toBool());
}

// A chain of steps on one order, each starting from what the one before stored: include, edit
// cells, export, narrow the list, exclude, mark as delivered. A step moved elsewhere changes what
// the following checks find.
TEST_P(DispLivEditorLive, IncludesEditsAndExportsTheSelectedOrder) {
    toateNelivrate();
    TabEditor t = peComanda();
    ASSERT_TRUE(areRand(t.randuri(QStringLiteral("dbgFerestre")), QStringLiteral("IDUnicOferta"), kComanda));

    t.eveniment(QStringLiteral("click"), QStringLiteral("btnIncludeOfInLiv"));
    EXPECT_EQ(t.mesaj(), QString());
    // The order has three windows, yet the expected text is a single 101: dispozitii gives a
    // number once however many rows carry it, and an empty text when no row has one. A window left
    // in another disposition would show up as a second number.
    EXPECT_EQ(dispozitii("ferestre"), QStringLiteral("101"));
    EXPECT_TRUE(areRand(t.randuri(QStringLiteral("dbgFerestre")), QStringLiteral("NrDispLivrare"),
                        QStringLiteral("101")));

    // An accepted edit is checked in three places: no message, the value in the row, and the value
    // in the rows sent back to the page.
    t.eveniment(QStringLiteral("edit"), QStringLiteral("dbgFerestre"),
                cheieFereastra1(QStringLiteral("Pachet"), QStringLiteral("PK-7")));
    EXPECT_EQ(t.mesaj(), QString());
    EXPECT_EQ(fereastra1("Pachet").toString(), QStringLiteral("PK-7"));
    EXPECT_TRUE(
        areRand(t.randuri(QStringLiteral("dbgFerestre")), QStringLiteral("Pachet"), QStringLiteral("PK-7")));
    // An emptied number takes the element out of any disposition.
    t.eveniment(QStringLiteral("edit"), QStringLiteral("dbgFerestre"),
                cheieFereastra1(QStringLiteral("NrDispLivrare"), QString()));
    // The emptied cell has to become NULL, not 0 or an empty text. It also prepares the loop
    // below, where a NULL that stays NULL shows that a refused value was not written.
    EXPECT_TRUE(fereastra1("NrDispLivrare").isNull());
    // A number that is no number is refused with the reason, nothing written.
    for (const char* v : {"abc", "-3", "1.5", "99999999999"}) {
        // The four values fail for different reasons: letters, a sign, a fraction, and
        // 99999999999, which does not fit a 32-bit integer (at most 2147483647). The message
        // repeats the value as it was typed, so each answer can be tied to its own event.
        t.eveniment(QStringLiteral("edit"), QStringLiteral("dbgFerestre"),
                    cheieFereastra1(QStringLiteral("NrDispLivrare"), QLatin1String(v)));
        EXPECT_EQ(t.mesaj(), QStringLiteral("Nu este un număr: ") + QLatin1String(v));
        EXPECT_TRUE(fereastra1("NrDispLivrare").isNull()) << v;
    }

    // The session's folder: the only one, since this test opens one session.
    const QFileInfoList foldere =
        QDir(temp.filePath(QStringLiteral("temp-pagini"))).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(foldere.size(), 1);
    // On disk the name has an underscore, while the user is shown "DispLiv 101.xlsx" with a space.
    // The checks below keep the two apart.
    const QString fisier = foldere[0].filePath() + QStringLiteral("/DispLiv_101.xlsx");
    // A workbook that cannot be written whole is an error the user sees, and no download.
    ASSERT_TRUE(QDir().mkpath(fisier));
    // A folder now stands where the workbook should be written, so opening that path for writing
    // fails on its own account, without depending on file permissions or on the user running the
    // test.
    t.eveniment(QStringLiteral("click"), QStringLiteral("ExportXLSperelement1"));
    EXPECT_EQ(t.mesaj(), QStringLiteral("Nu poate scrie în fișier: DispLiv 101.xlsx"));
    // This has to be checked before the export that succeeds, because from then on the tab does
    // hold a downloadAs message.
    EXPECT_TRUE(t.ultima("downloadAs").isEmpty());
    ASSERT_TRUE(QDir(fisier).removeRecursively());

    t.eveniment(QStringLiteral("click"), QStringLiteral("ExportXLSperelement1"));
    EXPECT_EQ(t.mesaj(), QString());
    const QJsonObject d = t.ultima("downloadAs");
    EXPECT_EQ(d.value(QStringLiteral("name")).toString(), QStringLiteral("DispLiv 101.xlsx"));
    EXPECT_EQ(d.value(QStringLiteral("file")).toString(), QStringLiteral("DispLiv_101.xlsx"));
    QFile x(fisier);
    ASSERT_TRUE(x.open(QIODevice::ReadOnly));
    // An xlsx is a zip archive, and those begin with the letters PK. Two bytes are enough to tell
    // a workbook from an empty file or an error text.
    EXPECT_TRUE(x.read(2) == "PK");

    // Only this disposition's orders and elements; a period the list does not offer changes nothing.
    t.eveniment(QStringLiteral("change"), QStringLiteral("cbxPerioada"),
                {{QStringLiteral("value"), QStringLiteral("3 ani în urmă")}});
    // Counted after the period is widened and before the filter is switched on; the filtered list
    // of one order says something only next to a longer one.
    const int toate = t.randuri(QStringLiteral("dbgOferte")).size();
    t.eveniment(QStringLiteral("change"), QStringLiteral("cbxDoarDispCurenta"),
                {{QStringLiteral("checked"), QStringLiteral("1")}});
    const QJsonArray doar = t.randuri(QStringLiteral("dbgOferte"));
    EXPECT_GT(toate, 1);
    ASSERT_EQ(doar.size(), 1);
    EXPECT_EQ(doar[0].toObject().value(QStringLiteral("IDUnicOferta")).toString(), kComanda);
    // Window 1 lost its number in an earlier step, so it must be missing here although its order
    // is still listed through its other elements.
    for (const QJsonValue& r : t.randuri(QStringLiteral("dbgFerestre")))
        EXPECT_EQ(r.toObject().value(QStringLiteral("NrDispLivrare")).toInt(), 101);
    // 2019 is not among the offered periods. The list keeps its one order, which shows that the
    // refused period did not disturb the filter either.
    t.eveniment(QStringLiteral("change"), QStringLiteral("cbxPerioada"),
                {{QStringLiteral("value"), QStringLiteral("2019")}});
    EXPECT_EQ(t.randuri(QStringLiteral("dbgOferte")).size(), 1);
    t.eveniment(QStringLiteral("change"), QStringLiteral("cbxDoarDispCurenta"),
                {{QStringLiteral("checked"), QStringLiteral("0")}});
    // The list was rebuilt twice by the filter, so the order is selected again by its key before
    // the commands that act on the selected order.
    t.eveniment(
        QStringLiteral("select"), QStringLiteral("dbgOferte"),
        {{QStringLiteral("IDUnicOferta"), kComanda}, {QStringLiteral("AnOferta"), QStringLiteral("2026")}});

    t.eveniment(QStringLiteral("click"), QStringLiteral("btnExcludeOfDinLiv"));
    EXPECT_EQ(dispozitii("ferestre"), QString());

    // The order is in no disposition at this point, so marking it delivered works on the order
    // itself. toateNelivrate cleared DataLivrare at the start, so a date found now comes from this
    // click.
    t.eveniment(QStringLiteral("click"), QStringLiteral("MarcheazOfertaSelectatcafiindlivrat1"));
    EXPECT_FALSE(fereastra1("DataLivrare").isNull());
}

TEST_P(DispLivEditorLive, CraftedWritesAreRefusedAndLeaveTheRowsAsTheyWere) {
    // User birou becomes the creator of 102, so the last case shows that having created a
    // disposition does not make up for the missing right. Below, 101 is marked delivered, which
    // closes it to livrare, the user who edits it freely in the other tests.
    db().exec(QStringLiteral("UPDATE ") + P() +
              QStringLiteral("DispLivrare SET CreatDe='birou' WHERE Numar=102"));
    db().exec(QStringLiteral("UPDATE ") + P() + QStringLiteral("DispLivrare SET Livrat=:t WHERE Numar=101"),
              {{QStringLiteral("t"), kAcum}});
    const QString neAre = QStringLiteral("Nu aveți dreptul de a modifica dispozițiile de livrare!");
    // One edit that must fail. The text in ce only labels a failure; an empty mesaj means the
    // request is ignored in silence, while the other cases must give the reason.
    struct Caz {
        const char* ce;
        const char* user;
        int nr;
        const char* camp;
        QString mesaj;
    };
    // The first two cases use admin, so the column is what gets refused and not the user. The
    // third uses Pachet, a column that can be edited, so there the reason is the delivered
    // disposition.
    const Caz cazuri[] = {
        {"a read-only column", "admin", 102, "Denumire", neAre},
        {"a column the grid does not show", "admin", 102, "DataLivrare", neAre},
        {"a delivered disposition without right 0", "livrare", 101, "Pachet", neAre},
        // Without right 26 the session never gets past the login: everything else is ignored.
        {"a user without the right to dispositions", "birou", 102, "Pachet", QString()},
    };
    for (const Caz& c : cazuri) {
        // Every case gets a new tab, so the message and the rows checked belong to its own edit.
        // The stored value is read just before the edit and compared as a QVariant, which also
        // works where it is NULL.
        TabEditor t = peComanda(QLatin1String(c.user), c.nr);
        const QVariant inainte = fereastra1(c.camp);
        t.eveniment(QStringLiteral("edit"), QStringLiteral("dbgFerestre"),
                    cheieFereastra1(QLatin1String(c.camp), QStringLiteral("X1")));
        EXPECT_EQ(t.mesaj(), c.mesaj) << c.ce;
        EXPECT_EQ(fereastra1(c.camp), inainte) << c.ce;
        // The grid goes back to the stored rows.
        EXPECT_FALSE(
            areRand(t.randuri(QStringLiteral("dbgFerestre")), QLatin1String(c.camp), QStringLiteral("X1")))
            << c.ce;
    }

    // No whole order moves either; answers to dialogs that were never opened do nothing.
    for (const auto& [u, nr] : {std::pair{"birou", 102}, {"livrare", 101}}) {
        TabEditor t = peComanda(QLatin1String(u), nr);
        t.eveniment(QStringLiteral("click"), QStringLiteral("btnIncludeOfInLiv"));
        // The value is a code that exists. If the server acted on this answer, the order would
        // land in the disposition and the check below would no longer find an empty text; an
        // unknown code would prove nothing.
        t.eveniment(QStringLiteral("ok"), QStringLiteral("frmDialogValoareMemo"),
                    {{QStringLiteral("value"), kCodIntern}});
        t.eveniment(QStringLiteral("ok"), QStringLiteral("dlgConfirmare"));
        EXPECT_EQ(dispozitii("ferestre"), QString()) << u;
    }
}

TEST_P(DispLivEditorLive, DialogsIncludeListsOfCodesAndDeleteBoxesOnlyOnOK) {
    // The two boxes are accessories with element codes from 600000 up. The count and the deletions
    // below tell them apart by that code.
    for (int e : {600000, 600001})
        db().exec(QStringLiteral("INSERT INTO ") + T("accesorii") +
                      QStringLiteral(" (IDUnicOferta, CodUnicElement, Denumire) VALUES (:i, :e, 'Cutie')"),
                  {{QStringLiteral("i"), kComanda}, {QStringLiteral("e"), e}});
    TabEditor t = peComanda();
    t.eveniment(QStringLiteral("click"), QStringLiteral("IncludemaimultecomenzidupCodIntern1"));
    const QJsonObject dialog = t.ultima("valueDialog");
    EXPECT_EQ(dialog.value(QStringLiteral("name")).toString(), QStringLiteral("frmDialogValoareMemo"));
    EXPECT_EQ(dialog.value(QStringLiteral("prompt")).toString(), QStringLiteral("Cod intern"));
    // Three lines with mixed line ends: the known code is included, the blank line is skipped, and
    // NU-EXISTA is named in the message. One unknown code therefore does not hold back the good
    // ones.
    t.eveniment(QStringLiteral("ok"), QStringLiteral("frmDialogValoareMemo"),
                {{QStringLiteral("value"), kCodIntern + QStringLiteral("\r\n\r\nNU-EXISTA\n")}});
    EXPECT_EQ(t.mesaj(), QStringLiteral("Nu există codul intern: \"NU-EXISTA\"\r\n"));
    EXPECT_EQ(dispozitii("ferestre"), QStringLiteral("101"));
    // The same OK again is no second request.
    t.eveniment(QStringLiteral("click"), QStringLiteral("btnExcludeOfDinLiv"));
    // The order has just been excluded, so a second inclusion would be visible. An answer uses up
    // its dialog: to include again, the command must be clicked again, as the empty-list case does
    // next.
    t.eveniment(QStringLiteral("ok"), QStringLiteral("frmDialogValoareMemo"),
                {{QStringLiteral("value"), kCodIntern}});
    EXPECT_EQ(dispozitii("ferestre"), QString());
    // An empty list changes nothing and says nothing.
    t.eveniment(QStringLiteral("click"), QStringLiteral("IncludemaimultecomenzidupCodIntern1"));
    t.eveniment(QStringLiteral("ok"), QStringLiteral("frmDialogValoareMemo"),
                {{QStringLiteral("value"), QString()}});
    EXPECT_EQ(t.mesaj(), QString());
    EXPECT_EQ(dispozitii("ferestre"), QString());

    const QString cutii = QStringLiteral("SELECT COUNT(*) FROM ") + T("accesorii") +
                          QStringLiteral(" WHERE IDUnicOferta=:i AND CodUnicElement>=600000");
    const QString numeFisier = scalar(QStringLiteral("SELECT NumeFisier FROM ") + M() +
                                      QStringLiteral("Oferte_2026 WHERE IDUnicOferta=:i"))
                                   .toString();
    t.eveniment(QStringLiteral("click"), QStringLiteral("Stergecutiacucomponentepercomand1"));
    EXPECT_EQ(t.ultima("text", QStringLiteral("lblConfirmare")).value(QStringLiteral("text")).toString(),
              QStringLiteral("Stergeti cutia de componente pentru ") + numeFisier + u'?');
    t.eveniment(QStringLiteral("cancel"), QStringLiteral("dlgConfirmare"));
    // Cancel closes the request, so this OK finds nothing waiting and both boxes remain.
    t.eveniment(QStringLiteral("ok"), QStringLiteral("dlgConfirmare"));
    EXPECT_EQ(scalar(cutii).toInt(), 2) << "Cancel deletes nothing";
    // This command removes the second box, 600001. Counting one row is not enough, so the last
    // check also makes sure that 600000 is the one left.
    t.eveniment(QStringLiteral("click"), QStringLiteral("Stergecutia2cucomponentepercomand"));
    t.eveniment(QStringLiteral("ok"), QStringLiteral("dlgConfirmare"));
    EXPECT_EQ(scalar(cutii).toInt(), 1);
    EXPECT_EQ(scalar(cutii + QStringLiteral(" AND CodUnicElement=600000")).toInt(), 1);
}

// In chromium: add 101, include, edit, download, sort, resize and reload; the rows and the
// workbook then hold what the browser did. A device then loads 101 to the end, and the list
// shows it delivered.
TEST_P(DispLivEditorLive, TheBrowserEditsTheDispositionAndADeviceDeliversIt) {
    // Disposition 101 is deleted so that the browser can add it itself; the number would otherwise
    // already be taken.
    db().exec(QStringLiteral("DELETE FROM ") + P() + QStringLiteral("DispLivrare WHERE Numar=101"));
    toateNelivrate();
    // The name holds markup, quotes and an ampersand. It has to pass through page and workbook as
    // plain text, so it goes to the browser script as the expected value and is compared again,
    // character by character, with the workbook's cells.
    const QString numeFisier = QStringLiteral("<img src=x onerror=\"window.__zrInjectat=1\"><b>F&co</b>");
    db().exec(QStringLiteral("UPDATE ") + M() +
                  QStringLiteral("Oferte_2026 SET NumeFisier=:n WHERE IDUnicOferta=:i"),
              {{QStringLiteral("n"), numeFisier}, {QStringLiteral("i"), kComanda}});
    const QString xlsx = temp.filePath(QStringLiteral("descarcat.xlsx"));
    // The output folder carries the database server's name, so the runs on different servers do
    // not overwrite each other's files. TestParamInfo is built by hand with index 0 just to call
    // the function that gives the suite its names.
    QJsonObject arg{{QStringLiteral("url"), QStringLiteral("http://127.0.0.1:%1/").arg(web->port())},
                    {QStringLiteral("out"), QStringLiteral(ZR_TEST_OUTPUT_DIR "/mobileserver-editor-") +
                                                QString::fromStdString(testing::liveDbServerName(
                                                    ::testing::TestParamInfo<ServerType>(GetParam(), 0)))},
                    {QStringLiteral("step"), QStringLiteral("editor")},
                    {QStringLiteral("user"), QStringLiteral("livrare")},
                    {QStringLiteral("codIntern"), kCodIntern},
                    {QStringLiteral("numeFisier"), numeFisier},
                    {QStringLiteral("pachet"), QStringLiteral("PK-E2E")},
                    {QStringLiteral("xlsx"), xlsx}};
    // Asserted, because everything below reads what the browser left in the database and in the
    // downloaded file.
    ASSERT_TRUE(
        testing::runBrowserScript(QStringLiteral(ZR_MOBILESERVER_DIR "/tests/browser/editor.e2e.mjs"), arg));

    EXPECT_EQ(dispozitii("ferestre"), QStringLiteral("101"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ") + T("ferestre") +
                     QStringLiteral(" WHERE IDUnicOferta=:i AND Pachet='PK-E2E'"))
                  .toInt(),
              1);
    QFile f(xlsx);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The rows after the two header rows: the order's windows, one with the edited package.
    int cuPachet = 0, aleComenzii = 0;
    for (const QStringList& r : test::randuriXlsx(f.readAll())) {
        // The size is tested first because cell 6 is read further down. Rows that do not start
        // with 101, the headers among them, are passed over. The cells used are 0 for the
        // disposition, 1 for the internal code, 2 for the file name and 6 for the package.
        if (r.size() < 7 || r[0] != QStringLiteral("101"))
            continue;
        EXPECT_EQ(r[1], kCodIntern);
        EXPECT_EQ(r[2], numeFisier);
        ++aleComenzii;
        cuPachet += r[6] == QStringLiteral("PK-E2E");
    }
    EXPECT_EQ(aleComenzii, 3);
    EXPECT_EQ(cuPachet, 1);

    // The office names the transport; a scanner loads the three windows of 101 onto it through
    // the devices' remote methods.
    db().exec(QStringLiteral("UPDATE ") + P() +
              QStringLiteral("DispLivrare SET CodTransport='TR-101' WHERE Numar=101"));
    TOptiuniCoreOrvell o;
    o.CaleProgram = prog.path();
    o.NumeProgram = QStringLiteral("ZROrvell_PendarSrv");
    o.CeasLocal = [] { return kAcum; };
    o.CeasServer = [] { return kAcum; };
    {
        // The inner block ends the device's session before the disposition is read and the browser
        // starts again. Both clocks in the options return kAcum, so the times do not depend on the
        // day of the run.
        TDataSnapOrvellMobile dispozitiv(o);
        ASSERT_TRUE(dispozitiv.LoginZROrvell(QStringLiteral("OP1111")));
        dispozitiv.SetConfigPendar(QStringLiteral("P2"));
        QString transport, items, mesaj;
        bool gata = false;
        ASSERT_TRUE(dispozitiv.Livrare_SetNrDispLivrare2(101, transport, items, gata));
        int culoare = 0;
        QDateTime t;
        // One frame code is taken for each window, the smallest with NrRama 0. The outputs are
        // overwritten by every scan, so the checks after the loop see the third answer, the one
        // that must report the load complete.
        for (int e = 1; e <= 3; ++e)
            dispozitiv.Livrare_PrelucreazaCodBare(
                scalar(QStringLiteral("SELECT MIN(CodBare) FROM ") + T("profile") +
                           QStringLiteral(" WHERE IDUnicOferta=:i AND CodUnicElement=:e AND NrRama=0"),
                       {{QStringLiteral("i"), kComanda}, {QStringLiteral("e"), e}})
                    .toString(),
                items, mesaj, culoare, gata, t);
        EXPECT_EQ(culoare, 0) << mesaj.toStdString() << " " << items.toStdString();
        EXPECT_TRUE(gata) << items.toStdString();
    }
    EXPECT_FALSE(
        scalar(QStringLiteral("SELECT Livrat FROM ") + P() + QStringLiteral("DispLivrare WHERE Numar=101"),
               {})
            .isNull());

    // insert replaces the value of an existing key, so the same script runs again with the same
    // data and only another step.
    arg.insert(QStringLiteral("step"), QStringLiteral("list"));
    EXPECT_TRUE(
        testing::runBrowserScript(QStringLiteral(ZR_MOBILESERVER_DIR "/tests/browser/editor.e2e.mjs"), arg));
}

INSTANTIATE_TEST_SUITE_P(Servers, DispLivEditorLive, testing::liveDbServers(), testing::liveDbServerName);

} // namespace
} // namespace zr
