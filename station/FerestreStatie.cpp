/*
 * Builds the child windows of a station by name and fills them from the shared data module.
 * Windows keep hardly any data: pictures are fetched again at each paint, texts are copied into
 * memos, and tables are bound to data sets that the core owns. A table window must release its
 * data set before taking another or being destroyed, because that is when its column layout is
 * saved. Operator actions that write go to the core first and to the local log after it, and a
 * failure is reported through the context's dialog when there is one.
 */
#include "station/FerestreStatie.h"

#include "foundation/ZRConnection.h"
#include "graphics/FunctiiGeneraleVCL.h"
#include "graphics/ZRCanvas.h"
#include "graphics/widgets/DBGridPatch.h"
#include "graphics/widgets/FunctiiGeneraleCXGrid.h"
#include "graphics/widgets/FunctiiSalvareSetariWidgets.h"
#include "graphics/widgets/ZRGroupedGrid.h"
#include "platform/Exceptions.h"
#include "station/Document.h"
#include "station/Formular.h"
#include "station/ServiciiStatie.h"
#include "station/Urmarire.h"
#include "tracking/FrameCentralizator.h"
#include "tracking/TabeleAfisate.h"
#include "tracking/widgets/FrameCentralizatorWidget.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIODevice>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace zr {

namespace {

// A box that paints through a routine of its owner.
class TPaintBox : public QWidget {
public:
    // The routine is called at each paint without a test for emptiness, so it must be set. Those
    // used here capture the owning window, which is also the parent and therefore outlives the
    // box.
    TPaintBox(std::function<void(QWidget*)> APictor, QWidget* AParent)
        : QWidget(AParent), FPictor(std::move(APictor)) {}

protected:
    void paintEvent(QPaintEvent*) override { FPictor(this); }

private:
    std::function<void(QWidget*)> FPictor;
};

QFont fontMemo() {
    QFont f(QStringLiteral("Courier New"));
    f.setPixelSize(19);
    f.setBold(true);
    return f;
}

QToolButton* butonNumerotat(const QString& ACaption, QWidget* AParent) {
    auto* b = new QToolButton(AParent);
    b->setText(ACaption);
    b->setFixedSize(41, 41);
    // Checkable, so that within a button group the pressed button shows which picture is selected.
    b->setCheckable(true);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(37);
    f.setBold(true);
    b->setFont(f);
    return b;
}

void faraButoaneFereastra(QWidget* AW) {
    // CustomizeWindowHint switches off the default title bar buttons, leaving a title without a
    // close button. setWindowFlags hides a visible widget, so this belongs in the constructor,
    // before the window is shown.
    AW->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
}

TDBGrid* grilaTabel(QWidget* AParent, bool AFont12) {
    auto* g = new TDBGrid(AParent);
    g->setObjectName(QStringLiteral("dbgTabel"));
    // The grid only displays; no click or key opens a cell editor.
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    if (AFont12) {
        QFont f = g->font();
        f.setPointSize(12);
        g->setFont(f);
    }
    return g;
}

} // namespace

// ---- plain rules -------------------------------------------------------------------------------

QColor CuloareWndCode(TWndCodeReading AStare, const QColor& AButtonFace) {
    // Any state other than these two gives the caller's neutral colour, so the window then looks
    // like an ordinary one.
    switch (AStare) {
    case wcrRead:
        return QColor(255, 255, 0);
    case wcrOK:
        return QColor(0, 255, 0);
    default:
        return AButtonFace;
    }
}

// Guards the actions that write on behalf of an operator. It needs a logged-in user, found windows
// and an open element query with at least one row; Active is tested before IsEmpty, so a closed
// query is not asked for rows.
bool OperatorSiElementPrezente(TDataModuleOrvellClient& ACore) {
    if (ACore.ZRConn().UserNameOrvell().isEmpty() || ACore.GasitFerestre().isEmpty())
        return false;
    TZRQuery& q = ACore.uqFerAccTerm();
    return q.Active() && !q.IsEmpty();
}

// ---- pictures ----------------------------------------------------------------------------------

void DeseneazaImagineElement(QWidget* ABox, TDataModuleOrvellClient& ACore, int AIndex) {
    QPainter p(ABox);
    // The background is filled before anything can fail, so each early return leaves a blank box
    // and not the previous element's picture.
    p.fillRect(ABox->rect(), ABox->palette().color(QPalette::Base));
    std::unique_ptr<QIODevice> s = ACore.CreateBlobStreamImagine(AIndex);
    if (!s)
        return;
    const QByteArray b = s->readAll();
    if (b.isEmpty())
        return;
    TQPainterCanvas c(&p);
    try {
        // The target rectangle is the whole box at its present size, so a resized box gets its
        // picture drawn anew to fit.
        DrawImageStreamInRect(b, c, TRect{0, 0, ABox->width(), ABox->height()}, 15, 0, true);
    } catch (const std::exception&) {
        // a picture that does not decode leaves the box empty
    }
}

TFormImagine1::TFormImagine1(TDataModuleOrvellClient& ACore, QWidget* AParent)
    : TFereastraCopil(AParent), FCore(ACore) {
    setWindowTitle(QStringLiteral("Imagine 1"));
    faraButoaneFereastra(this);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    // Picture index 0 is fixed here. The picture is read from the core during painting, so a
    // repaint is enough to show a new element.
    PaintBox1 = new TPaintBox([this](QWidget* w) { DeseneazaImagineElement(w, FCore, 0); }, this);
    PaintBox1->setObjectName(QStringLiteral("PaintBox1"));
    l->addWidget(PaintBox1);
    resize(300, 300);
}

void TFormImagine1::AfiseazaElementul() {
    // update only schedules a paint; the stream is opened when Qt delivers the paint event.
    PaintBox1->update();
}

TFormImagine2::TFormImagine2(TDataModuleOrvellClient& ACore, QWidget* AParent)
    : TFereastraCopil(AParent), FCore(ACore) {
    setWindowTitle(QStringLiteral("Imagine 2"));
    faraButoaneFereastra(this);
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    auto* stanga = new QWidget(this);
    stanga->setFixedWidth(49);
    auto* ls = new QVBoxLayout(stanga);
    ls->setContentsMargins(4, 0, 4, 0);
    ls->setSpacing(0);
    auto* grup = new QButtonGroup(this);
    // Captions are one above the picture index, since index 0 belongs to the other picture window.
    // For i = 0 the button reads "2" and selects index 1; for i = 3 it reads "5" and selects index
    // 4.
    for (int i = 0; i < 4; ++i) {
        sbtnImg[i] = butonNumerotat(QString::number(i + 2), stanga);
        sbtnImg[i]->setObjectName(QStringLiteral("sbtnImg%1").arg(i + 2));
        grup->addButton(sbtnImg[i]);
        ls->addWidget(sbtnImg[i]);
        connect(sbtnImg[i], &QToolButton::clicked, this, [this, i] { SelecteazaImaginea(i + 1); });
    }
    ls->addStretch();
    l->addWidget(stanga);
    // The lambda reads FNrImgCurenta when it paints, so SelecteazaImaginea changes the number
    // first and then asks for the repaint.
    PaintBox2 = new TPaintBox([this](QWidget* w) { DeseneazaImagineElement(w, FCore, FNrImgCurenta); }, this);
    PaintBox2->setObjectName(QStringLiteral("PaintBox2"));
    l->addWidget(PaintBox2, 1);
    resize(350, 300);
}

void TFormImagine2::SelecteazaImaginea(int ANr) {
    FNrImgCurenta = ANr;
    // Only indexes 1 to 4 have a button: index 3 presses sbtnImg[2], captioned "4". setChecked
    // does not emit clicked, so the selection does not run twice.
    if (ANr >= 1 && ANr <= 4)
        sbtnImg[ANr - 1]->setChecked(true);
    PaintBox2->update();
}

void TFormImagine2::AfiseazaElementul() {
    // A new element starts at the first picture of this window, whatever was selected for the one
    // before.
    SelecteazaImaginea(1);
}

// ---- texts -------------------------------------------------------------------------------------

TFormText::TFormText(TDataModuleOrvellClient& ACore, QWidget* AParent)
    : TFereastraCopil(AParent), FCore(ACore) {
    setWindowTitle(QStringLiteral("Text"));
    faraButoaneFereastra(this);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    MemoPrelucrare = new QPlainTextEdit(this);
    MemoPrelucrare->setObjectName(QStringLiteral("MemoPrelucrare"));
    MemoPrelucrare->setReadOnly(true);
    MemoPrelucrare->setFont(fontMemo());
    l->addWidget(MemoPrelucrare);
    resize(400, 200);
}

void TFormText::ReseteazaAfisarea() {
    MemoPrelucrare->clear();
}

void TFormText::AfiseazaElementul() {
    // The memo holds a copy of the text, so a later change in the core appears only when the
    // element is shown again.
    MemoPrelucrare->setPlainText(FCore.TextPentruFormText());
}

TFormModifText20::TFormModifText20(const TContextFerestre& AContext, QWidget* AParent)
    : TFereastraCopil(AParent), FContext(AContext) {
    setWindowTitle(QStringLiteral("Modificare Text"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    auto* titlu = new QLabel(QStringLiteral("Textul 20"), this);
    titlu->setObjectName(QStringLiteral("lblTitlu"));
    l->addWidget(titlu);
    MemoText = new QPlainTextEdit(this);
    MemoText->setObjectName(QStringLiteral("MemoText"));
    MemoText->setFont(fontMemo());
    l->addWidget(MemoText, 1);
    btnSeteazaPeCiclu = new QPushButton(QStringLiteral("Setează pe tot ciclul de producție"), this);
    btnSeteazaPeCiclu->setObjectName(QStringLiteral("btnSeteazaPeCiclu"));
    btnSeteazaPeOferta = new QPushButton(QStringLiteral("Setează pe toată oferta"), this);
    btnSeteazaPeOferta->setObjectName(QStringLiteral("btnSeteazaPeOferta"));
    l->addWidget(btnSeteazaPeCiclu);
    l->addWidget(btnSeteazaPeOferta);
    connect(btnSeteazaPeCiclu, &QPushButton::clicked, this, [this] { btnSeteazaPeCicluClick(); });
    connect(btnSeteazaPeOferta, &QPushButton::clicked, this, [this] { btnSeteazaPeOfertaClick(); });
    resize(400, 250);
}

void TFormModifText20::ReseteazaAfisarea() {
    MemoText->clear();
}

void TFormModifText20::AfiseazaElementul() {
    // The prefix callback is optional; without it the core gets an empty prefix.
    MemoText->setPlainText(
        FContext.Core->TextPentruModifText20(FContext.PrefixText20 ? FContext.PrefixText20() : QString()));
}

void TFormModifText20::Seteaza(TTipGrupareProduse AGrupare) {
    TDataModuleOrvellClient& c = *FContext.Core;
    // After a log-off the element on the screen belongs to nobody: the text is not written.
    if (!OperatorSiElementPrezente(c))
        return;
    // Read once, so that the text written and the text logged are the same.
    const QString text = MemoText->toPlainText();
    try {
        // The log entry comes after the write, so a write that throws leaves no trace of a change
        // that did not happen.
        c.SeteazaText20(AGrupare, text);
        TZRQuery& q = c.uqFerAccTerm();
        // The bar code column may be absent from the query; the entry is then logged with an empty
        // code. The offer's id has no such fallback.
        const Field* cod = q.FindField(u"CodBare");
        // Only the logged copy is cut to 250 characters; the core received the full text above.
        c.LogLocal(QDateTime(), 0, q.FieldByName(u"IDUnicOferta")->AsString(), QStringLiteral("Text20"),
                   cod ? cod->AsString() : QString(),
                   AGrupare == TTipGrupareProduse::CicluProd ? QStringLiteral("Text20 CicluProd")
                                                             : QStringLiteral("Text20 Oferta"),
                   text.left(250), QString(), QString());
    } catch (const Exception& e) {
        // Without a dialog in the context the error is swallowed here, so it does not escape from
        // the button's slot.
        if (FContext.Dialog)
            FContext.Dialog->Eroare(e.message());
    }
}

// ---- tables ------------------------------------------------------------------------------------

TFormCuTabel::TFormCuTabel(TDataModuleOrvellClient& ACore, const QString& ATitlu, QWidget* AParent)
    : TFereastraCopil(AParent), FCore(ACore) {
    setWindowTitle(ATitlu);
    faraButoaneFereastra(this);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    dbgTabel = grilaTabel(this, true);
    l->addWidget(dbgTabel);
    resize(500, 250);
}

TFormCuTabel::~TFormCuTabel() {
    // Runs while the grid still exists: Qt deletes child widgets in the base destructor, after
    // this body, so the layout can still be read and saved.
    InchideTabel();
}

void TFormCuTabel::Leaga(ClientDataSet* ADataSet, const QString& ASectiune) {
    // The old table is closed first, while FSectiune still names its section; otherwise its column
    // layout would be saved under the new table's name.
    InchideTabel();
    dbgTabel->SetDataSet(ADataSet);
    FSectiune = ASectiune;
    // The layout is loaded after the data set is attached and the section is stored, so it is
    // applied to the grid in its new binding.
    IncarcaColoaneDbGridImplicit(dbgTabel, FSectiune);
}

void TFormCuTabel::InchideTabel() {
    // With nothing bound there is no layout to save, which makes repeated calls harmless: the
    // destructor and Leaga may both follow an earlier close.
    if (!dbgTabel->DataSet())
        return;
    try {
        // Saved before the data set is detached, while the grid still has the columns of the table
        // being closed.
        SalveazaColoaneDbGridImplicit(dbgTabel, FSectiune);
    } catch (const std::exception&) {
        // a layout that cannot be written is lost, the window still closes its table
    }
    dbgTabel->SetDataSet(nullptr);
    FSectiune.clear();
}

TFormTabel::TFormTabel(const TContextFerestre& AContext, QWidget* AParent)
    : TFormCuTabel(*AContext.Core, QStringLiteral("Tabel"), AParent), FContext(AContext) {}

void TFormTabel::AfiseazaElementul() {
    // The callback is optional; without it, or when it answers false, the window shows the table
    // with index 0.
    if (FContext.TabelTermFer && FContext.TabelTermFer())
        AfiseazaTabelul_TermFer();
    else
        AfiseazaTabelul(0);
}

void TFormTabel::AfiseazaTabelul(int AIndexTabel) {
    // Closed before the index changes, because the core is about to switch tables and the grid's
    // layout belongs to the one still bound. The close inside Leaga then finds nothing to do.
    InchideTabel();
    TTabeleAfisate& t = FCore.TabeleAfisate();
    t.SetIndexTabel(AIndexTabel);
    // The data set and the number are both read after SetIndexTabel, so they describe the newly
    // selected table. The number in the section name gives each such table a column layout of its
    // own.
    Leaga(t.dsTabel(), QStringLiteral("dbgTabel") + t.NrTabel());
}

void TFormTabel::AfiseazaTabelul_TermFer() {
    // No index is changed here, so the close inside Leaga is enough to save the previous table's
    // layout.
    Leaga(FCore.TabeleAfisate().dsTabelTermFer(), QStringLiteral("dbgTabel_TermFer"));
}

TFormTabel3Acc::TFormTabel3Acc(TDataModuleOrvellClient& ACore, QWidget* AParent)
    : TFormCuTabel(ACore, QStringLiteral("Tabel accesorii"), AParent) {}

void TFormTabel3Acc::AfiseazaTabelul() {
    Leaga(FCore.TabeleAfisate().dsTabel3Acc(), QStringLiteral("dbgTabel3Acc"));
}

TFormTabelBuffer::TFormTabelBuffer(const TContextFerestre& AContext, QWidget* AParent)
    : TFormCuTabel(*AContext.Core, QStringLiteral("Tabel Buffer"), AParent), FContext(AContext) {
    auto* sus = new QWidget(this);
    auto* ls = new QHBoxLayout(sus);
    ls->setContentsMargins(2, 2, 2, 2);
    Button1 = new QPushButton(QStringLiteral("Marchează ca citită fereastra selectată"), sus);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("Reîmprospătare"), sus);
    Button2->setObjectName(QStringLiteral("Button2"));
    ls->addWidget(Button1);
    ls->addWidget(Button2);
    ls->addStretch();
    // The cast relies on the base constructor having installed a QVBoxLayout; a different layout
    // there would make it invalid. Position 0 puts the buttons above the grid.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, sus);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
}

void TFormTabelBuffer::AfiseazaTabelul_BufferFerIntrePosturi() {
    Leaga(&FCore.uqBufferFerIntrePosturi(), QStringLiteral("dbgTabel_BufferFerIntrePosturi"));
}

void TFormTabelBuffer::Button1Click() {
    TZRQuery& buf = FCore.uqBufferFerIntrePosturi();
    // Marking needs the operator who answers for it and a live element at the station.
    if (!OperatorSiElementPrezente(FCore) || !buf.Active() || buf.IsEmpty())
        return;
    // The offer id and bar code are copied before the marking, so the log names the row as it was
    // selected, whatever the marking does to the query.
    const QString id = buf.FieldByName(u"IDUnicOferta")->AsString();
    const Field* cod = buf.FindField(u"CodBare");
    const QString codBare = cod ? cod->AsString() : QString();
    try {
        // Marks first and logs second: if the marking throws, the log does not claim that the
        // window was read.
        FCore.BufferFerIntrePosturi_MarcheazaCaCitita();
        FCore.LogLocal(QDateTime(), 0, id, QStringLiteral("Buffer"), codBare, QStringLiteral("MarcatCitit"),
                       QStringLiteral("Post=") + QString::number(FCore.BufferFerIntrePosturi_NrPost()),
                       QString(), QString());
    } catch (const Exception& e) {
        if (FContext.Dialog)
            FContext.Dialog->Eroare(e.message());
    }
}

void TFormTabelBuffer::Button2Click() {
    try {
        // A refresh writes nothing on an operator's behalf, so it is allowed without the operator
        // and element test that marking requires.
        FCore.BufferFerIntrePosturi_Refresh();
    } catch (const Exception& e) {
        if (FContext.Dialog)
            FContext.Dialog->Eroare(e.message());
    }
}

TFormTabelContorCitiri::TFormTabelContorCitiri(TDataModuleOrvellClient& ACore, QWidget* AParent)
    : TFormCuTabel(ACore, QStringLiteral("Contor citiri"), AParent) {}

void TFormTabelContorCitiri::AfiseazaTabelul() {
    // Bound by address to a data set that belongs to the core; the window only attaches and
    // detaches it.
    Leaga(&FCore.cdsTabContorCitiri(), QStringLiteral("dbgTabel_ContorCitiri"));
}

TFormTabFerRamase::TFormTabFerRamase(TDataModuleOrvellClient& ACore, QWidget* AParent)
    : TFereastraCopil(AParent), FCore(ACore) {
    setWindowTitle(QStringLiteral("Ferestre rămase"));
    faraButoaneFereastra(this);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    cxGridFerRamase = new TcxGrid(this);
    cxGridFerRamase->setObjectName(QStringLiteral("cxGridFerRamase"));
    View = cxGridFerRamase->CreateView(QStringLiteral("cxGridFerRamaseDBTableView1"));
    View->OptionsView().GridLines = 2;
    View->OptionsView().GroupFooters = 2;
    View->ApplyOptions();
    l->addWidget(cxGridFerRamase);
    resize(500, 300);
}

TFormTabFerRamase::~TFormTabFerRamase() {
    // The grid settings must be saved before the base destructor deletes the grid and its view.
    InchideTabel();
}

void TFormTabFerRamase::Afiseaza() {
    TZRQuery* q = FCore.uqTabFerRamase();
    View->SetDataSet(q);
    // Remembers whether a query was attached, so InchideTabel can tell without asking the view. A
    // null query leaves the window unbound and the later close does nothing.
    FLegat = q != nullptr;
    // Settings are loaded only for an open query, and InchideTabel saves them under the same
    // condition, so a grid bound to a closed query does not overwrite the stored layout.
    if (q && q->Active())
        IncarcaSetariCxGrid(cxGridFerRamase, cxGridFerRamase->objectName(), FCore.FisierIni(), false, false);
}

void TFormTabFerRamase::InchideTabel() {
    if (!FLegat)
        return;
    // The query is asked for again and not kept from Afiseaza, so no old pointer is used if the
    // core no longer has one.
    TZRQuery* q = FCore.uqTabFerRamase();
    if (q && q->Active()) {
        try {
            // The grid's object name is the key here and when loading; renaming the grid would
            // lose the stored settings.
            SalveazaSetariCxGrid(cxGridFerRamase, cxGridFerRamase->objectName(), FCore.FisierIni(), false,
                                 false);
        } catch (const std::exception&) {
            // the settings are lost, the table still closes
        }
    }
    // Detached in all cases, also when the query was closed or the settings could not be saved, so
    // the view keeps no data set behind.
    View->SetDataSet(nullptr);
    FLegat = false;
}

// ---- summary lists and window code -------------------------------------------------------------

TFormCentralizator::TFormCentralizator(const TContextFerestre& AContext, QWidget* AParent)
    : TFereastraCopil(AParent) {
    setWindowTitle(QStringLiteral("Centralizator"));
    faraButoaneFereastra(this);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    Centr = new TFrameCentrWidget(this);
    Centr->setObjectName(QStringLiteral("FrameCentr"));
    l->addWidget(Centr);
    resize(700, 450);
    TDataModuleOrvellClient& c = *AContext.Core;
    // Without the callback the window lists orders; only a callback that answers false switches it
    // to cycles.
    const bool comenzi = !AContext.CentrComenzi || AContext.CentrComenzi();
    Centr->Initializare(c, comenzi ? TTipCentr::Comezi : TTipCentr::Cicluri, c.FisierIni());
    // The list is opened only over a live connection. Without one the window is still created and
    // initialised, just with no list opened.
    if (c.ZRConn().Connected()) {
        Centr->InitAndOpenListaCentr();
        Centr->SeteazaReadOnly();
    }
}

TFormCentralizator::~TFormCentralizator() {
    // An exception leaving a destructor would end the program, so a failed save is caught here.
    try {
        Centr->SaveSettings();
    } catch (const std::exception&) {
        // settings that cannot be written are lost, the window still goes
    }
}

void TFormCentralizator::DupaLogin() {
    // The window can outlive a log-in, so the read-only state set up in the constructor is worked
    // out again for the present one.
    Centr->Centr().RefaceReadOnly_Centr();
}

TFormWndCode::TFormWndCode(const TContextFerestre& AContext, QWidget* AParent)
    : TFereastraCopil(AParent), FContext(AContext) {
    setWindowTitle(QStringLiteral("Asociere cod per fereastră (NFC sau altele)"));
    setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* l = new QHBoxLayout(this);
    auto* lbl = new QLabel(QStringLiteral("Cod fereastră"), this);
    lbl->setObjectName(QStringLiteral("Label1"));
    edtWndCode = new QLineEdit(this);
    edtWndCode->setObjectName(QStringLiteral("edtWndCode"));
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(19);
    edtWndCode->setFont(f);
    btnOK = new QPushButton(QStringLiteral("Salvează valoarea"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    l->addWidget(lbl);
    l->addWidget(edtWndCode, 1);
    l->addWidget(btnOK);
    // A plain child widget does not paint its own background; without this the colour that
    // AfiseazaCodTemp puts in the palette would not be seen.
    setAutoFillBackground(true);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    resize(500, 70);
}

void TFormWndCode::ReseteazaAfisarea() {
    edtWndCode->clear();
}

void TFormWndCode::AfiseazaCodTemp() {
    TDataModuleOrvellClient& c = *FContext.Core;
    edtWndCode->setText(c.TempWndCode());
    QPalette p = palette();
    // The neutral colour comes from the application's default palette and not from this window's,
    // which this method itself changes. Only the Window role is replaced, so the other colours
    // stay as they were.
    p.setColor(QPalette::Window, CuloareWndCode(c.WndCodeReading(), QPalette().color(QPalette::Button)));
    setPalette(p);
}

void TFormWndCode::btnOKClick() {
    try {
        // Blanks around the typed or scanned code are dropped before it is written.
        FContext.Core->WriteWndCode(edtWndCode->text().trimmed());
    } catch (const Exception& e) {
        if (FContext.Dialog)
            FContext.Dialog->Eroare(e.message());
    }
    // Runs after a failure too: the edit and the background then show the code and state that the
    // core holds, not what was typed.
    AfiseazaCodTemp();
}

// ---- factory -----------------------------------------------------------------------------------

TFereastraCopil* CreeazaFereastraStatie(const QString& ANume, QWidget* AParinte,
                                        const TContextFerestre& AContext) {
    // The context must carry a core, since it is dereferenced before any name is compared. Names
    // match exactly, upper and lower case included. The new window belongs to AParinte; with a
    // null parent the caller has to delete it.
    TDataModuleOrvellClient& c = *AContext.Core;
    if (ANume == u"FormImagine1")
        return new TFormImagine1(c, AParinte);
    if (ANume == u"FormImagine2")
        return new TFormImagine2(c, AParinte);
    if (ANume == u"FormDocument")
        return new TFormDocument(c, AParinte);
    if (ANume == u"FormTabel")
        return new TFormTabel(AContext, AParinte);
    if (ANume == u"FormTabel3Acc")
        return new TFormTabel3Acc(c, AParinte);
    if (ANume == u"FormTabelBuffer")
        return new TFormTabelBuffer(AContext, AParinte);
    if (ANume == u"FormText")
        return new TFormText(c, AParinte);
    if (ANume == u"FormModifText20")
        return new TFormModifText20(AContext, AParinte);
    if (ANume == u"FormTabFerRamase")
        return new TFormTabFerRamase(c, AParinte);
    if (ANume == u"FormUrmarire")
        return new TFormUrmarire(AContext, AParinte);
    if (ANume == u"FormCentralizator")
        return new TFormCentralizator(AContext, AParinte);
    if (ANume == u"FormTabelContorCitiri")
        return new TFormTabelContorCitiri(c, AParinte);
    if (ANume == u"FormWndCode")
        return new TFormWndCode(AContext, AParinte);
    if (ANume == u"FormFormular")
        return new TFormFormular(AContext, AParinte);
    // An unknown name is no error here, so the caller must test the result before using it.
    return nullptr;
}

} // namespace zr
