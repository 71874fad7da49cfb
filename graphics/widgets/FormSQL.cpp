/*
 * Runs the typed SQL on a borrowed connection and shows the outcome in a grid and a label. Executa
 * passes the text to the log hook, queries, loads the result into Fuq1 and attaches that to the
 * grid through FModel. The connection is not owned, so it has to outlive its use here.
 */
#include "graphics/widgets/FormSQL.h"

#include "platform/Exceptions.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetModel.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbDataSet.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace zr {

TFormSQL::TFormSQL(QWidget* AParent)
    : QWidget(AParent, Qt::Window | Qt::WindowStaysOnTopHint), Fuq1(std::make_unique<ClientDataSet>()),
      FModel(std::make_unique<DataSetModel>()) {
    setObjectName(QStringLiteral("FormSQL"));
    setWindowTitle(QStringLiteral("SQL"));
    auto* l = new QVBoxLayout(this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    btnExecuta = new QPushButton(QStringLiteral("Execută"), this);
    btnExecuta->setObjectName(QStringLiteral("btnExecuta"));
    lblNrInregistrari = new QLabel(this);
    lblNrInregistrari->setObjectName(QStringLiteral("lblNrInregistrari"));
    Grid = new QTableView(this);
    Grid->setObjectName(QStringLiteral("DBGrid1"));
    Grid->setModel(FModel.get());
    l->addWidget(Memo1, 1);
    l->addWidget(btnExecuta);
    l->addWidget(lblNrInregistrari);
    l->addWidget(Grid, 3);
    connect(btnExecuta, &QPushButton::clicked, this, [this] { Executa(); });
    resize(800, 600);
}

// The model lets go of the table while both still exist. FModel is then destroyed before Fuq1, and
// the child grid goes last, with the QWidget base.
TFormSQL::~TFormSQL() {
    FModel->setDataSet(nullptr);
}

void TFormSQL::Executa() {
    const QString sql = Memo1->toPlainText().trimmed();
    if (!FDb || sql.isEmpty())
        return;
    // Logging comes before the query, so a statement that fails is logged as well.
    if (JurnalInstructiune)
        JurnalInstructiune(sql);
    try {
        // The model is detached so that it does not read Fuq1 while it is being refilled. If the
        // query throws, it stays detached and the label carries the error text.
        FModel->setDataSet(nullptr);
        const DbResult r = FDb->query(sql);
        loadDbResult(r, *Fuq1);
        FModel->setDataSet(Fuq1.get());
        lblNrInregistrari->setText(QString::number(Fuq1->RecordCount()) + QStringLiteral(" records"));
    } catch (const Exception& e) {
        lblNrInregistrari->setText(e.message());
    }
}

} // namespace zr
