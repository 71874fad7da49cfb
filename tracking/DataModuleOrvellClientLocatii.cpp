// Locations: the explicit move of the scanned element (with its order or production cycle) to
// a place, the element's current place, and the place lists of its frames and mullions.
#include "tracking/DataModuleOrvellClient.h"

#include "foundation/FunctiiSimpleZROrvell.h"
#include "foundation/ZRConnection.h"
#include "platform/Exceptions.h"
#include "platform/NumberText.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbTransaction.h"
#include "tracking/CampuriRand.h"

namespace zr {

namespace {

// Joins the places in row order: empty entries count only once a place was seen.
QString listaLocatii(const DbResult& r) {
    // The empty string doubles as the mark for "no place seen yet". Rows NULL, "A1", NULL, "B2"
    // give "A1, , B2": the leading gap vanishes while the inner one stays as an empty slot, so a
    // position in the list is not a row number.
    QString s;
    for (const auto& rand : r.rows) {
        const QString v = rand[0].isNull() ? QString() : rand[0].toString();
        if (s.isEmpty())
            s = v;
        else
            s += QStringLiteral(", ") + v;
    }
    return s;
}

} // namespace

// ATabel, AWhere and ASQL_NOW go into the text as they are. Only the place, the user and the
// history are bound, so whoever runs the statement supplies Loc, LocUser and LocTrec plus every
// parameter that AWhere names.
QString TDataModuleOrvellClient::SqlLocatieRand(const QString& ATabel, const QString& AWhere,
                                                const QString& ASQL_NOW) {
    return QStringLiteral("UPDATE ") + ATabel + QStringLiteral(" SET Locatie=:Loc, DataLocatie=") + ASQL_NOW +
           QStringLiteral(", Locatie_user=:LocUser, LocatiiTrecute=:LocTrec WHERE ") + AWhere;
}

void TDataModuleOrvellClient::SetLocatieElementCitit(const QString& ALocatie, ClientDataSet& AFerAccTerm) {
    // A post that reads nothing returns quietly, before the row check below can throw.
    if (Post.TipCitiri == TTipCitiri::Fara)
        return;
    // The history is carried on from the element row: without one nothing is moved.
    if (!areRand(AFerAccTerm) || !AFerAccTerm.FindField(u"LocatiiTrecute"))
        throw EDataSetError(
            QStringLiteral("No element row is open: the place %1 was not stored").arg(ALocatie));

    TListaAtribuiri L;
    L.append({QStringLiteral("Locatie"), TAtribuireSQL::Fel::Valoare, ALocatie, {}});
    TSqlUpdateCitire sql = GenereazaSQL_UpdateCitire(L, L, {}, false);
    QStringList cheieElement;
    if (FElement.EsteTermopan())
        cheieElement << QStringLiteral("NrTermopan");

    // One transaction spans the element, its frames and its mullions. The commit comes after the
    // last write, so an exception in any of the three skips it and the place is not committed for
    // just some of them.
    DbTransaction tranzactie(FZRConn->ucDL());
    ScrieLocatiaPeRanduri(sql.Element, cheieElement, ALocatie);
    ScrieLocatiaPeRanduri(sql.Rame, {QStringLiteral("NrRama")}, ALocatie);
    ScrieLocatiaPeRanduri(sql.ProfileUnice, {QStringLiteral("IDUnicProfil")}, ALocatie);
    tranzactie.commit();
}

// The reading type of the post decides which table and condition apply, and the place is then
// queried from the database rather than taken from the open row. An empty result can mean no
// element, no matching row or a NULL place; the caller cannot tell these apart.
QString TDataModuleOrvellClient::GetLocatieElementCitit() {
    if (!areRand(*FuqProfil))
        return QString();
    const TElementGasit& e = FElement;
    QString tabel;
    TConditieSQL c;
    switch (Post.TipCitiri) {
    case TTipCitiri::Fara:
        return QString();
    case TTipCitiri::Ferestre:
    case TTipCitiri::Termopane:
    case TTipCitiri::Accesorii:
        tabel = e.FerAccTerm;
        c = e.ConditieElement();
        break;
    case TTipCitiri::Rame:
        // A NULL frame number ends the test at once, so the table lookup runs only when there is a
        // frame to look for.
        if (e.NrRama.isNull() || !FZRConn->TableExists_Orvell(e.Rame, false))
            return QString();
        tabel = e.Rame;
        c = e.ConditieRama(false);
        break;
    case TTipCitiri::ProfileUnice:
        if (e.IDUnicProfil.isNull() || !FZRConn->TableExists_Orvell(e.ProfileUnice, false))
            return QString();
        tabel = e.ProfileUnice;
        c = e.ConditieProfilUnic();
        break;
    }
    if (tabel.isEmpty())
        return QString();
    const DbResult r = FZRConn->ucDL().query(
        QStringLiteral("SELECT Locatie FROM ") + tabel + QStringLiteral(" WHERE ") + c.Where, c.Params);
    // The condition groups as (no rows or NULL) ? empty : text. The row count must be tested
    // first, because rows[0] does not exist in an empty result.
    return r.rowCount() == 0 || r.rows[0][0].isNull() ? QString() : r.rows[0][0].toString();
}

// Frames without a place are kept in the query, so frames 1 to 3 with "A", "" and "B" are shown as
// "A, , B". Rows whose NrRama is 0 or NULL fail the NrRama > 0 test and are left out.
QString TDataModuleOrvellClient::ListaLocatiiCercevele() {
    if (FElement.Rame.isEmpty())
        return QString();
    return listaLocatii(FZRConn->ucDL().query(
        QStringLiteral("SELECT Locatie FROM ") + FElement.Rame +
            QStringLiteral(" WHERE IDUnicOferta=:Id AND CodUnicElement=:Cod AND NrRama > 0 ORDER BY NrRama"),
        {{QStringLiteral("Id"), FElement.IDUnicOferta}, {QStringLiteral("Cod"), FElement.CodUnicElement}}));
}

// Unlike the frame list, this query drops empty and NULL places itself, so listaLocatii never
// meets a gap: "A", "" and "B" become "A, B".
QString TDataModuleOrvellClient::ListaLocatiiBndStulp() {
    if (FElement.ProfileUnice.isEmpty())
        return QString();
    return listaLocatii(FZRConn->ucDL().query(
        QStringLiteral("SELECT Locatie FROM ") + FElement.ProfileUnice +
            QStringLiteral(
                " WHERE IDUnicOferta=:Id AND CodUnicElement=:Cod AND TipProfilSimpluDupaUtilizare IN "
                "(4,5) AND (Locatie <> '') AND NOT Locatie IS NULL ORDER BY IDUnicProfil"),
        {{QStringLiteral("Id"), FElement.IDUnicOferta}, {QStringLiteral("Cod"), FElement.CodUnicElement}}));
}

} // namespace zr
