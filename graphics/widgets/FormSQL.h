#pragma once

// The SQL console: a window that stays on top, runs the statement typed in its memo on the
// program's live connection and shows the rows. Every statement run is handed to the log hook
// first, so what was done from the console can be traced.
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace zr {

class ClientDataSet;
class DataSetModel;
class DbConnection;

class TFormSQL : public QWidget {
public:
    explicit TFormSQL(QWidget* AParent = nullptr);
    ~TFormSQL() override;

    // The connection the statements run on (the program's own); none: the button does nothing.
    void SetConexiune(DbConnection* ADb) { FDb = ADb; }
    // Called with each statement before it runs.
    std::function<void(const QString&)> JurnalInstructiune;

    // Runs the memo's text: a statement that gives rows fills the grid, any other shows the
    // number of rows it changed. Errors are shown in the count label.
    void Executa();

    QPlainTextEdit* Memo1;
    QPushButton* btnExecuta;
    QLabel* lblNrInregistrari;
    QTableView* Grid;

private:
    DbConnection* FDb = nullptr;
    std::unique_ptr<ClientDataSet> Fuq1;
    std::unique_ptr<DataSetModel> FModel;
};

} // namespace zr
