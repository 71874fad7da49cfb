#pragma once

#include "foundation/SetariDateCDS.h"

#include <QByteArray>
#include <QString>

#include <memory>

class QIODevice;

namespace zr {

// The settings table of the web watch: the foundation's table in a file, a stream or a
// folder-cache entry (never on the server), with the same stored packet so that blobs written
// by earlier installations are read as they are.
class TSetariDateCDSLight {
public:
    // File kind.
    TSetariDateCDSLight(const QString& FileName, bool swRecreate, bool swCreazaFisierDacaNuExista);
    // Stream kind (the stream is not owned and must outlive the object).
    TSetariDateCDSLight(QIODevice& cdsStreamExtern, bool swIgnoraErori);
    // Folder-cache kind (the cache is not owned and must outlive the object).
    TSetariDateCDSLight(ISetariFolderCache& Cache, const QString& FileName, bool swRecreate,
                        bool swCreazaFisierDacaNuExista);
    virtual ~TSetariDateCDSLight();
    TSetariDateCDSLight(const TSetariDateCDSLight&) = delete;
    TSetariDateCDSLight& operator=(const TSetariDateCDSLight&) = delete;

    void SalveazaSetari() { FSetari->SalveazaSetari(); }
    void FcdsOpenIfNot() { FSetari->FcdsOpenIfNot(); }
    void InchideFisierSetari() { FSetari->InchideFisierSetari(); }

    QString ReadValStr(const QString& Categorie, const QString& Denumire, const QString& DefaultValue);
    int ReadValInt(const QString& Categorie, const QString& Denumire, int DefaultValue);
    double ReadValFloat(const QString& Categorie, const QString& Denumire, double DefaultValue);
    bool ReadValBool(const QString& Categorie, const QString& Denumire, bool DefaultValue);
    QByteArray ReadValAnsiStr(const QString& Categorie, const QString& Denumire,
                              const QByteArray& DefaultValue);
    QByteArray ReadValBlobAsAnsiStr(const QString& Categorie, const QString& Denumire,
                                    const QByteArray& DefaultValue);

    void WriteValStr(const QString& Categorie, const QString& Denumire, const QString& Value);
    void WriteValInt(const QString& Categorie, const QString& Denumire, int Value);
    void WriteValFloat(const QString& Categorie, const QString& Denumire, double Value);
    void WriteValBool(const QString& Categorie, const QString& Denumire, bool Value);
    void WriteValAnsiStr(const QString& Categorie, const QString& Denumire, const QByteArray& Value);
    void WriteValBlobFromAnsiStr(const QString& Categorie, const QString& Denumire, const QByteArray& Value);

    const QString& Fisier() const { return FSetari->Fisier(); }
    QIODevice* StreamExt() const { return FSetari->StreamExt(); }
    bool swInitializat() const { return FSetari->swInitializat(); }
    TCDS_TipStocare TipStocare() const { return FSetari->TipStocare(); }
    bool SalvareAutomataLaDestroy() const { return FSetari->SalvareAutomataLaDestroy(); }
    void SetSalvareAutomataLaDestroy(bool v) { FSetari->SetSalvareAutomataLaDestroy(v); }
    bool SalvareSetariBlocata() const { return FSetari->SalvareSetariBlocata(); }
    void SetSalvareSetariBlocata(bool v) { FSetari->SetSalvareSetariBlocata(v); }
    ClientDataSet& cds() { return FSetari->cds(); }

private:
    std::unique_ptr<TSetariDateCDS> FSetari;
};

} // namespace zr
