#pragma once

#include "graphics/ZRDXFBase.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace zr {

// One 2D entity of a drawing: colour index and layer, and its own geometry.
class TZRDXFEntity {
public:
    TZRDXFEntity() = default;
    virtual ~TZRDXFEntity() = default;
    TZRDXFEntity(const TZRDXFEntity&) = default;
    TZRDXFEntity& operator=(const TZRDXFEntity&) = default;

    int Color() const { return FColor; }
    void SetColor(int AColor) { FColor = AColor; }
    const QString& Layer() const { return FLayer; }
    void SetLayer(const QString& ALayer) { FLayer = ALayer; }

    // Sets the surface's pen by the colour index; kinds then draw their geometry.
    virtual void Draw(TVCLCanvasEml& ACanvas, int DepX, int DepY, double DepXDXF, double DepYDXF,
                      double AZoom) const;
    virtual std::unique_ptr<TZRDXFEntity> Clone() const { return nullptr; }
    virtual TRectDXF GetLimits() const { return TRectDXF::Empty(); }
    virtual void Translate(double, double) {}
    virtual void MirrorX() {}
    virtual void MirrorY() {}
    virtual void Mirror45() {}
    // Appends layer and colour; kinds write their name first and their values after.
    virtual void SaveToStringList(QStringList& AList, double AScale) const;

protected:
    int FColor = 0;
    QString FLayer = QStringLiteral("0");
};

class TZRDXFLine : public TZRDXFEntity {
public:
    TZRDXFLine() = default;
    // The colour is taken only when above 0.
    static std::unique_ptr<TZRDXFLine> Create2(double AX1, double AY1, double AX2, double AY2, int AColor);

    double X1() const { return FX1; }
    double Y1() const { return FY1; }
    double X2() const { return FX2; }
    double Y2() const { return FY2; }

    void Draw(TVCLCanvasEml& ACanvas, int DepX, int DepY, double DepXDXF, double DepYDXF,
              double AZoom) const override;
    std::unique_ptr<TZRDXFEntity> Clone() const override;
    TRectDXF GetLimits() const override;
    void Translate(double dx, double dy) override;
    void MirrorX() override;
    void MirrorY() override;
    void Mirror45() override;
    void SaveToStringList(QStringList& AList, double AScale) const override;

    double FX1 = 0, FY1 = 0, FX2 = 0, FY2 = 0;
};

class TZRDXFCircle : public TZRDXFEntity {
public:
    void Draw(TVCLCanvasEml& ACanvas, int DepX, int DepY, double DepXDXF, double DepYDXF,
              double AZoom) const override;
    std::unique_ptr<TZRDXFEntity> Clone() const override;
    TRectDXF GetLimits() const override;
    void Translate(double dx, double dy) override;
    void MirrorX() override;
    void MirrorY() override;
    void Mirror45() override;
    void SaveToStringList(QStringList& AList, double AScale) const override;

    double FCX = 0, FCY = 0, FR = 0;
};

// Angles in degrees, counter-clockwise from the X axis.
class TZRDXFArc : public TZRDXFEntity {
public:
    void Draw(TVCLCanvasEml& ACanvas, int DepX, int DepY, double DepXDXF, double DepYDXF,
              double AZoom) const override;
    std::unique_ptr<TZRDXFEntity> Clone() const override;
    TRectDXF GetLimits() const override;
    void Translate(double dx, double dy) override;
    void MirrorX() override;
    void MirrorY() override;
    void Mirror45() override;
    void SaveToStringList(QStringList& AList, double AScale) const override;

    double FXCenter = 0, FYCenter = 0, FRadius = 0, FSAngle = 0, FEAngle = 0, FExtrusionZ = 1;
};

class TZRDXFText : public TZRDXFEntity {
public:
    void Draw(TVCLCanvasEml& ACanvas, int DepX, int DepY, double DepXDXF, double DepYDXF,
              double AZoom) const override;
    std::unique_ptr<TZRDXFEntity> Clone() const override;
    TRectDXF GetLimits() const override;
    void Translate(double dx, double dy) override;
    void MirrorX() override;
    void MirrorY() override;
    void Mirror45() override;
    void SaveToStringList(QStringList& AList, double AScale) const override;

    double FX = 0, FY = 0, FHeight = 40;
    QString FText;
};

// The lines of a DXF text with a reading position.
class TZRDXFStringList {
public:
    TZRDXFStringList() = default;
    explicit TZRDXFStringList(QStringList ALines) : FLines(std::move(ALines)) {}

    QStringList& Lines() { return FLines; }
    int Position() const { return FPosition; }
    void SetPosition(int APosition) { FPosition = APosition; }

    bool LocateNext(const QString& AText1);
    bool LocateNext(const QString& AText1, const QString& AText2);
    bool IsSelectedLine(const QString& AText1, const QString& AText2) const;
    QString SelectedLine() const;
    int ReadLnAsInteger();
    double ReadLnAsFloat();
    QString ReadLnAsString();
    void Step(int AStep);
    bool AtEnd() const { return FPosition < 0 || FPosition >= FLines.size(); }

private:
    QString lineAt(qsizetype AIndex) const;

    QStringList FLines;
    int FPosition = 0;
};

// A drawing of 2D entities read from and written to the ENTITIES section of text DXF,
// in millimetres with the Y axis up.
class TZRDXF : public TZRDXFBase {
public:
    explicit TZRDXF(bool OwnsEntities = true);
    ~TZRDXF() override;

    const TZRDXFEntity& GetEntity(int I) const;
    TZRDXFEntity& GetEntity(int I);
    const TZRDXFLine& XAxis() const { return *FXAxis; }
    const TZRDXFLine& YAxis() const { return *FYAxis; }
    bool OwnsEntities() const { return FOwnsEntities; }
    // Appends an entity. The drawing keeps it alive either way; one that does not own its
    // entities frees it with itself rather than on Clear of another drawing.
    void Append(std::unique_ptr<TZRDXFEntity> AEntity);

    void Clear() override;
    int Count() const override;
    void LoadFromStream(QIODevice& AStream) override;
    void LoadFromText(const QByteArray& AText);
    void SaveToStream(QIODevice& AStream, double AScale) const override;
    QByteArray SaveToText(double AScale) const;
    void LoadFromFile(const QString& AFile) override;
    void SaveToFile(const QString& AFile, double AScale) const override;
    void SetProfileType(TDXFProfile AProfileType) override;
    void AddEntities(const TZRDXFBase& ADXF, const TArrayOfString& ATransform) override;
    void Draw(TVCLCanvasEml& AVCLCanvasEml, double ADPI, int DepX, int DepY, double DepXDXF, double DepYDXF,
              double AScale) const override;
    TRectDXF GetLimits() const override;
    void Translate(double ADepXDXF, double ADepYDXF) override;
    void Transform(const TArrayOfString& ATransform) override;
    void MirrorX() override;
    void MirrorY() override;
    void Mirror45() override;
    void MirrorCenterX() override;
    void MirrorCenterY() override;
    void AddGlass(double X1, double Y1, double X2, double Y2) override;
    void AddGlass4(double X1, double Y1, double X2, double Y2, double X3, double Y3, double X4,
                   double Y4) override;
    void DrawLINE(double X1, double Y1, double X2, double Y2) override;
    void DrawPOLYLINE(const TArrayOfTPointF& Points, int PLType) override;
    void DrawARC(double XCenter, double YCenter, double Radius, double SAngle, double EAngle) override;
    void DrawCIRCLE(double CX, double CY, double R) override;
    void DrawTEXT(double X, double Y, double Height, const QString& AText) override;

    void AddFromStream(QIODevice& AStream, const TArrayOfString& ATransform);
    void AddFromStream(QIODevice& AStream, const std::function<void(TZRDXF&)>& ATransformProc);
    // Takes every entity of ADXF after applying the transform to it; ADXF ends empty.
    void CutPasteEntities(TZRDXF& ADXF, const TArrayOfString& ATransform);

private:
    void parse(TZRDXFStringList& AList);
    void readEntities(TZRDXFStringList& AList);
    void releaseAll();

    std::vector<TZRDXFEntity*> FEntities;
    bool FOwnsEntities = true;
    // A drawing that does not own its list still keeps alive what it made itself (lines drawn,
    // entities read), which nobody else holds.
    std::vector<std::unique_ptr<TZRDXFEntity>> FCreated;
    QStringList FUnknownEnt;
    std::unique_ptr<TZRDXFLine> FXAxis;
    std::unique_ptr<TZRDXFLine> FYAxis;
};

} // namespace zr
