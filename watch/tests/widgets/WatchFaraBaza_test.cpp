// The watch on a computer whose database cannot be reached: no login, the old settings key
// brought over once, and only usable connection settings written back at exit.
#include "desktop/FormLogin.h"
#include "desktop/SetariFisier.h"
#include "foundation/ZRConnection.h"
#include "foundation/tests/support/Conexiune.h"
#include "graphics/widgets/DBGridFilter.h"
#include "platform/IniFile.h"
#include "platform/Registry.h"
#include "platform/testing/TemporaryRegistryRoot.h"
#include "watch/MainFormZROrvell_Watch.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zr {
namespace {

const QString kCheieNoua = QStringLiteral("\\Software\\Brendlor\\ZROrvell_Admin 7");
const QString kCheieVeche = QStringLiteral("\\Software\\Brendlor\\ZROrvell_Admin 5.0");

// The window is driven without dialogs: its messages are collected and its login is only counted.
// Destroying the window writes its settings, so the cases close a block around it before they read
// the registry or the file.
class WatchFaraBaza : public ::testing::Test {
protected:
    testing::TemporaryRegistryRoot registru;
    QTemporaryDir date;
    QStringList mesaje;
    int logari = 0;
    int port = 0;

    void SetUp() override { port = test::scrieConexiuneFaraServer(QStringLiteral("fabrica")); }

    // AFolderDate empty: the program's own choice, the per-user data folder.
    std::unique_ptr<TFormZROrvell_Watch> fereastra(bool AFolderAles = true) {
        OptiuniWatch o;
        // Left unset for the cases that check which folder the window picks by itself.
        if (AFolderAles)
            o.FolderDate = date.path();
        // The program's path is a temporary folder too, so a case can look there for files that
        // must not appear.
        o.Core.CaleProgram = date.path();
        // The callbacks hold the fixture's pointer, so no window may outlive the case that made
        // it.
        o.Mesaj = [this](const QString& m) { mesaje.append(m); };
        // Answers as a login that was given up, and counts the call.
        o.ArataLogin = [this](TFormLogin&) {
            ++logari;
            return false;
        };
        return std::make_unique<TFormZROrvell_Watch>(o);
    }

    // A key that cannot be opened gives an empty string, which toInt() turns into 0.
    static QString valoare(const QString& ACheie, const char* ANume) {
        Registry r(RegistryRoot::CurrentUser);
        return r.OpenKeyReadOnly(ACheie) ? r.ReadString(QLatin1String(ANume)) : QString();
    }
};

TEST_F(WatchFaraBaza, OpensWithoutLoginAndBringsTheOldSettingsOverOnce) {
    {
        // The old key is filled before the first window exists, since that window is the one that
        // brings it over.
        Registry r(RegistryRoot::CurrentUser);
        ASSERT_TRUE(r.OpenKey(kCheieVeche, true));
        r.WriteString(QStringLiteral("DataBase"), QStringLiteral("veche"));
        // Two lines in one value: the line break has to survive the copy and reach the memo.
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
    // Read after the first window is gone, from the new key.
    EXPECT_EQ(valoare(kCheieNoua, "DataBase"), QStringLiteral("veche"));
    // Later changes of the old key are not copied over the new one again.
    {
        Registry r(RegistryRoot::CurrentUser);
        ASSERT_TRUE(r.OpenKey(kCheieVeche, true));
        // The old key now says 9 while the new one has 3 and 4; the second window has to show the
        // latter.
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
        // An auto-exclusive group ignores the unchecking of its checked button, hence the switch
        // above; without it PostgreSQL would stay chosen.
        f->rbtnDateServerPostgreSQL->setChecked(false);
        // A changed host name makes a save visible: had it been written, the check below would not
        // find 127.0.0.1.
        f->edtNumeServer->setText(QStringLiteral("alt-server"));
    }
    EXPECT_EQ(valoare(kCheieRegistryZROrvell, "HostName"), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(valoare(kCheieRegistryZROrvell, "ServerType"), QStringLiteral("PostgreSQL"));
    {
        auto f = fereastra();
        ASSERT_TRUE(f->FormShow());
        // This is a new window with its exclusive group intact, so checking MySQL unchecks the
        // other type.
        f->rbtnDateServerMySQL->setChecked(true);
        f->edtNumeServer->setText(QStringLiteral("db.fabrica"));
    }
    EXPECT_EQ(valoare(kCheieRegistryZROrvell, "HostName"), QStringLiteral("db.fabrica"));
    EXPECT_EQ(valoare(kCheieRegistryZROrvell, "ServerType"), QStringLiteral("MySQL"));
}

// Drags the handle before widget AIndex of the splitter by ADelta pixels, as a user would.
void trageDespartitor(QSplitter* ASplit, int AIndex, int ADelta) {
    // Handle 1 lies between widgets 0 and 1; handle 0 is never shown by a splitter.
    QSplitterHandle* h = ASplit->handle(AIndex);
    const QPoint c = h->rect().center();
    const QPoint d = ASplit->orientation() == Qt::Vertical ? QPoint(0, ADelta) : QPoint(ADelta, 0);
    const auto trimite = [h](QEvent::Type ATip, QPoint APunct, Qt::MouseButtons AButoane) {
        QMouseEvent e(ATip, APunct, h->mapToGlobal(APunct), Qt::LeftButton, AButoane, Qt::NoModifier);
        QApplication::sendEvent(h, &e);
    };
    trimite(QEvent::MouseButtonPress, c, Qt::LeftButton);
    // The whole way is one move. The points are in the handle's own coordinates, and the handle
    // travels with a live drag, so further steps would be counted from its new place.
    trimite(QEvent::MouseMove, c + d, Qt::LeftButton);
    trimite(QEvent::MouseButtonRelease, c + d, Qt::NoButton);
    QApplication::processEvents();
}

TEST_F(WatchFaraBaza, PanelSizesTheUserSetComeBackExactly) {
    // Kept outside the block, because the window they are measured on is destroyed before they are
    // compared.
    int oferte = 0, detalii = 0, listaCom = 0;
    {
        auto f = fereastra();
        ASSERT_TRUE(f->FormShow());
        f->resize(1300, 900);
        f->show();
        QApplication::processEvents();
        auto* split = qobject_cast<QSplitter*>(f->dbgfOferte->parentWidget());
        ASSERT_NE(split, nullptr);
        const int oferte0 = f->dbgfOferte->height(), detalii0 = f->pnlDetaliiCom->height();
        trageDespartitor(split, 1, 37);
        // Upwards, so the panel below the handle grows: -23 here is +23 for the details. With the
        // 37 above, the list between them gives up 60 pixels.
        trageDespartitor(split, 2, -23);
        oferte = f->dbgfOferte->height();
        detalii = f->pnlDetaliiCom->height();
        // Checked exactly, so a drag stopped by a minimum size fails here and not later as a wrong
        // restore.
        ASSERT_EQ(oferte, oferte0 + 37);
        ASSERT_EQ(detalii, detalii0 + 23);
        // The page has to be the current one before its widths mean anything; a hidden page may
        // not be laid out yet.
        f->PageControlUrmarire->setCurrentWidget(f->TabCentrComenzi);
        QApplication::processEvents();
        QWidget* lista = f->findChild<QWidget*>(QStringLiteral("pnlCentrComListaCom"));
        ASSERT_NE(lista, nullptr);
        const int lista0 = lista->width();
        trageDespartitor(qobject_cast<QSplitter*>(lista->parentWidget()), 1, 51);
        listaCom = lista->width();
        ASSERT_EQ(listaCom, lista0 + 51);
    }
    // The value names do not follow one pattern: the first has a "_2" its widget lacks, and the
    // last holds a width without saying so.
    EXPECT_EQ(valoare(kCheieNoua, "dbgfOferte_2Height").toInt(), oferte);
    EXPECT_EQ(valoare(kCheieNoua, "pnlDetaliiComHeight").toInt(), detalii);
    EXPECT_EQ(valoare(kCheieNoua, "pnlCentrComListaCom").toInt(), listaCom);

    auto f = fereastra();
    ASSERT_TRUE(f->FormShow());
    f->show();
    QApplication::processEvents();
    EXPECT_EQ(f->dbgfOferte->height(), oferte);
    EXPECT_EQ(f->pnlDetaliiCom->height(), detalii);
    // A bigger window gives the room to the windows list; the saved sizes stay.
    f->resize(f->width() + 80, f->height() + 120);
    QApplication::processEvents();
    EXPECT_EQ(f->dbgfOferte->height(), oferte);
    EXPECT_EQ(f->pnlDetaliiCom->height(), detalii);
    f->PageControlUrmarire->setCurrentWidget(f->TabCentrComenzi);
    QApplication::processEvents();
    EXPECT_EQ(f->findChild<QWidget*>(QStringLiteral("pnlCentrComListaCom"))->width(), listaCom);
}

TEST_F(WatchFaraBaza, SettingsGoToTheUsersDataFolderOfTheAdminToolNeverBesideTheProgram) {
    QTemporaryDir dateUtilizator;
    // On Linux, Qt takes the per-user data folder from this variable, so the window's own choice
    // lands in a temporary folder.
    qputenv("XDG_DATA_HOME", dateUtilizator.path().toLocal8Bit());
    const QString folder = dateUtilizator.path() + QStringLiteral("/Brendlor/ZROrvell_Client/");
    const QString alaturi = QCoreApplication::applicationDirPath() + QStringLiteral("/ZROrvell_Admin.ini");
    // A file left beside the test program by an earlier run would fail the checks below.
    QFile::remove(alaturi);
    {
        auto f = fereastra(false);
        EXPECT_EQ(f->FisierIni(), folder + QStringLiteral("ZROrvell_Admin.ini"));
        EXPECT_EQ(f->FisierIni(), FolderSetariBirou() + kFisierSetariBirou) << "the admin tool's file";
        ASSERT_TRUE(f->FormShow());
        f->setGeometry(40, 50, 900, 640);
    }
    // The default of 0 makes a missing value fail against 900.
    const IniFile ini(folder + QStringLiteral("ZROrvell_Admin.ini"));
    EXPECT_EQ(
        ini.ReadInteger(QStringLiteral("FormZROrvell_Watch"), QStringLiteral("FormZROrvell_WatchWidth"), 0),
        900);
    for (const QString& gresit : {date.filePath(QStringLiteral("ZROrvell_Admin.ini")), alaturi})
        EXPECT_FALSE(QFile::exists(gresit)) << gresit.toStdString();
    {
        auto f = fereastra(false);
        ASSERT_TRUE(f->FormShow());
        EXPECT_EQ(f->width(), 900) << "the position comes back from the user's file";
    }

    // No data folder to be had: nothing is written, not even beside the program.
    QFile fisier(dateUtilizator.filePath(QStringLiteral("nu-e-folder")));
    // A plain file stands where the data folder should be, and no folder can be made under a file.
    ASSERT_TRUE(fisier.open(QIODevice::WriteOnly));
    fisier.close();
    qputenv("XDG_DATA_HOME", fisier.fileName().toLocal8Bit());
    {
        auto f = fereastra(false);
        EXPECT_TRUE(f->FisierIni().isEmpty());
        EXPECT_TRUE(f->FormShow());
    }
    EXPECT_FALSE(QFile::exists(alaturi));
    // The environment belongs to the whole process, so the variable is removed for the cases that
    // follow.
    qunsetenv("XDG_DATA_HOME");
}

} // namespace
} // namespace zr
