// The app's files in a temporary home folder: Settings.ini with its exact keys, the settings
// password, the cached lists, the shared password file, Lang.ini and the start-up copy.
#include "mobileapp/LimbaPendar.h"
#include "mobileapp/SetariPendar.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zr {
namespace {

// A missing file and an empty one both read as empty bytes.
QByteArray citeste(const QString& f) {
    QFile x(f);
    return x.open(QIODevice::ReadOnly) ? x.readAll() : QByteArray();
}

// Opened without text mode, so the CRLF line ends reach the file as written; earlier content is
// replaced.
void scrie(const QString& f, const QByteArray& b) {
    QFile x(f);
    ASSERT_TRUE(x.open(QIODevice::WriteOnly));
    x.write(b);
}

class SetariPendarTest : public ::testing::Test {
protected:
    QTemporaryDir acasa;
    QString ini() const { return acasa.filePath(QStringLiteral("Settings.ini")); }
    // The generator returns a fixed identifier, so the file can be compared exactly. It matters
    // only while the file has none.
    TSetariPendar incarca() {
        return LoadSettings(acasa.path(), [] { return QStringLiteral("20260310100000000ab1"); });
    }
};

// The other settings get their defaults in memory and are not written; the file receives one key.
TEST_F(SetariPendarTest, FirstStartWritesOnlyTheDeviceIdentifier) {
    const TSetariPendar s = incarca();
    EXPECT_EQ(s.DeviceID, QStringLiteral("20260310100000000ab1"));
    EXPECT_EQ(s.ScanerType, QStringLiteral("ZXingDelphi"));
    EXPECT_EQ(s.LogoutAuto, 0);
    EXPECT_TRUE(s.LogoutAutoBackgroud);
    EXPECT_EQ(citeste(ini()), QByteArray("[Server]\r\nDeviceID=20260310100000000ab1\r\n"));
    // The identifier never changes afterwards.
    EXPECT_EQ(LoadSettings(acasa.path(), [] { return QStringLiteral("other"); }).DeviceID, s.DeviceID);
}

// Saving touches only its own keys. The configuration code and the settings password share the
// file but are written by other functions, so rewriting the whole file from TSetariPendar would
// lose them.
TEST_F(SetariPendarTest, SavingKeepsTheKeysOthersWriteAndTrimsTheHost) {
    scrie(ini(), "[Server]\r\nDeviceID=D1\r\n[Configuratie]\r\nCod=P2\r\nParolaSetari=abc\r\n");
    TSetariPendar s = incarca();
    s.HostName = QStringLiteral("  srv.local \t");
    s.ScanerType = QStringLiteral("Zebra");
    s.LogoutAuto = 15;
    s.LogoutAutoBackgroud = false;
    SaveSettings(acasa.path(), s);
    // A new IniFile reads the keys from disk, independent of the structure that was saved.
    IniFile f(ini());
    EXPECT_EQ(f.ReadString(QStringLiteral("Server"), QStringLiteral("HostName"), {}),
              QStringLiteral("srv.local"));
    // The flag is stored as a digit, not as a word.
    EXPECT_EQ(f.ReadString(QStringLiteral("Server"), QStringLiteral("LogoutAutoBackgroud"), {}),
              QStringLiteral("0"));
    EXPECT_EQ(f.ReadString(QStringLiteral("Server"), QStringLiteral("LogoutAuto"), {}), QStringLiteral("15"));
    EXPECT_EQ(f.ReadString(QStringLiteral("Honeywell"), QStringLiteral("ScanerType"), {}),
              QStringLiteral("Zebra"));
    EXPECT_EQ(f.ReadString(QStringLiteral("Server"), QStringLiteral("DeviceID"), {}), QStringLiteral("D1"));
    EXPECT_EQ(f.ReadString(QStringLiteral("Configuratie"), QStringLiteral("Cod"), {}), QStringLiteral("P2"));
    EXPECT_EQ(f.ReadString(QStringLiteral("Configuratie"), QStringLiteral("ParolaSetari"), {}),
              QStringLiteral("abc"));
    // Read back the same; an unknown scanner type reads as the built-in camera.
    const TSetariPendar r = incarca();
    EXPECT_EQ(r.HostName, QStringLiteral("srv.local"));
    EXPECT_FALSE(r.LogoutAutoBackgroud);
    EXPECT_EQ(r.ScanerType, QStringLiteral("Zebra"));
    // The comparison is case-sensitive: "zebra" is as unknown as "Honeywell", although the key
    // itself sits in the section of that name.
    for (const char* tip : {"Honeywell", "zebra", ""}) {
        IniFile g(ini());
        g.WriteString(QStringLiteral("Honeywell"), QStringLiteral("ScanerType"), QString::fromLatin1(tip));
        g.UpdateFile();
        EXPECT_EQ(incarca().ScanerType, QStringLiteral("ZXingDelphi")) << tip;
    }
    ScrieCodConfiguratie(acasa.path(), QStringLiteral("P1"));
    EXPECT_EQ(incarca().Cod, QStringLiteral("P1"));
}

// A file that does not exist gives an empty list, not an error, and the last line break adds no
// empty entry.
TEST_F(SetariPendarTest, ListsReadAsLinesAndMissingAsEmpty) {
    EXPECT_TRUE(CitesteLista(acasa.path(), QStringLiteral("FListaCodConfigPendar.Text")).isEmpty());
    scrie(acasa.filePath(QStringLiteral("FListaCodConfigPendar.Text")), "P2\r\nP1\r\n");
    EXPECT_EQ(CitesteLista(acasa.path(), QStringLiteral("FListaCodConfigPendar.Text")),
              (QStringList{QStringLiteral("P2"), QStringLiteral("P1")}));
}

// Without a stored password the settings open for any entry, so a damaged stored form must not
// count as "none stored". Iteration counts of 0, x and 999999999 are refused, and so is
// "pbkdf2$100$$", whose empty parts could otherwise match by comparing nothing with nothing.
TEST_F(SetariPendarTest, TheSettingsPasswordIsStoredHashedWithASalt) {
    EXPECT_TRUE(DeblocheazaSetari(acasa.path(), QStringLiteral("anything"))); // none stored
    ScrieParolaSetari(acasa.path(), QStringLiteral("Secret-1"));
    const QString stocat = CitesteParolaSetari(acasa.path());
    EXPECT_TRUE(stocat.startsWith(QStringLiteral("pbkdf2$")));
    EXPECT_FALSE(stocat.contains(QStringLiteral("Secret-1")));
    EXPECT_FALSE(citeste(ini()).contains("Secret-1"));
    // The salt is new for each hash, so two hashes of one password differ. A check has to use the
    // salt in the stored form, not compare fresh hashes.
    EXPECT_NE(HashParolaSetari(QStringLiteral("Secret-1")), HashParolaSetari(QStringLiteral("Secret-1")));
    EXPECT_TRUE(DeblocheazaSetari(acasa.path(), QStringLiteral("Secret-1")));
    // Letter case and a trailing blank count; the entry is not trimmed.
    for (const char* gresit : {"secret-1", "Secret-1 ", ""})
        EXPECT_FALSE(DeblocheazaSetari(acasa.path(), QString::fromLatin1(gresit))) << gresit;
    // Damaged stored forms never let anyone in.
    for (const char* stricat :
         {"pbkdf2$0$AAAA$AAAA", "pbkdf2$x$AAAA$AAAA", "pbkdf2$100$$", "pbkdf2$999999999$AA$AA"})
        EXPECT_FALSE(ParolaSetariPotrivita(QString::fromLatin1(stricat), QString())) << stricat;
    // Equal empty entries remove the password.
    ScrieParolaSetari(acasa.path(), QString());
    // The key itself disappears, which is the state in which the settings open without a password.
    EXPECT_FALSE(IniFile(ini()).ValueExists(QStringLiteral("Configuratie"), QStringLiteral("ParolaSetari")));
}

// A stored value that is not a hash is compared as plain text. A wrong entry leaves it as it was;
// the right one opens the settings and replaces it with its hash, so the last call goes through
// the hashed check.
TEST_F(SetariPendarTest, AClearPasswordOfAnOlderFileIsAcceptedOnceAndHashed) {
    scrie(ini(), "[Configuratie]\r\nParolaSetari=vechi\r\n");
    EXPECT_FALSE(DeblocheazaSetari(acasa.path(), QStringLiteral("nou")));
    EXPECT_EQ(CitesteParolaSetari(acasa.path()), QStringLiteral("vechi"));
    EXPECT_TRUE(DeblocheazaSetari(acasa.path(), QStringLiteral("vechi")));
    EXPECT_TRUE(ParolaSetariEsteHash(CitesteParolaSetari(acasa.path())));
    EXPECT_TRUE(DeblocheazaSetari(acasa.path(), QStringLiteral("vechi")));
}

// Reading the password also narrows the file's permissions, so a file copied with wider rights is
// corrected at its first use. A missing file gives an empty password, and the final line break is
// not part of it.
TEST_F(SetariPendarTest, TheSharedPasswordFileIsMadeOwnerOnly) {
    EXPECT_EQ(CitesteParolaServer(acasa.path()), QString());
    const QString f = acasa.filePath(QStringLiteral("PendarSrv_Parola"));
    scrie(f, "Pendar-Test1\n");
    QFile(f).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                            QFileDevice::ReadOther);
    EXPECT_EQ(CitesteParolaServer(acasa.path()), QStringLiteral("Pendar-Test1"));
    EXPECT_EQ(QFile(f).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
}

// Case does not matter, and several codes may lead to one language, as CZ and CS do. A code
// without a table gives an empty name, which AlegeLimba turns into English.
TEST(LimbaPendar, SystemCodesNameTheirTables) {
    for (auto [cod, limba] : {std::pair{"DE", "Deutsch"},
                              {"de", "Deutsch"},
                              {"SP", "Espanol"},
                              {"SW", "Svenska"},
                              {"CZ", "Cestina"},
                              {"CS", "Cestina"},
                              {"EL", "Greek"},
                              {"GR", "Greek"},
                              {"SR", "Srpski"},
                              {"RS", "Srpski"},
                              {"JA", ""},
                              {"", ""}})
        EXPECT_EQ(LimbaDinCodSistem(QString::fromLatin1(cod)), QString::fromLatin1(limba)) << cod;
}

// The question mark stands for "not chosen yet". The second argument decides what is returned
// then: false gives an empty name, true the language of the system. A real name is returned as
// stored either way.
TEST(LimbaPendar, LangIniWithAQuestionMarkCountsAsMissing) {
    QTemporaryDir d;
    EXPECT_EQ(CitesteLimbaIni(d.path(), false), QString());
    ScrieLimbaIni(d.path(), QStringLiteral("?"));
    EXPECT_EQ(CitesteLimbaIni(d.path(), false), QString());
    EXPECT_EQ(CitesteLimbaIni(d.path(), true), LimbaDinCodSistem(CodLimbaSistem()));
    ScrieLimbaIni(d.path(), QStringLiteral("Ruski"));
    EXPECT_EQ(CitesteLimbaIni(d.path(), true), QStringLiteral("Ruski"));
    EXPECT_EQ(citeste(d.filePath(QStringLiteral("Lang.ini"))), QByteArray("[Traducere]\r\nLimba=Ruski\r\n"));
}

// A saved language wins over the device's. "Romana" is kept because "Română" is installed, but
// "Ruski" is not installed and leads straight to English, not to the device's RO. Without a saved
// choice the device's language is used if installed, otherwise English.
TEST(LimbaPendar, TheStartLanguageIsTheSavedOneOrTheDevicesIfInstalled) {
    const QStringList cuGermana{QStringLiteral("Deutsch"), QStringLiteral("English"),
                                QStringLiteral("Română")};
    const QStringList faraGermana{QStringLiteral("English"), QStringLiteral("Română")};
    struct Caz {
        const char* salvata;
        QStringList instalate;
        const char* cod;
        const char* aleasa;
    };
    for (const Caz& c :
         {Caz{nullptr, cuGermana, "DE", "Deutsch"}, Caz{nullptr, faraGermana, "DE", "English"},
          Caz{nullptr, cuGermana, "JA", "English"}, Caz{"?", cuGermana, "DE", "Deutsch"},
          Caz{"Romana", cuGermana, "DE", "Romana"}, Caz{"Ruski", cuGermana, "RO", "English"}}) {
        QTemporaryDir d;
        // A null entry means that no Lang.ini exists, which differs from one holding "?".
        if (c.salvata)
            ScrieLimbaIni(d.path(), QString::fromLatin1(c.salvata));
        EXPECT_EQ(AlegeLimba(c.instalate, d.path(), QString::fromLatin1(c.cod)),
                  QString::fromLatin1(c.aleasa))
            << c.cod << " " << (c.salvata ? c.salvata : "-");
        EXPECT_EQ(CitesteLimbaIni(d.path(), false), QString::fromLatin1(c.aleasa)); // written either way
    }
}

// The user's own files win: "al meu" stays although the source has a file of that name, while
// missing folders are created at depth.
TEST(StartUp, CopiesNewFilesAndFoldersAndNeverOverwrites) {
    QTemporaryDir src, dest;
    QDir().mkpath(src.filePath(QStringLiteral("sub/deep")));
    scrie(src.filePath(QStringLiteral("Settings.ini")), "nou");
    scrie(src.filePath(QStringLiteral("sub/deep/a.txt")), "a");
    scrie(dest.filePath(QStringLiteral("Settings.ini")), "al meu");
    // The link points back to the source folder. Following it would copy the tree into itself
    // without end, so nothing may appear below it.
    QFile::link(src.path(), src.filePath(QStringLiteral("sub/inapoi")));
    CopiazaStartUp(src.path(), dest.path());
    EXPECT_EQ(citeste(dest.filePath(QStringLiteral("Settings.ini"))), QByteArray("al meu"));
    EXPECT_EQ(citeste(dest.filePath(QStringLiteral("sub/deep/a.txt"))), QByteArray("a"));
    EXPECT_FALSE(QFileInfo::exists(dest.filePath(QStringLiteral("sub/inapoi/Settings.ini"))));
    CopiazaStartUp(src.filePath(QStringLiteral("missing")), dest.path()); // nothing happens
}

} // namespace
} // namespace zr
