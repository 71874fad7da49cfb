#pragma once

// A read-only memo that shows one text field of the current row of an in-memory table and
// follows the cursor.
#include "platform/dataset/ClientDataSet.h"

#include <QPlainTextEdit>

namespace zr {

class TDBMemo : public QPlainTextEdit, private DataSetObserver {
    Q_OBJECT
public:
    explicit TDBMemo(QWidget* AParent = nullptr);
    ~TDBMemo() override;

    void SetDataSource(ClientDataSet* ADataSet);
    void SetDataField(const QString& AField);

private:
    void dataSetChanged(ClientDataSet&) override { afiseaza(); }
    void recordInserted(ClientDataSet&, int) override { afiseaza(); }
    void recordRemoved(ClientDataSet&, int) override { afiseaza(); }
    void recordChanged(ClientDataSet&, int) override { afiseaza(); }
    void currentChanged(ClientDataSet&, int) override { afiseaza(); }
    void dataSetDestroyed(ClientDataSet&) override;
    void afiseaza();

    ClientDataSet* FDataSet = nullptr;
    QString FDataField;
};

} // namespace zr
