/*
 * Drives the login dialog as a user would, with keys and clicks, and counts the calls to its
 * hooks. The tests cover the path from name to password to OK, the language list, and leaving by
 * "Abandon".
 */
#include "desktop/FormLogin.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace zr {
namespace {

TEST(FormLogin, EnterWalksFromNameToPasswordToOK) {
    TFormLogin f;
    int traduceri = 0;
    f.Traduce = [&](TFormLogin&) { ++traduceri; };
    f.show();
    // Focus can only be checked once the window is on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    // This one call comes from showing the dialog.
    EXPECT_EQ(traduceri, 1);
    QSignalSpy acceptat(&f, &QDialog::accepted);
    QTest::keyClicks(f.edtUserNameLogin, QStringLiteral(" ana "));
    QTest::keyClick(f.edtUserNameLogin, Qt::Key_Return);
    EXPECT_TRUE(acceptat.isEmpty()) << "Enter in the user name must not submit";
    EXPECT_TRUE(f.edtPasswordLogin->hasFocus());
    QTest::keyClick(f.edtPasswordLogin, Qt::Key_Up);
    EXPECT_TRUE(f.edtUserNameLogin->hasFocus());
    QTest::keyClick(f.edtUserNameLogin, Qt::Key_Down);
    QTest::keyClicks(f.edtPasswordLogin, QStringLiteral("p w"));
    // Key_Enter is the keypad's key and Key_Return the main one; the test uses one in each field,
    // and the dialog accepts both.
    QTest::keyClick(f.edtPasswordLogin, Qt::Key_Enter);
    EXPECT_EQ(acceptat.size(), 1);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    // Blanks are part of the name and the password.
    EXPECT_EQ(f.edtUserNameLogin->text(), QStringLiteral(" ana "));
    EXPECT_EQ(f.edtPasswordLogin->text(), QStringLiteral("p w"));
    EXPECT_EQ(f.edtPasswordLogin->echoMode(), QLineEdit::Password);
}

TEST(FormLogin, LanguageChangeReachesMainWindowAndTranslatesAgain) {
    TFormLogin f;
    QStringList schimbari;
    int traduceri = 0;
    f.cbxLimbaMainFormChange = [&](const QString& l) { schimbari.append(l); };
    f.Traduce = [&](TFormLogin&) { ++traduceri; };
    // Both hooks are already set, so a signal that escaped while the list was being filled would
    // be recorded.
    f.SeteazaLimbi({QStringLiteral("English"), QStringLiteral("Română")}, QStringLiteral("Deutsch"));
    EXPECT_EQ(f.cbxLimba->currentIndex(), 0) << "a missing language selects the first";
    EXPECT_TRUE(schimbari.isEmpty()) << "filling the list is no change";
    f.cbxLimba->setCurrentIndex(1);
    EXPECT_EQ(schimbari, QStringList{QStringLiteral("Română")});
    // The dialog is never shown here, so the single translation comes from the language change
    // alone.
    EXPECT_EQ(traduceri, 1);
}

TEST(FormLogin, AbandonRejects) {
    TFormLogin f;
    f.show();
    f.btnCancel->click();
    EXPECT_EQ(f.result(), QDialog::Rejected);
    EXPECT_EQ(f.size(), QSize(244, 167));
}

} // namespace
} // namespace zr
