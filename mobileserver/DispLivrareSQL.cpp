/*
 * Composes and runs the SQL around delivery dispositions on the session's connection. The order
 * search only adds text and parameters to the caller's query and leaves opening it to the caller,
 * though it first runs small probes to see whether a year has anything to offer. It gets its group
 * condition from FiltruGrupaDispLivrare and chains its WHERE parts through AdaugaConditie. The
 * column write and the blob read execute at once. Table and column names cannot be bound, so they
 * come from the connection, a fixed list or a name check.
 */
#include "mobileserver/DispLivrareSQL.h"

#include "foundation/FunctiiGeneraleBD.h"
#include "foundation/TextIntrare.h"
#include "foundation/ZRConnection.h"
#include "platform/Exceptions.h"
#include "platform/db/DbConnection.h"
#include "tracking/DataModuleOrvellClient.h"
#include "tracking/ZRQuery.h"

#include <QIODevice>
#include <QStringList>

namespace zr {

namespace {

// Ends in a comma because the caller adds the year as the last column. UNION ALL pairs columns by
// position, so the SELECTs of all years must share this one list.
const QString kColoaneOferte = QStringLiteral(
    "SELECT IDUnicOferta, NumeFisier, CodClient, Nume, DataLivrare, OrasLivrare, TaraLivrare, CodIntern, "
    "CodIntern2, Dealer, SerieProfile, StradaLivrare, TotalFerestreUsi, CoduriUniceComanda, "
    "DataTrecutInProd, "
    "CodUnicOferta, ");

} // namespace

// These names go into the UPDATE text as they stand, so an entry added here becomes writable at
// once and must be a real column name.
const QStringList& ColoaneEditabileDispLivrare() {
    static const QStringList coloane{QStringLiteral("Grupa"), QStringLiteral("CodTransport"),
                                     QStringLiteral("AddFromDevice"), QStringLiteral("Observatii")};
    return coloane;
}

void ScrieColoanaDispLivrare(TDataModuleOrvellClient& AdmOrvellC, int ANumar, const QString& AColoana,
                             const QVariant& AValoare) {
    const QStringList& coloane = ColoaneEditabileDispLivrare();
    // The match is exact and case-sensitive: "Grupa" gives 0, while "grupa" gives -1 and raises.
    const qsizetype i = coloane.indexOf(AColoana);
    if (i < 0)
        throw EDatabaseError(QStringLiteral("DispLivrare.%1 cannot be changed here").arg(AColoana));
    TZRConnection& c = AdmOrvellC.ZRConn();
    // The column's name comes from the list above, never from the request.
    c.ucDL().exec(QStringLiteral("UPDATE ") + c.TblNames().DispLivrare + QStringLiteral(" SET ") +
                      coloane[i] + QStringLiteral("=:V WHERE Numar=:N"),
                  {{QStringLiteral("V"), AValoare}, {QStringLiteral("N"), ANumar}});
}

// The parentheses keep an OR inside one condition from reaching into the next: "A=0 OR A IS NULL"
// followed by "B=1" becomes "(A=0 OR A IS NULL) AND (B=1)".
void AdaugaConditie(QString& AWhere, const QString& AConditie) {
    if (AConditie.isEmpty())
        return;
    if (AWhere.isEmpty())
        AWhere = u'(' + AConditie + u')';
    else
        AWhere += QStringLiteral(" AND (") + AConditie + u')';
}

QString FiltruGrupaDispLivrare(TDataModuleOrvellClient& AdmOrvellC, int AGrupa) {
    TZRConnection& c = AdmOrvellC.ZRConn();
    const DbResult r = c.ucDL().query(QStringLiteral("SELECT Numar FROM ") + c.TblNames().DispLivrare +
                                          QStringLiteral(" WHERE Grupa=:G"),
                                      {{QStringLiteral("G"), AGrupa}});
    QStringList n;
    for (const auto& rand : r.rows)
        if (!rand[0].isNull())
            n.append(QString::number(rand[0].toLongLong())); // numbers only reach the text
    // An empty "IN ()" is not standard SQL; a condition that is never true keeps the statement
    // well formed and selects nothing.
    if (n.isEmpty())
        return QStringLiteral("1=0");
    return QStringLiteral("NrDispLivrare IN (") + n.join(u',') + u')';
}

void SQLOferteDispLivrare(TDataModuleOrvellClient& AdmOrvellC, TZRQuery& AQuery, const QDateTime& ADataAn,
                          const QDateTime& ADataStart, bool ADoarFaraDispozitie, int ANrDisp, int AGrupa,
                          const QString& ATara, const QString& ANumeFisier) {
    TZRConnection& c = AdmOrvellC.ZRConn();
    const int an = ADataAn.date().year();
    const QString oferte = TDataModuleOrvellClient::NumeTabelOferte(ADataAn);
    const QStringList elemente{AdmOrvellC.NumeTabelFerestre(ADataAn), AdmOrvellC.NumeTabelAccesorii(ADataAn),
                               AdmOrvellC.NumeTabelTermopane(ADataAn)};
    // One absent table would make the whole joined statement fail, so such a year adds nothing and
    // AQuery stays as it was.
    if (!c.TableExists_DL(oferte, false) || !c.TableExists_Orvell(elemente[0], false))
        return;

    // Each year's values carry the year in their names, so two years can share one statement.
    const QString sufix = QString::number(an);
    // Serves the probes first and the final statement later. The country and file name values are
    // set only after the probes, whose text does not mention them.
    SqlParams pf;
    QString filtru;
    // The first match wins: waiting for a disposition, then one disposition, then a group, then
    // not yet delivered. The filter may hold a bare OR, so it must stay the whole WHERE of a probe
    // or sub-select, or be put in parentheses.
    if (ADoarFaraDispozitie) {
        filtru = QStringLiteral("NrDispLivrare = 0 OR NrDispLivrare IS NULL");
    } else if (ANrDisp >= 1) {
        filtru = QStringLiteral("NrDispLivrare=:D") + sufix;
        pf.set(QStringLiteral("D") + sufix, ANrDisp);
    } else if (AGrupa >= 1) {
        filtru = FiltruGrupaDispLivrare(AdmOrvellC, AGrupa);
    } else {
        // Order keys begin with their yyyymm: from the month before the period's start.
        const QDate start = (ADataStart.isValid() ? ADataStart.date() : QDate(1899, 12, 30)).addMonths(-1);
        // Keys are compared as text. A start of 15.01.2024 gives "202312"; without a start the
        // base date gives "189911", which lets in every later month.
        filtru = QStringLiteral("DataLivrare IS NULL AND IDUnicOferta>=:K") + sufix;
        pf.set(QStringLiteral("K") + sufix, start.toString(QStringLiteral("yyyyMM")));
    }

    // One matching row in any of the three element tables is enough, so the loop stops at the
    // first hit.
    bool areElemente = false;
    for (const QString& t : elemente) {
        const DbResult r =
            c.ucDL().query(QStringLiteral("SELECT ") + c.TOP1() + QStringLiteral(" IDUnicOferta FROM ") + t +
                               QStringLiteral(" WHERE ") + filtru + u' ' + c.LIMIT1(),
                           pf);
        if (r.rowCount() > 0) {
            areElemente = true;
            break;
        }
    }
    if (!areElemente)
        return;

    QString where;
    if (ADataStart.isValid()) {
        // CreatIn is compared with a number of eight digits from version 7 on and of six before:
        // 15.03.2024 becomes 20240315 or 202403. Only digits are put into the text.
        const bool zi = AdmOrvellC.ZROrvellVersion(false).Major >= 7;
        AdaugaConditie(where, QStringLiteral("CreatIn>=") +
                                  ADataStart.date().toString(zi ? QStringLiteral("yyyyMMdd")
                                                                : QStringLiteral("yyyyMM")));
    }
    // The keys as a sub-select: a busy year has thousands of orders.
    QStringList sub;
    // The filter text is repeated for each table under the same parameter name, so one bound value
    // serves all three. UNION drops keys found in several tables.
    for (const QString& t : elemente)
        sub.append(QStringLiteral("SELECT IDUnicOferta FROM ") + t + QStringLiteral(" WHERE ") + filtru);
    AdaugaConditie(where, QStringLiteral("IDUnicOferta IN (") + sub.join(QStringLiteral(" UNION ")) + u')');
    if (!ATara.isEmpty()) {
        // The country matches from its beginning, the file name below anywhere in the text.
        // EscapeLike makes a typed % or _ count as an ordinary character.
        AdaugaConditie(where, QStringLiteral("LOWER(TaraLivrare) LIKE :Tara") + sufix + kLikeEscape);
        pf.set(QStringLiteral("Tara") + sufix, EscapeLike(ATara.toLower()) + u'%');
    }
    if (!ANumeFisier.isEmpty()) {
        AdaugaConditie(where, QStringLiteral("LOWER(NumeFisier) LIKE :Fis") + sufix + kLikeEscape);
        pf.set(QStringLiteral("Fis") + sufix, u'%' + EscapeLike(ANumeFisier.toLower()) + u'%');
    }

    if (!AQuery.SQL().isEmpty())
        AQuery.SQL().append(QStringLiteral("UNION ALL"));
    AQuery.SQL().append(kColoaneOferte + sufix + QStringLiteral(" as AnOferta"));
    AQuery.SQL().append(QStringLiteral("FROM ") + oferte);
    AQuery.SQL().append(QStringLiteral("WHERE ") + where);
    // AQuery is changed only after every early return has passed. The year in the names keeps
    // these values from overwriting those of a year added before.
    for (const QString& n : pf.names())
        AQuery.Params().set(n, *pf.find(n));
}

bool CitesteBlobInStream(DbConnection& ADb, const QString& ATabel, const QString& ACamp,
                         const QString& ACampCheie, const QVariant& ACheie, QIODevice& AStream) {
    if (!EsteNumeTabelSimplu(ATabel) || !EsteIdentificatorSimplu(ACamp) ||
        !EsteIdentificatorSimplu(ACampCheie))
        throw EDatabaseError(QStringLiteral("Not a plain table or column name: %1.%2").arg(ATabel, ACamp));
    const DbResult r = ADb.query(QStringLiteral("SELECT ") + ACamp + QStringLiteral(" FROM ") + ATabel +
                                     QStringLiteral(" WHERE ") + ACampCheie + QStringLiteral("=:K"),
                                 {{QStringLiteral("K"), ACheie}});
    if (r.rowCount() == 0)
        return false;
    // A NULL or empty blob writes nothing and still returns true, so false means only that the row
    // is absent. If several rows match, the first is used.
    const QByteArray b = r.rows[0][0].toByteArray();
    // A short write counts as a failure, so true is never returned for a partly written blob.
    if (!b.isEmpty() && AStream.write(b) != b.size())
        throw EWriteError(QStringLiteral("The blob of %1 could not be written").arg(ATabel));
    return true;
}

} // namespace zr
