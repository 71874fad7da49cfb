// The admin tool as an administrator uses it, live on each server: a new database, the first
// administrator made from the command line, then the real window offscreen.
#include "admin/MainFormZROrvell_Admin.h"
#include "admin/QKDBComboBox.h"
#include "desktop/FormLogin.h"
#include "foundation/ZRConnection.h"
#include "graphics/widgets/DBGridFilter.h"
#include "graphics/widgets/SQLq.h"
#include "platform/IniFile.h"
#include "platform/Registry.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbConnection.h"
#include "platform/testing/LiveDb.h"
#include "platform/testing/TemporaryRegistryRoot.h"
#include "tools/schema/SchemaCreator.h"
#include "tools/schema/SchemaDdl.h"
#include "tools/tests/support/DemoLive.h"
#include "translation/GlobalTrsEngine.h"
#include "translation/TZRTrsEngineV2.h"
#include "watch/tests/support/VerificaEcran.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace zr {
namespace {

// Mixed case on purpose: its upper-case form serves below as a wrong password that differs in
// nothing but case.
const QString kParolaAdmin = QStringLiteral("Adm1n-Parola");

// Answers every service command with exit code 5 and an error text, and keeps the arguments. The
// window's failure path can so be tested without touching a real service.
class RulareEsuata : public RulareServicii {
public:
    QList<QStringList> apeluri;
    RezultatComanda Ruleaza(const QStringList& a) override {
        apeluri.append(a);
        return {5, QStringLiteral("Unit ZROrvell_WebServer.service not found.")};
    }
};

// Gives each test its own database, registry root and data folder. The db member is a connection
// separate from the window's, so what it reads has really reached the server and is not just in a
// grid's memory.
class AdminLive : public testing::LiveDbTest {
protected:
    ConnectionSettings admin;
    QString baza;
    std::unique_ptr<testing::TemporaryRegistryRoot> registru;
    std::unique_ptr<DbConnection> db;
    QTemporaryDir date;
    QString prefix; // the product database's tables
    // Log tables are named by year, so the tests build their names and dates from the current one.
    int an = QDate::currentDate().year();

    void SetUp() override {
        LiveDbTest::SetUp();
        // A skip in the base class ends just the base function, so this one has to return by
        // itself. TearDown still runs afterwards and recognises the case by the empty database
        // name.
        if (IsSkipped())
            return;
        admin = liveSettings();
        baza = testing::liveDbUniqueName(QStringLiteral("adm"));
        ConnectionSettings server = admin;
        server.database = baza;
        {
            // Log tables are made for this year and the last one. The block ends the creator
            // before the test's own connection is opened.
            schema::SchemaCreator creator(server, 5);
            creator.create(QList<int>{an, an - 1});
        }
        db = std::make_unique<DbConnection>(server);
        db->open();
        // On PostgreSQL the product tables sit in a schema of the same database; on MariaDB they
        // sit in a second database named after the first with a suffix. The prefix ends with the
        // dot, so a table name can follow it directly.
        prefix =
            pg() ? QStringLiteral("zrorvell.") : baza + schema::kProductDatabaseSuffix + QLatin1Char('.');
        // The temporary root has to be in place before the connection is written, so that the
        // settings land there and not in those of the user running the tests.
        registru = std::make_unique<testing::TemporaryRegistryRoot>();
        test::scrieConexiunea(RegistryRoot::CurrentUser, admin, baza);
    }

    void TearDown() override {
        // The connection closes before the databases are dropped, because PostgreSQL refuses to
        // drop a database that still has sessions.
        db.reset();
        registru.reset();
        if (baza.isEmpty())
            return;
        test::stergeBazele(admin, baza);
    }

    // The program's own first-administrator command; its exit code.
    int bootstrap() {
        // Runs the built program as a child process. The password travels in an environment
        // variable whose name is the argument, so it does not appear on the command line. The
        // offscreen platform is needed even here, since main creates its QApplication before it
        // looks at the arguments.
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ZR_ADMIN_TEST_PASSWORD"), kParolaAdmin);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        // The child's error texts go to the test's own output, where they explain an unexpected
        // exit code.
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(QStringLiteral(ZR_ADMIN_EXE),
                {QStringLiteral("--bootstrap-admin"), QStringLiteral("--password-env"),
                 QStringLiteral("ZR_ADMIN_TEST_PASSWORD")});
        // A child that hangs is killed and waited for, so it does not outlive the QProcess. The
        // result -100 lies outside the program's own codes 0 to 3 and cannot be taken for one of
        // them.
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished(5000);
            return -100;
        }
        return p.exitCode();
    }

    QStringList coloane(const QString& tabel) {
        // The condition 1=0 returns the column definitions without rows. Names are lowered because
        // PostgreSQL folds unquoted names to lower case while MariaDB keeps their spelling, so
        // callers compare with lower-case names on both.
        QStringList r;
        for (const FieldDef& f :
             db->query(QStringLiteral("SELECT * FROM ") + tabel + QStringLiteral(" WHERE 1=0")).fields)
            r.append(f.Name.toLower());
        return r;
    }

    // The filter row's text editor of a column, and a condition typed into it with Enter.
    static QLineEdit* editorFiltru(TDBGridFilter* ABara, const QString& ACamp) {
        // The lower editor is preferred and the upper one is the fallback. The result is null when
        // neither is a line edit, and callers check for that.
        auto* e = qobject_cast<QLineEdit*>(ABara->EditorJos(ACamp));
        return e ? e : qobject_cast<QLineEdit*>(ABara->EditorSus(ACamp));
    }
    static void filtreaza(TDBGridFilter* ABara, const QString& ACamp, const QString& AText) {
        // A failed ASSERT leaves just this function, not the test that called it. Setting the text
        // is not enough to filter: the Return key applies the condition.
        QLineEdit* e = editorFiltru(ABara, ACamp);
        ASSERT_NE(e, nullptr) << ACamp.toStdString();
        e->setText(AText);
        QTest::keyClick(e, Qt::Key_Return);
    }

    // A condition as typed and the number of rows the grid must show with it.
    struct CazFiltru {
        const char* text;
        int rinduri;
    };
    // Each condition in turn, and the rows the bar then shows.
    static void verificaFiltre(TDBGridFilter* ABara, const QString& ACamp,
                               std::initializer_list<CazFiltru> ACazuri, const QStringList& AMesaje) {
        // Each text replaces the one before in the same column, so the conditions do not add up.
        // Callers end with an empty text, which must bring all rows back. The message list is the
        // one the window writes to, so a refused condition shows up here.
        for (const CazFiltru& c : ACazuri) {
            filtreaza(ABara, ACamp, QString::fromLatin1(c.text));
            EXPECT_TRUE(AMesaje.isEmpty()) << c.text << ": " << AMesaje.join(u'|').toStdString();
            ASSERT_TRUE(ABara->CDS()->Active()) << c.text;
            EXPECT_EQ(ABara->DBGrid()->model()->rowCount(), c.rinduri) << c.text;
        }
    }

    static QString folderCapturi() {
        const QString d = QStringLiteral(ZR_TEST_OUTPUT_DIR);
        QDir().mkpath(d);
        return d;
    }

    // The window keeps a reference to the message list, so the list must be declared before the
    // window and outlive it. The data folder belongs to the fixture: two windows opened in one
    // test share their settings file, which the layout tests depend on.
    OptiuniAdmin optiuni(QStringList& mesaje, std::shared_ptr<RulareEsuata> servicii, const QString& parola,
                         const QString& captura = QString()) {
        OptiuniAdmin o;
        o.FolderDate = date.path();
        // Translations are taken from beside the built program, since the test's own executable
        // lies elsewhere.
        o.FolderTraduceri =
            QFileInfo(QStringLiteral(ZR_ADMIN_EXE)).absolutePath() + QStringLiteral("/Translation/");
        o.Servicii = std::move(servicii);
        o.Mesaj = [&mesaje](const QString& m) { mesaje.append(m); };
        o.DeschideUrl = [](const QUrl&) {};
        // Plays the user in the login dialog. Returning true means that the dialog was accepted,
        // not that the password was right; the window decides that afterwards, which is how a
        // wrong password can be tried.
        o.ArataLogin = [parola, captura](TFormLogin& f) {
            f.show();
            if (!captura.isEmpty())
                f.grab().save(captura);
            EXPECT_EQ(f.edtUserNameLogin->text(), QStringLiteral("Admin"));
            EXPECT_TRUE(f.edtUserNameLogin->isReadOnly());
            f.edtPasswordLogin->setText(parola);
            return true;
        };
        return o;
    }
};

// Walks through a whole first session in order, each step resting on the ones before: bootstrap, a
// refused login, the real login, settings, rows in each grid, the log, failed exports and the
// saved state at exit.
TEST_P(AdminLive, AdministratorSetsUpANewDatabase) {
    const QString sfx = pg() ? QStringLiteral("PostgreSQL") : QStringLiteral("MariaDB");
    // A new database has no administrator: the command makes one, once.
    ASSERT_EQ(bootstrap(), 0);
    // Code 3 says that the user exists already. The count that follows shows that the second run
    // added no second row.
    EXPECT_EQ(bootstrap(), 3);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM ") + prefix +
                         QStringLiteral("Utilizatori WHERE UserName = 'admin'"))
                  .toInt(),
              1);
    // An older stations table without the per-user lock.
    db->exec(QStringLiteral("ALTER TABLE ") + prefix +
             QStringLiteral("Posturi DROP COLUMN BlocarePeUtilizator"));
    // Three entries on 1, 2 and 3 January of this year; the log tab must later show exactly these.
    for (int i = 1; i <= 3; ++i)
        db->exec(QStringLiteral("INSERT INTO ") + prefix +
                     QStringLiteral("log_%1 (Data, UserName, Actiune) VALUES (:d, :u, :a)").arg(an),
                 {{QStringLiteral("d"), QDateTime(QDate(an, 1, i), QTime(8, 0))},
                  {QStringLiteral("u"), QStringLiteral("ion")},
                  {QStringLiteral("a"), QStringLiteral("Citire %1").arg(i)}});
    // Two orders have the failed status 500 and one has 0, so the export list must hold two rows,
    // OF-1 and OF-3.
    for (const auto& [cod, stare] : {std::pair{"OF-1", 500}, std::pair{"OF-2", 0}, std::pair{"OF-3", 500}})
        db->exec(QStringLiteral("INSERT INTO ") + prefix +
                     QStringLiteral("IDUnicOferta (IDUnicOferta, ExportQVXBrovax) VALUES (:c, :s)"),
                 {{QStringLiteral("c"), QString::fromLatin1(cod)}, {QStringLiteral("s"), stare}});

    // A wrong password ends the program before anything in the database changes.
    {
        // The password is right except for its case, so the comparison must be case-sensitive. The
        // dropped column is still absent afterwards, which shows that the table is brought up to
        // date after the login and not before it.
        QStringList mesaje;
        EXPECT_EQ(PornesteAdmin(optiuni(mesaje, std::make_shared<RulareEsuata>(), kParolaAdmin.toUpper())),
                  nullptr);
        EXPECT_FALSE(
            coloane(prefix + QStringLiteral("Posturi")).contains(QStringLiteral("blocarepeutilizator")));
        ASSERT_FALSE(mesaje.isEmpty());
    }

    QStringList mesaje;
    // Kept here as well as in the options, so that the recorded calls can be read while the window
    // uses the runner.
    auto servicii = std::make_shared<RulareEsuata>();
    int console = 0;
    OptiuniAdmin o = optiuni(mesaje, servicii, kParolaAdmin,
                             folderCapturi() + QStringLiteral("/login-") + sfx + QStringLiteral(".png"));
    // Counts the openings in place of the real console, which has a test of its own.
    o.DeschideConsolaSQL = [&console](QWidget*) { ++console; };
    auto w = PornesteAdmin(std::move(o));
    ASSERT_NE(w, nullptr) << mesaje.join(u'|').toStdString();
    ASSERT_TRUE(w->StartOK()) << mesaje.join(u'|').toStdString();
    EXPECT_TRUE(mesaje.isEmpty()) << mesaje.join(u'|').toStdString();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    // The column dropped above is back: a successful start adds it to an older table.
    EXPECT_TRUE(coloane(prefix + QStringLiteral("Posturi")).contains(QStringLiteral("blocarepeutilizator")));
    EXPECT_EQ(w->edtNumeServer->text(), admin.host);

    // The SQL console: the two chords one after the other, never with a key between them.
    {
        // The first attempt puts another key between the two chords and must open nothing. The
        // second sends keypad minus and then Insert directly, and the count goes from 0 to 1.
        const auto cas = Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier;
        w->edtNumeServer->setFocus();
        QTest::keyClick(w->edtNumeServer, Qt::Key_Minus, cas | Qt::KeypadModifier);
        QTest::keyClick(w->edtNumeServer, Qt::Key_A, cas);
        QTest::keyClick(w->edtNumeServer, Qt::Key_Insert, cas);
        EXPECT_EQ(console, 0);
        QTest::keyClick(w->edtNumeServer, Qt::Key_Minus, cas | Qt::KeypadModifier);
        QTest::keyClick(w->edtNumeServer, Qt::Key_Insert, cas);
        EXPECT_EQ(console, 1);
        // Puts the server's name back in case the keys sent to this box changed its text, because
        // the save below stores it.
        w->edtNumeServer->setText(admin.host);
    }

    // Connection settings: with PostgreSQL a port of 0 is written as 5432.
    w->edtPort->setText(QStringLiteral("0"));
    w->sedtPortWebServer->setValue(9901);
    w->edtPendarSrv_Parola->setText(QStringLiteral("secret-pendar"));
    w->Button1Click();
    // Saved, and said so in the tool's language.
    ASSERT_EQ(mesaje.size(), 1) << mesaje.join(u'|').toStdString();
    EXPECT_EQ(mesaje[0],
              QStringLiteral("The servers' settings were saved. The servers read them when they restart."));
    // The list keeps growing until it is cleared, and later steps expect exactly one new message
    // or none.
    mesaje.clear();
    {
        // The connection goes to the current user's root and the services' values to the machine's
        // root. The typed port 0 reads back as 5432 on PostgreSQL and stays 0 on MariaDB.
        Registry u(RegistryRoot::CurrentUser);
        ASSERT_TRUE(u.OpenKeyReadOnly(kCheieRegistryZROrvell));
        EXPECT_EQ(u.ReadString(QStringLiteral("PortNumStr")),
                  pg() ? QStringLiteral("5432") : QStringLiteral("0"));
        Registry m(RegistryRoot::LocalMachine);
        ASSERT_TRUE(m.OpenKeyReadOnly(kCheieRegistryZROrvell));
        EXPECT_EQ(m.ReadInteger(QStringLiteral("PortWebServer")), 9901);
        EXPECT_EQ(m.ReadString(QStringLiteral("PendarSrv_Parola")), QStringLiteral("secret-pendar"));
        // The shared password stays out of the file every user can read.
        QFile plain(Registry::fileName(RegistryRoot::LocalMachine));
        // The password was read back through the registry above, yet must not be in the plain
        // file. The secret file's permissions, masked to group and other readers, must come out
        // empty.
        ASSERT_TRUE(plain.open(QIODevice::ReadOnly));
        EXPECT_FALSE(plain.readAll().contains("secret-pendar"));
        EXPECT_EQ(QFile(Registry::secretFileName(RegistryRoot::LocalMachine)).permissions() &
                      (QFileDevice::ReadOther | QFileDevice::ReadGroup),
                  QFileDevice::Permissions());
    }
    EXPECT_TRUE(w->edtPendarSrv_Parola->text().isEmpty()) << "write-only";

    // The service restart's failure is shown.
    w->btnRestartWebServerClick();
    ASSERT_EQ(servicii->apeluri.size(), 1);
    EXPECT_EQ(servicii->apeluri[0],
              (QStringList{QStringLiteral("restart"), QStringLiteral("ZROrvell_WebServer")}));
    ASSERT_EQ(mesaje.size(), 1);
    EXPECT_TRUE(mesaje[0].contains(QStringLiteral("not found"))) << mesaje[0].toStdString();
    mesaje.clear();

    // A user: a new row, then its name and badge typed into the grid.
    ASSERT_TRUE(w->AdaugaRand(w->uqUser)) << mesaje.join(u'|').toStdString();
    // No key was given, so the tool picked a free number: with just the bootstrapped administrator
    // in the table, 2 is expected.
    const int idNou = w->uqUser.Set.FieldValues(u"ID").toInt();
    EXPECT_EQ(idNou, 2);
    // Writes a cell of the current record through the grid's model, the way an edit in the grid
    // does. RecNo counts from 1 and model rows from 0, hence the subtraction. False means that the
    // value was not taken.
    auto seteaza = [](GrilaAdmin& g, const char16_t* camp, const QVariant& v) {
        const int col = g.Set.FieldByName(camp)->Index();
        return g.Model()->setData(g.Model()->index(g.Set.RecNo() - 1, col), v);
    };
    ASSERT_TRUE(seteaza(w->uqUser, u"UserName", QStringLiteral("maria")));
    ASSERT_TRUE(seteaza(w->uqUser, u"Parola", QStringLiteral("OP4321")));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT Parola FROM ") + prefix +
                         QStringLiteral("Utilizatori WHERE UserName = 'maria'"))
                  .toString(),
              QStringLiteral("OP4321"));
    {
        // The table and the model hold the real text; the masking is done by the column's delegate
        // when it draws. The check therefore asks the delegate for its text and not the model.
        const int col = w->uqUser.Set.FieldByName(u"Parola")->Index();
        const QModelIndex i = w->uqUser.Model()->index(w->uqUser.Set.RecNo() - 1, col);
        auto* d = qobject_cast<QStyledItemDelegate*>(w->uqUser.Grila->itemDelegateForIndex(i));
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->displayText(i.data(), QLocale()), kMascaParola);
    }

    // A station reading profiles.
    ASSERT_TRUE(w->AdaugaRand(w->uqPosturi));
    const int codPost = w->uqPosturi.Set.FieldValues(u"Cod").toInt();
    ASSERT_TRUE(seteaza(w->uqPosturi, u"Nume", QStringLiteral("Debitare")));
    // The combo writes its field on this signal, so sending it stands for a user's choice. The
    // signal itself does not move the selection: the text seen below comes from the combo reading
    // the field again after the post. It is the English translation, while the row stores 3.
    Q_EMIT w->QKDBComboBox1->activated(3);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT TipCitiri FROM ") + prefix +
                             QStringLiteral("Posturi WHERE Cod = :c"),
                         {{QStringLiteral("c"), codPost}})
                  .toInt(),
              3);
    EXPECT_EQ(w->QKDBComboBox1->currentText(), QStringLiteral("Profiles"));

    // A summary field becomes a column; a name that is no identifier is refused before SQL.
    EXPECT_FALSE(w->AdaugaRand(w->uqCampuriCentrComenzi, QStringLiteral("a b; DROP TABLE x")));
    ASSERT_EQ(mesaje.size(), 1);
    mesaje.clear();
    ASSERT_TRUE(w->AdaugaRand(w->uqCampuriCentrComenzi, QStringLiteral("TermenMontaj")));
    // Type and length must be in the row before the button is pressed, because the new column is
    // made from them.
    ASSERT_TRUE(seteaza(w->uqCampuriCentrComenzi, u"Tip", QStringLiteral("String")));
    ASSERT_TRUE(seteaza(w->uqCampuriCentrComenzi, u"Lungime", 30));
    w->btnAplicaCampuriComenziClick();
    EXPECT_TRUE(mesaje.isEmpty()) << mesaje.join(u'|').toStdString();
    EXPECT_TRUE(coloane(prefix + QStringLiteral("CentrComenzi")).contains(QStringLiteral("termenmontaj")));

    // A mobile configuration.
    ASSERT_TRUE(w->AdaugaRand(w->uqConfigPendar, QStringLiteral("M1")));
    ASSERT_TRUE(seteaza(w->uqConfigPendar, u"Denumire", QStringLiteral("Livrare")));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT Denumire FROM ") + prefix +
                         QStringLiteral("ConfigPendar WHERE Cod = 'M1'"))
                  .toString(),
              QStringLiteral("Livrare"));

    // A renamed key, then another change of the same row: both reach the renamed row.
    ASSERT_TRUE(seteaza(w->uqConfigPendar, u"Cod", QStringLiteral("M2")));
    // After the rename the row has to be looked up by M2; an update still using M1 would match
    // nothing. The text also carries a letter outside ASCII to the server and back.
    ASSERT_TRUE(seteaza(w->uqConfigPendar, u"Denumire", QStringLiteral("Livrare rapidă")));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT Denumire FROM ") + prefix +
                         QStringLiteral("ConfigPendar WHERE Cod = 'M2'"))
                  .toString(),
              QStringLiteral("Livrare rapidă"));
    // Still one row: the rename changed the row in place and did not insert another beside it.
    EXPECT_EQ(
        db->scalar(QStringLiteral("SELECT COUNT(*) FROM ") + prefix + QStringLiteral("ConfigPendar")).toInt(),
        1);

    // The log of this year.
    ASSERT_GE(w->cbxAnLog->count(), 1);
    // The newest year comes first and none is chosen, so no log is read at start. Setting the
    // index from code is enough to open the log.
    EXPECT_EQ(w->cbxAnLog->itemText(0), QString::number(an));
    EXPECT_EQ(w->cbxAnLog->currentIndex(), -1) << "no year at start";
    w->cbxAnLog->setCurrentIndex(0);
    ASSERT_TRUE(w->uqLog.Active());
    EXPECT_EQ(w->uqLog.RecordCount(), 3);

    // Failed exports: only status 500, only the status editable; a changed status is written.
    w->btnErrQVXPallomarClick();
    ASSERT_EQ(w->uqErrExportWndCode.RecordCount(), 2);
    // Columns are found through their fields, as their place in the grid is not fixed.
    const int colStare = w->uqErrExportWndCode.FieldByName(u"ExportQVXBrovax")->Index();
    const int colCod = w->uqErrExportWndCode.FieldByName(u"IDUnicOferta")->Index();
    TDBGrid* grilaExport = w->dbgfErrExportWndCode->DBGrid();
    QAbstractItemModel* export_ = grilaExport->model();
    // The order's code cannot be edited, since it is what identifies the row to update.
    EXPECT_FALSE(export_->flags(export_->index(0, colCod)) & Qt::ItemIsEditable);
    ASSERT_TRUE(export_->setData(export_->index(0, colStare), 0));
    // F12 copies the value into the next row.
    w->PageControlBaza->setCurrentWidget(w->dbgfErrExportWndCode->parentWidget());
    // F12 works from the current cell, so one has to be set. Row 0 already holds 0, and the key
    // carries that 0 into row 1, which still had 500. After both writes no order with 500 is left
    // in the table.
    grilaExport->setCurrentIndex(export_->index(0, colStare));
    QTest::keyClick(grilaExport, Qt::Key_F12);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM ") + prefix +
                         QStringLiteral("IDUnicOferta WHERE ExportQVXBrovax = 500"))
                  .toInt(),
              0);
    EXPECT_EQ(w->uqErrExportWndCode.RecordCount(), 2) << "listed until the next reading";

    // The seven tabs as the administrator sees them.
    ASSERT_EQ(w->PageControlBaza->count(), 7);
    for (int i = 0; i < w->PageControlBaza->count(); ++i) {
        w->PageControlBaza->setCurrentIndex(i);
        // Lets the tab just brought forward lay itself out and paint before its picture is taken.
        QTest::qWait(20);
        const QString f = folderCapturi() + QStringLiteral("/%1-%2-%3.png")
                                                .arg(sfx)
                                                .arg(i + 1)
                                                .arg(w->PageControlBaza->widget(i)->objectName());
        EXPECT_TRUE(w->grab().save(f)) << f.toStdString();
    }

    // Leaving saves the connection values and the window position for this user.
    w.reset();
    EXPECT_EQ(GlobalTrsEngine, nullptr);
    const IniFile ini(date.filePath(QStringLiteral("ZROrvell_Admin.ini")));
    EXPECT_TRUE(
        ini.ValueExists(QStringLiteral("FormZROrvell_Admin"), QStringLiteral("FormZROrvell_AdminWidth")));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Main"), QStringLiteral("Lang"), QString()),
              QStringLiteral("English"));
}

// Uses the real console, since the options leave its hook empty. It covers who may open it, what
// each statement leaves in the action log and what happens when there is no log to write to.
TEST_P(AdminLive, SqlConsoleNeedsTheAdministratorAndLogsEveryStatement) {
    ASSERT_EQ(bootstrap(), 0);
    const QString logAn = prefix + QStringLiteral("log_%1").arg(an);
    // Counts this administrator's log entries holding exactly this statement. The text is bound as
    // a parameter, so quotes inside it cannot break the query.
    const auto rinduriSql = [&](const QString& text) {
        return db
            ->scalar(QStringLiteral("SELECT COUNT(*) FROM ") + logAn +
                         QStringLiteral(" WHERE Actiune = 'SQL' AND UserName = 'admin' AND Msg = :m"),
                     {{QStringLiteral("m"), text}})
            .toInt();
    };

    // A refused login gives no console, only the reason.
    {
        QStringList mesaje;
        // Built directly and not through PornesteAdmin, which would return null for a refused
        // login and leave no window to ask for a console.
        TFormZROrvell_Admin w(optiuni(mesaje, std::make_shared<RulareEsuata>(), QStringLiteral("gresit")));
        ASSERT_TRUE(w.LoginRefuzat());
        // Drops the message about the login itself, so the one counted next is the console's
        // refusal.
        mesaje.clear();
        w.DeschideConsolaSQL();
        EXPECT_EQ(w.FormSQL(), nullptr);
        EXPECT_EQ(mesaje.size(), 1);
    }

    QStringList mesaje;
    TFormZROrvell_Admin w(optiuni(mesaje, std::make_shared<RulareEsuata>(), kParolaAdmin));
    ASSERT_TRUE(w.StartOK()) << mesaje.join(u'|').toStdString();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const auto cas = Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier;
    w.edtNumeServer->setFocus();
    QTest::keyClick(w.edtNumeServer, Qt::Key_Minus, cas | Qt::KeypadModifier);
    QTest::keyClick(w.edtNumeServer, Qt::Key_Insert, cas);
    TFormSQL* consola = w.FormSQL();
    ASSERT_NE(consola, nullptr);
    EXPECT_TRUE(consola->isVisible());
    QStringList erori;
    // Collects the console's errors so that they can be counted. The list is not cleared in this
    // test, so later sizes are totals.
    consola->AfiseazaEroare = [&erori](const QString& m) { erori.append(m); };

    // A statement is logged before it runs, also one the server refuses.
    const QString citire = QStringLiteral("SELECT UserName FROM ") + prefix + QStringLiteral("Utilizatori");
    consola->Memo1->setPlainText(citire);
    consola->btnExecutaClick();
    EXPECT_TRUE(erori.isEmpty()) << erori.join(u'|').toStdString();
    ASSERT_TRUE(consola->uq1.Active());
    // One row, because the bootstrap made the single user in this database.
    EXPECT_EQ(consola->uq1.RecordCount(), 1);
    EXPECT_EQ(rinduriSql(citire), 1);
    consola->grab().save(folderCapturi() + QStringLiteral("/sql-console-") +
                         (pg() ? QStringLiteral("PostgreSQL") : QStringLiteral("MariaDB")) +
                         QStringLiteral(".png"));
    // The table does not exist, so the server must reject the statement. Its log entry is there
    // all the same, which proves that logging comes first.
    const QString gresit = QStringLiteral("SELECT * FROM tabel_care_nu_exista");
    consola->Memo1->setPlainText(gresit);
    consola->btnExecutaClick();
    EXPECT_EQ(erori.size(), 1);
    EXPECT_EQ(rinduriSql(gresit), 1);

    // The same chord shows the same console again.
    QTest::keyClick(w.edtNumeServer, Qt::Key_Minus, cas | Qt::KeypadModifier);
    QTest::keyClick(w.edtNumeServer, Qt::Key_Insert, cas);
    EXPECT_EQ(w.FormSQL(), consola);

    // Without a log table for this year or the last, nothing runs unlogged.
    db->exec(QStringLiteral("DROP TABLE ") + logAn);
    // Last year's table has to go too, since the log can fall back on it.
    db->exec(QStringLiteral("DROP TABLE ") + prefix + QStringLiteral("log_%1").arg(an - 1));
    w.Conexiune()->TableExists_Orvell(QStringLiteral("x"), true);
    // A statement with a visible effect: had it run, the count below would be 0. The second error
    // in the list is its refusal; the first came from the missing table above.
    const QString stergere = QStringLiteral("DELETE FROM ") + prefix + QStringLiteral("Utilizatori");
    consola->Memo1->setPlainText(stergere);
    consola->btnExecutaClick();
    EXPECT_EQ(erori.size(), 2);
    EXPECT_EQ(
        db->scalar(QStringLiteral("SELECT COUNT(*) FROM ") + prefix + QStringLiteral("Utilizatori")).toInt(),
        1);
}

TEST_P(AdminLive, LogFilterBarReadsTheServerOnlyWhenTheConditionChanges) {
    ASSERT_EQ(bootstrap(), 0);
    // Adds log rows over the test's own connection, behind the window's back. A grid that shows
    // such a row must therefore have read the server again.
    const auto adaugaLog = [&](const QString& user, int zi) {
        db->exec(
            QStringLiteral("INSERT INTO ") + prefix +
                QStringLiteral("log_%1 (Data, UserName, Actiune) VALUES (:d, :u, 'Citire')").arg(an),
            {{QStringLiteral("d"), QDateTime(QDate(an, 1, zi), QTime(8, 0))}, {QStringLiteral("u"), user}});
    };
    // One row for ion, three for maria and one for O'Brien: five in all, and the source of the
    // counts expected below.
    for (const auto& [user, zi] : {std::pair{"ion", 1}, std::pair{"maria", 2}, std::pair{"O'Brien", 3},
                                   std::pair{"maria", 4}, std::pair{"maria", 5}})
        adaugaLog(QString::fromLatin1(user), zi);

    QStringList mesaje;
    TFormZROrvell_Admin w(optiuni(mesaje, std::make_shared<RulareEsuata>(), kParolaAdmin));
    ASSERT_TRUE(w.StartOK()) << mesaje.join(u'|').toStdString();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.PageControlBaza->setCurrentIndex(w.PageControlBaza->indexOf(w.dbgfLog->parentWidget()));
    EXPECT_EQ(w.dbgfLog->NrArticoleMax(), 2000);
    EXPECT_FALSE(w.dbgfLog->FiltrareLocalaPeCDS()) << "the server filters the log";
    w.cbxAnLog->setCurrentIndex(0);
    ASSERT_TRUE(w.uqLog.Active());
    EXPECT_EQ(w.uqLog.RecordCount(), 5);

    // Fixes the bar and the column. The class name is needed in the call because this lambda hides
    // the fixture's function of the same name.
    const auto filtreaza = [&](const QString& text) {
        AdminLive::filtreaza(w.dbgfLog, QStringLiteral("UserName"), text);
    };
    // Values travel as parameters: a quote is only a letter of the name.
    verificaFiltre(w.dbgfLog, QStringLiteral("UserName"),
                   {{"maria", 3}, {"o'brien", 1}, {"nimeni", 0}, {"", 5}}, mesaje);

    // The same condition again does not read the server; another year's choice reads with it.
    filtreaza(QStringLiteral("maria"));
    // Maria has three rows, and a fourth is added afterwards. Typing the same condition again must
    // still show 3, as nothing is read. DeschideLog does read, with the condition kept, and shows
    // 4.
    ASSERT_EQ(w.uqLog.RecordCount(), 3);
    adaugaLog(QStringLiteral("maria"), 6);
    filtreaza(QStringLiteral("maria"));
    EXPECT_EQ(w.uqLog.RecordCount(), 3);
    w.DeschideLog();
    EXPECT_EQ(w.uqLog.RecordCount(), 4);
    // Looked up again after the read and not kept from before, so the text checked is that of the
    // editor now in the filter row.
    QLineEdit* e = editorFiltru(w.dbgfLog, QStringLiteral("UserName"));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->text(), QStringLiteral("maria")) << "a new read keeps the filter row";

    // The row limit is the server's: the newest rows of the condition.
    w.dbgfLog->SetNrArticoleMax(2);
    w.DeschideLog();
    ASSERT_EQ(w.uqLog.RecordCount(), 2);
    w.uqLog.First();
    EXPECT_EQ(w.uqLog.FieldByName(u"Data")->AsDateTime().date(), QDate(an, 1, 6));
    w.grab().save(folderCapturi() + QStringLiteral("/log-filter-") +
                  (pg() ? QStringLiteral("PostgreSQL") : QStringLiteral("MariaDB")) + QStringLiteral(".png"));
}

// Covers a hidden column and a sort order, first across another read in the same window, then
// across a restart with the same data folder.
TEST_P(AdminLive, LogFilterBarKeepsItsLayoutAcrossReadsAndStarts) {
    ASSERT_EQ(bootstrap(), 0);
    // Column names in the spelling each server returns: lower case on PostgreSQL, as declared on
    // MariaDB. The sort field is compared exactly, so the spelling matters.
    const QString ascunsa = pg() ? QStringLiteral("appname") : QStringLiteral("AppName");
    const QString sortare = pg() ? QStringLiteral("username") : QStringLiteral("UserName");
    QStringList mesaje;
    {
        // The block destroys this window at its end, which writes the layout that the next window
        // has to load.
        TFormZROrvell_Admin w(optiuni(mesaje, std::make_shared<RulareEsuata>(), kParolaAdmin));
        ASSERT_TRUE(w.StartOK()) << mesaje.join(u'|').toStdString();
        w.cbxAnLog->setCurrentIndex(0);
        ASSERT_TRUE(w.uqLog.Active());
        w.dbgfLog->SetUserHidenColumns(ascunsa); // as the column chooser leaves it
        w.dbgfLog->SetIndexFieldNames(sortare);
        // A new read of the log keeps the user's layout.
        w.DeschideLog();
        // DeschideLog fills the grid anew, and the hidden column and the sorting must both survive
        // that.
        EXPECT_TRUE(w.dbgfLog->GetUserHidenColumns().contains(ascunsa, Qt::CaseInsensitive));
        EXPECT_EQ(w.dbgfLog->IndexFieldNames(), sortare);
    }
    // So does the next start.
    TFormZROrvell_Admin w(optiuni(mesaje, std::make_shared<RulareEsuata>(), kParolaAdmin));
    ASSERT_TRUE(w.StartOK()) << mesaje.join(u'|').toStdString();
    w.cbxAnLog->setCurrentIndex(0);
    ASSERT_TRUE(w.uqLog.Active());
    EXPECT_TRUE(w.dbgfLog->GetUserHidenColumns().contains(ascunsa, Qt::CaseInsensitive));
    EXPECT_EQ(w.dbgfLog->IndexFieldNames(), sortare);
    EXPECT_TRUE(mesaje.isEmpty()) << mesaje.join(u'|').toStdString();
}

// Runs the tool over a filled database, where the grids have rows to measure, and checks titles,
// widths and translations on every tab at two screen sizes.
TEST_P(AdminLive, OnTheDemoFactoryTheReadmesAdministratorLogsInAndEveryTabReads) {
    {
        ConnectionSettings server = admin;
        server.database = baza;
        // Fills the database that SetUp created. The demo brings its own administrator, so the
        // bootstrap must answer 3 and the login below uses the demo's password and not
        // kParolaAdmin.
        schema::SchemaCreator(server, 5).fillDemoSmall(schema::LoginKey{});
    }
    // The demo has its administrator: the bootstrap step changes nothing.
    EXPECT_EQ(bootstrap(), 3);
    QStringList mesaje;
    auto w = PornesteAdmin(optiuni(mesaje, std::make_shared<RulareEsuata>(), QStringLiteral("0000")));
    ASSERT_NE(w, nullptr) << mesaje.join(u'|').toStdString();
    EXPECT_TRUE(mesaje.isEmpty()) << mesaje.join(u'|').toStdString();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    w->cbxAnLog->setCurrentIndex(0);
    w->btnErrQVXPallomarClick();

    // Every grid titles its columns with captions, never with the server's spelling of the name.
    for (TDBGrid* g : w->findChildren<TDBGrid*>()) {
        // A grid without an open table has no fields to compare its titles with.
        if (!g->DataSet() || !g->DataSet()->Active())
            continue;
        for (int p = 0; p < g->ColumnCount(); ++p) {
            const Field* f = g->ColumnField(p);
            // Here p is the place on screen, while the model's header wants the logical column;
            // the two differ once columns are moved.
            const QString titlu = g->model()->headerData(g->ColumnLogical(p), Qt::Horizontal).toString();
            // A field named username must not be titled "username". Names written wholly in
            // capitals are left out of the check.
            if (f && f->FieldName() != f->FieldName().toUpper()) {
                EXPECT_NE(titlu, f->FieldName().toLower()) << g->objectName().toStdString();
            }
        }
    }
    // A colour's number is drawn beside its square, not under it.
    TDBGrid* posturi = w->uqPosturi.Grila;
    const int culoare = posturi->ColumnPosition(QStringLiteral("Culoare"));
    ASSERT_GE(culoare, 0);
    for (int r = 0; r < posturi->model()->rowCount(); ++r) {
        const QModelIndex i = posturi->model()->index(r, posturi->ColumnLogical(culoare));
        const QString numar = i.data(Qt::DisplayRole).toString();
        ASSERT_FALSE(numar.isEmpty());
        // The square is as wide as a row is high. With a number 50 pixels wide and rows of 24, the
        // column must have at least 74.
        EXPECT_GE(posturi->ColumnWidth(culoare), posturi->fontMetrics().horizontalAdvance(numar) +
                                                     posturi->verticalHeader()->defaultSectionSize())
            << "room for the square and " << numar.toStdString();
    }
    EXPECT_GE(w->edtPendarSrv_Parola->width(), 150) << "a password box a password fits in";
    EXPECT_EQ(w->dbgfLog->ButtonFilterText(), QStringLiteral("Filter"));

    // Calls the global engine, which exists as long as the window does, so it must not be used
    // after the window is gone.
    const auto traduce = [](const QString& t) { return GlobalTrsEngine->TranslateAnyText(t); };
    const QString sfx = pg() ? QStringLiteral("PostgreSQL") : QStringLiteral("MariaDB");
    for (const QSize ecran : {QSize(1280, 800), QSize(1920, 1080)}) {
        // Resize sets the size without the frame, so the frame's share is taken off first. If the
        // frame adds 2 by 30 pixels, 1280 by 800 becomes 1278 by 770 and the whole window fits the
        // screen exactly.
        w->resize(ecran - (w->frameGeometry().size() - w->size()));
        for (int t = 0; t < w->PageControlBaza->count(); ++t) {
            w->PageControlBaza->setCurrentIndex(t);
            // Layout changes are applied by pending events; without this the checks would measure
            // the tab before it has settled.
            QApplication::processEvents();
            const QString nume = w->PageControlBaza->currentWidget()->objectName();
            w->grab().save(folderCapturi() + QStringLiteral("/admin_en_%1x%2_%3_%4.png")
                                                 .arg(ecran.width())
                                                 .arg(ecran.height())
                                                 .arg(nume, sfx));
            // Both lists are joined, so one failure names all the problems of the tab at once.
            const QStringList p = test::ProblemeEcran(*w, ecran) + test::TexteNetraduse(*w, traduce);
            EXPECT_TRUE(p.isEmpty()) << ecran.width() << " " << nume.toStdString() << ":\n"
                                     << p.join(u'\n').toStdString();
        }
    }
}

// Changes order and width in every grid, restarts the tool and expects them back. It then switches
// the language, which must change the titles and nothing else.
TEST_P(AdminLive, GridLayoutsComeBackAtTheNextStart) {
    ASSERT_EQ(bootstrap(), 0);
    db->exec(QStringLiteral("INSERT INTO ") + prefix +
                 QStringLiteral("log_%1 (Data, UserName, Actiune) VALUES (:d, 'ion', 'Citire')").arg(an),
             {{QStringLiteral("d"), QDateTime(QDate(an, 3, 4), QTime(15, 30))}});
    QStringList mesaje;
    // Each grid, the column moved to the front and its width.
    struct Caz {
        // A pointer to the member and not a grid, so the same cases can be applied to both
        // windows, the one that saves and the one that loads.
        GrilaAdmin TFormZROrvell_Admin::*grila;
        const char16_t* camp;
        int latime;
    };
    // The widths all differ, so a width restored to the wrong grid does not pass unnoticed.
    const Caz cazuri[] = {
        {&TFormZROrvell_Admin::uqUser, u"UserName", 123},
        {&TFormZROrvell_Admin::uqPosturi, u"Nume", 131},
        {&TFormZROrvell_Admin::uqConfigPendar, u"Denumire", 142},
        {&TFormZROrvell_Admin::uqCampuriCentrComenzi, u"Tip", 87},
        {&TFormZROrvell_Admin::uqCampuriCentrCicluri, u"Lungime", 66},
    };
    // Gives the field's name in the server's own spelling, which the grid's functions are called
    // with; empty when there is no such field.
    const auto numeCamp = [](GrilaAdmin& g, const char16_t* camp) {
        const Field* f = g.Set.FindField(camp);
        return f ? f->FieldName() : QString();
    };
    // Finds the first date column by its type, which makes its spelling irrelevant, and returns
    // its position on screen or -1.
    const auto pozitiaDatei = [](TDBGrid* g) {
        for (int p = 0; p < g->ColumnCount(); ++p)
            if (g->ColumnField(p) && g->ColumnField(p)->DataType() == FieldType::DateTime)
                return p;
        return -1;
    };
    // The window shown, its tab of the grid brought to the front.
    const auto deschide = [&] {
        // The expectations here do not stop the test, because ASSERT cannot be used in a function
        // that returns a value. Callers therefore assert StartOK again before using the window.
        auto w = std::make_unique<TFormZROrvell_Admin>(
            optiuni(mesaje, std::make_shared<RulareEsuata>(), kParolaAdmin));
        EXPECT_TRUE(w->StartOK()) << mesaje.join(u'|').toStdString();
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        return w;
    };
    const auto arata = [](TFormZROrvell_Admin& w, QWidget* AGrila) {
        // The grid sits somewhere inside its tab's page, so the tab is found by ancestry and not
        // by a fixed number.
        for (int i = 0; i < w.PageControlBaza->count(); ++i)
            if (w.PageControlBaza->widget(i)->isAncestorOf(AGrila))
                w.PageControlBaza->setCurrentIndex(i);
        QTest::qWait(20);
    };
    {
        auto fereastra = deschide();
        ASSERT_TRUE(fereastra->StartOK());
        TFormZROrvell_Admin& w = *fereastra;
        for (const Caz& c : cazuri) {
            GrilaAdmin& g = w.*c.grila;
            const QString n = numeCamp(g, c.camp);
            ASSERT_FALSE(n.isEmpty()) << g.Grila->objectName().toStdString();
            // A column that is already first would make the move, and the check after the restart,
            // prove nothing.
            ASSERT_NE(g.Grila->ColumnPosition(n), 0);
            g.Grila->MoveColumn(n, 0);
            // The width is set by position, so it must come after the move: position 0 is then the
            // moved column.
            g.Grila->SetColumnWidth(0, c.latime);
        }
        // A log read while its tab is not shown still opens with readable columns.
        w.cbxAnLog->setCurrentIndex(0);
        ASSERT_TRUE(w.uqLog.Active());
        TDBGrid* log = w.dbgfLog->DBGrid();
        const int p = pozitiaDatei(log);
        ASSERT_GE(p, 0);
        const QString text = log->model()->index(0, log->ColumnLogical(p)).data().toString();
        ASSERT_FALSE(text.isEmpty());
        // Its tab has not been shown yet, but the date column must already be wide enough for its
        // text, and stay so once it is.
        EXPECT_GE(log->ColumnWidth(p), log->fontMetrics().horizontalAdvance(text));
        arata(w, log);
        EXPECT_GE(log->ColumnWidth(p), log->fontMetrics().horizontalAdvance(text)) << "shown";
        // Much narrower than a date with its time needs, so the next start must prefer the user's
        // width to the one fitted to the text.
        log->SetColumnWidth(p, 40);
    }

    // The next start: the same order and widths, and the width chosen for the log's date.
    auto fereastra = deschide();
    ASSERT_TRUE(fereastra->StartOK());
    TFormZROrvell_Admin& w = *fereastra;
    for (const Caz& c : cazuri) {
        GrilaAdmin& g = w.*c.grila;
        // The tab is shown before measuring, because showing a grid may still change its columns
        // and the saved layout must survive that too.
        arata(w, g.Grila);
        const std::string nume = g.Grila->objectName().toStdString();
        EXPECT_EQ(g.Grila->ColumnFieldName(0), numeCamp(g, c.camp)) << nume;
        EXPECT_EQ(g.Grila->ColumnWidth(0), c.latime) << nume;
    }
    w.cbxAnLog->setCurrentIndex(0);
    ASSERT_TRUE(w.uqLog.Active());
    EXPECT_EQ(w.dbgfLog->DBGrid()->ColumnWidth(pozitiaDatei(w.dbgfLog->DBGrid())), 40);

    // Another language titles the columns anew and keeps their layout.
    TDBGrid* useri = w.uqUser.Grila;
    // The field's index is a logical column and stays the same although UserName was moved to the
    // front.
    const int parola = w.uqUser.Set.FindField(u"Parola")->Index();
    const QString titlu = useri->model()->headerData(parola, Qt::Horizontal).toString();
    // Takes the last language other than the current one; the assertion below fails when just one
    // is offered.
    int alta = -1;
    for (int i = 0; i < w.cbxLimba->count(); ++i)
        if (w.cbxLimba->itemText(i) != w.cbxLimba->currentText())
            alta = i;
    ASSERT_GE(alta, 0);
    w.cbxLimba->setCurrentIndex(alta);
    EXPECT_NE(useri->model()->headerData(parola, Qt::Horizontal).toString(), titlu);
    EXPECT_EQ(useri->ColumnFieldName(0), numeCamp(w.uqUser, u"UserName"));
    EXPECT_EQ(useri->ColumnWidth(0), 123);
    EXPECT_TRUE(mesaje.isEmpty()) << mesaje.join(u'|').toStdString();
}

// Unlike the log, this list is checked for filtering on rows already read, and for writing a
// change made while a filter hides the others.
TEST_P(AdminLive, FailedExportsFilterBarFiltersWhatWasRead) {
    ASSERT_EQ(bootstrap(), 0);
    for (const char* cod : {"OF-10", "OF-11", "OF-20", "OF-21", "OF-30"})
        db->exec(QStringLiteral("INSERT INTO ") + prefix +
                     QStringLiteral("IDUnicOferta (IDUnicOferta, ExportQVXBrovax) VALUES (:c, 500)"),
                 {{QStringLiteral("c"), QString::fromLatin1(cod)}});
    QStringList mesaje;
    TFormZROrvell_Admin w(optiuni(mesaje, std::make_shared<RulareEsuata>(), kParolaAdmin));
    ASSERT_TRUE(w.StartOK()) << mesaje.join(u'|').toStdString();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.PageControlBaza->setCurrentWidget(w.dbgfErrExportWndCode->parentWidget());
    EXPECT_EQ(w.dbgfErrExportWndCode->NrArticoleMax(), 5000);
    EXPECT_TRUE(w.dbgfErrExportWndCode->FilterVisible());
    w.btnErrQVXPallomarClick();
    ASSERT_TRUE(w.uqErrExportWndCode.Active());
    // All five are inserted with status 500, so all are listed.
    ASSERT_EQ(w.uqErrExportWndCode.RecordCount(), 5);
    const QString cod = w.uqErrExportWndCode.FindField(u"IDUnicOferta")->FieldName();
    const auto filtreaza = [&](const QString& text) {
        AdminLive::filtreaza(w.dbgfErrExportWndCode, cod, text);
    };
    // "OF-2" fits OF-20 and OF-21, and "of-3" fits OF-30 in spite of its case. The empty text
    // brings back all five.
    verificaFiltre(w.dbgfErrExportWndCode, cod, {{"OF-2", 2}, {"of-3", 1}, {"nimic", 0}, {"", 5}}, mesaje);
    // A filtered row is still written when its status changes.
    filtreaza(QStringLiteral("OF-30"));
    QAbstractItemModel* m = w.dbgfErrExportWndCode->DBGrid()->model();
    ASSERT_EQ(m->rowCount(), 1);
    const int col = w.uqErrExportWndCode.FindField(u"ExportQVXBrovax")->Index();
    // Row 0 of the filtered grid is OF-30, while in the full list another order could stand there.
    // Reading OF-30 from the server shows that the change reached the right row.
    ASSERT_TRUE(m->setData(m->index(0, col), 0));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT ExportQVXBrovax FROM ") + prefix +
                         QStringLiteral("IDUnicOferta WHERE IDUnicOferta = 'OF-30'"))
                  .toInt(),
              0);
    w.grab().save(folderCapturi() + QStringLiteral("/export-filter-") +
                  (pg() ? QStringLiteral("PostgreSQL") : QStringLiteral("MariaDB")) + QStringLiteral(".png"));
}

// Runs every test above once for each server the live tests know, with the server's name in the
// test's name.
INSTANTIATE_TEST_SUITE_P(Servers, AdminLive, testing::liveDbServers(), testing::liveDbServerName);

} // namespace
} // namespace zr
