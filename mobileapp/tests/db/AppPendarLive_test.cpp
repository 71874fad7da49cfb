// The app's window offscreen against the real mobile server on loopback, live on PostgreSQL and
// MariaDB: a badge typed in, the menu of its configuration, the location of a window, a package
// and a delivery to completion, each checked in the database.
#include "mobileapp/widgets/Main.h"
#include "mobileserver/ZROrvellDSServer.h"
#include "mobileserver/tests/support/MobilLive.h"
#include "support/Ecran.h"

#include "translation/GlobalTrsEngine.h"
#include "translation/TZRTrsStringsV2.h"

#include <QComboBox>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace zr {
namespace {

// Used on both sides: the server is started with it and the device reads it from its
// PendarSrv_Parola file. If the two differed, no login would pass.
const QString kParola = QStringLiteral("Pendar-App-1");

class AppPendarLive : public test::MobilLive {
protected:
    // A new folder for each test, used as the form's root, so settings and lists saved by one test
    // are not found by the next.
    QTemporaryDir acasa;
    std::unique_ptr<test::ServerPendarLoopback> server;
    std::unique_ptr<TMainForm> form;

    void SetUp() override {
        MobilLive::SetUp();
        // A skip or a fatal failure inside the base SetUp returns from that function alone.
        // Without this check the rest would run with no database behind it.
        if (IsSkipped() || HasFatalFailure())
            return;
        server = serverPendar(kParola);
        ASSERT_TRUE(server->start());
        // The device as provisioned: the shared password, the server and the configuration P2.
        QFile p(acasa.filePath(QStringLiteral("PendarSrv_Parola")));
        ASSERT_TRUE(p.open(QIODevice::WriteOnly));
        // The files are written and closed before the form is built, so that their contents are on
        // the disk when it reads them.
        p.write(kParola.toUtf8());
        p.close();
        QFile ini(acasa.filePath(QStringLiteral("Settings.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Server]\r\nHostName= 127.0.0.1 \r\n[Configuratie]\r\nCod=P2\r\n");
        ini.close();
        TOptiuniMainForm o;
        o.RootPath = acasa.path();
        o.TranslationPath = QStringLiteral(ZR_TRANSLATION_DIR);
        // Messages are then read from form->Mesaje(); a modal box would stop the test until
        // somebody closed it.
        o.FaraCasuteModale = true;
        form = std::make_unique<TMainForm>(o);
        // Set after the form exists and before the first scan, which is when the device connects.
        form->Logic().PortServer = QString::number(server->port());
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
    void TearDown() override {
        // The form goes first, while the server it may still be talking to is alive, and the base
        // fixture goes last because the server works on its database.
        form.reset();
        server.reset();
        MobilLive::TearDown();
    }

    // Types a code and presses Enter, as a worker does; waits for the answer.
    void scaneaza(const QString& cod) {
        // setText replaces what the box holds. On a screen that puts a prefix there, as the "R" of
        // the leftovers screen, the code "R12" is therefore given whole and does not become
        // "RR12".
        form->edtBarCode->setText(cod);
        QTest::keyClick(form->edtBarCode, Qt::Key_Return);
        // Both conditions are needed: the timer covers the time between Enter and the handling of
        // the code, the flag the call to the server. Either alone could look finished too early. A
        // timeout is recorded, but the test goes on.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return !form->Logic().TimerUseBarcode.isActive() && !form->Logic().Ecran().rectComunicatie;
            },
            30000));
    }
    void apasa(QAbstractButton* b) {
        // A click on a hidden button would prove nothing. The assertion leaves this helper, not
        // the test that called it.
        ASSERT_TRUE(b->isVisible()) << b->objectName().toStdString();
        QTest::mouseClick(b, Qt::LeftButton);
    }
    void raspundeDialogului(const QString& valoare) {
        QInputDialog* d = nullptr;
        // The dialog may open later than the click, so it is polled for up to 5 seconds; the
        // lambda stores the pointer it finds in d for the lines below.
        ASSERT_TRUE(QTest::qWaitFor([&] { return (d = form->DialogDeschis()) != nullptr; }, 5000));
        d->setTextValue(valoare);
        d->accept();
    }
    QString mesaje() const { return form->Mesaje().join(u'|'); }
    // The suffix keeps the pictures of the two servers apart: "Pendar_Login" becomes
    // Pendar_Login_PG or Pendar_Login_MariaDB.
    QString nume(const char* n) const {
        return QString::fromLatin1(n) + (pg() ? QStringLiteral("_PG") : QStringLiteral("_MariaDB"));
    }
};

TEST_P(AppPendarLive, ABadgeTheMenuALocationAPackageAndADelivery) {
    test::salveazaEcran(*form, nume("Pendar_Login"));
    scaneaza(QStringLiteral("NOBODY"));
    EXPECT_EQ(form->Logic().Ecran().Tab, TTabPendar::Login);
    EXPECT_FALSE(form->Logic().TimerKeppAlive.isActive());
    // The worker is told.
    EXPECT_EQ(form->Mesaje(), QStringList{GlobalTrsStrings->rsEcusonNecunoscut});

    scaneaza(QStringLiteral("OP1111"));
    ASSERT_EQ(form->Logic().Ecran().Tab, TTabPendar::Menu) << mesaje().toStdString();
    EXPECT_TRUE(form->sqlc1().DSAuthenticationUser.startsWith(kPrefixUtilizatorPendar));
    EXPECT_EQ(form->sqlc1().HostName, QStringLiteral("127.0.0.1"));
    for (QPushButton* b : form->ButoaneMeniu)
        EXPECT_TRUE(b->isVisible()) << b->objectName().toStdString();
    EXPECT_EQ(form->cbxDenConfigPendar->count(), 2);
    // The list of configurations offered in the box is also kept in the device's folder.
    EXPECT_TRUE(QFile::exists(acasa.filePath(QStringLiteral("FListaCodConfigPendar.Text"))));
    test::salveazaEcran(*form, nume("Pendar_Menu"));

    // The place of window 3.
    apasa(form->ButoaneMeniu[sbtnInregistrare]);
    ASSERT_EQ(form->Logic().Ecran().Tab, TTabPendar::InregProdFinit);
    // Two scans in a fixed order: the window first, which turns the rectangle to MessageColor(1),
    // then the place, which turns it to MessageColor(0). The database has the place only after the
    // second.
    scaneaza(codFereastra(3));
    EXPECT_EQ(form->Logic().Ecran().RectangleInreg, MessageColor(1)) << mesaje().toStdString();
    scaneaza(QStringLiteral("R7"));
    EXPECT_EQ(form->Logic().Ecran().RectangleInreg, MessageColor(0))
        << form->MemoInregProdFinit->toPlainText().toStdString();
    EXPECT_EQ(fereastra(3, QStringLiteral("Locatie")).toString(), QStringLiteral("R7"));
    test::salveazaEcran(*form, nume("Pendar_Locatie"));

    // Windows 1 and 2 into package PK55.
    apasa(form->findChild<QPushButton*>(QStringLiteral("sbtnBackInregProdFinit")));
    // The back button was pressed first, because apasa asks for a visible button and the menu is
    // not on the operation's page.
    apasa(form->ButoaneMeniu[sbtnCrearePachet]);
    ASSERT_EQ(form->Logic().Ecran().Tab, TTabPendar::PachetMob);
    // Each window scanned adds to the package being built, so the label reads 2; the package code
    // then closes it and both rows get Pachet='PK55'.
    scaneaza(codFereastra(1));
    scaneaza(codFereastra(2));
    EXPECT_EQ(form->lblArtIntrodInPachet->text(), QStringLiteral("2"));
    scaneaza(QStringLiteral("PK55"));
    EXPECT_EQ(form->lblPachetMobMsg->text(), QStringLiteral("OK. Pachet creat."));
    test::salveazaEcran(*form, nume("Pendar_Pachet"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ") + T("ferestre") +
                     QStringLiteral(" WHERE Pachet='PK55'"))
                  .toInt(),
              2);

    // Disposition 900 loaded to completion.
    dispozitia900PentruComanda();
    apasa(form->findChild<QPushButton*>(QStringLiteral("sbtnBackPachetMob")));
    apasa(form->ButoaneMeniu[sbtnLivrareNumar]);
    raspundeDialogului(QStringLiteral("12a"));
    // Mesaje keeps the earlier messages, such as the one for NOBODY, so the last is compared. The
    // menu has to be still there, as its button is pressed again next.
    EXPECT_EQ(form->Mesaje().last(), GlobalTrsStrings->rsNuEsteUnNumar);
    apasa(form->ButoaneMeniu[sbtnLivrareNumar]);
    raspundeDialogului(QStringLiteral("900"));
    ASSERT_EQ(form->Logic().Ecran().Tab, TTabPendar::Livrare) << mesaje().toStdString();
    EXPECT_EQ(form->lblNrLivrare->text(), QStringLiteral("900 - TR-900"));
    // The delivery is completed by three scans: PK55, made above from windows 1 and 2, then PKL,
    // then window 3 by itself. After the second it must still be open, and the third finalises it
    // without any further confirmation.
    scaneaza(QStringLiteral("PK55"));
    scaneaza(QStringLiteral("PKL"));
    EXPECT_FALSE(form->Logic().Ecran().LivrareFinalizata);
    scaneaza(codFereastra(3));
    EXPECT_TRUE(form->Logic().Ecran().LivrareFinalizata) << form->lblLivrareMsg->text().toStdString();
    EXPECT_EQ(form->lblLivrareMsg->text(), GlobalTrsStrings->rsLIVRARE_FINALIZATA);
    // The completion has to reach the database as well as the screen: Livrat is no longer null for
    // disposition 900.
    EXPECT_FALSE(
        scalar(QStringLiteral("SELECT Livrat FROM ") + P() + QStringLiteral("DispLivrare WHERE Numar=900"))
            .isNull());
    test::salveazaEcran(*form, nume("Pendar_Livrare"));

    // Leaving by the menu's exit button.
    apasa(form->findChild<QPushButton*>(QStringLiteral("sbtnBackLivrare")));
    QTest::mouseClick(form->sbtnIesire, Qt::LeftButton);
    EXPECT_EQ(form->Logic().Ecran().Tab, TTabPendar::Login);
    EXPECT_FALSE(form->sqlc1().Connected());
}

TEST_P(AppPendarLive, AServerThatIsGoneKeepsTheWorkerOnHisScreen) {
    scaneaza(QStringLiteral("OP1111"));
    ASSERT_EQ(form->Logic().Ecran().Tab, TTabPendar::Menu) << mesaje().toStdString();
    apasa(form->ButoaneMeniu[sbtnGestiuneResturi]);
    // This screen puts the prefix "R" in the box by itself, so the worker types just the rest.
    EXPECT_EQ(form->edtBarCode->text(), QStringLiteral("R"));
    // The server goes away while the device is logged in, and the device learns of it only with
    // the next call.
    server.reset();
    scaneaza(QStringLiteral("R12"));
    // The failed call costs one message and nothing else: the screen stays, the connection still
    // counts as open so that no new login is asked, and the box is back at its prefix, ready for
    // another try.
    EXPECT_EQ(form->Logic().Ecran().Tab, TTabPendar::GestRest);
    EXPECT_TRUE(form->sqlc1().Connected());
    EXPECT_EQ(form->Mesaje().size(), 1) << mesaje().toStdString();
    EXPECT_EQ(form->edtBarCode->text(), QStringLiteral("R"));
}

// Runs both tests once for each server that liveDbServers gives, with the server's name in the
// test's name.
INSTANTIATE_TEST_SUITE_P(Servers, AppPendarLive, testing::liveDbServers(), testing::liveDbServerName);

} // namespace
} // namespace zr
