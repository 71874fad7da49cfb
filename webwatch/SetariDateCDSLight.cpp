/*
 * Wraps one foundation settings table behind typed reads and writes, so callers work with a
 * category, a name and a typed value. The constructors choose where the table lives (a file, an
 * outside stream or a folder cache) and after that the calls are the same for the three kinds.
 * Each method hands its arguments straight to the owned table; this class keeps no value, cache or
 * state of its own.
 */
#include "webwatch/SetariDateCDSLight.h"

namespace zr {

// The owned table is made in the initialiser and the class can be neither copied nor moved, so
// FSetari is non-null for the object's whole life and the methods use it without a test.
TSetariDateCDSLight::TSetariDateCDSLight(const QString& FileName, bool swRecreate,
                                         bool swCreazaFisierDacaNuExista)
    : FSetari(std::make_unique<TSetariDateCDS>(FileName, swRecreate, swCreazaFisierDacaNuExista)) {}

TSetariDateCDSLight::TSetariDateCDSLight(QIODevice& cdsStreamExtern, bool swIgnoraErori)
    : FSetari(std::make_unique<TSetariDateCDS>(cdsStreamExtern, swIgnoraErori)) {}

// The same two flags as for the file kind; only the cache in front of the file name chooses this
// overload.
TSetariDateCDSLight::TSetariDateCDSLight(ISetariFolderCache& Cache, const QString& FileName, bool swRecreate,
                                         bool swCreazaFisierDacaNuExista)
    : FSetari(std::make_unique<TSetariDateCDS>(Cache, FileName, swRecreate, swCreazaFisierDacaNuExista)) {}

TSetariDateCDSLight::~TSetariDateCDSLight() = default;

// DefaultValue goes down with the call: the table, not this class, decides when it is returned.
// The other typed reads follow the same pattern.
QString TSetariDateCDSLight::ReadValStr(const QString& Categorie, const QString& Denumire,
                                        const QString& DefaultValue) {
    return FSetari->ReadValStr(Categorie, Denumire, DefaultValue);
}
int TSetariDateCDSLight::ReadValInt(const QString& Categorie, const QString& Denumire, int DefaultValue) {
    return FSetari->ReadValInt(Categorie, Denumire, DefaultValue);
}
double TSetariDateCDSLight::ReadValFloat(const QString& Categorie, const QString& Denumire,
                                         double DefaultValue) {
    return FSetari->ReadValFloat(Categorie, Denumire, DefaultValue);
}
bool TSetariDateCDSLight::ReadValBool(const QString& Categorie, const QString& Denumire, bool DefaultValue) {
    return FSetari->ReadValBool(Categorie, Denumire, DefaultValue);
}
QByteArray TSetariDateCDSLight::ReadValAnsiStr(const QString& Categorie, const QString& Denumire,
                                               const QByteArray& DefaultValue) {
    return FSetari->ReadValAnsiStr(Categorie, Denumire, DefaultValue);
}
// The name differs from the table's: the bytes come from ReadValBlobAsBytes and are returned
// without any text conversion here.
QByteArray TSetariDateCDSLight::ReadValBlobAsAnsiStr(const QString& Categorie, const QString& Denumire,
                                                     const QByteArray& DefaultValue) {
    return FSetari->ReadValBlobAsBytes(Categorie, Denumire, DefaultValue);
}

void TSetariDateCDSLight::WriteValStr(const QString& Categorie, const QString& Denumire,
                                      const QString& Value) {
    FSetari->WriteValStr(Categorie, Denumire, Value);
}
void TSetariDateCDSLight::WriteValInt(const QString& Categorie, const QString& Denumire, int Value) {
    FSetari->WriteValInt(Categorie, Denumire, Value);
}
void TSetariDateCDSLight::WriteValFloat(const QString& Categorie, const QString& Denumire, double Value) {
    FSetari->WriteValFloat(Categorie, Denumire, Value);
}
void TSetariDateCDSLight::WriteValBool(const QString& Categorie, const QString& Denumire, bool Value) {
    FSetari->WriteValBool(Categorie, Denumire, Value);
}
void TSetariDateCDSLight::WriteValAnsiStr(const QString& Categorie, const QString& Denumire,
                                          const QByteArray& Value) {
    FSetari->WriteValAnsiStr(Categorie, Denumire, Value);
}
// The pair of ReadValBlobAsAnsiStr. A value stored here goes through the table's blob call, not
// the one behind WriteValAnsiStr, so read it back with the blob read.
void TSetariDateCDSLight::WriteValBlobFromAnsiStr(const QString& Categorie, const QString& Denumire,
                                                  const QByteArray& Value) {
    FSetari->WriteValBlob(Categorie, Denumire, Value);
}

} // namespace zr
