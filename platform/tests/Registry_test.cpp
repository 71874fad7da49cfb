/*
 * Exercises a key and value store that uses Windows-style key paths but keeps its data in text
 * files, one set for the current user and one for the machine. The fixture gives each of its tests
 * a fresh temporary root, so the files on disk are the state that Registry objects share. Many
 * tests write through one object and read through another to show that the value went through the
 * file. The later tests turn to file permissions, failed writes, two processes writing at once and
 * an answer that is supplied without being stored.
 */
#include "platform/Exceptions.h"
#include "platform/Registry.h"
#include "platform/testing/TemporaryRegistryRoot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace zr {
namespace {

// Written with a leading backslash; the spelling test shows that the path also works without it,
// in another case or with extra backslashes.
const QString kKey = QStringLiteral("\\SOFTWARE\\Brendlor\\ZROrvell");

// Every test gets its own registry root, so the real files are never touched.
class RegistryTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for every test, so this root is created before the
    // test body runs and goes away after it.
    testing::TemporaryRegistryRoot dir;
    // A fatal failure here keeps the test body from running, so no test goes on without its
    // temporary root.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // Reads the file directly, past the Registry class. The result is empty both for an empty file
    // and for one that cannot be opened.
    QByteArray fileBytes(RegistryRoot root) const {
        QFile f(Registry::fileName(root));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(RegistryTest, EnvironmentRootPlacesBothFiles) {
    EXPECT_EQ(Registry::fileName(RegistryRoot::CurrentUser),
              dir.path() + QStringLiteral("/user/registry.ini"));
    EXPECT_EQ(Registry::fileName(RegistryRoot::LocalMachine),
              dir.path() + QStringLiteral("/machine/registry.ini"));

    // Both roots get the same key and value name with different texts, so reading from the wrong
    // file would show.
    Registry user(RegistryRoot::CurrentUser);
    ASSERT_TRUE(user.OpenKey(kKey, true));
    user.WriteString(QStringLiteral("HostName"), QStringLiteral("user-host"));
    Registry machine(RegistryRoot::LocalMachine);
    ASSERT_TRUE(machine.OpenKey(kKey, true));
    machine.WriteString(QStringLiteral("HostName"), QStringLiteral("machine-host"));

    // The roots are separate stores.
    EXPECT_EQ(Registry(RegistryRoot::CurrentUser).ReadString(QStringLiteral("HostName")), QString());
    Registry again(RegistryRoot::CurrentUser);
    ASSERT_TRUE(again.OpenKey(kKey, false));
    EXPECT_EQ(again.ReadString(QStringLiteral("HostName")), QStringLiteral("user-host"));
    // Changing the root closes the current key, so the same path has to be opened again before the
    // machine's value can be read.
    again.SetRootKey(RegistryRoot::LocalMachine);
    EXPECT_FALSE(again.HasCurrentKey());
    ASSERT_TRUE(again.OpenKey(kKey, false));
    EXPECT_EQ(again.ReadString(QStringLiteral("HostName")), QStringLiteral("machine-host"));
}

TEST_F(RegistryTest, KeyPathsAndValueNamesIgnoreCase) {
    Registry reg;
    EXPECT_FALSE(reg.OpenKey(kKey, false)) << "a missing key is not opened without create";
    ASSERT_TRUE(reg.OpenKey(kKey, true));
    reg.WriteString(QStringLiteral("DataBase"), QStringLiteral("tavermo"));

    // These vary the case and add trailing or doubled backslashes, or leave out the leading one;
    // all lead to the key created above.
    const char* spellings[] = {"\\SOFTWARE\\Brendlor\\ZROrvell", "software\\brendlor\\zrorvell\\",
                               "\\\\Software\\BRENDLOR\\ZROrvell\\\\"};
    for (const char* key : spellings) {
        Registry r;
        ASSERT_TRUE(r.OpenKey(QString::fromLatin1(key), false)) << key;
        EXPECT_TRUE(r.KeyExists(QString::fromLatin1(key))) << key;
        EXPECT_TRUE(r.ValueExists(QStringLiteral("DATABASE"))) << key;
        EXPECT_EQ(r.ReadString(QStringLiteral("database")), QStringLiteral("tavermo")) << key;
    }
    // Writing another spelling of the name replaces the value, it does not add one.
    reg.WriteString(QStringLiteral("DATABASE"), QStringLiteral("other"));
    // The name keeps the spelling of its first write, DataBase, although the second write used
    // capitals.
    EXPECT_EQ(reg.GetValueNames(), QStringList{QStringLiteral("DataBase")});
    EXPECT_EQ(reg.ReadString(QStringLiteral("Database")), QStringLiteral("other"));

    // Just the full path was created; its parent exists because a key lies below it.
    EXPECT_TRUE(reg.KeyExists(QStringLiteral("\\Software\\Brendlor"))) << "a parent of a key exists";
    EXPECT_FALSE(reg.KeyExists(QStringLiteral("\\Software\\Brendlor\\ZROrvell_Client 5.0")));
    Registry parent;
    ASSERT_TRUE(parent.OpenKey(QStringLiteral("\\Software\\Brendlor"), true));
    // A path without a leading backslash still counts from the root, not from the key that is
    // open. Otherwise CurrentPath would show the parent's path twice.
    ASSERT_TRUE(parent.OpenKey(QStringLiteral("Software\\Brendlor\\ZROrvell_Client 5.0"), true));
    EXPECT_EQ(parent.CurrentPath(), QStringLiteral("Software\\Brendlor\\ZROrvell_Client 5.0"));
    ASSERT_TRUE(parent.OpenKey(QStringLiteral("\\Software\\Brendlor"), false));
    // Gives the last part of each child's path, including the child that was created without any
    // value. Sorting keeps the check independent of the order in which they are returned.
    QStringList children = parent.GetKeyNames();
    children.sort(Qt::CaseInsensitive);
    EXPECT_EQ(children, (QStringList{QStringLiteral("ZROrvell"), QStringLiteral("ZROrvell_Client 5.0")}));
}

TEST_F(RegistryTest, NumbersBooleansDefaultsAndDeletion) {
    Registry reg;
    ASSERT_TRUE(reg.OpenKey(kKey, true));
    // Numbers and booleans are stored as text, so the typed readers have to parse it. They fall
    // back to the caller's default when the text is missing or does not fit as a whole.
    reg.WriteInteger(QStringLiteral("PortNum"), 3306);
    reg.WriteBool(QStringLiteral("Flag"), true);
    reg.WriteString(QStringLiteral("NotANumber"), QStringLiteral("12a"));
    reg.WriteString(QStringLiteral("Big"), QStringLiteral("99999999999"));
    EXPECT_EQ(reg.ReadString(QStringLiteral("PortNum")), QStringLiteral("3306"))
        << "numbers are kept as text";
    EXPECT_EQ(reg.ReadString(QStringLiteral("Flag")), QStringLiteral("1"));
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("PortNum"), 7), 3306);
    // The text 12a is not read as 12; a partly numeric text counts as no number.
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("NotANumber"), 7), 7);
    // 99999999999 does not fit a 32-bit integer, whose largest value is 2147483647, so the default
    // comes back and not a shortened number.
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("Big"), 7), 7);
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("Missing"), 57000), 57000);
    EXPECT_TRUE(reg.ReadBool(QStringLiteral("Flag")));
    EXPECT_TRUE(reg.ReadBool(QStringLiteral("Missing"), true));
    EXPECT_FALSE(reg.ReadBool(QStringLiteral("NotANumber"), false));

    // Deleting ignores case too. The second call returns false because nothing is left to delete.
    EXPECT_TRUE(reg.DeleteValue(QStringLiteral("portnum")));
    EXPECT_FALSE(reg.DeleteValue(QStringLiteral("portnum")));
    EXPECT_FALSE(reg.ValueExists(QStringLiteral("PortNum")));
    // Deleting the key that is open also closes it. A later write then throws instead of bringing
    // the key back.
    EXPECT_TRUE(reg.DeleteKey(kKey));
    EXPECT_FALSE(reg.KeyExists(kKey));
    EXPECT_FALSE(reg.HasCurrentKey());
    EXPECT_THROW(reg.WriteString(QStringLiteral("A"), QStringLiteral("b")), EWriteError) << "no key open";
}

TEST_F(RegistryTest, ValuesSurviveWhatAnIniLineCannotHold) {
    Registry reg;
    ASSERT_TRUE(reg.OpenKey(kKey, true));
    // Each text would be damaged if written plainly on a line: line breaks end it, outer spaces
    // and quotes may be stripped, and the \n in C:\Temp\new could be taken for an escape. The
    // emoji lies outside the 16-bit range and takes two UTF-16 units. The last entry is an empty
    // value.
    const QString values[] = {
        QStringLiteral("PVC70\r\nAL45\r\n"), // lists kept one entry a line
        QStringLiteral("  padded  "),
        QStringLiteral("\"already quoted\""),
        QStringLiteral("C:\\Temp\\new"),
        QStringLiteral("a=b;c[d]"),
        QStringLiteral("Ţară şi ÎNCĂ \u4e2d\U0001F600"),
        QString(QChar(u'\x01')) + QStringLiteral("\t"),
        QString(),
    };
    int i = 0;
    for (const QString& v : values)
        reg.WriteString(QStringLiteral("V%1").arg(i++), v);
    i = 0;
    Registry fresh;
    ASSERT_TRUE(fresh.OpenKey(kKey, false));
    // The default differs from every stored text, so the empty value has to come back as empty and
    // not as missing.
    for (const QString& v : values)
        EXPECT_EQ(fresh.ReadString(QStringLiteral("V%1").arg(i++), QStringLiteral("default")), v) << i;

    // Names are refused where values are escaped: an equals sign would end the name early, a
    // semicolon or bracket at the start would make the line a comment or a section, and outer
    // spaces could be lost.
    const char* badNames[] = {"", " lead", "trail ", "a=b", ";comment", "[x]", "two\nlines"};
    for (const char* name : badNames)
        EXPECT_THROW(reg.WriteString(QString::fromLatin1(name), QStringLiteral("v")), EArgumentOutOfRange)
            << name;

    // A value written by hand with a backslash stays as written.
    QFile f(Registry::fileName(RegistryRoot::CurrentUser));
    // An appended line belongs to the last section of the file, which is this key because no other
    // was created.
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("Hand=D:\\new\\table\r\n");
    f.close();
    // This object opened its key before the line was appended, so it must look at the file again
    // to find the value.
    EXPECT_EQ(fresh.ReadString(QStringLiteral("Hand")), QStringLiteral("D:\\new\\table"));
}

TEST_F(RegistryTest, PasswordsLiveInAnOwnerOnlyFileAndMachineSettingsStayReadable) {
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const auto allRead = ownerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    // Qt reports the rights of the current user beside those of the owner. The user bits are
    // masked out, so the result can be compared with owner, group and other bits alone.
    const auto mode = [](const QString& file) {
        return QFileInfo(file).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser);
    };
    for (RegistryRoot root : {RegistryRoot::CurrentUser, RegistryRoot::LocalMachine}) {
        Registry reg(root);
        ASSERT_TRUE(reg.OpenKey(kKey, true));
        reg.WriteString(QStringLiteral("HostName"), QStringLiteral("db1"));
        reg.WriteString(QStringLiteral("PAROLA"), QStringLiteral("secret"));
        EXPECT_EQ(reg.ReadString(QStringLiteral("parola")), QStringLiteral("secret"));
        EXPECT_TRUE(reg.ValueExists(QStringLiteral("Parola")));
        // The names from the ordinary file and the secret file come back as one list.
        EXPECT_EQ(reg.GetValueNames().size(), 2);
        EXPECT_EQ(mode(Registry::secretFileName(root)), ownerOnly);
        // The machine's ordinary settings can be read by everyone, while the user's file and both
        // secret files are limited to their owner.
        EXPECT_EQ(mode(Registry::fileName(root)), root == RegistryRoot::LocalMachine ? allRead : ownerOnly);
        // No temporary file is left beside them.
        EXPECT_EQ(QFileInfo(Registry::fileName(root)).dir().entryList(QDir::Files | QDir::Hidden).size(), 2);
        EXPECT_TRUE(reg.DeleteValue(QStringLiteral("Parola")));
        EXPECT_FALSE(reg.ValueExists(QStringLiteral("Parola")));
    }
    EXPECT_FALSE(fileBytes(RegistryRoot::LocalMachine).contains("secret"));
}

// A name counts when it is one of the two password words or ends in an underscore and such a word,
// in any case. The word at the start or in the middle is not enough. The answer matters because
// secret names are stored in the owner-only file.
TEST(RegistrySecretNames, ServerPasswordsCountAsSecrets) {
    for (const char* n : {"Parola", "PASSWORD", "PendarSrv_Parola", "pendarsrv_parola", "Mail_Password"})
        EXPECT_TRUE(Registry::isSecretName(QLatin1String(n))) << n;
    for (const char* n : {"HostName", "ParolaVeche", "Parola_Ref", "_ParolaX", ""})
        EXPECT_FALSE(Registry::isSecretName(QLatin1String(n))) << n;
}

TEST_F(RegistryTest, MachineWriteFailureIsReported) {
    // A file where the machine folder should be: no one, not even root, can write there.
    {
        // Opening for writing creates the file, and the inner block closes it before the registry
        // tries to make a folder of that name.
        QFile blocker(dir.filePath(QStringLiteral("machine")));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    Registry reg(RegistryRoot::LocalMachine);
    // Opening a key reports the failure by returning false, whereas writing a value below throws.
    EXPECT_FALSE(reg.OpenKey(kKey, true));
    EXPECT_FALSE(reg.KeyExists(kKey));
    // With the obstacle gone the same object can create the key, so the earlier failure leaves
    // nothing behind in it.
    QFile::remove(dir.filePath(QStringLiteral("machine")));

    // The key exists, then the folder turns read-only: the write must fail loudly.
    ASSERT_TRUE(reg.OpenKey(kKey, true));
    reg.WriteString(QStringLiteral("PortWebServer"), QStringLiteral("51000"));
    // A folder in place of the file cannot be replaced by a rename, whoever runs the test.
    const QString file = Registry::fileName(RegistryRoot::LocalMachine);
    // The real file is set aside, not deleted, so that the last check can prove the old value
    // outlived the failed write.
    ASSERT_TRUE(QFile::rename(file, file + QStringLiteral(".bak")));
    ASSERT_TRUE(QDir().mkdir(file));
    EXPECT_THROW(reg.WriteString(QStringLiteral("PortWebServer"), QStringLiteral("52000")), EInOutError);
    // Removing a folder works only when it is empty, so this also shows that the failed write left
    // nothing inside.
    ASSERT_TRUE(QDir().rmdir(file));
    ASSERT_TRUE(QFile::rename(file + QStringLiteral(".bak"), file));
    EXPECT_EQ(reg.ReadString(QStringLiteral("PortWebServer")), QStringLiteral("51000"));
}

TEST_F(RegistryTest, MachineWriteIntoReadOnlyFolderIsReported) {
    // Permission bits do not stop root, so the write would succeed and the test would fail.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    Registry reg(RegistryRoot::LocalMachine);
    ASSERT_TRUE(reg.OpenKey(kKey, true));
    reg.WriteString(QStringLiteral("PortWebServer"), QStringLiteral("51000"));
    const QString machineDir = dir.filePath(QStringLiteral("machine"));
    // The folder can still be listed and entered, but no file in it can be created, renamed or
    // removed. The file's own rights are unchanged, so the write fails because of the folder.
    ASSERT_TRUE(QFile::setPermissions(machineDir, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    EXPECT_THROW(reg.WriteString(QStringLiteral("PortWebServer"), QStringLiteral("52000")), EWriteError);
    // Write permission is given back so that the temporary root can be cleaned up. The check above
    // is not fatal, so this line is reached even when it fails.
    QFile::setPermissions(machineDir,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(reg.ReadString(QStringLiteral("PortWebServer")), QStringLiteral("51000"));
}

// A key path that the file cannot hold as a section is refused when the key would be created,
// and nothing is written; as a path to read it is simply not there.
TEST_F(RegistryTest, KeyPathsTheFileCannotHoldAreRefused) {
    for (const char* bad :
         {"\\SOFTWARE\\Two\nLines", "SOFTWARE\\trail ", " SOFTWARE\\Brendlor", "SOFTWARE\tTab"}) {
        // A new object for each path, so an open key cannot be left over from the previous one.
        Registry reg;
        EXPECT_THROW(reg.OpenKey(QString::fromLatin1(bad), true), EArgumentOutOfRange) << bad;
        EXPECT_FALSE(reg.OpenKey(QString::fromLatin1(bad), false)) << bad;
        EXPECT_FALSE(reg.HasCurrentKey());
    }
    EXPECT_TRUE(fileBytes(RegistryRoot::CurrentUser).isEmpty());
}

// Two programs writing the same file at once: each write reads, changes and rewrites the file,
// so without a lock between them one program's values get lost.
TEST_F(RegistryTest, TwoProgramsWritingAtOnceLoseNothing) {
    {
        // The key is made before the fork and this object is gone by then, so both processes
        // merely open an existing key and share no Registry object.
        Registry reg;
        ASSERT_TRUE(reg.OpenKey(kKey, true));
    }
    const int writes = 150;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // Different prefixes keep the names apart, so 2 * 150 = 300 values must remain. Any smaller
    // number means that one process wrote over the other's work.
    const QString prefix = child == 0 ? QStringLiteral("Child") : QStringLiteral("Parent");
    Registry reg;
    bool ok = reg.OpenKey(kKey, false);
    for (int i = 0; ok && i < writes; ++i) {
        try {
            // An exception must not leave the loop in the child, which would then carry on as a
            // second test run; it becomes the exit code instead.
            reg.WriteInteger(prefix + QString::number(i), i);
        } catch (const Exception&) {
            ok = false;
        }
    }
    // _exit ends the child without running destructors, so the fixture and its temporary root are
    // left to the parent. Returning would also run the remaining tests twice.
    if (child == 0)
        _exit(ok ? 0 : 1);
    int status = 0;
    // The child is waited for before the parent's own result is checked, so it is not left behind
    // when the parent failed.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(ok);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    Registry fresh;
    ASSERT_TRUE(fresh.OpenKey(kKey, false));
    EXPECT_EQ(fresh.GetValueNames().size(), 2 * writes);
    for (int i = 0; i < writes; ++i) {
        // The default -1 cannot equal any written number, so a missing value fails here.
        EXPECT_EQ(fresh.ReadInteger(QStringLiteral("Child%1").arg(i), -1), i);
        EXPECT_EQ(fresh.ReadInteger(QStringLiteral("Parent%1").arg(i), -1), i);
    }
}

// Programs ask the user's shell folders for "AppData" to find where to keep their files; with
// nothing stored the answer is the per-user data folder, never the program's own folder.
TEST_F(RegistryTest, ShellFoldersAppDataIsTheUserDataFolder) {
    const QString shell =
        QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders");
    // The fixture points XDG_DATA_HOME into its temporary root; without that the checks below
    // would compare with the real user's folder.
    ASSERT_EQ(qEnvironmentVariable("XDG_DATA_HOME"), dir.dataHome());
    {
        Registry reg;
        EXPECT_TRUE(reg.KeyExists(shell));
        ASSERT_TRUE(reg.OpenKeyReadOnly(
            QStringLiteral("\\software\\MICROSOFT\\Windows\\CurrentVersion\\Explorer\\shell folders\\")));
        // The supplied folder comes before the caller's default, which is why /opt/x is not
        // returned.
        EXPECT_EQ(reg.ReadString(QStringLiteral("AppData"), QStringLiteral("/opt/x")), dir.dataHome());
        EXPECT_EQ(reg.ReadString(QStringLiteral("appdata")), dir.dataHome());
        EXPECT_TRUE(reg.ValueExists(QStringLiteral("AppData")));
        EXPECT_EQ(reg.GetValueNames(), QStringList{QStringLiteral("AppData")});
        // Only that value: others keep their defaults.
        EXPECT_EQ(reg.ReadString(QStringLiteral("Personal"), QStringLiteral("d")), QStringLiteral("d"));
        EXPECT_FALSE(reg.ValueExists(QStringLiteral("Personal")));
        EXPECT_FALSE(QFile::exists(Registry::fileName(RegistryRoot::CurrentUser)))
            << "reading writes nothing";
    }
    // The machine's root has no such answer.
    Registry machine(RegistryRoot::LocalMachine);
    EXPECT_FALSE(machine.OpenKeyReadOnly(shell));
    // A stored value wins, and the key then lists it once.
    Registry reg;
    ASSERT_TRUE(reg.OpenKey(shell, true));
    reg.WriteString(QStringLiteral("AppData"), QStringLiteral("/srv/profiles/op1"));
    EXPECT_EQ(reg.ReadString(QStringLiteral("AppData")), QStringLiteral("/srv/profiles/op1"));
    EXPECT_EQ(reg.GetValueNames(), QStringList{QStringLiteral("AppData")});
    // Deleting the stored value uncovers the supplied one again, so the key never ends up without
    // an answer for this name.
    ASSERT_TRUE(reg.DeleteValue(QStringLiteral("AppData")));
    EXPECT_EQ(reg.ReadString(QStringLiteral("AppData")), dir.dataHome());
}

} // namespace
} // namespace zr
