// The web station's road on live servers, through HTTP as a page drives it: first visit and its
// cookies, a configuration by code, a badge, a reading, log-off; stations that ask questions;
// the idle time-out and the log-off timer; print orders for the agent.
#include "support/WebStationLive.h"

#include "foundation/LimitareLogin.h"
#include "platform/testing/HostileInput.h"
#include "platform/testing/ManualClock.h"

#include <QJsonDocument>
#include <QRegularExpression>

namespace zr::test {
namespace {

using namespace std::chrono_literals;

// Adds nothing to the base fixture; it gives the suite its own name and serves as the base of
// WebStationEcusoane, which needs its own INSTANTIATE line to run.
class WebStationHttp : public WebStationLive {};

// One page object keeps its cookies and session through the whole test, so every step relies on
// the state the step before left: the configuration picks the station, the badge then opens the
// station screen, and only there is a window code a reading.
TEST_P(WebStationHttp, FirstVisitConfigurationBadgeReadingAndLogoff) {
    porneste(setari(), optiuni());
    PaginaHttp p(web->port());
    ASSERT_EQ(p.Deschide(), 200);
    // A first visit: defaults from the database settings, every cookie written strict and hidden.
    EXPECT_EQ(p.setCookie.size(), 8);
    for (const QString& c : p.setCookie) {
        EXPECT_TRUE(c.startsWith(QStringLiteral("ZROrvell_ClientSrv_"))) << c.toStdString();
        EXPECT_TRUE(c.endsWith(QStringLiteral("; Max-Age=86400000; HttpOnly; SameSite=Strict")))
            << c.toStdString();
    }
    EXPECT_EQ(p.cookies.value(QStringLiteral("ZROrvell_ClientSrv_Theme")), QStringLiteral("neptune"));
    EXPECT_EQ(p.cookies.value(QStringLiteral("ZROrvell_ClientSrv_Lang")), QStringLiteral("English"));
    EXPECT_EQ(p.Ultima("page").value(QStringLiteral("name")).toString(), QStringLiteral("login"));
    EXPECT_TRUE(p.Ultima("value", QStringLiteral("cbxFullScreen")).value(QStringLiteral("value")).toBool());
    EXPECT_EQ(p.Ultima("text", QStringLiteral("lblTema")).value(QStringLiteral("text")).toString(),
              QStringLiteral("Theme"));
    // One open page has one folder under the temporary folder; the same count must be back at 0
    // after the log-off below.
    ASSERT_EQ(sesiuniFoldere(), 1);

    // The unknown code goes first, while no configuration is chosen, so both the selection and the
    // cookie must stay empty. W1 goes last because the rest of the test needs it in force.
    struct Conf {
        const char* cod;
        const char* selectat;
        const char* cookie;
    } conf[] = {{"CONF:NOPE", "", ""}, {"CONF:W1", "Post web sudură", "W1"}};
    for (const Conf& c : conf) {
        p.Cod(QLatin1String(c.cod));
        EXPECT_EQ(
            p.Ultima("options", QStringLiteral("cbxDenConfig")).value(QStringLiteral("selected")).toString(),
            QString::fromUtf8(c.selectat))
            << c.cod;
        EXPECT_EQ(p.cookies.value(QStringLiteral("ZROrvell_ClientSrv_CodConfig")), QLatin1String(c.cookie))
            << c.cod;
    }
    // The prefix in lower case is a badge, which nobody has.
    p.Cod(QStringLiteral("conf:W1"));
    // The colour of the input box carries the verdict on a code: #ff0000 for one that was refused,
    // #00ff00 for one that was recorded.
    EXPECT_EQ(p.Ultima("color", QStringLiteral("edtInput")).value(QStringLiteral("color")).toString(),
              QStringLiteral("#ff0000"));

    p.Cod(QStringLiteral("OP1111"));
    EXPECT_EQ(p.Ultima("page").value(QStringLiteral("name")).toString(), QStringLiteral("main"));
    EXPECT_TRUE(p.Ultima("text", QStringLiteral("lblNumeUser"))
                    .value(QStringLiteral("text"))
                    .toString()
                    .contains(QStringLiteral("ion")));
    EXPECT_TRUE(p.Ultima("fullscreen").isEmpty() == false);
    EXPECT_FALSE(p.Ultima("visible", QStringLiteral("btnSetari")).value(QStringLiteral("visible")).toBool());
    // An operator who is not the administrator cannot reach the settings, button or not.
    p.Eveniment(QStringLiteral("click"), QStringLiteral("btnSetari"));
    // An empty object means that the answer holds no such action. The click opens no dialog, yet
    // it is answered with a message and not dropped in silence.
    EXPECT_TRUE(p.Ultima("dialog").isEmpty());
    EXPECT_FALSE(p.Ultima("message").isEmpty());

    // Configuration W1 is station 2: a window it has not read is recorded for ion.
    const QString w = fereastraNecitita(2);
    // Without an unread window the steps below would send an empty code and prove nothing, so the
    // test stops here.
    ASSERT_FALSE(w.isEmpty());
    p.Cod(w);
    EXPECT_EQ(p.Ultima("color", QStringLiteral("edtInput")).value(QStringLiteral("color")).toString(),
              QStringLiteral("#00ff00"));
    EXPECT_GE(citiri(w, 2, QStringLiteral("ion")), 1);
    EXPECT_FALSE(
        p.Ultima("text", QStringLiteral("lblNrFerAzi")).value(QStringLiteral("text")).toString().isEmpty());

    p.Cod(QStringLiteral("ZZ99999999"));
    EXPECT_TRUE(
        p.Ultima("visible", QStringLiteral("pnlMesajMare")).value(QStringLiteral("visible")).toBool());
    EXPECT_EQ(p.Ultima("text", QStringLiteral("pnlMesajMare")).value(QStringLiteral("text")).toString(),
              QStringLiteral("Barcode not found!"));
    // The large message takes the place of the form: one is shown and the other hidden in the same
    // answer.
    EXPECT_FALSE(p.Ultima("visible", QStringLiteral("pnlForma")).value(QStringLiteral("visible")).toBool());

    p.Cod(QStringLiteral("logoff"));
    EXPECT_FALSE(p.Ultima("restart").isEmpty());
    // This and the next checks are made at once, without asteapta: the folder, the Logout row and
    // the session itself must be dealt with before the answer to the code reaches the page.
    EXPECT_EQ(sesiuniFoldere(), 0);
    EXPECT_EQ(randuriLogout(QStringLiteral("ion")), 1);
    EXPECT_EQ(web->sessions().count(), 0);

    // The next visit of the same browser comes back with its configuration.
    PaginaHttp urm(web->port());
    // The second page starts a new session, so the cookies are the only thing that can carry the
    // chosen configuration over.
    urm.cookies = p.cookies;
    ASSERT_EQ(urm.Deschide(), 200);
    EXPECT_EQ(
        urm.Ultima("options", QStringLiteral("cbxDenConfig")).value(QStringLiteral("selected")).toString(),
        QStringLiteral("Post web sudură"));
}

TEST_P(WebStationHttp, TheWalkThroughOfTheReadmeRecordsAFrameAtWelding) {
    porneste(setari(), optiuni());
    PaginaHttp p(web->port());
    ASSERT_EQ(p.Deschide(), 200);
    p.Cod(QStringLiteral("CONF:W1"));
    // A badge nobody has is named as such, in the page's language.
    p.Cod(QStringLiteral("OP9999"));
    EXPECT_EQ(p.Ultima("color", QStringLiteral("edtInput")).value(QStringLiteral("color")).toString(),
              QStringLiteral("#ff0000"));
    EXPECT_EQ(p.Ultima("text", QStringLiteral("lblMesaj")).value(QStringLiteral("text")).toString(),
              QStringLiteral("Unknown badge"));
    EXPECT_TRUE(p.Ultima("visible", QStringLiteral("lblMesaj")).value(QStringLiteral("visible")).toBool());
    p.Cod(QStringLiteral("OP1111"));
    ASSERT_EQ(p.Ultima("page").value(QStringLiteral("name")).toString(), QStringLiteral("main"));
    // Taken before the reading, because the demo data may already hold frames counted for today;
    // only the difference is compared.
    const QString inainte =
        p.Ultima("text", QStringLiteral("lblNrFerAzi")).value(QStringLiteral("text")).toString();
    // Welding reads frames: the bar code of a frame's profile, of a frame it has not read, as the
    // web demo prints them.
    const QString chei =
        QStringLiteral("r.IDUnicOferta=p.IDUnicOferta AND r.CodUnicElement=p.CodUnicElement AND "
                       "r.NrRama=p.NrRama");
    // The mark of station 2 is on the frame while the bar code is on its profiles, hence the join
    // on the three-part key. Several profiles may belong to one frame, so the grouping with MIN
    // leaves one code for each frame, and the order puts the newest offer first.
    const DbResult r =
        db().query(QStringLiteral("SELECT MIN(p.CodBare) AS CodBare FROM ") + T("profile") +
                   QStringLiteral(" p JOIN ") + T("rame") + QStringLiteral(" r ON ") + chei +
                   QStringLiteral(" WHERE r.Post2='NO' GROUP BY r.IDUnicOferta, r.CodUnicElement, "
                                  "r.NrRama ORDER BY r.IDUnicOferta DESC, r.CodUnicElement, r.NrRama"));
    ASSERT_GT(r.rowCount(), 0);
    const QString bara = r.value(0, u"CodBare").toString();
    p.Cod(bara);
    EXPECT_EQ(p.Ultima("color", QStringLiteral("edtInput")).value(QStringLiteral("color")).toString(),
              QStringLiteral("#00ff00"));
    // The same join, now started from the code that was sent, finds its frame again: Post2 must
    // have gone from 'NO' to the name of the operator who read it.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT r.Post2 FROM ") + T("profile") + QStringLiteral(" p JOIN ") +
                              T("rame") + QStringLiteral(" r ON ") + chei +
                              QStringLiteral(" WHERE p.CodBare=:c"),
                          {{QStringLiteral("c"), bara}})
                  .toString(),
              QStringLiteral("ion"));
    const QString dupa =
        p.Ultima("text", QStringLiteral("lblNrFerAzi")).value(QStringLiteral("text")).toString();
    // "Frames: n/day, m/month": today's count is one more.
    const auto azi = [](const QString& t) {
        // Takes the first number that stands before a slash: "Frames: 12/day, 340/month" gives 12.
        // A text with no such number gives 0, which is why the start of the label is checked
        // separately below.
        return QRegularExpression(QStringLiteral("(\\d+)/")).match(t).captured(1).toInt();
    };
    EXPECT_TRUE(dupa.startsWith(QStringLiteral("Frames: "))) << dupa.toStdString();
    EXPECT_EQ(azi(dupa), azi(inainte) + 1) << inainte.toStdString() << " -> " << dupa.toStdString();
}

TEST_P(WebStationHttp, OutsideCookiesAreUsedOnlyWhenTheyNameWhatTheServerHas) {
    porneste(setari(), optiuni());
    // The first case names a theme and a language the server has, and both are kept. The second
    // holds markup and a path, the third an empty and an unknown value; all of these fall back to
    // neptune and English.
    struct Case {
        const char* theme;
        const char* lang;
        const char* expectTheme;
        const char* expectLang;
    } cases[] = {
        {"crisp", "Romana", "crisp", "Romana"},
        {"x');alert(1)//", "../../etc/passwd", "neptune", "English"},
        {"", "Klingon", "neptune", "English"},
    };
    for (const Case& c : cases) {
        // A new page for each case, with the cookies put in before it opens, since the choice is
        // made while the page is opened.
        PaginaHttp p(web->port());
        p.cookies.insert(QStringLiteral("ZROrvell_ClientSrv_Theme"), QLatin1String(c.theme));
        p.cookies.insert(QStringLiteral("ZROrvell_ClientSrv_Lang"), QLatin1String(c.lang));
        p.cookies.insert(QStringLiteral("ZROrvell_ClientSrv_FullScr"), QStringLiteral("no"));
        p.cookies.insert(QStringLiteral("ZROrvell_ClientSrv_Statie"),
                         QStringLiteral("Banc web 1234567890123"));
        ASSERT_EQ(p.Deschide(), 200);
        // Read from the cookies after the opening, so an unusable value must also be replaced in
        // the browser and not merely ignored for this visit.
        EXPECT_EQ(p.cookies.value(QStringLiteral("ZROrvell_ClientSrv_Theme")), QLatin1String(c.expectTheme))
            << c.theme;
        EXPECT_EQ(p.cookies.value(QStringLiteral("ZROrvell_ClientSrv_Lang")), QLatin1String(c.expectLang))
            << c.lang;
        // With no cookie the box is ticked, as the first visit shows; here "no" must clear it.
        // This holds in the cases with a bad theme or language too, so one unusable cookie does
        // not discard the others.
        EXPECT_FALSE(
            p.Ultima("value", QStringLiteral("cbxFullScreen")).value(QStringLiteral("value")).toBool());
    }
}

TEST_P(WebStationHttp, StationThatAsksQuestionsRecordsNothingAndSaysSo) {
    // Changed before the server starts, so no session can have read the station's row with its
    // earlier value.
    db().exec(QStringLiteral("UPDATE ") + P() + QStringLiteral("Posturi SET NrIntreb='1' WHERE Cod=2"));
    porneste(setari(), optiuni());
    PaginaHttp p(web->port());
    // The cookie alone selects W1, and with it station 2, without a CONF code being typed.
    p.cookies.insert(QStringLiteral("ZROrvell_ClientSrv_CodConfig"), QStringLiteral("W1"));
    ASSERT_EQ(p.Deschide(), 200);
    p.Cod(QStringLiteral("OP1111"));
    const QString w = fereastraNecitita(2);
    ASSERT_FALSE(w.isEmpty());
    // The same window is sent twice: the first refusal must leave nothing behind that would make
    // the second attempt succeed or be answered differently.
    for (int i = 0; i < 2; ++i) {
        p.Cod(w);
        EXPECT_EQ(p.Ultima("color", QStringLiteral("edtInput")).value(QStringLiteral("color")).toString(),
                  QStringLiteral("#ff0000"));
        EXPECT_TRUE(
            p.Ultima("visible", QStringLiteral("pnlMesajMare")).value(QStringLiteral("visible")).toBool());
        EXPECT_TRUE(p.Ultima("text", QStringLiteral("pnlMesajMare"))
                        .value(QStringLiteral("text"))
                        .toString()
                        .startsWith(QStringLiteral("The reading was not recorded")));
        EXPECT_EQ(citiri(w, 2, QStringLiteral("ion")), 0);
    }
}

TEST_P(WebStationHttp, PrintCodesSendTheAgentTheOrderOfTheFoundElement) {
    porneste(setari(), optiuni());
    PaginaHttp p(web->port());
    p.cookies.insert(QStringLiteral("ZROrvell_ClientSrv_CodConfig"), QStringLiteral("W1"));
    // The expected printer name below is this value as hexadecimal UTF-16 with the low byte first:
    // H is 48 00 and P is 50 00, which gives "48005000".
    p.cookies.insert(QStringLiteral("ZROrvell_ClientSrv_Doc2PrnName"), QStringLiteral("HP"));
    ASSERT_EQ(p.Deschide(), 200);
    p.Cod(QStringLiteral("OP1111"));
    const QString w = fereastraNecitita(2);
    ASSERT_FALSE(w.isEmpty());
    // A print code carries no element of its own, so a window is read first to give the orders
    // something to print.
    p.Cod(w);
    // The number in the code counts from 1 and docIndex from 0: PRINTDOC2 asks for index 1.
    // PRINTDOC1 has an empty printer name because only the cookie of document 2 was set.
    struct Case {
        const char* cod;
        int docIndex; // -1: no order
        const char* prnName;
    } cases[] = {{"PRINTDOC1", 0, ""}, {"PRINTDOC2", 1, "48005000"}, {"PRINTDOC9", -1, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cod);
        p.Cod(QLatin1String(c.cod));
        const QJsonObject print = p.Ultima("print");
        // PRINTDOC9 comes after two codes that did produce an order, so the empty object also
        // shows that no earlier order is sent again.
        if (c.docIndex < 0) {
            EXPECT_TRUE(print.isEmpty());
            continue;
        }
        // The order is JSON text inside a JSON action, so it is parsed a second time. Text that
        // cannot be parsed gives an empty object, and the checks below then fail.
        const QJsonObject o =
            QJsonDocument::fromJson(print.value(QStringLiteral("order")).toString().toUtf8()).object();
        EXPECT_EQ(o.value(QStringLiteral("action")).toString(), QStringLiteral("print"));
        // The default of -1 matters: with the usual 0, an order without docIndex would pass for
        // PRINTDOC1.
        EXPECT_EQ(o.value(QStringLiteral("docIndex")).toInt(-1), c.docIndex);
        EXPECT_GE(o.value(QStringLiteral("NrBucatiTotal")).toInt(), 1);
        EXPECT_EQ(o.value(QStringLiteral("PrnName")).toString(), QLatin1String(c.prnName));
        EXPECT_TRUE(o.value(QStringLiteral("doc")).isString());
        EXPECT_TRUE(o.value(QStringLiteral("cdsTexteSup")).isString());
        EXPECT_EQ(print.value(QStringLiteral("offline")).toString(),
                  QStringLiteral("Printer offline: the print agent does not answer!"));
    }
}

TEST_P(WebStationHttp, IdleTimeOutAndLogoffTimerEndTheSessionWithItsLogoutRow) {
    WebServerSettings w = setari();
    w.sessionTimeoutMs = 1500;
    TOptiuniSesiuneClientSrv o = optiuni();
    // One minute lasts 200 ms here. Station 1's 30 minutes become 6000 ms, longer than the idle
    // time-out of 1500 ms; station 2's 2 minutes become 400 ms, shorter than it. Each half of the
    // test therefore has a single limit that is reached first.
    o.MsPeMinutLogoff = 200;
    db().exec(QStringLiteral("UPDATE ") + P() + QStringLiteral("Posturi SET MinuteLogout=2 WHERE Cod=2"));
    porneste(w, o);

    // Station 1 has the demo's 30 minutes: only the idle time-out ends this one.
    PaginaHttp idle(web->port());
    ASSERT_EQ(idle.Deschide(), 200);
    idle.Cod(QStringLiteral("OP1111"));
    ASSERT_EQ(idle.Ultima("page").value(QStringLiteral("name")).toString(), QStringLiteral("main"));
    // The folder goes last, after the session's end wrote its row.
    ASSERT_TRUE(asteapta([&] { return sesiuniFoldere() == 0; }));
    EXPECT_EQ(randuriLogout(QStringLiteral("ion")), 1);
    // A code sent to a session that has ended must still be answered, and the answer must tell the
    // page to restart.
    EXPECT_FALSE(idle.Cod(QStringLiteral("OP1111")).isEmpty());
    EXPECT_FALSE(idle.Ultima("restart").isEmpty());

    // Station 2 logs off after two of its (short) minutes without a code, though the page polls.
    PaginaHttp timer(web->port());
    timer.cookies.insert(QStringLiteral("ZROrvell_ClientSrv_CodConfig"), QStringLiteral("W1"));
    ASSERT_EQ(timer.Deschide(), 200);
    timer.Cod(QStringLiteral("OP2222"));
    ASSERT_EQ(timer.Ultima("page").value(QStringLiteral("name")).toString(), QStringLiteral("main"));
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(asteapta([&] { return sesiuniFoldere() == 0; }));
    // The log-off is due after about 400 ms. The bound of 1400 ms leaves room for a slow machine
    // and still lies below the idle time-out of 1500 ms.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1400ms) << "the timer, not the idle time-out";
    // The second half uses another operator, so the Logout row that ion left above cannot be
    // counted here.
    EXPECT_EQ(randuriLogout(QStringLiteral("maria")), 1);
}

// Hostile codes through the real transport, on the login page and on the station screen: text
// that cannot be a code is refused with a clear message and writes nothing; the rest is a code
// not found; no answer carries the database's words; the next code is served.
TEST_P(WebStationHttp, HostileCodesAreRefusedOrNotFoundAndTheNextCodeIsServed) {
    porneste(setari(), optiuni());
    PaginaHttp p(web->port());
    ASSERT_EQ(p.Deschide(), 200);
    // Built from a QChar, so it is a string of length one that can be joined into the middle of a
    // code.
    const QString nul(QChar(0));
    // Size decides who refuses: 60000 digits pass the transport and are stopped by the input
    // check, while 1048576 digits are stopped by the transport before any check of the code.
    // Wildcards, markup and SQL are ordinary text that must match nothing.
    const struct {
        QString cod;
        int stare;    // of the answer: 400 when the transport refuses the request itself
        bool refuzat; // with the message of the input check
    } cazuri[] = {
        {QStringLiteral("OP") + nul + QStringLiteral("1111"), 200, true},
        {QStringLiteral("OP\u00071111"), 200, true},
        {QStringLiteral("OP1111\r\n"), 200, true},
        {QString(60000, u'7'), 200, true},
        {QString(1 << 20, u'7'), 413, false},
        {QStringLiteral("%"), 200, false},
        {QStringLiteral("OP%"), 200, false},
        {QStringLiteral("OP____"), 200, false},
        {QStringLiteral("<b>Sud</b><img src=x onerror=alert(1)>"), 200, false},
        {QStringLiteral("OP' OR '1'='1"), 200, false},
        {QStringLiteral("1; DROP TABLE Posturi; --"), 200, false},
    };
    // Counts every row of this year's log, whatever the user or action, so a write of any kind
    // shows up.
    const auto randuri = [&] {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + T("log")).toInt();
    };
    // Both rounds use the same page and session: the first sends the codes as badges, the second
    // sends them as bar codes after a proper log-in.
    for (const bool logat : {false, true}) {
        if (logat) {
            p.Cod(QStringLiteral("OP1111"));
            ASSERT_EQ(p.Ultima("page").value(QStringLiteral("name")).toString(), QStringLiteral("main"));
        }
        for (const auto& c : cazuri) {
            const std::string numeCaz = (logat ? "screen " : "login ") + c.cod.left(30).toStdString();
            const int inainte = randuri();
            p.Cod(c.cod);
            // For the oversized request either refusal is accepted, 413 or 400; the other cases
            // must match their status exactly.
            EXPECT_TRUE(p.status == c.stare || (c.stare == 413 && p.status == 400))
                << numeCaz << ": " << p.status;
            // The whole answer is searched as text, so a word of the database is found in
            // whichever action or field it appears.
            const QString tot = QString::fromUtf8(QJsonDocument(p.actions).toJson());
            EXPECT_EQ(testing::internalWordIn(tot, baza), QString()) << numeCaz << ": " << tot.toStdString();
            // In the first round this shows that no hostile badge logged anyone in; in the second,
            // that no code loads the station screen anew.
            EXPECT_NE(p.Ultima("page").value(QStringLiteral("name")).toString(), QStringLiteral("main"))
                << numeCaz;
            if (c.refuzat) {
                EXPECT_TRUE(p.Ultima("message")
                                .value(QStringLiteral("text"))
                                .toString()
                                .startsWith(QStringLiteral("The text ")))
                    << numeCaz << ": " << tot.toStdString();
                // Only refused texts are held to an unchanged count. A badge that is merely
                // unknown may write a row, as randuriRefuzate relies on further down.
                EXPECT_EQ(randuri(), inainte) << numeCaz << ": nothing is written";
            }
            // The next event is served.
            p.Eveniment(QStringLiteral("setcolor"), QStringLiteral("edtInput"),
                        {{QStringLiteral("color"), QStringLiteral("yellow")}});
            EXPECT_EQ(p.status, 200) << numeCaz;
        }
    }
    // The log-off is still understood after the full list, so the session outlived every case.
    p.Cod(QStringLiteral("logoff"));
    EXPECT_FALSE(p.Ultima("restart").isEmpty());
}

// Badges typed on the page pass the server's throttle; the clock is the test's.
class WebStationEcusoane : public WebStationHttp {
protected:
    // Declared before the throttle, which takes its time source from this clock: members are built
    // in the order they are declared.
    testing::ManualClock ceas;
    // The session options hold only a pointer to this object. TearDown stops the server before the
    // fixture's members are destroyed, so no session is left to use it.
    TLimitareLogin limitare{TSetariLimitare{}, ceas.source()};
    // Matches any line that contains the text, so "web station badge," with its comma does not
    // count the throttled lines, where a bracket follows the word.
    qsizetype randuriJurnal(const QString& AText) {
        const std::lock_guard<std::mutex> lock(jurnalMutex);
        return jurnal.filter(AText).size();
    }
    int randuriRefuzate() {
        // The row holds the badge masked as 'OP*', so refused badges can be counted but not told
        // apart.
        return db()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM ") + T("log") +
                    QStringLiteral(" WHERE Actiune='Login' AND Msg='refused' AND CodBare='OP*'"))
            .toInt();
    }
    // Hides the two-argument function of the base, which is why the call below names its class.
    // The throttle must be in the options before the server makes its first session.
    void porneste() {
        TOptiuniSesiuneClientSrv o = optiuni();
        o.Limitare = &limitare;
        WebStationLive::porneste(setari(), o);
    }
};

TEST_P(WebStationEcusoane, ThirtyWrongBadgesAtOnceAreCheckedAtMostFiveTimes) {
    porneste();
    // Ten pages mean ten sessions, opened one after the other here; afterwards each thread uses
    // only the page at its own index.
    std::vector<std::unique_ptr<PaginaHttp>> taburi;
    for (int i = 0; i < 10; ++i) {
        taburi.push_back(std::make_unique<PaginaHttp>(web->port()));
        ASSERT_EQ(taburi.back()->Deschide(), 200);
    }
    std::vector<std::thread> fire;
    for (int i = 0; i < 10; ++i)
        fire.emplace_back([&, i] {
            // Every code is different: thread 3 on its last round sends OP9302. No guess is a
            // repeat, and none is the valid OP1111.
            for (int j = 0; j < 3; ++j)
                taburi[static_cast<size_t>(i)]->Cod(
                    QStringLiteral("OP9%1%2").arg(i).arg(j, 2, 10, QChar(u'0')));
        });
    // All answers must be in before the log lines are counted.
    for (auto& f : fire)
        f.join();
    // The clock stands still during the guesses, so no attempt is given back: of the 10 x 3 codes
    // 5 are checked and the other 25 are held back.
    EXPECT_EQ(randuriJurnal(QStringLiteral("web station badge,")), 5);
    EXPECT_EQ(randuriJurnal(QStringLiteral("web station badge (throttled)")), 25);
    EXPECT_EQ(randuriRefuzate(), 5) << "a row for every badge checked and refused";
    EXPECT_EQ(randuriJurnal(QStringLiteral("OP9")), 0) << "the log shows two characters only";
    // The right badge waits too; the message says so in the page's language.
    PaginaHttp p(web->port());
    // This page has a session of its own and has not guessed yet, but it is held back as well: the
    // limit is not counted for each session separately.
    ASSERT_EQ(p.Deschide(), 200);
    p.Cod(QStringLiteral("OP1111"));
    EXPECT_EQ(p.Ultima("text", QStringLiteral("lblMesaj")).value(QStringLiteral("text")).toString(),
              QStringLiteral("Too many attempts. Try again in a minute."));
    // Only the test's clock moves, so nothing really waits; the same badge on the same page is
    // then accepted.
    ceas.advance(2min);
    p.Cod(QStringLiteral("OP1111"));
    EXPECT_EQ(p.Ultima("page").value(QStringLiteral("name")).toString(), QStringLiteral("main"));
}

TEST_P(WebStationEcusoane, AThousandBadgeGuessesOnOneSessionTakeHours) {
    porneste();
    PaginaHttp p(web->port());
    ASSERT_EQ(p.Deschide(), 200);
    const auto inceput = ceas.now();
    int verificate = 0;
    // The cap on calls ends the loop if the throttle never lets a badge through. Ten hours in
    // steps of 30 s are 1200 waits, which with 1000 checks makes 2200 calls, far below 20000.
    for (int apel = 0; apel < 20000 && verificate < 1000; ++apel) {
        // Counts down from OP9999 to OP9000, so the demo's valid badges OP1111 and OP2222 are
        // never reached. A throttled call leaves the counter alone, and the same badge is tried
        // again.
        p.Cod(QStringLiteral("OP%1").arg(9999 - verificate, 4, 10, QChar(u'0')));
        ASSERT_NE(p.Ultima("page").value(QStringLiteral("name")).toString(), QStringLiteral("main"));
        if (p.Ultima("text", QStringLiteral("lblMesaj"))
                .value(QStringLiteral("text"))
                .toString()
                .startsWith(QStringLiteral("Too many attempts")))
            ceas.advance(30s);
        else
            ++verificate;
    }
    ASSERT_EQ(verificate, 1000);
    // Ten hours for 1000 badges is an average of 36 s for each one checked.
    EXPECT_GE(ceas.now() - inceput, std::chrono::hours(10));
    // Only checked badges write a row; the calls that were throttled add none.
    EXPECT_EQ(randuriRefuzate(), 1000);
}

INSTANTIATE_TEST_SUITE_P(Servers, WebStationEcusoane, testing::liveDbServers(), testing::liveDbServerName);

INSTANTIATE_TEST_SUITE_P(Servers, WebStationHttp, testing::liveDbServers(), testing::liveDbServerName);

} // namespace
} // namespace zr::test
