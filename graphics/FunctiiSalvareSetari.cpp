/*
 * Resolves the path of a layout's ini file, merges remembered columns into those a grid shows now,
 * and computes default column widths. Both width functions end in the same limits, and the path is
 * built from the two global strings at the moment of the call.
 */
#include "graphics/FunctiiSalvareSetari.h"

#include <algorithm>

namespace zr {

QString CaleSetariGriduri;
QString NumeFisierSetariGriduri;

QString FisierSetariGriduri(const QString& AFisier) {
    if (AFisier.isEmpty())
        return CaleSetariGriduri + NumeFisierSetariGriduri + QStringLiteral(".ini");
    if (AFisier.contains(u'/') || AFisier.contains(u'\\'))
        return AFisier;
    return CaleSetariGriduri + AFisier;
}

QList<TColPtSalvare> CombinaColoaneSalvate(const QList<TColPtSalvare>& AMemorate,
                                           const QList<TColPtSalvare>& AGrila) {
    QList<TColPtSalvare> r = AGrila;
    for (qsizetype p = 0; p < AMemorate.size(); ++p) {
        const TColPtSalvare& m = AMemorate[p];
        const bool inGrila = std::any_of(AGrila.cbegin(), AGrila.cend(),
                                         [&](const TColPtSalvare& c) { return c.Name == m.Name; });
        if (inGrila)
            continue;
        // p counts through the remembered list, so earlier missing columns are back in place
        // before later ones: remembered A, B, C with grid C, A gives C, B, A.
        if (p <= r.size())
            r.insert(p, m);
        else
            r.append(m);
    }
    return r;
}

namespace {

int limiteComune(int w, int AClientWidth) {
    w = std::min(w, AClientWidth - 30);
    // The minimum is applied last and so wins over the client width: a client 20 wide gives a
    // limit of -10, and the result is still 5.
    return std::max(w, 5);
}

} // namespace

int LatimeImplicitaColoana(bool AAreCamp, const QString& AFieldName, int ASize, FieldType AType,
                           int AClientWidth) {
    int w = 70;
    if (AAreCamp) {
        w = 7 * std::max(static_cast<int>(AFieldName.size()), ASize);
        if (isIntegerType(AType) || isFloatType(AType))
            w = std::max(w, 50);
    }
    w = std::min({w, AClientWidth / 3, 300});
    return limiteComune(w, AClientWidth);
}

int LatimeImplicitaColoanaCx(const QString& AFieldName, int ASize, int AClientWidth) {
    const int w = std::min(7 * std::max(static_cast<int>(AFieldName.size()), ASize), 300);
    return limiteComune(w, AClientWidth);
}

} // namespace zr
