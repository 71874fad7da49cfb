#pragma once

// Row-level access for the administrator's grids: tables read whole into in-memory tables,
// rows written back by their key, the few structure checks the admin tool makes at start.
// Table names come from the connection's table names and column names from the table itself;
// values always travel as bound parameters.
#include "platform/db/DbConnection.h"

#include <QString>
#include <QStringList>
#include <QVariant>

namespace zr {

class ClientDataSet;
class TZRConnection;

// "SELECT * FROM <table>" into the set (the set keeps its order when the fields allow it).
void CitesteTabelAdmin(DbConnection& ADb, const QString& ATabel, ClientDataSet& ASet);

// Writes the set's current record (being posted) to the table: an insert when the set is
// inserting, else an update, of the fields the edit changed, of the row whose key field held
// the record's old value. Only the fields listed in AColoane (all fields when empty) are
// written. Raises EDatabaseError.
void ScrieRandAdmin(DbConnection& ADb, const QString& ATabel, const QString& ACheie, ClientDataSet& ASet,
                    const QStringList& AColoane = {});
// Deletes the row of the set's current record by its key.
void StergeRandAdmin(DbConnection& ADb, const QString& ATabel, const QString& ACheie, ClientDataSet& ASet);

// The stations table lacked "BlocarePeUtilizator" and got it. The column test ignores case.
bool AdaugaCampBlocarePeUtilizator(TZRConnection& AConn);

// Gives a new database its first "admin" operator with that password; false (and nothing
// written) when a user named "admin" in any letter case already exists.
bool CreeazaPrimulAdmin(TZRConnection& AConn, const QString& AParola);

// The rows of a yearly log table, at most ALimita of them, the newest first.
void CitesteLogAdmin(TZRConnection& AConn, int AAn, int ALimita, ClientDataSet& ASet);
// Orders whose export to the outside production system failed (status 500).
void CitesteExporturiEsuate(TZRConnection& AConn, ClientDataSet& ASet);

} // namespace zr
