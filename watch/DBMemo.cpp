#include "watch/DBMemo.h"

namespace zr {

TDBMemo::TDBMemo(QWidget* AParent) : QPlainTextEdit(AParent) {
    setReadOnly(true);
}

TDBMemo::~TDBMemo() {
    if (FDataSet)
        FDataSet->removeObserver(this);
}

void TDBMemo::SetDataSource(ClientDataSet* ADataSet) {
    if (ADataSet == FDataSet)
        return;
    if (FDataSet)
        FDataSet->removeObserver(this);
    FDataSet = ADataSet;
    if (FDataSet)
        FDataSet->addObserver(this);
    afiseaza();
}

void TDBMemo::SetDataField(const QString& AField) {
    FDataField = AField;
    afiseaza();
}

void TDBMemo::dataSetDestroyed(ClientDataSet&) {
    FDataSet = nullptr;
    clear();
}

void TDBMemo::afiseaza() {
    const Field* f = FDataSet && FDataSet->Active() && !FDataSet->IsEmpty() && !FDataField.isEmpty()
                         ? FDataSet->FindField(FDataField)
                         : nullptr;
    // The history is stored with CR LF line ends.
    QString text = f ? f->AsString() : QString();
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (text != toPlainText())
        setPlainText(text);
}

} // namespace zr
