// The documents form over an element row held in memory: one button per document up to the
// first missing number, and buttons dragged into another order that still show their own.
#include "graphics/widgets/PreviewImg.h"
#include "platform/dataset/ClientDataSet.h"
#include "watch/FormDocumente.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <gtest/gtest.h>

namespace zr {
namespace {

QByteArray png(QColor AColor) {
    QImage i(8, 6, QImage::Format_RGB32);
    i.fill(AColor);
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    i.save(&buf, "PNG");
    return b;
}

const QColor kCulori[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};

class FormDocumenteTest : public ::testing::Test {
protected:
    ClientDataSet ds;
    TFormDocumente f;

    // A row with the given document numbers, document n painted in the colour n-1.
    void rand(std::initializer_list<int> ANumere) {
        for (int n : ANumere)
            ds.FieldDefs().Add(QStringLiteral("Doc%1").arg(n), FieldType::Blob);
        ds.CreateDataSet();
        ds.Append();
        for (int n : ANumere)
            ds.FieldByName(QStringLiteral("Doc%1").arg(n))->SetAsBytes(png(kCulori[n - 1]));
        ds.Post();
        f.Pregateste(&ds, QString());
        f.show();
        QApplication::processEvents();
    }

    QStringList titluri() const {
        QStringList t;
        for (QPushButton* b : f.Butoane)
            t << b->text();
        return t;
    }

    // In the order the form shows them, left to right.
    QStringList titluriPeEcran() const {
        QList<QPushButton*> b = f.Butoane;
        std::sort(b.begin(), b.end(), [](QPushButton* x, QPushButton* y) { return x->x() < y->x(); });
        QStringList t;
        for (QPushButton* x : b)
            t << x->text();
        return t;
    }

    QColor culoareAfisata() const {
        const QImage& p = f.FormPreview()->PaintBox1->Picture;
        return p.isNull() ? QColor() : QColor(p.pixel(p.width() / 2, p.height() / 2));
    }

    static void mouse(QWidget* AW, QEvent::Type ATip, QPoint APunct, Qt::MouseButtons AButoane) {
        QMouseEvent e(ATip, APunct, AW->mapToGlobal(APunct), Qt::LeftButton, AButoane, Qt::NoModifier);
        QApplication::sendEvent(AW, &e);
    }

    // Presses the button, moves the mouse to APunct of the button group and lets go there.
    void trage(QPushButton* AB, QPoint APunct) {
        const QPoint start = AB->rect().center();
        mouse(AB, QEvent::MouseButtonPress, start, Qt::LeftButton);
        const QPoint tinta = AB->mapFrom(f.ButtonGroup1, APunct);
        mouse(AB, QEvent::MouseMove, (start + tinta) / 2, Qt::LeftButton);
        mouse(AB, QEvent::MouseMove, tinta, Qt::LeftButton);
        mouse(AB, QEvent::MouseButtonRelease, tinta, Qt::NoButton);
        QApplication::processEvents();
    }
};

TEST_F(FormDocumenteTest, ButtonsStopAtTheFirstMissingDocument) {
    rand({1, 2, 4});
    EXPECT_EQ(titluri(), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
}

TEST_F(FormDocumenteTest, DraggedButtonsKeepShowingTheDocumentOfTheirCaption) {
    rand({1, 2, 3, 4});
    QPushButton* b1 = f.Butoane[0];
    QPushButton* b4 = f.Butoane[3];
    // Places in the button group, taken when the case runs: the buttons move between cases.
    const auto dupa = [](QPushButton* b) { return b->geometry().center() + QPoint(b->width(), 0); };
    const auto inainte = [](QPushButton* b) { return QPoint(1, b->y() + 2); };
    const auto peLoc = [](QPushButton* b) { return b->geometry().center() + QPoint(1, 0); };
    struct Caz {
        const char* nume;
        QPushButton* b;
        std::function<QPoint()> unde;
        QStringList ordine;
    } cazuri[] = {
        {"first behind the last", b1, [&] { return dupa(b4); }, {"2", "3", "4", "1"}},
        {"last in front of all", b4, [&] { return inainte(b4); }, {"4", "2", "3", "1"}},
        {"a short move is a click, no drag", b4, [&] { return peLoc(b4); }, {"4", "2", "3", "1"}},
    };
    for (const Caz& c : cazuri) {
        trage(c.b, c.unde());
        EXPECT_EQ(titluri(), c.ordine) << c.nume;
        EXPECT_EQ(titluriPeEcran(), c.ordine) << c.nume;
    }
    // The short move above clicked button 4; the drags before it showed nothing.
    EXPECT_EQ(culoareAfisata(), kCulori[3]);
    for (QPushButton* b : f.Butoane) {
        QTest::mouseClick(b, Qt::LeftButton);
        EXPECT_EQ(culoareAfisata(), kCulori[b->text().toInt() - 1]) << b->text().toStdString();
    }
}

TEST_F(FormDocumenteTest, ADropIsNoClick) {
    rand({1, 2});
    trage(f.Butoane[0], f.Butoane[1]->geometry().center() + QPoint(f.Butoane[1]->width(), 0));
    EXPECT_EQ(titluri(), (QStringList{QStringLiteral("2"), QStringLiteral("1")}));
    EXPECT_FALSE(culoareAfisata().isValid()) << "nothing shown by a drop";
}

} // namespace
} // namespace zr
