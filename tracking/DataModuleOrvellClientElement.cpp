/*
 * Builds the WHERE conditions that tie a command to the rows of the found element, together with
 * the values they bind. ConditieComanda names the order, and the other three start from it and
 * narrow it through Si to an element, a frame or a unique profile. Text and parameters grow
 * together in Si, so a parameter named there has its value.
 */
#include "tracking/DataModuleOrvellClientElement.h"

namespace zr {

TConditieSQL& TConditieSQL::Si(const QString& AColoana, const QString& AParam, const QVariant& AValoare) {
    if (!Where.isEmpty())
        Where += QStringLiteral(" AND ");
    // Two chained calls give, for example, "IDUnicOferta=:Id AND CodUnicElement=:Cod".
    Where += AColoana + QStringLiteral("=:") + AParam;
    Params.set(AParam, AValoare);
    return *this;
}

SqlParams TConditieSQL::CuValori(const SqlParams& AAlte) const {
    SqlParams p = Params;
    for (const QString& n : AAlte.names())
        p.set(n, *AAlte.find(n));
    return p;
}

TConditieSQL TElementGasit::ConditieComanda() const {
    TConditieSQL c;
    c.Si(QStringLiteral("IDUnicOferta"), QStringLiteral("Id"), IDUnicOferta);
    return c;
}

TConditieSQL TElementGasit::ConditieElement() const {
    TConditieSQL c = ConditieComanda();
    c.Si(QStringLiteral("CodUnicElement"), QStringLiteral("Cod"), CodUnicElement);
    // A glazing unit alone, never its siblings: by its number, else by its own code.
    if (EsteTermopan() && NrTermopan)
        c.Si(QStringLiteral("NrTermopan"), QStringLiteral("NrTermopan"), *NrTermopan);
    else if (EsteTermopan())
        c.Si(QStringLiteral("CodBare"), QStringLiteral("CodBareEl"), CodBare);
    return c;
}

TConditieSQL TElementGasit::ConditieRama(bool AToateRamele) const {
    TConditieSQL c = ConditieComanda();
    c.Si(QStringLiteral("CodUnicElement"), QStringLiteral("Cod"), CodUnicElement);
    // A missing frame number is bound as 0, because a comparison with NULL would match no row.
    if (!AToateRamele)
        c.Si(QStringLiteral("NrRama"), QStringLiteral("NrRama"), NrRama.isNull() ? QVariant(0) : NrRama);
    return c;
}

TConditieSQL TElementGasit::ConditieProfilUnic() const {
    TConditieSQL c = ConditieComanda();
    c.Si(QStringLiteral("CodUnicElement"), QStringLiteral("Cod"), CodUnicElement);
    c.Si(QStringLiteral("IDUnicProfil"), QStringLiteral("IDUnicProfil"),
         IDUnicProfil.isNull() ? QVariant(0) : IDUnicProfil);
    return c;
}

} // namespace zr
