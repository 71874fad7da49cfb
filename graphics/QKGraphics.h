/*
 * Declares a canvas-like surface, with pen, brush and font objects that point back to it, so one
 * set of drawing calls serves several targets. The target follows from FLibDrawType, FUseDXF,
 * FCanvas and FImg32, and the private predicates isNone, recording, gdiPlusActive and image32
 * combine these into the tests for each case. The surface owns its pen, brush, font and DXF
 * recorder, but holds the caller's canvas and the program-wide font state as plain pointers. Both
 * of those must therefore stay alive for as long as the surface uses them.
 */
#pragma once

#include "foundation/DefinitiiGeneraleZR.h"
#include "graphics/QKGraphicsImage32.h"
#include "graphics/ZRCanvas.h"

#include <QImage>
#include <QPoint>
#include <QString>

#include <memory>

// A forward declaration is enough here, because the stream is taken only by reference.
class QIODevice;

namespace zr {

// Left incomplete in this header. The surface holds it in a unique_ptr, so the full type is needed
// only where the surface's constructors and destructor are defined.
class TZRDXFBase;
class TVCLCanvasEml;

// ldtNone is the starting value of FLibDrawType and the one isNone() tests. ldtDefault stands for
// another member, so code that branches on the type has to resolve it first.
enum TLibDrawType { ldtNone, ldtDefault, ldtGdi, ldtGdiPlus, ldtImage32 };

// What ldtDefault resolves to. Without the desktop platform's GDI the in-memory bitmap is
// the target that always draws, so pictures made without a screen are never blank.
inline constexpr TLibDrawType DefaultLibDrawType = ldtImage32;

// State shared by every surface of a program: the font caches of the in-memory target.
class TQKGraphicsGlobal {
public:
    // Copying is ruled out because the address of the font manager is handed out. A copy would
    // have a second set of caches, while users of the first still pointed at the original.
    TQKGraphicsGlobal() = default;
    TQKGraphicsGlobal(const TQKGraphicsGlobal&) = delete;
    TQKGraphicsGlobal& operator=(const TQKGraphicsGlobal&) = delete;
    // Returns the address of a member, not a new object. The pointer is valid only while this
    // object lives, and the caller must not delete it.
    TImg32FontManager* Img32FontManager() { return &FImg32FontManager; }

private:
    TImg32FontManager FImg32FontManager;
};

class TVCLPenEml {
public:
    // The back pointer is stored without ownership. The surface keeps this pen in a unique_ptr, so
    // the pen normally dies with the surface it points to.
    explicit TVCLPenEml(TVCLCanvasEml* ACanvas) : FQKCanvas(ACanvas) {}
    TColor Color() const;
    void SetColor(TColor AValue);
    TPenMode Mode() const;
    void SetMode(TPenMode AValue);
    TPenStyle Style() const;
    void SetStyle(TPenStyle AValue);
    int Width() const;
    void SetWidth(int AValue);

private:
    friend class TVCLCanvasEml;
    bool fromCanvas() const;
    TVCLCanvasEml* FQKCanvas;
    // These fields give the pen a state of its own: black, copy mode, solid, one unit wide until
    // something else is set.
    TColor FColor = clBlack;
    TPenMode FMode = pmCopy;
    TPenStyle FStyle = psSolid;
    int FWidth = 1;
};

class TVCLBrushEml {
public:
    explicit TVCLBrushEml(TVCLCanvasEml* ACanvas) : FQKCanvas(ACanvas) {}
    TColor Color() const;
    void SetColor(TColor AValue);
    TBrushStyle Style() const;
    void SetStyle(TBrushStyle AValue);
    // Alpha is read and written straight in the field, with no call to the canvas, so a change
    // here reaches a target only when drawing code reads it.
    quint8 Alpha() const { return FAlpha; }
    void SetAlpha(quint8 AValue) { FAlpha = AValue; }

private:
    // Lets the surface read the stored brush values directly, without going through the getters.
    friend class TVCLCanvasEml;
    bool fromCanvas() const;
    TVCLCanvasEml* FQKCanvas;
    TColor FColor = clBlack;
    quint8 FAlpha = 255;
    TBrushStyle FStyle = bsSolid;
};

class TVCLFontEml {
public:
    explicit TVCLFontEml(TVCLCanvasEml* ACanvas);
    TColor Color() const;
    void SetColor(TColor AValue);
    QString Name() const;
    void SetName(const QString& AValue);
    int Size() const;
    void SetSize(int AValue);
    TFontStyles Style() const;
    void SetStyle(TFontStyles AValue);
    void Assign(const TCanvasFont& AFont);
    TZRCanvas* Canvas() const;
    // The canvas's font; a default font without a canvas.
    TCanvasFont Font() const;

private:
    friend class TVCLCanvasEml;
    bool fromCanvas() const;
    TVCLCanvasEml* FQKCanvas;
    TColor FColor = clBlack;
    QString FName;
    // Starting size of the font's own state, along with black, an empty name and no styles.
    int FSize = 8;
    TFontStyles FStyle;
};

// One canvas-like drawing object over interchangeable targets: the caller's canvas (plain
// or anti-aliased), an in-memory bitmap, or none; or recording DXF entities instead.
class TVCLCanvasEml {
public:
    TVCLCanvasEml(TQKGraphicsGlobal* AQKGraphicsGlobal, TZRCanvas* ACanvas, const TRect& ARect, int DPI,
                  bool AUseDXF, TLibDrawType ALibDrawType);
    TVCLCanvasEml(TQKGraphicsGlobal* AQKGraphicsGlobal, TZRCanvas* ACanvas, int AWidth, int AHeight, int DPI,
                  bool AUseDXF, TLibDrawType ALibDrawType);
    // A surface over the same target, sharing the other surface's bitmap (which must outlive it).
    explicit TVCLCanvasEml(TVCLCanvasEml& AVCLCanvas);
    // Must be defined where TZRDXFBase is complete. If the compiler generated it from this header,
    // the unique_ptr to the incomplete type could not be deleted and the build would fail.
    ~TVCLCanvasEml();
    // The ordinary copy is deleted so that two surfaces cannot own the same pen, bitmap or
    // recorder. The explicit constructor from a non-const reference is the one way to make a
    // second surface over a target.
    TVCLCanvasEml(const TVCLCanvasEml&) = delete;
    TVCLCanvasEml& operator=(const TVCLCanvasEml&) = delete;

    TQKGraphicsGlobal* QKGraphicsGlobal() const { return FQKGraphicsGlobal; }
    TZRCanvas* Canvas() const { return FCanvas; }
    TLibDrawType LibDrawType() const { return FLibDrawType; }
    bool UseDXF() const { return FUseDXF; }
    bool Ready() const { return FReady; }
    // Null while no recorder exists, so check the result before use. The surface keeps ownership.
    TZRDXFBase* DXFCanvas() const { return FDXFCanvas.get(); }
    TColor BackgroundColor() const { return FBackgroundColor; }
    const QString& LastBrushBitmapName() const { return FLastBrushBitmapName; }
    int CanvasDPI() const { return FCanvasDPI; }
    void SetCanvasDPI(int AValue);
    float FontScale() const { return FFontScale; }
    void SetFontScale(float AValue) { FFontScale = AValue; }
    const TRect& Rect() const { return FRect; }
    // The in-memory back end, when the target has one.
    TImg32Canvas* Img32() const { return FImg32; }
    // Pen, Brush and Font dereference their pointers without a test, so construction has to create
    // all three before a caller can reach them.
    TVCLPenEml& Pen() { return *FQKPen; }
    TVCLBrushEml& Brush() { return *FQKBrush; }
    TVCLFontEml& Font() { return *FQKFont; }

    void MoveTo(float X, float Y);
    void LineTo(float X, float Y);
    void Line(float X1, float Y1, float X2, float Y2);
    void Line(QPoint P1, QPoint P2);
    void LinieIngrosata(float X, float Y);
    void Rectangle(int X1, int Y1, int X2, int Y2);
    void RectangleMinMax(int X1, int Y1, int X2, int Y2);
    void FillRect(const TRect& ARect);
    void Ellipse(int X1, int Y1, int X2, int Y2);
    void Circle(double X, double Y, double Radius);
    void Arc(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4, float XC, float YC,
             float Radius);
    // Angles in degrees; the sweep runs clockwise on the screen for a positive value.
    void DrawArc(double XC, double YC, double Radius, double StartAngle, double SweepAngle);
    void DrawDXFArc(double XC, double YC, double Radius, double StartAngle, double SweepAngle, double SAngle,
                    double EAngle);
    void Chord(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4);
    void Pie(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4);
    void Polygon(const TArrayOfTPoint& APoints);
    void PolygonF(const TArrayOfTPointF& APoints);
    void Polyline(const TArrayOfTPoint& APoints);
    void TextOut(int X, int Y, const QString& AText);
    void TextRect(const TRect& ARect, int X, int Y, const QString& AText);
    void CanvasTextRect(int X, int Y, const QString& S);
    void AfiseazaTextRotit90(int DepXText, int DepYText, const QString& S, bool swCoordonateCentru);
    int TextWidth(const QString& AText);
    int TextHeight(const QString& AText);
    TColor Pixel(int X, int Y);
    void SetPixel(int X, int Y, TColor AColor);
    void ClearBackground(TColor AColor);
    void SetSize(int AWidth, int AHeight, TColor AColor);
    void SetRect(const TRect& ARect);
    double FontSizeMul(double AFontSize) const;
    void SetTextAlign(TAlignment Aliniere);
    int TextFlags() const;
    void SetTextFlags(int AValue);
    int CopyMode() const;
    void SetCopyMode(int AValue);
    // Raises while recording: there is no device behind a recording.
    quintptr HandleDC() const;
    // Accepts the value and ignores it, so callers that assign a handle still compile, with no
    // effect on the target.
    void SetHandleDC(quintptr) {}
    QPoint PenPos() const;
    void SetPenPos(QPoint APos);

    // The surface takes the pictures over.
    void SetBrushBitmap(const QImage& ABmp, const QString& ABmpName);
    void SetBrushImage32(const QImage& AImg32, const QString& ABmpName);
    void SetBrushImage32Offset(QPoint AOffset);
    void ResetBrushBitmap();
    void SetLastBrushBitmap();
    int LastBrushImageWidth() const;
    int LastBrushImageHeight() const;

    void WriteToCanvas();
    void SaveToStream(QIODevice& AStream, const QString& AFormatExt);
    void SaveToFile(const QString& AFileName);

private:
    friend class TVCLPenEml;
    friend class TVCLBrushEml;
    friend class TVCLFontEml;
    void construct(TQKGraphicsGlobal* AQKGraphicsGlobal, TZRCanvas* ACanvas, const TRect& ARect, int DPI,
                   bool AUseDXF, TLibDrawType ALibDrawType);
    bool isNone() const { return FLibDrawType == ldtNone; }
    // Needs the flag and the recorder together. UseDXF() reports the flag alone, so it can be true
    // while this is false.
    bool recording() const { return FUseDXF && FDXFCanvas; }
    // The type alone does not qualify: a canvas must be present and FGPReady set.
    bool gdiPlusActive() const { return FLibDrawType == ldtGdiPlus && FCanvas && FGPReady; }
    // Guards FImg32 as well as the type, so code inside such a branch may dereference the pointer.
    bool image32() const { return FLibDrawType == ldtImage32 && FImg32; }
    void copyToImg32();
    TGpPen gpPen() const;
    TGpBrush gpBrush() const;
    static bool gpPenVisible(const TGpPen& APen);
    static bool gpBrushVisible(const TGpBrush& ABrush);
    void gdiRectangle(int X1, int Y1, int X2, int Y2);
    void arcOnPolyline(double XC, double YC, double Radius, double StartAngle, double SweepAngle);

    // Borrowed, as is FCanvas below. Neither is released by a smart pointer here.
    TQKGraphicsGlobal* FQKGraphicsGlobal = nullptr;
    TZRCanvas* FCanvas = nullptr;
    // 96 is the neutral resolution: the in-memory target scales pens and fonts by DPI / 96, which
    // gives 1 at this value.
    int FCanvasDPI = 96;
    float FFontScale = 1;
    TLibDrawType FLibDrawType = ldtNone;
    bool FUseDXF = false;
    float FX = 0;
    float FY = 0;
    bool FReady = false;
    QImage FLastBrushBitmap;
    QImage FLastBrushImg32;
    QString FLastBrushBitmapName;
    bool FGPReady = false;
    bool FGPTexture = false;
    std::unique_ptr<TVCLPenEml> FQKPen;
    std::unique_ptr<TVCLBrushEml> FQKBrush;
    std::unique_ptr<TVCLFontEml> FQKFont;
    std::unique_ptr<TZRDXFBase> FDXFCanvas;
    // The pointer used for drawing, whoever owns the bitmap. FOwnImg32 holds ownership when the
    // bitmap belongs to this surface; a bitmap shared from another surface must not be put there,
    // or it would be deleted twice.
    TImg32Canvas* FImg32 = nullptr;
    std::unique_ptr<TImg32Canvas> FOwnImg32;
    bool FParentImg32 = false;
    TRect FRect;
    TColor FBackgroundColor = clWhite;
};

// A dark colour: red, green and blue bytes summing to less than 200.
bool CuloareInchisa(TColor AColor);

} // namespace zr
