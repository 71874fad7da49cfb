// The users' view settings in UsersList, live on both servers: the blob written for one user is
// read back for that user only, and a missing user is an error, not a silent loss.
#include "support/BazaWebWatch.h"

#include "platform/Exceptions.h"
#include "tracking/SetariWebUtilizator.h"
#include "webwatch/SetariUtilizator.h"

namespace zr {
namespace {

class SetariUtilizatorLive : public test::BazaWebWatch {
protected:
    void SetUp() override {
        if (!creeazaBazaWebWatch())
            return;
        pornesteCore(QStringLiteral("OP1111"));
    }
    DbConnection& principal() { return core->ZRConn().ucDL(); }
};

TEST_P(SetariUtilizatorLive, SavedSettingsComeBackForTheirUserOnly) {
    TSetariUtilizatorWeb s;
    s.ListaCampuri = {QStringLiteral("NumeFisier"), QStringLiteral("Client")};
    s.SeteazaNrMaxLinii(250);
    s.SalveazaSetari(principal(), QStringLiteral("birou"));

    TSetariUtilizatorWeb citit;
    citit.IncarcaSetari(CitesteUtilizatorWeb(principal(), QStringLiteral("birou")).SetariOrvellWebServer);
    EXPECT_EQ(citit.ListaCampuri, s.ListaCampuri);
    EXPECT_EQ(citit.NrMaxLinii, 250);

    TSetariUtilizatorWeb altul;
    altul.IncarcaSetari(CitesteUtilizatorWeb(principal(), QStringLiteral("livrare")).SetariOrvellWebServer);
    EXPECT_EQ(altul.ListaCampuri, QStringList{QStringLiteral("NumeFisier")});
    EXPECT_EQ(altul.NrMaxLinii, 100);
}

TEST_P(SetariUtilizatorLive, AMissingUserIsAnError) {
    TSetariUtilizatorWeb s;
    s.ListaCampuri = {QStringLiteral("Client")};
    EXPECT_THROW(s.SalveazaSetari(principal(), QStringLiteral("nimeni' OR '1'='1")), Exception);
    const TRandUtilizatorWeb admin = CitesteUtilizatorWeb(principal(), QStringLiteral("admin"));
    EXPECT_TRUE(admin.Gasit);
    EXPECT_TRUE(admin.SetariOrvellWebServer.isEmpty());
    EXPECT_FALSE(CitesteUtilizatorWeb(principal(), QStringLiteral("nimeni")).Gasit);
}

INSTANTIATE_TEST_SUITE_P(Servers, SetariUtilizatorLive, testing::liveDbServers(), testing::liveDbServerName);

} // namespace
} // namespace zr
