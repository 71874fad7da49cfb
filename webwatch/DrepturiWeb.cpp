/*
 * Answers whether a user holds one right, by deciphering the blob and reading one character behind
 * the prefix.
 */
#include "webwatch/DrepturiWeb.h"

#include "foundation/FunctiiGenerale.h"

namespace zr {

bool AreDreptDinBlob(const QString& AUserName, int ADrept, const QByteArray& ABlob,
                     const TCheieDrepturi& ACheie) {
    Q_UNUSED(AUserName);
    // Without the settings no blob can be trusted.
    if (ADrept < 0 || ACheie.Cheie.isEmpty() || ACheie.Prefix.isEmpty())
        return false;
    const QString text = OctetiInText(XorCuCheie(ABlob, ACheie.Cheie));
    if (!text.startsWith(ACheie.Prefix))
        return false;
    // With a prefix of 3 characters, right 4 is at index 7; a shorter text denies it.
    const qsizetype pozitie = ADrept + ACheie.Prefix.size();
    return pozitie < text.size() && text.at(pozitie) == u'1';
}

} // namespace zr
