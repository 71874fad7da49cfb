#pragma once

#include "foundation/EnumSet.h"
#include "platform/dataset/DataSetTypes.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace zr {

// The product database's tables, each name with the database or schema prefix of the server
// type in front. Filled once when the connection is made.
struct TZROrvellTableNames {
    QString ferestre;
    QString ferestre2;
    QString accesorii;
    QString accesorii2;
    QString termopane;
    QString profile;
    QString profile2;
    QString rame;
    QString profileunice;
    QString consumelement;
    QString log;
    QString IDUnicOferta;
    QString Utilizatori;
    QString Posturi;
    QString DispLivrare;
    QString Transporturi;
    QString IntrebariFormular;
    QString ExportWndCode;
    QString ConfigClient;
    QString ConfigPendar;
    QString SetariZROrvell;
    QString CentrCicluriProd_Campuri;
    QString CentrCicluriProd;
    QString CentrCicluriProd_Numar;
    QString CentrComenzi_Campuri;
    QString CentrComenzi;
    QString CentrComenzi_Numar;
    QString ZR_Ver;
};

// The 28 base names in record order.
const QStringList& NumeTabeleOrvell();
// Every field becomes prefix + its base name.
void SeteazaNumeTabele(TZROrvellTableNames& ATblNames, const QString& APrefix);

// How the mobile server shows a delivered product.
enum class TAfisProdLivrare : std::uint8_t {
    CodIntern,
    Nume,
    DirectCodIntern,
    CodUnicOferta,
    DirectCodUnicOferta
};
constexpr int kAfisProdLivrareCount = 5;
// What identifies an order on the mobile scanners.
enum class TCodUnicitatePendar : std::uint8_t { CodIntern, CodUnicOferta };
constexpr int kCodUnicitatePendarCount = 2;

// Options of a mobile-scanner configuration. The ordinals travel to the scanners as numbers;
// member 0 is never set.
enum class TOptiunePendar : std::uint8_t {
    Nimic,
    InregLocatie,
    InregLocatieCadru,
    InregLocatieProfil,
    CrearePachet,
    ContinutPachet,
    LivrareDupaNumar,
    LivrareDupaGrupa,
    LocatiiComanda,
    GestiuneResturiDinOpti,
    LocatiiTocCcv,
};
constexpr int kOptiunePendarCount = 11;
using TSetOfOptiuniPendar = EnumSet<TOptiunePendar, kOptiunePendarCount>;
// The wire form: the numbers of the members present, ascending (member 0 never).
QList<int> NumereOptiuniPendar(const TSetOfOptiuniPendar& AOptiuni);
// Numbers outside 1..10 are ignored.
TSetOfOptiuniPendar OptiuniPendarDinNumere(const QList<int>& ANumere);

// Reading kinds as texts, in the order of the reading types 1 to 5.
const QStringList& TipuriCitiriText();
// Counter kinds of summary fields (column Contor_Tip).
inline const QString kContorNumarCititePerTotal = QStringLiteral("NumarCititePerTotal");
inline const QString kContorNumarTotal = QStringLiteral("NumarTotal");
inline const QString kContorOreCititePerTotal = QStringLiteral("OreCititePerTotal");
inline const QString kContorOreTotal = QStringLiteral("OreTotal");
inline const QString kContorNumarCompletatePerTotal = QStringLiteral("NumarCompletatePerTotal");
const QStringList& TipuriContorText();
// Type names of summary fields (column Tip), as the admin tool offers them.
const QStringList& TipuriCampText();

// The field type of a summary-field type name, ignoring case; none for an unknown name.
std::optional<FieldType> TipCampDinNume(const QString& ANume);

} // namespace zr
