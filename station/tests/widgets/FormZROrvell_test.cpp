// The main window without a database: the core's callbacks as the window answers them, the
// child-window register, and what is (not) written back at close.
#include "station/MainFormZROrvell_Client.h"

#include "station/Document.h"

#include "foundation/ZRConnection.h"
#include "platform/Registry.h"
#include "platform/testing/TemporaryRegistryRoot.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace zr {
namespace {

struct DialogFals : IServiciuDialog {
    QStringList mesaje, erori;
    QList<TCerereDefect> defecte;
    void Mesaj(const QString& t) override { mesaje.append(t); }
    void Eroare(const QString& t) override { erori.append(t); }
    bool Confirma(const QString&, TMsgDlgType) override { return false; }
    void PornireIntarziata(int) override {}
    void InfoDefect(const TCerereDefect& c, TTipDefect& ATip, QString& AText) override {
        defecte.append(c);
        ATip = TTipDefect::Rama;
        AText = QStringLiteral("zgâriat");
    }
};

struct TiparireNumarata : IServiciuTiparire {
    int apeluri = 0;
    void Tipareste(const QByteArray&, int, int, ClientDataSet*, const QString&) override { ++apeluri; }
};

struct RepornireFalsa : IServiciuRepornire {
    int apeluri = 0;
    bool Reporneste() override {
        ++apeluri;
        return true;
    }
};

struct FereastraFalsa : TFereastraCopil {
    using TFereastraCopil::TFereastraCopil;
    int resetari = 0;
    bool complet = true;
    QList<bool> dupaCod;
    void ReseteazaAfisarea() override { ++resetari; }
    void DupaCod(bool AElementSchimbat) override { dupaCod.append(AElementSchimbat); }
    bool RaspunsuriComplete() const override { return complet; }
};

class FormZROrvellTest : public ::testing::Test {
protected:
    testing::TemporaryRegistryRoot registru;
    QTemporaryDir prog;
    std::shared_ptr<DialogFals> dialog = std::make_shared<DialogFals>();
    std::shared_ptr<TiparireNumarata> tiparire = std::make_shared<TiparireNumarata>();
    std::shared_ptr<RepornireFalsa> repornire = std::make_shared<RepornireFalsa>();

    std::unique_ptr<TFormZROrvell> fereastra(const QStringList& APorturi = {}) {
        TServiciiStatie s;
        s.PorturiSuplimentare = APorturi;
        s.Dialog = dialog;
        s.Tiparire = tiparire;
        s.Repornire = repornire; // never the test program itself
        TOptiuniCoreOrvell o;
        o.CaleProgram = prog.path();
        o.NumeCalculator = [] { return QStringLiteral("PC-TEST"); };
        return std::make_unique<TFormZROrvell>(s, o);
    }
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
    ASSERT_FALSE(dialog->erori.isEmpty());
    EXPECT_EQ(dialog->erori.front(), QStringLiteral("Eroare de conectare la server."));
    // With the database unreachable anybody may open the settings to repair the connection.
    f->show();
    f->Setari1Click();
    EXPECT_TRUE(f->pnlSetari->isVisible());
    EXPECT_TRUE(f->cbxManual->isChecked());
    QDir().mkpath(QStringLiteral(ZR_TEST_OUTPUT_DIR));
    EXPECT_TRUE(f->grab().save(QStringLiteral(ZR_TEST_OUTPUT_DIR "/station_settings.png")));
}

TEST_F(FormZROrvellTest, DocumentNumbersChooseTheirButtonAndOthersChangeNothing) {
    auto f = fereastra();
    TDataModuleOrvellClient& c = f->Core();
    f->cbxDocument->setChecked(true);
    auto* d = dynamic_cast<TFormDocument*>(f->Ferestre().Fereastra(QStringLiteral("FormDocument")));
    ASSERT_NE(d, nullptr) << "the documents window opens from its box";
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
    TTipDefect tip = TTipDefect::Profil;
    QString text = QStringLiteral("vechi");
    c.Proc_DEFECT_Info(true, tip, text);
    ASSERT_EQ(dialog->defecte.size(), 1);
    const TCerereDefect& d = dialog->defecte.front();
    EXPECT_TRUE(d.CuText);
    EXPECT_FALSE(d.RamaPermisa);  // no frames table for the (absent) element
    EXPECT_FALSE(d.ProfilPermis); // nor unique profiles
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
    f->Ferestre().Fabrica = [&](const QString&, QWidget* p) {
        ++create;
        return new FereastraFalsa(p);
    };
    f->show(); // creates the windows ticked by default, the text window among them
    EXPECT_TRUE(f->Ferestre().Exista(QStringLiteral("FormText")));
    const int laStart = create;
    f->cbxText->setChecked(true); // ticking again: no second window
    EXPECT_EQ(create, laStart);
    TFereastraCopil* t = f->Ferestre().Fereastra(QStringLiteral("FormText"));
    ASSERT_NE(t, nullptr);
    t->parentWidget()->setGeometry(10, 20, 300, 200);
    f->cbxText->setChecked(false);
    EXPECT_FALSE(f->Ferestre().Exista(QStringLiteral("FormText")));
    EXPECT_EQ(stocat(QStringLiteral("FormText_Hieght")), QStringLiteral("200"));
    EXPECT_EQ(stocat(QStringLiteral("FormText_Left")), QStringLiteral("10"));
    // Clearing a box whose window does not exist does nothing.
    f->cbxWndCode->setChecked(true);
    f->cbxWndCode->setChecked(false);
    f->cbxWndCode->setChecked(false);
    // A reset reaches every window.
    f->cbxText->setChecked(true);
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
    ASSERT_TRUE(f->Ferestre().Comuta(QStringLiteral("FormFormular"), true));
    auto* formular = static_cast<FereastraFalsa*>(f->Ferestre().Fereastra(QStringLiteral("FormFormular")));
    formular->complet = false;
    dialog->mesaje.clear();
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
    const QString lipsa = QStringLiteral("/dev/zr-no-such-scanner");
    {
        Registry reg(RegistryRoot::CurrentUser);
        ASSERT_TRUE(reg.OpenKey(kCheieRegistryVeche, true));
        reg.WriteString(QStringLiteral("qkcboxInputPort"), lipsa);
    }
    {
        // The stored scanner cannot be opened: the start-up display stops before the language.
        auto f = fereastra({lipsa});
        f->show();
        EXPECT_FALSE(f->PreluareSetariOK());
        ASSERT_FALSE(dialog->erori.isEmpty());
        EXPECT_TRUE(dialog->erori.last().contains(lipsa));
        f->btnSalveazaSiInchideClick();
    }
    EXPECT_EQ(stocat(QStringLiteral("Lang")), QStringLiteral("Romana"));
    EXPECT_EQ(stocat(QStringLiteral("cbxImg1")), QStringLiteral("1")); // the page's save was written
}

TEST_F(FormZROrvellTest, StoredExtraPortsAreOfferedAfterTheKeyboard) {
    {
        Registry reg(RegistryRoot::CurrentUser);
        ASSERT_TRUE(reg.OpenKey(kCheieRegistryVeche, true));
        reg.WriteString(QStringLiteral("PorturiSuplimentare"), QStringLiteral("/dev/zr-a, /dev/zr-b"));
    }
    auto f = fereastra();
    EXPECT_EQ(f->qkcboxInputPort->itemText(0), QStringLiteral("Tip tastatura"));
    EXPECT_GE(f->qkcboxInputPort->findText(QStringLiteral("/dev/zr-a")), 1);
    EXPECT_GE(f->qkcboxInputPort->findText(QStringLiteral("/dev/zr-b")), 1);
}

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
        EXPECT_EQ(f->Core().ZRConn().PortList(), QStringLiteral("7000,7001,5432"));
        EXPECT_EQ(f->Core().ZRConn().Port(), 5432);
        EXPECT_TRUE(f->Restart()); // taking the label settings over marks a restart
        EXPECT_EQ(repornire->apeluri, 0);
    }
    EXPECT_EQ(repornire->apeluri, 1); // after the window closed
}

} // namespace
} // namespace zr
