/*
 * Declares a canvas for tests that logs drawing calls as text and answers questions about the
 * device from plain public fields. A test sets the fields before drawing, passes the canvas to the
 * code under test and then reads Log. Because text sizes come from fixed numbers, the resulting
 * geometry does not depend on the fonts of the machine.
 */
#pragma once

#include "graphics/ZRCanvas.h"

#include <QStringList>

namespace zr::test {

// A canvas that paints nothing and writes down every call with its arguments, so that the
// geometry handed to a device can be checked exactly.
class TLoggingCanvas : public TZRCanvas {
public:
    // Grows by one line per drawing call and is not emptied by this class; a test that draws twice
    // has to clear it in between.
    QStringList Log;
    bool Metafile = false;
    int Dpi = 96;
    int CharWidth = 7;
    int LineHeight = 13;

    bool IsMetafile() const override { return Metafile; }
    int LogicalDpiX() const override { return Dpi; }
    int LogicalDpiY() const override { return Dpi; }
    void MoveTo(int X, int Y) override;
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
    // Width is strictly proportional to the length: "abc" is 3 * 7 = 21 and an empty text is 0.
    // The length counts UTF-16 units, so a character outside the basic plane counts twice.
    // Measuring leaves no line in the log.
    int TextWidth(const QString& AText) override { return CharWidth * static_cast<int>(AText.size()); }
    int TextHeight(const QString&) override { return LineHeight; }
    // The answer is the same for any position and does not reflect an earlier SetPixel.
    TColor GetPixel(int, int) override { return 0x123456; }
    void SetPixel(int X, int Y, TColor AColor) override;
    void DrawImage(int X, int Y, const QImage& AImage) override;
    void StretchDrawImage(const TRect& ARect, const QImage& AImage) override;
    void GpDrawLine(const TGpPen& APen, double X1, double Y1, double X2, double Y2) override;
    void GpFillEllipse(const TGpBrush& ABrush, const QRectF& ARect) override;
    void GpDrawEllipse(const TGpPen& APen, const QRectF& ARect) override;
    void GpFillPolygon(const TGpBrush& ABrush, const QPolygonF& APoints) override;
    void GpDrawPolygon(const TGpPen& APen, const QPolygonF& APoints) override;
    void GpDrawArc(const TGpPen& APen, const QRectF& ARect, double AStart, double ASweep) override;
};

} // namespace zr::test
