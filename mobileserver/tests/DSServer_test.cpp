// The remote-method hosting on loopback without a database: settings read at start, device
// authentication, one live session per device, and every method's round trip through the
// method table to a stand-in of the API object.
#include "foundation/LimitareLogin.h"
#include "foundation/ZRConnection.h"
#include "mobileserver/ServerModule.h"
#include "mobileserver/ZROrvellDSServer.h"
#include "mobileserver/api/MetodePendar.h"
#include "platform/Exceptions.h"
#include "platform/Registry.h"
#include "platform/testing/ManualClock.h"
#include "platform/testing/TemporaryRegistryRoot.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace zr {
namespace {

const QString kParola = QStringLiteral("Secret-12345");

TEST(ServerModule, SettingsReadAtStart) {
    struct Caz {
        const char* text;
        int port;      // -1: ERangeError
        int timeoutMs; // -1: ERangeError
    };
    // The same text is read once as a port and once as a timeout in minutes. Empty or non-numeric
    // text gives the defaults, and a timeout of zero or less does too. The timeout must fit a
    // signed 32-bit count of milliseconds: 35791 * 60000 = 2147460000 is below 2147483647, while
    // 35792 * 60000 = 2147520000 is above it and raises ERangeError.
    const Caz cazuri[] = {{"", 57000, 600000}, {"abc", 57000, 600000},       {"65535", 65535, -1},
                          {"65536", -1, -1},   {"-1", -1, 600000},           {"0", 0, 600000},
                          {"10", 10, 600000},  {"35791", 35791, 2147460000}, {"35792", 35792, -1}};
    for (const Caz& c : cazuri) {
        const QString t = QLatin1String(c.text);
        if (c.port < 0)
            EXPECT_THROW(PortPendarSrvDinText(t), ERangeError) << c.text;
        else
            EXPECT_EQ(PortPendarSrvDinText(t), c.port) << c.text;
        if (c.timeoutMs < 0)
            EXPECT_THROW(SessionTimeoutMsDinText(t), ERangeError) << c.text;
        else
            EXPECT_EQ(SessionTimeoutMsDinText(t), c.timeoutMs) << c.text;
    }
    EXPECT_EQ(TitluServerModule(), QStringLiteral("ZROrvell PendarSrv 17.1.61"));

    testing::TemporaryRegistryRoot root;
    EXPECT_EQ(CitesteSetariServerModule().PortPendarSrv, 57000); // no key at all
    Registry r(RegistryRoot::LocalMachine);
    ASSERT_TRUE(r.OpenKey(kCheieRegistryZROrvell, true));
    r.WriteString(QStringLiteral("PortPendarSrv"), QStringLiteral("57100"));
    r.WriteString(QStringLiteral("PendarSrv_Parola"), kParola);
    const TSetariServerModule s = CitesteSetariServerModule();
    EXPECT_EQ(s.PortPendarSrv, 57100);
    EXPECT_EQ(s.SessionTimeoutMs, 600000);
    EXPECT_EQ(s.Parola, kParola);
    // The shared password is kept apart, readable by its owner only.
    QFile fisier(Registry::fileName(RegistryRoot::LocalMachine));
    ASSERT_TRUE(fisier.open(QIODevice::ReadOnly));
    EXPECT_FALSE(fisier.readAll().contains(kParola.toUtf8()));
    // The mask keeps just the group and other read bits, so the comparison with an empty set fails
    // if either is present, whatever the owner may do.
    EXPECT_EQ(QFile::permissions(Registry::secretFileName(RegistryRoot::LocalMachine)) &
                  (QFileDevice::ReadOther | QFileDevice::ReadGroup),
              QFileDevice::Permissions());
}

// Answers every method with sample values of its output types and counts its objects.
class Ecou : public TExecutantPendar {
public:
    // Static because the module's factory creates the objects and the tests never hold one; atomic
    // because calls may run on several server threads. TearDown expects this count back at zero,
    // which catches an object that outlives its module.
    static inline std::atomic<int> vii{0};
    static inline std::atomic<int> ecusoane{0}; // badges that reached the API object
    Ecou() { ++vii; }
    ~Ecou() override { --vii; }
    QVariantList Apeleaza(const TMetodaPendar& m, const QVariantList& in) override {
        // Badges starting with OP9 are refused and others accepted, so OP1111 logs in and OP9999
        // counts as a wrong guess. The counter moves in both cases, since it measures how many
        // badges got past the throttle.
        if (m.Nume == QLatin1String("LoginZROrvell")) {
            ++ecusoane;
            return {!in.value(0).toString().startsWith(QLatin1String("OP9"))}; // the guesses
        }
        // One chosen input makes the method fail with a database error, which lets a test follow
        // the error's wording to the device and to the log.
        if (m.Nume == QLatin1String("SetLanguage") && in.value(0).toString() == QLatin1String("boom"))
            throw EDatabaseServerError(QStringLiteral("Lock wait Timeout exceeded"));
        QVariantList out;
        for (TTipParamPendar t : m.TipuriIesiri())
            out.append(exemplu(t, in));
        return out;
    }
    // Static and dependent on its arguments alone, so the round-trip test can compute the expected
    // outputs with the same function that the server side used.
    static QVariant exemplu(TTipParamPendar t, const QVariantList& in) {
        switch (t) {
        case TTipParamPendar::String:
            return QStringLiteral("ecou:") + (in.isEmpty() ? QString() : in[0].toString());
        case TTipParamPendar::Integer:
            // An integer input comes back increased by one, 41 as 42, which shows that the number
            // itself made the trip. With no integer first the answer is 7.
            return in.value(0).typeId() == QMetaType::Int ? in[0].toInt() + 1 : 7;
        case TTipParamPendar::Boolean:
            return true;
        case TTipParamPendar::DateTime:
            return QDateTime(QDate(2026, 3, 10), QTime(10, 0));
        }
        return {};
    }
};

class DSServerLoopback : public ::testing::Test {
protected:
    QTemporaryDir temp;
    std::unique_ptr<TDataModuleDSServer> modul;
    std::unique_ptr<TServerApiPendar> server;
    std::unique_ptr<httplib::Client> client;
    // The module receives a raw pointer to this object, so it must live as long as the module
    // does; TearDown drops the module before the fixture's members are destroyed.
    std::unique_ptr<TLimitareLogin> limitare; // set by a fixture that tests the throttle
    std::mutex jurnalLock;
    QStringList jurnal;

    void SetUp() override {
        WebServerSettings s;
        s.bindAddress = QStringLiteral("127.0.0.1");
        s.tempFolder = temp.path();
        s.sessionTimeoutMs = 86400000;
        // The module gets a factory instead of an object, because it creates API objects on its
        // own when sessions need them.
        modul = std::make_unique<TDataModuleDSServer>(s, kParola, [] { return std::make_unique<Ecou>(); });
        // Set before the server starts, so no call can arrive while the throttle and the log are
        // still missing. In the plain fixture the pointer is null and these tests run without a
        // throttle.
        modul->SetLimitare(limitare.get(), [this](const QString& t) {
            const std::lock_guard<std::mutex> lock(jurnalLock);
            jurnal.append(t);
        });
        server = std::make_unique<TServerApiPendar>(s, *modul);
        ASSERT_TRUE(server->start());
        client = std::make_unique<httplib::Client>("127.0.0.1", server->port());
    }
    void TearDown() override {
        // The order matters: the client's connection closes first, then the server stops, and the
        // module it refers to goes last. Only after that can the count of live API objects be
        // expected to be zero.
        client.reset();
        server.reset();
        modul.reset();
        EXPECT_EQ(Ecou::vii.load(), 0);
    }

    // A status of 0 means that no HTTP reply came at all, which no expected status can match.
    struct Apel {
        int status = 0;
        QByteArray corp, sesiune;
    };
    Apel post(const QString& metoda, const QByteArray& corp, const QString& user, const QString& parola,
              const QByteArray& sesiune = {}) {
        httplib::Headers h;
        // A null user sends no Authorization header. The test is isNull and not isEmpty, so an
        // empty but non-null name would still send one.
        if (!user.isNull())
            h.emplace("Authorization", "Basic " + (user + u':' + parola).toUtf8().toBase64().toStdString());
        if (!sesiune.isEmpty())
            h.emplace("Pragma", sesiune.toStdString());
        const auto r = client->Post((kCaleMetodaPendar + metoda).toStdString(), h, corp.toStdString(),
                                    "application/json");
        Apel a;
        if (!r)
            return a;
        a.status = r->status;
        a.corp = QByteArray::fromStdString(r->body);
        a.sesiune = QByteArray::fromStdString(r->get_header_value("Pragma"));
        return a;
    }
    Apel login(const QString& device, const QByteArray& sesiune = {}) {
        return post(QStringLiteral("LoginZROrvell"), QByteArrayLiteral("[\"OP1111\"]"),
                    kPrefixUtilizatorPendar + device, kParola, sesiune);
    }
};

TEST_F(DSServerLoopback, EveryMethodRoundTripsThroughTheTable) {
    const Apel l = login(QStringLiteral("D1"));
    ASSERT_EQ(l.status, 200) << l.corp.constData();
    ASSERT_TRUE(l.sesiune.startsWith("dssession="));
    for (const TMetodaPendar& m : MetodePendar()) {
        QVariantList in;
        // Inputs that are not integers are sent as text with a letter outside ASCII, so a wrong
        // encoding in either direction would make the echoed value differ.
        for (TTipParamPendar t : m.TipuriIntrari())
            in.append(t == TTipParamPendar::Integer ? QVariant(41) : QVariant(QStringLiteral("cod-ș")));
        const Apel a = post(m.Nume, CererePendarInJson(m, in), kPrefixUtilizatorPendar + QStringLiteral("D1"),
                            kParola, l.sesiune);
        ASSERT_EQ(a.status, 200) << m.Nume.toStdString() << a.corp.constData();
        QVariantList out;
        QString eroare;
        ASSERT_TRUE(IesiriPendarDinJson(m, a.corp, out, eroare)) << eroare.toStdString();
        QVariantList asteptat;
        for (TTipParamPendar t : m.TipuriIesiri())
            asteptat.append(Ecou::exemplu(t, in));
        EXPECT_EQ(out, asteptat) << m.Nume.toStdString();
    }
    // All the calls named the session of the first login, so going through the whole table must
    // not have opened another.
    EXPECT_EQ(modul->NumarSesiuni(), 1);
}

TEST_F(DSServerLoopback, DevicesAreAuthenticatedByPrefixAndPassword) {
    struct Caz {
        QString user, parola;
        int status;
    };
    const QString p = kPrefixUtilizatorPendar;
    const Caz cazuri[] = {
        {p + QStringLiteral("D1"), kParola, 200},
        {p + QStringLiteral("D1"), kParola.toLower(), 401},
        {p.toLower() + QStringLiteral("D1"), kParola, 401}, // the prefix's case counts
        {p, kParola, 401},                                  // no device identifier
        {QStringLiteral("D1"), kParola, 401},
        {QString(), QString(), 401}, // no Authorization header
    };
    for (const Caz& c : cazuri) {
        const Apel a = post(QStringLiteral("KeppAlive"), QByteArray(), c.user, c.parola);
        EXPECT_EQ(a.status, c.status) << c.user.toStdString();
        // Refusals must carry a JSON error as well as the status, because the app reads its
        // message from the body.
        if (c.status == 401) {
            EXPECT_TRUE(a.corp.contains("\"error\""));
        }
    }
    EXPECT_TRUE(modul->UserAuthenticate(p + QStringLiteral("X"), kParola));
    EXPECT_EQ(TDataModuleDSServer::DeviceIdFromUserName(p + QStringLiteral("ABC")), QStringLiteral("ABC"));
    EXPECT_EQ(TDataModuleDSServer::DeviceIdFromUserName(p), QString());

    EXPECT_EQ(post(QStringLiteral("NuExista"), "[]", p + QStringLiteral("D1"), kParola).status, 404);
    // Malformed calls are the caller's fault: 400 with the documented shape, and no session.
    const int sesiuni = modul->NumarSesiuni();
    // The method takes one string. The bodies give, in turn, a number, two strings, cut-off JSON,
    // an object, a null and a bare string outside an array.
    for (const char* corp : {"[12]", "[\"a\",\"b\"]", "[", "{\"x\":1}", "[null]", "\"text\""}) {
        const Apel rau = post(QStringLiteral("LoginZROrvell"), corp, p + QStringLiteral("D9"), kParola);
        EXPECT_EQ(rau.status, 400) << corp;
        QString eroare;
        QVariantList out;
        EXPECT_FALSE(IesiriPendarDinJson(*MetodaPendar(u"LoginZROrvell"), rau.corp, out, eroare)) << corp;
        EXPECT_TRUE(eroare.startsWith(QStringLiteral("Bad call of LoginZROrvell"))) << corp;
    }
    // An integer parameter does not accept digits in quotes: "7" is a JSON string and is refused,
    // not converted.
    EXPECT_EQ(
        post(QStringLiteral("Livrare_SetNrDispLivrare"), "[\"7\"]", p + QStringLiteral("D9"), kParola).status,
        400);
    // The refused calls came from D9, which had no session before, so an unchanged count shows
    // that the inputs are checked before a session is opened.
    EXPECT_EQ(modul->NumarSesiuni(), sesiuni);
}

TEST_F(DSServerLoopback, ALoginAgainEndsTheDevicesEarlierSessionAtOnce) {
    const Apel a = login(QStringLiteral("D1"));
    const Apel b = login(QStringLiteral("D2"));
    ASSERT_EQ(modul->NumarSesiuni(), 2);
    const Apel a2 = login(QStringLiteral("D1"));
    ASSERT_EQ(a2.status, 200);
    EXPECT_NE(a2.sesiune, a.sesiune);
    EXPECT_EQ(modul->NumarSesiuni(), 2);
    // GetDeviceSession returns the bare identifier, so the first ten characters of the header,
    // "dssession=", are cut off before comparing.
    EXPECT_EQ(modul->GetDeviceSession(QStringLiteral("D1")).toLatin1(), a2.sesiune.mid(10));
    // The replaced session must be refused, not silently renewed; otherwise an older client could
    // push out the newer login of the same device.
    const Apel vechi = login(QStringLiteral("D1"), a.sesiune);
    EXPECT_EQ(vechi.status, 401);
    EXPECT_EQ(login(QStringLiteral("D1"), a2.sesiune).status, 200);
    EXPECT_EQ(login(QStringLiteral("D2"), b.sesiune).status, 200);
    // Another device cannot borrow a session.
    EXPECT_EQ(login(QStringLiteral("D2"), a2.sesiune).status, 401);
}

TEST_F(DSServerLoopback, ServerErrorsAreNotWordedAsTransportFailures) {
    const Apel l = login(QStringLiteral("D1"));
    const Apel a = post(QStringLiteral("SetLanguage"), "[\"boom\"]",
                        kPrefixUtilizatorPendar + QStringLiteral("D1"), kParola, l.sesiune);
    EXPECT_EQ(a.status, 500);
    QVariantList out;
    QString eroare;
    EXPECT_FALSE(IesiriPendarDinJson(*MetodaPendar(u"SetLanguage"), a.corp, out, eroare));
    EXPECT_FALSE(EsteEsecDeTransport(eroare)) << eroare.toStdString();
    // The device is told what happened; the database's words are in the log under the reference.
    EXPECT_FALSE(eroare.contains(QStringLiteral("Lock wait")));
    const qsizetype ref = eroare.indexOf(QStringLiteral("(ref. "));
    ASSERT_GE(ref, 0) << eroare.toStdString();
    const std::lock_guard<std::mutex> lock(jurnalLock);
    // The reference is the eight characters after "(ref. ", which is itself six characters long,
    // hence ref + 6. Exactly one log line must pair that reference with the database's message, so
    // support can find it from what the device shows.
    EXPECT_EQ(
        jurnal.filter(QStringLiteral("ref ") + eroare.mid(ref + 6, 8) + QStringLiteral(": Lock wait")).size(),
        1);
}

// Repeats the loopback set-up with a login limiter in place. Its helpers send calls in parallel
// and count log lines, while the manual clock decides how much waiting time has passed.
class DSServerLimitare : public DSServerLoopback {
public:
    testing::ManualClock ceas;
    void SetUp() override {
        // The limiter must exist before the base SetUp runs, because that is where its pointer is
        // handed to the module; created later, it would leave the module with null.
        limitare = std::make_unique<TLimitareLogin>(TSetariLimitare{}, ceas.source());
        DSServerLoopback::SetUp();
    }
    qsizetype randuri(const QString& AText) {
        const std::lock_guard<std::mutex> lock(jurnalLock);
        return jurnal.filter(AText).size();
    }
    // Thirty calls at once, each on a connection of its own; their statuses.
    std::vector<int> treizeciDeodata(const std::function<Apel(DSServerLimitare&)>& AApel) {
        // Sized in advance so that each thread writes its own element and the vector never grows
        // meanwhile; this is why the statuses need no lock.
        std::vector<int> stari(30);
        std::vector<std::thread> fire;
        std::atomic<bool> start{false};
        for (int i = 0; i < 30; ++i)
            fire.emplace_back([&, i] {
                // The threads hold here until all thirty exist. Started one by one without this
                // gate, the early calls could finish before the later ones began, and the race for
                // the five allowed checks would not be tested.
                while (!start.load())
                    std::this_thread::yield();
                stari[static_cast<size_t>(i)] = AApel(*this).status;
            });
        start = true;
        // Joining first makes all the statuses complete and visible to this thread before they are
        // returned.
        for (auto& f : fire)
            f.join();
        return stari;
    }
    Apel postNou(const QString& metoda, const QByteArray& corp, const QString& user, const QString& parola,
                 const QByteArray& sesiune = {}) {
        // A client of its own gives the call its own connection. Through the fixture's shared
        // client the thirty calls would wait for one another.
        httplib::Client c("127.0.0.1", server->port());
        httplib::Headers h{
            {"Authorization", "Basic " + (user + u':' + parola).toUtf8().toBase64().toStdString()}};
        if (!sesiune.isEmpty())
            h.emplace("Pragma", sesiune.toStdString());
        const auto r =
            c.Post((kCaleMetodaPendar + metoda).toStdString(), h, corp.toStdString(), "application/json");
        return r ? Apel{r->status, QByteArray::fromStdString(r->body), {}} : Apel{};
    }
};

TEST_F(DSServerLimitare, ThirtyWrongPasswordsOrBadgesAtOnceAreCheckedAtMostFiveTimes) {
    const QString d1 = kPrefixUtilizatorPendar + QStringLiteral("D1");
    const std::vector<int> parole = treizeciDeodata([&](DSServerLimitare& f) {
        return f.postNou(QStringLiteral("KeppAlive"), {}, d1, QStringLiteral("gresit"));
    });
    // Five calls may reach the password check and get 401; the other 25 are turned away with 429
    // before it, which makes up the thirty.
    EXPECT_EQ(std::count(parole.begin(), parole.end(), 401), 5);
    EXPECT_EQ(std::count(parole.begin(), parole.end(), 429), 25);
    // The comma ends the text of a checked refusal, so this filter does not also count the
    // throttled lines of the next one.
    EXPECT_EQ(randuri(QStringLiteral("device password,")), 5);
    EXPECT_EQ(randuri(QStringLiteral("device password (throttled)")), 25);
    EXPECT_EQ(randuri(QStringLiteral("gresit")), 0) << "the log shows only the first two characters";

    // The right password waits too until the address's wait has run out.
    EXPECT_EQ(login(QStringLiteral("D1")).status, 429);
    // Moves the limiter's clock past the wait without sleeping. The same login that has just got
    // 429 must now succeed.
    ceas.advance(std::chrono::minutes(2));
    const Apel l = login(QStringLiteral("D1"));
    ASSERT_EQ(l.status, 200);

    // The counter is static and the login above has already raised it, so it starts again from
    // zero before the guesses.
    Ecou::ecusoane = 0;
    const std::vector<int> ecusoane = treizeciDeodata([&](DSServerLimitare& f) {
        return f.postNou(QStringLiteral("LoginZROrvell"), "[\"OP9999\"]", d1, kParola, l.sesiune);
    });
    EXPECT_EQ(Ecou::ecusoane.load(), 5);
    EXPECT_EQ(std::count(ecusoane.begin(), ecusoane.end(), 429), 25);
    // Checked and throttled attempts are both logged, 5 + 25 = 30 lines, each with the badge cut
    // to its first two characters.
    EXPECT_EQ(randuri(QStringLiteral("code OP*")), 30);
    EXPECT_EQ(randuri(QStringLiteral("9999")), 0);
}

TEST_F(DSServerLimitare, AThousandBadgeGuessesTakeHours) {
    const QString d1 = kPrefixUtilizatorPendar + QStringLiteral("D1");
    const Apel l = login(QStringLiteral("D1"));
    ASSERT_EQ(l.status, 200);
    const auto inceput = ceas.now();
    // Counts the guesses that were really checked, meaning answered with 200. A throttled call
    // does not raise it.
    int verificate = 0;
    // The clock moves on by half a minute whenever the server says to wait; bounded in calls.
    for (int apel = 0; apel < 20000 && verificate < 1000; ++apel) {
        // The badge depends on the checked guesses, so a throttled one is sent again after the
        // wait. The thousand values run from OP9999 down to OP9000 and all start with OP9, which
        // Ecou refuses.
        const QByteArray cod = "[\"OP" + QByteArray::number(9999 - verificate) + "\"]";
        const Apel a = post(QStringLiteral("LoginZROrvell"), cod, d1, kParola, l.sesiune);
        if (a.status == 429)
            ceas.advance(std::chrono::seconds(30));
        else if (a.status == 200)
            ++verificate;
        else
            FAIL() << a.status << a.corp.constData();
    }
    ASSERT_EQ(verificate, 1000);
    // The clock moves just by the 30-second steps above, so ten hours means at least 36000 / 30 =
    // 1200 throttled calls. With the 1000 checked ones that stays well within the bound of 20000.
    EXPECT_GE(ceas.now() - inceput, std::chrono::hours(10));
    // The right badge is let in once the wait is over, and clears the count.
    ceas.advance(std::chrono::minutes(2));
    EXPECT_EQ(post(QStringLiteral("LoginZROrvell"), "[\"OP1111\"]", d1, kParola, l.sesiune).corp,
              QByteArrayLiteral("{\"result\":[true]}"));
    // If the accepted badge had not cleared the count of failures, this next call could still meet
    // the throttle and get 429.
    EXPECT_EQ(post(QStringLiteral("LoginZROrvell"), "[\"OP0001\"]", d1, kParola, l.sesiune).status, 200);
}

TEST_F(DSServerLoopback, KeptAliveCallsAnswerAtOnceAndRefusalsKeepTheErrorShape) {
    const Apel l = login(QStringLiteral("D1"));
    ASSERT_EQ(l.status, 200);
    std::vector<std::chrono::microseconds> durate;
    for (int i = 0; i < 200; ++i) {
        // A steady clock is used because a change of the system time during the run would distort
        // the durations.
        const auto t0 = std::chrono::steady_clock::now();
        const Apel a = post(QStringLiteral("KeppAlive"), "[]", kPrefixUtilizatorPendar + QStringLiteral("D1"),
                            kParola, l.sesiune);
        ASSERT_EQ(a.status, 200) << i;
        durate.push_back(
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0));
    }
    // A peer's delayed acknowledgement would hold every call back by 40 ms; the fastest fifth
    // shows it even on a machine busy with other tests.
    std::nth_element(durate.begin(), durate.begin() + 40, durate.end());
    // After nth_element, index 40 holds the value that would stand there in sorted order, with
    // forty calls no slower before it: a fifth of the 200. The limit of 5 ms lies far below a 40
    // ms delay, so the two cannot be confused.
    EXPECT_LT(durate[40], std::chrono::microseconds(5000)) << "a kept-alive call waits for nothing";

    // The transport's own refusals are worded as the app reads every error.
    const Apel mare = post(QStringLiteral("KeppAlive"), QByteArray(2 << 20, 'x'),
                           kPrefixUtilizatorPendar + QStringLiteral("D1"), kParola, l.sesiune);
    // The body is 2 << 20 bytes, or 2 MiB, which is over the server's limit, so the call is
    // refused for its size before its content matters.
    EXPECT_EQ(mare.status, 413);
    EXPECT_TRUE(QJsonDocument::fromJson(mare.corp).object().contains(QStringLiteral("error")))
        << mare.corp.constData();
    // Methods are called by POST alone. A GET on an existing method's path must give 405 with an
    // error body, not 404 or an empty page.
    const auto get = client->Get((kCaleMetodaPendar + QStringLiteral("KeppAlive")).toStdString());
    ASSERT_TRUE(get);
    EXPECT_EQ(get->status, 405);
    EXPECT_TRUE(QByteArray::fromStdString(get->body).contains("\"error\""));
}

TEST(DSServerTls, ServesOverTlsWhenACertificateIsSet) {
    QTemporaryDir d;
    const QString cert = d.filePath(QStringLiteral("cert.pem")), key = d.filePath(QStringLiteral("key.pem"));
    QProcess o;
    // Creates a self-signed certificate valid for one day, with an unencrypted key (-nodes) so
    // that the server can load it without asking for a passphrase.
    o.start(QStringLiteral("openssl"),
            {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
             QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"), key,
             QStringLiteral("-out"), cert, QStringLiteral("-days"), QStringLiteral("1"),
             QStringLiteral("-subj"), QStringLiteral("/CN=localhost")});
    ASSERT_TRUE(o.waitForFinished(60000));
    ASSERT_EQ(o.exitCode(), 0);
    WebServerSettings s;
    s.bindAddress = QStringLiteral("127.0.0.1");
    s.tempFolder = d.filePath(QStringLiteral("temp"));
    s.certificateFile = cert;
    s.keyFile = key;
    TDataModuleDSServer modul(s, kParola, [] { return std::make_unique<Ecou>(); });
    // Declared after the module it refers to, so it is destroyed first; the reverse order would
    // leave a running server with a dangling reference.
    TServerApiPendar server(s, modul);
    ASSERT_TRUE(server.start());
    EXPECT_TRUE(server.tls());
    httplib::SSLClient c("127.0.0.1", server.port());
    // No authority vouches for a self-signed certificate, so with verification on the client would
    // drop the connection before the call.
    c.enable_server_certificate_verification(false);
    const std::string auth =
        "Basic " +
        (kPrefixUtilizatorPendar + QStringLiteral("D1:") + kParola).toUtf8().toBase64().toStdString();
    const auto r = c.Post((kCaleMetodaPendar + QStringLiteral("KeppAlive")).toStdString(),
                          {{"Authorization", auth}}, "", "application/json");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    // Plain HTTP is not served on that port.
    httplib::Client plain("127.0.0.1", server.port());
    // A TLS port may leave a plain request unanswered, so a short read timeout keeps the test from
    // hanging on it.
    plain.set_read_timeout(2, 0);
    const auto p = plain.Post((kCaleMetodaPendar + QStringLiteral("KeppAlive")).toStdString(),
                              {{"Authorization", auth}}, "", "application/json");
    // Both a broken connection and an error status are acceptable here; the one outcome ruled out
    // is a served call.
    EXPECT_TRUE(!p || p->status != 200);
}

} // namespace
} // namespace zr
