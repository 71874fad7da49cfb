/*
 * Keeps named settings in a table with one row per Categorie and Denumire and one column per value
 * type. The working copy is Fcds, in memory; behind it stands a file, a stream, a folder cache
 * entry or an SQL Server table. Reads go through Pregateste, which opens the table and moves to
 * the row; writes go through Scrie, which skips unchanged values. On SQL Server a write runs there
 * first and then reaches the memory copy; with the other storages it waits in memory until
 * SalveazaSetari or the destructor stores it. FswInitializat gates reads and writes alike.
 */
#include "foundation/SetariDateCDS.h"

#include "foundation/FunctiiGenerale.h"
#include "foundation/FunctiiGeneraleBD.h"
#include "platform/Exceptions.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbDataSet.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtDebug>

#include <cmath>

namespace zr {

namespace {

const QString kCategorie = QStringLiteral("Categorie");
const QString kDenumire = QStringLiteral("Denumire");
// Characters of the Categorie and Denumire columns.
constexpr int kLungimeNume = 100;

// A setting's name as the table keeps it: trailing blanks are cut as the table cuts them, so a
// name written with them is found again.
QString numeStocat(const QString& nume) {
    qsizetype n = nume.size();
    while (n > 0 && nume.at(n - 1) == u' ')
        --n;
    return nume.left(n);
}

bool numeIncape(const QString& nume) {
    // Measured after the cut, so 100 letters followed by 5 blanks still fit.
    return numeStocat(nume).size() <= kLungimeNume;
}
const QString kValAnsiStr = QStringLiteral("ValAnsiStr");
const QString kValStr = QStringLiteral("ValStr");
const QString kValInt = QStringLiteral("ValInt");
const QString kValFloat = QStringLiteral("ValFloat");
const QString kValBool = QStringLiteral("ValBool");
const QString kValBlob = QStringLiteral("ValBlob");

bool stocareOcteti(const Field& f) {
    return storageKindOf(f.DataType()) == StorageKind::Bytes;
}

// Bytes in a text column go one character per byte.
QByteArray octetiDin(const Field& f) {
    return stocareOcteti(f) ? f.AsBytes() : TextInOcteti(f.AsString());
}

} // namespace

void IncarcaRezultatInCDS(const DbResult& ARezultat, ClientDataSet& ACds) {
    // Settings keep their texts as the server holds them.
    loadDbResult(ARezultat, ACds, TrailingBlanks::Keep);
    ACds.SetLogChanges(false);
}

// ---- construction ----------------------------------------------------------------------------

TSetariDateCDS::TSetariDateCDS(const QString& FileName, bool swRecreate, bool swCreazaFisierDacaNuExista,
                               TShowMessage AZREngShowMessage, TZREngMessageDlgProc AZREngMessageDlgProc)
    : FZREngShowMessage(std::move(AZREngShowMessage)), FZREngMessageDlgProc(std::move(AZREngMessageDlgProc)),
      Fcds(std::make_unique<ClientDataSet>()), FTipStocare(cdsstFile), FFisier(FileName) {
    // This first pass only probes the file: a readable one is closed again and loaded further
    // down, a damaged one is left alone or removed, as swRecreate says.
    if (QFileInfo::exists(FFisier)) {
        bool incarcat = false;
        try {
            Fcds->LoadFromFile(FFisier);
            incarcat = true;
        } catch (const Exception&) {
        }
        if (incarcat) {
            Fcds->Close();
        } else if (!swRecreate) {
            ArataMesaj(
                QStringLiteral("The file \"%1\" is damaged!\r\nYou must reload database.").arg(FFisier),
                mtError);
            // Leaves before FswInitializat is set, so later reads give their defaults and writes
            // do nothing.
            return;
        } else {
            // With the file gone, the next block builds an empty table in its place.
            QFile::remove(FFisier);
            ArataMesaj(
                QStringLiteral("The file \"%1\" is damaged!\r\nThe file will be recreated and the data will "
                               "be lost.")
                    .arg(FFisier),
                mtWarning);
        }
    }
    if (!QFileInfo::exists(FFisier)) {
        CreeazaTabelGol();
        // The folder is made even when no file is written now, so that a later save finds it.
        QDir().mkpath(QFileInfo(FFisier).absolutePath());
        if (swCreazaFisierDacaNuExista)
            Fcds->SaveToFile(FFisier);
        // The empty table is usable from memory whether or not it was written to disk.
        FswInitializat = true;
    }
    // A table still closed here means that the file exists and has yet to be loaded.
    // FswInitializat follows only once the load has succeeded.
    if (!Fcds->Active()) {
        try {
            Fcds->LoadFromFile(FFisier);
            FswInitializat = true;
        } catch (const Exception&) {
        }
    }
    if (Fcds->Active()) {
        Fcds->SetLogChanges(false);
        SeteazaOrdinea();
    }
}

TSetariDateCDS::TSetariDateCDS(DbConnection& ADb, const QString& ATabel)
    : Fcds(std::make_unique<ClientDataSet>()), FDb(&ADb), FTabel(ATabel), FTipStocare(cdsstSQLServer) {
    // The table name is joined into the text of every statement, because an SQL parameter cannot
    // stand for a table name; hence the check before anything else.
    VerificaNumeTabelSimplu(ATabel);
    // No query has run yet: FcdsOpenIfNot loads the rows at the first read or write. The
    // connection is borrowed and must outlive that use.
    FswInitializat = true;
}

// The stream is borrowed, not owned. It must outlive this object, whose destructor may still write
// to it.
TSetariDateCDS::TSetariDateCDS(QIODevice& cdsStreamExtern, bool swIgnoraErori)
    : Fcds(std::make_unique<ClientDataSet>()), FTipStocare(cdsstStream), FStreamExt(&cdsStreamExtern) {
    if (FStreamExt->size() > 0) {
        try {
            FStreamExt->seek(0);
            Fcds->LoadFromStream(*FStreamExt);
        } catch (const Exception&) {
            // With swIgnoraErori the unreadable content gives way to an empty table, and the next
            // save overwrites it in the stream.
            if (!swIgnoraErori)
                throw;
            CreeazaTabelGol();
        }
    } else {
        CreeazaTabelGol();
    }
    FswInitializat = true;
    Fcds->SetLogChanges(false);
    SeteazaOrdinea();
}

// Takes the same course as the file constructor, with entries of a cache in place of files. The
// cache is borrowed and must stay alive until the destructor has saved.
TSetariDateCDS::TSetariDateCDS(ISetariFolderCache& Cache, const QString& FileName, bool swRecreate,
                               bool swCreazaFisierDacaNuExista, TShowMessage AZREngShowMessage,
                               TZREngMessageDlgProc AZREngMessageDlgProc)
    : FZREngShowMessage(std::move(AZREngShowMessage)), FZREngMessageDlgProc(std::move(AZREngMessageDlgProc)),
      Fcds(std::make_unique<ClientDataSet>()), FFolderCache(&Cache), FTipStocare(cdsstFolderCache),
      FFisier(FileName) {
    if (FFolderCache->FileExists2(FFisier)) {
        try {
            FFolderCache->OpenTable(FFisier, *Fcds);
            Fcds->Close();
        } catch (const Exception&) {
            // The table is closed after a good and a failed probe alike, so an active table
            // further down is either the new empty one or one opened afresh.
            Fcds->Close();
            if (swRecreate) {
                // Removing the entry makes the next existence test fail, which leads to a new
                // empty table.
                FFolderCache->DeleteFile(FFisier);
                ArataMesaj(
                    QStringLiteral("The \"%1\" file is damaged!\r\nThe file will be recreated and the data "
                                   "will be lost.")
                        .arg(FFisier),
                    mtError);
            } else {
                ArataMesaj(QStringLiteral("The \"%1\" file is damaged!").arg(FFisier), mtError);
            }
        }
    }
    if (!FFolderCache->FileExists2(FFisier)) {
        CreeazaTabelGol();
        if (swCreazaFisierDacaNuExista)
            FFolderCache->SaveTable(FFisier, *Fcds);
        FswInitializat = true;
    }
    if (!Fcds->Active()) {
        try {
            FFolderCache->OpenTable(FFisier, *Fcds);
            FswInitializat = true;
        } catch (const Exception&) {
            // A damaged entry stays as it is (no other entry is touched); the table stays unusable.
            if (!Fcds->Active())
                ArataMesaj(QStringLiteral("The \"%1\" file is damaged!").arg(FFisier), mtError);
        }
    }
    if (Fcds->Active()) {
        Fcds->SetLogChanges(false);
        SeteazaOrdinea();
    }
}

TSetariDateCDS::~TSetariDateCDS() {
    // SQL Server needs no save, since its writes have already run. A table closed earlier has
    // nothing in memory to store.
    if (!FswInitializat || !FSalvareAutomataLaDestroy || FSalvareSetariBlocata ||
        FTipStocare == cdsstSQLServer || !Fcds->Active())
        return;
    try {
        SalveazaInStocare();
    } catch (const Exception& e) {
        // A destructor cannot raise; the failure is at least logged.
        qWarning("Settings table %s was not saved: %s", qUtf8Printable(FFisier), e.what());
    }
}

void TSetariDateCDS::InitShowMessage(TShowMessage AZREngShowMessage,
                                     TZREngMessageDlgProc AZREngMessageDlgProc) {
    // The SQL Server and stream constructors take no callbacks, so such a table gets them here. An
    // empty function silences its kind of message.
    FZREngShowMessage = std::move(AZREngShowMessage);
    FZREngMessageDlgProc = std::move(AZREngMessageDlgProc);
}

void TSetariDateCDS::ArataMesaj(const QString& AText, TMsgDlgType ATip) {
    if (FZREngMessageDlgProc)
        FZREngMessageDlgProc(AText, ATip, TMsgDlgButtons{mbOK}, {});
}

void TSetariDateCDS::CreeazaTabelGol() {
    // The read and write methods look these columns up by name, so a name changed here must change
    // there too. The index is not set here: the constructors call SeteazaOrdinea afterwards.
    Fcds->Close();
    FieldDefList& d = Fcds->FieldDefs();
    d.Clear();
    d.Add(kCategorie, FieldType::WideString, kLungimeNume);
    d.Add(kDenumire, FieldType::WideString, kLungimeNume);
    // Kept as bytes: a memo column would pass them through the code page.
    d.Add(kValAnsiStr, FieldType::Blob);
    d.Add(kValStr, FieldType::WideMemo);
    d.Add(kValInt, FieldType::Integer);
    d.Add(kValFloat, FieldType::Float);
    // Holds "X" for true and empty text for false.
    d.Add(kValBool, FieldType::String, 1);
    d.Add(kValBlob, FieldType::Blob);
    Fcds->CreateDataSet();
}

void TSetariDateCDS::SeteazaOrdinea() {
    // FindKey in GasesteRand passes its two values in this same order, so the index and that call
    // must change together.
    Fcds->SetIndexFieldNames(kCategorie + u';' + kDenumire);
}

// ---- life of the table -----------------------------------------------------------------------

void TSetariDateCDS::FcdsOpenIfNot() {
    // An open table is kept as it is, so changes made to the storage by others are not seen until
    // the table is closed and opened again.
    if (Fcds->Active())
        return;
    switch (FTipStocare) {
    case cdsstSQLServer:
        IncarcaRezultatInCDS(FDb->query(QStringLiteral("SELECT * FROM ") + FTabel), *Fcds);
        break;
    case cdsstFile:
        Fcds->LoadFromFile(FFisier);
        Fcds->SetLogChanges(false);
        break;
    case cdsstStream:
        // An earlier load or save has moved the position away from the start.
        FStreamExt->seek(0);
        Fcds->LoadFromStream(*FStreamExt);
        break;
    case cdsstFolderCache:
        FFolderCache->OpenTable(FFisier, *Fcds);
        break;
    }
    // Both settings are applied again after every load; without the index FindKey would have no
    // key to search by.
    Fcds->SetLogChanges(false);
    SeteazaOrdinea();
}

void TSetariDateCDS::InchideFisierSetari() {
    // With a file, stream or cache, changes not yet saved are given up: the next read or write
    // loads the stored state again, and the destructor skips a closed table. Call SalveazaSetari
    // first to keep them.
    Fcds->Close();
}

void TSetariDateCDS::ReimprospateazaDacaEstePeServer() {
    // Reloads the whole table, which brings in rows changed by other sessions. A closed table
    // needs nothing, as its next use loads it anyway.
    if (FTipStocare == cdsstSQLServer && Fcds->Active()) {
        Fcds->Close();
        FcdsOpenIfNot();
    }
}

void TSetariDateCDS::SalveazaSetari() {
    if (!FswInitializat || !Fcds->Active() || FSalvareSetariBlocata)
        return;
    // A row still being edited is posted first, so that its values are part of what is stored.
    if (Fcds->State() == DataSetState::Edit || Fcds->State() == DataSetState::Insert)
        Fcds->Post();
    SalveazaInStocare();
}

void TSetariDateCDS::SalveazaInStocare() {
    switch (FTipStocare) {
    case cdsstSQLServer:
        // Every write has already run on the server.
        break;
    case cdsstFile:
        Fcds->SaveToFile(FFisier);
        break;
    case cdsstStream: {
        // Writing starts over at the beginning. When the new content is shorter, say 300 bytes
        // over an old 500, bytes 300 to 499 would remain behind it, so a QBuffer or QFile is cut
        // at the position where writing ended.
        FStreamExt->seek(0);
        Fcds->SaveToStream(*FStreamExt);
        const qint64 sfarsit = FStreamExt->pos();
        if (auto* b = qobject_cast<QBuffer*>(FStreamExt))
            b->buffer().resize(sfarsit);
        else if (auto* f = qobject_cast<QFile*>(FStreamExt))
            f->resize(sfarsit);
        break;
    }
    case cdsstFolderCache:
        FFolderCache->SaveTable(FFisier, *Fcds);
        break;
    }
}

// ---- rows ------------------------------------------------------------------------------------

bool TSetariDateCDS::GasesteRand(const QString& CategorieData, const QString& DenumireData) {
    // A name longer than the column was never stored under itself.
    if (!numeIncape(CategorieData) || !numeIncape(DenumireData))
        return false;
    const QString Categorie = numeStocat(CategorieData);
    const QString Denumire = numeStocat(DenumireData);
    // On success the table stands on the row found, and callers read or edit that current row.
    if (Fcds->FindKey({Categorie, Denumire}))
        return true;
    if (FTipStocare != cdsstSQLServer)
        return false;
    // On SQL Server a second search ignores letter case, so "culori" finds a row named "Culori".
    // The stored spelling may thus differ from the one asked for, and statements must take the
    // names from the row.
    return Fcds->Locate(kCategorie + u';' + kDenumire, QVariantList{Categorie, Denumire}, loCaseInsensitive);
}

bool TSetariDateCDS::Pregateste(const QString& Categorie, const QString& Denumire) {
    // True means that the table is open and stands on the row; false covers both an uninitialised
    // table and a name that was not found.
    if (!FswInitializat)
        return false;
    FcdsOpenIfNot();
    return GasesteRand(Categorie, Denumire);
}

QString TSetariDateCDS::ReadValStr(const QString& Categorie, const QString& Denumire,
                                   const QString& Implicit) {
    // Implicit is used when the table is uninitialised or has no such row. A row created by
    // WriteValInt alone does exist, so reading its ValStr gives what that unset column converts
    // to, not Implicit. The other simple reads work the same way.
    return Pregateste(Categorie, Denumire) ? Fcds->FieldByName(kValStr)->AsString() : Implicit;
}

int TSetariDateCDS::ReadValInt(const QString& Categorie, const QString& Denumire, int Implicit) {
    return Pregateste(Categorie, Denumire) ? Fcds->FieldByName(kValInt)->AsInteger() : Implicit;
}

double TSetariDateCDS::ReadValFloat(const QString& Categorie, const QString& Denumire, double Implicit) {
    return Pregateste(Categorie, Denumire) ? Fcds->FieldByName(kValFloat)->AsFloat() : Implicit;
}

QByteArray TSetariDateCDS::ReadValAnsiStr(const QString& Categorie, const QString& Denumire,
                                          const QByteArray& Implicit) {
    return Pregateste(Categorie, Denumire) ? octetiDin(*Fcds->FieldByName(kValAnsiStr)) : Implicit;
}

bool TSetariDateCDS::ReadValBool(const QString& Categorie, const QString& Denumire, bool Implicit) {
    // Any text that is not empty counts as true, not just the "X" that WriteValBool stores.
    return Pregateste(Categorie, Denumire) ? !Fcds->FieldByName(kValBool)->AsString().isEmpty() : Implicit;
}

QByteArray TSetariDateCDS::ReadValBlobAsBytes(const QString& Categorie, const QString& Denumire,
                                              const QByteArray& Implicit) {
    if (!Pregateste(Categorie, Denumire))
        return Implicit;
    const Field& f = *Fcds->FieldByName(kValBlob);
    // A text column is reported through the callback on each read, yet its value is still
    // converted and returned.
    if (!stocareOcteti(f) && FZREngShowMessage)
        FZREngShowMessage(QStringLiteral("Pentru a evita problemele campul ") +
                          (FTabel.isEmpty() ? FFisier : FTabel) + u'.' + f.FieldName() +
                          QStringLiteral(" trebuie sa fie binar (blob)!"));
    return octetiDin(f);
}

void TSetariDateCDS::Scrie(const QString& Categorie, const QString& Denumire, const QString& Coloana,
                           const QVariant& Valoare, const std::function<bool(const Field&)>& LaFel) {
    // Common path of all the WriteVal methods. Coloana is the column to set, and LaFel tells
    // whether the stored field already holds the value. An uninitialised table ignores the write
    // before the names are even checked.
    if (!FswInitializat)
        return;
    // A longer name would be cut to fit and could then stand for another setting.
    for (const QString& nume : {Categorie, Denumire})
        if (!numeIncape(nume))
            throw EConvertError(QStringLiteral("Numele setarii \"%1\" are peste %2 de caractere")
                                    .arg(nume)
                                    .arg(kLungimeNume));
    FcdsOpenIfNot();
    // Settles an edit still open before the search moves to another row.
    Fcds->CheckBrowseMode();
    const bool gasit = GasesteRand(Categorie, Denumire);
    Field* f = Fcds->FieldByName(Coloana);
    // An equal value costs neither a server statement nor a change in memory. A missing row is
    // always created, even for a value equal to the reader's default.
    if (gasit && LaFel(*f))
        return;
    // Bytes in a text column go one character per byte.
    QVariant v = Valoare;
    if (v.typeId() == QMetaType::QByteArray && !stocareOcteti(*f))
        v = OctetiInText(Valoare.toByteArray());
    if (FTipStocare == cdsstSQLServer) {
        // The search may have matched in another letter case, so the WHERE clause gets the row's
        // own spelling and finds it even where the server compares exactly.
        const QString c = gasit ? Fcds->FieldByName(kCategorie)->AsString() : numeStocat(Categorie);
        const QString d = gasit ? Fcds->FieldByName(kDenumire)->AsString() : numeStocat(Denumire);
        // This call may close and reload the table, so f is not used after it.
        ScrieLaServer(c, d, gasit, Coloana, v);
        return;
    }
    if (gasit) {
        Fcds->Edit();
    } else {
        // The new row receives its two names and this one value; its other value columns stay
        // unset.
        Fcds->Append();
        Fcds->FieldByName(kCategorie)->SetAsString(Categorie);
        Fcds->FieldByName(kDenumire)->SetAsString(Denumire);
    }
    f->SetValue(v);
    Fcds->Post();
}

void TSetariDateCDS::ScrieLaServer(const QString& CategorieRand, const QString& DenumireRand, bool Exista,
                                   const QString& Coloana, const QVariant& Valoare) {
    // The statement runs on the server before the memory copy is touched, so an exception from it
    // leaves the copy as it was. Coloana is joined into the text and must therefore be one of the
    // column constants, never outside input.
    const SqlParams p{{QStringLiteral("c"), CategorieRand},
                      {QStringLiteral("d"), DenumireRand},
                      {QStringLiteral("v"), Valoare}};
    const QString update = QStringLiteral("UPDATE ") + FTabel + QStringLiteral(" SET ") + Coloana +
                           QStringLiteral("=:v WHERE Categorie=:c AND Denumire=:d");
    bool reciteste = false;
    // The UPDATE runs only for a row known in memory. When it changes 0 rows, another session has
    // deleted the row since the table was loaded, and the INSERT creates it again.
    if (!Exista || FDb->exec(update, p) == 0) {
        try {
            FDb->exec(QStringLiteral("INSERT INTO ") + FTabel + QStringLiteral(" (Categorie, Denumire, ") +
                          Coloana + QStringLiteral(") VALUES (:c, :d, :v)"),
                      p);
            // A row that had to be created again holds just this value on the server, while the
            // memory copy still shows the old values in its other columns; hence the reload.
            reciteste = Exista;
        } catch (const EDatabaseDuplicateKey&) {
            // Another session created the row meanwhile.
            FDb->exec(update, p);
            // The other session's row may hold values in other columns that this copy has never
            // seen.
            reciteste = true;
        }
    }
    if (reciteste) {
        // After the reload the table no longer stands on the row written; callers must search
        // again before they read.
        Fcds->Close();
        FcdsOpenIfNot();
        return;
    }
    // The table still stands on the row that GasesteRand found, so Edit changes the right one.
    if (Exista) {
        Fcds->Edit();
    } else {
        Fcds->Append();
        Fcds->FieldByName(kCategorie)->SetAsString(CategorieRand);
        Fcds->FieldByName(kDenumire)->SetAsString(DenumireRand);
    }
    Fcds->FieldByName(Coloana)->SetValue(Valoare);
    Fcds->Post();
}

void TSetariDateCDS::WriteValStr(const QString& Categorie, const QString& Denumire, const QString& Valoare) {
    // The null test makes an empty text count as a change when the column was never set, so it is
    // stored too. The integer, float and byte writers do the same.
    Scrie(Categorie, Denumire, kValStr, Valoare,
          [&](const Field& f) { return !f.IsNull() && f.AsString() == Valoare; });
}

void TSetariDateCDS::WriteValInt(const QString& Categorie, const QString& Denumire, int Valoare) {
    Scrie(Categorie, Denumire, kValInt, Valoare,
          [&](const Field& f) { return !f.IsNull() && f.AsInteger() == Valoare; });
}

void TSetariDateCDS::WriteValFloat(const QString& Categorie, const QString& Denumire, double Valoare) {
    // A difference of up to 1e-8 counts as equal: over a stored 0.5, writing 0.500000001 changes
    // nothing, while 0.5000001 is stored.
    Scrie(Categorie, Denumire, kValFloat, Valoare,
          [&](const Field& f) { return !f.IsNull() && std::fabs(f.AsFloat() - Valoare) <= 1e-8; });
}

void TSetariDateCDS::WriteValAnsiStr(const QString& Categorie, const QString& Denumire,
                                     const QByteArray& Valoare) {
    // The comparison is made on bytes, after the same conversion that a read uses, so it also
    // holds when the column is a text one.
    Scrie(Categorie, Denumire, kValAnsiStr, Valoare,
          [&](const Field& f) { return !f.IsNull() && octetiDin(f) == Valoare; });
}

void TSetariDateCDS::WriteValBool(const QString& Categorie, const QString& Denumire, bool Valoare) {
    // Empty text stands for false, so writing false over an empty column changes nothing; when the
    // row is missing, it is created with empty text.
    Scrie(Categorie, Denumire, kValBool, Valoare ? QStringLiteral("X") : QStringLiteral(""),
          [&](const Field& f) { return !f.AsString().isEmpty() == Valoare; });
}

void TSetariDateCDS::WriteValBlob(const QString& Categorie, const QString& Denumire,
                                  const QByteArray& Valoare) {
    Scrie(Categorie, Denumire, kValBlob, Valoare,
          [&](const Field& f) { return !f.IsNull() && octetiDin(f) == Valoare; });
}

void TSetariDateCDS::DeleteVal(const QString& Categorie, const QString& Denumire) {
    // Deleting a setting that does not exist is no error.
    if (!Pregateste(Categorie, Denumire))
        return;
    // The server goes first: if the statement raises, the row also stays in memory. The names come
    // from the row found, whose letter case may differ from the arguments.
    if (FTipStocare == cdsstSQLServer)
        FDb->exec(QStringLiteral("DELETE FROM ") + FTabel +
                      QStringLiteral(" WHERE Categorie=:c AND Denumire=:d"),
                  {{QStringLiteral("c"), Fcds->FieldByName(kCategorie)->AsString()},
                   {QStringLiteral("d"), Fcds->FieldByName(kDenumire)->AsString()}});
    Fcds->Delete();
}

void TSetariDateCDS::DubleazaDenumire(const QString& Categorie, const QString& DenumireV,
                                      const QString& DenumireN) {
    // Afterwards the setting exists under both names with the same values. Nothing happens when
    // the old name is not found.
    if (!Pregateste(Categorie, DenumireV))
        return;
    if (FTipStocare == cdsstSQLServer) {
        QStringList coloane;
        QStringList valori;
        for (int i = 0; i < Fcds->FieldCount(); ++i) {
            const QString n = Fcds->Fields(i)->FieldName();
            // Column names are joined into the statement, so one that is not a plain identifier is
            // left out of the copy.
            if (!EsteIdentificatorSimplu(n))
                continue;
            coloane.append(n);
            // Each column selects itself except Denumire, which takes the new name. With columns
            // Categorie, Denumire and ValInt this gives (Categorie,Denumire,ValInt) SELECT
            // Categorie,:n,ValInt.
            valori.append(sameFieldName(n, kDenumire) ? QStringLiteral(":n") : n);
        }
        FDb->exec(QStringLiteral("INSERT INTO ") + FTabel + QStringLiteral(" (") + coloane.join(u',') +
                      QStringLiteral(") SELECT ") + valori.join(u',') + QStringLiteral(" FROM ") + FTabel +
                      QStringLiteral(" WHERE Categorie=:c AND Denumire=:v"),
                  {{QStringLiteral("n"), DenumireN},
                   {QStringLiteral("c"), Fcds->FieldByName(kCategorie)->AsString()},
                   {QStringLiteral("v"), Fcds->FieldByName(kDenumire)->AsString()}});
        // The copy was made on the server alone, so the table is loaded again to show the new row.
        Fcds->Close();
        FcdsOpenIfNot();
        return;
    }
    // The values are taken before the rename, while the row still carries its old name; they
    // rebuild that row below.
    QVariantList valori;
    for (int i = 0; i < Fcds->FieldCount(); ++i)
        valori.append(Fcds->Fields(i)->Value());
    // The existing row takes the new name first and the old one is then appended from the saved
    // values, so the two rows never share a name.
    Fcds->Edit();
    Fcds->FieldByName(kDenumire)->SetAsString(DenumireN);
    Fcds->Post();
    Fcds->Append();
    // The saved values are matched by position, which holds because the columns do not change
    // between the two loops.
    for (int i = 0; i < Fcds->FieldCount(); ++i)
        Fcds->Fields(i)->SetValue(valori.at(i));
    Fcds->Post();
}

void TSetariDateCDS::SchimbaDenumire(const QString& Categorie, const QString& DenumireV,
                                     const QString& DenumireN) {
    if (!Pregateste(Categorie, DenumireV))
        return;
    if (FTipStocare == cdsstSQLServer) {
        // Only the name changes, so every value column keeps its content.
        FDb->exec(QStringLiteral("UPDATE ") + FTabel +
                      QStringLiteral(" SET Denumire=:n WHERE Categorie=:c AND Denumire=:v"),
                  {{QStringLiteral("n"), DenumireN},
                   {QStringLiteral("c"), Fcds->FieldByName(kCategorie)->AsString()},
                   {QStringLiteral("v"), Fcds->FieldByName(kDenumire)->AsString()}});
        // Loading again puts the renamed row in its new place in the order and also brings in
        // changes from other sessions.
        Fcds->Close();
        FcdsOpenIfNot();
        return;
    }
    // With the other storages the rename stays in memory until the next save.
    Fcds->Edit();
    Fcds->FieldByName(kDenumire)->SetAsString(DenumireN);
    Fcds->Post();
}

} // namespace zr
