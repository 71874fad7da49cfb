/*
 * Computes the lengths, leftovers and losses of optimised profiles from the bars and pieces held
 * in their records, and drops pieces that are on a bar but not to be cut. The work goes from the
 * profile down: TListaProfile walks its bars, and each bar walks its pieces. Leftover lengths
 * depend on split fields stored in the bar, which Set_swRestulSeTaieInDoua works out from
 * LungRamas and the saw settings; it has to run again after LungRamas changes. The extra name and
 * value pairs of a piece are unpacked from XML text on first use.
 */
#include "mobileserver/optimizare/TListaProfile.h"

#include "foundation/FunctiiGenerale.h"
#include "foundation/ZRXML.h"
#include "mobileserver/optimizare/ConversiiOpti.h"
#include "platform/Exceptions.h"

#include <algorithm>
#include <cmath>

namespace zr {

namespace {

// Gives null for an index outside 0..9 and leaves the error to the caller, which can then name its
// own method in the exception.
const QString* CampIndexat(const QString* const (&campuri)[10], int Index) {
    return Index >= 0 && Index < 10 ? campuri[Index] : nullptr;
}

// The pairs "<i>N" / "<i>V" of the element, as long as the names follow without a gap.
std::vector<TZRNameValuePairStr> PerechiDinXML(const QString& AXML, const QString& AElement) {
    // Numbering starts at 0 and stops at the first missing name: with 0N, 1N and 3N present, two
    // pairs come back and the last is not read. A document without the element gives an empty
    // list, not an error.
    std::vector<TZRNameValuePairStr> perechi;
    TZRXMLDocument doc;
    doc.LoadFromXML(AXML);
    const TZRXMLNode* nod = doc.FindNode(AElement);
    if (!nod)
        return perechi;
    for (int i = 0;; ++i) {
        const QString nume = QString::number(i) + u'N';
        if (!nod->HasAttribute(nume))
            break;
        perechi.push_back({nod->GetAttribute(nume), nod->GetAttribute(QString::number(i) + u'V')});
    }
    return perechi;
}

// The inverse of PerechiDinXML: it numbers the pairs from 0 without a gap, which the reader relies
// on. No pairs give an empty text instead of an empty element, so the Initializeaza methods skip
// it later.
QString XMLDinPerechi(const std::vector<TZRNameValuePairStr>& APerechi, const QString& AElement) {
    if (APerechi.empty())
        return QString();
    TZRXMLDocument doc;
    TZRXMLNode* nod = doc.AddChild(AElement);
    for (std::size_t i = 0; i < APerechi.size(); ++i) {
        nod->SetAttribute(QString::number(i) + u'N', APerechi[i].Name);
        nod->SetAttribute(QString::number(i) + u'V', APerechi[i].Value);
    }
    return doc.SaveToString(false);
}

// The first pair with the name wins when a name occurs twice. An unknown name gives an empty text,
// which a caller can't tell from a pair whose value is empty.
QString ValoareDin(const std::vector<TZRNameValuePairStr>& APerechi, const QString& ADenumire) {
    for (const TZRNameValuePairStr& p : APerechi)
        if (p.Name == ADenumire)
            return p.Value;
    return QString();
}

} // namespace

// ---- TDeOptimizat ----------------------------------------------------------------------------

QString TDeOptimizat::CodOtelX(int Index) const {
    const QString* const campuri[10] = {&CodOtel0, &CodOtel1, &CodOtel2, &CodOtel3, &CodOtel4,
                                        &CodOtel5, &CodOtel6, &CodOtel7, &CodOtel8, &CodOtel9};
    if (const QString* c = CampIndexat(campuri, Index))
        return *c;
    throw EArgumentOutOfRange(QStringLiteral("TDeOptimizat.CodOtelX(%1?)").arg(Index));
}

QString TDeOptimizat::DenOtelX(int Index) const {
    const QString* const campuri[10] = {&DenOtel0, &DenOtel1, &DenOtel2, &DenOtel3, &DenOtel4,
                                        &DenOtel5, &DenOtel6, &DenOtel7, &DenOtel8, &DenOtel9};
    if (const QString* c = CampIndexat(campuri, Index))
        return *c;
    throw EArgumentOutOfRange(QStringLiteral("TDeOptimizat.DenOtelX(%1?)").arg(Index));
}

// Replaces CampSup with the pairs from the text. The text is cleared only after the parse has
// succeeded, so malformed XML leaves both fields as they were. Once it is cleared, further calls
// return at once and keep the pairs.
void TDeOptimizat::InitializeazaCampSupDinXML() {
    if (CampSupXML.isEmpty())
        return;
    CampSup = PerechiDinXML(CampSupXML, QStringLiteral("CampSup"));
    CampSupXML.clear();
}

void TDeOptimizat::InitializeazaCampSupElmDinXML() {
    if (CampSupElmXML.isEmpty())
        return;
    CampSupElm = PerechiDinXML(CampSupElmXML, QStringLiteral("CampSupElm"));
    CampSupElmXML.clear();
}

QString TDeOptimizat::ValoareCampSup(const QString& ADenumire) {
    InitializeazaCampSupDinXML();
    return ValoareDin(CampSup, ADenumire);
}

QString TDeOptimizat::ValoareCampSupElm(const QString& ADenumire) {
    InitializeazaCampSupElmDinXML();
    return ValoareDin(CampSupElm, ADenumire);
}

// Writes the unpacked pairs only. Text still waiting in CampSupXML is not looked at, so
// InitializeazaCampSupDinXML has to run first when there may be some.
QString TDeOptimizat::GenereazaXMLDinCampSup() const {
    return XMLDinPerechi(CampSup, QStringLiteral("CampSup"));
}

QString TDeOptimizat::GenereazaXMLDinCampSupElm() const {
    return XMLDinPerechi(CampSupElm, QStringLiteral("CampSupElm"));
}

// ---- TOptimizat ------------------------------------------------------------------------------

double TOptimizat::LungimePierdere() const {
    // What remains after the saw counts as lost unless it is kept as a leftover. Bar 6000,
    // LungRamas 1000 and pieces of 2400 and 2500 lose 100 when the rest is kept, 1100 when it is
    // not.
    double p = swCeARamasEsteRest ? Lung - LungRamas : Lung;
    for (const TDeOptimizat& d : Profile)
        p -= d.LungTaiere;
    return p;
}

void TOptimizat::Set_swRestulSeTaieInDoua(const TSetariCNC& ASetariCNC) {
    // Only a rest strictly longer than Deb_LungMaxRest is split. LungRest2 then holds the fixed
    // length of the second part, or 0 for two equal parts. With a rest of 3200, a maximum of 2500
    // and Deb_LungRest2 1200, the bar is split and LungRest2 is 1200.
    swRestulSeTaieInDoua = LungRamas > ASetariCNC.Deb_LungMaxRest;
    LungRest2 = swRestulSeTaieInDoua && LungRamas > ASetariCNC.Deb_LungRest2 ? ASetariCNC.Deb_LungRest2 : 0;
}

int TOptimizat::LengthProfileCuExDebInOpti() const {
    return static_cast<int>(
        std::count_if(Profile.begin(), Profile.end(), [](const TDeOptimizat& d) { return d.ExDebInOpti; }));
}

int TOptimizat::LengthProfileFaraExDebInOpti() const {
    return static_cast<int>(Profile.size()) - LengthProfileCuExDebInOpti();
}

void TOptimizat::StergeProfileExDeb(const TSetariCNC& ASetariCNC) {
    bool sters = false;
    std::vector<TDeOptimizat> ramase;
    ramase.reserve(Profile.size());
    for (TDeOptimizat& d : Profile) {
        if (!d.ExDebInOpti) {
            ramase.push_back(std::move(d));
            continue;
        }
        // The place of a removed piece returns to the bar as material to keep, even when the bar
        // had no leftover before: a rest of 300 and a removed piece of 800 give 1100.
        swCeARamasEsteRest = true;
        LungRamas += d.LungTotal_GrosT;
        sters = true;
    }
    Profile = std::move(ramase);
    // Runs after the loop because the split depends on the final LungRamas. A bar that lost no
    // piece keeps the split it was stored with.
    if (sters)
        Set_swRestulSeTaieInDoua(ASetariCNC);
}

// ---- TSetariCNC ------------------------------------------------------------------------------

namespace {
template <typename T> T AlegeSudura(int Index, T unu, T doi, T trei) {
    return Index == 2 ? doi : Index == 3 ? trei : unu;
}
} // namespace

bool TSetariCNC::ExDomeniu_SuduraX(int Index) const {
    return AlegeSudura(Index, ExDomeniu_Sudura, ExDomeniu_Sudura2, ExDomeniu_Sudura3);
}
int TSetariCNC::Domeniu1X_SuduraX(int Index) const {
    return AlegeSudura(Index, Domeniu1X_Sudura, Domeniu1X_Sudura2, Domeniu1X_Sudura3);
}
int TSetariCNC::Domeniu1Y_SuduraX(int Index) const {
    return AlegeSudura(Index, Domeniu1Y_Sudura, Domeniu1Y_Sudura2, Domeniu1Y_Sudura3);
}
int TSetariCNC::Domeniu2X_SuduraX(int Index) const {
    return AlegeSudura(Index, Domeniu2X_Sudura, Domeniu2X_Sudura2, Domeniu2X_Sudura3);
}
int TSetariCNC::Domeniu2Y_SuduraX(int Index) const {
    return AlegeSudura(Index, Domeniu2Y_Sudura, Domeniu2Y_Sudura2, Domeniu2Y_Sudura3);
}

int TSetariCNC::NrStocEfectivResturi() const {
    // Stock 99 wins over a separate leftover stock. Otherwise a positive NrStocResturi is taken:
    // NrStoc 3 with NrStocResturi 7 gives 7, with 0 it gives 3.
    if (NrStoc == 99)
        return 99;
    return NrStocResturi > 0 ? NrStocResturi : NrStoc;
}

// ---- TListaProfile ---------------------------------------------------------------------------

bool TListaProfile::IdenticCu(const TListaProfile& AProfil) const {
    return Cod == AProfil.Cod && CuloareCompleta() == AProfil.CuloareCompleta() &&
           SufixCod == AProfil.SufixCod;
}

const TOptimizat& TListaProfile::BaraOpti(int IndexOpti) const {
    // The one range check of the methods that take IndexOpti; they reach their bar through here.
    if (IndexOpti < 0 || static_cast<std::size_t>(IndexOpti) >= Opti.size())
        throw ERangeError(QStringLiteral("Range check error: bar %1 of %2").arg(IndexOpti).arg(Opti.size()));
    return Opti[static_cast<std::size_t>(IndexOpti)];
}

int TListaProfile::LungimeRestDePusInStoc(int IndexOpti) const {
    // Three cases: the whole rest, two equal parts, or what a fixed second part leaves. The cut
    // itself costs one blade width: 3200 with a blade of 5 and LungRest2 1200 leaves 1995; with
    // LungRest2 0 and a blade of 4, each half is 1598.
    const TOptimizat& o = BaraOpti(IndexOpti);
    const double disc = SetariCNC.Deb_GrosimeDisc;
    if (!o.swRestulSeTaieInDoua)
        return Int32CuToleranta(o.LungRamas);
    if (o.LungRest2 < 1)
        return Int32CuToleranta((o.LungRamas - disc) / 2);
    return Int32CuToleranta(o.LungRamas - o.LungRest2 - disc);
}

int TListaProfile::LungimeRest2DePusInStoc(int IndexOpti) const {
    const TOptimizat& o = BaraOpti(IndexOpti);
    if (!o.swRestulSeTaieInDoua)
        return 0;
    if (o.LungRamas > o.LungRest2 && o.LungRest2 >= 1)
        return o.LungRest2;
    // Equal halves: the second part is as long as the first.
    return LungimeRestDePusInStoc(IndexOpti);
}

int TListaProfile::NrBucRestDePusInStoc(int IndexOpti) const {
    const TOptimizat& o = BaraOpti(IndexOpti);
    if (!o.swCeARamasEsteRest)
        return 0;
    return o.swRestulSeTaieInDoua ? 2 : 1;
}

int TListaProfile::NrTotalBucResturiDePusInStoc() const {
    int n = 0;
    for (int i = 0; i < static_cast<int>(Opti.size()); ++i)
        n += NrBucRestDePusInStoc(i);
    return n;
}

int TListaProfile::NrProfileOptimizate() const {
    qint64 n = 0;
    // The size is made signed before the subtraction, since an unsigned 0 minus 1 would wrap to a
    // huge number. Bars with 5 and 3 pieces give 6.
    for (const TOptimizat& o : Opti)
        n += static_cast<qint64>(o.Profile.size()) - 1;
    return Int32DinInt64(n);
}

int TListaProfile::NrBareIn(int ALungBara) const {
    return static_cast<int>(std::count_if(
        Opti.begin(), Opti.end(), [&](const TOptimizat& o) { return o.Bara && o.Lung == ALungBara; }));
}

int TListaProfile::LungTotalIntrat() const {
    qint64 s = 0;
    for (const TOptimizat& o : Opti)
        s += o.Lung;
    return Int32DinInt64(s);
}

int TListaProfile::LungTotalBareIntrate() const {
    qint64 s = 0;
    for (const TOptimizat& o : Opti)
        if (o.Bara)
            s += o.Lung;
    return Int32DinInt64(s);
}

double TListaProfile::LungTotalProfileDebitate() const {
    double s = 0;
    for (const TOptimizat& o : Opti)
        for (const TDeOptimizat& d : o.Profile)
            if (!d.ExDebInOpti)
                s += d.LungTotalAfisata;
    return s;
}

double TListaProfile::LungTotalProfileOptimizate() const {
    double s = 0;
    for (const TOptimizat& o : Opti)
        for (const TDeOptimizat& d : o.Profile)
            s += d.LungTotal;
    return s;
}

double TListaProfile::LungTotalResturiDePusInStoc() const {
    double s = 0;
    // A split rest loses one blade width in total, so 3200 with a blade of 5 adds 3195.
    for (const TOptimizat& o : Opti)
        if (o.swCeARamasEsteRest)
            s += o.swRestulSeTaieInDoua ? o.LungRamas - SetariCNC.Deb_GrosimeDisc : o.LungRamas;
    return s;
}

double TListaProfile::LungTotalPierdere() const {
    return LungTotalIntrat() - LungTotalProfileOptimizate() - LungTotalResturiDePusInStoc();
}

double TListaProfile::PierdereTotalaCalculata() const {
    const int intrat = LungTotalIntrat();
    // Avoids a division by zero. Leftovers count as loss here, unlike in LungTotalPierdere: 12000
    // taken and 10800 cut give 0.1.
    if (intrat == 0)
        return 0;
    return (intrat - LungTotalProfileDebitate()) / intrat;
}

double TListaProfile::LungTotalExOpti() const {
    double s = 0;
    for (const TDeOptimizat& d : ExOpti)
        s += d.LungTotal;
    return s;
}

int TListaProfile::LungMaxBara() const {
    int m = 0;
    for (const TBaraStoc& b : BareStoc)
        m = std::max(m, b.Lungime);
    return m;
}

bool TListaProfile::AreProfileExDebInOpti() const {
    return std::any_of(Opti.begin(), Opti.end(),
                       [](const TOptimizat& o) { return o.LengthProfileCuExDebInOpti() > 0; });
}

void TListaProfile::StergeProfileExDebInOpti() {
    std::size_t i = 0;
    while (i < Opti.size()) {
        TOptimizat& o = Opti[i];
        // Has to come before the test for an empty bar, as it may take off the last piece.
        o.StergeProfileExDeb(SetariCNC);
        if (!o.Profile.empty()) {
            ++i;
            continue;
        }
        // Counters from a document may already stand at the bottom of their range.
        vNrBareIn = Int32DinInt64(static_cast<qint64>(vNrBareIn) - 1);
        // A bar without pieces is never sawn, so it leaves the counters as well as the list. The
        // counters are adjusted before the erase, while the bar can still be read.
        if (o.swCeARamasEsteRest) {
            vNrCapetiOut = Int32DinInt64(static_cast<qint64>(vNrCapetiOut) - 1);
            vLungCapetiOut =
                Int32DinInt64(static_cast<qint64>(vLungCapetiOut) - Int32RotunjitPar(o.LungRamas));
        }
        // The index stays where it is, because the next bar moves into this place.
        Opti.erase(Opti.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

bool TListaProfile::RestulFaraPrExDebInOptiSeTaieInDouaSiPrExDebNuIntraPeCeleDouaJumatati(
    int IndexOpti) const {
    const TOptimizat& o = BaraOpti(IndexOpti);
    double s = 0;
    for (const TDeOptimizat& d : o.Profile)
        if (d.ExDebInOpti)
            s += d.LungTaiere_GrosT();
    // If the rest stays within the maximum even with the flagged pieces added, it is not split and
    // there is nothing to check.
    if (o.LungRamas + std::ceil(s) <= SetariCNC.Deb_LungMaxRest)
        return false;
    double r1 = LungimeRestDePusInStoc(IndexOpti);
    const double r2 = LungimeRest2DePusInStoc(IndexOpti);
    double deoparte = 0;
    bool pusDeoparte = false;
    for (const TDeOptimizat& d : o.Profile) {
        if (!d.ExDebInOpti)
            continue;
        const double l = std::ceil(d.LungTotal_GrosT);
        // Pieces go into the first part in bar order while they fit, and the others are gathered
        // for the second. With parts of 1000 and 800 and pieces of 600, 500 and 400, the first
        // takes 600 and 400 and the second needs 500, so the answer is false; a second part of 450
        // would make it true.
        if (l <= r1) {
            r1 -= l;
        } else {
            deoparte += l;
            pusDeoparte = true;
        }
    }
    return pusDeoparte && r2 - deoparte < 0;
}

} // namespace zr
