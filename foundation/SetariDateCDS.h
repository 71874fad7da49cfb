#pragma once

#include "foundation/DefinitiiGeneraleZR.h"
#include "platform/dataset/ClientDataSet.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class QIODevice;

namespace zr {

class DbConnection;
struct DbResult;

enum TCDS_TipStocare { cdsstSQLServer, cdsstFile, cdsstStream, cdsstFolderCache };

// What the settings table needs of a folder cache: named tables kept in the cache.
class ISetariFolderCache {
public:
    virtual ~ISetariFolderCache() = default;
    virtual bool FileExists2(const QString& AFileName) = 0;
    // Loads the entry into the table; raises when it cannot be read.
    virtual void OpenTable(const QString& AFileName, ClientDataSet& ACds) = 0;
    virtual void SaveTable(const QString& AFileName, ClientDataSet& ACds) = 0;
    virtual void DeleteFile(const QString& AFileName) = 0;
};

// Loads a query result into an in-memory table (fields as the result gives them, texts with
// their trailing blanks) through the one query loader; the change log is off.
void IncarcaRezultatInCDS(const DbResult& ARezultat, ClientDataSet& ACds);

// Named settings kept as rows (Categorie, Denumire, one value column per kind) of a file, a
// stream, a folder-cache entry or a table of the database server.
//
// On the server each write runs at once as its own statement (UPDATE, else INSERT) and a
// failure raises: nothing is left to be applied later and a failed save is never silent.
// The server table has a unique key on (Categorie, Denumire); a row that another session
// inserted meanwhile is updated instead of repeated.
class TSetariDateCDS {
public:
    using TShowMessage = std::function<void(const QString&)>;

    // File kind.
    TSetariDateCDS(const QString& FileName, bool swRecreate, bool swCreazaFisierDacaNuExista,
                   TShowMessage AZREngShowMessage = {}, TZREngMessageDlgProc AZREngMessageDlgProc = {});
    // Database-server kind: the table ATabel on ADb (not owned).
    TSetariDateCDS(DbConnection& ADb, const QString& ATabel);
    // Stream kind (the stream is not owned).
    TSetariDateCDS(QIODevice& cdsStreamExtern, bool swIgnoraErori);
    // Folder-cache kind (the cache is not owned).
    TSetariDateCDS(ISetariFolderCache& Cache, const QString& FileName, bool swRecreate,
                   bool swCreazaFisierDacaNuExista, TShowMessage AZREngShowMessage = {},
                   TZREngMessageDlgProc AZREngMessageDlgProc = {});
    ~TSetariDateCDS();
    TSetariDateCDS(const TSetariDateCDS&) = delete;
    TSetariDateCDS& operator=(const TSetariDateCDS&) = delete;

    void InitShowMessage(TShowMessage AZREngShowMessage, TZREngMessageDlgProc AZREngMessageDlgProc);
    void SalveazaSetari();
    void FcdsOpenIfNot();
    void InchideFisierSetari();
    void ReimprospateazaDacaEstePeServer();

    QString ReadValStr(const QString& Categorie, const QString& Denumire, const QString& Implicit);
    int ReadValInt(const QString& Categorie, const QString& Denumire, int Implicit);
    double ReadValFloat(const QString& Categorie, const QString& Denumire, double Implicit);
    QByteArray ReadValAnsiStr(const QString& Categorie, const QString& Denumire, const QByteArray& Implicit);
    bool ReadValBool(const QString& Categorie, const QString& Denumire, bool Implicit);
    QByteArray ReadValBlobAsBytes(const QString& Categorie, const QString& Denumire,
                                  const QByteArray& Implicit);

    void WriteValStr(const QString& Categorie, const QString& Denumire, const QString& Valoare);
    void WriteValInt(const QString& Categorie, const QString& Denumire, int Valoare);
    void WriteValFloat(const QString& Categorie, const QString& Denumire, double Valoare);
    void WriteValAnsiStr(const QString& Categorie, const QString& Denumire, const QByteArray& Valoare);
    void WriteValBool(const QString& Categorie, const QString& Denumire, bool Valoare);
    void WriteValBlob(const QString& Categorie, const QString& Denumire, const QByteArray& Valoare);

    void DeleteVal(const QString& Categorie, const QString& Denumire);
    void DubleazaDenumire(const QString& Categorie, const QString& DenumireV, const QString& DenumireN);
    void SchimbaDenumire(const QString& Categorie, const QString& DenumireV, const QString& DenumireN);

    const QString& Fisier() const { return FFisier; }
    QIODevice* StreamExt() const { return FStreamExt; }
    bool swInitializat() const { return FswInitializat; }
    TCDS_TipStocare TipStocare() const { return FTipStocare; }
    bool SalvareAutomataLaDestroy() const { return FSalvareAutomataLaDestroy; }
    void SetSalvareAutomataLaDestroy(bool v) { FSalvareAutomataLaDestroy = v; }
    bool SalvareSetariBlocata() const { return FSalvareSetariBlocata; }
    void SetSalvareSetariBlocata(bool v) { FSalvareSetariBlocata = v; }
    // The table itself (for the admin tool's grid and for tests).
    ClientDataSet& cds() { return *Fcds; }

private:
    void CreeazaTabelGol();
    void SeteazaOrdinea();
    bool GasesteRand(const QString& Categorie, const QString& Denumire);
    bool Pregateste(const QString& Categorie, const QString& Denumire);
    // Writes one column of the row (Categorie, Denumire) when it differs.
    void Scrie(const QString& Categorie, const QString& Denumire, const QString& Coloana,
               const QVariant& Valoare, const std::function<bool(const Field&)>& LaFel);
    void ScrieLaServer(const QString& CategorieRand, const QString& DenumireRand, bool Exista,
                       const QString& Coloana, const QVariant& Valoare);
    void SalveazaInStocare();
    void ArataMesaj(const QString& AText, TMsgDlgType ATip);

    TShowMessage FZREngShowMessage;
    TZREngMessageDlgProc FZREngMessageDlgProc;
    std::unique_ptr<ClientDataSet> Fcds;
    ISetariFolderCache* FFolderCache = nullptr;
    DbConnection* FDb = nullptr;
    QString FTabel;
    bool FswInitializat = false;
    TCDS_TipStocare FTipStocare;
    QString FFisier;
    QIODevice* FStreamExt = nullptr;
    bool FSalvareAutomataLaDestroy = true;
    bool FSalvareSetariBlocata = false;
};

} // namespace zr
