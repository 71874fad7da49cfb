/*
 * Builds and runs the SQL behind the administrator's grids and a few statements on the
 * connection's own tables. Identifiers cannot be bound as parameters, so table names are checked
 * before they are joined into a statement, while cell values travel in SqlParams. A row write
 * chooses its statement from the set's state and compares old with current values, so it has to
 * run before the record is posted.
 */
#include "foundation/TabeleAdmin.h"

#include "foundation/FunctiiGeneraleBD.h"
#include "foundation/ZRConnection.h"
#include "platform/Exceptions.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbDataSet.h"

namespace zr {

namespace {

// Every name that reaches the text of a statement is checked, even those read from the
// server: a column name with a quote in it must never become SQL.
QStringList coloaneDeScris(ClientDataSet& ASet, const QStringList& AColoane) {
    // The result follows the set's field order and spelling, not those of AColoane; a requested
    // name with no matching field is dropped without an error.
    QStringList r;
    for (int i = 0; i < ASet.FieldCount(); ++i) {
        const QString n = ASet.Fields(i)->FieldName();
        if (!AColoane.isEmpty()) {
            bool cerut = false;
            for (const QString& c : AColoane)
                cerut = cerut || sameFieldName(c, n);
            if (!cerut)
                continue;
        }
        VerificaIdentificatorSimplu(n);
        r.append(n);
    }
    return r;
}

QVariant valoareCheie(ClientDataSet& ASet, const QString& ACheie, bool AVeche) {
    Field* f = ASet.FieldByName(ACheie);
    // When the old value is an invalid QVariant the current one is used, so the key condition
    // still gets a value.
    const QVariant v = AVeche ? f->OldValue() : f->Value();
    return v.isValid() ? v : f->Value();
}

} // namespace

void CitesteTabelAdmin(DbConnection& ADb, const QString& ATabel, ClientDataSet& ASet) {
    VerificaNumeTabelSimplu(ATabel);
    openQuery(ADb, ASet, QStringLiteral("SELECT * FROM ") + ATabel);
}

void ScrieRandAdmin(DbConnection& ADb, const QString& ATabel, const QString& ACheie, ClientDataSet& ASet,
                    const QStringList& AColoane) {
    VerificaNumeTabelSimplu(ATabel);
    VerificaIdentificatorSimplu(ACheie);
    const QStringList coloane = coloaneDeScris(ASet, AColoane);
    SqlParams p;
    if (ASet.State() == DataSetState::Insert) {
        QStringList nume, param;
        for (int i = 0; i < coloane.size(); ++i) {
            Field* f = ASet.FieldByName(coloane[i]);
            // A null field is left out of the INSERT, so the server applies the column's default,
            // or NULL when it has none.
            if (f->IsNull())
                continue;
            nume.append(coloane[i]);
            // Numbered by position in coloane, so skipped columns leave gaps: with three columns
            // and the second null, the text holds :p0,:p2 and each name still matches its value.
            const QString pn = QStringLiteral("p%1").arg(i);
            param.append(QLatin1Char(':') + pn);
            p.set(pn, f->Value());
        }
        if (nume.isEmpty())
            return;
        ADb.exec(QStringLiteral("INSERT INTO ") + ATabel + QStringLiteral(" (") +
                     nume.join(QLatin1Char(',')) + QStringLiteral(") VALUES (") +
                     param.join(QLatin1Char(',')) + QLatin1Char(')'),
                 p);
        return;
    }
    QStringList set;
    for (int i = 0; i < coloane.size(); ++i) {
        Field* f = ASet.FieldByName(coloane[i]);
        // Only what this edit changed: another administrator's change to the same row stays.
        const QVariant vechi = f->OldValue();
        // An invalid old value counts as a change. The null states are compared apart because a
        // null and an empty QString are equal in Qt: without that test, a text changed from NULL
        // to empty would not be written.
        if (vechi.isValid() && vechi == f->Value() && vechi.isNull() == f->IsNull())
            continue;
        const QString pn = QStringLiteral("p%1").arg(i);
        set.append(coloane[i] + QStringLiteral(" = :") + pn);
        p.set(pn, f->Value());
    }
    if (set.isEmpty())
        return;
    // The key may itself be among the edited columns, so the row is found by its old value:
    // changing key 5 to 7 sets the column to 7 where it is still 5.
    p.set(QStringLiteral("cheie"), valoareCheie(ASet, ACheie, true));
    ADb.exec(QStringLiteral("UPDATE ") + ATabel + QStringLiteral(" SET ") + set.join(QStringLiteral(", ")) +
                 QStringLiteral(" WHERE ") + ACheie + QStringLiteral(" = :cheie"),
             p);
}

void StergeRandAdmin(DbConnection& ADb, const QString& ATabel, const QString& ACheie, ClientDataSet& ASet) {
    VerificaNumeTabelSimplu(ATabel);
    VerificaIdentificatorSimplu(ACheie);
    ADb.exec(QStringLiteral("DELETE FROM ") + ATabel + QStringLiteral(" WHERE ") + ACheie +
                 QStringLiteral(" = :cheie"),
             {{QStringLiteral("cheie"), ASet.FieldByName(ACheie)->Value()}});
}

bool AdaugaCampBlocarePeUtilizator(TZRConnection& AConn) {
    const QString tabel = AConn.TblNames().Posturi;
    VerificaNumeTabelSimplu(tabel);
    // The condition 1=0 matches no row, so only the column definitions come back, whatever the
    // size of the table.
    const std::vector<FieldDef> campuri =
        AConn.ucDL().query(QStringLiteral("SELECT * FROM ") + tabel + QStringLiteral(" WHERE 1=0")).fields;
    for (const FieldDef& f : campuri)
        if (sameFieldName(f.Name, u"BlocarePeUtilizator"))
            return false;
    return AdaugaCampTabelDacaLipseste(campuri, AConn.ucDL().serverType(), AConn.ucDL(), tabel,
                                       QStringLiteral("BlocarePeUtilizator"), FieldType::String, false, 1,
                                       false, false, QString(), QVariant(), false);
}

bool CreeazaPrimulAdmin(TZRConnection& AConn, const QString& AParola) {
    const QString tabel = AConn.TblNames().Utilizatori;
    VerificaNumeTabelSimplu(tabel);
    DbConnection& db = AConn.ucDL();
    const QVariant exista = db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + tabel +
                                          QStringLiteral(" WHERE LOWER(UserName) = :u"),
                                      {{QStringLiteral("u"), QStringLiteral("admin")}});
    if (exista.toInt() > 0)
        return false;
    // MAX over an empty table gives NULL, which toInt turns into 0, so the first ID is 1; with a
    // highest ID of 7 the new one is 8.
    const int id = db.scalar(QStringLiteral("SELECT MAX(ID) FROM ") + tabel).toInt() + 1;
    db.exec(QStringLiteral("INSERT INTO ") + tabel +
                QStringLiteral(" (ID, UserName, Nume, Parola) VALUES (:id, :u, :n, :p)"),
            {{QStringLiteral("id"), id},
             {QStringLiteral("u"), QStringLiteral("admin")},
             {QStringLiteral("n"), QStringLiteral("Administrator")},
             {QStringLiteral("p"), AParola}});
    return true;
}

void CitesteLogAdmin(TZRConnection& AConn, int AAn, int ALimita, ClientDataSet& ASet) {
    // Each year has its own table: 2024 adds _2024 to the base name, and the joined name is what
    // gets checked.
    const QString tabel = AConn.TblNames().log + QStringLiteral("_%1").arg(AAn);
    VerificaNumeTabelSimplu(tabel);
    // Zero or a negative limit becomes 1. In both statements arg fills the lowest-numbered marker
    // first, so the limit takes %1 and the table %2, even where %2 stands earlier in the text.
    const int limita = ALimita > 0 ? ALimita : 1;
    // The limit is part of the statement: a year's log can hold millions of rows.
    const QString sql =
        AConn.ucDL().serverType() == ServerType::SQLServer
            ? QStringLiteral("SELECT TOP (%1) * FROM %2 ORDER BY ID DESC").arg(limita).arg(tabel)
            : QStringLiteral("SELECT * FROM %2 ORDER BY ID DESC LIMIT %1").arg(limita).arg(tabel);
    openQuery(AConn.ucDL(), ASet, sql);
}

void CitesteExporturiEsuate(TZRConnection& AConn, ClientDataSet& ASet) {
    const QString tabel = AConn.TblNames().IDUnicOferta;
    VerificaNumeTabelSimplu(tabel);
    openQuery(AConn.ucDL(), ASet,
              QStringLiteral("SELECT * FROM ") + tabel + QStringLiteral(" WHERE ExportQVXBrovax = :s"),
              {{QStringLiteral("s"), 500}});
}

} // namespace zr
