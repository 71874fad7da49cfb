/*
 * Runs the tracking frame of the web page: filters, an orders grid, window drawings and two detail
 * grids, with the data held by one TZROrvellWathBaza. Showing the frame, the refresh button or a
 * new date leads to btnRefresh_2_Click, which copies the filters into that object, runs its
 * Refresh_2 and sends the grids. The drawings are added by a hook during the reload, through
 * FActiuni, which is set just for that time. A click on a drawing looks up its window and sends
 * the detail grids again.
 */
#include "webstation/FrameUrmarire_UI.h"

#include "foundation/FunctiiGenerale.h"
#include "foundation/ZRConnection.h"
#include "platform/NumberText.h"
#include "platform/dataset/Field.h"
#include "platform/web/WebGrid.h"
#include "tracking/ConfigClientSrv.h"
#include "tracking/DataModuleOrvellClient.h"
#include "tracking/ZROrvellWathBaza.h"
#include "translation/TZRTrsEngineV2.h"
#include "webstation/MainModule.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

#include <cmath>

namespace zr {

namespace {

// Accepts the ASCII digits 0 to 9 and no other Unicode digits; an empty text is not a number.
bool doarCifre(QStringView AText) {
    if (AText.isEmpty())
        return false;
    for (QChar c : AText)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// TColor keeps red in its lowest byte, while HTML wants red first, so the bytes are written from
// low to high: 0x00A0FF becomes "#ffa000".
QString culoareHtml(TColor AColor) {
    const TColor c = ColorToRGB(AColor);
    return QStringLiteral("#%1%2%3")
        .arg(c & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((c >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((c >> 16) & 0xFF, 2, 16, QLatin1Char('0'));
}

// The result stays within 1..1000000. The upper limit is tested on the double, before the cast,
// because converting a value too large for int is undefined.
int rotunjestePar(double AValoare) {
    const double r = std::nearbyint(AValoare); // the default rounding: halves to the even neighbour
    return r >= 1e6 ? 1000000 : std::max(1, static_cast<int>(r));
}

} // namespace

// The drawing is 225 wide at ratio 1, 150 at 1.5 and 112 at 2, where 112.5 goes to the even
// neighbour. A ratio of zero or less counts as 1.
int LatimeDesenWeb(float ARatio) {
    return rotunjestePar(225.0 / static_cast<double>(ARatio > 0 ? ARatio : 1.0F));
}

// Follows the same rule from a height of 180: ratio 1.25 gives 144 and ratio 2 gives 90.
int InaltimeDesenWeb(float ARatio) {
    return rotunjestePar(180.0 / static_cast<double>(ARatio > 0 ? ARatio : 1.0F));
}

// Each drawing takes its width plus 20, after 20 is set aside once: a grid of 1000 with drawings
// of 225 gives 980 / 245 = 4 columns, and a grid of 999 gives 3. A grid not yet measured still
// gets one column.
int NrColoaneDesenWeb(int ALatimeGrila, int ALatimeDesen) {
    return std::max(1, (ALatimeGrila - 20) / (std::max(0, ALatimeDesen) + 20));
}

// Rows count from 1, columns and windows from 0: row 2, column 1 in a grid of 4 columns is window
// 5. DeseneazaFerestreUrmarire must fill its cells in this same order.
int FereastraDinCelula(int ARecNo, int ANrColoane, int AColoana) {
    return (ARecNo - 1) * ANrColoane + AColoana;
}

// Tries two final digits before one: "Final12" gives 12 and "Final3" gives 3, because "l3" is not
// all digits. A name without a final digit gives 0.
int NrPostColoanaFinalWeb(const QString& AFieldName) {
    const QStringView n(AFieldName);
    if (n.size() >= 2 && doarCifre(n.right(2)))
        return n.right(2).toInt();
    if (!n.isEmpty() && doarCifre(n.right(1)))
        return n.right(1).toInt();
    return 0;
}

// An empty result means the field is not a numbered final column, and the caller then uses its
// usual title. For "Final3" the title is the name of station 3 followed by " (Final3)".
QString TitluColoanaFinalWeb(const QString& AFieldName, const std::function<QString(int)>& ANumePost) {
    if (!AFieldName.startsWith(QLatin1String("Final"), Qt::CaseInsensitive))
        return QString();
    const int nr = NrPostColoanaFinalWeb(AFieldName);
    if (nr <= 0)
        return QString();
    return ANumePost(nr) + QStringLiteral(" (") + AFieldName + u')';
}

// Decides both visibility and title. Station columns are shown even without a usable number, but
// their title then stays empty and the caller translates the field name. Of the others, just the
// "Defect" prefix and the four listed names are visible.
TColoanaPosturiWeb ColoanaPosturiWeb(const QString& AFieldName,
                                     const std::function<QString(int)>& ANumePost) {
    TColoanaPosturiWeb c;
    if (AFieldName.startsWith(QLatin1String("POST"), Qt::CaseInsensitive)) {
        c.Vizibil = true;
        const int nr = TZROrvellWathBaza::NrPostDinNumeColoana(AFieldName);
        if (nr > 0)
            c.Titlu = ANumePost(nr);
        return c;
    }
    c.Vizibil = AFieldName.startsWith(QLatin1String("Defect"), Qt::CaseInsensitive);
    for (const char* n : {"DataLocatie", "Locatie", "Pachet", "Denumire"})
        c.Vizibil = c.Vizibil || AFieldName.compare(QLatin1String(n), Qt::CaseInsensitive) == 0;
    return c;
}

// The caller chooses the value for text that is not a number: edtCodCicluProdChange passes -1 and
// btnRefresh_2_Click passes 0.
int CicluDinTextWeb(const QString& AText, int AInvalid) {
    return readInt32(AText.trimmed()).value_or(AInvalid);
}

TFrameUrmarire::TFrameUrmarire(const TContextFrame& AContext)
    : TFrameWeb(AContext, QStringLiteral("FrameUrmarire"), 11),
      FWAtchBaza(std::make_unique<TZROrvellWathBaza>(*AContext.Core)) {
    // Both hooks capture this frame, so the destructor has to detach them before the frame's
    // members go.
    FWAtchBaza->Before_uqOferteAfterScroll = [this](ClientDataSet&) { PregatesteUrmarireWeb(); };
    FWAtchBaza->After_uqOferteAfterScroll = [this](ClientDataSet&, int L) { ReafiseazaUrmarireWeb(L); };
    // Without a client configuration the four flags keep their initial values.
    if (TConfigClientSrv* cfg = FdmOrvellC.ConfigClient()) {
        FListaOf = cfg->Urmarire_ListaOf();
        FListaDesenFer = cfg->Urmarire_ListaDesenFer();
        FDetaliiFer = cfg->Urmarire_DetaliiFer();
        FListaAcc = cfg->Urmarire_ListaAcc();
    }
}

TFrameUrmarire::~TFrameUrmarire() {
    FWAtchBaza->Before_uqOferteAfterScroll = nullptr;
    FWAtchBaza->After_uqOferteAfterScroll = nullptr;
    // FFisiereDesene lists the image files of the last drawing, which would otherwise stay on disk
    // after the frame is gone.
    for (QString f : FFisiereDesene)
        StergeFisier(f);
}

void TFrameUrmarire::Creeaza(WebActions& A) {
    A.setText(C("lblPerioada"), Tr(QStringLiteral("Create în:")));
    A.setText(C("lblData"), Tr(QStringLiteral("Dată")));
    A.setText(C("lblCiclu"), Tr(QStringLiteral("Cod Ciclu")));
    A.setText(C("btnRefresh_2"), Tr(QStringLiteral("Reîmprospătare")));
    // The period list is not filled in this program.
    A.setOptions(C("cboxPerioadaOf"), {QString()}, QString());
    // The same flags are tested again when data is sent, so a hidden grid gets empty contents and
    // no windows are drawn for a hidden drawing grid.
    A.setVisible(C("upSus"), FListaOf);
    A.setVisible(C("dbgfOferte"), FListaOf);
    A.setVisible(C("dbgDesenFer"), FListaDesenFer);
    A.setVisible(C("dbgPosturiFer"), FDetaliiFer);
    A.setVisible(C("dbgAccesorii"), FListaAcc);
}

// Puts the stored filters back on the page. The date goes out in ISO form, the form Eveniment
// reads back, and an invalid date empties the field.
void TFrameUrmarire::TrimiteFiltre(WebActions& A) {
    A.setValue(C("edtCodCicluProd"), FCiclu);
    A.setValue(C("dtpDataProductie"), FData.isValid() ? FData.date().toString(Qt::ISODate) : QString());
}

// Keeps the text as typed, because the refresh parses it again. While a cycle filter applies, the
// period and date controls are disabled. This does not reload the data.
void TFrameUrmarire::edtCodCicluProdChange(const QString& AText, WebActions& A) {
    FCiclu = AText;
    TUrmarireCl& u = FWAtchBaza->UrmarireCl();
    u.CicluProductiePtFiltru = CicluDinTextWeb(AText, -1);
    const bool ciclu = u.SeFiltreazaDupaCicluProd();
    A.add(QStringLiteral("enabled"),
          {{QStringLiteral("control"), C("cboxPerioadaOf")}, {QStringLiteral("enabled"), !ciclu}});
    A.add(QStringLiteral("enabled"),
          {{QStringLiteral("control"), C("dtpDataProductie")}, {QStringLiteral("enabled"), !ciclu}});
}

void TFrameUrmarire::AfiseazaUrmarireWeb(WebActions& A) {
    TDataModuleOrvellClient& c = FdmOrvellC;
    if (TConfigClientSrv* cfg = c.ConfigClient()) {
        TZROrvellWathBaza::SeteazaListaCampuriFinaleDinMemo(FWAtchBaza->PosturiFinalFer(),
                                                            cfg->Urmarire_PosturiFinalFer());
        TZROrvellWathBaza::SeteazaListaCampuriFinaleDinMemo(FWAtchBaza->PosturiFinalAcc(),
                                                            cfg->Urmarire_PosturiFinalAcc());
    }
    // With a profile found, the filters are taken from the current record of uqFerAccTerm; a
    // closed or empty query, or a null field, clears them. Without a profile the previous filters
    // stay.
    if (!c.GasitProfile().isEmpty()) {
        TZRQuery& q = c.uqFerAccTerm();
        const bool deschis = q.Active() && !q.IsEmpty();
        const Field* ciclu = deschis ? q.FindField(u"CodCicluProd") : nullptr;
        const Field* data = deschis ? q.FindField(u"Data") : nullptr;
        edtCodCicluProdChange(ciclu && !ciclu->IsNull() ? ciclu->AsString() : QString(), A);
        // The time of day is cut off, so the date filter holds midnight, as it does for a date
        // chosen on the page.
        FData = data && !data->IsNull() ? QDateTime(data->AsDateTime().date(), QTime(0, 0)) : QDateTime();
        FWAtchBaza->UrmarireCl().DataProductiePtFiltru = FData;
        TrimiteFiltre(A);
    }
    btnRefresh_2_Click(A);
}

void TFrameUrmarire::btnRefresh_2_Click(WebActions& A) {
    TZROrvellWathBaza& w = *FWAtchBaza;
    // swRefresh_2 marks a reload in progress, so a call that arrives during one returns at once.
    if (w.swRefresh_2)
        return;
    w.swRefresh_2 = true;
    // The hooks take no action list as a parameter, so they reach the current one through this
    // pointer. It is valid for this call alone and must be null again at the end.
    FActiuni = &A;
    // A reload starts from no drawing; the hooks draw the order's windows again.
    A.add(QStringLiteral("drawings"),
          {{QStringLiteral("control"), C("dbgDesenFer")}, {QStringLiteral("cells"), QJsonArray()}});
    try {
        w.PerioadaOf_TextTradus.clear();
        w.UrmarireCl().DataProductiePtFiltru = FData;
        w.UrmarireCl().CicluProductiePtFiltru = CicluDinTextWeb(FCiclu, 0);
        w.UrmarireCl().DoarComandaCurenta = true;
        // The same limit of 300 is used when TrimiteOferte sends the rows.
        w.Oferte_2_NrArticoleMax = 300;
        w.Refresh_2(true);
    } catch (const std::exception& e) {
        // The error becomes a message and the method goes on, so the flag and the pointer are
        // reset and the grids are sent after a failed reload too.
        A.message(Eroare(e));
    }
    w.swRefresh_2 = false;
    FActiuni = nullptr;
    TrimiteOferte(A);
    TrimiteDetalii(A);
}

void TFrameUrmarire::TrimiteOferte(WebActions& A) {
    TZRQuery& o = FWAtchBaza->uqOferte();
    // A hidden list or a closed query sends an empty grid, which clears rows left on the page from
    // before.
    if (!FListaOf || !o.Active()) {
        A.grid(C("dbgfOferte"), QJsonArray(), QJsonArray(), QString());
        return;
    }
    TDataModuleOrvellClient& c = FdmOrvellC;
    TZRTrsEngineV2* trs = FContext.Modul ? &FContext.Modul->TrsEngV2() : nullptr;
    const auto numePost = [&c](int nr) { return c.NumePost(nr); };
    // Final columns get their station title; the rest are translated, or keep the raw field name
    // when the frame has no module.
    QJsonArray coloane = gridColumns(o, [&](const QString& n) {
        const QString t = TitluColoanaFinalWeb(n, numePost);
        if (!t.isEmpty())
            return t;
        return trs ? trs->TranslateFieldName(n) : n;
    });
    // A final column with nothing left to scan takes its station's colour.
    for (qsizetype i = 0; i < coloane.size(); ++i) {
        // toObject gives a copy, so the changed column is put back into the array.
        QJsonObject col = coloane[i].toObject();
        const QString n = col.value(QStringLiteral("field")).toString();
        if (n.startsWith(QLatin1String("FINAL"), Qt::CaseInsensitive)) {
            col.insert(QStringLiteral("doneColor"), culoareHtml(FWAtchBaza->CuloarePostDinCampFinal(n)));
            coloane[i] = col;
        }
    }
    A.grid(C("dbgfOferte"), coloane, gridRows(o, 300), QStringLiteral("dbgfOferte"));
}

void TFrameUrmarire::TrimiteDetalii(WebActions& A) {
    TZROrvellWathBaza& w = *FWAtchBaza;
    TZRTrsEngineV2* trs = FContext.Modul ? &FContext.Modul->TrsEngV2() : nullptr;
    const auto numePost = [&w](int nr) { return w.PostNr(nr).Denumire; };
    // Serves both detail grids, which differ in dataset, visibility flag and control name.
    const auto trimite = [&](ClientDataSet& ds, bool AVizibil, const char* AGrila) {
        if (!AVizibil || !ds.Active()) {
            A.grid(C(AGrila), QJsonArray(), QJsonArray(), QString());
            return;
        }
        // Hidden columns are collected first because gridColumns takes them as a list.
        // ColoanaPosturiWeb is asked again for the titles, so one rule governs both.
        QStringList ascunse;
        for (int i = 0; i < ds.FieldCount(); ++i) {
            const QString n = ds.Fields(i)->FieldName();
            if (!ColoanaPosturiWeb(n, numePost).Vizibil)
                ascunse.append(n);
        }
        const QJsonArray coloane = gridColumns(
            ds,
            [&](const QString& n) {
                const TColoanaPosturiWeb col = ColoanaPosturiWeb(n, numePost);
                if (!col.Titlu.isEmpty())
                    return col.Titlu;
                return trs ? trs->TranslateFieldName(n) : n;
            },
            ascunse);
        A.grid(C(AGrila), coloane, gridRows(ds), QLatin1String(AGrila));
    };
    trimite(w.vtListaFerClona(), FDetaliiFer, "dbgPosturiFer");
    trimite(w.vtAccesoriiCopy(), FListaAcc, "dbgAccesorii");
}

// Runs before the details of a newly current order are loaded and sets the four switches again
// each time, leaving just AccVizibil on.
void TFrameUrmarire::PregatesteUrmarireWeb() {
    TZROrvellWathBaza& w = *FWAtchBaza;
    w.AccVizibil = true;
    w.TermVizibil = false;
    w.RameVizibil = false;
    w.PrUnicVizibil = false;
}

void TFrameUrmarire::ReafiseazaUrmarireWeb(int AIndexUltimaFereastra) {
    TZROrvellWathBaza& w = *FWAtchBaza;
    // Outside a reload there is no action list to add to, so a scroll at another time draws
    // nothing.
    if (!FActiuni || !FListaDesenFer)
        return;
    if (w.uqListaFer().Active() && !w.uqListaFer().IsEmpty()) {
        // The hook gets here while btnRefresh_2_Click holds the flag, so it is lowered for the
        // drawing and raised again for the rest of the reload. If the drawing throws, it stays
        // false, the value that method sets at the end anyway.
        w.swRefresh_2 = false;
        DeseneazaFerestreUrmarire(AIndexUltimaFereastra, *FActiuni);
        w.swRefresh_2 = true;
    }
}

void TFrameUrmarire::DeseneazaFerestreUrmarire(int AIndexUltimaFereastra, WebActions& A) {
    TZROrvellWathBaza& w = *FWAtchBaza;
    // The previous files go first, since clearing the list drops the only record of their names.
    for (QString& f : FFisiereDesene)
        StergeFisier(f);
    FFisiereDesene.clear();
    FNrColoane = NrColoaneDesenWeb(FWidthDesenFer, FImgWidth);
    // Column -1 and row 0 lie outside the grid and stand for no selected window.
    FDesen_SelCol = -1;
    FDesen_SelRecNo = 0;
    const int lat = PixeliDispozitiv(FImgWidth, FdevicePixelRatio);
    const int ina = PixeliDispozitiv(FImgHeight, FdevicePixelRatio);
    QJsonArray celule;
    int c = 0, rec = 0;
    // AIndexUltimaFereastra is included, so 5 draws six windows and -1 draws none. With 4 columns,
    // window 5 falls at row 2, column 1, in line with FereastraDinCelula.
    for (int k = 0; k <= AIndexUltimaFereastra; ++k) {
        if (c == 0)
            ++rec;
        QBuffer b;
        b.open(QIODevice::WriteOnly);
        bool selectat = false;
        // The image is made at the size in device pixels, at least 1 by 1, while the page is told
        // FImgWidth and FImgHeight.
        w.DeseneazaFereastraInStream(b, k, std::max(1, lat), std::max(1, ina), selectat);
        QString fisier;
        ScrieImagine(b.data(), fisier);
        FFisiereDesene.append(fisier);
        if (selectat) {
            FDesen_SelCol = c;
            FDesen_SelRecNo = rec;
        }
        celule.append(QJsonObject{{QStringLiteral("file"), fisier}, {QStringLiteral("selected"), selectat}});
        // FNrColoane is at least 1, as NrColoaneDesenWeb guarantees, so the remainder is always
        // defined.
        c = (c + 1) % FNrColoane;
    }
    A.add(QStringLiteral("drawings"), {{QStringLiteral("control"), C("dbgDesenFer")},
                                       {QStringLiteral("cells"), celule},
                                       {QStringLiteral("columns"), FNrColoane},
                                       {QStringLiteral("width"), FImgWidth},
                                       {QStringLiteral("height"), FImgHeight}});
}

// Returns true when the event was for this frame, even if its values were ignored, and false to
// let the caller look elsewhere.
bool TFrameUrmarire::Eveniment(const WebEvent& AEvent, WebActions& A) {
    TZROrvellWathBaza& w = *FWAtchBaza;
    const QString& ctl = AEvent.control;
    if (AEvent.event == u"size" && ctl == C("dbgDesenFer")) {
        const TCutieWeb c = CutieDinEveniment(AEvent);
        FWidthDesenFer = c.Latime;
        FHeightDesenFer = c.Inaltime;
        FdevicePixelRatio = c.devicePixelRatio;
        // The sizes are stored without redrawing. FNrColoane changes with the next drawing, so
        // clicks until then are still read against the grid the user sees.
        FImgWidth = LatimeDesenWeb(FdevicePixelRatio);
        FImgHeight = InaltimeDesenWeb(FdevicePixelRatio);
        FdmOrvellC.SetdevicePixelRatio(FdevicePixelRatio);
        return true;
    }
    if (AEvent.event == u"click" && ctl == C("btnRefresh_2")) {
        btnRefresh_2_Click(A);
        return true;
    }
    if (AEvent.event == u"change" && ctl == C("cboxPerioadaOf")) {
        // Period and date exclude each other: a change of period clears the date, and a new date
        // below empties the period.
        FData = QDateTime();
        TrimiteFiltre(A);
        btnRefresh_2_Click(A);
        return true;
    }
    if (AEvent.event == u"change" && ctl == C("dtpDataProductie")) {
        const QDate d = QDate::fromString(AEvent.param(QStringLiteral("value")), Qt::ISODate);
        // A text that is not an ISO date removes the date filter.
        FData = d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
        w.UrmarireCl().DataProductiePtFiltru = FData;
        A.setValue(C("cboxPerioadaOf"), QString());
        btnRefresh_2_Click(A);
        return true;
    }
    if (ctl == C("edtCodCicluProd") && (AEvent.event == u"change" || AEvent.event == u"enter")) {
        edtCodCicluProdChange(AEvent.param(QStringLiteral("value")), A);
        // Typing just updates the filter and the enabled controls; Enter also reloads.
        if (AEvent.event == u"enter")
            btnRefresh_2_Click(A);
        return true;
    }
    if (AEvent.event == u"cellclick" && ctl == C("dbgDesenFer")) {
        const int rec = readInt32(AEvent.param(QStringLiteral("rec"))).value_or(0);
        const int col = readInt32(AEvent.param(QStringLiteral("col"))).value_or(-1);
        // Missing or unreadable numbers become row 0 or column -1, so they end here as clicks
        // outside the grid.
        if (rec < 1 || col < 0 || col >= FNrColoane)
            return true;
        TZRQuery& q = w.uqListaFer();
        try {
            // NrCrt holds the window number counted from 0. With 6 windows in 4 columns, a click
            // at row 2, column 3 asks for window 7, which has no record, and the details are then
            // filtered with no window.
            if (!q.Active() || !q.Locate(QStringLiteral("NrCrt"), FereastraDinCelula(rec, FNrColoane, col)))
                w.FiltreazaDetaliiDupaFereastra(nullptr);
        } catch (const std::exception& e) {
            A.message(Eroare(e));
        }
        FDesen_SelCol = col;
        FDesen_SelRecNo = rec;
        // Sent after the lookup, so the grids show the details as the lookup left them.
        TrimiteDetalii(A);
        return true;
    }
    return false;
}

} // namespace zr
