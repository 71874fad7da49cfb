// The station program as a worker meets it, live on PostgreSQL and MariaDB: the real main window
// offscreen over the small demo factory at station 3, codes from a serial scanner (a
// pseudo-terminal) and from a keyboard-wedge scanner (key events), and what they leave in the
// element rows, the log, the big message, a printed PDF and the power service.
#include "foundation/FunctiiGeneraleCDS.h"
#include "foundation/QKClientDataSet.h"
#include "foundation/ZRConnection.h"
#include "foundation/print/FunctiiSimpleZROrvellPrint.h"
#include "graphics/widgets/DBGridFilter.h"
#include "graphics/widgets/DBGridPatch.h"
#include "graphics/widgets/PreviewImg.h"
#include "graphics/widgets/QKComboBox.h"
#include "platform/RegionalSettings.h"
#include "platform/Registry.h"
#include "platform/db/DbConnection.h"
#include "platform/testing/LiveDb.h"
#include "platform/testing/TcpRelay.h"
#include "platform/testing/TemporaryRegistryRoot.h"
#include "station/Document.h"
#include "station/FerestreStatie.h"
#include "station/Formular.h"
#include "station/MainFormZROrvell_Client.h"
#include "station/Urmarire.h"
#include "tools/StationDriver/StationDriver.h"
#include "tools/schema/SchemaCreator.h"
#include "tools/tests/support/PostDemoLive.h"
#include "tracking/widgets/FrameCentralizatorWidget.h"
#include "translation/TZRTrsEngineV2.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QtEndian>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <functional>
#include <memory>

namespace zr {
namespace {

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

// Runs a poppler tool and returns its standard output; the child never outlives the call.
QByteArray ruleaza(const QString& AProgram, const QStringList& AArgumente) {
    QProcess p;
    p.start(AProgram, AArgumente);
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished(5000);
        return QByteArray();
    }
    return p.readAllStandardOutput();
}

QByteArray png(const QImage& AImg) {
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    AImg.save(&buf, "PNG");
    return b;
}

// Three labels one under the other, each with the proportions of an A4 sheet: red, green, blue.
QByteArray bandaEtichete() {
    QImage img(210, 3 * 297, QImage::Format_RGB32);
    const QColor culori[] = {Qt::red, Qt::green, Qt::blue};
    QPainter p(&img);
    for (int i = 0; i < 3; ++i)
        p.fillRect(0, i * 297, 210, 297, culori[i]);
    return png(img);
}

void u32(QByteArray& b, quint32 v) {
    char raw[4];
    qToLittleEndian(v, raw);
    b.append(raw, 4);
}

// The smallest enhanced metafile the preview draws: a header and the end record.
QByteArray metafilMic() {
    QByteArray corp;
    for (quint32 v : {14u, 20u, 0u, 16u, 20u})
        u32(corp, v);
    QByteArray h;
    for (quint32 v : {1u, 88u, 0u, 0u, 99u, 49u, 0u, 0u, 2646u, 1323u, 0x464D4520u, 0x10000u})
        u32(h, v);
    u32(h, 88 + static_cast<quint32>(corp.size()));
    for (quint32 v : {1u, 0u, 0u, 0u, 0u, 1920u, 1080u, 508u, 286u})
        u32(h, v);
    return h + corp;
}

// The colour in the middle of a PDF page, rendered small by pdftoppm.
QColor culoarePagina(const QString& APdf, int APagina, const QString& AFolder) {
    const QString baza = AFolder + QStringLiteral("/pagina%1").arg(APagina);
    ruleaza(QStringLiteral("pdftoppm"),
            {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("20"), QStringLiteral("-f"),
             QString::number(APagina), QStringLiteral("-l"), QString::number(APagina),
             QStringLiteral("-singlefile"), APdf, baza});
    const QImage img(baza + QStringLiteral(".png"));
    return img.isNull() ? QColor() : img.pixelColor(img.width() / 2, img.height() / 2);
}

class StatieLive : public test::PostDemoLive {
protected:
    StatieLive() : PostDemoLive(QStringLiteral("zr_statie")) {}

    std::shared_ptr<PutereFalsa> putere = std::make_shared<PutereFalsa>();
    std::shared_ptr<DialogFals> dialog = std::make_shared<DialogFals>();
    std::shared_ptr<TiparirePdf> tiparire = std::make_shared<TiparirePdf>();
    std::shared_ptr<RepornireFalsa> repornire = std::make_shared<RepornireFalsa>();

    void SetUp() override {
        PostDemoLive::SetUp();
        tiparire->folder = prog.path();
    }

    int minutMs = 60000;
    std::unique_ptr<TFormZROrvell> fereastra(const QStringList& APorturi = {}) {
        TServiciiStatie s;
        s.MinutMs = minutMs;
        s.ReconectareMs = 300;
        s.Putere = putere;
        s.Dialog = dialog;
        s.Tiparire = tiparire;
        s.Sunet = std::make_shared<SunetFals>();
        s.Repornire = repornire;
        s.PorturiSuplimentare = APorturi;
        TOptiuniCoreOrvell o;
        // The program's own folder, with its translations, as installed.
        o.NumeCalculator = [] { return QStringLiteral("PC-STATIE"); };
        o.CeasLocal = [] { return kAcum; };
        auto f = std::make_unique<TFormZROrvell>(s, o);
        f->resize(1280, 800);
        f->show();
        return f;
    }

    // Windows of the newest order not yet read at station 3.
    QStringList ferestreNecitite(int ANumar) {
        const DbResult r = db().query(QStringLiteral("SELECT CodBare FROM ") + P() +
                                      QStringLiteral("ferestre_2026 WHERE Post3='NO' ORDER BY IDUnicOferta "
                                                     "DESC, CodUnicElement"));
        QStringList coduri;
        for (int i = 0; i < r.rowCount() && coduri.size() < ANumar; ++i)
            coduri.append(r.value(i, u"CodBare").toString());
        return coduri;
    }
    QString fereastraNecitita() { return ferestreNecitite(1).value(0); }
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

    // Station 3 shows the window's drawing and its picture (both PNG), printed on the PDF printer.
    pty.scrie("PRINTDOC1\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return tiparire->fisiere.size() == 1; }, 10000))
        << dialog->erori.join(u'|').toStdString();
    pty.scrie("PRINTDOC2\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return tiparire->fisiere.size() == 2; }, 10000))
        << dialog->erori.join(u'|').toStdString();
    EXPECT_EQ(paginiPdf(tiparire->fisiere.front()), 1);
    // PRINTDOC0 and a negative number name no document.
    for (const char* cod : {"PRINTDOC0", "PRINTDOC-2"}) {
        pty.scrie(QByteArray(cod) + "\r\n");
        ASSERT_TRUE(QTest::qWaitFor([&] { return f->lblCodCurent->text() == QLatin1String(cod); }, 10000));
    }
    EXPECT_EQ(tiparire->fisiere.size(), 2);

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
    // Said where a worker sees it from his place: the big red message, in the station's language.
    EXPECT_EQ(f->TextMesajMare(), QStringLiteral("NO USER LOGGED IN"));
    EXPECT_EQ(f->CuloareMesajMare(), QColor(255, 0, 0));
    EXPECT_GE(f->lblMesajMare->font().pixelSize(), 24);
    salveazaImagine(*f, QStringLiteral("station_no_user"));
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

// The child windows over one element: documents shown and printed as a label strip, pictures,
// texts, tables, summary lists, the questionnaire and the tracking window, and the two buttons
// that write for the operator only while one is logged in.
TEST_P(StatieLive, ChildWindowsShowPrintAndRecordTheElement) {
    const QString w = fereastraNecitita();
    ASSERT_FALSE(w.isEmpty());
    const QString doc2 = db().scalar(QStringLiteral("SELECT NumeFisFerestre2 FROM ") + P() +
                                         QStringLiteral("ferestre_2026 WHERE CodBare=:c"),
                                     {{QStringLiteral("c"), w}})
                             .toString();
    ASSERT_FALSE(doc2.isEmpty());
    // Two PNG documents (a picture and a strip of three labels) and a metafile; three pieces.
    QImage poza(120, 80, QImage::Format_RGB32);
    poza.fill(Qt::yellow);
    db().exec(
        QStringLiteral("UPDATE ") + P() + doc2 +
            QStringLiteral(" SET Doc1=:d1, Doc2=:d2, Doc3=:d3 WHERE CodUnicElement=(SELECT CodUnicElement "
                           "FROM ") +
            P() + QStringLiteral("ferestre_2026 WHERE CodBare=:c)"),
        {{QStringLiteral("d1"), png(poza)},
         {QStringLiteral("d2"), bandaEtichete()},
         {QStringLiteral("d3"), metafilMic()},
         {QStringLiteral("c"), w}});
    db().exec(QStringLiteral("UPDATE ") + P() +
                  QStringLiteral("ferestre_2026 SET NrBucatiTotal=3 WHERE CodBare=:c"),
              {{QStringLiteral("c"), w}});
    // Windows done at station 2 and waiting for station 3: the buffer between them.
    db().exec(
        QStringLiteral("UPDATE ") + P() +
            QStringLiteral("ferestre_2026 SET Post2='ana', Post2Data=:d WHERE Post3='NO' AND CodBare<>:c"),
        {{QStringLiteral("d"), kAcum}, {QStringLiteral("c"), w}});
    // A summary list of the element's order.
    db().exec(
        QStringLiteral("INSERT INTO ") + P() +
            QStringLiteral("CentrComenzi_Numar (DataExecutie, ID, UltimulRefresh) VALUES (:d, 'E2E', :d)"),
        {{QStringLiteral("d"), kAcum}});
    db().exec(
        QStringLiteral("INSERT INTO ") + P() +
            QStringLiteral("CentrComenzi (Numar, CodUnicComanda, Ordine, CodUnicOferta, NumeFisier) SELECT "
                           "(SELECT MAX(Numar) FROM ") +
            P() + QStringLiteral("CentrComenzi_Numar), CodUnicComanda, 1, CodUnicOferta, 'E2E' FROM ") + P() +
            QStringLiteral("ferestre_2026 WHERE CodBare=:c"),
        {{QStringLiteral("c"), w}});
    // Two questions and a number nobody wrote.
    db().exec(QStringLiteral("UPDATE ") + P() +
              QStringLiteral("Posturi SET NrDocFer='1,2,3', NrIntreb='1,9,2' WHERE Cod=3"));
    db().exec(QStringLiteral("DELETE FROM ") + P() + QStringLiteral("IntrebariFormular"));
    db().exec(QStringLiteral("INSERT INTO ") + P() +
                  QStringLiteral(
                      "IntrebariFormular (Numar, Intrebare, Raspunsuri) VALUES (1, :i1, :r1), (2, :i2, :r2)"),
              {{QStringLiteral("i1"), QStringLiteral("Garnitura montată?")},
               {QStringLiteral("r1"), QStringLiteral("Da\nNu")},
               {QStringLiteral("i2"), QStringLiteral("Feronerie reglată?")},
               {QStringLiteral("r2"), QStringLiteral("Da\nNu\nParțial")}});
    {
        Registry reg(RegistryRoot::CurrentUser);
        ASSERT_TRUE(reg.OpenKey(kCheieRegistryVeche, true));
        for (const char* c : {"cbxDocument", "cbxTabel3Acc", "cbxImg1", "cbxImg2", "cbxText", "cbxSetareText",
                              "cbxTabel", "cbxTabelBuffer", "cbxFerRamase", "cbxUrmarire", "cbxCentralizator",
                              "cbxTabelTipContorCitiri", "cbxWndCode"})
            reg.WriteBool(QLatin1String(c), true);
        reg.WriteInteger(QStringLiteral("edtBufferFerIntrePosturi_NrPost"), 2);
        reg.WriteString(QStringLiteral("cbxPrintDocXAuto"), QString());
        // The date printed on every page of document 2.
        TQKClientDataSet t;
        t.FieldDefs().Add(QStringLiteral("NrDoc"), FieldType::Integer, 0);
        t.FieldDefs().Add(QStringLiteral("Variabila"), FieldType::WideString, 30);
        t.FieldDefs().Add(QStringLiteral("X"), FieldType::Integer, 0);
        t.FieldDefs().Add(QStringLiteral("Y"), FieldType::Integer, 0);
        t.FieldDefs().Add(QStringLiteral("FontSize"), FieldType::Integer, 0);
        t.CreateDataSet();
        t.Append();
        t.FieldByName(u"NrDoc")->SetAsInteger(2);
        t.FieldByName(u"Variabila")->SetAsString(QStringLiteral("Date"));
        t.FieldByName(u"X")->SetAsInteger(300);
        t.FieldByName(u"Y")->SetAsInteger(300);
        t.FieldByName(u"FontSize")->SetAsInteger(0);
        t.Post();
        reg.WriteString(QStringLiteral("cdsTexteSup"), CDSInTextHex(&t, false));
    }
    auto f = fereastra();
    ASSERT_TRUE(f->PreluareSetariOK()) << dialog->erori.join(u'\n').toStdString();
    f->MemoPosturiFinalFer->setPlainText(QStringLiteral("5\n6"));
    TRegistruFerestre& r = f->Ferestre();
    auto* document = dynamic_cast<TFormDocument*>(r.Fereastra(QStringLiteral("FormDocument")));
    auto* formular = dynamic_cast<TFormFormular*>(r.Fereastra(QStringLiteral("FormFormular")));
    auto* urmarire = dynamic_cast<TFormUrmarire*>(r.Fereastra(QStringLiteral("FormUrmarire")));
    auto* text20 = dynamic_cast<TFormModifText20*>(r.Fereastra(QStringLiteral("FormModifText20")));
    auto* buffer = dynamic_cast<TFormTabelBuffer*>(r.Fereastra(QStringLiteral("FormTabelBuffer")));
    auto* tabel = dynamic_cast<TFormTabel*>(r.Fereastra(QStringLiteral("FormTabel")));
    auto* centr = dynamic_cast<TFormCentralizator*>(r.Fereastra(QStringLiteral("FormCentralizator")));
    auto* wndCode = dynamic_cast<TFormWndCode*>(r.Fereastra(QStringLiteral("FormWndCode")));
    ASSERT_TRUE(document && formular && urmarire && text20 && buffer && tabel && centr && wndCode);
    for (const QString& n : TRegistruFerestre::Nume())
        EXPECT_TRUE(r.Exista(n)) << n.toStdString();

    const auto logCod = [&](const QString& AActiune) {
        return db()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM ") + P() +
                        QStringLiteral("log_2026 WHERE Actiune=:a AND ComputerName='PC-STATIE'"),
                    {{QStringLiteral("a"), AActiune}})
            .toInt();
    };
    const auto randuriStatie = [&] {
        return db()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM ") + P() +
                    QStringLiteral("log_2026 WHERE ComputerName='PC-STATIE'"))
            .toInt();
    };

    f->ProceseazaCitire(QStringLiteral("OP1111"));
    ASSERT_TRUE(f->lblNumeUser->text().contains(u"ion"));
    f->ProceseazaCitire(w);
    ASSERT_EQ(f->lblCodCurent->text(), w) << f->TextMesajMare().toStdString();
    // The questions wait: nothing is recorded yet.
    EXPECT_EQ(post3(w), QStringLiteral("NO"));

    // Documents: the first shows at once; DOC3 shows the metafile.
    EXPECT_EQ(document->DocumentAfisat(), 0);
    EXPECT_EQ(static_cast<unsigned char>(document->Preview()->Stream().at(0)), 137);
    EXPECT_TRUE(document->sbtnDoc[0]->isChecked());
    f->ProceseazaCitire(QStringLiteral("DOC3"));
    EXPECT_EQ(document->DocumentAfisat(), 2);
    EXPECT_TRUE(document->sbtnDoc[2]->isChecked());
    EXPECT_EQ(document->Preview()->Stream().at(0), 1);
    // A button without a document empties the preview.
    document->sbtnDocXClick(7);
    EXPECT_TRUE(document->Preview()->Stream().isEmpty());
    f->ProceseazaCitire(QStringLiteral("DOC1"));
    salveazaImagine(*document->parentWidget(), QStringLiteral("station_documents"));

    // PRINTDOC2: the strip of three labels on three pages, each its own slice, with the date.
    f->ProceseazaCitire(QStringLiteral("PRINTDOC2"));
    ASSERT_EQ(tiparire->fisiere.size(), 1) << dialog->erori.join(u'|').toStdString();
    const QString pdf = tiparire->fisiere.front();
    EXPECT_EQ(paginiPdf(pdf), 3);
    const QColor asteptate[] = {Qt::red, Qt::green, Qt::blue};
    for (int pag = 1; pag <= 3; ++pag) {
        const QColor c = culoarePagina(pdf, pag, prog.path());
        const QColor a = asteptate[pag - 1];
        EXPECT_LT(
            std::abs(c.red() - a.red()) + std::abs(c.green() - a.green()) + std::abs(c.blue() - a.blue()), 60)
            << "page " << pag << " " << c.name().toStdString();
    }
    const QString data = QDate::currentDate().toString(RegionalSettings::current().shortDateFormat);
    const QString text = QString::fromUtf8(ruleaza(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}));
    EXPECT_EQ(text.count(data), 3) << text.toStdString();
    // One piece: the same strip squeezed onto one page.
    db().exec(QStringLiteral("UPDATE ") + P() +
                  QStringLiteral("ferestre_2026 SET NrBucatiTotal=1 WHERE CodBare=:c"),
              {{QStringLiteral("c"), w}});
    f->ProceseazaCitire(w);
    f->ProceseazaCitire(QStringLiteral("PRINTDOC2"));
    ASSERT_EQ(tiparire->fisiere.size(), 2);
    EXPECT_EQ(paginiPdf(tiparire->fisiere.back()), 1);

    // Pictures, text and tables of the element.
    auto* img2 = dynamic_cast<TFormImagine2*>(r.Fereastra(QStringLiteral("FormImagine2")));
    ASSERT_NE(img2, nullptr);
    EXPECT_EQ(img2->FNrImgCurenta, 1);
    EXPECT_TRUE(tabel->dbgTabel->DataSet() != nullptr);
    EXPECT_EQ(tabel->Sectiune().left(8), QStringLiteral("dbgTabel"));
    salveazaImagine(*r.Fereastra(QStringLiteral("FormImagine1"))->parentWidget(),
                    QStringLiteral("station_picture"));
    salveazaImagine(*r.Fereastra(QStringLiteral("FormText"))->parentWidget(), QStringLiteral("station_text"));
    salveazaImagine(*tabel->parentWidget(), QStringLiteral("station_table"));

    // The tracking window follows the element: its orders, with the final stations titled.
    TZROrvellWathBaza& wb = urmarire->WAtchBaza();
    ASSERT_TRUE(wb.uqOferte().Active());
    EXPECT_GT(wb.uqOferte().RecordCount(), 0);
    const Field* final5 = wb.uqOferte().FindField(u"FinalFer5");
    ASSERT_NE(final5, nullptr);
    EXPECT_EQ(final5->DisplayLabel(),
              f->Core().NumePost(5) + QStringLiteral(" (") + final5->FieldName() + u')');
    EXPECT_FALSE(urmarire->edtCodCicluProd->text().isEmpty());
    EXPECT_TRUE(urmarire->dgDesenFer->isVisible());
    EXPECT_GE(urmarire->dgDesenFer->columnCount(), 1);
    urmarire->parentWidget()->resize(1000, 640);
    QApplication::processEvents();
    // The drawings in a grid as wide as the panel; the stations' columns by their names.
    EXPECT_EQ(urmarire->dgDesenFer->columnCount(),
              NrColoaneDesene(urmarire->dgDesenFer->parentWidget()->width()));
    EXPECT_GE(urmarire->dgDesenFer->columnCount(), 4);
    {
        ClientDataSet* ds = urmarire->dbgPosturiFer->DataSet();
        ASSERT_NE(ds, nullptr);
        const Field* post1 = ds->FindField(u"Post1");
        ASSERT_NE(post1, nullptr);
        EXPECT_EQ(urmarire->dbgPosturiFer->model()->headerData(post1->Index(), Qt::Horizontal).toString(),
                  wb.PostNr(1).Denumire);
        EXPECT_FALSE(wb.PostNr(1).Denumire.isEmpty());
        EXPECT_FALSE(urmarire->dbgPosturiFer->isColumnHidden(post1->Index()));
        EXPECT_TRUE(urmarire->dbgPosturiFer->isColumnHidden(ds->FindField(u"NrBucatiTotal")->Index()));
    }
    salveazaImagine(*urmarire->parentWidget(), QStringLiteral("station_tracking"));
    // The grid's filter reaches the server with its value bound; a value that names nothing
    // empties the list, the order's own file name finds it again.
    const QString fisier = wb.uqOferte().FieldByName(u"NumeFisier")->AsString();
    bool local = true;
    const auto filtreaza = [&](const QString& AValoare) {
        TArrayOfVariant p;
        p << 1000 << AValoare;
        urmarire->dbgfOferte->InainteDeFiltrare(urmarire->dbgfOferte, QStringLiteral("O.NumeFisier=''"),
                                                QStringLiteral("O.NumeFisier=:1000"), p, local);
    };
    urmarire->cbxDoarComandCurenta->click(); // every order of the cycle, not only the current one
    filtreaza(QStringLiteral("x' OR '1'='1"));
    EXPECT_EQ(wb.FiltruDBGridOferte.Conditie, QStringLiteral("O.NumeFisier=:1000"));
    EXPECT_EQ(wb.uqOferte().RecordCount(), 0);
    filtreaza(fisier);
    EXPECT_GE(wb.uqOferte().RecordCount(), 1);
    // A date clears the period; a period clears the date.
    urmarire->dtpDataProductie->setDate(QDate(2026, 3, 2));
    EXPECT_EQ(urmarire->cboxPerioadaOf->currentIndex(), 0);
    urmarire->cboxPerioadaOf->setCurrentIndex(1);
    EXPECT_FALSE(wb.UrmarireCl().DataProductiePtFiltru.isValid());
    // A cell past the last drawing shows the details of no window.
    urmarire->dgDesenFerSelectCell(urmarire->dgDesenFer->columnCount() - 1,
                                   urmarire->dgDesenFer->rowCount() - 1);

    // The summary lists and the window code.
    EXPECT_TRUE(centr->Centr->Centr().FrameVisible);
    EXPECT_GE(centr->Centr->Centr().uqListaCentr().RecordCount(), 1);
    EXPECT_GE(centr->Centr->Centr().uqCentr().RecordCount(), 1);
    salveazaImagine(*centr->parentWidget(), QStringLiteral("station_summary"));
    EXPECT_EQ(wndCode->palette().color(QPalette::Window),
              CuloareWndCode(f->Core().WndCodeReading(), QPalette().color(QPalette::Button)));

    // Text 20 and the buffer write for the logged operator, each with its log row.
    text20->MemoText->setPlainText(QStringLiteral("Urgent"));
    text20->btnSeteazaPeOfertaClick();
    EXPECT_EQ(logCod(QStringLiteral("Text20 Oferta")), 1) << dialog->erori.join(u'|').toStdString();
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT Text20 FROM ") + P() + doc2 +
                              QStringLiteral(" WHERE CodUnicElement=(SELECT CodUnicElement FROM ") + P() +
                              QStringLiteral("ferestre_2026 WHERE CodBare=:c)"),
                          {{QStringLiteral("c"), w}})
                  .toString(),
              QStringLiteral("Urgent"));
    TZRQuery& buf = f->Core().uqBufferFerIntrePosturi();
    const int inBuffer = buf.Active() ? buf.RecordCount() : 0;
    EXPECT_GT(inBuffer, 0);
    buffer->Button1Click();
    EXPECT_EQ(logCod(QStringLiteral("MarcatCitit")), 1) << dialog->erori.join(u'|').toStdString();

    // The questionnaire: two questions (the unwritten one is named), answered and saved once.
    std::vector<QListWidget*> liste = formular->Liste();
    ASSERT_EQ(liste.size(), 2u);
    EXPECT_TRUE(formular->lblLipsa->text().contains(u'9'));
    EXPECT_FALSE(formular->RaspunsuriComplete());
    salveazaImagine(*formular->parentWidget(), QStringLiteral("station_questionnaire"));
    dialog->mesaje.clear();
    formular->btnSaveClick();
    EXPECT_EQ(dialog->mesaje.size(), 1);
    EXPECT_EQ(post3(w), QStringLiteral("NO"));
    liste[0]->item(1)->setSelected(true); // "Nu"
    liste[1]->item(2)->setSelected(true); // "Parțial"
    formular->btnSaveClick();
    EXPECT_EQ(post3(w), QStringLiteral("ion"));
    const DbResult rasp = db().query(QStringLiteral("SELECT Raspuns1, Raspuns2, Raspuns9 FROM ") + P() +
                                         QStringLiteral("ferestre_2026 WHERE CodBare=:c"),
                                     {{QStringLiteral("c"), w}});
    ASSERT_EQ(rasp.rowCount(), 1);
    EXPECT_EQ(rasp.value(0, u"Raspuns1").toString(), QStringLiteral("Nu"));
    EXPECT_EQ(rasp.value(0, u"Raspuns2").toString(), QStringLiteral("Parțial"));
    EXPECT_FALSE(formular->btnSave->isEnabled());
    const int dupa = randuriStatie();
    QTest::mouseClick(formular->btnSave, Qt::LeftButton); // disabled until the next element
    formular->btnSaveClick();
    EXPECT_EQ(randuriStatie(), dupa);

    // After the log-off the buttons write nothing.
    f->ProceseazaCitire(QStringLiteral("LOGOFF"));
    text20->btnSeteazaPeCicluClick();
    text20->btnSeteazaPeOfertaClick();
    buffer->Button1Click();
    EXPECT_EQ(logCod(QStringLiteral("Text20 Oferta")), 1);
    EXPECT_EQ(logCod(QStringLiteral("Text20 CicluProd")), 0);
    EXPECT_EQ(logCod(QStringLiteral("MarcatCitit")), 1);
    EXPECT_TRUE(formular->Liste().empty());

    // Another language: the tracking window's periods are named in it too, the same one chosen.
    const int perioada = urmarire->cboxPerioadaOf->currentIndex();
    f->cbxLimba->setCurrentIndex(f->cbxLimba->findText(QStringLiteral("Română")));
    ASSERT_EQ(f->Core().TrsEngV2().LangASCIIName(), QStringLiteral("Romana"));
    EXPECT_EQ(urmarire->cboxPerioadaOf->itemText(1), QStringLiteral("3 luni în urmă"));
    EXPECT_EQ(urmarire->cboxPerioadaOf->currentIndex(), perioada);
    EXPECT_EQ(urmarire->parentWidget()->windowTitle(), QStringLiteral("Urmărire"));
    f.reset();
}

// The server goes away while a worker scans: no dialog, the window says so in its language,
// the codes wait in the order they were read and are recorded once each when it is back.
TEST_P(StatieLive, CodesReadWhileTheServerIsAwayWaitAndAreRecordedOnceWhenItIsBack) {
    const QStringList w = ferestreNecitite(2);
    ASSERT_EQ(w.size(), 2);
    testing::TcpRelay releu(admin.port);
    ASSERT_TRUE(releu.Running());
    ScrieSetariConexiune(pg() ? QStringLiteral("PostgreSQL") : QStringLiteral("MySQL"),
                         QStringLiteral("127.0.0.1"), releu.Port(), admin.user, admin.password, baza);
    auto f = fereastra();
    ASSERT_TRUE(f->PreluareSetariOK()) << dialog->erori.join(u'\n').toStdString();
    tasteaza(f.get(), QStringLiteral("OP1111"));
    QTest::keyClick(f.get(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f->lblNumeUser->text().contains(u"ion"); }, 10000));

    releu.Stop();
    for (const QString& cod : w) {
        tasteaza(f.get(), cod);
        QTest::keyClick(f.get(), Qt::Key_Return);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return f->CoduriInAsteptare().size() == 2; }, 10000))
        << f->TextStare().toStdString() << " | " << f->TextMesajMare().toStdString();
    EXPECT_EQ(QStringList(f->CoduriInAsteptare().begin(), f->CoduriInAsteptare().end()), w);
    EXPECT_TRUE(f->BazaIndisponibila());
    EXPECT_TRUE(dialog->erori.isEmpty()) << dialog->erori.join(u'|').toStdString();
    EXPECT_TRUE(dialog->mesaje.isEmpty()) << dialog->mesaje.join(u'|').toStdString();
    // English is the station's language until another is chosen; no server's own text.
    EXPECT_EQ(f->TextStare(),
              QStringLiteral("The database server is not answering; retrying. Codes waiting: 2"));
    EXPECT_TRUE(f->lblStare->isVisible());
    salveazaImagine(*f, QStringLiteral("station_server_away"));
    // Still away after a few tries: nothing is lost or repeated meanwhile.
    QTest::qWait(1000);
    EXPECT_EQ(f->CoduriInAsteptare().size(), 2u);

    ASSERT_TRUE(releu.Start());
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return f->CoduriInAsteptare().empty() && !f->BazaIndisponibila(); }, 15000));
    EXPECT_TRUE(f->TextStare().isEmpty()) << f->TextStare().toStdString();
    for (const QString& cod : w)
        EXPECT_EQ(post3(cod), QStringLiteral("ion")) << cod.toStdString();
    const DbResult r = db().query(QStringLiteral("SELECT CodBare FROM ") + P() +
                                  QStringLiteral("log_2026 WHERE Actiune='InregistreazaCitirea' AND "
                                                 "ComputerName='PC-STATIE' ORDER BY ID"));
    QStringList inregistrate;
    for (int i = 0; i < r.rowCount(); ++i)
        inregistrate.append(r.value(i, u"CodBare").toString());
    EXPECT_EQ(inregistrate, w) << "each recorded once, in the order read";
    f.reset();
}

// The automatic log-off runs from a timer: a log row that cannot be written is shown and the
// station goes on, with the operator logged off.
TEST_P(StatieLive, IdleLogOffWhoseLogRowFailsIsShownAndTheStationRuns) {
    db().exec(QStringLiteral("UPDATE ") + P() + QStringLiteral("Posturi SET MinuteLogout=1 WHERE Cod=3"));
    minutMs = 200;
    auto f = fereastra();
    ASSERT_TRUE(f->PreluareSetariOK()) << dialog->erori.join(u'\n').toStdString();
    tasteaza(f.get(), QStringLiteral("OP1111"));
    QTest::keyClick(f.get(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f->lblNumeUser->text().contains(u"ion"); }, 10000));
    // The year's log table cannot be written.
    db().exec(QStringLiteral("ALTER TABLE ") + P() + QStringLiteral("log_2026 RENAME TO ") +
              (pg() ? QString() : P()) + QStringLiteral("log_2026_x"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f->lblNumeUser->text().contains(u"ion"); }, 10000));
    EXPECT_TRUE(f->Core().ZRConn().UserNameOrvell().isEmpty());
    EXPECT_TRUE(f->TextStare().startsWith(u"Error: ")) << f->TextStare().toStdString();
    db().exec(QStringLiteral("ALTER TABLE ") + P() + QStringLiteral("log_2026_x RENAME TO ") +
              (pg() ? QString() : P()) + QStringLiteral("log_2026"));
    // The station still reads codes.
    tasteaza(f.get(), QStringLiteral("OP1111"));
    QTest::keyClick(f.get(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f->lblNumeUser->text().contains(u"ion"); }, 10000));
    f.reset();
}

// The program as installed: its own executable, settings only from the registry the README
// names, a serial scanner on a pseudo-terminal. It records the scans and never writes beside
// itself.
TEST_P(StatieLive, TheInstalledProgramRecordsScansAndWritesNothingBesideItself) {
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/ZROrvell_Client");
    ASSERT_TRUE(QFileInfo(program).isExecutable()) << program.toStdString();
    const QStringList w = ferestreNecitite(2);
    ASSERT_EQ(w.size(), 2);
    testing::TcpRelay releu(admin.port);
    ScrieSetariConexiune(pg() ? QStringLiteral("PostgreSQL") : QStringLiteral("MySQL"),
                         QStringLiteral("127.0.0.1"), releu.Port(), admin.user, admin.password, baza);
    Pty pty;
    ASSERT_FALSE(pty.cale.isEmpty());
    {
        Registry reg(RegistryRoot::CurrentUser);
        ASSERT_TRUE(reg.OpenKey(kCheieRegistryVeche, true));
        reg.WriteString(QStringLiteral("qkcboxInputPort"), pty.cale);
        reg.WriteString(QStringLiteral("PorturiSuplimentare"), pty.cale);
    }
    const QStringList inainte = QDir(QFileInfo(program).absolutePath()).entryList(QDir::Files);
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(program, {});
    ASSERT_TRUE(p.waitForStarted(10000));
    const auto asteapta = [&](const std::function<bool()>& ACond, int AMs) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < AMs && p.state() == QProcess::Running) {
            if (ACond())
                return true;
            QTest::qWait(100);
        }
        return ACond();
    };
    // The port opens once the window is up: the badge is read again until it takes.
    ASSERT_TRUE(asteapta(
        [&] {
            pty.scrie("OP1111\r\n" + w[0].toLatin1() + "\r\n");
            QTest::qWait(400);
            return post3(w[0]) == u"ion";
        },
        30000));

    pty.scrie(w[1].toLatin1() + "\r\n");
    EXPECT_TRUE(asteapta([&] { return post3(w[1]) == u"ion"; }, 30000));
    EXPECT_EQ(p.state(), QProcess::Running) << "the program ended: " << p.exitCode();
    p.kill();
    p.waitForFinished(10000);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + P() +
                              QStringLiteral("log_2026 WHERE Actiune='InregistreazaCitirea' AND CodBare=:c"),
                          {{QStringLiteral("c"), w[1]}})
                  .toInt(),
              1);
    EXPECT_EQ(QDir(QFileInfo(program).absolutePath()).entryList(QDir::Files), inainte)
        << "nothing written beside the program";
}

INSTANTIATE_TEST_SUITE_P(Servers, StatieLive, testing::liveDbServers(), testing::liveDbServerName);

} // namespace
} // namespace zr
