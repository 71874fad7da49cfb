// The station frames in chromium on live servers: the browser script plays the worker; this test
// holds the server and checks what reached the database.
#include "platform/testing/BrowserScript.h"
#include "support/FramesLayout.h"

namespace zr::test {
namespace {

// Runs the station page in a real browser against a live database server. The test prepares the
// layout and an unread window, starts the web station, then hands its address, a badge and the
// window code to a script that does the worker's part. Once the script has succeeded, the test
// queries the database for the reading and the typed text, and looks for the screenshots on disk.
class WebStationFramesBrowser : public WebStationLive {};

TEST_P(WebStationFramesBrowser, AScanFillsEveryFrameInTheBrowser) {
    configureazaFrame(db(), P());
    porneste(setari(), optiuni());
    // Picked here and not in the script, so the queries after the run can look up the same window.
    const QString fer = fereastraNecitita(3);
    ASSERT_FALSE(fer.isEmpty());
    tabelPentruFereastra(db(), P(), T("profile"), fer);
    // One folder per server kind, so the PostgreSQL and MariaDB runs don't overwrite each other's
    // screenshots.
    const QString out = QStringLiteral(ZR_TEST_OUTPUT_DIR "/webstation-frames-") +
                        (pg() ? QStringLiteral("postgresql") : QStringLiteral("mariadb"));
    const QJsonObject arg{{QStringLiteral("url"), QStringLiteral("http://127.0.0.1:%1/").arg(web->port())},
                          {QStringLiteral("out"), out},
                          {QStringLiteral("badge"), QStringLiteral("OP1111")},
                          {QStringLiteral("window"), fer}};
    ASSERT_TRUE(testing::runBrowserScript(
        QStringLiteral(ZR_WEBSTATION_SOURCE_DIR "/tests/browser/frames.e2e.mjs"), arg));

    // A lower bound, so scanning the window more than once still passes.
    EXPECT_GE(citiri(fer, 3, QStringLiteral("ion")), 1);
    // Text 20 typed in the browser reached every window of the order.
    const QString doc2 = db().scalar(QStringLiteral("SELECT NumeFisFerestre2 FROM ") + T("ferestre") +
                                         QStringLiteral(" WHERE CodBare=:c"),
                                     {{QStringLiteral("c"), fer}})
                             .toString();
    // The value becomes a table name in the next query, which an empty one would break.
    ASSERT_FALSE(doc2.isEmpty());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT Text20 FROM ") + P() + doc2 +
                              QStringLiteral(" WHERE CodUnicElement=(SELECT CodUnicElement FROM ") +
                              T("ferestre") + QStringLiteral(" WHERE CodBare=:c)"),
                          {{QStringLiteral("c"), fer}})
                  .toString(),
              QStringLiteral("Vopsit special"));
    for (const char* s : {"/frames.png", "/frames-doc2.png", "/tracking.png"})
        EXPECT_TRUE(QFile::exists(out + QLatin1String(s))) << s;
}

INSTANTIATE_TEST_SUITE_P(Servers, WebStationFramesBrowser, testing::liveDbServers(),
                         testing::liveDbServerName);

} // namespace
} // namespace zr::test
