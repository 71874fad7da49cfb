// The child windows over a core without a database: what they show with no element found and
// how the questionnaire, the document buttons and the window code answer.
#include "station/Document.h"
#include "station/FerestreStatie.h"
#include "station/Formular.h"
#include "station/MainFormZROrvell_Client.h"

#include "foundation/ZRConnection.h"
#include "graphics/widgets/PreviewImg.h"
#include "platform/testing/TemporaryRegistryRoot.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

namespace zr {
namespace {

struct DialogFals : IServiciuDialog {
    QStringList mesaje, erori;
    void Mesaj(const QString& t) override { mesaje.append(t); }
    void Eroare(const QString& t) override { erori.append(t); }
    bool Confirma(const QString&, TMsgDlgType) override { return false; }
    void PornireIntarziata(int) override {}
    void InfoDefect(const TCerereDefect&, TTipDefect&, QString&) override {}
};

struct RepornireFalsa : IServiciuRepornire {
    bool Reporneste() override { return true; }
};

class FerestreStatieTest : public ::testing::Test {
protected:
    testing::TemporaryRegistryRoot registru;
    QTemporaryDir prog;
    std::shared_ptr<DialogFals> dialog = std::make_shared<DialogFals>();
    std::unique_ptr<TFormZROrvell> f;
    TContextFerestre ctx;

    void SetUp() override {
        TServiciiStatie s;
        s.Dialog = dialog;
        s.Repornire = std::make_shared<RepornireFalsa>();
        TOptiuniCoreOrvell o;
        o.CaleProgram = prog.path();
        o.NumeCalculator = [] { return QStringLiteral("PC-TEST"); };
        f = std::make_unique<TFormZROrvell>(s, o);
        ctx.Core = &f->Core();
        ctx.Dialog = dialog.get();
        // What the start without a database said is not the windows' doing.
        dialog->mesaje.clear();
        dialog->erori.clear();
    }
};

TEST_F(FerestreStatieTest, QuestionnaireWithoutAnElementIsEmptyAndHandsEmptyAnswers) {
    f->Core().Post.SListNrIntreb = {QStringLiteral("1"), QStringLiteral("2")};
    TFormFormular q(ctx, nullptr);
    q.Afiseaza();
    EXPECT_TRUE(q.Liste().empty());
    EXPECT_TRUE(q.RaspunsuriComplete());
    EXPECT_EQ(q.pnlOK->palette().color(QPalette::Window), QPalette().color(QPalette::Button));
    EXPECT_EQ(q.Intrebari(), f->Core().Post.SListNrIntreb);
    q.btnSaveClick();
    EXPECT_TRUE(dialog->mesaje.isEmpty());
    EXPECT_TRUE(dialog->erori.isEmpty());
    // A code for the same element keeps the screen; a new element rebuilds it.
    q.btnSave->setEnabled(false);
    q.DupaCod(false);
    EXPECT_FALSE(q.btnSave->isEnabled());
    q.DupaCod(true);
    EXPECT_TRUE(q.btnSave->isEnabled());
}

TEST_F(FerestreStatieTest, DocumentButtonsShowNothingWithoutAnElement) {
    TFormDocument d(f->Core(), nullptr);
    d.AfiseazaDoc1();
    EXPECT_TRUE(d.sbtnDoc[0]->isChecked());
    EXPECT_EQ(d.DocumentAfisat(), -1);
    EXPECT_TRUE(d.Preview()->Stream().isEmpty());
    for (int n : {0, 11, -3})
        d.sbtnDocXClick(n); // no such button
    EXPECT_TRUE(d.sbtnDoc[0]->isChecked());
    d.sbtnDocXClick(10);
    EXPECT_TRUE(d.sbtnDoc[9]->isChecked());
    EXPECT_FALSE(d.sbtnDoc[0]->isChecked()); // one group: exactly one stays down
    // Paging with nothing shown shows nothing and keeps the chosen button.
    d.PgDown();
    d.PgUp();
    EXPECT_EQ(d.DocumentAfisat(), -1);
    EXPECT_TRUE(d.Preview()->Stream().isEmpty());
    EXPECT_TRUE(d.sbtnDoc[9]->isChecked());
}

TEST_F(FerestreStatieTest, SecondPictureForgetsItsIndexOnResetAndButtonsChooseIt) {
    TFormImagine2 i(f->Core(), nullptr);
    i.AfiseazaElementul();
    EXPECT_EQ(i.FNrImgCurenta, 1);
    EXPECT_TRUE(i.sbtnImg[0]->isChecked());
    i.sbtnImg[3]->click();
    EXPECT_EQ(i.FNrImgCurenta, 4);
    i.ReseteazaAfisarea();
    EXPECT_EQ(i.FNrImgCurenta, -1);
    i.resize(200, 200);
    EXPECT_FALSE(i.grab().isNull()); // paints with no element: the window colour only
}

TEST_F(FerestreStatieTest, ButtonsThatWriteDoNothingWithoutOperatorOrElement) {
    EXPECT_FALSE(OperatorSiElementPrezente(f->Core()));
    TFormModifText20 t(ctx, nullptr);
    t.MemoText->setPlainText(QStringLiteral("X"));
    t.btnSeteazaPeCicluClick();
    t.btnSeteazaPeOfertaClick();
    TFormTabelBuffer b(ctx, nullptr);
    b.Button1Click();
    // Refused before the database: without a database any attempt would have been an error.
    EXPECT_TRUE(dialog->erori.isEmpty()) << dialog->erori.join(u'|').toStdString();
    EXPECT_TRUE(dialog->mesaje.isEmpty()) << dialog->mesaje.join(u'|').toStdString();
    EXPECT_EQ(t.MemoText->toPlainText(), QStringLiteral("X")) << "the typed text waits, it is not lost";
    EXPECT_FALSE(f->Core().ZRConn().Connected());
    t.ReseteazaAfisarea();
    EXPECT_TRUE(t.MemoText->toPlainText().isEmpty());
}

TEST_F(FerestreStatieTest, WindowCodeShowsThePendingCodeInTheStateColour) {
    TFormWndCode w(ctx, nullptr);
    f->Core().SetTempWndCode(QStringLiteral("NFC-1"));
    f->Core().SetWndCodeReading(wcrRead);
    w.DupaCod(false);
    EXPECT_EQ(w.edtWndCode->text(), QStringLiteral("NFC-1"));
    EXPECT_EQ(w.palette().color(QPalette::Window), QColor(255, 255, 0));
    w.ReseteazaAfisarea();
    EXPECT_TRUE(w.edtWndCode->text().isEmpty());
}

TEST_F(FerestreStatieTest, FactoryKnowsEveryChildWindow) {
    for (const QString& n : TRegistruFerestre::Nume()) {
        std::unique_ptr<TFereastraCopil> w(CreeazaFereastraStatie(n, nullptr, ctx));
        EXPECT_NE(w, nullptr) << n.toStdString();
    }
    EXPECT_EQ(CreeazaFereastraStatie(QStringLiteral("FormNimic"), nullptr, ctx), nullptr);
}

TEST_F(FerestreStatieTest, QuestionnaireFollowsTheStationRowReadAgain) {
    f->show();
    EXPECT_FALSE(f->Ferestre().Exista(QStringLiteral("FormFormular")));
    // The row read after a reconnection lists questions: the window comes with the next code.
    f->Core().Post.SListNrIntreb = {QStringLiteral("4")};
    f->ProceseazaCitire(QString());
    auto* q = dynamic_cast<TFormFormular*>(f->Ferestre().Fereastra(QStringLiteral("FormFormular")));
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->Intrebari(), QStringList{QStringLiteral("4")});
    // Other questions: built again for them.
    f->Core().Post.SListNrIntreb = {QStringLiteral("4"), QStringLiteral("5")};
    f->ProceseazaCitire(QString());
    q = dynamic_cast<TFormFormular*>(f->Ferestre().Fereastra(QStringLiteral("FormFormular")));
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->Intrebari().size(), 2);
    // None any more: the window goes.
    f->Core().Post.SListNrIntreb.clear();
    f->ProceseazaCitire(QString());
    EXPECT_FALSE(f->Ferestre().Exista(QStringLiteral("FormFormular")));
}

} // namespace
} // namespace zr
