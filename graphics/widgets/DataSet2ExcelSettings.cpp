/*
 * Takes an export from the choice of file to the written result. ExportDataSet2Excel asks for the
 * file, ShowSetariDS2Excel then asks for the fields and options, and ExportDataSet2ExcelFile hands
 * the answers to the dBase or the Excel writer. Both dialogs run through replaceable function
 * variables. The last accepted choice is stored per table and data set name and ticked again the
 * next time.
 */
#include "graphics/widgets/DataSet2ExcelSettings.h"

#include "foundation/FunctiiGeneraleZR.h"
#include "graphics/widgets/QKComboBox.h"
#include "platform/dataset/ClientDataSet.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QPushButton>
#include <QVBoxLayout>

namespace zr {

std::function<int(QDialog&)> ExecutaDialogDS2Excel = [](QDialog& d) { return d.exec(); };
std::function<QString(QWidget*, const QString&)> AlegeFisierDS2Excel = [](QWidget* parent,
                                                                          const QString& sugerat) {
    return QFileDialog::getSaveFileName(parent, QString(), sugerat, QStringLiteral("Excel (*.xls *.xlsx)"));
};

// The controls on the panel have fixed coordinates based on its starting size of 299 by 70. OK
// sits at 218, 39 and ends at 293, 64, which leaves 6 pixels to the right and below; it does not
// move when the dialog is resized.
TFormSetariDS2Excel::TFormSetariDS2Excel(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormSetari"));
    setFont(QFont(QStringLiteral("Segoe UI")));
    resize(299, 601);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    CL = new TQKCheckListBox(this);
    layout->addWidget(CL, 1);
    pnl = new QWidget(this);
    pnl->setFixedHeight(70);
    layout->addWidget(pnl);
    cbxToate = new QCheckBox(TraduceTextGlobal(TextToate), pnl);
    cbxToate->move(6, 2);
    cbxDBF = new QCheckBox(QStringLiteral("dBase (*.dbf)"), pnl);
    cbxDBF->move(6, 32);
    cbxCapTabelDublu = new QCheckBox(TraduceTextGlobal(TextCapTabelDublu), pnl);
    cbxCapTabelDublu->move(6, 48);
    btnOK = new QPushButton(QStringLiteral("OK"), pnl);
    btnOK->setGeometry(299 - 81, 70 - 31, 75, 25);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    // clicked fires for the user's clicks and not for setChecked, so the list changes only on a
    // real click. Ticking single items does not update this box.
    connect(cbxToate, &QCheckBox::clicked, this, [this](bool checked) {
        for (int i = 0; i < CL->count(); ++i)
            CL->SetChecked(i, checked);
    });
}

TFormSetariDS2Excel::~TFormSetariDS2Excel() = default;

// Items are added in field order, so item i stands for field i both when filling the list and when
// reading it back. The user sees labels, but names are stored, so a saved name the table no longer
// has simply drops out. After Cancel the two flags keep the caller's values.
bool ShowSetariDS2Excel(ClientDataSet& ADataSet, const QString& ANumeDataSet, QStringList& ACampuri,
                        bool& swDBF, bool& swCapTabelDublu, QWidget* AParent) {
    ACampuri.clear();
    TFormSetariDS2Excel form(AParent);
    const TAlegereDS2Excel salvata = CitesteAlegereDS2Excel(ADataSet, ANumeDataSet);
    for (int i = 0; i < ADataSet.FieldCount(); ++i) {
        const Field* f = ADataSet.Fields(i);
        form.CL->AddItem(f->DisplayLabel(), salvata.Campuri.contains(f->FieldName()));
    }
    form.cbxDBF->setChecked(salvata.swDBF);
    form.cbxCapTabelDublu->setChecked(salvata.swCapTabelDublu);
    if (ExecutaDialogDS2Excel(form) != QDialog::Accepted)
        return false;
    TAlegereDS2Excel a;
    for (int i = 0; i < ADataSet.FieldCount() && i < form.CL->count(); ++i)
        if (form.CL->Checked(i))
            a.Campuri << ADataSet.Fields(i)->FieldName();
    a.swDBF = form.cbxDBF->isChecked();
    a.swCapTabelDublu = form.cbxCapTabelDublu->isChecked();
    // An accepted dialog with nothing ticked is stored too and still returns true, with an empty
    // list.
    ScrieAlegereDS2Excel(ADataSet, ANumeDataSet, a);
    ACampuri = a.Campuri;
    swDBF = a.swDBF;
    swCapTabelDublu = a.swCapTabelDublu;
    return true;
}

void ExportDataSet2ExcelFile(ClientDataSet& ADataSet, const QString& ANumeDataSet, const QString& AFisier,
                             QWidget* AParent) {
    QStringList campuri;
    bool dbf = false, dublu = false;
    // The empty list is tested separately because OK without any field counts as accepted; nothing
    // is exported then. The double header goes only to the Excel writer.
    if (!ShowSetariDS2Excel(ADataSet, ANumeDataSet, campuri, dbf, dublu, AParent) || campuri.isEmpty())
        return;
    if (dbf)
        ExportDataSet2DBF(ADataSet, campuri, AFisier);
    else
        ExportDataSet2ExcelFisier(ADataSet, AFisier, campuri, dublu);
}

// The file is asked first, so cancelling there skips the field dialog and leaves the stored choice
// as it was.
void ExportDataSet2Excel(ClientDataSet& ADataSet, const QString& ANumeDataSet, const QString& ASugerat,
                         QWidget* AParent) {
    if (!ADataSet.Active())
        return;
    const QString ales = AlegeFisierDS2Excel(AParent, ASugerat);
    if (ales.isEmpty())
        return;
    ExportDataSet2ExcelFile(ADataSet, ANumeDataSet, NumeFisierXlsx(ales), AParent);
}

} // namespace zr
