// The proxy over the real remote-method server on loopback, with a stand-in behind it: plain
// and TLS, the device's session, and which failures are refusals and which are transport.
#include "mobileapp/ZRDSOrvellClientMob.h"
#include "mobileserver/ZROrvellDSServer.h"

#include <QProcess>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>

namespace zr {
namespace {

const QString kParola = QStringLiteral("Transport-1");

// Answers every method with its empty outputs; LoginZROrvell is true for "OP1111".
class Ecou : public TExecutantPendar {
public:
    // The count is static because the test never holds the object the server builds. It is atomic
    // since the server may build one on another thread, and it is not set back between tests, so a
    // test compares it with a value taken beforehand.
    static inline std::atomic<int> sesiuni{0};
    Ecou() { ++sesiuni; }
    QVariantList Apeleaza(const TMetodaPendar& m, const QVariantList& in) override {
        // Gives a list of one value, the method's result. A login needs at least one input, since
        // in.at(0) is read without a check on the size.
        if (m.Nume == QLatin1String("LoginZROrvell"))
            return {in.at(0).toString() == QLatin1String("OP1111")};
        // An exception from the executant has to reach the device as a refusal that still carries
        // this text, which the first test looks for in the message.
        if (m.Nume == QLatin1String("SetLanguage"))
            throw Exception(QStringLiteral("no such language"));
        QVariantList o;
        // One value for each declared output, in the declared order, so the proxy can unpack them
        // by position. An Integer is 7, the number the test expects from CodUnicitatePendar; a
        // type other than the three named gets the current time.
        for (const TTipParamPendar t : m.TipuriIesiri())
            o << (t == TTipParamPendar::String    ? QVariant(QStringLiteral("x"))
                  : t == TTipParamPendar::Integer ? QVariant(7)
                  : t == TTipParamPendar::Boolean ? QVariant(true)
                                                  : QVariant(QDateTime::currentDateTime()));
        return o;
    }
};

class TransportPendar : public ::testing::Test {
protected:
    QTemporaryDir d;
    // The server is built over *modul, so the module has to outlive it. It is declared first, and
    // members are destroyed in reverse order.
    std::unique_ptr<TDataModuleDSServer> modul;
    std::unique_ptr<TServerApiPendar> server;
    TConexiunePendar con;

    // With no arguments the certificate and key paths stay empty and the server speaks plain HTTP;
    // with both files it offers TLS. It fills in con but leaves it closed, so a test can still
    // change a setting before Open.
    void porneste(const QString& cert = {}, const QString& key = {}) {
        WebServerSettings s;
        s.bindAddress = QStringLiteral("127.0.0.1");
        s.tempFolder = d.filePath(QStringLiteral("temp"));
        s.certificateFile = cert;
        s.keyFile = key;
        // The lambda is the factory for executants. As each Ecou adds one to sesiuni, the number
        // of calls to it is what the session test measures.
        modul = std::make_unique<TDataModuleDSServer>(s, kParola, [] { return std::make_unique<Ecou>(); });
        server = std::make_unique<TServerApiPendar>(s, *modul);
        ASSERT_TRUE(server->start());
        con.HostName = QStringLiteral("127.0.0.1");
        // The settings name no port, so the real one is asked of the server, after start() has
        // succeeded.
        con.Port = QString::number(server->port());
        con.DSAuthenticationUser = kPrefixUtilizatorPendar + QStringLiteral("D1");
        con.DSAuthenticationPassword = kParola;
        con.TimeoutMs = 10000;
    }
    void TearDown() override {
        // The server goes before the module it refers to; the other way round it would be left for
        // a moment with a dangling reference.
        server.reset();
        modul.reset();
    }
};

TEST_F(TransportPendar, OneSessionPerLoginAndRefusalsTyped) {
    porneste();
    con.Open();
    EXPECT_FALSE(con.Tls());
    TDataSnapOrvellMobileClient p(con);
    // Taken after Open and before the login, so the difference counts what the method calls
    // themselves create.
    const int inainte = Ecou::sesiuni;
    EXPECT_TRUE(p.LoginZROrvell(QStringLiteral("OP1111")));
    p.KeppAlive();
    // Third call through the same proxy. Had any of the three gone without the session header, the
    // server would have made another Ecou and the difference would be more than 1.
    EXPECT_EQ(p.CodUnicitatePendar(), 7);
    EXPECT_EQ(Ecou::sesiuni, inainte + 1); // the session header was sent back
    try {
        p.SetLanguage(QStringLiteral("Klingon"));
        FAIL();
    } catch (const EPendarServer& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("no such language"))) << e.message().toStdString();
    }
    // A wrong shared password is a refusal, not a lost connection.
    con.DSAuthenticationPassword = QStringLiteral("wrong");
    // Open is expected to succeed even with the wrong password; the refusal comes at the first
    // method call, as EPendarServer.
    con.Open();
    TDataSnapOrvellMobileClient q(con);
    EXPECT_THROW(q.KeppAlive(), EPendarServer);
    // Nothing listening: a transport failure, worded for older readers too.
    server.reset();
    // The proxy q is kept on purpose of the same connection, already open, so this is the failure
    // of a call in use; the Open further down covers a fresh attempt.
    try {
        q.KeppAlive();
        FAIL();
    } catch (const EPendarTransport& e) {
        EXPECT_TRUE(EsteEsecDeTransport(e.message())) << e.message().toStdString();
    }
    EXPECT_THROW(con.Open(), EPendarTransport);
}

TEST_F(TransportPendar, UsesTlsWhenTheServerOffersIt) {
    const QString cert = d.filePath(QStringLiteral("cert.pem")), key = d.filePath(QStringLiteral("key.pem"));
    QProcess o;
    o.start(QStringLiteral("openssl"),
            {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
             QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"), key,
             QStringLiteral("-out"), cert, QStringLiteral("-days"), QStringLiteral("1"),
             QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
             QStringLiteral("subjectAltName=IP:127.0.0.1")});
    // This is also false when openssl cannot be started, so a machine without it stops here and
    // not at a missing file later.
    ASSERT_TRUE(o.waitForFinished(60000));
    ASSERT_EQ(o.exitCode(), 0) << o.readAllStandardError().constData();
    porneste(cert, key);
    ASSERT_TRUE(server->tls());
    // A certificate the device does not trust is refused.
    EXPECT_THROW(con.Open(), EPendarTransport);
    EXPECT_FALSE(con.Connected());
    // The default configuration belongs to the whole process. It is kept here and put back at the
    // end, so that other tests do not go on trusting this certificate.
    const QSslConfiguration vechi = QSslConfiguration::defaultConfiguration();
    QSslConfiguration c = vechi;
    // The certificate is self-signed, so adding it as an authority is enough for its chain to be
    // accepted.
    c.addCaCertificates(cert);
    QSslConfiguration::setDefaultConfiguration(c);
    // A second connection object, made after the default has changed, with the same host, port,
    // user and password. The trusted certificate is thus the one difference from the attempt that
    // was refused.
    TConexiunePendar cu;
    cu.HostName = con.HostName;
    cu.Port = con.Port;
    cu.DSAuthenticationUser = con.DSAuthenticationUser;
    cu.DSAuthenticationPassword = kParola;
    cu.Open();
    EXPECT_TRUE(cu.Tls());
    TDataSnapOrvellMobileClient p(cu);
    EXPECT_TRUE(p.LoginZROrvell(QStringLiteral("OP1111")));
    QSslConfiguration::setDefaultConfiguration(vechi);
}

} // namespace
} // namespace zr
