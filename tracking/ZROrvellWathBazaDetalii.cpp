// Tracking summaries, second half: the current order's details, the share of a window done at a
// station, and the drawing of the orders and windows grids' cells and of a window.
#include "tracking/ZROrvellWathBaza.h"

#include "foundation/FunctiiGeneraleBD.h"
#include "foundation/ZRConnection.h"
#include "graphics/FunctiiGeneraleVCL.h"
#include "platform/Exceptions.h"
#include "platform/dataset/DataPacket.h"
#include "translation/TZRTrsEngineV2.h"

#include <QIODevice>
#include <QImage>
#include <QImageWriter>

#include <algorithm>
#include <cmath>

namespace zr {

namespace {

// Exact, case-sensitive mark of a reading still to be made; the share and drawing code counts
// whatever else a PostN column gives as read. PregatesteFerNescanate spells the same text inside
// its SQL, so the two must change together.
const QString kNO = QStringLiteral("NO");

bool incepeCu(const QString& AText, const char* APrefix) {
    return AText.startsWith(QLatin1String(APrefix), Qt::CaseInsensitive);
}

// Detail rows of these kinds belong to their window through CodUnicElementFereastra.
bool legatPrinFereastra(TTipCitiri ATip) {
    return ATip == TTipCitiri::Accesorii || ATip == TTipCitiri::ProfileUnice;
}

// Column that holds the window's CodUnicElement in a detail table. Rame and Termopane rows match
// on their own CodUnicElement, the two other detail kinds on CodUnicElementFereastra.
// ProcenteLaPostul groups by this column.
QString campLegatura(TTipCitiri ATip) {
    return legatPrinFereastra(ATip) ? QStringLiteral("CodUnicElementFereastra")
                                    : QStringLiteral("CodUnicElement");
}

// Replaces the destination's rows with a snapshot of the source's. The old filter goes first,
// since one left from an earlier order would hide the new rows. The snapshot has its own cursor,
// so it can be filtered and scanned without moving the source.
void copiaza(ClientDataSet& ASursa, ClientDataSet& ADestinatie) {
    ADestinatie.Close();
    ADestinatie.SetFiltered(false);
    ADestinatie.SetFilter(QString());
    ADestinatie.loadFromPacket(ASursa.toPacket());
    ADestinatie.SetLogChanges(false);
}

// Text taller than the rectangle starts above it: with Top 0, Bottom 10 and text height 14 the
// result is -2. With Bottom 20 and height 13 it is 3, because the division drops the half.
int mijlocVertical(const TRect& R, int AInaltimeText) {
    return R.Top + (R.Bottom - R.Top - AInaltimeText) / 2;
}

// Pen and brush get the same colour, so no border of another colour remains. Both stay set on
// return; code that draws text afterwards must choose its own brush.
void umple(TZRCanvas& C, TColor ACuloare, const TRect& R) {
    C.Pen().Color = ACuloare;
    C.Pen().Style = psSolid;
    C.Brush().Color = ACuloare;
    C.Brush().Style = bsSolid;
    C.Rectangle(R.Left, R.Top, R.Right, R.Bottom);
}

// The clear brush keeps the text from painting a box over the bar or fill already drawn beneath
// it. The text ends 3 pixels before the right edge.
void textDreapta(TZRCanvas& C, const TRect& R, const QString& AText) {
    C.Brush().Style = bsClear;
    C.TextOut(R.Right - 3 - C.TextWidth(AText), mijlocVertical(R, C.TextHeight(AText)), AText);
}

} // namespace

// ---- loading the current order -------------------------------------------------------------

QString TZROrvellWathBaza::ColoanePost(TTipCitiri ATip, bool ACuVirgulaLaFinal) const {
    // For station 3 the result is " A.Post3, A.Post3Statie, A.Post3Data," with the final comma, or
    // ", A.Post3, A.Post3Statie, A.Post3Data" without it. The caller picks the form that fits the
    // text around it. When no station has this kind the result is empty and both forms still leave
    // a valid column list.
    QString s;
    for (const TPostWatch& p : FPosturi) {
        if (p.TipCitiri != ATip)
            continue;
        const QString P = QStringLiteral("A.Post%1").arg(p.Cod);
        s += ACuVirgulaLaFinal ? QStringLiteral(" %1, %1Statie, %1Data,").arg(P)
                               : QStringLiteral(", %1, %1Statie, %1Data").arg(P);
    }
    return s;
}

QString TZROrvellWathBaza::SelectFerestre() const {
    QString s = QStringLiteral("SELECT\r\nA.Defect_user, A.Denumire, ");
    // Stations read on the window itself bring who and when along with the state. For the other
    // kinds only PostN is selected, as a column for the grid to draw in; its share comes from the
    // detail copies.
    for (const TPostWatch& p : FPosturi) {
        const QString P = QStringLiteral("A.Post%1").arg(p.Cod);
        if (p.TipCitiri == TTipCitiri::Fara || p.TipCitiri == TTipCitiri::Ferestre)
            s += QStringLiteral("%1, %1Statie, %1Data,").arg(P);
        else
            s += P + u',';
    }
    // NrCrt is only a placeholder here: IncarcaDetaliiComanda overwrites it with the row's
    // position. This text is repeated in every branch of a UNION ALL, so the column list must be
    // the same for all windows of one load.
    return s +
           QStringLiteral(
               "1000000 AS NrCrt, A.CodUnicElement, A.NrFer, A.NrBucataFereastra, A.NrBucatiTotal, "
               "A.IDUnicOferta"
               ", A.DataLivrare, A.DataLocatie, A.Locatie_user, A.Locatie, A.LocatiiTrecute, A.Pachet"
               ", A.Defect_user_cancel, A.Defect_data, A.Defect_info, A.Defect_statie, A.NumeFisFerestre2");
}

// Loads one kind of detail row for the order and takes its copy. The copy is closed before either
// early return, so a hidden kind or a missing table leaves no rows of the previous order there,
// and the share methods find it inactive.
void TZROrvellWathBaza::IncarcaDetaliu(TZRQuery& AQuery, TQKClientDataSet& ACopie, bool AVizibil,
                                       const QString& ATabel, bool ATestTabel, const QString& ASelect,
                                       const QString& AIndex, const QString& AIdOferta) {
    AQuery.ClearSQL();
    ACopie.Close();
    if (!AVizibil)
        return;
    // A year without this kind's table has no such details to show.
    if (ATestTabel && !FdmOrvellC.ZRConn().TableExists_Orvell(ATabel, false))
        return;
    AQuery.SQL().append(ASelect);
    AQuery.Params().set(QStringLiteral("IdOferta"), AIdOferta);
    // FiltreazaDetaliiDupaFereastra may have left a filter on a window of the order loaded before.
    // It is dropped here so that the new order's rows come in whole and the copy is taken from all
    // of them.
    AQuery.SetFiltered(false);
    AQuery.SetIndexFieldNames(AIndex);
    AQuery.Open();
    AQuery.SetLogChanges(false);
    copiaza(AQuery, ACopie);
}

// Runs in a fixed order: the Before hook, the windows with their pictures, their numbering and
// copies, the four detail kinds, then the After hook. With a closed or empty orders dataset it
// stops after the Before hook and the windows query is left without SQL.
void TZROrvellWathBaza::IncarcaDetaliiComanda(ClientDataSet& ADataSet) {
    if (Before_uqOferteAfterScroll)
        Before_uqOferteAfterScroll(ADataSet);
    TZRQuery& f = *FuqListaFer;
    f.ClearSQL();
    if (!ADataSet.Active() || ADataSet.IsEmpty())
        return;
    // The cached shares are keyed by station and field, not by order. Without this the new order's
    // windows would be drawn with shares of the old one wherever their CodUnicElement values
    // coincide.
    FProcente.clear();
    TZRConnection& c = FdmOrvellC.ZRConn();
    // The yearly tables are named from a date, so 1 January of the order's TableYear is used to
    // reach the tables of that order rather than those of today.
    const QDateTime d(QDate(ADataSet.FieldByName(u"TableYear")->AsString().toInt(), 1, 1), QTime(0, 0));
    const QString id = ADataSet.FieldByName(u"IDUnicOferta")->AsString();
    const QString tFer = FdmOrvellC.NumeTabelFerestre(d);
    // Stays -1 when the order has no windows, and goes to the After hook in that form.
    int indexUltima = -1;

    TZRQuery& img = *FuqImgFer;
    img.ClearSQL();
    const bool areFerestre = c.TableExists_Orvell(tFer, false);
    if (areFerestre) {
        // This first query reads only which documents table each window names. Those names must be
        // known before the main SELECT can be built, as they appear in it as joined tables.
        img.SQL() << QStringLiteral("SELECT IDUnicOferta, CodUnicElement, NumeFisFerestre2 FROM ") + tFer
                  << QStringLiteral("WHERE IDUnicOferta=:IdOferta ORDER BY CodUnicElement");
        img.Params().set(QStringLiteral("IdOferta"), id);
        img.Open();
    }
    // Windows with their picture: one SELECT per documents table, joined in.
    const QString select = SelectFerestre();
    QString sql;
    QString tabelAnterior;
    bool primul = true;
    if (img.Active()) {
        Field* fNume = img.FieldByName(u"NumeFisFerestre2");
        Field* fCod = img.FieldByName(u"CodUnicElement");
        // Consecutive windows naming the same documents table share one SELECT. If windows 1 and 2
        // name X and window 3 names Y, the first SELECT ends with codes 1 and 2 and the second
        // with code 3. For X, Y, X three SELECTs are made, which is longer but still lists each of
        // the three windows once.
        for (img.First(); !img.Eof(); img.Next()) {
            const QString nume = fNume->AsString();
            const int cod = fCod->AsInteger();
            if (primul || nume != tabelAnterior) {
                QString doc;
                // The name comes from a row and is joined into the SQL text, so it must pass the
                // name test and exist as a table. Otherwise the branch selects NULL as Img1: the
                // window is still listed, only without a picture.
                if (EsteNumeTabelSimplu(nume) && c.TableExists_Orvell(c.SQL_DB_Orvell() + nume, false))
                    doc = c.SQL_DB_Orvell() + nume;
                if (!primul)
                    sql += QStringLiteral(")\r\nUNION ALL");
                sql += QStringLiteral("\r\n") + select;
                if (!doc.isEmpty())
                    sql +=
                        QStringLiteral("\r\n, B.Img1\r\nFROM ") + tFer +
                        QStringLiteral(" AS A\r\nLEFT OUTER JOIN ") + doc +
                        QStringLiteral(" AS B\r\nON A.IDUnicOferta=B.IDUnicOferta AND "
                                       "A.CodUnicElement=B.CodUnicElement\r\nWHERE A.IDUnicOferta=:IdOferta");
                else
                    sql += QStringLiteral("\r\n, NULL AS Img1\r\n FROM ") + tFer +
                           QStringLiteral(" AS A\r\n WHERE A.IDUnicOferta=:IdOferta");
                // The bracket opened here is closed when the next group starts or after the loop.
                // It is needed because AND binds tighter than OR: without it the second code of a
                // group would also fetch windows of other orders.
                sql += QStringLiteral("\r\nAND (A.CodUnicElement=%1").arg(cod);
                tabelAnterior = nume;
                primul = false;
            } else {
                sql += QStringLiteral("\r\nOR A.CodUnicElement=%1").arg(cod);
            }
        }
    }
    if (!primul) {
        sql += u')';
        f.SQL().append(sql);
        f.Params().set(QStringLiteral("IdOferta"), id);
        // UNION ALL promises no row order, so the index supplies it. The numbering below follows
        // this order, and so does the window number used for drawing.
        f.SetIndexFieldNames(QStringLiteral("CodUnicElement"));
        // The rows arrive one by one: the window handler runs once they are all there.
        const auto handler = f.AfterScroll;
        f.AfterScroll = nullptr;
        try {
            f.Open();
        } catch (...) {
            f.AfterScroll = handler;
            throw;
        }
        f.AfterScroll = handler;
        f.SetLogChanges(false);
        // Closing an empty result lets the Active test that follows treat it like an order without
        // windows, which also closes the two copies.
        if (f.IsEmpty())
            f.Close();
    }
    if (f.Active()) {
        // First, Next, Post and Locate all move the cursor or touch the row, and the handler would
        // run for each of them. It is taken off again for the numbering and put back on both ways
        // out, together with the controls.
        const auto handler = f.AfterScroll;
        f.AfterScroll = nullptr;
        f.DisableControls();
        try {
            Field* nrCrt = f.FieldByName(u"NrCrt");
            nrCrt->SetReadOnly(false);
            int i = 0;
            for (f.First(); !f.Eof(); f.Next()) {
                f.Edit();
                // The index is on CodUnicElement, so writing NrCrt does not move the row and the
                // loop visits each one once. Windows with codes 4, 7 and 9 get 0, 1 and 2, and
                // indexUltima becomes 2.
                nrCrt->SetAsInteger(i++);
                f.Post();
            }
            indexUltima = i - 1;
            if (!FUrmarireCl.IDUnicOferta_Curent.isEmpty())
                f.Locate(QStringLiteral("CodUnicElement"), FUrmarireCl.CodUnicElement_Curent);
            else
                f.First();
            // The numbering must be finished before the copies are made, since both are searched
            // by NrCrt. The first copy starts with a filter that matches nothing and later shows
            // the selected window; the second stays unfiltered so that DeseneazaFereastraPeCanvas
            // can find any window in it.
            copiaza(f, *FvtListaFerClona);
            FvtListaFerClona->SetFilter(QStringLiteral("1=0"));
            FvtListaFerClona->SetFiltered(true);
            copiaza(f, *FvtListaFerClona2);
        } catch (...) {
            f.EnableControls();
            f.AfterScroll = handler;
            throw;
        }
        f.EnableControls();
        f.AfterScroll = handler;
        // The scroll handler was off while the cursor was placed, so the filter is set by hand
        // once. It replaces the 1=0 filter of the first copy with the current row's NrCrt.
        FiltreazaDetaliiDupaFereastra(&f);
    } else {
        FvtListaFerClona->Close();
        FvtListaFerClona2->Close();
    }

    const QString det =
        QStringLiteral(", A.DataLivrare, A.DataLocatie, A.Locatie_user, A.Locatie, A.LocatiiTrecute, "
                       "A.Pachet, A.Defect_user_cancel, A.Defect_data, A.Defect_info, A.Defect_statie");
    const QString where = QStringLiteral(" WHERE A.IDUnicOferta=:IdOferta");
    // Keeps the rows whose LivrarePeFer is blank. NULL needs its own test because in SQL a
    // comparison of NULL with '' is not true. The condition is added only when the matching
    // ExAccLivratePeFer or ExTermLivratePeFer switch is on.
    const QString livrate = QStringLiteral(" AND (A.LivrarePeFer='' OR A.LivrarePeFer IS NULL)");

    const QString tAcc = FdmOrvellC.NumeTabelAccesorii(d);
    IncarcaDetaliu(*FuqAccesorii, *FvtAccesoriiCopy, AccVizibil, tAcc, true,
                   QStringLiteral("SELECT A.Defect_user, A.Denumire, ") +
                       ColoanePost(TTipCitiri::Accesorii, true) +
                       QStringLiteral(" A.CodUnicElement, A.NrBucata, A.NrBucatiTotal, A.IDUnicOferta") +
                       det + QStringLiteral(", A.CodUnicElementFereastra, A.NumeFisAccesorii2 FROM ") + tAcc +
                       QStringLiteral(" AS A") + where + (ExAccLivratePeFer ? livrate : QString()),
                   QStringLiteral("CodUnicElement"), id);
    const QString tTerm = FdmOrvellC.NumeTabelTermopane(d);
    IncarcaDetaliu(*FuqTermopane, *FvtTermopaneCopy, TermVizibil, tTerm, true,
                   QStringLiteral("SELECT A.Defect_user, A.Denumire") +
                       ColoanePost(TTipCitiri::Termopane, false) +
                       QStringLiteral(", A.CodUnicElement, A.NrTermopan, A.IDUnicOferta") + det +
                       QStringLiteral(" FROM ") + tTerm + QStringLiteral(" AS A") + where +
                       (ExTermLivratePeFer ? livrate : QString()),
                   QStringLiteral("CodUnicElement"), id);
    const QString tRame = FdmOrvellC.NumeTabelRame(d);
    const QString detScurt =
        QStringLiteral(", A.DataLocatie, A.Locatie_user, A.Locatie, A.Defect_user_cancel, "
                       "A.Defect_data, A.Defect_info, A.Defect_statie");
    IncarcaDetaliu(
        *FuqRame, *FvtRameCopy, RameVizibil, tRame, true,
        QStringLiteral("SELECT A.Defect_user, A.Denumire") + ColoanePost(TTipCitiri::Rame, false) +
            QStringLiteral(", A.CodUnicElement, A.NrRama, A.NrFer, A.NrBucataFereastra, A.IDUnicOferta") +
            detScurt + QStringLiteral(" FROM ") + tRame + QStringLiteral(" AS A") + where,
        QStringLiteral("CodUnicElement"), id);
    const QString tPU = FdmOrvellC.NumeTabelProfileUnice(d);
    // Denumire is selected once: a second column of that name would hide the first.
    IncarcaDetaliu(
        *FuqProfileUnice, *FvtProfileUniceCopy, PrUnicVizibil, tPU, true,
        QStringLiteral("SELECT A.Defect_user, A.Denumire") + ColoanePost(TTipCitiri::ProfileUnice, false) +
            QStringLiteral(", A.CodUnicElement, A.CodUnicElementFereastra, A.IDUnicProfil, A.NrRama, A.Cod, "
                           "A.CodCuloare, A.Culoare, A.Lungime, A.Unghi1, A.Unghi2, A.NrFisierCNC") +
            detScurt + QStringLiteral(", A.TipProfilSimplu, A.ExOpti, A.LivrarePeFer FROM ") + tPU +
            QStringLiteral(" AS A") + where,
        QStringLiteral("CodUnicElement;Denumire;NrRama"), id);

    if (After_uqOferteAfterScroll)
        After_uqOferteAfterScroll(ADataSet, indexUltima);
}

// For window 7, with FFiltruPerFerDetaliiCom on, Termopane and Rame are filtered by
// CodUnicElement=7 and the other two kinds by CodUnicElementFereastra=7. With the switch off, or
// with a null, closed or empty dataset, the four detail queries show all their rows. In the latter
// case the first windows copy keeps its former filter.
void TZROrvellWathBaza::FiltreazaDetaliiDupaFereastra(ClientDataSet* ADataSet) {
    // A closed dataset is skipped, which is the normal state of a hidden kind. Empty text turns
    // filtering off instead of applying an empty condition.
    const auto filtreaza = [](ClientDataSet& ds, const QString& filtru) {
        if (!ds.Active())
            return;
        ds.SetFilter(filtru);
        ds.SetFiltered(!filtru.isEmpty());
    };
    QString fDet, fFerDet;
    if (ADataSet && ADataSet->Active() && !ADataSet->IsEmpty()) {
        filtreaza(*FvtListaFerClona,
                  QStringLiteral("NrCrt=%1").arg(ADataSet->FieldByName(u"NrCrt")->AsInteger()));
        if (FFiltruPerFerDetaliiCom) {
            const int cod = ADataSet->FieldByName(u"CodUnicElement")->AsInteger();
            fDet = QStringLiteral("CodUnicElement=%1").arg(cod);
            fFerDet = QStringLiteral("CodUnicElementFereastra=%1").arg(cod);
        }
    }
    filtreaza(*FuqAccesorii, fFerDet);
    filtreaza(*FuqTermopane, fDet);
    filtreaza(*FuqRame, fDet);
    filtreaza(*FuqProfileUnice, fFerDet);
}

// ---- shares done ---------------------------------------------------------------------------

double TZROrvellWathBaza::ProcentScanatePerFereastra(ClientDataSet& ATableFerestre, Field* AFieldProfile,
                                                     const QString& AFiltruCitiri) {
    if (!AFieldProfile || !ATableFerestre.Active() || ATableFerestre.IsEmpty())
        return 1;
    // The field decides which dataset is scanned, and that dataset is left filtered and at its
    // end. It should therefore be a field of a copy, not of a query shown in a grid.
    ClientDataSet& copie = *AFieldProfile->DataSet();
    copie.SetFilter(AFiltruCitiri);
    copie.SetFiltered(!AFiltruCitiri.isEmpty());
    // The kind of detail is not passed in, so it is told from the columns: a dataset with
    // CodUnicElementFereastra links to its window through it, the others through CodUnicElement.
    const bool prinFereastra = copie.FindField(u"CodUnicElementFereastra") != nullptr;
    Field* leg = copie.FieldByName(prinFereastra ? u"CodUnicElementFereastra" : u"CodUnicElement");
    const int fereastra = ATableFerestre.FieldByName(u"CodUnicElement")->AsInteger();
    int numarate = 0, gata = 0;
    for (copie.First(); !copie.Eof(); copie.Next()) {
        if (leg->AsInteger() != fereastra)
            continue;
        ++numarate;
        if (AFieldProfile->AsString() != kNO)
            ++gata;
    }
    // A window with nothing to read at the station counts as done. The cast comes before the
    // division, which would otherwise be done in integers: 3 read out of 4 gives 0.75, not 0.
    return numarate == 0 ? 1.0 : static_cast<double>(gata) / numarate;
}

// Null means that the kind has no detail rows of its own. Callers use this to tell stations read
// on the window itself from those whose share must be computed.
ClientDataSet* TZROrvellWathBaza::CopiaPentruTip(TTipCitiri ATip) {
    switch (ATip) {
    case TTipCitiri::Rame:
        return FvtRameCopy.get();
    case TTipCitiri::ProfileUnice:
        return FvtProfileUniceCopy.get();
    case TTipCitiri::Termopane:
        return FvtTermopaneCopy.get();
    case TTipCitiri::Accesorii:
        return FvtAccesoriiCopy.get();
    default:
        return nullptr;
    }
}

// The caller must already have checked that the index is in range, the copy is open and the field
// exists; nothing is checked here. The reference points into FProcente, so it must be used before
// that cache changes again.
const QHash<int, double>& TZROrvellWathBaza::ProcenteLaPostul(int AIndexPost, const QString& AFieldName) {
    const QString cheie = QString::number(AIndexPost) + u'|' + AFieldName;
    auto it = FProcente.find(cheie);
    if (it != FProcente.end())
        return *it;
    const TPostWatch& p = FPosturi[static_cast<size_t>(AIndexPost)];
    ClientDataSet& copie = *CopiaPentruTip(p.TipCitiri);
    // The station's reading filter over all the order's rows; the copy is left unfiltered.
    copie.SetFilter(p.FiltruCitiri);
    copie.SetFiltered(!p.FiltruCitiri.isEmpty());
    // The pair holds rows counted and rows read, gathered for all windows in one pass. An entry
    // appears only when a row is counted, so the division below never has a zero divisor. Windows
    // without rows get no entry, and the caller's default of 1.0 covers them.
    QHash<int, std::pair<int, int>> numar;
    Field* leg = copie.FieldByName(campLegatura(p.TipCitiri));
    Field* camp = copie.FieldByName(AFieldName);
    for (copie.First(); !copie.Eof(); copie.Next()) {
        auto& n = numar[leg->AsInteger()];
        ++n.first;
        if (camp->AsString() != kNO)
            ++n.second;
    }
    copie.SetFiltered(false);
    QHash<int, double> r;
    for (auto i = numar.cbegin(); i != numar.cend(); ++i)
        r.insert(i.key(), static_cast<double>(i.value().second) / i.value().first);
    return *FProcente.insert(cheie, r);
}

double TZROrvellWathBaza::ProcentScanatePerFereastraLaPostul(ClientDataSet& ATableFerestre, int AIndexPost,
                                                             const QString& AFieldName) {
    // Two different answers for no data: 0 when no share can be computed, as with a bad index or a
    // kind without an open copy, and 1.0 when the window simply has no rows for this station. The
    // drawing code draws no bar for 0 and a full one for 1.0.
    if (!ATableFerestre.Active() || AIndexPost < 0 || AIndexPost >= Posturi_Length())
        return 0;
    ClientDataSet* copie = CopiaPentruTip(FPosturi[static_cast<size_t>(AIndexPost)].TipCitiri);
    if (!copie || !copie->Active() || !copie->FindField(AFieldName))
        return 0;
    // Computed once per order and station, not for every cell and redraw.
    const QHash<int, double>& p = ProcenteLaPostul(AIndexPost, AFieldName);
    return p.value(ATableFerestre.FieldByName(u"CodUnicElement")->AsInteger(), 1.0);
}

// ---- drawing -------------------------------------------------------------------------------

void TZROrvellWathBaza::DeseneazaCampListaOferte(TZRCanvas& ACanvas, ClientDataSet& ADataSet,
                                                 const QString& AFieldN, const TRect& ARect) {
    const TRect& R = ARect;
    // These fields hold how many elements are still to be read. Zero or less fills the cell with
    // the station's colour, a positive count is written as text, and fields with a total also get
    // a progress bar.
    if (incepeCu(AFieldN, "FINAL")) {
        const bool curent =
            ADataSet.FieldByName(u"IDUnicOferta")->AsString() == FUrmarireCl.IDUnicOferta_Curent;
        // The red goes one pixel beyond the cell on each side. The later fills are smaller, so a
        // red edge remains around the current order's cell.
        if (curent)
            umple(ACanvas, clRed, {R.Left - 1, R.Top - 1, R.Right + 1, R.Bottom + 1});
        const bool areTotal = incepeCu(AFieldN, "FinalRame");
        const int total = areTotal ? ADataSet.FieldByName(u"TotalRame")->AsInteger() : 0;
        const int v = ADataSet.FieldByName(AFieldN)->AsInteger();
        // This value is a mark, not a count, so it must be tested before the comparison with zero.
        if (v == kFaraElemente) {
            umple(ACanvas, clWindow, R);
            return;
        }
        const TColor culoare = CuloarePostDinCampFinal(AFieldN);
        ACanvas.Font().Size = 8;
        if (v <= 0) {
            umple(ACanvas, culoare, {R.Left, R.Top + 1, R.Right, R.Bottom - 1});
            if (areTotal) {
                ACanvas.Font().Style = TFontStyles{fsBold};
                // Inverting the 24 colour bits gives a text colour different from the fill:
                // 0x00FF00 becomes 0xFF00FF.
                ACanvas.Font().Color = ColorToRGB(culoare) ^ 0xFFFFFF;
                textDreapta(ACanvas, R, QString::number(total));
            }
            return;
        }
        umple(ACanvas, clWindow,
              curent ? TRect{R.Left + 2, R.Top + 3, R.Right - 2, R.Bottom - 3}
                     : TRect{R.Left, R.Top + 1, R.Right, R.Bottom - 1});
        QString text;
        if (areTotal) {
            // More left to do than the order holds is drawn as nothing done, never a negative bar.
            const int gata = std::clamp(total - v, 0, std::max(total, 0));
            if (total > 0) {
                // In a cell 100 pixels wide with 12 in total and 3 left, gata is 9, the bar is 75
                // pixels long and the text reads 9/12. The bar is two pixels high, near the middle
                // of the cell.
                const int w =
                    static_cast<int>(std::lround(static_cast<double>(R.Right - R.Left) * gata / total));
                const int y = R.Top + (R.Bottom - R.Top) / 2 - 1;
                if (w > 0)
                    umple(ACanvas, culoare, {R.Left, y, R.Left + w, y + 2});
            }
            text = QStringLiteral("%1/%2").arg(gata).arg(total);
        } else {
            text = FdmOrvellC.TS().rsRamas + u' ' + QString::number(v);
        }
        ACanvas.Font().Style = TFontStyles{};
        ACanvas.Font().Color = clBlack;
        textDreapta(ACanvas, R, text);
        return;
    }
    const QString sus = AFieldN.toUpper();
    if (sus == QLatin1String("COMENZIINLUCRU_DOC") || sus == QLatin1String("COMENZIINLUCRU_CODUNIC") ||
        sus == QLatin1String("COMENZIINLUCRU_OBS") || sus == QLatin1String("COMENZIINLUCRU_ELEMENTE")) {
        const QString t = ADataSet.FieldByName(AFieldN)->AsString();
        ACanvas.TextRect(R, R.Left + 2, mijlocVertical(R, ACanvas.TextHeight(t)), t);
    }
}

// Zero means that the column belongs to no station. Post5Data gives 5 and Post12 gives 12. At most
// two digits are read, and a name such as Postare gives 0 because the character after the prefix
// is not a number.
int TZROrvellWathBaza::NrPostDinNumeColoana(const QString& AFieldName) {
    if (!incepeCu(AFieldName, "POST") || AFieldName.size() < 5)
        return 0;
    QString n = AFieldName.mid(4, 1);
    if (AFieldName.size() > 5 && AFieldName[5].isDigit())
        n += AFieldName[5];
    bool ok = false;
    const int v = n.toInt(&ok);
    return ok ? v : 0;
}

void TZROrvellWathBaza::Deseneaza_Preview_2_PosturiDrawColumnCell(TZRCanvas& ACanvas, ClientDataSet& ADataSet,
                                                                  const QString& AFieldN, const TRect& ARect,
                                                                  bool APentruFerestre, TColor AColumnColor) {
    const TRect& R = ARect;
    const int p = NrPostDinNumeColoana(AFieldN);
    const int th = ACanvas.TextHeight(QStringLiteral("T"));
    // A cell this close to the top is taken for the column's title: with a text height of 13, any
    // Top up to 18. The title is painted from y 0 and the method ends there.
    if (R.Top <= th + 5 && p > 0) {
        const TPostWatch post = PostNr(p);
        umple(ACanvas, post.Culoare, {R.Left - 1, 0, R.Right, R.Bottom - R.Top});
        if (AColumnColor != 0)
            ACanvas.Brush().Color = AColumnColor;
        Field* f = ADataSet.FindField(AFieldN);
        ACanvas.TextOut(R.Left + 3, 2, u' ' + (f ? f->DisplayLabel() : AFieldN) + u' ');
        return;
    }
    if (R.Top <= 4)
        return;
    // PostNStatie and PostNData also yield a station number, so the full name is compared to keep
    // the share bar out of those columns.
    if (p > 0 && APentruFerestre &&
        AFieldN.compare(QStringLiteral("Post%1").arg(p), Qt::CaseInsensitive) == 0) {
        const int i = IndexPost(p);
        // Stations read on the window itself have no detail copy and get no bar here. For the
        // others the background is filled first, then the done part on top: 3 of 4 rows in a cell
        // 80 pixels wide colours 60.
        if (i >= 0 && CopiaPentruTip(FPosturi[static_cast<size_t>(i)].TipCitiri)) {
            if (AColumnColor != 0)
                ACanvas.Brush().Color = AColumnColor;
            ACanvas.Brush().Style = bsSolid;
            ACanvas.FillRect(R);
            const double s = std::clamp(ProcentScanatePerFereastraLaPostul(ADataSet, i, AFieldN), 0.0, 1.0);
            const int w = static_cast<int>(std::lround((R.Right - R.Left) * s));
            if (w > 0)
                umple(ACanvas, FPosturi[static_cast<size_t>(i)].Culoare,
                      {R.Left, R.Top, R.Left + w, R.Bottom});
        }
    }
    const QString sus = AFieldN.toUpper();
    if (sus == QLatin1String("DEFECT_USER") || sus == QLatin1String("DEFECT_INFO")) {
        // Both defect columns turn red on the window's Defect_User, so Defect_info is marked even
        // when its own text is empty.
        if (!ADataSet.FieldByName(u"Defect_User")->AsString().isEmpty())
            umple(ACanvas, clRed, R);
        const QString t = ADataSet.FieldByName(AFieldN)->AsString();
        ACanvas.TextRect(R, R.Left + 2, mijlocVertical(R, ACanvas.TextHeight(t)), t);
    }
}

// The number's size selects the form: 12 gives AF followed by 12, 2003 gives AP2-AF3, 1000000 to
// 1999999 give the name from ADenumire, and larger numbers give an empty label.
QString TZROrvellWathBaza::EticheteFereastra(int ANrFer, const QString& ADenumire, const QString& AF,
                                             const QString& AP) {
    if (ANrFer < 1000)
        return AF + QString::number(ANrFer);
    if (ANrFer < 1000000)
        return AP + QString::number(ANrFer / 1000) + u'-' + AF + QString::number(ANrFer % 1000);
    if (ANrFer / 1000000 == 1)
        return ADenumire;
    return QString();
}

void TZROrvellWathBaza::DeseneazaFereastra(TZRCanvas& ACanvas, int ANrCrt, const TRect& ARect,
                                           bool& Selected) {
    Selected = false;
    if (swRefresh_2)
        return;
    // Drawing that is asked for again while one is under way returns at once with Selected false.
    // The flag must be lowered after an exception too, or no window would be drawn from then on.
    swRefresh_2 = true;
    try {
        DeseneazaFereastraPeCanvas(ACanvas, ANrCrt, ARect, Selected);
    } catch (...) {
        swRefresh_2 = false;
        throw;
    }
    swRefresh_2 = false;
}

void TZROrvellWathBaza::DeseneazaFereastraPeCanvas(TZRCanvas& ACanvas, int ANrCrt, const TRect& ARect,
                                                   bool& Selected) {
    // The second copy is used because Locate moves the cursor, which in the windows query would
    // run the scroll handler. An unknown NrCrt or a NrFer of zero or less leaves the canvas
    // untouched.
    ClientDataSet& f = *FvtListaFerClona2;
    if (!f.Active() || !f.Locate(QStringLiteral("NrCrt"), ANrCrt) ||
        f.FieldByName(u"NrFer")->AsInteger() <= 0)
        return;
    TRect R = ARect;
    // Both keys are compared, since the queries identify a window by its order and CodUnicElement
    // together. The rectangle then shrinks by two pixels per side, so the red laid down before
    // shows as a frame.
    if (f.FieldByName(u"IDUnicOferta")->AsString() == FUrmarireCl.IDUnicOferta_Curent &&
        f.FieldByName(u"CodUnicElement")->AsInteger() == FUrmarireCl.CodUnicElement_Curent) {
        Selected = true;
        umple(ACanvas, clRed, {R.Left - 1, R.Top - 1, R.Right + 1, R.Bottom + 1});
        R = {R.Left + 2, R.Top + 2, R.Right - 2, R.Bottom - 2};
    }
    const int h = static_cast<int>(std::lround(20 * FdmOrvellC.devicePixelRatio()));
    const auto bold8 = [&] {
        ACanvas.Font().Color = clBlack;
        ACanvas.Font().Style = TFontStyles{fsBold};
        ACanvas.Font().Size = 8;
    };
    const auto citit = [&](int ACod) {
        Field* c = f.FindField(QStringLiteral("Post%1").arg(ACod));
        return c && c->AsString() != kNO;
    };
    // The last station colours the whole window, the earlier ones share a strip of boxes along the
    // top. With five stations and a width of 200, four boxes of 50 result. With fewer than two
    // stations nothing is drawn here, which also keeps the division below from having a zero
    // divisor.
    if (Posturi_Length() > 1) {
        bold8();
        const TPostWatch& fin = FPosturi.back();
        ACanvas.Pen().Color = fin.Culoare;
        ACanvas.Brush().Style = bsSolid;
        ACanvas.Brush().Color = citit(fin.Cod) ? fin.Culoare : clWhite;
        ACanvas.Rectangle(R.Left, R.Top, R.Right, R.Bottom);
        const int w = (R.Right - R.Left) / (Posturi_Length() - 1);
        for (int i = 0; i < Posturi_High(); ++i) {
            const TPostWatch& p = FPosturi[static_cast<size_t>(i)];
            const TRect b{R.Left + w * i, R.Top, R.Left + w * i + w, R.Top + h};
            ACanvas.Pen().Color = p.Culoare;
            ACanvas.Brush().Color = clWhite;
            ACanvas.Rectangle(b.Left, b.Top, b.Right, b.Bottom);
            ACanvas.Brush().Color = p.Culoare;
            // A station read on the window fills its box completely or not at all. The share call
            // after it gives 0 for such a station, so the box is not filled a second time.
            if ((p.TipCitiri == TTipCitiri::Fara || p.TipCitiri == TTipCitiri::Ferestre) && citit(p.Cod))
                ACanvas.Rectangle(b.Left, b.Top, b.Right, b.Bottom);
            const double s = std::clamp(
                ProcentScanatePerFereastraLaPostul(f, i, QStringLiteral("Post%1").arg(p.Cod)), 0.0, 1.0);
            // The box fills from the bottom up: with h at 20 and a share of 0.6, e is 12 and the
            // coloured part runs from Top + 8 to Top + 20.
            const int e = static_cast<int>(std::lround(h * s));
            if (e > 0)
                ACanvas.Rectangle(b.Left, b.Top + h - e, b.Right, b.Top + h);
        }
    }
    Field* img = f.FindField(u"Img1");
    if (img && !img->IsNull() && !img->AsBytes().isEmpty())
        DrawImageStreamInRect(img->AsBytes(), ACanvas, R, 5, h - 3, true);

    const TZRTrsStringsV2& ts = FdmOrvellC.TS();
    QString eticheta =
        EticheteFereastra(f.FieldByName(u"NrFer")->AsInteger(), f.FieldByName(u"Denumire")->AsString(),
                          ts.rsIPFereastra, ts.rsIPPanou);
    const QString loc = f.FieldByName(u"Locatie")->AsString();
    if (!loc.isEmpty())
        eticheta += QStringLiteral(" (") + loc + u')';
    bold8();
    ACanvas.Brush().Style = bsSolid;
    ACanvas.Brush().Color = clWhite;
    ACanvas.TextOut(R.Left + (R.Right - R.Left - ACanvas.TextWidth(eticheta)) / 2,
                    R.Bottom - ACanvas.TextHeight(eticheta), eticheta);

    const QString defect = f.FieldByName(u"Defect_user")->AsString();
    if (!defect.isEmpty()) {
        ACanvas.Brush().Color = clRed;
        bold8();
        const QString t = ts.rsDEFECT + QStringLiteral(" - ") + defect;
        const int th = ACanvas.TextHeight(t);
        // Text wider than the window would start left of it. The maximum holds it at the left
        // edge, so its beginning stays visible: width 60 and text 100 would otherwise start 20
        // pixels too early.
        ACanvas.TextOut(std::max(R.Left, R.Left + (R.Right - R.Left - ACanvas.TextWidth(t)) / 2), R.Top + th,
                        t);
        const QString info = f.FieldByName(u"Defect_info")->AsString();
        ACanvas.TextOut(std::max(R.Left, R.Left + (R.Right - R.Left - ACanvas.TextWidth(info)) / 2),
                        R.Top + 2 * th, info);
    }
}

void TZROrvellWathBaza::DeseneazaFereastraInStream(QIODevice& AStream, int ANrCrt, int AWidth, int AHeight,
                                                   bool& Selected) {
    // Checked before the image is allocated, so a wrong size cannot ask for a huge buffer. A new
    // QImage has undefined contents, hence the white fill right after it is made.
    if (AWidth <= 0 || AHeight <= 0 || AWidth > MaxPictureSide || AHeight > MaxPictureSide)
        throw EArgumentOutOfRange(QStringLiteral("Picture size %1 x %2 is outside 1..%3")
                                      .arg(AWidth)
                                      .arg(AHeight)
                                      .arg(MaxPictureSide));
    QImage bmp(AWidth, AHeight, QImage::Format_RGB32);
    bmp.fill(Qt::white);
    {
        // The inner block ends the canvas before the image is written. The rectangle is one pixel
        // inside the picture, which leaves room for the red frame that is drawn one pixel outside
        // it.
        TQPainterCanvas canvas(&bmp);
        DeseneazaFereastra(canvas, ANrCrt, {1, 1, AWidth - 1, AHeight - 1}, Selected);
    }
    QImageWriter w(&AStream, "jpg");
    if (!w.write(bmp))
        throw EWriteError(QStringLiteral("The window picture could not be written: %1").arg(w.errorString()));
}

} // namespace zr
