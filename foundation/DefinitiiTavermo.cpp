/*
 * Fills, resets and interprets the value records of a product and its offer. A glazing unit is
 * loaded from a dataset row through a working copy, and extra offer fields are found by name or
 * position. Most of the rest works on a profile bar: its dimensions, corner joints, reinforcement,
 * identifiers and colour codes. The methods change only their own record, and joint or
 * reinforcement values that are unset fall back to the bar's general ones.
 */
#include "foundation/DefinitiiTavermo.h"

#include "platform/Exceptions.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetTypes.h"

namespace zr {

// ---- TDetaliiCremon

void TDetaliiCremon::Reset() {
    Cod.clear();
    TipArt.clear();
    CodCasetaManer.clear();
    Referinta.clear();
    Latura.clear();
    Evitare1Bandou = 0;
    Evitare2Bandou = 0;
    InaltimeManerCeruta = 0;
    InaltimeManerFalt = 0.0;
    Dornmass = 0.0F;
}

// ---- TTermopan

TTermopan TTermopan::CreateFromDataSet(const ClientDataSet& ADataSet) {
    // Starts from an empty record, so fields the row does not supply are at their defaults.
    TTermopan t = Vid();
    t.LoadFromDataSet(ADataSet);
    return t;
}

void TTermopan::LoadFromDataSet(const ClientDataSet& ADataSet) {
    // Every column is looked up and read before anything is assigned, so a failing row leaves
    // the record as it was. Fields without a column keep their values.
    const Field* fCod = ADataSet.FieldByName(u"Cod_Mag");
    const Field* fDen = ADataSet.FieldByName(u"Denumire");
    const Field* fPretMP = ADataSet.FieldByName(u"swPretLaMP");
    const Field* fTip = ADataSet.FieldByName(u"Tip");
    const Field* fGrosime = ADataSet.FieldByName(u"Grosime");
    const Field* fGrosimeSticla = ADataSet.FindField(u"GrosimeSticla");
    const Field* fGramaj = ADataSet.FindField(u"Gramaj");
    const Field* fCuloare = ADataSet.FieldByName(u"Culoare");
    const Field* fCodAcc = ADataSet.FieldByName(u"CodAccesoriu");

    // The copy carries over what the row does not hold, such as CodBare and the sub-positions.
    TTermopan t = *this;
    t.Cod = fCod->AsString();
    t.Denumire = fDen->AsString();
    // Any text in the price column counts, "0" included; only an empty one gives false.
    t.EsteTermLaMP = !fPretMP->AsString().isEmpty();
    t.Tip = static_cast<TTipGeam>(fTip->AsInteger());
    t.Grosime = fGrosime->AsInteger();
    // Unlike fields that are never read here, an absent optional column overwrites the old value
    // with 0.
    t.GrosimeSticla = fGrosimeSticla ? fGrosimeSticla->AsInteger() : 0;
    t.Gramaj = fGramaj ? fGramaj->AsInteger() : 0;
    t.Culoare = fCuloare->AsInteger();
    t.CodAcc = fCodAcc->AsString();
    *this = t;
}

// ---- TDistLiv

void TDistLiv::SeteazaValuareManual(int AValoare) {
    Km = AValoare;
    distance_value = QString::number(AValoare);
    distance_text = distance_value + QStringLiteral(" km");
    IntrodusManual = true;
}

// ---- TDateOferta

QString TDateOferta::ValoareCampSup(const QString& ADenumire) const {
    for (const TZRNameValuePairStr& p : CampSup)
        if (sameFieldName(p.Name, ADenumire))
            return p.Value;
    return QString();
}

namespace {

void VerificaIndexCampSup(int Index, qsizetype Count) {
    // Only a negative index raises: with 3 fields, -1 throws while 3 passes and the callers return
    // an empty text.
    if (Index < 0)
        throw EListError(
            QStringLiteral("List index out of bounds (%1). List count is %2").arg(Index).arg(Count));
}

} // namespace

QString TDateOferta::ValoareCampSup(int Index) const {
    VerificaIndexCampSup(Index, CampSup.size());
    return Index < CampSup.size() ? CampSup.at(Index).Value : QString();
}

QString TDateOferta::NumeCampSup(int Index) const {
    VerificaIndexCampSup(Index, CampSup.size());
    return Index < CampSup.size() ? CampSup.at(Index).Name : QString();
}

// ---- TProfil

TCuloare TProfil::CuloareZero() {
    // The colour members of TProfil are initialised from this, so Reset() goes through it as well.
    TCuloare c;
    c.RGB = 0;
    return c;
}

TCuloareBaza TProfil::CuloareBazaZero() {
    TCuloareBaza c;
    c.RGBInt = 0;
    c.RGBExt = 0;
    return c;
}

double TProfil::Cota(TTipCotaProfil TipCota) const {
    switch (TipCota) {
    case cp0:
        return 0.0;
    case cpInt:
        return C_Int;
    case cpGeam:
        return C_Geam;
    case cpFalt:
        return C_Int + C_Luft;
    case cpTotal:
        return C_Total;
    case cpBuza:
        return C_Buza;
    }
    // The switch has no default; this is reached only by a number cast to the enumeration without
    // being one of its values.
    throw EArgumentOutOfRange(QStringLiteral("TProfil.Cota()"));
}

bool TProfil::AjusteazaLuftulCaSaCorespundaCuCeeaCeCereFeroneria(double AC_LuftToc) {
    // The shortfall goes to the user's part alone. With a minimum of 12, a sash total of 6 and 4
    // from AC_LuftToc, actual is 10, so C_LuftSupCcvUser grows by 2. A second call with the same
    // argument then finds nothing missing.
    const double actual = C_LuftSupCcvTotal() + AC_LuftToc;
    if (C_LuftCcvMinCerutDeFero > actual) {
        C_LuftSupCcvUser += C_LuftCcvMinCerutDeFero - actual;
        return true;
    }
    return false;
}

// The joint's own value wins when positive. Otherwise a whole angle gives 1.0, and any other end
// the bar's C_Otel.
double TProfil::CotaOtelSt() const {
    if (CotaOtelImbSt > 0)
        return CotaOtelImbSt;
    return UnghiIntregSt ? 1.0 : C_Otel;
}

double TProfil::CotaOtelDr() const {
    if (CotaOtelImbDr > 0)
        return CotaOtelImbDr;
    return UnghiIntregDr ? 1.0 : C_Otel;
}

namespace {

bool AreImbinare(const QString& AID) {
    // Both forms mean no joint: a new record holds an empty text, a reset one "-".
    return !AID.isEmpty() && AID != u"-";
}

} // namespace

bool TProfil::AreImbinariColt() const {
    return AreImbinare(IDUnicImbinareSt) && AreImbinare(IDUnicImbinareDr);
}

// With the joint's steel value at 0 and the whole angle off, CotaOtelSt() returns C_Otel again.
void TProfil::ReseteazaImbColtSt() {
    UnghiIntregSt = false;
    PrindereMecSt = false;
    CotaImbSt = 0.0;
    CotaImbStDesen = 0.0;
    CotaOtelImbSt = 0.0;
    IDUnicImbinareSt = QStringLiteral("-");
    DenImbinareSt.clear();
    CodImbinareSt.clear();
}

void TProfil::ReseteazaImbColtDr() {
    UnghiIntregDr = false;
    PrindereMecDr = false;
    CotaImbDr = 0.0;
    CotaImbDrDesen = 0.0;
    CotaOtelImbDr = 0.0;
    IDUnicImbinareDr = QStringLiteral("-");
    DenImbinareDr.clear();
    CodImbinareDr.clear();
}

void TProfil::ReseteazaImbColt() {
    ReseteazaImbColtSt();
    ReseteazaImbColtDr();
}

// C_Otel is not touched, so the steel dimension methods go on returning it.
void TProfil::ReseteazaArmatura() {
    Armatura45gr = false;
    swIx = false;
    CodOtel.clear();
    DenOtel.clear();
    FuncDXFOtel.clear();
    WNecesar = 0.0;
    WCalculat = 0.0;
}

QString TProfil::CodOtelCuFunctieDXF() const {
    return FuncDXFOtel.isEmpty() ? CodOtel : CodOtel + u'>' + FuncDXFOtel;
}

// Takes apart what CodOtelCuFunctieDXF() joins, at the first '>'. "A12>DXF(x)" gives "A12" and
// "DXF(x)"; "A12>abc" keeps "A12" and drops the rest.
void TProfil::SetCodOtelCuFunctieDXF(const QString& ACodCuFunctieDXF) {
    const qsizetype p = ACodCuFunctieDXF.indexOf(u'>');
    // With no '>', or with one at the very start, the whole text is the code.
    if (p <= 0) {
        CodOtel = ACodCuFunctieDXF;
        FuncDXFOtel.clear();
        return;
    }
    CodOtel = ACodCuFunctieDXF.left(p);
    FuncDXFOtel = ACodCuFunctieDXF.mid(p + 1);
    if (!FuncDXFOtel.startsWith(u"DXF(", Qt::CaseSensitive))
        FuncDXFOtel.clear();
}

namespace {

// A block of identifiers [start, start + size), in 64 bits so that a start near the top of the
// range cannot wrap around.
bool InBloc(int ID, int start, int size) {
    // A start below 1 means no block was assigned. A start of 100 with size 10 covers 100 to 109.
    return start >= 1 && ID >= start && static_cast<qint64>(ID) < static_cast<qint64>(start) + size;
}

} // namespace

bool TProfil::AreIDUnicProfilOricare(int ID) const {
    return ID == IDUnicProfil || InBloc(ID, IDUnicProfilOtel, 10) || InBloc(ID, IDUnicProfilFunctii, 50) ||
           ID == IDUnicProfilBagheta || ID == IDUnicProfilBaghetaSup || ID == IDUnicProfilBaghetaSupExt;
}

bool TProfil::AreCuloriAplicate() const {
    return !CulAplInt.Culoare.isEmpty() || !CulAplExt.Culoare.isEmpty() || !CulAplFlt.Culoare.isEmpty();
}

bool TProfil::CulAplDiferite() const {
    const QString& a = CulAplInt.Culoare;
    const QString& b = CulAplExt.Culoare;
    const QString& c = CulAplFlt.Culoare;
    // An empty colour differs from nothing, so all three pairs are needed: with red, none and
    // white, only the first and last show the difference.
    auto diferite = [](const QString& x, const QString& y) { return !x.isEmpty() && !y.isEmpty() && x != y; };
    return diferite(a, b) || diferite(a, c) || diferite(b, c);
}

QString TProfil::CuloareCompleta() const {
    return TCuloareSimplu::CuloareCompletaDinCulori(CulBaza.Culoare, CulAplInt.Culoare, CulAplExt.Culoare,
                                                    CulAplFlt.Culoare);
}

QString TProfil::CodCuloareCompleta() const {
    return CodCuloareCompletaCuCodCuloareBaza(CulBaza.CodCuloare);
}

QString TProfil::CodCuloareCompletaCuCodCuloareBaza(const QString& ACodCulBaza) const {
    // Whether colours are applied is decided by their names, not their codes. Without one, the
    // suffix is left out too.
    if (!AreCuloriAplicate())
        return ACodCulBaza;
    return ACodCulBaza + CulAplInt.CodCuloare + CulAplExt.CodCuloare + CulAplFlt.CodCuloare +
           SufixCodCuloareApl;
}

QString TProfil::CodCuloareCompletaSeparator() const {
    if (!AreCuloriAplicate())
        return CulBaza.CodCuloare;
    const QChar sep = u'|';
    // Empty parts keep their separators, so each code can be found by position: base B, outside E
    // and suffix S give "B||E||S".
    return CulBaza.CodCuloare + sep + CulAplInt.CodCuloare + sep + CulAplExt.CodCuloare + sep +
           CulAplFlt.CodCuloare + sep + SufixCodCuloareApl;
}

void TProfil::SchimbaCuloarePlacare(const QString& ACuloarePlc, const QString& ACodCuloarePlc,
                                    const QString& ACategorieCuloarePlc, int ARGBExtPlc,
                                    const QString& ADBImageExtPlc) {
    CulPlcExt.Culoare = ACuloarePlc;
    CulPlcExt.CodCuloare = ACodCuloarePlc;
    CulPlcExt.CategorieCuloare = ACategorieCuloarePlc;
    CulPlcExt.RGB = ARGBExtPlc;
    CulPlcExt.DbImage = ADBImageExtPlc;
    // The note belonged to the previous cladding colour, so a new one must be set after this call.
    CuloarePlcObs.clear();
}

void TProfil::Set_CuloarePlcObs(const QString& AObs, const QString& ACulDeVerificat) {
    // The note is taken only while the cladding still has the colour it was written for; otherwise
    // the old note stays.
    if (CulPlcExt.Culoare == ACulDeVerificat)
        CuloarePlcObs = AObs;
}

QString TProfil::CodDinFunctiiDacaEsteExDebitare() const {
    // Falls back to Cod when the flag is set but no code came from the functions.
    return ExDebitare && !CodDinFunctii.isEmpty() ? CodDinFunctii : Cod;
}

} // namespace zr
