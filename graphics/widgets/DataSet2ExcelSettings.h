#pragma once

#include "graphics/DataSet2Excel.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QPushButton;

namespace zr {

class ClientDataSet;
class TQKCheckListBox;

// The choice of fields, dBase and the double header before an export.
class TFormSetariDS2Excel : public QDialog {
    Q_OBJECT
public:
    explicit TFormSetariDS2Excel(QWidget* parent = nullptr);
    ~TFormSetariDS2Excel() override;

    TQKCheckListBox* CL;
    QWidget* pnl;
    QCheckBox* cbxToate;
    QCheckBox* cbxDBF;
    QCheckBox* cbxCapTabelDublu;
    QPushButton* btnOK;
};

// How the dialogs run; tests put their own answers in place.
extern std::function<int(QDialog&)> ExecutaDialogDS2Excel;
// The save dialog: the chosen name, empty after Cancel.
extern std::function<QString(QWidget* AParent, const QString& ASugerat)> AlegeFisierDS2Excel;

// The choice dialog for the table: false (and an empty list) after Cancel, when nothing is
// written to the settings.
bool ShowSetariDS2Excel(ClientDataSet& ADataSet, const QString& ANumeDataSet, QStringList& ACampuri,
                        bool& swDBF, bool& swCapTabelDublu, QWidget* AParent = nullptr);
// Asks the fields and exports into the file (a dBase file beside it when asked).
void ExportDataSet2ExcelFile(ClientDataSet& ADataSet, const QString& ANumeDataSet, const QString& AFisier,
                             QWidget* AParent = nullptr);
// Asks the file, then as ExportDataSet2ExcelFile; nothing for a closed table or a cancelled dialog.
void ExportDataSet2Excel(ClientDataSet& ADataSet, const QString& ANumeDataSet, const QString& ASugerat,
                         QWidget* AParent = nullptr);

} // namespace zr
