/*
 * Carries out the canvas calls on a QPainter and converts between the program's blue-green-red
 * colours and Qt's ARGB. Drawing calls save the painter, set it up, paint and restore it, so no
 * setting leaks into the next call or into a painter lent by the caller. The integer shapes take
 * their pen, brush and mode from the canvas through applyGdi and are drawn without anti-aliasing.
 * The Gp calls ignore those and take a pen or brush as an argument, which applyGp installs with
 * anti-aliasing on. Text calls set up the font themselves, using the same conversion for measuring
 * as for drawing. Between calls the class itself keeps only the current point and whether it owns
 * the painter.
 */
#include "graphics/ZRCanvas.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace zr {

TColor ColorToRGB(TColor AColor) {
    if (AColor >= 0)
        return AColor;
    // The classic desktop scheme: values a program sees on a default Windows set-up.
    switch (AColor & 0xFF) {
    case 5:  // window
    case 14: // highlighted text
        return clWhite;
    case 8:  // window text
    case 7:  // menu text
    case 18: // button text
        return clBlack;
    case 13: // highlight
        return 0xD77800;
    case 15: // button face
    case 4:  // menu
        return 0xF0F0F0;
    case 27: // gradient of the active caption
        return 0xEAD1B9;
    case 16: // button shadow
    case 17: // grey text
        return 0xA0A0A0;
    default:
        return clSilver;
    }
}

// Swaps the red and blue bytes and sets full alpha: clMaroon, 0x000080, has 0x80 in its red byte
// and becomes 0xFF800000. The masks also drop whatever a non-negative colour holds above its low
// 24 bits.
QRgb ColorToArgb(TColor AColor) {
    const auto c = static_cast<quint32>(ColorToRGB(AColor));
    const quint32 r = c & 0xFF;
    const quint32 g = (c >> 8) & 0xFF;
    const quint32 b = (c >> 16) & 0xFF;
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

// The result fits in 24 bits, so it is never negative and cannot be mistaken for a system colour.
TColor ArgbToColor(QRgb AArgb) {
    return static_cast<TColor>(qRed(AArgb) | (qGreen(AArgb) << 8) | (qBlue(AArgb) << 16));
}

namespace {

QColor toQColor(TColor AColor) {
    return QColor::fromRgba(ColorToArgb(AColor));
}

Qt::PenStyle toQtPenStyle(TPenStyle AStyle) {
    switch (AStyle) {
    case psDash:
        return Qt::DashLine;
    // Qt has no separate alternate style, so psAlternate shares the dotted line. Styles without a
    // case, such as psInsideFrame, are drawn solid.
    case psDot:
    case psAlternate:
        return Qt::DotLine;
    case psDashDot:
        return Qt::DashDotLine;
    case psDashDotDot:
        return Qt::DashDotDotLine;
    case psClear:
        return Qt::NoPen;
    default:
        return Qt::SolidLine;
    }
}

// Maps a pen mode to a raster operation on the colour bits. With pmXor or pmNotXor, drawing the
// same shape twice brings the old colours back. Modes without a case use normal source-over
// painting.
QPainter::CompositionMode toComposition(TPenMode AMode) {
    switch (AMode) {
    case pmNot:
        return QPainter::RasterOp_NotDestination;
    case pmXor:
        return QPainter::RasterOp_SourceXorDestination;
    case pmNotXor:
        return QPainter::RasterOp_NotSourceXorDestination;
    case pmMask:
        return QPainter::RasterOp_SourceAndDestination;
    case pmMerge:
        return QPainter::RasterOp_SourceOrDestination;
    case pmNotCopy:
        return QPainter::RasterOp_NotSource;
    default:
        return QPainter::CompositionMode_SourceOver;
    }
}

QFont toQFont(const TCanvasFont& AFont, int ADpiY) {
    QFont f(AFont.Name);
    // Points to pixels at the device's resolution: size 8 at 96 dpi is 10.67, rounded to 11. The
    // sign of the size is ignored, and the floor of 1 matters because QFont rejects a pixel size
    // of zero.
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(std::abs(AFont.Size) * ADpiY / 72.0))));
    f.setBold(AFont.Style.contains(fsBold));
    f.setItalic(AFont.Style.contains(fsItalic));
    f.setUnderline(AFont.Style.contains(fsUnderline));
    f.setStrikeOut(AFont.Style.contains(fsStrikeOut));
    return f;
}

// Angle of the radial through P, counter-clockwise on the screen, in degrees.
double radialAngle(double CX, double CY, double PX, double PY) {
    // The Y difference is negated because device Y grows downwards while Qt counts angles
    // counter-clockwise. A point straight above the centre gives 90, one to the right gives 0.
    return std::atan2(-(PY - CY), PX - CX) * 180.0 / std::numbers::pi;
}

} // namespace

// The painter is borrowed: it must stay alive and active while the canvas draws, and the
// destructor leaves it alone.
TQPainterCanvas::TQPainterCanvas(QPainter* APainter) : m_painter(APainter) {}

// Opens a painter that lasts as long as the canvas. Qt allows one active painter per device, so
// nothing else may paint on the device meanwhile, and the device must outlive the canvas.
TQPainterCanvas::TQPainterCanvas(QPaintDevice* ADevice)
    : m_painter(new QPainter(ADevice)), m_ownsPainter(true) {}

TQPainterCanvas::~TQPainterCanvas() {
    if (m_ownsPainter) {
        m_painter->end();
        delete m_painter;
    }
}

int TQPainterCanvas::LogicalDpiX() const {
    // device() is null when the painter is not active; 96 is then assumed.
    return m_painter->device() ? m_painter->device()->logicalDpiX() : 96;
}

int TQPainterCanvas::LogicalDpiY() const {
    return m_painter->device() ? m_painter->device()->logicalDpiY() : 96;
}

// Loads the canvas pen, brush and mode into the painter, switching off whichever of pen and brush
// AUse leaves out. It overwrites painter state, so callers wrap it in save and restore.
void TQPainterCanvas::applyGdi(Use AUse) {
    m_painter->setRenderHint(QPainter::Antialiasing, false);
    m_painter->setCompositionMode(toComposition(Pen().Mode));
    if (AUse == Use::Brush) {
        m_painter->setPen(Qt::NoPen);
    } else {
        QPen pen(toQColor(Pen().Color));
        pen.setStyle(toQtPenStyle(Pen().Style));
        // A width of 0 or less is drawn as 1; Qt would otherwise treat 0 as a special cosmetic
        // pen.
        pen.setWidth(std::max(1, Pen().Width));
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::MiterJoin);
        m_painter->setPen(pen);
    }
    if (AUse == Use::Pen) {
        m_painter->setBrush(Qt::NoBrush);
        return;
    }
    const TCanvasBrush& b = Brush();
    // The bitmap is tested before the style, so it is tiled even when the style is bsClear. Tiles
    // start at the painter's brush origin rather than at the shape, which lets neighbouring shapes
    // line up.
    if (!b.Bitmap.isNull()) {
        m_painter->setBrush(QBrush(b.Bitmap));
        return;
    }
    switch (b.Style) {
    case bsClear:
        m_painter->setBrush(Qt::NoBrush);
        break;
    case bsHorizontal:
        m_painter->setBrush(QBrush(toQColor(b.Color), Qt::HorPattern));
        break;
    case bsVertical:
        m_painter->setBrush(QBrush(toQColor(b.Color), Qt::VerPattern));
        break;
    case bsFDiagonal:
        m_painter->setBrush(QBrush(toQColor(b.Color), Qt::FDiagPattern));
        break;
    case bsBDiagonal:
        m_painter->setBrush(QBrush(toQColor(b.Color), Qt::BDiagPattern));
        break;
    case bsCross:
        m_painter->setBrush(QBrush(toQColor(b.Color), Qt::CrossPattern));
        break;
    case bsDiagCross:
        m_painter->setBrush(QBrush(toQColor(b.Color), Qt::DiagCrossPattern));
        break;
    default:
        m_painter->setBrush(QBrush(toQColor(b.Color)));
        break;
    }
}

// Draws from the current point, which is (0, 0) until something moves it, and then makes the end
// point current so that calls can be chained.
void TQPainterCanvas::LineTo(int X, int Y) {
    m_painter->save();
    applyGdi(Use::Pen);
    m_painter->drawLine(m_penPos, QPoint(X, Y));
    m_painter->restore();
    m_penPos = QPoint(X, Y);
}

void TQPainterCanvas::Rectangle(int X1, int Y1, int X2, int Y2) {
    // QRect takes its second corner as inside, so 1 is taken off to leave out the right and bottom
    // edges. The corners may come in either order.
    const QRect r = QRect(QPoint(X1, Y1), QPoint(X2 - 1, Y2 - 1)).normalized();
    m_painter->save();
    applyGdi(Use::PenAndBrush);
    // Both branches cover the same pixels. For (0, 0, 10, 10) the fill covers 0 to 9; drawRect
    // puts its outline one pixel beyond the rectangle's size, so it gets a rectangle of 9 and also
    // ends at 9. The test reads the pen that applyGdi has just set.
    if (m_painter->pen().style() == Qt::NoPen)
        m_painter->fillRect(r, m_painter->brush());
    else
        m_painter->drawRect(r.adjusted(0, 0, -1, -1));
    m_painter->restore();
}

void TQPainterCanvas::FillRect(const TRect& ARect) {
    // An empty or reversed rectangle paints nothing; unlike Rectangle, the corners are not
    // swapped.
    if (ARect.Right <= ARect.Left || ARect.Bottom <= ARect.Top)
        return;
    m_painter->save();
    applyGdi(Use::Brush);
    m_painter->fillRect(QRect(ARect.Left, ARect.Top, ARect.Width(), ARect.Height()), m_painter->brush());
    m_painter->restore();
}

void TQPainterCanvas::Ellipse(int X1, int Y1, int X2, int Y2) {
    const QRect r = QRect(QPoint(X1, Y1), QPoint(X2 - 1, Y2 - 1)).normalized();
    m_painter->save();
    applyGdi(Use::PenAndBrush);
    // Shrunk by one for the same reason as in Rectangle: the outline then reaches the last
    // included column and row.
    m_painter->drawEllipse(r.adjusted(0, 0, -1, -1));
    m_painter->restore();
}

// Shared by Arc (0), Chord (1) and Pie (2). The first two points bound the ellipse; the last two
// only give the directions from its centre where the curve starts and ends, so they need not lie
// on it. The curve runs counter-clockwise.
void TQPainterCanvas::arcCall(int AKind, int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) {
    const QRectF r = QRectF(QPointF(X1, Y1), QPointF(X2 - 1, Y2 - 1)).normalized();
    const double cx = r.center().x();
    const double cy = r.center().y();
    const double a = radialAngle(cx, cy, X3, Y3);
    double sweep = radialAngle(cx, cy, X4, Y4) - a;
    // Brings the sweep above 0 and up to 360, so equal directions give the full ellipse. From the
    // top (90) to the right (0) the difference is -90, which becomes 270: the curve goes round by
    // the left and the bottom.
    while (sweep <= 0)
        sweep += 360;
    // Qt takes angles in sixteenths of a degree, so 90 becomes 1440 and 270 becomes 4320.
    const int start16 = static_cast<int>(std::lround(a * 16));
    const int span16 = static_cast<int>(std::lround(sweep * 16));
    m_painter->save();
    applyGdi(AKind == 0 ? Use::Pen : Use::PenAndBrush);
    if (AKind == 0)
        m_painter->drawArc(r, start16, span16);
    else if (AKind == 1)
        m_painter->drawChord(r, start16, span16);
    else
        m_painter->drawPie(r, start16, span16);
    m_painter->restore();
}

void TQPainterCanvas::Arc(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) {
    arcCall(0, X1, Y1, X2, Y2, X3, Y3, X4, Y4);
}

void TQPainterCanvas::Chord(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) {
    arcCall(1, X1, Y1, X2, Y2, X3, Y3, X4, Y4);
}

void TQPainterCanvas::Pie(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) {
    arcCall(2, X1, Y1, X2, Y2, X3, Y3, X4, Y4);
}

void TQPainterCanvas::Polygon(const QList<QPoint>& APoints) {
    if (APoints.isEmpty())
        return;
    m_painter->save();
    applyGdi(Use::PenAndBrush);
    // The outline is closed back to the first point. With the odd-even rule, areas that the
    // outline covers twice stay unfilled.
    m_painter->drawPolygon(APoints.constData(), static_cast<int>(APoints.size()), Qt::OddEvenFill);
    m_painter->restore();
}

// Leaves the shape open and neither starts from the current point nor moves it.
void TQPainterCanvas::Polyline(const QList<QPoint>& APoints) {
    if (APoints.isEmpty())
        return;
    m_painter->save();
    applyGdi(Use::Pen);
    m_painter->drawPolyline(APoints.constData(), static_cast<int>(APoints.size()));
    m_painter->restore();
}

void TQPainterCanvas::TextOut(int X, int Y, const QString& AText) {
    m_painter->save();
    m_painter->setRenderHint(QPainter::Antialiasing, false);
    const QFont f = toQFont(Font(), LogicalDpiY());
    m_painter->setFont(f);
    const QFontMetrics fm(f, m_painter->device());
    const int w = fm.horizontalAdvance(AText);
    // With right alignment X is the right end of the text: X = 200 and a width of 50 start the
    // text at 150.
    const int x = (TextAlign() & TextAlignRight) ? X - w : X;
    // The text cell is filled first, with the plain brush colour even if the brush has a hatch or
    // a bitmap.
    if (Brush().Style != bsClear)
        m_painter->fillRect(QRect(x, Y, w, fm.height()), toQColor(Brush().Color));
    m_painter->setPen(toQColor(Font().Color));
    // Y is the top of the cell, but drawText expects the baseline, hence the added ascent.
    m_painter->drawText(QPoint(x, Y + fm.ascent()), AText);
    m_painter->restore();
}

void TQPainterCanvas::TextRect(const TRect& ARect, int X, int Y, const QString& AText) {
    const QRect r(ARect.Left, ARect.Top, ARect.Width(), ARect.Height());
    // A rectangle without width or height draws neither background nor text.
    if (!r.isValid())
        return;
    m_painter->save();
    // Here the background fills the whole rectangle, not just the text cell. The text may start
    // anywhere and is cut at the rectangle's edges; TextAlign plays no part.
    if (Brush().Style != bsClear)
        m_painter->fillRect(r, toQColor(Brush().Color));
    m_painter->setClipRect(r);
    const QFont f = toQFont(Font(), LogicalDpiY());
    m_painter->setFont(f);
    const QFontMetrics fm(f, m_painter->device());
    m_painter->setPen(toQColor(Font().Color));
    m_painter->drawText(QPoint(X, Y + fm.ascent()), AText);
    m_painter->restore();
}

// Takes the font's name and colour from the canvas, but weight and height from the arguments; the
// height is in pixels, so no dpi conversion applies.
void TQPainterCanvas::TextOutRotated90(int X, int Y, const QString& AText, bool ABold, int APixelHeight) {
    m_painter->save();
    QFont f(Font().Name);
    f.setPixelSize(std::max(1, std::abs(APixelHeight)));
    f.setBold(ABold);
    m_painter->setFont(f);
    const QFontMetrics fm(f, m_painter->device());
    // Moving the origin before turning makes (X, Y) the pivot. Local X then runs up the screen and
    // local Y to the right: text 60 wide and 15 high at (100, 200) covers 100 to 115 across and
    // 140 to 200 down.
    m_painter->translate(X, Y);
    m_painter->rotate(-90);
    if (Brush().Style != bsClear)
        m_painter->fillRect(QRect(0, 0, fm.horizontalAdvance(AText), fm.height()), toQColor(Brush().Color));
    m_painter->setPen(toQColor(Font().Color));
    m_painter->drawText(QPoint(0, fm.ascent()), AText);
    m_painter->restore();
}

int TQPainterCanvas::TextWidth(const QString& AText) {
    const QFontMetrics fm(toQFont(Font(), LogicalDpiY()), m_painter->device());
    return fm.horizontalAdvance(AText);
}

// The height comes from the font alone, so an empty text has the same height as any other.
int TQPainterCanvas::TextHeight(const QString&) {
    const QFontMetrics fm(toQFont(Font(), LogicalDpiY()), m_painter->device());
    return fm.height();
}

TColor TQPainterCanvas::GetPixel(int X, int Y) {
    QPaintDevice* d = m_painter->device();
    // Only an image can be read back. Other devices, and points outside the image, return 0, which
    // cannot be told from a black pixel. The check also makes the cast below valid.
    if (!d || d->devType() != QInternal::Image)
        return 0;
    const auto* img = static_cast<const QImage*>(d);
    if (!img->valid(X, Y))
        return 0;
    return ArgbToColor(img->pixel(X, Y));
}

void TQPainterCanvas::SetPixel(int X, int Y, TColor AColor) {
    m_painter->save();
    // Source mode makes the pixel take the colour as it is, whatever pen mode the canvas holds.
    m_painter->setCompositionMode(QPainter::CompositionMode_Source);
    m_painter->fillRect(QRect(X, Y, 1, 1), toQColor(AColor));
    m_painter->restore();
}

void TQPainterCanvas::DrawImage(int X, int Y, const QImage& AImage) {
    m_painter->save();
    // Replaces the pixels underneath, alpha included, instead of blending with them.
    m_painter->setCompositionMode(QPainter::CompositionMode_Source);
    m_painter->drawImage(QPoint(X, Y), AImage);
    m_painter->restore();
}

void TQPainterCanvas::StretchDrawImage(const TRect& ARect, const QImage& AImage) {
    m_painter->save();
    m_painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    // The composition mode is left as the painter has it, so by default transparent parts of the
    // image let the background through, unlike in DrawImage.
    m_painter->drawImage(QRect(ARect.Left, ARect.Top, ARect.Width(), ARect.Height()), AImage);
    m_painter->restore();
}

// Sets up the painter for one anti-aliased call; a null pen or brush switches that part off. Like
// applyGdi it must run between save and restore.
void TQPainterCanvas::applyGp(const TGpPen* APen, const TGpBrush* ABrush) {
    m_painter->setRenderHint(QPainter::Antialiasing, true);
    m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (APen) {
        QPen pen(QColor::fromRgba(APen->Color));
        pen.setWidthF(APen->Width);
        if (!APen->Dash.isEmpty())
            pen.setDashPattern(APen->Dash);
        // Flat caps keep dashes at their exact length. With width 2 and a dash of 3, 1 the gap is
        // 2 units; square caps would add 1 at each end and close it.
        pen.setCapStyle(Qt::FlatCap);
        m_painter->setPen(pen);
    } else {
        m_painter->setPen(Qt::NoPen);
    }
    if (!ABrush) {
        m_painter->setBrush(Qt::NoBrush);
        return;
    }
    switch (ABrush->BrushKind) {
    case TGpBrush::Texture:
        m_painter->setBrush(QBrush(ABrush->TextureImage));
        break;
    case TGpBrush::Hatch:
        // This brush paints only the hatch lines. The fill calls lay BackColor underneath in a
        // pass of their own.
        m_painter->setBrush(QBrush(QColor::fromRgba(ABrush->Color), Qt::CrossPattern));
        break;
    default:
        m_painter->setBrush(QBrush(QColor::fromRgba(ABrush->Color)));
        break;
    }
}

void TQPainterCanvas::GpDrawLine(const TGpPen& APen, double X1, double Y1, double X2, double Y2) {
    m_painter->save();
    applyGp(&APen, nullptr);
    m_painter->drawLine(QPointF(X1, Y1), QPointF(X2, Y2));
    m_painter->restore();
}

void TQPainterCanvas::GpFillEllipse(const TGpBrush& ABrush, const QRectF& ARect) {
    m_painter->save();
    if (ABrush.BrushKind == TGpBrush::Hatch) {
        // Switches the pen off and sets the drawing modes for the background pass. It also clears
        // the brush, so the background brush has to be set after it. The default BackColor is
        // fully transparent and leaves no trace.
        applyGp(nullptr, nullptr);
        m_painter->setBrush(QColor::fromRgba(ABrush.BackColor));
        m_painter->drawEllipse(ARect);
    }
    applyGp(nullptr, &ABrush);
    m_painter->drawEllipse(ARect);
    m_painter->restore();
}

void TQPainterCanvas::GpDrawEllipse(const TGpPen& APen, const QRectF& ARect) {
    m_painter->save();
    applyGp(&APen, nullptr);
    // The rectangle is used as given, without the one-pixel reduction of the integer Ellipse.
    m_painter->drawEllipse(ARect);
    m_painter->restore();
}

void TQPainterCanvas::GpFillPolygon(const TGpBrush& ABrush, const QPolygonF& APoints) {
    m_painter->save();
    // Two passes as in GpFillEllipse, with the same fill rule in both so that background and hatch
    // cover the same area.
    if (ABrush.BrushKind == TGpBrush::Hatch) {
        applyGp(nullptr, nullptr);
        m_painter->setBrush(QColor::fromRgba(ABrush.BackColor));
        m_painter->drawPolygon(APoints, Qt::OddEvenFill);
    }
    applyGp(nullptr, &ABrush);
    m_painter->drawPolygon(APoints, Qt::OddEvenFill);
    m_painter->restore();
}

void TQPainterCanvas::GpDrawPolygon(const TGpPen& APen, const QPolygonF& APoints) {
    m_painter->save();
    applyGp(&APen, nullptr);
    m_painter->drawPolygon(APoints, Qt::OddEvenFill);
    m_painter->restore();
}

void TQPainterCanvas::GpDrawArc(const TGpPen& APen, const QRectF& ARect, double AStart, double ASweep) {
    m_painter->save();
    applyGp(&APen, nullptr);
    // Both angles change sign because Qt counts counter-clockwise. Start 0 and sweep 90 become 0
    // and -1440, a quarter turn from the right down to the bottom. The sweep is not adjusted as in
    // arcCall, so 0 does not turn into a full ellipse.
    m_painter->drawArc(ARect, static_cast<int>(std::lround(-AStart * 16)),
                       static_cast<int>(std::lround(-ASweep * 16)));
    m_painter->restore();
}

} // namespace zr
