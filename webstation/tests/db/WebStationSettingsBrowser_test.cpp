// The settings page and the layout editor in chromium on live servers: the browser script plays
// the administrator and an operator, this test holds the server and checks what was stored.
#include "platform/testing/BrowserScript.h"
#include "support/FramesLayout.h"
#include "support/WebStationLive.h"
#include "webstation/ZRUniGUI_Utils.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace zr::test {
namespace {

// Each test prepares the database, starts the server, passes its address and the accounts to a
// browser script as JSON, and waits for the script to end before it checks anything itself. The
// checks then look outside the page: at the ConfigClient row, the uploaded sound and the pictures
// left in the output folder. Database changes go in before the script that depends on them. The
// whole suite is repeated for each live database server.
class WebStationSettingsBrowser : public WebStationLive {};

TEST_P(WebStationSettingsBrowser, AdministratorSplitsTheLayoutAndAnOperatorIsRefused) {
    QTemporaryDir fisiere;
    TOptiuniSesiuneClientSrv o = optiuni();
    o.FolderFisiere = fisiere.path();
    porneste(setari(), o);
    const QString tabel = P() + QStringLiteral("ConfigClient");
    // A bare panel without a split, so a split found at the end can only come from this run.
    db().exec(QStringLiteral("UPDATE ") + tabel + QStringLiteral(" SET Forma=:f WHERE Cod='W1'"),
              {{QStringLiteral("f"), QStringLiteral("<Base ID=\"1\"/>")}});
    const auto coloana = [&](const char* c) {
        return db()
            .scalar(QStringLiteral("SELECT ") + QLatin1String(c) + QStringLiteral(" FROM ") + tabel +
                    QStringLiteral(" WHERE Cod='W1'"))
            .toString();
    };
    // Taken before the script runs, so the comparison at the end shows whether the column moved.
    const QString denumire = coloana("Denumire");

    // One folder per kind of server, or the second run would overwrite the pictures of the first.
    const QString out = QStringLiteral(ZR_TEST_OUTPUT_DIR "/webstation-settings-") +
                        (pg() ? QStringLiteral("postgresql") : QStringLiteral("mariadb"));
    const QJsonObject arg{{QStringLiteral("url"), QStringLiteral("http://127.0.0.1:%1/").arg(web->port())},
                          {QStringLiteral("out"), out},
                          {QStringLiteral("conf"), QStringLiteral("CONF:W1")},
                          {QStringLiteral("admin"), QStringLiteral("OP0000")},
                          {QStringLiteral("operator"), QStringLiteral("OP1111")},
                          {QStringLiteral("printers"),
                           QJsonArray{QStringLiteral("HP LaserJet 400"), QStringLiteral("Zebra ZT410"),
                                      QStringLiteral("Imprimantă hală")}}};
    ASSERT_TRUE(testing::runBrowserScript(
        QStringLiteral(ZR_WEBSTATION_SOURCE_DIR "/tests/browser/settings.e2e.mjs"), arg));

    // The split the administrator saved, and nothing the operator sent.
    QMap<QString, QString> s;
    const auto root = ConstruiestePaneluriDinXML(coloana("Forma"), s, [](const QString& t) { return t; });
    // ASSERT rather than EXPECT, because Side and Center are dereferenced next and belong to a
    // split panel.
    ASSERT_TRUE(root->Split());
    EXPECT_EQ(root->Side->Region, u"west");
    EXPECT_EQ(root->Center->PanelType, 4);
    EXPECT_EQ(coloana("Denumire"), denumire);
    EXPECT_EQ(coloana("FisierSunetOK"), u"gata.wav");
    // QFileInfo gives size 0 for a missing file, so this one check covers both an absent and a
    // cut-off upload.
    EXPECT_EQ(QFileInfo(QDir(fisiere.path()).filePath(QStringLiteral("gata.wav"))).size(), 100000);
    for (const char* png : {"/settings.png", "/settings-local.png", "/layout-editor.png"})
        EXPECT_TRUE(QFile::exists(out + QLatin1String(png))) << png;
}

TEST_P(WebStationSettingsBrowser, EveryPageFitsASmallAndALargeScreen) {
    porneste(setari(), optiuni());
    const QString w = fereastraNecitita(3);
    ASSERT_FALSE(w.isEmpty());
    // The default layout first, then one that shows every frame of the station screen.
    for (const char* forma : {"default", "frames"}) {
        SCOPED_TRACE(forma);
        // The string_view compares the text, where a plain == on two char pointers would compare
        // addresses. Nothing undoes this call, so the default pass has to come first.
        if (forma == std::string_view("frames"))
            configureazaFrame(db(), P());
        const QString out =
            QStringLiteral(ZR_TEST_OUTPUT_DIR "/webstation-layout-%1-%2")
                .arg(pg() ? QStringLiteral("postgresql") : QStringLiteral("mariadb"), QLatin1String(forma));
        const QJsonObject arg{
            {QStringLiteral("url"), QStringLiteral("http://127.0.0.1:%1/").arg(web->port())},
            {QStringLiteral("out"), out},
            {QStringLiteral("conf"), QStringLiteral("CONF:W1")},
            {QStringLiteral("admin"), QStringLiteral("OP0000")},
            {QStringLiteral("window"), w}};
        // EXPECT, so that a failure with the default layout still lets the frames pass run.
        EXPECT_TRUE(testing::runBrowserScript(
            QStringLiteral(ZR_WEBSTATION_SOURCE_DIR "/tests/browser/layout.e2e.mjs"), arg));
        for (const char* png :
             {"/station-1280x800.png", "/settings-config-1280x800.png", "/editor-1920x1080.png"})
            EXPECT_TRUE(QFile::exists(out + QLatin1String(png))) << png;
    }
}

// TEST_P alone runs nothing; this line creates one run per server.
INSTANTIATE_TEST_SUITE_P(Servers, WebStationSettingsBrowser, testing::liveDbServers(),
                         testing::liveDbServerName);

} // namespace
} // namespace zr::test
