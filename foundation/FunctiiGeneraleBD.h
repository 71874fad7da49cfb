#pragma once

#include "platform/dataset/DataSetTypes.h"
#include "platform/db/ServerType.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

namespace zr {

class DbConnection;

// Database metadata and the DDL the programs run on the four server types. Table names may
// carry a prefix: "db.table" (MySQL), "db.dbo.table" (SQL Server), "schema.table"
// (PostgreSQL). Names that reach SQL text here come from administrators (summary fields), so
// they must be plain identifiers; anything else raises EDoNotSendException before any SQL runs.

// ---- identifiers and literals ----------------------------------------------------------------
// A letter or "_" followed by letters, digits or "_", at most 64 characters (ASCII only).
bool EsteIdentificatorSimplu(const QString& ANume);
// Up to three plain identifiers joined by ".".
bool EsteNumeTabelSimplu(const QString& ANume);
// Raise EDoNotSendException naming the text when it is not of the kind asked.
void VerificaIdentificatorSimplu(const QString& ANume);
void VerificaNumeTabelSimplu(const QString& ANume);
// "'text'" with quotes doubled (and, on MySQL, backslashes doubled too).
QString TextLiteralSQL(ServerType AServerType, const QString& AText);
// The bare table name: the text after the last ".".
QString NumeTabelFaraPrefix(const QString& ATabel);

// ---- dialect ---------------------------------------------------------------------------------
QString SqlNow(ServerType AServerType);    // "NOW()" / "GETDATE()"
QString SqlTop1(ServerType AServerType);   // "TOP (1)" on SQL Server, else empty
QString SqlLimit1(ServerType AServerType); // "LIMIT 1" on MySQL and PostgreSQL, else empty
// A date-time literal that every server reads the same: on SQL Server 'yyyymmdd hh:nn:ss'
// (read alike whatever the login's date format), elsewhere 'yyyy-mm-dd hh:nn:ss'; "NULL" for
// years up to 1900 or an invalid value.
QString DataOraSQLPentru(ServerType AServerType, const QDateTime& ADataOra, bool ACuOra = true);

// ---- column types ----------------------------------------------------------------------------
QString TipCampSQL_MySQL(FieldType ATip, bool AVariabil, int ASize, int AScale);
QString TipCampSQL_SQLServer(FieldType ATip, int ASize, int AScale);
QString TipCampSQL_PostgreSQL(FieldType ATip, int ASize, int AScale);
QString TipCampSQL_SQLite(FieldType ATip, int ASize, int AScale);
QString TipCampSQL(ServerType AServerType, FieldType ATip, bool AVariabil, int ASize, int AScale);

// ---- metadata --------------------------------------------------------------------------------
// Tables and views of a database (schema on PostgreSQL), each as APrefix + name, no repeats.
void ListaTabeleBD(DbConnection& ADb, const QString& ANume, const QString& APrefix, QStringList& ALista);
// Where a table's indexes are looked up: the database (MySQL, SQL Server) and the schema
// (SQL Server "dbo", PostgreSQL the prefix or else ASchemaConexiune, else "public").
struct LocTabel {
    QString catalog;
    QString schema;
    QString tabel; // bare name
};
LocTabel LocTabelPentruIndecsi(ServerType AServerType, const QString& ATabel, const QString& ABazaConexiune,
                               const QString& ASchemaConexiune);
// Index names of a table (prefixed or not).
void ListaIndecsiTabel(DbConnection& ADb, const QString& ATabel, QStringList& ALista);
// The index name as the server holds it: MySQL the name itself, the others bare table + "_" + name.
QString NumeIndexPeServer(ServerType AServerType, const QString& ATabel, const QString& AIndex);
// AIndecsi: the table's index list when the caller has it; read (with one reconnect) otherwise.
bool ExistaIndex(DbConnection& ADb, const QString& ATabel, const QString& AIndex,
                 const QStringList* AIndecsi = nullptr);
bool ExistaBazaDeDate(DbConnection& ADb, const QString& ANume);
bool ExistaSchema(DbConnection& ADb, const QString& ACatalog, const QString& ASchema);

// ---- DDL text --------------------------------------------------------------------------------
// The statements behind the routines below, for tests and for printing DDL.
QString SqlCreeazaIndex(ServerType AServerType, const QString& ATabel, const QString& AIndex,
                        const QString& AColoane, bool AUnic, bool AIgnora);
QString SqlStergeIndex(ServerType AServerType, const QString& ATabel, const QString& AIndex);
QStringList SqlAdaugaCampTabel(ServerType AServerType, const QString& ATabel, const QStringList& ACampuri,
                               const QString& ATipColoana, bool AAutoInc, bool ANotNull, bool AAreDefault,
                               const QString& ADefault);
QString SqlUmpleCampuri(const QString& ATabel, const QStringList& ACampuri);
QStringList SqlModificaCampTabel(ServerType AServerType, const QString& ATabel, const QString& ACamp,
                                 const QString& ATipColoana, bool ANotNull, bool AAreDefault,
                                 const QString& ADefault);
// Field names split at ";" and ",", empty parts dropped; each must be a plain identifier.
QStringList ImparteNumeCampuri(const QString& ACampuri);

// ---- DDL -------------------------------------------------------------------------------------
// Builds a table again under a new layout: called with the table to create, the server type,
// the connection, the phase (1: create the table, 2: after the copy) and 1.
using TProcRefaTabel = std::function<void(const QString& ATabel, ServerType AServerType, DbConnection& ADb,
                                          int AFaza, int AParam)>;

// True when an index was created; an existing one is dropped first only with ARecreeaza.
bool CreeazaIndex(ServerType AServerType, DbConnection& ADb, const QString& ATabel, const QString& AIndex,
                  const QString& AColoane, bool AUnic, QStringList* AIndecsi = nullptr,
                  bool ARecreeaza = false, bool AIgnora = false);
// ACampuriTabel: the table's current columns (a "SELECT * ... WHERE 1=0" result). True when
// the columns were added; false when the first one is already there or none was named.
bool AdaugaCampTabel(const std::vector<FieldDef>& ACampuriTabel, ServerType AServerType, DbConnection& ADb,
                     const QString& ATabel, const QString& ACampuri, FieldType ATip, bool AVariabil,
                     int ASize, bool ANotNull, bool AAreDefault, const QString& ADefault,
                     const QVariant& AValoareUmplere, bool AUmple, int AScale = 0);
// As AdaugaCampTabel; a column that the server reports as existing counts as added.
bool AdaugaCampTabelDacaLipseste(const std::vector<FieldDef>& ACampuriTabel, ServerType AServerType,
                                 DbConnection& ADb, const QString& ATabel, const QString& ACampuri,
                                 FieldType ATip, bool AVariabil, int ASize, bool ANotNull, bool AAreDefault,
                                 const QString& ADefault, const QVariant& AValoareUmplere, bool AUmple,
                                 int AScale = 0);
// Whether a column of the current type and size must change to become the new one.
bool TrebuieModificatCamp(const FieldDef& ACurent, FieldType ATipNou, int ASizeNou);
// True when the column was changed. ACampuriTabel may be null (then the change always runs).
bool ModificaCampTabel(const std::vector<FieldDef>* ACampuriTabel, ServerType AServerType, DbConnection& ADb,
                       const QString& ATabel, const QString& ACamp, FieldType ATipNou, bool AVariabil,
                       int ASize, bool ANotNull, bool AAreDefault, const QString& ADefault,
                       const TProcRefaTabel& ARefaTabel = {}, bool AForteaza = false, int AScale = 0);
void RefaTabelPrinTemp(ServerType AServerType, DbConnection& ADb, const TProcRefaTabel& ARefaTabel,
                       const QString& ATabel);

} // namespace zr
