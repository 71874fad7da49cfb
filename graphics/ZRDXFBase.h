#pragma once

#include "foundation/DefinitiiGeneraleZR.h"

#include <QString>

class QIODevice;

namespace zr {

class TVCLCanvasEml;

// Bounding box of a drawing, in drawing units with the Y axis up (Top >= Bottom).
struct TRectDXF {
    double Left = 0.0;
    double Top = 0.0;
    double Right = 0.0;
    double Bottom = 0.0;

    double Width() const { return Right - Left; }
    double Height() const { return Top - Bottom; }
    void Clear() { *this = TRectDXF{}; }
    static TRectDXF Empty() { return TRectDXF{}; }
    friend bool operator==(const TRectDXF&, const TRectDXF&) = default;
};

// Kind of window part a profile drawing shows; chooses the layer and colour of the drawing.
enum class TDXFProfile { Toc, Cercevea, Bandou, Geam, Bagheta };

// What the rest of the system may ask of a DXF drawing. Every operation raises
// EAbstractError here; TZRDXF implements them.
class TZRDXFBase {
public:
    TZRDXFBase() = default;
    virtual ~TZRDXFBase() = default;
    TZRDXFBase(const TZRDXFBase&) = delete;
    TZRDXFBase& operator=(const TZRDXFBase&) = delete;

    bool DrawAxis() const { return FDrawAxis; }
    void SetDrawAxis(bool AValue) { FDrawAxis = AValue; }

    virtual void Clear();
    virtual int Count() const;
    virtual void LoadFromStream(QIODevice& AStream);
    virtual void SaveToStream(QIODevice& AStream, double AScale) const;
    virtual void LoadFromFile(const QString& AFile);
    virtual void SaveToFile(const QString& AFile, double AScale) const;
    virtual void SetProfileType(TDXFProfile AProfileType);
    virtual void AddEntities(const TZRDXFBase& ADXF, const TArrayOfString& ATransform);
    virtual void Draw(TVCLCanvasEml& AVCLCanvasEml, double ADPI, int DepX, int DepY, double DepXDXF,
                      double DepYDXF, double AScale) const;
    virtual TRectDXF GetLimits() const;
    virtual void Translate(double ADepXDXF, double ADepYDXF);
    virtual void Transform(const TArrayOfString& ATransform);
    virtual void MirrorX();
    virtual void MirrorY();
    virtual void Mirror45();
    virtual void MirrorCenterX();
    virtual void MirrorCenterY();
    virtual void AddGlass(double X1, double Y1, double X2, double Y2);
    virtual void AddGlass4(double X1, double Y1, double X2, double Y2, double X3, double Y3, double X4,
                           double Y4);
    virtual void DrawLINE(double X1, double Y1, double X2, double Y2);
    virtual void DrawPOLYLINE(const TArrayOfTPointF& Points, int PLType);
    virtual void DrawARC(double XCenter, double YCenter, double Radius, double SAngle, double EAngle);
    virtual void DrawCIRCLE(double CX, double CY, double R);
    virtual void DrawTEXT(double X, double Y, double Height, const QString& AText);

protected:
    bool FDrawAxis = false;
};

} // namespace zr
