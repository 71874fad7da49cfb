#pragma once

#include "foundation/EnumSet.h"

#include <QImage>
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QString>

#include <cmath>
#include <limits>

class QPainter;
class QPaintDevice;

namespace zr {

// A double as a single-precision value; magnitudes beyond its range become infinities instead
// of an undefined conversion.
inline float ToSingle(double AValue) {
    constexpr double maxSingle = std::numeric_limits<float>::max();
    if (AValue > maxSingle)
        return std::numeric_limits<float>::infinity();
    if (AValue < -maxSingle)
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(AValue);
}

// Colour of the drawing code: bytes blue, green, red from high to low; a negative value
// names a system colour, looked up by ColorToRGB.
using TColor = qint32;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clSystemColor = static_cast<TColor>(0xFF000000u);
inline constexpr TColor clHighlight = clSystemColor | 13;
inline constexpr TColor clHighlightText = clSystemColor | 14;
inline constexpr TColor clBtnFace = clSystemColor | 15;
inline constexpr TColor clWindow = clSystemColor | 5;
inline constexpr TColor clWindowText = clSystemColor | 8;
inline constexpr TColor clGradientActiveCaption = clSystemColor | 27;

// A system colour replaced by its fixed value (the classic desktop scheme); others unchanged.
TColor ColorToRGB(TColor AColor);
// Opaque ARGB of a colour (system colours looked up first), and back (alpha dropped).
QRgb ColorToArgb(TColor AColor);
TColor ArgbToColor(QRgb AArgb);

enum TPenStyle {
    psSolid,
    psDash,
    psDot,
    psDashDot,
    psDashDotDot,
    psClear,
    psInsideFrame,
    psUserStyle,
    psAlternate
};
enum TPenMode {
    pmBlack,
    pmWhite,
    pmNop,
    pmNot,
    pmCopy,
    pmNotCopy,
    pmMergePenNot,
    pmMaskPenNot,
    pmMergeNotPen,
    pmMaskNotPen,
    pmMerge,
    pmNotMerge,
    pmMask,
    pmNotMask,
    pmXor,
    pmNotXor
};
enum TBrushStyle {
    bsSolid,
    bsClear,
    bsHorizontal,
    bsVertical,
    bsFDiagonal,
    bsBDiagonal,
    bsCross,
    bsDiagCross
};
enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = EnumSet<TFontStyle, 4>;
enum TAlignment { taLeftJustify, taRightJustify, taCenter };

// Rectangle of integers; Right and Bottom lie just outside, as the drawing calls take them.
struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    friend bool operator==(const TRect&, const TRect&) = default;
};

struct TCanvasPen {
    TColor Color = clBlack;
    TPenMode Mode = pmCopy;
    TPenStyle Style = psSolid;
    int Width = 1;
};

struct TCanvasBrush {
    TColor Color = clWhite;
    TBrushStyle Style = bsSolid;
    // Tiled instead of the colour when not null.
    QImage Bitmap;
};

struct TCanvasFont {
    TColor Color = clBlack;
    QString Name = QStringLiteral("Arial");
    int Size = 8;
    TFontStyles Style;
};

// Pen and brush of the anti-aliased drawing calls (colours as ARGB, so that transparent
// white can mean "nothing to draw").
struct TGpPen {
    QRgb Color = 0xFF000000u;
    double Width = 1.0;
    // Dash lengths in pen widths; empty for a solid line.
    QList<qreal> Dash;
};

struct TGpBrush {
    enum Kind { Solid, Hatch, Texture };
    Kind BrushKind = Solid;
    QRgb Color = 0xFFFFFFFFu;
    QRgb BackColor = 0x00FFFFFFu;
    QImage TextureImage;
};

// The canvas the drawing surface paints on: integer calls with the classic desktop rules
// (right and bottom edges excluded, text cells with their background), plus anti-aliased
// float calls on the same device. The pen, brush and font are read by every call.
class TZRCanvas {
public:
    virtual ~TZRCanvas() = default;

    TCanvasPen& Pen() { return m_pen; }
    TCanvasBrush& Brush() { return m_brush; }
    TCanvasFont& Font() { return m_font; }
    const TCanvasPen& Pen() const { return m_pen; }
    const TCanvasBrush& Brush() const { return m_brush; }
    const TCanvasFont& Font() const { return m_font; }

    QPoint PenPos() const { return m_penPos; }
    virtual void SetPenPos(QPoint APos) { m_penPos = APos; }
    int CopyMode() const { return m_copyMode; }
    void SetCopyMode(int AMode) { m_copyMode = AMode; }
    int TextFlags() const { return m_textFlags; }
    void SetTextFlags(int AFlags) { m_textFlags = AFlags; }
    // Text alignment flags of the device; TextAlignRight is the only one drawing looks at.
    static constexpr int TextAlignRight = 2;
    int TextAlign() const { return m_textAlign; }
    void SetTextAlign(int AFlags) { m_textAlign = AFlags; }

    // A metafile canvas records calls for later replay rather than painting.
    virtual bool IsMetafile() const { return false; }
    virtual int LogicalDpiX() const = 0;
    virtual int LogicalDpiY() const = 0;
    // An opaque handle of the device, stable while the canvas lives.
    virtual quintptr Handle() const { return reinterpret_cast<quintptr>(this); }

    virtual void MoveTo(int X, int Y) { m_penPos = QPoint(X, Y); }
    virtual void LineTo(int X, int Y) = 0;
    virtual void Rectangle(int X1, int Y1, int X2, int Y2) = 0;
    virtual void FillRect(const TRect& ARect) = 0;
    virtual void Ellipse(int X1, int Y1, int X2, int Y2) = 0;
    virtual void Arc(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) = 0;
    virtual void Chord(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) = 0;
    virtual void Pie(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) = 0;
    virtual void Polygon(const QList<QPoint>& APoints) = 0;
    virtual void Polyline(const QList<QPoint>& APoints) = 0;
    virtual void TextOut(int X, int Y, const QString& AText) = 0;
    virtual void TextRect(const TRect& ARect, int X, int Y, const QString& AText) = 0;
    // Text drawn turned by 90 degrees (reading upwards), starting at (X, Y).
    virtual void TextOutRotated90(int X, int Y, const QString& AText, bool ABold, int APixelHeight) = 0;
    virtual int TextWidth(const QString& AText) = 0;
    virtual int TextHeight(const QString& AText) = 0;
    virtual TColor GetPixel(int X, int Y) = 0;
    virtual void SetPixel(int X, int Y, TColor AColor) = 0;
    // The image copied 1:1 at (X, Y), opaque.
    virtual void DrawImage(int X, int Y, const QImage& AImage) = 0;
    // The image stretched into the rectangle with smooth filtering.
    virtual void StretchDrawImage(const TRect& ARect, const QImage& AImage) = 0;

    // Anti-aliased calls (the GDI+ target).
    virtual void GpDrawLine(const TGpPen& APen, double X1, double Y1, double X2, double Y2) = 0;
    virtual void GpFillEllipse(const TGpBrush& ABrush, const QRectF& ARect) = 0;
    virtual void GpDrawEllipse(const TGpPen& APen, const QRectF& ARect) = 0;
    virtual void GpFillPolygon(const TGpBrush& ABrush, const QPolygonF& APoints) = 0;
    virtual void GpDrawPolygon(const TGpPen& APen, const QPolygonF& APoints) = 0;
    // Angles in degrees, clockwise on the screen from the X axis.
    virtual void GpDrawArc(const TGpPen& APen, const QRectF& ARect, double AStart, double ASweep) = 0;

protected:
    QPoint m_penPos;

private:
    TCanvasPen m_pen;
    TCanvasBrush m_brush;
    TCanvasFont m_font;
    int m_copyMode = 0x00CC0020; // source copy
    int m_textFlags = 0;
    int m_textAlign = 0;
};

// The canvas over a Qt paint device (an image, a widget, a printer): a painter the caller
// gives, or one this canvas opens on the device for its own life.
class TQPainterCanvas : public TZRCanvas {
public:
    explicit TQPainterCanvas(QPainter* APainter);
    explicit TQPainterCanvas(QPaintDevice* ADevice);
    ~TQPainterCanvas() override;
    TQPainterCanvas(const TQPainterCanvas&) = delete;
    TQPainterCanvas& operator=(const TQPainterCanvas&) = delete;

    QPainter* Painter() const { return m_painter; }

    int LogicalDpiX() const override;
    int LogicalDpiY() const override;
    void LineTo(int X, int Y) override;
    void Rectangle(int X1, int Y1, int X2, int Y2) override;
    void FillRect(const TRect& ARect) override;
    void Ellipse(int X1, int Y1, int X2, int Y2) override;
    void Arc(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) override;
    void Chord(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) override;
    void Pie(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) override;
    void Polygon(const QList<QPoint>& APoints) override;
    void Polyline(const QList<QPoint>& APoints) override;
    void TextOut(int X, int Y, const QString& AText) override;
    void TextRect(const TRect& ARect, int X, int Y, const QString& AText) override;
    void TextOutRotated90(int X, int Y, const QString& AText, bool ABold, int APixelHeight) override;
    int TextWidth(const QString& AText) override;
    int TextHeight(const QString& AText) override;
    TColor GetPixel(int X, int Y) override;
    void SetPixel(int X, int Y, TColor AColor) override;
    void DrawImage(int X, int Y, const QImage& AImage) override;
    void StretchDrawImage(const TRect& ARect, const QImage& AImage) override;
    void GpDrawLine(const TGpPen& APen, double X1, double Y1, double X2, double Y2) override;
    void GpFillEllipse(const TGpBrush& ABrush, const QRectF& ARect) override;
    void GpDrawEllipse(const TGpPen& APen, const QRectF& ARect) override;
    void GpFillPolygon(const TGpBrush& ABrush, const QPolygonF& APoints) override;
    void GpDrawPolygon(const TGpPen& APen, const QPolygonF& APoints) override;
    void GpDrawArc(const TGpPen& APen, const QRectF& ARect, double AStart, double ASweep) override;

private:
    enum class Use { Pen, Brush, PenAndBrush };
    void applyGdi(Use AUse);
    void applyGp(const TGpPen* APen, const TGpBrush* ABrush);
    void arcCall(int AKind, int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4);

    QPainter* m_painter = nullptr;
    bool m_ownsPainter = false;
};

} // namespace zr
