/*
 * Builds SQL text for MySQL, SQL Server, PostgreSQL and SQLite and runs it to manage indexes and
 * columns. The functions that return SQL text use no connection; those that take a DbConnection
 * get their DDL from them and execute it. Names are pasted into that DDL unquoted, so the
 * identifier checks come first and throw before a statement runs, while default values become
 * quoted literals and the fill value is bound as a parameter. A column type goes from FieldType
 * through Fel to the dialect's type name, with kNecunoscut for what has none. The dialect mostly
 * comes as an argument but index lookup asks the connection for it, so the two must agree.
 */
#include "foundation/FunctiiGeneraleBD.h"

#include "foundation/FunctiiGenerale.h"
#include "foundation/QKDefs.h"
#include "platform/Exceptions.h"
#include "platform/db/DbCatalog.h"
#include "platform/db/DbConnection.h"

namespace zr {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Compared by code value so that accented letters are refused, which QChar::isLetter would accept.
// The underscore counts as a letter, so a name may begin with it.
bool esteLitera(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || u == u'_';
}

bool esteCifra(QChar c) {
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

bool sameText(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The comparison ignores case, so a list that holds "Client_Cod" also contains "client_cod".
bool contineText(const QStringList& lista, const QString& text) {
    for (const QString& s : lista)
        if (sameText(s, text))
            return true;
    return false;
}

// Groups the field types that share a column type, so the dialect functions have fewer cases to
// handle. Altul stands for the types that cannot be created and end as kNecunoscut.
enum class Fel {
    Ansi,
    Wide,
    Memo,
    WideMemo,
    Small,
    Int,
    Bool,
    Real,
    Date,
    DateTime,
    Blob,
    AutoInc,
    Large,
    Altul
};

// Float and BCD fall together here because the size, not the field type, later decides between an
// exact and a floating-point column. Guid counts as text and therefore needs a size from the
// caller.
Fel felDe(FieldType t) {
    switch (t) {
    case FieldType::String:
    case FieldType::FixedChar:
    case FieldType::Guid:
        return Fel::Ansi;
    case FieldType::WideString:
        return Fel::Wide;
    case FieldType::Memo:
        return Fel::Memo;
    case FieldType::WideMemo:
        return Fel::WideMemo;
    case FieldType::SmallInt:
        return Fel::Small;
    case FieldType::Integer:
        return Fel::Int;
    case FieldType::Boolean:
        return Fel::Bool;
    case FieldType::Float:
    case FieldType::BCD:
        return Fel::Real;
    case FieldType::Date:
        return Fel::Date;
    case FieldType::DateTime:
        return Fel::DateTime;
    case FieldType::VarBytes:
    case FieldType::Blob:
        return Fel::Blob;
    case FieldType::AutoInc:
        return Fel::AutoInc;
    case FieldType::LargeInt:
        return Fel::Large;
    default:
        return Fel::Altul;
    }
}

// A marker instead of an exception: AdaugaCampTabel and ModificaCampTabel compare the type with it
// and throw before they change the table.
const QString kNecunoscut = QStringLiteral("???");

// The limits are the capacities of TEXT (2^16-1 bytes) and MEDIUMTEXT (2^24-1 bytes). A size of
// 70000 gives MEDIUMTEXT, and a memo without a size (0) gives TEXT.
QString textMySQL(int size) {
    if (size <= 65535)
        return QStringLiteral("TEXT");
    if (size <= 16777215)
        return QStringLiteral("MEDIUMTEXT");
    return QStringLiteral("LONGTEXT");
}

// The common part of PostgreSQL and SQLite for texts. A size below 1 has no VARCHAR form.
QString textPgLite(int size) {
    // So 5000 still gives VARCHAR(5000), while 5001 and 0 both give TEXT.
    if (size > 5000 || size < 1)
        return QStringLiteral("TEXT");
    return QStringLiteral("VARCHAR(%1)").arg(size);
}

// For example "NUMERIC", 18 and 2 give NUMERIC(18,2); size is the total number of digits and scale
// those after the point.
QString zecimal(const char* nume, int size, int scale) {
    return QStringLiteral("%1(%2,%3)").arg(QLatin1String(nume)).arg(size).arg(scale);
}

// What differs between the dialects for the column types that do not hold text.
struct NumeTipuri {
    // The four TipCampSQL_ functions fill this struct by position, so a field added or moved here
    // must be added or moved in each of them.
    const char* zecimal;
    const char* real;
    const char* dataOra;
    const char* blob;
    const char* autoInc;
    const char* mare;
};

QString tipNetext(const NumeTipuri& n, Fel f, int ASize, int AScale) {
    switch (f) {
    case Fel::Small:
        return QStringLiteral("SMALLINT");
    case Fel::Int:
        return QStringLiteral("INTEGER");
    case Fel::Bool:
        // A Boolean is stored as one character of text, which is why TrebuieModificatCamp accepts
        // a text column of size 1 in its place.
        return QStringLiteral("VARCHAR(1)");
    case Fel::Real:
        // From 3 digits up the size is taken as a precision: 10 and 2 give DECIMAL(10,2) on MySQL.
        // A smaller size, such as 0, means that none was given, and the floating-point type is
        // used.
        return ASize >= 3 ? zecimal(n.zecimal, ASize, AScale) : QString::fromLatin1(n.real);
    case Fel::Date:
        return QStringLiteral("DATE");
    case Fel::DateTime:
        return QString::fromLatin1(n.dataOra);
    case Fel::Blob:
        return QString::fromLatin1(n.blob);
    case Fel::AutoInc:
        return QString::fromLatin1(n.autoInc);
    case Fel::Large:
        return QString::fromLatin1(n.mare);
    // The callers handle the text kinds before they come here. Naming them instead of using a
    // default lets the compiler warn when a new Fel value is not handled.
    case Fel::Ansi:
    case Fel::Wide:
    case Fel::Memo:
    case Fel::WideMemo:
    case Fel::Altul:
        break;
    }
    return kNecunoscut;
}

// PostgreSQL and SQLite store text alike.
QString tipPgLite(const NumeTipuri& n, FieldType ATip, int ASize, int AScale) {
    const Fel f = felDe(ATip);
    switch (f) {
    case Fel::Ansi:
    case Fel::Wide:
        return textPgLite(ASize);
    case Fel::Memo:
    case Fel::WideMemo:
        return QStringLiteral("TEXT");
    default:
        return tipNetext(n, f, ASize, AScale);
    }
}

} // namespace

// ---- identifiers and literals ----------------------------------------------------------------

bool EsteIdentificatorSimplu(const QString& ANume) {
    // The empty test has to stay first, because front() may not be called on an empty string.
    if (ANume.isEmpty() || ANume.size() > 64 || !esteLitera(ANume.front()))
        return false;
    for (QChar c : ANume)
        if (!esteLitera(c) && !esteCifra(c))
            return false;
    return true;
}

bool EsteNumeTabelSimplu(const QString& ANume) {
    // split keeps empty parts, so "a..b", ".a" and an empty name are refused through the part that
    // is empty.
    const QStringList parti = ANume.split(u'.');
    // Three parts are enough for database, schema and table, as in "Firma.dbo.Client".
    if (parti.size() > 3)
        return false;
    for (const QString& p : parti)
        if (!EsteIdentificatorSimplu(p))
            return false;
    return true;
}

void VerificaIdentificatorSimplu(const QString& ANume) {
    if (!EsteIdentificatorSimplu(ANume))
        throw EDoNotSendException(
            QStringLiteral(
                "Numele \"%1\" nu poate fi folosit in baza de date: sunt permise doar litere, cifre "
                "si _, incepand cu o litera (cel mult 64 de caractere).")
                .arg(ANume));
}

void VerificaNumeTabelSimplu(const QString& ANume) {
    if (!EsteNumeTabelSimplu(ANume))
        throw EDoNotSendException(
            QStringLiteral(
                "Numele de tabel \"%1\" nu poate fi folosit in baza de date: sunt permise doar litere, "
                "cifre, _ si punctul dintre baza de date si tabel.")
                .arg(ANume));
}

// Doubling the quote keeps it inside the literal: O'Neil becomes 'O''Neil'. The result includes
// the outer quotes, so callers must not add their own.
QString TextLiteralSQL(ServerType AServerType, const QString& AText) {
    QString t = AText;
    // MySQL in its default mode reads a backslash as an escape character, so a text ending in one
    // would otherwise swallow the closing quote. The other servers take it as an ordinary
    // character, and doubling it there would change the value.
    if (AServerType == ServerType::MySQL)
        t.replace(u'\\', QStringLiteral("\\\\"));
    t.replace(u'\'', QStringLiteral("''"));
    return u'\'' + t + u'\'';
}

// Cuts at the last point, so both "Firma.dbo.Client" and "Firma.Client" give "Client"; a name
// without a point comes back unchanged.
QString NumeTabelFaraPrefix(const QString& ATabel) {
    const qsizetype p = ATabel.lastIndexOf(u'.');
    return p < 0 ? ATabel : ATabel.mid(p + 1);
}

// ---- dialect ---------------------------------------------------------------------------------

QString SqlNow(ServerType AServerType) {
    return AServerType == ServerType::SQLServer ? QStringLiteral("GETDATE()") : QStringLiteral("NOW()");
}

// Belongs right after SELECT, while the text of SqlLimit1 belongs at the end of the query. A
// statement can include both, since at most one of them is not empty for a given server.
QString SqlTop1(ServerType AServerType) {
    return AServerType == ServerType::SQLServer ? QStringLiteral("TOP (1)") : QString();
}

QString SqlLimit1(ServerType AServerType) {
    return AServerType == ServerType::MySQL || AServerType == ServerType::PostgreSQL
               ? QStringLiteral("LIMIT 1")
               : QString();
}

QString DataOraSQLPentru(ServerType AServerType, const QDateTime& ADataOra, bool ACuOra) {
    if (AServerType != ServerType::SQLServer)
        return ACuOra ? DataOraSQL(true, ADataOra) : DataSQL(ADataOra);
    // Dates up to the end of 1900 count as no date: 1900-12-31 gives NULL without quotes,
    // 1901-01-01 gives '19010101'.
    if (!ADataOra.isValid() || ADataOra.date().year() <= 1900)
        return QStringLiteral("NULL");
    const QDate d = ADataOra.date();
    // SQL Server reads a date without separators the same way under every language and date-format
    // setting, which is not so for 2024-03-05. With the time, 5 March 2024 14:07:09 becomes
    // '20240305 14:07:09'; milliseconds are dropped.
    QString s = QStringLiteral("%1%2%3")
                    .arg(d.year(), 4, 10, QLatin1Char('0'))
                    .arg(d.month(), 2, 10, QLatin1Char('0'))
                    .arg(d.day(), 2, 10, QLatin1Char('0'));
    if (ACuOra) {
        const QTime t = ADataOra.time();
        s += QStringLiteral(" %1:%2:%3")
                 .arg(t.hour(), 2, 10, QLatin1Char('0'))
                 .arg(t.minute(), 2, 10, QLatin1Char('0'))
                 .arg(t.second(), 2, 10, QLatin1Char('0'));
    }
    return u'\'' + s + u'\'';
}

// ---- column types ----------------------------------------------------------------------------

QString TipCampSQL_MySQL(FieldType ATip, bool AVariabil, int ASize, int AScale) {
    static const NumeTipuri nume{"DECIMAL", "FLOAT", "DATETIME", "BLOB", "BIGINT AUTO_INCREMENT", "BIGINT"};
    // utf8mb4: the three-byte "utf8" cannot hold characters outside the BMP.
    static const QString latin1 = QStringLiteral(" CHARACTER SET latin1");
    static const QString utf8 = QStringLiteral(" CHARACTER SET utf8mb4");
    const Fel f = felDe(ATip);
    switch (f) {
    case Fel::Ansi:
    case Fel::Wide: {
        QString t;
        // CHAR holds at most 255 characters, so longer texts move to the TEXT family and AVariabil
        // no longer matters. A String of 40 with AVariabil gives VARCHAR(40) CHARACTER SET latin1;
        // a WideString of 300 gives TEXT CHARACTER SET utf8mb4.
        if (ASize > 255)
            t = textMySQL(ASize);
        else
            t = QStringLiteral("%1(%2)")
                    .arg(AVariabil ? QLatin1String("VARCHAR") : QLatin1String("CHAR"))
                    .arg(ASize);
        return t + (f == Fel::Ansi ? latin1 : utf8);
    }
    case Fel::Memo:
        return textMySQL(ASize) + latin1;
    case Fel::WideMemo:
        return textMySQL(ASize) + utf8;
    case Fel::Blob:
        // The blob types have the same capacities as the text types in textMySQL.
        if (ASize <= 65535)
            return QStringLiteral("BLOB");
        return ASize <= 16777215 ? QStringLiteral("MEDIUMBLOB") : QStringLiteral("LONGBLOB");
    default:
        return tipNetext(nume, f, ASize, AScale);
    }
}

QString TipCampSQL_SQLServer(FieldType ATip, int ASize, int AScale) {
    static const NumeTipuri nume{"DECIMAL",        "FLOAT",           "DATETIME",
                                 "VARBINARY(MAX)", "BIGINT IDENTITY", "BIGINT"};
    const Fel f = felDe(ATip);
    switch (f) {
    // 8000 is the largest length VARCHAR accepts on SQL Server before MAX is needed.
    case Fel::Ansi:
    case Fel::Memo:
        // A memo has no size of its own; VARCHAR(0) does not exist.
        return ASize > 8000 || ASize < 1 ? QStringLiteral("VARCHAR(MAX)")
                                         : QStringLiteral("VARCHAR(%1)").arg(ASize);
    // NVARCHAR takes two bytes for each unit, so its limit is half that of VARCHAR.
    case Fel::Wide:
    case Fel::WideMemo:
        return ASize > 4000 || ASize < 1 ? QStringLiteral("NVARCHAR(MAX)")
                                         : QStringLiteral("NVARCHAR(%1)").arg(ASize);
    default:
        return tipNetext(nume, f, ASize, AScale);
    }
}

// BIGSERIAL numbers the rows but creates no index, so AdaugaCampTabel adds one for such a column.
QString TipCampSQL_PostgreSQL(FieldType ATip, int ASize, int AScale) {
    static const NumeTipuri nume{"NUMERIC", "DOUBLE PRECISION", "TIMESTAMP WITH TIME ZONE",
                                 "BYTEA",   "BIGSERIAL",        "BIGINT"};
    return tipPgLite(nume, ATip, ASize, AScale);
}

// SQLite accepts AUTOINCREMENT only on an INTEGER PRIMARY KEY column, so the key is part of the
// type name here.
QString TipCampSQL_SQLite(FieldType ATip, int ASize, int AScale) {
    static const NumeTipuri nume{"NUMERIC", "REAL", "DATETIME", "BLOB", "INTEGER PRIMARY KEY AUTOINCREMENT",
                                 "INTEGER"};
    return tipPgLite(nume, ATip, ASize, AScale);
}

// AVariabil reaches MySQL only; the other dialects declare fixed and variable texts alike. An
// unknown server gives kNecunoscut for every field type.
QString TipCampSQL(ServerType AServerType, FieldType ATip, bool AVariabil, int ASize, int AScale) {
    switch (AServerType) {
    case ServerType::MySQL:
        return TipCampSQL_MySQL(ATip, AVariabil, ASize, AScale);
    case ServerType::SQLServer:
        return TipCampSQL_SQLServer(ATip, ASize, AScale);
    case ServerType::PostgreSQL:
        return TipCampSQL_PostgreSQL(ATip, ASize, AScale);
    case ServerType::SQLite:
        return TipCampSQL_SQLite(ATip, ASize, AScale);
    case ServerType::Unknown:
        break;
    }
    return kNecunoscut;
}

// ---- metadata --------------------------------------------------------------------------------

void ListaTabeleBD(DbConnection& ADb, const QString& ANume, const QString& APrefix, QStringList& ALista) {
    ALista.clear();
    const ServerType t = ADb.serverType();
    // For other servers the list stays empty, which means that nothing was read, not that the
    // database has no tables.
    if (t != ServerType::MySQL && t != ServerType::SQLServer && t != ServerType::PostgreSQL)
        return;
    for (const QString& n : catalogTables(ADb, ANume)) {
        // The prefix is put in front exactly as given, so it must bring its own separator, such as
        // "Firma.".
        const QString nume = APrefix + n;
        if (!contineText(ALista, nume))
            ALista.append(nume);
    }
}

// Splits a table name into the parts under which the catalog is searched. On SQL Server
// "Firma.dbo.Client" and "Firma.Client" both give catalog Firma, schema dbo and table Client; on
// PostgreSQL "arhiva.client" gives schema arhiva in the connection's own database.
LocTabel LocTabelPentruIndecsi(ServerType AServerType, const QString& ATabel, const QString& ABazaConexiune,
                               const QString& ASchemaConexiune) {
    const qsizetype p = ATabel.lastIndexOf(u'.');
    const QString inainte = p < 0 ? QString() : ATabel.left(p);
    // The connection's database is the starting value and stays unless a prefix names another one;
    // on PostgreSQL it stays in every case, since the prefix there is a schema.
    LocTabel loc{ABazaConexiune, QString(), NumeTabelFaraPrefix(ATabel)};
    switch (AServerType) {
    case ServerType::PostgreSQL:
        // Without a prefix: the schema the connection searches first.
        loc.schema = p >= 0 ? inainte : ASchemaConexiune;
        if (loc.schema.isEmpty())
            loc.schema = QStringLiteral("public");
        break;
    case ServerType::SQLServer:
        if (p >= 0) {
            loc.catalog = inainte;
            // Removes the four characters of ".dbo", because the schema is set separately below.
            if (loc.catalog.endsWith(QLatin1String(".dbo"), Qt::CaseInsensitive))
                loc.catalog.chop(4);
        }
        loc.schema = QStringLiteral("dbo");
        break;
    // MySQL has no schema level between database and table, so the prefix is the catalog and the
    // schema stays empty.
    default:
        if (p >= 0)
            loc.catalog = inainte;
        break;
    }
    return loc;
}

void ListaIndecsiTabel(DbConnection& ADb, const QString& ATabel, QStringList& ALista) {
    ALista.clear();
    const ServerType t = ADb.serverType();
    // As in ListaTabeleBD, the list stays empty for the other servers, so ExistaIndex finds
    // nothing there unless its caller passes a list.
    if (t != ServerType::MySQL && t != ServerType::SQLServer && t != ServerType::PostgreSQL)
        return;
    const LocTabel loc = LocTabelPentruIndecsi(t, ATabel, ADb.settings().database, ADb.settings().schema);
    for (const QString& n : catalogIndexes(ADb, loc.catalog, loc.schema, loc.tabel))
        if (!contineText(ALista, n))
            ALista.append(n);
}

// Index names share one namespace per schema in PostgreSQL and per database in SQLite, so the
// table name is put in front: table "Firma.Client" with index "Cod" gives "Client_Cod". MySQL
// keeps them per table and gets "Cod". Creating, dropping and looking up must all use this name,
// or an existing index is not found.
QString NumeIndexPeServer(ServerType AServerType, const QString& ATabel, const QString& AIndex) {
    if (AServerType == ServerType::SQLServer || AServerType == ServerType::PostgreSQL ||
        AServerType == ServerType::SQLite)
        return NumeTabelFaraPrefix(ATabel) + u'_' + AIndex;
    return AIndex;
}

bool ExistaIndex(DbConnection& ADb, const QString& ATabel, const QString& AIndex,
                 const QStringList* AIndecsi) {
    QStringList citita;
    // A list from the caller is trusted to be current and to hold the names as the server has
    // them; it saves one catalog query for each index checked.
    if (!AIndecsi) {
        try {
            ListaIndecsiTabel(ADb, ATabel, citita);
        } catch (const EDatabaseError&) {
            // A failed reading is tried once more on a reopened connection. An error from the
            // second reading, or from the reopening, reaches the caller.
            ADb.close();
            ADb.open();
            ListaIndecsiTabel(ADb, ATabel, citita);
        }
        AIndecsi = &citita;
    }
    return contineText(*AIndecsi, NumeIndexPeServer(ADb.serverType(), ATabel, AIndex));
}

bool ExistaBazaDeDate(DbConnection& ADb, const QString& ANume) {
    return databaseExists(ADb, ANume);
}

bool ExistaSchema(DbConnection& ADb, const QString& ACatalog, const QString& ASchema) {
    return schemaExists(ADb, ACatalog, ASchema);
}

// ---- DDL text --------------------------------------------------------------------------------

QStringList ImparteNumeCampuri(const QString& ACampuri) {
    QStringList campuri;
    QString curent;
    // The added semicolon closes the last name, which would otherwise be lost. "Cod; Nume,,Data"
    // gives Cod, Nume and Data: spaces around names and empty parts are dropped.
    for (QChar c : ACampuri + u';') {
        if (c == u';' || c == u',') {
            const QString n = curent.trimmed();
            if (!n.isEmpty()) {
                // Checked after trimming, so a space inside a name still fails: "Nume DESC"
                // throws.
                VerificaIdentificatorSimplu(n);
                campuri.append(n);
            }
            curent.clear();
        } else {
            curent += c;
        }
    }
    return campuri;
}

QString SqlCreeazaIndex(ServerType AServerType, const QString& ATabel, const QString& AIndex,
                        const QString& AColoane, bool AUnic, bool AIgnora) {
    VerificaNumeTabelSimplu(ATabel);
    VerificaIdentificatorSimplu(AIndex);
    // The column list is put together again from the checked names, so the caller's raw text does
    // not reach the statement.
    const QString coloane = ImparteNumeCampuri(AColoane).join(u',');
    // No column is left only when AColoane holds nothing but separators and spaces. Such a text is
    // not an identifier, so this call throws.
    if (coloane.isEmpty())
        VerificaIdentificatorSimplu(AColoane);
    const QString nume = NumeIndexPeServer(AServerType, ATabel, AIndex);
    // Two valid names can be too long once joined: a table of 40 characters and an index of 30
    // give 71, over the limit of 64.
    VerificaIdentificatorSimplu(nume);
    // AIgnora has an effect only here. With IGNORE, MySQL drops the rows that repeat a unique key
    // instead of failing.
    if (AServerType == ServerType::MySQL)
        return (AIgnora ? QStringLiteral("ALTER IGNORE TABLE ") : QStringLiteral("ALTER TABLE ")) + ATabel +
               (AUnic ? QStringLiteral(" ADD UNIQUE KEY ") : QStringLiteral(" ADD KEY ")) + nume +
               QStringLiteral(" (") + coloane + QStringLiteral(") ;");
    return (AUnic ? QStringLiteral("CREATE UNIQUE INDEX ") : QStringLiteral("CREATE INDEX ")) + nume +
           QStringLiteral(" ON ") + ATabel + QStringLiteral(" (") + coloane + QStringLiteral(");");
}

QString SqlStergeIndex(ServerType AServerType, const QString& ATabel, const QString& AIndex) {
    VerificaNumeTabelSimplu(ATabel);
    VerificaIdentificatorSimplu(AIndex);
    const QString nume = NumeIndexPeServer(AServerType, ATabel, AIndex);
    switch (AServerType) {
    case ServerType::PostgreSQL: {
        // The index lives in the table's schema.
        const qsizetype p = ATabel.lastIndexOf(u'.');
        // The prefix is kept with its point, so "arhiva.client" and index "Cod" give DROP INDEX
        // arhiva.client_Cod.
        return QStringLiteral("DROP INDEX ") + (p < 0 ? QString() : ATabel.left(p + 1)) + nume;
    }
    case ServerType::SQLite:
        return QStringLiteral("DROP INDEX ") + nume;
    // MySQL and SQL Server look an index up within its table, so the statement must name the table
    // too.
    default:
        return QStringLiteral("DROP INDEX ") + nume + QStringLiteral(" ON ") + ATabel;
    }
}

QStringList SqlAdaugaCampTabel(ServerType AServerType, const QString& ATabel, const QStringList& ACampuri,
                               const QString& ATipColoana, bool AAutoInc, bool ANotNull, bool AAreDefault,
                               const QString& ADefault) {
    VerificaNumeTabelSimplu(ATabel);
    for (const QString& c : ACampuri)
        VerificaIdentificatorSimplu(c);
    const QString def = QStringLiteral(" DEFAULT ") + TextLiteralSQL(AServerType, ADefault);
    const QString nn = ANotNull ? QStringLiteral(" NOT NULL") : QString();
    QStringList out;
    switch (AServerType) {
    case ServerType::MySQL:
    // These two servers take several ADD clauses in one ALTER TABLE, so the result is a single
    // statement whatever the number of columns.
    case ServerType::PostgreSQL: {
        const bool my = AServerType == ServerType::MySQL;
        QStringList parti;
        for (const QString& c : ACampuri) {
            QString s = QStringLiteral("ADD ") + c + u' ' + ATipColoana + nn;
            // MySQL refuses a literal default on its TEXT types; searching for "TEXT" also finds
            // MEDIUMTEXT and LONGTEXT.
            if (AAreDefault && (!my || !ATipColoana.toUpper().contains(QLatin1String("TEXT"))))
                s += def;
            // MySQL requires an AUTO_INCREMENT column to be a key, so the key must come in the
            // same statement as the column.
            if (my && AAutoInc)
                s += QStringLiteral(", ADD KEY ") + c + QStringLiteral(" (") + c + u')';
            parti.append(s);
        }
        // Without columns there would be only a bare ALTER TABLE, so the list stays empty.
        if (!parti.isEmpty())
            out.append(QStringLiteral("ALTER TABLE ") + ATabel + kCrLf + parti.join(u',' + kCrLf));
        break;
    }
    case ServerType::SQLServer:
    case ServerType::SQLite:
        // One statement for each column, since SQLite adds a single column per ALTER TABLE.
        for (const QString& c : ACampuri) {
            QString s = QStringLiteral("ALTER TABLE ") + ATabel + kCrLf + QStringLiteral("ADD ") + c + u' ' +
                        ATipColoana + nn;
            // SQL Server cannot add a NOT NULL column to a table with rows unless it has a default
            // to fill them with, so ADefault is used there even when AAreDefault is not set.
            if (AAreDefault || (ANotNull && AServerType == ServerType::SQLServer))
                s += def;
            out.append(s);
        }
        break;
    case ServerType::Unknown:
        break;
    }
    return out;
}

QString SqlUmpleCampuri(const QString& ATabel, const QStringList& ACampuri) {
    VerificaNumeTabelSimplu(ATabel);
    QStringList set;
    for (const QString& c : ACampuri) {
        VerificaIdentificatorSimplu(c);
        // All columns refer to the same parameter, named "1", so one bound value fills them all.
        // There is no WHERE, so every row of the table is overwritten.
        set.append(c + QStringLiteral("=:1"));
    }
    return QStringLiteral("UPDATE ") + ATabel + kCrLf + QStringLiteral("SET ") + set.join(u',' + kCrLf);
}

QStringList SqlModificaCampTabel(ServerType AServerType, const QString& ATabel, const QString& ACamp,
                                 const QString& ATipColoana, bool ANotNull, bool AAreDefault,
                                 const QString& ADefault) {
    VerificaNumeTabelSimplu(ATabel);
    VerificaIdentificatorSimplu(ACamp);
    const QString alter = QStringLiteral("ALTER TABLE ") + ATabel;
    const QString def = TextLiteralSQL(AServerType, ADefault);
    QStringList out;
    switch (AServerType) {
    // MODIFY replaces the whole column definition: a NOT NULL or default left out of the statement
    // is lost, even if the column had it before.
    case ServerType::MySQL: {
        QString s = alter + QStringLiteral(" MODIFY ") + ACamp + u' ' + ATipColoana;
        if (ANotNull)
            s += QStringLiteral(" NOT NULL");
        if (AAreDefault)
            s += QStringLiteral(" DEFAULT ") + def;
        out.append(s);
        break;
    }
    case ServerType::SQLServer:
        // The type change must stay first and the default second, because ModificaCampTabel picks
        // the two statements by position.
        out.append(alter + QStringLiteral(" ALTER COLUMN ") + ACamp + u' ' + ATipColoana +
                   (ANotNull ? QStringLiteral(" NOT NULL") : QString()));
        if (AAreDefault)
            // Constraint names are unique per schema: the table's name keeps them apart.
            out.append(alter + QStringLiteral(" ADD CONSTRAINT ") + NumeTabelFaraPrefix(ATabel) + u'_' +
                       ACamp + QStringLiteral("_def DEFAULT ") + def + QStringLiteral(" FOR ") + ACamp);
        break;
    case ServerType::PostgreSQL: {
        // PostgreSQL changes type, nullability and default separately. The last two are either set
        // or dropped, so the column ends up as the arguments say, whatever it was before.
        const QString col = alter + QStringLiteral(" ALTER COLUMN ") + ACamp;
        // USING: a text column becomes a number or date where its values allow it.
        out.append(col + QStringLiteral(" TYPE ") + ATipColoana + QStringLiteral(" USING ") + ACamp +
                   QStringLiteral("::") + ATipColoana);
        out.append(col + (ANotNull ? QStringLiteral(" SET NOT NULL") : QStringLiteral(" DROP NOT NULL")));
        out.append(col +
                   (AAreDefault ? QStringLiteral(" SET DEFAULT ") + def : QStringLiteral(" DROP DEFAULT")));
        break;
    }
    // SQLite cannot change the type of an existing column; ModificaCampTabel rebuilds the table
    // instead of asking for statements here.
    default:
        break;
    }
    return out;
}

// ---- DDL -------------------------------------------------------------------------------------

bool CreeazaIndex(ServerType AServerType, DbConnection& ADb, const QString& ATabel, const QString& AIndex,
                  const QString& AColoane, bool AUnic, QStringList* AIndecsi, bool ARecreeaza, bool AIgnora) {
    // Built before the lookup so that a bad name throws while the existing index is still in
    // place, not after it was dropped.
    const QString sql = SqlCreeazaIndex(AServerType, ATabel, AIndex, AColoane, AUnic, AIgnora);
    if (ExistaIndex(ADb, ATabel, AIndex, AIndecsi)) {
        // False means that the index was there and was left as it is, without comparing its
        // columns or uniqueness with those asked for.
        if (!ARecreeaza)
            return false;
        ADb.exec(SqlStergeIndex(AServerType, ATabel, AIndex));
    }
    ADb.exec(sql);
    // Keeps the caller's list current, so that further calls with the same list find the new
    // index.
    if (AIndecsi)
        AIndecsi->append(NumeIndexPeServer(AServerType, ATabel, AIndex));
    return true;
}

bool AdaugaCampTabel(const std::vector<FieldDef>& ACampuriTabel, ServerType AServerType, DbConnection& ADb,
                     const QString& ATabel, const QString& ACampuri, FieldType ATip, bool AVariabil,
                     int ASize, bool ANotNull, bool AAreDefault, const QString& ADefault,
                     const QVariant& AValoareUmplere, bool AUmple, int AScale) {
    const QStringList campuri = ImparteNumeCampuri(ACampuri);
    if (campuri.isEmpty())
        return false;
    // Only the first name is looked up: the columns are treated as a group that is added together,
    // and if the first exists none is added.
    for (const FieldDef& f : ACampuriTabel)
        if (sameFieldName(f.Name, campuri.front()))
            return false;
    const QString tip = TipCampSQL(AServerType, ATip, AVariabil, ASize, AScale);
    if (tip == kNecunoscut)
        throw EDoNotSendException(
            QStringLiteral("Tipul campului %1 nu poate fi creat in baza de date.").arg(campuri.front()));
    const bool autoInc = ATip == FieldType::AutoInc;
    for (const QString& s :
         SqlAdaugaCampTabel(AServerType, ATabel, campuri, tip, autoInc, ANotNull, AAreDefault, ADefault))
        ADb.exec(s);
    if (AServerType == ServerType::Unknown)
        return true;
    // Runs after the columns exist and binds the value under the name that SqlUmpleCampuri writes
    // as ":1".
    if (AUmple)
        ADb.exec(SqlUmpleCampuri(ATabel, campuri), {{QStringLiteral("1"), AValoareUmplere}});
    // MySQL got its key in the ALTER TABLE and SQLite's type name includes one, so only these two
    // need an index. It is named after the column: "Id" in table "Client" gives Client_Id.
    if (autoInc && (AServerType == ServerType::SQLServer || AServerType == ServerType::PostgreSQL))
        for (const QString& c : campuri)
            CreeazaIndex(AServerType, ADb, ATabel, c, c, false);
    return true;
}

bool AdaugaCampTabelDacaLipseste(const std::vector<FieldDef>& ACampuriTabel, ServerType AServerType,
                                 DbConnection& ADb, const QString& ATabel, const QString& ACampuri,
                                 FieldType ATip, bool AVariabil, int ASize, bool ANotNull, bool AAreDefault,
                                 const QString& ADefault, const QVariant& AValoareUmplere, bool AUmple,
                                 int AScale) {
    try {
        return AdaugaCampTabel(ACampuriTabel, AServerType, ADb, ATabel, ACampuri, ATip, AVariabil, ASize,
                               ANotNull, AAreDefault, ADefault, AValoareUmplere, AUmple, AScale);
    } catch (const EDatabaseDuplicateColumn&) {
        // The server reports that the column exists although ACampuriTabel did not show it, for
        // instance when that list was read earlier. This counts as success, but the steps after
        // the failed statement, such as filling, are not done.
        return true;
    }
}

namespace {

// Memo types do not count, since the callers compare a length of one character.
bool esteText(FieldType t) {
    return t == FieldType::String || t == FieldType::WideString || t == FieldType::FixedChar;
}

// Size as the caller gives it: digits for exact numbers, characters for texts.
int marimeCurenta(const FieldDef& f) {
    // For a DECIMAL(18,2) column this is 18, the same number that TipCampSQL receives as ASize, so
    // the two can be compared.
    return f.DataType == FieldType::BCD || f.DataType == FieldType::FMTBcd ? f.Precision : f.Size;
}

} // namespace

bool TrebuieModificatCamp(const FieldDef& ACurent, FieldType ATipNou, int ASizeNou) {
    const FieldType cur = ACurent.DataType;
    const int marime = marimeCurenta(ACurent);
    // A size below 1 means that it is not known and is not compared. A String going from 40 to 60
    // counts as changed. Booleans are left out because their stored length of 1 says nothing about
    // the size in the arguments.
    const bool schimbaMarime =
        cur != FieldType::Boolean && ATipNou != FieldType::Boolean && marime >= 1 && marime != ASizeNou;
    // The order of the cases matters: real numbers first, then the pairs with a Boolean on one
    // side, then plain inequality. A text column of size 1 and a Boolean are the same column in
    // the database, so going from one to the other is no type change, while Integer to Boolean is.
    bool schimbaTip;
    const bool curReal = cur == FieldType::Float || cur == FieldType::BCD;
    // Float and BCD replace each other freely, as felDe maps both to one kind; a different size
    // still triggers the change.
    if (curReal)
        schimbaTip = ATipNou != FieldType::Float && ATipNou != FieldType::BCD;
    else if (cur == FieldType::Boolean && ATipNou != FieldType::Boolean)
        schimbaTip = !(esteText(ATipNou) && ASizeNou == 1);
    else if (ATipNou == FieldType::Boolean)
        schimbaTip = !(esteText(cur) && ACurent.Size == 1);
    else
        schimbaTip = cur != ATipNou;
    return schimbaMarime || schimbaTip;
}

bool ModificaCampTabel(const std::vector<FieldDef>* ACampuriTabel, ServerType AServerType, DbConnection& ADb,
                       const QString& ATabel, const QString& ACamp, FieldType ATipNou, bool AVariabil,
                       int ASize, bool ANotNull, bool AAreDefault, const QString& ADefault,
                       const TProcRefaTabel& ARefaTabel, bool AForteaza, int AScale) {
    VerificaNumeTabelSimplu(ATabel);
    VerificaIdentificatorSimplu(ACamp);
    const FieldDef* curent = nullptr;
    if (ACampuriTabel)
        for (const FieldDef& f : *ACampuriTabel)
            if (sameFieldName(f.Name, ACamp)) {
                curent = &f;
                break;
            }
    // With a field list, the change is made only for a column that is listed and differs. Without
    // a list there is nothing to compare, so it goes ahead as if forced.
    if (!AForteaza && ACampuriTabel) {
        if (!curent || !TrebuieModificatCamp(*curent, ATipNou, ASize))
            return false;
    }
    if (curent) {
        // These two cases are skipped even when forced: a wide text column already of the asked
        // size serves for a String, and a blob stays as it is whatever its size.
        const bool latCaAnsi = curent->DataType == FieldType::WideString && ATipNou == FieldType::String &&
                               curent->Size == ASize;
        if (latCaAnsi || (curent->DataType == FieldType::Blob && ATipNou == FieldType::Blob))
            return false;
    }
    const QString tip = TipCampSQL(AServerType, ATipNou, AVariabil, ASize, AScale);
    if (tip == kNecunoscut)
        throw EDoNotSendException(
            QStringLiteral("Tipul campului %1 nu poate fi creat in baza de date.").arg(ACamp));
    switch (AServerType) {
    case ServerType::MySQL:
    case ServerType::PostgreSQL:
        for (const QString& s :
             SqlModificaCampTabel(AServerType, ATabel, ACamp, tip, ANotNull, AAreDefault, ADefault))
            ADb.exec(s);
        break;
    case ServerType::SQLServer: {
        const QStringList s =
            SqlModificaCampTabel(AServerType, ATabel, ACamp, tip, ANotNull, AAreDefault, ADefault);
        // An error here reaches the caller, unlike one from the default that follows: without the
        // new type the change has not been made.
        ADb.exec(s.front());
        if (s.size() > 1) {
            try {
                ADb.exec(s.at(1));
            } catch (const EDatabaseConnectionLost&) {
                // A lost connection must not be mistaken for a constraint that exists already, so
                // it has to be caught before the general handler below.
                throw;
            } catch (const EDatabaseError&) {
                // The default constraint is already there.
            }
        }
        break;
    }
    case ServerType::SQLite:
        // Only the callback knows the full definition of the table. The rebuilt column gets the
        // type the callback gives it, not the one computed above.
        if (!ARefaTabel)
            throw EDatabaseError(QStringLiteral("ModifyFieldOnlyToSQL for SQLite table \"%1\"").arg(ATabel));
        RefaTabelPrinTemp(AServerType, ADb, ARefaTabel, ATabel);
        break;
    case ServerType::Unknown:
        break;
    }
    return true;
}

void RefaTabelPrinTemp(ServerType AServerType, DbConnection& ADb, const TProcRefaTabel& ARefaTabel,
                       const QString& ATabel) {
    VerificaNumeTabelSimplu(ATabel);
    // The suffix follows the table part, so "Firma.Client" gives "Firma.Client_temp" in the same
    // database.
    const QString temp = ATabel + QStringLiteral("_temp");
    // Removes what an interrupted earlier run may have left, which would otherwise mix with or
    // block the new table.
    ADb.exec(QStringLiteral("DROP TABLE IF EXISTS ") + temp);
    // This call must leave the new table in place under the temporary name, since the next query
    // reads its columns.
    ARefaTabel(temp, AServerType, ADb, 1, 1);
    // The condition is false for every row, so the query returns the column names and no data.
    const DbResult nou = ADb.query(QStringLiteral("SELECT * FROM ") + temp + QStringLiteral(" WHERE 1=2"));
    const DbResult vechi =
        ADb.query(QStringLiteral("SELECT * FROM ") + ATabel + QStringLiteral(" WHERE 1=2"));
    QStringList coloane;
    // Only columns present in both tables are copied: those missing from the new definition lose
    // their data, and new ones get their default. Names that are not simple identifiers are left
    // out, as the list is pasted into the statement.
    for (const FieldDef& f : vechi.fields)
        if (nou.fieldIndex(f.Name) >= 0 && EsteIdentificatorSimplu(f.Name))
            coloane.append(f.Name);
    const QString lista = coloane.join(u',');
    // Both sides name their columns because the order in the new table may differ from the old
    // one.
    ADb.exec(QStringLiteral("INSERT INTO ") + temp + QStringLiteral(" (") + lista +
             QStringLiteral(") SELECT ") + lista + QStringLiteral(" FROM ") + ATabel);
    // Until the copy has succeeded the old table is the only one with the data, so it may be
    // dropped only at this point.
    ADb.exec(QStringLiteral("DROP TABLE ") + ATabel);
    // MySQL takes an unqualified new name as one in the current database and would move the table
    // there, so it gets the full name. The other servers expect the new name without a prefix.
    ADb.exec(QStringLiteral("ALTER TABLE ") + temp + QStringLiteral(" RENAME TO ") +
             (AServerType == ServerType::MySQL ? ATabel : NumeTabelFaraPrefix(ATabel)));
    // The second call, with 2 instead of 1, comes after the renaming, so it works on the table
    // under its final name and with its data already in place.
    ARefaTabel(ATabel, AServerType, ADb, 2, 1);
}

} // namespace zr
