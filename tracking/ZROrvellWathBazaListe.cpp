// The watch's windows lists read straight from the yearly element tables.
#include "foundation/ZRConnection.h"
#include "platform/Exceptions.h"
#include "tracking/ZROrvellWathBaza.h"

#include <QRegularExpression>

namespace zr {

// The parts come without the word SELECT, which is added here. Two parts become one UNION ALL, so
// they must have matching columns, and AOrdine must name columns of the result without a table
// prefix. A limit of zero or less means the whole list.
QStringList TZROrvellWathBaza::SqlListaLimitata(ServerType ATip, const QStringList& APartiSelect,
                                                const QString& AOrdine, int ANrMax) {
    QStringList uniune;
    for (const QString& p : APartiSelect) {
        if (!uniune.isEmpty())
            uniune << QStringLiteral("UNION ALL");
        uniune << QStringLiteral("SELECT") << p;
    }
    QStringList sql;
    // The limit counts the rows of the whole list, and the order makes the same rows come back.
    if (ANrMax > 0 && ATip == ServerType::SQLServer) {
        // SQL Server takes its limit as TOP, and placed in one part of a union it would limit that
        // part alone. The union is therefore wrapped as L and limited from outside; other servers
        // get LIMIT after the order.
        sql << QStringLiteral("SELECT TOP (%1) * FROM (").arg(ANrMax) << uniune << QStringLiteral(") AS L")
            << QStringLiteral("ORDER BY ") + AOrdine;
        return sql;
    }
    sql << uniune << QStringLiteral("ORDER BY ") + AOrdine;
    if (ANrMax > 0)
        sql << QStringLiteral("LIMIT %1").arg(ANrMax);
    return sql;
}

void TZROrvellWathBaza::IncarcaFerCuTerm(TZRQuery& AQuery, const QDateTime& AAcum, const QDateTime& ADeLa,
                                         int ANrMax) {
    PregatesteFerCuTerm(AQuery, AAcum, ADeLa, ANrMax);
    AQuery.Open();
}

void TZROrvellWathBaza::PregatesteFerCuTerm(TZRQuery& AQuery, const QDateTime& AAcum, const QDateTime& ADeLa,
                                            int ANrMax) {
    TZRConnection& c = FdmOrvellC.ZRConn();
    QStringList parti;
    SqlParams par;
    // The list spans two yearly tables, the one of twelve months ago and the current one. The
    // older is left out if it does not exist; the current one is taken without a test, so its
    // absence shows as an error on opening.
    for (const QDateTime& d : {AAcum.addMonths(-12), AAcum}) {
        const QString fer = FdmOrvellC.NumeTabelFerestre(d);
        if (d != AAcum && !c.TableExists_Orvell(fer, false))
            continue;
        // Numbered by the parts added so far, not by year: with both tables the parameters are d0
        // and d1, and with only the current one it is d0. Both carry the same ADeLa.
        const QString p = QStringLiteral("d%1").arg(parti.size());
        // The outer joins keep a window that has no Termopane row or no order row, with NULL in
        // those columns. A window with two Termopane rows appears twice, which is why TermCodBare
        // is part of the order.
        parti << QStringLiteral(
                     "f.Locatie, f.IDUnicOferta, f.CodUnicElement, o.Nume, o.CodIntern, f.CodCicluProd, "
                     "f.Denumire, f.Culoare, t.CodBare AS TermCodBare, t.Locatie AS TermLocatie, "
                     "t.Denumire AS TermDenumire\nFROM ") +
                     fer + QStringLiteral(" AS f\nLEFT OUTER JOIN ") + FdmOrvellC.NumeTabelTermopane(d) +
                     QStringLiteral(" AS t\nON f.IDUnicOferta = t.IDUnicOferta AND f.CodUnicElement = "
                                    "t.CodUnicElement\nLEFT OUTER JOIN ") +
                     TDataModuleOrvellClient::NumeTabelOferte(d) +
                     QStringLiteral(" AS o\nON f.IDUnicOferta = o.IDUnicOferta\nWHERE f.Data>:") + p;
        par.set(p, ADeLa);
    }
    AQuery.ClearSQL();
    AQuery.SQL() = SqlListaLimitata(c.ucDL().serverType(), parti,
                                    QStringLiteral("IDUnicOferta, CodUnicElement, TermCodBare"), ANrMax);
    AQuery.Params() = par;
}

void TZROrvellWathBaza::IncarcaFerNescanate(TZRQuery& AQuery, const QDateTime& AAcum, int APost, int ANrMax) {
    PregatesteFerNescanate(AQuery, AAcum, APost, ANrMax);
    AQuery.Open();
}

void TZROrvellWathBaza::PregatesteFerNescanate(TZRQuery& AQuery, const QDateTime& AAcum, int APost,
                                               int ANrMax) {
    // The station number becomes part of a column name and cannot be bound as a parameter. The
    // range check ensures that only a station from 1 to NrMaxPosturi reaches the SQL text.
    if (APost < 1 || APost > NrMaxPosturi.load())
        throw EArgumentOutOfRange(QStringLiteral("Station %1 does not exist").arg(APost));
    TZRConnection& c = FdmOrvellC.ZRConn();
    QStringList posturi;
    // The same column text goes into both parts, as UNION ALL needs. For two stations it lists
    // Post1, Post1Data, Post1Statie and then the same three for Post2.
    for (int i = 1; i <= NrMaxPosturi.load(); ++i)
        posturi << QStringLiteral("f.Post%1, f.Post%1Data, f.Post%1Statie").arg(i);
    QStringList parti;
    for (const QDateTime& d : {AAcum.addMonths(-12), AAcum}) {
        const QString fer = FdmOrvellC.NumeTabelFerestre(d);
        const QString of = TDataModuleOrvellClient::NumeTabelOferte(d);
        // The earlier year joins in only if both its windows table and its orders table exist,
        // each looked up by its own call. One missing table would make the whole union fail, the
        // current year's rows included.
        if (d != AAcum && !(c.TableExists_Orvell(fer, false) && c.TableExists_DL(of, false)))
            continue;
        parti << QStringLiteral("o.Nume, o.CodIntern, o.Dealer, o.DataLivrare, o.SerieProfile, o.Culoare,\n"
                                "f.CodCicluProd, f.Denumire, f.Locatie, f.IDUnicOferta, f.CodUnicElement, "
                                "f.NrFisiereCNC,\n") +
                     posturi.join(QStringLiteral(", ")) + QStringLiteral("\nFROM ") + fer +
                     QStringLiteral(" AS f\nLEFT OUTER JOIN ") + of +
                     QStringLiteral(" AS o\nON f.IDUnicOferta = o.IDUnicOferta\nWHERE f.Post%1='NO'")
                         .arg(APost);
    }
    AQuery.ClearSQL();
    AQuery.SQL() = SqlListaLimitata(c.ucDL().serverType(), parti,
                                    QStringLiteral("IDUnicOferta, CodUnicElement"), ANrMax);
}

void TZROrvellWathBaza::IncarcaRasteleLivrare(TZRQuery& AQuery, int AAn, int ANrMax) {
    TZRConnection& c = FdmOrvellC.ZRConn();
    const QString fer = FdmOrvellC.NumeTabelFerestre(QDateTime(QDate(AAn, 1, 1), QTime(0, 0)));
    AQuery.ClearSQL();
    // A single part goes through the same builder, so no UNION ALL appears, but the limit and the
    // fixed order work as in the two-year lists.
    AQuery.SQL() = SqlListaLimitata(
        c.ucDL().serverType(),
        {QStringLiteral(
             "IDUnicOferta, CodUnicComanda, NumeFisier, CodUnicElement, Denumire, RastelLivrare\nFROM ") +
         fer},
        QStringLiteral("IDUnicOferta, CodUnicElement"), ANrMax);
    AQuery.Open();
}

void TZROrvellWathBaza::ScrieRastelLivrare(int AAn, const QString& AIDUnicOferta, int ACodUnicElement,
                                           const QVariant& ARastel) {
    const QString fer = FdmOrvellC.NumeTabelFerestre(QDateTime(QDate(AAn, 1, 1), QTime(0, 0)));
    // Order and element together pick the row, because CodUnicElement alone is not enough to name
    // a window. Only the table name is joined into the text; the three values are bound.
    FdmOrvellC.ZRConn().ucDL().exec(
        QStringLiteral("UPDATE ") + fer +
            QStringLiteral(" SET RastelLivrare=:r WHERE IDUnicOferta=:i AND CodUnicElement=:c"),
        {{QStringLiteral("r"), ARastel},
         {QStringLiteral("i"), AIDUnicOferta},
         {QStringLiteral("c"), ACodUnicElement}});
}

QList<int> TZROrvellWathBaza::AniRasteleLivrare(const QDateTime& AAcum) {
    QList<int> ani;
    TZRConnection& c = FdmOrvellC.ZRConn();
    // Goes back a year at a time and stops at the first missing table, so the newest year comes
    // first and a gap ends the list. With tables for 2024, 2023 and 2021, starting in 2024 gives
    // 2024 and 2023.
    for (QDateTime d = AAcum;
         d.isValid() && c.TableExists_Orvell(FdmOrvellC.NumeTabelFerestre(d), ani.isEmpty());
         d = d.addMonths(-12))
        ani << d.date().year();
    return ani;
}

void TZROrvellWathBaza::IncarcaDocumente(TZRQuery& AQuery, const QString& ATabel, bool AFerestre,
                                         const QString& AIDUnicOferta, int ACodUnicElement) {
    // The name comes from a data row: only a documents table of the element's kind is read.
    static const QRegularExpression fer(QStringLiteral("^ferestre2_\\d{4}_\\d{1,2}$"),
                                        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression acc(QStringLiteral("^accesorii2_\\d{4}_\\d{1,2}$"),
                                        QRegularExpression::CaseInsensitiveOption);
    // Trimmed before the match because $ would also accept a final line break. With AFerestre set,
    // ferestre2_2023_5 passes, while a name with anything more before or after it is refused.
    const QString nume = ATabel.trimmed();
    if (!(AFerestre ? fer : acc).match(nume).hasMatch())
        throw EDatabaseError(
            QStringLiteral("The documents table %1 named by the element's row is not a documents "
                           "table of this kind")
                .arg(nume));
    TZRConnection& c = FdmOrvellC.ZRConn();
    const QString tabel = c.SQL_DB_Orvell() + nume;
    // The lookup is repeated with the second argument true before giving up, so the error is
    // raised only when both calls fail to find the table.
    if (!c.TableExists_Orvell(tabel, false) && !c.TableExists_Orvell(tabel, true))
        throw EDatabaseError(QStringLiteral("The documents table %1 does not exist").arg(nume));
    AQuery.ClearSQL();
    AQuery.SQL() << QStringLiteral("SELECT * FROM ") + tabel +
                        QStringLiteral(" WHERE IDUnicOferta=:i AND CodUnicElement=:c");
    AQuery.Params().set(QStringLiteral("i"), AIDUnicOferta);
    AQuery.Params().set(QStringLiteral("c"), ACodUnicElement);
    AQuery.Open();
}

} // namespace zr
