// The between-stations buffer and the remaining windows of a station.
#include "tracking/DataModuleOrvellClient.h"

#include "foundation/FunctiiGeneraleBD.h"
#include "foundation/ZRConnection.h"
#include "platform/Exceptions.h"

namespace zr {

namespace {

QString post(int n) {
    return QStringLiteral("Post") + QString::number(n);
}

} // namespace

// Builds one SELECT per yearly table for the windows that passed station B and are still 'NO' at
// station N. With B=3 and N=5 the condition is Post3<>'NO' AND Post5='NO', ordered by Post3Data. A
// NULL in Post3 fails the first comparison, so such a row is left out. The table's name travels as
// the literal column TableN, because after the union nothing else tells where a row came from.
QString TDataModuleOrvellClient::SqlBufferCandidati(ServerType ATip, const QStringList& ATabele, int B, int N,
                                                    bool ACuStatie) {
    const QString K = post(B) + QStringLiteral("Data");
    QStringList parti;
    for (const QString& t : ATabele) {
        QString s = QStringLiteral("SELECT IDUnicOferta, CodUnicElement, NumeFisFerestre2, ") + K +
                    QStringLiteral(", '") + t + QStringLiteral("' AS TableN FROM ") + t +
                    QStringLiteral(" WHERE ") + post(B) + QStringLiteral("<>'NO'");
        // The same parameter name stands in each table's part, so the caller sets :Statie once. It
        // must be set exactly when this flag is true.
        if (ACuStatie)
            s += QStringLiteral(" AND ") + post(B) + QStringLiteral("Statie=:Statie");
        s += QStringLiteral(" AND ") + post(N) + QStringLiteral("='NO'");
        parti.append(s);
    }
    // The order and the limit apply to the union, so every server gives the 20 oldest rows.
    const QString uniune = parti.join(QStringLiteral("\nUNION ALL\n"));
    // SQL Server has no LIMIT clause and takes TOP instead.
    if (ATip == ServerType::SQLServer)
        return QStringLiteral("SELECT TOP (20) * FROM (\n") + uniune + QStringLiteral("\n) AS U ORDER BY ") +
               K;
    return QStringLiteral("SELECT * FROM (\n") + uniune + QStringLiteral("\n) AS U ORDER BY ") + K +
           QStringLiteral(" LIMIT 20");
}

// Lists the windows of one yearly table still open at station N. Both forms return the same
// columns under the same names, so whoever reads the list need not know whether an orders table
// was there. The LEFT JOIN keeps a window whose order row is missing, with a NULL file name.
QString TDataModuleOrvellClient::SqlTabFerRamase(const QString& ATabel, const QString& ATabelOferte, int N) {
    if (ATabelOferte.isEmpty())
        return QStringLiteral("SELECT '' AS NumeFisier, A.Denumire, A.CodCicluProd, A.NrFer, A.") + post(N) +
               QStringLiteral(" AS PostCurent, A.Data, A.NrFisiereCNC FROM ") + ATabel +
               QStringLiteral(" AS A WHERE A.") + post(N) +
               QStringLiteral("='NO' ORDER BY Data, NumeFisier, NrFer");
    return QStringLiteral("SELECT B.NumeFisier, A.Denumire, A.CodCicluProd, A.NrFer, A.") + post(N) +
           QStringLiteral(" AS PostCurent, A.Data, A.NrFisiereCNC FROM ") + ATabel +
           QStringLiteral(" AS A LEFT OUTER JOIN ") + ATabelOferte +
           QStringLiteral(" AS B ON A.IDUnicOferta=B.IDUnicOferta WHERE A.") + post(N) +
           QStringLiteral("='NO' ORDER BY Data, NumeFisier, NrFer");
}

// Builds the SELECT for a single candidate row; BufferFerIntrePosturi_Refresh joins these with
// UNION ALL. AIndex makes the parameter names unique within the union: index 0 uses :I0 and :C0,
// index 1 uses :I1 and :C1.
QString TDataModuleOrvellClient::SqlBufferRand(const QString& ATabel, const QString& ATabelDoc, int B,
                                               int AIndex) {
    const QString K = post(B) + QStringLiteral("Data");
    QStringList l;
    if (!ATabelDoc.isEmpty()) {
        l << QStringLiteral("SELECT A.NumeFisier, A.Denumire, B.Text6, B.Text20, A.") + K +
                 QStringLiteral(", ");
    } else {
        // Empty Text6 and Text20 keep the column count equal to the other form, which UNION ALL
        // requires when some rows have a documents table and others do not.
        l << QStringLiteral("SELECT A.NumeFisier, A.Denumire, '' AS Text6, '' AS Text20, A.") + K +
                 QStringLiteral(", ");
    }
    l << QStringLiteral("  '") + ATabel + QStringLiteral("' as TableN, A.IDUnicOferta, A.CodUnicElement")
      << QStringLiteral("FROM ") + ATabel + QStringLiteral(" AS A");
    if (!ATabelDoc.isEmpty())
        l << QStringLiteral("LEFT OUTER JOIN ") + ATabelDoc + QStringLiteral(" AS B")
          << QStringLiteral("ON A.IDUnicOferta=B.IDUnicOferta AND A.CodUnicElement=B.CodUnicElement");
    l << QStringLiteral("WHERE A.IDUnicOferta=:I%1").arg(AIndex)
      << QStringLiteral("AND A.CodUnicElement=:C%1").arg(AIndex);
    return l.join(u'\n');
}

// Accepts the windows base name, an underscore and four digits, in any letter case, and then only
// if the database has that table. A two-digit year fails on the length.
bool TDataModuleOrvellClient::EsteTabelFerestreAnual(const QString& ATabel) {
    const QString stem = FZRConn->TblNames().ferestre + u'_';
    if (ATabel.size() != stem.size() + 4 || !ATabel.startsWith(stem, Qt::CaseInsensitive))
        return false;
    // The comparison admits the ASCII digits alone; QChar::isDigit would also take digits of other
    // scripts.
    for (QChar c : QStringView(ATabel).mid(stem.size()))
        if (c < u'0' || c > u'9')
            return false;
    return EsteNumeTabelSimplu(ATabel) && !TabelOrvellReal(ATabel, false).isEmpty();
}

// Fills the list in two passes: FuqTemp finds at most 20 candidates, then the buffer query reads
// each by its key together with its documents texts. The list is closed first, so every early
// return leaves it closed and not showing old rows.
void TDataModuleOrvellClient::BufferFerIntrePosturi_Refresh() {
    TZRQuery& buf = *FuqBufferFerIntrePosturi;
    buf.Close();
    const int B = FBufferFerIntrePosturi_NrPost;
    const int N = FNrPost;
    if (!FormTabBufferVizibil || B <= 0 || FElement.Ferestre.isEmpty())
        return;
    if (B > NrMaxPosturi.load() || N < 1 || N > NrMaxPosturi.load())
        throw EArgumentOutOfRange(QStringLiteral("Station number outside 1..%1").arg(NrMaxPosturi.load()));
    const QDateTime d = DataDePeServer();
    QStringList tabele;
    // The table twelve months back is included so that windows started before the turn of the year
    // stay in the list.
    for (const QString& t : {NumeTabelFerestre(d), NumeTabelFerestre(d.addMonths(-12))})
        if (FZRConn->TableExists_Orvell(t, false))
            tabele.append(t);
    if (tabele.isEmpty())
        return;

    TZRQuery& tmp = *FuqTemp;
    tmp.ClearSQL();
    const bool cuStatie = !FBufferFerIntrePosturi_Statie.isEmpty();
    tmp.SQL().append(SqlBufferCandidati(FZRConn->ucDL().serverType(), tabele, B, N, cuStatie));
    if (cuStatie)
        tmp.Params().set(QStringLiteral("Statie"), FBufferFerIntrePosturi_Statie);
    tmp.Open();

    const QString K = post(B) + QStringLiteral("Data");
    buf.ClearSQL();
    // Numbers the parameters of each SELECT and, after the loop, tells whether there was any
    // candidate at all.
    int i = 0;
    for (tmp.First(); !tmp.Eof(); tmp.Next(), ++i) {
        // The table name came back from a row: only the spelling of a table asked for is used.
        const QString dinRand = tmp.FieldByName(u"TableN")->AsString();
        QString tabel;
        for (const QString& t : tabele)
            if (t.compare(dinRand, Qt::CaseInsensitive) == 0)
                tabel = t;
        if (tabel.isEmpty())
            throw EDatabaseError(QStringLiteral("Unexpected table name %1").arg(dinRand));
        // A documents table named by a row is used only when it is a known table.
        const QString tabelDoc = TabelDinRand(tmp.FieldByName(u"NumeFisFerestre2")->AsString(), false);
        if (i > 0)
            buf.SQL().append(QStringLiteral("UNION ALL"));
        buf.SQL().append(SqlBufferRand(tabel, tabelDoc, B, i));
        const QString pi = QStringLiteral("I%1").arg(i);
        const QString pc = QStringLiteral("C%1").arg(i);
        buf.Params().set(pi, tmp.FieldByName(u"IDUnicOferta")->AsString());
        buf.Params().set(pc, tmp.FieldByName(u"CodUnicElement")->Value());
    }
    tmp.Close();
    // Without candidates the buffer has no SQL text, so it must not be opened.
    if (i > 0) {
        // The union of single rows carries no ORDER BY, so the order by the previous station's
        // date is set again here.
        buf.SetIndexFieldNames(K);
        buf.Open();
        buf.First();
    }
}

// Marks the list's current row as passed at this station with 'auto', a value other than 'NO', so
// the row drops out of the candidates. The list is refreshed even when nothing could be marked.
void TDataModuleOrvellClient::BufferFerIntrePosturi_MarcheazaCaCitita() {
    TZRQuery& buf = *FuqBufferFerIntrePosturi;
    if (buf.Active() && !buf.IsEmpty() && FNrPost >= 1 && FNrPost <= NrMaxPosturi.load()) {
        const QString tabel = buf.FieldByName(u"TableN")->AsString();
        // The name is about to become part of an UPDATE, so it must have the form of a yearly
        // windows table and exist.
        if (!EsteTabelFerestreAnual(tabel))
            throw EDatabaseError(QStringLiteral("Unexpected table name %1").arg(tabel));
        // Only a window still open here: an operator's reading made since the list was shown stays.
        FZRConn->ucDL().exec(
            QStringLiteral("UPDATE ") + tabel + QStringLiteral(" SET ") + post(FNrPost) +
                QStringLiteral("='auto' WHERE IDUnicOferta=:Id AND CodUnicElement=:Cod AND ") +
                post(FNrPost) + QStringLiteral("='NO'"),
            {{QStringLiteral("Id"), buf.FieldByName(u"IDUnicOferta")->AsString()},
             {QStringLiteral("Cod"), buf.FieldByName(u"CodUnicElement")->Value()}});
        // A row marked from the list may keep a workplace and time the counting sees.
        InvalideazaContor();
    }
    BufferFerIntrePosturi_Refresh();
}

// Lists the open windows of the current year's table only. When the station number is out of range
// or the table is missing, the method returns with the query's text already cleared.
void TDataModuleOrvellClient::RefreshTabFerRamase() {
    // Exists only when the core was connected at creation.
    if (!FuqTabFerRamase)
        return;
    TZRQuery& q = *FuqTabFerRamase;
    q.ClearSQL();
    if (FNrPost < 1 || FNrPost > NrMaxPosturi.load())
        return;
    const QDateTime d = DataDePeServer();
    const QString T1 = NumeTabelFerestre(d);
    if (!FZRConn->TableExists_Orvell(T1, false))
        return;
    const QString O = NumeTabelOferte(d);
    // Without the year's orders table the windows are listed without their file names.
    q.SQL().append(SqlTabFerRamase(T1, FZRConn->TableExists_DL(O, false) ? O : QString(), FNrPost));
    q.Open();
}

} // namespace zr
