// The scanner app's road through the real remote-method server on loopback, live on PostgreSQL
// and MariaDB: badge login, configuration, locations of a window, a frame and a package,
// package building and content, delivery to completion, order and frame locations, two
// devices at once, and a device that logs in again.
#include "support/MobilLive.h"

#include "mobileserver/ZROrvellDSServer.h"
#include "mobileserver/api/MetodePendar.h"
#include "platform/testing/DbConnectionCount.h"
#include "platform/testing/HostileInput.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <httplib.h>

#include <map>
#include <thread>

namespace zr {
namespace {

const QString kParola = QStringLiteral("Pendar-Test1");

class ServerPendarLive : public test::MobilLive {
protected:
    std::unique_ptr<test::ServerPendarLoopback> server;
    std::map<QString, QByteArray> sesiuni; // device -> its session header

    void SetUp() override {
        MobilLive::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        server = serverPendar(kParola);
        ASSERT_TRUE(server->start());
    }
    void TearDown() override {
        server.reset();
        MobilLive::TearDown();
    }

    struct Raspuns {
        int status = 0;
        QVariantList out;
        QString eroare;
    };
    // One call of the device, as the app makes it: Basic authentication, its session after the
    // first call.
    Raspuns apel(const QString& device, const char* metoda, const QVariantList& in) {
        const TMetodaPendar& m = *MetodaPendar(QString::fromLatin1(metoda));
        httplib::Client c("127.0.0.1", server->port());
        httplib::Headers h{
            {"Authorization",
             "Basic " +
                 (kPrefixUtilizatorPendar + device + u':' + kParola).toUtf8().toBase64().toStdString()}};
        if (sesiuni.count(device))
            h.emplace("Pragma", sesiuni[device].toStdString());
        const auto r = c.Post((kCaleMetodaPendar + m.Nume).toStdString(), h,
                              CererePendarInJson(m, in).toStdString(), "application/json");
        Raspuns x;
        if (!r)
            return x;
        x.status = r->status;
        if (r->has_header("Pragma"))
            sesiuni[device] = QByteArray::fromStdString(r->get_header_value("Pragma"));
        IesiriPendarDinJson(m, QByteArray::fromStdString(r->body), x.out, x.eroare);
        return x;
    }
    // A call that must succeed; its outputs.
    QVariantList ok(const QString& device, const char* metoda, const QVariantList& in = {}) {
        const Raspuns r = apel(device, metoda, in);
        EXPECT_EQ(r.status, 200) << metoda << ": " << r.eroare.toStdString();
        return r.out;
    }
    void intra(const QString& device, const QString& ecuson) {
        sesiuni.erase(device);
        EXPECT_EQ(ok(device, "LoginZROrvell", {ecuson}), QVariantList{true});
        ok(device, "SetLanguage", {QStringLiteral("Romana")});
        ok(device, "SetConfigPendar", {QStringLiteral("P2")});
    }
};

TEST_P(ServerPendarLive, TheScannersRoadFromBadgeToDelivery) {
    const QString D = QStringLiteral("HANDHELD-1");
    intra(D, QStringLiteral("OP1111"));
    EXPECT_EQ(ok(D, "OptiuniPendar"), QVariantList{QStringLiteral("1,2,3,4,5,6,7,8,9,10,")});
    EXPECT_EQ(ok(D, "ListaCodConfigPendar"), QVariantList{QStringLiteral("P2\r\nP1\r\n")});

    // The location of a window, of a frame and of a package.
    QVariantList o = ok(D, "InregProdFinit_PrelucreazaCodBare", {codFereastra(3)});
    EXPECT_EQ(o[1].toInt(), 1);
    o = ok(D, "InregProdFinit_PrelucreazaCodBare", {QStringLiteral("R7")});
    EXPECT_EQ(o[0].toString(), QStringLiteral("OK"));
    EXPECT_EQ(fereastra(3, QStringLiteral("Locatie")).toString(), QStringLiteral("R7"));
    ok(D, "InregProdFinit_Reseteaza");
    ok(D, "InregProdFinit_PrelucreazaCodBareRame", {codFereastra(3)});
    EXPECT_EQ(ok(D, "InregProdFinit_PrelucreazaCodBareRame", {QStringLiteral("R8")})[0].toString(),
              QStringLiteral("OK"));
    EXPECT_EQ(coloana("rame", QStringLiteral("Locatie"),
                      QStringLiteral("IDUnicOferta=:i AND CodUnicElement=3 AND NrRama=0"),
                      {{QStringLiteral("i"), kComanda}})
                  .toString(),
              QStringLiteral("R8"));

    // Windows 1 and 2 into package PK55, its content, then its place.
    ok(D, "PachetMobile_StergeLista");
    ok(D, "PachetMobile_PrelucreazaCodBare2", {codFereastra(1)});
    o = ok(D, "PachetMobile_PrelucreazaCodBare2", {codFereastra(2)});
    EXPECT_EQ(o[0].toInt(), 2);
    EXPECT_EQ(ok(D, "PachetMobile_NumarArticoleIntroduse"), QVariantList{QStringLiteral("2 articole\r\n")});
    o = ok(D, "PachetMobile_PrelucreazaCodBare2", {QStringLiteral("PK55")});
    EXPECT_EQ(o[3].toString(), QStringLiteral("OK. Pachet creat."));
    o = ok(D, "ContinutPachet_PrelucreazaCodBare2", {QStringLiteral("PK55")});
    EXPECT_EQ(o[0].toInt(), 2);
    ok(D, "InregProdFinit_PrelucreazaCodBare", {QStringLiteral("PK55")});
    EXPECT_EQ(ok(D, "InregProdFinit_PrelucreazaCodBare", {QStringLiteral("R9")})[0].toString(),
              QStringLiteral("OK"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ") + T("ferestre") +
                     QStringLiteral(" WHERE Pachet='PK55' AND Locatie='R9'"))
                  .toInt(),
              2);

    // Delivery of the order against disposition 900: its accessories and glazing units packed.
    dispozitia900PentruComanda();
    o = ok(D, "Livrare_SetNrDispLivrare2", {900});
    EXPECT_EQ(o[0].toString(), QStringLiteral("TR-900"));
    EXPECT_EQ(o[3].toBool(), true);
    EXPECT_FALSE(o[2].toBool());
    for (const QString& c : {QStringLiteral("PK55"), QStringLiteral("PKL")})
        EXPECT_EQ(ok(D, "Livrare_PrelucreazaCodBare", {c})[1].toString(), QStringLiteral("OK"));
    o = ok(D, "Livrare_PrelucreazaCodBare", {codFereastra(3)});
    EXPECT_EQ(o[1].toString(), QStringLiteral("OK"));
    EXPECT_TRUE(o[3].toBool()); // delivered
    EXPECT_FALSE(
        scalar(QStringLiteral("SELECT Livrat FROM ") + P() + QStringLiteral("DispLivrare WHERE Numar=900"))
            .isNull());

    // Where the order's elements are, and the frames of window 2.
    o = ok(D, "LocatiiComanda_PrelucreazaCodIntern", {QStringLiteral("CI-26-00003")});
    EXPECT_TRUE(o[3].toBool());
    EXPECT_TRUE(o[0].toString().startsWith(QStringLiteral("TR-900 - ")));
    o = ok(D, "LocatiiTocCcv_PrelucreazaCodBare", {codFereastra(2)});
    EXPECT_TRUE(o[3].toBool());
    EXPECT_EQ(o[2].toInt(), 1);

    ok(D, "LogOffZROrvell");
    // Scans need an operator again.
    o = ok(D, "InregProdFinit_PrelucreazaCodBare", {codFereastra(1)});
    EXPECT_EQ(o[1].toInt(), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ") + T("log") +
                     QStringLiteral(" WHERE Actiune='Login' AND UserName='ion'"))
                  .toInt(),
              1); // one row a login, without the badge
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ") + T("log") +
                     QStringLiteral(" WHERE Actiune='Login' AND CodBare IS NOT NULL AND CodBare<>''"))
                  .toInt(),
              0);
    EXPECT_GE(randuriLog(QStringLiteral("Livrare_PrelucreazaCodBare")), 3);
}

TEST_P(ServerPendarLive, TwoDevicesAtOnceAndALoginAgain) {
    const QString A = QStringLiteral("HANDHELD-A"), B = QStringLiteral("HANDHELD-B");
    intra(A, QStringLiteral("OP1111"));
    intra(B, QStringLiteral("OP2222"));
    ASSERT_EQ(server->modul().NumarSesiuni(), 2);
    // Each device records the place of its own window at the same time.
    const auto loc = [this](const QString& d, const QString& cod, const QString& raft) {
        EXPECT_EQ(ok(d, "InregProdFinit_PrelucreazaCodBare", {cod}).value(1).toInt(), 1);
        const QVariantList l = ok(d, "InregProdFinit_PrelucreazaCodBare", {raft});
        EXPECT_EQ(l.value(0).toString(), QStringLiteral("OK")) << d.toStdString();
    };
    const QString c1 = codFereastra(1), c2 = codFereastra(2);
    std::thread ta([&] { loc(A, c1, QStringLiteral("RA")); });
    std::thread tb([&] { loc(B, c2, QStringLiteral("RB")); });
    ta.join();
    tb.join();
    EXPECT_EQ(fereastra(1, QStringLiteral("Locatie_user")).toString(), QStringLiteral("ion"));
    EXPECT_EQ(fereastra(2, QStringLiteral("Locatie_user")).toString(), QStringLiteral("maria"));

    // A logs in again: its old session is refused at once, B's goes on.
    const QByteArray vechi = sesiuni[A];
    intra(A, QStringLiteral("OP1111"));
    EXPECT_EQ(server->modul().NumarSesiuni(), 2);
    const QByteArray nou = sesiuni[A];
    sesiuni[A] = vechi;
    const Raspuns r = apel(A, "KeppAlive", {});
    EXPECT_EQ(r.status, 401);
    EXPECT_FALSE(EsteEsecDeTransport(r.eroare)); // the app logs out and in again
    sesiuni[A] = nou;
    EXPECT_EQ(apel(A, "KeppAlive", {}).status, 200);
    EXPECT_EQ(apel(B, "KeppAlive", {}).status, 200);
}

// Hostile inputs through the real transport: text that cannot be a code is refused with a
// clear message before the model or the database sees it; the rest finds nothing; no answer
// carries the database's words; the device's next call is served.
TEST_P(ServerPendarLive, HostileCodesAreRefusedOrFindNothingAndTheNextCallIsServed) {
    const QString D = QStringLiteral("HANDHELD-H");
    intra(D, QStringLiteral("OP1111"));
    const QString nul(QChar(0));
    struct Caz {
        QString cod;
        bool refuzat; // by the input check, before the model
    };
    const Caz cazuri[] = {
        {QStringLiteral("CI") + nul, true},
        {nul + QStringLiteral("LOC1"), true},
        {QStringLiteral("LOC\u0007A"), true},
        {QStringLiteral("A\r\nB"), true},
        {QString((1 << 20) - 64, u'7'), true}, // the most the transport carries
        {QStringLiteral("%"), false},
        {QStringLiteral("_"), false},
        {QStringLiteral("20260310%"), false},
        {QStringLiteral("<b>Sud</b><img src=x onerror=alert(1)>"), false},
        {QStringLiteral("x' OR '1'='1"), false},
        {QStringLiteral("1; DROP TABLE DispLivrare; --"), false},
    };
    const char* metode[] = {"InregProdFinit_SeteazaLocatiePrestabilita", "InregProdFinit_PrelucreazaCodBare",
                            "Livrare_PrelucreazaCodBare", "LocatiiComanda_PrelucreazaCodIntern",
                            "PachetMobile_PrelucreazaCodBare"};
    const QString tabelLog = T("log");
    const auto randuri = [&] { return scalar(QStringLiteral("SELECT COUNT(*) FROM ") + tabelLog).toInt(); };
    const auto locatii = [&] {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM ") + T("ferestre") +
                      QStringLiteral(" WHERE Locatie IS NOT NULL AND Locatie<>''"))
            .toInt();
    };
    const int locatiiInainte = locatii();
    for (const char* metoda : metode) {
        for (const Caz& c : cazuri) {
            const QString numeCaz = QString::fromLatin1(metoda) + u' ' + c.cod.left(40);
            const int inainte = randuri();
            const Raspuns r = apel(D, metoda, {c.cod});
            QString tot = r.eroare;
            for (const QVariant& v : r.out)
                tot += u'|' + v.toString();
            EXPECT_EQ(testing::internalWordIn(tot, baza), QString())
                << numeCaz.toStdString() << ": " << tot.toStdString();
            EXPECT_FALSE(tot.contains(QStringLiteral("zrorvell")))
                << numeCaz.toStdString() << ": " << tot.toStdString();
            if (c.refuzat) {
                EXPECT_EQ(r.status, 400) << numeCaz.toStdString();
                EXPECT_TRUE(r.eroare.startsWith(QStringLiteral("Textul ")))
                    << numeCaz.toStdString() << r.eroare.toStdString();
                EXPECT_EQ(randuri(), inainte) << numeCaz.toStdString() << ": nothing is written";
            } else {
                EXPECT_EQ(r.status, 200) << numeCaz.toStdString() << ": " << r.eroare.toStdString();
            }
            EXPECT_EQ(apel(D, "KeppAlive", {}).status, 200) << numeCaz.toStdString();
        }
    }
    EXPECT_EQ(locatii(), locatiiInainte) << "no hostile text became a place";
    // Wildcards stand for themselves: an order code of "%" is no order, not every order.
    for (const char* joker : {"%", "_", "2026%"}) {
        const QVariantList out = ok(D, "LocatiiComanda_PrelucreazaCodIntern", {QString::fromLatin1(joker)});
        ASSERT_EQ(out.size(), 4);
        EXPECT_FALSE(out[3].toBool()) << joker;
        EXPECT_TRUE(out[0].toString().isEmpty()) << joker << ": " << out[0].toString().toStdString();
    }
}

TEST_P(ServerPendarLive, DevicesOpenNoConnectionBeforeALoginAndLoginsBeyondTheBudgetAreBusy) {
    testing::DbConnectionCount numar(GetParam());
    const auto buget = std::make_shared<TBugetConexiuni>(2);
    server = serverPendar(kParola, {.CoreComun = nullptr, .Buget = buget});
    ASSERT_TRUE(server->start());
    const int inainte = numar.of(baza);
    for (int i = 0; i < 300; ++i) {
        const QString d = QStringLiteral("ID-%1").arg(i);
        ASSERT_EQ(apel(d, "KeppAlive", {}).status, 200) << i;
        if (i % 50 == 0) {
            EXPECT_EQ(ok(d, "ListaCodConfigPendar"), QVariantList{QStringLiteral("P2\r\nP1\r\n")});
            ok(d, "SetConfigPendar", {QStringLiteral("P1")});
            EXPECT_EQ(ok(d, "OptiuniPendar"), QVariantList{QStringLiteral("1,6,")});
        }
    }
    EXPECT_EQ(server->modul().NumarSesiuni(), 300);
    // At most the server's one shared connection for the configurations' lists.
    EXPECT_LE(numar.of(baza), inainte + 1);
    EXPECT_EQ(buget->Folosite(), 0);

    const QString A = QStringLiteral("ID-1"), B = QStringLiteral("ID-2"), C = QStringLiteral("ID-3");
    intra(A, QStringLiteral("OP1111"));
    intra(B, QStringLiteral("OP2222"));
    ok(C, "SetLanguage", {QStringLiteral("Romana")});
    const Raspuns r = apel(C, "LoginZROrvell", {QStringLiteral("OP0000")});
    EXPECT_EQ(r.status, 503);
    EXPECT_EQ(r.eroare, QStringLiteral("Serverul este ocupat. Încercați din nou peste puțin timp."));
    EXPECT_FALSE(EsteEsecDeTransport(r.eroare));
    EXPECT_TRUE(numar.acceptsANewConnection());
    // Those logged in work on; a device that logs off makes room.
    EXPECT_EQ(ok(A, "InregProdFinit_PrelucreazaCodBare", {codFereastra(1)}).value(1).toInt(), 1);
    ok(B, "LogOffZROrvell");
    EXPECT_EQ(buget->Folosite(), 1);
    EXPECT_EQ(ok(C, "LoginZROrvell", {QStringLiteral("OP0000")}), QVariantList{true});
}

TEST_P(ServerPendarLive, AnIdleDeviceGivesItsConnectionBackAndKeepsItsOperator) {
    const auto buget = std::make_shared<TBugetConexiuni>(1);
    const TComunPendar comun{.CoreComun = nullptr, .Buget = buget, .MsInactivConexiune = 100};
    TDataSnapOrvellMobile a(optiuni(prog.path()), comun), b(optiuni(prog.path()), comun);
    ASSERT_TRUE(a.LoginZROrvell(QStringLiteral("OP1111")));
    a.SetConfigPendar(QStringLiteral("P2"));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    a.Tick();
    EXPECT_FALSE(a.dmOrvellC().ZRConn().Connected());
    EXPECT_EQ(buget->Folosite(), 0);
    // The place went to another device: the first one is told the server is busy, no more.
    ASSERT_TRUE(b.LoginZROrvell(QStringLiteral("OP2222")));
    const TMetodaPendar& loc = *MetodaPendar(u"InregProdFinit_PrelucreazaCodBare");
    EXPECT_THROW(a.Apeleaza(loc, {codFereastra(1)}), EServerOcupat);
    QDateTime t;
    b.LogOffZROrvell(t);
    // Back with its operator and configuration.
    EXPECT_EQ(a.Apeleaza(loc, {codFereastra(1)}).value(1).toInt(), 1);
    EXPECT_EQ(a.Apeleaza(loc, {QStringLiteral("RZ")}).value(0).toString(), QStringLiteral("OK"));
    EXPECT_EQ(fereastra(1, QStringLiteral("Locatie_user")).toString(), QStringLiteral("ion"));
    EXPECT_EQ(buget->Folosite(), 1);
}

INSTANTIATE_TEST_SUITE_P(Servers, ServerPendarLive, testing::liveDbServers(), testing::liveDbServerName);

} // namespace
} // namespace zr
