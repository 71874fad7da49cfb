/*
 * Checks the drawing surface TVCLCanvasEml against several kinds of output: a recorder of DXF
 * entities, a device canvas, an in-memory image and a painter on a QImage. The recording tests
 * draw first and then read the entities back as short texts. The device tests compare the call log
 * of a logging canvas, so a changed order or number of calls fails just as a changed coordinate
 * does. That log grows through a whole test, hence the clearing between steps. The last tests look
 * at real pixels, with tolerances where edges may be blended.
 */
#include "graphics/QKGraphics.h"
#include "graphics/ZRDXF.h"
#include "platform/Exceptions.h"

#include "support/LoggingCanvas.h"

#include <gtest/gtest.h>

#include <functional>

using namespace zr;

namespace {

// The cast to a reference throws std::bad_cast when the recorder is not a TZRDXF, so this is for
// surfaces created for recording. An entity of a kind not tested for below adds no text and shows
// up only as a missing item.
QStringList entityTexts(const TVCLCanvasEml& s) {
    QStringList out;
    const auto& d = dynamic_cast<const TZRDXF&>(*s.DXFCanvas());
    for (int i = 0; i < d.Count(); ++i) {
        const TZRDXFEntity& e = d.GetEntity(i);
        if (auto* l = dynamic_cast<const TZRDXFLine*>(&e))
            out << QStringLiteral("LINE %1 %2 %3 %4").arg(l->X1()).arg(l->Y1()).arg(l->X2()).arg(l->Y2());
        else if (auto* a = dynamic_cast<const TZRDXFArc*>(&e))
            out << QStringLiteral("ARC %1 %2 %3 %4 %5")
                       .arg(a->FXCenter)
                       .arg(a->FYCenter)
                       .arg(a->FRadius)
                       .arg(a->FSAngle)
                       .arg(a->FEAngle);
        else if (auto* c = dynamic_cast<const TZRDXFCircle*>(&e))
            out << QStringLiteral("CIRCLE %1 %2 %3").arg(c->FCX).arg(c->FCY).arg(c->FR);
        else if (auto* t = dynamic_cast<const TZRDXFText*>(&e))
            out << QStringLiteral("TEXT %1 %2 %3 %4").arg(t->FX).arg(t->FY).arg(t->FHeight).arg(t->FText);
    }
    return out;
}

class Recording : public ::testing::Test {
protected:
    // The sixth argument makes this a recorder; there is no device, and size and DPI are zero.
    TVCLCanvasEml s{nullptr, nullptr, 0, 0, 0, true, ldtGdi};
};

TEST_F(Recording, ShapesBecomeEntities) {
    struct Case {
        const char* name;
        std::function<void(TVCLCanvasEml&)> draw;
        QStringList expected;
    };
    // DrawArc takes a start and a sweep with Y pointing down, while the entity holds a start and
    // an end with Y pointing up. A start of 30 and a sweep of 60 reach 90, and changing the sign
    // swaps the ends: -90 to -30. The DXF arc names the same two directions a full turn higher,
    // 270 and 330.
    const Case cases[] = {
        {"rectangle as a closed polyline",
         [](TVCLCanvasEml& c) { c.Rectangle(0, 0, 10, 5); },
         {"LINE 0 0 10 0", "LINE 10 0 10 5", "LINE 10 5 0 5", "LINE 0 5 0 0"}},
        {"rectangle min max",
         [](TVCLCanvasEml& c) { c.RectangleMinMax(10, 5, 0, 0); },
         {"LINE 0 0 10 0", "LINE 10 0 10 5", "LINE 10 5 0 5", "LINE 0 5 0 0"}},
        {"arc", [](TVCLCanvasEml& c) { c.DrawArc(0, 0, 5, 30, 60); }, {"ARC 0 0 5 -90 -30"}},
        {"arc of radius 0", [](TVCLCanvasEml& c) { c.DrawArc(0, 0, 0, 30, 60); }, {}},
        {"DXF arc", [](TVCLCanvasEml& c) { c.DrawDXFArc(1, 2, 3, -90, 60, 30, 90); }, {"ARC 1 2 3 270 330"}},
        {"circle", [](TVCLCanvasEml& c) { c.Circle(1.5, 2, 3); }, {"CIRCLE 1.5 2 3"}},
        {"line and line-to from the stored point",
         [](TVCLCanvasEml& c) {
             c.Line(1, 1, 2, 2);
             // The earlier Line must not decide where LineTo starts: MoveTo sets the point, and
             // each LineTo leaves its own end behind for the next one.
             c.MoveTo(5, 5);
             c.LineTo(6, 7);
             c.LineTo(8, 9);
         },
         {"LINE 1 1 2 2", "LINE 5 5 6 7", "LINE 6 7 8 9"}},
        {"polygon",
         [](TVCLCanvasEml& c) {
             c.Polygon({QPoint(0, 0), QPoint(4, 0), QPoint(4, 4)});
         },
         {"LINE 0 0 4 0", "LINE 4 0 4 4", "LINE 4 4 0 0"}},
        {"polygon of two points",
         [](TVCLCanvasEml& c) {
             // Two points enclose no area, so not even the single line between them is recorded.
             c.PolygonF({QPointF(0, 0), QPointF(1, 1)});
         },
         {}},
        {"what has no entity records nothing",
         [](TVCLCanvasEml& c) {
             // Without a device these calls must still return normally. Arc is in this group
             // although DrawArc does record an entity.
             c.Ellipse(0, 0, 5, 5);
             c.Chord(0, 0, 5, 5, 1, 1, 2, 2);
             c.Pie(0, 0, 5, 5, 1, 1, 2, 2);
             c.Polyline({QPoint(0, 0), QPoint(1, 1), QPoint(2, 0)});
             c.FillRect(TRect{0, 0, 5, 5});
             c.TextRect(TRect{0, 0, 5, 5}, 0, 0, QStringLiteral("x"));
             c.AfiseazaTextRotit90(0, 0, QStringLiteral("x"), true);
             c.Arc(0, 0, 10, 10, 10, 5, 5, 0, 5, 5, 5);
         },
         {}},
    };
    for (const Case& c : cases) {
        // A new surface for each case keeps entities and the stored point of one case out of the
        // next.
        TVCLCanvasEml rec(nullptr, nullptr, 0, 0, 0, true, ldtGdi);
        c.draw(rec);
        EXPECT_EQ(entityTexts(rec), c.expected) << c.name;
    }
}

TEST_F(Recording, TextsUseTheFontSize) {
    s.Font().SetSize(10);
    // The recorded Y is the given one plus the font size, 7 + 10 = 17. The empty text after it
    // must leave no entity.
    s.TextOut(5, 7, QStringLiteral("abc"));
    s.TextOut(5, 7, QString());
    EXPECT_EQ(entityTexts(s), QStringList{"TEXT 5 17 10 abc"});
    // With no device to measure on, the width is one font size per character, 3 * 10, and the
    // height one and a half sizes.
    EXPECT_EQ(s.TextWidth(QStringLiteral("abc")), 30);
    EXPECT_EQ(s.TextHeight(QStringLiteral("abc")), 15);
    s.Font().SetSize(5);
    // 7.5 rounds to the even 8.
    EXPECT_EQ(s.TextHeight(QStringLiteral("abc")), 8);
}

TEST_F(Recording, StateWithoutADevice) {
    // A DPI of 0 with no device to ask falls back to 96, which gives a font scale of 1.
    EXPECT_EQ(s.CanvasDPI(), 96);
    EXPECT_FLOAT_EQ(s.FontScale(), 1.0f);
    EXPECT_EQ(s.Pixel(1, 1), 0);
    s.MoveTo(2.46f, 3.55f);
    EXPECT_EQ(s.PenPos(), QPoint(2, 4));
    try {
        (void)s.HandleDC();
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), QStringLiteral("TVCLCanvasEml.GetHandle - DXFInitializat=True"));
    }
    s.Pen().SetWidth(0);
    EXPECT_EQ(s.Pen().Width(), 1);
}

class OnDevice : public ::testing::Test {
protected:
    test::TLoggingCanvas canvas;
};

TEST_F(OnDevice, RectanglesGainTheirRightAndBottomEdges) {
    struct Case {
        int x1, y1, x2, y2;
        const char* expected;
    };
    // Only the larger coordinate of an axis grows by one, whichever corner it comes from:
    // 10,10,0,0 becomes 11,11,0,0. Where both are equal, as X in 5,5,5,9, that axis stays as it
    // is.
    const Case cases[] = {
        {0, 0, 10, 10, "Rectangle(0,0,11,11)"},
        {10, 10, 0, 0, "Rectangle(11,11,0,0)"},
        {5, 5, 5, 9, "Rectangle(5,5,5,10)"},
        {3, 8, 9, 8, "Rectangle(3,8,10,8)"},
    };
    for (TLibDrawType t : {ldtGdi, ldtGdiPlus}) {
        for (const Case& c : cases) {
            // Cleared before the surface is created, so the single expected entry also proves that
            // creating it logs nothing.
            canvas.Log.clear();
            TVCLCanvasEml s(nullptr, &canvas, 100, 100, 96, false, t);
            s.Rectangle(c.x1, c.y1, c.x2, c.y2);
            EXPECT_EQ(canvas.Log, QStringList{c.expected}) << c.expected << " target " << t;
        }
    }
}

TEST_F(OnDevice, CoordinatesRoundHalfToEven) {
    TVCLCanvasEml s(nullptr, &canvas, 100, 100, 96, false, ldtGdi);
    // Halves go to the even neighbour: 0.5 to 0, 1.5 and 2.5 both to 2, -0.5 to 0. The circle
    // rounds its box and not its radius, so 7.5 and 12.5 become 8 and 12.
    s.Line(0.5f, 1.5f, 2.5f, -0.5f);
    s.Circle(10, 10, 2.5);
    s.PolygonF({QPointF(0.5, 0.5), QPointF(3.5, 0.5), QPointF(3.5, 4.5)});
    // 1e30 does not fit an int, and a plain cast of it would be undefined in C++; the coordinate
    // is expected as 0.
    s.Line(1e30f, 0, 0, 0);
    EXPECT_EQ(canvas.Log, (QStringList{"MoveTo(0,2)", "LineTo(2,0)", "Ellipse(8,8,12,12)",
                                       "Polygon(0,0 4,0 4,4)", "MoveTo(0,0)", "LineTo(0,0)"}));
}

TEST_F(OnDevice, DashesSplitOnHighDpiDevices) {
    TVCLCanvasEml s(nullptr, &canvas, 100, 100, 192, false, ldtGdi);
    s.Pen().SetStyle(psDash);
    s.MoveTo(0, 0);
    canvas.Log.clear();
    // Dash step of 192 / 96 * 5 = 10 pixels; a dash is a third of it.
    s.LinieIngrosata(30, 0);
    EXPECT_EQ(canvas.Log, (QStringList{"MoveTo(0,0)", "LineTo(3,0)", "MoveTo(10,0)", "LineTo(13,0)",
                                       "MoveTo(20,0)", "LineTo(23,0)"}));
    canvas.Log.clear();
    // Starts at 30,0, the end asked for in the previous call, although the last dash stopped at
    // 23.
    s.LinieIngrosata(30, 20);
    EXPECT_EQ(canvas.Log, (QStringList{"MoveTo(30,0)", "LineTo(30,3)", "MoveTo(30,10)", "LineTo(30,13)"}));
    canvas.Log.clear();
    // Nine pixels are left, less than one step of 10, so no dash is drawn.
    s.LinieIngrosata(30, 29);
    EXPECT_TRUE(canvas.Log.isEmpty());
}

TEST_F(OnDevice, WidePatternedPenDrawsOneLinePerPixel) {
    TVCLCanvasEml s(nullptr, &canvas, 100, 100, 96, false, ldtGdi);
    s.Pen().SetStyle(psDot);
    s.Pen().SetWidth(3);
    canvas.SetPenPos(QPoint(0, 5));
    s.LinieIngrosata(10, 5);
    s.LinieIngrosata(12, 20);
    // A width of 3 gives three LineTo calls per stroke, with X running from 10 to 12 in the first
    // and Y from 20 to 22 in the second.
    EXPECT_EQ(canvas.Log, (QStringList{"LineTo(10,5)", "LineTo(11,5)", "LineTo(12,5)", "LineTo(12,20)",
                                       "LineTo(12,21)", "LineTo(12,22)"}));
    // Whatever the strokes do to the pen, its width must be 3 again afterwards, both in the
    // wrapper and on the device.
    EXPECT_EQ(s.Pen().Width(), 3);
    EXPECT_EQ(canvas.Pen().Width, 3);
}

TEST_F(OnDevice, ArcsArePolylines) {
    TVCLCanvasEml s(nullptr, &canvas, 100, 100, 96, false, ldtGdi);
    s.DrawArc(0, 0, 90, 0, 10);
    ASSERT_EQ(canvas.Log.size(), 1);
    // Cuts off the nine characters of "Polyline(" and the closing bracket, which leaves the points
    // separated by blanks.
    const QStringList pts = canvas.Log[0].mid(9, canvas.Log[0].size() - 10).split(u' ');
    // Ten degrees in steps of one make 11 points, listed from the end of the arc back to its
    // start. Y lies one pixel higher than the plain circle: 90 * sin(10) is 15.63, less 1 is
    // 14.63, which rounds to 15, and the start at 0 gives -1.
    ASSERT_EQ(pts.size(), 11);
    EXPECT_EQ(pts.first(), QStringLiteral("89,15"));
    EXPECT_EQ(pts[1], QStringLiteral("89,13"));
    EXPECT_EQ(pts.last(), QStringLiteral("90,-1"));
    canvas.Log.clear();
    s.DrawArc(0, 0, 0, 0, 10);
    EXPECT_TRUE(canvas.Log.isEmpty());
}

TEST_F(OnDevice, AntiAliasedTarget) {
    TVCLCanvasEml s(nullptr, &canvas, 100, 100, 96, false, ldtGdiPlus);
    // The anti-aliased line keeps its fraction of 1.25, while the device's own pen position moves
    // to the rounded start, 1,2.
    s.Line(1.25f, 2, 3, 4);
    // The call runs counter-clockwise from the right of the box (100,50) to its top (50,0). The
    // same arc is logged clockwise, so it starts at the top, 270 degrees, and sweeps 90.
    s.Arc(0, 0, 100, 100, 100, 50, 50, 0, 50, 50, 50);
    s.Brush().SetStyle(bsClear);
    s.Ellipse(0, 0, 10, 20);
    // With a clear pen the polygon is filled without an outline, as the clear brush before left
    // the ellipse with an outline only.
    s.Pen().SetStyle(psClear);
    s.Brush().SetStyle(bsSolid);
    s.Brush().SetColor(clRed);
    s.PolygonF({QPointF(0, 0), QPointF(4, 0), QPointF(4, 4)});
    EXPECT_EQ(canvas.Log, (QStringList{"GpDrawLine(1.25,2,3,4,ff000000,w1)", "MoveTo(1,2)",
                                       "GpDrawArc(0,0,100,100,270,90)", "GpDrawEllipse(0,0,10,20,ff000000)",
                                       "GpFillPolygon(0,0 4,0 4,4,ffff0000)"}));
}

TEST_F(OnDevice, TargetsChosenAtCreation) {
    struct Case {
        bool metafile;
        TLibDrawType asked;
        TLibDrawType expected;
    };
    // The default becomes the in-memory image, but on a metafile all three requests end as ldtGdi,
    // even the request for no target.
    const Case cases[] = {
        {false, ldtDefault, ldtImage32}, {false, ldtNone, ldtNone}, {false, ldtGdiPlus, ldtGdiPlus},
        {true, ldtImage32, ldtGdi},      {true, ldtNone, ldtGdi},   {true, ldtDefault, ldtGdi},
    };
    for (const Case& c : cases) {
        canvas.Metafile = c.metafile;
        TVCLCanvasEml s(nullptr, &canvas, 10, 10, 0, false, c.asked);
        EXPECT_EQ(s.LibDrawType(), c.expected) << c.metafile << " " << c.asked;
    }
}

TEST_F(OnDevice, NoTargetDrawsNothing) {
    // Must be set before the surface is created, because a DPI argument of 0 makes it take the
    // device's value.
    canvas.Dpi = 120;
    TVCLCanvasEml s(nullptr, &canvas, 100, 100, 0, false, ldtNone);
    EXPECT_EQ(s.CanvasDPI(), 120);
    canvas.Log.clear();
    s.Line(0, 0, 5, 5);
    s.Rectangle(0, 0, 5, 5);
    s.TextOut(0, 0, QStringLiteral("abc"));
    s.DrawArc(0, 0, 5, 0, 90);
    s.PolygonF({QPointF(0, 0), QPointF(4, 0), QPointF(4, 4)});
    EXPECT_TRUE(canvas.Log.isEmpty());
    EXPECT_EQ(s.TextWidth(QStringLiteral("abc")), 0);
    EXPECT_EQ(s.TextHeight(QStringLiteral("abc")), 0);
    EXPECT_EQ(s.Pixel(0, 0), 0);
    s.SetCanvasDPI(300);
    EXPECT_EQ(s.CanvasDPI(), 300);
}

TEST_F(OnDevice, DpiAndFontScale) {
    struct Case {
        int dpi;
        double expected;
    };
    // Below 96 DPI the size shrinks in proportion, 10 * 72 / 96 = 7.5; at 120 it is not enlarged.
    for (const Case& c : {Case{120, 10}, Case{96, 10}, Case{72, 7.5}}) {
        TVCLCanvasEml s(nullptr, &canvas, 10, 10, c.dpi, false, ldtGdi);
        EXPECT_DOUBLE_EQ(s.FontSizeMul(10), c.expected) << c.dpi;
    }
    TVCLCanvasEml noCanvas(nullptr, nullptr, 10, 10, 0, false, ldtGdi);
    EXPECT_EQ(noCanvas.CanvasDPI(), 96);
    EXPECT_FLOAT_EQ(noCanvas.FontScale(), 1.0f);
}

TEST_F(OnDevice, PenBrushAndFontReachTheDevice) {
    TVCLCanvasEml s(nullptr, &canvas, 10, 10, 96, false, ldtGdi);
    s.Pen().SetColor(clRed);
    s.Pen().SetWidth(0);
    s.Brush().SetColor(clBlue);
    s.Font().SetName(QString());
    s.Font().SetSize(12);
    EXPECT_EQ(canvas.Pen().Color, clRed);
    EXPECT_EQ(canvas.Pen().Width, 1);
    EXPECT_EQ(canvas.Brush().Color, clBlue);
    EXPECT_EQ(canvas.Font().Name, QStringLiteral("Arial"));
    EXPECT_EQ(s.Font().Size(), 12);
    // Changed behind the wrapper's back: reading the colour through the wrapper has to give the
    // device's current value.
    canvas.Brush().Color = clGreen;
    EXPECT_EQ(s.Brush().Color(), clGreen);

    canvas.Log.clear();
    // The fill borrows the brush, so green must be back afterwards, while yellow is remembered as
    // the background.
    s.ClearBackground(clYellow);
    EXPECT_EQ(canvas.Log, QStringList{"FillRect(0,0,10,10)"});
    EXPECT_EQ(canvas.Brush().Color, clGreen);
    EXPECT_EQ(s.BackgroundColor(), clYellow);

    canvas.Log.clear();
    s.CanvasTextRect(10, 20, QStringLiteral("ab"));
    EXPECT_EQ(canvas.Log, QStringList{"TextRect(9,19,25,34,10,20,ab)"});
}

TEST_F(OnDevice, BrushPictures) {
    TVCLCanvasEml s(nullptr, &canvas, 10, 10, 96, false, ldtGdi);
    QImage tile(8, 4, QImage::Format_RGB32);
    tile.fill(Qt::red);
    s.SetBrushBitmap(tile, QStringLiteral("tile"));
    EXPECT_EQ(s.LastBrushBitmapName(), QStringLiteral("tile"));
    EXPECT_EQ(s.LastBrushImageWidth(), 8);
    EXPECT_FALSE(canvas.Brush().Bitmap.isNull());
    // Changing the style drops the picture and its stored size; on the in-memory image further
    // down, setting a colour does the same.
    s.Brush().SetStyle(bsClear);
    EXPECT_TRUE(canvas.Brush().Bitmap.isNull());
    EXPECT_EQ(s.LastBrushImageWidth(), 0);

    TVCLCanvasEml img(nullptr, nullptr, 10, 10, 96, false, ldtImage32);
    img.SetBrushImage32(tile, QStringLiteral("named"));
    // On this target the name passed with the picture is not kept, though its size is.
    EXPECT_TRUE(img.LastBrushBitmapName().isEmpty());
    EXPECT_EQ(img.LastBrushImageHeight(), 4);
    ASSERT_NE(img.Img32(), nullptr);
    EXPECT_TRUE(img.Img32()->HasBrushPicture());
    img.Brush().SetColor(clBlue);
    EXPECT_FALSE(img.Img32()->HasBrushPicture());
}

TEST(InMemoryTarget, DrawsWithoutADeviceAndCopiesOut) {
    TQKGraphicsGlobal global;
    TVCLCanvasEml s(&global, nullptr, TRect{0, 0, 100, 60}, 0, false, ldtDefault);
    ASSERT_EQ(s.LibDrawType(), ldtImage32);
    ASSERT_NE(s.Img32(), nullptr);
    EXPECT_EQ(s.Pixel(50, 30), clWhite);
    s.Pen().SetColor(clRed);
    s.Pen().SetWidth(3);
    s.Line(10, 30, 90, 30);
    EXPECT_EQ(s.Img32()->PenRGBColor(), clRed);
    EXPECT_DOUBLE_EQ(s.Img32()->PenWidthDPI(), 3);
    const QRgb mid = s.Img32()->Image().pixel(50, 30);
    EXPECT_GT(qRed(mid), 200);
    EXPECT_LT(qGreen(mid), 60);
    // Has to come before the arc below, whose top passes through this very point: 30 - 20 = 10.
    EXPECT_EQ(s.Pixel(50, 10), clWhite);

    s.Pen().SetColor(clBlue);
    s.DrawArc(50, 30, 20, -180, 180);
    // Somewhere along the upper half circle the arc is blue.
    int blue = 0;
    // The half circle is about 63 pixels long and the pen 3 wide, so more than 40 clearly blue
    // pixels leave room for blended edges. The limit on red keeps the earlier line out of the
    // count.
    for (int x = 25; x <= 75; ++x)
        for (int y = 5; y <= 32; ++y)
            if (qBlue(s.Img32()->Image().pixel(x, y)) > 200 && qRed(s.Img32()->Image().pixel(x, y)) < 80)
                ++blue;
    EXPECT_GT(blue, 40);

    QImage target(120, 80, QImage::Format_RGB32);
    target.fill(Qt::black);
    {
        // The block destroys the surface and then the device before the target's pixels are read.
        TQPainterCanvas device(&target);
        // The image lands at 10,10 of the target, so 5,5 stays black and 15,15 turns white.
        TVCLCanvasEml out(&global, &device, TRect{10, 10, 110, 70}, 0, false, ldtImage32);
        out.ClearBackground(clWhite);
        out.WriteToCanvas();
    }
    EXPECT_EQ(target.pixel(5, 5), qRgb(0, 0, 0));
    EXPECT_EQ(target.pixel(15, 15), qRgb(255, 255, 255));
}

TEST(Colours, DarkColours) {
    EXPECT_TRUE(CuloareInchisa(clBlack));
    // The border lies between 66 and 67 for equal channels; a single channel of 200 is already
    // enough not to be dark.
    EXPECT_TRUE(CuloareInchisa(0x424242));
    EXPECT_FALSE(CuloareInchisa(0x434343));
    EXPECT_FALSE(CuloareInchisa(0xC8));
    EXPECT_FALSE(CuloareInchisa(clWhite));
}

} // namespace

namespace {

TEST(PainterDevice, RectangleEdgesAndText) {
    QImage img(60, 40, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        TQPainterCanvas device(&img);
        TVCLCanvasEml s(nullptr, &device, 60, 40, 0, false, ldtGdi);
        s.Brush().SetStyle(bsClear);
        s.Rectangle(10, 10, 20, 20);
        s.Pen().SetColor(clRed);
        s.Line(30, 5, 50, 5);
    }
    // The right and bottom edges at 20 are drawn, nothing beyond them.
    for (const QPoint& p : {QPoint(10, 15), QPoint(20, 15), QPoint(15, 10), QPoint(15, 20)})
        EXPECT_EQ(img.pixel(p), qRgb(0, 0, 0)) << p.x() << "," << p.y();
    for (const QPoint& p : {QPoint(21, 15), QPoint(15, 21), QPoint(15, 15)})
        EXPECT_EQ(img.pixel(p), qRgb(255, 255, 255)) << p.x() << "," << p.y();
    EXPECT_EQ(img.pixel(40, 5), qRgb(255, 0, 0));

    QImage aa(60, 40, QImage::Format_RGB32);
    aa.fill(Qt::white);
    {
        TQPainterCanvas device(&aa);
        TVCLCanvasEml s(nullptr, &device, 60, 40, 0, false, ldtGdiPlus);
        // A width of 3 around Y 20.5 spans 19 to 22, so pixel row 20 is covered in full and must
        // be nearly black.
        s.Pen().SetWidth(3);
        s.Line(5.5f, 20.5f, 55.5f, 20.5f);
    }
    EXPECT_LT(qRed(aa.pixel(30, 20)), 60);
}

} // namespace
