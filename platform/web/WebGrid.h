#pragma once

// A table of the in-memory data set as a page's grid: columns with captions in the user's
// language, one-character text columns as "X" check boxes, and the rows of the set.
#include <QJsonArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace zr {

class ClientDataSet;

// Columns [{field, title, checkbox, visible}] in field order. ACaption gives a field's caption
// (the field-name translation); fields named in AHidden (any letter case) start hidden, which a
// layout the browser remembers overrides. An inactive set gives no columns.
QJsonArray gridColumns(const ClientDataSet& ADataSet, const std::function<QString(const QString&)>& ACaption,
                       const QStringList& AHidden = {});
// Every row, field name -> value (numbers and Booleans as such, null as null, text otherwise;
// binary fields left out), at most AMaxRows; the current record stays where it was.
QJsonArray gridRows(ClientDataSet& ADataSet, int AMaxRows = 10000);

} // namespace zr
