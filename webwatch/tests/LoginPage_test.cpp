// The login page's language over loopback, with the program's installed translation tables: the
// cookie names a language only when it is installed, and a change keeps the session.
#include "platform/testing/TemporaryRegistryRoot.h"
#include "support/TabWebWatch.h"
#include "webwatch/ServerController.h"
#include "webwatch/UserSessionUnit.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zr {
namespace {

// Gives each test its own registry root, temporary folder and running server. The server is
// declared last, so it is destroyed first, while the folder and registry it works with still
// exist.
class LoginPage : public ::testing::Test {
protected:
    testing::TemporaryRegistryRoot registru;
    QTemporaryDir temp;
    std::unique_ptr<WebServer> web;

    void SetUp() override {
        TOptiuniWebWatch o;
        o.OptiuniCore.CaleProgram = QStringLiteral(ZR_WEBWATCH_DIR);
        // The three folder arguments point at the temporary folder because these tests talk only
        // to the /api addresses and load no page files.
        WebServerSettings w = SetariServerWebWatch(TSetariWebServer{}, temp.path(), temp.path(), temp.path());
        w.bindAddress = QStringLiteral("127.0.0.1");
        // Port 0 lets the system choose a free port; deschide() asks the started server which one
        // it got.
        w.port = 0;
        w.tempFolder = temp.filePath(QStringLiteral("temp"));
        web = std::make_unique<WebServer>(w, FabricaSesiuniWebWatch(o), WebLogger{});
        ASSERT_TRUE(web->start());
    }
    // The cookie is set before the post, because the request that creates the session is the one
    // that has to carry it.
    test::Tab deschide(const QString& ACookie) {
        test::Tab t;
        t.port = web->port();
        t.cookie = ACookie;
        t.post("/api/session", {});
        return t;
    }
};

TEST_F(LoginPage, TheLanguageCookieIsUsedOnlyForAnInstalledLanguage) {
    struct Caz {
        const char* cookie;
        const char* selectat;
        const char* eticheta;
    };
    // The cookie stores the plain name Romana while the list shows Română. The third value is a
    // percent-encoded path; like Klingon it matches no installed language and leaves the page in
    // English.
    const Caz cazuri[] = {
        {"", "English", "User"},
        {"ZROrvell_WebServer_Lang=Klingon", "English", "User"},
        {"ZROrvell_WebServer_Lang=..%2F..%2Fetc", "English", "User"},
        {"ZROrvell_WebServer_Lang=Romana", "Română", "Utilizator"},
    };
    for (const Caz& c : cazuri) {
        SCOPED_TRACE(c.cookie);
        const test::Tab t = deschide(QString::fromUtf8(c.cookie));
        EXPECT_EQ(t.pagina(), QStringLiteral("login"));
        EXPECT_EQ(t.ultim("options", QStringLiteral("iwcbxLimba"), "selected"),
                  QString::fromUtf8(c.selectat));
        EXPECT_EQ(t.ultim("text", QStringLiteral("IWLabelUser"), "text"), QString::fromUtf8(c.eticheta));
    }
}

TEST_F(LoginPage, ChangingTheLanguageTranslatesAtOnceAndKeepsItFor999Days) {
    test::Tab t = deschide({});
    const QString token = t.token;
    t.post("/api/event",
           {{QStringLiteral("event"), QStringLiteral("change")},
            {QStringLiteral("control"), QStringLiteral("iwcbxLimba")},
            {QStringLiteral("params"), QJsonObject{{QStringLiteral("value"), QStringLiteral("Română")}}}});
    EXPECT_EQ(t.ultim("text", QStringLiteral("IWLabelUser"), "text"), QStringLiteral("Utilizator"));
    // setCookie holds the cookies of the latest answer, so one change of language must produce
    // exactly one.
    ASSERT_EQ(t.setCookie.size(), 1) << t.setCookie.join(u'|').toStdString();
    const QString c = t.setCookie.first();
    EXPECT_TRUE(c.startsWith(QStringLiteral("ZROrvell_WebServer_Lang=Romana;"))) << c.toStdString();
    // 999 days are 999 * 24 * 3600 = 86313600 seconds.
    EXPECT_TRUE(c.contains(QStringLiteral("Max-Age=%1").arg(999LL * 24 * 3600))) << c.toStdString();
    // The session goes on: the next event is answered, not restarted.
    t.post("/api/event",
           {{QStringLiteral("event"), QStringLiteral("change")},
            {QStringLiteral("control"), QStringLiteral("iwcbxLimba")},
            {QStringLiteral("params"), QJsonObject{{QStringLiteral("value"), QStringLiteral("English")}}}});
    // An unchanged token shows that the same session translated its page twice.
    EXPECT_EQ(t.token, token);
    EXPECT_EQ(t.ultim("text", QStringLiteral("IWLabelUser"), "text"), QStringLiteral("User"));
    // A name that is not offered changes nothing.
    t.post("/api/event",
           {{QStringLiteral("event"), QStringLiteral("change")},
            {QStringLiteral("control"), QStringLiteral("iwcbxLimba")},
            {QStringLiteral("params"), QJsonObject{{QStringLiteral("value"), QStringLiteral("Klingon")}}}});
    EXPECT_TRUE(t.setCookie.isEmpty());
}

} // namespace
} // namespace zr
