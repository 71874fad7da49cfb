/*
 * Draws lines, shapes, text and brush pictures through one canvas class that passes a call on to a
 * DXF recording, an in-memory Img32 image, the anti-aliased Gp calls of a TZRCanvas or its plain
 * calls. The pen, brush and font objects keep their own values and also write them to the canvas
 * when there is one; copyToImg32 hands the stored values to the image just before it is drawn on
 * or measured with. The image stays inside an open update from its creation, and the output
 * methods at the end close that update, deliver the picture and open it again.
 */
#include "graphics/QKGraphics.h"

#include "foundation/FormuleDeCalcul.h"
#include "graphics/ZRDXF.h"
#include "platform/Exceptions.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace zr {

namespace {

// Nearest 64-bit integer, halves to even; 0 when it cannot be converted. The device takes
// the low 32 bits.
int deviceRound(double AValue) {
    // The bound lies just under 2^63, about 9.223e18, so the cast below cannot overflow, which
    // would be undefined behaviour.
    if (!std::isfinite(AValue) || std::abs(AValue) >= 9.2e18)
        return 0;
    const auto v = static_cast<qint64>(std::nearbyint(AValue));
    // Going through unsigned types drops the high half without a signed overflow: 4294967301,
    // which is 2^32 + 5, comes out as 5.
    return static_cast<int>(static_cast<quint32>(static_cast<quint64>(v)));
}

// One decimal first, then the whole number, halves to even.
int penPosRound(double AValue) {
    if (!std::isfinite(AValue))
        return 0;
    // The two steps can differ from a direct rounding: 3.46 becomes 3.5 and then 4, although the
    // nearest whole number is 3.
    return RoundToInt32(std::nearbyint(AValue * 10.0) / 10.0);
}

QList<QPoint> roundedPoints(const TArrayOfTPointF& APoints) {
    QList<QPoint> out;
    out.reserve(APoints.size());
    for (const QPointF& p : APoints)
        out.append(QPoint(deviceRound(p.x()), deviceRound(p.y())));
    return out;
}

// A style without an Img32 counterpart gives back ACurrent, so the image pen keeps the style it
// has.
TImg32PenStyle toImg32(TPenStyle AStyle, TImg32PenStyle ACurrent) {
    switch (AStyle) {
    case psSolid:
        return img32psSolid;
    case psDash:
        return img32psDash;
    case psDot:
        return img32psDot;
    case psDashDot:
        return img32psDashDot;
    case psDashDotDot:
        return img32psDashDotDot;
    case psClear:
        return img32psClear;
    default:
        return ACurrent;
    }
}

// Transparent white, used as a mark for "draws nothing". gpPenVisible and gpBrushVisible compare
// with exactly this value, so gpPen and gpBrush must use it for clear styles.
constexpr QRgb GpNothing = 0x00FFFFFFu;

} // namespace

// ---- pen, brush, font

bool TVCLPenEml::fromCanvas() const {
    // When the canvas itself is drawn on, its pen is what counts, so the getters also see changes
    // made to it directly. For a recording, the Img32 type or no canvas they answer from the
    // stored fields.
    const TVCLCanvasEml& c = *FQKCanvas;
    return !(c.recording() || c.FLibDrawType == ldtImage32 || !c.FCanvas);
}

TColor TVCLPenEml::Color() const {
    return fromCanvas() ? FQKCanvas->FCanvas->Pen().Color : FColor;
}

void TVCLPenEml::SetColor(TColor AValue) {
    // The field is set whatever the target is, because copyToImg32 and the getters outside canvas
    // drawing read it; the pen's other setters do the same.
    FColor = AValue;
    if (!FQKCanvas->recording() && FQKCanvas->FCanvas)
        FQKCanvas->FCanvas->Pen().Color = AValue;
}

TPenMode TVCLPenEml::Mode() const {
    return fromCanvas() ? FQKCanvas->FCanvas->Pen().Mode : FMode;
}

void TVCLPenEml::SetMode(TPenMode AValue) {
    FMode = AValue;
    if (!FQKCanvas->recording() && FQKCanvas->FCanvas)
        FQKCanvas->FCanvas->Pen().Mode = AValue;
}

TPenStyle TVCLPenEml::Style() const {
    return fromCanvas() ? FQKCanvas->FCanvas->Pen().Style : FStyle;
}

void TVCLPenEml::SetStyle(TPenStyle AValue) {
    FStyle = AValue;
    if (!FQKCanvas->recording() && FQKCanvas->FCanvas)
        FQKCanvas->FCanvas->Pen().Style = AValue;
}

int TVCLPenEml::Width() const {
    return fromCanvas() ? FQKCanvas->FCanvas->Pen().Width : FWidth;
}

void TVCLPenEml::SetWidth(int AValue) {
    // Width 0 is turned into 1 before it is stored, so the field and the canvas pen hold the same
    // value.
    if (AValue == 0)
        AValue = 1;
    FWidth = AValue;
    if (!FQKCanvas->recording() && FQKCanvas->FCanvas)
        FQKCanvas->FCanvas->Pen().Width = AValue;
}

bool TVCLBrushEml::fromCanvas() const {
    // Unlike the pen's test, this one does not look at the drawing type: with a canvas behind an
    // Img32 image the getters read the canvas brush, while copyToImg32 takes the fields.
    return !(FQKCanvas->recording() || !FQKCanvas->FCanvas);
}

TColor TVCLBrushEml::Color() const {
    return fromCanvas() ? FQKCanvas->FCanvas->Brush().Color : FColor;
}

void TVCLBrushEml::SetColor(TColor AValue) {
    TVCLCanvasEml& c = *FQKCanvas;
    if (c.isNone())
        return;
    FColor = AValue;
    if (!c.recording() && c.FCanvas)
        c.FCanvas->Brush().Color = AValue;
    // A plain colour replaces the picture on the image brush. FLastBrushImg32 is left as it is, so
    // SetLastBrushBitmap can put that picture back.
    if (c.image32())
        c.FImg32->SetBrushImg32(QImage());
}

TBrushStyle TVCLBrushEml::Style() const {
    return fromCanvas() ? FQKCanvas->FCanvas->Brush().Style : FStyle;
}

void TVCLBrushEml::SetStyle(TBrushStyle AValue) {
    TVCLCanvasEml& c = *FQKCanvas;
    FStyle = AValue;
    // The pictures have to go as well, since gpBrush puts a texture before the style and would go
    // on filling with it.
    if (AValue == bsClear)
        c.ResetBrushBitmap();
    if (!c.recording() && c.FCanvas)
        c.FCanvas->Brush().Style = AValue;
}

// Starts from the font the canvas already has. It reads the canvas at once, so construct must have
// set FCanvas and chosen the target before it creates this object.
TVCLFontEml::TVCLFontEml(TVCLCanvasEml* ACanvas) : FQKCanvas(ACanvas) {
    if (!ACanvas->recording() && ACanvas->FCanvas) {
        const TCanvasFont& f = ACanvas->FCanvas->Font();
        FName = f.Name;
        FSize = f.Size;
        FStyle = f.Style;
        FColor = f.Color;
    }
}

bool TVCLFontEml::fromCanvas() const {
    const TVCLCanvasEml& c = *FQKCanvas;
    // The test is for the image itself and not for the drawing type: an Img32 canvas built with an
    // empty rectangle has no image, so its font is still read from FCanvas.
    return !(c.recording() || !c.FCanvas || c.FImg32);
}

TColor TVCLFontEml::Color() const {
    return fromCanvas() ? FQKCanvas->FCanvas->Font().Color : FColor;
}

void TVCLFontEml::SetColor(TColor AValue) {
    FColor = AValue;
    if (FQKCanvas->FCanvas)
        FQKCanvas->FCanvas->Font().Color = AValue;
    if (FQKCanvas->FImg32)
        FQKCanvas->FImg32->SetFontRGBColor(AValue);
}

QString TVCLFontEml::Name() const {
    return fromCanvas() ? FQKCanvas->FCanvas->Font().Name : FName;
}

void TVCLFontEml::SetName(const QString& AValue) {
    // An empty name is ignored, and so is the one already stored. The comparison uses the field,
    // not what the canvas font holds at the moment.
    if (AValue.isEmpty() || AValue == FName)
        return;
    FName = AValue;
    if (FQKCanvas->FCanvas)
        FQKCanvas->FCanvas->Font().Name = AValue;
}

int TVCLFontEml::Size() const {
    return fromCanvas() ? FQKCanvas->FCanvas->Font().Size : FSize;
}

void TVCLFontEml::SetSize(int AValue) {
    if (AValue == FSize)
        return;
    FSize = AValue;
    if (FQKCanvas->FCanvas)
        FQKCanvas->FCanvas->Font().Size = AValue;
}

TFontStyles TVCLFontEml::Style() const {
    return fromCanvas() ? FQKCanvas->FCanvas->Font().Style : FStyle;
}

void TVCLFontEml::SetStyle(TFontStyles AValue) {
    if (AValue == FStyle)
        return;
    FStyle = AValue;
    if (FQKCanvas->FCanvas)
        FQKCanvas->FCanvas->Font().Style = AValue;
}

void TVCLFontEml::Assign(const TCanvasFont& AFont) {
    if (FQKCanvas->recording() || !FQKCanvas->FCanvas)
        return;
    // The canvas takes the font first, then the fields follow, so that the next copyToImg32 gives
    // the image the same font. While recording, or without a canvas, nothing changes.
    FQKCanvas->FCanvas->Font() = AFont;
    FColor = AFont.Color;
    FName = AFont.Name;
    FSize = AFont.Size;
    FStyle = AFont.Style;
}

TZRCanvas* TVCLFontEml::Canvas() const {
    return FQKCanvas->FCanvas;
}

TCanvasFont TVCLFontEml::Font() const {
    return FQKCanvas->FCanvas ? FQKCanvas->FCanvas->Font() : TCanvasFont{};
}

// ---- construction

TVCLCanvasEml::TVCLCanvasEml(TQKGraphicsGlobal* AQKGraphicsGlobal, TZRCanvas* ACanvas, const TRect& ARect,
                             int DPI, bool AUseDXF, TLibDrawType ALibDrawType) {
    construct(AQKGraphicsGlobal, ACanvas, ARect, DPI, AUseDXF, ALibDrawType);
}

TVCLCanvasEml::TVCLCanvasEml(TQKGraphicsGlobal* AQKGraphicsGlobal, TZRCanvas* ACanvas, int AWidth,
                             int AHeight, int DPI, bool AUseDXF, TLibDrawType ALibDrawType) {
    construct(AQKGraphicsGlobal, ACanvas, TRect{0, 0, AWidth, AHeight}, DPI, AUseDXF, ALibDrawType);
}

// Makes a second canvas that draws on the image of the first without owning it, so the first must
// outlive it whenever there is an image. The empty rectangle keeps construct from creating another
// image. Pen, brush and font are new objects with their own settings; they reach the shared image
// at the next drawing call, through copyToImg32.
TVCLCanvasEml::TVCLCanvasEml(TVCLCanvasEml& AVCLCanvas) {
    construct(AVCLCanvas.FQKGraphicsGlobal, AVCLCanvas.FCanvas, TRect{}, AVCLCanvas.FCanvasDPI,
              AVCLCanvas.FUseDXF, AVCLCanvas.FLibDrawType);
    FParentImg32 = true;
    FOwnImg32.reset();
    FImg32 = AVCLCanvas.FImg32;
    FBackgroundColor = AVCLCanvas.FBackgroundColor;
}

void TVCLCanvasEml::construct(TQKGraphicsGlobal* AQKGraphicsGlobal, TZRCanvas* ACanvas, const TRect& ARect,
                              int DPI, bool AUseDXF, TLibDrawType ALibDrawType) {
    FQKGraphicsGlobal = AQKGraphicsGlobal;
    FCanvas = ACanvas;
    // A metafile ignores the requested type: it gets Gp drawing if that is the default and plain
    // calls otherwise, so it is not drawn through an image.
    if (ACanvas && ACanvas->IsMetafile())
        FLibDrawType = DefaultLibDrawType == ldtGdiPlus ? ldtGdiPlus : ldtGdi;
    else
        FLibDrawType = ALibDrawType == ldtDefault ? DefaultLibDrawType : ALibDrawType;
    FX = 0;
    FY = 0;
    FUseDXF = AUseDXF;
    FRect = ARect;
    FBackgroundColor = clWhite;
    FReady = true;
    // An explicit DPI wins; a recording or a missing canvas counts as 96, and otherwise the canvas
    // is asked.
    if (DPI != 0)
        FCanvasDPI = DPI;
    else if (AUseDXF || !ACanvas)
        FCanvasDPI = 96;
    else
        FCanvasDPI = ACanvas->LogicalDpiX();
    // 96 DPI gives 1.0 and 72 DPI gives 0.75; FontSizeMul applies the factor.
    FFontScale = static_cast<float>(FCanvasDPI / 96.0);
    if (FUseDXF) {
        FDXFCanvas = std::make_unique<TZRDXF>(true);
    } else if (FLibDrawType == ldtGdiPlus) {
        // The anti-aliased calls go to the same canvas; without one the surface has nothing to paint on.
        FGPReady = ACanvas != nullptr;
    } else if (FLibDrawType == ldtImage32 && ARect.Width() > 0) {
        FOwnImg32 = std::make_unique<TImg32Canvas>(
            ARect, FCanvasDPI, AQKGraphicsGlobal ? AQKGraphicsGlobal->Img32FontManager() : nullptr);
        FImg32 = FOwnImg32.get();
        // The update opened here stays open while drawing goes on. WriteToCanvas, SaveToStream and
        // SaveToFile rely on this when they begin with EndUpdate.
        FImg32->BeginUpdate();
    }
    // These three keep a pointer to this canvas and look at its targets, so they come after the
    // targets are set up and before copyToImg32, which reads all of them.
    FQKPen = std::make_unique<TVCLPenEml>(this);
    FQKBrush = std::make_unique<TVCLBrushEml>(this);
    FQKFont = std::make_unique<TVCLFontEml>(this);
    FQKFont->SetName(QStringLiteral("Arial"));
    // Takes off any picture left on the canvas brush by earlier use, so that drawing starts with a
    // plain brush.
    ResetBrushBitmap();
    if (FImg32)
        copyToImg32();
}

TVCLCanvasEml::~TVCLCanvasEml() = default;

// Adds the three low bytes, the colour channels, and calls a sum under 200 dark: 64 + 64 + 64 =
// 192 is dark, 67 + 67 + 67 = 201 is not. The high byte is ignored.
bool CuloareInchisa(TColor AColor) {
    const auto c = static_cast<quint32>(AColor);
    return (c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF) < 200;
}

// ---- state passed to the targets

void TVCLCanvasEml::copyToImg32() {
    TImg32Canvas& b = *FImg32;
    b.SetPenWidth(FQKPen->FWidth);
    b.SetPenRGBColor(FQKPen->FColor);
    b.SetPenStyle(toImg32(FQKPen->FStyle, b.PenStyle()));
    // pmNot is the one mode carried over; the others draw as a plain copy.
    b.SetPenMode(FQKPen->FMode == pmNot ? img32pmNot : img32pmCopy);
    // With a clear style the image keeps its former brush colour and alpha, which are sent again
    // once the style is no longer clear.
    if (FQKBrush->FStyle == bsClear) {
        b.SetBrushStyle(img32bsClear);
    } else {
        b.SetBrushStyle(img32btSolid);
        b.SetBrushRGBColor(FQKBrush->FColor);
        b.SetBrushAlpha(FQKBrush->FAlpha);
    }
    b.SetFontRGBColor(FQKFont->FColor);
    if (!FQKFont->FName.isEmpty())
        b.SetFontName(FQKFont->FName);
    b.SetFontSize(FQKFont->FSize);
    b.SetVCLFontStyle(FQKFont->FStyle);
}

// Builds the Gp pen from the canvas pen, not from the stored fields. It uses FCanvas without a
// test, so it is called just in branches where gdiPlusActive holds. The dash lists alternate drawn
// and empty lengths: 6, 3, 3, 3 is a dash, a gap, a dot and a gap.
TGpPen TVCLCanvasEml::gpPen() const {
    const TCanvasPen& p = FCanvas->Pen();
    TGpPen pen;
    pen.Width = p.Width;
    pen.Color = ColorToArgb(p.Color);
    switch (p.Style) {
    case psDash:
        pen.Dash = {6, 3};
        break;
    case psDot:
        pen.Dash = {3, 3};
        break;
    case psDashDot:
        pen.Dash = {6, 3, 3, 3};
        break;
    case psDashDotDot:
        pen.Dash = {6, 3, 3, 3, 3, 3};
        break;
    case psClear:
        pen.Color = GpNothing;
        break;
    default:
        break;
    }
    return pen;
}

TGpBrush TVCLCanvasEml::gpBrush() const {
    TGpBrush brush;
    // The order of the cases matters: a picture wins over colour and style, and FGPTexture must be
    // set as well, so a stored bitmap alone does not change the fill.
    if (FGPTexture && !FLastBrushBitmap.isNull()) {
        brush.BrushKind = TGpBrush::Texture;
        brush.TextureImage = FLastBrushBitmap;
        return brush;
    }
    const TCanvasBrush& b = FCanvas->Brush();
    if (b.Style == bsClear) {
        brush.Color = GpNothing;
    } else if (b.Style == bsCross) {
        brush.BrushKind = TGpBrush::Hatch;
        brush.Color = ColorToArgb(b.Color);
        // The gaps between the hatch lines stay transparent, so what was drawn before shows
        // through.
        brush.BackColor = GpNothing;
    } else {
        brush.Color = ColorToArgb(b.Color);
    }
    return brush;
}

bool TVCLCanvasEml::gpPenVisible(const TGpPen& APen) {
    return APen.Color != GpNothing;
}

bool TVCLCanvasEml::gpBrushVisible(const TGpBrush& ABrush) {
    // The mark counts for solid brushes alone; a hatch or texture carries its look in other
    // members and is painted whatever Color holds.
    return !(ABrush.BrushKind == TGpBrush::Solid && ABrush.Color == GpNothing);
}

// ---- drawing

void TVCLCanvasEml::MoveTo(float X, float Y) {
    if (isNone())
        return;
    // FX and FY keep the position unrounded. LineTo starts from them in a recording and in Gp
    // drawing, while the canvas gets whole pixels.
    FX = X;
    FY = Y;
    if (recording())
        return;
    if (image32())
        FImg32->MoveTo(X, Y);
    else if (FCanvas)
        FCanvas->MoveTo(deviceRound(X), deviceRound(Y));
}

void TVCLCanvasEml::LineTo(float X, float Y) {
    if (isNone())
        return;
    if (recording()) {
        FDXFCanvas->DrawLINE(FX, FY, X, Y);
        FX = X;
        FY = Y;
    } else if (gdiPlusActive()) {
        const TGpPen pen = gpPen();
        if (gpPenVisible(pen))
            FCanvas->GpDrawLine(pen, FX, FY, X, Y);
        // GpDrawLine gets both ends as arguments, so the canvas pen is moved by hand. PenPos asks
        // the canvas and would otherwise still give the start; the move is made for an invisible
        // pen too.
        FCanvas->MoveTo(deviceRound(X), deviceRound(Y));
        FX = X;
        FY = Y;
    } else if (image32()) {
        // The image does not follow the pen object by itself, so its state is refreshed before the
        // line is drawn.
        copyToImg32();
        FImg32->LineTo(X, Y);
    } else if (FCanvas) {
        FCanvas->LineTo(deviceRound(X), deviceRound(Y));
    }
}

void TVCLCanvasEml::Line(float X1, float Y1, float X2, float Y2) {
    if (isNone())
        return;
    if (recording()) {
        FDXFCanvas->DrawLINE(X1, Y1, X2, Y2);
    } else if (gdiPlusActive()) {
        const TGpPen pen = gpPen();
        if (gpPenVisible(pen))
            FCanvas->GpDrawLine(pen, X1, Y1, X2, Y2);
        FCanvas->MoveTo(deviceRound(X1), deviceRound(Y1));
        FX = X2;
        FY = Y2;
    } else if (image32()) {
        copyToImg32();
        FImg32->MoveTo(X1, Y1);
        FImg32->LineTo(X2, Y2);
    } else if (FCanvas) {
        FCanvas->MoveTo(deviceRound(X1), deviceRound(Y1));
        FCanvas->LineTo(deviceRound(X2), deviceRound(Y2));
    }
}

void TVCLCanvasEml::Line(QPoint P1, QPoint P2) {
    Line(static_cast<float>(P1.x()), static_cast<float>(P1.y()), static_cast<float>(P2.x()),
         static_cast<float>(P2.y()));
}

void TVCLCanvasEml::LinieIngrosata(float X, float Y) {
    if (isNone())
        return;
    if (image32()) {
        LineTo(X, Y);
        return;
    }
    const TPenStyle style = FQKPen->Style();
    if (FCanvasDPI > 96 && style != psSolid && style != psClear) {
        // Dashes one by one: devices above 96 DPI draw the pen's own dashes too short to see.
        const double x0 = FX;
        const double y0 = FY;
        const double len = Distanta(x0, y0, X, Y);
        // One step, a dash and its gap, is 5 pixels at 96 DPI and 10 at 192. There a line of 95
        // gives q = 9.5 and so 9 steps of about 10.6, stretched to fill the length, with the first
        // third of a step drawn.
        const double dash = FCanvasDPI / 96.0 * 5.0;
        const double q = len / dash;
        // The small addition lets a quotient that lands a hair under a whole number, such as
        // 2.99999999999, count as 3. An infinite or undefined quotient gives no steps.
        const double n = std::isfinite(q) ? std::floor(q + 1e-10) : 0.0;
        // A bounded count: a line across a huge distance must not hang the caller.
        const int count = static_cast<int>(std::min(n, 100000.0));
        // Guards the divisions below: a line shorter than one step has count 0 and draws no dash.
        if (count > 0) {
            const double dx = (X - x0) / count;
            const double dy = (Y - y0) / count;
            for (int k = 0; k < count; ++k) {
                MoveTo(static_cast<float>(deviceRound(x0 + k * dx)),
                       static_cast<float>(deviceRound(y0 + k * dy)));
                LineTo(static_cast<float>(deviceRound(x0 + k * dx + dx / 3)),
                       static_cast<float>(deviceRound(y0 + k * dy + dy / 3)));
            }
        }
        // The last dash stops two thirds of a step before the end, so the position is set to the
        // requested point for the next line to continue from.
        FX = X;
        FY = Y;
        return;
    }
    const int w = FQKPen->Width();
    if (style != psSolid && w > 1) {
        // A basic GDI pen shows dash styles at width 1 and not above, so the width is lowered for
        // the calls below and put back after them.
        FQKPen->SetWidth(1);
        const QPoint p = PenPos();
        for (int i = 0; i < w; ++i) {
            if (X != static_cast<float>(p.x()))
                LineTo(X + i, Y);
            else
                LineTo(X, Y + i);
        }
        FQKPen->SetWidth(w);
        return;
    }
    LineTo(X, Y);
}

void TVCLCanvasEml::gdiRectangle(int X1, int Y1, int X2, int Y2) {
    // The device leaves out the right and bottom edges; one more pixel draws them.
    if (X1 != X2) {
        // The corners may come in either order, and the larger coordinate is the one that grows: 4
        // and 10 become 4 and 11, and 10 and 4 become 11 and 4. Equal coordinates stay equal, so a
        // rectangle without width gains none.
        if (X1 > X2)
            ++X1;
        else
            ++X2;
    }
    if (Y1 != Y2) {
        if (Y1 > Y2)
            ++Y1;
        else
            ++Y2;
    }
    FCanvas->Rectangle(X1, Y1, X2, Y2);
}

void TVCLCanvasEml::Rectangle(int X1, int Y1, int X2, int Y2) {
    if (isNone())
        return;
    if (recording()) {
        FDXFCanvas->DrawPOLYLINE({QPointF(X1, Y1), QPointF(X2, Y1), QPointF(X2, Y2), QPointF(X1, Y2)}, 1);
    } else if (image32()) {
        copyToImg32();
        FImg32->Rectangle(X1, Y1, X2, Y2);
    } else if (FCanvas) {
        gdiRectangle(X1, Y1, X2, Y2);
    }
}

void TVCLCanvasEml::RectangleMinMax(int X1, int Y1, int X2, int Y2) {
    Rectangle(std::min(X1, X2), std::min(Y1, Y2), std::max(X1, X2), std::max(Y1, Y2));
}

void TVCLCanvasEml::FillRect(const TRect& ARect) {
    if (isNone() || recording())
        return;
    if (FCanvas)
        FCanvas->FillRect(ARect);
}

void TVCLCanvasEml::Ellipse(int X1, int Y1, int X2, int Y2) {
    if (isNone() || recording())
        return;
    if (gdiPlusActive()) {
        const QRectF r(X1, Y1, X2 - X1, Y2 - Y1);
        const TGpBrush brush = gpBrush();
        // The fill goes first, so that the outline drawn after it stays whole on top.
        if (gpBrushVisible(brush))
            FCanvas->GpFillEllipse(brush, r);
        const TGpPen pen = gpPen();
        if (gpPenVisible(pen))
            FCanvas->GpDrawEllipse(pen, r);
    } else if (image32()) {
        copyToImg32();
        FImg32->Ellipse(X1, Y1, X2, Y2);
    } else if (FCanvas) {
        FCanvas->Ellipse(X1, Y1, X2, Y2);
    }
}

void TVCLCanvasEml::Circle(double X, double Y, double Radius) {
    if (isNone())
        return;
    if (recording()) {
        FDXFCanvas->DrawCIRCLE(X, Y, Radius);
        return;
    }
    // The edges are rounded one by one, halves to even: centre 10 with radius 2.5 gives 7.5 and
    // 12.5, hence 8 and 12, a width of 4 and not 5.
    Ellipse(deviceRound(X - Radius), deviceRound(Y - Radius), deviceRound(X + Radius),
            deviceRound(Y + Radius));
}

void TVCLCanvasEml::Arc(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4, float XC, float YC,
                        float Radius) {
    Q_UNUSED(Radius);
    if (isNone() || recording())
        return;
    if (gdiPlusActive()) {
        // The point 100 to the right of the centre stands for the horizontal direction. Gp drawing
        // takes a start angle and a sweep in degrees, so a1 is measured from the horizontal and a2
        // between the two end points.
        const double a1 = UnghiLaPunct(XC, YC, X4, Y4, XC + 100.0, YC);
        const double a2 = UnghiLaPunct(XC, YC, X3, Y3, X4, Y4);
        const TGpPen pen = gpPen();
        if (gpPenVisible(pen))
            FCanvas->GpDrawArc(pen, QRectF(X1, Y1, X2 - X1, Y2 - Y1), a1, a2);
    } else if (image32()) {
        // The image takes two angles in radians, both measured from the horizontal, instead of a
        // start and a sweep.
        const double toRad = std::numbers::pi / 180.0;
        const double a1 = UnghiLaPunct(XC, YC, X4, Y4, XC + 100.0, YC) * toRad;
        const double a3 = UnghiLaPunct(XC, YC, X3, Y3, XC + 100.0, YC) * toRad;
        copyToImg32();
        FImg32->Arc(X1, Y1, X2, Y2, a1, a3);
    } else if (FCanvas) {
        FCanvas->Arc(X1, Y1, X2, Y2, X3, Y3, X4, Y4);
    }
}

// Walks the arc from its end back to its start: start 30 with sweep 60 begins at 90 and runs by
// -60. DrawArc has already turned away a radius of 0, by which delta would divide.
void TVCLCanvasEml::arcOnPolyline(double XC, double YC, double Radius, double StartAngle, double SweepAngle) {
    if (image32()) {
        TArrayOfTPointF pts;
        ArcInPuncteF(pts, XC, YC, Radius, StartAngle + SweepAngle, -SweepAngle);
        copyToImg32();
        FImg32->PolylineF(pts);
    } else if (FCanvas) {
        // Starting one pixel of arc early closes the gap the device leaves at the last point.
        const double delta = 360.0 / (2.0 * std::numbers::pi * Radius);
        TArrayOfTPoint pts;
        ArcInPuncte(pts, XC, YC, Radius, StartAngle + SweepAngle - delta, -SweepAngle);
        FCanvas->Polyline(pts);
    }
}

void TVCLCanvasEml::DrawArc(double XC, double YC, double Radius, double StartAngle, double SweepAngle) {
    if (isNone() || Radius == 0)
        return;
    // Far outside any device (or no number at all): nothing that could be seen.
    for (double v : {XC, YC, Radius, StartAngle, SweepAngle})
        if (!std::isfinite(v) || std::abs(v) > 1e30)
            return;
    if (recording()) {
        // Screen angles grow with y pointing down and DXF angles with y pointing up, so the signs
        // are turned and the ends swapped: start 30 with sweep 60 is recorded from -90 to -30.
        FDXFCanvas->DrawARC(XC, YC, Radius, -StartAngle - SweepAngle, -StartAngle);
        return;
    }
    arcOnPolyline(XC, YC, Radius, StartAngle, SweepAngle);
}

void TVCLCanvasEml::DrawDXFArc(double XC, double YC, double Radius, double StartAngle, double SweepAngle,
                               double SAngle, double EAngle) {
    if (isNone())
        return;
    if (recording()) {
        // The same mirroring, written as 360 minus the angle: SAngle 30 and EAngle 90 are recorded
        // from 270 to 330. These two angles serve the recording; on the other targets StartAngle
        // and SweepAngle are used.
        FDXFCanvas->DrawARC(XC, YC, Radius, 360 - EAngle, 360 - SAngle);
        return;
    }
    DrawArc(XC, YC, Radius, StartAngle, SweepAngle);
}

void TVCLCanvasEml::Chord(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) {
    if (isNone() || recording() || !FCanvas)
        return;
    FCanvas->Chord(X1, Y1, X2, Y2, X3, Y3, X4, Y4);
}

void TVCLCanvasEml::Pie(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) {
    if (isNone() || recording() || !FCanvas)
        return;
    FCanvas->Pie(X1, Y1, X2, Y2, X3, Y3, X4, Y4);
}

void TVCLCanvasEml::Polygon(const TArrayOfTPoint& APoints) {
    TArrayOfTPointF pts;
    pts.reserve(APoints.size());
    for (const QPoint& p : APoints)
        pts.append(QPointF(p));
    PolygonF(pts);
}

void TVCLCanvasEml::PolygonF(const TArrayOfTPointF& APoints) {
    // Fewer than three points enclose no area, so nothing is drawn or recorded for them.
    if (isNone() || APoints.size() <= 2)
        return;
    if (recording()) {
        FDXFCanvas->DrawPOLYLINE(APoints, 1);
    } else if (gdiPlusActive()) {
        const QPolygonF poly(APoints);
        const TGpBrush brush = gpBrush();
        if (gpBrushVisible(brush))
            FCanvas->GpFillPolygon(brush, poly);
        const TGpPen pen = gpPen();
        if (gpPenVisible(pen))
            FCanvas->GpDrawPolygon(pen, poly);
    } else if (image32()) {
        copyToImg32();
        FImg32->PolygonF(APoints);
    } else if (FCanvas) {
        FCanvas->Polygon(roundedPoints(APoints));
    }
}

void TVCLCanvasEml::Polyline(const TArrayOfTPoint& APoints) {
    if (isNone() || recording())
        return;
    if (image32()) {
        copyToImg32();
        FImg32->Polyline(APoints);
    } else if (FCanvas) {
        FCanvas->Polyline(APoints);
    }
}

void TVCLCanvasEml::TextOut(int X, int Y, const QString& AText) {
    if (isNone() || AText.isEmpty())
        return;
    if (recording()) {
        const int size = FQKFont->Size();
        // Y is the top of the text, but a DXF text stands on its baseline, so the recorded point
        // lies one font size lower: Y 100 with size 12 is written at 112.
        FDXFCanvas->DrawTEXT(X, Y + size, size, AText);
    } else if (image32()) {
        copyToImg32();
        FImg32->TextOut(X, Y, AText);
    } else if (FCanvas) {
        FCanvas->TextOut(X, Y, AText);
    }
}

void TVCLCanvasEml::TextRect(const TRect& ARect, int X, int Y, const QString& AText) {
    if (isNone() || AText.isEmpty() || recording())
        return;
    if (image32()) {
        copyToImg32();
        FImg32->TextRect(ARect, X, Y, AText);
    } else if (FCanvas) {
        FCanvas->TextRect(ARect, X, Y, AText);
    }
}

void TVCLCanvasEml::CanvasTextRect(int X, int Y, const QString& S) {
    const int w = TextWidth(S);
    const int h = TextHeight(S);
    // Leaves one pixel free around the measured text, so that strokes touching its edge are not
    // cut: X 10 with width 50 gives a rectangle from 9 to 61.
    TextRect(TRect{X - 1, Y - 1, X - 1 + w + 2, Y - 1 + h + 2}, X, Y, S);
}

void TVCLCanvasEml::AfiseazaTextRotit90(int DepXText, int DepYText, const QString& S,
                                        bool swCoordonateCentru) {
    if (isNone() || recording())
        return;
    if (image32()) {
        copyToImg32();
        FImg32->AfiseazaTextRotit90(DepXText, DepYText, S, swCoordonateCentru);
        return;
    }
    if (!FCanvas)
        return;
    int x = DepXText;
    int y = DepYText;
    if (swCoordonateCentru) {
        const double w = FCanvas->TextWidth(S);
        const double h = FCanvas->TextHeight(S);
        // Turned by 90 degrees, the text is as wide as its height and runs upwards from its start,
        // so x goes left by half the height and y down by half the width. Centre 100, 100 with w
        // 40 and h 16 gives 93, 120.
        x = deviceRound(DepXText - h / 2) + 1;
        y = deviceRound(w / 2 + DepYText);
    }
    const TCanvasFont& f = FCanvas->Font();
    // A point is 1/72 inch, so size 9 at 96 DPI is 12 pixels high.
    const int pixelHeight = deviceRound(f.Size * FCanvas->LogicalDpiY() / 72.0);
    FCanvas->TextOutRotated90(x, y, S, f.Style.contains(fsBold), pixelHeight);
}

int TVCLCanvasEml::TextWidth(const QString& AText) {
    if (isNone())
        return 0;
    // A recording has no device to measure with, so the width is an estimate of one font size a
    // character: size 10 with 4 characters gives 40. TextHeight likewise takes one and a half
    // sizes.
    if (recording())
        return FQKFont->Size() * static_cast<int>(AText.size());
    if (image32()) {
        copyToImg32();
        return FImg32->TextWidth(AText);
    }
    return FCanvas ? FCanvas->TextWidth(AText) : 0;
}

int TVCLCanvasEml::TextHeight(const QString& AText) {
    if (isNone())
        return 0;
    if (recording())
        return RoundToInt32(FQKFont->Size() * 1.5);
    if (image32()) {
        copyToImg32();
        return FImg32->TextHeight(AText);
    }
    return FCanvas ? FCanvas->TextHeight(AText) : 0;
}

TColor TVCLCanvasEml::Pixel(int X, int Y) {
    // The 0 given when there is nothing to read is also the value of black, so a caller cannot
    // tell the two apart.
    if (isNone() || recording())
        return 0;
    if (image32())
        return FImg32->GetPixel(X, Y);
    return FCanvas ? FCanvas->GetPixel(X, Y) : 0;
}

void TVCLCanvasEml::SetPixel(int X, int Y, TColor AColor) {
    if (isNone() || recording())
        return;
    if (image32())
        FImg32->SetPixel(X, Y, AColor);
    else if (FCanvas)
        FCanvas->SetPixel(X, Y, AColor);
}

void TVCLCanvasEml::ClearBackground(TColor AColor) {
    FBackgroundColor = AColor;
    if (isNone())
        return;
    if (FImg32) {
        FImg32->Clear(AColor);
    } else if (FCanvas && !recording()) {
        // The canvas brush is borrowed for the fill and its style and colour are put back, so the
        // next shape is drawn as before. The area is FRect, which SetSize and SetRect change.
        TCanvasBrush& b = FCanvas->Brush();
        const TBrushStyle style = b.Style;
        const TColor color = b.Color;
        b.Style = bsSolid;
        b.Color = AColor;
        FCanvas->FillRect(FRect);
        b.Style = style;
        b.Color = color;
    }
}

void TVCLCanvasEml::SetSize(int AWidth, int AHeight, TColor AColor) {
    FRect = TRect{0, 0, AWidth, AHeight};
    if (FLibDrawType == ldtImage32 && FImg32)
        FImg32->SetSize(AWidth, AHeight, AColor);
}

void TVCLCanvasEml::SetRect(const TRect& ARect) {
    FRect = ARect;
    if (FLibDrawType == ldtImage32 && FImg32)
        FImg32->SetRect(ARect);
}

void TVCLCanvasEml::SetCanvasDPI(int AValue) {
    FCanvasDPI = AValue;
    if (FImg32)
        FImg32->SetCanvasDPI(AValue);
}

double TVCLCanvasEml::FontSizeMul(double AFontSize) const {
    // Sizes are scaled at 96 DPI and below: 10 becomes 7.5 at 72 DPI but stays 10 at 144.
    return FCanvasDPI <= 96 ? AFontSize * FFontScale : AFontSize;
}

void TVCLCanvasEml::SetTextAlign(TAlignment Aliniere) {
    if (isNone() || recording() || !FCanvas)
        return;
    // Just the right-alignment bit is changed, so other alignment flags set on the canvas survive.
    // Any other alignment value leaves the flags as they are.
    if (Aliniere == taLeftJustify)
        FCanvas->SetTextAlign(FCanvas->TextAlign() & ~TZRCanvas::TextAlignRight);
    else if (Aliniere == taRightJustify)
        FCanvas->SetTextAlign(FCanvas->TextAlign() | TZRCanvas::TextAlignRight);
}

int TVCLCanvasEml::TextFlags() const {
    if (isNone() || recording() || FLibDrawType == ldtImage32 || !FCanvas)
        return 0;
    return FCanvas->TextFlags();
}

void TVCLCanvasEml::SetTextFlags(int AValue) {
    if (isNone() || recording() || FLibDrawType == ldtImage32 || !FCanvas)
        return;
    FCanvas->SetTextFlags(AValue);
}

int TVCLCanvasEml::CopyMode() const {
    return (recording() || !FCanvas) ? 0 : FCanvas->CopyMode();
}

void TVCLCanvasEml::SetCopyMode(int AValue) {
    if (!recording() && FCanvas)
        FCanvas->SetCopyMode(AValue);
}

quintptr TVCLCanvasEml::HandleDC() const {
    // A recording has no device handle to give, so this throws where the drawing methods would
    // quietly return.
    if (recording())
        throw Exception(QStringLiteral("TVCLCanvasEml.GetHandle - DXFInitializat=True"));
    return FCanvas ? FCanvas->Handle() : 0;
}

QPoint TVCLCanvasEml::PenPos() const {
    // The position is asked from whoever tracks it: the image or the canvas keeps its own, while a
    // recording, or a surface with neither, has just FX and FY.
    if (recording())
        return QPoint(penPosRound(FX), penPosRound(FY));
    if (FLibDrawType == ldtImage32 && FImg32) {
        const QPointF p = FImg32->PenPos();
        return QPoint(penPosRound(p.x()), penPosRound(p.y()));
    }
    return FCanvas ? FCanvas->PenPos() : QPoint(penPosRound(FX), penPosRound(FY));
}

void TVCLCanvasEml::SetPenPos(QPoint APos) {
    // All holders of the position are set together, whatever the target, so that LineTo and PenPos
    // agree afterwards.
    FX = static_cast<float>(APos.x());
    FY = static_cast<float>(APos.y());
    if (FCanvas)
        FCanvas->SetPenPos(APos);
    if (FLibDrawType == ldtImage32 && FImg32)
        FImg32->SetPenPos(APos.x(), APos.y());
}

// ---- brush pictures

void TVCLCanvasEml::SetBrushBitmap(const QImage& ABmp, const QString& ABmpName) {
    FLastBrushBitmap = ABmp;
    FLastBrushBitmapName = ABmpName;
    // The picture is stored before this call because SetLastBrushBitmap reads it from the field.
    // An empty picture means going back to a plain brush.
    if (!ABmp.isNull())
        SetLastBrushBitmap();
    else
        ResetBrushBitmap();
}

void TVCLCanvasEml::SetBrushImage32(const QImage& AImg32, const QString& ABmpName) {
    Q_UNUSED(ABmpName);
    FLastBrushImg32 = AImg32;
    FLastBrushBitmapName.clear();
    if (image32())
        FImg32->SetBrushImg32(AImg32);
}

void TVCLCanvasEml::SetBrushImage32Offset(QPoint AOffset) {
    if (image32())
        FImg32->SetBrushOffSet(AOffset);
}

void TVCLCanvasEml::SetLastBrushBitmap() {
    if (recording())
        return;
    // The image brush takes the picture given to SetBrushImage32; the bitmap given to
    // SetBrushBitmap serves the canvas and Gp drawing below.
    if (FLibDrawType == ldtImage32) {
        if (FImg32)
            FImg32->SetBrushImg32(FLastBrushImg32);
        return;
    }
    if (FLastBrushBitmap.isNull())
        return;
    // For Gp drawing it is enough to raise the flag, since gpBrush picks the bitmap up at the next
    // fill; the plain canvas brush has to receive the bitmap itself.
    if (gdiPlusActive())
        FGPTexture = true;
    else if (FCanvas)
        FCanvas->Brush().Bitmap = FLastBrushBitmap;
}

void TVCLCanvasEml::ResetBrushBitmap() {
    FLastBrushBitmap = QImage();
    FLastBrushImg32 = QImage();
    FLastBrushBitmapName.clear();
    if (FLibDrawType == ldtImage32) {
        if (FImg32)
            FImg32->SetBrushImg32(QImage());
    } else if (FCanvas) {
        // The flag and the canvas picture go together, so both Gp and plain drawing fall back to
        // the brush's colour and style.
        FGPTexture = false;
        FCanvas->Brush().Bitmap = QImage();
    }
}

int TVCLCanvasEml::LastBrushImageWidth() const {
    if (recording() || isNone())
        return 0;
    if (FLibDrawType == ldtImage32 && !FLastBrushImg32.isNull())
        return FLastBrushImg32.width();
    return FLastBrushBitmap.isNull() ? 0 : FLastBrushBitmap.width();
}

int TVCLCanvasEml::LastBrushImageHeight() const {
    if (recording() || isNone())
        return 0;
    if (FLibDrawType == ldtImage32 && !FLastBrushImg32.isNull())
        return FLastBrushImg32.height();
    return FLastBrushBitmap.isNull() ? 0 : FLastBrushBitmap.height();
}

// ---- output of the in-memory target

void TVCLCanvasEml::WriteToCanvas() {
    if (!image32() || !FCanvas)
        return;
    // The update has to be closed before the image is copied, and it is opened again at once so
    // that drawing can go on.
    FImg32->EndUpdate();
    FImg32->CopyToDc(*FCanvas);
    FImg32->BeginUpdate();
}

void TVCLCanvasEml::SaveToStream(QIODevice& AStream, const QString& AFormatExt) {
    if (!image32())
        return;
    FImg32->EndUpdate();
    // The destructor opens the update again even if saving throws, so that a failed write leaves
    // the image ready for more drawing.
    struct Resume {
        TImg32Canvas* c;
        ~Resume() { c->BeginUpdate(); }
    } resume{FImg32};
    FImg32->SaveToStream(AStream, AFormatExt);
}

void TVCLCanvasEml::SaveToFile(const QString& AFileName) {
    if (!image32())
        return;
    FImg32->EndUpdate();
    // The same guard as in SaveToStream, needed here because writing a file can fail.
    struct Resume {
        TImg32Canvas* c;
        ~Resume() { c->BeginUpdate(); }
    } resume{FImg32};
    FImg32->SaveToFile(AFileName);
}

} // namespace zr
