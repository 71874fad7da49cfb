/*
 * Keeps the product database's table names and the fixed text lists in one place, and converts
 * between those texts or numbers and the program's own types. One private table pairs each name
 * field with its base name. The list of base names and the prefixed record are both filled from
 * it, so they share the same order and spelling. The text lists are built on first use and then
 * handed out by reference, while the conversion functions keep no state between calls.
 */
#include "foundation/ZROrvellConst.h"

#include <array>
#include <utility>

namespace zr {

namespace {

using Membru = QString TZROrvellTableNames::*;

// Field and base name side by side, so that the two cannot drift apart.
const std::array<std::pair<Membru, const char16_t*>, 28>& campuriTabele() {
    // The size 28 is written out here and in the return type. A row too many does not compile, but
    // a row too few does: it leaves a null member pointer and a null name at the end, which the
    // loops below would then use. Change both sizes together with the rows.
    static const std::array<std::pair<Membru, const char16_t*>, 28> campuri{{
        {&TZROrvellTableNames::ferestre, u"ferestre"},
        {&TZROrvellTableNames::ferestre2, u"ferestre2"},
        {&TZROrvellTableNames::accesorii, u"accesorii"},
        {&TZROrvellTableNames::accesorii2, u"accesorii2"},
        {&TZROrvellTableNames::termopane, u"termopane"},
        {&TZROrvellTableNames::profile, u"profile"},
        {&TZROrvellTableNames::profile2, u"profile2"},
        {&TZROrvellTableNames::rame, u"rame"},
        {&TZROrvellTableNames::profileunice, u"profileunice"},
        {&TZROrvellTableNames::consumelement, u"consumelement"},
        {&TZROrvellTableNames::log, u"log"},
        {&TZROrvellTableNames::IDUnicOferta, u"IDUnicOferta"},
        {&TZROrvellTableNames::Utilizatori, u"Utilizatori"},
        {&TZROrvellTableNames::Posturi, u"Posturi"},
        {&TZROrvellTableNames::DispLivrare, u"DispLivrare"},
        {&TZROrvellTableNames::Transporturi, u"Transporturi"},
        {&TZROrvellTableNames::IntrebariFormular, u"IntrebariFormular"},
        {&TZROrvellTableNames::ExportWndCode, u"ExportWndCode"},
        {&TZROrvellTableNames::ConfigClient, u"ConfigClient"},
        {&TZROrvellTableNames::ConfigPendar, u"ConfigPendar"},
        {&TZROrvellTableNames::SetariZROrvell, u"SetariZROrvell"},
        {&TZROrvellTableNames::CentrCicluriProd_Campuri, u"CentrCicluriProd_Campuri"},
        {&TZROrvellTableNames::CentrCicluriProd, u"CentrCicluriProd"},
        {&TZROrvellTableNames::CentrCicluriProd_Numar, u"CentrCicluriProd_Numar"},
        {&TZROrvellTableNames::CentrComenzi_Campuri, u"CentrComenzi_Campuri"},
        {&TZROrvellTableNames::CentrComenzi, u"CentrComenzi"},
        {&TZROrvellTableNames::CentrComenzi_Numar, u"CentrComenzi_Numar"},
        {&TZROrvellTableNames::ZR_Ver, u"ZR_Ver"},
    }};
    return campuri;
}

} // namespace

const QStringList& NumeTabeleOrvell() {
    // The lambda runs once, on the first call; later calls return the same list.
    static const QStringList nume = [] {
        QStringList l;
        for (const auto& c : campuriTabele())
            l.append(QString::fromUtf16(c.second));
        return l;
    }();
    return nume;
}

// The prefix is joined as it stands, so it must bring its own dot: "zrorvell." and "log" give
// "zrorvell.log". An empty prefix leaves the bare names.
void SeteazaNumeTabele(TZROrvellTableNames& ATblNames, const QString& APrefix) {
    for (const auto& c : campuriTabele())
        ATblNames.*(c.first) = APrefix + QString::fromUtf16(c.second);
}

QList<int> NumereOptiuniPendar(const TSetOfOptiuniPendar& AOptiuni) {
    QList<int> numere;
    // Counting up from 1 gives the ascending order and leaves out member 0.
    for (int i = 1; i < kOptiunePendarCount; ++i)
        if (AOptiuni.contains(static_cast<TOptiunePendar>(i)))
            numere.append(i);
    return numere;
}

TSetOfOptiuniPendar OptiuniPendarDinNumere(const QList<int>& ANumere) {
    TSetOfOptiuniPendar set;
    // The range is tested before the cast, because the enum is one byte wide and 257 would turn
    // into 1. Repeats collapse: 3, 0, 11, 3 gives a set holding just member 3.
    for (int n : ANumere)
        if (n >= 1 && n < kOptiunePendarCount)
            set.insert(static_cast<TOptiunePendar>(n));
    return set;
}

// Reading type n stands at index n - 1, so type 4 is "Termopan" at index 3.
const QStringList& TipuriCitiriText() {
    static const QStringList l{QStringLiteral("Ferestre"), QStringLiteral("Rame"),
                               QStringLiteral("ProfileUnice"), QStringLiteral("Termopan"),
                               QStringLiteral("Accesorii")};
    return l;
}

const QStringList& TipuriContorText() {
    static const QStringList l{kContorNumarCititePerTotal, kContorNumarTotal, kContorOreCititePerTotal,
                               kContorOreTotal, kContorNumarCompletatePerTotal};
    return l;
}

// These names must match the table in TipCampDinNume; one added only here would be offered but
// resolve to no type.
const QStringList& TipuriCampText() {
    static const QStringList l{QStringLiteral("String"),  QStringLiteral("Binary"),
                               QStringLiteral("Integer"), QStringLiteral("Decimal"),
                               QStringLiteral("Date"),    QStringLiteral("DateTime"),
                               QStringLiteral("Boolean")};
    return l;
}

std::optional<FieldType> TipCampDinNume(const QString& ANume) {
    static const std::array<std::pair<const char16_t*, FieldType>, 7> tipuri{{
        {u"String", FieldType::WideString},
        {u"Binary", FieldType::Blob},
        {u"Integer", FieldType::Integer},
        {u"Decimal", FieldType::BCD},
        {u"Date", FieldType::Date},
        {u"DateTime", FieldType::DateTime},
        {u"Boolean", FieldType::Boolean},
    }};
    for (const auto& t : tipuri)
        if (sameFieldName(ANume, QStringView(t.first)))
            return t.second;
    // An unknown name yields an empty optional, so callers must test the result before using it.
    return std::nullopt;
}

} // namespace zr
