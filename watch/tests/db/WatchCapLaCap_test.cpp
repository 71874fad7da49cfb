// The watch as the office meets it, live on PostgreSQL and MariaDB: the real window offscreen
// over the small demo factory, the login loop, the orders with their progress per final station
// and a filter, a whole order marked read, and the reading counters worked out by hand.
#include "tracking/tests/db/LiveCore.h"

#include "desktop/FormLogin.h"
#include "desktop/SetariFisier.h"
#include "foundation/VerificaLoginZR.h"
#include "graphics/widgets/DBGridFilter.h"
#include "graphics/widgets/DataSet2ExcelSettings.h"
#include "graphics/widgets/PreviewImg.h"
#include "graphics/widgets/QKComboBox.h"
#include "graphics/widgets/QKDBImage.h"
#include "graphics/widgets/ZRGroupedGrid.h"
#include "platform/IniFile.h"
#include "tools/schema/SchemaDdl.h"
#include "tracking/FrameCentralizator.h"
#include "tracking/ZROrvellWathBaza.h"
#include "tracking/widgets/FrameCentralizatorWidget.h"
#include "translation/TZRTrsEngineV2.h"
#include "watch/DBMemo.h"
#include "watch/FormDocumente.h"
#include "watch/MainFormZROrvell_Watch.h"
#include "watch/tests/support/VerificaEcran.h"

#include <QBuffer>
#include <QImage>
#include <QtEndian>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>
#include <QTreeView>

#include <atomic>
#include <chrono>
#include <map>
#include <set>
#include <thread>

namespace zr {
namespace {

using test::CoreSchemaLive;

QString folderIesire() {
    const QString d = QStringLiteral(ZR_TEST_OUTPUT_DIR);
    // mkpath also accepts a folder that is already there, so each picture can ask for it again.
    QDir().mkpath(d);
    return d;
}

// An exclusive lock on a table, held by a connection of its own in a thread of its own until
// released (30 s at most): statements that read the table wait, a long count made to order.
class BlocajTabel {
public:
    // The constructor returns only once the table is locked or the attempt has failed. The thread
    // sets blocat in both cases, so a database error does not leave the loop at the end waiting.
    // eroare is written before blocat, which lets the caller read it straight after construction;
    // an empty text means that the lock is held.
    BlocajTabel(const ConnectionSettings& ASetari, const QString& ATabel) {
        fir = std::thread([this, ASetari, ATabel] {
            try {
                DbConnection c(ASetari);
                c.open();
                const bool pg = ASetari.serverType == ServerType::PostgreSQL;
                // PostgreSQL keeps a table lock until its transaction ends, so one is opened first
                // and the rollback lets go. On MariaDB the lock belongs to the session and UNLOCK
                // TABLES ends it.
                if (pg) {
                    c.startTransaction();
                    // ACCESS EXCLUSIVE is the mode that holds back plain SELECT statements too;
                    // with a weaker one the counts would read on and not wait.
                    c.exec(QStringLiteral("LOCK TABLE ") + ATabel +
                           QStringLiteral(" IN ACCESS EXCLUSIVE MODE"));
                } else {
                    c.exec(QStringLiteral("LOCK TABLES ") + ATabel + QStringLiteral(" WRITE"));
                }
                blocat = true;
                // 300 steps of 100 ms make the 30 s. A release is noticed at the next step, so the
                // destructor normally waits about a tenth of a second.
                for (int i = 0; i < 300 && !eliberat; ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                pg ? c.rollback() : void(c.exec(QStringLiteral("UNLOCK TABLES")));
            } catch (const Exception& e) {
                eroare = e.message().toStdString();
                blocat = true;
            }
        });
        while (!blocat)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ~BlocajTabel() {
        // The flag comes first, or join would sit out the rest of the 30 s. After join the thread
        // has finished with the table and with this object's members, which it uses through this.
        eliberat = true;
        fir.join();
    }
    std::string eroare;

private:
    // Shared by two threads, hence atomic: the locking thread sets blocat, the destructor sets
    // eliberat.
    std::atomic<bool> blocat{false}, eliberat{false};
    std::thread fir;
};

// Each test starts with databases for 2025 and 2026, demo orders, office passwords and a login key
// in the environment. optiuni() replaces the dialogs: messages are collected in mesajeFereastra,
// logins are answered from raspunsuri and the documents window goes to laDocumente, so the real
// window runs with nobody at the screen. Tests read the database directly to check what the window
// shows or writes.
class WatchLive : public CoreSchemaLive {
protected:
    // Messages in the order in which the window gave them. Tests that expect no trouble check that
    // the list is empty and print it when another check fails.
    QStringList mesajeFereastra;
    // Answers of the login dialog, one per showing: user and password, or empty to cancel.
    QList<QPair<QString, QString>> raspunsuri;
    // Counts each showing of the login dialog, cancelled ones included.
    int afisariLogin = 0;
    // May stay empty; the documents window then comes back without having been shown.
    std::function<void(TFormDocumente&)> laDocumente;
    // gtest builds a new fixture for each test, so the user's data folder starts empty every time,
    // while two windows opened within one test share it.
    QTemporaryDir dateUtilizator;

    void SetUp() override {
        CoreSchemaLive::SetUp();
        // A skip inside the base SetUp ends only that function. Without this check the lines below
        // would go on to create databases for a test that is not going to run.
        if (IsSkipped())
            return;
        creeazaBazele(QStringLiteral("zr_watch"), {2025, 2026});
        // A fatal failure in a called function does not stop its caller either, so it is asked for
        // here before the new databases are written to.
        ASSERT_FALSE(HasFatalFailure());
        scrieParoleleBiroului();
        // The installed program's translations lie beside it.
        const QDir traduceri(QStringLiteral(ZR_TRANSLATION_DIR));
        QDir(prog.path()).mkpath(QStringLiteral("Translation"));
        for (const QString& n : traduceri.entryList(QDir::Files))
            QFile::copy(traduceri.filePath(n), prog.filePath(QStringLiteral("Translation/") + n));
        // The user's data folder and the installation's key reach the program as the README
        // says: in its environment.
        qputenv("XDG_DATA_HOME", dateUtilizator.path().toLocal8Bit());
        qputenv("ZR_LOGIN_KEY", kCheie.toLatin1());
        qputenv("ZR_LOGIN_MARKER", kMarcaj.toLatin1());
        // The demo's today is the fixed kAcum, the same moment that CeasLocal gives the window, so
        // its dates do not move with the day of the run. Six orders a year is the number the
        // orders test expects to find for 2026.
        schema::DemoOptions o;
        o.today = kAcum.date();
        o.ordersPerYear = 6;
        creator->fillDemoOrders(o);
    }

    void TearDown() override {
        // The environment belongs to the process and outlives the fixture. Left in place,
        // XDG_DATA_HOME would name a temporary folder that is removed together with this object.
        for (const char* v : {"ZR_LOGIN_KEY", "ZR_LOGIN_MARKER", "XDG_DATA_HOME"})
            qunsetenv(v);
        CoreSchemaLive::TearDown();
    }

    // The stored passwords and the program's environment must be given this same pair, or none of
    // the logins below could succeed.
    static inline const QString kCheie = QStringLiteral("ABCDEFGHIJKLMNOPQRS");
    static inline const QString kMarcaj = QStringLiteral("MARCAJ01");

    // The demo's office users get their passwords as the design program stores them (big-endian
    // UTF-16 of password and marker, combined with the key), without this process learning the
    // key: only the program's start may load it.
    void scrieParoleleBiroului() {
        // Each user's password is the user's own name, which fereastraLogata relies on. With the
        // marker, birou becomes a text of 13 characters and so 26 bytes before it is combined with
        // the key.
        for (const char* u : {"admin", "livrare", "birou"}) {
            QByteArray text;
            for (const QChar c : QLatin1String(u) + kMarcaj) {
                // High byte first: the letter b, 0x62, becomes the bytes 00 62.
                text.append(static_cast<char>(c.unicode() >> 8));
                text.append(static_cast<char>(c.unicode() & 0xFF));
            }
            db().exec(QStringLiteral("UPDATE ") + creator->target().prefix(schema::SchemaDatabase::Main) +
                          QStringLiteral("UsersList SET Password = :p WHERE UserName = :u"),
                      {{QStringLiteral("p"), CriptareXorCheie(text, kCheie)},
                       {QStringLiteral("u"), QLatin1String(u)}});
        }
        // The key was only passed as an argument above, so none may be loaded in the process at
        // this point.
        ASSERT_FALSE(CheieLoginZRSetata());
    }

    // Several of these functions keep a pointer to the fixture, so a window started with them must
    // not outlive the test.
    OptiuniWatch optiuni() {
        OptiuniWatch o;
        o.Core.CaleProgram = prog.path();
        o.Core.NumeCalculator = [] { return QStringLiteral("PC-BIROU"); };
        o.Core.CeasLocal = [] { return kAcum; };
        o.Mesaj = [this](const QString& t) { mesajeFereastra.append(t); };
        // Questions are answered yes and not recorded, so a test cannot tell from here that one
        // was asked.
        o.Confirma = [](const QString&, TMsgDlgType) { return true; };
        o.ArataDocumente = [this](TFormDocumente& d) {
            if (laDocumente)
                laDocumente(d);
        };
        // Any date asked for is answered with the same day, 12 March 2026.
        o.CereData = [](const QString&, QDate& d) {
            d = QDate(2026, 3, 12);
            return true;
        };
        o.ArataLogin = [this](TFormLogin& f) {
            ++afisariLogin;
            // False means cancelled. It is the answer when the list is used up or its first entry
            // has no user name; such an entry is not removed, so further showings are cancelled
            // too.
            if (raspunsuri.isEmpty() || raspunsuri.first().first.isEmpty())
                return false;
            // Each pair serves one showing. A wrong password followed by the right one therefore
            // needs two entries, in that order.
            const auto r = raspunsuri.takeFirst();
            f.edtUserNameLogin->setText(r.first);
            f.edtPasswordLogin->setText(r.second);
            return true;
        };
        return o;
    }

    // The program's own start with those options; null when it ended.
    std::unique_ptr<TFormZROrvell_Watch> porneste() { return PornesteWatch(optiuni()); }

    // Logged in as AUser with stations 3 and 4 as the windows' final stations.
    std::unique_ptr<TFormZROrvell_Watch> fereastraLogata(const char* AUser) {
        {
            // The inner block ends the Registry object before the window starts, so the settings
            // are in place when the program looks for them.
            Registry r(RegistryRoot::CurrentUser);
            EXPECT_TRUE(r.OpenKey(QStringLiteral("\\Software\\Brendlor\\ZROrvell_Admin 7"), true));
            // x and 99 are there to be left out: the orders test finds only 3 and 4 on offer.
            r.WriteString(QStringLiteral("MemoPosturiFinal"), QStringLiteral("3\n4\nx\n99"));
            r.WriteString(QStringLiteral("cboxPostFerComNefin"), QStringLiteral("4"));
        }
        raspunsuri = {{QLatin1String(AUser), QLatin1String(AUser)}};
        auto f = porneste();
        // An ASSERT is not possible in a function that returns a value, so a failed start is only
        // noted here and null goes back to the caller, hence the check before resize.
        EXPECT_NE(f, nullptr) << mesajeFereastra.join(u'|').toStdString();
        if (f)
            f->resize(1400, 900);
        return f;
    }

    void imagine(QWidget& AW, const QString& ANume) {
        // Pending layout and paint events run first, so the picture shows the finished window. The
        // server's name is part of the file name, which keeps the two servers' pictures apart.
        QApplication::processEvents();
        const QString f = folderIesire() + u'/' + ANume +
                          (pg() ? QStringLiteral("_PostgreSQL.png") : QStringLiteral("_MariaDB.png"));
        EXPECT_TRUE(AW.grab().save(f)) << f.toStdString();
    }

    void refreshAnul(TFormZROrvell_Watch& f) {
        // The combo signals only a change of index. If 2026 is already selected, choosing it again
        // would run nothing, so the refresh is called directly; the same happens when 2026 is not
        // in the list, where findText gives -1.
        const int i = f.cboxPerioadaOf->findText(QStringLiteral("2026"));
        if (i >= 0 && f.cboxPerioadaOf->currentIndex() != i)
            f.cboxPerioadaOf->setCurrentIndex(i); // runs the refresh
        else
            f.btnRefresh_2Click();
        // If the combo still does not stand on 2026, the period is handed to WatchBaza and
        // refreshed there, so the caller gets that year's orders either way.
        if (f.cboxPerioadaOf->currentText() != QStringLiteral("2026")) {
            f.WatchBaza().PerioadaOf_TextTradus = QStringLiteral("2026");
            f.WatchBaza().Refresh_2(false);
        }
    }

    int necititeLa(const QString& AId, int APost) {
        // NO in a station's column marks a window not yet read there. The station number is built
        // into the column name because an identifier cannot be bound as a parameter; the order's
        // id is bound.
        return db()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM ") + T("ferestre") +
                        QStringLiteral(" WHERE IDUnicOferta=:i AND Post%1='NO'").arg(APost),
                    {{QStringLiteral("i"), AId}})
            .toInt();
    }

    // Runs a count on a counters tab and waits for the worker.
    void numara(TFormZROrvell_Watch& f, TabCitiri& t, const QDateTime& AStart, const QDateTime& AEnd) {
        // The period is spread over four pickers, a date and a time for each end, and all four are
        // set so that nothing is left over from an earlier count. Options such as the counting
        // mode or the country must be set before this call, as the click starts the count.
        f.PageControlUrmarire->setCurrentWidget(t.Tab);
        t.dtpInceput->setDate(AStart.date());
        t.dtpSfarsit->setDate(AEnd.date());
        t.dtpInceputTIME->setTime(AStart.time());
        t.dtpSfarsitTIME->setTime(AEnd.time());
        t.btnRefresh->click();
        // On a timeout the ASSERT leaves only this helper: the test is marked as failed but goes
        // on with whatever the tab holds.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !t.Rulare->Ocupat(); }, 30000));
        // Events still queued when the count ends are handled before the caller looks at the tab.
        QApplication::processEvents();
    }

    // A windows list loaded on its worker, waited for.
    static void incarcaLista(TFormZROrvell_Watch& f, RulareTab& AR, void (TFormZROrvell_Watch::*ARefresh)()) {
        (f.*ARefresh)();
        // AR must belong to the list that ARefresh loads. With another list's state the wait could
        // end at once and the caller would look at a query that is still being filled.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !AR.Rulare->Ocupat(); }, 30000));
        QApplication::processEvents();
    }

    // Statements of this database that wait for a lock, as the server lists them.
    int inAsteptare() {
        // Tests poll this number: above 0 it shows that a statement has reached the server and
        // hangs on the lock, and back at 0 that the statement is gone. MariaDB has no wait type
        // here, so the beginning of its state text is matched.
        return db()
            .scalar(
                pg() ? QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock' "
                                      "AND datname = current_database()")
                     : QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE STATE LIKE "
                                      "'Waiting for table%'"))
            .toInt();
    }

    static double total(TabCitiri& t, const char* AUser, int APost) {
        // -1 stands for a user without a row, which differs from a row holding 0 for the station.
        // Locate moves the tab's cursor to the user it finds.
        if (!t.cds->Locate(QStringLiteral("User"), QLatin1String(AUser), {}))
            return -1;
        return t.cds->FieldByName(QStringLiteral("Post%1").arg(APost))->AsFloat();
    }
};

TEST_P(WatchLive, LoginFailsRetriesSucceedsOrGivesUp) {
    // A wrong password, then the right one: one message, the dialog shown twice.
    raspunsuri = {{QStringLiteral("birou"), QStringLiteral("gresit")},
                  {QStringLiteral("birou"), QStringLiteral("birou")}};
    {
        // The window lives inside this block and is gone before the second start below, which uses
        // the same fixture and the same answers list.
        auto f = porneste();
        ASSERT_NE(f, nullptr) << mesajeFereastra.join(u'|').toStdString();
        EXPECT_EQ(afisariLogin, 2);
        ASSERT_EQ(mesajeFereastra.size(), 1) << mesajeFereastra.join(u'|').toStdString();
        EXPECT_EQ(mesajeFereastra[0], f->Core().TS().rsUtilizatorSauParolaGresita);
        // After a name-and-password login there is no operator name.
        EXPECT_EQ(f->windowTitle(), QStringLiteral("ZROrvell Watch - birou - "));
        imagine(*f, QStringLiteral("watch_main"));
        f->PageControlBaza->setCurrentWidget(f->TabSetari);
        imagine(*f, QStringLiteral("watch_settings"));
        // Holds on both servers: the button must be on for PostgreSQL and off for MariaDB.
        EXPECT_TRUE(f->rbtnDateServerPostgreSQL->isChecked() == pg());
    }
    // Giving up ends the program.
    mesajeFereastra.clear();
    afisariLogin = 0;
    // The empty pair cancels the second showing. The start then returns null, which main turns
    // into exit code 1.
    raspunsuri = {{QStringLiteral("birou"), QStringLiteral("gresit")}, {}};
    EXPECT_EQ(porneste(), nullptr);
    EXPECT_EQ(afisariLogin, 2);
}

TEST_P(WatchLive, WithoutAUsableLoginKeyTheWatchSaysWhichSettingsAndEnds) {
    struct Caz {
        const char* nume;
        const char* cheie; // null: not set
    } cazuri[] = {{"missing", nullptr}, {"too short", "ABCDE"}};
    QStringList spuse;
    for (const Caz& c : cazuri) {
        // SetUp has put a usable key into the environment, so the missing case has to take it out
        // again.
        if (c.cheie)
            qputenv("ZR_LOGIN_KEY", c.cheie);
        else
            qunsetenv("ZR_LOGIN_KEY");
        mesajeFereastra.clear();
        afisariLogin = 0;
        // The right password is at hand, so only the key can be the reason why no window comes
        // back.
        raspunsuri = {{QStringLiteral("birou"), QStringLiteral("birou")}};
        EXPECT_EQ(porneste(), nullptr) << c.nume;
        EXPECT_EQ(afisariLogin, 0) << c.nume << ": no dialog that can only come back";
        // One message for each start: the variables are named once and the user is not asked
        // again.
        ASSERT_EQ(mesajeFereastra.size(), 1) << c.nume;
        for (const char* t : {"ZR_LOGIN_KEY", "ZR_LOGIN_MARKER"})
            EXPECT_TRUE(mesajeFereastra[0].contains(QLatin1String(t))) << c.nume << ": " << t;
        spuse << mesajeFereastra[0];
    }
    EXPECT_NE(spuse.value(0), spuse.value(1)) << "a missing key and a wrong one are told apart";
}

TEST_P(WatchLive, OrdersShowProgressPerFinalStationFilterAndMarkAWholeOrderRead) {
    auto f = fereastraLogata("admin");
    // Only whole station numbers of the memo are offered for the unfinished filter.
    QStringList oferite;
    for (int i = 0; i < f->cboxPostFerComNefin->count(); ++i)
        oferite << f->cboxPostFerComNefin->itemText(i);
    EXPECT_EQ(oferite, (QStringList{QStringLiteral("3"), QStringLiteral("4")}));
    // 4 was stored as the last choice, so the combo must open on it and not on 3, its first entry.
    EXPECT_EQ(f->cboxPostFerComNefin->currentText(), QStringLiteral("4"));

    refreshAnul(*f);
    TZRQuery& o = f->WatchBaza().uqOferte();
    ASSERT_TRUE(o.Active());
    ASSERT_EQ(o.RecordCount(), 6);
    Field* fin4 = o.FieldByName(u"FinalFer4");
    // Titled with the column's name as the server spells it.
    EXPECT_EQ(fin4->DisplayLabel(), QStringLiteral("Feronerie (") + fin4->FieldName() + u')');
    Field* fin3 = o.FieldByName(u"FinalFer3");
    EXPECT_EQ(fin3->DisplayLabel(), QString::fromUtf8("Curățare (") + fin3->FieldName() + u')');
    imagine(*f, QStringLiteral("watch_orders"));

    // An order with windows still open at station 4.
    QString id;
    // The orders are taken from the window's query, but the open windows are counted in the
    // database, so the choice does not depend on the progress columns under test.
    for (o.First(); !o.Eof(); o.Next())
        if (necititeLa(o.FieldByName(u"IDUnicOferta")->AsString(), 4) > 0) {
            id = o.FieldByName(u"IDUnicOferta")->AsString();
            break;
        }
    ASSERT_FALSE(id.isEmpty());
    // Taken before the marking, since the same query gives 0 afterwards. It is the number of
    // windows that must later carry admin's name.
    const int deMarcat = necititeLa(id, 4);

    // The filter row: that order only, by a value bound as a parameter.
    QWidget* ed = f->dbgfOferte->EditorJos(QStringLiteral("IDUnicOferta"));
    ASSERT_NE(ed, nullptr);
    TDBGridFilter::SeteazaTextEditor(ed, id);
    // The click goes through the bar's own button, so the filter is built and run as it is for a
    // user.
    QTest::mouseClick(f->dbgfOferte->ButtonFiltreaza(), Qt::LeftButton);
    ASSERT_EQ(o.RecordCount(), 1) << o.SQLText().toStdString();
    EXPECT_EQ(o.FieldByName(u"IDUnicOferta")->AsString(), id);
    EXPECT_FALSE(o.SQLText().contains(id)) << "the typed value is a parameter";

    // Marking needs right 43 and a final column.
    TDBGrid* g = f->dbgfOferte->DBGrid();
    // ColumnPosition finds the field's column and ColumnLogical turns that into the model's
    // column, which model()->index needs. The row stays the same in both checks, so only the
    // column decides: refused on IDUnicOferta, allowed on FinalFer4.
    g->setCurrentIndex(
        g->model()->index(0, g->ColumnLogical(g->ColumnPosition(QStringLiteral("IDUnicOferta")))));
    EXPECT_FALSE(f->PoateMarcaComanda());
    g->setCurrentIndex(
        g->model()->index(0, g->ColumnLogical(g->ColumnPosition(QStringLiteral("FinalFer4")))));
    ASSERT_TRUE(f->PoateMarcaComanda());
    f->MarcheazaComandaCitita();
    // The office computer's station name, or its computer name when it is no station.
    const QString statie =
        f->Core().NumeStatie().isEmpty() ? QStringLiteral("PC-BIROU") : f->Core().NumeStatie();
    EXPECT_EQ(necititeLa(id, 4), 0);
    // The windows open before must now hold the user, no second user, a time and the station. A
    // higher count than deMarcat would mean that windows read earlier were overwritten, a lower
    // one that some were missed.
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + T("ferestre") +
                        QStringLiteral(" WHERE IDUnicOferta=:i AND Post4='admin' AND Post4Secundar='NO' AND "
                                       "Post4Data IS NOT NULL AND Post4Statie=:s"),
                    {{QStringLiteral("i"), id}, {QStringLiteral("s"), statie}})
            .toInt(),
        deMarcat);
    // One log entry for the whole order, however many windows were marked.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + T("log") +
                              QStringLiteral(" WHERE IDUnicOferta=:i AND UserName='admin'"),
                          {{QStringLiteral("i"), id}})
                  .toInt(),
              1);
    ASSERT_TRUE(o.Active());
    // The filter has left this order alone in the view, so the current row is the marked one. With
    // each of its windows read, nothing is left to count at station 4.
    EXPECT_EQ(o.FieldByName(u"FinalFer4")->AsInteger(), 0) << "the view was refreshed";

    // The counters count what was marked: today, at station 4, for the office user.
    const QDate azi = QDate::currentDate();
    TabCitiri& t = f->Citiri(TTipCitiri::Ferestre);
    numara(*f, t, QDateTime(azi, QTime(0, 0)), QDateTime(azi.addDays(1), QTime(0, 0)));
    // The counter must arrive at the same number by its own route, from the reading columns of the
    // windows.
    EXPECT_DOUBLE_EQ(total(t, "admin", 4), deMarcat) << mesajeFereastra.join(u'|').toStdString();
    imagine(*f, QStringLiteral("watch_counters_windows"));
    EXPECT_TRUE(mesajeFereastra.isEmpty()) << mesajeFereastra.join(u'|').toStdString();
}

TEST_P(WatchLive, OfficeUserWithoutRight43CannotMarkAnOrder) {
    auto f = fereastraLogata("birou");
    refreshAnul(*f);
    TZRQuery& o = f->WatchBaza().uqOferte();
    ASSERT_TRUE(o.Active());
    TDBGrid* g = f->dbgfOferte->DBGrid();
    g->setCurrentIndex(
        g->model()->index(0, g->ColumnLogical(g->ColumnPosition(QStringLiteral("FinalFer4")))));
    // The cell is the one that admin was allowed to mark in the test above, so the refusal comes
    // from the user's rights and not from the column.
    EXPECT_FALSE(f->PoateMarcaComanda());
}

TEST_P(WatchLive, CountersSplitSharedReadingsAndTurnMinutesIntoHours) {
    // By hand: at station 3 (windows, no labour codes, 4.5 minutes per window) ion reads two
    // windows alone and one together with ana, in a night hour nobody else worked.
    const DbResult w = db().query(QStringLiteral("SELECT CodBare FROM ") + T("ferestre") +
                                  QStringLiteral(" ORDER BY CodBare"));
    ASSERT_GE(w.rowCount(), 3);
    // A quarter past three lies inside the counted hour from 3:00 to 4:00, away from both ends, so
    // it does not matter here whether an end belongs to the period.
    const QDateTime cand(QDate(2026, 1, 2), QTime(3, 15));
    // NO as the second user means read alone. The first two windows count 1 each for ion and the
    // third is split with ana, so ion has 2 + 0.5 = 2.5 and ana 0.5.
    for (int i = 0; i < 3; ++i)
        db().exec(QStringLiteral("UPDATE ") + T("ferestre") +
                      QStringLiteral(" SET Post3='ion', Post3Data=:d, Post3Secundar=:s WHERE CodBare=:c"),
                  {{QStringLiteral("d"), cand},
                   {QStringLiteral("s"), i == 2 ? QStringLiteral("ana") : QStringLiteral("NO")},
                   {QStringLiteral("c"), w.value(i, u"CodBare")}});

    auto f = fereastraLogata("birou");
    TabCitiri& t = f->Citiri(TTipCitiri::Ferestre);
    const QDateTime start(QDate(2026, 1, 2), QTime(3, 0)), end(QDate(2026, 1, 2), QTime(4, 0));
    // Without the second-user option ana gets no row, yet ion still has 2.5: the shared window
    // stays split. In hours ion has 2.5 x 4.5 / 60 = 0.1875 and ana 0.5 x 4.5 / 60 = 0.0375.
    // Station 3 has no labour codes to take a price from, so its price is the number of readings.
    struct Caz {
        const char* nume;
        bool secundar;
        QRadioButton* mod;
        double ion, ana;
    } cazuri[] = {
        {"readings", false, t.rbtnNrCitiri, 2.5, -1},
        {"readings with the second user", true, t.rbtnNrCitiri, 2.5, 0.5},
        {"hours from minutes", true, t.rbtnTotalOreManopera, 2.5 * 4.5 / 60, 0.5 * 4.5 / 60},
        {"price without labour codes", false, t.rbtnPretManopera, 2.5, -1},
    };
    for (const Caz& c : cazuri) {
        t.cbxVerificaSiPostSec->setChecked(c.secundar);
        c.mod->setChecked(true);
        numara(*f, t, start, end);
        // The small tolerance is for the rounding of the division by 60. The -1 of a missing row
        // is compared in the same way.
        EXPECT_NEAR(total(t, "ion", 3), c.ion, 1e-9) << c.nume;
        EXPECT_NEAR(total(t, "ana", 3), c.ana, 1e-9) << c.nume;
    }
    // A frames tab never counts a windows station.
    TabCitiri& r = f->Citiri(TTipCitiri::Rame);
    numara(*f, r, start, end);
    // ion's readings lie in the same hour, so only the kind of the tab keeps them out; there is no
    // row for ion at all.
    EXPECT_EQ(total(r, "ion", 3), -1);
    EXPECT_TRUE(mesajeFereastra.isEmpty()) << mesajeFereastra.join(u'|').toStdString();
    f->PageControlUrmarire->setCurrentWidget(t.Tab);
    imagine(*f, QStringLiteral("watch_counters_shared"));
}

TEST_P(WatchLive, InEnglishEveryPageFitsBothScreensInOneLanguage) {
    // The admin tool chose English: the watch takes it from their shared file.
    {
        // Written and closed before the window is started, because the language is expected from
        // the start on.
        IniFile ini(FolderSetariBirou() + kFisierSetariBirou);
        ini.WriteString(QStringLiteral("Main"), QStringLiteral("Lang"), QStringLiteral("English"));
        ini.UpdateFile();
    }
    auto f = fereastraLogata("admin");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->Core().TrsEngV2().LangASCIIName(), QStringLiteral("English"));
    refreshAnul(*f);
    // The orders, a whole year of counts and the unscanned list are loaded first, so that the
    // pages are checked with rows and station titles in them.
    numara(*f, f->Citiri(TTipCitiri::Ferestre), QDateTime(QDate(2026, 1, 1), QTime(0, 0)),
           QDateTime(QDate(2026, 12, 31), QTime(0, 0)));
    incarcaLista(*f, f->FLucruFerNescanate, &TFormZROrvell_Watch::RefreshFerNescanate);
    const auto traduce = [&f](const QString& t) { return f->Core().TrsEngV2().TranslateAnyText(t); };
    for (const QSize ecran : {QSize(1280, 800), QSize(1920, 1080)}) {
        // frameGeometry includes the title bar and the borders. Taking the difference off makes
        // the whole window 1280 x 800 or 1920 x 1080, and not just its contents.
        f->resize(ecran - (f->frameGeometry().size() - f->size()));
        const QString marime = QStringLiteral("%1x%2").arg(ecran.width()).arg(ecran.height());
        // Run once for each page and size. The page's name goes into the picture's file name and
        // into the failure text, so that a problem can be found by looking.
        const auto verifica = [&](const QString& APagina) {
            QApplication::processEvents();
            imagine(*f, QStringLiteral("watch_en_") + marime + u'_' + APagina);
            // The findings of both checks are joined, so one failure lists everything that is
            // wrong on the page.
            const QStringList p = test::ProblemeEcran(*f, ecran) + test::TexteNetraduse(*f, traduce);
            EXPECT_TRUE(p.isEmpty()) << marime.toStdString() << " " << APagina.toStdString() << ":\n"
                                     << p.join(u'\n').toStdString();
            // The orders' filter bar: its operators in English, each caption whole on its button.
            TDBGridFilter* bara = f->dbgfOferte;
            // Pages that do not show the orders' filter bar end here with the general checks done.
            if (!bara->isVisible())
                return;
            int butoane = 0;
            for (int c = 0; c < bara->DBGrid()->ColumnCount(); ++c) {
                Field* camp = bara->DBGrid()->ColumnField(c);
                // A column may have no field or no operator button, and the button of a column out
                // of sight is not judged.
                QToolButton* b = camp ? bara->ButonOperator(camp->FieldName()) : nullptr;
                if (!b || !b->isVisible())
                    continue;
                ++butoane;
                // The operator and its caption are checked together: OpAvandInclus is the one in
                // force and must read containing, its English word.
                EXPECT_EQ(bara->Operator(camp->FieldName()), OpAvandInclus);
                EXPECT_EQ(b->text().toStdString(), "containing") << camp->FieldName().toStdString();
                // A button narrower than its size hint would cut the caption.
                EXPECT_GE(b->width(), b->sizeHint().width()) << camp->FieldName().toStdString();
            }
            // Without this the loop could pass by skipping every column.
            EXPECT_GT(butoane, 0) << APagina.toStdString();
        };
        f->PageControlBaza->setCurrentWidget(f->TabUrmarire);
        // The tabs are walked by index, so a page added later is checked as well, under its object
        // name.
        for (int i = 0; i < f->PageControlUrmarire->count(); ++i) {
            f->PageControlUrmarire->setCurrentIndex(i);
            verifica(f->PageControlUrmarire->currentWidget()->objectName());
        }
        f->PageControlBaza->setCurrentWidget(f->TabSetari);
        verifica(QStringLiteral("settings"));
    }
}

TEST_P(WatchLive, TwoCountsAtOnceKeepTheirOwnRowsAndExports) {
    const QDateTime start(QDate(2026, 1, 1), QTime(0, 0)), end(QDate(2026, 12, 31), QTime(0, 0));
    auto f = fereastraLogata("birou");
    TabCitiri& fer = f->Citiri(TTipCitiri::Ferestre);
    TabCitiri& rame = f->Citiri(TTipCitiri::Rame);
    numara(*f, fer, start, end);
    // The windows tab counted on its own, as the measure for the run with both counts at once.
    std::map<QString, double> singur;
    for (fer.cds->First(); !fer.cds->Eof(); fer.cds->Next())
        singur[fer.cds->FieldByName(u"User")->AsString()] = fer.cds->FieldByName(u"Post3")->AsFloat();
    ASSERT_FALSE(singur.empty()) << "the demo has readings this year";

    // Both started before either has delivered.
    for (TabCitiri* t : {&fer, &rame}) {
        f->PageControlUrmarire->setCurrentWidget(t->Tab);
        // The times are not touched: the windows tab still has 00:00 at both ends from the count
        // above, so it counts the same period again and its totals can be compared.
        t->dtpInceput->setDate(start.date());
        t->dtpSfarsit->setDate(QDate(2026, 12, 31));
        t->btnRefresh->click();
        // There is no wait between the two clicks, so the second count starts while the first is
        // still marked as busy.
        EXPECT_TRUE(t->Rulare->Ocupat());
        EXPECT_TRUE(t->Progres->isVisibleTo(f.get()));
    }
    // One wait for both, since either may finish first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !fer.Rulare->Ocupat() && !rame.Rulare->Ocupat(); }, 30000));
    EXPECT_TRUE(mesajeFereastra.isEmpty()) << mesajeFereastra.join(u'|').toStdString();
    std::map<QString, double> impreuna;
    for (fer.cds->First(); !fer.cds->Eof(); fer.cds->Next())
        impreuna[fer.cds->FieldByName(u"User")->AsString()] = fer.cds->FieldByName(u"Post3")->AsFloat();
    // The whole maps are compared, users and totals: rows of the frames count that strayed into
    // this tab would show as a different user or sum.
    EXPECT_EQ(impreuna, singur);
    EXPECT_FALSE(fer.Progres->isVisibleTo(f.get()));
    // Each tab's rows are its own kind's stations: 3, 4, 6 count windows, 2 counts frames.
    const auto posturi = [](TabCitiri& t) {
        std::set<int> r;
        for (const TPlanCitiri& p : t.Planuri)
            r.insert(p.NrPost);
        return r;
    };
    EXPECT_EQ(posturi(fer), (std::set<int>{3, 4}));
    EXPECT_EQ(posturi(rame), (std::set<int>{2}));
    // This text ends with the kind that was counted and goes into the names of the exported files,
    // so each tab must have kept its own.
    EXPECT_TRUE(fer.PerioadaSiSursa.endsWith(f->Core().TS().rsFerestre));
    EXPECT_TRUE(rame.PerioadaSiSursa.endsWith(f->Core().TS().rsRame));
}

TEST_P(WatchLive, ClosingDuringALongCountCancelsItOnTheServer) {
    auto f = fereastraLogata("birou");
    TabCitiri& t = f->Citiri(TTipCitiri::Ferestre);
    // The count needs this table, so it cannot end by itself while the lock is held. The lock
    // stays until the end of the test, after the window has been closed.
    BlocajTabel blocaj(server, T("ferestre"));
    ASSERT_EQ(blocaj.eroare, "");
    f->PageControlUrmarire->setCurrentWidget(t.Tab);
    t.dtpInceput->setDate(QDate(2026, 1, 2));
    t.dtpSfarsit->setDate(QDate(2026, 1, 3));
    t.btnRefresh->click();
    // Closing earlier would prove nothing, as the statement might not have reached the server yet.
    ASSERT_TRUE(QTest::qWaitFor([&] { return inAsteptare() > 0; }, 10000)) << "the count waits for the lock";
    // The window answers meanwhile.
    QApplication::processEvents();
    EXPECT_TRUE(t.Rulare->Ocupat());
    imagine(*f, QStringLiteral("watch_counters_running"));
    QElapsedTimer ceas;
    ceas.start();
    // Destroying the window has to end the running count first. The 10 s allowed are well below
    // the 30 s after which the lock would go by itself, so a wait for the lock would be noticed.
    f.reset();
    EXPECT_LT(ceas.elapsed(), 10000) << "the lock is still held: only a cancel ends the count";
    EXPECT_TRUE(QTest::qWaitFor([&] { return inAsteptare() == 0; }, 5000)) << "nothing left on the server";
}

TEST_P(WatchLive, LongWindowsListsLoadOnAWorkerAndCanBeCancelled) {
    auto f = fereastraLogata("birou");
    f->PageControlUrmarire->setCurrentWidget(f->TabFerNescanate);
    // Entry 3 is station 4: the windows this choice brings are checked on Post4 in a later test.
    f->cboxPostFerNescanate->setCurrentIndex(3);
    {
        // The block limits the lock to the cancelled load. At its end the table is free again for
        // the second one.
        BlocajTabel blocaj(server, T("ferestre"));
        ASSERT_EQ(blocaj.eroare, "");
        f->RefreshFerNescanate();
        // The call has returned although the table is locked, so the loading goes on elsewhere and
        // the tab only shows that it is busy.
        EXPECT_TRUE(f->FLucruFerNescanate.Rulare->Ocupat()) << "the list does not hold the window";
        EXPECT_TRUE(f->FLucruFerNescanate.Progres->isVisible());
        EXPECT_FALSE(f->FLucruFerNescanate.btnRefresh->isEnabled());
        ASSERT_TRUE(QTest::qWaitFor([&] { return inAsteptare() > 0; }, 10000));
        imagine(*f, QStringLiteral("watch_unscanned_running"));
        QElapsedTimer ceas;
        ceas.start();
        // The checks below follow the click without a wait, so by the time it returns the tab must
        // be at rest again: not busy, no progress bar, refresh enabled and no half-loaded list.
        // Only the server is given a moment to drop the statement.
        f->FLucruFerNescanate.btnAnuleaza->click();
        EXPECT_LT(ceas.elapsed(), 10000);
        EXPECT_FALSE(f->FLucruFerNescanate.Rulare->Ocupat());
        EXPECT_FALSE(f->FLucruFerNescanate.Progres->isVisible());
        EXPECT_TRUE(f->FLucruFerNescanate.btnRefresh->isEnabled());
        EXPECT_FALSE(f->uqFerNescanate().Active());
        EXPECT_TRUE(QTest::qWaitFor([&] { return inAsteptare() == 0; }, 5000));
    }
    EXPECT_TRUE(mesajeFereastra.isEmpty())
        << "a cancel is no error: " << mesajeFereastra.join(u'|').toStdString();
    // Without the lock the same list loads.
    f->RefreshFerNescanate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f->FLucruFerNescanate.Rulare->Ocupat(); }, 30000));
    EXPECT_TRUE(f->uqFerNescanate().Active()) << mesajeFereastra.join(u'|').toStdString();
}

// The cells of a workbook's first sheet, row by row, read by openpyxl (Debian's python).
QJsonArray randuriXlsx(const QString& AFisier) {
    // values_only gives plain values in place of cell objects, and default=str writes what JSON
    // has no type for, such as dates, as text. The result is one array for each row.
    const QString script = QStringLiteral(
        "import json, sys, openpyxl\n"
        "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
        "print(json.dumps([[c for c in r] for r in ws.iter_rows(values_only=True)], default=str))\n");
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, AFisier});
    // A missing python, a script that fails or one that takes over a minute gives an empty array,
    // so the caller's check on the number of rows fails before a cell is read.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return QJsonDocument::fromJson(p.readAllStandardOutput()).array();
}

TEST_P(WatchLive, CountersOfEveryKindLabourAndCountryAndBothExportsWorkedOutByHand) {
    // By hand, in a night hour nobody else worked: one element of each kind read by ion at its
    // kind's station (station 5 counts every kind), two windows read by ana at station 4 whose
    // labour code MAN-FER takes 120 minutes for 2 pieces at 10 a minute, and ion's three windows
    // at station 3, two of them delivered to Romania.
    const QDateTime cand(QDate(2026, 1, 2), QTime(3, 15));
    const QDateTime start(QDate(2026, 1, 2), QTime(3, 0)), end(QDate(2026, 1, 2), QTime(4, 0));
    // TipCitiri 0 is the setting behind "every kind". It is changed before the window is opened.
    db().exec(QStringLiteral("UPDATE ") + P() + QStringLiteral("Posturi SET TipCitiri = 0 WHERE Cod = 5"));
    // Puts a reading straight into an element table: the user, the time 03:15 and no second user.
    // It adds the parameters d and u to those of the condition, so a condition must not use these
    // names itself. It returns the number of rows changed, which the callers use as the expected
    // count.
    const auto citeste = [&](const char* ATabel, int APost, const char* AUser, const QString& AConditie,
                             const SqlParams& AParam) {
        SqlParams p = AParam;
        p.set(QStringLiteral("d"), cand);
        p.set(QStringLiteral("u"), QLatin1String(AUser));
        return static_cast<int>(db().exec(
            QStringLiteral("UPDATE ") + T(ATabel) +
                QStringLiteral(" SET Post%1=:u, Post%1Data=:d, Post%1Secundar='NO' WHERE ").arg(APost) +
                AConditie,
            p));
    };
    struct Fel {
        TTipCitiri tip;
        const char* tabel;
        int post;
        int randuri = 0;
    } feluri[] = {{TTipCitiri::Rame, "rame", 2},
                  {TTipCitiri::ProfileUnice, "profileunice", 1},
                  {TTipCitiri::Termopane, "termopane", 5},
                  {TTipCitiri::Accesorii, "accesorii", 5}};
    // By reference, because the number of rows marked is kept in the table for the checks further
    // down.
    for (Fel& fel : feluri) {
        const DbResult e =
            db().query(QStringLiteral("SELECT IDUnicOferta, CodUnicElement FROM ") + T(fel.tabel) +
                       QStringLiteral(" ORDER BY IDUnicOferta, CodUnicElement"));
        ASSERT_GT(e.rowCount(), 0) << fel.tabel;
        // An order and element code can match more than one row, so the expected total is what the
        // update reports and not a fixed 1.
        fel.randuri =
            citeste(fel.tabel, fel.post, "ion", QStringLiteral("IDUnicOferta=:i AND CodUnicElement=:c"),
                    {{QStringLiteral("i"), e.value(0, u"IDUnicOferta")},
                     {QStringLiteral("c"), e.value(0, u"CodUnicElement")}});
        ASSERT_GT(fel.randuri, 0) << fel.tabel;
    }
    const DbResult w = db().query(QStringLiteral("SELECT CodBare, IDUnicOferta, PrimulCodUnicElement FROM ") +
                                  T("ferestre") + QStringLiteral(" ORDER BY CodBare"));
    ASSERT_GE(w.rowCount(), 5);
    // Windows 0 and 1 are ana's at station 4 and go to France; 2, 3 and 4 are ion's at station 3,
    // the first two of them for Romania and the last for Hungary. The country cases below follow
    // from this split.
    for (int i = 0; i < 5; ++i) {
        const QVariant cod = w.value(i, u"CodBare");
        if (i < 2) {
            ASSERT_EQ(
                citeste("ferestre", 4, "ana", QStringLiteral("CodBare=:c"), {{QStringLiteral("c"), cod}}), 1);
            db().exec(QStringLiteral("UPDATE ") + T("ferestre") +
                          QString::fromUtf8(" SET TaraLivrare='Franța' WHERE CodBare=:c"),
                      {{QStringLiteral("c"), cod}});
            const SqlParams e{{QStringLiteral("i"), w.value(i, u"IDUnicOferta")},
                              {QStringLiteral("p"), w.value(i, u"PrimulCodUnicElement")}};
            // The element's other consumption rows go first, leaving MAN-FER as its only labour
            // code. It also keeps a single row when both windows belong to the same element.
            db().exec(QStringLiteral("DELETE FROM ") + T("consumelement") +
                          QStringLiteral(" WHERE IDUnicOferta=:i AND PrimulCodUnicElement=:p"),
                      e);
            // 120 minutes for 2 pieces is 60 minutes a window, so ana's two windows make 2 hours.
            // At 10 a minute a window costs 600 and the two together 1200.
            db().exec(QStringLiteral("INSERT INTO ") + T("consumelement") +
                          QStringLiteral(" (IDUnicOferta, PrimulCodUnicElement, Cod_Mag, Denumire, "
                                         "MinuteNormareTotal, NrBucTotalElement, PretCuTaxe) VALUES (:i, :p, "
                                         "'MAN-FER', 'Montaj feronerie', 120, 2, 10)"),
                      e);
        } else {
            ASSERT_EQ(
                citeste("ferestre", 3, "ion", QStringLiteral("CodBare=:c"), {{QStringLiteral("c"), cod}}), 1);
            db().exec(
                QStringLiteral("UPDATE ") + T("ferestre") +
                    QStringLiteral(" SET TaraLivrare=:t WHERE CodBare=:c"),
                {{QStringLiteral("t"), i < 4 ? QString::fromUtf8("România") : QStringLiteral("Ungaria")},
                 {QStringLiteral("c"), cod}});
        }
    }

    auto f = fereastraLogata("birou");
    for (const Fel& fel : feluri) {
        TabCitiri& t = f->Citiri(fel.tip);
        numara(*f, t, start, end);
        // Glass units and accessories are both read at station 5, so the same Post5 column has to
        // give each tab the number of its own kind.
        EXPECT_DOUBLE_EQ(total(t, "ion", fel.post), fel.randuri) << fel.tabel;
        imagine(*f, QStringLiteral("watch_counters_") + QLatin1String(fel.tabel));
    }
    TabCitiri& t = f->Citiri(TTipCitiri::Ferestre);
    // ion's hours are 3 x 4.5 / 60 = 0.225. With rom only the two windows for Romania are left,
    // and with Ung the one for Hungary. ana's windows match neither, so she has no row and total
    // gives -1.
    const struct {
        const char* nume;
        QRadioButton* mod;
        const char* tara;
        double ana4, ion3;
    } cazuri[] = {
        {"readings", t.rbtnNrCitiri, "", 2, 3},
        // Station 3 has no labour codes: its hours come from its 4.5 minutes a window,
        // its price stays the number of readings.
        {"labour hours: 120 min / 2 pieces a window", t.rbtnTotalOreManopera, "", 2.0, 3 * 4.5 / 60},
        {"labour price: 120 min / 2 pieces x 10 a window", t.rbtnPretManopera, "", 1200, 3},
        {"delivery country, any case, as a prefix", t.rbtnNrCitiri, "rom", -1, 2},
        {"another country", t.rbtnNrCitiri, "Ung", -1, 1}};
    for (const auto& c : cazuri) {
        // The mode and the country are both set in each case, an empty country included, so no
        // case inherits a filter from the one before.
        c.mod->setChecked(true);
        t.edtTaraLivrare->setText(QString::fromUtf8(c.tara));
        numara(*f, t, start, end);
        EXPECT_NEAR(total(t, "ana", 4), c.ana4, 1e-9) << c.nume;
        EXPECT_NEAR(total(t, "ion", 3), c.ion3, 1e-9) << c.nume;
    }
    EXPECT_TRUE(mesajeFereastra.isEmpty()) << mesajeFereastra.join(u'|').toStdString();

    // Both exports of the hours count, into files of the test's own, every field chosen.
    t.edtTaraLivrare->clear();
    // The last case left the mode on readings and a country in the filter. Both are put back, so
    // the exports hold the hours of all five windows.
    t.rbtnTotalOreManopera->setChecked(true);
    numara(*f, t, start, end);
    QTemporaryDir iesire;
    QStringList propuse;
    // These two hooks are shared by the whole program. The originals are kept and put back after
    // the exports, because the replacement for the file choice refers to local variables of this
    // test.
    const auto alege = AlegeFisierDS2Excel;
    const auto dialog = ExecutaDialogDS2Excel;
    AlegeFisierDS2Excel = [&](QWidget*, const QString& ASugerat) {
        // The suggestion is noted first, so the files are numbered from 1 in the order they are
        // asked for: export1 is the grid and export2 to export4 are stations 3, 4 and 5.
        propuse << ASugerat;
        return iesire.filePath(QStringLiteral("export%1.xlsx").arg(propuse.size()));
    };
    ExecutaDialogDS2Excel = [](QDialog& d) {
        // The cast is not checked. It holds because the hook is in place only while the two
        // exports run, and they open this settings dialog.
        auto& alegere = static_cast<TFormSetariDS2Excel&>(d);
        for (int i = 0; i < alegere.CL->count(); ++i)
            alegere.CL->SetChecked(i, true);
        // Field names, then the titles the window gave them.
        alegere.cbxCapTabelDublu->setChecked(true);
        return int(QDialog::Accepted);
    };
    auto* meniu = t.cxg->findChild<QMenu*>(QStringLiteral("PopupMenuFerCitite"));
    ASSERT_NE(meniu, nullptr);
    ASSERT_EQ(meniu->actions().size(), 2);
    // The first entry exports the grid as shown, the second writes a file for each station of the
    // count.
    meniu->actions()[0]->trigger();
    meniu->actions()[1]->trigger();
    AlegeFisierDS2Excel = alege;
    ExecutaDialogDS2Excel = dialog;
    // The grid, then one file per station of this count (station 5 counts every kind), named by
    // period, kind and station.
    ASSERT_EQ(propuse.size(), 4) << propuse.join(u'|').toStdString();
    // The times appear as 03-00 and 04-00, with a dash in place of the colon. The first
    // suggestion, for the grid, is left out of the comparison.
    const QString perioada = QStringLiteral("2026-01-02 03-00-2026-01-02 04-00-") + f->Core().TS().rsFerestre;
    EXPECT_EQ(propuse.mid(1), (QStringList{perioada + QString::fromUtf8("-3-Curățare"),
                                           perioada + QStringLiteral("-4-Feronerie"),
                                           perioada + QStringLiteral("-5-Geam termopan")}));
    // The skip comes only after the names have been checked, so a machine without python still
    // tests everything but the contents.
    if (!QFile::exists(QStringLiteral("/usr/bin/python3")))
        GTEST_SKIP() << "python3 with openpyxl reads the workbooks back";
    const QJsonArray grila = randuriXlsx(iesire.filePath(QStringLiteral("export1.xlsx")));
    // At the least a heading and one row of data.
    ASSERT_GE(grila.size(), 2);
    bool anaGasita = false;
    for (const QJsonValue r : grila)
        if (r.toArray().first().toString() == QLatin1String("ana")) {
            anaGasita = true;
            EXPECT_TRUE(r.toArray().contains(QJsonValue(2.0))) << "ana's 2 hours at station 4";
        }
    // Makes sure that the loop did not pass simply because ana was nowhere in the grid.
    EXPECT_TRUE(anaGasita);
    // Station 4's detail: a row per user and labour code, its station titled by number and name.
    const QJsonArray post4 = randuriXlsx(iesire.filePath(QStringLiteral("export3.xlsx")));
    // Two heading rows, field names and titles, and one row of data: ana's two windows have the
    // same labour code and are added up to 2 hours.
    ASSERT_EQ(post4.size(), 3) << QJsonDocument(post4).toJson().toStdString();
    const QJsonArray titlu = post4[1].toArray(), rand = post4[2].toArray();
    EXPECT_TRUE(titlu.contains(QJsonValue(QStringLiteral("4-Feronerie"))))
        << QJsonDocument(titlu).toJson().toStdString();
    EXPECT_TRUE(rand.contains(QJsonValue(QStringLiteral("ana"))));
    EXPECT_TRUE(rand.contains(QJsonValue(QStringLiteral("MAN-FER"))));
    EXPECT_TRUE(rand.contains(QJsonValue(2.0))) << QJsonDocument(rand).toJson().toStdString();
}

TEST_P(WatchLive, CounterColumnsShowTheStationNamesUnlessTheUserSizedThem) {
    const QDate azi = QDate::currentDate();
    const QDateTime start(azi, QTime(0, 0)), end(azi.addDays(1), QTime(0, 0));
    // The station columns whose header text is cut.
    const auto taiate = [](TabCitiri& t) {
        QStringList r;
        const QTreeView* tv = t.View->Tree();
        for (int i = 0; i < t.View->ColumnCount(); ++i) {
            const TcxGridColumnDef& c = t.View->Column(i);
            const int w = tv->columnWidth(TcxGroupedModel::ModelColumnOf(i));
            // A caption wider than its column is cut. Hidden columns do not count, and
            // ModelColumnOf turns the view's column number into the tree's.
            if (c.Visible && w < tv->header()->fontMetrics().horizontalAdvance(c.Caption))
                r << c.FieldName;
        }
        return r;
    };
    const auto latime = [](TabCitiri& t, const char* ACamp) {
        for (int i = 0; i < t.View->ColumnCount(); ++i)
            if (t.View->Column(i).FieldName == QLatin1String(ACamp))
                return t.View->Tree()->columnWidth(TcxGroupedModel::ModelColumnOf(i));
        // -1 means that the view has no such column, so it can never pass for the width of 40
        // expected below.
        return -1;
    };
    {
        auto f = fereastraLogata("birou");
        TabCitiri& t = f->Citiri(TTipCitiri::Ferestre);
        numara(*f, t, start, end);
        // If the column were still titled Post3, the short text would fit anyway and the width
        // check would say nothing about station names.
        ASSERT_NE(t.View->ColumnByFieldName(QStringLiteral("Post3"))->Caption, QStringLiteral("Post3"));
        EXPECT_EQ(taiate(t), QStringList());
        imagine(*f, QStringLiteral("watch_counters_windows_columns"));
        // The user narrows one station; a new count keeps it so.
        t.View->Tree()->header()->resizeSection(TcxGroupedModel::ModelColumnOf(1 + 2), 40);
        // Confirms that the section just resized, view column 1 + 2, is really the one of Post3.
        ASSERT_EQ(latime(t, "Post3"), 40);
        numara(*f, t, start, end);
        EXPECT_EQ(latime(t, "Post3"), 40);
        // At 40 pixels the name is cut, and it must stay so, while the columns the user did not
        // touch still show theirs whole.
        EXPECT_EQ(taiate(t), QStringList{QStringLiteral("Post3")});
        // A tab whose layout was never saved opens readable too.
        TabCitiri& r = f->Citiri(TTipCitiri::Rame);
        numara(*f, r, start, end);
        EXPECT_EQ(taiate(r), QStringList());
    }
    // The layout saved at the exit comes back as it was left.
    auto f = fereastraLogata("birou");
    TabCitiri& t = f->Citiri(TTipCitiri::Ferestre);
    f->PageControlUrmarire->setCurrentWidget(t.Tab);
    // Checked before a count and again after it: the first shows that the saved layout was
    // restored, the second that fitting the columns to the names leaves a width chosen by the user
    // alone.
    EXPECT_EQ(latime(t, "Post3"), 40);
    numara(*f, t, start, end);
    EXPECT_EQ(latime(t, "Post3"), 40);
    EXPECT_EQ(taiate(t), QStringList{QStringLiteral("Post3")});
    EXPECT_TRUE(mesajeFereastra.isEmpty()) << mesajeFereastra.join(u'|').toStdString();
}

TEST_P(WatchLive, WindowsListsUnscannedWithGlassUnitsAndEditableRacks) {
    auto f = fereastraLogata("birou");
    // Counted in one year's table only, while the list also covers the year before, so this is a
    // lower bound for the list.
    const int necitite = db().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + T("ferestre") +
                                     QStringLiteral(" WHERE Post4='NO'"))
                             .toInt();
    f->PageControlUrmarire->setCurrentWidget(f->TabFerNescanate);
    f->cboxPostFerNescanate->setCurrentIndex(3);
    incarcaLista(*f, f->FLucruFerNescanate, &TFormZROrvell_Watch::RefreshFerNescanate);
    ASSERT_TRUE(f->uqFerNescanate().Active()) << mesajeFereastra.join(u'|').toStdString();
    EXPECT_GE(f->uqFerNescanate().RecordCount(), necitite) << "this year's windows and last year's";
    // The extra rows from last year must be unread at station 4 as well, which the comparison of
    // counts alone would not show.
    for (f->uqFerNescanate().First(); !f->uqFerNescanate().Eof(); f->uqFerNescanate().Next())
        EXPECT_EQ(f->uqFerNescanate().FieldByName(u"Post4")->AsString(), QStringLiteral("NO"));
    imagine(*f, QStringLiteral("watch_unscanned"));

    // The row limit cuts the whole list, whatever the years.
    f->dbgfFerNescanate->SetNrArticoleMax(2);
    incarcaLista(*f, f->FLucruFerNescanate, &TFormZROrvell_Watch::RefreshFerNescanate);
    // Two rows in total; a limit applied to each year's table could give up to four.
    EXPECT_EQ(f->uqFerNescanate().RecordCount(), 2);

    f->PageControlUrmarire->setCurrentWidget(f->TabFerCuTerm);
    f->cboxPerioadaFerCuTerm->setCurrentIndex(4);
    incarcaLista(*f, f->FLucruFerCuTerm, &TFormZROrvell_Watch::RefreshFerCuTerm);
    EXPECT_TRUE(f->uqFerCuTerm().Active()) << mesajeFereastra.join(u'|').toStdString();
    imagine(*f, QStringLiteral("watch_windows_glass"));

    // The racks of this year load at the first visit; a typed rack is written to its window.
    f->PageControlUrmarire->setCurrentWidget(f->TabRasteleLivrare);
    TZRQuery& r = f->uqRasteleLivrare();
    // Nothing was refreshed by hand here: changing to the tab has opened the query.
    ASSERT_TRUE(r.Active()) << mesajeFereastra.join(u'|').toStdString();
    ASSERT_GT(r.RecordCount(), 0);
    EXPECT_TRUE(r.FieldByName(u"Denumire")->ReadOnly());
    r.First();
    // The two keys are noted before the edit, to find the same window again in the database.
    const QString id = r.FieldByName(u"IDUnicOferta")->AsString();
    const int element = r.FieldByName(u"CodUnicElement")->AsInteger();
    r.Edit();
    r.FieldByName(u"RastelLivrare")->SetAsString(QStringLiteral("R-17"));
    // Post has to write to the server by itself, because the value is read back below by a
    // separate query and without any save.
    r.Post();
    // Each year has its own windows table, so the year on the tab decides where the typed rack
    // must be found.
    const QString an = f->cboxAnRasteleLivrare->currentText();
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT RastelLivrare FROM ") + T("ferestre", an.toInt()) +
                              QStringLiteral(" WHERE IDUnicOferta=:i AND CodUnicElement=:c"),
                          {{QStringLiteral("i"), id}, {QStringLiteral("c"), element}})
                  .toString(),
              QStringLiteral("R-17"));
    imagine(*f, QStringLiteral("watch_racks"));
    EXPECT_TRUE(mesajeFereastra.isEmpty()) << mesajeFereastra.join(u'|').toStdString();
}

// The design program's orders list, which the schema tool does not make: the columns the
// candidates read, and three orders, one of them without a production cycle.
void creeazaComenzi(DbConnection& ADb, const QString& ATabel) {
    // These three are compared or counted as numbers. The other columns only need to exist, so
    // they are short texts and stay mostly null in the orders below.
    const QStringList intregi{"CodUnic", "CodUnicOferta", "CodCicluProd"};
    const QStringList texte{"CodIntern",
                            "CodIntern2",
                            "CreatDe",
                            "TrimisDe",
                            "IDUnicClient",
                            "CodClient",
                            "Nume",
                            "NrOferta",
                            "Elemente",
                            "Obs",
                            "TrecutInProdDe",
                            "DataTrecutInProd",
                            "DataModificare",
                            "DataLivrareInitiala",
                            "DataLivrare",
                            "DataMontaj",
                            "DataDeLansatExec",
                            "DataLansareExec",
                            "DocumenteListate",
                            "ScazutDinStoc",
                            "IDUnicOferta",
                            "CodUnicGrupa",
                            "CodPunctOfertare",
                            "Dealer",
                            "OrasLivrare",
                            "TaraLivrare",
                            "NrFisiereCNC",
                            "DZ_Cod",
                            "CP_Cod",
                            "FT_Cod",
                            "Div1_Cod",
                            "TotalSuprafata",
                            "TotalFerestreUsi",
                            "TotalTermopane",
                            "TotalPaneluri",
                            "TotalGeneralFerUsi",
                            "TotalGeneralPret",
                            "TotalRame",
                            "NumeFisier",
                            "SerieProfile",
                            "Culoare",
                            "AreFormeNereg",
                            "AreFeronerieDeUsa",
                            "CoduriToc",
                            "CoduriCcv",
                            "GrupeAccesorii",
                            "SeturiFeronerie",
                            "TipuriMontaj",
                            "DeschisDe",
                            "InLucru"};
    QStringList coloane;
    for (const QString& c : intregi)
        coloane << c + QStringLiteral(" INT");
    for (const QString& c : texte)
        coloane << c + QStringLiteral(" VARCHAR(100)");
    ADb.exec(QStringLiteral("CREATE TABLE ") + ATabel + QStringLiteral(" (") +
             coloane.join(QStringLiteral(", ")) + u')');
    // Orders 101, 102 and 103 get the cycles 71, 72 and 0. All three are candidates for an orders
    // list, but only two cycles may be offered on the cycles page.
    for (int i = 1; i <= 3; ++i)
        ADb.exec(
            QStringLiteral("INSERT INTO ") + ATabel +
                QStringLiteral(
                    " (CodUnic, CodUnicOferta, CodCicluProd, NumeFisier, Nume) VALUES (:a, :b, :c, :d, :e)"),
            {{QStringLiteral("a"), 100 + i},
             {QStringLiteral("b"), 500 + i},
             {QStringLiteral("c"), i == 3 ? QVariant(0) : QVariant(70 + i)},
             {QStringLiteral("d"), QStringLiteral("CMD-%1").arg(i)},
             {QStringLiteral("e"), QStringLiteral("Comanda %1").arg(i)}});
}

TEST_P(WatchLive, SummaryPagesAddAndRemoveCandidatesOfANewList) {
    creeazaComenzi(db(), pg() ? QStringLiteral("Comenzi") : baza + QStringLiteral(".Comenzi"));
    auto f = fereastraLogata("admin");
    PaginaCentr& p = f->Centr(TTipCentr::Comezi);
    f->PageControlUrmarire->setCurrentWidget(f->TabCentrComenzi);
    // Showing the page is enough to load the candidates; no refresh is called.
    ASSERT_TRUE(p.uq->Active()) << mesajeFereastra.join(u'|').toStdString();
    const int candidati = p.uq->RecordCount();
    ASSERT_EQ(candidati, 3);

    // The new list starts empty and becomes the one that the add and remove calls below work on.
    f->CentralizatorNou(p);
    TFrameCentr& c = p.Frame->Centr();
    ASSERT_TRUE(c.uqCentr().Active()) << mesajeFereastra.join(u'|').toStdString();
    EXPECT_EQ(c.uqCentr().RecordCount(), 0);
    p.uq->First();
    // Kept because the order leaves the candidates once it has been added, and the cursor then
    // stands on another row.
    const int cod = p.uq->FieldByName(u"CodUnic")->AsInteger();
    f->AdaugaLaCentr(p);
    EXPECT_EQ(p.uq->RecordCount(), candidati - 1) << "an order in a list is no candidate";
    // Reads the stored list itself, with the list number asked for at each call. Together with the
    // two queries on the page this gives three views that must agree after each step.
    const auto inLista = [&] {
        return db()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM ") + P() +
                        QStringLiteral("CentrComenzi WHERE Numar=:n AND CodUnicComanda=:c"),
                    {{QStringLiteral("n"), c.NumarCentr()}, {QStringLiteral("c"), cod}})
            .toInt();
    };
    EXPECT_EQ(inLista(), 1) << mesajeFereastra.join(u'|').toStdString();
    ASSERT_EQ(c.uqCentr().RecordCount(), 1) << mesajeFereastra.join(u'|').toStdString();
    EXPECT_EQ(c.uqCentr().FieldByName(u"CodUnicComanda")->AsInteger(), cod);
    imagine(*f, QStringLiteral("watch_summary_orders"));

    // The list has a single row, so the current one is the order just added and no selection is
    // needed.
    f->StergeDinCentr(p);
    EXPECT_EQ(inLista(), 0);
    EXPECT_EQ(c.uqCentr().RecordCount(), 0);
    EXPECT_EQ(p.uq->RecordCount(), candidati) << "a removed order is a candidate again";

    // Cycles: no empty or zero cycle is offered.
    PaginaCentr& pc = f->Centr(TTipCentr::Cicluri);
    f->PageControlUrmarire->setCurrentWidget(f->TabCentrCicluriProd);
    ASSERT_TRUE(pc.uq->Active());
    // Three orders, one with cycle 0, leave the cycles 71 and 72.
    EXPECT_EQ(pc.uq->RecordCount(), 2);
    for (pc.uq->First(); !pc.uq->Eof(); pc.uq->Next())
        EXPECT_GT(pc.uq->FieldByName(u"CodCicluProd")->AsInteger(), 0);
    imagine(*f, QStringLiteral("watch_summary_cycles"));
    EXPECT_TRUE(mesajeFereastra.isEmpty()) << mesajeFereastra.join(u'|').toStdString();
}

TEST_P(WatchLive, WithoutRight31TheSummaryListsAreOnlyShown) {
    auto f = fereastraLogata("birou");
    PaginaCentr& p = f->Centr(TTipCentr::Comezi);
    // The page is really opened, so candidates that stay unread are due to the missing right and
    // not to a page that was never visited.
    f->PageControlUrmarire->setCurrentWidget(f->TabCentrComenzi);
    EXPECT_FALSE(p.dbgf->isVisible());
    EXPECT_FALSE(p.pnlEdit->isVisible());
    EXPECT_FALSE(p.uq->Active()) << "the candidates are never read";
    EXPECT_TRUE(p.Frame->Centr().ReadOnly());
}

// A green picture of 40 x 30 pixels as PNG.
QByteArray pngVerde() {
    // One colour throughout and a format without loss, so a test can compare the middle pixel with
    // exactly (0, 200, 0).
    QImage i(40, 30, QImage::Format_RGB32);
    i.fill(QColor(0, 200, 0));
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    i.save(&buf, "PNG");
    return b;
}

// An enhanced metafile of 60 x 40 pixels: its header, a blue solid brush selected, one filled
// rectangle and the end record.
QByteArray emfAlbastru() {
    // The records are put together first because the header in front of them states the length of
    // the whole file. Everything is written as 32-bit numbers with the low byte first, whatever
    // the machine uses.
    QByteArray corp;
    const auto u32 = [](QByteArray& b, quint32 v) {
        char r[4];
        qToLittleEndian(v, r);
        b.append(r, 4);
    };
    const auto record = [&](quint32 tip, std::initializer_list<quint32> date) {
        u32(corp, tip);
        // The length counts the type and the length field themselves, 8 bytes, plus 4 for each
        // value. The rectangle has four values and so 8 + 16 = 24 bytes.
        u32(corp, 8 + 4 * static_cast<quint32>(date.size()));
        for (quint32 v : date)
            u32(corp, v);
    };
    record(39, {1, 0, 0xFF0000, 0}); // CREATEBRUSHINDIRECT: solid, blue (0x00BBGGRR)
    // 1 is the number under which the brush was created in the record before. Without selecting it
    // the rectangle would not be filled blue.
    record(37, {1});                 // SELECTOBJECT
    // From (5, 5) to (55, 35) the rectangle covers the middle of the 60 x 40 picture, which is the
    // point the test looks at.
    record(43, {5, 5, 55, 35});      // RECTANGLE
    // The last value repeats the record's own length: 8 + 3 x 4 = 20.
    record(14, {0, 16, 20});         // EOF
    QByteArray h;
    u32(h, 1);
    // The header's own length: 15 numbers up to the handle count and 7 more make 22, times 4
    // bytes.
    u32(h, 88);
    // First the bounds in pixels, 0 to 59 and 0 to 39, then the frame in hundredths of a
    // millimetre. With the 508 mm for 1920 pixels given below, 60 pixels are 15.875 mm, written as
    // 1588.
    for (quint32 v : {0u, 0u, 59u, 39u, 0u, 0u, 1588u, 1058u})
        u32(h, v);
    u32(h, 0x464D4520u);
    u32(h, 0x10000u);
    // 88 for the header and 24 + 12 + 24 + 20 = 80 for the records make 168 bytes. The next
    // number, 5, counts the header with the four records.
    u32(h, 88 + static_cast<quint32>(corp.size()));
    u32(h, 5);
    // Two handles: number 0 is reserved, and number 1 is the brush.
    u32(h, 2);
    // No description and no palette, then the size of the reference screen in pixels and in
    // millimetres.
    for (quint32 v : {0u, 0u, 0u, 1920u, 1080u, 508u, 286u})
        u32(h, v);
    return h + corp;
}

TEST_P(WatchLive, DocumentsOfAWindowShowPngAndMetafilePictures) {
    const DbResult w = db().query(QStringLiteral("SELECT IDUnicOferta, CodUnicElement FROM ") +
                                  T("ferestre") + QStringLiteral(" ORDER BY IDUnicOferta, CodUnicElement"));
    ASSERT_GT(w.rowCount(), 0);
    const QString id = w.value(0, u"IDUnicOferta").toString();
    const int element = w.value(0, u"CodUnicElement").toInt();
    const QString tabelDoc = docs("ferestre2");
    // A row the demo may have made for this window is removed, so that the one inserted next is
    // the only one.
    db().exec(QStringLiteral("DELETE FROM ") + P() + tabelDoc +
                  QStringLiteral(" WHERE IDUnicOferta=:i AND CodUnicElement=:c"),
              {{QStringLiteral("i"), id}, {QStringLiteral("c"), element}});
    // The green picture serves both as Doc1 and as the window's Img1, the blue metafile is Doc2,
    // and the other documents stay null. The document buttons below must therefore show green,
    // blue and nothing.
    db().exec(QStringLiteral("INSERT INTO ") + P() + tabelDoc +
                  QStringLiteral(
                      " (IDUnicOferta, CodUnicElement, Doc1, Doc2, Img1) VALUES (:i, :c, :d1, :d2, :d1)"),
              {{QStringLiteral("i"), id},
               {QStringLiteral("c"), element},
               {QStringLiteral("d1"), pngVerde()},
               {QStringLiteral("d2"), emfAlbastru()}});

    // The window's row names its documents table and has been at two places before.
    const QString locatii =
        QStringLiteral("2026.03.01 08:00:00 Rastel 1 (ion)\r\n2026.03.02 09:30:00 Rampa (ana)");
    db().exec(QStringLiteral("UPDATE ") + T("ferestre") +
                  QStringLiteral(" SET NumeFisFerestre2=:t, LocatiiTrecute=:l WHERE IDUnicOferta=:i AND "
                                 "CodUnicElement=:c"),
              {{QStringLiteral("t"), tabelDoc},
               {QStringLiteral("l"), locatii},
               {QStringLiteral("i"), id},
               {QStringLiteral("c"), element}});
    auto f = fereastraLogata("admin");
    refreshAnul(*f);
    TZRQuery& o = f->WatchBaza().uqOferte();
    // The list of windows follows the current order, so the order comes first and the window is
    // looked up within it.
    ASSERT_TRUE(o.Locate(QStringLiteral("IDUnicOferta"), id, {}));
    // The picture grid: a cell per window; a cell past the last window moves nothing.
    TZRQuery& l = f->WatchBaza().uqListaFer();
    ASSERT_TRUE(l.Active());
    ASSERT_TRUE(f->dgDesenFer->isVisibleTo(f.get()));
    // A column for every 190 pixels of width, but at least one: a parent 950 pixels wide gives 5,
    // one of 100 pixels still gives 1.
    EXPECT_EQ(f->dgDesenFer->columnCount(), qMax(1, f->dgDesenFer->parentWidget()->width() / 190));
    f->dgDesenFerSelectCell(0, 0);
    EXPECT_EQ(l.FieldByName(u"NrCrt")->AsInteger(), 0);
    const int rand = l.RecNo();
    f->dgDesenFerSelectCell(f->dgDesenFer->rowCount() - 1, f->dgDesenFer->columnCount() - 1);
    EXPECT_EQ(l.RecNo(), rand);
    imagine(*f, QStringLiteral("watch_orders_pictures"));
    // Selecting cells has moved the cursor, so the prepared window is made current again before
    // its details are checked.
    ASSERT_TRUE(l.Locate(QStringLiteral("CodUnicElement"), element, {}));
    // The simple list shows the selected window's picture and its past places, one a line.
    auto* ferestre = f->findChild<QTabWidget*>(QStringLiteral("PageControlFer2"));
    ASSERT_NE(ferestre, nullptr);
    ferestre->setCurrentIndex(1);
    QApplication::processEvents();
    ASSERT_TRUE(f->QKDBImage1->isVisible());
    const QImage& img1 = f->QKDBImage1->Picture();
    ASSERT_FALSE(img1.isNull());
    // The picture may be shown at any size; the middle is green in each case.
    EXPECT_EQ(QColor(img1.pixel(img1.width() / 2, img1.height() / 2)), QColor(0, 200, 0));
    // The database separates the places with a carriage return and a line feed, while toPlainText
    // gives only line feeds, so the expected text is converted first.
    EXPECT_EQ(f->DBMemo1->toPlainText(),
              QString(locatii).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    EXPECT_TRUE(f->DBMemo1->isReadOnly());
    imagine(*f, QStringLiteral("watch_orders_simple_list"));
    // Another window of the order: its own history and picture follow the cursor.
    ASSERT_TRUE(l.RecordCount() > 1);
    // From the first row to the next, from any other row to the first: with at least two windows
    // this lands on a different one.
    l.RecNo() == 1 ? l.Next() : l.First();
    ASSERT_NE(l.FieldByName(u"CodUnicElement")->AsInteger(), element);
    EXPECT_EQ(
        f->DBMemo1->toPlainText(),
        l.FieldByName(u"LocatiiTrecute")->AsString().replace(QLatin1String("\r\n"), QLatin1String("\n")));
    EXPECT_FALSE(f->DBMemo1->toPlainText().contains(QStringLiteral("Rastel 1 (ion)")));
    // Checked only when the other window has no picture of its own: the green one must then be
    // gone, not left over.
    if (l.FieldByName(u"Img1")->AsString().isEmpty()) {
        EXPECT_TRUE(f->QKDBImage1->Picture().isNull());
    }
    // Back to the prepared window, as the documents are those of the current one.
    ASSERT_TRUE(l.Locate(QStringLiteral("CodUnicElement"), element, {}));
    int afisari = 0;
    laDocumente = [&](TFormDocumente& d) {
        ++afisari;
        d.show();
        EXPECT_EQ(d.Butoane.size(), 5) << "the documents table has Doc1 to Doc5";
        // A reference to the preview's own picture, so each button press below shows through it
        // without asking again.
        const QImage& poza = d.FormPreview()->PaintBox1->Picture;
        d.ButtonGroup1ButtonClicked(1);
        ASSERT_FALSE(poza.isNull());
        EXPECT_EQ(QColor(poza.pixel(poza.width() / 2, poza.height() / 2)), QColor(0, 200, 0));
        imagine(d, QStringLiteral("watch_documents_png"));
        d.ButtonGroup1ButtonClicked(2);
        ASSERT_FALSE(poza.isNull());
        // Blue from the metafile's brush, which shows that its records were drawn and that the
        // green picture before it was replaced.
        EXPECT_EQ(QColor(poza.pixel(poza.width() / 2, poza.height() / 2)), QColor(0, 0, 255));
        imagine(d, QStringLiteral("watch_documents_emf"));
        // A document that is empty clears the preview.
        d.ButtonGroup1ButtonClicked(3);
        EXPECT_TRUE(poza.isNull());
    };
    f->btnDocFerUsaClick();
    // The checks inside the function count for something only if it was really called.
    EXPECT_EQ(afisari, 1);
    EXPECT_TRUE(mesajeFereastra.isEmpty()) << mesajeFereastra.join(u'|').toStdString();

    // A name that is no windows documents table is refused before any SQL reads it.
    mesajeFereastra.clear();
    f->AfiseazaDocumente(element, QStringLiteral("ferestre_2026"), true);
    ASSERT_EQ(mesajeFereastra.size(), 1);
    EXPECT_TRUE(mesajeFereastra[0].contains(QStringLiteral("ferestre_2026")));
    mesajeFereastra.clear();
    // The table that opened a moment ago as a windows table is refused here, because false as the
    // last argument asks for accessories.
    f->AfiseazaDocumente(element, tabelDoc, false);
    EXPECT_EQ(mesajeFereastra.size(), 1) << "a windows documents table is no accessories one";
}

// Runs each TEST_P above once for every server that liveDbServers gives, with the server's name as
// part of the test's name.
INSTANTIATE_TEST_SUITE_P(Servers, WatchLive, testing::liveDbServers(), testing::liveDbServerName);

} // namespace
} // namespace zr
