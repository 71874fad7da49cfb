/*
 * Draws shapes and text into a 32-bit premultiplied QImage with QPainter, then copies the picture
 * to a canvas or encodes it. Callers use the coordinates of FRect, whose top left corner is
 * subtracted to reach bitmap pixels; shapes also add 0.5, so whole coordinates fall on pixel
 * centres. Setters only store state, and each drawing call opens its own painter and reads that
 * state. Closed shapes pass through fillAndStroke and open lines through strokeOpen, while text
 * asks currentFont for a font sized by DPI. An empty rectangle gives a null bitmap, which the
 * drawing calls skip.
 */
#include "graphics/QKGraphicsImage32.h"

#include "platform/Exceptions.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>

#include <cmath>
#include <numbers>

namespace zr {

namespace {

// Nearest integer, halves to the even neighbour.
int roundHalfEven(double AValue) {
    return RoundToInt32(AValue);
}

// Case, outer spaces and one leading dot do not matter: " .JPEG" becomes "jpeg" and returns "jpg".
// An empty result means the format is not supported, and SaveToStream turns that into an
// exception.
QByteArray formatOfExtension(QString AExt) {
    AExt = AExt.trimmed().toLower();
    if (AExt.startsWith(u'.'))
        AExt.remove(0, 1);
    if (AExt == u"png")
        return "png";
    if (AExt == u"jpg" || AExt == u"jpeg")
        return "jpg";
    if (AExt == u"bmp")
        return "bmp";
    return {};
}

} // namespace

TImg32FontCache* TImg32FontManager::GetFontCache(const QString& AFontName, int AFontSize,
                                                 TFontStyles AFontStyle, int ACanvasDPI) {
    // Rounds twice, first the scaled point size, then the pixels. Size 11 at 120 DPI gives 13.75,
    // so 14, then 18.67, so 19 pixels; one rounding would give 18. currentFont repeats the same
    // steps for its local font, so change both together.
    const int scaled = roundHalfEven(ACanvasDPI / 96.0 * AFontSize);
    // Points at 96 DPI to pixels.
    const int height = roundHalfEven(scaled * 96.0 / 72.0);
    // The key holds the pixel height, not the size and DPI, so different pairs that round to the
    // same height share one entry.
    for (const TFontCacheRec& rec : FFontCacheList) {
        if (rec.FontName == AFontName && rec.FontHeight == height && rec.FontStyle == AFontStyle)
            return rec.FontCache.get();
    }
    if (AFontName != FLastLoadedFontName)
        FLastLoadedFontName = AFontName;
    // Allocated on the heap so that the pointer returned to canvases stays good when the record is
    // moved into the list or the list grows.
    auto cache = std::make_unique<TImg32FontCache>();
    cache->Font = QFont(AFontName);
    // Qt needs a pixel size above zero, so a height of 0 becomes 1 and a negative one counts by
    // its magnitude.
    cache->Font.setPixelSize(std::max(1, std::abs(height)));
    cache->Font.setBold(AFontStyle.contains(fsBold));
    cache->Font.setItalic(AFontStyle.contains(fsItalic));
    cache->Font.setUnderline(AFontStyle.contains(fsUnderline));
    TFontCacheRec rec;
    rec.FontCache = std::move(cache);
    rec.FontName = AFontName;
    rec.FontHeight = height;
    rec.FontStyle = AFontStyle;
    FFontCacheList.push_back(std::move(rec));
    return FFontCacheList.back().FontCache.get();
}

TImg32Canvas::TImg32Canvas(const TRect& ARect, int ACanvasDPI, TImg32FontManager* AFontManager)
    : FRect(ARect), FExtFontM(AFontManager), FCanvasDPI(ACanvasDPI) {
    // The bitmap comes first, then opaque white. SetPenWidth also needs FCanvasDPI, because it
    // derives the device width from it.
    resizeBitmap(ARect.Width(), ARect.Height());
    FImg32.fill(0xFFFFFFFFu);
    SetPenWidth(1.0);
    SetPenStyle(img32psSolid);
    // Called for its side effect: it sets FFontCache before any text is measured.
    currentFont();
}

void TImg32Canvas::resizeBitmap(int AWidth, int AHeight) {
    // A zero or negative side is a valid empty surface, not an error. Later calls recognise it by
    // the null image.
    if (AWidth <= 0 || AHeight <= 0) {
        FImg32 = QImage();
        return;
    }
    // One factor is widened to 64 bits before multiplying. 50000 x 50000 is 2500000000, which
    // would overflow a 32-bit int and could slip past the limit.
    if (static_cast<qint64>(AWidth) * AHeight > MaxPixels)
        throw ERangeError(QStringLiteral("Bitmap too large: %1 x %2").arg(AWidth).arg(AHeight));
    FImg32 = QImage(AWidth, AHeight, QImage::Format_ARGB32_Premultiplied);
    if (FImg32.isNull())
        throw ERangeError(QStringLiteral("Bitmap cannot be allocated: %1 x %2").arg(AWidth).arg(AHeight));
}

void TImg32Canvas::SetPenWidth(double AValue) {
    FPenWidth = AValue;
    // A width of 2 at 144 DPI becomes 3 pixels. Zero and negative values are stored as they are,
    // and strokePath and Arc draw them 1 pixel wide.
    FPenWidthDPI = AValue * FCanvasDPI / 96.0;
}

void TImg32Canvas::SetPenStyle(TImg32PenStyle AStyle) {
    // Patterns alternate drawn and empty lengths. strokePath skips the pattern for a solid pen and
    // draws nothing for a clear one.
    FPenStyle = AStyle;
    switch (AStyle) {
    case img32psSolid:
        FPenPattern = {10, 0};
        break;
    case img32psDash:
        FPenPattern = {10, 5};
        break;
    case img32psDot:
        FPenPattern = {5, 5};
        break;
    case img32psDashDot:
        FPenPattern = {10, 5, 5, 5};
        break;
    case img32psDashDotDot:
        FPenPattern = {10, 5, 5, 5, 5, 5};
        break;
    default:
        FPenPattern.clear();
        break;
    }
}

void TImg32Canvas::SetBrushAlpha(quint8 AAlpha) {
    // Replaces only the top byte: 0xFF102030 with alpha 0x80 becomes 0x80102030. Setting a whole
    // new brush colour afterwards would overwrite this alpha.
    FBrushColor = (FBrushColor & 0x00FFFFFFu) | (static_cast<QRgb>(AAlpha) << 24);
}

void TImg32Canvas::SetVCLFontStyle(TFontStyles AStyle) {
    FVCLFontStyle = AStyle;
    FFontStyle = AStyle;
    // The requested set stays in FVCLFontStyle, while strikeout is taken out of the set used to
    // build fonts and to look up the cache.
    FFontStyle.remove(fsStrikeOut);
}

void TImg32Canvas::CopyToDc(TZRCanvas& ACanvas) const {
    // The conversion drops the alpha channel, so the canvas receives an opaque picture, placed at
    // the corner of FRect.
    if (!FImg32.isNull())
        ACanvas.DrawImage(FRect.Left, FRect.Top, FImg32.convertToFormat(QImage::Format_RGB32));
}

void TImg32Canvas::Clear(TColor AColor) {
    if (!FImg32.isNull())
        FImg32.fill(ColorToArgb(AColor));
}

void TImg32Canvas::SaveToStream(QIODevice& AStream, const QString& AFormatExt) const {
    // The format is checked before anything is written, so an unknown extension leaves the stream
    // untouched.
    const QByteArray format = formatOfExtension(AFormatExt);
    if (format.isEmpty())
        throw EWriteError(QStringLiteral("Image format not supported: %1").arg(AFormatExt));
    // PNG keeps the alpha channel; the other formats get an opaque copy.
    const QImage img = format == "png" ? FImg32 : FImg32.convertToFormat(QImage::Format_RGB32);
    // Always throws, so the code after a call to it runs only on success.
    const auto fail = [&](const QString& AWhy) {
        throw EWriteError(
            QStringLiteral("Image cannot be written as %1: %2").arg(QString::fromLatin1(format), AWhy));
    };
    // Encoded in memory first: Qt's PNG writer loses its copy of the image when the device
    // refuses a write halfway (disk full, file size limit).
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (img.isNull() || !writer.write(img))
        fail(writer.errorString());
    // A short write counts as a failure too, not just an error code.
    if (AStream.write(bytes) != bytes.size())
        fail(AStream.errorString());
}

void TImg32Canvas::SaveToFile(const QString& AFileName) const {
    // Written beside the target and renamed over it: a refused format or a failed write leaves
    // the old file whole.
    QSaveFile file(AFileName);
    if (!file.open(QIODevice::WriteOnly))
        throw EFCreateError(
            QStringLiteral("Cannot create file \"%1\". %2").arg(AFileName, file.errorString()));
    // The last suffix of the name picks the format, so "plan.v2.JPG" is written as JPEG. An
    // exception here skips commit, and the temporary file is discarded.
    SaveToStream(file, QFileInfo(AFileName).suffix());
    if (!file.commit())
        throw EWriteError(QStringLiteral("Cannot write file \"%1\". %2").arg(AFileName, file.errorString()));
}

void TImg32Canvas::SetSize(int AWidth, int AHeight, TColor AColor) {
    // Moves the origin back to 0,0. The old drawing is lost, because resizeBitmap makes a new
    // image.
    FRect = TRect{0, 0, AWidth, AHeight};
    resizeBitmap(AWidth, AHeight);
    Clear(AColor);
}

void TImg32Canvas::SetRect(const TRect& ARect) {
    FRect = ARect;
    resizeBitmap(ARect.Width(), ARect.Height());
    // Fills with transparent pixels, unlike the constructor, which starts white. A new QImage
    // holds undefined pixels, so some fill is needed.
    if (!FImg32.isNull())
        FImg32.fill(0u);
}

void TImg32Canvas::SetBrushStream(QIODevice& AStream) {
    // Cleared first, so a short or unreadable stream leaves no picture and fills fall back to the
    // brush colour.
    FBrushImage = QImage();
    // Under 4 bytes counts as no picture and raises no error.
    if (AStream.size() < 4)
        return;
    // Reads from the start wherever the caller left the position, so the stream must be seekable.
    AStream.seek(0);
    QImageReader reader(&AStream);
    QImage img = reader.read();
    if (img.isNull())
        throw EReadError(QStringLiteral("Brush picture cannot be read: %1").arg(reader.errorString()));
    FBrushImage = img;
}

void TImg32Canvas::SetBrushImg32(const QImage& AImg32) {
    FBrushImage = QImage();
    // A picture of width 0 or 1 removes the picture brush instead of setting it.
    if (AImg32.width() > 1)
        FBrushImage = AImg32;
}

void TImg32Canvas::SetBrushOffSet(QPoint AOffset) {
    // Ignored while there is no picture, so set the picture first. The offset then stays in force
    // for later pictures until it is changed.
    if (!FBrushImage.isNull())
        FBrushOffset = AOffset;
}

void TImg32Canvas::MoveTo(double X, double Y) {
    FP = QPointF(X - FRect.Left + 0.5, Y - FRect.Top + 0.5);
}

void TImg32Canvas::SetPenPos(double X, double Y) {
    // Stores the point without the half-pixel shift that MoveTo adds, so the two are not
    // interchangeable before a LineTo.
    FP = QPointF(X - FRect.Left, Y - FRect.Top);
}

void TImg32Canvas::fillPath(QPainter& APainter, const QPainterPath& APath) const {
    // A picture takes priority over both colour and style. Without one, only the solid style
    // fills; with any other the inside is left as it was.
    if (!FBrushImage.isNull()) {
        QBrush brush(FBrushImage);
        brush.setTransform(QTransform::fromTranslate(FBrushOffset.x(), FBrushOffset.y()));
        APainter.fillPath(APath, brush);
    } else if (FBrushStyle == img32btSolid) {
        APainter.fillPath(APath, QColor::fromRgba(FBrushColor));
    }
}

void TImg32Canvas::strokePath(QPainter& APainter, const QPainterPath& APath, bool AClosed) const {
    if (FPenStyle == img32psClear)
        return;
    QPen pen(QColor::fromRgba(FPenColor));
    if (FPenMode == img32pmNot) {
        // White drawn as a difference turns every pixel beneath into its inverse.
        pen.setColor(Qt::white);
        APainter.setCompositionMode(QPainter::CompositionMode_Difference);
    }
    const double width = FPenWidthDPI > 0 ? FPenWidthDPI : 1.0;
    pen.setWidthF(width);
    // Round caps extend an open line by half its width at each end. A closed outline has no ends,
    // so there the cap shows only on dashes.
    pen.setCapStyle(AClosed ? Qt::FlatCap : Qt::RoundCap);
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setMiterLimit(2.0);
    if (FPenStyle != img32psSolid && !FPenPattern.isEmpty()) {
        // The pattern is in pixels; Qt takes it in pen widths.
        QList<qreal> dashes;
        // With a width of 2, {10, 5} becomes {5, 2.5}, which Qt draws as 10 and 5 pixels. The
        // width is at least above zero here, so the division holds.
        for (qreal d : FPenPattern)
            dashes.append(d / width);
        pen.setDashPattern(dashes);
        pen.setDashOffset(0);
    }
    APainter.strokePath(APath, pen);
    // Undoes the Difference mode, which would otherwise stay on the painter for whatever is drawn
    // next.
    APainter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void TImg32Canvas::fillAndStroke(const QPainterPath& APath) {
    if (FImg32.isNull())
        return;
    QPainter p(&FImg32);
    p.setRenderHint(QPainter::Antialiasing, true);
    // The fill goes first so that the outline covers its edge; the other order would hide the
    // inner half of the pen.
    fillPath(p, APath);
    strokePath(p, APath, true);
}

void TImg32Canvas::strokeOpen(const QPainterPath& APath) {
    if (FImg32.isNull() || FPenStyle == img32psClear)
        return;
    QPainter p(&FImg32);
    p.setRenderHint(QPainter::Antialiasing, true);
    strokePath(p, APath, false);
}

void TImg32Canvas::LineTo(double X2, double Y2) {
    // With FRect.Left at 100, an X2 of 110 becomes 10.5, the centre of bitmap column 10.
    const QPointF end(X2 - FRect.Left + 0.5, Y2 - FRect.Top + 0.5);
    QPainterPath path(FP);
    path.lineTo(end);
    strokeOpen(path);
    // Moves on even when nothing was drawn, for a clear pen or an empty bitmap, so the next
    // segment still starts in the right place.
    FP = end;
}

void TImg32Canvas::Polyline(const QList<QPoint>& APoints) {
    TArrayOfTPointF pts;
    pts.reserve(APoints.size());
    for (const QPoint& p : APoints)
        pts.append(QPointF(p));
    // Passes the points on unshifted, since PolylineF applies the origin and the half pixel
    // itself.
    PolylineF(pts);
}

void TImg32Canvas::PolylineF(const TArrayOfTPointF& APoints) {
    if (APoints.size() < 2)
        return;
    const QPointF shift(-FRect.Left + 0.5, -FRect.Top + 0.5);
    QPainterPath path(APoints.first() + shift);
    for (qsizetype i = 1; i < APoints.size(); ++i)
        path.lineTo(APoints[i] + shift);
    strokeOpen(path);
}

void TImg32Canvas::PolygonF(const TArrayOfTPointF& APoints) {
    if (APoints.size() < 2)
        return;
    const QPointF shift(-FRect.Left + 0.5, -FRect.Top + 0.5);
    QPainterPath path(APoints.first() + shift);
    for (qsizetype i = 1; i < APoints.size(); ++i)
        path.lineTo(APoints[i] + shift);
    path.closeSubpath();
    // Where the outline crosses itself, areas enclosed an even number of times stay unfilled.
    path.setFillRule(Qt::OddEvenFill);
    fillAndStroke(path);
}

void TImg32Canvas::Rectangle(int X1, int Y1, int X2, int Y2) {
    // The far corner is included: with FRect at 0,0, a 1 pixel outline from 0,0 to 10,5 covers
    // columns 0 to 10 and rows 0 to 5.
    PolygonF({QPointF(X1, Y1), QPointF(X2, Y1), QPointF(X2, Y2), QPointF(X1, Y2)});
}

void TImg32Canvas::Ellipse(double X1, double Y1, double X2, double Y2) {
    const QPointF shift(-FRect.Left + 0.5, -FRect.Top + 0.5);
    QPainterPath path;
    // Normalizing accepts corners given in any order.
    path.addEllipse(QRectF(QPointF(X1, Y1) + shift, QPointF(X2, Y2) + shift).normalized());
    path.setFillRule(Qt::OddEvenFill);
    fillAndStroke(path);
}

void TImg32Canvas::Arc(double X1, double Y1, double X2, double Y2, double StartAngle, double EndAngle) {
    if (FPenStyle == img32psClear || FImg32.isNull())
        return;
    const QRectF r = QRectF(QPointF(X1 - FRect.Left + 0.5, Y1 - FRect.Top + 0.5),
                            QPointF(X2 - FRect.Left + 0.5, Y2 - FRect.Top + 0.5))
                         .normalized();
    const double cx = r.center().x();
    const double cy = r.center().y();
    const double rx = r.width() / 2;
    const double ry = r.height() / 2;
    // Angles are in radians and grow clockwise on the screen, because y points down. The sweep is
    // brought above 0 and up to a full turn: from 3π/2 to π/2 gives -π, then π. Equal angles
    // therefore draw the whole ellipse.
    double sweep = EndAngle - StartAngle;
    while (sweep <= 0)
        sweep += 2 * std::numbers::pi;
    while (sweep > 2 * std::numbers::pi)
        sweep -= 2 * std::numbers::pi;
    // Arc length over 2, so segments are about 2 pixels long. A full circle of radius 50 gives
    // 157.08, hence 159 steps. The clamp keeps the count at 4096 or less, and the finite test
    // avoids an undefined cast to int.
    const double wanted = sweep * std::max(rx, ry) / 2;
    const int steps = std::isfinite(wanted) ? static_cast<int>(std::clamp(wanted, 0.0, 4094.0)) + 2 : 2;
    QPainterPath path(QPointF(cx + rx * std::cos(StartAngle), cy + ry * std::sin(StartAngle)));
    for (int i = 1; i <= steps; ++i) {
        const double t = StartAngle + sweep * i / steps;
        path.lineTo(QPointF(cx + rx * std::cos(t), cy + ry * std::sin(t)));
    }
    QPainter p(&FImg32);
    p.setRenderHint(QPainter::Antialiasing, true);
    // Builds its own pen instead of calling strokePath, so the dash pattern and FPenMode play no
    // part in arcs.
    QPen pen(QColor::fromRgba(FPenColor));
    pen.setWidthF(FPenWidthDPI > 0 ? FPenWidthDPI : 1.0);
    pen.setCapStyle(Qt::RoundCap);
    p.strokePath(path, pen);
}

const QFont& TImg32Canvas::currentFont() {
    if (FExtFontM) {
        // Looked up on each call, so changes of name, size, style or DPI take effect without a
        // separate refresh.
        FFontCache = FExtFontM->GetFontCache(FFontName, FFontSize, FFontStyle, FCanvasDPI);
        return FFontCache->Font;
    }
    FOwnFont.Font = QFont(FFontName);
    FOwnFont.Font.setPixelSize(
        std::max(1, roundHalfEven(roundHalfEven(FCanvasDPI / 96.0 * FFontSize) * 96.0 / 72.0)));
    FOwnFont.Font.setBold(FFontStyle.contains(fsBold));
    FOwnFont.Font.setItalic(FFontStyle.contains(fsItalic));
    FOwnFont.Font.setUnderline(FFontStyle.contains(fsUnderline));
    // The returned reference points into this object and is rebuilt by the next call, so do not
    // keep it across calls.
    FFontCache = &FOwnFont;
    return FOwnFont.Font;
}

int TImg32Canvas::TextWidth(const QString& AText) {
    const QFontMetricsF fm(currentFont());
    // Rounded up so that a background box of this width is not narrower than the measured advance.
    return static_cast<int>(std::ceil(fm.horizontalAdvance(AText)));
}

// Depends on the font alone: an empty string has the same height, and line breaks add nothing.
int TImg32Canvas::TextHeight(const QString&) {
    const QFontMetricsF fm(currentFont());
    return static_cast<int>(std::ceil(fm.height()));
}

void TImg32Canvas::TextOut(int X, int Y, const QString& AText) {
    if (AText.isEmpty() || FImg32.isNull())
        return;
    const int x = X - FRect.Left;
    const int w = TextWidth(AText);
    const int h = TextHeight(AText);
    // With Y 20, FRect.Top 0 and h 16, s is 35: the background spans y 19 to 37 and the baseline
    // lies at 33. The box is filled with the brush colour whatever the brush style.
    const int s = Y - FRect.Top + h - 1;
    QPainter p(&FImg32);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.fillRect(QRectF(QPointF(x, s - h), QPointF(x + w, s + 2)), QColor::fromRgba(FBrushColor));
    p.setFont(currentFont());
    p.setPen(QColor::fromRgba(FFontColor));
    p.drawText(QPointF(x, s - 2), AText);
}

void TImg32Canvas::TextRect(const TRect& ARect, int X, int Y, const QString& AText) {
    if (FImg32.isNull())
        return;
    const int h = TextHeight(AText);
    QPainter p(&FImg32);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRect moved(ARect.Left - FRect.Left, ARect.Top - FRect.Top, ARect.Width(), ARect.Height());
    // The whole rectangle is painted even for an empty text, and neither the brush style nor a
    // brush picture matters.
    p.fillRect(moved, QColor::fromRgba(FBrushColor));
    const QRectF box(QPointF(X - FRect.Left, Y - FRect.Top + h - 2),
                     QPointF(ARect.Right - FRect.Left, ARect.Bottom - FRect.Top + h - 2));
    p.setFont(currentFont());
    p.setPen(QColor::fromRgba(FFontColor));
    p.drawText(box.normalized(), Qt::AlignCenter, AText);
}

void TImg32Canvas::AfiseazaTextRotit90(int DepXText, int DepYText, const QString& AText,
                                       bool swCoordonateCentru) {
    if (FImg32.isNull())
        return;
    const double x0 = DepXText - FRect.Left;
    const double y0 = DepYText - FRect.Top;
    const int w = TextWidth(AText);
    const int h = TextHeight(AText);
    double x = x0;
    double y = y0 + h;
    if (swCoordonateCentru) {
        // Centres the turned text on the point. For 100,100 with w 40 and h 16, x is 106 and y is
        // 120, so the text climbs from y 120 to 80 and the white box covers x 90 to 106.
        x = x0 + h / 2.0 - 2;
        y = y0 + w / 2.0;
    }
    QPainter p(&FImg32);
    p.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath box(QPointF(x, y - w - 1));
    box.lineTo(x - h, y - w - 1);
    box.lineTo(x - h, y + 1);
    box.lineTo(x, y + 1);
    box.closeSubpath();
    p.fillPath(box, Qt::white);
    // Translate before rotate, so the text turns about its own starting point; the other order
    // would swing it around the bitmap's origin.
    p.translate(x, y);
    p.rotate(-90);
    p.setFont(currentFont());
    p.setPen(QColor::fromRgba(FFontColor));
    p.drawText(QPointF(0, 0), AText);
}

TColor TImg32Canvas::GetPixel(int X, int Y) const {
    const int x = X - FRect.Left;
    const int y = Y - FRect.Top;
    // Outside the bitmap, or with no bitmap, the answer is 0, which cannot be told apart from a
    // pixel whose colour value is 0.
    if (!FImg32.valid(x, y))
        return 0;
    return ArgbToColor(FImg32.pixel(x, y));
}

void TImg32Canvas::SetPixel(int X, int Y, TColor AColor) {
    const int x = X - FRect.Left;
    const int y = Y - FRect.Top;
    // Points outside are dropped silently, so callers need not clip.
    if (FImg32.valid(x, y))
        FImg32.setPixel(x, y, ColorToArgb(AColor));
}

} // namespace zr
