// The station program as a worker meets it, live on PostgreSQL and MariaDB: the real main window
// offscreen over the small demo factory at station 3, codes from a serial scanner (a
// pseudo-terminal) and from a keyboard-wedge scanner (key events), and what they leave in the
// element rows, the log, the big message, a printed PDF and the power service.
#include "foundation/ZRConnection.h"
#include "foundation/print/FunctiiSimpleZROrvellPrint.h"
#include "platform/Registry.h"
#include "platform/db/DbConnection.h"
#include "platform/testing/LiveDb.h"
#include "platform/testing/TemporaryRegistryRoot.h"
#include "station/MainFormZROrvell_Client.h"
#include "tools/StationDriver/StationDriver.h"
#include "tools/schema/SchemaCreator.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <functional>
#include <memory>

namespace zr {
namespace {

const QDateTime kAcum(QDate(2026, 3, 10), QTime(10, 0));

struct PutereFalsa : IServiciuPutere {
    int apeluri = 0;
    bool OprireCalculator() override {
        ++apeluri;
        return true;
    }
};

struct DialogFals : IServiciuDialog {
    QStringList mesaje, erori;
    void Mesaj(const QString& t) override { mesaje.append(t); }
    void Eroare(const QString& t) override { erori.append(t); }
    bool Confirma(const QString&, TMsgDlgType) override { return false; }
    void PornireIntarziata(int) override {}
    void InfoDefect(const TCerereDefect&, TTipDefect& ATip, QString& AText) override {
        ATip = TTipDefect::FerAccTerm;
        AText.clear();
    }
};

// Types a code as a wedge scanner does: Shift for capitals.
void tasteaza(QWidget* AW, const QString& ACod) {
    for (const QChar c : ACod) {
        const bool mare = c.isUpper();
        const int key = c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - u'A') : c.unicode();
        QTest::keyClick(AW, static_cast<Qt::Key>(key), mare ? Qt::ShiftModifier : Qt::NoModifier);
    }
}

struct RepornireFalsa : IServiciuRepornire {
    std::function<void()> laRepornire;
    int apeluri = 0;
    bool Reporneste() override {
        ++apeluri;
        if (laRepornire)
            laRepornire();
        return true;
    }
};

struct SunetFals : IServiciuSunet {
    bool Deschide(const QString&, QString&) override { return true; }
    void Reda() override {}
};

// Prints to a PDF file, one per job, as the label printer prints to a real printer.
struct TiparirePdf : IServiciuTiparire {
    QString folder;
    QStringList fisiere;
    bool esueaza = false;
    void Tipareste(const QByteArray& AStream, int AIndexDoc, int ANrBucati, ClientDataSet* ATexteSup,
                   const QString&) override {
        if (esueaza)
            throw EPrinter(QStringLiteral("The printer is out of paper"));
        QPrinter p(QPrinter::HighResolution);
        p.setOutputFormat(QPrinter::PdfFormat);
        const QString f = folder + QStringLiteral("/doc%1_%2.pdf").arg(AIndexDoc + 1).arg(fisiere.size());
        p.setOutputFileName(f);
        QPrinterLabelTarget t(p);
        TiparesteEticheta(AStream, AIndexDoc, ANrBucati, ATexteSup, t);
        fisiere.append(f);
    }
};

int paginiPdf(const QString& AFisier) {
    QFile f(AFisier);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray b = f.readAll();
    return static_cast<int>(b.count("/Type /Page\n") + b.count("/Type /Page\r") + b.count("/Type /Page ") +
                            b.count("/Type /Page/") + b.count("/Type /Page>"));
}

QString folderIesire() {
    const QString d = QStringLiteral(ZR_TEST_OUTPUT_DIR);
    QDir().mkpath(d);
    return d;
}

class StatieLive : public testing::LiveDbTest {
protected:
    ConnectionSettings admin, server;
    QString baza;
    std::unique_ptr<testing::TemporaryRegistryRoot> registru;
    std::unique_ptr<schema::SchemaCreator> creator;
    QTemporaryDir prog;
    std::shared_ptr<PutereFalsa> putere = std::make_shared<PutereFalsa>();
    std::shared_ptr<DialogFals> dialog = std::make_shared<DialogFals>();
    std::shared_ptr<TiparirePdf> tiparire = std::make_shared<TiparirePdf>();
    std::shared_ptr<RepornireFalsa> repornire = std::make_shared<RepornireFalsa>();

    DbConnection& db() { return creator->connection(); }
    QString P() const { return pg() ? QStringLiteral("zrorvell.") : baza + QStringLiteral("_zrorvell."); }

    void SetUp() override {
        LiveDbTest::SetUp();
        if (IsSkipped())
            return;
        admin = liveSettings();
        baza = testing::liveDbUniqueName(QStringLiteral("zr_statie"));
        server = admin;
        server.database = baza;
        creator = std::make_unique<schema::SchemaCreator>(server);
        creator->create(QList<int>{2025, 2026});
        creator->fillDemoSmall(schema::LoginKey{});
        schema::DemoOptions o;
        o.today = kAcum.date();
        creator->fillDemoOrders(o);
        registru = std::make_unique<testing::TemporaryRegistryRoot>();
        ScrieSetariConexiune(pg() ? QStringLiteral("PostgreSQL") : QStringLiteral("MySQL"), admin.host,
                             admin.port, admin.user, admin.password, baza);
        ScrieNrPost(3);
        tiparire->folder = prog.path();
    }

    void TearDown() override {
        creator.reset();
        registru.reset();
        if (baza.isEmpty() || admin.host.isEmpty())
            return;
        DbConnection c(admin);
        c.open();
        if (pg()) {
            c.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + pgQuotedIdentifier(baza) +
                   QStringLiteral(" WITH (FORCE)"));
        } else {
            c.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + baza);
            c.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + baza + schema::kProductDatabaseSuffix);
        }
    }

    std::unique_ptr<TFormZROrvell> fereastra(const QStringList& APorturi = {}) {
        TServiciiStatie s;
        s.Putere = putere;
        s.Dialog = dialog;
        s.Tiparire = tiparire;
        s.Sunet = std::make_shared<SunetFals>();
        s.Repornire = repornire;
        s.PorturiSuplimentare = APorturi;
        TOptiuniCoreOrvell o;
        o.CaleProgram = prog.path();
        o.NumeCalculator = [] { return QStringLiteral("PC-STATIE"); };
        o.CeasLocal = [] { return kAcum; };
        auto f = std::make_unique<TFormZROrvell>(s, o);
        f->resize(1280, 800);
        f->show();
        return f;
    }

    // A window of the newest order not yet read at station 3.
    QString fereastraNecitita() {
        const DbResult r = db().query(QStringLiteral("SELECT CodBare FROM ") + P() +
                                      QStringLiteral("ferestre_2026 WHERE Post3='NO' ORDER BY IDUnicOferta "
                                                     "DESC, CodUnicElement"));
        return r.rowCount() > 0 ? r.value(0, u"CodBare").toString() : QString();
    }
    QString post3(const QString& ACod) {
        return db()
            .scalar(QStringLiteral("SELECT Post3 FROM ") + P() +
                        QStringLiteral("ferestre_2026 WHERE CodBare=:c"),
                    {{QStringLiteral("c"), ACod}})
            .toString();
    }
    int randuriLog(const QString& AActiune) {
        return db()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM ") + P() +
                        QStringLiteral("log_2026 WHERE Actiune=:a AND ComputerName='PC-STATIE'"),
                    {{QStringLiteral("a"), AActiune}})
            .toInt();
    }
    void salveazaImagine(QWidget& AW, const QString& ANume) {
        const QString f = folderIesire() + u'/' + ANume +
                          (pg() ? QStringLiteral("_PostgreSQL.png") : QStringLiteral("_MariaDB.png"));
        EXPECT_TRUE(AW.grab().save(f)) << f.toStdString();
    }
};

// The master side of a pseudo-terminal; the station opens the slave's path as its scanner port.
struct Pty {
    int master = -1;
    int slave = -1;
    QString cale;
    Pty() {
        char nume[256] = {};
        if (openpty(&master, &slave, nume, nullptr, nullptr) == 0)
            cale = QString::fromLocal8Bit(nume);
    }
    ~Pty() {
        if (slave >= 0)
            ::close(slave);
        if (master >= 0)
            ::close(master);
    }
    void scrie(const QByteArray& b) const { ASSERT_EQ(::write(master, b.constData(), b.size()), b.size()); }
};

TEST_P(StatieLive, SerialScannerLogsInRecordsPrintsLogsOffAndShutsDown) {
    const QString w = fereastraNecitita();
    ASSERT_FALSE(w.isEmpty());
    Pty pty;
    ASSERT_FALSE(pty.cale.isEmpty());
    {
        Registry reg(RegistryRoot::CurrentUser);
        ASSERT_TRUE(reg.OpenKey(kCheieRegistryVeche, true));
        reg.WriteString(QStringLiteral("qkcboxInputPort"), pty.cale);
        reg.WriteString(QStringLiteral("cbxPrintDocXAuto"), QString());
    }
    auto f = fereastra({pty.cale});
    ASSERT_TRUE(f->PreluareSetariOK()) << dialog->erori.join(u'\n').toStdString();
    ASSERT_TRUE(f->PortScaner().Deschis());
    EXPECT_FALSE(f->cbxManual->isVisible());
    const QString utilizator = f->Core().TS().rsUtilizator;

    // The badge: split over two writes, as a slow line delivers it.
    pty.scrie("OP11");
    pty.scrie("11\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return f->lblNumeUser->text().contains(u"ion"); }, 10000));
    EXPECT_EQ(f->lblNumeUser->text(), utilizator + QStringLiteral(": ion (Ion Ionescu)"));
    EXPECT_EQ(randuriLog(QStringLiteral("Login")), 1);
    EXPECT_EQ(f->Panel4->palette().color(QPalette::Window), QColor(0, 204, 0));

    pty.scrie((w + QStringLiteral("\r\n")).toLatin1());
    ASSERT_TRUE(QTest::qWaitFor([&] { return f->lblCodCurent->text() == w; }, 10000));
    EXPECT_EQ(post3(w), QStringLiteral("ion"));
    EXPECT_FALSE(db().scalar(QStringLiteral("SELECT Post3Data FROM ") + P() +
                                 QStringLiteral("ferestre_2026 WHERE CodBare=:c"),
                             {{QStringLiteral("c"), w}})
                     .isNull());
    EXPECT_FALSE(f->lblNrFerAzi->text().isEmpty());
    salveazaImagine(*f, QStringLiteral("station_after_reading"));

    // Station 3 shows the window's drawing (a DXF, which is no printable picture) and its
    // picture (a PNG), printed on the PDF printer.
    pty.scrie("PRINTDOC1\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return f->lblCodCurent->text() == u"PRINTDOC1"; }, 10000));
    EXPECT_TRUE(tiparire->fisiere.isEmpty());
    pty.scrie("PRINTDOC2\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return tiparire->fisiere.size() == 1; }, 10000))
        << dialog->erori.join(u'|').toStdString();
    EXPECT_EQ(paginiPdf(tiparire->fisiere.front()), 1);
    // PRINTDOC0 and a negative number name no document.
    for (const char* cod : {"PRINTDOC0", "PRINTDOC-2"}) {
        pty.scrie(QByteArray(cod) + "\r\n");
        ASSERT_TRUE(QTest::qWaitFor([&] { return f->lblCodCurent->text() == QLatin1String(cod); }, 10000));
    }
    EXPECT_EQ(tiparire->fisiere.size(), 1);

    // A failing printer: the reading's green stays, the connection stays open.
    tiparire->esueaza = true;
    pty.scrie("PRINTDOC2\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->erori.isEmpty(); }, 10000));
    EXPECT_TRUE(dialog->erori.last().contains(u"out of paper"));
    EXPECT_TRUE(f->Core().ZRConn().Connected());

    // A code that is nothing: the white "not found" message over the window.
    pty.scrie("ZZ99999999\r\n");
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return f->TextMesajMare() == f->Core().TS().rsCodBareNegasit; }, 10000));
    EXPECT_EQ(f->CuloareMesajMare(), QColor(255, 255, 255));

    pty.scrie("LOGOFF\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return randuriLog(QStringLiteral("Logout")) == 1; }, 10000));
    EXPECT_EQ(f->lblNumeUser->text(), utilizator + u':');
    EXPECT_EQ(f->Panel4->palette().color(QPalette::Window), QColor(255, 0, 0));

    // Nobody logged in: the next window is not recorded.
    const QString w2 = fereastraNecitita();
    pty.scrie((w2 + QStringLiteral("\r\n")).toLatin1());
    ASSERT_TRUE(QTest::qWaitFor([&] { return f->lblCodCurent->text() == u"NO USER"; }, 10000));
    EXPECT_EQ(post3(w2), QStringLiteral("NO"));
    EXPECT_EQ(putere->apeluri, 0);

    pty.scrie("shutdown\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return putere->apeluri == 1; }, 10000));

    // Saving the settings restarts the station; the new instance finds the scanner port free.
    TFormZROrvell* fereastraVeche = f.get();
    bool portDeschisLaRepornire = true;
    repornire->laRepornire = [&] { portDeschisLaRepornire = fereastraVeche->PortScaner().Deschis(); };
    f->btnSalveazaSiInchideClick();
    EXPECT_TRUE(f->Restart());
    f.reset();
    EXPECT_EQ(repornire->apeluri, 1);
    EXPECT_FALSE(portDeschisLaRepornire);
}

TEST_P(StatieLive, WedgeScannerCodesEndWithEnterOrSilence) {
    const QString w = fereastraNecitita();
    ASSERT_FALSE(w.isEmpty());
    {
        // Document 2 is printed after every reading, on a printer that fails.
        Registry reg(RegistryRoot::CurrentUser);
        ASSERT_TRUE(reg.OpenKey(kCheieRegistryVeche, true));
        reg.WriteString(QStringLiteral("cbxPrintDocXAuto"), QStringLiteral("2"));
    }
    tiparire->esueaza = true;
    auto f = fereastra();
    ASSERT_TRUE(f->PreluareSetariOK()) << dialog->erori.join(u'\n').toStdString();
    EXPECT_FALSE(f->cbxManual->isChecked());

    // A badge ended with Enter; Shift gives the capitals.
    tasteaza(f.get(), QStringLiteral("OP1111"));
    QTest::keyClick(f.get(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f->lblNumeUser->text().contains(u"ion"); }, 10000));

    // The window's code ended by 100 ms of silence. The automatic print fails: the reading
    // stands, the failure is shown as a print error and the connection stays open.
    tasteaza(f.get(), w);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f->lblCodCurent->text() == w; }, 10000));
    EXPECT_EQ(post3(w), QStringLiteral("ion"));
    ASSERT_FALSE(dialog->erori.isEmpty());
    EXPECT_TRUE(dialog->erori.last().contains(u"out of paper"));
    EXPECT_NE(f->CuloareMesajMare(), QColor(255, 0, 0));
    EXPECT_TRUE(f->Core().ZRConn().Connected());

    // A badge refused at this station: the red message, and the connection stays open.
    db().exec(QStringLiteral("UPDATE ") + P() +
              QStringLiteral("Posturi SET UtilizatoriPermisi='ion' WHERE Cod=3"));
    f->Core().CitesteSetariPost();
    tasteaza(f.get(), QStringLiteral("OP2222"));
    QTest::keyClick(f.get(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f->CuloareMesajMare() == QColor(255, 0, 0); }, 10000));
    EXPECT_TRUE(f->TextMesajMare().contains(u"(3)")) << f->TextMesajMare().toStdString();
    EXPECT_TRUE(f->Core().ZRConn().Connected());
    EXPECT_TRUE(f->lblNumeUser->text().contains(u"ion")); // the operator before stays
    db().exec(QStringLiteral("UPDATE ") + P() +
              QStringLiteral("Posturi SET UtilizatoriPermisi=NULL WHERE Cod=3"));
    f->Core().CitesteSetariPost();
    salveazaImagine(*f, QStringLiteral("station_refused_badge"));

    // The SQL console: not for an operator, and only for two consecutive chord keys.
    const Qt::KeyboardModifiers toate = Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier;
    const auto acord = [&](bool AIntrerupt) {
        QTest::keyClick(f.get(), Qt::Key_Minus, toate | Qt::KeypadModifier);
        if (AIntrerupt)
            QTest::keyClick(f.get(), Qt::Key_A, toate);
        QTest::keyClick(f.get(), Qt::Key_Insert, toate);
    };
    acord(false);
    EXPECT_EQ(f->FormSQL(), nullptr);

    tasteaza(f.get(), QStringLiteral("LOGOUT"));
    QTest::keyClick(f.get(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return randuriLog(QStringLiteral("Logout")) == 1; }, 10000));
    EXPECT_EQ(putere->apeluri, 0);

    tasteaza(f.get(), QStringLiteral("OP0000"));
    QTest::keyClick(f.get(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f->lblNumeUser->text().contains(u"Admin"); }, 10000));
    acord(true); // a key between the two disarms the chord
    EXPECT_EQ(f->FormSQL(), nullptr);
    acord(false);
    ASSERT_NE(f->FormSQL(), nullptr);
    TFormSQL& sql = *f->FormSQL();
    sql.Memo1->setPlainText(QStringLiteral("SELECT Cod, Nume FROM ") + P() +
                            QStringLiteral("Posturi WHERE Cod=3"));
    sql.btnExecutaClick();
    EXPECT_EQ(sql.lblRecCount->text(), QStringLiteral("1 records"));
    EXPECT_EQ(randuriLog(QStringLiteral("SQL")), 1); // what was run from the console is traced
    salveazaImagine(sql, QStringLiteral("station_sql_console"));
}

INSTANTIATE_TEST_SUITE_P(Servers, StatieLive, testing::liveDbServers(), testing::liveDbServerName);

} // namespace
} // namespace zr
