/*
 * Keeps a text box in step with one table field: the data link reports changes, and afiseaza
 * copies in the current record's text, or empty text without a record.
 */
#include "watch/DBMemo.h"

namespace zr {

TDBMemo::TDBMemo(QWidget* AParent) : QPlainTextEdit(AParent) {
    setReadOnly(true);
    FLink.SetOnChange([this](FieldDataLink::Change, int) { afiseaza(); });
    FLink.SetOnDestroyed([this] { clear(); });
}

void TDBMemo::SetDataSource(ClientDataSet* ADataSet) {
    if (FLink.SetDataSet(ADataSet))
        afiseaza();
}

void TDBMemo::SetDataField(const QString& AField) {
    FLink.SetFieldName(AField);
    afiseaza();
}

void TDBMemo::afiseaza() {
    const Field* f = FLink.HasRecord() ? FLink.GetField() : nullptr;
    // The history is stored with CR LF line ends.
    QString text = f ? f->AsString() : QString();
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // Setting equal text again would reset the cursor and scroll position.
    if (text != toPlainText())
        setPlainText(text);
}

} // namespace zr
