/*
 * Checks the export of a data set to a workbook and to a DBF table, and the saved export choices.
 * Workbooks are written to a temporary folder and read back by a Python process that reports the
 * cells as JSON, so an independent reader judges the file. The DBF output goes to memory and is
 * compared byte for byte. The fixture points the settings folder at the same temporary directory
 * and clears it afterwards.
 */
#include "graphics/DataSet2Excel.h"

#include "graphics/FunctiiSalvareSetari.h"
#include "platform/Exceptions.h"
#include "platform/IniFile.h"
#include "platform/dataset/ClientDataSet.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zr {
namespace {

TEST(ExportNames, WorkbookAndDBaseNames) {
    struct {
        const char* in;
        const char* out;
    } xlsx[] = {{"a.xlsx", "a.xlsx"},
                {"a.XLSX", "a.XLSX"},
                {"a.xls", "a.xlsx"},
                {"a", "a.xlsx"},
                {"a.csv", "a.csv.xlsx"}};
    for (const auto& c : xlsx)
        EXPECT_EQ(NumeFisierXlsx(c.in), QString(c.out)) << c.in;
    // DBF names are uppercased and cut to ten characters. A clash overwrites the tail with a
    // counter, so the second DENUMIREAR becomes DENUMIREA1; names differing only in case clash
    // too.
    EXPECT_EQ(NumeCampuriDBF({"DenumireArticol", "DenumireArticolLung", "denumirearticolX", "Cod"}),
              (QStringList{"DENUMIREAR", "DENUMIREA1", "DENUMIREA2", "COD"}));
    QStringList many;
    // All eleven names share their first ten characters, which pushes the counter to two digits.
    // The last name then gives up two letters, ABCDEFGH10, and still fits in ten.
    for (int i = 0; i < 11; ++i)
        many << QStringLiteral("ABCDEFGHIJ%1").arg(i);
    const QStringList names = NumeCampuriDBF(many);
    EXPECT_EQ(names[0], "ABCDEFGHIJ");
    EXPECT_EQ(names[9], "ABCDEFGHI9");
    EXPECT_EQ(names[10], "ABCDEFGH10");
}

// Orders: a code, a quantity (small and large integers too), a price, a date, a moment, a memo,
// a blob and a flag; the second row is all Null.
void orders(ClientDataSet& ds) {
    ds.FieldDefs().Add("Cod", FieldType::String, 6);
    ds.FieldDefs().Add("Cant", FieldType::Integer);
    ds.FieldDefs().Add("Mic", FieldType::SmallInt);
    ds.FieldDefs().Add("Mare", FieldType::LargeInt);
    ds.FieldDefs().Add("Pret", FieldType::Float);
    ds.FieldDefs().Add("Zi", FieldType::Date);
    ds.FieldDefs().Add("Moment", FieldType::DateTime);
    ds.FieldDefs().Add("Nota", FieldType::Memo);
    ds.FieldDefs().Add("Img", FieldType::Blob);
    ds.FieldDefs().Add("Ok", FieldType::Boolean);
    ds.CreateDataSet();
    ds.Append();
    ds.FieldByName(u"Cod")->SetAsString(QString::fromUtf8("Ușă1"));
    ds.FieldByName(u"Cant")->SetAsInteger(12);
    ds.FieldByName(u"Mic")->SetAsInteger(-3);
    // Too large for 32 bits, so a narrowing anywhere in the export would show.
    ds.FieldByName(u"Mare")->SetAsLargeInt(9000000000LL);
    ds.FieldByName(u"Pret")->SetAsFloat(2.5);
    ds.FieldByName(u"Zi")->SetAsDateTime(QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    ds.FieldByName(u"Moment")->SetAsDateTime(QDateTime(QDate(2024, 3, 5), QTime(14, 30)));
    ds.FieldByName(u"Nota")->SetAsString("line1\r\nline2");
    // 60 bytes become 80 base64 characters, enough to pass the 76-character line length and force
    // a break.
    ds.FieldByName(u"Img")->SetAsBytes(QByteArray(60, 'x'));
    ds.FieldByName(u"Ok")->SetAsBoolean(true);
    ds.Post();
    // Posted without setting a field, which leaves the whole record Null.
    ds.Append();
    ds.Post();
    // Makes the label differ from the field name, so the two header rows can be told apart.
    ds.FieldByName(u"Cant")->SetDisplayLabel(QStringLiteral("Cantitate"));
}

// The system's Python, which has Debian's openpyxl (a user's own Python may not).
QString debianPython() {
    // Gives an empty string when no interpreter is found; the workbook test then skips instead of
    // failing.
    return QFile::exists(QStringLiteral("/usr/bin/python3"))
               ? QStringLiteral("/usr/bin/python3")
               : QStandardPaths::findExecutable(QStringLiteral("python3"));
}

// Every written cell with its type and format, read by openpyxl.
QJsonObject readBack(const QString& file) {
    // Cells are keyed by coordinate, such as "B3", and empty ones are left out, so a missing key
    // means nothing was written there. Dates are turned into ISO text because JSON has no date
    // type.
    const QString script = QStringLiteral(R"(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.active
cells = {}
for row in ws.iter_rows():
    for c in row:
        if c.value is None:
            continue
        v = c.value
        if isinstance(v, str):
            v = v.replace("_x000D_", "\r")  # how the file format keeps a carriage return
        cells[c.coordinate] = {"type": type(v).__name__, "value": v.isoformat() if hasattr(v, "isoformat") else v,
                               "format": c.number_format, "bold": bool(c.font.b),
                               "bottom": c.border.bottom.style or ""}
m = ws.page_margins
print(json.dumps({"cells": cells, "paper": ws.page_setup.paperSize, "margins": [m.left, m.right, m.top, m.bottom,
                  m.header, m.footer], "maxrow": ws.max_row}))
)");
    QProcess p;
    p.start(debianPython(), {QStringLiteral("-c"), script, file});
    // A failed start, a timeout after a minute or a script error all come back as an object with
    // an "error" key, which the caller checks before looking at cells.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QJsonObject{{"error", QString::fromUtf8(p.readAllStandardError())}};
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

class Export : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        orders(ds);
        FolderSetariDS2Excel = dir.path();
    }
    // The folder is a global, and the temporary directory is deleted with the fixture, so a later
    // test must not inherit its path.
    void TearDown() override { FolderSetariDS2Excel.clear(); }
    QTemporaryDir dir;
    ClientDataSet ds;
};

TEST_F(Export, WorkbookCellsTypesAndLayout) {
    if (debianPython().isEmpty())
        GTEST_SKIP() << "python3 with openpyxl is needed to read the workbook back";
    ds.First();
    // Starts on the second record, because from the first one a cursor left rewound would look
    // like a restored one.
    ds.Next();
    int afterScroll = 0;
    // Installed after the moves above, so only calls made by the export are counted.
    ds.AfterScroll = [&](ClientDataSet&) { ++afterScroll; };
    const QString file = dir.filePath("orders.xlsx");
    ExportDataSet2ExcelFisier(
        ds, file, {"Cod", "Cant", "Mic", "Mare", "Pret", "Zi", "Moment", "Nota", "Img", "Ok", "Lipsa"}, true);
    // Back on the record it was on; the after-scroll handler back and called once.
    EXPECT_EQ(ds.RecNo(), 2);
    EXPECT_EQ(afterScroll, 1);
    ASSERT_TRUE(ds.AfterScroll);

    const QJsonObject r = readBack(file);
    ASSERT_FALSE(r.contains("error")) << r["error"].toString().toStdString();
    const QJsonObject cells = r["cells"].toObject();
    // A missing cell gives an empty object, so a comparison fails with a readable message rather
    // than stopping the test.
    auto cell = [&](const char* a) { return cells[QString::fromLatin1(a)].toObject(); };
    // With the double header, row 1 holds field names, row 2 the bold display labels, and data
    // begins in row 3.
    EXPECT_EQ(cell("A1")["value"].toString(), "Cod");
    EXPECT_EQ(cell("B2")["value"].toString(), "Cantitate");
    EXPECT_TRUE(cell("B2")["bold"].toBool());
    EXPECT_EQ(cell("B2")["bottom"].toString(), "medium");
    EXPECT_FALSE(cell("A1")["bold"].toBool());
    EXPECT_EQ(cell("A3")["value"].toString(), QString::fromUtf8("Ușă1"));
    // Every integer kind is a number in the sheet, not text.
    struct {
        const char* at;
        const char* type;
        double value;
    } numbers[] = {{"B3", "int", 12}, {"C3", "int", -3}, {"D3", "int", 9000000000.0}, {"E3", "float", 2.5}};
    for (const auto& n : numbers) {
        EXPECT_EQ(cell(n.at)["type"].toString(), QString(n.type)) << n.at;
        EXPECT_DOUBLE_EQ(cell(n.at)["value"].toDouble(), n.value) << n.at;
    }
    EXPECT_EQ(cell("F3")["type"].toString(), "datetime");
    EXPECT_EQ(cell("F3")["value"].toString(), "2024-03-05T00:00:00");
    EXPECT_EQ(cell("F3")["format"].toString(), "DD/MM/YYYY");
    EXPECT_EQ(cell("G3")["value"].toString(), "2024-03-05T14:30:00");
    EXPECT_EQ(cell("H3")["value"].toString(), "line1\r\nline2");
    const QString b64 = QString::fromLatin1(QByteArray(60, 'x').toBase64());
    // The 80 characters split into 76, a line break and the last 4.
    EXPECT_EQ(cell("I3")["value"].toString(), b64.left(76) + "\r\n" + b64.mid(76));
    // Reading a JSON boolean with toString() would give an empty string, so this also proves the
    // flag is stored as text.
    EXPECT_EQ(cell("J3")["value"].toString(), "True");
    // The all-Null record writes no cell; the unknown field keeps its column empty.
    EXPECT_EQ(r["maxrow"].toInt(), 3);
    // Keys ending in 4 would belong to the all-Null record. Column K is the place of "Lipsa", the
    // eleventh requested field, which does not exist, so even its header stays blank.
    for (const QString& key : cells.keys())
        EXPECT_FALSE(key.endsWith(u'4') || key.startsWith(u'K')) << key.toStdString();
    EXPECT_EQ(r["paper"].toInt(), 9);
    const QJsonArray margins = r["margins"].toArray();
    // In the order the script prints them: left, right, top, bottom, header, footer.
    const double expectedMargins[] = {0.4, 0.4, 0.4, 0.4, 0, 0};
    ASSERT_EQ(margins.size(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(margins[i].toDouble(), expectedMargins[i], 0.002) << i;

    // Without the double header the data starts in row 2; the stream variant gives a workbook.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ExportDataSet2ExcelStream(ds, buffer, {"Cant"}, false);
    // A workbook is a zip package, and zip files begin with these two letters.
    EXPECT_TRUE(buffer.data().startsWith("PK"));
    QFile out(dir.filePath("stream.xlsx"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(buffer.data());
    // Closed before reading back, so that buffered bytes are on disk when the other process opens
    // the file.
    out.close();
    const QJsonObject s = readBack(out.fileName());
    EXPECT_EQ(s["cells"].toObject()["A2"].toObject()["value"].toInt(), 12);
}

// The target folder does not exist, so the file cannot be created; both exporters must raise
// instead of returning quietly.
TEST_F(Export, FailureRaisesWithTheReason) {
    const QString file = dir.filePath("no/such/folder/x.xlsx");
    EXPECT_THROW(ExportDataSet2ExcelFisier(ds, file, {"Cod"}, false), Exception);
    EXPECT_THROW(ExportDataSet2DBF(ds, {"Cod"}, file), Exception);
}

TEST_F(Export, ChoicesRememberedPerTable) {
    // Nothing has been saved yet, so the defaults are no fields and both switches off.
    TAlegereDS2Excel a = CitesteAlegereDS2Excel(ds, "");
    EXPECT_TRUE(a.Campuri.isEmpty());
    EXPECT_FALSE(a.swDBF);
    EXPECT_FALSE(a.swCapTabelDublu);
    ScrieAlegereDS2Excel(ds, "", {{"Cod", "Pret"}, true, false});
    a = CitesteAlegereDS2Excel(ds, "");
    EXPECT_EQ(a.Campuri, (QStringList{"Cod", "Pret"}));
    EXPECT_TRUE(a.swDBF);
    const IniFile ini(dir.filePath("DataSet2Excel.ini"));
    // Entries are keyed by display label, and fields left out are stored as "0" rather than
    // omitted. The section is NoName, as this data set was given no name.
    EXPECT_EQ(ini.ReadString("NoName", "Cantitate", ""), "0");
    EXPECT_EQ(ini.ReadString("NoName", "Pret", ""), "1");
    // The last argument keeps separate sets of choices for the same table, so another key finds
    // nothing saved.
    EXPECT_TRUE(CitesteAlegereDS2Excel(ds, "uq1").Campuri.isEmpty());
}

TEST(ExportDBF, BytesOfASmallTable) {
    ClientDataSet ds;
    ds.FieldDefs().Add("Cod", FieldType::String, 4);
    ds.FieldDefs().Add("Cant", FieldType::Integer);
    ds.FieldDefs().Add("Zi", FieldType::Date);
    ds.FieldDefs().Add("Ok", FieldType::Boolean);
    ds.CreateDataSet();
    ds.Append();
    ds.FieldByName(u"Cod")->SetAsString("AB");
    ds.FieldByName(u"Cant")->SetAsInteger(-42);
    ds.FieldByName(u"Zi")->SetAsDateTime(QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    ds.FieldByName(u"Ok")->SetAsBoolean(true);
    ds.Post();
    ds.Append();
    ds.Post();
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    // The date is passed in because it is stored in the header; using today's would change the
    // expected bytes daily. The year is kept as an offset from 1900, so 2026 is 126, or 7e.
    ScrieDBF(ds, {"Cod", "Cant", "Zi", "Ok"}, b, QDate(2026, 12, 17));
    // Header: version 3, 2026-12-17, 2 records, 32 + 4 * 32 + 1 = 161 header bytes, records of
    // 1 + 4 + 11 + 8 + 1 = 25 bytes.
    QByteArray expected = QByteArray::fromHex("037e0c11"
                                              "02000000"
                                              "a100"
                                              "1900") +
                          QByteArray(20, '\0');
    // One 32-byte field descriptor: name padded to 11, type, 4 zero bytes, length, decimals and 14
    // zero bytes.
    auto field = [](const char* name, char type, int len) {
        return QByteArray(name).leftJustified(11, '\0') + type + QByteArray(4, '\0') + char(len) + char(0) +
               QByteArray(14, '\0');
    };
    expected += field("COD", 'C', 4) + field("CANT", 'N', 11) + field("ZI", 'D', 8) + field("OK", 'L', 1);
    expected += '\r';
    // The leading space marks a record that is not deleted. Text is padded on the right to 4, the
    // number on the left to 11, and the date is written as eight digits.
    expected += QByteArray(" AB          -4220240305T");
    // Null values are blanks of the field's full width, the flag included, so the record keeps its
    // 25 bytes.
    expected +=
        QByteArray(" ") + QByteArray(4, ' ') + QByteArray(11, ' ') + QByteArray(8, ' ') + QByteArray(" ");
    expected += '\x1a';
    // Compared as hex so that a mismatch prints readable bytes.
    EXPECT_EQ(b.data().toHex(), expected.toHex());
}

} // namespace
} // namespace zr
