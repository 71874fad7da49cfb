/*
 * Turns the core's documents, pictures, tables and texts into browser actions for the panels of a
 * station screen, and browser events into calls on the core. TFrameleEcranului builds the frames
 * from a list of panel types, owns them, and passes display, reset and event calls on to them. A
 * frame answers by appending to the WebActions it receives, under control names that start with
 * its own name. Size events merely store the box and pixel ratio, which the next refresh uses to
 * scale a picture, so a size has to arrive before a picture can be prepared. Pictures travel as
 * files in the session folder, and each picture frame removes its previous one.
 */
#include "webstation/Frames_UI.h"

#include "foundation/FunctiiGenerale.h"
#include "foundation/MesajEroare.h"
#include "foundation/TextIntrare.h"
#include "foundation/ZRConnection.h"
#include "platform/NumberText.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/web/WebGrid.h"
#include "tracking/ConfigClientSrv.h"
#include "tracking/DataModuleOrvellClient.h"
#include "tracking/TabeleAfisate.h"
#include "translation/TZRTrsEngineV2.h"
#include "webstation/FrameUrmarire_UI.h"
#include "webstation/ImagineCuMargini.h"
#include "webstation/MainModule.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace zr {

namespace {

// States other than read and OK give an empty string. AfiseazaCodTemp sends that too, so a change
// of state replaces the colour sent before.
QString culoareWndCode(TWndCodeReading AStare) {
    switch (AStare) {
    case wcrRead:
        return QStringLiteral("#ffff00");
    case wcrOK:
        return QStringLiteral("#00ff00");
    default:
        return QString();
    }
}

// Takes over the stream and frees it on return. A null stream gives an empty array, which
// imagineWeb treats as no picture.
QByteArray citesteTot(std::unique_ptr<QIODevice> AStream) {
    return AStream ? AStream->readAll() : QByteArray();
}

// A prepared picture the browser can show, or nothing (a blob of another kind comes back
// unchanged from the preparation and is no picture here).
std::optional<QByteArray> imagineWeb(const QByteArray& ABlob, int ALatime, int AInaltime,
                                     const TZRBorder& AMargini) {
    // Only the width is required. TFrameDocument passes a height of 0 and takes the real height
    // from the prepared picture, so a check on AInaltime here would blank the documents.
    if (ABlob.isEmpty() || ALatime <= 0)
        return std::nullopt;
    std::optional<QByteArray> r = ImagineCuMargini(ABlob, ALatime, AInaltime, AMargini);
    if (!r || TipImagine(*r) == TTipImagine::Niciunul || TipImagine(*r) == TTipImagine::Metafile)
        return std::nullopt;
    return r;
}

// Asks the reader for the size without decoding the whole picture where the format allows it. The
// data must be set before the buffer is opened, because an open QBuffer refuses new data. An
// unreadable picture gives an invalid size with negative sides, which InaltimePotrivita turns into
// 0.
QSize dimensiuneImagine(const QByteArray& AImagine) {
    QBuffer b;
    b.setData(AImagine);
    b.open(QIODevice::ReadOnly);
    QImageReader r(&b);
    return r.size();
}

// Guards the writes to the element on screen: it needs a logged-in user, a found element and an
// open query with at least one row. The query is touched last, once the two names are known to be
// present.
bool elementPrezent(TDataModuleOrvellClient& ACore) {
    if (ACore.ZRConn().UserNameOrvell().isEmpty() || ACore.GasitFerAccTerm().isEmpty())
        return false;
    TZRQuery& q = ACore.uqFerAccTerm();
    return q.Active() && !q.IsEmpty();
}

} // namespace

// ---- plain rules ----

TCutieWeb CutieDinEveniment(const WebEvent& AEvent) {
    // Missing or non-numeric sizes become 0 and negative ones are raised to 0, so the frames never
    // store a negative box.
    TCutieWeb c;
    // No screen is larger nor denser: a box or a ratio beyond them would only cost the server.
    c.Latime = std::clamp(readInt32(AEvent.param(QStringLiteral("width")).trimmed()).value_or(0), 0,
                          kLaturaMaximaCutie);
    c.Inaltime = std::clamp(readInt32(AEvent.param(QStringLiteral("height")).trimmed()).value_or(0), 0,
                            kLaturaMaximaCutie);
    // The page writes the ratio as a script number: a point, whatever the server's format.
    QString r = AEvent.param(QStringLiteral("devicePixelRatio")).trimmed();
    r.replace(u',', u'.');
    bool ok = false;
    const double v = r.toDouble(&ok);
    c.devicePixelRatio =
        ok && std::isfinite(v) && v > 0 ? std::min(static_cast<float>(v), kRaportMaximPixeli) : 1.0F;
    return c;
}

// Rounds down, so a picture is never prepared wider than its box: 333 CSS pixels at ratio 1.5 are
// 499.5 and give 499. Zero and negative results give 0, which imagineWeb refuses as a width.
int PixeliDispozitiv(int ACss, float ARatio) {
    const double v = std::trunc(static_cast<double>(ACss) * static_cast<double>(ARatio));
    if (v <= 0)
        return 0;
    // The limit is applied before the cast, since converting a double beyond the range of int is
    // undefined.
    return v >= 1e6 ? 1000000 : static_cast<int>(v);
}

// Moves down by one box height less 30 pixels, so a strip of the previous page stays in view. With
// a picture of 1000 and a box of 400, position 0 goes to 370, and 370 goes to 600 instead of 740,
// because 600 already shows the bottom edge. A picture shorter than the box gives a negative
// limit, raised to 0.
int PozitiePaginaJos(int AInaltimeImagine, int AInaltimeCutie, int APozitie) {
    return std::max(0, std::min(AInaltimeImagine - AInaltimeCutie, APozitie + AInaltimeCutie - 30));
}

// The reverse step with the same 30-pixel overlap: with a box of 400, position 600 goes to 230,
// and 230 would go to -140 and stops at 0.
int PozitiePaginaSus(int AInaltimeCutie, int APozitie) {
    return std::max(0, APozitie - AInaltimeCutie + 30);
}

// Keeps the proportions, rounding down: a 1000 x 1414 picture shown 700 wide is 989 high. The
// product is computed in 64 bits because two large int sides could overflow before the division.
int InaltimePotrivita(int ALatimeImagine, int AInaltimeImagine, int ALatimeAfisata) {
    if (ALatimeImagine <= 0 || AInaltimeImagine <= 0 || ALatimeAfisata <= 0)
        return 0;
    return static_cast<int>(static_cast<qint64>(AInaltimeImagine) * ALatimeAfisata / ALatimeImagine);
}

// Converts an index to a button number counted from 1, with 0 for no button. For the range 0 to 8,
// index 0 gives 1 and index 9 gives 0; for the range 1 to 4, number 3 gives 3.
int ButonApasat(int AIndex, int APrimul, int AUltimul) {
    return AIndex >= APrimul && AIndex <= AUltimul ? AIndex - APrimul + 1 : 0;
}

// ---- frame ----

TFrameWeb::TFrameWeb(const TContextFrame& AContext, QString ANume, int APanelType)
    : FContext(AContext), FdmOrvellC(*AContext.Core), FNume(std::move(ANume)), FPanelType(APanelType) {}

TFrameWeb::~TFrameWeb() = default;

// Builds the full control name, such as "FrameDocument.UniImage1". TFrameleEcranului::Eveniment
// routes by the part before the dot, so controls named without this prefix would not reach their
// frame.
QString TFrameWeb::C(const char* AControl) const {
    return FNume + u'.' + QLatin1String(AControl);
}

void TFrameWeb::Creeaza(WebActions&) {}

// Works without a module too, through the free function of the same name. Frames and the fiecare
// helper use it to turn a caught exception into a message.
QString TFrameWeb::Eroare(const std::exception& AEroare) const {
    return FContext.Modul ? FContext.Modul->TextEroare(AEroare) : TextEroare(AEroare, {});
}

// Without a module the Romanian text is returned untranslated, so the source strings double as the
// fallback captions.
QString TFrameWeb::Tr(const QString& ARomana) const {
    return FContext.Modul ? FContext.Modul->Tr(ARomana) : ARomana;
}

// Stores a picture under a new name, so the browser cannot take it for one it has cached. The
// counter is shared by all frames in the process and is atomic, which keeps names apart when two
// pictures get the same timestamp. The context must have a module, because its session folder is
// used without a check.
QString TFrameWeb::ScrieImagine(const QByteArray& AJpeg, QString& AFisierAnterior) {
    static std::atomic<unsigned> contor{0};
    // This also empties the caller's name, so a failed write below leaves the frame without a file
    // name instead of with the name of a deleted file.
    StergeFisier(AFisierAnterior);
    const QString nume =
        QStringLiteral("%1-%2-%3.jpg").arg(FNume, TimestampUnic()).arg(contor.fetch_add(1) % 100000);
    QFile f(QDir(FContext.Modul->SessionFolder()).filePath(nume));
    // A short write counts as a failure as well, so a truncated picture is never announced to the
    // page.
    if (!f.open(QIODevice::WriteOnly) || f.write(AJpeg) != AJpeg.size())
        throw EWriteError(Tr(QStringLiteral("Imaginea nu a putut fi scrisă: %1")).arg(f.errorString()));
    AFisierAnterior = nume;
    return nume;
}

// The name is cleared whether or not a file was removed, which makes a second call harmless.
void TFrameWeb::StergeFisier(QString& AFisier) {
    if (!AFisier.isEmpty() && FContext.Modul)
        QFile::remove(QDir(FContext.Modul->SessionFolder()).filePath(AFisier));
    AFisier.clear();
}

// ---- documents ----

TFrameDocument::TFrameDocument(const TContextFrame& AContext)
    : TFrameWeb(AContext, QStringLiteral("FrameDocument"), 1) {}

// The file belongs to this frame, so it goes with it. The base destructor does not do this for
// derived classes.
TFrameDocument::~TFrameDocument() {
    StergeFisier(FFisier);
}

// Button 0 means none pressed: the page starts that way until SetIndexDocCurent chooses a
// document.
void TFrameDocument::Creeaza(WebActions& A) {
    A.add(QStringLiteral("pressed"), {{QStringLiteral("control"), Nume()}, {QStringLiteral("button"), 0}});
}

// The index is stored first because Refresh reads the document and its border from it. Indexes 0
// to 8 press buttons 1 to 9; another index presses none but is still asked of the core.
void TFrameDocument::SetIndexDocCurent(int AIndex, WebActions& A) {
    FIndexDocCurent = AIndex;
    A.add(QStringLiteral("pressed"),
          {{QStringLiteral("control"), Nume()}, {QStringLiteral("button"), ButonApasat(AIndex, 0, 8)}});
    FVScrollPos = 0;
    Refresh(A);
}

void TFrameDocument::Refresh(WebActions& A) {
    const QByteArray blob = citesteTot(FdmOrvellC.CreateBlobStreamDocument(FIndexDocCurent));
    const std::optional<QByteArray> img = imagineWeb(blob, PixeliDispozitiv(FWidthImage1, FdevicePixelRatio),
                                                     0, FdmOrvellC.GetDocBorder(FIndexDocCurent));
    FVScrollPos = 0;
    // Without a picture the height is set to 0, so DoPgDOWN then computes position 0, and the
    // empty file name takes the old document off the page.
    if (!img) {
        StergeFisier(FFisier);
        FHeightImage1 = 0;
        A.add(QStringLiteral("image"),
              {{QStringLiteral("control"), C("UniImage1")}, {QStringLiteral("file"), QString()}});
        return;
    }
    const QSize s = dimensiuneImagine(*img);
    // The displayed height comes from the prepared picture, not from the box, because the
    // preparation was given no height. DoPgDOWN needs it to find the bottom.
    FHeightImage1 = InaltimePotrivita(s.width(), s.height(), FWidthImage1);
    A.add(QStringLiteral("image"), {{QStringLiteral("control"), C("UniImage1")},
                                    {QStringLiteral("file"), ScrieImagine(*img, FFisier)},
                                    {QStringLiteral("width"), FWidthImage1},
                                    {QStringLiteral("height"), FHeightImage1},
                                    {QStringLiteral("scroll"), 0}});
}

// The position is stored at once, so a second page command counts from the new place without
// waiting for the browser's scroll event.
void TFrameDocument::Deruleaza(int APozitie, WebActions& A) {
    FVScrollPos = APozitie;
    A.add(QStringLiteral("scroll"),
          {{QStringLiteral("control"), C("UniScrollBox1")}, {QStringLiteral("top"), APozitie}});
}

void TFrameDocument::DoPgDOWN(WebActions& A) {
    Deruleaza(PozitiePaginaJos(FHeightImage1, FHeightScrol1Box1, FVScrollPos), A);
}

void TFrameDocument::DoPgUP(WebActions& A) {
    Deruleaza(PozitiePaginaSus(FHeightScrol1Box1, FVScrollPos), A);
}

// Handles the scroll box and the document buttons. A size event does not redraw: the new width and
// ratio take effect at the next Refresh.
bool TFrameDocument::Eveniment(const WebEvent& AEvent, WebActions& A) {
    if (AEvent.control == C("UniScrollBox1")) {
        if (AEvent.event == u"size") {
            const TCutieWeb c = CutieDinEveniment(AEvent);
            FWidthScrol1Box1 = c.Latime;
            FHeightScrol1Box1 = c.Inaltime;
            FdevicePixelRatio = c.devicePixelRatio;
            FWidthImage1 = std::max(0, c.Latime - 20); // room for the scroll bar
        } else if (AEvent.event == u"scroll") {
            // Follows scrolling done by hand, so that paging continues from where the worker left
            // the document. A missing or negative value counts as the top.
            FVScrollPos = std::max(0, readInt32(AEvent.param(QStringLiteral("top"))).value_or(0));
        }
        return true;
    }
    if (AEvent.event == u"click" && AEvent.control.startsWith(C("sbtn"))) {
        // The digits after "sbtn" are the button number: "FrameDocument.sbtn3" gives 3 and selects
        // index 2. Without a valid number the result is 0, and the click is consumed with no
        // effect.
        const int n = readInt32(AEvent.control.mid(C("sbtn").size())).value_or(0);
        if (n >= 1 && n <= 9)
            SetIndexDocCurent(n - 1, A);
        return true;
    }
    return false;
}

// ---- pictures ----

TFrameImagine::TFrameImagine(const TContextFrame& AContext, const QString& ANume, int APanelType)
    : TFrameWeb(AContext, ANume, APanelType) {}

TFrameImagine::~TFrameImagine() {
    StergeFisier(FFisier);
}

// A negative index skips the core and shows an empty picture. Otherwise the picture is prepared
// for both sides of the box in device pixels, unlike a document, which is fitted by width alone.
void TFrameImagine::Refresh(WebActions& A) {
    const int i = IndexImagine();
    std::optional<QByteArray> img;
    if (i >= 0)
        img = imagineWeb(citesteTot(FdmOrvellC.CreateBlobStreamImagine(i)),
                         PixeliDispozitiv(WidthImage1, devicePixelRatio),
                         PixeliDispozitiv(HeightImage1, devicePixelRatio), TZRBorder::Create(2));
    // The old file is removed here only when there is no new picture; otherwise ScrieImagine
    // removes it.
    if (!img)
        StergeFisier(FFisier);
    A.add(QStringLiteral("image"), {{QStringLiteral("control"), C("UniImage1")},
                                    {QStringLiteral("file"), img ? ScrieImagine(*img, FFisier) : QString()}});
}

// Stores the box for the next Refresh and sends nothing back, which is why the actions parameter
// has no name.
bool TFrameImagine::Eveniment(const WebEvent& AEvent, WebActions&) {
    if (AEvent.control != C("UniImage1") || AEvent.event != u"size")
        return false;
    const TCutieWeb c = CutieDinEveniment(AEvent);
    WidthImage1 = c.Latime;
    HeightImage1 = c.Inaltime;
    devicePixelRatio = c.devicePixelRatio;
    return true;
}

TFrameImg1::TFrameImg1(const TContextFrame& AContext)
    : TFrameImagine(AContext, QStringLiteral("FrameImg1"), 2) {}

TFrameImg2::TFrameImg2(const TContextFrame& AContext)
    : TFrameImagine(AContext, QStringLiteral("FrameImg2"), 3) {}

void TFrameImg2::Creeaza(WebActions& A) {
    A.add(QStringLiteral("pressed"), {{QStringLiteral("control"), Nume()}, {QStringLiteral("button"), 0}});
}

// ANr counts from 1, unlike the document index. It must be stored before Refresh, which picks the
// picture through IndexImagine.
void TFrameImg2::SetNrImgCurenta(int ANr, WebActions& A) {
    FNrImgCurenta = ANr;
    A.add(QStringLiteral("pressed"),
          {{QStringLiteral("control"), Nume()}, {QStringLiteral("button"), ButonApasat(ANr, 1, 4)}});
    Refresh(A);
}

bool TFrameImg2::Eveniment(const WebEvent& AEvent, WebActions& A) {
    if (AEvent.event == u"click" && AEvent.control.startsWith(C("sbtn"))) {
        // Buttons "2" ... "5" carry the tags 1 ... 4.
        const int n = readInt32(AEvent.control.mid(C("sbtn").size())).value_or(0);
        if (n >= 2 && n <= 5)
            SetNrImgCurenta(n - 1, A);
        return true;
    }
    // The size events of the picture box are handled by the base class; without this call the box
    // would keep its old size.
    return TFrameImagine::Eveniment(AEvent, A);
}

// ---- tables ----

TFrameGrila::TFrameGrila(const TContextFrame& AContext, const QString& ANume, int APanelType,
                         const char* AGrila)
    : TFrameWeb(AContext, ANume, APanelType), FGrila(QLatin1String(AGrila)) {}

// Sends a whole table: columns, rows, layout name and current order. The table and layout are
// remembered so that a later sort event can send the same grid again; the pointer is not owned. A
// null or closed table empties the grid instead.
void TFrameGrila::AfiseazaDataSet(ClientDataSet* ADataSet, const QString& ALayout, WebActions& A) {
    if (!ADataSet || !ADataSet->Active()) {
        InchideTabel(A);
        return;
    }
    FDataSet = ADataSet;
    FLayout = ALayout;
    TZRTrsEngineV2* trs = FContext.Modul ? &FContext.Modul->TrsEngV2() : nullptr;
    QJsonArray sortare;
    // The order is read back from the table itself, so the page is told the order in force, even
    // when a click was ignored or the order was set elsewhere.
    for (const QString& camp : splitFieldNames(ADataSet->IndexFieldNames()))
        sortare.append(camp);
    A.add(QStringLiteral("grid"),
          {{QStringLiteral("control"), C(FGrila.toLatin1().constData())},
           {QStringLiteral("columns"),
            gridColumns(*ADataSet, [trs](const QString& n) { return trs ? trs->TranslateFieldName(n) : n; })},
           {QStringLiteral("rows"), gridRows(*ADataSet)},
           {QStringLiteral("layout"), ALayout},
           {QStringLiteral("sort"), sortare},
           {QStringLiteral("sortable"), Sortabil()}});
}

// Sorts on the server and sends the grid again. A refused field still returns true, because the
// event did belong to this grid.
bool TFrameGrila::Eveniment(const WebEvent& AEvent, WebActions& A) {
    if (AEvent.event != u"sort" || AEvent.control != C(FGrila.toLatin1().constData()))
        return false;
    // The table may have been closed since it was shown, so it is checked again before the
    // browser's field name is looked up.
    const Field* f =
        FDataSet && FDataSet->Active() ? FDataSet->FindField(AEvent.param(QStringLiteral("field"))) : nullptr;
    // Only a field the table has and can order by; anything else leaves the order as it was.
    if (!Sortabil() || !f || isBlobType(f->DataType()))
        return true;
    // Sorteaza is the point of variation: the default sets the index on the table, while TFrameTab
    // and TFrameTabTermFer hand the field to TabeleAfisate. The field's own name is passed on, not
    // the browser's text.
    Sorteaza(*FDataSet, f->FieldName());
    AfiseazaDataSet(FDataSet, FLayout, A);
    return true;
}

void TFrameGrila::Sorteaza(ClientDataSet& ADataSet, const QString& ACamp) {
    ADataSet.SetIndexFieldNames(ACamp);
}

// Forgetting the table makes later sort events find no field, so they change nothing until a table
// is shown again.
void TFrameGrila::InchideTabel(WebActions& A) {
    FDataSet = nullptr;
    // The page saves the column layout as the grid goes.
    A.grid(C(FGrila.toLatin1().constData()), QJsonArray(), QJsonArray(), QString());
}

TFrameTab::TFrameTab(const TContextFrame& AContext)
    : TFrameGrila(AContext, QStringLiteral("FrameTab"), 4, "dbgTabel") {}

// The table must be selected first, because both dsTabel and NrTabel are read after it. The table
// number ends the layout name, so tables with different numbers have separate layouts in the same
// grid.
void TFrameTab::AfiseazaTabelul(int AIndex, WebActions& A) {
    TTabeleAfisate& t = FdmOrvellC.TabeleAfisate();
    t.SetIndexTabel(AIndex);
    AfiseazaDataSet(t.dsTabel(), QStringLiteral("dbgTabel") + t.NrTabel(), A);
}

// The table parameter is unused: the order is kept by TabeleAfisate, and the base class then sends
// the grid again.
void TFrameTab::Sorteaza(ClientDataSet&, const QString& ACamp) {
    FdmOrvellC.TabeleAfisate().SetCampSortareTabel(ACamp);
}

TFrameTab3Acc::TFrameTab3Acc(const TContextFrame& AContext)
    : TFrameGrila(AContext, QStringLiteral("FrameTab3Acc"), 15, "dbgTabel") {}

void TFrameTab3Acc::Afiseaza(WebActions& A) {
    AfiseazaDataSet(FdmOrvellC.TabeleAfisate().dsTabel3Acc(), QStringLiteral("dbgTabel3Acc"), A);
}

TFrameTabTermFer::TFrameTabTermFer(const TContextFrame& AContext)
    : TFrameGrila(AContext, QStringLiteral("FrameTabTermFer"), 5, "dbgTabel") {}

void TFrameTabTermFer::Afiseaza(WebActions& A) {
    AfiseazaDataSet(FdmOrvellC.TabeleAfisate().dsTabelTermFer(), QStringLiteral("dbgTabelTermFer"), A);
}

void TFrameTabTermFer::Sorteaza(ClientDataSet&, const QString& ACamp) {
    FdmOrvellC.TabeleAfisate().SetCampSortareTabelTermFer(ACamp);
}

TFrameTabBuffer::TFrameTabBuffer(const TContextFrame& AContext)
    : TFrameGrila(AContext, QStringLiteral("FrameTabBuffer"), 6, "dbgTabBuffer") {}

void TFrameTabBuffer::Creeaza(WebActions& A) {
    A.setText(C("btnRefresh"), Tr(QStringLiteral("Reîmprospătare")));
    A.setText(C("btnMarcheaza"), Tr(QStringLiteral("Marchează ca citită fereastra selectată")));
}

void TFrameTabBuffer::Afiseaza(WebActions& A) {
    AfiseazaDataSet(&FdmOrvellC.uqBufferFerIntrePosturi(), QStringLiteral("dbgTabBuffer"), A);
}

// The base class is tried first, since it takes the sort events of the grid; what remains here are
// the two buttons.
bool TFrameTabBuffer::Eveniment(const WebEvent& AEvent, WebActions& A) {
    if (TFrameGrila::Eveniment(AEvent, A))
        return true;
    if (AEvent.event != u"click")
        return false;
    if (AEvent.control == C("btnRefresh")) {
        FdmOrvellC.BufferFerIntrePosturi_Refresh();
        Afiseaza(A);
        return true;
    }
    if (AEvent.control == C("btnMarcheaza")) {
        TZRQuery& buf = FdmOrvellC.uqBufferFerIntrePosturi();
        // The page counts rows from 0 and the table counts records from 1, so row 0 becomes record
        // 1. A missing row gives -1 and is refused. The number is a position, so it fits as long
        // as the table keeps the order last sent.
        const int rand = readInt32(AEvent.param(QStringLiteral("row"))).value_or(-1);
        // The row the worker selected in the page; none selected marks nothing.
        if (!buf.Active() || rand < 0 || rand >= buf.RecordCount())
            return true;
        buf.SetRecNo(rand + 1);
        // The call takes no row, so the cursor has to be placed before it.
        FdmOrvellC.BufferFerIntrePosturi_MarcheazaCaCitita();
        Afiseaza(A);
        return true;
    }
    return false;
}

TFrameTabFerRamase::TFrameTabFerRamase(const TContextFrame& AContext)
    : TFrameGrila(AContext, QStringLiteral("FrameTabFerRamase"), 7, "dbgTabFerRamase") {}

void TFrameTabFerRamase::Afiseaza(WebActions& A) {
    AfiseazaDataSet(FdmOrvellC.uqTabFerRamase(), QStringLiteral("dbgTabFerRamase"), A);
}

TFrameTabContorCitiri::TFrameTabContorCitiri(const TContextFrame& AContext)
    : TFrameGrila(AContext, QStringLiteral("FrameTabContorCitiri"), 8, "dbgTabContorCitiri") {}

// This table is sent after each code through TFrameleEcranului::DupaCod; the frame is not in the
// list of AfiseazaFrameDiverse.
void TFrameTabContorCitiri::DupaCod(WebActions& A) {
    AfiseazaDataSet(&FdmOrvellC.cdsTabContorCitiri(), QStringLiteral("dbgTabContorCitiri"), A);
}

// ---- window code ----

TFrameWndCode::TFrameWndCode(const TContextFrame& AContext)
    : TFrameWeb(AContext, QStringLiteral("FrameWndCode"), 14) {}

void TFrameWndCode::Creeaza(WebActions& A) {
    A.setText(C("lblTitlu"), Tr(QStringLiteral("Asociere cod per fereastră (NFC sau altele)")));
    A.setText(C("lblWndCode"), Tr(QStringLiteral("Cod fereastră")));
    A.setText(C("btnOK"), Tr(QStringLiteral("Salvează valoarea")));
}

// Takes the text and the reading state from the core together, so the box and its colours describe
// the same code. The frame and its title get the same colour.
void TFrameWndCode::AfiseazaCodTemp(WebActions& A) {
    A.setText(C("edtWndCode"), FdmOrvellC.TempWndCode());
    const QString culoare = culoareWndCode(FdmOrvellC.WndCodeReading());
    A.setColor(Nume(), culoare);
    A.setColor(C("lblTitlu"), culoare);
}

void TFrameWndCode::Clear(WebActions& A) {
    A.setText(C("edtWndCode"), QString());
}

bool TFrameWndCode::Eveniment(const WebEvent& AEvent, WebActions& A) {
    if (AEvent.event != u"click" || AEvent.control != C("btnOK"))
        return false;
    try {
        FdmOrvellC.WriteWndCode(AEvent.param(QStringLiteral("text")).trimmed());
    } catch (const std::exception& e) {
        A.message(Eroare(e));
    }
    // Runs after a failure too: the box returns to the code the core holds, not the text just
    // typed.
    AfiseazaCodTemp(A);
    return true;
}

// ---- texts ----

TFrameText::TFrameText(const TContextFrame& AContext) : TFrameWeb(AContext, QStringLiteral("FrameText"), 9) {}

void TFrameText::Afiseaza(WebActions& A) {
    A.setText(C("UniMemo1"), FdmOrvellC.TextPentruFormText());
}

void TFrameText::Clear(WebActions& A) {
    A.setText(C("UniMemo1"), QString());
}

TFrameModifText20::TFrameModifText20(const TContextFrame& AContext)
    : TFrameWeb(AContext, QStringLiteral("FrameModifText20"), 10) {}

void TFrameModifText20::Creeaza(WebActions& A) {
    A.setText(C("lblTitlu"), Tr(QStringLiteral("Textul 20")));
    A.setText(C("btnCiclu"), Tr(QStringLiteral("Setează pe tot ciclul de producție")));
    A.setText(C("btnOferta"), Tr(QStringLiteral("Setează pe toată oferta")));
}

// The configuration may be absent; the text is then requested with an empty prefix.
void TFrameModifText20::Afiseaza(WebActions& A) {
    TConfigClientSrv* cfg = FdmOrvellC.ConfigClient();
    A.setText(C("Memo1"), FdmOrvellC.TextPentruModifText20(cfg ? cfg->PrefixModifText20() : QString()));
}

void TFrameModifText20::Clear(WebActions& A) {
    A.setText(C("Memo1"), QString());
}

bool TFrameModifText20::Eveniment(const WebEvent& AEvent, WebActions& A) {
    if (AEvent.event != u"click" || (AEvent.control != C("btnCiclu") && AEvent.control != C("btnOferta")))
        return false;
    // Only an element still shown takes the text; after a reset there is none to write to.
    if (!elementPrezent(FdmOrvellC)) {
        A.message(Tr(QStringLiteral("Nu este afișat niciun element!")));
        return true;
    }
    try {
        // The button alone decides how far the text reaches: the production cycle or the whole
        // offer. The text is passed as typed, without trimming, so spaces at its ends are kept.
        FdmOrvellC.SeteazaText20(AEvent.control == C("btnCiclu") ? TTipGrupareProduse::CicluProd
                                                                 : TTipGrupareProduse::IDUnicOferta,
                                 AEvent.param(QStringLiteral("text")));
    } catch (const std::exception& e) {
        A.message(Eroare(e));
    }
    return true;
}

TFrameModifLocatie::TFrameModifLocatie(const TContextFrame& AContext)
    : TFrameWeb(AContext, QStringLiteral("FrameModifLocatie"), 13) {}

void TFrameModifLocatie::Creeaza(WebActions& A) {
    A.setText(C("lblTitlu"), Tr(QStringLiteral("Locație")));
    A.setText(C("btnSalveaza"), Tr(QStringLiteral("Salvează")));
}

void TFrameModifLocatie::Afiseaza(WebActions& A) {
    A.setText(C("Memo1"), FdmOrvellC.GetLocatieElementCitit());
}

void TFrameModifLocatie::Clear(WebActions& A) {
    A.setText(C("Memo1"), QString());
}

// Checks come before the write, from the cheapest to explain: first that an element is shown, then
// that its text is acceptable. Each refusal sends one message and leaves the location unchanged.
bool TFrameModifLocatie::Eveniment(const WebEvent& AEvent, WebActions& A) {
    if (AEvent.event != u"click" || AEvent.control != C("btnSalveaza"))
        return false;
    if (!elementPrezent(FdmOrvellC)) {
        A.message(Tr(QStringLiteral("Nu este afișat niciun element!")));
        return true;
    }
    // An empty reason means the text is accepted. The lambda lets the check word its reason in the
    // session's language.
    if (const QString motiv = MotivTextRefuzat(AEvent.param(QStringLiteral("text")), kLungimeMaximaLocatie,
                                               [this](const QString& t) { return Tr(t); });
        !motiv.isEmpty()) {
        A.message(motiv);
        return true;
    }
    try {
        FdmOrvellC.SetLocatieElementCitit(AEvent.param(QStringLiteral("text")), FdmOrvellC.uqFerAccTerm());
    } catch (const std::exception& e) {
        A.message(Eroare(e));
    }
    return true;
}

TFrameFormular::TFrameFormular(const TContextFrame& AContext)
    : TFrameWeb(AContext, QStringLiteral("FrameFormular"), 12) {}

// ---- optimisation report ----

TFrameRaportOpti::TFrameRaportOpti(const TContextFrame& AContext)
    : TFrameWeb(AContext, QStringLiteral("FrameRaportOpti"), 16) {}

void TFrameRaportOpti::Clear(WebActions& A) {
    A.add(QStringLiteral("pdf"),
          {{QStringLiteral("control"), C("uURLfOptiPDF")}, {QStringLiteral("file"), QString()}});
}

// The viewer is emptied and the old file deleted before saving, so when SalveazaRaportOpti returns
// false the page shows no report instead of the previous element's. The name is fixed, which
// leaves at most one report in a session folder. A module is required here.
void TFrameRaportOpti::AfiseazaRaport(WebActions& A) {
    const QString fisier = QDir(FContext.Modul->SessionFolder()).filePath(QStringLiteral("Opti.pdf"));
    Clear(A);
    QFile::remove(fisier);
    // The file is served to this session only; the new version name keeps the browser from an
    // old copy.
    if (FdmOrvellC.SalveazaRaportOpti(fisier))
        A.add(QStringLiteral("pdf"), {{QStringLiteral("control"), C("uURLfOptiPDF")},
                                      {QStringLiteral("file"), QStringLiteral("Opti.pdf")},
                                      {QStringLiteral("version"), TimestampUnic()}});
}

// ---- the set ----

TFrameleEcranului::TFrameleEcranului(const TContextFrame& AContext, const QList<int>& APanelTypes) {
    // The case numbers must match the panel types that the frame constructors pass to TFrameWeb.
    // An unknown number creates nothing. A type listed twice gives two frames with one name: the
    // typed pointer stays with the last, while events reach the first.
    for (int t : APanelTypes) {
        std::unique_ptr<TFrameWeb> f;
        switch (t) {
        case 1:
            f = std::make_unique<TFrameDocument>(AContext);
            // The typed pointers do not own their frames. They stay valid when the list grows,
            // since moving a unique_ptr does not move the frame it holds.
            FFrameDocument = static_cast<TFrameDocument*>(f.get());
            break;
        case 2:
            f = std::make_unique<TFrameImg1>(AContext);
            FFrameImg1 = static_cast<TFrameImg1*>(f.get());
            break;
        case 3:
            f = std::make_unique<TFrameImg2>(AContext);
            FFrameImg2 = static_cast<TFrameImg2*>(f.get());
            break;
        case 4:
            f = std::make_unique<TFrameTab>(AContext);
            FFrameTab = static_cast<TFrameTab*>(f.get());
            break;
        case 5:
            f = std::make_unique<TFrameTabTermFer>(AContext);
            FFrameTabTermFer = static_cast<TFrameTabTermFer*>(f.get());
            break;
        case 6:
            f = std::make_unique<TFrameTabBuffer>(AContext);
            FFrameTabBuffer = static_cast<TFrameTabBuffer*>(f.get());
            break;
        case 7:
            f = std::make_unique<TFrameTabFerRamase>(AContext);
            FFrameTabFerRamase = static_cast<TFrameTabFerRamase*>(f.get());
            break;
        case 8:
            f = std::make_unique<TFrameTabContorCitiri>(AContext);
            FFrameTabContorCitiri = static_cast<TFrameTabContorCitiri*>(f.get());
            break;
        case 9:
            f = std::make_unique<TFrameText>(AContext);
            FFrameText = static_cast<TFrameText*>(f.get());
            break;
        case 10:
            f = std::make_unique<TFrameModifText20>(AContext);
            FFrameModifText20 = static_cast<TFrameModifText20*>(f.get());
            break;
        case 11:
            f = std::make_unique<TFrameUrmarire>(AContext);
            FFrameUrmarire = static_cast<TFrameUrmarire*>(f.get());
            break;
        case 12:
            f = std::make_unique<TFrameFormular>(AContext);
            FFrameFormular = static_cast<TFrameFormular*>(f.get());
            break;
        case 13:
            f = std::make_unique<TFrameModifLocatie>(AContext);
            FFrameModifLocatie = static_cast<TFrameModifLocatie*>(f.get());
            break;
        case 14:
            f = std::make_unique<TFrameWndCode>(AContext);
            FFrameWndCode = static_cast<TFrameWndCode*>(f.get());
            break;
        case 15:
            f = std::make_unique<TFrameTab3Acc>(AContext);
            FFrameTab3Acc = static_cast<TFrameTab3Acc*>(f.get());
            break;
        case 16:
            f = std::make_unique<TFrameRaportOpti>(AContext);
            FFrameRaportOpti = static_cast<TFrameRaportOpti*>(f.get());
            break;
        default:
            break;
        }
        if (f)
            FFrames.push_back(std::move(f));
    }
}

TFrameleEcranului::~TFrameleEcranului() = default;

namespace {

// One frame that cannot show its part is reported; the frames after it still show theirs.
template <class F> void fiecare(TFrameWeb* AFrame, WebActions& A, F AFunctie) {
    // A null pointer means the panel is not on this screen, so callers can list all the typed
    // pointers without testing them.
    if (!AFrame)
        return;
    try {
        AFunctie(*AFrame);
    } catch (const std::exception& e) {
        A.message(AFrame->Eroare(e));
    }
}

} // namespace

void TFrameleEcranului::Creeaza(WebActions& A) {
    for (auto& f : FFrames)
        f->Creeaza(A);
}

// A new panel type has to be added to this list as well as to the constructor, or its Afiseaza is
// not called here. Tracking is left out because it has its own entry, AfiseazaUrmarire.
void TFrameleEcranului::AfiseazaFrameDiverse(WebActions& A) {
    // The order of the screen: document 1, picture 1, picture 2, table 0, then the rest.
    for (TFrameWeb* f : std::initializer_list<TFrameWeb*>{
             FFrameDocument, FFrameImg1, FFrameImg2, FFrameTab, FFrameTab3Acc, FFrameTabBuffer, FFrameWndCode,
             FFrameTabFerRamase, FFrameTabTermFer, FFrameText, FFrameModifText20, FFrameModifLocatie,
             FFrameRaportOpti})
        fiecare(f, A, [&A](TFrameWeb& x) { x.Afiseaza(A); });
}

// Goes through the owned list in the order of creation, so a new frame is included without a
// change here.
void TFrameleEcranului::ReseteazaAfisari(WebActions& A) {
    for (auto& f : FFrames)
        fiecare(f.get(), A, [&A](TFrameWeb& x) { x.Clear(A); });
}

void TFrameleEcranului::DupaCod(WebActions& A) {
    for (auto& f : FFrames)
        fiecare(f.get(), A, [&A](TFrameWeb& x) { x.DupaCod(A); });
}

// Does nothing on a screen without the tracking panel. It does not go through fiecare, so an
// exception reaches the caller.
void TFrameleEcranului::AfiseazaUrmarire(WebActions& A) {
    if (FFrameUrmarire)
        FFrameUrmarire->AfiseazaUrmarireWeb(A);
}

void TFrameleEcranului::RefreshUrmarire(WebActions& A) {
    if (FFrameUrmarire)
        FFrameUrmarire->btnRefresh_2_Click(A);
}

// The dot in the comparison matters: "FrameTabBuffer.btnRefresh" also starts with "FrameTab", but
// not with "FrameTab.", so it skips that frame and reaches its own. The first match gives the
// final answer, even when it is false.
bool TFrameleEcranului::Eveniment(const WebEvent& AEvent, WebActions& A) {
    for (auto& f : FFrames)
        if (AEvent.control == f->Nume() || AEvent.control.startsWith(f->Nume() + u'.'))
            return f->Eveniment(AEvent, A);
    return false;
}

} // namespace zr
