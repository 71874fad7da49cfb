// The watch on a computer whose database cannot be reached: no login, the old settings key
// brought over once, and only usable connection settings written back at exit.
#include "desktop/FormLogin.h"
#include "foundation/ZRConnection.h"
#include "platform/Registry.h"
#include "platform/testing/TemporaryRegistryRoot.h"
#include "watch/MainFormZROrvell_Watch.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zr {
namespace {

const QString kCheieNoua = QStringLiteral("\\Software\\Brendlor\\ZROrvell_Admin 7");
const QString kCheieVeche = QStringLiteral("\\Software\\Brendlor\\ZROrvell_Admin 5.0");

class WatchFaraBaza : public ::testing::Test {
protected:
    testing::TemporaryRegistryRoot registru;
    QTemporaryDir date;
    QStringList mesaje;
    int logari = 0;
    int port = 0;

    void SetUp() override {
        // A port nobody listens on: taken and released at once.
        {
            QTcpServer s;
            ASSERT_TRUE(s.listen(QHostAddress::LocalHost));
            port = s.serverPort();
        }
        Registry r(RegistryRoot::CurrentUser);
        ASSERT_TRUE(r.OpenKey(kCheieRegistryZROrvell, true));
        r.WriteString(QStringLiteral("ServerType"), QStringLiteral("PostgreSQL"));
        r.WriteString(QStringLiteral("HostName"), QStringLiteral("127.0.0.1"));
        r.WriteString(QStringLiteral("Database"), QStringLiteral("fabrica"));
        r.WriteString(QStringLiteral("User"), QStringLiteral("zr"));
        r.WriteString(QStringLiteral("PortNumStr"), QString::number(port));
    }

    std::unique_ptr<TFormZROrvell_Watch> fereastra() {
        OptiuniWatch o;
        o.FolderDate = date.path();
        o.Core.CaleProgram = date.path();
        o.Mesaj = [this](const QString& m) { mesaje.append(m); };
        o.ArataLogin = [this](TFormLogin&) {
            ++logari;
            return false;
        };
        return std::make_unique<TFormZROrvell_Watch>(o);
    }

    static QString valoare(const QString& ACheie, const char* ANume) {
        Registry r(RegistryRoot::CurrentUser);
        return r.OpenKeyReadOnly(ACheie) ? r.ReadString(QLatin1String(ANume)) : QString();
    }
};

TEST_F(WatchFaraBaza, OpensWithoutLoginAndBringsTheOldSettingsOverOnce) {
    {
        Registry r(RegistryRoot::CurrentUser);
        ASSERT_TRUE(r.OpenKey(kCheieVeche, true));
        r.WriteString(QStringLiteral("DataBase"), QStringLiteral("veche"));
        r.WriteString(QStringLiteral("MemoPosturiFinal"), QStringLiteral("3\n4"));
    }
    {
        auto f = fereastra();
        EXPECT_FALSE(f->Conectat());
        EXPECT_TRUE(f->FormShow());
        EXPECT_EQ(logari, 0) << "no login without a connection";
        EXPECT_FALSE(mesaje.isEmpty()) << "the connection error is said";
        EXPECT_EQ(f->MemoPosturiFinalFer->toPlainText(), QStringLiteral("3\n4"));
    }
    EXPECT_EQ(valoare(kCheieNoua, "DataBase"), QStringLiteral("veche"));
    // Later changes of the old key are not copied over the new one again.
    {
        Registry r(RegistryRoot::CurrentUser);
        ASSERT_TRUE(r.OpenKey(kCheieVeche, true));
        r.WriteString(QStringLiteral("MemoPosturiFinal"), QStringLiteral("9"));
    }
    auto f = fereastra();
    EXPECT_TRUE(f->FormShow());
    EXPECT_EQ(f->MemoPosturiFinalFer->toPlainText(), QStringLiteral("3\n4"));
}

TEST_F(WatchFaraBaza, OnlyUsableConnectionSettingsAreSavedAtExit) {
    {
        auto f = fereastra();
        ASSERT_TRUE(f->FormShow());
        // None of the three server types: nothing is written.
        f->rbtnDateServerPostgreSQL->setAutoExclusive(false);
        f->rbtnDateServerPostgreSQL->setChecked(false);
        f->edtNumeServer->setText(QStringLiteral("alt-server"));
    }
    EXPECT_EQ(valoare(kCheieRegistryZROrvell, "HostName"), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(valoare(kCheieRegistryZROrvell, "ServerType"), QStringLiteral("PostgreSQL"));
    {
        auto f = fereastra();
        ASSERT_TRUE(f->FormShow());
        f->rbtnDateServerMySQL->setChecked(true);
        f->edtNumeServer->setText(QStringLiteral("db.fabrica"));
    }
    EXPECT_EQ(valoare(kCheieRegistryZROrvell, "HostName"), QStringLiteral("db.fabrica"));
    EXPECT_EQ(valoare(kCheieRegistryZROrvell, "ServerType"), QStringLiteral("MySQL"));
}

} // namespace
} // namespace zr
