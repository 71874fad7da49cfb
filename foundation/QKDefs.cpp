/*
 * Builds, compares and prints small value types: versions, colours and margins. A version stores
 * its internal major and minor; the display methods copy it, map the copy through
 * TabelVersiuniAfisate and print that, so the stored value keeps its internal numbers. Colours and
 * margins are read by position from one delimited text and can be printed back in the same form.
 * Packed version numbers and margin sums are worked out in 64 bits and clamped to int.
 */
#include "foundation/QKDefs.h"

#include "platform/AsciiText.h"
#include "platform/NumberText.h"

#include <QStringList>

#include <climits>

namespace zr {

namespace {

// One row ties a displayed major, afisat, to an internal major and minor. Several internal
// versions may share a displayed one, as 17.2 and 17.27 share 2027; the first such row decides the
// way back.
struct VersiuneAfisata {
    int afisat;
    int major;
    int minor;
};

// Searched top to bottom, every row tested.
constexpr VersiuneAfisata TabelVersiuniAfisate[] = {
    {2026, 17, 1},
    {2027, 17, 2},
    {2027, 17, 27},
};

// Callers must widen to qint64 before they add or multiply; clamping a sum that has already
// overflowed as int comes too late.
int Saturat(qint64 v) {
    if (v > INT_MAX)
        return INT_MAX;
    if (v < INT_MIN)
        return INT_MIN;
    return static_cast<int>(v);
}

QString Joined(std::initializer_list<int> parts) {
    QStringList l;
    for (int p : parts)
        l.append(QString::number(p));
    return l.join(u'.');
}

} // namespace

// ---- TQKVersion

void TQKVersion::Clear() {
    *this = TQKVersion{};
}

TQKVersion TQKVersion::Create(int AMajor, int AMinor, int ARelease) {
    return TQKVersion{AMajor, AMinor, ARelease, 0};
}

TQKVersion TQKVersion::FromString(const QString& AStr) {
    TQKVersion v;
    // Empty pieces are dropped before positions are counted, so "17..2" gives Major 17 and Minor
    // 2.
    const QStringList parts = AStr.split(u'.', Qt::SkipEmptyParts);
    int* const fields[] = {&v.Major, &v.Minor, &v.Release, &v.Build};
    // A fifth piece is not even parsed, so bad text there raises nothing.
    for (qsizetype i = 0; i < parts.size() && i < 4; ++i)
        *fields[i] = textToInt(parts.at(i));
    return v;
}

bool TQKVersion::IsEqualTo(int AMajor, int AMinor, int ARelease) const {
    return Major == AMajor && Minor == AMinor && Release == ARelease;
}

bool TQKVersion::LowerThan(int AMajor, int AMinor, int ARelease, int ABuild) const {
    if (Major != AMajor)
        return Major < AMajor;
    if (Minor != AMinor)
        return Minor < AMinor;
    if (Release != ARelease)
        return Release < ARelease;
    return Build > 0 && ABuild > 0 && Build < ABuild;
}

bool TQKVersion::LowerThan(const TQKVersion& Ver) const {
    return LowerThan(Ver.Major, Ver.Minor, Ver.Release, Ver.Build);
}

bool TQKVersion::MajorMinorLowerThan(const TQKVersion& Ver) const {
    return Major < Ver.Major || (Major == Ver.Major && Minor < Ver.Minor);
}

int TQKVersion::ToInteger() const {
    // 17.2.5 becomes 17002005. The numbers sort like the versions while Minor and Release stay
    // within 0 to 999; a Major of 2148 or more then reaches the clamp.
    return Saturat(qint64{Major} * 1000000 + qint64{Minor} * 1000 + qint64{Release});
}

QString TQKVersion::ToString() const {
    return Joined({Major, Minor, Release});
}

QString TQKVersion::ToStringComplete() const {
    return Joined({Major, Minor, Release, Build});
}

TQKVersion TQKVersion::ToVerAfisata() const {
    // Release and Build pass through unchanged: 17.27.3 becomes 2027.0.3.
    TQKVersion v = *this;
    VerTavermo2VerAfisata(v.Major, v.Minor);
    return v;
}

QString TQKVersion::ToStringMajorMinor_TavermoAfisata() const {
    const TQKVersion v = ToVerAfisata();
    return Joined({v.Major, v.Minor});
}

QString TQKVersion::ToString_TavermoAfisata() const {
    return ToVerAfisata().ToString();
}

QString TQKVersion::ToStringComplete_TavermoAfisata() const {
    return ToVerAfisata().ToStringComplete();
}

QString TQKVersion::ToStringComplete_TavermoAfisata_FaraZero() const {
    const TQKVersion v = ToVerAfisata();
    QString s = Joined({v.Major, v.Minor});
    if (v.Release > 0) {
        s += u'.' + QString::number(v.Release);
        if (v.Build > 0)
            s += u'.' + QString::number(v.Build);
    }
    return s;
}

void TQKVersion::VerTavermo2VerAfisata(int& AMajorVer, int& AMinorVer) {
    for (const auto& r : TabelVersiuniAfisate) {
        // A replaced pair cannot match a later row, because its major is now a year and no row has
        // a year as internal major. A version without a row stays as it is.
        if (AMajorVer == r.major && AMinorVer == r.minor) {
            AMajorVer = r.afisat;
            AMinorVer = 0;
        }
    }
}

void TQKVersion::VerAfisata2VerTavermo(int& AMajorVer, int& AMinorVer) {
    for (const auto& r : TabelVersiuniAfisate) {
        // The incoming minor is ignored and overwritten. For 2027 the 17.2 row matches first and
        // sets the major to 17, so the 17.27 row no longer matches and the result is 17.2.
        if (AMajorVer == r.afisat) {
            AMajorVer = r.major;
            AMinorVer = r.minor;
        }
    }
}

// ---- TCuloareSimplu

TCuloareSimplu TCuloareSimplu::Create(const QString& ABaza, const QString& AAplInt, const QString& AAplExt,
                                      const QString& AAplFlt) {
    return TCuloareSimplu{ABaza, AAplInt, AAplExt, AAplFlt};
}

TCuloareSimplu TCuloareSimplu::FromStr(const QString& ACulori) {
    TCuloareSimplu c;
    // Empty pieces are kept because the position names the colour: "A;;B" sets Baza to A and
    // AplExt to B and leaves AplInt empty.
    const QStringList parts = ACulori.split(u';', Qt::KeepEmptyParts);
    QString* const fields[] = {&c.Baza, &c.AplInt, &c.AplExt, &c.AplFlt};
    for (qsizetype i = 0; i < parts.size() && i < 4; ++i)
        *fields[i] = parts.at(i);
    c.Baza = trimBlanks(c.Baza);
    return c;
}

void TCuloareSimplu::Clear() {
    *this = TCuloareSimplu{};
}

void TCuloareSimplu::ClearApl() {
    AplInt.clear();
    AplExt.clear();
    AplFlt.clear();
}

QString TCuloareSimplu::CuloareCompletaDinCulori(const QString& ABaza, const QString& AAplInt,
                                                 const QString& AAplExt, const QString& AAplFlt) {
    // With at least one applied colour all three separators are written, as in "A;;B;", so FromStr
    // puts each code back in its place.
    if (AAplInt.isEmpty() && AAplExt.isEmpty() && AAplFlt.isEmpty())
        return ABaza;
    return ABaza + u';' + AAplInt + u';' + AAplExt + u';' + AAplFlt;
}

QString TCuloareSimplu::CuloareCompleta() const {
    return CuloareCompletaDinCulori(Baza, AplInt, AplExt, AplFlt);
}

namespace {

// Whether the applied codes are empty is decided on the codes before translation.
template <typename Traduce>
QString CompletaTradusa(const QString& ABaza, const QString& AAplInt, const QString& AAplExt,
                        const QString& AAplFlt, Traduce traduce) {
    // A translation that returns empty text therefore still leaves the separators in place.
    if (AAplInt.isEmpty() && AAplExt.isEmpty() && AAplFlt.isEmpty())
        return traduce(ABaza);
    return traduce(ABaza) + u';' + traduce(AAplInt) + u';' + traduce(AAplExt) + u';' + traduce(AAplFlt);
}

} // namespace

QString TCuloareSimplu::CuloareCompletaDinCuloriTradusa(const QString& ABaza, const QString& AAplInt,
                                                        const QString& AAplExt, const QString& AAplFlt,
                                                        const TProcTraducereBazaDeDate& ProcTrad,
                                                        TCategorieTraducereBazaDate iCodGrTrad) {
    return CompletaTradusa(ABaza, AAplInt, AAplExt, AAplFlt, [&](const QString& cod) {
        // Calling an empty std::function would throw, hence the test before each call.
        return ProcTrad ? ProcTrad(iCodGrTrad, cod, false, false) : cod;
    });
}

QString TCuloareSimplu::CuloareCompletaTradusa(const TProcTraducereBazaDeDate& ProcTrad,
                                               TCategorieTraducereBazaDate iCodGrTrad) const {
    return CuloareCompletaDinCuloriTradusa(Baza, AplInt, AplExt, AplFlt, ProcTrad, iCodGrTrad);
}

QString TCuloareSimplu::CuloareCompletaDinCuloriTradusaGen(const QString& ABaza, const QString& AAplInt,
                                                           const QString& AAplExt, const QString& AAplFlt,
                                                           const TTranslateTextSimple& ATraduceGen) {
    return CompletaTradusa(ABaza, AAplInt, AAplExt, AAplFlt,
                           [&](const QString& cod) { return ATraduceGen ? ATraduceGen(cod) : cod; });
}

QString TCuloareSimplu::CuloareCompletaTradusaGeneral(const TTranslateTextSimple& ATraduceGen) const {
    return CuloareCompletaDinCuloriTradusaGen(Baza, AplInt, AplExt, AplFlt, ATraduceGen);
}

bool TCuloareSimplu::AreCuloriAplicate() const {
    return !AplInt.isEmpty() || !AplExt.isEmpty() || !AplFlt.isEmpty();
}

bool TCuloareSimplu::IsEmpty() const {
    return Baza.isEmpty() && !AreCuloriAplicate();
}

void TCuloareSimplu::InvAplIntExt() {
    AplInt.swap(AplExt);
}

bool TCuloareSimplu::Same(const TCuloareSimplu& Val1, const TCuloareSimplu& Val2) {
    return Val1 == Val2;
}

// ---- TCuloareBaza

void TCuloareBaza::LoadTCuloare(const TCuloare& ACul) {
    // SufixCodCuloare has no counterpart in this type and is not taken over.
    Culoare = ACul.Culoare;
    CodCuloare = ACul.CodCuloare;
    CategorieCuloare = ACul.CategorieCuloare;
    CategoriePret = ACul.CategoriePret;
    RGBInt = ACul.RGB;
    DbImageInt = ACul.DbImage;
    // Reset explicitly, so that nothing of a colour loaded earlier survives on the outside face.
    RGBExt = RGBAlb;
    DbImageExt.clear();
}

// ---- TZRBorder

TZRBorder TZRBorder::Create(int ALeft, int ARight, int ATop, int ABottom) {
    return TZRBorder{ALeft, ARight, ATop, ABottom};
}

TZRBorder TZRBorder::Create(int ABorder) {
    return TZRBorder{ABorder, ABorder, ABorder, ABorder};
}

TZRBorder TZRBorder::Create(const QString& ABorder) {
    TZRBorder b;
    // Two blanks in a row enclose an empty piece that still counts: "10  5" gives Left 10, Right 0
    // and Top 5.
    const QStringList parts = ABorder.split(u' ', Qt::KeepEmptyParts);
    int* const fields[] = {&b.Left, &b.Right, &b.Top, &b.Bottom};
    for (qsizetype i = 0; i < parts.size() && i < 4; ++i)
        *fields[i] = readInt32(trimBlanks(parts.at(i))).value_or(0);
    return b;
}

QString TZRBorder::AsString() const {
    return QStringLiteral("%1 %2 %3 %4").arg(Left).arg(Right).arg(Top).arg(Bottom);
}

int TZRBorder::Width() const {
    // The two side margins together, not the width of a page.
    return Saturat(qint64{Left} + Right);
}

int TZRBorder::Height() const {
    return Saturat(qint64{Top} + Bottom);
}

} // namespace zr
