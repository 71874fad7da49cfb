/*
 * Puts the summary-list logic held in FCentr on screen: the grid of lists above, the selected
 * list's rows below. Datasets reach the two grids through models, and a delegate paints counters
 * as bars. Button clicks, timer ticks and row changes go back to FCentr through Executa, which
 * turns exceptions into a message box, while FCentr drives the timer through OnTimer. Initializare
 * comes before InitAndOpenListaCentr, as it hands FCentr the data module, the kind of list and the
 * settings file.
 */
#include "tracking/widgets/FrameCentralizatorWidget.h"

#include "graphics/ZRCanvas.h"
#include "platform/Exceptions.h"
#include "platform/dataset/DataSetModel.h"
#include "translation/TZRTrsEngineV2.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace zr {

namespace {

// Counter columns drawn as a bar against their total; other cells as the grid draws them.
class TDelegatContor : public QStyledItemDelegate {
public:
    TDelegatContor(TFrameCentr& ACentr, DataSetModel& AModel, QObject* AParent)
        : QStyledItemDelegate(AParent), FCentr(ACentr), FModel(AModel) {}

    // The bar needs a second field named after the column plus "Total", such as FerestreTotal for
    // Ferestre. Without that field, with a display kind of 0, or when DeseneazaContor returns
    // false, the cell falls through to the standard painting.
    void paint(QPainter* APainter, const QStyleOptionViewItem& AOption,
               const QModelIndex& AIndex) const override {
        ClientDataSet* ds = FModel.dataSet();
        if (ds && ds->Active() && AIndex.column() < ds->FieldCount()) {
            const QString nume = ds->Fields(AIndex.column())->FieldName();
            Field* total =
                FCentr.FelAfisareColoana(nume) != 0 ? ds->FindField(nume + QStringLiteral("Total")) : nullptr;
            if (total) {
                // The total is read through the model from the painted row, not from the dataset's
                // current record, which may be another one.
                const QModelIndex it = AIndex.siblingAtColumn(total->Index());
                const QRect r = AOption.rect;
                APainter->save();
                TQPainterCanvas canvas(APainter);
                // QRect's right() and bottom() are the last pixels inside, so 1 is added to pass
                // the outer edges: a cell starting at 10 and 50 wide has right() 59 and passes 60.
                const bool desenat = TFrameCentr::DeseneazaContor(
                    canvas, {r.left(), r.top(), r.right() + 1, r.bottom() + 1}, AIndex.data().toDouble(),
                    it.data().toDouble(), FCentr.dmOrvellC().TS().rsRamas);
                APainter->restore();
                if (desenat)
                    return;
            }
        }
        QStyledItemDelegate::paint(APainter, AOption, AIndex);
    }

private:
    TFrameCentr& FCentr;
    DataSetModel& FModel;
};

} // namespace

TFrameCentrWidget::TFrameCentrWidget(QWidget* AParent) : QWidget(AParent) {
    setObjectName(QStringLiteral("FrameCentr"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    pnlListaCentr = new QLabel(QStringLiteral("Lista centralizatoare"), this);
    pnlListaCentr->setFixedHeight(25);
    l->addWidget(pnlListaCentr);
    Splitter1 = new QSplitter(Qt::Vertical, this);
    dbgfListaCentr = new QTableView(Splitter1);
    dbgfListaCentr->setObjectName(QStringLiteral("dbgfListaCentr"));
    auto* jos = new QWidget(Splitter1);
    auto* lj = new QVBoxLayout(jos);
    lj->setContentsMargins(0, 0, 0, 0);
    auto* bara = new QWidget(jos);
    bara->setFixedHeight(25);
    auto* lb = new QHBoxLayout(bara);
    lb->setContentsMargins(0, 0, 0, 0);
    pnlCentrSel = new QLabel(QStringLiteral("Centralizator selectat"), bara);
    btnRecalc = new QPushButton(QStringLiteral("Recalculare"), bara);
    btnRecalc->setObjectName(QStringLiteral("btnRecalc"));
    lb->addWidget(pnlCentrSel, 1);
    lb->addWidget(btnRecalc);
    lj->addWidget(bara);
    dbgCentr = new QTableView(jos);
    dbgCentr->setObjectName(QStringLiteral("dbgCentr"));
    QFont titlu = dbgCentr->horizontalHeader()->font();
    titlu.setFamily(QStringLiteral("Tahoma"));
    dbgCentr->horizontalHeader()->setFont(titlu);
    lj->addWidget(dbgCentr, 1);
    l->addWidget(Splitter1, 1);
    Splitter1->setSizes({232, 300});
    TimerRecalc = new QTimer(this);
    TimerRecalc->setInterval(300000);

    FModelLista = new DataSetModel(&FCentr.uqListaCentr(), this);
    FModelCentr = new DataSetModel(&FCentr.uqCentr(), this);
    dbgfListaCentr->setModel(FModelLista);
    dbgCentr->setModel(FModelCentr);
    // setItemDelegate takes no ownership, so the frame is the parent. Each grid gets its own
    // delegate because a delegate looks up its fields through one model.
    dbgfListaCentr->setItemDelegate(new TDelegatContor(FCentr, *FModelLista, this));
    dbgCentr->setItemDelegate(new TDelegatContor(FCentr, *FModelCentr, this));
    dbgfListaCentr->setSelectionBehavior(QAbstractItemView::SelectRows);

    connect(btnRecalc, &QPushButton::clicked, this, [this] { Executa([this] { FCentr.btnRecalcClick(); }); });
    connect(TimerRecalc, &QTimer::timeout, this, [this] { Executa([this] { FCentr.TimerRecalcTimer(); }); });
    connect(dbgCentr->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int ACol) {
        ClientDataSet* ds = FModelCentr->dataSet();
        if (ds && ds->Active() && ACol < ds->FieldCount())
            FCentr.dbgCentrTitleClick(ds->Fields(ACol)->FieldName());
    });
    // setModel gives the view a new selection model, so this connection must come after it. Row 0
    // is record 1, and comparing with RecNo avoids moving to the record that is already current.
    connect(dbgfListaCentr->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& ACurent) {
                TZRQuery& q = FCentr.uqListaCentr();
                if (ACurent.isValid() && q.Active() && q.RecNo() != ACurent.row() + 1)
                    Executa([&] { q.SetRecNo(ACurent.row() + 1); });
            });
    FCentr.OnTimer = [this] { UrmeazaTimerul(); };
}

TFrameCentrWidget::~TFrameCentrWidget() {
    // FCentr is destroyed only after this body, so the callback is cleared to keep it from
    // reaching a frame that is going away.
    FCentr.OnTimer = nullptr;
}

// Qt does not support exceptions leaving a slot, so they have to end here.
template <typename F> void TFrameCentrWidget::Executa(F&& AFunctie) {
    try {
        AFunctie();
    } catch (const std::exception& e) {
        QMessageBox::warning(this, windowTitle(), QString::fromUtf8(e.what()));
    }
}

void TFrameCentrWidget::UrmeazaTimerul() {
    // Calling start() on a running timer begins the wait again with the new interval.
    TimerRecalc->setInterval(FCentr.TimerInterval());
    if (FCentr.TimerEnabled())
        TimerRecalc->start();
    else
        TimerRecalc->stop();
}

void TFrameCentrWidget::Initializare(TDataModuleOrvellClient& AdmOrvellC, TTipCentr ATipCentr,
                                     const QString& AFisierSetari) {
    FCentr.Initializare(AdmOrvellC, ATipCentr, AFisierSetari);
    const auto tr = [&](const QString& t) { return AdmOrvellC.TrsEngV2().TranslateText(t); };
    pnlListaCentr->setText(tr(QStringLiteral("Lista centralizatoare")));
    pnlCentrSel->setText(tr(QStringLiteral("Centralizator selectat")));
    btnRecalc->setText(tr(QStringLiteral("Recalculare")));
}

void TFrameCentrWidget::InitAndOpenListaCentr() {
    FCentr.InitAndOpenListaCentr();
    const QList<int> s = Splitter1->sizes();
    // The lower pane gets what the upper one leaves, but at least 100. With sizes 232 and 300, a
    // ListaHeight of 150 leaves 382, while 500 would leave 32 and so gives 100; QSplitter then
    // scales both to the real height.
    Splitter1->setSizes({FCentr.ListaHeight, std::max(100, s.value(0) + s.value(1) - FCentr.ListaHeight)});
    TZRQuery& q = FCentr.uqListaCentr();
    if (q.Active() && q.RecNo() > 0)
        dbgfListaCentr->selectRow(q.RecNo() - 1);
}

void TFrameCentrWidget::SeteazaReadOnly() {
    FCentr.SeteazaReadOnly();
    dbgfListaCentr->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgCentr->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void TFrameCentrWidget::SaveSettings() {
    // The height the user dragged must reach FCentr before it saves; if the splitter reports no
    // sizes, the old value stays.
    FCentr.ListaHeight = Splitter1->sizes().value(0, FCentr.ListaHeight);
    FCentr.SaveSettings();
}

void TFrameCentrWidget::showEvent(QShowEvent* AEvent) {
    FCentr.FrameVisible = true;
    QWidget::showEvent(AEvent);
}

void TFrameCentrWidget::hideEvent(QHideEvent* AEvent) {
    FCentr.FrameVisible = false;
    QWidget::hideEvent(AEvent);
}

} // namespace zr
