// What the web station costs the factory's database, live on PostgreSQL and MariaDB: pages
// before a login open no connection, logins beyond the budget are told the server is busy while
// the others work on, and an idle station gives its connection back without losing its operator.
#include "support/WebStationLive.h"

#include "platform/testing/DbConnectionCount.h"

using namespace std::chrono_literals;

namespace zr::test {
namespace {

class WebStationBudget : public WebStationLive {
protected:
    std::unique_ptr<testing::DbConnectionCount> numar;
    void SetUp() override {
        WebStationLive::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        numar = std::make_unique<testing::DbConnectionCount>(GetParam());
    }
    int conexiuni() { return numar->of(baza); }
    // A closed connection leaves the server's list a moment later.
    bool conexiuniAjung(int n) {
        return asteapta([&] { return conexiuni() == n; }, 10s);
    }

    static void logheaza(PaginaHttp& p, const char* ABadge) {
        ASSERT_EQ(p.Deschide(), 200);
        p.Cod(QStringLiteral("CONF:W1"));
        p.Cod(QLatin1String(ABadge));
    }
    static QString pagina(const PaginaHttp& p) {
        return p.Ultima("page").value(QStringLiteral("name")).toString();
    }
};

TEST_P(WebStationBudget, PagesBeforeALoginOpenNoConnection) {
    WebServerSettings w = setari();
    w.maxSessions = 400;
    porneste(w, optiuni());
    const int inainte = conexiuni();
    // The first page makes the server's one shared connection.
    PaginaHttp prima(web->port());
    ASSERT_EQ(prima.Deschide(), 200);
    const int cuComuna = conexiuni();
    EXPECT_LE(cuComuna, inainte + 1);
    std::vector<std::unique_ptr<PaginaHttp>> pagini;
    for (int i = 0; i < 300; ++i) {
        pagini.push_back(std::make_unique<PaginaHttp>(web->port()));
        ASSERT_EQ(pagini.back()->Deschide(), 200) << i;
        if (i % 3 == 0)
            pagini.back()->Cod(QStringLiteral("CONF:W1"));
    }
    EXPECT_EQ(web->sessions().count(), 301);
    EXPECT_TRUE(conexiuniAjung(cuComuna));
    EXPECT_EQ(pagini[0]
                  ->Ultima("options", QStringLiteral("cbxDenConfig"))
                  .value(QStringLiteral("selected"))
                  .toString(),
              QStringLiteral("Post web sudură"));
    // A badge is what opens a connection; a refused one gives it back.
    pagini[0]->Cod(QStringLiteral("NOBODY42"));
    EXPECT_NE(pagina(*pagini[0]), QStringLiteral("main"));
    EXPECT_TRUE(conexiuniAjung(cuComuna));
    pagini[1]->Cod(QStringLiteral("CONF:W1"));
    pagini[1]->Cod(QStringLiteral("OP1111"));
    EXPECT_EQ(pagina(*pagini[1]), QStringLiteral("main"));
    EXPECT_TRUE(conexiuniAjung(cuComuna + 1));
}

TEST_P(WebStationBudget, LoginsBeyondTheBudgetAreToldTheServerIsBusy) {
    TOptiuniSesiuneClientSrv o = optiuni();
    o.Buget = std::make_shared<TBugetConexiuni>(2);
    porneste(setari(), o);
    PaginaHttp a(web->port()), b(web->port()), c(web->port());
    logheaza(a, "OP1111");
    logheaza(b, "OP2222");
    ASSERT_EQ(pagina(b), QStringLiteral("main"));
    const int plin = conexiuni();
    logheaza(c, "OP0000");
    EXPECT_NE(pagina(c), QStringLiteral("main"));
    EXPECT_EQ(c.Ultima("text", QStringLiteral("lblMesaj")).value(QStringLiteral("text")).toString(),
              QStringLiteral("The server is busy. Try again in a moment."));
    EXPECT_TRUE(c.Ultima("visible", QStringLiteral("lblMesaj")).value(QStringLiteral("visible")).toBool());
    EXPECT_TRUE(conexiuniAjung(plin));
    // In the user's language.
    c.Eveniment(QStringLiteral("change"), QStringLiteral("cbxLimba"),
                {{QStringLiteral("value"), QStringLiteral("Română")}});
    c.Cod(QStringLiteral("OP0000"));
    EXPECT_EQ(c.Ultima("text", QStringLiteral("lblMesaj")).value(QStringLiteral("text")).toString(),
              QStringLiteral("Serverul este ocupat. Încercați din nou peste puțin timp."));
    EXPECT_TRUE(numar->acceptsANewConnection());

    // Those already in work on.
    const QString w = fereastraNecitita(2);
    ASSERT_FALSE(w.isEmpty());
    a.Cod(w);
    EXPECT_GE(citiri(w, 2, QStringLiteral("ion")), 1);
    // A place given back is taken by the next badge.
    b.Cod(QStringLiteral("logoff"));
    EXPECT_FALSE(b.Ultima("restart").isEmpty());
    c.Cod(QStringLiteral("OP0000"));
    EXPECT_EQ(pagina(c), QStringLiteral("main"));
}

TEST_P(WebStationBudget, AnIdleStationGivesItsConnectionBackAndKeepsItsOperator) {
    TOptiuniSesiuneClientSrv o = optiuni();
    o.Buget = std::make_shared<TBugetConexiuni>(1);
    o.MsInactivConexiune = 300;
    porneste(setari(), o);
    PaginaHttp a(web->port());
    ASSERT_EQ(a.Deschide(), 200);
    a.Cod(QStringLiteral("CONF:W1"));
    const int faraSesiune = conexiuni();
    a.Cod(QStringLiteral("OP1111"));
    ASSERT_EQ(pagina(a), QStringLiteral("main"));
    ASSERT_TRUE(asteapta([&] { return o.Buget->Folosite() == 0; }));
    EXPECT_TRUE(conexiuniAjung(faraSesiune));
    // The place is free meanwhile; the station takes one again at its next code, as ion.
    const QString w = fereastraNecitita(2);
    ASSERT_FALSE(w.isEmpty());
    a.Cod(w);
    EXPECT_EQ(a.Ultima("color", QStringLiteral("edtInput")).value(QStringLiteral("color")).toString(),
              QStringLiteral("#00ff00"));
    EXPECT_GE(citiri(w, 2, QStringLiteral("ion")), 1);
    EXPECT_EQ(o.Buget->Folosite(), 1);
    EXPECT_TRUE(conexiuniAjung(faraSesiune + 1));
    // Given back again, the session's end still writes its "Logout" row.
    ASSERT_TRUE(asteapta([&] { return o.Buget->Folosite() == 0; }));
    a.Cod(QStringLiteral("logoff"));
    EXPECT_EQ(randuriLogout(QStringLiteral("ion")), 1);
}

INSTANTIATE_TEST_SUITE_P(Servers, WebStationBudget, testing::liveDbServers(), testing::liveDbServerName);

} // namespace
} // namespace zr::test
