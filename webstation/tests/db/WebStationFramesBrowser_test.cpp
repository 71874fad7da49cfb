// The station frames in chromium on live servers: the browser script plays the worker; this test
// holds the server and checks what reached the database.
#include "support/FramesLayout.h"

#include <QProcess>

namespace zr::test {
namespace {

class WebStationFramesBrowser : public WebStationLive {};

TEST_P(WebStationFramesBrowser, AScanFillsEveryFrameInTheBrowser) {
    configureazaFrame(db(), P());
    porneste(setari(), optiuni());
    const QString fer = fereastraNecitita(3);
    ASSERT_FALSE(fer.isEmpty());
    tabelPentruFereastra(db(), P(), T("profile"), fer);
    const QString out = QStringLiteral(ZR_TEST_OUTPUT_DIR "/webstation-frames-") +
                        (pg() ? QStringLiteral("postgresql") : QStringLiteral("mariadb"));
    const QJsonObject arg{{QStringLiteral("url"), QStringLiteral("http://127.0.0.1:%1/").arg(web->port())},
                          {QStringLiteral("out"), out},
                          {QStringLiteral("badge"), QStringLiteral("OP1111")},
                          {QStringLiteral("window"), fer}};
    QProcess node;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZR_NODE_MODULES"), QStringLiteral(ZR_NODE_MODULES));
    node.setProcessEnvironment(env);
    node.setProcessChannelMode(QProcess::MergedChannels);
    node.start(QStringLiteral("node"),
               {QStringLiteral(ZR_WEBSTATION_SOURCE_DIR "/tests/browser/frames.e2e.mjs"),
                QString::fromUtf8(QJsonDocument(arg).toJson(QJsonDocument::Compact))});
    ASSERT_TRUE(node.waitForStarted());
    if (!node.waitForFinished(180000)) {
        node.kill(); // never leave the browser behind
        node.waitForFinished(5000);
        FAIL() << QString::fromUtf8(node.readAll()).toStdString();
    }
    const QString log = QString::fromUtf8(node.readAll());
    ASSERT_EQ(node.exitCode(), 0) << log.toStdString();

    EXPECT_GE(citiri(fer, 3, QStringLiteral("ion")), 1);
    // Text 20 typed in the browser reached every window of the order.
    const QString doc2 = db().scalar(QStringLiteral("SELECT NumeFisFerestre2 FROM ") + T("ferestre") +
                                         QStringLiteral(" WHERE CodBare=:c"),
                                     {{QStringLiteral("c"), fer}})
                             .toString();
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
