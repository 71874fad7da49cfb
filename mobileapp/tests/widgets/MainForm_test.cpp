// The window offscreen without a server: first start, the settings page and its password, the
// scanner choice, the code box and the language switch.
#include "mobileapp/widgets/Main.h"
#include "platform/testing/FreePort.h"
#include "support/Ecran.h"
#include "translation/GlobalTrsEngine.h"
#include "translation/TZRTrsEngineV2.h"
#include "translation/TZRTrsStringsV2.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace zr {
namespace {

class FormaPendar : public ::testing::Test {
protected:
    // acasa is the device's folder, faraTabele an empty one given as the translation path when a
    // test wants no tables.
    QTemporaryDir acasa, faraTabele;
    std::unique_ptr<TMainForm> form;

    // Files that the form should find at its start, such as Lang.ini, have to be in acasa before
    // this call.
    void porneste(bool cuTabele = true) {
        TOptiuniMainForm o;
        o.RootPath = acasa.path();
        o.TranslationPath = cuTabele ? QStringLiteral(ZR_TRANSLATION_DIR) : faraTabele.path();
        o.FaraCasuteModale = true;
        form = std::make_unique<TMainForm>(o);
        // Nothing listens on this port.
        form->Logic().PortServer = QString::number(testing::freeTcpPort());
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
    // The form goes before the folders it writes to, which are members of the fixture.
    void TearDown() override { form.reset(); }

    void comuta() {
        form->ToggleSettingsPanel();
        // The panel needs time to slide to its new place; its x() is read right after this.
        QTest::qWait(300);
    }
    void raspunde(const QString& valoare) {
        // There is no waiting here: the dialog must already be open. The events processed at the
        // end let the next one appear, so two calls in a row can answer a password and its
        // repetition.
        QInputDialog* d = form->DialogDeschis();
        ASSERT_NE(d, nullptr);
        d->setTextValue(valoare);
        d->accept();
        QCoreApplication::processEvents();
    }
    // Read from the disk at each call, so it shows what is really saved and not what the form
    // holds. A missing file gives an empty text.
    QString ini() const {
        QFile f(acasa.filePath(QStringLiteral("Settings.ini")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

TEST_F(FormaPendar, FirstStartWithoutTablesKeepsRomanianTexts) {
    porneste(false);
    // The engine exists even with no tables, and the captions keep the Romanian they were written
    // in.
    ASSERT_NE(GlobalTrsEngine, nullptr);
    EXPECT_EQ(form->sbtnStartSoftwareScanner->text(), QStringLiteral("Scanează"));
    EXPECT_EQ(form->DeviceId().size(), 20);
    // The whole file is compared: the first start makes up an identifier of 20 characters, saves
    // it at once and writes nothing else.
    EXPECT_EQ(ini(), QStringLiteral("[Server]\r\nDeviceID=") + form->DeviceId() + QStringLiteral("\r\n"));
    EXPECT_TRUE(form->ScanerZXingDelphi->isChecked());
    EXPECT_TRUE(form->SwitchLogoutBackgroud->isChecked());
    EXPECT_EQ(form->edtMinLogout->value(), 0);
    EXPECT_EQ(form->edtMinLogout->maximum(), 100000);
    // The identifier is also the device's user name on the server, behind the common prefix.
    EXPECT_EQ(form->sqlc1().DSAuthenticationUser, kPrefixUtilizatorPendar + form->DeviceId());
    form.reset();
    // The form takes the engine down with it, so GlobalTrsStrings is not to be used after this
    // point.
    EXPECT_EQ(GlobalTrsEngine, nullptr);
}

TEST_F(FormaPendar, TheSettingsPageIsLockedByItsPassword) {
    porneste();
    comuta();
    // Opening the settings moves the main panel to the right, and x() is back at 0 when they are
    // closed. The tests tell the two states apart by this.
    EXPECT_GT(form->MainPanel->x(), 0);
    EXPECT_FALSE(form->rAdminSettings->isVisible());
    test::salveazaEcran(*form, QStringLiteral("Pendar_Setari"));
    // A code while the page is open is dropped.
    form->Logic().BarcodeScanned(QString(), QStringLiteral("OP1111"));
    // A dropped code must not even start the timer, or it would be used once the page closed.
    EXPECT_FALSE(form->Logic().TimerUseBarcode.isActive());

    // No password: "Setări" unlocks at once; then a new password, typed twice.
    form->btnSetariAdminClick();
    // The same button has two tasks: while the page is locked it unlocks, and once unlocked it
    // changes the password. Its caption follows the state.
    EXPECT_TRUE(form->rAdminSettings->isVisible());
    EXPECT_EQ(form->btnSetariAdmin->text(), GlobalTrsStrings->rsSchimbaParola);
    form->btnSetariAdminClick();
    // The two entries differ in the last character, so the change is given up with one message and
    // no ParolaSetari is written.
    raspunde(QStringLiteral("Tavermo1"));
    raspunde(QStringLiteral("Tavermo2"));
    EXPECT_EQ(form->Mesaje(), QStringList{GlobalTrsStrings->rsParolaGresita});
    EXPECT_FALSE(ini().contains(QStringLiteral("ParolaSetari")));
    form->btnSetariAdminClick();
    raspunde(QStringLiteral("Tavermo1"));
    raspunde(QStringLiteral("Tavermo1"));
    // What is saved begins with pbkdf2$, so the file holds a derived value and not the password as
    // typed.
    EXPECT_TRUE(ini().contains(QStringLiteral("ParolaSetari=pbkdf2$")));
    // The spaces around the address are to be gone from the file, where the line is expected to be
    // exactly HostName=192.168.1.5.
    form->edtServer->setText(QStringLiteral("  192.168.1.5  "));
    form->ScanerZebra->click();
    form->edtMinLogout->setValue(7);

    // Closing saves and locks; opening again asks the password.
    comuta();
    EXPECT_EQ(form->MainPanel->x(), 0);
    EXPECT_TRUE(ini().contains(QStringLiteral("HostName=192.168.1.5\r\n")));
    EXPECT_TRUE(ini().contains(QStringLiteral("ScanerType=Zebra")));
    EXPECT_TRUE(ini().contains(QStringLiteral("LogoutAuto=7")));
    comuta();
    // Closing has locked the page again, although it was unlocked a moment ago.
    EXPECT_FALSE(form->rAdminSettings->isVisible());
    form->btnSetariAdminClick();
    raspunde(QStringLiteral("gresit"));
    // A wrong password leaves the page locked, and the button can be pressed again for another
    // try.
    EXPECT_FALSE(form->rAdminSettings->isVisible());
    form->btnSetariAdminClick();
    raspunde(QStringLiteral("Tavermo1"));
    EXPECT_TRUE(form->rAdminSettings->isVisible());
}

TEST_F(FormaPendar, EveryScreenFitsA320By480DisplayAndTheSettingsAreSavedAtOnce) {
    porneste();
    form->resize(320, 480);
    const QRect ecran(0, 0, 320, 480);
    // The layouts have to settle at the new size before the widgets are measured.
    QCoreApplication::processEvents();
    test::salveazaEcran(*form, QStringLiteral("Pendar_320x480_Login"));
    EXPECT_EQ(test::inAfaraEcranului(*form, *form, ecran), QStringList());

    // The settings page opens with its closing arrow on the screen, unlocked it fits too.
    comuta();
    // No password has been set in this folder, so one press unlocks. The page is then measured
    // with all its administrator settings shown, its largest state.
    form->btnSetariAdminClick();
    QCoreApplication::processEvents();
    test::salveazaEcran(*form, QStringLiteral("Pendar_320x480_Setari"));
    // Measured from SettingsPage and not from the form, since the main panel has been pushed aside
    // and its widgets would count as off the screen.
    EXPECT_EQ(test::inAfaraEcranului(*form, *form->SettingsPage, ecran), QStringList());
    // The arrow is the way to close the page, so it has to be on the screen and not under the
    // page. Its place is mapped to the form's coordinates to be compared with the screen.
    const QRect sageata(form->sbtnSettings->mapTo(form.get(), QPoint(0, 0)), form->sbtnSettings->size());
    EXPECT_TRUE(ecran.contains(sageata)) << sageata.x() << "," << sageata.y();
    EXPECT_FALSE(sageata.intersects(form->SettingsPage->geometry()));
    EXPECT_EQ(form->btnSetariAdmin->text(), GlobalTrsStrings->rsSchimbaParola);

    // A server address typed is on the disk before the page closes.
    QTest::keyClicks(form->edtServer, QStringLiteral("10.0.0.7"));
    // The keys are typed one by one and the page is still open. The line end after the address
    // shows that the last key was saved too, not just the first part.
    EXPECT_TRUE(ini().contains(QStringLiteral("HostName=10.0.0.7\r\n"))) << ini().toStdString();
    // Closed with the arrow itself, as a user would, where the other tests call
    // ToggleSettingsPanel.
    QTest::mouseClick(form->sbtnSettings, Qt::LeftButton);
    QTest::qWait(300);
    EXPECT_EQ(form->MainPanel->x(), 0);

    // A long message wraps inside the screen's width.
    QDialog* d = form->CasutaMesaj(GlobalTrsStrings->rsEcusonNecunoscut + u' ' +
                                   GlobalTrsStrings->rsLocatieMaiMareDe12 + u' ' +
                                   GlobalTrsStrings->rsOperatiaNuEsteInConfiguratiaAleasa);
    // Three messages joined make a text far wider than 320 pixels, so the box fits only if the
    // label wraps. It is measured against its own rectangle, as it is a window of its own.
    d->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
    EXPECT_LE(d->frameGeometry().width(), 320);
    EXPECT_EQ(test::inAfaraEcranului(*d, *d, d->rect()), QStringList());
    test::salveazaEcran(*d, QStringLiteral("Pendar_320x480_Mesaj"));
    d->close();

    // One language at a time: no caption of the window is left in another one.
    comuta();
    // With a single language the loop would switch nothing and still pass.
    ASSERT_GE(form->cbxLimba->count(), 2);
    for (int i = 0; i < form->cbxLimba->count(); ++i) {
        form->cbxLimba->setCurrentIndex(i);
        // Asked of the engine after the index has changed, so it also depends on the switch taking
        // effect at once.
        const bool engleza = GlobalTrsEngine->LangASCIIName() == QStringLiteral("English");
        QStringList straine;
        // Goes through hidden widgets as well, because a caption on a page not shown now would
        // appear in the wrong language later.
        for (QWidget* w : form->findChildren<QWidget*>()) {
            QString text;
            if (auto* l = qobject_cast<QLabel*>(w))
                text = l->text();
            else if (auto* b = qobject_cast<QAbstractButton*>(w))
                text = b->text();
            static const QRegularExpression diacritice(QStringLiteral("[ăâîșțĂÂÎȘȚ]"));
            // A caption that the engine would still translate was left in another language. This
            // misses a text that is in no table, so under English Romanian letters count as well:
            // "Scanează" would be caught by its "ă".
            if (!text.isEmpty() &&
                (GlobalTrsEngine->TranslateText(text) != text || (engleza && text.contains(diacritice))))
                straine.append(w->objectName() + QStringLiteral(": ") + text);
        }
        EXPECT_EQ(straine, QStringList()) << GlobalTrsEngine->LangASCIIName().toStdString();
        // The page was closed and opened again before the loop, so it is locked and the button has
        // its first caption, not the one for changing the password.
        EXPECT_EQ(form->btnSetariAdmin->text(), GlobalTrsStrings->rsSetari);
        EXPECT_EQ(form->sbtnStartSoftwareScanner->text(), GlobalTrsStrings->rsScaneaza);
    }
}

TEST_F(FormaPendar, WithZebraTheCodeBoxComesFromTheKeyboardButtons) {
    porneste();
    form->edtServer->setText(QStringLiteral("127.0.0.1"));
    form->ScanerZebra->click();
    EXPECT_FALSE(form->pnlBarCode->isVisible());
    // The Zebra choice takes away both the code box and the scan button, as codes then come from
    // the device's own reader. There is no camera object either, so CameraScanner() has to be
    // tested for null before use.
    EXPECT_FALSE(form->sbtnStartSoftwareScanner->isVisible());
    EXPECT_EQ(form->Scanner().ScannerType(), TScannerType::ZebraDataWedge);
    EXPECT_EQ(form->Scanner().CameraScanner(), nullptr);
    // The login screen has no keyboard buttons; the code box shows from an operation screen's.
    auto* n123 = form->findChild<QPushButton*>(QStringLiteral("sbtnUseKeyboard123GestRest"));
    ASSERT_NE(n123, nullptr);
    // click() works on a button of a page that is not shown, which a simulated mouse click could
    // not be relied on to do.
    n123->click();
    EXPECT_TRUE(form->pnlBarCode->isVisible());
    // The same button pressed twice hides the box again.
    n123->click();
    EXPECT_FALSE(form->pnlBarCode->isVisible());
    n123->click();
    form->findChild<QPushButton*>(QStringLiteral("sbtnUseKeyboardABCGestRest"))->click();
    EXPECT_TRUE(form->pnlBarCode->isVisible()); // the other button switches, keeps it shown
    // A typed badge travels; nothing listens, so the login fails with a message and stays.
    form->edtBarCode->setText(QStringLiteral("OP1111"));
    QTest::keyClick(form->edtBarCode, Qt::Key_Return);
    // The box is emptied as soon as Enter is handled, before the login has an answer.
    EXPECT_TRUE(form->edtBarCode->text().isEmpty());
    // The failure arrives later, after the timer and the attempt to connect, so it is waited for
    // instead of read at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form->Mesaje().isEmpty(); }, 20000));
    EXPECT_TRUE(form->Mesaje().first().contains(QStringLiteral("connection failed")))
        << form->Mesaje().first().toStdString();
    EXPECT_EQ(form->Logic().Ecran().Tab, TTabPendar::Login);
    EXPECT_FALSE(form->rectComunicatie->isVisible());
}

TEST_F(FormaPendar, ScanWithoutACameraSaysSoAndLeavesTheLogoutSwitchAlone) {
    porneste();
    EXPECT_EQ(form->sbtnStartSoftwareScanner->text(), GlobalTrsStrings->rsScaneaza);
    form->sbtnStartSoftwareScanner->click();
    EXPECT_TRUE(form->SwitchLogoutBackgroud->isChecked());
    // The outcome depends on the machine. With a camera the scan starts and the button turns into
    // Stop, so it is pressed again to end it; without one there is a single message and no camera
    // picture. Both ways must end with the first caption.
    if (form->Scanner().CameraScanner()->CameraActiva()) {
        EXPECT_EQ(form->sbtnStartSoftwareScanner->text(), GlobalTrsStrings->rsStop);
        form->sbtnStartSoftwareScanner->click();
    } else {
        EXPECT_EQ(form->Mesaje().size(), 1);
        EXPECT_FALSE(form->imgCamera->isVisible());
    }
    EXPECT_EQ(form->sbtnStartSoftwareScanner->text(), GlobalTrsStrings->rsScaneaza);
}

TEST_F(FormaPendar, TheLanguageSwitchesAtOnceAndIsSaved) {
    QFile f(acasa.filePath(QStringLiteral("Lang.ini")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The language is set before the form starts, so the switch to English below is a real change
    // whatever the default is.
    f.write("[Traducere]\r\nLimba=Romana\r\n");
    f.close();
    porneste();
    ASSERT_EQ(GlobalTrsEngine->LangASCIIName(), QStringLiteral("Romana"));
    EXPECT_EQ(form->sbtnStartSoftwareScanner->text(), QStringLiteral("Scanează"));
    form->cbxLimba->setCurrentIndex(form->cbxLimba->findText(QStringLiteral("English")));
    EXPECT_EQ(GlobalTrsEngine->LangASCIIName(), QStringLiteral("English"));
    // The caption is compared with the message table, which has switched too. The next check makes
    // sure that the table no longer holds the Romanian word, as otherwise the two could be equal
    // with nothing translated.
    EXPECT_EQ(form->sbtnStartSoftwareScanner->text(), GlobalTrsStrings->rsScaneaza);
    EXPECT_NE(GlobalTrsStrings->rsScaneaza, QStringLiteral("Scanează"));
    // The file is read while the form is still open: the choice is saved when it is made, not at
    // exit.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("Limba=English"));
}

} // namespace
} // namespace zr
