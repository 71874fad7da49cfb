// Pictures prepared for the browser: where each kind lands on its canvas, and what comes back for
// blobs that are not pictures, broken pictures and a busy monitor.
#include "webstation/ImagineCuMargini.h"

#include "graphics/tests/support/TestImages.h"

#include <QImage>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace zr {
namespace {

using namespace std::chrono_literals;

// Pins down how a picture blob becomes a JPEG with margins. PlanImagine is checked on bare
// numbers: it gives a canvas size and the rectangle to draw in, or nothing when no usable canvas
// results. ImagineCuMargini then runs on encoded bytes and is judged by the decoded size and a few
// pixels, and at the end from several threads at once.
TEST(PicturePreparation, PlansEachKindOnItsCanvas) {
    const auto M = [](int l, int r, int t, int b) { return TZRBorder::Create(l, r, t, b); };
    struct Case {
        const char* name;
        TTipImagine tip;
        QSize picture;
        // With h at 0 a metafile is scaled to the width w, while a raster picture keeps its own
        // pixels and the canvas grows by the margins: 800 x 600 with 10 % on top gives 800 x 660,
        // although w is 600.
        int w, h;
        TZRBorder margins;
        QSize canvas;
        // In canvas pixels, and it may start outside the canvas. In a box the picture is centred
        // in what the margins leave: 60 x 30 less 5 px a side leaves 50 x 20, a 2:1 picture fills
        // 40 x 20 of it and starts at x = 5 + 5.
        QRect drawn;
    } cases[] = {
        // 100 px margins from 10 %, k = 0.5.
        {"metafile document",
         TTipImagine::Metafile,
         {1000, 500},
         600,
         0,
         M(10, 10, 0, 0),
         {600, 250},
         {50, 0, 500, 250}},
        // The vertical margins come from the width over 130 and take room from the drawing.
        {"metafile vertical margins",
         TTipImagine::Metafile,
         {1300, 650},
         650,
         0,
         M(0, 0, 10, 10),
         {650, 325},
         {0, 50, 650, 225}},
        {"metafile wide box",
         TTipImagine::Metafile,
         {100, 50},
         60,
         30,
         M(2, 2, 2, 2),
         {60, 30},
         {10, 5, 40, 20}},
        {"metafile tall box",
         TTipImagine::Metafile,
         {100, 50},
         110,
         110,
         M(2, 2, 2, 2),
         {110, 110},
         {5, 30, 100, 50}},
        {"jpeg top margin",
         TTipImagine::JPEG,
         {800, 600},
         600,
         0,
         M(0, 0, 10, 0),
         {800, 660},
         {0, 60, 800, 600}},
        {"png in a wide box",
         TTipImagine::PNG,
         {100, 100},
         200,
         100,
         M(2, 2, 2, 2),
         {210, 110},
         {55, 5, 100, 100}},
        {"png in a tall box",
         TTipImagine::PNG,
         {100, 100},
         100,
         300,
         M(2, 2, 2, 2),
         {110, 310},
         {5, 105, 100, 100}},
        // 2.5 -> 2, 252.5 -> 252, 7.5 -> 8, 257.5 -> 258.
        {"halves to even", TTipImagine::PNG, {250, 250}, 600, 0, M(1, 0, 3, 0), {252, 258}, {2, 8, 250, 250}},
        {"negative sums",
         TTipImagine::PNG,
         {100, 80},
         600,
         0,
         M(-10, -5, -20, 3),
         {100, 80},
         {-10, -16, 100, 80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto plan = PlanImagine(c.tip, c.picture, c.w, c.h, c.margins);
        // Must stop here on an empty plan, because the next lines dereference it.
        ASSERT_TRUE(plan);
        EXPECT_EQ(plan->Canvas, c.canvas);
        EXPECT_EQ(plan->Desen, c.drawn);
    }
}

TEST(PicturePreparation, NoRoomGivesNoPlan) {
    const TZRBorder m = TZRBorder::Create(10, 10, 0, 0);
    EXPECT_FALSE(PlanImagine(TTipImagine::PNG, {100, 100}, 0, 0, m));
    EXPECT_FALSE(PlanImagine(TTipImagine::Metafile, {100, 100}, -5, 100, m));
    EXPECT_FALSE(PlanImagine(TTipImagine::Metafile, {100, 100}, 10, 100, m)); // no inner box
    // Margins of -60 % on both sides turn a width of 100 into 100 - 120 = -20, which cannot be
    // scaled to 600.
    EXPECT_FALSE(PlanImagine(TTipImagine::Metafile, {100, 100}, 600, 0, TZRBorder::Create(-60, -60, 0, 0)));
    // The width with margins is 1.2, so k is about 833 and the height would pass 800 million
    // pixels.
    EXPECT_FALSE(PlanImagine(TTipImagine::Metafile, {1, 1000000}, 1000, 0, m)); // absurd bitmap
    EXPECT_FALSE(PlanImagine(TTipImagine::PNG, {100, 100}, 1000000, 1, m));
}

QImage jpeg(const std::optional<QByteArray>& bytes) {
    // EXPECT and not ASSERT, whose bare return does not compile in a function that returns a
    // value. The null image returned instead fails the caller's size check.
    EXPECT_TRUE(bytes);
    if (!bytes)
        return {};
    EXPECT_EQ(TipImagine(*bytes), TTipImagine::JPEG);
    return QImage::fromData(*bytes, "JPEG");
}

// JPEG is lossy, so each channel may differ from the wanted colour by up to 39.
bool near(QRgb c, QRgb want) {
    return std::abs(qRed(c) - qRed(want)) < 40 && std::abs(qGreen(c) - qGreen(want)) < 40 &&
           std::abs(qBlue(c) - qBlue(want)) < 40;
}

TEST(PicturePreparation, DrawsFramedPicturesOnAFilledCanvas) {
    // Same canvas as the wide box case: the picture covers x from 55 to 154, so x = 105 is blue
    // and x = 20 is bare canvas.
    const QImage png = jpeg(ImagineCuMargini(test::encoded(test::solid(100, 100, Qt::blue), "PNG"), 200, 100,
                                             TZRBorder::Create(2)));
    ASSERT_EQ(png.size(), QSize(210, 110));
    EXPECT_TRUE(near(png.pixel(105, 55), qRgb(0, 0, 255)));
    EXPECT_TRUE(near(png.pixel(20, 55), qRgb(255, 255, 255)));

    // 10 % of 60 rows puts 6 blank rows on top: row 2 is white, row 40 is picture.
    const QImage doc = jpeg(ImagineCuMargini(test::encoded(test::solid(80, 60, Qt::black), "JPG"), 600, 0,
                                             TZRBorder::Create(0, 0, 10, 0)));
    ASSERT_EQ(doc.size(), QSize(80, 66));
    EXPECT_TRUE(near(doc.pixel(40, 2), qRgb(255, 255, 255)));
    EXPECT_TRUE(near(doc.pixel(40, 40), qRgb(0, 0, 0)));

    // 100 x 50 with 10 px each side into 600 px: k = 5, the red rectangle (10..90) starts at 100.
    const QImage emf =
        jpeg(ImagineCuMargini(test::redRectangleMetafile(), 600, 0, TZRBorder::Create(10, 10, 0, 0)));
    ASSERT_EQ(emf.size(), QSize(600, 250));
    EXPECT_TRUE(near(emf.pixel(20, 125), qRgb(255, 255, 255)));
    EXPECT_TRUE(near(emf.pixel(300, 125), qRgb(255, 0, 0)));
}

TEST(PicturePreparation, WhatComesBackForOtherBlobs) {
    EXPECT_FALSE(ImagineCuMargini(QByteArray("\x89PN", 3), 100, 0, {}));
    EXPECT_FALSE(ImagineCuMargini({}, 100, 0, {}));
    // Lengths are given because the bytes contain zeros. Both blobs are mere headers, yet they
    // come back byte for byte, without margins.
    for (const QByteArray& raw :
         {QByteArray("GIF89a\x01\x00\x01\x00", 10), QByteArray("BM\x3a\x00\x00\x00", 6)}) {
        const auto back = ImagineCuMargini(raw, 100, 0, {});
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, raw);
    }
    // Twenty bytes keep the PNG signature, so the kind is still recognised and it is the decoding
    // that fails.
    QByteArray broken = test::encoded(test::solid(10, 10, Qt::red), "PNG");
    broken.truncate(20);
    EXPECT_FALSE(ImagineCuMargini(broken, 100, 0, {}));
    EXPECT_FALSE(ImagineCuMargini(test::redRectangleMetafile(false), 100, 0, {}));
    EXPECT_FALSE(ImagineCuMargini(test::encoded(test::solid(10, 10, Qt::red), "PNG"), 0, 0, {}));
}

// Sessions draw at once: none waits for another's picture, whatever its size.
TEST(PicturePreparation, SessionsDrawSideBySide) {
    const QByteArray png = test::encoded(test::solid(10, 10, Qt::red), "PNG");
    // Sized before the threads start, and each thread writes only its own slot, so no lock is
    // needed as long as the vector does not grow.
    std::vector<std::optional<QByteArray>> jpeg(8);
    std::vector<std::thread> fire;
    for (size_t i = 0; i < jpeg.size(); ++i)
        fire.emplace_back([&, i] { jpeg[i] = ImagineCuMargini(png, 40 + static_cast<int>(i), 40, {}); });
    for (auto& f : fire)
        f.join();
    for (const auto& j : jpeg)
        EXPECT_TRUE(j && TipImagine(*j) == TTipImagine::JPEG);
}

} // namespace
} // namespace zr
