/*
 * Converts an open data set into the JSON a page's grid is built from. gridColumns() describes the
 * fields and gridRows() walks the records; both leave out the same binary types, so the keys of a
 * row match the column list. The row walk moves the set's current record and puts it back at the
 * end.
 */
#include "platform/web/WebGrid.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"

#include <QJsonObject>

namespace zr {

namespace {

bool binar(FieldType t) {
    return t == FieldType::Blob || t == FieldType::Graphic || t == FieldType::Bytes ||
           t == FieldType::VarBytes;
}

bool numeric(FieldType t) {
    switch (t) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::Word:
    case FieldType::LargeInt:
    case FieldType::AutoInc:
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::BCD:
    case FieldType::FMTBcd:
        return true;
    default:
        return false;
    }
}

} // namespace

QJsonArray gridColumns(const ClientDataSet& ADataSet, const std::function<QString(const QString&)>& ACaption,
                       const QStringList& AHidden) {
    QJsonArray out;
    if (!ADataSet.Active())
        return out;
    for (int i = 0; i < ADataSet.FieldCount(); ++i) {
        const Field* f = ADataSet.Fields(i);
        if (binar(f->DataType()))
            continue;
        // A text field of size 1 is taken as a yes/no mark; size 2 is ordinary text.
        const bool check =
            (f->DataType() == FieldType::String || f->DataType() == FieldType::WideString) && f->Size() == 1;
        out.append(
            QJsonObject{{QStringLiteral("field"), f->FieldName()},
                        {QStringLiteral("title"), ACaption ? ACaption(f->FieldName()) : f->FieldName()},
                        {QStringLiteral("checkbox"), check},
                        {QStringLiteral("visible"), !AHidden.contains(f->FieldName(), Qt::CaseInsensitive)}});
    }
    return out;
}

QJsonArray gridRows(ClientDataSet& ADataSet, int AMaxRows) {
    QJsonArray out;
    if (!ADataSet.Active() || ADataSet.IsEmpty())
        return out;
    // Taken after the empty check, so there is a record to come back to, and before First() moves
    // away from it.
    const ClientDataSet::Bookmark unde = ADataSet.GetBookmark();
    for (ADataSet.First(); !ADataSet.Eof() && out.size() < AMaxRows; ADataSet.Next()) {
        QJsonObject rand;
        for (int i = 0; i < ADataSet.FieldCount(); ++i) {
            const Field* f = ADataSet.Fields(i);
            if (binar(f->DataType()))
                continue;
            // Null is tested first, since the typed getters below would give a plain value and the
            // page could not tell null from 0 or empty text.
            if (f->IsNull())
                rand.insert(f->FieldName(), QJsonValue::Null);
            else if (f->DataType() == FieldType::Boolean)
                rand.insert(f->FieldName(), f->AsBoolean());
            else if (numeric(f->DataType()))
                rand.insert(f->FieldName(), f->AsFloat());
            else
                rand.insert(f->FieldName(), f->AsString());
        }
        out.append(rand);
    }
    // Needed also when the loop stops at AMaxRows, which leaves the set in the middle.
    ADataSet.GotoBookmark(unde);
    return out;
}

} // namespace zr
