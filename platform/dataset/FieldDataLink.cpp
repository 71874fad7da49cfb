/*
 * Registers the link as observer of at most one table at a time, passes that table's notices to a
 * callback and drops its pointer when the table is destroyed.
 */
#include "platform/dataset/FieldDataLink.h"

namespace zr {

FieldDataLink::~FieldDataLink() {
    if (FDataSet)
        FDataSet->removeObserver(this);
}

bool FieldDataLink::SetDataSet(ClientDataSet* ADataSet) {
    if (ADataSet == FDataSet)
        return false;
    if (FDataSet)
        FDataSet->removeObserver(this);
    FDataSet = ADataSet;
    if (FDataSet)
        FDataSet->addObserver(this);
    return true;
}

Field* FieldDataLink::GetField() const {
    // The name is looked up afresh on each call, because reopening the set makes new Field
    // objects.
    if (!FDataSet || !FDataSet->Active() || FFieldName.isEmpty())
        return nullptr;
    return FDataSet->FindField(FFieldName);
}

bool FieldDataLink::HasRecord() const {
    return FDataSet && FDataSet->Active() && !FDataSet->IsEmpty();
}

void FieldDataLink::tell(Change AKind, int APosition) {
    if (FOnChange)
        FOnChange(AKind, APosition);
}

void FieldDataLink::dataSetDestroyed(ClientDataSet&) {
    FDataSet = nullptr;
    if (FOnDestroyed)
        FOnDestroyed();
}

} // namespace zr
