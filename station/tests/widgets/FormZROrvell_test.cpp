// The main window without a database: the core's callbacks as the window answers them, the
// child-window register, and what is (not) written back at close.
#include "station/MainFormZROrvell_Client.h"

#include "station/Document.h"

#include "foundation/ZRConnection.h"
#include "platform/Exceptions.h"
#include "platform/Registry.h"
#include "platform/testing/ScreenCheck.h"
#include "platform/testing/TemporaryRegistryRoot.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <pty.h>
#include <unistd.h>

namespace zr {
namespace {

// Each test builds a real main window through the fixture's fereastra(), drives it by core
// callbacks, check boxes or simulated keys, and reads the result back from the window, the fakes
// and the registry. The fakes stand at the window's edges: they record messages, defect requests,
// prints and restarts instead of carrying them out. Registry values written before fereastra() are
// what the window starts from, and show() runs the start-up display that takes them over. Some
// effects come only when the window is destroyed, so several tests end it in an inner block and
// check afterwards.
struct DialogFals : IServiciuDialog {
    QStringList mesaje, erori;
    QList<TCerereDefect> defecte;
    void Mesaj(const QString& t) override { mesaje.append(t); }
    void Eroare(const QString& t) override { erori.append(t); }
    bool Confirma(const QString&, TMsgDlgType) override { return false; }
    void PornireIntarziata(int) override {}
    // Keeps the request for inspection and answers with fixed values, so a test that starts from
    // other values can see that both references were written back to the caller.
    void InfoDefect(const TCerereDefect& c, TTipDefect& ATip, QString& AText) override {
        defecte.append(c);
        ATip = TTipDefect::Rama;
        AText = QStringLiteral("zgâriat");
    }
};

// Only counts the calls, so a count of zero shows that a print request was stopped before it
// reached the service.
struct TiparireNumarata : IServiciuTiparire {
    int apeluri = 0;
    void Tipareste(const QByteArray&, int, int, ClientDataSet*, const QString&) override { ++apeluri; }
};

// Reports success without restarting anything. The count lets a test check when the restart is
// asked for, not just whether it is.
struct RepornireFalsa : IServiciuRepornire {
    int apeluri = 0;
    bool Reporneste() override {
        ++apeluri;
        return true;
    }
};

// Replaces a child window in the register and records what the main window tells it. Setting
// complet to false plays a questionnaire with open answers, which makes the main window hold a
// code back.
struct FereastraFalsa : TFereastraCopil {
    using TFereastraCopil::TFereastraCopil;
    int resetari = 0;
    bool complet = true;
    // One entry for each DupaCod call, in order. An empty list means no code was processed; a
    // single false means one code that did not change the element.
    QList<bool> dupaCod;
    void ReseteazaAfisarea() override { ++resetari; }
    void DupaCod(bool AElementSchimbat) override { dupaCod.append(AElementSchimbat); }
    bool RaspunsuriComplete() const override { return complet; }
};

// A child window with the fields a worker types into.
struct FereastraCuCampuri : FereastraFalsa {
    QLineEdit* edit;
    QPlainTextEdit* memo;
    // The layout and both fields are children of this window, so Qt deletes them with it. The raw
    // pointers hold only as long as the window stays open.
    explicit FereastraCuCampuri(QWidget* AP) : FereastraFalsa(AP) {
        auto* l = new QVBoxLayout(this);
        edit = new QLineEdit(this);
        memo = new QPlainTextEdit(this);
        l->addWidget(edit);
        l->addWidget(memo);
    }
};

// A pseudo-terminal reached through a link, as a udev link names a USB scanner.
struct PtyLegat {
    // -1 marks a closed end. Inchide() relies on it, which lets a test unplug the device and the
    // destructor close it again without closing a descriptor twice.
    int master = -1, slave = -1;
    QString link;
    // The result of Deschide() is dropped here, so a test must check that master is not negative
    // before it uses the terminal.
    explicit PtyLegat(QString ALink) : link(std::move(ALink)) { Deschide(); }
    ~PtyLegat() { Inchide(); }
    // Makes a new terminal and points the same link at it. The device behind may have another
    // number than before, but the window knows only the link's name, so it can find the scanner
    // again after Inchide().
    bool Deschide() {
        char nume[256] = {};
        if (openpty(&master, &slave, nume, nullptr, nullptr) != 0)
            return false;
        // QFile::link does not replace an existing file, so a leftover link has to go first or the
        // new terminal would stay unreachable.
        QFile::remove(link);
        return QFile::link(QString::fromLocal8Bit(nume), link);
    }
    // Unplugged: the device and its link go away (a number the system may give to another).
    void Inchide() {
        QFile::remove(link);
        // Closing the master hangs up the terminal for whoever still has the other end open, which
        // is how the window's port notices the loss.
        for (int* fd : {&slave, &master}) {
            if (*fd >= 0)
                ::close(*fd);
            *fd = -1;
        }
    }
    // Bytes written to the master arrive at the slave end as if the scanner had sent them. A
    // partial write counts as a failure.
    bool Scrie(const QByteArray& b) const { return ::write(master, b.constData(), b.size()) == b.size(); }
};

// Copies the waiting codes in their order into a list that can be compared with a literal and
// joined for a failure message.
QStringList inAsteptare(TFormZROrvell& f) {
    return QStringList(f.CoduriInAsteptare().begin(), f.CoduriInAsteptare().end());
}

class FormZROrvellTest : public ::testing::Test {
protected:
    // Declared first, so it is destroyed last among the members. The windows are locals of the
    // test bodies and end even earlier, so what they write at close still meets this registry
    // root.
    testing::TemporaryRegistryRoot registru;
    QTemporaryDir prog;
    // The fakes are shared with the window, so the fixture can still read them after the window
    // has been destroyed.
    std::shared_ptr<DialogFals> dialog = std::make_shared<DialogFals>();
    std::shared_ptr<TiparireNumarata> tiparire = std::make_shared<TiparireNumarata>();
    std::shared_ptr<RepornireFalsa> repornire = std::make_shared<RepornireFalsa>();

    // ACaPeStatie: the program's own folder, with its translations, as installed.
    std::unique_ptr<TFormZROrvell> fereastra(const QStringList& APorturi = {}, bool ACaPeStatie = false) {
        TServiciiStatie s;
        s.PorturiSuplimentare = APorturi;
        s.Dialog = dialog;
        s.Tiparire = tiparire;
        s.Repornire = repornire; // never the test program itself
        // Kept far below the waits in the tests, which allow up to 5000 ms for a port to change
        // its state.
        s.ReconectareMs = 200;
        TOptiuniCoreOrvell o;
        // By default the program folder is an empty temporary one, so no translations are found
        // there and the captions stay in Romanian, as several tests expect. With ACaPeStatie the
        // option keeps its own default.
        if (!ACaPeStatie)
            o.CaleProgram = prog.path();
        // A fixed name keeps the results independent of the machine that runs the tests.
        o.NumeCalculator = [] { return QStringLiteral("PC-TEST"); };
        return std::make_unique<TFormZROrvell>(s, o);
    }
    // Reads a stored value as text, so a number comes back as "200". The two markers keep a key
    // that was never created apart from a key that lacks this one value; the close-before-display
    // test depends on that difference.
    static QString stocat(const QString& ANume) {
        Registry reg(RegistryRoot::CurrentUser);
        if (!reg.OpenKeyReadOnly(kCheieRegistryVeche))
            return QStringLiteral("<no key>");
        return reg.ValueExists(ANume) ? reg.ReadString(ANume) : QStringLiteral("<missing>");
    }
};

TEST_F(FormZROrvellTest, WithoutADatabaseTheWindowSaysSoAndRuns) {
    auto f = fereastra();
    EXPECT_FALSE(f->Core().ZRConn().Connected());
    // Said on the window, not in a dialog a worker with only a scanner could not close.
    EXPECT_TRUE(dialog->erori.isEmpty()) << dialog->erori.join(u'|').toStdString();
    EXPECT_TRUE(f->BazaIndisponibila());
    EXPECT_TRUE(f->TextStare().startsWith(u"Serverul bazei de date nu răspunde"))
        << f->TextStare().toStdString();
    // With the database unreachable anybody may open the settings to repair the connection.
    f->show();
    // Opening the page also ticks cbxManual. The typing test needs that box clear, so it must not
    // open the settings before it sends its keys.
    f->Setari1Click();
    EXPECT_TRUE(f->pnlSetari->isVisible());
    EXPECT_TRUE(f->cbxManual->isChecked());
    // Saving a picture does not create its folder. mkpath also succeeds when the folder is already
    // there, so repeated runs are fine.
    QDir().mkpath(QStringLiteral(ZR_TEST_OUTPUT_DIR));
    EXPECT_TRUE(f->grab().save(QStringLiteral(ZR_TEST_OUTPUT_DIR "/station_settings.png")));
}

// Document numbers count from 1 and buttons from 0: number 3 checks sbtnDoc[2] and number 10
// checks sbtnDoc[9]. Numbers outside 1 to 10 must leave the chosen button as it was.
TEST_F(FormZROrvellTest, DocumentNumbersChooseTheirButtonAndOthersChangeNothing) {
    auto f = fereastra();
    TDataModuleOrvellClient& c = f->Core();
    f->cbxDocument->setChecked(true);
    auto* d = dynamic_cast<TFormDocument*>(f->Ferestre().Fereastra(QStringLiteral("FormDocument")));
    ASSERT_NE(d, nullptr) << "the documents window opens from its box";
    // Whatever the start reported is dropped here, so the empty lists checked at the end speak
    // only of the document calls.
    dialog->mesaje.clear();
    dialog->erori.clear();
    c.Proc_DOC_(3);
    EXPECT_TRUE(d->sbtnDoc[2]->isChecked());
    for (int n : {0, 11, -1}) {
        c.Proc_DOC_(n);
        EXPECT_TRUE(d->sbtnDoc[2]->isChecked()) << n << " names no document button";
    }
    c.Proc_DOC_(10);
    EXPECT_TRUE(d->sbtnDoc[9]->isChecked());
    EXPECT_FALSE(d->sbtnDoc[2]->isChecked());
    // No element found: no number prints, and none is an error.
    for (int n : {-1, 0, 1, 7, 10, 11})
        c.Proc_PRINTDOC_(n);
    c.Proc_PRINTDOC1();
    EXPECT_EQ(tiparire->apeluri, 0);
    EXPECT_TRUE(dialog->mesaje.isEmpty()) << dialog->mesaje.join(u'|').toStdString();
    EXPECT_TRUE(dialog->erori.isEmpty()) << dialog->erori.join(u'|').toStdString();
}

TEST_F(FormZROrvellTest, DefectDialogOffersOnlyTheKindsTheElementHas) {
    auto f = fereastra();
    TDataModuleOrvellClient& c = f->Core();
    c.Post.TexteDefect = QStringLiteral("Geam spart\r\nProfil zgâriat\r\n");
    // Both start with values the fake does not return, Profil and "vechi", so the checks below
    // fail if the answer is not passed back.
    TTipDefect tip = TTipDefect::Profil;
    QString text = QStringLiteral("vechi");
    c.Proc_DEFECT_Info(true, tip, text);
    ASSERT_EQ(dialog->defecte.size(), 1);
    // Refers into the fake's list, so it is valid only while no further request is appended.
    const TCerereDefect& d = dialog->defecte.front();
    EXPECT_TRUE(d.CuText);
    EXPECT_FALSE(d.RamaPermisa);  // no frames table for the (absent) element
    EXPECT_FALSE(d.ProfilPermis); // nor unique profiles
    // The texts are one string with a line break after each. It must give exactly two entries: the
    // break at the end adds no empty third one.
    EXPECT_EQ(d.TextePredefinite,
              (QStringList{QStringLiteral("Geam spart"), QStringLiteral("Profil zgâriat")}));
    EXPECT_EQ(tip, TTipDefect::Rama);
    EXPECT_EQ(text, QStringLiteral("zgâriat"));
}

TEST_F(FormZROrvellTest, AResetShowsALineOfUnderscoresOverTheWholeArea) {
    auto f = fereastra();
    f->show();
    f->Core().Proc_ReseteazaAfisari();
    EXPECT_EQ(f->TextMesajMare(), QString(21, u'_'));
    EXPECT_EQ(f->CuloareMesajMare(), f->palette().color(QPalette::Button));
    EXPECT_EQ(f->pnlMesajMare->geometry(), f->ZonaFerestre->rect());
}

TEST_F(FormZROrvellTest, EachChildWindowExistsOnceAndKeepsItsPlace) {
    auto f = fereastra();
    int create = 0;
    // Has to be set before show(), because show() already creates the windows ticked by default
    // and they would otherwise be real ones.
    f->Ferestre().Fabrica = [&](const QString&, QWidget* p) {
        ++create;
        return new FereastraFalsa(p);
    };
    f->show(); // creates the windows ticked by default, the text window among them
    EXPECT_TRUE(f->Ferestre().Exista(QStringLiteral("FormText")));
    // Taken after show(), so the windows opened at start do not count against the check that a
    // second tick creates nothing.
    const int laStart = create;
    f->cbxText->setChecked(true); // ticking again: no second window
    EXPECT_EQ(create, laStart);
    TFereastraCopil* t = f->Ferestre().Fereastra(QStringLiteral("FormText"));
    ASSERT_NE(t, nullptr);
    // The place belongs to the frame around the child, so it is set and read on the parent widget.
    t->parentWidget()->setGeometry(10, 20, 300, 200);
    // Unticking destroys the window and stores its place. The pointer t is dead from here on,
    // which is why the new window is looked up again below.
    f->cbxText->setChecked(false);
    EXPECT_FALSE(f->Ferestre().Exista(QStringLiteral("FormText")));
    // The value name is matched letter for letter, "Hieght" included. Another spelling would not
    // find the places already stored.
    EXPECT_EQ(stocat(QStringLiteral("FormText_Hieght")), QStringLiteral("200"));
    EXPECT_EQ(stocat(QStringLiteral("FormText_Left")), QStringLiteral("10"));
    // Clearing a box whose window does not exist does nothing.
    f->cbxWndCode->setChecked(true);
    f->cbxWndCode->setChecked(false);
    f->cbxWndCode->setChecked(false);
    // A reset reaches every window.
    f->cbxText->setChecked(true);
    // The static_cast holds because the factory set above returns nothing but FereastraFalsa.
    auto* nou = static_cast<FereastraFalsa*>(f->Ferestre().Fereastra(QStringLiteral("FormText")));
    ASSERT_NE(nou, nullptr);
    EXPECT_EQ(nou->parentWidget()->geometry(), QRect(10, 20, 300, 200));
    f->Core().Proc_ReseteazaAfisari();
    EXPECT_EQ(nou->resetari, 1);
}

TEST_F(FormZROrvellTest, AWedgeCodeWaitsWhileTheQuestionnaireIsUnanswered) {
    auto f = fereastra();
    f->Ferestre().Fabrica = [](const QString&, QWidget* p) { return new FereastraFalsa(p); };
    f->show();
    // The core lists no questions here, so the questionnaire does not open by itself and is
    // switched on by hand.
    ASSERT_TRUE(f->Ferestre().Comuta(QStringLiteral("FormFormular"), true));
    auto* formular = static_cast<FereastraFalsa*>(f->Ferestre().Fereastra(QStringLiteral("FormFormular")));
    formular->complet = false;
    dialog->mesaje.clear();
    // The keys go to the main window itself, as a keyboard-like scanner types them with no field
    // focused. W, 1 and 2 collect in edtCititor until Return ends the code.
    for (const Qt::Key k : {Qt::Key_W, Qt::Key_1, Qt::Key_2})
        QTest::keyClick(f.get(), k, Qt::ShiftModifier);
    QTest::keyClick(f.get(), Qt::Key_Return);
    ASSERT_EQ(dialog->mesaje.size(), 1);
    EXPECT_EQ(dialog->mesaje.front(), f->Core().TS().rsNuSaRaspunsLaToateIntrebarile);
    EXPECT_EQ(f->edtCititor->text(), QStringLiteral("W12")); // kept, not lost
    EXPECT_TRUE(formular->dupaCod.isEmpty());                // nothing was processed

    // A stray key alone: 100 ms later an empty code, which never counts as a new element.
    formular->complet = true;
    f->edtCititor->clear();
    QTest::keyClick(f.get(), Qt::Key_Left);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !formular->dupaCod.isEmpty(); }, 3000));
    EXPECT_EQ(formular->dupaCod, QList<bool>{false});
}

// The start-up display is what reads the stored settings into the controls. Without it a save at
// close would put the controls' initial states over the stored ones, so not even the key may be
// created.
TEST_F(FormZROrvellTest, ClosingBeforeTheStartUpDisplayWritesNothing) {
    {
        auto f = fereastra(); // never shown
    }
    EXPECT_EQ(stocat(QStringLiteral("cbxImg1")), QStringLiteral("<no key>"));
}

TEST_F(FormZROrvellTest, AStoredLanguageSurvivesASaveAfterAFailedStartUp) {
    {
        Registry reg(RegistryRoot::CurrentUser);
        ASSERT_TRUE(reg.OpenKey(kCheieRegistryVeche, true));
        reg.WriteString(QStringLiteral("Lang"), QStringLiteral("Romana"));
    }
    {
        // A child window that cannot be built: the start-up display stops before the language.
        auto f = fereastra();
        f->Ferestre().Fabrica = [](const QString&, QWidget*) -> TFereastraCopil* {
            // The exception must not leave show(): the window catches it, reports its text through
            // the dialog service and leaves PreluareSetariOK() false.
            throw EInOutError(QStringLiteral("no such window"));
        };
        f->show();
        EXPECT_FALSE(f->PreluareSetariOK());
        ASSERT_FALSE(dialog->erori.isEmpty());
        EXPECT_TRUE(dialog->erori.last().contains(u"no such window"));
        // This save runs with a language box that was not filled from the registry. It must write
        // the page's other settings but leave Lang alone, or "Romana" would be replaced by
        // whatever the box happens to show.
        f->btnSalveazaSiInchideClick();
    }
    EXPECT_EQ(stocat(QStringLiteral("Lang")), QStringLiteral("Romana"));
    EXPECT_EQ(stocat(QStringLiteral("cbxImg1")), QStringLiteral("1")); // the page's save was written
}

// A scanner missing at start is waited for as an unplugged one: the station starts.
TEST_F(FormZROrvellTest, AScannerMissingAtStartIsWaitedForAndTheStationStarts) {
    const QString lipsa = QStringLiteral("/dev/zr-no-such-scanner");
    {
        Registry reg(RegistryRoot::CurrentUser);
        ASSERT_TRUE(reg.OpenKey(kCheieRegistryVeche, true));
        reg.WriteString(QStringLiteral("qkcboxInputPort"), lipsa);
    }
    // The missing port is both the stored choice and one of the offered extra ports, so the window
    // really tries to open it at start.
    auto f = fereastra({lipsa});
    f->show();
    EXPECT_TRUE(f->PreluareSetariOK());
    EXPECT_TRUE(dialog->erori.isEmpty()) << dialog->erori.join(u'|').toStdString();
    EXPECT_TRUE(f->PortScaner().InAsteptare());
    EXPECT_TRUE(f->TextStare().contains(lipsa)) << f->TextStare().toStdString();
}

TEST_F(FormZROrvellTest, StoredExtraPortsAreOfferedAfterTheKeyboard) {
    {
        Registry reg(RegistryRoot::CurrentUser);
        ASSERT_TRUE(reg.OpenKey(kCheieRegistryVeche, true));
        reg.WriteString(QStringLiteral("PorturiSuplimentare"), QStringLiteral("/dev/zr-a, /dev/zr-b"));
    }
    auto f = fereastra();
    EXPECT_EQ(f->qkcboxInputPort->itemText(0), QStringLiteral("Tip tastatura"));
    // findText gives -1 for a missing entry and matches the whole text, so 1 or more means present
    // and behind the keyboard entry at 0. The stored list has a space after its comma, which must
    // be gone for "/dev/zr-b" to be found.
    EXPECT_GE(f->qkcboxInputPort->findText(QStringLiteral("/dev/zr-a")), 1);
    EXPECT_GE(f->qkcboxInputPort->findText(QStringLiteral("/dev/zr-b")), 1);
}

// Two key combinations are tried, keypad minus and Insert, each with Ctrl, Alt and Shift. No
// operator is logged in, so neither may create the SQL window.
TEST_F(FormZROrvellTest, TheSqlChordOpensNothingWithoutAnAdministrator) {
    auto f = fereastra();
    f->show();
    const Qt::KeyboardModifiers toate = Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier;
    QTest::keyClick(f.get(), Qt::Key_Minus, toate | Qt::KeypadModifier);
    QTest::keyClick(f.get(), Qt::Key_Insert, toate);
    EXPECT_EQ(f->FormSQL(), nullptr);
}

TEST_F(FormZROrvellTest, APortListTypedOnThePageIsKeptWhole) {
    {
        auto f = fereastra();
        f->show();
        f->edtPort->setText(QStringLiteral("7000,7001,5432"));
        f->btnSalveazaSiInchideClick();
        // PortList() returns the text as typed, while Port() gives a single number, here the last
        // entry of the three.
        EXPECT_EQ(f->Core().ZRConn().PortList(), QStringLiteral("7000,7001,5432"));
        EXPECT_EQ(f->Core().ZRConn().Port(), 5432);
        EXPECT_TRUE(f->Restart()); // taking the label settings over marks a restart
        // The restart is only marked at this point. It is asked for when the window is destroyed
        // at the end of this block, so the count goes from 0 to 1 across the brace.
        EXPECT_EQ(repornire->apeluri, 0);
    }
    EXPECT_EQ(repornire->apeluri, 1); // after the window closed
}

// A key a focused field accepts is the field's; only keys outside a field are a wedge scan.
// Without a server the scans wait in line, which shows what the wedge took.
TEST_F(FormZROrvellTest, TypingInAChildWindowsFieldsReachesThemAndNotTheScanner) {
    auto f = fereastra();
    f->Ferestre().Fabrica = [](const QString&, QWidget* p) { return new FereastraCuCampuri(p); };
    f->show();
    // Keyboard focus works only in an active window; without this the focus check in the loop
    // below could fail.
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
    f->cbxText->setChecked(true);
    auto* w = static_cast<FereastraCuCampuri*>(f->Ferestre().Fereastra(QStringLiteral("FormText")));
    ASSERT_NE(w, nullptr);
    ASSERT_FALSE(f->cbxManual->isChecked());
    dialog->mesaje.clear(); // what the start said

    struct Caz {
        QWidget* camp;
        std::function<QString()> text;
    };
    const Caz cazuri[] = {{w->edit, [w] { return w->edit->text(); }},
                          {w->memo, [w] { return w->memo->toPlainText(); }}};
    for (const Caz& c : cazuri) {
        c.camp->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), c.camp);
        QTest::keyClicks(c.camp, QStringLiteral("12"));
        // If the chord reaches the field, "34" replaces the selected "12". A result of "1234"
        // would mean it was lost, and "12a34" that it was typed as a letter.
        QTest::keyClick(c.camp, Qt::Key_A, Qt::ControlModifier); // select all, no "a"
        QTest::keyClicks(c.camp, QStringLiteral("34"));
        QTest::keyClick(c.camp, Qt::Key_Return);
        QTest::qWait(300); // past the wedge's silence
        // Return adds a line break in the memo but not in the line edit; trimming lets one
        // expected text serve both.
        EXPECT_EQ(c.text().trimmed(), QStringLiteral("34"));
        EXPECT_TRUE(inAsteptare(*f).isEmpty()) << inAsteptare(*f).join(u',').toStdString();
    }

    // Outside a field: a burst ended by Enter is a code; a chord adds nothing to it.
    f->ZonaFerestre->setFocus();
    for (const Qt::Key k : {Qt::Key_W, Qt::Key_1})
        QTest::keyClick(f->ZonaFerestre, k, Qt::ShiftModifier);
    // The chord falls in the middle of a burst: W, 1, Ctrl+A, 2, Return must give "W12", with no
    // "A" in it and without the burst being cut in two.
    QTest::keyClick(f->ZonaFerestre, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(f->ZonaFerestre, Qt::Key_2);
    QTest::keyClick(f->ZonaFerestre, Qt::Key_Return);
    for (const Qt::Key k : {Qt::Key_X, Qt::Key_9})
        QTest::keyClick(f->ZonaFerestre, k, Qt::ShiftModifier);
    QTest::keyClick(f->ZonaFerestre, Qt::Key_Return);
    EXPECT_EQ(inAsteptare(*f), (QStringList{QStringLiteral("W12"), QStringLiteral("X9")}));
    EXPECT_TRUE(w->edit->text().trimmed() == QStringLiteral("34"));
    EXPECT_TRUE(dialog->mesaje.isEmpty()) << dialog->mesaje.join(u'|').toStdString();
    EXPECT_TRUE(dialog->erori.isEmpty()) << dialog->erori.join(u'|').toStdString();
}

// An unplugged scanner is said on the window and reopened when it is back.
TEST_F(FormZROrvellTest, AnUnpluggedSerialScannerIsShownAndReopenedWhenBack) {
    QTemporaryDir dev;
    PtyLegat pty(dev.filePath(QStringLiteral("scanner")));
    ASSERT_GE(pty.master, 0);
    {
        // The link's name is stored, not the terminal's own device name, because only the link
        // stays the same after replugging.
        Registry reg(RegistryRoot::CurrentUser);
        ASSERT_TRUE(reg.OpenKey(kCheieRegistryVeche, true));
        reg.WriteString(QStringLiteral("qkcboxInputPort"), pty.link);
    }
    auto f = fereastra({pty.link});
    f->show();
    ASSERT_TRUE(f->PortScaner().Deschis());
    ASSERT_TRUE(pty.Scrie("A1\r\n"));
    // The line end closes the code and is not part of it, so "A1\r\n" waits as "A1".
    ASSERT_TRUE(QTest::qWaitFor([&] { return inAsteptare(*f) == QStringList{QStringLiteral("A1")}; }, 5000));

    pty.Inchide(); // unplugged
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f->PortScaner().Deschis(); }, 5000));
    EXPECT_TRUE(
        f->TextStare().contains(QStringLiteral("Cititorul de pe portul %1 nu răspunde").arg(pty.link)))
        << f->TextStare().toStdString();
    EXPECT_TRUE(f->isVisible());
    QTest::qWait(500); // a few tries that fail
    EXPECT_FALSE(f->PortScaner().Deschis());

    ASSERT_TRUE(pty.Deschide()); // plugged in again
    ASSERT_TRUE(QTest::qWaitFor([&] { return f->PortScaner().Deschis(); }, 5000));
    EXPECT_FALSE(f->TextStare().contains(QStringLiteral("Cititorul")));
    ASSERT_TRUE(pty.Scrie("B2\r\n"));
    // A1 is still waiting from before the unplugging, so the second code brings the count to two.
    // Losing the port must not empty the line or change its order.
    ASSERT_TRUE(QTest::qWaitFor([&] { return inAsteptare(*f).size() == 2; }, 5000));
    EXPECT_EQ(inAsteptare(*f), (QStringList{QStringLiteral("A1"), QStringLiteral("B2")}));
    EXPECT_TRUE(dialog->erori.isEmpty()) << dialog->erori.join(u'|').toStdString();
}

// Every window of the station on the factory's screens: each child window opens inside the
// area, buttons whole, no caption cut. The larger screens go first, so the smaller ones also
// meet places stored on a larger screen.
TEST_F(FormZROrvellTest, EveryWindowLiesOnTheScreenAtTheFactorysSizes) {
    for (const QSize ecran : {QSize(1920, 1080), QSize(1280, 1024), QSize(1280, 800)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(ecran.width()).arg(ecran.height()).toStdString());
        // A new window for each size, over the registry shared by the whole test: from the second
        // pass on, the places come from the pass before. The program's own translations are used,
        // so the captions have the lengths a station shows.
        auto f = fereastra({}, true);
        f->setGeometry(QRect(QPoint(0, 0), ecran));
        f->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f.get()));
        for (QCheckBox* c : {f->cbxImg1, f->cbxImg2, f->cbxDocument, f->cbxTabel, f->cbxTabel3Acc,
                             f->cbxTabelBuffer, f->cbxText, f->cbxModifText20, f->cbxTabFerRamase,
                             f->cbxUrmarire, f->cbxCentralizator, f->cbxTabelContorCitiri, f->cbxWndCode})
            c->setChecked(true);
        // Lets the pending layout and paint events run, so the geometry is settled before it is
        // measured.
        QTest::qWait(50);
        const QStringList probleme = testing::ProblemeEcran(f.get(), QRect(QPoint(0, 0), ecran));
        EXPECT_TRUE(probleme.isEmpty()) << probleme.join(u'\n').toStdString();
        QDir().mkpath(QStringLiteral(ZR_TEST_OUTPUT_DIR));
        EXPECT_TRUE(f->grab().save(QStringLiteral(ZR_TEST_OUTPUT_DIR "/station_windows_%1x%2.png")
                                       .arg(ecran.width())
                                       .arg(ecran.height())));
        // The settings page fits its panel across: no sideways scrolling, nothing cut at the right.
        f->Setari1Click();
        QTest::qWait(50);
        EXPECT_FALSE(f->ScrollBoxSetari->horizontalScrollBar()->isVisible());
        const QStringList pagina = testing::ProblemeEcran(f.get(), QRect(QPoint(0, 0), ecran));
        EXPECT_TRUE(pagina.isEmpty()) << pagina.join(u'\n').toStdString();
        EXPECT_TRUE(f->grab().save(QStringLiteral(ZR_TEST_OUTPUT_DIR "/station_settings_%1x%2.png")
                                       .arg(ecran.width())
                                       .arg(ecran.height())));
        // Closes the settings page before the window is destroyed at the end of the pass.
        f->btnSalveazaSiInchideClick(); // the places are stored at close
    }
}

// A place stored on another screen that falls off this one comes back onto it.
TEST_F(FormZROrvellTest, AStoredPlaceOffTheScreenIsPulledBack) {
    {
        Registry reg(RegistryRoot::CurrentUser);
        ASSERT_TRUE(reg.OpenKey(kCheieRegistryVeche, true));
        // None of this fits a window of 1280 by 800: the left edge at 1700 and the top at 900 lie
        // outside it, and 3000 is taller than it. Only the width of 400 fits, so it must come back
        // unchanged while the rest is adjusted.
        for (const auto& [n, v] : {std::pair{"FormText_Left", 1700},
                                   {"FormText_Top", 900},
                                   {"FormText_Width", 400},
                                   {"FormText_Hieght", 3000}})
            reg.WriteInteger(QString::fromLatin1(n), v);
    }
    auto f = fereastra();
    f->setGeometry(0, 0, 1280, 800);
    f->show();
    f->cbxText->setChecked(true);
    TFereastraCopil* t = f->Ferestre().Fereastra(QStringLiteral("FormText"));
    ASSERT_NE(t, nullptr);
    // Measured on the viewport, the part of the area where child windows are visible, and in the
    // same coordinates as the frame's geometry.
    const QRect zona(QPoint(0, 0), f->ZonaFerestre->viewport()->size());
    EXPECT_TRUE(zona.contains(t->parentWidget()->geometry()))
        << testing::detail::rect(t->parentWidget()->geometry()).toStdString() << " in "
        << testing::detail::rect(zona).toStdString();
    EXPECT_EQ(t->parentWidget()->width(), 400);
}

// A fresh station speaks one language: English, from the program's own translations. No
// caption of the main window, its settings page or its child windows is left in Romanian.
TEST_F(FormZROrvellTest, AFreshStationShowsEveryCaptionInEnglish) {
    auto f = fereastra({}, true);
    f->setGeometry(0, 0, 1920, 1080);
    f->show();
    ASSERT_EQ(f->cbxLimba->currentText(), QStringLiteral("English"));
    for (QCheckBox* c : {f->cbxImg1, f->cbxImg2, f->cbxDocument, f->cbxTabel, f->cbxTabel3Acc,
                         f->cbxTabelBuffer, f->cbxText, f->cbxModifText20, f->cbxTabFerRamase, f->cbxUrmarire,
                         f->cbxCentralizator, f->cbxTabelContorCitiri, f->cbxWndCode})
        c->setChecked(true);
    f->Setari1Click();
    QStringList texte;
    // Walks every widget below the main window, at any depth, so child windows and the settings
    // page are included once they exist. That is why the boxes are ticked and the page opened
    // first.
    for (QWidget* w : f->findChildren<QWidget*>()) {
        if (auto* l = qobject_cast<QLabel*>(w))
            texte << l->text();
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            texte << b->text();
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            texte << g->title();
        else if (auto* m = qobject_cast<QMdiSubWindow*>(w))
            texte << m->windowTitle();
        else if (auto* c = qobject_cast<QComboBox*>(w); c && !c->isEditable() && c != f->cbxLimba)
            for (int i = 0; i < c->count(); ++i)
                texte << c->itemText(i);
        // A separate test, as a table view is none of the kinds above. Its column captions are not
        // widgets and have to be asked from the model.
        if (auto* v = qobject_cast<QTableView*>(w); v && v->model())
            for (int i = 0; i < v->model()->columnCount(); ++i)
                texte << v->model()->headerData(i, Qt::Horizontal).toString();
    }
    // Menu entries are actions, not widgets, so the walk above misses them. The menus are read one
    // level deep.
    for (QAction* a : f->menuBar()->actions()) {
        texte << a->text();
        if (a->menu())
            for (QAction* b : a->menu()->actions())
                texte << b->text();
    }
    // Matches a Romanian letter anywhere, or one of the listed words standing alone. The word
    // limits and the case matter: "Cod" is caught but "Code" is not, and "date" is caught while
    // the English caption "Date" passes.
    static const QRegularExpression romana(
        QStringLiteral("[ăâîșțşţĂÂÎȘȚ]|\\b(Diverse|Filtreaza|avand|inclus|Cititor|Secunde|Comenzi|Contor|"
                       "Tabel|Imaginea|Imagine|"
                       "Limba|Setări|Documente|Ferestre|Utilizator|Stație|Cod|Dată|Create|Accesorii|Lista|"
                       "Salvează|Versiune|lucru|Porturi|portul|post|Nr|Nici|Etichetă|simplu|Bază|date|"
                       "Întârziere|Parolă|Locație|Tip|tastatura)\\b"));
    QStringList romane;
    // Each offending caption is listed once, so the failure message stays readable when a text
    // appears in several windows.
    for (const QString& t : texte)
        if (t.contains(romana) && !romane.contains(t))
            romane << t;
    EXPECT_TRUE(romane.isEmpty()) << romane.join(QStringLiteral(" | ")).toStdString();
}

} // namespace
} // namespace zr
