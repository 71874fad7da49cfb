/*
 * Checks the image preview form: zooming, loading from bytes, paging, wheel, dragging and closing.
 * Pictures are generated as PNG in memory and handed to LoadImage, after which the tests read the
 * paint box size or the scroll bar. The zoom is static and outlives a form, so the tests depend on
 * their order and on its being put back to 100.
 */
#include "graphics/widgets/PreviewImg.h"
#include "platform/Exceptions.h"

#include <QBuffer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

using namespace zr;

namespace {

// Encodes a plain picture of the given size into bytes, without touching the disk.
QByteArray png(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

// Runs first in this file: the shared zoom has not been touched yet.
TEST(Preview, SharedZoomStartsAtFullSize) {
    EXPECT_EQ(TFormPreviewImg::SharedZoom, 100);
    TFormPreviewImg form;
    form.LoadImage(png(300, 200));
    EXPECT_EQ(form.TrackBar1->value(), 100);
    EXPECT_EQ(form.PaintBox1->size(), QSize(300, 200));
}

TEST(Preview, ZoomIsSharedAndSizesThePaintBox) {
    TFormPreviewImg form;
    form.LoadImage(png(1000, 800));
    form.TrackBar1->setValue(150);
    EXPECT_EQ(TFormPreviewImg::SharedZoom, 150);
    EXPECT_EQ(form.PaintBox1->size(), QSize(1500, 1200));
    EXPECT_EQ(form.pnlPaintBox->size(), QSize(1500, 1200));
    form.TrackBar1->setValue(55);
    // Truncated: 1000 * 55 / 100, 800 * 55 / 100.
    EXPECT_EQ(form.PaintBox1->size(), QSize(550, 440));

    TFormPreviewImg next;
    next.LoadImage(png(100, 100));
    // A new form takes over the zoom left by the previous one, so 100 pixels show as 100 * 55 /
    // 100 = 55.
    EXPECT_EQ(next.TrackBar1->value(), 55);
    EXPECT_EQ(next.PaintBox1->size(), QSize(55, 55));
    // Put back for the tests below, which expect a picture 3000 high to scroll over exactly 3000
    // pixels.
    TFormPreviewImg::SharedZoom = 100;
}

TEST(Preview, UnknownOrEmptyStreamsDrawNothing) {
    TFormPreviewImg form;
    form.LoadImage(png(120, 80));
    const QSize before = form.PaintBox1->size();
    for (const QByteArray& bytes : {QByteArray(), QByteArray("GIF89a...."), QByteArray("BM....")}) {
        form.LoadImage(bytes);
        // The old picture is dropped but the paint box keeps its size.
        EXPECT_EQ(form.PaintBox1->size(), before);
        EXPECT_TRUE(form.PaintBox1->Picture.isNull());
    }
    form.LoadImage(nullptr);
    EXPECT_TRUE(form.Stream().isEmpty());
    // Bytes that begin like a PNG but cannot be decoded raise an error, unlike the unknown formats
    // above.
    EXPECT_THROW(form.LoadImage(QByteArray("\x89PNG broken")), EReadError);
}

TEST(Preview, PagesScrollByTheViewLessAnOverlap) {
    TFormPreviewImg form;
    form.resize(800, 400);
    form.show();
    form.LoadImage(png(300, 100));
    QCoreApplication::processEvents();
    // A picture 100 high fits the view, so there is nowhere to scroll and all four actions are
    // off.
    for (QAction* a : {form.actnPageFirst, form.actnPagePrev, form.actnPageNext, form.actnPageLast})
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();

    form.LoadImage(png(300, 3000));
    QCoreApplication::processEvents();
    EXPECT_FALSE(form.actnPageFirst->isEnabled());
    EXPECT_TRUE(form.actnPageNext->isEnabled());
    const int view = form.ScrollBox1->viewport()->height();
    QScrollBar* bar = form.ScrollBox1->verticalScrollBar();
    QTest::keyClick(&form, Qt::Key_PageDown);
    // A page is the view height less 23, so a strip stays in sight. With a view of 380 the bar
    // goes to 357, the last page is at 2620, and one page back is 2263.
    EXPECT_EQ(bar->value(), view - 23);
    EXPECT_TRUE(form.actnPagePrev->isEnabled());
    form.actnPageLast->trigger();
    EXPECT_EQ(bar->value(), 3000 - view);
    EXPECT_FALSE(form.actnPageNext->isEnabled());
    QTest::keyClick(&form, Qt::Key_PageUp);
    EXPECT_EQ(bar->value(), 3000 - view - (view - 23));
    form.actnPageFirst->trigger();
    EXPECT_EQ(bar->value(), 0);

    // The wheel moves 30 pixels per event.
    QWheelEvent down(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(form.ScrollBox1->viewport(), &down);
    EXPECT_EQ(bar->value(), 30);

    // Dragging: the picture follows the mouse.
    QWidget* vp = form.ScrollBox1->viewport();
    QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, QPoint(50, 100));
    EXPECT_TRUE(form.Dragging());
    QMouseEvent move(QEvent::MouseMove, QPointF(50, 40), vp->mapToGlobal(QPointF(50, 40)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(vp, &move);
    // The mouse moved up by 60, from 100 to 40, which adds 60 to the 30 left by the wheel.
    EXPECT_EQ(bar->value(), 90);
    QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, QPoint(50, 40));
    EXPECT_FALSE(form.Dragging());

    QTest::keyClick(&form, Qt::Key_Escape);
    // Escape closes the form as accepted, where a plain QDialog would reject.
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

} // namespace
