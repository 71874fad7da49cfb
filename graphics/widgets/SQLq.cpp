/*
 * Opens a top-level window that runs SQL text typed by the user on a connection it only borrows,
 * and shows the rows in a grid. Creeaza is the way in, because the constructor is private.
 * SetConexiune has to supply a connection before a statement can run. The query result lives in
 * uq1, which the grid and the Excel export share, so the export works on the last rows loaded.
 */
#include "graphics/widgets/SQLq.h"

#include "foundation/FunctiiGeneraleZR.h"
#include "graphics/widgets/DBGridPatch.h"
#include "graphics/widgets/DataSet2ExcelSettings.h"
#include "platform/Exceptions.h"
#include "platform/db/DbDataSet.h"

#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zr {

TFormSQL* TFormSQL::Creeaza(QWidget* AOwner, const TDreptFormSQL& ADrept, TJurnalSQL AJurnal) {
    if (!ADrept.DreptAdministrator && !ADrept.EcusonADMIN)
        throw Exception(
            TraduceTextGlobal(QStringLiteral("Fereastra SQL se poate deschide doar de un administrator.")));
    // An empty std::function would throw only when called, at the first statement; refusing it
    // here means no window exists without a log.
    if (!AJurnal)
        throw Exception(
            TraduceTextGlobal(QStringLiteral("Fereastra SQL are nevoie de jurnalul acțiunilor.")));
    return new TFormSQL(AOwner, std::move(AJurnal));
}

TFormSQL::TFormSQL(QWidget* AOwner, TJurnalSQL AJurnal)
    : QWidget(AOwner, Qt::Window), FJurnal(std::move(AJurnal)) {
    setObjectName(QStringLiteral("FormSQL"));
    setWindowTitle(QStringLiteral("SQL"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    resize(585, 384);
    // Both click handlers report failures through this member, so replacing it redirects the
    // errors of the whole window.
    AfiseazaEroare = [this](const QString& m) { QMessageBox::critical(this, QStringLiteral("SQL"), m); };
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* Panel1 = new QWidget(this);
    Panel1->setFixedHeight(137);
    Memo1 = new QPlainTextEdit(Panel1);
    Memo1->setGeometry(0, 0, 585, 97);
    btnExecuta = new QPushButton(TraduceTextGlobal(QStringLiteral("Execută")), Panel1);
    btnExecuta->setGeometry(12, 104, 75, 25);
    lblRecCount = new QLabel(QStringLiteral("..."), Panel1);
    lblRecCount->move(109, 109);
    lblRecCount->setMinimumWidth(200);
    layout->addWidget(Panel1);
    DBGrid1 = new TDBGrid(this);
    DBGrid1->SetDataSet(&uq1);
    layout->addWidget(DBGrid1, 1);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->addAction(TraduceTextGlobal(QStringLiteral("Exportă în format Excel")), this,
                          &TFormSQL::ExportainformatExcel1Click);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports the menu position in viewport coordinates, so the mapping starts from
    // the viewport and not from the grid.
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(at)); });
    connect(btnExecuta, &QPushButton::clicked, this, &TFormSQL::btnExecutaClick);
}

// uq1 is a member and is destroyed before the QWidget base deletes the child grid, so the grid
// lets go of it first.
TFormSQL::~TFormSQL() {
    DBGrid1->SetDataSet(nullptr);
}

void TFormSQL::btnExecutaClick() {
    const QString sql = Memo1->toPlainText();
    try {
        // Closing comes first, so a failed run leaves no rows of the previous statement under the
        // new text.
        uq1.Close();
        if (!FConexiune)
            throw EDatabaseError(TraduceTextGlobal(QStringLiteral("Fereastra SQL nu are o conexiune.")));
        // If the log throws, control goes to the handler and the statement is not run.
        FJurnal(sql);
        openQuery(*FConexiune, uq1, sql);
        lblRecCount->setText(QString::number(uq1.RecordCount()) + QStringLiteral(" records"));
    } catch (const std::exception& e) {
        AfiseazaEroare(QString::fromUtf8(e.what()));
    }
}

void TFormSQL::ExportainformatExcel1Click() {
    try {
        ExportDataSet2Excel(uq1, QStringLiteral("uq1"), QString(), this);
    } catch (const std::exception& e) {
        AfiseazaEroare(QString::fromUtf8(e.what()));
    }
}

} // namespace zr
