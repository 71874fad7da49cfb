#pragma once

#include "platform/db/DbResult.h"
#include "platform/db/SqlStatement.h"

#include <QString>
#include <QVariant>

#include <cstdint>
#include <optional>

namespace zr {

// The kind of element behind a found code.
enum class TFelElement : std::uint8_t { Niciunul, Fereastra, Accesoriu, Termopan, ProfilUnic };

// A WHERE condition (without the word) and the values it binds.
struct TConditieSQL {
    QString Where;
    SqlParams Params;
    // Appends " AND <AColoana>=:<AParam>" (the first part goes without "AND").
    TConditieSQL& Si(const QString& AColoana, const QString& AParam, const QVariant& AValoare);
    // The condition's values with AAlte added (AAlte wins on a name used twice).
    SqlParams CuValori(const SqlParams& AAlte) const;
};

// What the last element lookup found: the tables of its year, the keys of its profile-code row,
// the code as found and the element's kind. Every command after the scan works on this value,
// never on the code the dispatcher holds at the time.
struct TElementGasit {
    QString CodBare; // the code as found (upper-cased, at most its first 12 characters)
    TFelElement Fel = TFelElement::Niciunul;
    // Tables, with their database prefix; empty when the hit has none of that kind.
    QString Profile, Profile2, Oferte, Ferestre, Ferestre2, Rame, ProfileUnice, Accesorii, Accesorii2,
        Termopane, FerAccTerm;
    // Keys of the found code's row.
    QString IDUnicOferta;
    QVariant CodUnicElement, NrRama, IDUnicProfil, NrUnicProfil, NrFisierCNC;
    // The glazing unit's number, read from the found code when the hit is a glazing unit.
    std::optional<int> NrTermopan;
    // Read with the code's own row, so that the element lookup need not ask again; each is
    // used once and is unset when that statement could not tell.
    struct TCititImpreuna {
        std::optional<bool> AreProfilUnic;
        std::optional<DbResult> ProfilUnic; // its row, when it has one
        std::optional<bool> AreFereastra;
        QVariant NumeFisFerestre2;
        // The window row with its documents, as read with the documents tables Ferestre2 (the
        // one the row names, when it is among them).
        std::optional<DbResult> Fereastra;
        QStringList Ferestre2;
    } Impreuna;

    bool Gasit() const { return !Profile.isEmpty(); }
    bool EsteTermopan() const { return !Termopane.isEmpty() && FerAccTerm == Termopane; }
    // A table of the hit's year: ABaza + "_" + year.
    QString TabelAn(const QString& ABaza) const { return ABaza + Profile.right(5); }

    // The found element's own rows: order and element, and a glazing unit's number.
    TConditieSQL ConditieElement() const;
    // Every element of the order.
    TConditieSQL ConditieComanda() const;
    // The element's frames, or the found frame alone (frame number 0 when the code has none).
    TConditieSQL ConditieRama(bool AToateRamele) const;
    // The found unique profile (profile identifier 0 when the code has none).
    TConditieSQL ConditieProfilUnic() const;
};

} // namespace zr
