// The web watch's server on loopback with the real session module, live on both servers: the
// login page, wrong and right passwords, and the throttle that stops password guessing.
#include "support/BazaWebWatch.h"
#include "support/TabWebWatch.h"

#include "foundation/LimitareLogin.h"
#include "platform/Registry.h"
#include "platform/testing/BrowserScript.h"
#include "platform/testing/HostileInput.h"
#include "platform/web/WebServer.h"
#include "webwatch/ServerController.h"
#include "webwatch/SetariUtilizator.h"
#include "webwatch/UserSessionUnit.h"
#include "webwatch/Watch.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <thread>

namespace zr {
namespace {

// Runs a real server over a demo database made for the test, once for each database server. Tests
// that need other limits change setari or optiuni and call porneste() again; tabs are opened after
// that, since they take the port of the running server.
class WebWatchLive : public test::BazaWebWatch {
protected:
    std::unique_ptr<TLimitareLogin> limitare;
    TOptiuniWebWatch optiuni;
    WebServerSettings setari;
    std::unique_ptr<WebServer> web;
    // The log callback can run on the server's threads, several at a time, so its appends to
    // jurnal take this lock.
    std::mutex jurnalLock;
    QStringList jurnal;

    void SetUp() override {
        if (!creeazaBazaWebWatch())
            return;
        // Orders from January to March, some read at the stations since, some not yet.
        schema::DemoOptions demo;
        demo.years = {2026};
        // A fixed day keeps the demo orders the same whenever the tests run; the tests name the
        // year 2026 and its tables outright.
        demo.today = QDate(2026, 3, 20);
        demo.ordersPerYear = 12;
        creator->fillDemoOrders(demo);
        // The server reads the local machine's connection values.
        test::scrieConexiunea(RegistryRoot::LocalMachine, admin, baza);
        // Five stations: windows end at 3 and 5, accessories at 4; the rest is no station.
        Registry r(RegistryRoot::LocalMachine);
        r.OpenKey(QStringLiteral("\\Software\\Brendlor\\ZROrvell"), true);
        // The repeated 3 and the entries 0, 6 and abc are there to be dropped: the grid test
        // expects only Final3 and Final5 from this list.
        r.WriteString(QStringLiteral("PosturiFinal"), QStringLiteral("3\r\n5\r\n0\r\n6\r\nabc\r\n3"));
        r.WriteString(QStringLiteral("PosturiFinalAcc"), QStringLiteral("4"));
        // Three failures are enough to lock here, which keeps the lockout test short.
        limitare = std::make_unique<TLimitareLogin>(TSetariLimitare{3, std::chrono::seconds(60)});
        TOptiuniWebWatch& o = optiuni;
        o.OptiuniCore.CaleProgram = QStringLiteral(ZR_WEBWATCH_DIR);
        o.OptiuniCore.NumeProgram = QString::fromLatin1(kNumeWebServer);
        o.OptiuniCore.NumeCalculator = [] { return QStringLiteral("PC-WEB"); };
        // A plain pointer: limitare keeps the ownership, so the limiter has to live as long as a
        // server that uses it.
        o.Limitare = limitare.get();
        o.Jurnal = [this](const QString& t) {
            std::lock_guard lock(jurnalLock);
            jurnal.append(t);
        };
        const QString dir = QStringLiteral(ZR_WEBWATCH_DIR);
        WebServerSettings& w = setari;
        w = SetariServerWebWatch(TSetariWebServer{}, dir, QDir(dir).filePath(QStringLiteral("webkit")),
                                 QStringLiteral(ZR_NODE_MODULES));
        w.bindAddress = QStringLiteral("127.0.0.1");
        w.port = 0;
        w.tempFolder = prog.filePath(QStringLiteral("temp"));
        // Expired sessions are looked for every 50 ms, so the tests that wait for a session to
        // disappear finish quickly.
        w.reaperIntervalMs = 50;
        porneste();
    }
    // Starts a server with the present settings, replacing a running one. The old server is
    // destroyed first; with a plain assignment the new one would be built while the old one still
    // held its sessions and connections. Port 0 is resolved anew, so earlier tabs cannot be relied
    // on afterwards.
    void porneste() {
        web.reset();
        web = std::make_unique<WebServer>(setari, FabricaSesiuniWebWatch(optiuni), optiuni.Jurnal);
        ASSERT_TRUE(web->start());
    }
    // The server's connections to the test's database.
    int conexiuni() {
        // Asks the database server itself, so a connection the program forgot would still be
        // counted. The test's own connection can be among them, which is why callers compare with
        // an earlier count and not with zero.
        return db()
            .scalar(pg() ? QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname=:b")
                         : QStringLiteral("SELECT COUNT(*) FROM information_schema.processlist WHERE db=:b"),
                    {{QStringLiteral("b"), baza}})
            .toInt();
    }
    void TearDown() override {
        // The server goes first: its log callback writes to jurnal, which is declared after web
        // and would otherwise be destroyed before it, and its sessions use the database that the
        // base class handles next.
        web.reset();
        CoreSchemaLive::TearDown();
    }
    // Elements of an order still to be read at a station, as the page should count them.
    int nescanate(const char* ATabel, const QString& AId, int APost) {
        // Counts with plain SQL, independently of the page's own query. An order with ten windows,
        // three of them 'NO' at the station, gives 3; one with no rows in the table gives 1000000,
        // which keeps "nothing to read" apart from 0, "everything read".
        const QString t = P() + QLatin1String(ATabel) + QStringLiteral("_2026");
        if (db().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + t +
                            QStringLiteral(" WHERE IDUnicOferta=:i"),
                        {{QStringLiteral("i"), AId}})
                .toInt() == 0)
            return 1000000;
        return db()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE IDUnicOferta=:i AND Post%2='NO'")
                        .arg(t)
                        .arg(APost),
                    {{QStringLiteral("i"), AId}})
            .toInt();
    }
    // Keeps the order of the columns, which the callers compare too.
    static QStringList campuri(const QJsonObject& AGrid) {
        QStringList c;
        for (const QJsonValue& v : AGrid.value(QStringLiteral("columns")).toArray())
            c.append(v.toObject().value(QStringLiteral("field")).toString());
        return c;
    }
    // Prefix of the main tables: a schema on PostgreSQL, the test's database on MariaDB.
    QString M() const { return pg() ? QStringLiteral("tavermo.") : baza + u'.'; }
    // The browser scripts' output folder of this server type.
    QString iesire() const {
        // One folder per server type, so that the second run does not overwrite the first one's
        // pictures.
        return QStringLiteral(ZR_TEST_OUTPUT_DIR "/webwatch-") +
               (pg() ? QStringLiteral("postgresql") : QStringLiteral("mariadb"));
    }
    // A browser script's argument for the office user "birou".
    QJsonObject argumentBirou() const {
        // The port is read at the time of the call, so this has to be called after the last
        // porneste().
        return {{QStringLiteral("url"), QStringLiteral("http://127.0.0.1:%1/").arg(web->port())},
                {QStringLiteral("out"), iesire()},
                {QStringLiteral("user"), QStringLiteral("birou")},
                {QStringLiteral("password"), QStringLiteral("birou")}};
    }
    // Opens a new session, as another browser would; two calls give two independent sessions.
    test::Tab tab() {
        test::Tab t;
        t.port = web->port();
        t.post("/api/session", {});
        return t;
    }
};

TEST_P(WebWatchLive, WrongPasswordStaysOnTheLoginPageAndTheRightOneOpensTheWatch) {
    test::Tab t = tab();
    ASSERT_FALSE(t.token.isEmpty());
    EXPECT_EQ(t.pagina(), QStringLiteral("login"));
    t.login(QStringLiteral("birou"), QStringLiteral("gresit"));
    EXPECT_EQ(t.mesaj(), QStringLiteral("Utilizator sau parola gresita"));
    // pagina() speaks of the latest answer only: empty means that it named no page, so the browser
    // stays where it is.
    EXPECT_TRUE(t.pagina().isEmpty());
    t.login(QStringLiteral("birou"), QStringLiteral("birou"));
    EXPECT_TRUE(t.mesaj().isEmpty());
    EXPECT_EQ(t.pagina(), QStringLiteral("watch")) << jurnal.join(u'|').toStdString();
}

TEST_P(WebWatchLive, RepeatedFailuresLockTheUserEvenWithTheRightPassword) {
    test::Tab t = tab();
    // Three different wrong passwords use up the limit of three, so the right one that follows
    // meets the lock and not the password check.
    for (int i = 0; i < 3; ++i)
        t.login(QStringLiteral("birou"), QStringLiteral("ghicit%1").arg(i));
    t.login(QStringLiteral("birou"), QStringLiteral("birou"));
    EXPECT_NE(t.mesaj(), QStringLiteral("Utilizator sau parola gresita"));
    EXPECT_FALSE(t.mesaj().isEmpty());
    EXPECT_TRUE(t.pagina().isEmpty());
    // Another browser is locked out for that user too, not for the others.
    test::Tab alt = tab();
    alt.login(QStringLiteral("birou"), QStringLiteral("birou"));
    EXPECT_TRUE(alt.pagina().isEmpty());
    // Admin has no failures of its own, so this refusal comes from the loopback address that all
    // the tabs share.
    alt.login(QStringLiteral("admin"), QStringLiteral("admin"));
    EXPECT_TRUE(alt.pagina().isEmpty()) << "the address is locked as well";
}

TEST_P(WebWatchLive, ThirtyWrongPasswordsAtOnceAreCheckedAtMostFiveTimes) {
    // A limiter with its default limits replaces the fixture's strict one; the restart below
    // brings it into use.
    limitare = std::make_unique<TLimitareLogin>();
    optiuni.Limitare = limitare.get();
    porneste();
    // The tabs are opened one after another beforehand, so that the threads have nothing but
    // logins to send at the same time. Each thread then works on its own tab, and the vector no
    // longer grows while they hold references into it.
    std::vector<test::Tab> taburi;
    for (int i = 0; i < 10; ++i)
        taburi.push_back(tab());
    std::vector<std::thread> fire;
    for (int i = 0; i < 10; ++i)
        fire.emplace_back([&, i] {
            for (int j = 0; j < 3; ++j)
                taburi[static_cast<size_t>(i)].login(QStringLiteral("admin"),
                                                     QStringLiteral("ghicit%1").arg(j));
        });
    for (auto& f : fire)
        f.join();
    const std::lock_guard lock(jurnalLock);
    // Ten threads with three attempts each make 30: five reach the password check and the other 25
    // are turned away by the limiter. A count above five would mean that simultaneous attempts
    // slipped past before the failures were counted.
    EXPECT_EQ(jurnal.filter(QStringLiteral("web watch login,")).size(), 5);
    EXPECT_EQ(jurnal.filter(QStringLiteral("web watch login (throttled)")).size(), 25);
    EXPECT_EQ(jurnal.filter(QStringLiteral("ghicit")).size(), 0);
    // The office user's refusals are rows of the log as well, without the password.
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + T("log") +
                    QStringLiteral(" WHERE Actiune='web watch login' AND Msg='refused' AND CodBare='ad*'"))
            .toInt(),
        5);
}

// Hostile logins through the real transport: refused with a clear message or a wrong-password
// answer, no database words in any answer, and the right login served after them.
TEST_P(WebWatchLive, HostileLoginsAreRefusedAndTheNextLoginIsServed) {
    // Without a limiter, because the many refusals below would lock the user after the third and
    // hide the answer meant for each text.
    optiuni.Limitare = nullptr;
    porneste();
    test::Tab t = tab();
    for (const auto& c : testing::hostileTexts(QStringLiteral("birou"))) {
        const std::string numeCaz = c.text.left(30).toStdString();
        t.login(c.text, QStringLiteral("birou"));
        EXPECT_EQ(t.status, 200) << numeCaz;
        EXPECT_TRUE(t.pagina().isEmpty()) << numeCaz;
        // The whole answer is searched, not just the message, so a database word in any other
        // action is found too.
        const QString tot = QString::fromUtf8(QJsonDocument(t.actions).toJson());
        EXPECT_EQ(testing::internalWordIn(tot, baza), QString()) << numeCaz << ": " << tot.toStdString();
        // Texts refused for their form get a message about the text itself; the others go on to
        // the password check and fail there like an ordinary unknown user.
        if (c.refused) {
            // In the session's language (the page starts in the server's).
            EXPECT_TRUE(tot.contains(QStringLiteral("The text ")) || tot.contains(QStringLiteral("Textul ")))
                << numeCaz << ": " << tot.toStdString();
        } else {
            EXPECT_EQ(t.mesaj(), QStringLiteral("Utilizator sau parola gresita")) << numeCaz;
        }
    }
    // Still the same tab: none of the refused texts has spoiled its session.
    t.login(QStringLiteral("birou"), QStringLiteral("birou"));
    EXPECT_EQ(t.pagina(), QStringLiteral("watch"));
}

TEST_P(WebWatchLive, AnExpiredSessionFreesItsConnection) {
    setari.sessionTimeoutMs = 400;
    porneste();
    // Taken before the login, so that it is the level to which the count must return.
    const int inainte = conexiuni();
    test::Tab t = tab();
    t.login(QStringLiteral("birou"), QStringLiteral("birou"));
    ASSERT_EQ(t.pagina(), QStringLiteral("watch"));
    // Without this the test could pass with a login that had opened no connection at all.
    EXPECT_GT(conexiuni(), inainte);
    const auto limita = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Waits for both conditions, because the database may list a connection a little longer than
    // the server lists its session. The deadline turns a leak into a failed comparison below
    // instead of an endless wait.
    while ((web->sessions().count() > 0 || conexiuni() > inainte) &&
           std::chrono::steady_clock::now() < limita)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(web->sessions().count(), 0);
    EXPECT_EQ(conexiuni(), inainte);
}

TEST_P(WebWatchLive, ALaterLoginOfTheSameUserEndsTheEarlierSession) {
    test::Tab prima = tab(), aDoua = tab(), alta = tab();
    prima.login(QStringLiteral("birou"), QStringLiteral("birou"));
    ASSERT_EQ(prima.pagina(), QStringLiteral("watch"));
    aDoua.login(QStringLiteral("birou"), QStringLiteral("birou"));
    ASSERT_EQ(aDoua.pagina(), QStringLiteral("watch"));
    alta.login(QStringLiteral("admin"), QStringLiteral("admin"));
    ASSERT_EQ(alta.pagina(), QStringLiteral("watch"));
    // The earlier session ends at its next request, or by itself soon after.
    const QString inainte = prima.token;
    EXPECT_FALSE(prima.click(QStringLiteral("IWButtonSetari")).isEmpty());
    EXPECT_FALSE(prima.actiune("restart", {}).isEmpty());
    const auto limita = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Looks for this one session by its token; the total count would not do, since two other
    // sessions stay open.
    while (web->sessions().find(inainte) && std::chrono::steady_clock::now() < limita)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(web->sessions().find(inainte));
    // The later one and another user's work on.
    aDoua.click(QStringLiteral("IWButtonSetari"));
    EXPECT_EQ(aDoua.pagina(), QStringLiteral("settings"));
    alta.click(QStringLiteral("IWButtonSetari"));
    EXPECT_EQ(alta.pagina(), QStringLiteral("settings"));
}

TEST_P(WebWatchLive, LoginsBeyondTheBudgetAreToldTheServerIsBusyAndIdleSessionsGiveTheirsBack) {
    // Room for a single working connection. The test keeps its share of the budget object, so it
    // can read Folosite() while the server uses it.
    optiuni.Buget = std::make_shared<TBugetConexiuni>(1);
    porneste();
    test::Tab a = tab(), b = tab();
    a.login(QStringLiteral("birou"), QStringLiteral("birou"));
    ASSERT_EQ(a.pagina(), QStringLiteral("watch"));
    // Counted with the first user logged in; the refused login must leave it unchanged, which
    // shows that it was turned away before opening a connection.
    const int lucru = conexiuni();
    b.login(QStringLiteral("admin"), QStringLiteral("admin"));
    EXPECT_TRUE(b.pagina().isEmpty());
    EXPECT_EQ(b.mesaj(), QStringLiteral("The server is busy. Try again in a moment."));
    EXPECT_EQ(conexiuni(), lucru);

    // Idle, the first gives its place back: the second gets in, the first is told to try again.
    // The second must not go idle itself before the first clicks, even on a busy machine.
    optiuni.MsInactivConexiune = 1500;
    porneste();
    a = tab();
    b = tab();
    a.login(QStringLiteral("birou"), QStringLiteral("birou"));
    ASSERT_EQ(a.pagina(), QStringLiteral("watch"));
    const auto limita = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (optiuni.Buget->Folosite() > 0 && std::chrono::steady_clock::now() < limita)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The first session is still alive at this point and has only given back its connection, so
    // the one place is free for the second login.
    ASSERT_EQ(optiuni.Buget->Folosite(), 0);
    b.login(QStringLiteral("admin"), QStringLiteral("admin"));
    ASSERT_EQ(b.pagina(), QStringLiteral("watch"));
    a.click(QStringLiteral("IWButtonSetari"));
    EXPECT_EQ(a.ultim("message", {}, "text"), QStringLiteral("The server is busy. Try again in a moment."));
    // The log-out frees the place at once, without the idle wait. The first tab's next click takes
    // it and goes on as the same user, with no new login.
    b.click(QStringLiteral("IWButtonLogout"));
    a.click(QStringLiteral("IWButtonSetari"));
    EXPECT_EQ(a.pagina(), QStringLiteral("settings")) << "back with its user";
}

TEST_P(WebWatchLive, TheWatchPageListsAMonthsOrdersWithTheirProgressAndFollowsTheSettings) {
    test::Tab t = tab();
    t.login(QStringLiteral("birou"), QStringLiteral("birou"));
    ASSERT_EQ(t.pagina(), QStringLiteral("watch")) << jurnal.join(u'|').toStdString();
    // The year comes first, because the list of months is filled in the answer to that choice.
    t.alege(QStringLiteral("cboxAnOf"), QStringLiteral("2026"));
    const QJsonArray luni =
        t.actiune("options", QStringLiteral("cboxLunaOf")).value(QStringLiteral("items")).toArray();
    ASSERT_GE(luni.size(), 2);
    EXPECT_EQ(luni.first().toString(), QString()) << "the whole year comes first";
    const QString luna = luni.at(1).toString();
    // An item reads "03.2026": the two characters at the start are the month, those from index 3
    // on the year.
    const int an = luna.mid(3).toInt(), nrLuna = luna.left(2).toInt();

    t.alege(QStringLiteral("cboxLunaOf"), luna);
    const QJsonObject grid = t.actiune("grid", QStringLiteral("IWDBGridOferte2"));
    ASSERT_FALSE(grid.isEmpty()) << jurnal.join(u'|').toStdString();
    // The stations' columns come first, then the columns chosen by the user, here the default
    // NumeFisier, then the fixed ones.
    EXPECT_EQ(campuri(grid),
              QStringList({QStringLiteral("Final3"), QStringLiteral("Final5"), QStringLiteral("FinalAcc4"),
                           QStringLiteral("NumeFisier"), QStringLiteral("TotalFerestreUsi"),
                           QStringLiteral("CodUnicOferta"), QStringLiteral("IDUnicOferta")}));
    const QJsonArray coloane = grid.value(QStringLiteral("columns")).toArray();
    EXPECT_EQ(coloane.at(0).toObject().value(QStringLiteral("title")).toString(),
              db().scalar(QStringLiteral("SELECT Nume FROM ") + P() + QStringLiteral("Posturi WHERE Cod=3"))
                  .toString());
    // The order's id travels with each row but is not shown.
    EXPECT_FALSE(coloane.at(6).toObject().value(QStringLiteral("visible")).toBool());
    const QJsonArray randuri = grid.value(QStringLiteral("rows")).toArray();
    // CreatIn is a number of the form yyyymmdd. For March 2026 the bounds are (2026 * 100 + 3) *
    // 100 = 20260300 and 20260331; 31 fits shorter months too, as no order can have a later day in
    // them.
    const int inLuna = db().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + M() +
                                       QStringLiteral("Oferte_2026 WHERE CreatIn BETWEEN :a AND :b"),
                                   {{QStringLiteral("a"), (an * 100 + nrLuna) * 100},
                                    {QStringLiteral("b"), (an * 100 + nrLuna) * 100 + 31}})
                           .toInt();
    ASSERT_GT(inLuna, 0);
    // 100 is the row limit of a user without stored settings.
    EXPECT_EQ(randuri.size(), std::min(inLuna, 100));
    const QJsonArray imagini = grid.value(QStringLiteral("pictures")).toArray();
    ASSERT_EQ(imagini.size(), randuri.size());
    for (qsizetype i = 0; i < randuri.size(); ++i) {
        const QJsonObject r = randuri.at(i).toObject();
        const QString id = r.value(QStringLiteral("IDUnicOferta")).toString();
        SCOPED_TRACE(id.toStdString());
        EXPECT_TRUE(id.startsWith(luna.mid(3) + luna.left(2)));
        EXPECT_EQ(r.value(QStringLiteral("Final3")).toInt(), nescanate("ferestre", id, 3));
        EXPECT_EQ(r.value(QStringLiteral("Final5")).toInt(), nescanate("ferestre", id, 5));
        EXPECT_EQ(r.value(QStringLiteral("FinalAcc4")).toInt(), nescanate("accesorii", id, 4));
        // A picture per windows final station for every order that has windows.
        const QJsonArray p = imagini.at(i).toArray();
        // Two pictures, for stations 3 and 5; the accessories column has none.
        ASSERT_EQ(p.size(), 2);
        // An order without windows has null in place of a picture, matching its count of 1000000.
        EXPECT_EQ(p.at(0).isArray(), r.value(QStringLiteral("Final3")).toInt() != 1000000);
        // The expected picture is rebuilt from the row's own numbers and the colour stored for the
        // station, so the picture and the count beside it cannot disagree.
        EXPECT_EQ(p.at(1).toArray(),
                  CelulaProgres(r.value(QStringLiteral("Final5")).toInt(),
                                r.value(QStringLiteral("TotalFerestreUsi")).toInt(),
                                CuloareHtml(db().scalar(QStringLiteral("SELECT Culoare FROM ") + P() +
                                                        QStringLiteral("Posturi WHERE Cod=5"))
                                                .toInt()))
                      .Json()
                      .toArray());
    }
    // The column names its picture by index: the second column uses the second entry of each row's
    // pictures.
    EXPECT_EQ(coloane.at(1).toObject().value(QStringLiteral("picture")).toInt(), 1);

    // Another column and a limit of two: the page follows and the user's row keeps the choice.
    t.click(QStringLiteral("IWButtonSetari"));
    EXPECT_EQ(t.pagina(), QStringLiteral("settings"));
    // One of the 33 fields is already shown, which leaves 32 to choose from.
    EXPECT_EQ(t.actiune("listbox", QStringLiteral("IWListboxCampuri"))
                  .value(QStringLiteral("items"))
                  .toArray()
                  .size(),
              32);
    t.click(QStringLiteral("IWButtonAdd"), {{QStringLiteral("available"), QStringLiteral("Nume")}});
    // Password is not among the offered fields, so this click adds nothing and the shown list
    // below has two entries, not three.
    t.click(QStringLiteral("IWButtonAdd"), {{QStringLiteral("available"), QStringLiteral("Password")}});
    t.click(QStringLiteral("IWButtonUp"), {{QStringLiteral("shown"), QStringLiteral("Nume")}});
    const QJsonArray afisate =
        t.actiune("listbox", QStringLiteral("IWListboxCampuriAfis")).value(QStringLiteral("items")).toArray();
    ASSERT_EQ(afisate.size(), 2);
    EXPECT_EQ(afisate.at(0).toObject().value(QStringLiteral("value")).toString(), QStringLiteral("Nume"));
    t.click(QStringLiteral("IWButtonReturn"), {{QStringLiteral("rows"), QStringLiteral("2")}});
    EXPECT_EQ(t.pagina(), QStringLiteral("watch"));
    const QJsonObject dupa = t.actiune("grid", QStringLiteral("IWDBGridOferte2"));
    // Skips the three station columns to compare only the user's own.
    EXPECT_EQ(campuri(dupa).mid(3, 2), QStringList({QStringLiteral("Nume"), QStringLiteral("NumeFisier")}));
    EXPECT_EQ(dupa.value(QStringLiteral("rows")).toArray().size(), std::min(inLuna, 2));
    // The notice about the limit is expected only when the month has enough orders to reach it.
    if (inLuna >= 2) {
        EXPECT_EQ(t.ultim("text", QStringLiteral("IWLabelMaxLinii"), "text"),
                  QStringLiteral("Maxim 2 articole!"));
    }
    TSetariUtilizatorWeb salvate;
    // Read straight from the user's row, so the check does not depend on what the session
    // remembers.
    salvate.IncarcaSetari(db().scalar(QStringLiteral("SELECT SetariOrvellWebServer FROM ") + M() +
                                      QStringLiteral("UsersList WHERE UserName='birou'"))
                              .toByteArray());
    EXPECT_EQ(salvate.ListaCampuri, QStringList({QStringLiteral("Nume"), QStringLiteral("NumeFisier")}));
    EXPECT_EQ(salvate.NrMaxLinii, 2);

    // A file name filter that matches nothing empties the list.
    t.click(QStringLiteral("IWButtonFiltreaza"), {{QStringLiteral("text"), QStringLiteral("'; nimic")}});
    EXPECT_EQ(
        t.actiune("grid", QStringLiteral("IWDBGridOferte2")).value(QStringLiteral("rows")).toArray().size(),
        0);

    // Logging out ends the session and its connection.
    t.click(QStringLiteral("IWButtonLogout"));
    EXPECT_FALSE(t.actiune("restart", QString()).isEmpty());
    EXPECT_EQ(web->sessions().count(), 0);
}

TEST_P(WebWatchLive, FailuresReachTheLogAndTheBrowserOnlyAsAPlainMessage) {
    test::Tab t = tab();
    t.login(QStringLiteral("birou"), QStringLiteral("birou"));
    ASSERT_EQ(t.pagina(), QStringLiteral("watch"));

    // The user's row is gone: the settings stay on their page, the session keeps the choice.
    db().exec(QStringLiteral("UPDATE ") + M() +
              QStringLiteral("UsersList SET UserName='plecat' WHERE UserName='birou'"));
    t.click(QStringLiteral("IWButtonSetari"));
    // With the row renamed, saving finds no user to update, so the answer carries a message and no
    // page.
    t.click(QStringLiteral("IWButtonReturn"), {{QStringLiteral("rows"), QStringLiteral("7")}});
    EXPECT_TRUE(t.pagina().isEmpty());
    EXPECT_FALSE(t.ultim("message", {}, "text").isEmpty());
    db().exec(QStringLiteral("UPDATE ") + M() +
              QStringLiteral("UsersList SET UserName='birou' WHERE UserName='plecat'"));
    // The same click succeeds once the row has its name back, in the same session and without a
    // new login.
    t.click(QStringLiteral("IWButtonReturn"), {{QStringLiteral("rows"), QStringLiteral("7")}});
    EXPECT_EQ(t.pagina(), QStringLiteral("watch"));

    // A table dropped under the page: a plain message, the statement's error only in the log.
    db().exec(QStringLiteral("DROP TABLE ") + M() + QStringLiteral("Oferte_2026"));
    t.click(QStringLiteral("IWButtonRefresh"));
    const QString mesaj = t.ultim("message", {}, "text");
    EXPECT_FALSE(mesaj.isEmpty());
    EXPECT_FALSE(mesaj.contains(QStringLiteral("Oferte_2026"), Qt::CaseInsensitive)) << mesaj.toStdString();
    std::lock_guard lock(jurnalLock);
    // Compared without regard to case, since PostgreSQL folds unquoted names to lower case.
    EXPECT_TRUE(jurnal.join(u'|').contains(QStringLiteral("oferte_2026"), Qt::CaseInsensitive));
}

// A browser script of tests/browser with its JSON argument.
::testing::AssertionResult browser(const char* AScript, const QJsonObject& AArg) {
    return testing::runBrowserScript(
        QStringLiteral(ZR_WEBWATCH_SOURCE_DIR "/tests/browser/") + QLatin1String(AScript), AArg);
}

TEST_P(WebWatchLive, OfficeUserLogsInFromChromium) {
    const QString out = iesire();
    // The script writes its pictures to the folder passed in its argument, where the next lines
    // look for them.
    ASSERT_TRUE(browser("login.e2e.mjs", argumentBirou()));
    EXPECT_TRUE(QFile::exists(out + QStringLiteral("/login.png")));
    EXPECT_TRUE(QFile::exists(out + QStringLiteral("/watch.png")));
}

TEST_P(WebWatchLive, OneSessionPerUserInChromium) {
    ASSERT_TRUE(browser("one-session.e2e.mjs", argumentBirou())) << jurnal.join(u'|').toStdString();
}

TEST_P(WebWatchLive, OfficeUserFollowsAMonthsOrdersAndChangesTheViewFromChromium) {
    const QString out = iesire();
    // March: the orders of the demo's last weeks, not all read everywhere yet.
    const int martie = db().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + M() +
                                   QStringLiteral("Oferte_2026 WHERE CreatIn BETWEEN 20260301 AND 20260331"))
                           .toInt();
    ASSERT_GT(martie, 0);
    // A station's name is database text, never markup: the page shows it as it is.
    db().exec(QStringLiteral("UPDATE ") + P() + QStringLiteral("Posturi SET Nume=:n WHERE Cod=3"),
              {{QStringLiteral("n"), QStringLiteral("<b>Sud</b><img src=x onerror=\"window.pwned=1\">")}});
    // One March order without accessories: its accessories cell holds the "no elements" count.
    const QString faraAcc =
        db().scalar(QStringLiteral("SELECT MIN(IDUnicOferta) FROM ") + M() +
                    QStringLiteral("Oferte_2026 WHERE CreatIn BETWEEN 20260301 AND 20260331"))
            .toString();
    db().exec(QStringLiteral("DELETE FROM ") + P() + QStringLiteral("accesorii_2026 WHERE IDUnicOferta=:i"),
              {{QStringLiteral("i"), faraAcc}});
    const DbResult ids =
        db().query(QStringLiteral("SELECT IDUnicOferta FROM ") + M() +
                   QStringLiteral("Oferte_2026 WHERE CreatIn BETWEEN 20260301 AND 20260331"));
    // Counts every March order without accessories, not only the one emptied above, because the
    // demo data may hold others. The script gets this number to compare with the page.
    int fara = 0;
    for (int i = 0; i < ids.rowCount(); ++i)
        fara += nescanate("accesorii", ids.value(i, u"IDUnicOferta").toString(), 4) == 1000000 ? 1 : 0;
    ASSERT_GE(fara, 1);
    // Taken before the browser starts, as the level expected again after its log-out.
    const int inainte = conexiuni();
    const QJsonObject arg{{QStringLiteral("url"), QStringLiteral("http://127.0.0.1:%1/").arg(web->port())},
                          {QStringLiteral("out"), out},
                          {QStringLiteral("user"), QStringLiteral("birou")},
                          {QStringLiteral("password"), QStringLiteral("birou")},
                          {QStringLiteral("month"), QStringLiteral("03.2026")},
                          {QStringLiteral("rows"), martie},
                          {QStringLiteral("accessories"), QStringLiteral("FinalAcc4")},
                          {QStringLiteral("withoutAccessories"), fara},
                          {QStringLiteral("station"), db().scalar(QStringLiteral("SELECT Nume FROM ") + P() +
                                                                  QStringLiteral("Posturi WHERE Cod=3"))
                                                          .toString()}};
    ASSERT_TRUE(browser("watch.e2e.mjs", arg)) << jurnal.join(u'|').toStdString();
    for (const char* png : {"orders", "settings", "orders-after-settings"})
        EXPECT_TRUE(QFile::exists(out + u'/' + QLatin1String(png) + QStringLiteral(".png"))) << png;
    // The log-out ended the session and so its connection; the login page after it has none.
    const auto limita = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Polled, because the database may still list the connection for a moment after the script has
    // finished.
    while (conexiuni() > inainte && std::chrono::steady_clock::now() < limita)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(conexiuni(), inainte);
}

INSTANTIATE_TEST_SUITE_P(Servers, WebWatchLive, testing::liveDbServers(), testing::liveDbServerName);

} // namespace
} // namespace zr
