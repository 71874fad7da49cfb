/*
 * Checks logins against a users table built in memory: the password in either stored form, the
 * disabled flag, the rights columns and the state a connection keeps after logging in. The fixture
 * sets the key and marker first and creates the table; each test then adds its users and calls the
 * login functions. VerificaLogin gives just a result, while TZRConnection::LoginZR also stores the
 * user's name, rights and filter when it succeeds.
 */
#include "foundation/VerificaLoginZR.h"

#include "foundation/QKDefs.h"
#include "foundation/ZRConnection.h"
#include "platform/dataset/ClientDataSet.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zr {
namespace {

// The installation's real key and marker are not in the repository; these are the tests' own.
const QString kKey = QStringLiteral("TestKey-0123456789X");
const QString kMarker = QStringLiteral("MARK!end");

class Login : public ::testing::Test {
protected:
    ClientDataSet users;
    void SetUp() override {
        // Comes before the rows are added, because the functions that build stored passwords take
        // just the password and depend on the key and marker set here.
        SeteazaCheieLoginZR(kKey, kMarker);
        FieldDefList& d = users.FieldDefs();
        d.Add(QStringLiteral("UserName"), FieldType::WideString, 50);
        d.Add(QStringLiteral("Password"), FieldType::Blob);
        d.Add(QStringLiteral("NewPassword"), FieldType::Blob);
        d.Add(QStringLiteral("Dezactivat"), FieldType::WideString, 1);
        d.Add(QStringLiteral("FiltruObligOferte"), FieldType::WideString, 100);
        // One column for each right, R0 to R43, where "X" means granted.
        for (int i = 0; i <= 43; ++i)
            d.Add(QStringLiteral("R%1").arg(i), FieldType::WideString, 1);
        users.CreateDataSet();
    }
    // Appends one user. The new password is left unset when none is given, and the filter contains
    // the user name, so a test can tell whose row was read.
    void add(const QString& user, const QByteArray& pass, const QByteArray& newPass = {},
             bool disabled = false, const QList<int>& rights = {}) {
        users.Append();
        users.FieldByName(u"UserName")->SetAsString(user);
        users.FieldByName(u"Password")->SetAsBytes(pass);
        if (!newPass.isEmpty())
            users.FieldByName(u"NewPassword")->SetAsBytes(newPass);
        users.FieldByName(u"Dezactivat")->SetAsString(disabled ? QStringLiteral("X") : QString());
        users.FieldByName(u"FiltruObligOferte")->SetAsString(QStringLiteral("Filtru ") + user);
        for (int r : rights)
            users.FieldByName(QStringLiteral("R%1").arg(r))->SetAsString(QStringLiteral("X"));
        users.Post();
    }
};

TEST_F(Login, BothStoredFormsAndTheMarkerAlone) {
    add(QStringLiteral("wide"), ParolaStocataWide(QStringLiteral("Pár中")));
    add(QStringLiteral("byte"), ParolaStocataOcteti(QStringLiteral("secret")));
    add(QStringLiteral("empty"), ParolaStocataOcteti(QString()));
    add(QStringLiteral("off"), ParolaStocataWide(QStringLiteral("x")), {}, true);
    add(QStringLiteral("nou"), ParolaStocataWide(QStringLiteral("veche")),
        ParolaStocataOcteti(QStringLiteral("noua")));
    struct Case {
        const char* user;
        const char* pass;
        TMesajLogin result;
    };
    // A disabled user is reported as such only with the right password: "off" with "y" gives the
    // same answer as an unknown name. The old and the new password both open "nou", and passwords
    // are compared with case.
    const Case cases[] = {
        {"wide", "Pár中", mlOK},
        {"wide", "pár中", mlUserParolaGresita},
        {"byte", "secret", mlOK},
        {"byte", "secre", mlUserParolaGresita},
        {"empty", "", mlOK},
        {"empty", "a", mlUserParolaGresita},
        {"off", "x", mlUserDezactivat},
        {"off", "y", mlUserParolaGresita},
        {"nou", "veche", mlOK},
        {"nou", "noua", mlOK},                  // the new password (promoted on the server when there is one)
        {"Wide", "Pár中", mlUserParolaGresita}, // user names with case
        {"nimeni", "", mlUserParolaGresita},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VerificaLogin(users, nullptr, QString::fromUtf8(c.user), QString::fromUtf8(c.pass)),
                  c.result)
            << c.user << " " << c.pass;
    // The key is XOR'd, not stored: the ciphers turn back.
    const QByteArray data("\x00\x41\x01\x42", 4);
    // XOR with the same key undoes itself, so one function serves both directions.
    EXPECT_EQ(CriptareXorCheie(CriptareXorCheie(data, kKey), kKey), data);
    EXPECT_EQ(DecriptareXorCheieUTF16(CriptareXorCheie(data, kKey), kKey), QStringLiteral("Ał"));
    EXPECT_EQ(CriptareXorCheie(data, QString()), QByteArray());
}

TEST_F(Login, KeyMustBeSetAndWellFormed) {
    EXPECT_THROW(SeteazaCheieLoginZR(QStringLiteral("short"), kMarker), EArgumentOutOfRange);
    EXPECT_THROW(SeteazaCheieLoginZR(kKey, QStringLiteral("toolongmarker")), EArgumentOutOfRange);
    // This key has as many characters as the good one, so it is refused for its last letter, which
    // lies above 0xFF and does not fit in one byte.
    EXPECT_THROW(SeteazaCheieLoginZR(QStringLiteral("TestKey-0123456789Ș"), kMarker), EArgumentOutOfRange);
    // After the refusals a key is still set.
    EXPECT_TRUE(CheieLoginZRSetata());
}

TEST_F(Login, RightsAndTheConnectionLoginState) {
    // Rights 0 and 43 are the first and last columns, so a loop that stops one short would be
    // noticed.
    add(QStringLiteral("ana"), ParolaStocataWide(QStringLiteral("p")), {}, false, {0, 5, 43});
    add(QStringLiteral("0"), ParolaStocataWide(QStringLiteral("p")));
    // CitesteDrepturi reads the current record, so the cursor must be moved to the user first.
    EXPECT_TRUE(users.Locate(QStringLiteral("UserName"), QStringLiteral("ana")));
    EXPECT_EQ(CitesteDrepturi(users), (QList<int>{0, 5, 43}));
    // User "0" without rights holds every right; with rights only those.
    EXPECT_TRUE(UtilizatorulAreDreptul(QStringLiteral("0"), 17, {}));
    EXPECT_TRUE(UtilizatorulAreDreptul(QStringLiteral("0"), 5, {5}));
    EXPECT_FALSE(UtilizatorulAreDreptul(QStringLiteral("0"), 6, {5}));
    // The exception for an empty list belongs to user "0"; anyone else without rights has none.
    EXPECT_FALSE(UtilizatorulAreDreptul(QStringLiteral("ana"), 6, {}));

    QTemporaryDir dir;
    // Points the registry storage at a temporary folder while the connection is constructed, and
    // the variable is removed right after so that later tests do not inherit it. The folder is
    // declared first and so outlives the connection.
    qputenv("ZR_REGISTRY_ROOT", QFile::encodeName(dir.path()));
    QString err;
    TZRConnection c(false, nullptr, err);
    qunsetenv("ZR_REGISTRY_ROOT");
    // Starts as mlOK, so the wrong-password result below must have been set by the call.
    TMesajLogin m = mlOK;
    EXPECT_FALSE(c.LoginZR(users, QStringLiteral("ana"), QStringLiteral("q"), m));
    EXPECT_EQ(m, mlUserParolaGresita);
    EXPECT_EQ(c.UserNameZR(), QString());
    EXPECT_TRUE(c.LoginZR(users, QStringLiteral("ana"), QStringLiteral("p"), m));
    EXPECT_EQ(m, mlOK);
    EXPECT_EQ(c.UserNameZR(), QStringLiteral("ana"));
    EXPECT_EQ(c.RightsZR(), (QList<int>{0, 5, 43}));
    EXPECT_EQ(c.FiltruObligOferte(), QStringLiteral("Filtru ana"));
    // A failed login keeps the earlier state.
    EXPECT_FALSE(c.LoginZR(users, QStringLiteral("0"), QStringLiteral("x"), m));
    EXPECT_EQ(c.UserNameZR(), QStringLiteral("ana"));
}

} // namespace
} // namespace zr
