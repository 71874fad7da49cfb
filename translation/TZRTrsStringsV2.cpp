/*
 * Holds the program's texts in the current language and converts stored Romanian domain words to
 * them and, for most word groups, back. Translate resets the texts to Romanian, then lets a
 * callback replace them one by one, including the captions in the owned field-name object. The
 * domain tables pair fixed keys with member pointers rather than texts, so each conversion reads
 * whatever the member holds at that moment. Converting back therefore works only while the
 * language that produced the text is still loaded. Server error numbers are mapped to texts in the
 * same way, with the server's own message as fallback.
 */
#include "translation/TZRTrsStringsV2.h"

#include "platform/Format.h"

#include <QHash>

namespace zr {

namespace {

using Member = QString TZRTrsStringsV2::*;

// A stored Romanian key, its field and whether the backward direction gives the key again.
struct DomainRow {
    const char16_t* key;
    Member field;
    bool back;
};

using S = TZRTrsStringsV2;

// The keys are stored values and need not match the member names: "Bagheta" shows vtpSipca and
// "Feronerie" shows vtpFeronerie_DimDebGen. SprosInt and SprosExt are translated forward only;
// backward skips their rows, so their text is handled as unknown unless another row has the same
// text.
const DomainRow kProfileTypes[] = {
    {u"Accesoriu", &S::vtpAccesoriu, true},
    {u"Toc", &S::vtpToc, true},
    {u"Cercevea", &S::vtpCercevea, true},
    {u"CerceveaExt", &S::vtpCerceveaExt, true},
    {u"CerceveaBandou", &S::vtpCerceveaBandou, true},
    {u"CerceveaFaraBg", &S::vtpCerceveaFaraBg, true},
    {u"CerceveaExtFaraBg", &S::vtpCerceveaExtFaraBg, true},
    {u"CerceveaInversor", &S::vtpCerceveaInversor, true},
    {u"Stulp", &S::vtpStulp, true},
    {u"TipStulp", &S::vtpTipStulp, true},
    {u"Bandou", &S::vtpBandou, true},
    {u"BandouC", &S::vtpBandouC, true},
    {u"BandouT", &S::vtpBandouT, true},
    {u"BandouFaraBg", &S::vtpBandouCFaraBg, true},
    {u"TipBandou", &S::vtpTipBandou, true},
    {u"SprosT", &S::vtpSprosT, true},
    {u"SprosT_C", &S::vtpSprosT_C, true},
    {u"Imbinare", &S::vtpImbinare, true},
    {u"Imbinare90", &S::vtpImbinare90, true},
    {u"Imbinare135", &S::vtpImbinare135, true},
    {u"ImbinareVar", &S::vtpImbinareVar, true},
    {u"ElementImbinare", &S::vtpElementImbinare, true},
    {u"TipImbinare", &S::vtpTipImbinare, true},
    {u"Prag", &S::vtpPrag, true},
    {u"PragAuto", &S::vtpPragAuto, true},
    {u"PragNul", &S::vtpPragNul, true},
    {u"Otel", &S::vtpOtel, true},
    {u"Bagheta", &S::vtpSipca, true},
    {u"PrSupBagheta", &S::vtpPrSupSipca, true},
    {u"Lacrimar", &S::vtpLacrimar, true},
    {u"AdausToc", &S::vtpAdausToc, true},
    {u"TipAdausToc", &S::vtpTipAdausToc, true},
    {u"ProfilAuxiliar", &S::vtpProfilAuxiliar, true},
    {u"ProfilPlacare", &S::vtpProfilPlacare, true},
    {u"Spros", &S::vtpSpros, true},
    {u"SprosInt", &S::vtpSprosInt, false},
    {u"SprosExt", &S::vtpSprosExt, false},
    {u"Feronerie", &S::vtpFeronerie_DimDebGen, true},
    {u"TipDist", &S::vtpTipDist, true},
    {u"Geam", &S::vtpGeam, true},
};

// The text of vtafCasetaManer is not converted back to its key, because its row has back set to
// false.
const DomainRow kArticleTypes[] = {
    {u"Maner", &S::vtafManer, true},
    {u"Cremon", &S::vtafCremon, true},
    {u"CasetaManer", &S::vtafCasetaManer, false},
    {u"MecanismStulp", &S::vtafMecanismStulp, true},
    {u"Broasca", &S::vtafBroasca, true},
    {u"BalamaUsa", &S::vtafBalamaUsa, true},
    {u"Blocator", &S::vtafBlocator, true},
    {u"Butuc", &S::vtafButuc, true},
    {u"TijaCremon", &S::vtafTijaCremon, true},
    {u"PinPeTija", &S::vtafPinPeTija, true},
};

const DomainRow kHardwareKinds[] = {
    {u"Usa", &S::vrsFeronerie_Usa, true},
    {u"Fereastra", &S::vrsFeronerie_Fereastra, true},
};

// "Usa" and "Fereastra" are also keys in kHardwareKinds but lead to other fields here, so the two
// groups can be worded differently and must not be mixed.
const DomainRow kOpeningKinds[] = {
    {u"Usa", &S::toUsa, true},
    {u"UsaBalcon", &S::toUsaBalcon, true},
    {u"Fereastra", &S::toFereastra, true},
};

// "per" stands twice: forward the first row answers, backward each gives "per".
const DomainRow kUnits[] = {
    {u"m", &S::rsUM_M, true},           {u"ml", &S::rsUM_ML, true},     {u"mm", &S::rsUM_MM, true},
    {u"mp", &S::rsUM_MP, true},         {u"m2", &S::rsUM_M2, true},     {u"mc", &S::rsUM_MC, true},
    {u"buc", &S::rsUM_BUC, true},       {u"per", &S::rsUM_PER, true},   {u"set", &S::rsUM_SET, true},
    {u"ex", &S::rsUM_EX, true},         {u"tabel", &S::rsUM_TAB, true}, {u"functii", &S::rsUM_FUNC, true},
    {u"script", &S::rsUM_SCRIPT, true}, {u"km", &S::rsUM_KM, true},     {u"kg", &S::rsUM_Kg, false},
    {u"g", &S::rsUM_g, false},          {u"min", &S::rsUM_Min, false},  {u"per", &S::rsUM_Perim, true},
};

// Used in the forward direction only, which is why no row has back set. The keys are whole phrases
// and must match to the letter, including the part in brackets.
const DomainRow kSashSelections[] = {
    {u"Oricare", &S::rsTSO_Oricare, false},
    {u"Ochi cu cercevea", &S::rsTSO_OchiCuCcv, false},
    {u"Ochi cu termopan", &S::rsTSO_OchiCuTermopan, false},
    {u"Tocul ferestrei", &S::rsTSO_OchiRadacina, false},
    {u"Tocul ferestrei (inclusiv panou)", &S::rsTSO_OchiRadacinaSiPanou, false},
    {u"Ochi in tocul ferestrei", &S::rsTSO_OchiInToc, false},
    {u"Tocul complet sau ochi neimpartit pe tocul de jos",
     &S::rsTSO_ToculCompletSauOchiNeimpartitPeToculDeJos, false},
    {u"Cercevea", &S::rsTSO_Ccv, false},
    {u"Dimensiunea totala a ferestrei", &S::rsTSO_DimensiuniTotale, false},
    {u"Dimensiunea totala a ferestrei (inclusiv panou)", &S::rsTSO_DimensiuniTotaleSiPanou, false},
};

QString unknown(const QString& text, bool strict) {
    return strict ? text + QStringLiteral(" ???") : text;
}

template <std::size_t N>
QString forward(const S& s, const DomainRow (&rows)[N], const QString& key, bool strict) {
    if (key.isEmpty())
        return QString();
    for (const DomainRow& r : rows)
        if (key == QStringView(r.key))
            return s.*(r.field);
    return unknown(key, strict);
}

// Compares with the current texts, so two rows translated alike cannot be told apart and the
// earlier one wins: if vtpToc and vtpPrag had the same text, the result would be "Toc". Changing
// the row order can therefore change what is returned.
template <std::size_t N>
QString backward(const S& s, const DomainRow (&rows)[N], const QString& text, bool strict) {
    if (text.isEmpty())
        return QString();
    for (const DomainRow& r : rows)
        if (r.back && text == s.*(r.field))
            return QString::fromUtf16(r.key);
    return unknown(text, strict);
}

// The keys are views into the names of kFields, not copies, so those names must outlive the map.
// Unlike the caption index, this one is case-sensitive and keeps the full name.
const QHash<QStringView, std::size_t>& fieldIndex() {
    static const QHash<QStringView, std::size_t> index = [] {
        QHash<QStringView, std::size_t> h;
        for (std::size_t i = 0; i < S::kFieldCount; ++i)
            h.insert(QStringView(S::kFields[i].name), i);
        return h;
    }();
    return index;
}

QString serverMessage(int id, const QString& text) {
    return QString::number(id) + QStringLiteral(": ") + text;
}

// Only the pair of id -1 and an empty message gets the fixed text. Any other message passes
// through without a number in front, and an empty one with another id stays empty.
QString serverFallback(int id, const QString& msg) {
    if (msg.isEmpty() && id == -1)
        return QStringLiteral("-1 The server returned an empty or invalid content");
    return msg;
}

} // namespace

// FTrsFN has to be created in the initializer list because InitStrings dereferences it.
TZRTrsStringsV2::TZRTrsStringsV2() : FTrsFN(std::make_unique<TZRTrsFieldNameV2>()) {
    InitStrings();
}

TZRTrsStringsV2::~TZRTrsStringsV2() = default;

void TZRTrsStringsV2::InitStrings() {
    for (std::size_t i = 0; i < kFieldCount; ++i)
        this->*(kFields[i].member) = QString::fromUtf16(kFields[i].romanian);
    FTrsFN->InitStrings();
}

void TZRTrsStringsV2::Translate(const TTranslateVarTextFunc& AFunc) {
    // Without this reset, a text the new language lacks would keep the wording of the previous
    // language instead of falling back to Romanian.
    InitStrings();
    const QString noOrigin;
    for (std::size_t i = 0; i < kFieldCount; ++i) {
        // AFunc works on a copy, so whatever it writes before returning false is dropped and the
        // default stays.
        QString value = this->*(kFields[i].member);
        if (AFunc(QString::fromUtf16(kFields[i].name), value, false, noOrigin, false))
            this->*(kFields[i].member) = value;
    }
    // Cached captions are copies of the old texts and would hide the new ones. This also drops the
    // captions stored with AddFieldName, so callers that need those must add them again after a
    // language change.
    FTrsFN->ClearCache();
    for (std::size_t i = 0; i < TZRTrsFieldNameV2::kFieldCount; ++i) {
        QString& field = (*FTrsFN).*(TZRTrsFieldNameV2::kFields[i].member);
        QString value = field;
        if (AFunc(QString::fromUtf16(TZRTrsFieldNameV2::kFields[i].name), value, false, noOrigin, false))
            field = value;
    }
}

// The pointer leads into this object: writing through it changes the text seen by all later
// conversions, and it must not be used after the object is gone.
QString* TZRTrsStringsV2::Field(QStringView name) {
    const auto& index = fieldIndex();
    const auto it = index.constFind(name);
    return it == index.cend() ? nullptr : &(this->*(kFields[*it].member));
}

const QString* TZRTrsStringsV2::Field(QStringView name) const {
    return const_cast<TZRTrsStringsV2*>(this)->Field(name);
}

// Reads the generated table instead of the member, so the result stays Romanian whatever language
// is loaded.
QString TZRTrsStringsV2::RomanianDefault(QStringView name) {
    const auto& index = fieldIndex();
    const auto it = index.constFind(name);
    return it == index.cend() ? QString() : QString::fromUtf16(kFields[*it].romanian);
}

QString TZRTrsStringsV2::TraduceTipProfilDinRO(const QString& Den_RO, bool swStrict) const {
    if (Den_RO == QLatin1String("ALL"))
        return Den_RO;
    return forward(*this, kProfileTypes, Den_RO, swStrict);
}

QString TZRTrsStringsV2::TraduceTipProfilInRO(const QString& Den_Trs, bool swStrict) const {
    if (Den_Trs == QLatin1String("ALL"))
        return Den_Trs;
    return backward(*this, kProfileTypes, Den_Trs, swStrict);
}

QString TZRTrsStringsV2::TraduceTipArtFeroDinRO(const QString& Den_RO, bool swStrict) const {
    return forward(*this, kArticleTypes, Den_RO, swStrict);
}

QString TZRTrsStringsV2::TraduceTipArtFeroInRO(const QString& Den_Trs, bool swStrict) const {
    return backward(*this, kArticleTypes, Den_Trs, swStrict);
}

QString TZRTrsStringsV2::TraduceTipFeronerieDinRO(const QString& Den_RO, bool swStrict) const {
    return forward(*this, kHardwareKinds, Den_RO, swStrict);
}

QString TZRTrsStringsV2::TraduceTipFeronerieInRO(const QString& Den_Trs, bool swStrict) const {
    return backward(*this, kHardwareKinds, Den_Trs, swStrict);
}

QString TZRTrsStringsV2::TraduceUM_DinRO(const QString& Den_RO, bool swStrict) const {
    return forward(*this, kUnits, Den_RO, swStrict);
}

QString TZRTrsStringsV2::TraduceUM_InRO(const QString& Den_Trs, bool swStrict) const {
    return backward(*this, kUnits, Den_Trs, swStrict);
}

QString TZRTrsStringsV2::TraduceTipFerUsaDinRO(const QString& Den_RO) const {
    return forward(*this, kOpeningKinds, Den_RO, false);
}

QString TZRTrsStringsV2::TraduceTipFerUsaInRO(const QString& Den_Trs) const {
    return backward(*this, kOpeningKinds, Den_Trs, false);
}

QString TZRTrsStringsV2::TraduceTipSelectieOchiDinRO(const QString& Den_RO) const {
    return forward(*this, kSashSelections, Den_RO, false);
}

// Expects the output of TraduceTipProfilDinRO in the language now loaded. A stored key such as
// "BandouT" matches only if one of these texts happens to read the same.
bool TZRTrsStringsV2::Trs_ProfilT(const QString& TipProfil) const {
    return TipProfil == vtpBandou || TipProfil == vtpBandouC || TipProfil == vtpBandouT ||
           TipProfil == vtpBandouCFaraBg || TipProfil == vtpSprosT || TipProfil == vtpSprosT_C;
}

// For a listed number the server's Msg is ignored and the local text follows the number, as in "1:
// " plus the text. Other numbers go to serverFallback.
QString TZRTrsStringsV2::TraduceMesajServerBD(int MsgID, const QString& Msg,
                                              const QString& CodFurnizor) const {
    switch (MsgID) {
    case 1:
        return serverMessage(MsgID, rsE001_EroareDeConectareBD);
    case 6:
        return serverMessage(MsgID, rsE006_CodFurnizorInvalid);
    // Both numbers share one text, but each keeps its own number in the result, "7: " or "8: ".
    case 7:
    case 8:
        return serverMessage(MsgID, rsE008_ParolaMin10Max30);
    case 10:
        return serverMessage(MsgID, rsE010_NuExistaFurnizor);
    case 24:
        return serverMessage(MsgID, rsE024_SaDepasitNrMaxDeCereriNesolutionate);
    case 26:
        return serverMessage(MsgID, rsE026_ParolaInvalida);
    case 42:
        return serverMessage(MsgID, rsE042_NuAvetiAlocataOGrupaPentruBazaDeDate);
    case 55:
        return serverMessage(MsgID, Format(rsE055_ErrSchimbareParola, {CodFurnizor}));
    default:
        return serverFallback(MsgID, Msg);
    }
}

// The numbers belong to this service alone: 55 is also known to TraduceMesajServerBD, but with
// another text and argument, so a number must go to the method of the service that sent it.
QString TZRTrsStringsV2::TraduceMesajServerAditionalGlazing(int MsgID, const QString& Msg,
                                                            const QString& Utilizator) const {
    switch (MsgID) {
    case 2:
        return serverMessage(MsgID, rsUtilizatorSauParolaGresita);
    case 5:
        return serverMessage(MsgID, rsUtilizatorulExistaDeja);
    case 55:
        return serverMessage(MsgID, Format(rsE055Termopan_ErrSchimbareParola, {Utilizator}));
    default:
        return serverFallback(MsgID, Msg);
    }
}

} // namespace zr
