// The window's logic against a server that answers from a table: the road of a code on each
// screen, the menu of a configuration, the timers and when a failure ends the login.
#include "support/Falsuri.h"

#include "translation/TZRTrsStringsV2.h"

#include <QTemporaryDir>

#include <limits>

namespace zr {
namespace {

using test::ConexiuneFalsa;
using test::VedereFalsa;

// Items between commas are taken one at a time: empty ones are skipped, so ",,2,,10," gives bits 2
// and 10, and numbers outside the set are dropped, so "15,16,271" leaves only bit 15 and "-1,0"
// only bit 0.
TEST(TextToOptionSet, ReadsTheServersList) {
    struct Caz {
        const char* text;
        std::vector<int> biti;
    };
    for (const Caz& c : {Caz{"1,4,5,", {1, 4, 5}}, Caz{"", {}}, Caz{",,2,,10,", {2, 10}},
                         Caz{"15,16,271", {15}}, Caz{"-1,0", {0}}}) {
        TOptionSet asteptat;
        // The expected set is built bit by bit, so the comparison covers the bits that must stay
        // off as well as those that must be on.
        for (int b : c.biti)
            asteptat.set(static_cast<size_t>(b));
        EXPECT_EQ(TextToOptionSet(QString::fromLatin1(c.text)), asteptat) << c.text;
    }
    // An item that is not a number throws instead of being skipped. The login relies on this: the
    // test with "1,zz," expects such an options text to undo the login.
    EXPECT_THROW(TextToOptionSet(QStringLiteral("1,x,")), EConvertError);
}

// Colours are opaque ARGB values. Codes 0, 1 and 3 have their own colour; 2 shares its red with
// codes outside the table, tried here with 5 and -1, so an unexpected answer looks like an error
// rather than a success.
TEST(MessageColor, FillsByCode) {
    for (auto [cod, argb] : {std::pair{0, 0xFF008000u},
                             {1, 0xFF00FFFFu},
                             {2, 0xFFFF0000u},
                             {3, 0xFFFFFFFFu},
                             {5, 0xFFFF0000u},
                             {-1, 0xFFFF0000u}})
        EXPECT_EQ(MessageColor(cod), argb) << cod;
}

// Option n of the server's list does not depend on its place in the text. The flag faraConfig
// replaces the options by a fixed set of seven buttons, so the same empty text gives no button
// with a configuration and seven without one.
TEST(ButoaneMeniu, FollowTheOptionsOrTheDefaultSeven) {
    // Turns the array of flags into the list of visible indexes, so that a failed comparison
    // prints which buttons differ.
    const auto vizibile = [](const QString& optiuni, bool faraConfig) {
        const auto b = ButoaneMeniuVizibile(TextToOptionSet(optiuni), faraConfig);
        std::vector<int> l;
        for (int i = 0; i < kNumarButoaneMeniu; ++i)
            if (b[static_cast<size_t>(i)])
                l.push_back(i);
        return l;
    };
    // A configuration with no options really shows an empty menu; the default set is not a
    // fallback for an empty text.
    EXPECT_EQ(vizibile(QString(), false), std::vector<int>{});
    EXPECT_EQ(vizibile(QString(), true),
              (std::vector<int>{sbtnInregistrare, sbtnCrearePachet, sbtnContinutPachet, sbtnLivrareNumar,
                                sbtnLivrareGrupa, sbtnLocatiiCom, sbtnGestiuneResturi}));
    EXPECT_EQ(vizibile(QStringLiteral("2,10,"), false),
              (std::vector<int>{sbtnInregistrareCadru, sbtnLocatiiTocCcv}));
    // The text names 9 before 3, yet the result comes in button order, because the flags are read
    // by index.
    EXPECT_EQ(vizibile(QStringLiteral("9,3"), false),
              (std::vector<int>{sbtnInregistrareProfil, sbtnGestiuneResturi}));
}

// Runs the real logic between two fakes: con records the calls and answers them from a table keyed
// by method name, vedere collects messages and holds the dialog callback. Tests replace single
// answers in the table before acting, then compare the recorded calls and the state returned by
// Ecran().
class LogicaPendar : public test::CuMotorGlobal {
protected:
    // Serves as the logic's root path, so the lists cached at login land here and disappear with
    // the test.
    QTemporaryDir acasa;
    ConexiuneFalsa con;
    VedereFalsa vedere;
    std::unique_ptr<TMainLogic> l;

    void SetUp() override {
        CuMotorGlobal::SetUp();
        l = std::make_unique<TMainLogic>(con, vedere);
        l->FRootPath = acasa.path();
        // The device starts with P2 chosen, which the code list below still offers; a code missing
        // from that list takes another path in the login.
        l->FCodConfigPendar = QStringLiteral("P2");
        con.Raspunsuri[QStringLiteral("LoginZROrvell")] = [](const QVariantList& in) {
            return QVariantList{in.at(0).toString() == QLatin1String("OP1111")};
        };
        con.Raspunsuri[QStringLiteral("OptiuniPendar")] = [](const QVariantList&) {
            return QVariantList{QStringLiteral("1,2,3,4,5,6,7,8,9,10,")};
        };
        con.Raspunsuri[QStringLiteral("ListaCodConfigPendar")] = [](const QVariantList&) {
            return QVariantList{QStringLiteral("P2\r\nP1\r\n")};
        };
        con.Raspunsuri[QStringLiteral("ListaDenConfigPendar")] = [](const QVariantList&) {
            return QVariantList{QStringLiteral("Tot\r\nLocatii\r\n")};
        };
    }
    void TearDown() override {
        // The logic goes before the base class tears down, the reverse of SetUp, so it lives
        // entirely within the base class's set-up.
        l.reset();
        CuMotorGlobal::TearDown();
    }

    // A scan has two steps: BarcodeScanned only keeps the code and starts a timer, and the timer's
    // handler does the work. The helper calls the handler by hand, so no event loop is needed. It
    // goes through Pazit, after which a failure in the handler is seen as a message in vedere
    // instead of an exception in the test.
    void scaneaza(const QString& cod) {
        l->BarcodeScanned(QString(), cod);
        // Use this helper only where a code is accepted; a screen that drops codes leaves the
        // timer stopped and fails here. The assertion leaves the helper, not the calling test.
        ASSERT_TRUE(l->TimerUseBarcode.isActive());
        l->Pazit([this] { l->TimerUseBarcodeTimer(); });
    }
    void logheaza() {
        scaneaza(QStringLiteral("OP1111"));
        ASSERT_EQ(l->Ecran().Tab, TTabPendar::Menu);
        // The calls of the login are forgotten, so tests can count from zero after this helper.
        // The answers in the table stay.
        con.Apeluri.clear();
    }
    TZRTrsStringsV2& TS() { return *GlobalTrsStrings; }
};

// Pins the order of the login calls: badge, language, both configuration lists, chosen
// configuration, options. The configuration has to be known to the server before the options are
// asked, and it can only be checked once the list of codes has arrived.
TEST_F(LogicaPendar, ABadgeLogsInAndShowsTheMenuOfItsConfiguration) {
    l->LimbaCurenta = [] { return QStringLiteral("Deutsch"); };
    // The blanks around the typed address must be gone by the time it reaches the connection.
    l->edtServer = QStringLiteral("  10.0.0.7 ");
    scaneaza(QStringLiteral("OP1111"));
    EXPECT_EQ(l->Ecran().Tab, TTabPendar::Menu);
    EXPECT_EQ(con.HostName, QStringLiteral("10.0.0.7"));
    EXPECT_EQ(con.Metode(),
              (QStringList{QStringLiteral("LoginZROrvell"), QStringLiteral("SetLanguage"),
                           QStringLiteral("ListaCodConfigPendar"), QStringLiteral("ListaDenConfigPendar"),
                           QStringLiteral("SetConfigPendar"), QStringLiteral("OptiuniPendar")}));
    // Apeluri runs parallel to Metode(): index 1 is SetLanguage and index 4 is SetConfigPendar.
    EXPECT_EQ(con.Apeluri[1].Intrari, QVariantList{QStringLiteral("Deutsch")});
    EXPECT_EQ(con.Apeluri[4].Intrari, QVariantList{QStringLiteral("P2")});
    EXPECT_EQ(l->FListaCodConfigPendar, (QStringList{QStringLiteral("P2"), QStringLiteral("P1")}));
    // P2 is the first line of the code list, and the same index selects "Tot" in the list of
    // names.
    EXPECT_EQ(l->cbxDenConfigPendarIndex, 0);
    EXPECT_TRUE(l->TimerKeppAlive.isActive());
    // The options 1 to 10 together switch on the whole menu.
    for (bool b : l->Ecran().ButoaneMeniu)
        EXPECT_TRUE(b);
    // The cached list is the server's text byte for byte, with its CRLF line ends and the last one
    // included.
    QFile f(acasa.filePath(QStringLiteral("cbxDenConfigPendar.Items.Text")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("Tot\r\nLocatii\r\n"));
}

// P9 is not among P2 and P1. The login still succeeds, but the stored code is emptied and the
// server is told an empty code, so that the two sides agree.
TEST_F(LogicaPendar, AConfigurationTheServerNoLongerOffersIsNoneOnBothSides) {
    l->FCodConfigPendar = QStringLiteral("P9");
    // With an empty options text the menu can only come from the default set; treated as an
    // ordinary configuration, it would have no buttons.
    con.Raspunsuri[QStringLiteral("OptiuniPendar")] = [](const QVariantList&) {
        return QVariantList{QString()};
    };
    scaneaza(QStringLiteral("OP1111"));
    EXPECT_EQ(l->Ecran().Tab, TTabPendar::Menu);
    // The index is 3 and not 4 as in the test above, because LimbaCurenta is not set here and no
    // SetLanguage call is sent.
    ASSERT_EQ(con.Metode().indexOf(QStringLiteral("SetConfigPendar")), 3);
    EXPECT_EQ(con.Apeluri[3].Intrari, QVariantList{QString()});
    EXPECT_TRUE(l->FCodConfigPendar.isEmpty());
    // The menu of a device without a configuration: options 1 and 4 to 9.
    const auto& b = l->Ecran().ButoaneMeniu;
    EXPECT_EQ(std::count(b.begin(), b.end(), true), 7);
    EXPECT_FALSE(b[sbtnInregistrareCadru]);
    EXPECT_FALSE(b[sbtnLocatiiTocCcv]);
}

// The server's answer is a plain false, not an exception. The logic must still undo what the
// attempt opened: the connection closes, the keep-alive does not run and the proxy is released.
TEST_F(LogicaPendar, ARefusedBadgeStaysOnTheLoginSaysSoAndHoldsNoSessionOpen) {
    scaneaza(QStringLiteral("NOBODY"));
    EXPECT_EQ(l->Ecran().Tab, TTabPendar::Login);
    EXPECT_EQ(vedere.Mesaje, QStringList{TS().rsEcusonNecunoscut});
    EXPECT_FALSE(con.Connected());
    EXPECT_FALSE(l->TimerKeppAlive.isActive());
    EXPECT_EQ(l->Proxy(), nullptr);
}

// The badge was already accepted when the options prove unreadable, so closing the connection is
// not enough: the log-off must be the last call sent before it closes.
TEST_F(LogicaPendar, ABadOptionsTextFailsTheLoginAndLetsTheBadgeGo) {
    con.Raspunsuri[QStringLiteral("OptiuniPendar")] = [](const QVariantList&) {
        return QVariantList{QStringLiteral("1,zz,")};
    };
    scaneaza(QStringLiteral("OP1111"));
    EXPECT_EQ(l->Ecran().Tab, TTabPendar::Login);
    EXPECT_EQ(vedere.Mesaje.size(), 1);
    EXPECT_EQ(con.Metode().last(), QStringLiteral("LogOffZROrvell"));
    EXPECT_FALSE(con.Connected());
    EXPECT_FALSE(l->TimerKeppAlive.isActive());
}

TEST_F(LogicaPendar, EachScreenSendsToItsMethodAndShowsTheAnswer) {
    logheaza();
    // The answer repeats the code it received, which ties the text on the screen to the scanned
    // input.
    con.Raspunsuri[QStringLiteral("InregProdFinit_PrelucreazaCodBare")] = [](const QVariantList& in) {
        return QVariantList{QStringLiteral("loc ") + in[0].toString(), 0, QDateTime()};
    };
    con.Raspunsuri[QStringLiteral("InregProdFinit_PrelucreazaCodBareRame")] = [](const QVariantList&) {
        return QVariantList{QStringLiteral("rama"), 1, QDateTime()};
    };
    con.Raspunsuri[QStringLiteral("InregProdFinit_PrelucreazaCodBareProfileUnice")] =
        [](const QVariantList&) {
            return QVariantList{QStringLiteral("profil"), 3, QDateTime()};
        };
    // The answer holds, in order, a count, an order list, a second list, a message, a colour code
    // and a time. The blanks around the order list are there to be trimmed, while the line break
    // inside it stays.
    con.Raspunsuri[QStringLiteral("PachetMobile_PrelucreazaCodBare2")] = [](const QVariantList&) {
        return QVariantList{2,
                            QStringLiteral("  CMD-1\r\nCMD-2 \r\n"),
                            QStringLiteral("F1\nF2"),
                            QStringLiteral("bun"),
                            1,
                            QDateTime()};
    };
    con.Raspunsuri[QStringLiteral("ContinutPachet_PrelucreazaCodBare2")] = [](const QVariantList&) {
        return QVariantList{7, QStringLiteral("C"), QStringLiteral("I"), QStringLiteral("continut"),
                            5, QDateTime()};
    };
    con.Raspunsuri[QStringLiteral("GestRest_PrelucreazaCodBare")] = [](const QVariantList&) {
        return QVariantList{QStringLiteral("sertar 4"), 0, QDateTime()};
    };
    con.Raspunsuri[QStringLiteral("LocatiiTocCcv_PrelucreazaCodBare")] = [](const QVariantList&) {
        return QVariantList{QStringLiteral("toc R1"), QStringLiteral("gasit"), 1, true};
    };
    con.Raspunsuri[QStringLiteral("Livrare_PrelucreazaCodBare")] = [](const QVariantList&) {
        return QVariantList{QStringLiteral("rest"), QStringLiteral("OK"), 0, false, QDateTime()};
    };
    // One row for each screen: the menu handler that opens it, the server method a scan there must
    // call, and a check of the fields the answer fills.
    struct Caz {
        void (TMainLogic::*deschide)();
        const char* metoda;
        std::function<void(const TEcranPendar&)> verifica;
    };
    const std::vector<Caz> cazuri{
        {&TMainLogic::sbtnInregistrareClick, "InregProdFinit_PrelucreazaCodBare",
         [](const TEcranPendar& e) {
             EXPECT_EQ(e.MemoInregProdFinit, QStringLiteral("loc X1"));
             EXPECT_EQ(e.RectangleInreg, 0xFF008000u);
         }},
        {&TMainLogic::sbtnInregistrareCadruClick, "InregProdFinit_PrelucreazaCodBareRame",
         [](const TEcranPendar& e) { EXPECT_EQ(e.RectangleInreg, 0xFF00FFFFu); }},
        {&TMainLogic::sbtnInregistrareProfilClick, "InregProdFinit_PrelucreazaCodBareProfileUnice",
         [](const TEcranPendar& e) { EXPECT_EQ(e.RectangleInreg, 0xFFFFFFFFu); }},
        {&TMainLogic::sbtnCrearePachetClick, "PachetMobile_PrelucreazaCodBare2",
         [](const TEcranPendar& e) {
             EXPECT_EQ(e.PachetMob.lblArtIntrod, QStringLiteral("2"));
             EXPECT_EQ(e.PachetMob.MemoOrder, QStringLiteral("CMD-1\r\nCMD-2"));
             EXPECT_EQ(e.PachetMob.Memo, QStringLiteral("F1\nF2"));
             EXPECT_EQ(e.PachetMob.rectMsg, 0xFF00FFFFu);
         }},
        {&TMainLogic::sbtnContinutPachetClick, "ContinutPachet_PrelucreazaCodBare2",
         [](const TEcranPendar& e) {
             EXPECT_EQ(e.ContinutPachet.lblMsg, QStringLiteral("continut"));
             EXPECT_EQ(e.ContinutPachet.rectMsg, 0xFFFF0000u); // code 5
         }},
        {&TMainLogic::sbtnGestiuneResturiClick, "GestRest_PrelucreazaCodBare",
         [](const TEcranPendar& e) { EXPECT_EQ(e.MemoGestRest, QStringLiteral("sertar 4")); }},
        {&TMainLogic::sbtnLocatiiTocCcvClick, "LocatiiTocCcv_PrelucreazaCodBare",
         [](const TEcranPendar& e) {
             EXPECT_EQ(e.memoLocatiiTocCcvLista, QStringLiteral("toc R1"));
             EXPECT_EQ(e.lblLocatiiTocCcvMsg, QStringLiteral("gasit"));
         }},
    };
    for (const Caz& c : cazuri) {
        SCOPED_TRACE(c.metoda);
        // Each round returns to the menu before it opens the next screen, so a row does not depend
        // on what the previous one left open. In the first round the menu is already showing.
        l->sbtnBackClick();
        (l.get()->*c.deschide)();
        // Opening a screen can call the server itself, as the registration screen does with
        // InregProdFinit_Reseteaza. Clearing after the opening leaves only the call made by the
        // scan.
        con.Apeluri.clear();
        scaneaza(QStringLiteral("X1"));
        // The whole list is compared, so a second call for the same code would fail too.
        ASSERT_EQ(con.Metode(), QStringList{QString::fromLatin1(c.metoda)});
        EXPECT_EQ(con.Apeluri[0].Intrari, QVariantList{QStringLiteral("X1")});
        c.verifica(l->Ecran());
        // The mark shown during a call must be off again once the answer is in.
        EXPECT_FALSE(l->Ecran().rectComunicatie);
    }
    // The order-locations screen is filled from its dialog: a scan there calls nothing.
    l->sbtnBackClick();
    // The last output, true, says that the code was found; it is what opens the screen.
    con.Raspunsuri[QStringLiteral("LocatiiComanda_PrelucreazaCodIntern")] = [](const QVariantList&) {
        return QVariantList{QStringLiteral("R1"), QStringLiteral("CI-1"), QString(), true};
    };
    l->sbtnLocatiiComClick();
    // LaOk plays the user who types a text and presses OK: it runs the callback the dialog was
    // opened with.
    vedere.LaOk(QStringLiteral("CI-1"));
    ASSERT_EQ(l->Ecran().Tab, TTabPendar::LocatiiComanda);
    con.Apeluri.clear();
    // The helper asserts that the timer runs, so this screen does accept the code; it is the
    // timer's handler that lets it go without a call.
    scaneaza(QStringLiteral("X2"));
    EXPECT_TRUE(con.Apeluri.empty());
}

// After the location button is pressed, scans go to the method that sets the location instead of
// the one that registers products. That state ends when the server answers with colour 0; after a
// refusal the next scan is tried as a location again.
TEST_F(LogicaPendar, TheDefaultLocationTakesTheNextScanUntilTheServerAcceptsIt) {
    logheaza();
    int culoare = 2;
    // The answer reads culoare by reference, so the test changes the server's verdict between
    // scans without replacing the entry.
    con.Raspunsuri[QStringLiteral("InregProdFinit_SeteazaLocatiePrestabilita")] = [&](const QVariantList&) {
        return QVariantList{QStringLiteral("m"), culoare, QDateTime()};
    };
    l->sbtnInregistrareClick();
    l->btnInregProdFinit_LocatieClick();
    scaneaza(QStringLiteral("R5"));
    // Colour 2 is a refusal: the button keeps asking for a location, and R5 is not shown as
    // chosen.
    EXPECT_EQ(l->Ecran().btnInregProdFinit_Locatie, TS().rsScanatiLocatia);
    culoare = 0;
    scaneaza(QStringLiteral("R6"));
    EXPECT_EQ(l->Ecran().btnInregProdFinit_Locatie, TS().rsLocatiePrestabilita + QStringLiteral(": R6"));
    EXPECT_EQ(con.Numar(QStringLiteral("InregProdFinit_SeteazaLocatiePrestabilita")), 2);
    // Opening the screen again resets it on the server and in the label.
    l->sbtnBackClick();
    l->sbtnInregistrareClick();
    EXPECT_EQ(l->Ecran().btnInregProdFinit_Locatie, TS().rsLocatiePrestabilita);
    // There are two openings in this test and one reset for each.
    EXPECT_EQ(con.Numar(QStringLiteral("InregProdFinit_Reseteaza")), 2);
}

// These codes are dropped on arrival, before the timer starts. They are not kept for later, so a
// code read on the menu cannot act on the screen opened next.
TEST_F(LogicaPendar, CodesOnTheMenuOrWithTheSettingsOpenAreDropped) {
    logheaza();
    l->BarcodeScanned(QString(), QStringLiteral("X"));
    EXPECT_FALSE(l->TimerUseBarcode.isActive());
    l->sbtnGestiuneResturiClick();
    // The settings are open over a screen that would otherwise take the code.
    vedere.Setari = true;
    l->BarcodeScanned(QString(), QStringLiteral("X"));
    EXPECT_FALSE(l->TimerUseBarcode.isActive());
    EXPECT_TRUE(con.Apeluri.empty());
}

// What decides is the type of the exception, not its words. Transport failures keep the login,
// because the session may still be good; an EPendarServer ends it, and so does an unrelated
// exception such as EConvertError.
TEST_F(LogicaPendar, OnlyARefusalOfTheServerEndsTheLogin) {
    struct Caz {
        const char* nume;
        std::function<void()> arunca;
        bool ramaneLogat;
    };
    const std::vector<Caz> cazuri{
        {"transport", [] { throw EPendarTransport(QStringLiteral("no route to host")); }, true},
        {"old server's time-out wording", [] { RidicaEroareServerPendar(QStringLiteral("Timeout: busy")); },
         true},
        {"refusal", [] { throw EPendarServer(QStringLiteral("The session has ended; log in again")); },
         false},
        // English words in a refusal never keep the login.
        {"refusal naming a connection",
         [] { throw EPendarServer(QStringLiteral("Database Connection Failed on server")); }, false},
        {"other failure", [] { throw EConvertError(QStringLiteral("bad")); }, false},
    };
    for (const Caz& c : cazuri) {
        SCOPED_TRACE(c.nume);
        // A case that kept its login leaves the session open, so each round logs out first and
        // starts from the login screen.
        l->Logout();
        logheaza();
        l->sbtnGestiuneResturiClick();
        // The return type is written out because the body ends with an empty brace list, from
        // which a lambda cannot deduce one. That return is not reached: each case throws.
        con.Raspunsuri[QStringLiteral("GestRest_PrelucreazaCodBare")] =
            [&](const QVariantList&) -> QVariantList {
            c.arunca();
            return {};
        };
        vedere.Mesaje.clear();
        scaneaza(QStringLiteral("R1"));
        // One failure gives exactly one message, also when it ends the login.
        EXPECT_EQ(vedere.Mesaje.size(), 1);
        EXPECT_EQ(l->Ecran().Tab, c.ramaneLogat ? TTabPendar::GestRest : TTabPendar::Login);
        // The connection follows the login: it stays open where the user stays on the screen and
        // is closed where the user is sent back.
        EXPECT_EQ(con.Connected(), c.ramaneLogat);
        EXPECT_FALSE(l->Ecran().rectComunicatie);
        // The answer refers to the case of this round, so it leaves the table before the next one.
        con.Raspunsuri.erase(QStringLiteral("GestRest_PrelucreazaCodBare"));
    }
    // On the login screen a failure never logs out (there is nothing to leave).
    l->Logout();
    con.Raspunsuri[QStringLiteral("LoginZROrvell")] = [](const QVariantList&) -> QVariantList {
        throw EPendarServer(QStringLiteral("Authentication failed"));
    };
    scaneaza(QStringLiteral("OP1111"));
    EXPECT_EQ(l->Ecran().Tab, TTabPendar::Login);
}

// The interval counts whole minutes: 3.9 becomes 3, that is 180000 ms. Negative values become 0.
// 100000 minutes would be 6000000000 ms, more than an int holds, and are cut to its maximum, while
// 35791 minutes give 2147460000 and still fit.
TEST_F(LogicaPendar, TimersFollowTheLastAnswer) {
    for (auto [minute, ms] : {std::pair{0.0, 0},
                              {3.0, 180000},
                              {3.9, 180000},
                              {-2.0, 0},
                              {100000.0, std::numeric_limits<int>::max()},
                              {35791.0, 2147460000}})
        EXPECT_EQ(TMainLogic::IntervalLogoutMs(minute), ms) << minute;
    l->edtMinLogout = 3;
    logheaza();
    EXPECT_TRUE(l->TimerLogout.isActive());
    EXPECT_EQ(l->TimerLogout.interval(), 180000);
    // The keep-alive has a fixed interval of ten minutes, independent of the logout setting.
    EXPECT_EQ(l->TimerKeppAlive.interval(), 600000);
    // Keep-alive failures are shown and never log out.
    con.Raspunsuri[QStringLiteral("KeppAlive")] = [](const QVariantList&) -> QVariantList {
        throw EPendarServer(QStringLiteral("database down"));
    };
    // The handler is called directly, without Pazit, so the failure has to be caught and shown
    // inside it. The same exception type from a scan would end the login.
    l->TimerKeppAliveTimer();
    EXPECT_EQ(vedere.Mesaje, QStringList{QStringLiteral("database down")});
    EXPECT_TRUE(l->TimerKeppAlive.isActive());
    EXPECT_EQ(l->Ecran().Tab, TTabPendar::Menu);
    l->TimerLogoutTimer();
    EXPECT_EQ(l->Ecran().Tab, TTabPendar::Login);
    EXPECT_FALSE(l->TimerKeppAlive.isActive());
    EXPECT_FALSE(con.Connected());
    // Zero minutes never log out.
    l->edtMinLogout = 0;
    con.Raspunsuri.erase(QStringLiteral("KeppAlive"));
    // A zero interval must leave the timer stopped: a running QTimer with interval 0 fires on each
    // pass of the event loop and would log out at once.
    logheaza();
    EXPECT_FALSE(l->TimerLogout.isActive());
}

// Only the form of the text is checked on the device: "12a" is stopped here, while -3 and 0 are
// numbers and go to the server, which decides whether they exist.
TEST_F(LogicaPendar, DeliveryNumbersAreCheckedBeforeTheyTravel) {
    logheaza();
    bool gasit = true, gata = false;
    QString motiv; // the server's reason for a refused choice
    // The outputs are a name, a text, the finished flag and the found flag. When the choice is
    // refused, the text carries the reason, which may be empty.
    con.Raspunsuri[QStringLiteral("Livrare_SetNrDispLivrare2")] = [&](const QVariantList&) {
        return QVariantList{QStringLiteral("TR-1"), gasit ? QStringLiteral("de livrat") : motiv, gata, gasit};
    };
    l->sbtnLivrareNumarClick();
    EXPECT_EQ(vedere.Caption, TS().rsNumarLivrare);
    vedere.LaOk(QStringLiteral("12a"));
    EXPECT_EQ(vedere.Mesaje, QStringList{TS().rsNuEsteUnNumar});
    EXPECT_TRUE(con.Apeluri.empty());
    // Cancel: the callback never runs, nothing changes.
    l->sbtnLivrareNumarClick();
    EXPECT_EQ(l->Ecran().Tab, TTabPendar::Menu);
    EXPECT_TRUE(con.Apeluri.empty());

    gasit = false;
    vedere.LaOk(QStringLiteral("-3"));
    ASSERT_EQ(con.Apeluri.size(), 1u);
    // The input travels as an integer, not as the typed text.
    EXPECT_EQ(con.Apeluri[0].Intrari, QVariantList{-3});
    // The reason is still empty here, so the app's own message is shown. Below, with motiv filled,
    // the server's text is shown instead.
    EXPECT_EQ(vedere.Mesaje.last(), TS().rsDispozitieLivrareInexistenta);
    EXPECT_EQ(l->Ecran().Tab, TTabPendar::Menu);
    motiv = QStringLiteral("Grupa 0 nu selectează nimic: alegeți o grupă.");
    l->sbtnLivrareNumarClick();
    vedere.LaOk(QStringLiteral("0"));
    EXPECT_EQ(vedere.Mesaje.last(), motiv);
    EXPECT_EQ(l->Ecran().Tab, TTabPendar::Menu);

    gasit = true;
    gata = true;
    l->sbtnLivrareNumarClick();
    vedere.LaOk(QStringLiteral("900"));
    EXPECT_EQ(l->Ecran().Tab, TTabPendar::Livrare);
    // The label joins the typed number with the first output of the answer.
    EXPECT_EQ(l->Ecran().lblNrLivrare, QStringLiteral("900 - TR-1"));
    // The delivery is already finished when it is chosen, so the screen opens with the finished
    // state, the green of code 0 and the matching message, before a single scan.
    EXPECT_TRUE(l->Ecran().LivrareFinalizata);
    EXPECT_EQ(l->Ecran().rectLivrareMsg, 0xFF008000u);
    EXPECT_EQ(l->Ecran().lblLivrareMsg, TS().rsLIVRARE_FINALIZATA);

    // By group, with the group's own refusal.
    l->sbtnBackClick();
    con.Raspunsuri[QStringLiteral("Livrare_SetGrupaDispLivrare")] = [](const QVariantList&) {
        return QVariantList{QString(), QString(), false, false};
    };
    l->sbtnLivrareGrupaClick();
    EXPECT_EQ(vedere.Caption, TS().rsGrupaLivrare);
    vedere.LaOk(QStringLiteral("90"));
    // The empty reason falls back to a message again, but to the one for groups, not the one for
    // numbers.
    EXPECT_EQ(vedere.Mesaje.last(), TS().rsGrupaLivrareInexistenta);
}

// A code that matches several orders does not open the screen. The candidates appear in a list on
// the menu, and picking one sends that code through the same method, which this time finds it.
TEST_F(LogicaPendar, OrderCandidatesAreListedAndPickedFromTheMenu) {
    logheaza();
    con.Raspunsuri[QStringLiteral("CodUnicitatePendar")] = [](const QVariantList&) {
        return QVariantList{256};
    };
    // Exactly "CI" is ambiguous and returns three candidates, a message and false. Another code is
    // found and comes back as the second output.
    con.Raspunsuri[QStringLiteral("LocatiiComanda_PrelucreazaCodIntern")] = [](const QVariantList& in) {
        if (in[0].toString() == QLatin1String("CI"))
            return QVariantList{QString(), QStringLiteral("CI-1\r\nCI-2\r\nCI-3\r\n"),
                                QStringLiteral("Mai multe"), false};
        return QVariantList{QStringLiteral("R1 R2"), in[0], QString(), true};
    };
    l->sbtnLocatiiComClick();
    // The low byte of 256 is 0: internal codes.
    EXPECT_EQ(vedere.Caption, GlobalTrsStrings->FN().rsNC_CodIntern);
    vedere.LaOk(QStringLiteral("CI"));
    EXPECT_EQ(vedere.Mesaje, QStringList{QStringLiteral("Mai multe")});
    EXPECT_TRUE(l->Ecran().lbCoduriVisible);
    // The text ends with a line break, yet it gives three entries and no empty fourth.
    EXPECT_EQ(l->Ecran().lbCoduri.size(), 3);
    EXPECT_EQ(l->Ecran().Tab, TTabPendar::Menu);
    l->lbCoduriItemClick(QStringLiteral("CI-2"));
    EXPECT_EQ(l->Ecran().Tab, TTabPendar::LocatiiComanda);
    EXPECT_FALSE(l->Ecran().lbCoduriVisible);
    EXPECT_EQ(l->Ecran().MemoLocatiiCom, QStringLiteral("R1 R2"));
    // The label names the kind of code before the code itself, the same name the dialog used as
    // its caption.
    EXPECT_EQ(l->Ecran().lblCodLocatiiCom, GlobalTrsStrings->FN().rsNC_CodIntern + QStringLiteral(" CI-2"));
    // The exit button first hides a shown list, then logs out.
    l->sbtnBackClick();
    l->sbtnLocatiiComClick();
    vedere.LaOk(QStringLiteral("CI"));
    // The first press only closes the list, so a user who meant to cancel the choice keeps the
    // session.
    l->sbtnIesireClick();
    EXPECT_FALSE(l->Ecran().lbCoduriVisible);
    EXPECT_EQ(l->Ecran().Tab, TTabPendar::Menu);
    l->sbtnIesireClick();
    EXPECT_EQ(l->Ecran().Tab, TTabPendar::Login);
}

TEST_F(LogicaPendar, ScreenChangesStopTheCameraAndClosingLogsOff) {
    logheaza();
    // The login has already changed screens, so the test counts from the present value: one stop
    // for opening the screen and one for going back.
    const int inainte = vedere.CameraOprita;
    l->sbtnContinutPachetClick();
    l->sbtnBackClick();
    EXPECT_EQ(vedere.CameraOprita, inainte + 2);
    EXPECT_TRUE(con.Apeluri.empty()); // the package content screen asks nothing

    // The background logout waits while the camera scans, and never touches the switch.
    l->IntrareInFundal(true);
    EXPECT_EQ(l->Ecran().Tab, TTabPendar::Menu);
    // The switch is still on, which is why the next call, with false, does log out.
    EXPECT_TRUE(l->SwitchLogoutBackgroud);
    l->IntrareInFundal(false);
    EXPECT_EQ(l->Ecran().Tab, TTabPendar::Login);

    logheaza();
    // The log-off fails in transport. Closing must still attempt it and then close the connection,
    // without letting the exception out.
    con.Raspunsuri[QStringLiteral("LogOffZROrvell")] = [](const QVariantList&) -> QVariantList {
        throw EPendarTransport(QStringLiteral("connection failed"));
    };
    l->Inchidere(); // a failing log-off is swallowed
    EXPECT_EQ(con.Metode(), QStringList{QStringLiteral("LogOffZROrvell")});
    EXPECT_FALSE(con.Connected());
}

// Guards against re-entry: a second call started inside the first would mix up their answers, and
// a logout would remove the session under the running call. The handlers are therefore fired from
// within the fake server's answer, the moment when they would do harm.
TEST_F(LogicaPendar, TimersFiringDuringACallWaitForItsAnswer) {
    l->edtMinLogout = 1;
    logheaza();
    l->sbtnGestiuneResturiClick();
    con.Apeluri.clear();
    // While the server answers, the event loop runs: the keep-alive, the logout timer and a
    // second queued code fire then.
    con.Raspunsuri[QStringLiteral("GestRest_PrelucreazaCodBare")] = [&](const QVariantList& in) {
        // Only the first code fires the handlers; otherwise the later answer for R2 would start
        // the same nesting again.
        if (in[0].toString() == QLatin1String("R1")) {
            l->TimerKeppAliveTimer();
            l->TimerLogoutTimer();
            l->BarcodeScanned(QString(), QStringLiteral("R2"));
            l->TimerUseBarcodeTimer();
        }
        return QVariantList{in[0], 0, QDateTime()};
    };
    scaneaza(QStringLiteral("R1"));
    // The keep-alive sent nothing, the logout did not leave the screen and R2 was not sent yet.
    EXPECT_EQ(con.Metode(), QStringList{QStringLiteral("GestRest_PrelucreazaCodBare")});
    EXPECT_EQ(l->Ecran().Tab, TTabPendar::GestRest);
    EXPECT_EQ(l->Ecran().MemoGestRest, QStringLiteral("R1"));
    // The second code goes once the first call is over.
    EXPECT_TRUE(l->TimerUseBarcode.isActive());
    l->TimerUseBarcodeTimer();
    EXPECT_EQ(l->Ecran().MemoGestRest, QStringLiteral("R2"));
}

// The proxy keeps a command for each method it has called, addressed by number. It is created at
// the first call and reused afterwards, so an unused method costs nothing.
TEST(ProxyPendar, PreparesEachMethodOnceAndOnlyWhenCalled) {
    ConexiuneFalsa con;
    con.Open();
    {
        TDataSnapOrvellMobileClient p(con);
        EXPECT_EQ(p.NumarComenzi(), 0);
        p.KeppAlive();
        EXPECT_EQ(p.NumarComenzi(), 1);
        ASSERT_NE(p.Comanda(1), nullptr);
        EXPECT_EQ(p.Comanda(1)->Text, QStringLiteral("TDataSnapOrvellMobile.KeppAlive"));
        // The pointer is compared after a second call: the same object with two executions proves
        // the reuse.
        const TComandaPendar* c = p.Comanda(1);
        p.KeppAlive();
        EXPECT_EQ(p.Comanda(1), c);
        EXPECT_EQ(c->Executii, 2);
        EXPECT_EQ(p.Comanda(2), nullptr);
    }
    // Outputs by ordinal, after the inputs; a short answer is a refusal of the server.
    TDataSnapOrvellMobileClient p(con);
    // The five outputs have different values, so reading one from a neighbouring position would
    // show up.
    con.Raspunsuri[QStringLiteral("Livrare_PrelucreazaCodBare")] = [](const QVariantList&) {
        return QVariantList{QStringLiteral("items"), QStringLiteral("msg"), 2, true,
                            QDateTime(QDate(2026, 3, 10), QTime(10, 0))};
    };
    QString items, msg;
    int culoare = 0;
    bool gata = false;
    QDateTime ora;
    p.Livrare_PrelucreazaCodBare(QStringLiteral("C1"), items, msg, culoare, gata, ora);
    EXPECT_EQ(items, QStringLiteral("items"));
    EXPECT_EQ(msg, QStringLiteral("msg"));
    EXPECT_EQ(culoare, 2);
    EXPECT_TRUE(gata);
    EXPECT_EQ(ora, QDateTime(QDate(2026, 3, 10), QTime(10, 0)));
    // An answer without the expected output throws EPendarServer rather than giving an empty
    // options text, which would pass for a configuration without buttons.
    con.Raspunsuri[QStringLiteral("OptiuniPendar")] = [](const QVariantList&) { return QVariantList{}; };
    EXPECT_THROW(p.OptiuniPendar(), EPendarServer);
}

} // namespace
} // namespace zr
