// The disposition pages' server on loopback with the real session module, live on both
// servers: the login page and its cookies, who gets past it, the throttle, the list page's
// writes and what a crafted request cannot do, and the same in chromium.
#include "foundation/LimitareLogin.h"
#include "foundation/VerificaLoginZR.h"
#include "mobileserver/DispLivBaza.h"
#include "mobileserver/pagini/LoginForm.h"
#include "mobileserver/pagini/MainModule.h"
#include "mobileserver/pagini/ServerPagini.h"
#include "mobileserver/pagini/SesiuneDispLiv.h"
#include "platform/testing/BrowserScript.h"
#include "platform/testing/DbConnectionCount.h"
#include "platform/testing/HostileInput.h"
#include "platform/web/WebServer.h"
#include "tracking/tests/db/LiveCore.h"
#include "webwatch/tests/support/TabWebWatch.h"

#include <QDir>
#include <QFile>

#include <atomic>
#include <mutex>

namespace zr {
namespace {

const QString kCheie = QStringLiteral("ABCDEFGHIJKLMNOPQRS");
const QString kMarcaj = QStringLiteral("MARCAJ01");

// Builds the parameters of one event. A key given twice keeps its last value, because inserting
// into a QJsonObject replaces what is there.
QJsonObject obiect(std::initializer_list<std::pair<QString, QString>> p) {
    QJsonObject o;
    for (const auto& [k, v] : p)
        o.insert(k, v);
    return o;
}

// A tab of the disposition pages.
struct TabPagini : test::Tab {
    void eveniment(const QString& AEv, const QString& AControl, const QJsonObject& AParam = {}) {
        event(AEv, AControl, AParam);
    }
    void login(const QString& AUser, const QString& AParola) {
        eveniment(QStringLiteral("click"), QStringLiteral("btnOK"),
                  obiect({{QStringLiteral("user"), AUser}, {QStringLiteral("password"), AParola}}));
    }
    // Adding takes two requests: the click opens the number dialog and the "ok" event carries the
    // value. The checks that follow a call look at the answer to the second one.
    void adauga(const QString& ANumar) {
        eveniment(QStringLiteral("click"), QStringLiteral("btnAdauga"));
        eveniment(QStringLiteral("ok"), QStringLiteral("frmDialogValoareText"),
                  obiect({{QStringLiteral("value"), ANumar}}));
    }
    void grila(const char* AEv, std::initializer_list<std::pair<QString, QString>> AParam) {
        eveniment(QLatin1String(AEv), QStringLiteral("dbgDispLiv"), obiect(AParam));
    }
    QString lblMesaj() const { return ultim("text", QStringLiteral("lblMesaj"), "text"); }
    QString mesajDialog() const { return ultim("message", {}, "text"); }
    QJsonObject actiune(const char* ATip) const { return last(ATip); }
    // The Numar column of the grid's rows in the last answer; none when no grid came.
    QList<int> numere() const {
        // The result is empty both when the answer holds no grid and when the grid has no rows.
        // Tests use this to show that a refused user was sent no list.
        QList<int> n;
        for (const QJsonValue& r : actiune("grid").value(QStringLiteral("rows")).toArray())
            n.append(r.toObject().value(QStringLiteral("Numar")).toInt());
        return n;
    }
};

class PaginiDispLiv : public test::CoreSchemaLive {
protected:
    // The options hold only a raw pointer to this limiter, so it has to outlive the server. It
    // also stays the same object when a test restarts the server, while the next test gets a new
    // one with no failures counted.
    std::unique_ptr<TLimitareLogin> limitare;
    TOptiuniPaginiPendar optiuni;
    WebServerSettings setari;
    std::unique_ptr<WebServer> web;
    // Guards jurnal, which the server's log callback fills while the test body is running.
    std::mutex jurnalLock;
    QStringList jurnal;

    void SetUp() override {
        CoreSchemaLive::SetUp();
        // A skip in the base SetUp only leaves that function, so without this return the databases
        // would be created for a test that is not going to run.
        if (IsSkipped())
            return;
        creeazaBazele(QStringLiteral("zr_pagini"), {2025, 2026});
        // A fatal assertion inside a helper ends only the helper. This check stops SetUp as well,
        // before later steps build on databases that were not made.
        ASSERT_FALSE(HasFatalFailure());
        // The same key and mark go to the login check here and to the demo users on the next line.
        // If the two differed, the right passwords would no longer match what was stored.
        SeteazaCheieLoginZR(kCheie, kMarcaj);
        creator->fillDemoSmall(schema::LoginKey{kCheie, kMarcaj});
        // The pages read the machine's connection.
        test::scrieConexiunea(RegistryRoot::LocalMachine, admin, baza);
        ASSERT_FALSE(HasFatalFailure());
        // 102 is delivered; 104 is another user's.
        for (const auto& [nr, user, livrat] :
             {std::tuple{102, "livrare", true}, {103, "livrare", false}, {104, "admin", false}})
            db().exec(QStringLiteral("INSERT INTO ") + P() +
                          QStringLiteral(
                              "DispLivrare (Numar, CreatIn, CreatDe, Livrat) VALUES (:n, 20260301, :u, :l)"),
                      {{QStringLiteral("n"), nr},
                       {QStringLiteral("u"), QLatin1String(user)},
                       {QStringLiteral("l"),
                        livrat ? QVariant(kAcum) : QVariant(QMetaType(QMetaType::QDateTime))}});
        // Three failures are enough to lock, so a test can reach the limit with three wrong
        // guesses. Tests that send more failed logins than that must switch the limiter off.
        limitare = std::make_unique<TLimitareLogin>(TSetariLimitare{3, std::chrono::seconds(60)});
        optiuni.OptiuniCore.CaleProgram = QStringLiteral(ZR_PENDARSRV_DIR);
        optiuni.OptiuniCore.NumeProgram = QStringLiteral("ZROrvell_PendarSrv");
        optiuni.OptiuniCore.NumeCalculator = [] { return QStringLiteral("SRV-WEB"); };
        // The clock stands still at the time also used for the delivered row, so results do not
        // depend on the day the tests run.
        optiuni.OptiuniCore.CeasServer = [] { return kAcum; };
        optiuni.Limitare = limitare.get();
        optiuni.Jurnal = [this](const QString& t) {
            std::lock_guard lock(jurnalLock);
            jurnal.append(t);
        };
        const QString dir = QStringLiteral(ZR_PENDARSRV_DIR);
        setari =
            SetariServerPagini(TSetariServerModule{}, dir, prog.path(),
                               QDir(dir).filePath(QStringLiteral("webkit")), QStringLiteral(ZR_NODE_MODULES));
        setari.bindAddress = QStringLiteral("127.0.0.1");
        // Port 0 lets the system choose a free port; tabs ask the running server which one it got.
        setari.port = 0;
        setari.reaperIntervalMs = 50;
        porneste();
    }
    // Replaces the server with one built from the current setari and optiuni. The session factory
    // takes a copy of optiuni, so a later change there has no effect until this is called again.
    // Tabs opened earlier belong to the old server and must be opened anew.
    void porneste() {
        web.reset();
        web = std::make_unique<WebServer>(
            setari,
            [o = optiuni](const WebSessionInfo& i) { return std::make_unique<TSesiuneDispLiv>(i, o); },
            optiuni.Jurnal);
        ASSERT_TRUE(web->start());
    }
    void TearDown() override {
        // The server goes first because its callback writes to jurnal under jurnalLock, and its
        // sessions may use the limiter. Both jurnal and the lock are declared after web, so plain
        // member destruction would remove them while the server still existed.
        web.reset();
        CoreSchemaLive::TearDown();
    }
    TabPagini tab(const QString& ACookie = {}) {
        TabPagini t;
        t.port = web->port();
        // The cookies must be in place before the session request, since the login page picks its
        // theme and language from them in that first answer.
        t.cookie = ACookie;
        t.post("/api/session", {});
        return t;
    }
    // The demo users have their own name as password. The check is an EXPECT because an ASSERT
    // returns without a value and cannot be used in a function that returns a tab.
    TabPagini logat(const char* AUser) {
        TabPagini t = tab();
        t.login(QLatin1String(AUser), QLatin1String(AUser));
        EXPECT_EQ(t.pagina(), QStringLiteral("main")) << AUser << " " << t.lblMesaj().toStdString();
        return t;
    }
    // Reads one column past the pages, straight from the table. A null result means either that
    // the column is NULL or that no such row exists, so tests ask for Numar when they want to know
    // whether the row is there. AColoana becomes part of the statement and must be a plain column
    // name.
    QVariant dispozitie(int ANumar, const char* AColoana) {
        return db().scalar(QStringLiteral("SELECT ") + QLatin1String(AColoana) + QStringLiteral(" FROM ") +
                               P() + QStringLiteral("DispLivrare WHERE Numar=:n"),
                           {{QStringLiteral("n"), ANumar}});
    }
    int nrDispozitii() {
        return db()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM ") + P() + QStringLiteral("DispLivrare"))
            .toInt();
    }
};

TEST_P(PaginiDispLiv, TheLoginPageRenewsItsCookiesAndTakesOnlyKnownThemesAndLanguages) {
    struct Caz {
        const char* cookie;
        const char* temaAleasa;
        const char* limba;
    };
    // The cases are no cookies, an unknown theme with an empty language, known values, and
    // percent-encoded markup with a path. The language cookie holds the plain "Romana" while the
    // list shows "Română", so the page has to map one to the other. Anything unknown falls back to
    // no selected theme and to English.
    const Caz cazuri[] = {
        {"", "", "English"},
        {"ZROrvell_PendarSrv_Theme=graphite; ZROrvell_PendarSrv_Lang=", "", "English"},
        {"ZROrvell_PendarSrv_Theme=triton; ZROrvell_PendarSrv_Lang=Romana", "triton", "Română"},
        {"ZROrvell_PendarSrv_Theme=x%3Cb%3E; ZROrvell_PendarSrv_Lang=..%2F..%2Fetc", "", "English"}};
    for (const Caz& c : cazuri) {
        TabPagini t = tab(QLatin1String(c.cookie));
        ASSERT_EQ(t.pagina(), QStringLiteral("login")) << c.cookie;
        QJsonObject teme, limbi;
        for (const QJsonValue& v : t.actions) {
            const QJsonObject o = v.toObject();
            // The conditional picks the object to assign to: the theme list goes to teme and the
            // options of any other control go to limbi.
            if (o.value(QStringLiteral("type")).toString() == u"options")
                (o.value(QStringLiteral("control")).toString() == u"cbxTheme" ? teme : limbi) = o;
        }
        const QStringList lista = teme.value(QStringLiteral("items")).toVariant().toStringList();
        EXPECT_FALSE(lista.contains(QStringLiteral("graphite")));
        EXPECT_TRUE(lista.contains(QStringLiteral("neptune")));
        EXPECT_EQ(teme.value(QStringLiteral("selected")).toString(), QString::fromUtf8(c.temaAleasa))
            << c.cookie;
        EXPECT_EQ(limbi.value(QStringLiteral("selected")).toString(), QString::fromUtf8(c.limba)) << c.cookie;
        // Both cookies come back for another 1000 days, readable by the page.
        int reinnoite = 0;
        for (const QString& sc : t.setCookie)
            if (sc.startsWith(QStringLiteral("ZROrvell_PendarSrv_"))) {
                ++reinnoite;
                // 1000 days of 86400 seconds are 86400000 seconds.
                EXPECT_TRUE(sc.contains(QStringLiteral("Max-Age=86400000"))) << sc.toStdString();
                EXPECT_FALSE(sc.contains(QStringLiteral("HttpOnly"))) << sc.toStdString();
            }
        // Two cookies are expected in the first case as well, where the browser sent none, so the
        // page sets them and does not merely prolong them.
        EXPECT_EQ(reinnoite, 2) << c.cookie;
    }
}

TEST_P(PaginiDispLiv, LanguageAndThemeChangesAreKeptOnlyForKnownValues) {
    TabPagini t = tab();
    t.eveniment(QStringLiteral("change"), QStringLiteral("cbxLimba"),
                obiect({{QStringLiteral("value"), QStringLiteral("Română")}}));
    EXPECT_EQ(t.ultim("text", QStringLiteral("UniLabel3"), "text"), QStringLiteral("Parolă"));
    EXPECT_TRUE(t.setCookie.join(u'|').contains(QStringLiteral("ZROrvell_PendarSrv_Lang=Romana")));
    // This user has the right password but lacks the right to change dispositions, so the tab
    // stays on the login page. The refusal arrives in the language just chosen, and the change
    // events below still reach the login page's controls.
    t.login(QStringLiteral("birou"), QStringLiteral("birou"));
    EXPECT_EQ(t.lblMesaj(), QStringLiteral("Nu aveți dreptul de a modifica dispozițiile de livrare!"));
    for (const char* alta : {"Klingon", "../English"}) {
        t.eveniment(QStringLiteral("change"), QStringLiteral("cbxLimba"),
                    obiect({{QStringLiteral("value"), QLatin1String(alta)}}));
        EXPECT_TRUE(t.setCookie.isEmpty()) << alta;
    }
    struct Caz {
        const char* tema;
        bool pastrata;
    };
    for (const Caz& c : {Caz{"crisp", true}, Caz{"graphite", false}, Caz{"x\"><script>", false}}) {
        t.eveniment(QStringLiteral("change"), QStringLiteral("cbxTheme"),
                    obiect({{QStringLiteral("value"), QString::fromUtf8(c.tema)}}));
        // A known theme gives both a cookie and a "state" action with its name. For an unknown one
        // neither may appear, and the missing action reads as an empty string.
        EXPECT_EQ(!t.setCookie.isEmpty(), c.pastrata) << c.tema;
        EXPECT_EQ(t.ultim("state", {}, "value"), c.pastrata ? QString::fromUtf8(c.tema) : QString())
            << c.tema;
    }
}

TEST_P(PaginiDispLiv, BrowsersBeyondTheSessionCapAreTurnedAway) {
    // The server made in SetUp already has its settings, so the new cap needs a restart.
    setari.maxSessions = 2;
    porneste();
    TabPagini a = tab(), b = tab();
    EXPECT_FALSE(a.token.isEmpty());
    EXPECT_FALSE(b.token.isEmpty());
    // A plain client makes the third request so that its bare HTTP status can be checked.
    httplib::Client c("127.0.0.1", web->port());
    auto r = c.Post("/api/session", "", "application/json");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 503);
    a.eveniment(QStringLiteral("click"), QStringLiteral("Logout2"));
    b.eveniment(QStringLiteral("click"), QStringLiteral("Logout2"));
    EXPECT_EQ(web->sessions().count(), 2) << "logout is for the list page only";
}

TEST_P(PaginiDispLiv, PagesBeforeALoginOpenNoConnectionAndLoginsBeyondTheBudgetAreBusy) {
    testing::DbConnectionCount numar(GetParam());
    optiuni.Buget = std::make_shared<TBugetConexiuni>(1);
    porneste();
    // Counted after the restart and before the first tab, so connections held by the fixture
    // itself are part of the base and do not count against the pages.
    const int inainte = numar.of(baza);
    std::vector<TabPagini> pagini;
    for (int i = 0; i < 300; ++i)
        pagini.push_back(tab());
    EXPECT_EQ(web->sessions().count(), 300);
    EXPECT_EQ(numar.of(baza), inainte);
    pagini[0].login(QStringLiteral("livrare"), QStringLiteral("livrare"));
    ASSERT_EQ(pagini[0].pagina(), QStringLiteral("main"));
    // The password is right, yet the only place in the budget is held by the first tab. The page
    // must give the busy message and open nothing.
    pagini[1].login(QStringLiteral("admin"), QStringLiteral("admin"));
    EXPECT_TRUE(pagini[1].pagina().isEmpty());
    EXPECT_EQ(pagini[1].lblMesaj(), QStringLiteral("The server is busy. Try again in a moment."));
    // The database still takes a new connection, which shows that the refusal came from the budget
    // of 1 and not from a full database server.
    EXPECT_TRUE(numar.acceptsANewConnection());
    // The list works on; its log-out makes room.
    pagini[0].eveniment(QStringLiteral("click"), QStringLiteral("Logout2"));
    pagini[1].login(QStringLiteral("admin"), QStringLiteral("admin"));
    EXPECT_EQ(pagini[1].pagina(), QStringLiteral("main"));
}

TEST_P(PaginiDispLiv, OnlyAUserWhoMayChangeDispositionsGetsPastTheLogin) {
    struct Caz {
        const char* user;
        const char* parola;
        const char* mesaj; // empty: the list opens
    };
    // A wrong password and an unknown user get the same text, so the answer does not tell which
    // names exist. Only these two cases send wrong credentials, which stays below the fixture's
    // limit of 3; further ones could be answered by the throttle instead.
    const Caz cazuri[] = {{"livrare", "livrare", ""},
                          {"admin", "admin", ""},
                          {"birou", "birou", "You are not allowed to change delivery notes!"},
                          {"livrare", "gresit", "Wrong user or password!"},
                          {"nimeni", "x", "Wrong user or password!"}};
    for (const Caz& c : cazuri) {
        TabPagini t = tab();
        t.login(QLatin1String(c.user), QLatin1String(c.parola));
        if (*c.mesaj == 0) {
            EXPECT_EQ(t.pagina(), QStringLiteral("main")) << c.user;
            EXPECT_TRUE(t.numere().contains(103)) << c.user;
        } else {
            EXPECT_TRUE(t.pagina().isEmpty()) << c.user;
            EXPECT_EQ(t.lblMesaj(), QString::fromUtf8(c.mesaj)) << c.user;
        }
    }
}

// Hostile logins through the real transport: refused with a clear message or a wrong-password
// answer, no database words in any answer, and the right login served after them.
TEST_P(PaginiDispLiv, HostileLoginsAreRefusedAndTheNextLoginIsServed) {
    // With the limiter on, three failures would lock the address, and both the later cases and the
    // good login at the end would be refused for that reason. The restart below is what makes the
    // null take effect.
    optiuni.Limitare = nullptr;
    porneste();
    TabPagini t = tab();
    for (const auto& c : testing::hostileTexts(QStringLiteral("livrare"))) {
        const std::string numeCaz = c.text.left(30).toStdString();
        t.login(c.text, QStringLiteral("livrare"));
        EXPECT_EQ(t.status, 200) << numeCaz;
        EXPECT_TRUE(t.pagina().isEmpty()) << numeCaz;
        // The whole answer is searched, not just the message, so a database word in any action
        // would be found.
        const QString tot = QString::fromUtf8(QJsonDocument(t.actions).toJson());
        EXPECT_EQ(testing::internalWordIn(tot, baza), QString()) << numeCaz << ": " << tot.toStdString();
        // Text refused by the input check is reported in a dialog, while text that passes it is an
        // ordinary failed login and is reported in the page's label.
        if (c.refused) {
            EXPECT_TRUE(t.mesajDialog().startsWith(QStringLiteral("The text ")))
                << numeCaz << ": " << tot.toStdString();
        } else {
            EXPECT_EQ(t.lblMesaj(), QStringLiteral("Wrong user or password!")) << numeCaz;
        }
    }
    t.login(QStringLiteral("livrare"), QStringLiteral("livrare"));
    EXPECT_EQ(t.pagina(), QStringLiteral("main"));
}

TEST_P(PaginiDispLiv, AUserKeptOutCannotWriteThroughACraftedRequest) {
    const int inainte = nrDispozitii();
    TabPagini birou = tab(), strain = tab();
    birou.login(QStringLiteral("birou"), QStringLiteral("birou"));
    ASSERT_TRUE(birou.pagina().isEmpty());
    // One tab belongs to a known user without the right and the other has never tried to log in.
    // Both send the list page's events while still on the login page, and none may write, show
    // rows or offer a file.
    for (TabPagini* t : {&birou, &strain}) {
        t->adauga(QStringLiteral("555"));
        t->grila("edit", {{QStringLiteral("Numar"), QStringLiteral("103")},
                          {QStringLiteral("field"), QStringLiteral("CodTransport")},
                          {QStringLiteral("value"), QStringLiteral("HACK")}});
        t->eveniment(QStringLiteral("click"), QStringLiteral("ExportnformatExcel1"));
        EXPECT_TRUE(t->numere().isEmpty());
        EXPECT_TRUE(t->actiune("downloadAs").isEmpty());
    }
    EXPECT_EQ(nrDispozitii(), inainte);
    EXPECT_TRUE(dispozitie(103, "CodTransport").isNull());
}

TEST_P(PaginiDispLiv, RepeatedFailuresLockTheUserAndTheAddress) {
    TabPagini t = tab();
    for (int i = 0; i < 3; ++i)
        t.login(QStringLiteral("livrare"), QStringLiteral("ghicit%1").arg(i));
    // The password is correct this time, so a refusal can only come from the lock. Its text must
    // also differ from the wrong-password one.
    t.login(QStringLiteral("livrare"), QStringLiteral("livrare"));
    EXPECT_TRUE(t.pagina().isEmpty());
    EXPECT_FALSE(t.lblMesaj().isEmpty());
    EXPECT_NE(t.lblMesaj(), QStringLiteral("Wrong user or password!"));
    // A new session and a user without failures, but the same loopback address. The refusal shows
    // that the address is counted apart from the user and the session.
    TabPagini alt = tab();
    alt.login(QStringLiteral("admin"), QStringLiteral("admin"));
    EXPECT_TRUE(alt.pagina().isEmpty()) << "the address is locked as well";
}

TEST_P(PaginiDispLiv, WithoutADatabaseTheLoginTellsNoConnectionDetails) {
    // Takes the working settings and points them at port 1, where no database is expected to
    // listen. They are stored before the tab opens, and the login page must still appear, since it
    // needs no database.
    ConnectionSettings mort = admin;
    mort.host = QStringLiteral("127.0.0.1");
    mort.port = 1;
    test::scrieConexiunea(RegistryRoot::LocalMachine, mort, baza);
    TabPagini t = tab();
    EXPECT_EQ(t.pagina(), QStringLiteral("login"));
    t.login(QStringLiteral("livrare"), QStringLiteral("livrare"));
    EXPECT_TRUE(t.pagina().isEmpty());
    EXPECT_TRUE(t.mesajDialog().startsWith(QStringLiteral("The database cannot be reached. (ref. ")))
        << t.mesajDialog().toStdString();
    const QString tot = QString::fromUtf8(QJsonDocument(t.actions).toJson());
    EXPECT_FALSE(tot.contains(baza));
    EXPECT_FALSE(tot.contains(QStringLiteral("127.0.0.1")));
    std::lock_guard lock(jurnalLock);
    // The fixed text up to and including "(ref. " is 38 characters long, so mid(38, 8) cuts out
    // the eight-character reference. The same reference must stand in the log, which is how a
    // user's report is matched to its entry.
    EXPECT_TRUE(
        jurnal.join(u'|').contains(QStringLiteral("ref %1: session").arg(t.mesajDialog().mid(38, 8))));
}

TEST_P(PaginiDispLiv, NewDispositionsNeedAFreshNumberOfAtLeastOne) {
    TabPagini t = logat("livrare");
    const int inainte = nrDispozitii();
    t.adauga(QStringLiteral("101"));
    EXPECT_TRUE(t.mesajDialog().isEmpty()) << t.mesajDialog().toStdString();
    EXPECT_TRUE(t.numere().contains(101));
    // The creator comes from the logged-in session; the request carried only the number.
    EXPECT_EQ(dispozitie(101, "CreatDe").toString(), QStringLiteral("livrare"));
    struct Caz {
        const char* text;
        const char* mesaj;
    };
    // Number 104 belongs to another user, so a number must be unique over the whole table and not
    // just among the user's own dispositions. Zero and negative numbers are refused with the same
    // words as text that is no number.
    for (const Caz& c : {Caz{"101", "Delivery note number 101 already exists!"},
                         Caz{"104", "Delivery note number 104 already exists!"}, Caz{"0", "Not a number: 0"},
                         Caz{"-5", "Not a number: -5"}, Caz{"abc", "Not a number: abc"},
                         Caz{"1 OR 1=1", "Not a number: 1 OR 1=1"}}) {
        t.adauga(QLatin1String(c.text));
        EXPECT_EQ(t.mesajDialog(), QLatin1String(c.mesaj)) << c.text;
    }
    // Of the seven numbers sent so far only 101 may have added a row.
    EXPECT_EQ(nrDispozitii(), inainte + 1);
    // Escape closes the dialog: its answer adds nothing.
    t.eveniment(QStringLiteral("click"), QStringLiteral("btnAdauga"));
    t.eveniment(QStringLiteral("cancel"), QStringLiteral("frmDialogValoareText"));
    // The dialog was cancelled just before, so this "ok" is one that the page itself would not
    // send. The server must remember that no dialog is open.
    t.eveniment(QStringLiteral("ok"), QStringLiteral("frmDialogValoareText"),
                obiect({{QStringLiteral("value"), QStringLiteral("106")}}));
    EXPECT_TRUE(dispozitie(106, "Numar").isNull());
}

TEST_P(PaginiDispLiv, GridEditsWriteOnlyTheEditableColumnsOfDispositionsTheUserMayChange) {
    TabPagini t = logat("livrare");
    const auto edit = [&](int nr, const char* camp, const char* valoare) {
        t.grila("edit", {{QStringLiteral("Numar"), QString::number(nr)},
                         {QStringLiteral("field"), QLatin1String(camp)},
                         {QStringLiteral("value"), QString::fromUtf8(valoare)}});
    };
    edit(103, "CodTransport", "B 12 ABC");
    // Markup and the apostrophe must be stored exactly as typed, neither escaped nor cut.
    edit(103, "Observatii", "<img src=x onerror=alert(1)> o'clock");
    edit(103, "Grupa", "7");
    EXPECT_EQ(dispozitie(103, "CodTransport").toString(), QStringLiteral("B 12 ABC"));
    EXPECT_EQ(dispozitie(103, "Observatii").toString(),
              QStringLiteral("<img src=x onerror=alert(1)> o'clock"));
    EXPECT_EQ(dispozitie(103, "Grupa").toInt(), 7);
    // A value that is no number is reported and leaves the earlier 7 in place, whereas the empty
    // text below clears the column to NULL.
    edit(103, "Grupa", "sapte");
    EXPECT_EQ(t.mesajDialog(), QStringLiteral("Not a number: sapte"));
    EXPECT_EQ(dispozitie(103, "Grupa").toInt(), 7);
    edit(103, "Grupa", "");
    EXPECT_TRUE(dispozitie(103, "Grupa").isNull());
    // Columns outside the list's editable ones.
    edit(103, "Numar", "999");
    edit(103, "CreatDe", "admin");
    edit(103, "Livrat", "2026-03-10");
    // The row keeps its creator, has no delivery date and was not renumbered to 999, although the
    // three requests named real columns.
    EXPECT_EQ(dispozitie(103, "CreatDe").toString(), QStringLiteral("livrare"));
    EXPECT_TRUE(dispozitie(103, "Livrat").isNull());
    EXPECT_TRUE(dispozitie(999, "Numar").isNull());
    // A delivered disposition needs right 0, which "livrare" lacks and "admin" holds.
    edit(102, "CodTransport", "X");
    EXPECT_EQ(t.mesajDialog(), QStringLiteral("You are not allowed to change delivery notes!"));
    EXPECT_TRUE(dispozitie(102, "CodTransport").isNull());
    TabPagini a = logat("admin");
    a.grila("edit", {{QStringLiteral("Numar"), QStringLiteral("102")},
                     {QStringLiteral("field"), QStringLiteral("CodTransport")},
                     {QStringLiteral("value"), QStringLiteral("Y")}});
    EXPECT_EQ(dispozitie(102, "CodTransport").toString(), QStringLiteral("Y"));
}

TEST_P(PaginiDispLiv, SortingFollowsTheDirectionAndFiltersAreTyped) {
    // The admin is used here because the checks need 104, which is the admin's own, next to the
    // rows of "livrare".
    TabPagini t = logat("admin");
    t.grila("sort", {{QStringLiteral("field"), QStringLiteral("Numar")},
                     {QStringLiteral("dir"), QStringLiteral("asc")}});
    QList<int> n = t.numere();
    EXPECT_TRUE(std::is_sorted(n.begin(), n.end())) << QJsonDocument(t.actions).toJson().toStdString();
    t.grila("sort", {{QStringLiteral("field"), QStringLiteral("Numar")},
                     {QStringLiteral("dir"), QStringLiteral("desc")}});
    n = t.numere();
    EXPECT_TRUE(std::is_sorted(n.rbegin(), n.rend()));
    // An empty list also counts as sorted, so this value shows that rows really came and that the
    // highest number leads.
    EXPECT_EQ(n.value(0), 104);
    t.grila("filter", {{QStringLiteral("field"), QStringLiteral("CreatDe")},
                       {QStringLiteral("value"), QStringLiteral("ADM")}});
    // "ADM" finds "admin", so a text filter ignores case and matches part of the value.
    EXPECT_EQ(t.numere(), QList<int>{104});
    t.grila("filter", {{QStringLiteral("field"), QStringLiteral("Numar")},
                       {QStringLiteral("value"), QStringLiteral("103 OR 1=1")}});
    EXPECT_TRUE(t.mesajDialog().contains(QStringLiteral("not a valid integer")))
        << t.mesajDialog().toStdString();
    // Filters on different columns add up, and an empty value removes one. Without this step the
    // filter for 103, created by "livrare", would still be joined with "ADM" and find nothing.
    t.grila("filter", {{QStringLiteral("field"), QStringLiteral("CreatDe")},
                       {QStringLiteral("value"), QStringLiteral("")}});
    t.grila("filter", {{QStringLiteral("field"), QStringLiteral("Numar")},
                       {QStringLiteral("value"), QStringLiteral("103")}});
    EXPECT_EQ(t.numere(), QList<int>{103});
    t.grila("clearFilters", {});
    EXPECT_TRUE(t.numere().contains(102));
    EXPECT_TRUE(t.numere().contains(104));
}

TEST_P(PaginiDispLiv, TheListExportsAsAWorkbookAndLogoutEndsTheSession) {
    TabPagini t = logat("livrare");
    t.eveniment(QStringLiteral("click"), QStringLiteral("ExportnformatExcel1"));
    const QJsonObject d = t.actiune("downloadAs");
    EXPECT_EQ(d.value(QStringLiteral("name")).toString(), QStringLiteral("Dispozitii livrare.xlsx"));
    auto r = t.file(d.value(QStringLiteral("file")).toString());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    // An xlsx workbook is a ZIP archive, and those begin with the letters PK.
    EXPECT_EQ(r->body.substr(0, 2), "PK");
    const int sesiuni = web->sessions().count();
    t.eveniment(QStringLiteral("click"), QStringLiteral("Logout2"));
    EXPECT_FALSE(t.actiune("restart").isEmpty());
    // The session must be gone by the time the log-out is answered, not at some later clean-up.
    EXPECT_EQ(web->sessions().count(), sesiuni - 1);
}

TEST_P(PaginiDispLiv, AnOfficeUserWorksOnTheListInChromium) {
    // Each database server gets its own folder, so the second run does not overwrite the pictures
    // of the first.
    const QString out = QStringLiteral(ZR_TEST_OUTPUT_DIR "/pendarsrv-pagini-") +
                        (pg() ? QStringLiteral("postgresql") : QStringLiteral("mariadb"));
    const QJsonObject arg{{QStringLiteral("url"), QStringLiteral("http://127.0.0.1:%1/").arg(web->port())},
                          {QStringLiteral("out"), out},
                          {QStringLiteral("user"), QStringLiteral("livrare")},
                          {QStringLiteral("password"), QStringLiteral("livrare")},
                          {QStringLiteral("kept"), QStringLiteral("birou")}};
    // The checks below read what the script left in the database, so a failed script ends the test
    // here.
    ASSERT_TRUE(
        testing::runBrowserScript(QStringLiteral(ZR_MOBILESERVER_DIR "/tests/browser/disp.e2e.mjs"), arg))
        << jurnal.join(u'|').toStdString();
    EXPECT_EQ(dispozitie(101, "CreatDe").toString(), QStringLiteral("livrare"));
    // The tags are stored as plain text, just as they were entered in the browser.
    EXPECT_EQ(dispozitie(101, "CodTransport").toString(), QStringLiteral("<b>TM 01 ABC</b>"));
    EXPECT_TRUE(dispozitie(777, "Numar").isNull());
    for (const char* png : {"login", "list", "login-throttled"})
        EXPECT_TRUE(QFile::exists(out + u'/' + QLatin1String(png) + QStringLiteral(".png"))) << png;
}

// An editor that tells which instance shows which disposition.
class EditorDeProba : public TPaginaDispLiv {
public:
    EditorDeProba(TSesiuneDispLiv& ASesiune, int AInstanta) : FSesiune(ASesiune), FInstanta(AInstanta) {}
    bool Eveniment(const WebEvent& AEvent, WebReply& AReply) override {
        // False reports an event as not handled; the back button is the only control this editor
        // answers.
        if (AEvent.control != u"btnInapoi")
            return false;
        FSesiune.ArataLista(AReply);
        return true;
    }
    void Arata(WebReply& AReply) override {
        AReply.actions.showPage(QStringLiteral("edit"));
        // Writes "instance:number", for example "1:103". The number is read from the session's
        // module each time the editor is shown, so a reused editor still follows the list's
        // current row.
        AReply.actions.setText(QStringLiteral("instanta"), QStringLiteral("%1:%2").arg(FInstanta).arg(
                                                               FSesiune.Modul().DispLivBaza().NrDispLiv()));
    }

private:
    // Only a reference is kept, so the session that creates the editor must outlive it.
    TSesiuneDispLiv& FSesiune;
    int FInstanta;
};

TEST_P(PaginiDispLiv, TheEditorOpensOnTheListsCurrentDisposition) {
    // The factory is copied along with the options, and the shared pointer makes the copies use
    // one counter. It is atomic because sessions may call the factory outside the test's thread.
    auto instante = std::make_shared<std::atomic<int>>(0);
    optiuni.CreeazaEditor = [instante](TSesiuneDispLiv& s) {
        return std::make_unique<EditorDeProba>(s, ++*instante);
    };
    porneste();
    TabPagini t = logat("livrare");
    const auto editor = [&] { return t.ultim("text", QStringLiteral("instanta"), "text"); };
    t.eveniment(QStringLiteral("click"), QStringLiteral("btnModifica"),
                obiect({{QStringLiteral("Numar"), QStringLiteral("103")}}));
    EXPECT_EQ(t.pagina(), QStringLiteral("edit"));
    EXPECT_EQ(editor(), QStringLiteral("1:103"));
    t.eveniment(QStringLiteral("click"), QStringLiteral("btnInapoi"));
    EXPECT_EQ(t.pagina(), QStringLiteral("main"));
    t.eveniment(QStringLiteral("click"), QStringLiteral("btnModifica"),
                obiect({{QStringLiteral("Numar"), QStringLiteral("102")}}));
    // The instance is still 1 while the number changed from 103 to 102, so the factory was not
    // called again for the second opening.
    EXPECT_EQ(editor(), QStringLiteral("1:102")) << "one editor per session";
    // A number the list does not hold opens nothing.
    t.eveniment(QStringLiteral("click"), QStringLiteral("btnModifica"),
                obiect({{QStringLiteral("Numar"), QStringLiteral("4242")}}));
    EXPECT_TRUE(t.pagina().isEmpty());
    // A new disposition opens in an editor of its own.
    t.adauga(QStringLiteral("101"));
    // The 2 shows a second call of the factory within the same session.
    EXPECT_EQ(editor(), QStringLiteral("2:101"));
}

// Runs each of these tests once for each live server, with the server's name in the test name.
INSTANTIATE_TEST_SUITE_P(Servers, PaginiDispLiv, testing::liveDbServers(), testing::liveDbServerName);

} // namespace
} // namespace zr
