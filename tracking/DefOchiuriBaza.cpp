/*
 * Gives the common behaviour behind an order: the elements in it, their frames, squares and sides.
 * An operation with no usable default throws EAbstractError through one helper, while others
 * answer with a neutral value such as zero, false, empty text or null. TObjComanda holds the real
 * state of an element: its setters raise FswModificat and, for some changes, FswReConsum, and its
 * listing and drawing answers combine its own flags with those of the parent order. Properties can
 * also be read by name: a class finds the name's position in its list, switches on it, and hands
 * unknown names up until TZRPublished answers with an invalid QVariant.
 */
#include "tracking/DefOchiuriBaza.h"

#include "foundation/FunctiiGenerale.h"
#include "foundation/FunctiiGeneraleZR.h"
#include "foundation/GlobalVar.h"
#include "graphics/ZRDXF.h"
#include "platform/Exceptions.h"
#include "platform/NumberText.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetTypes.h"

#include <cmath>
#include <limits>

namespace zr {

namespace {

// Being [[noreturn]], this lets functions with a return type consist of this call alone: control
// leaves by the exception, so no dummy result is needed.
[[noreturn]] void Abstract(const char* AOperatie) {
    // The operation name ends up in the exception text, so a call that reached a base body can be
    // traced to its class and method.
    throw EAbstractError(QStringLiteral("Abstract error: %1").arg(QLatin1String(AOperatie)));
}

// Looks AName up in a table of published names (A-Z case ignored); -1 when it is not there.
int IndexPublicat(const QStringList& ANume, const QString& AName) {
    // Linear search where the first match wins. The position returned is what the
    // PublishedProperty switches rely on, so a name list and its case numbers must be changed
    // together.
    for (int i = 0; i < ANume.size(); ++i)
        if (sameFieldName(ANume.at(i), AName))
            return i;
    // The -1 matches no case label, so an unknown name lands in the default branch of the calling
    // switch.
    return -1;
}

} // namespace

// ---- TDateCreare

TQKVersion TDateCreare::QKVersion() const {
    // Parsed from the stored text on each call, so a change to VersiuneZR shows at once and there
    // is no cached version to refresh.
    return TQKVersion::FromString(VersiuneZR);
}

// Takes the number before the first dot: "12.3.4" gives 12, and "12" without a dot is converted
// whole.
int TDateCreare::MajorVersion() const {
    // Answers 0 for a version that was never filled in, so textToInt is not handed an empty text
    // in that case.
    if (VersiuneZR.isEmpty())
        return 0;
    const qsizetype p = VersiuneZR.indexOf(u'.');
    // indexOf gives -1 when there is no dot, and that case has to be split off because left(p)
    // needs a real length. The views avoid copying the text.
    return textToInt(p < 0 ? QStringView(VersiuneZR) : QStringView(VersiuneZR).left(p));
}

// ---- TZRPublished

QVariant TZRPublished::PublishedProperty(const QString&) {
    // End of the lookup chain: the invalid QVariant tells the caller that no class on the way up
    // knew the name. A known property with an empty value is still a valid QVariant, so the two
    // can be told apart.
    return QVariant();
}

// ---- TZRSide

bool TZRSide::AreBolta() {
    // The side queries from here to Length_Int have no neutral answer, so a concrete side has to
    // supply those that get used; reaching one of these bodies ends in an exception.
    Abstract("TZRSide.AreBolta");
}
bool TZRSide::AreBandouPeEa() {
    Abstract("TZRSide.AreBandouPeEa");
}
TProfil* TZRSide::PProfil() {
    Abstract("TZRSide.PProfil");
}
TZRSide* TZRSide::GetLDr() {
    Abstract("TZRSide.GetLDr");
}
TZRSide* TZRSide::GetLSt() {
    Abstract("TZRSide.GetLSt");
}
TZRSide* TZRSide::GetLBaza() {
    Abstract("TZRSide.GetLBaza");
}
TZRSide* TZRSide::GetLTocPeCareSta() {
    Abstract("TZRSide.GetLTocPeCareSta");
}
double TZRSide::UnghiCuLatSt() {
    Abstract("TZRSide.UnghiCuLatSt");
}
TProfil TZRSide::Profile() {
    Abstract("TZRSide.Profile");
}
TProfil* TZRSide::PProfile() {
    Abstract("TZRSide.PProfile");
}
TTipProfilSimplu TZRSide::ProfileType() {
    Abstract("TZRSide.ProfileType");
}
TPozitieProfilSDSJ TZRSide::PozProfilLaturaSDSJ(bool) {
    Abstract("TZRSide.PozProfilLaturaSDSJ");
}
double TZRSide::Length() {
    Abstract("TZRSide.Length");
}
double TZRSide::Length_Int() {
    Abstract("TZRSide.Length_Int");
}

// Passes through RotunjireDubla with the same -1 argument as UnghiCuLatDr01, so the angles at both
// ends of a side are rounded alike and can be compared.
double TZRSide::UnghiCuLatSt01() {
    return RotunjireDubla(-1, UnghiCuLatSt());
}

// A side works out only its left angle itself. The angle on the right is the left angle of the
// right-hand neighbour, so the shared corner is measured in one place.
double TZRSide::UnghiCuLatDr01() {
    TZRSide* dr = GetLDr();
    // Without a right-hand neighbour the result is 0.0, which a caller can't tell from a computed
    // angle of zero. GetLDr may therefore return null here, but it must be implemented.
    return dr ? RotunjireDubla(-1, dr->UnghiCuLatSt()) : 0.0;
}

// The order fixes the case numbers in PublishedProperty below: "Angle" is 0 and "RightSide" is 3.
// New names belong at the end, together with a new case.
QStringList TZRSide::PublishedPropertyNames() const {
    return {QStringLiteral("Angle"), QStringLiteral("Angle2"), QStringLiteral("LeftSide"),
            QStringLiteral("RightSide")};
}

// The list is asked for with the class name in front, so a derived class that publishes more names
// can't shift the positions used by these cases.
QVariant TZRSide::PublishedProperty(const QString& AName) {
    switch (IndexPublicat(TZRSide::PublishedPropertyNames(), AName)) {
    case 0:
        return Angle();
    case 1:
        return Angle2();
    case 2:
        // fromValue stores the result under its own C++ type, so the reader has to take it out
        // with value<T>() of that same type.
        return QVariant::fromValue(LeftSide());
    case 3:
        return QVariant::fromValue(RightSide());
    default:
        return TZRPublished::PublishedProperty(AName);
    }
}

double TCustomLatura::RazaCerc() {
    Abstract("TCustomLatura.RazaCerc");
}

// ---- TZRSquare

void TZRSquare::SetDeschidereInterior(bool AValue) {
    // Only the inward flag is stored. DeschidereExterior is worked out from the opening direction,
    // so there is no second flag to keep in step.
    FDeschidereInterior = AValue;
}

// The text, glass and profile code queries down to TopPrCode are also reachable by name through
// PublishedProperty, so an unimplemented one throws there as well.
QString TZRSquare::OpeningMark() {
    Abstract("TZRSquare.OpeningMark");
}
QString TZRSquare::OpeningSet() {
    Abstract("TZRSquare.OpeningSet");
}
QString TZRSquare::OpeningType() {
    Abstract("TZRSquare.OpeningType");
}
int TZRSquare::GlassThickness() {
    Abstract("TZRSquare.GlassThickness");
}
QString TZRSquare::GlassName() {
    Abstract("TZRSquare.GlassName");
}
int TZRSquare::GlassType() {
    Abstract("TZRSquare.GlassType");
}
QString TZRSquare::BottomPrCode() {
    Abstract("TZRSquare.BottomPrCode");
}
QString TZRSquare::LeftPrCode() {
    Abstract("TZRSquare.LeftPrCode");
}
QString TZRSquare::RightPrCode() {
    Abstract("TZRSquare.RightPrCode");
}
QString TZRSquare::TopPrCode() {
    Abstract("TZRSquare.TopPrCode");
}
// The per-side profile getters return a default-constructed TProfil by value when a square has
// nothing to report, so callers get an object they can read but not a real profile.
TProfil TZRSquare::ProfilSt() {
    return TProfil{};
}
TProfil TZRSquare::ProfilDr() {
    return TProfil{};
}
TProfil TZRSquare::ProfilSus() {
    return TProfil{};
}
TProfil TZRSquare::ProfilJos() {
    return TProfil{};
}
TProfil TZRSquare::ProfilPrag() {
    return TProfil{};
}
// The pointer variants say "no profile" with null, where the by-value ones above give an empty
// object. Callers must test the pointer before using it.
TProfil* TZRSquare::PProfilSt() {
    return nullptr;
}
TProfil* TZRSquare::PProfilDr() {
    return nullptr;
}
TProfil* TZRSquare::PProfilSus() {
    return nullptr;
}
TProfil* TZRSquare::PProfilJos() {
    return nullptr;
}
TProfil* TZRSquare::PProfilPrag() {
    return nullptr;
}
// Asking by side position throws, unlike the fixed getters such as ProfilSt, so code that works
// with those on a plain square can't simply be switched to this call.
TProfil TZRSquare::ProfilLatura(TPozitieProfilSDSJ) {
    Abstract("TZRSquare.ProfilLatura");
}
// Zero stands for "no such measure" in this group of sizes down to Lumina_Height. Code that
// divides by one of them has to check for it first.
double TZRSquare::GlassWidthCote() {
    return 0.0;
}
double TZRSquare::GlassHeightCote() {
    return 0.0;
}
double TZRSquare::FaltWidth() {
    return 0.0;
}
double TZRSquare::FaltHeight() {
    return 0.0;
}
double TZRSquare::FaltWidthCote() {
    return 0.0;
}
double TZRSquare::FaltHeightCote() {
    return 0.0;
}
double TZRSquare::Lumina_Width() {
    return 0.0;
}
double TZRSquare::Lumina_Height() {
    return 0.0;
}
// The default is the cautious answer: a square is not taken for a rectangle until a derived class
// says so.
bool TZRSquare::FormaEsteDreptunghi() {
    return false;
}
bool TZRSquare::FormaAreBolte() {
    Abstract("TZRSquare.FormaAreBolte");
}
bool TZRSquare::AreSprosuri() {
    return false;
}
bool TZRSquare::AreSprosuriTip(TTipSpros) {
    return false;
}
bool TZRSquare::AreButucPeLatura(TPozitieProfilSDSJ) {
    Abstract("TZRSquare.AreButucPeLatura");
}
bool TZRSquare::AreManerPeLatura(TPozitieProfilSDSJ) {
    Abstract("TZRSquare.AreManerPeLatura");
}
bool TZRSquare::AreBalamalePeLatura(TPozitieProfilSDSJ) {
    Abstract("TZRSquare.AreBalamalePeLatura");
}
bool TZRSquare::AreBalamaleUsaPeLatura(TPozitieProfilSDSJ) {
    Abstract("TZRSquare.AreBalamaleUsaPeLatura");
}
double TZRSquare::CantitateArtFeroInSet(const QString&) {
    Abstract("TZRSquare.CantitateArtFeroInSet");
}
double TZRSquare::CantitateTipArtFeroInSet(const QString&, TPozitieProfilSDSJ) {
    Abstract("TZRSquare.CantitateTipArtFeroInSet");
}
bool TZRSquare::EOchiInToc() {
    return false;
}
// Defined as the exact opposite of DeschidereInterior, so a square is never reported as opening
// both ways or neither way.
bool TZRSquare::DeschidereExterior() {
    return !DeschidereInterior();
}
QString TZRSquare::DenTermopan() {
    return QString();
}
bool TZRSquare::AreBandouPeBandoul(int) {
    Abstract("TZRSquare.AreBandouPeBandoul");
}
bool TZRSquare::Capat1BandouPeBolta(int) {
    Abstract("TZRSquare.Capat1BandouPeBolta");
}
bool TZRSquare::Capat2BandouPeBolta(int) {
    Abstract("TZRSquare.Capat2BandouPeBolta");
}
TProfil* TZRSquare::PProfilBandou(int) {
    Abstract("TZRSquare.PProfilBandou");
}
TCustomRama* TZRSquare::CustomRamaInCareEste() {
    Abstract("TZRSquare.CustomRamaInCareEste");
}
TZRSide* TZRSquare::LaturaDupaID(int) {
    Abstract("TZRSquare.LaturaDupaID");
}
TZRSquare* TZRSquare::LeftTopSquare() {
    Abstract("TZRSquare.LeftTopSquare");
}
TZRSquare* TZRSquare::LeftBottomSquare() {
    Abstract("TZRSquare.LeftBottomSquare");
}
TZRSquare* TZRSquare::RightTopSquare() {
    Abstract("TZRSquare.RightTopSquare");
}
TZRSquare* TZRSquare::RightBottomSquare() {
    Abstract("TZRSquare.RightBottomSquare");
}
// Null means there is no frame. BaseParentFrame below throws instead, so the two need different
// handling in code that walks up the structure.
TZRFrame* TZRSquare::Frame() {
    return nullptr;
}
TZRFrame* TZRSquare::BaseParentFrame() {
    Abstract("TZRSquare.BaseParentFrame");
}
TZRFrame* TZRSquare::ParentFrame() {
    return nullptr;
}
TZRSquare* TZRSquare::ParentSquare() {
    return nullptr;
}
TZRWindowDoor* TZRSquare::ParentWindow() {
    return nullptr;
}
// Unlike the FaltWidth and Lumina_Width groups, the inner and glass sizes throw rather than answer
// 0.0, so a missing implementation can't slip into a calculation as a zero.
double TZRSquare::InternalWidth() {
    Abstract("TZRSquare.InternalWidth");
}
double TZRSquare::InternalHeight() {
    Abstract("TZRSquare.InternalHeight");
}
double TZRSquare::GlassWidth() {
    Abstract("TZRSquare.GlassWidth");
}
double TZRSquare::GlassHeight() {
    Abstract("TZRSquare.GlassHeight");
}
double TZRSquare::GlassWeightGramPerSqm() {
    Abstract("TZRSquare.GlassWeightGramPerSqm");
}
double TZRSquare::AllGlassesWeightGram() {
    Abstract("TZRSquare.AllGlassesWeightGram");
}
int TZRSquare::NumberOfMullions() {
    Abstract("TZRSquare.NumberOfMullions");
}
int TZRSquare::NumberOfFalseMullions() {
    Abstract("TZRSquare.NumberOfFalseMullions");
}
QString TZRSquare::SashBarsIntColour() {
    Abstract("TZRSquare.SashBarsIntColour");
}
QString TZRSquare::SashBarsIntColourCode() {
    Abstract("TZRSquare.SashBarsIntColourCode");
}
QString TZRSquare::SashBarsIntColourCategory() {
    Abstract("TZRSquare.SashBarsIntColourCategory");
}
QString TZRSquare::SashBarsExtColour() {
    Abstract("TZRSquare.SashBarsExtColour");
}
QString TZRSquare::SashBarsExtColourCode() {
    Abstract("TZRSquare.SashBarsExtColourCode");
}
QString TZRSquare::SashBarsExtColourCategory() {
    Abstract("TZRSquare.SashBarsExtColourCategory");
}
TZRSide* TZRSquare::Side(TPozitieProfilSDSJ) {
    Abstract("TZRSquare.Side");
}

// Ten names in the order of cases 0 to 9 below. Swapping two entries would make each name return
// the other's value without any error.
QStringList TZRSquare::PublishedPropertyNames() const {
    return {QStringLiteral("OpeningMark"),    QStringLiteral("OpeningSet"), QStringLiteral("OpeningType"),
            QStringLiteral("GlassThickness"), QStringLiteral("GlassName"),  QStringLiteral("GlassType"),
            QStringLiteral("BottomPrCode"),   QStringLiteral("LeftPrCode"), QStringLiteral("RightPrCode"),
            QStringLiteral("TopPrCode")};
}

// For example "glasstype" matches entry 5 with case ignored and returns GlassType(). Only the
// getter asked for is called, so one unimplemented getter doesn't stop the others from being read.
QVariant TZRSquare::PublishedProperty(const QString& AName) {
    switch (IndexPublicat(TZRSquare::PublishedPropertyNames(), AName)) {
    case 0:
        return OpeningMark();
    case 1:
        return OpeningSet();
    case 2:
        return OpeningType();
    case 3:
        return GlassThickness();
    case 4:
        return GlassName();
    case 5:
        return GlassType();
    case 6:
        return BottomPrCode();
    case 7:
        return LeftPrCode();
    case 8:
        return RightPrCode();
    case 9:
        return TopPrCode();
    default:
        // Names not in this class's list go straight to TZRPublished, which answers with an
        // invalid QVariant.
        return TZRPublished::PublishedProperty(AName);
    }
}

// ---- TZRFrame

bool TZRFrame::HasArch() {
    Abstract("TZRFrame.HasArch");
}
QString TZRFrame::CoduriManereCcvActiva() {
    Abstract("TZRFrame.CoduriManereCcvActiva");
}
QString TZRFrame::DenumiriManereCcvActiva() {
    Abstract("TZRFrame.DenumiriManereCcvActiva");
}
double TZRFrame::Width() {
    Abstract("TZRFrame.Width");
}
double TZRFrame::Height() {
    Abstract("TZRFrame.Height");
}
double TZRFrame::TotalWeight_ConsumElmPart() {
    Abstract("TZRFrame.TotalWeight_ConsumElmPart");
}
TProfil* TZRFrame::PProfilStulp() {
    Abstract("TZRFrame.PProfilStulp");
}
QString TZRFrame::LeftPrCode() {
    Abstract("TZRFrame.LeftPrCode");
}
QString TZRFrame::RightPrCode() {
    Abstract("TZRFrame.RightPrCode");
}
QString TZRFrame::TopPrCode() {
    Abstract("TZRFrame.TopPrCode");
}
QString TZRFrame::BottomPrCode() {
    Abstract("TZRFrame.BottomPrCode");
}
bool TZRFrame::IsRectangle() {
    Abstract("TZRFrame.IsRectangle");
}
TZRSquare* TZRFrame::ParentSquare() {
    Abstract("TZRFrame.ParentSquare");
}
TZRSquare* TZRFrame::Square() {
    Abstract("TZRFrame.Square");
}

QStringList TZRFrame::PublishedPropertyNames() const {
    return {QStringLiteral("HasArch")};
}

// With a single name in the list, position 0 is the only hit and a comparison replaces the switch.
// HasArch must be implemented by the concrete frame, or the read throws.
QVariant TZRFrame::PublishedProperty(const QString& AName) {
    if (IndexPublicat(TZRFrame::PublishedPropertyNames(), AName) == 0)
        return HasArch();
    return TZRPublished::PublishedProperty(AName);
}

// ---- TObjComanda

TObjComanda::TObjComanda(QObject* AZREng)
    : FZREng(AZREng), FSectiuneO(std::make_unique<TZRDXF>(true)), FSectiuneV(std::make_unique<TZRDXF>(true)),
      FPunctSectiune(TQKPointD::Create(300, 300)), FcdsPretPerCat(std::make_unique<ClientDataSet>()) {
    // The fixed prices start as "none" (an invalid QVariant), the limits and dates cleared.
    CreeazaStructuraValuta(*FcdsPretPerCat);
}

// The section drawings and the price data set are held by unique_ptr and are freed here, where
// their full types are known through the includes.
TObjComanda::~TObjComanda() = default;

// Common entry for marking an element as changed. The setters call it instead of writing the
// field, so that the follow-up flag below is raised as well.
void TObjComanda::SetswModificat(bool AValue) {
    FswModificat = AValue;
    // Works in one direction only: a change requests FswRe_AplicaLogica_PrindereBandou, but
    // clearing the modified flag leaves that request standing.
    if (AValue)
        FswRe_AplicaLogica_PrindereBandou = true;
}

// Independent of the modified flag. A setter that needs both must raise both, as SetPozitie and
// SetTipMontaj do.
void TObjComanda::SetswReConsum(bool AValue) {
    FswReConsum = AValue;
}

void TObjComanda::SetswVerificatIy(bool AValue) {
    FswVerificatIy = AValue;
}

// There is no comparison with the old position, so even setting the same number again raises both
// flags.
void TObjComanda::SetPozitie(int AValue) {
    FPozitie = AValue;
    SetswReConsum(true);
    SetswModificat(true);
}

bool TObjComanda::swModificat() {
    return FswModificat;
}

bool TObjComanda::swReConsum() {
    return FswReConsum;
}

// When TexteEgaleFaraCR regards the texts as equal, the old text stays stored and nothing is
// flagged, even if the new one isn't identical character by character.
void TObjComanda::SetAdausuri(const QString& AValue) {
    if (TexteEgaleFaraCR(AValue, FAdausuri))
        return;
    SetswModificat(true);
    FAdausuri = AValue;
}

// Unlike SetAdausuri, this and the next setters down to SetApartament flag the element without
// looking at the old value, so writing back an unchanged text counts as a change.
void TObjComanda::SetAdausuriMontaj(const QString& AValue) {
    SetswModificat(true);
    FAdausuriMontaj = AValue;
}

void TObjComanda::SetAmplasare(const QString& AValue) {
    SetswModificat(true);
    FAmplasare = AValue;
}

void TObjComanda::SetEtaj(const QString& AValue) {
    SetswModificat(true);
    FEtaj = AValue;
}

void TObjComanda::SetApartament(const QString& AValue) {
    SetswModificat(true);
    FApartament = AValue;
}

// The code matters to FswReConsum only when the parent order uses element coding. Without a
// parent, the element is just marked as modified.
void TObjComanda::SetCodObj(const QString& AValue) {
    SetswModificat(true);
    if (FParinteCustomComanda && FParinteCustomComanda->swSeFolosesteCodifElemente())
        SetswReConsum(true);
    // Surrounding white space is dropped, so " F1 " is stored as "F1" and a code of blanks becomes
    // empty.
    FCodObj = AValue.trimmed();
}

// Stores the count alone and leaves both flags as they are, so a caller that wants the element
// flagged does that itself.
void TObjComanda::SetNrBucati(int AValue) {
    FNrBucati = AValue;
}

QString TObjComanda::TipFereastra() {
    return QString();
}
// The value is ignored, which matches the getter above: a plain element has no such type, and
// setting one is harmless but has no effect.
void TObjComanda::SetTipFereastra(const QString&) {}
QString TObjComanda::TipMontaj() {
    Abstract("TObjComanda.TipMontaj");
}
QString TObjComanda::TipMontaj_Dibluri() {
    Abstract("TObjComanda.TipMontaj_Dibluri");
}
double TObjComanda::Width() {
    Abstract("TObjComanda.Width");
}
double TObjComanda::Height() {
    Abstract("TObjComanda.Height");
}
void TObjComanda::SetWidth(double) {
    Abstract("TObjComanda.SetWidth");
}
void TObjComanda::SetHeight(double) {
    Abstract("TObjComanda.SetHeight");
}

// One answer covers every view side here. A derived class that distinguishes them does so through
// the argument.
bool TObjComanda::DesenVedereInterior(TTipViewSide) {
    return true;
}
// Derived by negation for the same view side, so the interior and exterior answers can't both be
// true.
bool TObjComanda::DesenVedereExterior(TTipViewSide AViewSide) {
    return !DesenVedereInterior(AViewSide);
}
double TObjComanda::CoteWidthMM(TVCLCanvasEml&) {
    return 0.0;
}
double TObjComanda::CoteHeightMM(TVCLCanvasEml&) {
    return 0.0;
}
double TObjComanda::GetTotalHeight() {
    return 0.0;
}
double TObjComanda::GetTotalWidth() {
    return 0.0;
}
double TObjComanda::DxfWidth() {
    return 0.0;
}
double TObjComanda::DxfHeight() {
    return 0.0;
}
QString TObjComanda::CodToc() {
    return QString();
}
QString TObjComanda::DenumireToc() {
    Abstract("TObjComanda.DenumireToc");
}
QString TObjComanda::DenumireTocCuPozitii() {
    Abstract("TObjComanda.DenumireTocCuPozitii");
}

// Both outputs are emptied even though there is nothing to report, so a caller that reuses its
// variables for several elements doesn't keep the previous code or name.
void TObjComanda::CodDenOtelToc(QString& Cod, QString& Den) {
    Cod.clear();
    Den.clear();
}

QString TObjComanda::CodCulAplIntToc() {
    Abstract("TObjComanda.CodCulAplIntToc");
}
QString TObjComanda::CodCulAplExtToc() {
    Abstract("TObjComanda.CodCulAplExtToc");
}
QString TObjComanda::CodCercevea() {
    return QString();
}
QString TObjComanda::DenumireCercevea() {
    return QString();
}

void TObjComanda::CodDenOtelCercevea(QString& Cod, QString& Den) {
    Cod.clear();
    Den.clear();
}

QString TObjComanda::CodBandou() {
    return QString();
}
QString TObjComanda::DenumireBandou() {
    return QString();
}

void TObjComanda::CodDenOtelBandou(QString& Cod, QString& Den) {
    Cod.clear();
    Den.clear();
}

QString TObjComanda::CodPrag() {
    return QString();
}
QString TObjComanda::DenumirePrag() {
    return QString();
}
QString TObjComanda::CodStulp() {
    return QString();
}
QString TObjComanda::DenumireStulp() {
    return QString();
}
QString TObjComanda::CodSpros() {
    return QString();
}
QString TObjComanda::DenumireSpros() {
    return QString();
}
QString TObjComanda::CuloareSpros() {
    return QString();
}
QString TObjComanda::CodLacrimar() {
    Abstract("TObjComanda.CodLacrimar");
}
QString TObjComanda::DenumireLacrimar() {
    Abstract("TObjComanda.DenumireLacrimar");
}
QString TObjComanda::DenumireManer() {
    return QString();
}
QString TObjComanda::CoteManerDeJos() {
    Abstract("TObjComanda.CoteManerDeJos");
}
QString TObjComanda::CoteManerFalt() {
    Abstract("TObjComanda.CoteManerFalt");
}
QString TObjComanda::CodBaghetaDinConsum() {
    Abstract("TObjComanda.CodBaghetaDinConsum");
}
QString TObjComanda::DenBaghetaDinConsum() {
    Abstract("TObjComanda.DenBaghetaDinConsum");
}
QString TObjComanda::CodPrSupBaghetaDinConsum() {
    Abstract("TObjComanda.CodPrSupBaghetaDinConsum");
}
QString TObjComanda::DenPrSupBaghetaDinConsum() {
    Abstract("TObjComanda.DenPrSupBaghetaDinConsum");
}
QString TObjComanda::CodGarnituraGeamDinConsum() {
    Abstract("TObjComanda.CodGarnituraGeamDinConsum");
}
QString TObjComanda::ArticoleFeronerieAfisatePeOferta() {
    return QString();
}
QString TObjComanda::ListaCodTermopanVirgula() {
    Abstract("TObjComanda.ListaCodTermopanVirgula");
}
QString TObjComanda::ListaDenTermopan() {
    Abstract("TObjComanda.ListaDenTermopan");
}
QString TObjComanda::TipEN() {
    return QString();
}
// By default the total is the element's own count, with no multiplier applied.
int TObjComanda::NrBucatiTotal() {
    return NrBucati();
}
QObject* TObjComanda::FN() {
    return nullptr;
}
bool TObjComanda::AreSusJosStDrClare() {
    Abstract("TObjComanda.AreSusJosStDrClare");
}
// The default is false whatever FswReConsum holds, so the two answers are independent of each
// other.
bool TObjComanda::swReConsumNecesarInConsum() {
    return false;
}
void TObjComanda::Set_CuloarePlcObs(const QString&, const QString&) {}
void TObjComanda::DeselecteazaTotul() {
    Abstract("TObjComanda.DeselecteazaTotul");
}
double TObjComanda::ValVariabilaAdausuri(const QString&) {
    return 0.0;
}
int TObjComanda::CodObjEsteUnic() {
    return 0;
}
bool TObjComanda::AreIntradevarFormeNereg(TModInsumareElemente) {
    return false;
}
bool TObjComanda::AreFormeNereg() {
    return false;
}
bool TObjComanda::AreAccesoriiIncluseInComanda() {
    return false;
}
bool TObjComanda::AreAccesoriiIncluseLaListare() {
    return false;
}
bool TObjComanda::AreSprosuri() {
    return false;
}
bool TObjComanda::AreSprosuriTip(TTipSpros) {
    return false;
}
bool TObjComanda::ToateLaturileToculuiAuAcelasiProfil() {
    return false;
}
bool TObjComanda::AreFeronerieDeUsa() {
    return false;
}

// Convenience form for callers that need only yes or no: it fills a local record and throws it
// away. The decision lives in the overload below, so the two can't disagree.
bool TObjComanda::AreFeronerieCuBroasca() {
    TDetaliiCremon detalii;
    return AreFeronerieCuBroasca(detalii);
}

bool TObjComanda::AreFeronerieCuBroasca(TDetaliiCremon& Detalii) {
    // The record is reset before the answer is given, so a caller that gets false still holds
    // defined values and not leftovers from an earlier call.
    Detalii.Reset();
    return false;
}

bool TObjComanda::AreDeschidereExtInToc() {
    Abstract("TObjComanda.AreDeschidereExtInToc");
}
bool TObjComanda::EsteUsaCuDeshidereExt() {
    Abstract("TObjComanda.EsteUsaCuDeshidereExt");
}
// The list queries throw instead of returning an empty list, so an unimplemented one can't be
// mistaken for an element without any entries.
TArrayOfTCustomOchi TObjComanda::ListaOchiuri() {
    Abstract("TObjComanda.ListaOchiuri");
}
TArrayOfTCustomRama TObjComanda::ListaRame() {
    Abstract("TObjComanda.ListaRame");
}
TArrayOfTCustomRama TObjComanda::ListaCcv() {
    Abstract("TObjComanda.ListaCcv");
}
// In this group of areas and lengths 0.0 adds nothing to a sum. SuprafataProfilVizibilMPTotal is
// the exception and throws.
double TObjComanda::SuprafataTamplarieMP() {
    return 0.0;
}
double TObjComanda::SuprafataTamplarieMPTotal() {
    return 0.0;
}
double TObjComanda::SuprafataTamplarieMPBrut() {
    return 0.0;
}
double TObjComanda::SuprafataTamplarieMPBrutTotal() {
    return 0.0;
}
double TObjComanda::SuprafataProfilVizibilMP() {
    return 0.0;
}
double TObjComanda::SuprafataProfilVizibilMPTotal() {
    Abstract("TObjComanda.SuprafataProfilVizibilMPTotal");
}
double TObjComanda::SuprafataGeamVizibilMP() {
    return 0.0;
}
double TObjComanda::PerimetruGeamVizibilML() {
    return 0.0;
}

// Prices and weights from here to GreutateInKgDinConsumPart have no zero default: a missing
// implementation raises an exception and doesn't quietly lower a total.
double TObjComanda::Materiale_Pret_Elm_Total() {
    Abstract("TObjComanda.Materiale_Pret_Elm_Total");
}
double TObjComanda::Materiale_GreutateKg_Elm_Total() {
    Abstract("TObjComanda.Materiale_GreutateKg_Elm_Total");
}
double TObjComanda::Materiale_Pret_Elm_Montaj_Total() {
    Abstract("TObjComanda.Materiale_Pret_Elm_Montaj_Total");
}
double TObjComanda::Materiale_GreutateKg_Elm_Montaj_Total() {
    Abstract("TObjComanda.Materiale_GreutateKg_Elm_Montaj_Total");
}
double TObjComanda::PretFaraTVA() {
    Abstract("TObjComanda.PretFaraTVA");
}
double TObjComanda::PretCuTVA() {
    Abstract("TObjComanda.PretCuTVA");
}
double TObjComanda::PretAccFaraTVA() {
    Abstract("TObjComanda.PretAccFaraTVA");
}
double TObjComanda::PretAccCuTVA() {
    Abstract("TObjComanda.PretAccCuTVA");
}
double TObjComanda::PretTamplarie() {
    Abstract("TObjComanda.PretTamplarie");
}
double TObjComanda::PretMontaj() {
    Abstract("TObjComanda.PretMontaj");
}
double TObjComanda::GreutateInKgDinConsum(bool, int&) {
    Abstract("TObjComanda.GreutateInKgDinConsum");
}
double TObjComanda::GreutateInKgDinConsumPart(bool, int&) {
    Abstract("TObjComanda.GreutateInKgDinConsumPart");
}
// Adds nothing to the list it is given, so a loop over mixed elements can call it on this one
// without special treatment.
void TObjComanda::CompleteazaSuprafataSiPerimetruGeam(TListaSuprafeteTermopan&, int) {}
void TObjComanda::SchimbaTermopan(const TTermopan&, const QString&) {
    Abstract("TObjComanda.SchimbaTermopan");
}
void TObjComanda::SchimbaCuloarePlacare(const QString&, const QString&, const QString&, int, const QString&) {
    Abstract("TObjComanda.SchimbaCuloarePlacare");
}
void TObjComanda::StergePrSupCaAccDacaAccNuMaiExista() {
    Abstract("TObjComanda.StergePrSupCaAccDacaAccNuMaiExista");
}
// The message methods down to Msg_Rezistenta_Clear store nothing at this level; calling one
// without an implementation throws and the message is not recorded.
void TObjComanda::MsgErrAdd(const QString&) {
    Abstract("TObjComanda.MsgErrAdd");
}
void TObjComanda::MsgBlockReportsAdd(const QString&) {
    Abstract("TObjComanda.MsgBlockReportsAdd");
}
void TObjComanda::MsgBlockSaveAdd(const QString&) {
    Abstract("TObjComanda.MsgBlockSaveAdd");
}
void TObjComanda::MsgErr_RezistentaAdd(const QString&) {
    Abstract("TObjComanda.MsgErr_RezistentaAdd");
}
void TObjComanda::MsgBlockReports_RezistentaAdd(const QString&) {
    Abstract("TObjComanda.MsgBlockReports_RezistentaAdd");
}
void TObjComanda::MsgBlockSave_RezistentaAdd(const QString&) {
    Abstract("TObjComanda.MsgBlockSave_RezistentaAdd");
}
void TObjComanda::Msg_Rezistenta_Clear() {
    Abstract("TObjComanda.Msg_Rezistenta_Clear");
}

// Null is accepted: the methods here that consult the parent test for it first. The previous
// parent is only replaced, not informed or deleted, and the element is flagged because its parent
// influences several of its answers.
void TObjComanda::SetParinteCustomComanda(TCustomComandaCFU* AValue) {
    FParinteCustomComanda = AValue;
    SetswReConsum(true);
    SetswModificat(true);
}

// Raises both flags, unlike the note setters, which only mark the element as modified. The value
// goes into a field, while the TipMontaj getter still needs an implementation to read it.
void TObjComanda::SetTipMontaj(const QString& AValue) {
    SetswModificat(true);
    SetswReConsum(true);
    FTipMontaj = AValue;
}

void TObjComanda::SetTipMontaj_Dibluri(const QString& AValue) {
    SetswModificat(true);
    SetswReConsum(true);
    FTipMontaj_Dibluri = AValue;
}

// The whole array is replaced, not merged, so variables absent from the new one are gone. No
// comparison is made, and both flags go up each time.
void TObjComanda::SetVariabileAdausuri(const TArrayOfTVariabila& AValue) {
    SetswModificat(true);
    SetswReConsum(true);
    FVariabileAdausuri = AValue;
}

// A filled FCodFormaPredefBlocata locks the code. The call then returns silently without storing
// or flagging, so callers must read the value back if they need to know whether it was taken.
void TObjComanda::SetCodFormaPredef(const QString& AValue) {
    if (!FCodFormaPredefBlocata.isEmpty())
        return;
    SetswModificat(true);
    FCodFormaPredef = AValue;
}

// The stored flag counts only in one situation; the parent's state decides the others. An element
// without a parent isn't included, whatever its flag says.
bool TObjComanda::InclusInComanda() {
    if (!FParinteCustomComanda)
        return false;
    // While accessory documents are generated, or when the parent is not an order of the two
    // tested kinds, elements count as included regardless of their own flag.
    if (FParinteCustomComanda->SeGenereazaDocumenteAccesoriu() ||
        !FParinteCustomComanda->EsteComandaSauComandaEx())
        return true;
    return FInclusInComanda;
}

// The tests run from strongest to weakest and the first that applies wins, so their order is part
// of the rule. The element's own flag decides only when none of them does.
bool TObjComanda::ExclusLaListare() {
    if (!FParinteCustomComanda)
        return FExclusLaListare;
    // Has to stay ahead of the hiding test below: for a parent where both hold, the element must
    // come out as not excluded, and swapping them would give true.
    if (FParinteCustomComanda->SeGenereazaDocumenteAccesoriu())
        return false;
    if (FParinteCustomComanda->AscundeFerUsi())
        return true;
    // With accessory documents already ruled out, InclusInComanda comes down to the element's own
    // flag here. An element left out of an order is thus excluded from listing even if
    // FExclusLaListare is false, unless FswSeScriuDocumenteZROrvell is set.
    if (FParinteCustomComanda->EsteComandaSauComandaEx() && !InclusInComanda() &&
        !FswSeScriuDocumenteZROrvell)
        return true;
    return FExclusLaListare;
}

void TObjComanda::SetExclusLaListare(bool AValue) {
    // For an element left out of its order a request for false is overridden, so true is what gets
    // stored. Including it later doesn't undo this; the flag has to be set again.
    if (FParinteCustomComanda && FParinteCustomComanda->EsteComandaSauComandaEx() && !InclusInComanda())
        AValue = true;
    FExclusLaListare = AValue;
}

// The comparison keeps a repeated call from marking the element as modified when nothing has
// changed.
void TObjComanda::SetswSaListatProductie(bool AValue) {
    if (AValue == FswSaListatProductie)
        return;
    SetswModificat(true);
    FswSaListatProductie = AValue;
}

// A text despite its prefix, so it can share the helper with the notes and gets the same "flag
// only on a real change" rule.
void TObjComanda::SetswSaOptimizat(const QString& AValue) {
    SetObservatiiN(FswSaOptimizat, AValue);
}

// Takes the field by reference so one routine serves several text members. AField must be a member
// of this same object, because the modified flag raised is this object's.
void TObjComanda::SetObservatiiN(QString& AField, const QString& AValue) {
    // An exact, case-sensitive comparison. Qt treats null and empty strings as equal, so going
    // from one to the other isn't a change.
    if (AValue == AField)
        return;
    SetswModificat(true);
    AField = AValue;
}

void TObjComanda::SetObservatii(const QString& AValue) {
    SetObservatiiN(FObservatii, AValue);
}

void TObjComanda::SetObservatii2(const QString& AValue) {
    SetObservatiiN(FObservatii2, AValue);
}

void TObjComanda::SetObservatii3(const QString& AValue) {
    SetObservatiiN(FObservatii3, AValue);
}

void TObjComanda::SetObservatii4(const QString& AValue) {
    SetObservatiiN(FObservatii4, AValue);
}

void TObjComanda::SetObservatii5(const QString& AValue) {
    SetObservatiiN(FObservatii5, AValue);
}

void TObjComanda::SetTransmitanta_Uw(double AValue) {
    // A step to or from NaN is a change too: the difference alone would never see it, and a
    // stored NaN could never be replaced.
    const bool schimbat =
        std::isnan(AValue) != std::isnan(FTransmitanta_Uw) || std::fabs(AValue - FTransmitanta_Uw) > 1e-6;
    // With 1.3 stored, 1.3000005 differs by 5e-7 and is dropped, while 1.30001 is taken. Two NaN
    // values also end here, since their difference compares as false. The comparison is with the
    // stored value, so many tiny steps do register once they add up to more than 1e-6.
    if (!schimbat)
        return;
    SetswModificat(true);
    FTransmitanta_Uw = AValue;
}

void TObjComanda::SetPunctSectiune(const TQKPointD& AValue) {
    // A point that SimilarTo accepts within 0.001 is discarded and the stored one kept, so tiny
    // coordinate noise doesn't mark the element as modified.
    if (AValue.SimilarTo(FPunctSectiune, 0.001))
        return;
    SetswModificat(true);
    FPunctSectiune = AValue;
}

// An invalid QVariant means that no price is fixed, which is different from a price fixed at 0.
void TObjComanda::SetPretTamplarieFixat(const QVariant& AValue) {
    // Validity is compared separately so that going from "none" to a value, or back, counts as a
    // change even if operator== should treat the two as equal.
    if (AValue == FPretTamplarieFixat && AValue.isValid() == FPretTamplarieFixat.isValid())
        return;
    SetswModificat(true);
    FPretTamplarieFixat = AValue;
}

void TObjComanda::SetPretMontajFixat(const QVariant& AValue) {
    // Same rule as for PretTamplarieFixat: fixing a price of 0 where none was fixed before must
    // still be stored and flagged.
    if (AValue == FPretMontajFixat && AValue.isValid() == FPretMontajFixat.isValid())
        return;
    SetswModificat(true);
    FPretMontajFixat = AValue;
}

void TObjComanda::SetSetariTabelPret(const TSetariTabelPret& AValue) {
    if (AValue == FSetariTabelPret)
        return;
    SetswModificat(true);
    FSetariTabelPret = AValue;
}

// True only under a parent of the two order kinds, for an element that is left out or hidden.
// Without a parent, the element is drawn normally.
bool TObjComanda::DesenareTransparenta() {
    if (!FParinteCustomComanda)
        return false;
    // The tests short-circuit: AscundeFerUsi is asked only for an element that is included in its
    // order.
    return FParinteCustomComanda->EsteComandaSauComandaEx() &&
           (!InclusInComanda() || FParinteCustomComanda->AscundeFerUsi());
}

// Reserves a run of consecutive identifiers and returns the first. With 10 as the last one used,
// asking for 3 returns 11, the caller owns 11 to 13, and the next call starts at 14.
int TObjComanda::GenereazaIDUnicProfil(int ANrProfile) {
    // A block of no identifiers would hand out the same identifier twice.
    if (ANrProfile < 1)
        throw EArgumentOutOfRange(
            QStringLiteral("GenereazaIDUnicProfil: a block needs at least one identifier (%1)")
                .arg(ANrProfile));
    // The subtraction is on the limit's side because adding first could overflow a signed int,
    // which is undefined. A block that ends exactly at the largest int still passes. Both checks
    // come before the counter is touched, so a failed call uses up no identifiers.
    if (FUltimulIDUnicProfil > std::numeric_limits<int>::max() - ANrProfile)
        throw ERangeError(QStringLiteral("GenereazaIDUnicProfil: no identifiers left"));
    const int primul = FUltimulIDUnicProfil + 1;
    FUltimulIDUnicProfil += ANrProfile;
    return primul;
}

// Positions from 1000 upwards carry the base position in the thousands: 12003 gives 12 and 1000
// gives 1, while 999 stays 999. Integer division drops the rest.
int TObjComanda::PozitieBaza() const {
    return FPozitie >= 1000 ? FPozitie / 1000 : FPozitie;
}

// Note numbers start at 1, not 0, and run to 5.
QString TObjComanda::ObservatiiNr(int NrObs) const {
    switch (NrObs) {
    case 1:
        return FObservatii;
    case 2:
        return FObservatii2;
    case 3:
        return FObservatii3;
    case 4:
        return FObservatii4;
    case 5:
        return FObservatii5;
    default:
        // A visible marker instead of an exception. It isn't empty, so ObservatiiCuCod would treat
        // it as a real note: code "X" with number 6 gives "X - err".
        return QStringLiteral("err");
    }
}

// An empty note gives an empty result, so no label such as "X - " is left standing without text
// behind it.
QString TObjComanda::ObservatiiCuCod(const QString& Cod, int NrObs) const {
    const QString obs = ObservatiiNr(NrObs);
    return obs.isEmpty() ? QString() : Cod + QStringLiteral(" - ") + obs;
}

QString TObjComanda::ObservatiiComplete(const QString& CodObs1, const QString& CodObs2,
                                        const QString& CodObs3, const QString& CodObs4,
                                        const QString& CodObs5) const {
    // Pointers to the parameters let the loop pick a label by number without copying strings. They
    // stay valid because the referenced texts outlive the call.
    const QString* coduri[] = {&CodObs1, &CodObs2, &CodObs3, &CodObs4, &CodObs5};
    QString rezultat;
    // n is the note number and runs from 1, while the label array starts at 0, hence n - 1 below.
    // With notes 1 and 3 filled as "x" and "y" and labels A and C, the result is "A - x", a line
    // break, then "C - y".
    for (int n = 1; n <= 5; ++n) {
        const QString obs = ObservatiiNr(n);
        if (obs.isEmpty())
            continue;
        if (n > 1)
            rezultat += QStringLiteral("\r\n");
        rezultat += *coduri[n - 1] + QStringLiteral(" - ") + obs;
    }
    return rezultat;
}

void TObjComanda::AddMesajeCalculareConsum(const QString& AMsg) {
    // Each distinct text is kept once, in order of first appearance, so a calculation that reports
    // the same problem repeatedly adds one line. Texts that differ only in case count as
    // different.
    if (!FMesajeCalculareConsum.contains(AMsg, Qt::CaseSensitive))
        FMesajeCalculareConsum.append(AMsg);
}

QStringList TObjComanda::PublishedPropertyNames() const {
    return {QStringLiteral("Width"), QStringLiteral("Height"), QStringLiteral("TotalWidth"),
            QStringLiteral("TotalHeight")};
}

// "Width" and "Height" lead to getters that throw at this level, so reading them by name needs a
// concrete element just as a direct call does.
QVariant TObjComanda::PublishedProperty(const QString& AName) {
    switch (IndexPublicat(TObjComanda::PublishedPropertyNames(), AName)) {
    case 0:
        return Width();
    case 1:
        return Height();
    case 2:
        return TotalWidth();
    case 3:
        return TotalHeight();
    default:
        return TZRPublished::PublishedProperty(AName);
    }
}

// ---- TZRWindowDoorPanel

QString TZRWindowDoorPanel::FrameCodeList() {
    Abstract("TZRWindowDoorPanel.FrameCodeList");
}
TZRSquare* TZRWindowDoorPanel::SquaresWithGlass(int) {
    Abstract("TZRWindowDoorPanel.SquaresWithGlass");
}
int TZRWindowDoorPanel::SquaresWithGlassCount() {
    Abstract("TZRWindowDoorPanel.SquaresWithGlassCount");
}

// The inherited names come first and the class's own two follow, so the full list has six entries.
// Its positions are not the ones used for the lookup below.
QStringList TZRWindowDoorPanel::PublishedPropertyNames() const {
    return TObjComanda::PublishedPropertyNames() +
           QStringList{QStringLiteral("FrameCodeList"), QStringLiteral("DowelInstallationType")};
}

QVariant TZRWindowDoorPanel::PublishedProperty(const QString& AName) {
    // Searches only the names added by this class, so "FrameCodeList" is 0 here although it stands
    // at position 4 in the full list. Looking in the full list would break both cases.
    switch (
        IndexPublicat({QStringLiteral("FrameCodeList"), QStringLiteral("DowelInstallationType")}, AName)) {
    case 0:
        return FrameCodeList();
    case 1:
        return DowelInstallationType();
    default:
        return TObjComanda::PublishedProperty(AName);
    }
}

// ---- TZRWindowDoor

void TZRWindowDoor::Deseneaza(TVCLCanvasEml&, double, double, double, double, bool, int, TTipDesenCoteFU,
                              bool, bool, bool, double, bool, bool, TShowGlassNames, int,
                              const TArrayOfTObject&, const TArrayOfTObject&, TTipDesenCoteBandou,
                              TTipDesenCotaManer) {}
// The drawing methods with an empty body paint nothing and report nothing, so drawing a plain
// element leaves the canvas unchanged.
void TZRWindowDoor::DeseneazaFormaNeregUmpl(TVCLCanvasEml&, double, double, double, double, double, bool,
                                            int) {}
void TZRWindowDoor::DeseneazaFormaFalt(TVCLCanvasEml&, double, double, double, double, double, int) {}
void TZRWindowDoor::DeseneazaSprosuriUmpl(TVCLCanvasEml&, double, double, double, double, double, int, bool) {
}
// Unlike the other drawing methods of this class, this one throws, so it may only be called on an
// element that implements it.
bool TZRWindowDoor::DeseneazaFeroneria(TVCLCanvasEml&, double, double, double, double) {
    Abstract("TZRWindowDoor.DeseneazaFeroneria");
}
// Null means that no square has this number. The base has none to search, so the result doesn't
// depend on the argument.
TCustomOchi* TZRWindowDoor::OchiCustomDupaNrUmplutura(int) {
    return nullptr;
}
TCustomOchi* TZRWindowDoor::OchiCustomDupaNrOchi(int) {
    return nullptr;
}
TArrayOfTCustomOchi TZRWindowDoor::OchiuriAvandProfilCuIDSiCcv(int) {
    Abstract("TZRWindowDoor.OchiuriAvandProfilCuIDSiCcv");
}
TCustomPanou* TZRWindowDoor::ParinteCustomPanou() {
    return nullptr;
}
int TZRWindowDoor::GrosimeMaxTermopanPeProfil(int) {
    return 0;
}
int TZRWindowDoor::TipImbColt() {
    Abstract("TZRWindowDoor.TipImbColt");
}
QVariant TZRWindowDoor::GetMullionPositions(TZRSide*, TSetOfProfileListaPrinderi, bool) {
    Abstract("TZRWindowDoor.GetMullionPositions");
}
QString TZRWindowDoor::OpeningTypeList(int) {
    Abstract("TZRWindowDoor.OpeningTypeList");
}
QString TZRWindowDoor::OpeningSetList(int) {
    Abstract("TZRWindowDoor.OpeningSetList");
}
bool TZRWindowDoor::AreOptiuneSel(const QString&) {
    Abstract("TZRWindowDoor.AreOptiuneSel");
}
// Null fits the count of 0 from FramesCount, so a loop over the frames simply doesn't run. Squares
// and SquaresCount have no such default and throw, even for the count.
TZRFrame* TZRWindowDoor::Frames(int) {
    return nullptr;
}
int TZRWindowDoor::FramesCount() {
    return 0;
}
TZRSquare* TZRWindowDoor::Squares(int) {
    Abstract("TZRWindowDoor.Squares");
}
int TZRWindowDoor::SquaresCount() {
    Abstract("TZRWindowDoor.SquaresCount");
}
bool TZRWindowDoor::HasAdditionalProfilesWithWeldingOnFrame() {
    Abstract("TZRWindowDoor.HasAdditionalProfilesWithWeldingOnFrame");
}
bool TZRWindowDoor::HasOption(const QString&) {
    Abstract("TZRWindowDoor.HasOption");
}
int TZRWindowDoor::DesiredCornerCoupling() {
    Abstract("TZRWindowDoor.DesiredCornerCoupling");
}

// Extends the panel's list, so the names of all three levels are reported: element, panel and this
// class.
QStringList TZRWindowDoor::PublishedPropertyNames() const {
    return TZRWindowDoorPanel::PublishedPropertyNames() + QStringList{QStringLiteral("Number")};
}

QVariant TZRWindowDoor::PublishedProperty(const QString& AName) {
    // One added name needs no list search. Checking it before handing over means this class
    // answers first if a parent should ever publish the same name.
    if (sameFieldName(AName, u"Number"))
        return Number();
    return TZRWindowDoorPanel::PublishedProperty(AName);
}

// ---- TZRPanel

void TZRPanel::DeseneazaPanou(TVCLCanvasEml&, double, int, int, double, bool, bool, bool, bool, bool, bool,
                              bool, double, bool, bool, TShowGlassNames, TTipDesenCoteBandou,
                              TTipDesenCotaManer) {}
bool TZRPanel::HasAdditionalProfilesWithWeldingOnFrame() {
    Abstract("TZRPanel.HasAdditionalProfilesWithWeldingOnFrame");
}
TZRWindowDoor* TZRPanel::Windows(int) {
    Abstract("TZRPanel.Windows");
}
// The count throws too, so a panel can't be walked with a simple counting loop until a concrete
// class supplies both methods.
int TZRPanel::WindowsCount() {
    Abstract("TZRPanel.WindowsCount");
}

// ---- TZROrder

TZROrder::TZROrder() : FDateTabelSursa(std::make_unique<TDictionaryStringStringCaseIns>()) {
    // The user name and the key number start as the text "0", not as empty strings, so a test for
    // emptiness doesn't recognise a new order.
    FDateCreare.NumeUtilizator = QStringLiteral("0");
    FDateCreare.NrCheie = QStringLiteral("0");
}

TZROrder::~TZROrder() = default;

void TZROrder::SetswSeFolosesteCodifElemente(bool AValue) {
    FswSeFolosesteCodifElemente = AValue;
}

// Nothing is stored at this level: the customer and offer data setters throw, and a concrete order
// decides where the data goes.
void TZROrder::SetDateClient(const TDateClient&) {
    Abstract("TZROrder.SetDateClient");
}
void TZROrder::SetDateClient2(const TDateClient&) {
    Abstract("TZROrder.SetDateClient2");
}
void TZROrder::SetDateOferta(const TDateOferta&) {
    Abstract("TZROrder.SetDateOferta");
}
int TZROrder::WindowsDoorsTotalQty() {
    Abstract("TZROrder.WindowsDoorsTotalQty");
}
QString TZROrder::InternalCode() {
    Abstract("TZROrder.InternalCode");
}
QString TZROrder::InternalCode2() {
    Abstract("TZROrder.InternalCode2");
}
void TZROrder::SetValutaBaza(const QString&) {
    Abstract("TZROrder.SetValutaBaza");
}
int TZROrder::NumarProfileCuBolta() {
    Abstract("TZROrder.NumarProfileCuBolta");
}
bool TZROrder::AddAccessory(const QString&, double, double, const QString&, QString&) {
    Abstract("TZROrder.AddAccessory");
}
bool TZROrder::AddOrModifyAccessory(const QString&, double, double, TObjComanda*) {
    Abstract("TZROrder.AddOrModifyAccessory");
}
bool TZROrder::DeleteAccessory(const QString&) {
    Abstract("TZROrder.DeleteAccessory");
}
bool TZROrder::AreMsgErr() {
    Abstract("TZROrder.AreMsgErr");
}
QString TZROrder::MsgErrText() {
    Abstract("TZROrder.MsgErrText");
}
QStringList TZROrder::MsgErrStrings() {
    Abstract("TZROrder.MsgErrStrings");
}
bool TZROrder::AreMsgBlockSave() {
    Abstract("TZROrder.AreMsgBlockSave");
}
QString TZROrder::MsgBlockSaveText() {
    Abstract("TZROrder.MsgBlockSaveText");
}
bool TZROrder::AreMsgBlockReports() {
    Abstract("TZROrder.AreMsgBlockReports");
}
QString TZROrder::MsgBlockReportsText() {
    Abstract("TZROrder.MsgBlockReportsText");
}
double TZROrder::GlobalValuesValue(const QString&) {
    Abstract("TZROrder.GlobalValuesValue");
}

// Read-only for either of two reasons: the file is newer than the program, or the flag is set.
// Clearing the flag therefore doesn't make a newer file writable.
bool TZROrder::IsReadOnly() const {
    // A strict comparison: a file at version 5.3 is locked in a 5.2 program, while equal versions
    // fall through to the flag.
    if (VersiuneProgram().LowerThan(FVerFisierCFU))
        return true;
    return FIsReadOnly;
}

void TZROrder::SetTipListaLaDeschidere(TTipListaComanda AValue) {
    FTipListaLaDeschidere = AValue;
    // Raises the flag but never lowers it: opening with another list type later leaves an order
    // read-only once tlComenziEx has been set.
    if (AValue == tlComenziEx)
        FIsReadOnly = true;
}

// A getter that also changes state. Once a single accessory group is selected or accessory
// documents are being generated, the answer is stored and stays true after that condition ends,
// until the field is reset elsewhere.
bool TZROrder::AscundeFerUsi() {
    if (EsteInclusDoarOGrupaDeAcc() || FSeGenereazaDocumenteAccesoriu)
        FAscundeFerUsi = true;
    return FAscundeFerUsi;
}

// The three numbers identify one piece together and are replaced in one call, so no mix of an old
// and a new selection remains.
void TZROrder::SetTermopanPtListareDoc(int PozFerUsa, int NrUmplutura, int NrBucata) {
    FTermopanPtListareDoc.PozFerUsa = PozFerUsa;
    FTermopanPtListareDoc.NrUmplutura = NrUmplutura;
    FTermopanPtListareDoc.NrBucata = NrBucata;
}

// FGrupaAccInclusa has three states: empty for no restriction to a group, "---" for no accessories
// at all, and other text for the one group to include. Only the last gives true here.
bool TZROrder::EsteInclusDoarOGrupaDeAcc() const {
    return !FGrupaAccInclusa.isEmpty() && FGrupaAccInclusa != u"---";
}

// Tests the reserved marker, so no real group may be named "---". For an empty text both this and
// EsteInclusDoarOGrupaDeAcc are false.
bool TZROrder::SuntExcluseToateAccesoriile() const {
    return FGrupaAccInclusa == u"---";
}

QStringList TZROrder::PublishedPropertyNames() const {
    return {QStringLiteral("InternalCode"), QStringLiteral("InternalCode2"),
            QStringLiteral("WindowsDoorsTotalQty")};
}

// Cases 0 to 2 follow the list above. These getters throw in the base order, so a known name can
// end in an exception while an unknown one just gives an invalid QVariant.
QVariant TZROrder::PublishedProperty(const QString& AName) {
    switch (IndexPublicat(TZROrder::PublishedPropertyNames(), AName)) {
    case 0:
        return InternalCode();
    case 1:
        return InternalCode2();
    case 2:
        return WindowsDoorsTotalQty();
    default:
        return TZRPublished::PublishedProperty(AName);
    }
}

// The order-level setters have no stored default, unlike those of the same name in TObjComanda,
// which write to a field and raise flags.
void TCustomComandaCFU::SetTipMontaj(const QString&) {
    Abstract("TCustomComandaCFU.SetTipMontaj");
}
void TCustomComandaCFU::SetTipMontaj_Dibluri(const QString&) {
    Abstract("TCustomComandaCFU.SetTipMontaj_Dibluri");
}

} // namespace zr
