/*
 * Turns drawing calls into lines of text instead of pixels. Each drawing method formats its
 * arguments with the small helpers at the top and appends one line to Log, so the order of the
 * lines is the order of the calls. Tests compare these lines literally, which makes the exact
 * spelling, separators and number formats part of what they rely on.
 */
#include "LoggingCanvas.h"

namespace zr::test {

namespace {
// Points are written as "x,y" and parted by spaces, so (1,2) and (3,4) give "1,2 3,4". An empty
// list gives an empty string and the call logs as "Polygon()".
QString pts(const QList<QPoint>& APoints) {
    QStringList parts;
    for (const QPoint& p : APoints)
        parts << QStringLiteral("%1,%2").arg(p.x()).arg(p.y());
    return parts.join(u' ');
}
// Doubles go through QString's default format with six significant digits: 2.0 is written as 2 and
// one third as 0.333333. Smaller differences do not show in the log.
QString ptsF(const QPolygonF& APoints) {
    QStringList parts;
    for (const QPointF& p : APoints)
        parts << QStringLiteral("%1,%2").arg(p.x()).arg(p.y());
    return parts.join(u' ');
}
QString ints(std::initializer_list<int> AValues) {
    QStringList parts;
    for (int v : AValues)
        parts << QString::number(v);
    return parts.join(u',');
}
// Written as x, y, width and height, unlike the integer rectangles, which log left, top, right and
// bottom. A shape from (10,10) to (90,40) therefore reads 10,10,80,30 here.
QString rectF(const QRectF& r) {
    return QStringLiteral("%1,%2,%3,%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}
} // namespace

void TLoggingCanvas::MoveTo(int X, int Y) {
    TZRCanvas::MoveTo(X, Y);
    Log << QStringLiteral("MoveTo(%1)").arg(ints({X, Y}));
}
void TLoggingCanvas::LineTo(int X, int Y) {
    // The pen position is moved to the end of the line by hand, so that code which reads it
    // afterwards continues from there.
    m_penPos = QPoint(X, Y);
    Log << QStringLiteral("LineTo(%1)").arg(ints({X, Y}));
}
void TLoggingCanvas::Rectangle(int X1, int Y1, int X2, int Y2) {
    Log << QStringLiteral("Rectangle(%1)").arg(ints({X1, Y1, X2, Y2}));
}
void TLoggingCanvas::FillRect(const TRect& R) {
    Log << QStringLiteral("FillRect(%1)").arg(ints({R.Left, R.Top, R.Right, R.Bottom}));
}
void TLoggingCanvas::Ellipse(int X1, int Y1, int X2, int Y2) {
    Log << QStringLiteral("Ellipse(%1)").arg(ints({X1, Y1, X2, Y2}));
}
void TLoggingCanvas::Arc(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) {
    Log << QStringLiteral("Arc(%1)").arg(ints({X1, Y1, X2, Y2, X3, Y3, X4, Y4}));
}
void TLoggingCanvas::Chord(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) {
    Log << QStringLiteral("Chord(%1)").arg(ints({X1, Y1, X2, Y2, X3, Y3, X4, Y4}));
}
void TLoggingCanvas::Pie(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) {
    Log << QStringLiteral("Pie(%1)").arg(ints({X1, Y1, X2, Y2, X3, Y3, X4, Y4}));
}
void TLoggingCanvas::Polygon(const QList<QPoint>& APoints) {
    Log << QStringLiteral("Polygon(%1)").arg(pts(APoints));
}
void TLoggingCanvas::Polyline(const QList<QPoint>& APoints) {
    Log << QStringLiteral("Polyline(%1)").arg(pts(APoints));
}
void TLoggingCanvas::TextOut(int X, int Y, const QString& AText) {
    // Both values go into one arg() call, which fills the places in a single pass; a "%1" inside
    // the text is therefore logged as it stands.
    Log << QStringLiteral("TextOut(%1,%2)").arg(ints({X, Y}), AText);
}
void TLoggingCanvas::TextRect(const TRect& R, int X, int Y, const QString& AText) {
    Log << QStringLiteral("TextRect(%1,%2)").arg(ints({R.Left, R.Top, R.Right, R.Bottom, X, Y}), AText);
}
void TLoggingCanvas::TextOutRotated90(int X, int Y, const QString& AText, bool ABold, int APixelHeight) {
    // The first arg() fills places 1 and 2, and the chained ones then take the lowest place left.
    // The bold flag is written as 1 or 0.
    Log << QStringLiteral("TextOutRotated90(%1,%2,%3,%4)")
               .arg(ints({X, Y}), AText)
               .arg(ABold)
               .arg(APixelHeight);
}
void TLoggingCanvas::SetPixel(int X, int Y, TColor AColor) {
    // The colour comes out in decimal here, whereas the Gp methods write theirs in hexadecimal.
    Log << QStringLiteral("SetPixel(%1)").arg(ints({X, Y, AColor}));
}
void TLoggingCanvas::DrawImage(int X, int Y, const QImage& AImage) {
    // An image is recorded by its size alone, so two different pictures of equal size give the
    // same line.
    Log << QStringLiteral("DrawImage(%1)").arg(ints({X, Y, AImage.width(), AImage.height()}));
}
void TLoggingCanvas::StretchDrawImage(const TRect& R, const QImage& AImage) {
    Log << QStringLiteral("StretchDrawImage(%1)")
               .arg(ints({R.Left, R.Top, R.Right, R.Bottom, AImage.width(), AImage.height()}));
}
// The colour is padded to eight lowercase hexadecimal digits, so 0xFF00 reads 0000ff00, and the
// pen width follows the letter w.
void TLoggingCanvas::GpDrawLine(const TGpPen& APen, double X1, double Y1, double X2, double Y2) {
    Log << QStringLiteral("GpDrawLine(%1,%2,%3,%4,%5,w%6)")
               .arg(X1)
               .arg(Y1)
               .arg(X2)
               .arg(Y2)
               .arg(APen.Color, 8, 16, QChar(u'0'))
               .arg(APen.Width);
}
void TLoggingCanvas::GpFillEllipse(const TGpBrush& ABrush, const QRectF& ARect) {
    Log << QStringLiteral("GpFillEllipse(%1,%2)").arg(rectF(ARect)).arg(ABrush.Color, 8, 16, QChar(u'0'));
}
void TLoggingCanvas::GpDrawEllipse(const TGpPen& APen, const QRectF& ARect) {
    Log << QStringLiteral("GpDrawEllipse(%1,%2)").arg(rectF(ARect)).arg(APen.Color, 8, 16, QChar(u'0'));
}
void TLoggingCanvas::GpFillPolygon(const TGpBrush& ABrush, const QPolygonF& APoints) {
    Log << QStringLiteral("GpFillPolygon(%1,%2)").arg(ptsF(APoints)).arg(ABrush.Color, 8, 16, QChar(u'0'));
}
void TLoggingCanvas::GpDrawPolygon(const TGpPen& APen, const QPolygonF& APoints) {
    Log << QStringLiteral("GpDrawPolygon(%1,%2)").arg(ptsF(APoints)).arg(APen.Color, 8, 16, QChar(u'0'));
}
// The pen is left out of the line, so a test cannot check an arc's colour or width through the
// log.
void TLoggingCanvas::GpDrawArc(const TGpPen&, const QRectF& ARect, double AStart, double ASweep) {
    Log << QStringLiteral("GpDrawArc(%1,%2,%3)").arg(rectF(ARect)).arg(AStart).arg(ASweep);
}

} // namespace zr::test
