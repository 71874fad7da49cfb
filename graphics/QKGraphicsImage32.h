/*
 * Declares an off-screen canvas that keeps its own pen, brush and font settings beside the QImage
 * it paints into, and the font store that several such canvases can share. The inline setters only
 * record a value and paint nothing, so a setting has to be made before the shape or text that
 * should use it. Callers work in the coordinates of FRect, while the current point FP is held
 * relative to the bitmap's corner. The canvas holds plain pointers to the font manager and to a
 * font cache and frees neither, so a manager that is passed in must outlive the canvas.
 */
#pragma once

#include "foundation/DefinitiiGeneraleZR.h"
#include "graphics/ZRCanvas.h"

#include <QFont>
#include <QImage>
#include <QPointF>
#include <QString>

#include <memory>
#include <vector>

class QIODevice;
class QPainter;
class QPainterPath;

namespace zr {

enum TImg32BrushStyle { img32bsClear, img32btSolid };
enum TImg32PenStyle {
    img32psSolid,
    img32psDash,
    img32psDot,
    img32psDashDot,
    img32psDashDotDot,
    img32psClear
};
enum TImg32PenMode { img32pmCopy, img32pmNot };

// A font ready to draw with at one pixel height.
struct TImg32FontCache {
    QFont Font;
};

// Fonts shared by every in-memory canvas of a program, built once per name, height and style.
class TImg32FontManager {
public:
    TImg32FontManager() = default;
    TImg32FontManager(const TImg32FontManager&) = delete;
    TImg32FontManager& operator=(const TImg32FontManager&) = delete;

    // The cache for the font; the manager keeps it until it is destroyed.
    TImg32FontCache* GetFontCache(const QString& AFontName, int AFontSize, TFontStyles AFontStyle,
                                  int ACanvasDPI);
    int CacheCount() const { return static_cast<int>(FFontCacheList.size()); }

private:
    // One stored font with the values that identify it. The cache sits behind a unique_ptr, so the
    // address handed out by GetFontCache stays good when the vector grows and moves its records.
    struct TFontCacheRec {
        std::unique_ptr<TImg32FontCache> FontCache;
        QString FontName;
        int FontHeight = 0;
        TFontStyles FontStyle;
    };
    std::vector<TFontCacheRec> FFontCacheList;
    QString FLastLoadedFontName;
};

// Anti-aliased drawing into an in-memory 32-bit bitmap that stands for the area FRect:
// drawing point (X, Y) lands on bitmap pixel (X - Left, Y - Top). Works without a screen.
class TImg32Canvas {
public:
    // Largest bitmap this canvas makes, in pixels; a larger request raises ERangeError.
    static constexpr qint64 MaxPixels = 64LL * 1024 * 1024;

    TImg32Canvas(const TRect& ARect, int ACanvasDPI, TImg32FontManager* AFontManager);
    TImg32Canvas(const TImg32Canvas&) = delete;
    TImg32Canvas& operator=(const TImg32Canvas&) = delete;

    // Gives a reference to the live bitmap, so later drawing shows through it. Take a QImage copy
    // to keep a snapshot.
    const QImage& Image() const { return FImg32; }
    const TRect& Rect() const { return FRect; }

    int CanvasDPI() const { return FCanvasDPI; }
    void SetCanvasDPI(int AValue) { FCanvasDPI = AValue; }
    double PenWidth() const { return FPenWidth; }
    double PenWidthDPI() const { return FPenWidthDPI; }
    void SetPenWidth(double AValue);
    QRgb PenColor() const { return FPenColor; }
    // Reports the looked-up colour, not the one that was set: after SetPenRGBColor(clBtnFace) this
    // returns 0xF0F0F0. Alpha is dropped; PenColor keeps it.
    TColor PenRGBColor() const { return ArgbToColor(FPenColor); }
    void SetPenRGBColor(TColor AColor) { FPenColor = ColorToArgb(AColor); }
    TImg32PenStyle PenStyle() const { return FPenStyle; }
    void SetPenStyle(TImg32PenStyle AStyle);
    const QList<qreal>& PenPattern() const { return FPenPattern; }
    TImg32PenMode PenMode() const { return FPenMode; }
    void SetPenMode(TImg32PenMode AMode) { FPenMode = AMode; }
    TImg32BrushStyle BrushStyle() const { return FBrushStyle; }
    void SetBrushStyle(TImg32BrushStyle AStyle) { FBrushStyle = AStyle; }
    QRgb BrushColor() const { return FBrushColor; }
    // ColorToArgb gives an opaque colour, so this overwrites any alpha already held in
    // FBrushColor. Call SetBrushAlpha after it, not before.
    void SetBrushRGBColor(TColor AColor) { FBrushColor = ColorToArgb(AColor); }
    void SetBrushAlpha(quint8 AAlpha);
    bool HasBrushPicture() const { return !FBrushImage.isNull(); }
    // Adds the corner of FRect back to the stored point: with Left = 100 and FP.x() = 5 the result
    // is X = 105.
    QPointF PenPos() const { return QPointF(FP.x() + FRect.Left, FP.y() + FRect.Top); }
    TColor FontRGBColor() const { return ArgbToColor(FFontColor); }
    QRgb FontColor() const { return FFontColor; }
    void SetFontRGBColor(TColor AColor) { FFontColor = ColorToArgb(AColor); }
    int FontSize() const { return FFontSize; }
    // Records the number only; FFontCache is not touched here. SetFontName works the same way.
    void SetFontSize(int AValue) { FFontSize = AValue; }
    const QString& FontName() const { return FFontName; }
    void SetFontName(const QString& AValue) { FFontName = AValue; }
    TFontStyles VCLFontStyle() const { return FVCLFontStyle; }
    void SetVCLFontStyle(TFontStyles AStyle);

    void BeginUpdate() { ++FUpdateCount; }
    // Calls pair with BeginUpdate and may nest. A surplus call is ignored, so the count stays at
    // zero or above and cannot cancel a later BeginUpdate.
    void EndUpdate() {
        if (FUpdateCount > 0)
            --FUpdateCount;
    }
    void CopyToDc(TZRCanvas& ACanvas) const;
    void Clear(TColor AColor);
    // Format from the extension ("png", ".jpg", "bmp"...); an unknown one raises EWriteError.
    void SaveToStream(QIODevice& AStream, const QString& AFormatExt) const;
    void SaveToFile(const QString& AFileName) const;
    void SetSize(int AWidth, int AHeight, TColor AColor);
    void SetRect(const TRect& ARect);

    void SetBrushStream(QIODevice& AStream);
    void SetBrushImg32(const QImage& AImg32);
    void SetBrushOffSet(QPoint AOffset);

    void MoveTo(double X, double Y);
    void SetPenPos(double X, double Y);
    void LineTo(double X2, double Y2);
    void Polyline(const QList<QPoint>& APoints);
    void PolylineF(const TArrayOfTPointF& APoints);
    void PolygonF(const TArrayOfTPointF& APoints);
    void Rectangle(int X1, int Y1, int X2, int Y2);
    void Ellipse(double X1, double Y1, double X2, double Y2);
    // Angles in radians, clockwise on the bitmap (its Y axis points down).
    void Arc(double X1, double Y1, double X2, double Y2, double StartAngle, double EndAngle);
    void TextOut(int X, int Y, const QString& AText);
    void TextRect(const TRect& ARect, int X, int Y, const QString& AText);
    void AfiseazaTextRotit90(int DepXText, int DepYText, const QString& AText, bool swCoordonateCentru);
    int TextWidth(const QString& AText);
    int TextHeight(const QString& AText);
    TColor GetPixel(int X, int Y) const;
    void SetPixel(int X, int Y, TColor AColor);

private:
    void resizeBitmap(int AWidth, int AHeight);
    void fillPath(QPainter& APainter, const QPainterPath& APath) const;
    void strokePath(QPainter& APainter, const QPainterPath& APath, bool AClosed) const;
    void fillAndStroke(const QPainterPath& APath);
    void strokeOpen(const QPainterPath& APath);
    const QFont& currentFont();

    QImage FImg32;
    TRect FRect;
    TImg32FontManager* FExtFontM = nullptr;
    // Current point in bitmap coordinates, with the corner of FRect already taken off.
    QPointF FP;
    double FPenWidth = 1.0;
    double FPenWidthDPI = 1.0;
    QRgb FPenColor = 0xFF000000u;
    TImg32PenStyle FPenStyle = img32psSolid;
    TImg32PenMode FPenMode = img32pmCopy;
    QList<qreal> FPenPattern;
    QRgb FBrushColor = 0xFF000000u;
    // Null until a picture is set; HasBrushPicture relies on that.
    QImage FBrushImage;
    QPoint FBrushOffset;
    TImg32BrushStyle FBrushStyle = img32btSolid;
    // Starts with alpha 0, unlike the pen and brush colours, and becomes opaque once
    // SetFontRGBColor stores a colour. FontRGBColor returns black in both states because it drops
    // the alpha.
    QRgb FFontColor = 0;
    int FFontSize = 8;
    QString FFontName = QStringLiteral("Arial");
    TFontStyles FVCLFontStyle;
    TFontStyles FFontStyle;
    TImg32FontCache* FFontCache = nullptr;
    TImg32FontCache FOwnFont;
    int FCanvasDPI = 96;
    int FUpdateCount = 0;
};

} // namespace zr
