#pragma once

// A read-only memo that shows one text field of the current row of an in-memory table and
// follows the cursor.
#include "platform/dataset/FieldDataLink.h"

#include <QPlainTextEdit>

namespace zr {

class TDBMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TDBMemo(QWidget* AParent = nullptr);

    void SetDataSource(ClientDataSet* ADataSet);
    void SetDataField(const QString& AField);

private:
    void afiseaza();

    FieldDataLink FLink;
};

} // namespace zr
