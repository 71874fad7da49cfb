#pragma once

#include "platform/dataset/ClientDataSet.h"

#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace zr {

class DbConnection;
class TDBGrid;

// Who opens the query window: only an administrator, or an operator with an ADMIN badge.
struct TDreptFormSQL {
    bool DreptAdministrator = false;
    bool EcusonADMIN = false;
};
// Writes a statement the window runs into the action log.
using TJurnalSQL = std::function<void(const QString& ASQL)>;

// The query window on a program's live connection: any SQL text, run, its rows in a grid, and
// their export. Every statement is written to the action log before it runs.
class TFormSQL : public QWidget {
    Q_OBJECT
public:
    // Raises when the user may not open the window or no action log is given.
    static TFormSQL* Creeaza(QWidget* AOwner, const TDreptFormSQL& ADrept, TJurnalSQL AJurnal);
    ~TFormSQL() override;

    void SetConexiune(DbConnection* AConexiune) { FConexiune = AConexiune; }
    void btnExecutaClick();
    void ExportainformatExcel1Click();

    QPlainTextEdit* Memo1;
    QPushButton* btnExecuta;
    QLabel* lblRecCount;
    TDBGrid* DBGrid1;
    QMenu* PopupMenu1;
    ClientDataSet uq1;
    // Shows an error to the user (a message box unless a program or a test sets another).
    std::function<void(const QString&)> AfiseazaEroare;

private:
    TFormSQL(QWidget* AOwner, TJurnalSQL AJurnal);
    DbConnection* FConexiune = nullptr;
    TJurnalSQL FJurnal;
};

} // namespace zr
