// The admin tool on a computer whose database cannot be reached: no login, the connection
// values to correct, and nothing the servers depend on written.
#include "admin/MainFormZROrvell_Admin.h"

#include "desktop/FormLogin.h"
#include "desktop/SetariFisier.h"
#include "foundation/ZRConnection.h"
#include "foundation/tests/support/Conexiune.h"
#include "platform/IniFile.h"
#include "platform/Registry.h"
#include "platform/testing/TemporaryRegistryRoot.h"
#include "translation/GlobalTrsEngine.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace zr {
namespace {

// The window is built with its message, login and console hooks replaced by recorders, so a test
// can check what it asked for without a user. googletest makes a new fixture for each test, so the
// counters, messages and data folder start fresh.
class AdminFaraBaza : public ::testing::Test {
protected:
    // Being a member, it exists before SetUp stores the connection and still exists when a test
    // reads the registry back.
    testing::TemporaryRegistryRoot registru;
    QTemporaryDir date;
    QStringList mesaje;
    // The login hook answers true, so a count of 0 means the window never asked, not that a login
    // was refused.
    int logari = 0;
    int console = 0;

    void SetUp() override {
        test::scrieConexiuneFaraServer(QStringLiteral("fabrica"));
        IniFile ini(date.filePath(QStringLiteral("ZROrvell_Admin.ini")));
        // A language that is not installed; the first test expects "English" in its place after
        // the window is gone.
        ini.WriteString(QStringLiteral("Main"), QStringLiteral("Lang"), QStringLiteral("Klingon"));
        ini.UpdateFile();
    }

    // The lambdas capture this fixture, so neither the options nor a window made from them may
    // outlive it.
    OptiuniAdmin optiuni() {
        OptiuniAdmin o;
        o.FolderDate = date.path();
        o.FolderTraduceri = QStringLiteral(ZR_TRANSLATION_DIR) + QLatin1Char('/');
        o.Mesaj = [this](const QString& m) { mesaje.append(m); };
        o.ArataLogin = [this](TFormLogin&) {
            ++logari;
            return true;
        };
        o.DeschideConsolaSQL = [this](QWidget*) { ++console; };
        return o;
    }
};

TEST_F(AdminFaraBaza, OpensWithoutLoginAndKeepsTheCorrectedConnection) {
    {
        // The inner block ends the window's life, and the checks behind it rely on its destructor
        // having run.
        TFormZROrvell_Admin w(optiuni());
        EXPECT_TRUE(w.StartOK());
        EXPECT_EQ(logari, 0);
        // The connection error in the tool's language, the driver's detail after it.
        ASSERT_FALSE(mesaje.isEmpty());
        EXPECT_TRUE(mesaje[0].startsWith(QStringLiteral("The database cannot be reached.")))
            << mesaje[0].toStdString();
        EXPECT_EQ(w.edtBazaDateTavermo->text(), QStringLiteral("fabrica"));
        EXPECT_TRUE(w.rbtnDateServerPostgreSQL->isChecked());
        EXPECT_FALSE(w.uqUser.Set.Active());
        EXPECT_EQ(w.cbxAnLog->count(), 0);

        // The servers' settings and their service need a database.
        mesaje.clear();
        // The list was just cleared, so the startup error is not counted: two refused actions, two
        // messages.
        w.Button1Click();
        w.btnRestartWebServerClick();
        EXPECT_EQ(mesaje.size(), 2);
        EXPECT_FALSE(QFile::exists(Registry::fileName(RegistryRoot::LocalMachine)));

        // Nobody logged in: the console chord does nothing.
        w.show();
        // Focus and key events need a window that is really on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        w.edtNumeServer->setFocus();
        // The same two keys that TAcordConsola accepts, with the keypad flag on the minus only, so
        // a count of 0 is not due to a mistyped chord.
        const auto cas = Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier;
        QTest::keyClick(w.edtNumeServer, Qt::Key_Minus, cas | Qt::KeypadModifier);
        QTest::keyClick(w.edtNumeServer, Qt::Key_Insert, cas);
        EXPECT_EQ(console, 0);

        w.edtNumeServer->setText(QStringLiteral("db.fabrica.local"));
        // The first port must survive as typed, while the 0 in second place is stored as 5432.
        w.edtPort->setText(QStringLiteral("7000,0"));
    }
    EXPECT_EQ(GlobalTrsEngine, nullptr);
    // Leaving writes the connection for this user, the PostgreSQL port spelt out.
    Registry u(RegistryRoot::CurrentUser);
    ASSERT_TRUE(u.OpenKeyReadOnly(kCheieRegistryZROrvell));
    EXPECT_EQ(u.ReadString(QStringLiteral("HostName")), QStringLiteral("db.fabrica.local"));
    EXPECT_EQ(u.ReadString(QStringLiteral("PortNumStr")), QStringLiteral("7000,5432"));
    // A language that is not installed starts the tool in English.
    const IniFile ini(date.filePath(QStringLiteral("ZROrvell_Admin.ini")));
    // The default is empty, so a missing key fails the test instead of passing for English.
    EXPECT_EQ(ini.ReadString(QStringLiteral("Main"), QStringLiteral("Lang"), QString()),
              QStringLiteral("English"));
}

TEST_F(AdminFaraBaza, KeepsItsSettingsInTheUsersDataFolderItSharesWithTheWatch) {
    QTemporaryDir dateUtilizator;
    // On Unix QStandardPaths takes its generic data folder from this variable, so it must be set
    // before the window looks for its settings folder.
    qputenv("XDG_DATA_HOME", dateUtilizator.path().toLocal8Bit());
    OptiuniAdmin o = optiuni();
    o.FolderDate.clear();
    {
        TFormZROrvell_Admin w(o);
        EXPECT_EQ(w.FisierIni(),
                  dateUtilizator.path() + QStringLiteral("/Brendlor/ZROrvell_Client/") + kFisierSetariBirou);
        EXPECT_EQ(w.FisierIni(), FolderSetariBirou() + kFisierSetariBirou);
        w.setGeometry(30, 40, 800, 600);
    }
    // The folder is worked out again here, so the variable must still be set. The default 0 cannot
    // be mistaken for the saved 800.
    EXPECT_EQ(
        IniFile(FolderSetariBirou() + kFisierSetariBirou)
            .ReadInteger(QStringLiteral("FormZROrvell_Admin"), QStringLiteral("FormZROrvell_AdminWidth"), 0),
        800);
    // The environment belongs to the whole process and would reach later tests.
    qunsetenv("XDG_DATA_HOME");
}

} // namespace
} // namespace zr
