// A data set as a page's grid: captions, check-box columns, hidden columns and the rows.
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/web/WebGrid.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace zr {
namespace {

// Takes one data set through three states: inactive, active without rows, and filled. The JSON is
// compared as compact text, which works because QJsonObject keeps its keys sorted, so "checkbox"
// comes before "field" whatever order they were set in.
TEST(WebGrid, ColumnsAndRowsOfADataSet) {
    ClientDataSet ds;
    const auto caption = [](const QString& f) { return f == u"Cod" ? QStringLiteral("Code") : f; };
    EXPECT_TRUE(gridColumns(ds, caption).isEmpty()) << "an inactive set gives nothing";
    EXPECT_TRUE(gridRows(ds).isEmpty());

    ds.FieldDefs().Add(QStringLiteral("Cod"), FieldType::Integer);
    ds.FieldDefs().Add(QStringLiteral("Nume"), FieldType::WideString, 20);
    ds.FieldDefs().Add(QStringLiteral("Ok"), FieldType::String, 1);
    ds.FieldDefs().Add(QStringLiteral("OkW"), FieldType::WideString, 1);
    ds.FieldDefs().Add(QStringLiteral("Poza"), FieldType::Blob);
    ds.FieldDefs().Add(QStringLiteral("Activ"), FieldType::Boolean);
    ds.CreateDataSet();
    EXPECT_TRUE(gridRows(ds).isEmpty());
    struct Row {
        int cod;
        const char* nume;
        const char* ok;
    } rows[] = {{1, "Ușă", "X"}, {2, "Fereastră", ""}, {3, nullptr, "X"}};
    for (const Row& r : rows) {
        ds.Append();
        ds.FieldByName(u"Cod")->SetAsInteger(r.cod);
        // A null name leaves the field unset, so row 3 must give a JSON null, while the empty "Ok"
        // of row 2 must stay an empty string.
        if (r.nume)
            ds.FieldByName(u"Nume")->SetAsString(QString::fromUtf8(r.nume));
        ds.FieldByName(u"Ok")->SetAsString(QLatin1String(r.ok));
        ds.FieldByName(u"Activ")->SetAsBoolean(r.cod != 2);
        ds.Post();
    }
    // The middle one of three records: a walk that left the cursor on the first or the last would
    // fail the RecNo check below.
    ds.SetRecNo(2);

    // "NUME" hides "Nume", so hidden names match without regard to case. The blob "Poza" gets no
    // column, and the one-character text fields become check boxes while the Boolean does not.
    const QJsonArray cols = gridColumns(ds, caption, {QStringLiteral("NUME")});
    EXPECT_EQ(QJsonDocument(cols).toJson(QJsonDocument::Compact),
              R"([{"checkbox":false,"field":"Cod","title":"Code","visible":true},)"
              R"({"checkbox":false,"field":"Nume","title":"Nume","visible":false},)"
              R"({"checkbox":true,"field":"Ok","title":"Ok","visible":true},)"
              R"({"checkbox":true,"field":"OkW","title":"OkW","visible":true},)"
              R"({"checkbox":false,"field":"Activ","title":"Activ","visible":true}])");
    const QJsonArray data = gridRows(ds, 2);
    ASSERT_EQ(data.size(), 2) << "the row limit holds";
    EXPECT_EQ(QJsonDocument(data).toJson(QJsonDocument::Compact),
              QString::fromUtf8(R"([{"Activ":true,"Cod":1,"Nume":"Ușă","Ok":"X","OkW":null},)"
                                R"({"Activ":false,"Cod":2,"Nume":"Fereastră","Ok":"","OkW":null}])")
                  .toUtf8());
    EXPECT_EQ(ds.RecNo(), 2) << "the current record stays";
    // Without a limit the third row is there too, with its unset name as null.
    EXPECT_TRUE(gridRows(ds)[2].toObject().value(QStringLiteral("Nume")).isNull());
}

} // namespace
} // namespace zr
