// The web station in chromium on live servers: the browser script plays the worker, this test
// holds the server and checks what reached the database.
#include "platform/testing/BrowserScript.h"
#include "support/WebStationLive.h"

namespace zr::test {
namespace {

class WebStationBrowser : public WebStationLive {};

TEST_P(WebStationBrowser, WorkerLogsInByBadgeAndRecordsAReading) {
    WebServerSettings w = setari();
    w.sessionTimeoutMs = 4000;
    porneste(w, optiuni());
    // A second server whose white list holds another address only.
    WebServerSettings r = setari();
    r.whiteList = {QStringLiteral("10.9.9.9")};
    WebServer refuzat(r, [](const WebSessionInfo&) -> std::unique_ptr<WebSessionHandler> { return nullptr; });
    ASSERT_TRUE(refuzat.start());

    const QString fer = fereastraNecitita(2);
    ASSERT_FALSE(fer.isEmpty());
    const QString out = QStringLiteral(ZR_TEST_OUTPUT_DIR "/webstation-") +
                        (pg() ? QStringLiteral("postgresql") : QStringLiteral("mariadb"));
    const QJsonObject arg{
        {QStringLiteral("url"), QStringLiteral("http://127.0.0.1:%1/").arg(web->port())},
        {QStringLiteral("refusedUrl"), QStringLiteral("http://127.0.0.1:%1/").arg(refuzat.port())},
        {QStringLiteral("out"), out},
        {QStringLiteral("conf"), QStringLiteral("CONF:W1")},
        {QStringLiteral("confName"), QStringLiteral("Post web sudură")},
        {QStringLiteral("badge"), QStringLiteral("OP1111")},
        {QStringLiteral("user"), QStringLiteral("ion")},
        {QStringLiteral("window"), fer},
        {QStringLiteral("notFound"), QStringLiteral("ZZ99999999")},
        {QStringLiteral("idleMs"), w.sessionTimeoutMs}};
    ASSERT_TRUE(testing::runBrowserScript(
        QStringLiteral(ZR_WEBSTATION_SOURCE_DIR "/tests/browser/station.e2e.mjs"), arg));

    EXPECT_GE(citiri(fer, 2, QStringLiteral("ion")), 1);
    ASSERT_TRUE(asteapta([&] { return sesiuniFoldere() <= 1; }));
    // LOGOFF and the idle time-out each wrote the operator's "Logout" row.
    EXPECT_EQ(randuriLogout(QStringLiteral("ion")), 2);
    EXPECT_TRUE(QFile::exists(out + QStringLiteral("/main.png")));
}

INSTANTIATE_TEST_SUITE_P(Servers, WebStationBrowser, testing::liveDbServers(), testing::liveDbServerName);

} // namespace
} // namespace zr::test
