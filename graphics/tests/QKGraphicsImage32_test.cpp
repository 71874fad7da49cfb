/*
 * Tests a canvas that draws into its own bitmap while its callers keep using the coordinates of
 * the rectangle it stands for. State set on the canvas (pen, brush, font, position) shapes the
 * drawing calls that follow, so the order of the setters in a test matters. Results are read from
 * the bitmap with a colour tolerance, or from a logging canvas when the bitmap is copied out.
 * Further tests cover the font cache, refused sizes and saving, including that a failed save keeps
 * the old file.
 */
#include "graphics/QKGraphicsImage32.h"
#include "platform/Exceptions.h"
#include "platform/testing/FileSizeLimit.h"

#include "support/LoggingCanvas.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

using namespace zr;

namespace {

// Compares channel by channel and ignores alpha. The tolerance leaves room for smoothed edges and
// JPEG loss.
bool near(QRgb a, QRgb b, int tolerance = 40) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

TEST(Img32Canvas, BitmapStandsForItsRectangle) {
    TImg32Canvas c(TRect{100, 50, 300, 150}, 96, nullptr);
    // The bitmap is 300 - 100 by 150 - 50 pixels, and canvas point (100, 50) is its pixel (0, 0).
    // The right and bottom edges are outside.
    EXPECT_EQ(c.Image().size(), QSize(200, 100));
    EXPECT_EQ(c.GetPixel(100, 50), clWhite);
    c.SetPixel(100, 50, clRed);
    EXPECT_EQ(c.Image().pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(c.GetPixel(100, 50), clRed);
    // Reading outside the rectangle gives 0, and writing there, as in the last line, must simply
    // do nothing.
    EXPECT_EQ(c.GetPixel(99, 50), 0);
    EXPECT_EQ(c.GetPixel(300, 150), 0);
    c.SetPixel(-5, 1000, clRed);
}

TEST(Img32Canvas, DefaultsAndPositions) {
    TImg32Canvas c(TRect{0, 0, 50, 50}, 96, nullptr);
    EXPECT_EQ(c.PenColor(), 0xFF000000u);
    EXPECT_EQ(c.BrushColor(), 0xFF000000u);
    EXPECT_EQ(c.FontColor(), 0u);
    EXPECT_EQ(c.FontSize(), 8);
    EXPECT_EQ(c.FontName(), QStringLiteral("Arial"));
    c.MoveTo(10, 10);
    // MoveTo aims at the middle of the pixel by adding 0.5, while SetPenPos stores the point
    // unchanged.
    EXPECT_EQ(c.PenPos(), QPointF(10.5, 10.5));
    c.SetPenPos(10, 10);
    EXPECT_EQ(c.PenPos(), QPointF(10, 10));
    TImg32Canvas shifted(TRect{20, 30, 50, 50}, 96, nullptr);
    shifted.MoveTo(25, 35);
    // The position stays in canvas coordinates: 25.5, not the 5.5 it would be inside the bitmap.
    EXPECT_EQ(shifted.PenPos(), QPointF(25.5, 35.5));
}

TEST(Img32Canvas, PenPatternsAndWidths) {
    struct Case {
        TImg32PenStyle style;
        QList<qreal> pattern;
    };
    // A solid line is a dash of 10 with a gap of 0, while the clear pen has an empty pattern.
    const Case cases[] = {
        {img32psSolid, {10, 0}},
        {img32psDash, {10, 5}},
        {img32psDot, {5, 5}},
        {img32psDashDot, {10, 5, 5, 5}},
        {img32psDashDotDot, {10, 5, 5, 5, 5, 5}},
        {img32psClear, {}},
    };
    TImg32Canvas c(TRect{0, 0, 10, 10}, 144, nullptr);
    for (const Case& k : cases) {
        c.SetPenStyle(k.style);
        // Compared as vectors: comparing two empty QLists trips the sanitizer inside Qt.
        EXPECT_EQ(std::vector<qreal>(c.PenPattern().begin(), c.PenPattern().end()),
                  std::vector<qreal>(k.pattern.begin(), k.pattern.end()))
            << k.style;
    }
    c.SetPenWidth(2);
    // Widths are scaled from 96 dpi: 2 * 144 / 96 = 3.
    EXPECT_DOUBLE_EQ(c.PenWidthDPI(), 3);
    c.SetPenRGBColor(clRed);
    EXPECT_EQ(c.PenColor(), 0xFFFF0000u);
    EXPECT_EQ(c.PenRGBColor(), clRed);
    c.SetBrushRGBColor(clBlue);
    c.SetBrushAlpha(0x80);
    // The colour is held as alpha, red, green, blue. Setting the alpha leaves the blue set just
    // before untouched.
    EXPECT_EQ(c.BrushColor(), 0x800000FFu);
    // A system colour must be resolved to real channels, here white, before it is stored.
    c.SetPenRGBColor(clWindow);
    EXPECT_EQ(c.PenColor(), 0xFFFFFFFFu);
}

TEST(Img32Canvas, ClearPenMovesWithoutDrawing) {
    TImg32Canvas c(TRect{0, 0, 40, 40}, 96, nullptr);
    const QImage before = c.Image().copy();
    c.SetPenStyle(img32psClear);
    c.MoveTo(0, 20);
    c.LineTo(39, 20);
    EXPECT_EQ(c.Image(), before);
    // The clear pen leaves no pixel, but the position must still advance, or the next LineTo would
    // start in the wrong place.
    EXPECT_EQ(c.PenPos(), QPointF(39.5, 20.5));
}

TEST(Img32Canvas, StrokesAndFills) {
    TImg32Canvas c(TRect{0, 0, 100, 100}, 96, nullptr);
    c.SetPenRGBColor(clRed);
    c.SetPenWidth(3);
    c.MoveTo(10, 50);
    c.LineTo(90, 50);
    EXPECT_TRUE(near(c.Image().pixel(50, 50), qRgb(255, 0, 0)));
    EXPECT_TRUE(near(c.Image().pixel(50, 40), qRgb(255, 255, 255)));

    c.SetBrushRGBColor(clBlue);
    // With the pen cleared, what appears comes from the brush alone. Further down the roles are
    // swapped: a clear brush leaves the middle of the ellipse white.
    c.SetPenStyle(img32psClear);
    c.Rectangle(20, 60, 40, 90);
    EXPECT_TRUE(near(c.Image().pixel(30, 75), qRgb(0, 0, 255)));
    EXPECT_TRUE(near(c.Image().pixel(50, 75), qRgb(255, 255, 255)));

    c.SetBrushStyle(img32bsClear);
    c.SetPenStyle(img32psSolid);
    c.SetPenRGBColor(clBlack);
    c.SetPenWidth(1);
    c.Ellipse(60, 60, 90, 90);
    EXPECT_TRUE(near(c.Image().pixel(75, 75), qRgb(255, 255, 255)));

    // The inverting pen turns white into black.
    c.SetPenMode(img32pmNot);
    c.SetPenWidth(4);
    c.MoveTo(10, 10);
    c.LineTo(90, 10);
    EXPECT_TRUE(near(c.Image().pixel(50, 10), qRgb(0, 0, 0)));

    // Even-odd rule: the overlap of a self-crossing star stays unfilled.
    TImg32Canvas star(TRect{0, 0, 100, 100}, 96, nullptr);
    star.SetPenStyle(img32psClear);
    star.SetBrushRGBColor(clGreen);
    // One list of points describes two squares, run in the same direction and joined at (10, 10)
    // and (30, 30). The middle is enclosed twice, so a winding rule would fill it. Point (20, 50)
    // is enclosed once and is filled.
    star.PolygonF({QPointF(10, 10), QPointF(90, 10), QPointF(90, 90), QPointF(10, 90), QPointF(10, 10),
                   QPointF(30, 30), QPointF(70, 30), QPointF(70, 70), QPointF(30, 70), QPointF(30, 30)});
    EXPECT_TRUE(near(star.Image().pixel(20, 50), qRgb(0, 128, 0)));
    EXPECT_TRUE(near(star.Image().pixel(50, 50), qRgb(255, 255, 255)));
}

TEST(Img32Canvas, TextPaintsItsBackground) {
    TImg32Canvas c(TRect{0, 0, 200, 60}, 96, nullptr);
    const QImage before = c.Image().copy();
    // An empty text paints nothing, not even a background.
    c.TextOut(10, 10, QString());
    EXPECT_EQ(c.Image(), before);
    c.SetBrushRGBColor(clYellow);
    c.SetBrushStyle(img32bsClear);
    c.SetFontRGBColor(clBlack);
    c.SetFontSize(12);
    const int w = c.TextWidth(QStringLiteral("Sash"));
    const int h = c.TextHeight(QStringLiteral("Sash"));
    EXPECT_GT(w, 10);
    EXPECT_GT(h, 8);
    // The height belongs to the font, not to the letters: "x" is as high as "Sash".
    EXPECT_EQ(c.TextHeight(QStringLiteral("x")), h);
    c.TextOut(10, 10, QStringLiteral("Sash"));
    // Background from (x, y - 1) to (x + w, y + h + 1), whatever the brush style.
    EXPECT_TRUE(near(c.Image().pixel(10 + w - 1, 10), qRgb(255, 255, 0), 80));
    EXPECT_TRUE(near(c.Image().pixel(10 + w + 3, 10), qRgb(255, 255, 255)));
    // Yellow has full red, so a low red channel can only come from the black letters on it.
    int dark = 0;
    for (int x = 10; x < 10 + w; ++x)
        for (int y = 9; y < 10 + h; ++y)
            if (qRed(c.Image().pixel(x, y)) < 100)
                ++dark;
    EXPECT_GT(dark, 5);
}

// The key holds the exact name, the height in pixels and the style. Five requests give four
// entries: the repeated one is shared, while another dpi, bold, or a name in lower case each adds
// its own.
TEST(Img32FontManager, CachesOncePerNameHeightStyle) {
    TImg32FontManager m;
    TImg32FontCache* a = m.GetFontCache(QStringLiteral("DejaVu Sans"), 10, {}, 96);
    EXPECT_EQ(m.GetFontCache(QStringLiteral("DejaVu Sans"), 10, {}, 96), a);
    TImg32FontCache* hi = m.GetFontCache(QStringLiteral("DejaVu Sans"), 10, {}, 192);
    EXPECT_NE(hi, a);
    EXPECT_NE(m.GetFontCache(QStringLiteral("DejaVu Sans"), 10, {fsBold}, 96), a);
    EXPECT_NE(m.GetFontCache(QStringLiteral("dejavu sans"), 10, {}, 96), a);
    EXPECT_EQ(m.CacheCount(), 4);
    // Uses the first pointer after three more entries were added, so the manager must keep its
    // caches at fixed addresses.
    EXPECT_GT(hi->Font.pixelSize(), a->Font.pixelSize());
}

TEST(Img32Canvas, BrushPictures) {
    TImg32Canvas c(TRect{0, 0, 40, 40}, 96, nullptr);
    QImage one(1, 5, QImage::Format_RGB32);
    one.fill(Qt::red);
    c.SetBrushImg32(one);
    // A picture one pixel wide is not taken as a brush, while the 4 x 4 tile below is.
    EXPECT_FALSE(c.HasBrushPicture());
    QImage tile(4, 4, QImage::Format_RGB32);
    tile.fill(Qt::green);
    c.SetBrushImg32(tile);
    EXPECT_TRUE(c.HasBrushPicture());
    c.SetPenStyle(img32psClear);
    c.Rectangle(0, 0, 40, 40);
    EXPECT_TRUE(near(c.Image().pixel(20, 20), qRgb(0, 255, 0)));

    QByteArray tiny("\x89PN");
    QBuffer small(&tiny);
    small.open(QIODevice::ReadOnly);
    c.SetBrushStream(small);
    // Three bytes are too few for a picture: the tile set before is removed without an exception.
    // Longer data that cannot be decoded raises EReadError.
    EXPECT_FALSE(c.HasBrushPicture());
    QByteArray junk("not a picture at all");
    QBuffer bad(&junk);
    bad.open(QIODevice::ReadOnly);
    EXPECT_THROW(c.SetBrushStream(bad), EReadError);
}

TEST(Img32Canvas, SavesByExtensionAndCopiesOut) {
    TImg32Canvas c(TRect{5, 6, 25, 16}, 96, nullptr);
    c.Clear(clRed);
    // The extension may come with or without its dot and in either case.
    for (const char* ext : {"png", ".JPG", "bmp"}) {
        QByteArray bytes;
        QBuffer buf(&bytes);
        buf.open(QIODevice::WriteOnly);
        c.SaveToStream(buf, QString::fromLatin1(ext));
        const QImage back = QImage::fromData(bytes);
        EXPECT_EQ(back.size(), QSize(20, 10)) << ext;
        EXPECT_TRUE(near(back.pixel(3, 3), qRgb(255, 0, 0))) << ext;
    }
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    EXPECT_THROW(c.SaveToStream(buf, QStringLiteral("tiff")), EWriteError);

    test::TLoggingCanvas device;
    c.CopyToDc(device);
    // The copy lands at the origin of the canvas rectangle, (5, 6), with its width and height of
    // 20 and 10.
    EXPECT_EQ(device.Log, QStringList{"DrawImage(5,6,20,10)"});
}

TEST(Img32Canvas, RefusesHugeBitmaps) {
    EXPECT_THROW(TImg32Canvas(TRect{0, 0, 100000, 100000}, 96, nullptr), ERangeError);
    TImg32Canvas c(TRect{0, 0, 10, 10}, 96, nullptr);
    // The product is 2^40 pixels, which would wrap to 0 in 32 bits. The resize after it shows that
    // a refused size leaves the canvas usable.
    EXPECT_THROW(c.SetSize(1 << 20, 1 << 20, clWhite), ERangeError);
    c.SetSize(30, 20, clBlue);
    EXPECT_EQ(c.Image().size(), QSize(30, 20));
    EXPECT_EQ(c.GetPixel(29, 19), clBlue);
}

// A save that fails, for a refused format or a write the disk refuses, leaves the old file whole.
TEST(Img32Canvas, AFailedSaveLeavesTheOldFile) {
    QTemporaryDir dir;
    TImg32Canvas c(TRect{0, 0, 400, 400}, 96, nullptr);
    for (int i = 0; i < 400; i += 3) {
        c.SetPenRGBColor(TColor(i * 40503));
        c.MoveTo(0, i);
        c.LineTo(400, 399 - i); // enough detail that the file grows past the limit below
    }
    struct Case {
        const char* name;
        bool limitSize;
    };
    // The first name fails because of its format, the other two because of the size limit.
    for (const Case& k : {Case{"old.tiff", false}, Case{"old.png", true}, Case{"old.bmp", true}}) {
        const QString path = dir.filePath(QLatin1String(k.name));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the old picture");
        f.close();
        {
            // The limit lives only in this block, so it is gone before the next round writes its
            // own file.
            std::optional<zr::testing::FileSizeLimit> limit;
            if (k.limitSize)
                limit.emplace(4096);
            EXPECT_THROW(c.SaveToFile(path), EInOutError) << k.name;
        }
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The old bytes can survive only if SaveToFile leaves the target alone until the new
        // content is complete.
        EXPECT_EQ(f.readAll(), QByteArray("the old picture")) << k.name;
        f.close();
    }
}

} // namespace
