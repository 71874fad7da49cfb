// What the watch's summary-list pages offer to add: orders and production cycles in no list.
#include "foundation/FunctiiGeneraleBD.h"
#include "foundation/QKDefs.h"
#include "foundation/ZRConnection.h"
#include "platform/Exceptions.h"
#include "tracking/FrameCentralizator.h"
#include "tracking/ZROrvellWathBaza.h"

namespace zr {

// Both candidate loaders find what is missing from a summary table with a LEFT JOIN whose
// unmatched rows are kept, and leave the result open in the caller's query; the last method
// deletes one member of a list. Table and column names cannot be bound as SQL parameters, so they
// are checked before being joined into the text, while the values of the delete are bound. A
// delete does not reopen a candidates query, so the caller must load it again to see the freed
// entry.
void TZROrvellWathBaza::IncarcaCandidatiComenzi(TZRQuery& AQuery) {
    TZRConnection& c = FdmOrvellC.ZRConn();
    const QString tabel = c.TblNames().CentrComenzi;
    VerificaNumeTabelSimplu(tabel);
    // A column written without "a." must exist in only one of the two joined tables, otherwise the
    // server rejects it as ambiguous.
    QString campuri = QStringLiteral(
        "SELECT CodUnic, CodIntern, CodIntern2, CreatDe, TrimisDe, IDUnicClient, CodClient, Nume, NrOferta, "
        "Elemente, Obs, TrecutInProdDe, DataTrecutInProd, DataModificare, DataLivrareInitiala, DataLivrare, "
        "DataMontaj, DataDeLansatExec, DataLansareExec, DocumenteListate, ScazutDinStoc, IDUnicOferta, "
        "CodUnicGrupa, CodCicluProd, a.CodUnicOferta, CodPunctOfertare, Dealer, OrasLivrare, TaraLivrare, "
        "NrFisiereCNC, DZ_Cod, CP_Cod, FT_Cod, Div1_Cod, TotalSuprafata, TotalFerestreUsi, TotalTermopane, "
        "TotalPaneluri, TotalGeneralFerUsi, TotalGeneralPret, TotalRame, a.NumeFisier, SerieProfile, "
        "Culoare, "
        "AreFormeNereg, AreFeronerieDeUsa, CoduriToc, CoduriCcv, GrupeAccesorii, SeturiFeronerie, "
        "TipuriMontaj, "
        "DeschisDe, InLucru");
    // The extra fields come from a table the administrator edits: only plain names reach SQL.
    for (const QString& n : ListaCampuriSupOfCom(tlComenzi).split(QStringLiteral(", "), Qt::SkipEmptyParts))
        if (EsteIdentificatorSimplu(n.trimmed()))
            campuri += QStringLiteral(", a.") + n.trimmed();
    AQuery.ClearSQL();
    // The join ignores the list number, so membership in one list is enough to exclude an order:
    // with orders 5 and 7 and only 5 listed, 7 remains.
    AQuery.SQL() << campuri + QStringLiteral(" FROM Comenzi AS a")
                 << QStringLiteral("LEFT JOIN ") + tabel + QStringLiteral(" AS b")
                 << QStringLiteral("ON a.CodUnic = b.CodUnicComanda")
                 << QStringLiteral("WHERE b.CodUnicComanda IS NULL");
    AQuery.Open();
}

void TZROrvellWathBaza::IncarcaCandidatiCicluri(TZRQuery& AQuery) {
    const QString tabel = FdmOrvellC.ZRConn().TblNames().CentrCicluriProd;
    VerificaNumeTabelSimplu(tabel);
    AQuery.ClearSQL();
    // DISTINCT is needed because several orders can share a cycle: cycles 12, 12, 15, 0 and NULL
    // with 15 already listed give a single row, 12.
    AQuery.SQL() << QStringLiteral("SELECT DISTINCT a.CodCicluProd FROM Comenzi AS a")
                 << QStringLiteral("LEFT JOIN ") + tabel + QStringLiteral(" AS b")
                 << QStringLiteral("ON a.CodCicluProd = b.CodCicluProd")
                 << QStringLiteral(
                        "WHERE b.CodCicluProd IS NULL AND a.CodCicluProd IS NOT NULL AND a.CodCicluProd <> 0")
                 << QStringLiteral("ORDER BY a.CodCicluProd");
    AQuery.Open();
}

void TZROrvellWathBaza::StergeDinCentralizator(TFrameCentr& AFrame) {
    TZRQuery& c = AFrame.uqCentr();
    // Tested before the read-only check, so a closed or empty list returns quietly even in a
    // read-only frame.
    if (!c.Active() || c.IsEmpty())
        return;
    if (AFrame.ReadOnly())
        throw EDoNotSendException(QStringLiteral("The summary list is read-only"));
    const QString cheie = AFrame.CampCheie();
    VerificaNumeTabelSimplu(AFrame.TableCentr());
    if (!EsteIdentificatorSimplu(cheie))
        throw EDoNotSendException(QStringLiteral("Invalid key column"));
    // The key comes from the row the cursor is on; together with Numar it limits the delete to
    // this list, leaving the same key in other lists.
    const QVariant valoare = c.FieldByName(cheie)->Value();
    AFrame.dmOrvellC().ZRConn().ucDL().exec(
        QStringLiteral("DELETE FROM ") + AFrame.TableCentr() + QStringLiteral(" WHERE Numar=:n AND ") +
            cheie + QStringLiteral("=:k"),
        {{QStringLiteral("n"), AFrame.NumarCentr()}, {QStringLiteral("k"), valoare}});
    c.Refresh();
}

} // namespace zr
