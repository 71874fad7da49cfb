// Window codes (a second code linked to the window's row, queued for export) and Text20 (a
// free text set for every window of the scanned element's order or production cycle).
#include "tracking/DataModuleOrvellClient.h"

#include "foundation/FunctiiGeneraleBD.h"
#include "foundation/ZRConnection.h"
#include "platform/Exceptions.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbTransaction.h"
#include "tracking/CampuriRand.h"
#include "translation/TZRTrsEngineV2.h"

namespace zr {

// The order of the two texts is fixed: WriteWndCode runs index 0 as the update and index 1 as the
// export entry. Numbering starts again in each, so :1 is the code in the first and the year in the
// second, and each needs its own set of values.
QStringList TDataModuleOrvellClient::SqlWndCode(const QString& ATabelFerestre, const QString& ATabelExport) {
    return {QStringLiteral("UPDATE ") + ATabelFerestre +
                QStringLiteral("\r\nSET WndCode=:1\r\nWHERE IDUnicOferta=:2\r\nAND CodUnicElement=:3"),
            QStringLiteral("INSERT INTO ") + ATabelExport +
                QStringLiteral("\r\n(AnOferta, IDUnicOferta, CodUnicElement)\r\nVALUES(:1, :2, :3)")};
}

// Takes the code from the open row without a new query and resets both the kept text and the
// reading state to match it. No window, no open row, a missing field and an empty code all end as
// wcrNo with an empty text.
QString TDataModuleOrvellClient::ReadWndCode() {
    QString r;
    if (!FElement.Ferestre.isEmpty() && areRand(*FuqFerAccTerm) && FuqFerAccTerm->FindField(u"WndCode"))
        r = textCamp(*FuqFerAccTerm, u"WndCode");
    FTempWndCode = r;
    FWndCodeReading = r.isEmpty() ? wcrNo : wcrOK;
    return r;
}

bool TDataModuleOrvellClient::WriteWndCode(const QString& Value) {
    FTempWndCode = Value;
    const bool fereastra =
        !FElement.Ferestre.isEmpty() && areRand(*FuqFerAccTerm) && FuqFerAccTerm->FindField(u"WndCode");
    if (fereastra) {
        const QString id = FElement.IDUnicOferta;
        const QVariant cod = FElement.CodUnicElement;
        // The export entry needs the year besides the window's key, and the name of the window
        // table supplies it.
        const int an = AnDinNumeTabel(FElement.Ferestre);
        DbConnection& db = FZRConn->ucDL();
        // The code and its export entry are committed together, so a stored code cannot lack its
        // place in the queue. An empty Value takes the same path: it clears the code and is queued
        // as well.
        DbTransaction tranzactie(db);
        const QStringList sql = SqlWndCode(FElement.Ferestre, FZRConn->TblNames().ExportWndCode);
        db.exec(sql[0],
                {{QStringLiteral("1"), Value}, {QStringLiteral("2"), id}, {QStringLiteral("3"), cod}});
        db.exec(sql[1], {{QStringLiteral("1"), an}, {QStringLiteral("2"), id}, {QStringLiteral("3"), cod}});
        tranzactie.commit();
    } else {
        // Nothing to link the code to: the operator must know it was not stored.
        pnlMesajMare.Text = FTrsEngV2->TranslateText(
            QStringLiteral("Codul ferestrei nu a fost salvat: nicio fereastră încărcată!"));
        pnlMesajMare.OutColor = 2;
        pnlMesajMare.Visible = true;
        pnlMesajMare.InParteaDeJos = false;
    }
    // The state follows the text that was entered, not the outcome of the write. Only the return
    // value tells whether the code reached a window.
    FWndCodeReading = FTempWndCode.isEmpty() ? wcrNo : wcrOK;
    return fereastra;
}

// Ends an entry under way by going back to the code of the open row, dropping what was typed.
// ReadWndCode leaves the state at wcrOK or wcrNo, so a second call does nothing; in any other
// state the kept code is untouched.
void TDataModuleOrvellClient::IncheieCitireWndCode() {
    if (FWndCodeReading == wcrRead)
        ReadWndCode();
}

// Works in two steps: the tables of two years list the windows of the group, then each window is
// updated in the table its own row names. Without an open element row, or for the scanned element
// alone, nothing happens and no error is raised.
void TDataModuleOrvellClient::SeteazaText20(TTipGrupareProduse AGrupare, const QString& AText) {
    if (!FuqFerAccTerm->Active() || FuqFerAccTerm->IsEmpty() || AGrupare == TTipGrupareProduse::ElementScanat)
        return;
    QString where;
    SqlParams cond;
    if (AGrupare == TTipGrupareProduse::IDUnicOferta) {
        where = QStringLiteral(" WHERE IDUnicOferta=:G");
        // Both groupings bind their value as G, so the query below is the same for either and only
        // the WHERE text differs.
        cond.set(QStringLiteral("G"), textCamp(*FuqFerAccTerm, u"IDUnicOferta"));
    } else if (AGrupare == TTipGrupareProduse::CicluProd) {
        // Cycle 0 stands for "no cycle": it would name every window without one.
        const int ciclu = intCamp(*FuqFerAccTerm, u"CodCicluProd").toInt();
        if (ciclu <= 0)
            throw EDoNotSendException(
                FTrsEngV2->TranslateText(QStringLiteral("Elementul nu are ciclu de producție!")));
        where = QStringLiteral(" WHERE CodCicluProd=:G");
        cond.set(QStringLiteral("G"), ciclu);
    } else {
        throw EArgumentOutOfRange(QStringLiteral("TTipGrupareProduse ?"));
    }

    DbConnection& db = FZRConn->ucDL();
    // The date comes from the server, so a wrong clock at the station cannot shift which two years
    // are searched.
    const QDateTime d = DataDePeServer();
    struct Fereastra {
        QString Tabel;
        QVariant Id, Cod;
    };
    // The list is filled completely before the transaction starts, so the transaction covers only
    // the updates.
    QList<Fereastra> ferestre;
    for (const QDateTime& an : {d, d.addMonths(-12)}) {
        const QString tabel = NumeTabelFerestre(an);
        if (!FZRConn->TableExists_Orvell(tabel, false))
            continue;
        const DbResult r = db.query(
            QStringLiteral("SELECT IDUnicOferta, CodUnicElement, NumeFisFerestre2 FROM ") + tabel + where,
            cond);
        for (const auto& rand : r.rows) {
            // A row that yields no table name is skipped, since there would be nothing to update
            // for it.
            const QString doc = TabelDinRand(rand[2].isNull() ? QString() : rand[2].toString(), true);
            if (!doc.isEmpty())
                ferestre.append({doc, rand[0], rand[1]});
        }
    }
    // All windows of the group change together, across both years.
    DbTransaction tranzactie(db);
    // One statement per window is needed because the target table can differ from row to row. An
    // empty list simply commits nothing.
    for (const Fereastra& f : ferestre)
        db.exec(
            QStringLiteral("UPDATE ") + f.Tabel +
                QStringLiteral(" SET Text20=:T20 WHERE IDUnicOferta=:ID AND CodUnicElement=:CU"),
            {{QStringLiteral("T20"), AText}, {QStringLiteral("ID"), f.Id}, {QStringLiteral("CU"), f.Cod}});
    tranzactie.commit();
}

// Gives the text to start editing from: the stored Text20, or APrefix when it is empty or no row
// is open. If there is no profile table, no open query or no Text20 field, the result is empty and
// the prefix is not offered.
QString TDataModuleOrvellClient::TextPentruModifText20(const QString& APrefix) {
    if (FElement.Profile.isEmpty() || !FuqFerAccTerm->Active() || !FuqFerAccTerm->FindField(u"Text20"))
        return QString();
    const QString t = areRand(*FuqFerAccTerm) ? textCamp(*FuqFerAccTerm, u"Text20") : QString();
    return t.isEmpty() ? APrefix : t;
}

} // namespace zr
