#pragma once

// The tie of a data-aware control to one field of an in-memory table's current record: it
// follows the table's changes and cursor and forgets the table when it goes away.
#include "platform/dataset/ClientDataSet.h"

#include <QString>

#include <functional>

namespace zr {

class Field;

class FieldDataLink : private DataSetObserver {
public:
    enum class Change { Data, Inserted, Removed, Record, Current };
    // What changed and the row it concerns (-1 for the whole table).
    using ChangeEvent = std::function<void(Change, int position)>;
    using DestroyEvent = std::function<void()>;

    FieldDataLink() = default;
    ~FieldDataLink() override;
    FieldDataLink(const FieldDataLink&) = delete;
    FieldDataLink& operator=(const FieldDataLink&) = delete;

    ClientDataSet* DataSet() const { return FDataSet; }
    // Returns false when the set was already the linked one; null unlinks.
    bool SetDataSet(ClientDataSet* ADataSet);
    const QString& FieldName() const { return FFieldName; }
    void SetFieldName(const QString& AName) { FFieldName = AName; }
    // The named field of an open table, else null.
    Field* GetField() const;
    // True when the table is open and has a current record.
    bool HasRecord() const;

    // A state change alone (browse, edit, insert) is not told: the shown value has not moved.
    void SetOnChange(ChangeEvent AEvent) { FOnChange = std::move(AEvent); }
    // Called after the link has forgotten the table.
    void SetOnDestroyed(DestroyEvent AEvent) { FOnDestroyed = std::move(AEvent); }

private:
    void dataSetChanged(ClientDataSet&) override { tell(Change::Data, -1); }
    void recordInserted(ClientDataSet&, int position) override { tell(Change::Inserted, position); }
    void recordRemoved(ClientDataSet&, int position) override { tell(Change::Removed, position); }
    void recordChanged(ClientDataSet&, int position) override { tell(Change::Record, position); }
    void currentChanged(ClientDataSet&, int position) override { tell(Change::Current, position); }
    void dataSetDestroyed(ClientDataSet&) override;
    void tell(Change AKind, int APosition);

    ClientDataSet* FDataSet = nullptr;
    QString FFieldName;
    ChangeEvent FOnChange;
    DestroyEvent FOnDestroyed;
};

} // namespace zr
