/*
 * Holds a drawing as a list of lines, circles, arcs and texts that can be read from DXF text,
 * mirrored, moved, measured, painted on a canvas and written back as DXF. Loading decodes the
 * bytes, splits them into lines and walks them with a TZRDXFStringList cursor; readEntities then
 * turns the group code and value pairs into entities through Append. Whole-drawing operations walk
 * FEntities and leave the geometry to the virtual methods of the entities. FEntities holds plain
 * pointers, so FOwnsEntities and FCreated together decide who frees an entity. Reading code relies
 * on the cursor standing on a code line, not a value line, whenever a new pair begins.
 */
#include "graphics/ZRDXF.h"

#include "foundation/FormuleDeCalcul.h"
#include "foundation/FunctiiGenerale.h"
#include "graphics/QKGraphics.h"
#include "platform/AsciiText.h"
#include "platform/CodePage.h"
#include "platform/Exceptions.h"
#include "platform/NumberText.h"

#include <QBuffer>
#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include <cmath>
#include <numbers>
#include <unordered_map>

namespace zr {

namespace {

// The separator is given explicitly because DXF numbers use a point, whatever the regional
// settings say.
QString num(double AValue) {
    return RealInTextCuSeparator(u'.', AValue);
}

// The coloured cases are the indices that SetProfileType assigns, and the axes use 1 as well. Any
// other index, including the default 0, is drawn black.
TColor colorOfIndex(int AIndex) {
    switch (AIndex) {
    case 1:
        return clRed;
    case 4:
        return clAqua;
    case 6:
        return clPurple;
    case 30:
        return clMaroon;
    default:
        return clBlack;
    }
}

// Grows the box just enough to hold the point. Y runs upwards, so Top is the larger value. R must
// already hold a real point, or its starting values would stay in the result.
void widen(TRectDXF& R, double X, double Y) {
    R.Left = std::min(R.Left, X);
    R.Right = std::max(R.Right, X);
    R.Bottom = std::min(R.Bottom, Y);
    R.Top = std::max(R.Top, Y);
}

// The text of a DXF file: a byte-order mark chooses UTF-8 or UTF-16, else the ANSI code page.
QString decodeText(const QByteArray& ABytes) {
    if (ABytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(ABytes.mid(3));
    if (ABytes.startsWith("\xFF\xFE") || ABytes.startsWith("\xFE\xFF")) {
        QStringDecoder dec(ABytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        return dec(ABytes.mid(2));
    }
    // SaveToText writes ANSI without a mark, so a drawing saved here comes back through this
    // branch.
    return ansiToString(ABytes);
}

} // namespace

// ---- entities

void TZRDXFEntity::Draw(TVCLCanvasEml& ACanvas, int, int, double, double, double) const {
    // The pen stays set on the canvas between entities, so each kind calls this before its own
    // geometry; otherwise it would inherit the colour of the entity drawn before it. The width
    // does not follow the zoom.
    ACanvas.Pen().SetColor(colorOfIndex(FColor));
    ACanvas.Pen().SetWidth(1);
    ACanvas.Pen().SetStyle(psSolid);
}

// Each code line is followed by its value line: 8 for the layer, 62 for the colour. The scale has
// no name here because neither value depends on it. readValues drops both codes, so loaded
// entities start with layer "0" and colour 0.
void TZRDXFEntity::SaveToStringList(QStringList& AList, double) const {
    AList << QStringLiteral("  8") << FLayer << QStringLiteral(" 62") << QString::number(FColor);
}

std::unique_ptr<TZRDXFLine> TZRDXFLine::Create2(double AX1, double AY1, double AX2, double AY2, int AColor) {
    auto line = std::make_unique<TZRDXFLine>();
    line->FX1 = AX1;
    line->FY1 = AY1;
    line->FX2 = AX2;
    line->FY2 = AY2;
    if (AColor > 0)
        line->FColor = AColor;
    return line;
}

void TZRDXFLine::Draw(TVCLCanvasEml& ACanvas, int DepX, int DepY, double DepXDXF, double DepYDXF,
                      double z) const {
    TZRDXFEntity::Draw(ACanvas, DepX, DepY, DepXDXF, DepYDXF, z);
    // The canvas Y grows downwards and the drawing Y upwards, hence the plus for X and the minus
    // for Y. With DepX 100, DepXDXF 10, z 2 and FX1 5 the pixel X is 100 + 2 * 15 = 130; with DepY
    // 200, DepYDXF 0 and FY1 30 the pixel Y is 200 - 60 = 140.
    ACanvas.Line(ToSingle(DepX + z * (DepXDXF + FX1)), ToSingle(DepY - z * (DepYDXF + FY1)),
                 ToSingle(DepX + z * (DepXDXF + FX2)), ToSingle(DepY - z * (DepYDXF + FY2)));
}

std::unique_ptr<TZRDXFEntity> TZRDXFLine::Clone() const {
    return std::make_unique<TZRDXFLine>(*this);
}

// TRectDXF is filled in the order left, top, right, bottom, with top as the greater Y. The ends
// may come in either order, so both are compared.
TRectDXF TZRDXFLine::GetLimits() const {
    return TRectDXF{std::min(FX1, FX2), std::max(FY1, FY2), std::max(FX1, FX2), std::min(FY1, FY2)};
}

void TZRDXFLine::Translate(double dx, double dy) {
    FX1 += dx;
    FX2 += dx;
    FY1 += dy;
    FY2 += dy;
}

// Reflects across the Y axis: X changes sign and Y stays.
void TZRDXFLine::MirrorX() {
    FX1 = -FX1;
    FX2 = -FX2;
}

void TZRDXFLine::MirrorY() {
    FY1 = -FY1;
    FY2 = -FY2;
}

// Swapping X and Y reflects across the diagonal y = x, so (3, 1) becomes (1, 3).
void TZRDXFLine::Mirror45() {
    std::swap(FX1, FY1);
    std::swap(FX2, FY2);
}

void TZRDXFLine::SaveToStringList(QStringList& AList, double s) const {
    AList << QStringLiteral("  0") << QStringLiteral("LINE");
    TZRDXFEntity::SaveToStringList(AList, s);
    AList << QStringLiteral(" 10") << num(FX1 * s) << QStringLiteral(" 20") << num(FY1 * s)
          << QStringLiteral(" 11") << num(FX2 * s) << QStringLiteral(" 21") << num(FY2 * s);
}

void TZRDXFCircle::Draw(TVCLCanvasEml& ACanvas, int DepX, int DepY, double DepXDXF, double DepYDXF,
                        double z) const {
    TZRDXFEntity::Draw(ACanvas, DepX, DepY, DepXDXF, DepYDXF, z);
    ACanvas.Circle(DepX + z * (DepXDXF + FCX), DepY - z * (DepYDXF + FCY), z * FR);
}

std::unique_ptr<TZRDXFEntity> TZRDXFCircle::Clone() const {
    return std::make_unique<TZRDXFCircle>(*this);
}

TRectDXF TZRDXFCircle::GetLimits() const {
    return TRectDXF{FCX - FR, FCY + FR, FCX + FR, FCY - FR};
}

void TZRDXFCircle::Translate(double dx, double dy) {
    FCX += dx;
    FCY += dy;
}

void TZRDXFCircle::MirrorX() {
    FCX = -FCX;
}

void TZRDXFCircle::MirrorY() {
    FCY = -FCY;
}

void TZRDXFCircle::Mirror45() {
    std::swap(FCX, FCY);
}

void TZRDXFCircle::SaveToStringList(QStringList& AList, double s) const {
    AList << QStringLiteral("  0") << QStringLiteral("CIRCLE");
    TZRDXFEntity::SaveToStringList(AList, s);
    AList << QStringLiteral(" 10") << num(FCX * s) << QStringLiteral(" 20") << num(FCY * s)
          << QStringLiteral(" 40") << num(FR * s);
}

void TZRDXFArc::Draw(TVCLCanvasEml& ACanvas, int DepX, int DepY, double DepXDXF, double DepYDXF,
                     double z) const {
    TZRDXFEntity::Draw(ACanvas, DepX, DepY, DepXDXF, DepYDXF, z);
    // An arc that passes through 0 degrees has its end below its start. From 270 to 90, e becomes
    // 450 and the sweep handed on is 180 instead of -180.
    const double e = FSAngle > FEAngle ? FEAngle + 360 : FEAngle;
    ACanvas.DrawDXFArc(DepX + z * (DepXDXF + FXCenter), DepY - z * (DepYDXF + FYCenter), z * FRadius,
                       -FEAngle, e - FSAngle, FSAngle, FEAngle);
}

std::unique_ptr<TZRDXFEntity> TZRDXFArc::Clone() const {
    return std::make_unique<TZRDXFArc>(*this);
}

TRectDXF TZRDXFArc::GetLimits() const {
    const double toRad = 0.017453292519943295;
    double sx = 0, sy = 0, ex = 0, ey = 0;
    // The end points are found by turning the point at angle 0, one radius to the right of the
    // centre, about the centre by the start and end angles. The angles are stored in degrees, so
    // they are converted to radians first.
    RotestePunct(sx, sy, FXCenter, FYCenter, FXCenter + FRadius, FYCenter, FSAngle * toRad);
    RotestePunct(ex, ey, FXCenter, FYCenter, FXCenter + FRadius, FYCenter, FEAngle * toRad);
    TRectDXF r{std::min(sx, ex), std::max(sy, ey), std::max(sx, ex), std::min(sy, ey)};
    // The arc's extreme points on each axis it crosses belong to its box too: without them
    // a round-topped window would be cut off at the top.
    if (!std::isfinite(FSAngle) || !std::isfinite(FEAngle))
        return r;
    // fmod keeps the sign of its first operand, so a negative start needs a full turn added: -90
    // becomes 270. The mirror methods can produce such angles.
    double s = std::fmod(FSAngle, 360.0);
    if (s < 0)
        s += 360.0;
    // The counter-clockwise way from start to end. From 350 to 100 the difference is -250, which
    // becomes a sweep of 110.
    double sweep = std::fmod(FEAngle - FSAngle, 360.0);
    if (sweep < 0)
        sweep += 360.0;
    // 0..360 (or any whole turn) is the full circle, as Draw shows it, not a single point.
    if (sweep == 0.0 && FEAngle != FSAngle)
        sweep = 360.0;
    // The start lies within one turn and the sweep is at most another, so the multiples of 90 are
    // tried over two turns. With start 350 and sweep 110 the range ends at 460; it takes in 360
    // and 450, which are the rightmost and the topmost point of the circle.
    for (int k = 0; k < 8; ++k) {
        const double a = k * 90.0;
        if (a >= s && a <= s + sweep) {
            const int quadrant = k % 4;
            const double px = FXCenter + (quadrant == 0 ? FRadius : quadrant == 2 ? -FRadius : 0.0);
            const double py = FYCenter + (quadrant == 1 ? FRadius : quadrant == 3 ? -FRadius : 0.0);
            widen(r, px, py);
        }
    }
    return r;
}

void TZRDXFArc::Translate(double dx, double dy) {
    FXCenter += dx;
    FYCenter += dy;
}

// A reflection turns angle a into 180 - a and also reverses the turning sense, so start and end
// trade places to keep the arc counter-clockwise. An arc from 0 to 90 becomes 90 to 180. The old
// start is saved because FSAngle is overwritten first.
void TZRDXFArc::MirrorX() {
    FXCenter = -FXCenter;
    const double s = FSAngle;
    FSAngle = 180 - FEAngle;
    FEAngle = 180 - s;
}

// Angle a becomes 360 - a, with the ends exchanged as in MirrorX: 0 to 90 becomes 270 to 360.
void TZRDXFArc::MirrorY() {
    FYCenter = -FYCenter;
    const double s = FSAngle;
    FSAngle = 360 - FEAngle;
    FEAngle = 360 - s;
}

// Reflection across y = x turns angle a into 90 - a, again with the ends exchanged: 0 to 30
// becomes 60 to 90.
void TZRDXFArc::Mirror45() {
    std::swap(FXCenter, FYCenter);
    const double s = FSAngle;
    FSAngle = 90 - FEAngle;
    FEAngle = 90 - s;
}

// The scale applies to the centre and the radius; angles do not change with size and are written
// as they are.
void TZRDXFArc::SaveToStringList(QStringList& AList, double s) const {
    AList << QStringLiteral("  0") << QStringLiteral("ARC");
    TZRDXFEntity::SaveToStringList(AList, s);
    AList << QStringLiteral(" 10") << num(FXCenter * s) << QStringLiteral(" 20") << num(FYCenter * s)
          << QStringLiteral(" 40") << num(FRadius * s) << QStringLiteral(" 50") << num(FSAngle)
          << QStringLiteral(" 51") << num(FEAngle);
}

void TZRDXFText::Draw(TVCLCanvasEml& ACanvas, int DepX, int DepY, double DepXDXF, double DepYDXF,
                      double z) const {
    TZRDXFEntity::Draw(ACanvas, DepX, DepY, DepXDXF, DepYDXF, z);
    ACanvas.TextOut(static_cast<int>(RotunjireSigura(DepX + z * (DepXDXF + FX))),
                    static_cast<int>(RotunjireSigura(DepY + z * (DepYDXF + FY))), FText);
}

std::unique_ptr<TZRDXFEntity> TZRDXFText::Clone() const {
    return std::make_unique<TZRDXFText>(*this);
}

// The box is just the insertion point; the height and length of the text do not widen it.
TRectDXF TZRDXFText::GetLimits() const {
    return TRectDXF{FX, FY, FX, FY};
}

void TZRDXFText::Translate(double dx, double dy) {
    FX += dx;
    FY += dy;
}

// Moves the insertion point; the letters themselves are not reflected.
void TZRDXFText::MirrorX() {
    FX = -FX;
}

void TZRDXFText::MirrorY() {
    FY = -FY;
}

void TZRDXFText::Mirror45() {
    std::swap(FX, FY);
}

void TZRDXFText::SaveToStringList(QStringList& AList, double s) const {
    AList << QStringLiteral("  0") << QStringLiteral("TEXT");
    TZRDXFEntity::SaveToStringList(AList, s);
    AList << QStringLiteral(" 10") << num(FX * s) << QStringLiteral(" 20") << num(FY * s)
          << QStringLiteral(" 40") << num(FHeight * s) << QStringLiteral(" 1") << FText;
}

// ---- the string list

QString TZRDXFStringList::lineAt(qsizetype AIndex) const {
    // An index outside the list gives an empty string instead of failing, so IsSelectedLine can
    // look one line past the last and the ReadLn methods can run off the end.
    if (AIndex < 0 || AIndex >= FLines.size())
        return {};
    return trimBlanks(FLines[AIndex]);
}

// The search begins with the current line itself, so after a hit the caller has to step past it or
// it will find the same line again. A miss moves the position behind the last line, which makes
// AtEnd true.
bool TZRDXFStringList::LocateNext(const QString& AText1) {
    // Step can leave the position at -1, before the first line, and the search then starts at 0.
    for (qsizetype i = std::max(0, FPosition); i < FLines.size(); ++i) {
        if (trimBlanks(FLines[i]) == AText1) {
            FPosition = static_cast<int>(i);
            return true;
        }
    }
    FPosition = static_cast<int>(FLines.size());
    return false;
}

// Looks for two neighbouring lines and stops on the first of them, so a caller needs Step(2) to
// get past the pair.
bool TZRDXFStringList::LocateNext(const QString& AText1, const QString& AText2) {
    for (qsizetype i = std::max(0, FPosition); i + 1 < FLines.size(); ++i) {
        if (trimBlanks(FLines[i]) == AText1 && trimBlanks(FLines[i + 1]) == AText2) {
            FPosition = static_cast<int>(i);
            return true;
        }
    }
    FPosition = static_cast<int>(FLines.size());
    return false;
}

bool TZRDXFStringList::IsSelectedLine(const QString& AText1, const QString& AText2) const {
    return !AtEnd() && lineAt(FPosition) == AText1 && lineAt(qsizetype(FPosition) + 1) == AText2;
}

QString TZRDXFStringList::SelectedLine() const {
    return lineAt(FPosition);
}

// A line without a number gives 0, the code that opens an entity. The same happens past the last
// line, and that is what ends the loops that read until code 0 when the text stops early.
int TZRDXFStringList::ReadLnAsInteger() {
    const int v = readInt32(SelectedLine()).value_or(0);
    Step(1);
    return v;
}

double TZRDXFStringList::ReadLnAsFloat() {
    const double v = TextInRealPunctImplicit(SelectedLine(), 0);
    Step(1);
    return v;
}

QString TZRDXFStringList::ReadLnAsString() {
    QString v = SelectedLine();
    Step(1);
    return v;
}

void TZRDXFStringList::Step(int AStep) {
    // The sum is made in 64 bits so that it cannot overflow before being limited. The range runs
    // from -1, before the first line, to the line count, behind the last; AtEnd is true at both.
    const qint64 p = qint64(FPosition) + AStep;
    FPosition = static_cast<int>(std::clamp<qint64>(p, -1, FLines.size()));
}

// ---- the drawing

TZRDXF::TZRDXF(bool OwnsEntities)
    : FOwnsEntities(OwnsEntities), FXAxis(TZRDXFLine::Create2(-10000, 0, 10000, 0, 1)),
      FYAxis(TZRDXFLine::Create2(0, -10000, 0, 10000, 1)) {}

TZRDXF::~TZRDXF() {
    releaseAll();
}

// An owning drawing deletes what FEntities points to, and its FCreated is empty because Append
// does not fill it. A drawing that does not own its entities just drops the pointers, and clearing
// FCreated frees those it keeps alive. Either way an entity is freed once.
void TZRDXF::releaseAll() {
    if (FOwnsEntities) {
        for (TZRDXFEntity* e : FEntities)
            delete e;
    }
    FEntities.clear();
    FCreated.clear();
}

// The reference points to the entity itself and not into the vector, so later appends leave it
// valid; Clear may free the entity behind it.
const TZRDXFEntity& TZRDXF::GetEntity(int I) const {
    if (I < 0 || I >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(I));
    return *FEntities[static_cast<size_t>(I)];
}

TZRDXFEntity& TZRDXF::GetEntity(int I) {
    if (I < 0 || I >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(I));
    return *FEntities[static_cast<size_t>(I)];
}

// AEntity must not be null, since the walks over FEntities dereference the pointers unchecked.
void TZRDXF::Append(std::unique_ptr<TZRDXFEntity> AEntity) {
    // The plain pointer is stored before ownership is given up: after release or the move AEntity
    // is empty, and if push_back throws, the entity is still freed.
    FEntities.push_back(AEntity.get());
    if (FOwnsEntities)
        AEntity.release();
    else
        FCreated.push_back(std::move(AEntity));
}

void TZRDXF::Clear() {
    releaseAll();
}

int TZRDXF::Count() const {
    return static_cast<int>(FEntities.size());
}

void TZRDXF::LoadFromStream(QIODevice& AStream) {
    LoadFromText(AStream.readAll());
}

// Replaces the drawing: the old entities are gone before the new text is parsed. AddFromStream is
// the way to add to what is there.
void TZRDXF::LoadFromText(const QByteArray& AText) {
    Clear();
    TZRDXFStringList list(splitLines(decodeText(AText)));
    parse(list);
}

void TZRDXF::parse(TZRDXFStringList& L) {
    L.SetPosition(0);
    while (L.LocateNext(QStringLiteral("0"), QStringLiteral("SECTION"))) {
        L.Step(2);
        L.LocateNext(QStringLiteral("2"));
        L.Step(1);
        if (L.ReadLnAsString() == u"ENTITIES")
            readEntities(L);
    }
}

namespace {

// Reads the "code, number" pairs up to the next entity into the fields the codes name.
template <typename E>
void readValues(TZRDXFStringList& L, E& e, std::initializer_list<std::pair<int, double E::*>> fields) {
    // The pairs may come in any order. A field whose code is missing keeps its default, and a
    // repeated code keeps the last value.
    for (;;) {
        const int c = L.ReadLnAsInteger();
        if (c == 0) {
            // The 0 opens the next entity, so it is put back for readEntities to read together
            // with the name.
            L.Step(-1);
            return;
        }
        // The value is read even when no field wants the code; otherwise the next turn would take
        // it for a code.
        const double v = L.ReadLnAsFloat();
        for (const auto& [code, field] : fields)
            if (c == code) {
                e.*field = v;
                break;
            }
    }
}

} // namespace

void TZRDXF::readEntities(TZRDXFStringList& L) {
    FUnknownEnt.clear();
    L.LocateNext(QStringLiteral("0"));
    while (!L.AtEnd()) {
        const int code = L.ReadLnAsInteger();
        const QString name = L.ReadLnAsString();
        if (code != 0)
            continue;
        // ENDSEC closes the section normally. The empty name is what reading past the last line
        // gives, so a text that breaks off without ENDSEC also ends here.
        if (name == u"ENDSEC" || name.isEmpty())
            return;
        if (name == u"LINE") {
            auto line = std::make_unique<TZRDXFLine>();
            // The plain pointer is taken before the move, which empties the unique_ptr. The
            // drawing keeps the entity alive while its fields are being filled.
            TZRDXFLine* e = line.get();
            Append(std::move(line));
            readValues(L, *e,
                       {{10, &TZRDXFLine::FX1},
                        {20, &TZRDXFLine::FY1},
                        {11, &TZRDXFLine::FX2},
                        {21, &TZRDXFLine::FY2}});
        } else if (name == u"CIRCLE") {
            auto circle = std::make_unique<TZRDXFCircle>();
            TZRDXFCircle* e = circle.get();
            Append(std::move(circle));
            readValues(L, *e, {{10, &TZRDXFCircle::FCX}, {20, &TZRDXFCircle::FCY}, {40, &TZRDXFCircle::FR}});
        } else if (name == u"ARC") {
            auto arc = std::make_unique<TZRDXFArc>();
            TZRDXFArc* e = arc.get();
            Append(std::move(arc));
            readValues(L, *e,
                       {{10, &TZRDXFArc::FXCenter},
                        {20, &TZRDXFArc::FYCenter},
                        {40, &TZRDXFArc::FRadius},
                        {50, &TZRDXFArc::FSAngle},
                        {51, &TZRDXFArc::FEAngle},
                        {230, &TZRDXFArc::FExtrusionZ}});
            if (e->FExtrusionZ == -1) {
                // Seen from below: the same arc seen from above has X and the turning sense mirrored.
                e->FXCenter = -e->FXCenter;
                // The reflection reverses the turning sense, so the angles trade places before
                // being reflected. The two formulas keep the results between 0 and 360 for angles
                // in that range: 200 to 300 is swapped to 300 and 200, then becomes 540 - 300 =
                // 240 and 540 - 200 = 340.
                std::swap(e->FSAngle, e->FEAngle);
                for (double* a : {&e->FSAngle, &e->FEAngle})
                    *a = *a < 180 ? 180 - *a : 540 - *a;
            }
            // The coordinates now carry the reflection themselves, and SaveToStringList writes no
            // code 230, so the arc has to count as seen from above.
            e->FExtrusionZ = 1;
        } else if (name == u"LWPOLYLINE" || name == u"POLYLINE") {
            // No polyline entity is kept. Each vertex after the first adds a separate line from
            // the one before it, so later operations see just lines.
            bool closed = false;
            bool have10 = false;
            bool have20 = false;
            float x = 0, y = 0;
            int vertices = 0;
            QPointF first, previous;
            for (;;) {
                const int c = L.ReadLnAsInteger();
                if (c == 0) {
                    L.Step(-1);
                    break;
                }
                // The flags are read as an integer, and the turn ends here because their value
                // line has already been consumed.
                if (c == 70) {
                    // Bit 1 closes the polyline whatever other flags (plinegen, 3D...) come with it.
                    closed = (L.ReadLnAsInteger() & 1) != 0;
                    continue;
                }
                const double v = L.ReadLnAsFloat();
                if (c == 10) {
                    x = ToSingle(v);
                    have10 = true;
                } else if (c == 20) {
                    y = ToSingle(v);
                    have20 = true;
                }
                // A vertex is complete once both its X and its Y have arrived, in either order.
                // The two marks are then reset so that the next vertex does not mix with this one.
                if (have10 && have20) {
                    const QPointF p(x, y);
                    if (vertices == 0)
                        first = p;
                    else
                        DrawLINE(previous.x(), previous.y(), p.x(), p.y());
                    previous = p;
                    ++vertices;
                    have10 = false;
                    have20 = false;
                }
            }
            // With two vertices the closing line would lie on the one already drawn. A closed
            // polyline of four vertices gives three lines in the loop and the fourth here.
            if (closed && vertices > 2)
                DrawLINE(previous.x(), previous.y(), first.x(), first.y());
        } else {
            // Kinds not read: passed over up to the next entity.
            for (;;) {
                const int c = L.ReadLnAsInteger();
                if (c == 0) {
                    L.Step(-1);
                    break;
                }
                // Steps over the value without looking at it, so a value of 0, such as layer "0"
                // after code 8, is not mistaken for the start of the next entity.
                L.Step(1);
            }
        }
    }
}

// Writes a single ENTITIES section and the end mark, which is the part that parse reads. AScale
// multiplies the coordinates and sizes on the way out; the drawing itself does not change.
QByteArray TZRDXF::SaveToText(double AScale) const {
    QStringList lines{QStringLiteral("  0"), QStringLiteral("SECTION"), QStringLiteral("  2"),
                      QStringLiteral("ENTITIES")};
    for (const TZRDXFEntity* e : FEntities)
        e->SaveToStringList(lines, AScale);
    lines << QStringLiteral("  0") << QStringLiteral("ENDSEC") << QStringLiteral("  0")
          << QStringLiteral("EOF");
    QString text;
    for (const QString& l : lines) {
        text += l;
        text += QStringLiteral("\r\n");
    }
    return stringToAnsi(text);
}

void TZRDXF::SaveToStream(QIODevice& AStream, double AScale) const {
    const QByteArray bytes = SaveToText(AScale);
    // A short write counts as a failure just like the -1 that a device returns on error.
    if (AStream.write(bytes) != bytes.size())
        throw EWriteError(QStringLiteral("Stream write error: %1").arg(AStream.errorString()));
}

void TZRDXF::LoadFromFile(const QString& AFile) {
    QFile file(AFile);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(AFile, file.errorString()));
    LoadFromStream(file);
}

void TZRDXF::SaveToFile(const QString& AFile, double AScale) const {
    // Written beside the target and renamed over it, so a failed write leaves the old drawing.
    QSaveFile file(AFile);
    if (!file.open(QIODevice::WriteOnly))
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(AFile, file.errorString()));
    // If this throws, the file object is destroyed without commit, which discards the temporary
    // file and leaves the target as it was.
    SaveToStream(file, AScale);
    if (!file.commit())
        throw EWriteError(QStringLiteral("Cannot write file \"%1\". %2").arg(AFile, file.errorString()));
}

// Marks the entities present at the time of the call; those added later keep their own layer and
// colour. In a drawing that does not own its entities, the change also shows wherever else the
// same entities are held.
void TZRDXF::SetProfileType(TDXFProfile AProfileType) {
    QString layer = QStringLiteral("0");
    int color = 0;
    switch (AProfileType) {
    case TDXFProfile::Toc:
        layer = QStringLiteral("toc");
        color = 1;
        break;
    case TDXFProfile::Cercevea:
        layer = QStringLiteral("cercevea");
        color = 6;
        break;
    case TDXFProfile::Bandou:
        layer = QStringLiteral("bandou");
        color = 1;
        break;
    case TDXFProfile::Geam:
        layer = QStringLiteral("geam");
        color = 4;
        break;
    case TDXFProfile::Bagheta:
        layer = QStringLiteral("bagheta");
        color = 30;
        break;
    }
    for (TZRDXFEntity* e : FEntities) {
        e->SetLayer(layer);
        e->SetColor(color);
    }
}

void TZRDXF::AddEntities(const TZRDXFBase& ADXF, const TArrayOfString& ATransform) {
    // The entity list belongs to the concrete class, so another kind of TZRDXFBase is refused
    // before anything changes.
    const auto* other = dynamic_cast<const TZRDXF*>(&ADXF);
    if (!other)
        throw EArgumentOutOfRange(QStringLiteral("TZRDXF.AddEntities: not a TZRDXF drawing"));
    // A copy first: the drawing may be added to itself.
    std::vector<std::unique_ptr<TZRDXFEntity>> clones;
    for (const TZRDXFEntity* e : other->FEntities)
        clones.push_back(e->Clone());
    for (auto& c : clones)
        Append(std::move(c));
    Transform(ATransform);
}

void TZRDXF::Draw(TVCLCanvasEml& AVCLCanvasEml, double ADPI, int DepX, int DepY, double DepXDXF,
                  double DepYDXF, double AScale) const {
    // Pixels per millimetre, as an inch has 25.4 mm. At 96 DPI and scale 0.1 this is about 0.378,
    // so 1000 mm take about 378 pixels.
    const double z = ADPI / 25.4 * AScale;
    for (const TZRDXFEntity* e : FEntities)
        e->Draw(AVCLCanvasEml, DepX, DepY, DepXDXF, DepYDXF, z);
    // The axes come last and so lie over the drawing. They are not in FEntities, so they are not
    // counted, saved, transformed or included in GetLimits.
    if (DrawAxis()) {
        FXAxis->Draw(AVCLCanvasEml, DepX, DepY, DepXDXF, DepYDXF, z);
        FYAxis->Draw(AVCLCanvasEml, DepX, DepY, DepXDXF, DepYDXF, z);
    }
}

TRectDXF TZRDXF::GetLimits() const {
    if (FEntities.empty())
        return TRectDXF::Empty();
    // Starts from a real box and not from the empty one, whose values could otherwise end up in
    // the result.
    TRectDXF r = FEntities.front()->GetLimits();
    for (size_t i = 1; i < FEntities.size(); ++i) {
        const TRectDXF e = FEntities[i]->GetLimits();
        r.Left = std::min(r.Left, e.Left);
        r.Bottom = std::min(r.Bottom, e.Bottom);
        r.Right = std::max(r.Right, e.Right);
        r.Top = std::max(r.Top, e.Top);
    }
    return r;
}

void TZRDXF::Translate(double ADepXDXF, double ADepYDXF) {
    for (TZRDXFEntity* e : FEntities)
        e->Translate(ADepXDXF, ADepYDXF);
}

// Runs the commands in the order given, and the order matters: X followed by T10,0 takes x = 3 to
// -3 and then to 7, while the reverse takes it to 13 and then to -13. Commands are case-sensitive.
// An unknown one throws when it is reached, with the commands before it already applied.
void TZRDXF::Transform(const TArrayOfString& ATransform) {
    for (const QString& cmd : ATransform) {
        if (cmd == u"X") {
            MirrorX();
        } else if (cmd == u"Y") {
            MirrorY();
        } else if (cmd == u"D") {
            Mirror45();
        } else if (cmd.startsWith(u'T')) {
            // For "T100,50" the comma is at 4, so dx is the three characters from 1, "100", and dy
            // is what follows the comma, "50".
            const qsizetype comma = cmd.indexOf(u',');
            const QString dx = comma >= 0 ? cmd.mid(1, comma - 1) : QString();
            const QString dy = cmd.mid(comma + 1, 100);
            Translate(TextInRealPunct(dx), TextInRealPunct(dy));
        } else {
            throw EArgumentOutOfRange(
                QStringLiteral("Unknown TZRDXF.Add() transform command \"%1\"").arg(cmd));
        }
    }
}

void TZRDXF::MirrorX() {
    for (TZRDXFEntity* e : FEntities)
        e->MirrorX();
}

void TZRDXF::MirrorY() {
    for (TZRDXFEntity* e : FEntities)
        e->MirrorY();
}

void TZRDXF::Mirror45() {
    for (TZRDXFEntity* e : FEntities)
        e->Mirror45();
}

void TZRDXF::MirrorCenterX() {
    // Taken before the loop because mirroring changes the limits. A drawing from 10 to 50 in X is
    // mirrored to -50 to -10 and then moved by 50, ending at 0 to 40.
    const TRectDXF r = GetLimits();
    for (TZRDXFEntity* e : FEntities) {
        e->MirrorX();
        e->Translate(r.Right, 0);
    }
}

void TZRDXF::MirrorCenterY() {
    const TRectDXF r = GetLimits();
    for (TZRDXFEntity* e : FEntities) {
        e->MirrorY();
        e->Translate(0, r.Bottom);
    }
}

// Takes two opposite corners and passes on the four in order around the rectangle.
void TZRDXF::AddGlass(double X1, double Y1, double X2, double Y2) {
    AddGlass4(X1, Y1, X2, Y1, X2, Y2, X1, Y2);
}

// The corners must follow one another around the outline, or the lines would cross. Colour 4 is
// the one SetProfileType gives to Geam, but the layer stays "0".
void TZRDXF::AddGlass4(double X1, double Y1, double X2, double Y2, double X3, double Y3, double X4,
                       double Y4) {
    Append(TZRDXFLine::Create2(X1, Y1, X2, Y2, 4));
    Append(TZRDXFLine::Create2(X2, Y2, X3, Y3, 4));
    Append(TZRDXFLine::Create2(X3, Y3, X4, Y4, 4));
    Append(TZRDXFLine::Create2(X4, Y4, X1, Y1, 4));
}

// A colour of 0 makes Create2 leave the default in place.
void TZRDXF::DrawLINE(double X1, double Y1, double X2, double Y2) {
    Append(TZRDXFLine::Create2(X1, Y1, X2, Y2, 0));
}

// Fewer than three points draw nothing. Four points give three lines, or four when PLType is 1,
// which adds the line from the last point back to the first.
void TZRDXF::DrawPOLYLINE(const TArrayOfTPointF& Points, int PLType) {
    if (Points.size() < 3)
        return;
    // Rounds to single precision, as readEntities does for polylines. Both lines that meet at a
    // point use the same rounded value, so they still join exactly.
    auto f = [](double v) { return static_cast<double>(ToSingle(v)); };
    for (qsizetype i = 0; i + 1 < Points.size(); ++i)
        DrawLINE(f(Points[i].x()), f(Points[i].y()), f(Points[i + 1].x()), f(Points[i + 1].y()));
    if (PLType == 1)
        DrawLINE(f(Points.last().x()), f(Points.last().y()), f(Points.first().x()), f(Points.first().y()));
}

// Angles are in degrees, counter-clockwise, and are stored as given; a start above the end means
// an arc through 0.
void TZRDXF::DrawARC(double XCenter, double YCenter, double Radius, double SAngle, double EAngle) {
    auto arc = std::make_unique<TZRDXFArc>();
    arc->FXCenter = XCenter;
    arc->FYCenter = YCenter;
    arc->FRadius = Radius;
    arc->FSAngle = SAngle;
    arc->FEAngle = EAngle;
    Append(std::move(arc));
}

void TZRDXF::DrawCIRCLE(double CX, double CY, double R) {
    auto c = std::make_unique<TZRDXFCircle>();
    c->FCX = CX;
    c->FCY = CY;
    c->FR = R;
    Append(std::move(c));
}

// The height is written by SaveToStringList, scaled like the position; Draw and GetLimits do not
// use it.
void TZRDXF::DrawTEXT(double X, double Y, double Height, const QString& AText) {
    auto t = std::make_unique<TZRDXFText>();
    t->FX = X;
    t->FY = Y;
    t->FHeight = Height;
    t->FText = AText;
    Append(std::move(t));
}

void TZRDXF::AddFromStream(QIODevice& AStream, const TArrayOfString& ATransform) {
    // Loading clears the drawing it loads into, so the stream goes into a separate one first. That
    // one owns its entities and frees them if loading or the transform throws.
    TZRDXF temp(true);
    temp.LoadFromStream(AStream);
    CutPasteEntities(temp, ATransform);
}

void TZRDXF::AddFromStream(QIODevice& AStream, const std::function<void(TZRDXF&)>& ATransformProc) {
    TZRDXF temp(true);
    temp.LoadFromStream(AStream);
    // The procedure sees just the newly loaded entities, before they join this drawing. An empty
    // function is allowed and leaves them as loaded.
    if (ATransformProc)
        ATransformProc(temp);
    CutPasteEntities(temp, {});
}

// ADXF must be a different drawing, since appending to the list being walked would invalidate the
// loop. AddEntities is the one that can take the drawing itself.
void TZRDXF::CutPasteEntities(TZRDXF& ADXF, const TArrayOfString& ATransform) {
    // The transform runs while ADXF still owns its entities, so a bad command frees nothing twice
    // and loses nothing.
    ADXF.Transform(ATransform);
    // Entities that ADXF keeps alive for itself move over with their keeping.
    std::unordered_map<const TZRDXFEntity*, std::unique_ptr<TZRDXFEntity>> created;
    // Indexes the kept entities by address so that the loop below can follow the order of
    // FEntities, which is also the drawing order, and still find the owner of each.
    for (auto& c : ADXF.FCreated)
        created.emplace(c.get(), std::move(c));
    ADXF.FCreated.clear();
    // An entity from FCreated arrives with its owner. Otherwise, if either drawing owns its
    // entities, the plain pointer is wrapped and goes through Append. If neither does, just the
    // pointer is copied and the entity's holder stays responsible for it.
    for (TZRDXFEntity* e : ADXF.FEntities) {
        const auto it = created.find(e);
        if (it != created.end())
            Append(std::move(it->second));
        else if (ADXF.FOwnsEntities || FOwnsEntities)
            Append(std::unique_ptr<TZRDXFEntity>(e));
        else
            FEntities.push_back(e);
    }
    // Drops just the pointers. Clear would delete the entities of an owning ADXF, although they
    // now belong to this drawing.
    ADXF.FEntities.clear();
}

} // namespace zr
