#pragma once

// Small tables for the in-memory table tests.
#include "platform/dataset/ClientDataSet.h"

#include <QDateTime>
#include <QVariant>

#include <vector>

namespace zr::testing {

// Values of the rows in order of the fields; an invalid QVariant is null.
inline void appendRows(ClientDataSet& ds, const std::vector<QVariantList>& rows) {
    for (const QVariantList& row : rows) {
        ds.Append();
        for (int i = 0; i < row.size(); ++i)
            ds.Fields(i)->SetValue(row[i]);
        ds.Post();
    }
}

// Integer field values of the whole set in its current order, leaving the cursor at the end.
inline std::vector<int> columnInts(ClientDataSet& ds, const char* field) {
    std::vector<int> out;
    for (ds.First(); !ds.Eof(); ds.Next())
        out.push_back(ds.FieldByName(QString::fromLatin1(field))->AsInteger());
    return out;
}

inline std::vector<QString> columnTexts(ClientDataSet& ds, const char* field) {
    std::vector<QString> out;
    for (ds.First(); !ds.Eof(); ds.Next())
        out.push_back(ds.FieldByName(QString::fromLatin1(field))->AsString());
    return out;
}

// Id, Name, Price, Born, Stamp, Active, Note, Code: five rows with nulls and odd texts.
inline void makePeople(ClientDataSet& ds) {
    ds.FieldDefs().Clear();
    ds.FieldDefs().Add(QStringLiteral("Id"), FieldType::Integer);
    ds.FieldDefs().Add(QStringLiteral("Name"), FieldType::WideString, 30);
    ds.FieldDefs().Add(QStringLiteral("Price"), FieldType::Float);
    ds.FieldDefs().Add(QStringLiteral("Born"), FieldType::Date);
    ds.FieldDefs().Add(QStringLiteral("Stamp"), FieldType::DateTime);
    ds.FieldDefs().Add(QStringLiteral("Active"), FieldType::Boolean);
    ds.FieldDefs().Add(QStringLiteral("Note"), FieldType::Memo);
    ds.FieldDefs().Add(QStringLiteral("Code"), FieldType::String, 10);
    ds.CreateDataSet();
    const QVariant null;
    auto dt = [](int y, int m, int d, int h = 0, int mi = 0, int s = 0) {
        return QVariant(QDateTime(QDate(y, m, d), QTime(h, mi, s)));
    };
    appendRows(ds, {
                       {1, QStringLiteral("Ana"), 10.5, QDate(2026, 12, 17), dt(2026, 12, 17, 10, 30), true,
                        QStringLiteral("first"), QStringLiteral("A1")},
                       {2, QStringLiteral("bogdan"), 20, QDate(2025, 1, 1), dt(2025, 1, 1), false, null,
                        QStringLiteral("B2")},
                       {3, QStringLiteral("O'Neil"), 30.25, null, dt(2026, 12, 17, 23, 59, 59), true,
                        QStringLiteral("it's"), QStringLiteral("C3")},
                       {4, QStringLiteral("ana maria"), null, QDate(2026, 12, 18), null, null, QString(),
                        QStringLiteral("A4")},
                       {5,
                        QString::fromUtf8("\xc5\x9e"
                                          "tefan"),
                        -5, QDate(2026, 1, 31), dt(2026, 1, 31, 8), false, QStringLiteral("x"), null},
                   });
    ds.First();
}

} // namespace zr::testing
