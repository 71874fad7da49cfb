#pragma once

// The current row's columns as the core's commands read them: a closed set, a missing column
// and a null value all read as "no value".
#include "platform/dataset/ClientDataSet.h"

#include <QString>
#include <QStringView>
#include <QVariant>

namespace zr {

inline bool areRand(ClientDataSet& q) {
    return q.Active() && !q.IsEmpty();
}

inline QString textCamp(ClientDataSet& ds, QStringView nume) {
    Field* f = ds.Active() ? ds.FindField(nume) : nullptr;
    return f && !f->IsNull() ? f->AsString() : QString();
}

// Null when there is no value, so a statement can bind NULL; .toInt() reads it as 0.
inline QVariant intCamp(ClientDataSet& ds, QStringView nume) {
    Field* f = ds.Active() ? ds.FindField(nume) : nullptr;
    return f && !f->IsNull() ? QVariant(f->AsInteger()) : QVariant();
}

} // namespace zr
