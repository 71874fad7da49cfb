// Summary lists: the list of lists with their column sums, and the counter columns of one row.
#include "tracking/DataModuleOrvellClient.h"

#include "foundation/FunctiiGeneraleBD.h"
#include "foundation/ZRConnection.h"
#include "foundation/ZROrvellConst.h"
#include "platform/Exceptions.h"

#include <set>

namespace zr {

namespace {

// A type name that TipCampDinNume does not recognise counts as text, so the emptiness test built
// from it also compares with ''.
bool esteText(const QString& ATip) {
    const std::optional<FieldType> t = TipCampDinNume(ATip);
    return !t || *t == FieldType::WideString;
}

} // namespace

// Every kind other than Comezi falls to the production cycles. NumeTabelCentr_Numar and
// CampCheieCentr split the same way, and the three must agree, because their results are combined
// in one statement.
QString TDataModuleOrvellClient::NumeTabelCentr(const TZROrvellTableNames& ANume, TTipCentr ATip) {
    return ATip == TTipCentr::Comezi ? ANume.CentrComenzi : ANume.CentrCicluriProd;
}

QString TDataModuleOrvellClient::NumeTabelCentr_Numar(const TZROrvellTableNames& ANume, TTipCentr ATip) {
    return ATip == TTipCentr::Comezi ? ANume.CentrComenzi_Numar : ANume.CentrCicluriProd_Numar;
}

QString TDataModuleOrvellClient::CampCheieCentr(TTipCentr ATip) {
    return ATip == TTipCentr::Comezi ? QStringLiteral("CodUnicComanda") : QStringLiteral("CodCicluProd");
}

// Only builds the text and parameters of uqListaCentr; opening it is left to the caller. The
// fields in dsCampuri decide which sums are added, and that dataset is left at its end.
void TDataModuleOrvellClient::GenereazaSQL_ListaCentr(TZRQuery& uqListaCentr, TZRQuery& dsCampuri,
                                                      TTipCentr TipCentr, int CodComSauCiclu) {
    const TZROrvellTableNames& t = FZRConn->TblNames();
    uqListaCentr.ClearSQL();
    QStringList& s = uqListaCentr.SQL();
    // These five columns are repeated in the GROUP BY at the end; a column added here must be
    // added there too, since it is not aggregated.
    s.append(QStringLiteral("SELECT a.Numar, a.DataExecutie, a.UltimulRefresh, a.Obs, a.Obs2"));
    dsCampuri.Refresh();
    for (dsCampuri.First(); !dsCampuri.Eof(); dsCampuri.Next()) {
        const QString n = dsCampuri.FieldByName(u"Nume")->AsString().trimmed();
        const QString tip = dsCampuri.FieldByName(u"Contor_Tip")->AsString();
        const bool citite = tip == kContorNumarCititePerTotal || tip == kContorOreCititePerTotal;
        const bool total = tip == kContorNumarTotal || tip == kContorOreTotal;
        const bool completate = tip == kContorNumarCompletatePerTotal;
        if (!citite && !total && !completate)
            continue;
        // Column names are the administrator's: only plain identifiers reach SQL.
        VerificaIdentificatorSimplu(n);
        // A read counter named Piese gives T_Piese and T_PieseTotal, matching the column pair that
        // CompleteazaCampuriTotalCentralizator fills. A plain total gives only T_Piese.
        if (citite || total)
            s.append(QStringLiteral(", SUM(b.%1) AS T_%1").arg(n));
        if (citite)
            s.append(QStringLiteral(", SUM(b.%1Total) AS T_%1Total").arg(n));
        if (completate) {
            // A number or date column is empty only when NULL; comparing it with '' is an error.
            const QString gol = esteText(dsCampuri.FieldByName(u"Tip")->AsString())
                                    ? QStringLiteral("b.%1='' OR b.%1 IS NULL").arg(n)
                                    : QStringLiteral("b.%1 IS NULL").arg(n);
            // Counts the filled rows: for a text column holding 'x', '' and NULL the result is 1,
            // against a T_..Total of 3. The all-NULL row that the LEFT JOIN makes for an empty
            // list counts as 0.
            s.append(QStringLiteral(", SUM(CASE WHEN %1 THEN 0 ELSE 1 END) AS T_%2").arg(gol, n));
            // Counting a column of b: a list without rows totals 0, not 1.
            s.append(QStringLiteral(", COUNT(b.Numar) AS T_%1Total").arg(n));
        }
    }
    s.append(QStringLiteral("FROM ") + NumeTabelCentr_Numar(t, TipCentr) + QStringLiteral(" a"));
    // LEFT JOIN keeps lists that have no rows yet; their SUM columns come out NULL.
    s.append(QStringLiteral("LEFT JOIN ") + NumeTabelCentr(t, TipCentr) + QStringLiteral(" b"));
    s.append(QStringLiteral("ON a.Numar = b.Numar"));
    // Zero or a negative code means no filter. With a code, the condition on b drops lists that do
    // not contain that order or cycle, and because WHERE runs before grouping, the sums cover only
    // its matching rows.
    if (CodComSauCiclu > 0) {
        s.append(QStringLiteral("WHERE b.") + CampCheieCentr(TipCentr) + QStringLiteral("=:Cod"));
        uqListaCentr.Params().set(QStringLiteral("Cod"), CodComSauCiclu);
    }
    s.append(QStringLiteral("GROUP BY a.Numar, a.DataExecutie, a.UltimulRefresh, a.Obs, a.Obs2"));
}

// Appends to uq one SELECT for the year of DataOferta, so calling it once per year builds a single
// UNION ALL query. Parameters named inside FiltruSuplim are left for the caller to bind. Whether
// pieces or hours are totalled comes from FVerificaContorCitiri_TipTotal, which must be set before
// the call.
void TDataModuleOrvellClient::AdaugaLaSQLTotal(TZRQuery& uq, const QDateTime& DataOferta,
                                               TTipCitiri TipContor, const QString& CoduriManopere,
                                               const QString& FiltruSuplim, const QString& GroupByField) {
    if (TipContor == TTipCitiri::Fara)
        return;
    VerificaIdentificatorSimplu(GroupByField);
    const QString tabel = NumeTabelTipCitiri(TipContor, DataOferta);
    const QString consum = NumeTabelConsumElement(DataOferta);
    QStringList coduri;
    for (const QString& l : CoduriManopere.split(u'\n')) {
        const QString c = l.trimmed();
        if (!c.isEmpty())
            coduri.append(c);
    }
    // Hours can be totalled only for known operation codes. Without any, the query falls back to
    // counting pieces, even when hours were asked for.
    const bool ore = FVerificaContorCitiri_TipTotal == TTipTotalCitiri::Ore && !coduri.isEmpty();
    // Both table checks come before anything is appended, so a year without tables leaves no
    // dangling UNION ALL behind.
    if (!FZRConn->TableExists_Orvell(tabel, false))
        return;
    if (ore && !FZRConn->TableExists_Orvell(consum, false))
        return;
    QStringList& s = uq.SQL();
    // ALL matters: with a plain UNION, two years that both give 5 would collapse into one row and
    // total 5 instead of 10.
    if (!s.isEmpty())
        s.append(QStringLiteral("UNION ALL"));
    // NULLIF: a consumption row without a piece count adds nothing instead of failing.
    s.append(ore ? QStringLiteral(
                       "SELECT SUM(c.MinuteNormareTotal / NULLIF(c.NrBucTotalElement, 0) / 60) AS TotalOre")
                 : QStringLiteral("SELECT Count(*) AS TotalPiese"));
    s.append(QStringLiteral("FROM ") + tabel + QStringLiteral(" AS a"));
    if (ore) {
        s.append(QStringLiteral("INNER JOIN ") + consum + QStringLiteral(" AS c"));
        QString on = QStringLiteral(
            "ON a.IDUnicOferta = c.IDUnicOferta AND a.PrimulCodUnicElement = c.PrimulCodUnicElement");
        // These kinds need one more key to pair a reading with its own consumption rows. Without
        // it, a reading would match the rows of every frame, profile or pane of the element, and
        // its hours would be multiplied.
        if (TipContor == TTipCitiri::Rame)
            on += QStringLiteral(" AND a.NrRama=c.NrRama");
        else if (TipContor == TTipCitiri::ProfileUnice)
            on += QStringLiteral(" AND a.IDUnicProfil=c.IDUnicProfil");
        else if (TipContor == TTipCitiri::Termopane)
            on += QStringLiteral(" AND a.NrTermopan=c.NrTermopan");
        s.append(on);
    }
    // The parentheses keep an OR inside the filter from escaping the code condition added after
    // it; 0=0 keeps the clause valid when there is no filter.
    s.append(QStringLiteral("WHERE (") + (FiltruSuplim.isEmpty() ? QStringLiteral("0=0") : FiltruSuplim) +
             u')');
    if (ore) {
        // The prefix uses the number of parameters already bound, so names differ between years.
        // Starting from none, two codes give t0_0 and t0_1, and the next year gives t2_0 and t2_1.
        const QString pre = QStringLiteral("t%1_").arg(uq.Params().size());
        QStringList nume;
        for (int i = 0; i < coduri.size(); ++i) {
            const QString n = pre + QString::number(i);
            uq.Params().set(n, coduri[i]);
            nume.append(u':' + n);
        }
        s.append(QStringLiteral("AND c.Cod_Mag IN (") + nume.join(u',') + u')');
    }
    // When the filter fixes this same column to one value, each year returns at most one row, and
    // none when nothing matches.
    s.append(QStringLiteral("GROUP BY a.") + GroupByField);
}

// Recomputes the counters of the current row of uqCentr and stores them both in the table and in
// the dataset. ANumar is the order or cycle key, not the list number, and uqCentr must already
// stand on the row with that key. The call moves dsCampuri and reuses FuqTemp, FuqPosturi and
// FVerificaContorCitiri_TipTotal.
void TDataModuleOrvellClient::CompleteazaCampuriTotalCentralizator(ClientDataSet& uqCentr,
                                                                   TZRQuery& dsCampuri,
                                                                   const QString& AFieldNameCod, int ANumar) {
    VerificaIdentificatorSimplu(AFieldNameCod);
    const TZROrvellTableNames& tn = FZRConn->TblNames();
    // The kind of list is deduced from the key column, ignoring case; any name other than the
    // cycle key is taken as orders.
    const TTipCentr felCentr =
        AFieldNameCod.compare(CampCheieCentr(TTipCentr::Cicluri), Qt::CaseInsensitive) == 0
            ? TTipCentr::Cicluri
            : TTipCentr::Comezi;
    const int numarLista = uqCentr.FieldByName(u"Numar")->AsInteger();
    DbConnection& db = FZRConn->ucDL();
    const QDateTime moment = DataDePeServer();
    // The years read: this one and the last, and those of the list's own date, so that an old
    // list keeps the counts of its orders instead of being overwritten with nothing.
    std::set<int> ani{moment.date().year(), moment.date().year() - 1};
    const QVariant dataLista =
        db.scalar(QStringLiteral("SELECT DataExecutie FROM ") + NumeTabelCentr_Numar(tn, felCentr) +
                      QStringLiteral(" WHERE Numar=:N"),
                  {{QStringLiteral("N"), numarLista}});
    if (dataLista.isValid() && !dataLista.isNull()) {
        const int an = dataLista.toDateTime().date().year();
        // In 2025, a list dated 2021 reads 2020, 2021, 2024 and 2025; one dated 2024 reads 2023 to
        // 2025. The set removes repeated years, which UNION ALL would otherwise count twice.
        // Implausible or future dates add nothing.
        if (an > 1900 && an <= moment.date().year()) {
            ani.insert(an);
            ani.insert(an - 1);
        }
    }

    // Writes one counter, first to the table and then to the row in memory, so a failed UPDATE
    // leaves the dataset untouched. The column names are spliced into the SQL, so they must have
    // passed VerificaIdentificatorSimplu beforehand.
    const auto scrie = [&](const QString& ACamp, double AValoare) {
        Field* f = uqCentr.FieldByName(ACamp);
        db.exec(QStringLiteral("UPDATE ") + NumeTabelCentr(tn, felCentr) + QStringLiteral(" SET ") + ACamp +
                    QStringLiteral("=:V WHERE Numar=:N AND ") + AFieldNameCod + QStringLiteral("=:K"),
                {{QStringLiteral("V"), AValoare},
                 {QStringLiteral("N"), numarLista},
                 {QStringLiteral("K"), ANumar}});
        const bool ro = f->ReadOnly();
        const bool dsRo = uqCentr.ReadOnly();
        // The counter may be locked against editing by the user, so the locks are lifted for this
        // write and put back on both the normal and the error path.
        f->SetReadOnly(false);
        uqCentr.SetReadOnly(false);
        const bool log = uqCentr.LogChanges();
        // The value is already in the table, so the edit must not be logged as a change still to
        // be saved.
        uqCentr.SetLogChanges(false);
        try {
            uqCentr.Edit();
            f->SetAsFloat(AValoare);
            uqCentr.Post();
        } catch (...) {
            f->SetReadOnly(ro);
            uqCentr.SetReadOnly(dsRo);
            uqCentr.SetLogChanges(log);
            throw;
        }
        f->SetReadOnly(ro);
        uqCentr.SetReadOnly(dsRo);
        uqCentr.SetLogChanges(log);
    };

    for (dsCampuri.First(); !dsCampuri.Eof(); dsCampuri.Next()) {
        const QString tip = dsCampuri.FieldByName(u"Contor_Tip")->AsString();
        const QString nume = dsCampuri.FieldByName(u"Nume")->AsString().trimmed();
        QString tintaCitite, tintaTotal;
        // A read counter fills two columns, for example Piese and PieseTotal; a plain total fills
        // only its own. Other kinds, including the completed counter, are skipped.
        if (tip == kContorNumarCititePerTotal || tip == kContorOreCititePerTotal) {
            tintaCitite = nume;
            tintaTotal = nume + QStringLiteral("Total");
        } else if (tip == kContorNumarTotal || tip == kContorOreTotal) {
            tintaTotal = nume;
        } else {
            continue;
        }
        VerificaIdentificatorSimplu(nume);
        // Must be set before the queries are built: AdaugaLaSQLTotal reads this member instead of
        // taking a parameter.
        FVerificaContorCitiri_TipTotal = tip == kContorNumarTotal || tip == kContorNumarCititePerTotal
                                             ? TTipTotalCitiri::Numar
                                             : TTipTotalCitiri::Ore;
        const TTipCitiri fel =
            TipCitiriDinInt(TipCitiriDinText(dsCampuri.FieldByName(u"Contor_TabelSursa")->AsString()));
        const int nrPost = dsCampuri.FieldByName(u"Contor_NrPost")->AsInteger();
        const QString filtru = dsCampuri.FieldByName(u"Contor_Filtru")->AsString().trimmed();
        // A filter x=1 OR y=2 becomes (x=1 OR y=2) AND a.CodUnicComanda=:CentrCheie, so the key
        // limits both branches. Every year's SELECT uses the same parameter name, so one binding
        // serves them all.
        const QString conditie = (filtru.isEmpty() ? QString() : u'(' + filtru + QStringLiteral(") AND ")) +
                                 QStringLiteral("a.") + AFieldNameCod + QStringLiteral("=:CentrCheie");
        QString coduri;
        // With no work station, or one that is not found, coduri stays empty and an hours counter
        // is computed as a number of pieces.
        if (nrPost >= 1) {
            FuqPosturi->Refresh();
            if (FuqPosturi->Locate(QStringLiteral("Cod"), nrPost))
                coduri = FuqPosturi->FieldByName(u"CoduriManopere")->AsString();
        }
        TZRQuery& q = *FuqTemp;
        if (!tintaCitite.isEmpty()) {
            // Only the count of pieces read depends on a station; a plain total is computed
            // without this check.
            VerificaNrPostContor(nrPost);
            q.ClearSQL();
            for (int an : ani) {
                const QDateTime d(QDate(an, 1, 1), QTime(0, 0));
                TSqlCitiri a;
                a.Tip = db.serverType();
                a.Tabel = NumeTabelTipCitiri(fel, d);
                a.TabelConsum = NumeTabelConsumElement(d);
                a.TipContor = fel;
                for (const QString& l : coduri.split(u'\n'))
                    if (!l.trimmed().isEmpty())
                        a.CoduriManopere.append(l.trimmed());
                // The same fallback as in AdaugaLaSQLTotal, so the read value and its total are in
                // the same unit.
                a.TipTotal =
                    a.CoduriManopere.isEmpty() ? TTipTotalCitiri::Numar : FVerificaContorCitiri_TipTotal;
                if (fel == TTipCitiri::Fara || !FZRConn->TableExists_Orvell(a.Tabel, false))
                    continue;
                // The consumption table is needed only for hours; a count of pieces still uses a
                // year that lacks it.
                if (a.TipTotal != TTipTotalCitiri::Numar &&
                    !FZRConn->TableExists_Orvell(a.TabelConsum, false))
                    continue;
                a.NrPost = nrPost;
                a.FiltruSuplim = conditie;
                SqlCitiri(q.SQL(), q.Params(), a);
            }
            double suma = 0;
            // If no year supplied a SELECT, nothing is opened and 0 is written over the previous
            // value.
            if (!q.SQL().isEmpty()) {
                q.Params().set(QStringLiteral("CentrCheie"), ANumar);
                q.Open();
                suma = SumaPrimaColoana(q);
            }
            scrie(tintaCitite, suma);
        }
        // The same query object now serves the total, which is possible because the read value has
        // already been summed and written.
        q.ClearSQL();
        for (int an : ani)
            AdaugaLaSQLTotal(q, QDateTime(QDate(an, 1, 1), QTime(0, 0)), fel, coduri, conditie,
                             AFieldNameCod);
        double suma = 0;
        if (!q.SQL().isEmpty()) {
            q.Params().set(QStringLiteral("CentrCheie"), ANumar);
            q.Open();
            suma = SumaPrimaColoana(q);
        }
        scrie(tintaTotal, suma);
    }
}

} // namespace zr
