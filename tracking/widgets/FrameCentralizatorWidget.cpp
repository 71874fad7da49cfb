#include "tracking/widgets/FrameCentralizatorWidget.h"

#include "graphics/ZRCanvas.h"
#include "graphics/widgets/DBGridFilter.h"
#include "graphics/widgets/DBGridPatch.h"
#include "graphics/widgets/FunctiiSalvareSetariWidgets.h"
#include "platform/Exceptions.h"
#include "translation/TZRTrsEngineV2.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

namespace zr {

namespace {

// Counter columns are drawn as a bar against their total over the cell the grid has drawn.
void DeseneazaContor(TFrameCentr& ACentr, TDBGrid& AGrid, QPainter& APainter, const QRect& ARect, int ARow,
                     Field* ACamp) {
    ClientDataSet* ds = AGrid.DataSet();
    if (!ACamp || !ds || !ds->Active() || ACentr.FelAfisareColoana(ACamp->FieldName()) == 0)
        return;
    Field* total = ds->FindField(ACamp->FieldName() + QStringLiteral("Total"));
    if (!total)
        return;
    const QAbstractItemModel* m = AGrid.model();
    const double v = m->index(ARow, ACamp->Index()).data(Qt::EditRole).toDouble();
    const double t = m->index(ARow, total->Index()).data(Qt::EditRole).toDouble();
    APainter.save();
    TQPainterCanvas canvas(&APainter);
    TFrameCentr::DeseneazaContor(canvas, {ARect.left(), ARect.top(), ARect.right() + 1, ARect.bottom() + 1},
                                 v, t, ACentr.dmOrvellC().TS().rsRamas);
    APainter.restore();
}

} // namespace

TFrameCentrWidget::TFrameCentrWidget(QWidget* AParent) : QWidget(AParent) {
    setObjectName(QStringLiteral("FrameCentr"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    pnlListaCentr = new QLabel(QStringLiteral("Lista centralizatoare"), this);
    pnlListaCentr->setFixedHeight(25);
    l->addWidget(pnlListaCentr);
    Splitter1 = new QSplitter(Qt::Vertical, this);
    dbgfListaCentr = new TDBGridFilter(Splitter1);
    dbgfListaCentr->setObjectName(QStringLiteral("dbgfListaCentr"));
    dbgfListaCentr->SetButtonFilterText(QStringLiteral("Filtreaza"));
    dbgfListaCentr->SetArticoleMaxText(QStringLiteral("Max."));
    dbgfListaCentr->SetNrArticoleMax(0);
    dbgfListaCentr->AfiseazaEroare = [this](const QString& m) { AfiseazaEroare(m); };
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
    dbgCentr = new TDBGrid(jos);
    dbgCentr->setObjectName(QStringLiteral("dbgCentr"));
    QFont titlu = dbgCentr->horizontalHeader()->font();
    titlu.setFamily(QStringLiteral("Tahoma"));
    dbgCentr->horizontalHeader()->setFont(titlu);
    lj->addWidget(dbgCentr, 1);
    l->addWidget(Splitter1, 1);
    Splitter1->setSizes({232, 300});
    TimerRecalc = new QTimer(this);
    TimerRecalc->setInterval(300000);

    dbgfListaCentr->SetCDS(&FCentr.uqListaCentr());
    dbgCentr->SetDataSet(&FCentr.uqCentr());
    TDBGrid* lista = dbgfListaCentr->DBGrid();
    lista->OnDrawColumnCell = [this, lista](QPainter& p, const QRect& r, int row, Field* f, bool) {
        DeseneazaContor(FCentr, *lista, p, r, row, f);
    };
    dbgCentr->OnDrawColumnCell = [this](QPainter& p, const QRect& r, int row, Field* f, bool) {
        DeseneazaContor(FCentr, *dbgCentr, p, r, row, f);
    };

    connect(btnRecalc, &QPushButton::clicked, this, [this] { Executa([this] { FCentr.btnRecalcClick(); }); });
    connect(TimerRecalc, &QTimer::timeout, this, [this] { Executa([this] { FCentr.TimerRecalcTimer(); }); });
    connect(dbgCentr, &TDBGrid::titleClicked, this, [this](int APozitie) {
        const QString camp = dbgCentr->ColumnFieldName(APozitie);
        if (!camp.isEmpty())
            Executa([&] { FCentr.dbgCentrTitleClick(camp); });
    });
    FCentr.OnTimer = [this] { UrmeazaTimerul(); };
    FCentr.OnSalveazaColoaneCentr = [this] {
        SalveazaColoaneDbGrid(dbgCentr, Sectiune(QStringLiteral("Centr")), FCentr.FisierSetari());
    };
    FCentr.OnRefaceColoaneCentr = [this] {
        IncarcaColoaneDbGrid(dbgCentr, Sectiune(QStringLiteral("Centr")), FCentr.FisierSetari());
    };
}

TFrameCentrWidget::~TFrameCentrWidget() {
    FCentr.OnTimer = nullptr;
    FCentr.OnSalveazaColoaneCentr = nullptr;
    FCentr.OnRefaceColoaneCentr = nullptr;
    dbgfListaCentr->SetCDS(nullptr);
    dbgCentr->SetDataSet(nullptr);
}

template <typename F> void TFrameCentrWidget::Executa(F&& AFunctie) {
    try {
        AFunctie();
    } catch (const std::exception& e) {
        AfiseazaEroare(QString::fromUtf8(e.what()));
    }
}

void TFrameCentrWidget::AfiseazaEroare(const QString& AMesaj) {
    QMessageBox::warning(this, windowTitle(), AMesaj);
}

QString TFrameCentrWidget::Sectiune(const QString& APrefix) const {
    return APrefix + QString::number(FCentr.TipCentr() == TTipCentr::Comezi ? 0 : 1);
}

void TFrameCentrWidget::UrmeazaTimerul() {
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
    if (FCentr.uqListaCentr().Active())
        return;
    FCentr.InitAndOpenListaCentr();
    const QList<int> s = Splitter1->sizes();
    Splitter1->setSizes({FCentr.ListaHeight, std::max(100, s.value(0) + s.value(1) - FCentr.ListaHeight)});
    // The lists are open: the bar builds its editors over them, takes its saved settings and
    // shows its filter row; editing stays on for the columns the lists allow.
    dbgfListaCentr->Open();
    IncarcaSetariDBGridFilter(dbgfListaCentr, Sectiune(QStringLiteral("ListaCentr")), FCentr.FisierSetari());
    dbgfListaCentr->SetFilterVisible(true);
    dbgfListaCentr->EnableEditing();
}

void TFrameCentrWidget::SeteazaReadOnly() {
    FCentr.SeteazaReadOnly();
    dbgfListaCentr->DisableEditing(true);
    dbgCentr->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void TFrameCentrWidget::SaveSettings() {
    SalveazaSetariDBGridFilter(dbgfListaCentr, Sectiune(QStringLiteral("ListaCentr")), FCentr.FisierSetari());
    if (FCentr.uqCentr().Active())
        SalveazaColoaneDbGrid(dbgCentr, Sectiune(QStringLiteral("Centr")), FCentr.FisierSetari());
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
